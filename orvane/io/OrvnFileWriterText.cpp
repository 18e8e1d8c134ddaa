// COrvnFileWriterText: fields without separators into one text file.
#include "orvane/io/OrvnFileWriterText.h"

#include "orvane/io/internal/FileWriterStream.h"

using Orvane::Utility::FileWriters::CFileWriterStream;

// Each constructor creates a stream object, so the other methods use m_stream without a null check
// and ask the stream itself whether a file is open.
COrvnFileWriterText::COrvnFileWriterText()
    : COrvnFileWriterBase(std::string()), m_stream(std::make_unique<CFileWriterStream>())
{
}

COrvnFileWriterText::COrvnFileWriterText(const COrvnFileWriterText& other)
    : COrvnFileWriterBase(other), m_stream(std::make_unique<CFileWriterStream>()),
      m_lineCount(other.m_lineCount)
{
}

COrvnFileWriterText& COrvnFileWriterText::operator=(const COrvnFileWriterText& other)
{
    // Without this test, assigning a writer to itself would close its own file.
    if (this != &other)
    {
        m_stream->Close();
        COrvnFileWriterBase::operator=(other);
        m_lineCount = other.m_lineCount;
    }
    return *this;
}

COrvnFileWriterText::~COrvnFileWriterText() = default;

bool COrvnFileWriterText::OpenFile(const std::string& fileName)
{
    // Name, count and flag are reset before the open is tried, so they hold the new values even
    // when it fails.
    SetFileName(fileName);
    m_lineCount = 0;
    SetIsNewLine(true);
    return m_stream->Open(fileName);
}

bool COrvnFileWriterText::CloseFile()
{
    return m_stream->Close();
}

bool COrvnFileWriterText::IsOpen() const
{
    return m_stream->IsOpen();
}

void COrvnFileWriterText::NewLine()
{
    if (!m_stream->IsOpen())
        return;
    m_stream->Put('\n');
    ++m_lineCount;
    SetIsNewLine(true);
}

void COrvnFileWriterText::SendToFile(const CString& text)
{
    if (!m_stream->IsOpen())
        return;
    // The flag is cleared for an empty text too, so an empty field also counts as begun.
    SetIsNewLine(false);
    m_stream->Write(text.ToStdString());
}
