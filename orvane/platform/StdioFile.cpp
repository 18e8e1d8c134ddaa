// CStdioFile: line reading over a C stream.
#include "orvane/platform/StdioFile.h"

#include <string>

// Builds each line byte by byte from a borrowed C stream, up to a line feed or the stream's end.
CStdioFile::CStdioFile(std::FILE* stream) : m_stream(stream) {}

CStdioFile::~CStdioFile() = default;

bool CStdioFile::ReadString(CString& line)
{
    std::string text;
    bool any = false;
    if (m_stream != nullptr)
    {
        int c;
        while ((c = std::getc(m_stream)) != EOF)
        {
            any = true;
            if (c == '\n')
                break;
            text.push_back(static_cast<char>(c));
        }
        // A carriage return that ends the stream without a line feed is kept.
        if (c == '\n' && !text.empty() && text.back() == '\r')
            text.pop_back();
    }
    line = CString(std::move(text));
    return any;
}
