// COrvnFileWriterBase: the common base of the tabular writers (field texts, separators, header
// rows, number parsing); COrvnFileWriterException and the progress callback interface.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/OrvnFileWriterBaseInterface.h"
#include "orvane/platform/CString.h"
#include "orvane/platform/LocaleInfo.h"

#include <cstdint>
#include <exception>
#include <string>

namespace Orvane::Utility
{

/// A progress callback a caller may hand to `WriteBuffer`. The writers of this library never call
/// it; the host gives the bodies.
/// Not thread-safe.
class ORVANE_API COrvnProgressInterface
{
public:
    COrvnProgressInterface() = default;
    COrvnProgressInterface(const COrvnProgressInterface&) = default;
    COrvnProgressInterface& operator=(const COrvnProgressInterface&) = default;
    virtual ~COrvnProgressInterface();

    /// A task of `steps` steps starts (0: not known).
    virtual void BeginTask(const std::string& name, std::uint32_t steps) = 0;
    /// The current task has done `done` of its steps.
    virtual void SetProgress(std::uint32_t done) = 0;
    /// One more step of the current task is done.
    virtual void StepIt() = 0;
    /// The current task ends.
    virtual void EndTask() = 0;
    /// A text describing what happens now.
    virtual void SetStatusText(const std::string& text) = 0;
    /// True when the user asked to stop.
    virtual bool IsCancelled() const = 0;
    /// The user can (or can no longer) ask to stop.
    virtual void EnableCancel(bool enable) = 0;
    /// Shows or hides the progress display.
    virtual void Show(bool visible) = 0;
    /// Lets the display repaint.
    virtual void Refresh() = 0;
    /// Back to no task.
    virtual void Reset() = 0;
};

} // namespace Orvane::Utility

/// The exception a caller of the writers may raise; the writers themselves report failures by
/// their results and never throw it. `what()` is the text of std::exception.
/// Thread-compatible.
class ORVANE_API COrvnFileWriterException : public std::exception
{
public:
    /// A null message gives an empty one.
    explicit COrvnFileWriterException(const char* message = nullptr);
    COrvnFileWriterException(const COrvnFileWriterException&) = default;
    COrvnFileWriterException& operator=(const COrvnFileWriterException&) = default;
    ~COrvnFileWriterException() override;

    /// A null message empties it.
    void SetMessage(const char* message);
    const char* GetMessage() const { return m_message.c_str(); }

private:
    std::string m_message;
};

