// COrvnFileWriterCSV: quoted text fields, the list separator and the split into continuation
// files.
#include "orvane/io/OrvnFileWriterCSV.h"

#include "orvane/io/internal/FileWriterStream.h"

#include <cstdio>

using Orvane::Utility::FileWriters::CFileWriterStream;

namespace
{

// "\"text\"" with each inner quote doubled, so that every CSV reader sees one field.
std::string Quoted(const char* text, std::size_t size)
{
    std::string quoted;
    quoted.reserve(size + 2);
    quoted += '"';
    for (std::size_t i = 0; i < size; ++i)
    {
        if (text[i] == '"')
            quoted += '"';
        quoted += text[i];
    }
    quoted += '"';
    return quoted;
}

// The name of the file after `fileName` in a series now at `counter` (before counting on): the
// stem is the file name part cut before its last "." (first file) or "_" (later files), the whole
// file name part when it has none.
std::string NextFileName(const std::string& fileName, std::uint16_t counter,
                         std::uint16_t nextCounter)
{
    const std::size_t slash = fileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t cut = fileName.rfind(counter == 1 ? '.' : '_');
    if (cut == std::string::npos || cut < nameStart)
        cut = counter == 1 ? std::string::npos : fileName.rfind('.');
    if (cut == std::string::npos || cut < nameStart)
        cut = fileName.size();
    char number[16];
    std::snprintf(number, sizeof number, "_%d.csv", static_cast<int>(nextCounter));
    return fileName.substr(0, cut) + number;
}

} // namespace

COrvnFileWriterCSV::COrvnFileWriterCSV()
    : COrvnFileWriterBase(std::string()), m_stream(std::make_unique<CFileWriterStream>())
{
}

COrvnFileWriterCSV::COrvnFileWriterCSV(const COrvnFileWriterCSV& other)
    : COrvnFileWriterBase(other), m_stream(std::make_unique<CFileWriterStream>()),
      m_rowCount(other.m_rowCount), m_fileCounter(other.m_fileCounter)
{
}

COrvnFileWriterCSV& COrvnFileWriterCSV::operator=(const COrvnFileWriterCSV& other)
{
    if (this != &other)
    {
        m_stream->Close();
        COrvnFileWriterBase::operator=(other);
        m_rowCount = other.m_rowCount;
        m_fileCounter = other.m_fileCounter;
    }
    return *this;
}

COrvnFileWriterCSV::~COrvnFileWriterCSV() = default;

void COrvnFileWriterCSV::Write(const char* text, bool raw)
{
    if (text == nullptr)
        text = "";
    if (raw)
        SendToFile(CString(text));
    else
        SendToFile(CString(Quoted(text, std::char_traits<char>::length(text))));
}

void COrvnFileWriterCSV::Write(const std::string& text, bool raw)
{
    if (raw)
        SendToFile(CString(text));
    else
        SendToFile(CString(Quoted(text.data(), text.size())));
}

bool COrvnFileWriterCSV::OpenFile(const std::string& fileName, bool reset)
{
    if (reset)
        m_fileCounter = 1;
    SetFileName(fileName);
    m_rowCount = 0;
    SetIsNewLine(true);
    return m_stream->Open(fileName);
}

bool COrvnFileWriterCSV::CloseFile()
{
    return m_stream->Close();
}

bool COrvnFileWriterCSV::IsOpen() const
{
    return m_stream->IsOpen();
}

void COrvnFileWriterCSV::NewLine()
{
    if (!m_stream->IsOpen())
        return;
    m_stream->Put('\n');
    ++m_rowCount;
    SetIsNewLine(true);
    if (m_rowCount >= c_rowLimit)
        SwitchToNextFile();
}

bool COrvnFileWriterCSV::WriteBuffer(Orvane::Utility::COrvnProgressInterface* /*progress*/)
{
    return m_stream->Flush();
}

void COrvnFileWriterCSV::SendToFile(const CString& text)
{
    SendField(Locale().ListSeparator(), text.ToStdString());
}

void COrvnFileWriterCSV::SendField(const std::string& separator, const std::string& text)
{
    if (!m_stream->IsOpen())
        return;
    if (!IsNewLine())
        m_stream->Write(separator);
    SetIsNewLine(false);
    m_stream->Write(text);
}

void COrvnFileWriterCSV::SwitchToNextFile()
{
    const bool closed = CloseFile();
    const std::uint16_t counter = m_fileCounter;
    ++m_fileCounter;
    const std::string next = NextFileName(GetFileName(), counter, m_fileCounter);
    m_rowCount = 0;
    SetIsNewLine(true);
    // The whole series is one table: a file of it that failed makes the table fail.
    if (!OpenFile(next, false) || !closed)
        m_stream->MarkFailed();
}
