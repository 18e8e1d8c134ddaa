// CMemoryTracker: tracking periods, recording of events, checkpoints and the stores.
#include "orvane/diagnostics/MemoryTracker.h"

#include "orvane/core/ApplicationProperties.h"
#include "orvane/core/NotificationChannelManager.h"
#include "orvane/diagnostics/FunctionHookRegistry.h"
#include "orvane/diagnostics/MemoryModelAllocationDatabase.h"
#include "orvane/diagnostics/StackWalker.h"
#include "orvane/diagnostics/internal/LeakDigest.h"
#include "orvane/diagnostics/internal/RecordPool.h"
#include "orvane/diagnostics/internal/TrackingState.h"
#include "orvane/diagnostics/internal/WorkerThread.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace Orvane::Memory
{

namespace TrackingState
{

// Records allocation events between StartTracking and StopTracking and passes them to a store
// chosen by the write mode. A start opens the store, wraps it in a sink, starts the worker,
// publishes the tracker in these atomics and commits the function hooks last; a stop removes the
// hooks first, then flushes the sink and ends the worker. The Track methods capture the stack and
// let RecordEvent fill one reused record for the sink. m_startStopMutex keeps starts and stops
// apart, while m_mutex guards the sink, the file name, the record and the checkpoint list.
std::atomic<CMemoryTracker*> s_tracker{nullptr};
std::atomic<bool> s_active{false};
std::atomic<std::uintptr_t> s_thread{0};
std::atomic<std::uint64_t> s_sequence{0};

// The object is created on first use and never deleted, so its lock can still be taken by code
// that runs during static destruction.
TrackingControl& Control()
{
    static TrackingControl* const control = new TrackingControl;
    return *control;
}

} // namespace TrackingState

namespace
{

using TrackingState::Pause;

constexpr std::uint64_t MaxPendingBeforeFlush = 1000000;

// The local time of day as hours-minutes-seconds.fraction, the fraction always 0.
std::string FormatLogTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    // The numbers are not padded with zeros: 09:05:03 gives "9-5-3.0".
    return (boost::format("%1%-%2%-%3%.%4%") % local.tm_hour % local.tm_min % local.tm_sec % 0)
        .str();
}

// At 09:05:03 the name is "AllocationDB_9-5-3.0_.db"; in Model mode the file on disk gets
// ".sqlite" appended to that.
std::string MakeAllocationDatabaseName()
{
    return "AllocationDB_" + FormatLogTimestamp() + "_.db";
}

std::string GetLogsFolder()
{
    return Utility::CApplicationProperties::GetInstance().GetApplicationPath() + "/Logs/";
}

bool Exists(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0;
}

void PostError(const std::string& text, unsigned line, const char* function)
{
    try
    {
        using Utility::Notification::CNotificationChannelManager;
        CNotificationChannelManager::ProcessMessage(
            "", text, Utility::Notification::NotificationChannelErrorLevels::Error,
            Utility::Notification::MessageFormatText, boost::any(), line,
            "orvane/diagnostics/MemoryTracker.cpp", function);
    }
    catch (...)
    {
        // A failed report must not turn a refused start into an exception.
    }
}

} // namespace

CMemoryTracker::CMemoryTracker()
    : m_fileName(MakeAllocationDatabaseName()), m_worker(std::make_unique<Thread::CWorkerThread>())
{
    // Room for the deepest stack is reserved once, so that filling the record for an event needs
    // no allocation of its own.
    m_record.frames.reserve(AllocationRecord::MaxFrames);
}

CMemoryTracker::~CMemoryTracker()
{
    if (IsTracking())
        StopTracking();
    CMemoryTracker* self = this;
    // Withdraws the published pointer only if it still names this object; a different tracker that
    // has started since stays published. The exchange overwrites its first argument on a mismatch,
    // hence the local copy of this.
    TrackingState::s_tracker.compare_exchange_strong(self, nullptr);
}

CMemoryTracker& CMemoryTracker::GetInstance()
{
    static CMemoryTracker tracker;
    return tracker;
}

// Every operation that takes the tracker's mutex pauses recording first: an allocation of its
// own on the tracking thread would otherwise reach the hooks and wait for that mutex.
void CMemoryTracker::SetFileName(const std::string& fileName)
{
    const Pause pause;
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    m_fileName = fileName;
    m_defaultFileName = false;
}

std::string CMemoryTracker::GetFileName() const
{
    const Pause pause;
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_fileName;
}

