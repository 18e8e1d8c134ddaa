// A host that calls RunTests with its own arguments, then prints what is left of them, one
// "probe-arg[i]=..." line each after a "probe-argc=N" line, and exits with RunTests's result.
#include "orvane/mocking/RunTests.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    int count = argc;
    const int result = RunTests(&count, arguments.data());
    std::fflush(stdout);
    std::printf("probe-argc=%d\n", count);
    for (int i = 0; i < count; ++i)
    {
        std::printf("probe-arg[%d]=%s\n", i, arguments[static_cast<std::size_t>(i)]);
    }
    std::printf("probe-result=%d\n", result);
    return result;
}
