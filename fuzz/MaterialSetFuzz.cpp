// Fuzz target: a material-set file of arbitrary bytes, written to a file in the target's own
// temporary folder and read. A read either completes or throws the file exception or
// bad_lexical_cast; a completed read hands out sets that all share one name list.
#include "orvane/core/StandardException.h"
#include "orvane/imported/AimsunMaterialSetReader.h"

#include <boost/lexical_cast.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

/// A folder of this process's own, removed with its file at exit.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-msfuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        m_file = m_folder + "/set.xml";
    }
    ~FuzzFolder()
    {
        std::remove(m_file.c_str());
        ::rmdir(m_folder.c_str());
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::string& File() const { return m_file; }

private:
    std::string m_folder;
    std::string m_file;
};

void Write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzFolder folder;
    Write(folder.File(), data, size);
    try
    {
        const CAimsunMaterialSetReader reader(folder.File());
        const CAimsunMaterialSetReader copy(reader);
        const auto& sets = copy.GetMaterialSetArray();
        const auto* names = sets.empty() ? nullptr : sets.begin()->second->m_materialNames.get();
        for (const auto& entry : sets)
        {
            if (!entry.second || entry.second->m_materialNames.get() != names)
                std::abort(); // every set shares the reader's one name list
            for (const auto& material : entry.second->m_materials)
                if (material.m_ambient[3] != 1.0f || material.m_writeMask != 0xFFFFFFFFu)
                    std::abort();
        }
        (void)(copy.GetRotationX() + copy.GetRotationY() + copy.GetRotationZ());
    }
    catch (const Orvane::Exception::FileException&)
    {
        // Not loadable as XML.
    }
    catch (const boost::bad_lexical_cast&)
    {
        // A share, colour or rotation that is not a number of its type.
    }
    return 0;
}
