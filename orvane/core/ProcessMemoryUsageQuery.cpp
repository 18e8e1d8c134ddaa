// The memory query's front, its factory and the implementation registered as "WinNT", over
// /proc/self/status, /proc/meminfo, getrlimit and malloc_trim.
#include "orvane/core/ProcessMemoryUsageQuery.h"

#include <loki/Factory.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <vector>

namespace Orvane::Utility
{
namespace
{

using Factory = Loki::Factory<CProcessMemoryUsageQueryImpl, std::string>;

// Answers memory questions about the process and the machine on Linux. The front object forwards
// each query to an implementation that it owns and that a Loki factory creates from a text key.
// The factory registers its creator when first used, which the static flag below forces at load
// time. Failures are reported in the return value: all ones for consumption, 0 for the free
// amounts.
const std::string& Key()
{
    static const std::string key = "WinNT";
    return key;
}

constexpr std::uint64_t kAllOnes = std::numeric_limits<std::uint64_t>::max();
// The user address space of x86-64 and AArch64 with four-level page tables.
constexpr std::uint64_t kAddressSpace = std::uint64_t(1) << 47;

// Reads the "<name>: <value> kB" fields of a /proc file; a field that is absent stays unset.
struct ProcFields
{
    struct Field
    {
        const char* name;
        std::uint64_t bytes = 0;
        bool found = false;
    };

    // Scans the whole file and returns false only when it cannot be opened. An absent field still
    // gives true, so callers must check found as well.
    static bool Read(const char* file, std::vector<Field>& fields)
    {
        std::FILE* f = std::fopen(file, "re");
        if (f == nullptr)
            return false;
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr)
        {
            for (Field& field : fields)
            {
                const std::size_t length = std::strlen(field.name);
                unsigned long long kb = 0;
                // The colon test rejects longer names that merely start with this one. Indexing at
                // length stays inside the string, because the preceding comparison has matched
                // that many characters.
                if (std::strncmp(line, field.name, length) == 0 && line[length] == ':' &&
                    std::sscanf(line + length + 1, "%llu", &kb) == 1)
                {
                    field.bytes = static_cast<std::uint64_t>(kb) * 1024;
                    field.found = true;
                }
            }
        }
        std::fclose(f);
        return true;
    }
};

class CWinNTProcessMemoryUsageQueryImpl : public CProcessMemoryUsageQueryImpl
{
public:
    std::uint64_t GetMemoryConsumption() override
    {
        std::vector<ProcFields::Field> fields{{"VmRSS"}, {"VmData"}};
        if (!ProcFields::Read("/proc/self/status", fields) || !fields[0].found || !fields[1].found)
            return kAllOnes;
        return fields[0].bytes + fields[1].bytes;
    }

    bool CheckAvailableMemory(std::uint64_t bytes) override
    {
        // Tries one contiguous block first. The memory is never written to, so success shows that
        // the allocator grants the size, not that physical pages back it.
        if (void* block = Allocate(bytes))
        {
            std::free(block);
            return true;
        }
        // Without a contiguous block, the same total is tried in 50 equal pieces plus the
        // remainder: 1030 bytes become 50 pieces of 20 and one of 30. Below 50 bytes the piece is
        // 0 and only the remainder is tried.
        const std::uint64_t piece = bytes / 50;
        const std::uint64_t rest = bytes % 50;
        std::vector<void*> blocks;
        // Room for the 50 pieces and the remainder, so the vector does not reallocate while the
        // blocks are held.
        blocks.reserve(51);
        bool all = true;
        if (piece != 0)
        {
            for (int i = 0; i < 50 && all; ++i)
            {
                void* block = Allocate(piece);
                all = block != nullptr;
                if (all)
                    blocks.push_back(block);
            }
        }
        if (all && rest != 0)
        {
            void* block = Allocate(rest);
            all = block != nullptr;
            if (all)
                blocks.push_back(block);
        }
        // Blocks are released only after the last attempt; freeing them earlier would let later
        // pieces reuse the same memory and the total would not be tested.
        for (void* block : blocks)
            std::free(block);
        return all;
    }

