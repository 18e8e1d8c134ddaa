// A host that calls RunTests twice in one process: with the arguments before "--then", then with
// those after it (each with the program name first). Before each call it prints "probe-run=N";
// after it, what is left of that call's arguments ("probe-argc=N", "probe-arg[i]=...") and
// "probe-result=R". Exits with 0 when both calls returned 0, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <vector>

#include "RunTestsProbe.h"

namespace
{
int Run(int number, const std::vector<char*>& arguments)
{
    std::printf("probe-run=%d\n", number);
    std::fflush(stdout);
    return Orvane::Test::RunTestsAndPrintArguments(arguments);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> first{argv[0]};
    std::vector<char*> second{argv[0]};
    std::vector<char*>* current = &first;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--then") == 0)
        {
            current = &second;
            continue;
        }
        current->push_back(argv[i]);
    }
    const int firstResult = Run(1, first);
    const int secondResult = Run(2, second);
    return firstResult == 0 && secondResult == 0 ? 0 : 1;
}