/// The common base of the tabular writers. It turns each typed value into the text of one field
/// and hands it to `SendToFile`, which the concrete writer implements.
///
/// Numbers use the decimal separator of the user's default locale, read when the writer is made;
/// constructing a writer changes neither the process's nor the thread's locale, so other code in
/// the process keeps reading and writing "1.5". Field texts: float and double "%g" (six
/// significant digits), int "%i", unsigned long "%lu", text unchanged, a time
/// "HH<sep>MM<sep>SS.t" with the locale's time separator and the tenths digit (at most 9).
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFileWriterBase : public COrvnFileWriterBaseInterface
{
public:
    /// The locale items `GetSystemDelimiter` gives.
    enum DelimiterType : std::int32_t
    {
        eListSeparator = 0,
        eTimeSeparator = 1,
        eDecimalSeparator = 2,
    };

    /// "OVM File:"
    static const char* const headingOvmFile;
    /// "Sim. Duration:"
    static const char* const headingSimDuration;

    /// Keeps the name; is-new-line and autofit start true; the user's default locale is read.
    explicit COrvnFileWriterBase(const std::string& fileName);
    /// Copies the file name, both flags and the locale read.
    COrvnFileWriterBase(const COrvnFileWriterBase&) = default;
    COrvnFileWriterBase& operator=(const COrvnFileWriterBase&) = default;
    ~COrvnFileWriterBase() override;

    void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    std::string GetFileName() const { return m_fileName; }
    void SetIsNewLine(bool isNewLine) { m_isNewLine = isNewLine; }
    /// True while nothing has been written on the current line.
    bool IsNewLine() const { return m_isNewLine; }

    /// "HH<sep>MM<sep>SS.t": two-digit hours, minutes and seconds, the locale's time separator,
    /// always "." before the tenths digit floor(ceil(tenths × 100) ÷ 100), held to 0 to 9.
    void Write(const CDataGraphBaseTime& time) override;
    /// The text unchanged; `raw` plays no part here.
    void Write(const std::string& text, bool raw) override;
    /// The text unchanged (a null text is empty); `raw` plays no part here.
    void Write(const char* text, bool raw) override;
    /// "%lu".
    void Write(unsigned long value) override;
    /// "%i".
    void Write(int value) override;
    /// "%g" with the locale's decimal separator.
    void Write(double value) override;
    /// As the double.
    void Write(float value) override;
    /// `Write` (time).
    void WriteAsVALUE(const CDataGraphBaseTime& time) override;
    /// `Write` (text, raw = false).
    void WriteAsVALUE(const std::string& text) override;
    /// `Write` (text, raw = false).
    void WriteAsVALUE(const char* text) override;
    /// Returns true and opens nothing.
    bool OpenFile(const std::string& fileName, bool reset) override;
    /// Returns true.
    bool CloseFile() override;
    /// False.
    bool IsOpen() const override;
    /// `Write` ("", raw = false): an empty text field.
    void WriteEmpty() override;
    /// False; the progress callback is not used.
    bool WriteBuffer(Orvane::Utility::COrvnProgressInterface* progress) override;

    /// The list separator (type 0), time separator (1) or decimal separator (2) of the user's
    /// default locale; an empty text for any other type. The list separator never equals the
    /// decimal separator. "." when the locale gives no item.
    /// Thread-safe.
    static std::string GetSystemDelimiter(DelimiterType type);

    /// Parses the text as a number in the calling thread's locale (the one set with `uselocale`,
    /// else the global one as the host set it): white space, a sign before or after, parentheses
    /// for a negative number, the decimal and thousands separators, the currency symbol and an
    /// exponent; the whole text must be used. Returns 0 and stores the number; otherwise returns
    /// 0x80020005 (not a number, as a negative 32-bit value) or 0x8002000A (does not fit a
    /// double) and stores nothing. Hexadecimal and octal forms are not numbers.
    /// Thread-safe.
    static std::int32_t GetNumber(const CString& text, double* value);

    /// Writes the header block through this writer's own operations, each label and value as a
    /// text field (raw = false), one row each: "OVM File:" and the model file; "RES File:" (when
    /// the data file's extension is RES in any case) or "ODR File:" and the data file; "ANA File:"
    /// and the analysis file; "Sim. Duration:" and the duration as "HH:MM:SS.hh"; "Sim. Elapsed:"
    /// and the elapsed time in the same form, or "n/a" when it is negative; then an empty line.
    /// A null file name leaves its row with the label only. File names are written with autofit
    /// off.
    void WriteCSVXLSHeader(const char* modelFile, const char* dataFile, const char* analysisFile,
                           double simulatedDuration, double elapsedTime);

protected:
    /// Puts one formatted field where the writer sends its output.
    virtual void SendToFile(const CString& text) = 0;

    void SetAutoFitColumn(bool autoFit) { m_autoFitColumn = autoFit; }
    bool IsAutoFitColumn() const { return m_autoFitColumn; }
    /// The locale items this writer formats with.
    const Orvane::Platform::CLocaleInfo& Locale() const { return m_locale; }

private:
    /// Writes a file name with autofit off, restoring the flag afterwards.
    void WriteName(const char* name);

    std::string m_fileName;
    bool m_isNewLine = true;
    bool m_autoFitColumn = true;
    Orvane::Platform::CLocaleInfo m_locale;
};
