// Fuzz target: a unique id read from a Boost text archive whose body is arbitrary bytes. The
// archive's own header is fixed: it is read by the serialization library before any of ours runs.
#include "orvane/core/GenUniqueID.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream stream("22 serialization::archive 18 " +
                              std::string(reinterpret_cast<const char*>(data), size));
    try
    {
        boost::archive::text_iarchive archive(stream);
        Orvane::Utility::CGenUniqueID id;
        archive >> id;
        // Whatever loaded renders.
        (void)id.AsString();
    }
    catch (const boost::archive::archive_exception&)
    {
        // The documented failure of a bad archive.
    }
    return 0;
}
