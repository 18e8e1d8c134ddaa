// A file in a temporary folder of the fuzzing process's own, for readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace Orvane::Fuzz
{

/// `<TMPDIR or /tmp>/<prefix>XXXXXX/<name>`; the file and its folder are removed when the object
/// ends (at process exit, for a function-local static). Any failure aborts: the fuzzer must not
/// mistake a failed set-up for the reader's finding.
class FuzzFile
{
public:
    FuzzFile(const char* prefix, const char* name)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_folder = pattern;
        m_path = m_folder + "/" + name;
    }
    ~FuzzFile()
    {
        std::remove(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    /// Replaces the file's bytes with the input.
    void Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file)
            std::abort();
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) != 0 || !written)
            std::abort();
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

} // namespace Orvane::Fuzz
