// Fuzz target: arbitrary text compiled as a boolean expression over a small data registry, and
// checked by SyntaxCheck; the two must agree, a refusal must give its fixed message, and an
// accepted expression and its copy must evaluate alike.
#include "orvane/core/StandardException.h"
#include "orvane/host/IConditionalExpressionDataRegistry.h"
#include "orvane/host/ISubject.h"
#include "orvane/logic/BooleanExpression.h"
#include "orvane/logic/DataRegistry.h"
#include "orvane/logic/Observer.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace
{

using Orvane::Utility::Delegation::CAnalysisStatisticSubject;
using Orvane::Utility::Delegation::IObserver;
using Orvane::Utility::Logic::CBooleanExpression;
using Orvane::Utility::Logic::CDataRegistry;
using Orvane::Utility::Logic::IConditionalExpressionDataRegistry;

class HostRegistry : public IConditionalExpressionDataRegistry, public CDataRegistry
{
public:
    const std::set<std::string>& GetKeywords() const override
    {
        return CDataRegistry::GetKeywords();
    }
    void Set(const std::string& name, double value)
    {
        CAnalysisStatisticSubject subject(name, value);
        static_cast<IObserver&>(*this).Update(&subject);
    }
};

boost::shared_ptr<HostRegistry> MakeRegistry()
{
    auto registry = boost::make_shared<HostRegistry>();
    registry->Set("a", 1.0);
    registry->Set("b", 2.5);
    registry->Set("Flow A::Count Inside", -3.0);
    registry->Set("x y", 0.0);
    registry->Set("%s", 7.0);
    return registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const boost::shared_ptr<HostRegistry> registry = MakeRegistry();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string error = "untouched";
    const bool accepted = CBooleanExpression::SyntaxCheck(registry, text, error);
    if (accepted != (error == "untouched"))
        std::abort();
    if (!accepted && error.rfind("Error: ", 0) != 0)
        std::abort();

    try
    {
        CBooleanExpression expression(registry, text);
        if (!accepted)
            std::abort();
        CBooleanExpression copy(expression);
        if (expression.Evaluate() != copy.Evaluate())
            std::abort();
    }
    catch (const Orvane::Exception::StandardException& exception)
    {
        // The text is a %s argument: it ends at its first NUL byte in the message.
        const std::string expected =
            "Exception in CBooleanExpression Construction\n\rMessage: Unable to compile "
            "conditional expression: '" +
            text.substr(0, text.find('\0')) + "'";
        if (accepted || expected != exception.what())
            std::abort();
    }
    // No name outside the registry's own five ever becomes known.
    if (registry->GetKeywords().size() != 5)
        std::abort();
    return 0;
}
