// The MemTrack block list, its address set and its two reports.
#include "orvane/diagnostics/MemTrack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace MemTrack
{

namespace
{

// While tracking is on, hands out malloc blocks with a 64-byte header in front of the caller's
// memory and enters them in a doubly linked list and in a set of addresses. The set decides
// whether a pointer belongs to the tracker before its header is read; the list, newest block
// first, feeds the two reports. Allocating and freeing must keep list and set in step. The flag
// s_tracking is lowered while the tracker works, so that allocations it causes itself go straight
// to malloc and free. None of this state is locked.
constexpr std::uint32_t c_signature1 = 0xCAFEDEADu;
constexpr std::uint32_t c_signature2 = 0xBABE2BEDu;
const char* const c_unknown = "[unknown]";

// On a 64-bit target the fields take 8 + 8 + 8 + 8 + 8 + 4, a gap of 4 before the next pointer,
// then 8 + 4 + 4, which makes 64 bytes. A new or resized field needs the padding adjusted, or the
// asserts below fail.
struct BlockHeader
{
    // Pads the header to 64 bytes, so the caller's memory keeps malloc's 16-byte alignment;
    // the padding goes in front so the signatures still end the header.
    unsigned char padding[8];
    BlockHeader* previous;
    BlockHeader* next;
    std::uint64_t size;
    const char* file;
    std::int32_t line;
    const char* typeName;
    std::uint32_t signature1;
    std::uint32_t signature2;
};

static_assert(sizeof(BlockHeader) % 16 == 0, "caller memory must stay 16-byte aligned");
static_assert(offsetof(BlockHeader, signature2) + sizeof(std::uint32_t) == sizeof(BlockHeader),
              "the signatures must lie directly before the caller's memory");

BlockHeader* s_head = nullptr;
bool s_tracking = true;

// Never destroyed: a static destructor that frees a tracked block after main returns still
// finds the set.
std::set<void*>& TrackedAddresses()
{
    static auto* addresses = new std::set<void*>;
    return *addresses;
}

// Plain address arithmetic without a check: the result may be read only after IsTracked has
// confirmed the pointer.
BlockHeader* HeaderOf(void* pointer)
{
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) -
                                          sizeof(BlockHeader));
}

bool IsTracked(void* pointer)
{
    const auto& addresses = TrackedAddresses();
    return addresses.find(pointer) != addresses.end();
}

bool HasSignatures(const BlockHeader* header)
{
    return header->signature1 == c_signature1 && header->signature2 == c_signature2;
}

// Clears the tracking flag for the tracker's own work and sets it again on every way out.
class TrackerAtWork
{
public:
    TrackerAtWork() { s_tracking = false; }
    ~TrackerAtWork() { s_tracking = true; }
    TrackerAtWork(const TrackerAtWork&) = delete;
    TrackerAtWork& operator=(const TrackerAtWork&) = delete;
};

const char* TextOrUnknown(const char* text)
{
    return text != nullptr ? text : c_unknown;
}

} // namespace

