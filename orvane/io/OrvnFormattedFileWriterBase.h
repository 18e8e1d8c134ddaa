// COrvnFormattedFileWriterBase: the writer operations with cell formatting, worksheets and cells,
// whose own bodies drop the formatting and write plainly.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/OleCurrency.h"
#include "orvane/io/OleDateTime.h"
#include "orvane/io/OrvnFileWriterBase.h"

#include <cstdint>
#include <string>
#include <vector>

/// The base of the writers that can style their cells. Its bodies are those of a writer without
/// formatting: each formatted write performs the plain write of the same value, the worksheet and
/// cell operations succeed and do nothing. Colours are 0x00BBGGRR (red in the lowest byte); the
/// fill colour 0xFFFFFF means no fill.
/// Not thread-safe: one thread at a time per writer.
class ORVANE_API COrvnFormattedFileWriterBase : public COrvnFileWriterBase
{
public:
    /// Font style bits; combine them with `|` and cast back (0 is regular).
    enum FontStyles : std::uint32_t
    {
        e_fontRegular = 0,
        e_fontBold = 1,
        e_fontItalic = 2,
        e_fontUnderline = 4
    };

    /// Border bits: the drawn sides of a cell.
    static const std::uint32_t e_borderNone;
    static const std::uint32_t e_borderLeft;
    static const std::uint32_t e_borderRight;
    static const std::uint32_t e_borderLeftright;
    static const std::uint32_t e_borderTop;
    static const std::uint32_t e_borderTopleft;
    static const std::uint32_t e_borderTopright;
    static const std::uint32_t e_borderBottom;
    static const std::uint32_t e_borderBottomleft;
    static const std::uint32_t e_borderBottomright;
    static const std::uint32_t e_borderTopbottom;
    static const std::uint32_t e_borderLefttopbottom;
    static const std::uint32_t e_borderRighttopbottom;
    static const std::uint32_t e_borderAll;

    /// As the base: keeps the name, reads the user's default locale.
    explicit COrvnFormattedFileWriterBase(const std::string& fileName);
    COrvnFormattedFileWriterBase(const COrvnFormattedFileWriterBase&) = default;
    COrvnFormattedFileWriterBase& operator=(const COrvnFormattedFileWriterBase&) = default;
    ~COrvnFormattedFileWriterBase() override;

    /// Here: `Write` of the currency's text in the user's locale (raw false).
    virtual void WriteFormatted(const COleCurrency& value, FontStyles style,
                                std::uint32_t textColour, std::uint32_t fillColour,
                                std::uint32_t borders, std::int32_t numberFormat);
    /// Here: `Write` of the date's text in the user's locale (raw false); "" for a null date,
    /// "Invalid DateTime" for an invalid one.
    virtual void WriteFormatted(const COleDateTime& value, FontStyles style,
                                std::uint32_t textColour, std::uint32_t fillColour,
                                std::uint32_t borders, std::int32_t numberFormat);
    /// Here: `Write` (text, raw).
    virtual void WriteFormatted(const std::string& text, FontStyles style, std::uint32_t textColour,
                                std::uint32_t fillColour, std::uint32_t borders,
                                std::int32_t numberFormat, bool raw);
    /// Here: `Write` (text, raw).
    virtual void WriteFormatted(const char* text, FontStyles style, std::uint32_t textColour,
                                std::uint32_t fillColour, std::uint32_t borders,
                                std::int32_t numberFormat, bool raw);
    /// Here: `Write` (time).
    virtual void WriteFormatted(const CDataGraphBaseTime& time, FontStyles style,
                                std::uint32_t textColour, std::uint32_t fillColour,
                                std::uint32_t borders, std::int32_t numberFormat);
    /// Here: `Write` (value).
    virtual void WriteFormatted(unsigned long value, FontStyles style, std::uint32_t textColour,
                                std::uint32_t fillColour, std::uint32_t borders,
                                std::int32_t numberFormat);
    /// Here: `Write` (value).
    virtual void WriteFormatted(int value, FontStyles style, std::uint32_t textColour,
                                std::uint32_t fillColour, std::uint32_t borders,
                                std::int32_t numberFormat);
    /// Here: `Write` (value).
    virtual void WriteFormatted(double value, FontStyles style, std::uint32_t textColour,
                                std::uint32_t fillColour, std::uint32_t borders,
                                std::int32_t numberFormat);
    /// Here: `Write` (value).
    virtual void WriteFormatted(float value, FontStyles style, std::uint32_t textColour,
                                std::uint32_t fillColour, std::uint32_t borders,
                                std::int32_t numberFormat);
    /// Here: `Write` ("", raw false).
    virtual void WriteEmptyFormatted(FontStyles style, std::uint32_t textColour,
                                     std::uint32_t fillColour, std::uint32_t borders);
    /// One formatted empty text per element of `borders`, in order, each with that element as its
    /// borders (style 0, text colour 0, number format 49, raw false); does not end the line.
    virtual void BlankLineFormatted(std::uint32_t fillColour,
                                    const std::vector<std::uint32_t>& borders);
    /// One formatted empty text with these borders; does not end the line.
    virtual void BlankLineFormatted(std::uint32_t fillColour, std::uint32_t borders);
    /// Here: `WriteFormatted` of the same time.
    virtual void WriteFormattedAsVALUE(const CDataGraphBaseTime& time, FontStyles style,
                                       std::uint32_t textColour, std::uint32_t fillColour,
                                       std::uint32_t borders, std::int32_t numberFormat);
    /// Here: `WriteFormatted` of the same text (raw false).
    virtual void WriteFormattedAsVALUE(const std::string& text, FontStyles style,
                                       std::uint32_t textColour, std::uint32_t fillColour,
                                       std::uint32_t borders, std::int32_t numberFormat);
    /// Here: `WriteFormatted` of the same text (raw false).
    virtual void WriteFormattedAsVALUE(const char* text, FontStyles style, std::uint32_t textColour,
                                       std::uint32_t fillColour, std::uint32_t borders,
                                       std::int32_t numberFormat);
    /// Here: -1 (no custom formats).
    virtual std::int32_t AddCustomFormat(const std::string& formatText);
    /// Here: 0.
    virtual std::int32_t GetIDForCustomFormatString(const std::string& formatText);
    /// Here: true, nothing done.
    virtual bool AddWorksheet(const std::string& name, bool makeActive);
    /// Here: true, nothing done.
    virtual bool SetActiveWorksheet(const std::string& name);
    /// Here: true, nothing done.
    virtual bool SetCurrentCell(const std::string& cellName);
    /// Here: true, nothing done.
    virtual bool SetCurrentCell(std::uint32_t row, std::uint32_t column);
    /// Here: nothing done.
    virtual void SetNamedSheetHiddenState(const std::string& name, bool hidden);

    /// The currency of a value: whole units truncated toward zero, ten-thousandths of the rest
    /// truncated toward zero (1.23456 gives 1.2345, -1.5 gives -1.5). Values beyond the 32-bit
    /// range of units are held to it. Thread-safe.
    static COleCurrency CurrencyFromDouble(double value);

protected:
    /// Sends nothing: a formatted writer puts its values itself.
    void SendToFile(const CString& text) override;
};
