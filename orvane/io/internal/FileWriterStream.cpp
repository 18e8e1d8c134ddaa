// CFileWriterStream: open, flush and close with their errors kept.
#include "orvane/io/internal/FileWriterStream.h"

namespace Orvane::Utility::FileWriters
{

// Opens, flushes and closes one C stream, gathering failures in m_failed, which Open clears and
// Close and Flush report. The destructor closes a stream still held but drops the result, so a
// caller who needs the outcome calls Close first.
CFileWriterStream::~CFileWriterStream()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool CFileWriterStream::Open(const std::string& fileName)
{
    if (m_file != nullptr)
        Close();
    m_failed = false;
    m_file = std::fopen(fileName.c_str(), "w");
    if (m_file == nullptr)
        m_failed = true;
    return m_file != nullptr;
}

bool CFileWriterStream::Close()
{
    if (m_file == nullptr)
        return false;
    // The ferror test also catches an earlier write error that this flush does not repeat.
    if (std::fflush(m_file) != 0 || std::ferror(m_file) != 0)
        m_failed = true;
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

bool CFileWriterStream::Flush()
{
    if (m_file != nullptr && (std::fflush(m_file) != 0 || std::ferror(m_file) != 0))
        m_failed = true;
    return !m_failed;
}

} // namespace Orvane::Utility::FileWriters