void* TrackMalloc(std::uint64_t size)
{
    // A nested request gets no header and enters neither list nor set, so TrackFree later finds it
    // untracked and frees it as it stands.
    if (!s_tracking)
        return std::malloc(static_cast<std::size_t>(size));
    // Keeps the sum below from wrapping round to a tiny block. A size of 100 asks malloc for 164
    // bytes, and a size of 0 still asks for 64.
    if (size > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    TrackerAtWork atWork;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (header == nullptr)
        return nullptr;
    std::memset(header->padding, 0, sizeof header->padding);
    header->size = size;
    header->file = c_unknown;
    header->line = 0;
    header->typeName = c_unknown;
    header->signature1 = c_signature1;
    header->signature2 = c_signature2;
    header->previous = nullptr;
    header->next = s_head;
    if (s_head != nullptr)
        s_head->previous = header;
    s_head = header;
    void* pointer = header + 1;
    try
    {
        TrackedAddresses().insert(pointer);
    }
    catch (...)
    {
        // Without its address the block could never be freed through the tracker.
        s_head = header->next;
        if (s_head != nullptr)
            s_head->previous = nullptr;
        std::free(header);
        throw;
    }
    return pointer;
}

void* TrackMalloc(std::uint64_t size, int /*blockType*/, const char* /*file*/, int /*line*/)
{
    return TrackMalloc(size);
}

void TrackFree(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (!s_tracking || !IsTracked(pointer))
    {
        std::free(pointer);
        return;
    }
    BlockHeader* header = HeaderOf(pointer);
    if (!HasSignatures(header))
        return;
    TrackerAtWork atWork;
    header->signature1 = 0;
    header->signature2 = 0;
    // Unlinking treats head, middle and tail alike: the head moves s_head on, and a missing
    // neighbour is skipped. With C, B, A listed, freeing B sets C's next to A and A's previous to
    // C.
    if (s_head == header)
        s_head = header->next;
    if (header->previous != nullptr)
        header->previous->next = header->next;
    if (header->next != nullptr)
        header->next->previous = header->previous;
    header->previous = nullptr;
    header->next = nullptr;
    // The address leaves the set before the memory goes back, since malloc may hand out the same
    // address again.
    TrackedAddresses().erase(pointer);
    std::free(header);
}

void TrackStamp(void* pointer, const MemStamp& stamp, const char* typeName)
{
    // The set is asked first, so memory the tracker did not hand out is never read.
    if (!s_tracking || pointer == nullptr || !IsTracked(pointer))
        return;
    BlockHeader* header = HeaderOf(pointer);
    if (!HasSignatures(header))
        return;
    header->file = TextOrUnknown(stamp.m_file);
    header->line = stamp.m_line;
    header->typeName = TextOrUnknown(typeName);
}

void TrackDumpBlocks()
{
    TrackerAtWork atWork;
    std::printf("\n");
    std::printf("=====================\n");
    std::printf("Current Memory Blocks\n");
    std::printf("=====================\n");
    std::printf("\n");
    int number = 0;
    for (const BlockHeader* header = s_head; header != nullptr; header = header->next, ++number)
    {
        std::printf("*** #%-6d %5d bytes %-50s\n", number, static_cast<std::int32_t>(header->size),
                    header->typeName);
        std::printf("... %s:%d\n", header->file, header->line);
    }
}

void TrackListMemoryUsage()
{
    if (s_head == nullptr)
        return;
    // Declared ahead of the vectors and so destroyed after them: their memory is both obtained and
    // released while tracking is off.
    TrackerAtWork atWork;

    std::vector<const BlockHeader*> blocks;
    for (const BlockHeader* header = s_head; header != nullptr; header = header->next)
        blocks.push_back(header);
    // Equal names must be neighbours for the single grouping pass below, and they are compared as
    // text because different pointers may hold the same name. Blocks B (10 bytes), A (5), B (20)
    // become B, B, A and then the groups B with 2 blocks and 30 bytes and A with 1 block and 5
    // bytes.
    std::sort(blocks.begin(), blocks.end(),
              [](const BlockHeader* a, const BlockHeader* b)
              { return std::strcmp(a->typeName, b->typeName) > 0; });

    struct Group
    {
        const char* typeName;
        std::int32_t blockCount;
        std::uint64_t byteSum;
    };
    std::vector<Group> groups;
    for (const BlockHeader* block : blocks)
    {
        if (groups.empty() || std::strcmp(groups.back().typeName, block->typeName) != 0)
            groups.push_back({block->typeName, 0, 0});
        ++groups.back().blockCount;
        groups.back().byteSum += block->size;
    }
    // Stable, so groups with equal byte sums keep the descending name order of the first sort.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.byteSum > b.byteSum; });

    std::int32_t totalBlocks = 0;
    std::uint64_t totalBytes = 0;
    for (const Group& group : groups)
    {
        totalBlocks += group.blockCount;
        totalBytes += group.byteSum;
    }

    std::printf("\n");
    std::printf("-----------------------\n");
    std::printf("Memory Usage Statistics\n");
    std::printf("-----------------------\n");
    std::printf("\n");
    std::printf("%-50s%5s  %5s %7s %s \n", "allocated type", "blocks", "", "bytes", "");
    std::printf("%-50s%5s  %5s %7s %s \n", "--------------", "------", "", "-----", "");
    // Shares refer to the totals over all groups: in the example above, B shows 66.7% of the
    // blocks and 85.7% of the bytes.
    for (const Group& group : groups)
        std::printf("%-50s %5d %5.1f%% %7d %5.1f%%\n", group.typeName, group.blockCount,
                    group.blockCount * 100.0 / totalBlocks,
                    static_cast<std::int32_t>(group.byteSum),
                    static_cast<double>(group.byteSum) * 100.0 / static_cast<double>(totalBytes));
    std::printf("%-50s %5s %5s  %7s %s \n", "--------", "-----", "", "-------", "");
    std::printf("%-50s %5d %5s  %7d %s \n", "[totals]", totalBlocks, "",
                static_cast<std::int32_t>(totalBytes), "");
}

} // namespace MemTrack
