// Benchmark: a trace call with tracing switched off (its one settings lookup) against one stat of
// the registry file it reads the setting from.
#include "orvane/diagnostics/OrvnTrace.h"
#include "orvane/platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/support/MedianRatio.h"

namespace
{

// Times a trace call against a stat of the registry file, using a temporary file that sets Enabled
// to 0. RegistryFile writes that file and names it in ORVANE_REGISTRY_FILE on its first call; both
// benchmarks call it before their loops, as either may run first.
constexpr int kRepetitions = 15;

const std::string& RegistryFile()
{
    static const std::string path = []
    {
        std::string name = "/tmp/orvane-trace-bench-" + std::to_string(::getpid()) + ".reg";
        std::FILE* file = std::fopen(name.c_str(), "w");
        std::fputs(
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Tarvosk Systems, Inc.\\ORVANE Software "
            "Suite\\Logging]\n\"Enabled\"=dword:00000000\n\"TraceMask\"=dword:ffffffff\n",
            file);
        // Closing flushes the text, so the file is complete before the variable names it.
        std::fclose(file);
        ::setenv("ORVANE_REGISTRY_FILE", name.c_str(), 1);
        // atexit takes a plain function, so the lambda cannot capture `name` and reads the path
        // back from the environment.
        std::atexit([] { std::remove(std::getenv("ORVANE_REGISTRY_FILE")); });
        return name;
    }();
    return path;
}

void BM_DisabledTraceLog(benchmark::State& state)
{
    // Called for its effect alone: the variable must be set before the first Log.
    RegistryFile();
    for (auto _ : state)
        COrvnTrace::Log(0x1, __FILE__, __LINE__, "value %d", 7);
}
BENCHMARK(BM_DisabledTraceLog)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_StatOfTheRegistryFile(benchmark::State& state)
{
    const std::string& path = RegistryFile();
    for (auto _ : state)
    {
        struct stat status
        {
        };
        benchmark::DoNotOptimize(::stat(path.c_str(), &status));
    }
}
BENCHMARK(BM_StatOfTheRegistryFile)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatio(
        argc, argv, "BM_DisabledTraceLog", "BM_StatOfTheRegistryFile",
        "disabled trace Log / stat of the registry file", kRepetitions, 2.0);
}
