// Fuzz target: PortableBinaryIArchive over arbitrary bytes, header and body.
#include "orvane/io/PortableBinaryIArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/string.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{

// One object of every primitive kind the archive loads, read through the library's class
// machinery (its tracking and version preamble). No pointers and no collections: the library's
// own pointer and collection loaders trust class ids and counts before any code of ours runs.
struct Sample
{
    int i = 0;
    unsigned int u = 0;
    short s = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    long l = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    std::string text;
    std::wstring wide;

    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        ar& i& u& s& ll& ull& l& d& f& b& c& uc& text& wide;
    }
};

} // namespace

// Input: one byte of data model (255 counts as 0; above 2 a native archive fails at its first
// integer), then the archive.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try
    {
        PortableBinaryIArchive ar(in, boost::archive::no_codecvt, data[0]);
        Sample sample;
        ar >> sample;
        char name[BOOST_SERIALIZATION_MAX_KEY_SIZE];
        boost::archive::class_name_type className(name);
        ar.load_override(className);
        if (std::string(name).size() > BOOST_SERIALIZATION_MAX_KEY_SIZE - 1)
            std::abort();
        char narrow[BOOST_SERIALIZATION_MAX_KEY_SIZE];
        ar.load(narrow);
        wchar_t wide[BOOST_SERIALIZATION_MAX_KEY_SIZE];
        ar.load(wide);
        long long value = 0;
        ar.load_impl(value, 8);
        boost::archive::version_type version;
        ar.load_variable_size(version);
        boost::archive::class_id_type classId;
        ar.load_variable_size(classId);
    }
    catch (const boost::archive::archive_exception&)
    {
        // The documented failures: short reads, bad headers, long class names.
    }
    catch (const PortableBinaryIArchiveException&)
    {
        // An integer too wide for its target.
    }
    catch (const std::runtime_error&)
    {
        // A data model without widths.
    }
    return 0;
}
