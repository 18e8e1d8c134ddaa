// Streaming a whole generated animation-result file (2,000 frames) through the result reader,
// against `xmllint --stream` parsing the same file with libxml2's pull reader; standard output
// (the reader's trace) goes to a file on both sides. Prints each pass's throughput as a share
// of xmllint's (ratio of medians). Target: >= 0.5.
#include "orvane/core/StopWatch.h"
#include "orvane/imported/AimsunResultFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/MedianRatio.h"

namespace
{

constexpr int kRepetitions = 7;

std::string Folder()
{
    static const std::string folder = []
    {
        char pattern[] = "/tmp/orvane-aimsun-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

// The generator sits in the source tree. The compiler names this file relative to the build
// folder, which holds this program in its bench/ folder.
std::string SourceRoot()
{
    std::string file = __FILE__;
    if (file.front() != '/')
    {
        char exe[4096] = {};
        const ssize_t size = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string build(exe, size > 0 ? static_cast<std::size_t>(size) : 0);
        build = build.substr(0, build.rfind('/'));
        file = build.substr(0, build.rfind('/')) + "/" + file;
    }
    return file.substr(0, file.rfind("/bench/"));
}

const std::string& ResultFile()
{
    static const std::string path = []
    {
        const std::string p = Folder() + "/frames.xml";
        const std::string command = "/usr/bin/python3 '" + SourceRoot() +
                                    "/tests/data/generate_aimsun_frames.py' '" + p +
                                    "' --frames 2000 --vehicles 100 --seed 5";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "generating the result file failed\n");
        return p;
    }();
    return path;
}

std::int64_t FileSize(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// Points standard output at a file while it lives.
class StdoutToFile
{
public:
    StdoutToFile() : m_saved(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int file =
            ::open((Folder() + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
    }
    ~StdoutToFile()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;

private:
    int m_saved;
};

void BM_XmllintStream(benchmark::State& state)
{
    const std::string command =
        "xmllint --stream '" + ResultFile() + "' > '" + Folder() + "/xmllint.txt' 2>&1";
    for (auto _ : state)
    {
        const int status = std::system(command.c_str());
        benchmark::DoNotOptimize(status);
        if (status != 0)
            state.SkipWithError("xmllint --stream failed");
    }
    state.SetBytesProcessed(state.iterations() * FileSize(ResultFile()));
}
BENCHMARK(BM_XmllintStream)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

// The frame pass: a fresh reader (static part only) asked for a time after the last frame.
void BM_FramePass(benchmark::State& state)
{
    Orvane::Utility::CStopWatch stopwatch(1000, 1);
    stopwatch.SetStartTime(25200);
    stopwatch.MoveToTimeStepIndex(100000);
    std::size_t vehicles = 0;
    {
        const StdoutToFile redirect;
        for (auto _ : state)
        {
            CAimsunResultFileReader reader(ResultFile(), "", false,
                                           CAimsunResultFileReader::c_vehicleOnly);
            const boost::shared_ptr<CAimsunResultFrame> frame = reader.GetResultFrame(stopwatch);
            vehicles = frame ? frame->GetVehicleList().size() : 0;
            benchmark::DoNotOptimize(vehicles);
        }
    }
    if (vehicles == 0)
        state.SkipWithError("the frame pass read no vehicle");
    state.SetBytesProcessed(state.iterations() * FileSize(ResultFile()));
}
BENCHMARK(BM_FramePass)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

// The signal pass: the constructor reading every frame's signals into the schedules.
void BM_SignalPass(benchmark::State& state)
{
    std::size_t schedules = 0;
    {
        const StdoutToFile redirect;
        for (auto _ : state)
        {
            const CAimsunResultFileReader reader(ResultFile(), "", false,
                                                 CAimsunResultFileReader::c_all);
            schedules = reader.GetSignalScheduleMap().size();
            benchmark::DoNotOptimize(schedules);
        }
    }
    if (schedules == 0)
        state.SkipWithError("the signal pass built no schedule");
    state.SetBytesProcessed(state.iterations() * FileSize(ResultFile()));
}
BENCHMARK(BM_SignalPass)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double baseline = reporter.Median("BM_XmllintStream");
    for (const char* ours : {"BM_FramePass", "BM_SignalPass"})
    {
        const double mine = reporter.Median(ours);
        if (mine > 0.0 && baseline > 0.0)
            std::printf("throughput %s / xmllint --stream (medians of %d): %.2f (target >= 0.5)\n",
                        ours, kRepetitions, baseline / mine);
    }
    for (const char* name : {"/frames.xml", "/stdout.txt", "/xmllint.txt"})
        std::remove((Folder() + name).c_str());
    std::remove(Folder().c_str());
    benchmark::Shutdown();
    return 0;
}
