// A host that calls RunTests with its own arguments, then prints what is left of them, one
// "probe-arg[i]=..." line each after a "probe-argc=N" line, and exits with RunTests's result.
#include <vector>

#include "RunTestsProbe.h"

int main(int argc, char** argv)
{
    return Orvane::Test::RunTestsAndPrintArguments(std::vector<char*>(argv, argv + argc));
}
