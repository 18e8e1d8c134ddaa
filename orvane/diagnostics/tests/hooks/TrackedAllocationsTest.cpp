// Tests of the memory tracker over the real allocation hooks: the table registered at load, the
// allocation-free stack capture, the records of the tracking thread in each store, refused
// starts, restarts and races of start and stop with checkpoints.
#include "orvane/diagnostics/FunctionHookRegistry.h"
#include "orvane/diagnostics/MemoryTracker.h"
#include "orvane/diagnostics/StackWalker.h"
#include "orvane/diagnostics/SymbolResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CapturedErrors.h"
#include "HookTestSupport.h"
#include "TempDir.h"

namespace
{

using Orvane::Memory::AllocationRecord;
using Orvane::Memory::CFunctionHookRegistry;
using Orvane::Memory::CMemoryTracker;
using Orvane::Memory::CSymbolResolver;
using Orvane::Memory::HookFuncDesc;
using Orvane::Memory::MemoryLoggingMode;
using namespace Orvane::Test;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer macros become constants so that a test can skip itself with an ordinary if, while
// its body is still compiled in each configuration.
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#if defined(__SANITIZE_THREAD__)
constexpr bool ThreadSanitizer = true;
#else
constexpr bool ThreadSanitizer = false;
#endif
// A sanitizer's allocator has operator new of its own and ends the process on a request beyond
// its maximum.
constexpr bool SanitizerAllocator = AddressSanitizer || ThreadSanitizer;

// The process-wide tracker is shared by the tests that use it, so a file name, mode or checkpoint
// set by one test stays in force for the next until it is set again.
CMemoryTracker& Tracker()
{
    return CMemoryTracker::GetInstance();
}

// Stops tracking however the test ends, and removes the store files it names.
class TrackingPeriod
{
public:
    // Leftovers go first because a cache or model start is refused when its file already exists.
    // The name given to the tracker is relative to the Logs folder, while m_path is the full path
    // the test reads back.
    TrackingPeriod(const std::string& fileName, std::int32_t mode) : m_path(LogsFolder() + fileName)
    {
        Remove();
        Tracker().SetFileName(fileName);
        Tracker().SetWriteMode(MemoryLoggingMode{mode});
    }
    // Stops before removing, so that the store is no longer in use when its files go. A test that
    // has already stopped loses nothing by this second stop.
    ~TrackingPeriod()
    {
        Tracker().StopTracking();
        Remove();
    }
    TrackingPeriod(const TrackingPeriod&) = delete;
    TrackingPeriod& operator=(const TrackingPeriod&) = delete;

    const std::string& Path() const { return m_path; }

private:
    // Tries the names of each store mode whatever the mode in use. Failures of std::remove are
    // ignored, so absent files and a missing folder do no harm.
    void Remove() const
    {
        for (const char* suffix : {"", ".sym", ".error.log", ".sqlite", ".sqlite.error.log", "-wal",
                                   "-shm", ".sqlite-wal", ".sqlite-shm"})
            std::remove((m_path + suffix).c_str());
    }
    std::string m_path;
};

// The process id keeps runs going on side by side apart: the stem "raw" in process 4321 gives
// hooktest_raw_4321.db.
std::string UniqueName(const std::string& stem)
{
    return "hooktest_" + stem + "_" + std::to_string(getpid()) + ".db";
}

// Holds blocks that must outlive a tracking period. Its own growth allocates too, so the tests
// look for sizes such as 123 or 3333 that the growth of a few pointers does not produce.
std::vector<void*> s_kept;

// Allocates 123 bytes three times and frees the last block, leaving two leaks. It stays out of
// line because the test looks for its name among the symbols of the recorded callers.
__attribute__((noinline)) void Leaky()
{
    for (int i = 0; i < 3; ++i)
        s_kept.push_back(std::malloc(123));
    std::free(s_kept.back());
    s_kept.pop_back();
    asm volatile("" ::: "memory");
}

// A pair the compiler may not remove.
__attribute__((noinline)) void AllocateAndFree(std::size_t size)
{
    void* volatile block = std::malloc(size);
    std::free(block);
}

bool FileExists(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0;
}

} // namespace

