// Tests of COrvnFormattedFileWriterBase's plain bodies, CurrencyFromDouble and the currency and
// date value texts.
#include "orvane/io/OrvnFormattedFileWriterBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "OrvnFileWriterBaseTestSupport.h"

namespace
{

using Styles = COrvnFormattedFileWriterBase::FontStyles;

// Keeps the bodies of the formatted base and records every field and line end.
class RecordingWriter : public COrvnFormattedFileWriterBase
{
public:
    // The base class wants a file name, but the tests look only at the fields that SendToFile and
    // NewLine collect in memory.
    RecordingWriter() : COrvnFormattedFileWriterBase("unused.txt") {}
    void NewLine() override { fields.push_back("<NL>"); }
    std::vector<std::string> fields;

protected:
    // Takes the place of the base's output step, so whatever text a Write or WriteFormatted body
    // produces lands in fields, in call order. The CString is copied into a std::string through
    // its character pointer.
    void SendToFile(const CString& text) override
    {
        fields.emplace_back(static_cast<const char*>(text));
    }
};

// Each formatted call is followed by the plain call it must equal. Both writers keep their own
// list and the lists are compared as a whole, so a new pair has to be added to both in the same
// position.
TEST(OrvnFormattedFileWriterBase, FormattedWritesSendThePlainText)
{
    RecordingWriter formatted;
    RecordingWriter plain;
    const auto bold = static_cast<Styles>(COrvnFormattedFileWriterBase::e_fontBold);
    formatted.WriteFormatted(2.5, bold, 0x0000FF, 0xFFFFFF,
                             COrvnFormattedFileWriterBase::e_borderAll, 2);
    plain.Write(2.5);
    formatted.WriteFormatted(7, bold, 0, 0, 1, 1);
    plain.Write(7);
    formatted.WriteFormatted(9ul, bold, 0, 0, 1, 1);
    plain.Write(9ul);
    formatted.WriteFormatted(1.25f, bold, 0, 0, 1, 2);
    plain.Write(1.25f);
    formatted.WriteFormatted(CDataGraphBaseTime{1, 2, 3, 4.0}, bold, 0, 0, 1, 0);
    plain.Write(CDataGraphBaseTime{1, 2, 3, 4.0});
    formatted.WriteFormatted(std::string("a"), bold, 0, 0, 1, 0, true);
    plain.Write(std::string("a"), true);
    formatted.WriteFormattedAsVALUE("v", bold, 0, 0, 1, 0);
    plain.Write("v", false);
    formatted.WriteEmptyFormatted(bold, 0, 0, 15);
    plain.Write("", false);
    EXPECT_EQ(plain.fields, formatted.fields);
    // Equal lists alone would also pass if both writers produced the same wrong text, so one
    // literal value is pinned as well.
    EXPECT_EQ("2.5", formatted.fields.front());
}

// Records the formatted empty writes that BlankLineFormatted issues.
class BorderRecorder : public RecordingWriter
{
public:
    using COrvnFormattedFileWriterBase::WriteFormatted;
    // Replaces the text overload without passing the call on, so nothing reaches fields. The
    // checks inside hold for every cell BlankLineFormatted issues here; only the border mask
    // varies, and it is kept for the test to compare.
    void WriteFormatted(const std::string& text, Styles style, std::uint32_t textColour,
                        std::uint32_t fillColour, std::uint32_t borders, std::int32_t numberFormat,
                        bool raw) override
    {
        EXPECT_EQ("", text);
        EXPECT_EQ(0u, static_cast<std::uint32_t>(style));
        EXPECT_EQ(0u, textColour);
        EXPECT_EQ(0x00FF00u, fillColour);
        EXPECT_EQ(49, numberFormat);
        EXPECT_FALSE(raw);
        seenBorders.push_back(borders);
    }
    std::vector<std::uint32_t> seenBorders;
};

// The vector {1, 0, 2} must give three cells, the zero mask included, and the empty vector none.
// The single value 12 then adds exactly one cell, which makes the list {1, 0, 2, 12}.
TEST(OrvnFormattedFileWriterBase, BlankLineFormattedWritesOneCellPerBorderAndKeepsTheLine)
{
    BorderRecorder writer;
    writer.BlankLineFormatted(0x00FF00, std::vector<std::uint32_t>{1, 0, 2});
    EXPECT_EQ((std::vector<std::uint32_t>{1, 0, 2}), writer.seenBorders);
    writer.BlankLineFormatted(0x00FF00, std::vector<std::uint32_t>{});
    writer.BlankLineFormatted(0x00FF00, 12u);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 0, 2, 12}), writer.seenBorders);
    EXPECT_TRUE(writer.fields.empty()) << "no line end";
}