void CMemoryTracker::SetWriteMode(MemoryLoggingMode mode)
{
    // CreateStore reads the mode at the start of a period, so a change made while tracking leaves
    // the open store as it is.
    m_writeMode = mode.value;
}

void CMemoryTracker::SetDigestLogs(bool digestLogs)
{
    m_digestLogs = digestLogs;
}

void CMemoryTracker::SetCheckpoint(std::uint64_t checkpoint)
{
    // This number is stamped into each record by RecordEvent. It is independent of the list that
    // CreateMemoryCheckpoint extends, and neither changes the other.
    m_checkpoint = checkpoint;
}

void CMemoryTracker::IncCheckpoint()
{
    ++m_checkpoint;
}

bool CMemoryTracker::IsTracking() const
{
    return m_tracking.load();
}

// Opens the store for a new period and installs its sink. Returns false, after posting an error,
// when the file exists or cannot be written. An unknown mode returns true without touching m_sink
// or starting the worker.
bool CMemoryTracker::CreateStore(const std::string& path)
{
    // Read once, so that the file name and the kind of store agree even if the mode is changed
    // meanwhile.
    const std::int32_t mode = m_writeMode;
    // The model is written to path + ".sqlite"; the other stores are the file at the path.
    const std::string file = mode == MemoryLoggingMode::Model ? path + ".sqlite" : path;
    // An existing file refuses the start, so the records of an earlier period are neither
    // overwritten nor mixed with new ones.
    if (Exists(file))
    {
        PostError("Memory tracking was not started: the allocation store " + file +
                      " exists already",
                  __LINE__, "CMemoryTracker::StartTracking");
        return false;
    }
    boost::shared_ptr<RecordSink> sink;
    bool written = false;
    if (mode == MemoryLoggingMode::Raw || mode == MemoryLoggingMode::Cache)
    {
        const auto database = mode == MemoryLoggingMode::Raw
                                  ? CAllocationDatabase::Create(path, true)
                                  : CAllocationDatabase::CreateCache(path);
        // A cache that could not make its record file has nothing to append to.
        written = database && (mode == MemoryLoggingMode::Raw ? database->IsOpen() : Exists(path));
        if (written)
            sink = boost::make_shared<RecordPool<CAllocationDatabase>>(database, *m_worker,
                                                                       TrackingState::Control());
    }
    else if (mode == MemoryLoggingMode::Model)
    {
        const auto model = boost::make_shared<CMemoryModelAllocationDatabase>(path, true);
        written = model->IsOpen();
        if (written)
            sink = boost::make_shared<RecordPool<CMemoryModelAllocationDatabase>>(
                model, *m_worker, TrackingState::Control());
    }
    else
        // No store is chosen: the period records into nothing.
        return true;
    if (!written)
    {
        PostError("Memory tracking was not started: the allocation store " + file +
                      " cannot be written",
                  __LINE__, "CMemoryTracker::StartTracking");
        return false;
    }
    {
        // The store was built without the mutex; only the exchange of the pointer needs it.
        const boost::lock_guard<boost::mutex> lock(m_mutex);
        m_sink = sink;
    }
    m_worker->Start();
    return true;
}

// Begins a period, or does nothing if one is running. Failures are reported through PostError and
// leave tracking off and the hooks uncommitted, because the store is made before any of the
// tracking state changes.
void CMemoryTracker::StartTracking()
{
    const boost::lock_guard<boost::mutex> startStop(m_startStopMutex);
    if (m_tracking)
        return;
    const Pause pause;
    try
    {
        std::string fileName;
        {
            const boost::lock_guard<boost::mutex> lock(m_mutex);
            // m_periods counts the successful starts. The first period uses the name made by the
            // constructor; later ones need a fresh default name, since the old file would make
            // CreateStore refuse. A name given through SetFileName is kept.
            if (m_periods > 0 && m_defaultFileName)
                m_fileName = MakeAllocationDatabaseName();
            fileName = m_fileName;
        }
        if (!CreateStore(GetLogsFolder() + fileName))
            return;
    }
    catch (const std::exception& e)
    {
        PostError(std::string("Memory tracking was not started: ") + e.what(), __LINE__,
                  "CMemoryTracker::StartTracking");
        return;
    }
    ++m_periods;
    m_tracking = true;
    // The tracker, its thread and the active flag are set before the commit, so that the first
    // call arriving through a patched slot finds them complete.
    TrackingState::s_tracker.store(this);
    TrackingState::s_thread.store(TrackingState::ThreadToken());
    TrackingState::s_active.store(true);
    CFunctionHookRegistry::GetInstance().Commit();
}