TEST(AllocationTable, TheFourteenRowsAreRegisteredAtLoadAndNotApplied)
{
    const char* const names[] = {"malloc", "calloc",         "realloc",       "reallocarray",
                                 "free",   "posix_memalign", "aligned_alloc", "memalign",
                                 "valloc", "pvalloc",        "mmap",          "mmap64",
                                 "munmap", "mremap"};
    // The rows are read without any commit by this test, and their order counts: row i is compared
    // with names[i]. Each real function must be the definition dlsym finds first in the process,
    // which need not be the C library's own.
    const auto& registry = CFunctionHookRegistry::GetInstance();
    const auto& rows = registry.GetDescriptors();
    ASSERT_EQ(rows.size(), std::size(names));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(rows[i].functionName, names[i]);
        EXPECT_STREQ(rows[i].dllName, "libc.so.6");
        EXPECT_EQ(rows[i].ordinal, 0u);
        EXPECT_NE(rows[i].realFunction, nullptr);
        EXPECT_EQ(rows[i].realFunction, dlsym(RTLD_DEFAULT, names[i]));
        EXPECT_NE(rows[i].hookFunction, nullptr);
        EXPECT_NE(rows[i].hookFunction, rows[i].realFunction);
    }
    EXPECT_FALSE(registry.IsCommitted());

    // This program's own malloc slot, once bound, holds the global definition.
    AllocateAndFree(1);
    // The handle is wanted just for the load bias, and the program stays mapped after dlclose. The
    // slot's address is the bias plus the offset readelf prints: bias 0x555555554000 and offset
    // 0x4010 give 0x555555558010.
    void* program = dlopen(nullptr, RTLD_NOW);
    const std::uintptr_t bias = LoadBias(program);
    dlclose(program);
    // readlink writes no terminator. The buffer starts zeroed and its last byte is held back, so
    // the path always ends in a null.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::uintptr_t offset = RelocationOffset(self, "R_X86_64_JUMP_SLOT", "malloc");
    ASSERT_NE(offset, 0u);
    EXPECT_EQ(*reinterpret_cast<void**>(bias + offset), dlsym(RTLD_DEFAULT, "malloc"));
}

namespace
{

// Raised by all four counting hooks below. Each then forwards through its saved pointer, because a
// direct call would go through the patched slot and back into the hook.
std::atomic<unsigned> s_counted{0};
void* (*s_countedMalloc)(std::size_t) = nullptr;
void* (*s_countedCalloc)(std::size_t, std::size_t) = nullptr;
void* (*s_countedRealloc)(void*, std::size_t) = nullptr;
void (*s_countedFree)(void*) = nullptr;

void* CountMalloc(std::size_t size)
{
    ++s_counted;
    return s_countedMalloc(size);
}
void* CountCalloc(std::size_t count, std::size_t size)
{
    ++s_counted;
    return s_countedCalloc(count, size);
}
void* CountRealloc(void* block, std::size_t size)
{
    ++s_counted;
    return s_countedRealloc(block, size);
}
void CountFree(void* block)
{
    ++s_counted;
    s_countedFree(block);
}

// Fills real before building the row, so the hook can forward as soon as the registry commits.
// Hook and pointer share one deduced type, so a hook whose signature differs from its pointer does
// not compile.
template <class Function>
HookFuncDesc Counting(const char* name, Function hook, Function& real)
{
    real = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return HookFuncDesc{name, 0, reinterpret_cast<void*>(hook), reinterpret_cast<void*>(real),
                        "libc.so.6"};
}

// Asks for a single frame, which should be an address inside this function. Staying out of line
// and having the barrier after the call keep this frame on the stack during the capture; a tail
// call would replace it with the caller's.
__attribute__((noinline)) std::uint32_t CaptureOne(void** frames)
{
    const std::uint32_t count = StackWalker::GetStackFramePtrs(frames, 1);
    asm volatile("" ::: "memory");
    return count;
}

} // namespace

