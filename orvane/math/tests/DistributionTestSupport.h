// Helpers shared by the distribution tests.
#pragma once

#include <stdexcept>
#include <string>

namespace DistributionTestSupport
{

/// The text of the std::logic_error that f throws, or "(nothing thrown)".
template <class F>
std::string LogicErrorText(F&& f)
{
    try
    {
        f();
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    return "(nothing thrown)";
}

} // namespace DistributionTestSupport
