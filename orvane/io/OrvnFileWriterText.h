// COrvnFileWriterText: a writer that puts the fields one after the other into a plain text file.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/OrvnFileWriterBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Utility::FileWriters
{
class CFileWriterStream;
} // namespace Orvane::Utility::FileWriters

/// Writes the fields of each line one after the other, with no separator and no quotes, and "\n"
/// at each line end.
///
/// Opening a file while one is open closes that one first. A failed write, flush or close is
/// remembered until the next open: `CloseFile` then returns false.
/// Copies: a copy (or the target of an assignment, whose own file is closed first) takes the
/// file name, the flags and the line count, and holds no file.
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFileWriterText : public COrvnFileWriterBase
{
public:
    COrvnFileWriterText();
    COrvnFileWriterText(const COrvnFileWriterText& other);
    COrvnFileWriterText& operator=(const COrvnFileWriterText& other);
    ~COrvnFileWriterText() override;

    using COrvnFileWriterBase::OpenFile;
    /// Stores the name, sets the line count to 0 and is-new-line to true, and creates or empties
    /// the file. True when it opened; false leaves the writer without a file.
    virtual bool OpenFile(const std::string& fileName);
    /// True when a file was open and it and every write to it succeeded; no file is held after.
    bool CloseFile() override;
    bool IsOpen() const override;
    /// Writes "\n" and counts the line; nothing without a file.
    void NewLine() override;

protected:
    /// Writes the text; nothing without a file.
    void SendToFile(const CString& text) override;

private:
    std::unique_ptr<Orvane::Utility::FileWriters::CFileWriterStream> m_stream;
    std::uint32_t m_lineCount = 0;
};
