// COrvnFormattedFileWriterBase: the plain fall-back bodies of the formatted operations.
#include "orvane/io/OrvnFormattedFileWriterBase.h"

#include <cmath>
#include <limits>

// Each side has its own bit: left 1, right 2, top 4, bottom 8. The other names are sums of these,
// such as e_borderLefttopbottom = 1 + 4 + 8 = 13. The sums 7 and 11 have no name but are still
// valid masks.
const std::uint32_t COrvnFormattedFileWriterBase::e_borderNone = 0;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderLeft = 1;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderRight = 2;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderLeftright = 3;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderTop = 4;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderTopleft = 5;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderTopright = 6;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderBottom = 8;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderBottomleft = 9;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderBottomright = 10;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderTopbottom = 12;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderLefttopbottom = 13;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderRighttopbottom = 14;
const std::uint32_t COrvnFormattedFileWriterBase::e_borderAll = 15;

COrvnFormattedFileWriterBase::COrvnFormattedFileWriterBase(const std::string& fileName)
    : COrvnFileWriterBase(fileName)
{
}

COrvnFormattedFileWriterBase::~COrvnFormattedFileWriterBase() = default;

void COrvnFormattedFileWriterBase::WriteFormatted(const COleCurrency& value, FontStyles,
                                                  std::uint32_t, std::uint32_t, std::uint32_t,
                                                  std::int32_t)
{
    Write(value.Format(), false);
}

void COrvnFormattedFileWriterBase::WriteFormatted(const COleDateTime& value, FontStyles,
                                                  std::uint32_t, std::uint32_t, std::uint32_t,
                                                  std::int32_t)
{
    Write(value.Format(), false);
}

void COrvnFormattedFileWriterBase::WriteFormatted(const std::string& text, FontStyles,
                                                  std::uint32_t, std::uint32_t, std::uint32_t,
                                                  std::int32_t, bool raw)
{
    Write(text, raw);
}

// The pointer is handed to Write as it is; no null test is made here.
void COrvnFormattedFileWriterBase::WriteFormatted(const char* text, FontStyles, std::uint32_t,
                                                  std::uint32_t, std::uint32_t, std::int32_t,
                                                  bool raw)
{
    Write(text, raw);
}

void COrvnFormattedFileWriterBase::WriteFormatted(const CDataGraphBaseTime& time, FontStyles,
                                                  std::uint32_t, std::uint32_t, std::uint32_t,
                                                  std::int32_t)
{
    Write(time);
}

// The value is passed on with its type unchanged, so overload resolution on Write sees an unsigned
// long here, and an int, double or float in the overloads that follow.
void COrvnFormattedFileWriterBase::WriteFormatted(unsigned long value, FontStyles, std::uint32_t,
                                                  std::uint32_t, std::uint32_t, std::int32_t)
{
    Write(value);
}

void COrvnFormattedFileWriterBase::WriteFormatted(int value, FontStyles, std::uint32_t,
                                                  std::uint32_t, std::uint32_t, std::int32_t)
{
    Write(value);
}

void COrvnFormattedFileWriterBase::WriteFormatted(double value, FontStyles, std::uint32_t,
                                                  std::uint32_t, std::uint32_t, std::int32_t)
{
    Write(value);
}

void COrvnFormattedFileWriterBase::WriteFormatted(float value, FontStyles, std::uint32_t,
                                                  std::uint32_t, std::uint32_t, std::int32_t)
{
    Write(value);
}

void COrvnFormattedFileWriterBase::WriteEmptyFormatted(FontStyles, std::uint32_t, std::uint32_t,
                                                       std::uint32_t)
{
    // An empty text is written instead of skipping the call, so that the cell still counts as a
    // field and later ones keep their place.
    Write(std::string(), false);
}

void COrvnFormattedFileWriterBase::BlankLineFormatted(std::uint32_t fillColour,
                                                      const std::vector<std::uint32_t>& borders)
{
    // An empty vector writes nothing. The borders {1, 0, 2} give three cells, with a left edge on
    // the first and a right edge on the last. Each element goes through the virtual single-cell
    // overload, so a derived class that overrides that one changes this row as well.
    for (const std::uint32_t cellBorders : borders)
        BlankLineFormatted(fillColour, cellBorders);
}

