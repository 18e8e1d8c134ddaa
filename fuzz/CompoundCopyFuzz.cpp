// Fuzz target: an arbitrary file copied as a compound document; whatever copies, copies again to
// the same bytes.
#include "orvane/io/GeneralFileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// libgsf's reader of compound files leaks a directory entry when it refuses a damaged directory
// (inside gsf_infile_msole_new, which hands out nothing then); the library releases everything
// libgsf gives it, so only leaks whose allocation runs through libgsf are let pass. GLib is built
// without frame pointers: the slow unwinder is needed to see the libgsf frame.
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

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A fresh folder for one input, removed with its files afterwards. In memory when the machine
/// has /dev/shm, so that the copy's flush to the disk costs nothing.
class WorkFolder
{
public:
    WorkFolder()
    {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        m_path = std::string(base != nullptr ? base : "/tmp") + "/compound-fuzz-XXXXXX";
        if (::mkdtemp(m_path.data()) == nullptr)
        {
            std::abort();
        }
    }
    ~WorkFolder()
    {
        for (const char* name : {"/in", "/copy1", "/copy2"})
        {
            std::remove((m_path + name).c_str());
        }
        ::rmdir(m_path.c_str());
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Orvane::Utility::CGeneralFileUtils;
    const WorkFolder folder;
    const std::string input = folder.File("in");
    const std::string first = folder.File("copy1");
    const std::string second = folder.File("copy2");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (CGeneralFileUtils::CopyCompoundFile(input.c_str(), first.c_str()))
    {
        // The copy is a compound document of the same content: copying it again must succeed
        // and give the same bytes (the writer lays out equal trees equally).
        if (!CGeneralFileUtils::CopyCompoundFile(first.c_str(), second.c_str()) ||
            Read(first) != Read(second))
        {
            std::abort();
        }
    }
    return 0;
}
