// CStdioFile: line-by-line reading of a text through an already open C stream.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/CString.h"

#include <cstdio>

/// Reads lines from a C stream that someone else opened and closes: the stream is neither
/// owned nor closed here. A line ends at a line feed; one carriage return right before it is
/// removed too, so texts written with CRLF line ends read as those written with LF. Every other
/// byte is kept, NUL bytes included.
/// Not thread-safe: one thread at a time per object and stream.
class ORVANE_API CStdioFile
{
public:
    /// Reads through `stream`, which must stay open while this object reads.
    explicit CStdioFile(std::FILE* stream);
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    /// Leaves the stream open.
    virtual ~CStdioFile();

    /// The next line without its line end in `line`; false, with `line` empty, when the stream
    /// holds no further byte (a last line without a line end is still a line). A read error
    /// ends the text like its end.
    bool ReadString(CString& line);

    std::FILE* GetStream() const { return m_stream; }

private:
    std::FILE* m_stream;
};