TEST(StackCapture, AllocatesNothingAndStartsAtItsCaller)
{
    CFunctionHookRegistry registry;
    registry.Register(Counting("malloc", &CountMalloc, s_countedMalloc));
    registry.Register(Counting("calloc", &CountCalloc, s_countedCalloc));
    registry.Register(Counting("realloc", &CountRealloc, s_countedRealloc));
    registry.Register(Counting("free", &CountFree, s_countedFree));
    ASSERT_EQ(registry.Commit(), 1);

    // The counting hooks see this program's allocations...
    const unsigned before = s_counted;
    AllocateAndFree(32);
    EXPECT_EQ(s_counted - before, 2u);

    // ...and none from a capture.
    void* frames[50] = {};
    // Read after the check above, so whatever that check allocates is left out. The closing count
    // is likewise read before Uncommit and before the later checks, leaving just the three
    // captures between the two readings.
    const unsigned atCapture = s_counted;
    const std::uint32_t count = StackWalker::GetStackFramePtrs(frames, 50);
    // A capacity of 0 must return 0 and leave the array alone. The pointer names the last element,
    // so a stray write would show in frames[49].
    const std::uint32_t none = StackWalker::GetStackFramePtrs(frames + 49, 0);
    void* first[2] = {};
    const std::uint32_t one = CaptureOne(first);
    const unsigned afterCapture = s_counted;
    registry.Uncommit();

    EXPECT_EQ(afterCapture, atCapture);
    EXPECT_GT(count, 2u);
    EXPECT_EQ(none, 0u);
    // When the first capture filled all 50 entries the last one rightly holds a frame, and the
    // comparison is with itself. With fewer frames, say 12, the entry must still be null.
    EXPECT_EQ(frames[49], count == 50 ? frames[49] : nullptr);
    ASSERT_EQ(one, 1u);
    const auto at = reinterpret_cast<std::uintptr_t>(first[0]);
    const auto start = reinterpret_cast<std::uintptr_t>(&CaptureOne);
    // The captured address is a return address, so it lies beyond the first byte of CaptureOne.
    // The 512 bytes are an upper bound for the length of so small a function.
    EXPECT_GT(at, start);
    EXPECT_LT(at, start + 512);
    EXPECT_EQ(first[1], nullptr);
}

TEST(MemoryTracker, RawDatabaseHoldsTheLeaksOfTheTrackingThreadWithTheirCaller)
{
    if (ThreadSanitizer)
        GTEST_SKIP() << "under the thread sanitizer the raw database's worker faults inside the "
                        "sanitizer's runtime while the slots are patched";
    const TrackingPeriod period(UniqueName("raw"), MemoryLoggingMode::Raw);
    std::atomic<bool> otherDone{false};
    Tracker().StartTracking();
    ASSERT_TRUE(Tracker().IsTracking());
    EXPECT_TRUE(CFunctionHookRegistry::GetInstance().IsCommitted());
    Leaky();
    // These allocations happen while the hooks are committed but on a thread that did not start
    // tracking, so none of size 777 may be recorded. The flag confirms that the thread really made
    // them.
    std::thread other(
        [&]
        {
            AllocateAndFree(777);
            s_kept.push_back(std::malloc(777));
            otherDone = true;
        });
    other.join();
    // The tracker's own allocations (growing its checkpoint list) are not recorded.
    const std::uint64_t checkpoints = Tracker().CreateMemoryCheckpoint() + 1;
    // Adds as many checkpoints as the returned index says exist: index 3 means 4 entries, and 4
    // more follow. A list that grows by doubling must then reallocate at least once while tracking
    // is on.
    for (std::uint64_t i = 0; i < checkpoints; ++i)
        Tracker().CreateMemoryCheckpoint();
    Tracker().StopTracking();
    EXPECT_FALSE(Tracker().IsTracking());
    EXPECT_FALSE(CFunctionHookRegistry::GetInstance().IsCommitted());
    ASSERT_TRUE(otherDone);

    const std::string& db = period.Path();
    // Leaky made three allocations of 123 bytes and freed one. A count of 2 shows that the raw
    // database drops the row of a released block.
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM Allocations WHERE size = 123"), "2");
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM Allocations WHERE size = 777"), "0");
    // Joins each leaked row to its call stack and to the symbol of frame2, where the caller of
    // malloc is expected. An unresolved frame would drop out of the join, which the check for two
    // rows catches.
    const auto callers = QueryRows(db, "SELECT s.symbol FROM Allocations a JOIN CallStacks c ON "
                                       "a.callStackID = c.id JOIN FrameSymbols s ON s.frame = "
                                       "c.frame2 WHERE a.size = 123");
    ASSERT_EQ(callers.size(), 2u);
    for (const auto& caller : callers)
        EXPECT_NE(caller[0].find("Leaky"), std::string::npos) << caller[0];
    EXPECT_EQ(QueryValue(db, "SELECT count(*) FROM FrameSymbols WHERE symbol LIKE "
                             "'%CreateMemoryCheckpoint%'"),
              "0");
    // Released after the stop and after the queries, so these calls cannot change the result. The
    // list holds Leaky's two blocks and the one kept by the other thread.
    for (void* block : s_kept)
        std::free(block);
    s_kept.clear();
}

