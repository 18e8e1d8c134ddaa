// The probe hosts' call of RunTests: runs it and prints what is left of its arguments.
#pragma once

#include "orvane/mocking/RunTests.h"

#include <cstdio>
#include <vector>

namespace Orvane::Test
{

/// Calls RunTests with `arguments` (program name first), then prints "probe-argc=N", one
/// "probe-arg[i]=..." line per argument left and "probe-result=R"; returns RunTests's result.
inline int RunTestsAndPrintArguments(std::vector<char*> arguments)
{
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    const int result = RunTests(&count, arguments.data());
    std::fflush(stdout);
    std::printf("probe-argc=%d\n", count);
    for (int i = 0; i < count; ++i)
        std::printf("probe-arg[%d]=%s\n", i, arguments[static_cast<std::size_t>(i)]);
    std::printf("probe-result=%d\n", result);
    std::fflush(stdout);
    return result;
}

} // namespace Orvane::Test
