// LeakDigest: the patterns of the listing lines and the layout of the digest.
#include "orvane/diagnostics/internal/LeakDigest.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/xpressive/xpressive_static.hpp>

#include <ostream>

namespace Orvane::Memory
{

namespace
{

namespace xp = boost::xpressive;

// Turns the text of a leak listing into totals per source location and groups of blocks by size.
// Lines are read first and split into tracked ones, which carry a location, and untracked ones,
// which add to a single byte total. The writers then print from these stored totals without
// changing them, so a digest is complete only after the whole listing has been read.
struct Patterns
{
    Patterns()
    {
        using xp::_b;
        using xp::_d;
        using xp::alnum;
        using xp::alpha;
        using xp::as_xpr;
        using xp::s1;
        using xp::xdigit;
        // A pattern used inside another is embedded as it stands at that moment, so the inner
        // patterns must be assigned before the ones built from them.
        identifier = (alpha | '_') >> *(alnum | '_');
        address = "0x" >> +xdigit >> _b;
        blockAddress = "block at " >> (s1 = address);
        location = identifier >> '.' >> ((as_xpr('h') >> "pp") | 'h') >> '(' >> +_d >> ')';
        relativeLocation = ".\\" >> (s1 = location);
        size = (s1 = +_d) >> " bytes long.";
    }
    xp::sregex identifier;
    xp::sregex address;
    xp::sregex blockAddress;
    xp::sregex location;
    xp::sregex relativeLocation;
    xp::sregex size;
};

const Patterns& GetPatterns()
{
    static const Patterns patterns;
    return patterns;
}

const std::string LineEnd = "bytes long.";

} // namespace

void LeakDigest::Read(std::istream& listing)
{
    std::string line;
    while (std::getline(listing, line))
    {
        // Listings written on Windows end their lines with CRLF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        AddLine(line);
    }
}

void LeakDigest::AddLine(const std::string& line)
{
    // The length test comes first because the subtraction below would wrap around for a shorter
    // line.
    if (line.size() < LineEnd.size() ||
        line.compare(line.size() - LineEnd.size(), LineEnd.size(), LineEnd) != 0)
        return;
    const Patterns& patterns = GetPatterns();
    xp::smatch found;
    std::string key;
    bool tracked = true;
    // ".\foo.h(12) : {34} ..." gives the key "foo.h(12)". Any other line with ") : {" is keyed by
    // the text before it, and a line with neither is untracked.
    if (line.compare(0, 2, ".\\") == 0 && xp::regex_search(line, found, patterns.relativeLocation))
        key = found[1].str();
    else if (const auto at = line.find(") : {"); at != std::string::npos)
        key = line.substr(0, at);
    else
        tracked = false;

    std::uint64_t size = 0;
    const bool hasSize = xp::regex_search(line, found, patterns.size);
    // Converted before any total changes, so a size that throws leaves the digest as it was.
    if (hasSize)
        size = boost::lexical_cast<std::uint64_t>(found[1].str());
    if (tracked)
    {
        // A tracked block is counted even when no size was found; it then adds no bytes and joins
        // no size group.
        auto& counts = m_locations[key];
        ++counts.first;
        if (!hasSize)
            return;
        counts.second += size;
    }
    else
    {
        if (!hasSize)
            return;
        m_untrackedBytes += size;
    }
    // Without a "block at 0x..." address the bytes are still counted, but the block is missing
    // from the size groups. The set keeps one entry for a repeated address of the same size and
    // kind.
    if (xp::regex_search(line, found, patterns.blockAddress))
        m_sizes[size].insert({found[1].str(), tracked});
}

void LeakDigest::WriteLocationsAndSizes(std::ostream& out) const
{
    for (const auto& [location, counts] : m_locations)
        out << location << " count: " << counts.first << " bytes: " << counts.second << "\n";
    out << "\n\n-----------Allocation Distribution----------------\n";
    for (const auto& [size, blocks] : m_sizes)
    {
        std::uint64_t untracked = 0;
        for (const auto& block : blocks)
            untracked += block.second ? 0 : 1;
        // No line break follows, so the first address shares the heading's line. A group is
        // created together with its first block and is therefore never empty.
        out << size << ": " << boost::format("Tot: %d (%d untracked)") % blocks.size() % untracked;
        for (const auto& [address, isTracked] : blocks)
            out << "\t" << address << (isTracked ? "*" : "") << "\n";
    }
}

void LeakDigest::WriteSummary(std::ostream& out) const
{
    std::uint64_t tracked = 0;
    for (const auto& entry : m_locations)
        tracked += entry.second.second;
    out << "--------DEBUG_NEW Summary---------\n"
        << "Untracked bytes: " << m_untrackedBytes << std::endl
        << "Tracked bytes: " << tracked << std::endl
        << "Total bytes: " << m_untrackedBytes + tracked << std::endl;
}

} // namespace Orvane::Memory