TEST(MemoryTracker, ArrayNewIsRecordedOnceThroughMalloc)
{
    if (SanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's operator new does not call malloc";
    const TrackingPeriod period(UniqueName("new"), MemoryLoggingMode::Cache);
    Tracker().StartTracking();
    // A char array needs no element count in front, so exactly 4099 bytes are requested. One
    // record of that size shows that array new, which ends in malloc, is not recorded a second
    // time. The volatile pointer keeps the pair from being removed.
    char* volatile array = new char[4099];
    Tracker().StopTracking();
    delete[] array;
    EXPECT_EQ(CountRecords(period.Path(), 4099), 1u);
}

namespace
{

// The blocks as addresses: they are compared with the records after they were released.
struct Resized
{
    std::uint64_t first = 0;
    std::uint64_t moved = 0;
    void* movedBlock = nullptr;
    void* kept = nullptr;
    std::uint64_t keptAddress = 0;
};

// Growing 16 bytes to 1 MiB is meant to force a move, which the test asserts before it looks for
// the records. The old address is saved as a number first, since the old pointer is no longer
// valid after the resize.
__attribute__((noinline)) void Reallocating(Resized& resized)
{
    void* first = std::malloc(16);
    resized.first = reinterpret_cast<std::uint64_t>(first);
    resized.movedBlock = std::realloc(first, 1 << 20);
    resized.moved = reinterpret_cast<std::uint64_t>(resized.movedBlock);
    asm volatile("" ::: "memory");
}

// With the C library used here a resize to 0 releases the block and returns null, so movedBlock
// must not be freed again. The test expects a release record for it.
__attribute__((noinline)) void ReleasingByResize(Resized& resized)
{
    void* result = std::realloc(resized.movedBlock, 0);
    asm volatile("" ::: "memory");
    EXPECT_EQ(result, nullptr);
}

// More than the allocator can give: the resize fails and the block stays.
__attribute__((noinline)) void FailingResize(Resized& resized)
{
    resized.kept = std::malloc(444);
    resized.keptAddress = reinterpret_cast<std::uint64_t>(resized.kept);
    void* volatile huge = std::realloc(resized.kept, PTRDIFF_MAX);
    EXPECT_EQ(huge, nullptr);
}

} // namespace

TEST(MemoryTracker, CacheRecordsCarryTypesSequencesCheckpointsAndCallers)
{
    const TrackingPeriod period(UniqueName("cache"), MemoryLoggingMode::Cache);
    Resized resized;
    // Set before the start so that Reallocating is recorded under checkpoint 5. IncCheckpoint then
    // puts the release under 6, and the 0 set afterwards spares later tests this value.
    Tracker().SetCheckpoint(5);
    Tracker().StartTracking();
    ASSERT_TRUE(Tracker().IsTracking());
    Reallocating(resized);
    Tracker().IncCheckpoint();
    ReleasingByResize(resized);
    Tracker().StopTracking();
    Tracker().SetCheckpoint(0);

    ASSERT_NE(resized.moved, resized.first) << "the resize did not move the block";
    EXPECT_TRUE(FileExists(period.Path() + ".sym"));
    const auto records = ReadCacheRecords(period.Path());
    ASSERT_FALSE(records.empty());
    // Records must lie in the file in recording order with no gaps or repeats, whatever the first
    // sequence number is.
    for (std::size_t i = 1; i < records.size(); ++i)
        ASSERT_EQ(records[i].sequence, records[i - 1].sequence + 1) << i;

    // Returns the first record with the type and block, or null. In this test type 1 is an
    // allocation, 2 a move, recorded under the new address with the old one in otherBlock, and 3 a
    // release. The pointers stay valid because records does not change afterwards.
    const auto find = [&](std::int32_t type, std::uint64_t block) -> const AllocationRecord*
    {
        for (const auto& record : records)
            if (record.type.value == type && record.block == block)
                return &record;
        return nullptr;
    };
    const AllocationRecord* allocation = find(1, resized.first);
    const AllocationRecord* move = find(2, resized.moved);
    const AllocationRecord* release = find(3, resized.moved);
    ASSERT_NE(allocation, nullptr);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(allocation->size, 16u);
    EXPECT_EQ(allocation->checkpoint, 5u);
    EXPECT_EQ(move->otherBlock, resized.first);
    EXPECT_EQ(move->size, 1u << 20);
    EXPECT_EQ(move->checkpoint, 5u);
    // Nothing on the tracking thread allocates between the malloc and the realloc, so the move
    // must follow directly. It also shows that the resize makes one record, not a separate release
    // and allocation.
    EXPECT_EQ(move->sequence, allocation->sequence + 1);
    EXPECT_EQ(release->size, 0u);
    EXPECT_EQ(release->checkpoint, 6u);

    CSymbolResolver resolver;
    // Entry 2, the third frame, must be the function that called the allocator; entries 0 and 1
    // lie deeper in the call.
    for (const auto* record : {allocation, move})
    {
        ASSERT_GE(record->frames.size(), 3u);
        const std::string caller(
            resolver.GetSymbol(reinterpret_cast<const void*>(record->frames[2])));
        EXPECT_NE(caller.find("Reallocating"), std::string::npos) << caller;
    }
    const std::string releaser(
        resolver.GetSymbol(reinterpret_cast<const void*>(release->frames.at(2))));
    EXPECT_NE(releaser.find("ReleasingByResize"), std::string::npos) << releaser;
}

TEST(MemoryTracker, AFailedResizeIsAFailedAllocationAndTheBlockStaysLive)
{
    if (SanitizerAllocator)
        GTEST_SKIP()
            << "the sanitizer's allocator ends the process on a request beyond its maximum";
    const TrackingPeriod period(UniqueName("failed"), MemoryLoggingMode::Cache);
    Resized resized;
    Tracker().StartTracking();
    FailingResize(resized);
    Tracker().StopTracking();
    std::free(resized.kept);
    const AllocationRecord* failed = nullptr;
    bool keptReleased = false;
    const auto records = ReadCacheRecords(period.Path());
    for (const auto& record : records)
    {
        // The requested size identifies the failed resize, since no block was returned to search
        // by. The record is expected as type 1 with both addresses 0.
        if (record.size == static_cast<std::uint64_t>(PTRDIFF_MAX))
            failed = &record;
        // The test frees the kept block after the stop, so a release record for its address could
        // come just from the failed resize being taken for a release.
        keptReleased |= record.type.value == 3 && record.block == resized.keptAddress;
    }
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->type.value, 1);
    EXPECT_EQ(failed->block, 0u);
    EXPECT_EQ(failed->otherBlock, 0u);
    EXPECT_FALSE(keptReleased);
}

