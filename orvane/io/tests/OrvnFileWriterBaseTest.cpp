// Tests of the file writer base: field texts, locale separators, GetNumber and the header block.
#include "orvane/io/OrvnFileWriterBase.h"

#include "orvane/io/OrvnFileWriterCSV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "OrvnFileWriterBaseTestSupport.h"
#include "tests/support/TempDir.h"

// glibc's newlocale never frees its copy of LOCPATH, which these tests set to reach their own
// locales; LeakSanitizer reads this hook (exported, so that its runtime finds it) in sanitizer
// builds and leaves those blocks out.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // The pattern is matched against the function names in a leak's allocation stack, so only
    // blocks allocated by way of this function are left out and other leaks are still reported.
    return "leak:__argz_add_sep\n";
}

namespace
{

using Orvane::Test::ScopedUserLocale;

// Keeps every field and line end it is sent, and whether autofit was on for each field.
class RecordingWriter : public COrvnFileWriterBase
{
public:
    // The base takes this text as its file name; BaseDefaultsOpenNothing reads it back.
    RecordingWriter() : COrvnFileWriterBase("recorded") {}

    // Starts the next row at once, so a line end after the last field leaves an empty row at the
    // back. Expected lists have to include it.
    void NewLine() override
    {
        rows.emplace_back();
        SetIsNewLine(true);
    }

    // Begins with one empty row, because SendToFile appends to rows.back() and may run before the
    // first NewLine.
    std::vector<std::vector<std::string>> rows{1};
    // One entry for each field in the order sent, counted through all rows and not split by row.
    std::vector<bool> autoFit;

protected:
    // The base's write methods arrive here with the finished text. The autofit state is read at
    // this moment, since the header block switches it between fields.
    void SendToFile(const CString& text) override
    {
        rows.back().push_back(text.ToStdString());
        autoFit.push_back(IsAutoFitColumn());
        SetIsNewLine(false);
    }
};

// The checks are EXPECT and not ASSERT because ASSERT can only leave a function that returns void.
// A missing field therefore has to be handled in the return, where front() on an empty row would
// be undefined.
std::string OnlyField(const RecordingWriter& writer)
{
    EXPECT_EQ(writer.rows.size(), 1u);
    EXPECT_EQ(writer.rows.back().size(), 1u);
    return writer.rows.back().empty() ? std::string() : writer.rows.back().front();
}

TEST(OrvnFileWriterBase, TypedWritesSendTheirCText)
{
    ScopedUserLocale locale("C");
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each lambda
        // fixes one overload of Write by the type of its argument.
        void (*write)(COrvnFileWriterBase&);
        const char* expected;
    };
    // Floating point texts have at most six significant digits: 0.1 + 0.2 gives "0.3" although the
    // sum is not exactly 0.3, and 0.0001234567 gives "0.000123457". Integers keep all their
    // digits, up to the largest 64-bit value. Quotes and commas reach SendToFile unchanged, and a
    // null text counts as an empty field.
    const Case cases[] = {
        {"float", [](COrvnFileWriterBase& w) { w.Write(1.5f); }, "1.5"},
        {"double", [](COrvnFileWriterBase& w) { w.Write(0.1 + 0.2); }, "0.3"},
        {"double exponent", [](COrvnFileWriterBase& w) { w.Write(1e20); }, "1e+20"},
        {"double small", [](COrvnFileWriterBase& w) { w.Write(0.0001234567); }, "0.000123457"},
        {"double negative", [](COrvnFileWriterBase& w) { w.Write(-2.0); }, "-2"},
        {"int", [](COrvnFileWriterBase& w) { w.Write(-3); }, "-3"},
        {"unsigned long max 32", [](COrvnFileWriterBase& w) { w.Write(4294967295UL); },
         "4294967295"},
        {"unsigned long 64", [](COrvnFileWriterBase& w) { w.Write(18446744073709551615UL); },
         "18446744073709551615"},
        {"text", [](COrvnFileWriterBase& w) { w.Write(std::string("a\"b"), false); }, "a\"b"},
        {"raw text", [](COrvnFileWriterBase& w) { w.Write("x,y", true); }, "x,y"},
        {"null text",
         [](COrvnFileWriterBase& w) { w.Write(static_cast<const char*>(nullptr), false); }, ""},
        {"empty", [](COrvnFileWriterBase& w) { w.WriteEmpty(); }, ""},
        {"value text", [](COrvnFileWriterBase& w) { w.WriteAsVALUE("v"); }, "v"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingWriter writer;
        c.write(writer);
        EXPECT_EQ(OnlyField(writer), c.expected);
        EXPECT_FALSE(writer.IsNewLine());
    }
}

TEST(OrvnFileWriterBase, TimeTextHasTwoDigitPartsAndOneTenthsDigit)
{
    ScopedUserLocale locale("C");
    struct Case
    {
        // The value counts tenths of a second, so 4.0 is the digit 4. It is not simply cut off, as
        // 2.999 gives 3, but it is held between 0 and 9: -0.5 gives 0, while 9.5, 1e300 and NaN
        // give 9.
        double tenths;
        const char* expected;
    };
    // 9.991 would round up to 10 and read as ".10": the digit stops at 9.
    const Case cases[] = {{4.0, "01:02:03.4"},         {0.0, "01:02:03.0"},   {9.5, "01:02:03.9"},
                          {9.99, "01:02:03.9"},        {9.991, "01:02:03.9"}, {3.001, "01:02:03.3"},
                          {2.999, "01:02:03.3"},       {-0.5, "01:02:03.0"},  {1e300, "01:02:03.9"},
                          {std::nan(""), "01:02:03.9"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tenths);
        RecordingWriter writer;
        writer.Write(CDataGraphBaseTime{1, 2, 3, c.tenths});
        EXPECT_EQ(OnlyField(writer), c.expected);
        // A time written as a value must give the same text as a normal write, so each case goes
        // through both methods.
        RecordingWriter value;
        value.WriteAsVALUE(CDataGraphBaseTime{1, 2, 3, c.tenths});
        EXPECT_EQ(OnlyField(value), c.expected);
    }
    // Two digits are a minimum for the hours: 123 is neither cut nor wrapped into days.
    RecordingWriter longer;
    longer.Write(CDataGraphBaseTime{123, 0, 59, 1.0});
    EXPECT_EQ(OnlyField(longer), "123:00:59.1");
}

TEST(OrvnFileWriterBase, UserLocaleGivesSeparatorsWithoutChangingTheProcessLocale)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    // With a null argument setlocale only asks for the current setting. The result is copied into
    // a string because a later setlocale call may overwrite the buffer it points to.
    const std::string before = setlocale(LC_ALL, nullptr);
    {
        ScopedUserLocale locale("de_DE.UTF-8");
        RecordingWriter writer;
        writer.Write(1.5);
        writer.Write(1.5f);
        writer.Write(CDataGraphBaseTime{1, 2, 3, 4.0});
        // The German comma applies to plain numbers only; the tenths of a time still follow a
        // point.
        EXPECT_EQ(writer.rows.back(), (std::vector<std::string>{"1,5", "1,5", "01:02:03.4"}));
        // Other code in the process still reads and writes C numbers.
        EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
        EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
        // A null argument only queries. LC_GLOBAL_LOCALE means that the writes have left no locale
        // of their own set on this thread.
        EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), LC_GLOBAL_LOCALE);
    }
    {
        ScopedUserLocale locale("fi_FI.UTF-8");
        RecordingWriter writer;
        writer.Write(CDataGraphBaseTime{1, 2, 3, 4.0});
        writer.Write(2.25);
        // Finnish separates the parts of a time with points, so the time has the same character
        // between all its parts, while the number takes a comma.
        EXPECT_EQ(writer.rows.back(), (std::vector<std::string>{"01.02.03.4", "2,25"}));
    }
}

