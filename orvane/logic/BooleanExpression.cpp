// CBooleanExpression: a condition over a registry's named values, compiled once, evaluated often.
#include "orvane/logic/BooleanExpression.h"

#include "orvane/core/StandardException.h"
#include "orvane/logic/OrvnLogicClauseParserConditional.h"
#include "orvane/logic/OrvnLogicDataProvider.h"
#include "orvane/logic/OrvnLogicManager.h"
#include "orvane/platform/CString.h"

namespace Orvane::Utility::Logic
{

namespace
{

// The location travels in the exception and tells a caller whether construction or the syntax
// check failed, since the messages about the registry are the same for both.
const char* const kConstructionLocation = "CBooleanExpression Construction";
const char* const kSyntaxCheckLocation = "CBooleanExpression SyntaxCheck";

// The provider behind `registry`; a registry that is missing or is no provider is reported,
// since the parser could not turn a single name into a parameter.
const COrvnLogicDataProvider&
ProviderOf(const boost::shared_ptr<IConditionalExpressionDataRegistry>& registry,
           const char* location)
{
    // Tested before the cast, which would also give null for a null registry and so lead to the
    // wrong message.
    if (!registry)
        throw Exception::StandardException(
            location, "the registry of a conditional expression is null", 0, true);
    const auto* provider = dynamic_cast<const COrvnLogicDataProvider*>(registry.get());
    if (provider == nullptr)
        throw Exception::StandardException(
            location, "the registry of a conditional expression is not a COrvnLogicDataProvider", 0,
            true);
    return *provider;
}

// Fills infix and returns true, or returns false for text that is not accepted, with the reason in
// error. An unusable registry throws instead, before any parsing. The parser exists just for this
// call.
bool Compile(const boost::shared_ptr<IConditionalExpressionDataRegistry>& registry,
             const std::string& expression, const char* location, TermVector& infix, CString& error)
{
    const COrvnLogicDataProvider& provider = ProviderOf(registry, location);
    const COrvnLogicClauseParserConditional parser(provider, registry->GetKeywords());
    return COrvnLogicManager::String2Filter(parser, infix, CString(expression), error);
}

} // namespace

CBooleanExpression::CBooleanExpression() = default;

// The argument is moved into the member, so the body must use m_registry; registry is empty by
// then.
CBooleanExpression::CBooleanExpression(
    boost::shared_ptr<IConditionalExpressionDataRegistry> registry, const std::string& expression)
    : m_registry(std::move(registry)), m_entity(0)
{
    CString error;
    if (!Compile(m_registry, expression, kConstructionLocation, m_infix, error))
    {
        // The parser's own explanation in error is not part of this message; SyntaxCheck hands it
        // out.
        CString message;
        message.Format("Unable to compile conditional expression: '%s'", expression.c_str());
        throw Exception::StandardException(kConstructionLocation, message.ToStdString(), 0, true);
    }
    // Needs the finished infix terms, so it follows the compile step. Evaluate reads the converted
    // terms alone.
    COrvnLogicManager::GetInstance()->Convert2RPN(m_infix, m_rpn);
}

CBooleanExpression::CBooleanExpression(const CBooleanExpression& other) = default;

CBooleanExpression& CBooleanExpression::operator=(const CBooleanExpression& other) = default;

CBooleanExpression::~CBooleanExpression() = default;

bool CBooleanExpression::Evaluate()
{
    return COrvnLogicManager::GetInstance()->Evaluate(m_rpn, m_entity);
}

void CBooleanExpression::Reset() {}

bool CBooleanExpression::SyntaxCheck(
    const boost::shared_ptr<IConditionalExpressionDataRegistry>& registry,
    const std::string& expression, std::string& error)
{
    TermVector infix;
    // The parser works on a copy, so the caller's string stays unchanged on success and also when
    // Compile throws.
    CString text(error);
    if (Compile(registry, expression, kSyntaxCheckLocation, infix, text))
        return true;
    error = text.ToStdString();
    return false;
}

} // namespace Orvane::Utility::Logic
