// Tests of COrvnFormattedFileWriterLibXLBase: the workbook format from the name, the limits, the
// format registry and the custom number formats.
#include "orvane/io/OrvnFormattedFileWriterLibXLBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "TempDir.h"

namespace
{

using Orvane::Platform::BORDERSTYLE_MEDIUM;
using Orvane::Platform::BORDERSTYLE_NONE;
using Orvane::Platform::CCellFormat;
using Orvane::Utility::FileWriters::COrvnFormattedFileWriterLibXLBase;
using Orvane::Utility::FileWriters::LibXLCellFormatInfo;

// Opens the protected registry to the tests.
class Registry : public COrvnFormattedFileWriterLibXLBase
{
public:
    using COrvnFormattedFileWriterLibXLBase::Book;
    using COrvnFormattedFileWriterLibXLBase::ConvertLibXLFormatToCellFormatInfo;
    using COrvnFormattedFileWriterLibXLBase::COrvnFormattedFileWriterLibXLBase;
    using COrvnFormattedFileWriterLibXLBase::FindRegisteredFormat;
    using COrvnFormattedFileWriterLibXLBase::GetCellFormatInfoRegistration;
    using COrvnFormattedFileWriterLibXLBase::GetLibXLFormatRegistration;
    using COrvnFormattedFileWriterLibXLBase::GetRegisteredFormat;
    using COrvnFormattedFileWriterLibXLBase::GetRegisteredFormatCount;
    using COrvnFormattedFileWriterLibXLBase::RegisterFormat;
    // An empty body is enough, since the tests here register formats and read limits but never
    // write a cell or end a line.
    void NewLine() override {}
    void SetColumnWidthPixels(int, int) override {}
};

// The index returned when a format has no registration. With all 64 bits set it cannot be mistaken
// for a real index, which counts up from 0.
constexpr std::uint64_t kNone = ~std::uint64_t{0};

// Only the extension of the last path component decides, whatever its letter case: "/d.xlsx/a.xls"
// and "/d.xlsx/plain" are both binary workbooks. A foreign or absent extension also falls back to
// the binary format and its smaller limits.
TEST(OrvnFormattedFileWriterLibXLBase, FormatFromTheExtensionAndItsLimits)
{
    struct Case
    {
        const char* name;
        bool xml;
    };
    const Case cases[] = {
        {"Report.XLSX", true}, {"a.xlsm", true},       {"/d.xlsx/a.xls", false}, {"a.xls", false},
        {"a.csv", false},      {"noextension", false}, {"/d.xlsx/plain", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Registry writer(c.name);
        // Open means that a workbook exists in memory. It holds even for paths under /d.xlsx, a
        // directory the test never creates.
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(c.xml, writer.IsXmlFormat());
        EXPECT_EQ(c.xml, writer.Book()->isXml());
        // Construction adds no sheet of its own, so a writer starts with an empty workbook.
        EXPECT_EQ(0, writer.Book()->sheetCount());
        EXPECT_TRUE(writer.Book()->rgbMode());
        EXPECT_EQ(c.xml ? 1048576u : 65535u, writer.GetRowLimit());
        EXPECT_EQ(c.xml ? 16384u : 256u, writer.GetColumnLimit());
    }
}

TEST(OrvnFormattedFileWriterLibXLBase, ConstructingLeavesAnExistingFile)
{
    Orvane::Test::TempDir dir;
    const std::string path = dir.File("old.xlsx");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // writer is constructed.
    std::ofstream(path) << "keep me";
    {
        // The inner scope makes the destructor run as well before the file is read back, so
        // neither end of the writer's life may touch it.
        Registry writer(path);
    }
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ("keep me", content);
}

// A registration is identified by font style, text colour, fill colour, borders and number format
// together. Repeating all five returns the same pointer; changing only the number format adds an
// entry, and entries are numbered in order of registration.
TEST(OrvnFormattedFileWriterLibXLBase, SameAppearanceIsRegisteredOnce)
{
    Registry writer("book.xlsx");
    CCellFormat* first = writer.RegisterFormat(1, 0x0000FF, 0xFFFFFF, 0, 1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, writer.RegisterFormat(1, 0x0000FF, 0xFFFFFF, 0, 1));
    EXPECT_EQ(1u, writer.GetRegisteredFormatCount());

    CCellFormat* second = writer.RegisterFormat(1, 0x0000FF, 0xFFFFFF, 0, 2);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, writer.GetRegisteredFormatCount());
    // The two formats differ only in number format, so they share one font object instead of
    // adding a second identical font to the workbook.
    EXPECT_EQ(first->font(), second->font()) << "one font for both";
    EXPECT_TRUE(first->font()->bold());
    EXPECT_FALSE(first->font()->italic());
    EXPECT_STREQ("Arial", first->font()->name());
    EXPECT_EQ(10, first->font()->size());
    // Colours carry red in the lowest byte, so 0x0000FF is pure red and must match colorPack(255,
    // 0, 0).
    EXPECT_EQ(writer.Book()->colorPack(255, 0, 0), first->font()->color());

    EXPECT_EQ(first, writer.FindRegisteredFormat(1, 0x0000FF, 0xFFFFFF, 0, -1, false))
        << "-1 finds the first of that appearance";
    EXPECT_EQ(second, writer.FindRegisteredFormat(1, 0x0000FF, 0xFFFFFF, 0, 2, false));
    EXPECT_EQ(nullptr, writer.FindRegisteredFormat(1, 0x0000FF, 0xFFFFFF, 0, 3, false));
    EXPECT_EQ(2u, writer.GetRegisteredFormatCount());
    // The last argument decides what happens on a miss: with false the lookup returns null and the
    // count stays at 2, with true it registers the format and the count becomes 3.
    EXPECT_NE(nullptr, writer.FindRegisteredFormat(1, 0x0000FF, 0xFFFFFF, 0, 3, true));
    EXPECT_EQ(3u, writer.GetRegisteredFormatCount());

    EXPECT_EQ(1u, writer.GetLibXLFormatRegistration(second));
    EXPECT_EQ(kNone, writer.GetLibXLFormatRegistration(nullptr));
    // The workbook has a format of its own at index 0 that never went through RegisterFormat, so
    // it has no registration, just like a null pointer.
    EXPECT_EQ(kNone, writer.GetLibXLFormatRegistration(writer.Book()->format(0)));
    EXPECT_EQ(second, writer.GetRegisteredFormat(1));
    // Three formats are registered by now, at indexes 0 to 2, so 3 is the first index past the
    // end.
    EXPECT_EQ(nullptr, writer.GetRegisteredFormat(3));

    // Re-registering by format: the same appearance with another number format.
    EXPECT_EQ(first, writer.RegisterFormat(second, 1));
    // The appearance to copy is taken from an existing registration, so a format without one, or a
    // null pointer, yields null and adds nothing.
    EXPECT_EQ(nullptr, writer.RegisterFormat(writer.Book()->format(0), 1));
    EXPECT_EQ(nullptr, writer.RegisterFormat(nullptr, 1));
}

// A format registered with -1 keeps -1 as its registered number format, although the cell format
// itself shows 0. A lookup for 0 therefore misses it.
TEST(OrvnFormattedFileWriterLibXLBase, AnyNumberFormatIsFoundOnlyByAnyLookup)
{
    Registry writer("book.xls");
    CCellFormat* any = writer.RegisterFormat(0, 0, 0xFFFFFF, 0, -1);
    ASSERT_NE(nullptr, any);
    EXPECT_EQ(0, any->numFormat());
    EXPECT_EQ(nullptr, writer.FindRegisteredFormat(0, 0, 0xFFFFFF, 0, 0, false));
    EXPECT_EQ(any, writer.FindRegisteredFormat(0, 0, 0xFFFFFF, 0, -1, false));
}

TEST(OrvnFormattedFileWriterLibXLBase, BordersFillAndTheirDescription)
{
    struct Case
    {
        const char* name;
        // A bit mask: 1 is left, 2 right, 4 top and 8 bottom. So 5 is left plus top, and 10 is
        // right plus bottom.
        std::uint32_t borders;
        bool left, right, top, bottom;
    };
    const Case cases[] = {
        {"top and left", 5, true, false, true, false},
        {"all", 15, true, true, true, true},
        {"none", 0, false, false, false, false},
        {"right and bottom", 10, false, true, false, true},
    };
    Registry writer("book.xlsx");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCellFormat* format = writer.RegisterFormat(6, 0x00FF00, 0x80FF00, c.borders, 2);
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(c.left ? BORDERSTYLE_MEDIUM : BORDERSTYLE_NONE, format->borderLeft());
        EXPECT_EQ(c.right ? BORDERSTYLE_MEDIUM : BORDERSTYLE_NONE, format->borderRight());
        EXPECT_EQ(c.top ? BORDERSTYLE_MEDIUM : BORDERSTYLE_NONE, format->borderTop());
        EXPECT_EQ(c.bottom ? BORDERSTYLE_MEDIUM : BORDERSTYLE_NONE, format->borderBottom());
        EXPECT_EQ(Orvane::Platform::FILLPATTERN_SOLID, format->fillPattern());

        LibXLCellFormatInfo info;
        writer.ConvertLibXLFormatToCellFormatInfo(format, info);
        // The description must give back the very arguments passed to RegisterFormat, so that
        // looking up its registration leads to the same index as looking up the format pointer.
        EXPECT_EQ(6u, info.fontStyle);
        EXPECT_EQ(0x00FF00u, info.textColour);
        EXPECT_EQ(0x80FF00u, info.fillColour);
        EXPECT_EQ(c.borders, info.borders);
        EXPECT_EQ(2, info.numberFormat);
        EXPECT_EQ(format, info.format);
        EXPECT_EQ(writer.GetLibXLFormatRegistration(format),
                  writer.GetCellFormatInfoRegistration(info));
    }
    // White, 0xFFFFFF, counts as no fill and leaves the pattern off, while the fill colour used in
    // the loop gives a solid pattern.
    CCellFormat* plain = writer.RegisterFormat(0, 0, 0xFFFFFF, 0, 0);
    EXPECT_EQ(Orvane::Platform::FILLPATTERN_NONE, plain->fillPattern());
    LibXLCellFormatInfo untouched;
    // A marker value that shows whether converting a null format writes to the output; it must
    // leave it alone.
    untouched.borders = 99;
    writer.ConvertLibXLFormatToCellFormatInfo(nullptr, untouched);
    EXPECT_EQ(99u, untouched.borders);
}

TEST(OrvnFormattedFileWriterLibXLBase, CustomFormatsById)
{
    Registry writer("book.xlsx");
    const std::int32_t id = writer.AddCustomFormat("0.000");
    // Spreadsheet formats keep the ids below 164 for built-in number formats, so custom codes
    // start there.
    EXPECT_GE(id, 164);
    EXPECT_EQ(id, writer.AddCustomFormat("0.000"));
    EXPECT_EQ(id, writer.GetIDForCustomFormatString("0.000"));
    EXPECT_EQ(-1, writer.GetIDForCustomFormatString("HH:MM"));
    // "HH:MM" is looked up both before and after this call. The second lookup would succeed if
    // codes were compared without regard to letter case.
    const std::int32_t lower = writer.AddCustomFormat("hh:mm");
    EXPECT_NE(id, lower);
    EXPECT_EQ(-1, writer.GetIDForCustomFormatString("HH:MM")) << "letter case counts";
    EXPECT_EQ(lower, writer.GetIDForCustomFormatString("hh:mm"));
    EXPECT_EQ(-1, writer.AddCustomFormat("")) << "the workbook refuses an empty code";
}

} // namespace
