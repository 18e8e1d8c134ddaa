// The digest of a leak listing: blocks and bytes per source location and the blocks by size.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace Orvane::Memory
{

/// What one listing holds, read line by line.
/// Not thread-safe.
class LeakDigest
{
public:
    /// Reads every line of the stream (one trailing carriage return is dropped).
    /// Throws boost::bad_lexical_cast for a size that does not fit 64 bits.
    void Read(std::istream& listing);
    /// Takes one line; only lines that end in "bytes long." count.
    /// Throws boost::bad_lexical_cast for a size that does not fit 64 bits.
    void AddLine(const std::string& line);

    /// The per-location section and the distribution by size, as the digest begins.
    void WriteLocationsAndSizes(std::ostream& out) const;
    /// The summary at the digest's end.
    void WriteSummary(std::ostream& out) const;

private:
    /// Location text → (blocks, bytes).
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> m_locations;
    /// Block size → (address text, tracked).
    std::map<std::uint64_t, std::set<std::pair<std::string, bool>>> m_sizes;
    std::uint64_t m_untrackedBytes = 0;
};

} // namespace Orvane::Memory