TEST(OrvnFileWriterBase, GetSystemDelimiterFollowsTheUserLocale)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    struct Case
    {
        const char* locale;
        const char* list;
        const char* time;
        const char* decimal;
    };
    const Case cases[] = {{"de_DE.UTF-8", ";", ":", ","},
                          {"en_US.UTF-8", ",", ":", "."},
                          {"fi_FI.UTF-8", ";", ".", ","},
                          {"C", ",", ":", "."},
                          // A locale that cannot be loaded leaves the C locale, as at start-up.
                          {"xx_NOWHERE.UTF-8", ",", ":", "."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // The locale changes with each case in the same process, so a delimiter remembered from an
        // earlier case would show up as a mismatch.
        ScopedUserLocale locale(c.locale);
        EXPECT_EQ(COrvnFileWriterBase::GetSystemDelimiter(COrvnFileWriterBase::eListSeparator),
                  c.list);
        EXPECT_EQ(COrvnFileWriterBase::GetSystemDelimiter(COrvnFileWriterBase::eTimeSeparator),
                  c.time);
        EXPECT_EQ(COrvnFileWriterBase::GetSystemDelimiter(COrvnFileWriterBase::eDecimalSeparator),
                  c.decimal);
        // 7 is none of the three kinds asked for above; such a value gives an empty text.
        EXPECT_EQ(COrvnFileWriterBase::GetSystemDelimiter(
                      static_cast<COrvnFileWriterBase::DelimiterType>(7)),
                  "");
    }
}

