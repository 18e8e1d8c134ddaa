// CFileWriterStream: the output file of the text, CSV and tab writers, with its write errors kept.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace Orvane::Utility::FileWriters
{

/// Owns one C stream opened for writing in text mode. A write, flush or close that fails is
/// remembered until the next `Open`, so that a full disk is never reported as success.
class CFileWriterStream
{
public:
    CFileWriterStream() = default;
    ~CFileWriterStream();
    CFileWriterStream(const CFileWriterStream&) = delete;
    CFileWriterStream& operator=(const CFileWriterStream&) = delete;

    /// Closes a held stream first, forgets earlier errors and opens the name with "w"; a failed
    /// open counts as an error.
    bool Open(const std::string& fileName);
    /// True when a stream was held, and it and every earlier write since `Open` succeeded.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    void Write(const char* text, std::size_t size)
    {
        if (m_file != nullptr && size != 0 && std::fwrite(text, 1, size, m_file) != size)
            m_failed = true;
    }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    void Put(char ch)
    {
        if (m_file != nullptr && std::fputc(ch, m_file) == EOF)
            m_failed = true;
    }
    /// Hands the buffered bytes to the system; false after any failed write.
    bool Flush();

    bool Failed() const { return m_failed; }
    /// Counts as a failed write (a file of the same table that could not be written).
    void MarkFailed() { m_failed = true; }

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

} // namespace Orvane::Utility::FileWriters