TEST(MemoryTracker, AStartWhoseStoreCannotBeMadeLeavesTrackingOff)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::string file;
        bool existing;
    };
    const Case cases[] = {
        {"raw database in a missing folder", MemoryLoggingMode::Raw, "no-such-folder/a.db", false},
        {"cache in a missing folder", MemoryLoggingMode::Cache, "no-such-folder/a.db", false},
        {"model in a missing folder", MemoryLoggingMode::Model, "no-such-folder/a.db", false},
        {"existing cache file", MemoryLoggingMode::Cache, UniqueName("existing"), true},
        {"existing model file", MemoryLoggingMode::Model, UniqueName("existing"), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must come before WriteFile below: its constructor removes the files of this name,
        // including the one a case puts there on purpose.
        const TrackingPeriod period(c.file, c.mode);
        // The model store adds .sqlite to the given name, so that is the file which must already
        // exist and which the error message must name.
        const std::string file =
            period.Path() + (c.mode == MemoryLoggingMode::Model ? ".sqlite" : "");
        if (c.existing)
            WriteFile(file, "earlier run");
        CapturedErrors errors;
        Tracker().StartTracking();
        EXPECT_FALSE(Tracker().IsTracking());
        EXPECT_FALSE(CFunctionHookRegistry::GetInstance().IsCommitted());
        const auto messages = errors.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].GetText().find(file), std::string::npos) << messages[0].GetText();
        if (c.existing)
        {
            // A refused start must leave the earlier file's content as it was, not truncate it or
            // append to it.
            EXPECT_EQ(ReadFile(file), "earlier run");
        }
    }
}

