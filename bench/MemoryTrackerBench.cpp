// The memory tracker: a tracked malloc/free pair at call depth 20 against the unwinder's capture
// of the same depth plus a copy of each record into a vector (the same pair included); malloc/free
// pairs on a thread that is not tracked with the hooks committed against uncommitted; and the
// whole run of a workload program, tracked, against the same program under heaptrack.
#include "orvane/diagnostics/AllocationRecord.h"
#include "orvane/diagnostics/MemoryTracker.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unwind.h>
#include <vector>

#include "support/MedianRatio.h"

// posix_spawn takes the child's environment as an argument; Run passes this one on, so the
// workload and heaptrack start with the same variables as the bench itself.
extern char** environ;

namespace
{

using Orvane::Memory::AllocationRecord;
using Orvane::Memory::CMemoryTracker;
using Orvane::Memory::MemoryLoggingMode;

constexpr int kRepetitions = 5;
// AtDepth counts from this value down to 0, so 20 gives 21 nested AtDepth frames below the work,
// on top of the benchmark's own callers. Both sides of the depth comparison must use the same
// value.
constexpr int kDepth = 20;

// Folder of the running executable, so the result does not depend on the current directory:
// "/opt/b/tool" gives "/opt/b". If the link cannot be read, the current directory "." is the
// fallback.
std::string ProgramFolder()
{
    // readlink writes no terminating zero. The zeroed buffer, with one byte held back from the
    // length, supplies it.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return ".";
    const std::string path(self);
    return path.substr(0, path.rfind('/'));
}

// The tracker's stores go to the Logs folder beside this program; each period gets a name of its
// own, removed when the period ends.
class TrackingPeriod
{
public:
    TrackingPeriod()
    {
        // Counts the periods of this process, since a benchmark function runs once per repetition;
        // the process id separates concurrent runs. Process 812 uses bench_812_0.db, then
        // bench_812_1.db.
        static int s_period = 0;
        const std::string logs = ProgramFolder() + "/Logs";
        // The result is not checked because the folder usually exists from an earlier period,
        // which makes mkdir fail harmlessly.
        mkdir(logs.c_str(), 0755);
        const std::string name =
            "bench_" + std::to_string(getpid()) + "_" + std::to_string(s_period++) + ".db";
        m_path = logs + "/" + name;
        // Mode and name are set here, ahead of the StartTracking call that the benchmarks make
        // themselves. The tracker is one shared instance, so two periods must not overlap.
        CMemoryTracker::GetInstance().SetWriteMode(MemoryLoggingMode{MemoryLoggingMode::Cache});
        CMemoryTracker::GetInstance().SetFileName(name);
    }
    ~TrackingPeriod()
    {
        // Tracking stops before the removal, so the files are not deleted while records may still
        // be going to them. A suffix with no file behind it only makes std::remove fail, which is
        // ignored.
        CMemoryTracker::GetInstance().StopTracking();
        for (const char* suffix : {"", ".sym", ".error.log"})
            std::remove((m_path + suffix).c_str());
    }
    // A copy's destructor would stop the tracker and delete the files while the other object still
    // stands for the period.
    TrackingPeriod(const TrackingPeriod&) = delete;
    TrackingPeriod& operator=(const TrackingPeriod&) = delete;

private:
    std::string m_path;
};

// Recurses to build a stack of known depth, then runs the work at the bottom. noinline keeps one
// real frame per level.
__attribute__((noinline)) void AtDepth(int depth, const std::function<void()>& work)
{
    if (depth == 0)
        work();
    else
        AtDepth(depth - 1, work);
    // Work left to do after the recursive call prevents a tail call, which would reuse the frame
    // and flatten the stack being measured.
    asm volatile("" ::: "memory");
}

// One malloc and one free, two events for a tracker. The volatile pointer keeps the compiler from
// removing the pair as having no visible effect.
__attribute__((noinline)) void Pair()
{
    void* volatile block = std::malloc(64);
    std::free(block);
}

// The period and StartTracking sit inside the lambda, on the benchmark's thread and at full depth,
// but outside the timed loop. The period's destructor runs after the loop, so stopping and
// removing files is not timed either.
void BM_TrackedPairAtDepth20(benchmark::State& state)
{
    AtDepth(kDepth,
            [&]
            {
                const TrackingPeriod period;
                CMemoryTracker::GetInstance().StartTracking();
                // An error set before the loop makes the loop run zero times, so untracked pairs
                // are never reported as tracked ones.
                if (!CMemoryTracker::GetInstance().IsTracking())
                    state.SkipWithError("tracking did not start");
                for (auto _ : state)
                    Pair();
            });
    state.SetItemsProcessed(2 * state.iterations());
}

// The baseline's capture: what the tracker stores, through the unwinder directly.
struct Capture
{
    void* frames[AllocationRecord::MaxFrames];
    unsigned count;
};

// Called by the unwinder once per frame, with the Capture as its argument. Any result other than
// _URC_NO_REASON ends the walk, so once slot MaxFrames - 1 is filled it stops before writing past
// the array.
_Unwind_Reason_Code Store(_Unwind_Context* context, void* argument)
{
    auto* capture = static_cast<Capture*>(argument);
    capture->frames[capture->count++] = reinterpret_cast<void*>(_Unwind_GetIP(context));
    return capture->count < AllocationRecord::MaxFrames ? _URC_NO_REASON : _URC_END_OF_STACK;
}

__attribute__((noinline)) void CaptureAndKeep(std::vector<AllocationRecord>& records,
                                              std::uint64_t block, std::uint64_t size,
                                              std::int32_t type)
{
    // The count must start at zero, as Store uses it as the next index.
    Capture capture{};
    _Unwind_Backtrace(Store, &capture);
    // This vector is built anew for each record, so its allocation is part of the baseline's cost.
    std::vector<std::uint64_t> frames(capture.count);
    for (unsigned i = 0; i < capture.count; ++i)
        frames[i] = reinterpret_cast<std::uint64_t>(capture.frames[i]);
    // The current size serves as a running number: 0 for the first record of a batch, 9999 for the
    // last, then 0 again after the clear.
    records.push_back(AllocationRecord(block, size, frames, Orvane::Memory::AllocationType{type},
                                       records.size(), 0));
    // A batch of the tracker's size is handed on.
    if (records.size() == 10000)
        records.clear();
}

void BM_UnwindAndPushBackAtDepth20(benchmark::State& state)
{
    std::vector<AllocationRecord> records;
    // Reserved before timing. clear keeps the capacity and happens at 10000 records, so push_back
    // never has to grow the vector inside the loop.
    records.reserve(10000);
    AtDepth(kDepth,
            [&]
            {
                for (auto _ : state)
                {
                    void* volatile block = std::malloc(64);
                    CaptureAndKeep(records, reinterpret_cast<std::uint64_t>(block), 64, 1);
                    std::free(block);
                    CaptureAndKeep(records, reinterpret_cast<std::uint64_t>(block), 0, 3);
                }
            });
    benchmark::DoNotOptimize(records.data());
    // Each iteration keeps two records, one for the malloc and one for the free, matching the
    // count of the tracked benchmark.
    state.SetItemsProcessed(2 * state.iterations());
}

// Another thread tracks while this one allocates.
void BM_UntrackedThreadPairCommitted(benchmark::State& state)
{
    // Declared first and so destroyed last: tracking is stopped only after the helper thread has
    // been joined.
    const TrackingPeriod period;
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are read and written under the mutex. started holds back the timed loop until
    // StartTracking has returned; done keeps the tracking thread alive until the loop is over.
    bool started = false, done = false;
    std::thread tracking(
        [&]
        {
            CMemoryTracker::GetInstance().StartTracking();
            std::unique_lock<std::mutex> lock(mutex);
            started = true;
            changed.notify_all();
            // Waiting releases the mutex, which lets the benchmark thread see started. The
            // predicate covers spurious wake-ups and a done that was set before the wait began.
            changed.wait(lock, [&] { return done; });
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    if (!CMemoryTracker::GetInstance().IsTracking())
        state.SkipWithError("tracking did not start");
    for (auto _ : state)
        Pair();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    // Reached even when tracking did not start, since the skipped loop falls through; otherwise
    // the join below would wait forever.
    changed.notify_all();
    tracking.join();
}

// The same pair with no TrackingPeriod alive, as each period stops tracking when its benchmark
// function returns.
void BM_UntrackedThreadPairUncommitted(benchmark::State& state)
{
    for (auto _ : state)
        Pair();
}

// Runs a program with its output discarded, in a folder; its exit status, or -1.
int Run(const std::vector<std::string>& arguments, const std::string& folder)
{
    // The pointers borrow from the strings in arguments, which outlive the spawn call. posix_spawn
    // needs the closing null and does no PATH search, so the first argument must be a path.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts in this folder, so files it writes to its current directory land where the
    // caller can remove them.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child is collected.
    while (waitpid(child, &status, 0) < 0)
    {
    }
    // A child killed by a signal gives -1, the same as a failed spawn; the caller only tests for
    // nonzero.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Times a whole process per iteration. Under heaptrack the workload gets no --track, so only one
// of the two tools records at a time.
void RunWorkload(benchmark::State& state, bool heaptrack)
{
    const std::string workload = ProgramFolder() + "/orvane_tracker_workload";
    if (access(workload.c_str(), X_OK) != 0)
    {
        state.SkipWithError("orvane_tracker_workload is missing");
        return;
    }
    if (heaptrack && access("/usr/bin/heaptrack", X_OK) != 0)
    {
        state.SkipWithError("heaptrack is not installed: no comparison");
        return;
    }
    const std::string folder = std::filesystem::temp_directory_path().string() +
                               "/orvane-tracker-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    for (auto _ : state)
    {
        const int status = heaptrack ? Run({"/usr/bin/heaptrack", workload}, folder)
                                     : Run({workload, "--track"}, folder);
        // The workload exits with 2 if it cannot find its own path and 3 if tracking did not
        // start; such a run must not count as a timing.
        if (status != 0)
            state.SkipWithError("the workload failed");
    }
    std::filesystem::remove_all(folder);
    std::error_code ignored;
    // The workload names its store after its own process id, which is not known here, so files are
    // matched by prefix. The error code covers a Logs folder that does not exist: the loop then
    // has no entries.
    for (const auto& entry :
         std::filesystem::directory_iterator(ProgramFolder() + "/Logs", ignored))
        if (entry.path().filename().string().rfind("workload_", 0) == 0)
            std::filesystem::remove(entry.path(), ignored);
}

void BM_WorkloadTracked(benchmark::State& state)
{
    RunWorkload(state, false);
}

void BM_WorkloadUnderHeaptrack(benchmark::State& state)
{
    RunWorkload(state, true);
}

BENCHMARK(BM_TrackedPairAtDepth20)->Iterations(200000)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_UnwindAndPushBackAtDepth20)
    ->Iterations(200000)
    ->Repetitions(kRepetitions)
    ->UseRealTime();
BENCHMARK(BM_UntrackedThreadPairCommitted)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_UntrackedThreadPairUncommitted)->Repetitions(kRepetitions)->UseRealTime();
// One iteration is one complete run of the program. Real time is needed because the work happens
// in a child process, outside this thread's CPU time.
BENCHMARK(BM_WorkloadTracked)->Iterations(1)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_WorkloadUnderHeaptrack)->Iterations(1)->Repetitions(kRepetitions)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    // Each entry names the measured side, its baseline, a label and the target ratio. The exit
    // status does not depend on the ratios; only a failed run returns 1.
    Orvane::Bench::PrintMedianRatios(
        reporter,
        {{"BM_TrackedPairAtDepth20", "BM_UnwindAndPushBackAtDepth20",
          "tracked pair / unwinder capture + push_back, depth 20", 2.0},
         {"BM_UntrackedThreadPairCommitted", "BM_UntrackedThreadPairUncommitted",
          "untracked thread's pair, committed / uncommitted", 1.15},
         {"BM_WorkloadTracked", "BM_WorkloadUnderHeaptrack",
          "whole workload run, tracked / heaptrack", 1.0}},
        kRepetitions);
    benchmark::Shutdown();
    return 0;
}
