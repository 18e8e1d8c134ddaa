// Tests of CFunction1D: exception types and texts, custom functions (also one registered by
// another shared object), copies and moves that outlive their source, extremes inside the domain.
#include "orvane/math/Function1D.h"

#include "orvane/core/StandardException.h"
#include "orvane/math/FunctionNotRegisteredException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvane::Exception::StandardException;
using Orvane::Math::CFunction1D;
using Orvane::Math::CustomFunctionRegistry;
using Orvane::Math::FunctionNotRegisteredException;

// Twice and Thrice give different results for the same argument, 4 and 6 at 2.0, so a result shows
// which of the two a CFunction1D holds.
double Twice(double x)
{
    return 2 * x;
}
double Thrice(double x)
{
    return 3 * x;
}

TEST(Function1D, EmptyDomainRaisesTheIntervalError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN bound must be refused like reversed bounds. A plain test for min > max would let it
    // through, because ordered comparisons with NaN are false.
    for (const auto& bounds : {std::pair{3.0, 1.0}, std::pair{nan, 1.0}, std::pair{0.0, nan}})
    {
        try
        {
            CFunction1D("x", bounds.first, bounds.second);
            FAIL() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            // The text is compared whole, so boost's wording must arrive without a prefix from
            // CFunction1D.
            EXPECT_EQ(std::string(e.what()), "boost::interval: empty interval created");
        }
    }
    // Equal bounds are not an empty interval: the domain is the single point 2, which is then also
    // where the minimum lies.
    const CFunction1D point("x", 2.0, 2.0);
    EXPECT_EQ(point.GetDomainMin(), 2.0);
    EXPECT_EQ(point.GetRangeMinX(), 2.0);
}

TEST(Function1D, UnregisteredFunctionIsNamed)
{
    // The registry is one object shared by the process and the entry is not removed afterwards, so
    // the names used here must stay distinct from those of other tests. A null entry has to be
    // reported like a missing one.
    CustomFunctionRegistry::get_mutable_instance()["Function1D_NullFunction"] = nullptr;
    for (const std::string name : {"Function1D_NeverRegistered", "Function1D_NullFunction"})
    {
        SCOPED_TRACE(name);
        try
        {
            // The last argument lists the custom functions that the expression uses. They are
            // looked up during construction, so no evaluation is needed to get the exception.
            CFunction1D(name + "(x)", 0.0, 1.0, "x", {}, {name});
            FAIL() << "no exception";
        }
        catch (const FunctionNotRegisteredException& e)
        {
            EXPECT_EQ(std::string(e.what()), "Function " + name + " is not registered.");
            EXPECT_EQ(e.GetFunctionName(), name);
            const FunctionNotRegisteredException copy(e);
            EXPECT_EQ(std::string(copy.what()), e.what());
        }
    }
}

TEST(Function1D, ParseAndEvaluationErrors)
{
    struct Case
    {
        const char* name;
        std::string expression;
        std::string variable;
        std::vector<std::pair<std::string, double>> parameters;
    };
    // Refused while constructing: names the parser rejects, an expression beyond its limit.
    const Case construction[] = {
        {"invalid variable name", "x", "1x", {}},
        {"invalid parameter name", "x + p", "x", {{"p-q", 1.0}}},
        {"too long", std::string(20001, '1'), "x", {}},
    };
    // The message repeats the expression even when the variable or parameter name is at fault: the
    // first case ends in "x", not in "1x". The overlong expression is expected back in full, with
    // its 20001 digits.
    for (const Case& c : construction)
    {
        SCOPED_TRACE(c.name);
        try
        {
            CFunction1D(c.expression, 0.0, 1.0, c.variable, c.parameters);
            FAIL() << "no exception";
        }
        catch (const StandardException& e)
        {
            EXPECT_EQ(std::string(e.what()),
                      "Exception in CFunction1D\n\rMessage: Unable to parse expression: " +
                          c.expression);
        }
    }
    // Accepted when built, refused by the first evaluation (the parser's text ends in a blank).
    for (const std::string expression : {"2*x +", "y * 2", "sin(x"})
    {
        SCOPED_TRACE(expression);
        // Built outside the try block, so that an exception from the constructor fails the test
        // instead of passing for an evaluation error.
        const CFunction1D f(expression, 0.0, 1.0);
        try
        {
            f(0.5);
            FAIL() << "no exception";
        }
        catch (const StandardException& e)
        {
            EXPECT_EQ(std::string(e.what()), "Exception in CFunction1D::operator()\n\rMessage: "
                                             "Unable to evaluate expression: " +
                                                 expression + " ");
        }
    }
}

TEST(Function1D, InfiniteAndUndefinedValuesAreReturned)
{
    // The domain contains the pole at 0. Division by positive zero gives plus infinity, which is
    // returned as a value and not turned into an exception.
    const CFunction1D f("1/x", -1.0, 1.0);
    EXPECT_EQ(f(0.0), std::numeric_limits<double>::infinity());
    const CFunction1D g("sqrt(x)", -1.0, 1.0);
    EXPECT_TRUE(std::isnan(g(-1.0)));
}

