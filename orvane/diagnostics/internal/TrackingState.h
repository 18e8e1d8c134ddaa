// The process-wide state the allocation hooks test: whether tracking is on, the tracking thread,
// the pause count and lock, and the event sequence.
#pragma once

#include "orvane/diagnostics/internal/RecordPool.h"

#include <atomic>
#include <cstdint>
namespace Orvane::Memory
{
class CMemoryTracker;
} // namespace Orvane::Memory

namespace Orvane::Memory::TrackingState
{

/// The tracker that tracks now (set before tracking goes on, kept until that tracker is
/// destroyed), so that a hook never has to make one.
extern std::atomic<CMemoryTracker*> s_tracker;

/// Set only by StartTracking and StopTracking.
extern std::atomic<bool> s_active;
/// The tracking thread's token (0 while none).
extern std::atomic<std::uintptr_t> s_thread;
/// The sequence number of the next recorded event.
extern std::atomic<std::uint64_t> s_sequence;

/// The tracking lock and the pause count; never destroyed, since hooks may run until the
/// process ends.
TrackingControl& Control();

/// The calling thread's token: its thread pointer, one register read (unique among the live
/// threads), where pthread_self is a call and gettid a system call.
inline std::uintptr_t ThreadToken()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_thread_pointer());
}

/// Whether the calling thread's allocation events are recorded now. The thread is tested before
/// the pause count: on every other thread a hook costs the two loads of state and thread only.
inline bool ShouldRecord()
{
    return s_active.load(std::memory_order_relaxed) &&
           s_thread.load(std::memory_order_relaxed) == ThreadToken() &&
           Control().pause.load(std::memory_order_relaxed) == 0;
}

/// Holds recording off on every thread while it lives; pauses nest and overlap freely.
class Pause
{
public:
    Pause() { Control().pause.fetch_add(1, std::memory_order_acq_rel); }
    ~Pause() { Control().pause.fetch_sub(1, std::memory_order_acq_rel); }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
};

} // namespace Orvane::Memory::TrackingState
