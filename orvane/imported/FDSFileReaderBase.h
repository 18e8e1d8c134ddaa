// CFDSFileReaderBase: the open binary stream of one FDS output file and its record markers.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <cstdio>
#include <string>

/// The common base of the FDS readers: opens one file for binary reading and owns the stream.
/// FDS binary files are sequences of Fortran unformatted records, each a 4-byte little-endian
/// byte count, the payload and the count again; the readers skip the counts without checking
/// them. Readers are not copied (the stream is owned).
/// Not thread-safe: one thread at a time per reader.
class ORVANE_API CFDSFileReaderBase
{
public:
    /// Opens `path` for binary reading.
    /// Throws Orvane::Exception::FileException with an empty file name, `path` as its place and
    /// code 0 when nothing exists at the path, code 2 when it is a folder or cannot be opened;
    /// boost::filesystem::filesystem_error when the file system cannot be asked about the path
    /// (a name too long, access to a folder denied).
    explicit CFDSFileReaderBase(const std::string& path);
    CFDSFileReaderBase(const CFDSFileReaderBase&) = delete;
    CFDSFileReaderBase& operator=(const CFDSFileReaderBase&) = delete;
    /// Closes the stream when it is open.
    virtual ~CFDSFileReaderBase();

    /// True while the stream is open.
    bool IsOpen() const { return m_file != nullptr; }

protected:
    /// The next 4 bytes as a little-endian unsigned count; 0 when they cannot be read.
    std::uint32_t ReadRecordLength();
    /// The size of the file in bytes, −1 when it cannot be learnt; the position stays.
    std::int64_t GetFileSize() const;

    std::FILE* m_file = nullptr;
};
