// CFDSFileReaderBase: opening an FDS file and reading record markers.
#include "orvane/imported/FDSFileReaderBase.h"

#include "orvane/core/StandardException.h"
#include "orvane/imported/internal/FdsBinary.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>

CFDSFileReaderBase::CFDSFileReaderBase(const std::string& path)
{
    // The throwing form: "not found" (also a missing folder on the way) is an answer, any
    // other failure of the query is the caller's to see.
    const boost::filesystem::file_status status = boost::filesystem::status(path);
    if (status.type() == boost::filesystem::file_not_found)
        throw Orvane::Exception::FileException("", path, 0);
    // fopen opens a folder on Linux; reading it fails only later.
    if (status.type() == boost::filesystem::directory_file)
        throw Orvane::Exception::FileException("", path, 2);
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file == nullptr)
        throw Orvane::Exception::FileException("", path, 2);
    posix_fadvise(fileno(m_file), 0, 0, POSIX_FADV_SEQUENTIAL);
}

CFDSFileReaderBase::~CFDSFileReaderBase()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

std::uint32_t CFDSFileReaderBase::ReadRecordLength()
{
    std::uint32_t length = 0;
    return FdsBinary::ReadUInt32(m_file, length) ? length : 0;
}

std::int64_t CFDSFileReaderBase::GetFileSize() const
{
    struct stat info;
    if (m_file == nullptr || fstat(fileno(m_file), &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}