    std::uint64_t GetFreeVirtualMemory() override
    {
        std::vector<ProcFields::Field> fields{{"VmSize"}};
        if (!ProcFields::Read("/proc/self/status", fields) || !fields[0].found)
            return 0;
        // The smaller of the address space and the soft RLIMIT_AS applies. With a 4 GiB limit and
        // a VmSize of 1 GiB the result is 3 GiB.
        std::uint64_t limit = kAddressSpace;
        rlimit rl{};
        if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < limit)
            limit = rl.rlim_cur;
        // The comparison keeps the unsigned subtraction from wrapping when usage has reached the
        // limit.
        return limit > fields[0].bytes ? limit - fields[0].bytes : 0;
    }

    std::uint64_t GetFreePhysicalMemory() override
    {
        std::vector<ProcFields::Field> fields{{"MemAvailable"}};
        if (ProcFields::Read("/proc/meminfo", fields) && fields[0].found)
            return fields[0].bytes;
        struct sysinfo info
        {
        };
        if (sysinfo(&info) != 0)
            return 0;
        // freeram counts units of mem_unit bytes; the cast makes the multiplication 64-bit.
        return static_cast<std::uint64_t>(info.freeram) * info.mem_unit;
    }

    bool CompactProcessHeap() override
    {
        // The result of malloc_trim, which tells whether memory went back to the system, is
        // ignored, so true does not mean that anything was released.
        malloc_trim(0);
        return true;
    }

private:
    // A count beyond size_t cannot be allocated at all.
    static void* Allocate(std::uint64_t bytes)
    {
        if (bytes > std::numeric_limits<std::size_t>::max())
            return nullptr;
        return std::malloc(static_cast<std::size_t>(bytes));
    }
};

CProcessMemoryUsageQueryImpl* CreateWinNTImpl()
{
    return new CWinNTProcessMemoryUsageQueryImpl;
}

// Never destroyed: a creation asked for by an exit routine still finds its creators.
Factory& TheFactory()
{
    static Factory* const factory = []
    {
        auto* f = new Factory;
        f->Register(Key(), &CreateWinNTImpl);
        return f;
    }();
    return *factory;
}

// Registers the implementation while the library is loaded.
const bool g_registered = (TheFactory(), true);

} // namespace

CProcessMemoryUsageQueryImpl::~CProcessMemoryUsageQueryImpl() = default;

std::unique_ptr<CProcessMemoryUsageQueryImpl>
CreateProcessMemoryUsageQueryImpl(const std::string& key)
{
    // For an unregistered key Loki's default error policy throws instead of returning null, so the
    // front can use its pointer unchecked.
    return std::unique_ptr<CProcessMemoryUsageQueryImpl>(TheFactory().CreateObject(key));
}

const CProcessMemoryUsageQuery& CProcessMemoryUsageQuery::GetInstance()
{
    // Initialised once even under concurrent first calls; if creation throws, the next call tries
    // again.
    static const CProcessMemoryUsageQuery instance;
    return instance;
}

CProcessMemoryUsageQuery::CProcessMemoryUsageQuery()
    : m_impl(CreateProcessMemoryUsageQueryImpl(Key()))
{
}

CProcessMemoryUsageQuery::~CProcessMemoryUsageQuery() = default;

std::uint64_t CProcessMemoryUsageQuery::GetMemoryConsumption() const
{
    return m_impl->GetMemoryConsumption();
}

bool CProcessMemoryUsageQuery::CheckAvailableMemory(std::uint64_t bytes) const
{
    return m_impl->CheckAvailableMemory(bytes);
}

std::uint64_t CProcessMemoryUsageQuery::GetFreeVirtualMemory() const
{
    return m_impl->GetFreeVirtualMemory();
}

std::uint64_t CProcessMemoryUsageQuery::GetFreePhysicalMemory() const
{
    return m_impl->GetFreePhysicalMemory();
}

bool CProcessMemoryUsageQuery::CompactProcessHeap() const
{
    return m_impl->CompactProcessHeap();
}

} // namespace Orvane::Utility