// Sets the calling thread's locale while it lives.
class ScopedThreadLocale
{
public:
    // If the locale cannot be loaded, the thread is put on the global locale and Loaded() returns
    // false, so the caller must check it before relying on the named locale.
    explicit ScopedThreadLocale(const char* name)
        : m_locale(newlocale(LC_ALL_MASK, name, nullptr)),
          m_previous(uselocale(m_locale != nullptr ? m_locale : LC_GLOBAL_LOCALE))
    {
    }
    // The previous locale goes back first, because a locale must not be freed while the thread
    // still uses it.
    ~ScopedThreadLocale()
    {
        uselocale(m_previous);
        if (m_locale != nullptr)
            freelocale(m_locale);
    }
    // A copy would free the same locale twice and restore the thread's setting twice.
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;
    bool Loaded() const { return m_locale != nullptr; }

private:
    // Has to be declared before m_previous: members are initialised in order of declaration, and
    // the uselocale call reads this one.
    locale_t m_locale;
    locale_t m_previous;
};

TEST(OrvnFileWriterBase, GetNumberReadsTheThreadLocalesNumbers)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    // The codes have their top bit set, so they are written as unsigned and cast; as 32-bit signed
    // numbers they are negative, here -2147352571.
    const std::int32_t mismatch = static_cast<std::int32_t>(0x80020005u);
    const std::int32_t overflow = static_cast<std::int32_t>(0x8002000Au);
    struct Case
    {
        const char* locale;
        const char* text;
        std::int32_t result;
        double value;
    };
    // Parentheses and a minus sign on either side make a number negative, and spaces around it are
    // ignored. Grouping and currency signs count only if they belong to the locale: "1,000" fails
    // in C, which has no grouping, and "$5" fails in German, whereas "-1.234,5 €" gives -1234.5. A
    // group separator also needs digits before it and may not be doubled, and a number too large
    // for a double has its own code.
    const Case cases[] = {
        {"en_US.UTF-8", "(1,234.5)", 0, -1234.5},
        {"en_US.UTF-8", " 1,234.5 ", 0, 1234.5},
        {"en_US.UTF-8", "12-", 0, -12.0},
        {"en_US.UTF-8", "$1,000.25", 0, 1000.25},
        {"en_US.UTF-8", "1e3", 0, 1000.0},
        {"en_US.UTF-8", "1,,5", mismatch, 0.0},
        {"en_US.UTF-8", ",5", mismatch, 0.0},
        {"en_US.UTF-8", "0x10", mismatch, 0.0},
        {"en_US.UTF-8", "1e999", overflow, 0.0},
        {"en_US.UTF-8", "", mismatch, 0.0},
        {"de_DE.UTF-8", "1.234,5", 0, 1234.5},
        {"de_DE.UTF-8", "-1.234,5 €", 0, -1234.5},
        {"de_DE.UTF-8", "2,5-", 0, -2.5},
        {"de_DE.UTF-8", "$5", mismatch, 0.0},
        {"C", "1.5", 0, 1.5},
        {"C", "1,000", mismatch, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        ScopedThreadLocale locale(c.locale);
        ASSERT_TRUE(locale.Loaded());
        // 42.0 is not the expected value of any case, so a failing call that stored something,
        // even 0.0, would be noticed.
        double value = 42.0;
        EXPECT_EQ(COrvnFileWriterBase::GetNumber(CString(c.text), &value), c.result);
        // A failure stores nothing.
        EXPECT_EQ(value, c.result == 0 ? c.value : 42.0);
    }
}

