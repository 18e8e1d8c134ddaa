// COrvnFileWriterBaseInterface: the operations every tabular file writer offers.
#pragma once

#include "orvane/Export.h"
#include "orvane/host/DataGraphBaseTime.h"

#include <string>

namespace Orvane::Utility
{
class COrvnProgressInterface;
} // namespace Orvane::Utility

/// The root interface of the tabular writers: typed writes of one field, the VALUE writes, empty
/// fields, line ends, open, close and flush. It holds no data; `COrvnFileWriterBase` gives the
/// common bodies.
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFileWriterBaseInterface
{
public:
    COrvnFileWriterBaseInterface() = default;
    COrvnFileWriterBaseInterface(const COrvnFileWriterBaseInterface&) = default;
    COrvnFileWriterBaseInterface& operator=(const COrvnFileWriterBaseInterface&) = default;

    /// One field of each kind.
    virtual void Write(const CDataGraphBaseTime& time) = 0;
    /// `raw` true asks for the text exactly as given (no quotes) where a writer would quote it.
    virtual void Write(const std::string& text, bool raw) = 0;
    virtual void Write(const char* text, bool raw) = 0;
    virtual void Write(unsigned long value) = 0;
    virtual void Write(int value) = 0;
    virtual void Write(double value) = 0;
    virtual void Write(float value) = 0;
    /// A field a spreadsheet would evaluate; text writers write it as a text field.
    virtual void WriteAsVALUE(const CDataGraphBaseTime& time) = 0;
    virtual void WriteAsVALUE(const std::string& text) = 0;
    virtual void WriteAsVALUE(const char* text) = 0;
    /// Ends the current line.
    virtual void NewLine() = 0;
    virtual ~COrvnFileWriterBaseInterface();
    /// Opens the output; `reset` starts a new series of continuation files.
    virtual bool OpenFile(const std::string& fileName, bool reset) = 0;
    virtual bool CloseFile() = 0;
    virtual bool IsOpen() const = 0;
    /// An empty field.
    virtual void WriteEmpty() = 0;
    /// Writes out what is buffered; true when everything written so far reached the output.
    virtual bool WriteBuffer(Orvane::Utility::COrvnProgressInterface* progress) = 0;
};
