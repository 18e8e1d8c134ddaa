// CMemoryTracker: the heap traffic of one thread, with call stacks, into an allocation store.
#pragma once

#include "orvane/Export.h"
#include "orvane/diagnostics/AllocationDatabase.h"

#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Thread
{
class CWorkerThread;
} // namespace Orvane::Thread

namespace Orvane::Memory
{

class RecordSink;

/// Records the allocations, reallocations and frees that one thread makes through the C
/// library's allocation functions (malloc, calloc, realloc, reallocarray, free, posix_memalign,
/// aligned_alloc, memalign, valloc, pvalloc, mmap, mmap64, munmap, mremap), each with up to 50
/// return addresses, into the store the write mode chooses: an allocation database (`Raw`), an
/// allocation cache (`Cache`, the default) or the memory model (`Model`), at the application
/// path's "/Logs/" folder followed by the file name. Between `StartTracking` and `StopTracking`
/// the process's hook registry redirects those functions of every loaded module to hooks that
/// hand the events of the tracking thread to this object; a worker thread writes the records.
///
/// The Logs folder is not created. A start whose store cannot be made (the file exists already,
/// or cannot be written) posts one error naming the path on the notification hub and leaves
/// tracking off. Each tracking period writes a store of its own, closed by `StopTracking`; with
/// the default file name a new period takes a fresh stamp.
///
/// While any thread runs one of the tracker's operations, the hooks record nothing, so the
/// tracker's own allocations never become records.
/// Thread-safe: every operation may be called from any thread; a setting changed while tracking
/// takes effect at the next `StartTracking` (the checkpoint number and digest switch at once).
class ORVANE_API CMemoryTracker
{
public:
    /// The process's tracker, made on the first call and destroyed at process exit.
    /// Throws std::runtime_error "could not convert calendar time to local time" when the
    /// local time for the default file name cannot be had.
    static CMemoryTracker& GetInstance();

    CMemoryTracker(const CMemoryTracker&) = delete;
    CMemoryTracker& operator=(const CMemoryTracker&) = delete;
    /// Stops tracking first when it is on.
    virtual ~CMemoryTracker();

    /// Replaces the file name of the store, relative to the Logs folder; from then on no fresh
    /// default name is taken.
    void SetFileName(const std::string& fileName);
    /// The file name of the store of the current (or next) tracking period.
    std::string GetFileName() const;
    /// The store the next `StartTracking` makes.
    void SetWriteMode(MemoryLoggingMode mode);
    /// Whether the dump operations also write a digest.
    void SetDigestLogs(bool digestLogs);
    /// The checkpoint number stamped on the records from now on.
    void SetCheckpoint(std::uint64_t checkpoint);
    /// Adds 1 to the checkpoint number.
    void IncCheckpoint();
    /// True between a successful `StartTracking` and `StopTracking`.
    bool IsTracking() const;

    /// Makes the store and its worker, takes the calling thread as the tracking thread and
    /// commits the hooks; nothing when tracking is on already. Failures are posted (see the
    /// class) and leave tracking off. Throws nothing.
    void StartTracking();
    /// Removes the hooks, hands the remaining records to the worker, waits until it has written
    /// them and closes the store; also when tracking is off (then it only removes the hooks).
    /// Throws nothing.
    void StopTracking();

    /// Records an allocation of `size` bytes at `block` (0 for a failed one).
    void TrackAllocation(const void* block, std::uint64_t size);
    /// Records that `oldBlock` became `newBlock` of `size` bytes.
    void TrackReallocation(const void* oldBlock, const void* newBlock, std::uint64_t size);
    /// Records the release of `block`.
    void TrackDeallocation(const void* block);

    /// Adds a checkpoint and returns its index (0, 1, 2, …); the number stamped on records does
    /// not change.
    std::uint64_t CreateMemoryCheckpoint();
    /// A throttling point: sleeps 100 ms while at most 1000000 records wait for the worker,
    /// otherwise waits until the worker has taken all of them.
    void CheckShouldWait();
    /// Hands the waiting records to the worker now; with `keepBatch` false no more records are
    /// collected in this tracking period.
    void Flush(bool keepBatch);
    /// Replays the allocation cache at the path into the database path + ".sqlite".
    void ProcessAllocationLog(const std::string& cacheFileName);

    /// The dumps name the leak listing of a checkpoint interval, base + ".txt", the base being
    /// the Logs folder, the file name, a suffix and a fresh stamp; with digest logs on they
    /// digest it into base + ".digest.txt". They never write the listing. Suffixes:
    /// "_delta<from>-<to>_".
    void DumpChangesBetween(std::uint64_t from, std::uint64_t to);
    /// "_delta_since_<newest checkpoint index>_"; nothing without a checkpoint.
    void DumpChangesSinceLast();
    /// The same as DumpChangesSinceLast.
    void DumpChangesSinceStart();
    /// "_delta_since_<checkpoint>_"; nothing without a checkpoint.
    void DumpChangesSince(std::uint64_t checkpoint);
    /// "_since_prog_exec_".
    void DumpSinceProgramExecution();
    /// Reads a leak listing (lines ending in "bytes long.", LF or CRLF) and writes its digest:
    /// bytes and blocks per source location, the blocks by size, the tracker's untracked
    /// allocation and deallocation bytes (then set to 0) and the totals. Nothing when the input
    /// cannot be opened; nothing written when the output cannot be.
    /// Throws boost::bad_lexical_cast when a size does not fit 64 bits (nothing is written).
    void DigestMemoryLeakDumpFile(const std::string& inputFileName,
                                  const std::string& outputFileName);

protected:
    /// A tracker with the default settings; only one of them may track at a time.
    /// Throws as GetInstance.
    CMemoryTracker();
    /// Replaces the record sink (for a tracker that does not track).
    void SetRecordSink(const boost::shared_ptr<RecordSink>& sink);

private:
    void RecordEvent(void* const* frames, std::uint32_t count, const void* block,
                     const void* otherBlock, std::uint64_t size, std::int32_t type);
    boost::shared_ptr<RecordSink> CurrentSink();
    std::uint64_t CheckpointCount() const;
    /// Makes the store and the sink of a new period; false (reported) when it cannot.
    bool CreateStore(const std::string& path);
    /// Digests the listing of the dump with the suffix, when digest logs are on.
    void Dump(const std::string& suffix);

    /// Held by the recording operations, checkpoints and digests, and guards the file name.
    mutable boost::mutex m_mutex;
    /// Serialises StartTracking and StopTracking.
    boost::mutex m_startStopMutex;
    std::vector<std::array<std::uint8_t, 104>> m_checkpoints;
    std::uint64_t m_untrackedAllocationBytes = 0;
    std::uint64_t m_untrackedDeallocationBytes = 0;
    std::string m_fileName;
    bool m_defaultFileName = true;
    std::uint32_t m_periods = 0;
    boost::shared_ptr<RecordSink> m_sink;
    std::unique_ptr<Thread::CWorkerThread> m_worker;
    /// The record being built; its frame vector keeps room for 50 addresses.
    AllocationRecord m_record;
    std::atomic<bool> m_digestLogs{false};
    std::atomic<std::int32_t> m_writeMode{MemoryLoggingMode::Cache};
    std::atomic<bool> m_tracking{false};
    std::atomic<std::uint64_t> m_checkpoint{0};
};

} // namespace Orvane::Memory
