// Fuzz target: an arbitrary file loaded as a workbook of the binary format; whatever loads is read
// in full. An input that is no compound file is taken as a record stream and wrapped into one
// first, so that mutations reach the records instead of breaking the container.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/FuzzFile.h"
#include "fuzz/support/ReadWorkbook.h"

// libgsf's reader of compound files leaks a directory entry when it refuses a damaged directory
// (inside gsf_infile_msole_new, which hands out nothing then); only leaks whose allocation runs
// through libgsf are let pass. GLib is built without frame pointers: the slow unwinder is needed
// to see the libgsf frame.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libgsf-1.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace
{

constexpr char c_signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::uint32_t c_endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t c_free = 0xFFFFFFFF;
constexpr std::uint32_t c_fatSector = 0xFFFFFFFD;
constexpr std::size_t c_largestWrappedStream = 4 * 1024 * 1024;

void Put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

/// A directory entry: the name, its type (5 root, 2 stream), child, first sector and size.
void Entry(std::string& bytes, std::size_t at, const char* name, unsigned type, std::uint32_t child,
           std::uint32_t start, std::uint32_t size)
{
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < length; ++i)
        Put16(bytes, at + 2 * i, static_cast<unsigned char>(name[i]));
    Put16(bytes, at + 0x40, static_cast<std::uint32_t>(2 * (length + 1)));
    bytes[at + 0x42] = static_cast<char>(type);
    bytes[at + 0x43] = 1;
    Put32(bytes, at + 0x44, c_free);
    Put32(bytes, at + 0x48, c_free);
    Put32(bytes, at + 0x4C, child);
    Put32(bytes, at + 0x74, start);
    Put32(bytes, at + 0x78, size);
}

/// A version-3 compound file (512-byte sectors) holding `stream` as "Workbook", padded with zeros
/// to the 4096 bytes below which a stream would go to the mini stream.
std::string Wrap(std::string stream)
{
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    const std::size_t streamSectors = (stream.size() + 511) / 512;
    std::size_t fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    if (fatSectors > 109)
        std::abort();
    const std::size_t directory = fatSectors;
    const std::size_t firstData = directory + 1;
    std::string file(512 * (1 + firstData + streamSectors), '\0');
    std::memcpy(file.data(), c_signature, 8);
    Put16(file, 0x18, 0x003E);
    Put16(file, 0x1A, 0x0003);
    Put16(file, 0x1C, 0xFFFE);
    Put16(file, 0x1E, 9);
    Put16(file, 0x20, 6);
    Put32(file, 0x2C, static_cast<std::uint32_t>(fatSectors));
    Put32(file, 0x30, static_cast<std::uint32_t>(directory));
    Put32(file, 0x38, 4096);
    Put32(file, 0x3C, c_endOfChain);
    Put32(file, 0x44, c_endOfChain);
    for (std::size_t i = 0; i < 109; ++i)
        Put32(file, 0x4C + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(i) : c_free);
    const auto sector = [](std::size_t index) { return 512 * (index + 1); };
    const std::size_t total = fatSectors * 128;
    for (std::size_t i = 0; i < total; ++i)
    {
        std::uint32_t next = c_free;
        if (i < fatSectors)
            next = c_fatSector;
        else if (i == directory)
            next = c_endOfChain;
        else if (i < firstData + streamSectors)
            next = i + 1 == firstData + streamSectors ? c_endOfChain
                                                      : static_cast<std::uint32_t>(i + 1);
        Put32(file, sector(0) + 4 * i, next);
    }
    Entry(file, sector(directory), "Root Entry", 5, 1, c_endOfChain, 0);
    Entry(file, sector(directory) + 128, "Workbook", 2, c_free,
          static_cast<std::uint32_t>(firstData), static_cast<std::uint32_t>(stream.size()));
    for (std::size_t i = 2; i < 4; ++i)
        Entry(file, sector(directory) + 128 * i, "", 0, c_free, 0, 0);
    std::memcpy(file.data() + sector(firstData), stream.data(), stream.size());
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Orvane::Fuzz::FuzzFile file("orvane-fuzz-xls-", "input.xls");
    // A record stream is wrapped with at most 109 allocation-table sectors in the header.
    if (size > c_largestWrappedStream)
        return 0;
    if (size >= 8 && std::memcmp(data, c_signature, 8) == 0)
    {
        file.Write(data, size);
    }
    else
    {
        const std::string wrapped = Wrap(std::string(reinterpret_cast<const char*>(data), size));
        file.Write(reinterpret_cast<const std::uint8_t*>(wrapped.data()), wrapped.size());
    }

    Orvane::Fuzz::LoadAndReadWorkbook(Orvane::Platform::xlCreateBookA(), file.Path().c_str());
    return 0;
}