TEST(OrvnFileWriterBase, HeaderBlockRows)
{
    RecordingWriter writer;
    // A null name leaves its label alone in the row, without an empty second field. 3725.5 seconds
    // are 1 hour (3600), 2 minutes (120) and 5.5 seconds, hence "01:02:05.50"; a negative time
    // becomes "n/a". Of the two empty rows at the end, the first is a blank line and the second is
    // the open row where the caller's data begins.
    writer.WriteCSVXLSHeader(nullptr, "run.res", nullptr, 3725.5, -1.0);
    const std::vector<std::vector<std::string>> expected = {{"OVM File:"},
                                                            {"RES File:", "run.res"},
                                                            {"ANA File:"},
                                                            {"Sim. Duration:", "01:02:05.50"},
                                                            {"Sim. Elapsed:", "n/a"},
                                                            {},
                                                            {}};
    EXPECT_EQ(writer.rows, expected);

    struct Case
    {
        const char* dataFile;
        const char* label;
    };
    // The label depends on the end of the data file's name, without regard to case, and "res"
    // counts even with no dot before it. Anything else, including a null name, is labelled ODR.
    const Case cases[] = {{"run.odr", "ODR File:"},
                          {"run", "ODR File:"},
                          {"RUN.Res", "RES File:"},
                          {nullptr, "ODR File:"},
                          {"res", "RES File:"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dataFile != nullptr ? c.dataFile : "(none)");
        RecordingWriter labelled;
        labelled.WriteCSVXLSHeader("m.ovm", c.dataFile, "a.ana", 0.0, 61.25);
        // Stops the test here if rows are missing, since the checks below index them directly.
        ASSERT_GE(labelled.rows.size(), 5u);
        EXPECT_EQ(labelled.rows[0], (std::vector<std::string>{"OVM File:", "m.ovm"}));
        // Only the label is compared, because the row has no second field when the name is null.
        EXPECT_EQ(labelled.rows[1].front(), c.label);
        EXPECT_EQ(labelled.rows[2], (std::vector<std::string>{"ANA File:", "a.ana"}));
        // Zero is a valid duration and gives a full time text; it is not treated like the negative
        // value above. 61.25 seconds carry over into 1 minute and 1.25 seconds.
        EXPECT_EQ(labelled.rows[3], (std::vector<std::string>{"Sim. Duration:", "00:00:00.00"}));
        EXPECT_EQ(labelled.rows[4], (std::vector<std::string>{"Sim. Elapsed:", "00:01:01.25"}));
    }
}

TEST(OrvnFileWriterBase, HeaderWritesFileNamesWithAutofitOffAndRestoresIt)
{
    RecordingWriter writer;
    writer.WriteCSVXLSHeader("m.ovm", "r.res", "a.ana", 1.0, 2.0);
    // Label, name, label, name, label, name, then the two times with their labels.
    const std::vector<bool> expected = {true,  false, true, false, true,
                                        false, true,  true, true,  true};
    EXPECT_EQ(writer.autoFit, expected);
}

TEST(OrvnFileWriterBase, HeaderGoldenFileThroughTheCSVWriter)
{
    ORVANE_REQUIRE_TEST_LOCALES();
    // Fixes the separators the stored file was made with: a comma between fields and a decimal
    // point.
    ScopedUserLocale locale("en_US.UTF-8");
    Orvane::Test::TempDir dir;
    COrvnFileWriterCSV writer;
    ASSERT_TRUE(writer.OpenFile(dir.File("header.csv"), true));
    writer.WriteCSVXLSHeader(nullptr, "run.res", nullptr, 3725.5, -1.0);
    // The row after the header puts the block's closing line ends into the comparison, as they
    // decide where this value appears.
    writer.Write(1.5);
    writer.NewLine();
    // The file is closed before it is read back, so that everything written has reached it.
    ASSERT_TRUE(writer.CloseFile());
    EXPECT_EQ(
        Orvane::Test::ReadFile(dir.File("header.csv")),
        Orvane::Test::ReadFile(std::string(ORVANE_TEST_DATA_DIR) + "/filewriter_header_en_US.csv"));
}

TEST(OrvnFileWriterBase, BaseDefaultsOpenNothing)
{
    RecordingWriter writer;
    // RecordingWriter overrides none of the methods called here, so the answers are those of the
    // base: opening and closing report success although nothing is open, while WriteBuffer reports
    // failure.
    EXPECT_TRUE(writer.OpenFile("anything", true));
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_TRUE(writer.CloseFile());
    EXPECT_FALSE(writer.WriteBuffer(nullptr));
    EXPECT_EQ(writer.GetFileName(), "recorded");
    writer.SetFileName("other");
    // Copied after the rename, so the copy must carry the current name and not the one from the
    // constructor.
    RecordingWriter copy(writer);
    EXPECT_EQ(copy.GetFileName(), "other");
    EXPECT_STREQ(COrvnFileWriterBase::headingOvmFile, "OVM File:");
    EXPECT_STREQ(COrvnFileWriterBase::headingSimDuration, "Sim. Duration:");
}

TEST(OrvnFileWriterException, KeepsItsMessage)
{
    const COrvnFileWriterException empty;
    EXPECT_STREQ(empty.GetMessage(), "");
    COrvnFileWriterException error("disk full");
    EXPECT_STREQ(error.GetMessage(), "disk full");
    COrvnFileWriterException copy(error);
    // Changing the original after copying shows that the copy holds its own text; the assignment
    // below then replaces that text.
    error.SetMessage("other");
    EXPECT_STREQ(copy.GetMessage(), "disk full");
    copy = error;
    EXPECT_STREQ(copy.GetMessage(), "other");
    // A null message is stored as an empty one, so GetMessage still returns a string that can be
    // read.
    copy.SetMessage(nullptr);
    EXPECT_STREQ(copy.GetMessage(), "");
}

} // namespace
