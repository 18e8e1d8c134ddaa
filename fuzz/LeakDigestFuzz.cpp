// Fuzz target: a leak listing digested by the memory tracker into a digest file.
#include "orvane/diagnostics/MemoryTracker.h"

#include <boost/lexical_cast.hpp>

#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Orvane::Fuzz::FuzzFile listing("orvane-leak-digest-", "listing.txt");
    static const Orvane::Fuzz::FuzzFile digest("orvane-leak-digest-", "digest.txt");
    listing.Write(data, size);
    try
    {
        Orvane::Memory::CMemoryTracker::GetInstance().DigestMemoryLeakDumpFile(listing.Path(),
                                                                               digest.Path());
    }
    catch (const boost::bad_lexical_cast&)
    {
        // A size beyond 64 bits is reported this way.
    }
    return 0;
}
