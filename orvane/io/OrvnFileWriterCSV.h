// COrvnFileWriterCSV: a writer of CSV files in the user's list separator, split into numbered
// continuation files past the row limit.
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

/// Writes fields separated by the list separator of the user's default locale ("," where the
/// decimal separator is ".", ";" where it is ","), text fields in double quotes with inner double
/// quotes doubled, raw text and numbers as they are, and "\n" at each line end.
///
/// After 65501 lines the table continues in a new file named after the first one's file name
/// part: results.csv, results_2.csv, results_3.csv, ... (the continuation files always end in
/// ".csv"; a name without an extension continues as name_2.csv; a "." or "_" in a folder name plays
/// no part). Opening a file while one is open closes that one first. A failed write, flush or
/// close, and a continuation file that could not be opened, is remembered until the caller opens a
/// file again: `WriteBuffer` and `CloseFile` then return false. Copies: a copy (or the target of an
/// assignment, whose own file is closed first) takes the file name, the flags and the counters, and
/// holds no file. Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFileWriterCSV : public COrvnFileWriterBase
{
public:
    /// The number of lines a file of a series holds.
    static constexpr std::uint32_t c_rowLimit = 65501;

    COrvnFileWriterCSV();
    COrvnFileWriterCSV(const COrvnFileWriterCSV& other);
    COrvnFileWriterCSV& operator=(const COrvnFileWriterCSV& other);
    ~COrvnFileWriterCSV() override;

    using COrvnFileWriterBase::Write;
    /// `raw` true writes the text unchanged; false writes it in double quotes, each inner double
    /// quote doubled. A null text is empty.
    void Write(const char* text, bool raw) override;
    void Write(const std::string& text, bool raw) override;

    /// `reset` true starts a new series (file counter 1); then stores the name,
    /// sets the row count to 0 and is-new-line to true, and creates or empties the file. True when
    /// it opened; false leaves the writer without a file. Earlier write errors are forgotten.
    bool OpenFile(const std::string& fileName, bool reset) override;
    /// True when a file was open and every write of the series succeeded; no file is held after.
    bool CloseFile() override;
    bool IsOpen() const override;
    /// Writes "\n" and counts the row; at the row limit the table moves on to the next file of
    /// the series. Nothing without a file.
    void NewLine() override;
    /// Hands what is buffered to the system; false after any failed write of the series.
    bool WriteBuffer(Orvane::Utility::COrvnProgressInterface* progress) override;

protected:
    /// The separator (unless the line is new), then the text; nothing without a file.
    void SendToFile(const CString& text) override;
    /// Writes the separator and the field's text.
    void SendField(const std::string& separator, const std::string& text);
    /// Closes the current file and opens the next one of the series.
    void SwitchToNextFile();

private:
    std::unique_ptr<Orvane::Utility::FileWriters::CFileWriterStream> m_stream;
    std::uint32_t m_rowCount = 0;
    std::uint16_t m_fileCounter = 1;
};
