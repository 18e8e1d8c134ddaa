// The compound-file container of binary workbooks: one record stream read (with a size cap) or
// written through libgsf, and a private temporary copy for readers that take a path.
#pragma once

#include <cstddef>
#include <string>

namespace Orvane::Platform::XlsCompoundFile
{

/// The largest record stream read from a file: 64 MiB.
constexpr std::size_t c_maxStreamSize = std::size_t{64} << 20;

/// The record stream of a workbook file.
struct SStream
{
    std::string name; ///< "Workbook" or, in older files, "Book"
    std::string bytes;
};

/// Reads the "Workbook" (else the "Book") stream of the compound file at `path`. False, with the
/// reason in `error`, when the file is no compound file, has neither stream or the stream is
/// larger than `c_maxStreamSize`.
bool ReadStream(const std::string& path, SStream& stream, std::string& error);

/// Writes a new compound file at `path` holding `bytes` as the one stream `name`. False, with
/// the reason in `error`, when the file cannot be written.
bool WriteStream(const std::string& path, const char* name, const std::string& bytes,
                 std::string& error);

/// A file of its own in a new folder (mode 0700) below $TMPDIR or /tmp; file and folder are
/// removed when the object ends.
class CPrivateFile
{
public:
    CPrivateFile();
    ~CPrivateFile();
    CPrivateFile(const CPrivateFile&) = delete;
    CPrivateFile& operator=(const CPrivateFile&) = delete;

    /// False when the folder could not be made; `Error` says why.
    bool IsValid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_folder;
    std::string m_path;
    std::string m_error;
};

} // namespace Orvane::Platform::XlsCompoundFile