TEST(MemoryTracker, EachPeriodWritesItsOwnStoreAndRepeatedCallsChangeNothing)
{
    // A stop without a start only takes the hooks away.
    Tracker().StopTracking();
    EXPECT_FALSE(Tracker().IsTracking());
    EXPECT_FALSE(CFunctionHookRegistry::GetInstance().IsCommitted());

    const std::size_t sizes[] = {1111, 2222};
    // The periods stay alive until both files have been read, because a destructor removes its
    // files. They are held by pointer since TrackingPeriod can be neither copied nor moved.
    std::vector<std::unique_ptr<TrackingPeriod>> periods;
    for (const std::size_t size : sizes)
    {
        periods.push_back(std::make_unique<TrackingPeriod>(
            UniqueName("period" + std::to_string(size)), MemoryLoggingMode::Cache));
        Tracker().StartTracking();
        // The second start must not open a new store or record twice, which the count of exactly
        // one record per size confirms below.
        Tracker().StartTracking();
        ASSERT_TRUE(Tracker().IsTracking());
        s_kept.push_back(std::malloc(size));
        Tracker().StopTracking();
    }
    for (std::size_t p = 0; p < periods.size(); ++p)
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(CountRecords(periods[p]->Path(), sizes[p]), 1u);
        // Looks for the other period's size: p = 0 checks for 2222 and p = 1 for 1111, so a record
        // that strayed into the wrong store is noticed.
        EXPECT_EQ(CountRecords(periods[p]->Path(), sizes[1 - p]), 0u);
    }
    for (void* block : s_kept)
        std::free(block);
    s_kept.clear();
}

TEST(MemoryTracker, StartAndStopRaceCheckpointsAndFlushesOnTwoThreads)
{
    // Seconds of racing; a longer run is asked for through the environment.
    const char* asked = std::getenv("ORVANE_TRACKER_STRESS_SECONDS");
    // The variable must hold a whole number above 0. atoi turns other text into 0, which ends the
    // loop before its first period and fails the count check after it.
    const auto duration = std::chrono::seconds(asked != nullptr ? std::atoi(asked) : 2);
    const std::string name = UniqueName("stress");
    std::atomic<bool> stop{false};
    std::vector<std::thread> racers;
    for (int t = 0; t < 2; ++t)
        racers.emplace_back(
            [&]
            {
                while (!stop)
                {
                    Tracker().CreateMemoryCheckpoint();
                    Tracker().Flush(true);
                    Tracker().DumpChangesSinceLast();
                }
            });
    const auto end = std::chrono::steady_clock::now() + duration;
    unsigned periods = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        // Each turn reuses the same name. The destructor removes the store at the end of the turn;
        // otherwise the next start would find an existing cache file and be refused.
        const TrackingPeriod period(name, MemoryLoggingMode::Cache);
        Tracker().StartTracking();
        ASSERT_TRUE(Tracker().IsTracking());
        for (int i = 0; i < 20; ++i)
            AllocateAndFree(64);
        Tracker().StopTracking();
        ASSERT_FALSE(Tracker().IsTracking());
        ++periods;
    }
    stop = true;
    for (auto& racer : racers)
        racer.join();
    EXPECT_GT(periods, 1u);

    // Tracking still records once the racing is over.
    const TrackingPeriod last(name, MemoryLoggingMode::Cache);
    Tracker().StartTracking();
    s_kept.push_back(std::malloc(3333));
    Tracker().StopTracking();
    EXPECT_EQ(CountRecords(last.Path(), 3333), 1u);
    std::free(s_kept.back());
    s_kept.pop_back();
}

