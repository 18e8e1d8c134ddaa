// CFunction1D: a function of x written as expression text, with named parameters and custom
// functions.
#pragma once

#include "orvane/Export.h"

#include <boost/serialization/singleton.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Math
{

/// The process's custom functions of one variable that expressions may call, by name.
using CustomFunctionMap = std::map<std::string, double (*)(double)>;

/// The one registry of custom functions of the process, shared by the library and every module
/// that includes this header: `CustomFunctionRegistry::get_mutable_instance()[name] = function`
/// registers (a later registration of a name replaces the earlier one); nothing is removed. The
/// registry exists from the library's load to the process's end.
/// Not thread-safe: register functions before functions of x that call them are built, and not
/// while other threads build such functions.
using CustomFunctionRegistry = boost::serialization::singleton<CustomFunctionMap>;

} // namespace Orvane::Math

extern template class ORVANE_API boost::serialization::singleton<Orvane::Math::CustomFunctionMap>;

namespace Orvane::Math
{

/// A real function of one real variable written as expression text (muParser's grammar), for
/// instance "2*x + p1": its variable name, named parameters with fixed values, custom functions
/// taken from the registry, and the domain [minimum, maximum]. The domain bounds the search for
/// the extremes only: any x is evaluated.
///
/// Copies and assignees are independent of their source (each reads its own variable and
/// parameters). A moved-from function may only be destroyed or assigned to.
/// Not thread-safe: one object must not be evaluated from two threads at once (evaluation
/// writes the variable and compiles the expression on first use); separate objects are
/// independent.
class ORVANE_API CFunction1D
{
public:
    /// The function of `expression` in the variable `variableName`, with the parameters
    /// (name, value) in order and the custom functions `customFunctions` from the registry, on
    /// [minimum, maximum]. Syntax errors are reported by the first evaluation.
    /// Throws std::runtime_error "boost::interval: empty interval created" when maximum <
    /// minimum or a bound is NaN; FunctionNotRegisteredException for a custom function that is
    /// not registered (or registered as null); Orvane::Exception::StandardException with
    /// location "CFunction1D" and message "Unable to parse expression: <expression>" when the
    /// parser refuses a name or the expression.
    CFunction1D(const std::string& expression, double minimum, double maximum,
                const std::string& variableName = "x",
                const std::vector<std::pair<std::string, double>>& parameters = {},
                const std::vector<std::string>& customFunctions = {});
    /// Throws Orvane::Exception::StandardException "CFunction1D", "Unable to parse expression:
    /// <the source's expression text>" when the parser refuses a redefinition.
    CFunction1D(const CFunction1D& other);
    /// As the copy constructor; on failure this function is unchanged.
    CFunction1D& operator=(const CFunction1D& other);
    CFunction1D(CFunction1D&& other) noexcept;
    CFunction1D& operator=(CFunction1D&& other) noexcept;
    ~CFunction1D();

    /// The value of the expression at x; infinite and NaN results are returned as they are.
    /// Throws Orvane::Exception::StandardException with location "CFunction1D::operator()" and
    /// message "Unable to evaluate expression: <expression as the parser holds it>" on a syntax
    /// or evaluation error.
    double operator()(double x) const;

    double GetDomainMin() const;
    double GetDomainMax() const;
    /// The smallest value on the domain and its position, found by BrentMinimizer1D; when the
    /// search fails, the best point it evaluated (always inside the domain).
    /// Throws what evaluation throws.
    double GetRangeMin() const;
    double GetRangeMinX() const;
    /// The largest value on the domain and its position, as for the smallest.
    /// Throws what evaluation throws.
    double GetRangeMax() const;
    double GetRangeMaxX() const;

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

/// A function object times a factor: Scale(f, c)(x) = f(x) * c. Keeps a reference to f.
/// Thread safety is that of f.
template <class F>
class Scale
{
public:
    Scale(const F& function, double factor) : m_function(function), m_factor(factor) {}
    double operator()(double x) const { return m_function(x) * m_factor; }

private:
    const F& m_function;
    double m_factor;
};

} // namespace Orvane::Math