// The base reports success even for a cell reference that cannot be parsed or lies far outside a
// sheet, so callers learn nothing about validity from it. Note the two different answers for a
// custom format: -1 from adding, 0 from looking up.
TEST(OrvnFormattedFileWriterBase, WorksheetOperationsSucceedWithoutEffect)
{
    RecordingWriter writer;
    EXPECT_EQ(-1, writer.AddCustomFormat("0.000"));
    EXPECT_EQ(0, writer.GetIDForCustomFormatString("0.000"));
    EXPECT_TRUE(writer.AddWorksheet("Data", true));
    EXPECT_TRUE(writer.SetActiveWorksheet("Other"));
    EXPECT_TRUE(writer.SetCurrentCell("not a cell"));
    EXPECT_TRUE(writer.SetCurrentCell(5000000u, 5000000u));
    writer.SetNamedSheetHiddenState("Data", true);
    EXPECT_TRUE(writer.fields.empty());
}

TEST(OrvnFormattedFileWriterBase, CurrencyFromDoubleTruncatesTowardZero)
{
    struct Case
    {
        const char* name;
        double value;
        // The expected m_cur, which counts ten-thousandths of a unit: 1.23456 becomes 12345.6 and
        // is cut to 12345. For -0.00019 the cut gives -1, where rounding down would give -2.
        std::int64_t tenThousandths;
    };
    const Case cases[] = {
        {"four decimals kept", 1.23456, 12345},
        {"negative half", -1.5, -15000},
        {"below a ten-thousandth", 0.00009, 0},
        {"large", 99999.99999, 999999999},
        {"negative fraction", -0.00019, -1},
        {"zero", 0.0, 0},
        {"beyond the units", 1e12, 2147483647LL * 10000},
        {"not a number", std::nan(""), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tenThousandths,
                  COrvnFormattedFileWriterBase::CurrencyFromDouble(c.value).m_cur);
    }
}

TEST(OrvnFormattedFileWriterBase, CurrencyAndDateTextsInTheCLocale)
{
    // Has to be in place before the first Format call, because the decimal separator and the date
    // order come from the user locale.
    Orvane::Test::ScopedUserLocale locale("C");
    struct Case
    {
        const char* name;
        std::int64_t value;
        const char* text;
    };
    const Case currencies[] = {
        {"fraction trimmed", 12345, "1.2345"},
        {"half", -15000, "-1.5"},
        {"whole", 20000, "2"},
        {"zero", 0, "0"},
        {"small negative", -1, "-0.0001"},
        {"most negative", std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const Case& c : currencies)
    {
        SCOPED_TRACE(c.name);
        COleCurrency currency;
        // Set directly rather than through a double, which could not carry the most negative
        // value's neighbours exactly. That value also has no positive counterpart in 64 bits, so
        // formatting cannot simply negate it.
        currency.m_cur = c.value;
        EXPECT_EQ(c.text, currency.Format());
    }

    // Day 0 is 30 December 1899, so 1.0 is the 31st. A whole number prints the date alone, a bare
    // fraction the time alone, and 2.25 prints both.
    EXPECT_EQ("12/31/99", COleDateTime(1.0).Format());
    EXPECT_EQ("01/01/00 06:00:00", COleDateTime(2.25).Format());
    EXPECT_EQ("12:00:00", COleDateTime(0.5).Format());
    // For negative values the whole part counts days back while the fraction still runs forward
    // from midnight: -1.25 is 29 December at 06:00.
    EXPECT_EQ("12/29/99 06:00:00", COleDateTime(-1.25).Format());
    EXPECT_EQ("03/01/00", COleDateTime(61.0).Format()) << "1900 is no leap year";
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    EXPECT_EQ("", nullDate.Format());
    // The status outranks the value: 1.0 is a valid day, yet the text reports an invalid date. The
    // value 3e6 gets the same text because it lies past the year 9999.
    COleDateTime invalid(1.0);
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ("Invalid DateTime", invalid.Format());
    EXPECT_EQ("Invalid DateTime", COleDateTime(3e6).Format());
}

TEST(OrvnFormattedFileWriterBase, CurrencyTextUsesTheUserDecimalSeparator)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    Orvane::Test::ScopedUserLocale locale("de_DE.UTF-8");
    // Units and ten-thousandths are given separately and both carry the sign: -1 and -5000 make
    // -1.5.
    COleCurrency currency(-1, -5000);
    EXPECT_EQ("-1,5", currency.Format());
    RecordingWriter writer;
    writer.WriteFormatted(currency, COrvnFormattedFileWriterBase::e_fontRegular, 0, 0, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"-1,5"}), writer.fields);
    EXPECT_EQ("31.12.1899", COleDateTime(1.0).Format());
}

} // namespace