void COrvnFormattedFileWriterBase::BlankLineFormatted(std::uint32_t fillColour,
                                                      std::uint32_t borders)
{
    // The call is virtual, so a derived writer that styles cells only has to override
    // WriteFormatted to get its fill and borders here. The std::string argument selects the text
    // overload that takes the raw flag.
    WriteFormatted(std::string(), e_fontRegular, 0, fillColour, borders, 49, false);
}

// Forwards all the formatting to the virtual WriteFormatted, so a class that overrides only that
// one handles this call too. Override this method where a value has to be stored differently from
// a plain formatted write.
void COrvnFormattedFileWriterBase::WriteFormattedAsVALUE(const CDataGraphBaseTime& time,
                                                         FontStyles style, std::uint32_t textColour,
                                                         std::uint32_t fillColour,
                                                         std::uint32_t borders,
                                                         std::int32_t numberFormat)
{
    WriteFormatted(time, style, textColour, fillColour, borders, numberFormat);
}

void COrvnFormattedFileWriterBase::WriteFormattedAsVALUE(const std::string& text, FontStyles style,
                                                         std::uint32_t textColour,
                                                         std::uint32_t fillColour,
                                                         std::uint32_t borders,
                                                         std::int32_t numberFormat)
{
    WriteFormatted(text, style, textColour, fillColour, borders, numberFormat, false);
}

void COrvnFormattedFileWriterBase::WriteFormattedAsVALUE(const char* text, FontStyles style,
                                                         std::uint32_t textColour,
                                                         std::uint32_t fillColour,
                                                         std::uint32_t borders,
                                                         std::int32_t numberFormat)
{
    WriteFormatted(text, style, textColour, fillColour, borders, numberFormat, false);
}

std::int32_t COrvnFormattedFileWriterBase::AddCustomFormat(const std::string&)
{
    // COrvnFormattedFileWriterLibXLBase also returns -1 when it cannot add a format, so callers
    // can use one test for both classes.
    return -1;
}

std::int32_t COrvnFormattedFileWriterBase::GetIDForCustomFormatString(const std::string&)
{
    return 0;
}

bool COrvnFormattedFileWriterBase::AddWorksheet(const std::string&, bool)
{
    // Success is reported although nothing changes, so a caller that stops on false can run the
    // same sequence of calls against a writer without worksheets.
    return true;
}

bool COrvnFormattedFileWriterBase::SetActiveWorksheet(const std::string&)
{
    return true;
}

bool COrvnFormattedFileWriterBase::SetCurrentCell(const std::string&)
{
    return true;
}

bool COrvnFormattedFileWriterBase::SetCurrentCell(std::uint32_t, std::uint32_t)
{
    // The position is dropped, so callers cannot rely on true to mean that the next value lands in
    // the given cell.
    return true;
}

void COrvnFormattedFileWriterBase::SetNamedSheetHiddenState(const std::string&, bool) {}

COleCurrency COrvnFormattedFileWriterBase::CurrencyFromDouble(double value)
{
    // Held to the units' range first so that the casts below are defined.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // Both limits are whole numbers that a double holds exactly, so a clamped value has no
    // fraction left: 3e9 becomes 2147483647 units and 0 ten-thousandths. Infinities are clamped in
    // the same way.
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // NaN has to be replaced before the range tests, because each comparison with NaN is false and
    // it would reach the integer casts, where the result is undefined.
    if (std::isnan(value))
        value = 0.0;
    if (value > kMax)
        value = kMax;
    if (value < kMin)
        value = kMin;
    const double units = std::trunc(value);
    // Units and fraction carry the same sign. For 1.23456 the units are 1 and the rest 0.23456
    // gives 2345.6, cut to 2345; for -1.5 they are -1 and -5000. For -0.5 the units are 0 and only
    // the fraction, -5000, holds the sign. The fraction stays within -9999 to 9999.
    const double fraction = std::trunc((value - units) * 10000.0);
    return COleCurrency(static_cast<std::int32_t>(units), static_cast<std::int32_t>(fraction));
}

// The body is empty, so a derived class gets no text out of this hook unless it overrides it
// again.
void COrvnFormattedFileWriterBase::SendToFile(const CString&) {}