TEST(Function1D, LaterRegistrationReplacesTheEarlier)
{
    auto& registry = CustomFunctionRegistry::get_mutable_instance();
    registry["Function1D_Replaced"] = &Twice;
    // The function pointer is taken from the registry at construction. Both objects are evaluated
    // after the second registration, and the first still yields 2 * 2 = 4 while the second yields
    // 3 * 2 = 6.
    const CFunction1D before("Function1D_Replaced(x)", 0.0, 1.0, "x", {}, {"Function1D_Replaced"});
    registry["Function1D_Replaced"] = &Thrice;
    const CFunction1D after("Function1D_Replaced(x)", 0.0, 1.0, "x", {}, {"Function1D_Replaced"});
    EXPECT_EQ(before(2.0), 4.0);
    EXPECT_EQ(after(2.0), 6.0);
}

TEST(Function1D, FunctionRegisteredByAnotherModuleIsUsedByTheLibrary)
{
    const std::string path =
        std::string(ORVANE_HELPER_DIR) + "/liborvane_math_custom_function_module.so";
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. The handle is left
    // open on purpose of lifetime: the registry may keep a pointer into the module's code, which
    // unloading would leave dangling.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using AddressFunction = const void* (*)();
    const auto registryOfModule =
        reinterpret_cast<AddressFunction>(dlsym(module, "OrvaneTestCustomFunctionRegistry"));
    ASSERT_NE(registryOfModule, nullptr);
    // Equal addresses show that module and test share one registry object. With a copy in each, a
    // function registered by the module would not be found below.
    EXPECT_EQ(registryOfModule(), &CustomFunctionRegistry::get_const_instance());

    const CFunction1D f("Function1D_ModuleSquare(x) + 1", 0.0, 4.0, "x", {},
                        {"Function1D_ModuleSquare"});
    // 3 * 3 + 1 = 10. The square rises over [0, 4], so the maximum lies at the upper end: 16 + 1 =
    // 17.
    EXPECT_EQ(f(3.0), 10.0);
    EXPECT_NEAR(f.GetRangeMax(), 17.0, 1e-6);
}

TEST(Function1D, CopiesAndMovesOutliveTheirSource)
{
    auto source = std::make_unique<CFunction1D>(
        "a*x + b", 0.0, 1.0, "x",
        std::vector<std::pair<std::string, double>>{{"a", 2.0}, {"b", 5.0}});
    EXPECT_EQ((*source)(1.0), 7.0);
    CFunction1D copy(*source);
    CFunction1D assigned("0", 0.0, 1.0);
    assigned = *source;
    CFunction1D moved{CFunction1D(*source)};
    CFunction1D moveAssigned("1", 0.0, 1.0);
    moveAssigned = std::move(moved);
    // The source is destroyed before the others are evaluated, so one that still referred to its
    // variable or parameters would read freed memory.
    source.reset();
    for (const CFunction1D* f : {&copy, &assigned, &moveAssigned})
    {
        // 2 * 3 + 5 = 11. The argument lies outside the domain [0, 1], which shows that evaluation
        // does not clamp or reject it.
        EXPECT_EQ((*f)(3.0), 11.0);
        EXPECT_EQ(f->GetDomainMax(), 1.0);
    }
    // Evaluating one leaves the others alone.
    EXPECT_EQ(copy(-1.0), 3.0);
    EXPECT_EQ(assigned(10.0), 25.0);
    EXPECT_EQ(copy(0.0), 5.0);
}

TEST(Function1D, ExtremesOfAnInteriorMinimumAndOfAConstant)
{
    const CFunction1D parabola("(x-2)^2 - 1", 0.0, 10.0);
    // The tolerance is twice the sum of a relative part, 1e-10 times the position 2, and an
    // absolute part of 1e-8, about 2e-8 in total.
    EXPECT_NEAR(parabola.GetRangeMinX(), 2.0, 2 * (1e-10 * 2 + 1e-8));
    // The curve is flat at its minimum, so a position off by 2e-8 changes the value by about
    // 4e-16.
    EXPECT_NEAR(parabola.GetRangeMin(), -1.0, 1e-12);
    EXPECT_NEAR(parabola.GetRangeMaxX(), 10.0, 1e-6);
    // At the upper end the value is 64 - 1 = 63 and the slope is 16, so an error in the position
    // shows up sixteenfold. Hence the wider tolerance than at the minimum.
    EXPECT_NEAR(parabola.GetRangeMax(), 63.0, 1e-5);

    // Away from 0, so a start position left unchanged would lie outside the domain.
    const CFunction1D nan("sqrt(-1)", 5.0, 6.0);
    // The function is NaN everywhere, so no comparison can pick an extreme. What is required is a
    // position inside the domain; a NaN position would fail both checks too.
    for (const double x : {nan.GetRangeMinX(), nan.GetRangeMaxX()})
    {
        EXPECT_GE(x, 5.0);
        EXPECT_LE(x, 6.0);
    }
}

} // namespace
