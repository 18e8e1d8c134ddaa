// CProcessMemoryUsageQuery: the memory the process uses, trial allocations and free memory.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Utility
{

/// What an implementation of the process memory query provides; `CProcessMemoryUsageQuery`
/// hands every call to one of these, made by the creator registered under "WinNT". All figures
/// are in bytes.
/// Thread safety is the implementation's; the registered one is thread-safe.
class ORVANE_API CProcessMemoryUsageQueryImpl
{
public:
    virtual ~CProcessMemoryUsageQueryImpl();
    virtual std::uint64_t GetMemoryConsumption() = 0;
    virtual bool CheckAvailableMemory(std::uint64_t bytes) = 0;
    virtual std::uint64_t GetFreeVirtualMemory() = 0;
    virtual std::uint64_t GetFreePhysicalMemory() = 0;
    virtual bool CompactProcessHeap() = 0;
};

/// A new implementation object made by the creator registered under `key` in the process's
/// factory of memory-query implementations (the library registers "WinNT" at load).
/// Throws the Loki factory's error (a std::exception, "Unknown Type") for a key with no creator.
/// Thread-safe.
ORVANE_API std::unique_ptr<CProcessMemoryUsageQueryImpl>
CreateProcessMemoryUsageQueryImpl(const std::string& key);

/// The process's memory query: a front that hands every call to the implementation registered
/// under "WinNT", made on the first `GetInstance`. It keeps no state of its own.
/// Thread-safe.
class ORVANE_API CProcessMemoryUsageQuery
{
public:
    /// The instance, made on the first call and destroyed at process exit.
    /// Throws the Loki factory's error "Unknown Type" when no creator is registered under
    /// "WinNT".
    static const CProcessMemoryUsageQuery& GetInstance();

    CProcessMemoryUsageQuery(const CProcessMemoryUsageQuery&) = delete;
    CProcessMemoryUsageQuery& operator=(const CProcessMemoryUsageQuery&) = delete;
    virtual ~CProcessMemoryUsageQuery();

    /// Resident plus private writable memory (VmRSS + VmData of /proc/self/status); all ones
    /// (0xFFFFFFFFFFFFFFFF) when they cannot be read.
    std::uint64_t GetMemoryConsumption() const;
    /// Whether `bytes` can be allocated from the C heap: one block of the whole count, or else
    /// fifty blocks of bytes / 50 and one of bytes % 50 held at the same time. Nothing stays
    /// allocated. Under overcommit a success does not promise that the memory can be touched.
    bool CheckAvailableMemory(std::uint64_t bytes) const;
    /// The address space still free: the address-space limit (RLIMIT_AS, at most 2^47) less
    /// VmSize; 0 when it cannot be read.
    std::uint64_t GetFreeVirtualMemory() const;
    /// MemAvailable of /proc/meminfo (the free RAM of sysinfo where that is missing); 0 when
    /// neither can be read.
    std::uint64_t GetFreePhysicalMemory() const;
    /// Returns free memory at the top of the C heap to the system (malloc_trim); always true.
    bool CompactProcessHeap() const;

private:
    CProcessMemoryUsageQuery();

    std::unique_ptr<CProcessMemoryUsageQueryImpl> m_impl;
};

} // namespace Orvane::Utility