TEST(FunctionHookRegistry, UncommitRestoresAPreloadedAllocator)
{
    if (AddressSanitizer || ThreadSanitizer)
        GTEST_SKIP() << "a sanitizer's runtime must come first among the preloaded libraries";
    // A process of its own is needed because the dynamic linker reads LD_PRELOAD just once, at
    // program start.
    const auto result = RunProcess({std::string(ORVANE_HOOK_TEST_DIR) + "/HookPreloadHelper"},
                                   {"LD_PRELOAD=" + HookLibrary("ht_counting")});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // The last counts are the point: after Uncommit the pair makes 0 hook calls but still 2
    // preload calls, so the slots went back to the preloaded functions and not to the C library's.
    EXPECT_EQ(result.out, "real-malloc-library libht_counting.so\n"
                          "committed hook-calls 2 preload-calls 2\n"
                          "uncommitted hook-calls 0 preload-calls 2\n"
                          "malloc-slot-is-preload 1\n");
}

namespace
{

// A tracker of the test's own, with the default settings the process's tracker has lost.
class FreshTracker : public CMemoryTracker
{
};

} // namespace

TEST(MemoryTracker, TheDefaultStoreIsACacheUnderLogsAndARestartTakesAFreshStamp)
{
    FreshTracker tracker;
    std::vector<std::string> names;
    for (int period = 0; period < 2; ++period)
    {
        if (period > 0)
        {
            // The stamp has whole seconds: wait for the clock to pass one.
            const std::time_t first = std::time(nullptr);
            while (std::time(nullptr) == first)
                std::this_thread::yield();
        }
        tracker.StartTracking();
        EXPECT_TRUE(tracker.IsTracking());
        // Two starts of one tracker must give different names, which shows that the default name
        // is made anew at each start and not once per tracker.
        names.push_back(tracker.GetFileName());
        tracker.StopTracking();
    }
    EXPECT_NE(names[0], names[1]);
    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            std::regex_match(name, std::regex("AllocationDB_[0-9]+-[0-9]+-[0-9]+\\.0_\\.db")));
        const std::string path = LogsFolder() + name;
        EXPECT_TRUE(FileExists(path));
        EXPECT_TRUE(FileExists(path + ".sym"));
        for (const char* suffix : {"", ".sym", ".error.log"})
            std::remove((path + suffix).c_str());
    }
}

namespace
{

// The stamp of a dump made at the given time.
std::string StampAt(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    // The numbers are not padded: 09:05:07 local time gives 9-5-7.0.
    return std::to_string(local.tm_hour) + "-" + std::to_string(local.tm_min) + "-" +
           std::to_string(local.tm_sec) + ".0";
}

} // namespace

