// COrvnFileWriterBase: field texts, locale separators, the header block and GetNumber.
#include "orvane/io/OrvnFileWriterBase.h"

#include "orvane/core/TimeFormat.h"
#include "orvane/io/internal/TenthsDigit.h"
#include "orvane/platform/VariantNumber.h"

#include <charconv>
#include <cmath>

namespace Orvane::Utility
{
// Turns typed values into field texts and hands each to the pure virtual SendToFile, so the
// concrete writer decides where the text goes. Numbers and times take their separators from the
// writer's own locale member, while the static functions obtain a locale for themselves.
// WriteCSVXLSHeader builds its rows from the virtual Write and NewLine, so a writer that overrides
// them, as COrvnFileWriterCSV does to quote text, also shapes the header.
COrvnProgressInterface::~COrvnProgressInterface() = default;
} // namespace Orvane::Utility

// A std::string must not be built from a null pointer, so null is replaced before it gets there.
COrvnFileWriterException::COrvnFileWriterException(const char* message)
    : m_message(message != nullptr ? message : "")
{
}

COrvnFileWriterException::~COrvnFileWriterException() = default;

void COrvnFileWriterException::SetMessage(const char* message)
{
    m_message = message != nullptr ? message : "";
}

const char* const COrvnFileWriterBase::headingOvmFile = "OVM File:";
const char* const COrvnFileWriterBase::headingSimDuration = "Sim. Duration:";

COrvnFileWriterBase::COrvnFileWriterBase(const std::string& fileName) : m_fileName(fileName) {}

COrvnFileWriterBase::~COrvnFileWriterBase() = default;

void COrvnFileWriterBase::Write(const CDataGraphBaseTime& time)
{
    const int tenths = Orvane::Utility::FileWriters::TenthsDigit(time.tenths);
    const std::string& separator = m_locale.TimeSeparator();
    CString text;
    // The precision pads to two digits but does not cut: 7 hours gives "07" and 100 hours gives
    // "100".
    text.Format("%.2d%s%.2d%s%.2d.%1.1d", static_cast<int>(time.hours), separator.c_str(),
                static_cast<int>(time.minutes), separator.c_str(), static_cast<int>(time.seconds),
                tenths);
    SendToFile(text);
}

void COrvnFileWriterBase::Write(const std::string& text, bool /*raw*/)
{
    SendToFile(CString(text));
}

void COrvnFileWriterBase::Write(const char* text, bool /*raw*/)
{
    SendToFile(CString(text));
}

void COrvnFileWriterBase::Write(unsigned long value)
{
    char buffer[24];
    // The result code needs no check, since the largest 64-bit value has 20 digits. to_chars
    // writes no terminating zero, so the text is built from the range up to result.ptr.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    SendToFile(CString(std::string(buffer, result.ptr)));
}

void COrvnFileWriterBase::Write(int value)
{
    char buffer[16];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    SendToFile(CString(std::string(buffer, result.ptr)));
}

void COrvnFileWriterBase::Write(double value)
{
    // to_chars with a precision writes what printf's "%g" writes in the C locale; the locale's
    // decimal separator then replaces the point, which is what "%g" gives in that locale ("%g"
    // never groups digits).
    char buffer[64];
    // Six significant digits keep the text far shorter than the buffer: 1234567.0 becomes
    // "1.23457e+06".
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    const std::string& decimal = m_locale.DecimalSeparator();
    if (decimal != ".")
    {
        // Texts such as "100", "1e+06" or "inf" hold no point and stay as they are.
        const std::size_t point = text.find('.');
        if (point != std::string::npos)
            text.replace(point, 1, decimal);
    }
    SendToFile(CString(std::move(text)));
}

void COrvnFileWriterBase::Write(float value)
{
    // The qualified name bypasses virtual dispatch, so a derived writer's override of the double
    // version is not reached from here.
    COrvnFileWriterBase::Write(static_cast<double>(value));
}

void COrvnFileWriterBase::WriteAsVALUE(const CDataGraphBaseTime& time)
{
    // This call is virtual, so a derived writer that overrides Write also changes its VALUE
    // fields.
    Write(time);
}

void COrvnFileWriterBase::WriteAsVALUE(const std::string& text)
{
    Write(text, false);
}

void COrvnFileWriterBase::WriteAsVALUE(const char* text)
{
    Write(text, false);
}