void CMemoryTracker::StopTracking()
{
    const boost::lock_guard<boost::mutex> startStop(m_startStopMutex);
    const Pause pause;
    // The hooks come out before the flush, so that calls through the restored slots no longer add
    // events while the last batch is handed on. The flush in turn must precede the worker's stop,
    // which writes what it has been given.
    CFunctionHookRegistry::GetInstance().Uncommit();
    if (const auto sink = CurrentSink())
        sink->Flush(false);
    m_tracking = false;
    TrackingState::s_active.store(false);
    // The worker writes every record handed to it before it ends; the store closes with the
    // sink.
    m_worker->Stop();
    TrackingState::s_thread.store(0);
    // Declared outside the locked block, so the last reference held here goes when the function
    // returns: m_mutex is free by then, but recording is still paused while the store closes.
    boost::shared_ptr<RecordSink> released;
    {
        const boost::lock_guard<boost::mutex> lock(m_mutex);
        released.swap(m_sink);
    }
}

// Returns a shared copy, so the caller can flush without holding the mutex and the sink stays
// alive even if StopTracking releases it meanwhile.
boost::shared_ptr<RecordSink> CMemoryTracker::CurrentSink()
{
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_sink;
}

void CMemoryTracker::SetRecordSink(const boost::shared_ptr<RecordSink>& sink)
{
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    m_sink = sink;
}

// The three recording operations stay out of line and capture the stack in their own frame (the
// capture below is inlined into each), so that the first address lies in them, the second in the
// hook and the third in the hook's caller. They take the tracking lock (the hooks hold it
// already) because the sink's batch is exchanged under it.
#define ORVANE_RECORD_EVENT(block, otherBlock, size, type)                                         \
    const boost::lock_guard<boost::recursive_mutex> tracking(TrackingState::Control().lock);       \
    const Pause pause;                                                                             \
    const boost::lock_guard<boost::mutex> lock(m_mutex);                                           \
    void* frames[AllocationRecord::MaxFrames] = {};                                                \
    const std::uint32_t count =                                                                    \
        StackWalker::GetStackFramePtrs(frames, AllocationRecord::MaxFrames);                       \
    RecordEvent(frames, count, block, otherBlock, size, type)

// The tracking lock is taken before m_mutex; code that needs both must keep this order or risk a
// deadlock. The tracking lock is recursive because the calling hook already holds it on this
// thread.
__attribute__((noinline)) void CMemoryTracker::TrackAllocation(const void* block,
                                                               std::uint64_t size)
{
    ORVANE_RECORD_EVENT(block, nullptr, size, AllocationType::Allocation);
}

// The new block becomes the record's main block and the old one its otherBlock, the reverse of the
// parameter order.
__attribute__((noinline)) void
CMemoryTracker::TrackReallocation(const void* oldBlock, const void* newBlock, std::uint64_t size)
{
    ORVANE_RECORD_EVENT(newBlock, oldBlock, size, AllocationType::Reallocation);
}

__attribute__((noinline)) void CMemoryTracker::TrackDeallocation(const void* block)
{
    ORVANE_RECORD_EVENT(block, nullptr, 0, AllocationType::Deallocation);
}

#undef ORVANE_RECORD_EVENT

// Fills and forwards the shared m_record, so the caller must hold m_mutex for the whole call.
void CMemoryTracker::RecordEvent(void* const* frames, std::uint32_t count, const void* block,
                                 const void* otherBlock, std::uint64_t size, std::int32_t type)
{
    // Adds the full size of each recorded allocation and reallocation: 100 bytes grown to 150 add
    // 250 in all. DigestMemoryLeakDumpFile reports the sum and resets it.
    if (type != AllocationType::Deallocation)
        m_untrackedAllocationBytes += size;
    // Clearing keeps the capacity reserved in the constructor.
    m_record.frames.clear();
    for (std::uint32_t i = 0; i < count; ++i)
        m_record.frames.push_back(reinterpret_cast<std::uint64_t>(frames[i]));
    m_record.block = reinterpret_cast<std::uint64_t>(block);
    m_record.otherBlock = reinterpret_cast<std::uint64_t>(otherBlock);
    m_record.size = size;
    m_record.type.value = type;
    // Takes the value before the increment. Starting and stopping do not reset the counter, so the
    // order of events carries on across periods.
    m_record.sequence = TrackingState::s_sequence.fetch_add(1);
    m_record.checkpoint = m_checkpoint.load();
    // Without a sink the record is dropped, although the byte sum and the sequence number have
    // already moved on.
    if (m_sink)
        m_sink->Add(m_record);
}