TEST(MemoryTracker, DumpsDigestTheListingOfTheirNameWhenAsked)
{
    struct Case
    {
        const char* name;
        int checkpoints;
        bool digestLogs;
        void (*dump)(CMemoryTracker&);
        const char* suffix; // null: no digest
    };
    // Checkpoints count from 0, so after three of them the newest is 2, as the suffixes expect.
    // The lambdas capture nothing and so convert to the plain function pointer in Case.
    const Case cases[] = {
        {"between", 0, true, [](CMemoryTracker& t) { t.DumpChangesBetween(3, 17); }, "_delta3-17_"},
        {"since last", 3, true, [](CMemoryTracker& t) { t.DumpChangesSinceLast(); },
         "_delta_since_2_"},
        {"since start", 3, true, [](CMemoryTracker& t) { t.DumpChangesSinceStart(); },
         "_delta_since_2_"},
        {"since a checkpoint", 1, true, [](CMemoryTracker& t) { t.DumpChangesSince(7); },
         "_delta_since_7_"},
        {"since program execution", 0, true,
         [](CMemoryTracker& t) { t.DumpSinceProgramExecution(); }, "_since_prog_exec_"},
        {"since last without checkpoints", 0, true,
         [](CMemoryTracker& t) { t.DumpChangesSinceLast(); }, nullptr},
        {"since a checkpoint without checkpoints", 0, true,
         [](CMemoryTracker& t) { t.DumpChangesSince(0); }, nullptr},
        {"digest logs off", 0, false, [](CMemoryTracker& t) { t.DumpSinceProgramExecution(); },
         nullptr},
    };
    const std::string listing =
        ReadFile(std::string(ORVANE_TEST_DATA_DIR) + "/leakdigest/listing-lf.txt");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FreshTracker tracker;
        const std::string name = UniqueName("dump");
        tracker.SetFileName(name);
        tracker.SetDigestLogs(c.digestLogs);
        for (int i = 0; i < c.checkpoints; ++i)
            tracker.CreateMemoryCheckpoint();
        // The dump may fall in this second or the next; a listing waits under each name, and
        // under the names of every suffix.
        const char* const suffixes[] = {"_delta3-17_",     "_delta_since_2_",
                                        "_delta_since_7_", "_since_prog_exec_",
                                        "_delta_since_0_", "_delta_since_18446744073709551615_"};
        // Six suffixes and two seconds make 12 names. The last suffix holds 0 - 1 in unsigned
        // 64-bit arithmetic, the name a dump would look for if it stepped back from an empty
        // checkpoint list.
        std::vector<std::string> bases;
        const std::time_t now = std::time(nullptr);
        for (const char* suffix : suffixes)
            for (std::time_t t = now; t <= now + 1; ++t)
                bases.push_back(LogsFolder() + name + suffix + StampAt(t));
        for (const auto& base : bases)
            WriteFile(base + ".txt", listing);
        c.dump(tracker);
        // A digest beside a listing shows which name the dump chose. Both files are removed at
        // once, so the next case, which uses the same dump name, does not find them.
        std::vector<std::string> digests;
        for (const auto& base : bases)
        {
            if (FileExists(base + ".digest.txt"))
                digests.push_back(base);
            std::remove((base + ".txt").c_str());
            std::remove((base + ".digest.txt").c_str());
        }
        if (c.suffix == nullptr)
        {
            EXPECT_TRUE(digests.empty());
            continue;
        }
        ASSERT_EQ(digests.size(), 1u);
        EXPECT_NE(digests[0].find(name + c.suffix), std::string::npos) << digests[0];
    }
}

TEST(MemoryTracker, AFailedDigestOnTheTrackingThreadLeavesTrackingRecording)
{
    const TempDir dir;
    // The length has 21 digits and is greater than 18446744073709551615, the largest unsigned
    // 64-bit value, so reading it fails and the digest throws.
    WriteFile(dir.File("listing.txt"),
              "{2} normal block at 0x51, 123456789012345678901 bytes long.\n");
    const TrackingPeriod period(UniqueName("digest"), MemoryLoggingMode::Cache);
    Tracker().StartTracking();
    EXPECT_ANY_THROW(
        Tracker().DigestMemoryLeakDumpFile(dir.File("listing.txt"), dir.File("digest.txt")));
    // Made on the tracking thread after the exception. The tracker leaves its own allocations out,
    // so finding this one shows that the failed digest did not leave recording switched off for
    // the thread.
    s_kept.push_back(std::malloc(5555));
    Tracker().StopTracking();
    EXPECT_EQ(CountRecords(period.Path(), 5555), 1u);
    std::free(s_kept.back());
    s_kept.pop_back();
}
