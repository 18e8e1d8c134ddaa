// CaseInsensitiveLess: character-wise comparison of upper-cased texts, with no copies.
#include "orvane/core/CaseInsensitiveLess.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <locale>
#include <mutex>
#include <vector>

namespace Orvane::Utility
{

namespace
{

/// The upper-case mapping of one locale's ctype<char> facet as a table of the 256 byte values.
/// The kept locale holds its facets alive, so a locale that compares equal to it has the same
/// mapping. The table is built with the facet's one-character toupper, the call a comparison
/// would otherwise make for each character.
struct UpperTable
{
    explicit UpperTable(const std::locale& from) : locale(from)
    {
        const auto& ctype = std::use_facet<std::ctype<char>>(locale);
        ascii = true;
        for (int c = 0; c < 256; ++c)
        {
            upper[c] = static_cast<unsigned char>(ctype.toupper(static_cast<char>(c)));
            const int expected = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            ascii = ascii && upper[c] == expected;
        }
    }

    const std::locale locale;
    unsigned char upper[256];
    /// True when the mapping is exactly the C locale's: 'a' to 'z' become 'A' to 'Z', every other
    /// byte stays. The comparison then upper-cases eight bytes at a time.
    bool ascii;
};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

std::uint64_t Load8(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

/// The eight bytes with 'a' to 'z' turned into 'A' to 'Z'. Each byte's low seven bits are tested
/// against the range by additions that cannot carry into the next byte.
std::uint64_t UpperAscii8(std::uint64_t word)
{
    const std::uint64_t low7 = word & (0x7F * kOnes);
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t isLower = atLeastA & ~aboveZ & ~word & (0x80 * kOnes);
    return word - (isLower >> 2);
}

/// The byte of `word` that is at offset `index` in memory.
unsigned ByteAt(std::uint64_t word, unsigned index)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<unsigned>(word >> (8 * index)) & 0xFFu;
#else
    return static_cast<unsigned>(word >> (8 * (7 - index))) & 0xFFu;
#endif
}

/// The offset in memory of the first byte in which two different words differ.
unsigned FirstDifference(std::uint64_t a, std::uint64_t b)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<unsigned>(__builtin_ctzll(a ^ b)) / 8;
#else
    return static_cast<unsigned>(__builtin_clzll(a ^ b)) / 8;
#endif
}

// The table of the global locale last seen. Tables are never freed: a comparison on another
// thread may still be reading the one replaced, and maps keyed with this order may be used from
// static destructors. One table is added per change of the global locale that a comparison sees.
std::atomic<const UpperTable*> s_current{nullptr};

const UpperTable* TableFor(const std::locale& global)
{
    static std::mutex* const mutex = new std::mutex;
    static auto* const tables = new std::vector<const UpperTable*>;
    const std::lock_guard<std::mutex> lock(*mutex);
    const UpperTable* table = nullptr;
    for (const UpperTable* kept : *tables)
    {
        if (kept->locale == global)
            table = kept;
    }
    if (table == nullptr)
    {
        table = new UpperTable(global);
        tables->push_back(table);
    }
    s_current.store(table, std::memory_order_release);
    return table;
}

} // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    // Maps keyed with this order call it on every lookup: the global locale's mapping is fetched
    // once per call, and characters are upper-cased only where the bytes differ, so nothing is
    // allocated and equal prefixes cost a byte compare each.
    const std::locale global;
    const UpperTable* table = s_current.load(std::memory_order_acquire);
    if (table == nullptr || !(table->locale == global))
        table = TableFor(global);
    const unsigned char* const upper = table->upper;
    const std::size_t common = std::min(a.size(), b.size());
    const char* const left = a.data();
    const char* const right = b.data();
    std::size_t i = 0;
    if (table->ascii)
    {
        for (; i + 8 <= common; i += 8)
        {
            const std::uint64_t l = UpperAscii8(Load8(left + i));
            const std::uint64_t r = UpperAscii8(Load8(right + i));
            if (l != r)
            {
                const unsigned at = FirstDifference(l, r);
                return ByteAt(l, at) < ByteAt(r, at);
            }
        }
    }
    for (; i < common; ++i)
    {
        if (left[i] == right[i])
            continue;
        const unsigned char l = upper[static_cast<unsigned char>(left[i])];
        const unsigned char r = upper[static_cast<unsigned char>(right[i])];
        if (l != r)
            return l < r;
    }
    return a.size() < b.size();
}

} // namespace Orvane::Utility
