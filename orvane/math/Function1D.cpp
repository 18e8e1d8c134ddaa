// CFunction1D over muParser, and the process's registry of custom functions.
#include "orvane/math/Function1D.h"

#include "orvane/core/StandardException.h"
#include "orvane/math/BrentMinimizer1D.h"
#include "orvane/math/FunctionNotRegisteredException.h"

#include <boost/format.hpp>
#include <boost/numeric/interval.hpp>
#include <muParser.h>

// Evaluates expression text through muParser and searches it for its extremes on a domain. The
// constructor fills one heap-held state in a fixed order: names and values, their addresses, the
// registered custom functions, then the text. Evaluation writes x into that state and runs the
// parser, so even const calls change the object. The extreme searches evaluate the object
// repeatedly, and a maximum is found as the minimum of the negated function.
template class boost::serialization::singleton<Orvane::Math::CustomFunctionMap>;

namespace Orvane::Math
{
namespace
{

// The registry exists before any host module can register into it.
const bool g_registryCreated = (CustomFunctionRegistry::get_mutable_instance(), true);

[[noreturn]] void ThrowParseError(const std::string& expression)
{
    throw Orvane::Exception::StandardException(
        "CFunction1D", boost::str(boost::format("Unable to parse expression: %s") % expression), 0,
        true);
}

} // namespace

// Held on the heap so that the addresses the parser reads the variable and parameters from stay
// put when the function is moved.
struct CFunction1D::Parser
{
    mu::Parser parser;
    std::string variableName;
    double variableValue = 0.0;
    std::vector<std::string> parameterNames;
    // The parser holds pointers to these elements once Bind has run, so the vector must not grow
    // or be replaced afterwards.
    std::vector<double> parameterValues;
    std::vector<std::string> customFunctions;
    boost::numeric::interval<double> domain;

    Parser(const std::string& name, const std::vector<std::string>& functions, double minimum,
           double maximum)
        : variableName(name), customFunctions(functions), domain(minimum, maximum)
    {
    }

    // Points the parser at this object's own variable and parameter slots.
    void Bind()
    {
        parser.DefineVar(variableName, &variableValue);
        for (std::size_t i = 0; i < parameterNames.size(); ++i)
            parser.DefineVar(parameterNames[i], &parameterValues[i]);
    }

    std::unique_ptr<Parser> Copy() const
    {
        // The member-wise copy still has its parser pointing at the source's slots. Until Bind
        // redefines the names, evaluating the copy would read the source's x and parameters.
        auto copy = std::make_unique<Parser>(*this);
        try
        {
            copy->Bind();
        }
        catch (const mu::ParserError&)
        {
            ThrowParseError(parser.GetExpr());
        }
        return copy;
    }
};

CFunction1D::CFunction1D(const std::string& expression, double minimum, double maximum,
                         const std::string& variableName,
                         const std::vector<std::pair<std::string, double>>& parameters,
                         const std::vector<std::string>& customFunctions)
    : m_parser(std::make_unique<Parser>(variableName, customFunctions, minimum, maximum))
{
    m_parser->parameterNames.reserve(parameters.size());
    m_parser->parameterValues.reserve(parameters.size());
    for (const auto& parameter : parameters)
    {
        m_parser->parameterNames.push_back(parameter.first);
        m_parser->parameterValues.push_back(parameter.second);
    }
    try
    {
        m_parser->Bind();
        const CustomFunctionMap& registry = CustomFunctionRegistry::get_const_instance();
        for (const std::string& name : m_parser->customFunctions)
        {
            const auto found = registry.find(name);
            // A null entry counts as missing. This exception is not a mu::ParserError, so it
            // passes the catch below unchanged.
            if (found == registry.end() || found->second == nullptr)
                throw FunctionNotRegisteredException(name);
            // The parser keeps the function pointer itself, so registering the name again later
            // does not affect this object. The true flag lets muParser precompute calls with
            // constant arguments, so a custom function should depend on its argument alone.
            m_parser->parser.DefineFun(name, found->second, true);
        }
        m_parser->parser.SetExpr(expression);
    }
    catch (const mu::ParserError&)
    {
        ThrowParseError(expression);
    }
}

CFunction1D::CFunction1D(const CFunction1D& other) : m_parser(other.m_parser->Copy()) {}

CFunction1D& CFunction1D::operator=(const CFunction1D& other)
{
    // The copy is complete before the old state is released, so a throwing Copy leaves m_parser as
    // it was.
    if (this != &other)
        m_parser = other.m_parser->Copy();
    return *this;
}

// The moves and the destructor are defaulted here because unique_ptr can delete a Parser only
// where the type is complete.
CFunction1D::CFunction1D(CFunction1D&& other) noexcept = default;
CFunction1D& CFunction1D::operator=(CFunction1D&& other) noexcept = default;
CFunction1D::~CFunction1D() = default;

double CFunction1D::operator()(double x) const
{
    m_parser->variableValue = x;
    try
    {
        return m_parser->parser.Eval();
    }
    catch (const mu::ParserError&)
    {
        throw Orvane::Exception::StandardException(
            "CFunction1D::operator()",
            boost::str(boost::format("Unable to evaluate expression: %1%") %
                       m_parser->parser.GetExpr()),
            0, true);
    }
}

double CFunction1D::GetDomainMin() const
{
    return m_parser->domain.lower();
}

double CFunction1D::GetDomainMax() const
{
    return m_parser->domain.upper();
}

namespace
{

template <class F>
double MinimumPosition(const F& f, double lo, double hi)
{
    BrentMinimizer1D<F> minimizer(f, lo, hi, 0.0);
    // A failed search would leave the position at its start, which may lie outside the domain;
    // the best point it evaluated is inside.
    return minimizer.FindMinimum() ? minimizer.GetMinimumPosition() : minimizer.GetBestPosition();
}

} // namespace

double CFunction1D::GetRangeMinX() const
{
    return MinimumPosition(*this, GetDomainMin(), GetDomainMax());
}

double CFunction1D::GetRangeMin() const
{
    return (*this)(GetRangeMinX());
}

double CFunction1D::GetRangeMaxX() const
{
    // If f peaks at 5 for x = 2, the negated function has its minimum -5 there, so the position
    // needs no conversion.
    const Scale<CFunction1D> negated(*this, -1.0);
    return MinimumPosition(negated, GetDomainMin(), GetDomainMax());
}

double CFunction1D::GetRangeMax() const
{
    const Scale<CFunction1D> negated(*this, -1.0);
    // The second negation restores the sign: -(5 * -1) gives 5. Each call repeats the whole
    // search.
    return -negated(GetRangeMaxX());
}

} // namespace Orvane::Math