// Appends an empty entry and returns its index, so the first call returns 0.
std::uint64_t CMemoryTracker::CreateMemoryCheckpoint()
{
    const Pause pause;
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    m_checkpoints.emplace_back();
    return m_checkpoints.size() - 1;
}

void CMemoryTracker::CheckShouldWait()
{
    const auto sink = CurrentSink();
    // Flushes only above the limit: with exactly 1000000 records pending, or with no sink at all,
    // the caller sleeps 100 ms instead.
    if (sink && sink->GetPendingCount() > MaxPendingBeforeFlush)
        sink->Flush(true);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void CMemoryTracker::Flush(bool keepBatch)
{
    if (const auto sink = CurrentSink())
        sink->Flush(keepBatch);
}

void CMemoryTracker::ProcessAllocationLog(const std::string& cacheFileName)
{
    const Pause pause;
    CAllocationDatabase::OpenCache(cacheFileName, true);
}

// Builds the path from log folder, store name, suffix and time, for example
// "AllocationDB_9-5-3.0_.db_delta_since_2_9-7-40.0", and digests that ".txt" into ".digest.txt" if
// digests are on. GetFileName and the digest each lock m_mutex, which is not recursive, so it must
// not be held on entry.
void CMemoryTracker::Dump(const std::string& suffix)
{
    const Pause pause;
    const std::string base = GetLogsFolder() + GetFileName() + suffix + FormatLogTimestamp();
    if (m_digestLogs)
        DigestMemoryLeakDumpFile(base + ".txt", base + ".digest.txt");
}

// The two numbers only shape the file name: 1 and 4 give the suffix "_delta1-4_".
void CMemoryTracker::DumpChangesBetween(std::uint64_t from, std::uint64_t to)
{
    Dump((boost::format("_delta%d-%d_") % from % to).str());
}

std::uint64_t CMemoryTracker::CheckpointCount() const
{
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_checkpoints.size();
}

void CMemoryTracker::DumpChangesSinceLast()
{
    const std::uint64_t count = CheckpointCount();
    // With three checkpoints the last index is 2 and the suffix "_delta_since_2_". The test also
    // keeps the unsigned subtraction from wrapping when there are none.
    if (count > 0)
        Dump((boost::format("_delta_since_%d_") % (count - 1)).str());
}

void CMemoryTracker::DumpChangesSinceStart()
{
    DumpChangesSinceLast();
}

void CMemoryTracker::DumpChangesSince(std::uint64_t checkpoint)
{
    // Needs at least one checkpoint, but the given number is not compared with the count; it only
    // enters the file name.
    if (CheckpointCount() > 0)
        Dump((boost::format("_delta_since_%d_") % checkpoint).str());
}

void CMemoryTracker::DumpSinceProgramExecution()
{
    Dump("_since_prog_exec_");
}

void CMemoryTracker::DigestMemoryLeakDumpFile(const std::string& inputFileName,
                                              const std::string& outputFileName)
{
    const Pause pause;
    const boost::lock_guard<boost::mutex> lock(m_mutex);
    // The input is opened first, so a missing dump leaves no empty digest file behind.
    std::ifstream input(inputFileName);
    if (!input.is_open())
        return;
    LeakDigest digest;
    digest.Read(input);
    std::ofstream output(outputFileName, std::ios::trunc);
    if (!output.is_open())
        return;
    digest.WriteLocationsAndSizes(output);
    output << "\n-----------Allocation Requests: ----------\n"
           << "\tUntracked allocations: " << m_untrackedAllocationBytes << " bytes.\n";
    // Each digest thus reports the bytes since the previous one. The mutex is held throughout, so
    // no event can add to the sum between its output and the reset, and a digest that could not be
    // opened leaves the sum intact.
    m_untrackedAllocationBytes = 0;
    output << "\n-----------Freed Blocks: ----------\n"
           << "\tUntracked deallocations: " << m_untrackedDeallocationBytes << " bytes.\n\n";
    m_untrackedDeallocationBytes = 0;
    digest.WriteSummary(output);
    output.close();
}

} // namespace Orvane::Memory