// The base holds no file, so a writer with a stream of its own has to override OpenFile, CloseFile
// and IsOpen together.
bool COrvnFileWriterBase::OpenFile(const std::string& /*fileName*/, bool /*reset*/)
{
    return true;
}

bool COrvnFileWriterBase::CloseFile()
{
    return true;
}

bool COrvnFileWriterBase::IsOpen() const
{
    return false;
}

void COrvnFileWriterBase::WriteEmpty()
{
    // Going through the virtual Write lets each writer form its own empty field;
    // COrvnFileWriterCSV sends a pair of quotes.
    Write("", false);
}

bool COrvnFileWriterBase::WriteBuffer(Orvane::Utility::COrvnProgressInterface* /*progress*/)
{
    return false;
}

std::string COrvnFileWriterBase::GetSystemDelimiter(DelimiterType type)
{
    // Other types leave before the locale is read, so the default case below stands for the
    // decimal separator alone.
    if (type != eListSeparator && type != eTimeSeparator && type != eDecimalSeparator)
        return std::string();
    const Orvane::Platform::CLocaleInfo user;
    switch (type)
    {
    case eListSeparator:
        return user.ListSeparator();
    case eTimeSeparator:
        return user.TimeSeparator();
    default:
        return user.DecimalSeparator();
    }
}

std::int32_t COrvnFileWriterBase::GetNumber(const CString& text, double* value)
{
    // The thread's locale may differ from the user locale that Write(double) formats with, so a
    // text written there need not parse here.
    const Orvane::Platform::CLocaleInfo locale = Orvane::Platform::CLocaleInfo::ThreadLocale();
    Orvane::Platform::SVariantNumberSeparators separators;
    separators.decimal = locale.DecimalSeparator();
    separators.thousands = locale.ThousandsSeparator();
    separators.currency = locale.CurrencySymbol();
    double number = 0.0;
    const std::int32_t result =
        Orvane::Platform::ParseVariantNumber(text.ToStdString(), separators, &number);
    // The caller may pass null to test a text without taking its number.
    if (result == Orvane::Platform::eVariantNumberOk && value != nullptr)
        *value = number;
    return result;
}

void COrvnFileWriterBase::WriteName(const char* name)
{
    // The flag is saved rather than set to true afterwards, so a writer that already had autofit
    // off keeps it off.
    const bool autoFit = IsAutoFitColumn();
    SetAutoFitColumn(false);
    Write(name, false);
    SetAutoFitColumn(autoFit);
}

void COrvnFileWriterBase::WriteCSVXLSHeader(const char* modelFile, const char* dataFile,
                                            const char* analysisFile, double simulatedDuration,
                                            double elapsedTime)
{
    Write(headingOvmFile, false);
    if (modelFile != nullptr)
        WriteName(modelFile);
    NewLine();

    const std::string data = dataFile != nullptr ? dataFile : "";
    // Only the part after the last dot counts: "run.1.res" gives "res". A name without a dot is
    // compared whole, and a null name, taken as empty, gets the ODR label.
    const std::size_t dot = data.rfind('.');
    const CString type(dot == std::string::npos ? data : data.substr(dot + 1));
    Write(type.CompareNoCase("RES") == 0 ? "RES File:" : "ODR File:", false);
    if (dataFile != nullptr)
        WriteName(dataFile);
    NewLine();

    Write("ANA File:", false);
    if (analysisFile != nullptr)
        WriteName(analysisFile);
    NewLine();

    // The time texts are written even when the conversion fails: they are then its own text.
    CString duration;
    CTimeFormat::ConvertSecondsToString(simulatedDuration, duration, CTimeFormat::eColonHMS);
    Write(headingSimDuration, false);
    Write(duration.ToStdString(), false);
    NewLine();

    Write("Sim. Elapsed:", false);
    // A NaN fails this comparison as well and is written as "n/a".
    if (elapsedTime >= 0.0)
    {
        CString elapsed;
        CTimeFormat::ConvertSecondsToString(elapsedTime, elapsed, CTimeFormat::eColonHMS);
        Write(elapsed.ToStdString(), false);
    }
    else
    {
        Write("n/a", false);
    }
    NewLine();
    // The second line end makes the empty row. In COrvnFileWriterCSV the block's six line ends
    // count toward the row limit that starts a continuation file.
    NewLine();
}
