// Tests of CWorkbook's model: sheets, formats, fonts, number formats and colours.
#include "orvane/platform/Workbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorkbookTestSupport.h"

namespace
{

using namespace Orvane::Platform;

using BookPtr = Orvane::Test::WorkbookPtr;

TEST(WorkbookTest, FactoriesGiveTheTwoFormatsWithTheirDefaultFont)
{
    BookPtr xml(xlCreateXMLBookA());
    BookPtr binary(xlCreateBookA());
    ASSERT_TRUE(xml && binary);
    EXPECT_TRUE(xml->isXml());
    EXPECT_FALSE(binary->isXml());
    EXPECT_EQ(0, xml->sheetCount());
    // A new book already holds one font and one format, both at index 0. Objects that a caller
    // adds therefore start at index 1.
    ASSERT_EQ(1, xml->fontSize());
    EXPECT_STREQ("Calibri", xml->font(0)->name());
    EXPECT_EQ(11, xml->font(0)->size());
    ASSERT_EQ(1, binary->fontSize());
    EXPECT_STREQ("Arial", binary->font(0)->name());
    EXPECT_EQ(10, binary->font(0)->size());
    EXPECT_FALSE(binary->font(0)->bold());
    EXPECT_EQ(UNDERLINE_NONE, binary->font(0)->underline());
    EXPECT_EQ(SCRIPT_NORMAL, binary->font(0)->script());
    EXPECT_EQ(1, binary->formatSize());
    // Compares pointers: the default format refers to the book's font itself, not to an equal
    // copy.
    EXPECT_EQ(binary->font(0), binary->format(0)->font());
    // An index that is out of range on either side gives null, so loops may probe without a
    // separate size check.
    EXPECT_EQ(nullptr, binary->font(1));
    EXPECT_EQ(nullptr, binary->font(-1));
}

TEST(WorkbookTest, SheetsAreAddedDeletedAndFoundByIndex)
{
    BookPtr book(xlCreateXMLBookA());
    CWorksheet* a = book->addSheet("A");
    CWorksheet* b = book->addSheet("B");
    CWorksheet* c = book->addSheet("C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(3, book->sheetCount());
    EXPECT_EQ(b, book->getSheet(1));
    EXPECT_STREQ("B", book->getSheet(1)->name());
    // Removing the middle sheet moves C down to index 1, while the pointers to A and C stay
    // usable.
    EXPECT_TRUE(book->delSheet(1));
    EXPECT_EQ(2, book->sheetCount());
    EXPECT_EQ(a, book->getSheet(0));
    EXPECT_EQ(c, book->getSheet(1));
    EXPECT_EQ(nullptr, book->getSheet(2));
    EXPECT_FALSE(book->delSheet(2));
    EXPECT_FALSE(book->delSheet(-1));
    // Deletes from the back, because each deletion shifts the later indexes down. Counting upwards
    // would skip sheets. The last one can go too, leaving a book without sheets.
    for (int i = book->sheetCount() - 1; i >= 0; --i)
        EXPECT_TRUE(book->delSheet(i));
    EXPECT_EQ(0, book->sheetCount());
}

TEST(WorkbookTest, SheetNamesThatFilesCannotHoldAreRefused)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // The longest accepted name has 31 characters, and the row after it has 32. An apostrophe is
    // refused at either end but allowed inside, as in "it's". "DATA" is a legal name in itself and
    // fails because "Data" from the first row is already taken, compared without regard to case.
    const Case cases[] = {
        {"Data", true},
        {"Ergebnisse \xC3\xA4\xC3\xB6\xC3\xBC", true},
        {"1234567890123456789012345678901", true},
        {"12345678901234567890123456789012", false},
        {"", false},
        {"a[b", false},
        {"a]b", false},
        {"a:b", false},
        {"a*b", false},
        {"a?b", false},
        {"a/b", false},
        {"a\\b", false},
        {"'quoted", false},
        {"quoted'", false},
        {"it's", true},
        {"DATA", false},
    };
    // Shared by all rows, so their order matters: the last one needs the sheet that the first one
    // added.
    BookPtr book(xlCreateXMLBookA());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWorksheet* sheet = book->addSheet(c.name);
        EXPECT_EQ(c.accepted, sheet != nullptr);
        if (!c.accepted)
        {
            // "ok" is the text for no error, so a refusal must leave some other message.
            EXPECT_STRNE("ok", book->errorMessage());
        }
    }
    EXPECT_EQ(nullptr, book->addSheet(nullptr));
}

TEST(WorkbookTest, FormatsAndFontsAreOwnedWithStablePointers)
{
    BookPtr book(xlCreateBookA());
    CCellFormat* first = book->addFormat();
    CCellFont* font = book->addFont();
    // Adds enough objects to make a growing array move its elements. The pointers taken before
    // must still be the ones that the book returns.
    for (int i = 0; i < 1000; ++i)
    {
        book->addFormat();
        book->addFont();
    }
    EXPECT_EQ(first, book->format(1));
    EXPECT_EQ(font, book->font(1));
    // The default font, the one added first and the 1000 of the loop.
    EXPECT_EQ(1002, book->fontSize());
    EXPECT_TRUE(first->setFont(font));
    EXPECT_EQ(font, first->font());

    BookPtr other(xlCreateBookA());
    // A font has to belong to the same book as the format. A refused font leaves the earlier one
    // in place, as the last check shows.
    EXPECT_FALSE(first->setFont(other->font(0)));
    EXPECT_FALSE(first->setFont(nullptr));
    EXPECT_EQ(font, first->font());
}

TEST(WorkbookTest, ANewFormatHasNoBordersNoFillAndTheGeneralNumberFormat)
{
    BookPtr book(xlCreateBookA());
    CCellFormat* format = book->addFormat();
    EXPECT_EQ(NUMFORMAT_GENERAL, format->numFormat());
    EXPECT_EQ(BORDERSTYLE_NONE, format->borderLeft());
    EXPECT_EQ(BORDERSTYLE_NONE, format->borderDiagonal());
    EXPECT_EQ(FILLPATTERN_NONE, format->fillPattern());
    // Sets the four sides at once and leaves the diagonal alone. Single sides can be changed
    // afterwards without touching the others.
    format->setBorder(BORDERSTYLE_MEDIUM);
    EXPECT_EQ(BORDERSTYLE_MEDIUM, format->borderLeft());
    EXPECT_EQ(BORDERSTYLE_MEDIUM, format->borderRight());
    EXPECT_EQ(BORDERSTYLE_MEDIUM, format->borderTop());
    EXPECT_EQ(BORDERSTYLE_MEDIUM, format->borderBottom());
    EXPECT_EQ(BORDERSTYLE_NONE, format->borderDiagonal());
    format->setBorderTop(BORDERSTYLE_NONE);
    EXPECT_EQ(BORDERSTYLE_NONE, format->borderTop());
    EXPECT_EQ(BORDERSTYLE_MEDIUM, format->borderBottom());
}

TEST(WorkbookTest, CustomNumberFormatsGetIdsFrom164)
{
    BookPtr book(xlCreateXMLBookA());
    // Ids below 164 are left to the built-in formats. Asking again for the same code returns its
    // id without using up a new one, but the comparison minds case, so "HH:MM:SS.0" counts as
    // another format and gets 166.
    EXPECT_EQ(164, book->addCustomNumFormat("hh:mm:ss.0"));
    EXPECT_EQ(165, book->addCustomNumFormat("0.000"));
    EXPECT_EQ(164, book->addCustomNumFormat("hh:mm:ss.0"));
    EXPECT_EQ(166, book->addCustomNumFormat("HH:MM:SS.0"));
    // An empty code gives 0, the id of "General", and takes no new id: 167 is still unknown below.
    EXPECT_EQ(0, book->addCustomNumFormat(""));
    EXPECT_STREQ("0.000", book->numFormatCode(165));
    EXPECT_STREQ("General", book->numFormatCode(0));
    EXPECT_STREQ("0.00", book->numFormatCode(2));
    EXPECT_STREQ("@", book->numFormatCode(49));
    EXPECT_EQ(nullptr, book->numFormatCode(50));
    EXPECT_EQ(nullptr, book->numFormatCode(167));

    CCellFormat* format = book->addFormat();
    EXPECT_TRUE(format->setNumFormat(165));
    EXPECT_TRUE(format->setNumFormat(49));
    // An id that the book does not know is refused and the format keeps its last good one, here
    // 49.
    EXPECT_FALSE(format->setNumFormat(167));
    EXPECT_FALSE(format->setNumFormat(-1));
    EXPECT_EQ(49, format->numFormat());
}

TEST(WorkbookTest, ColoursPackAndUnpack)
{
    BookPtr book(xlCreateBookA());
    // Values that no colour part can have, so that an output left unwritten would show.
    int r = -1, g = -1, b = -1;
    // Without RGB mode colours are the nearest index of the standard palette.
    EXPECT_EQ(10u, book->colorPack(255, 0, 0));
    EXPECT_EQ(8u, book->colorPack(1, 2, 3));
    book->colorUnpack(10, &r, &g, &b);
    EXPECT_EQ(255, r);
    EXPECT_EQ(0, g);
    EXPECT_EQ(0, b);

    book->setRgbMode(true);
    EXPECT_TRUE(book->rgbMode());
    // In RGB mode the parts are packed as 0xFFRRGGBB: 255, 128, 0 become FF, 80 and 00 behind a
    // top byte of FF.
    const std::uint32_t orange = book->colorPack(255, 128, 0);
    EXPECT_EQ(0xFFFF8000u, orange);
    book->colorUnpack(orange, &r, &g, &b);
    EXPECT_EQ(255, r);
    EXPECT_EQ(128, g);
    EXPECT_EQ(0, b);
    // Parts outside 0 to 255 are brought to the nearer end and do not spill into their neighbours:
    // 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(0xFFFFFFFFu, book->colorPack(300, 256, 999));
    EXPECT_EQ(0xFF000000u, book->colorPack(-5, 0, 0));

    struct Case
    {
        std::uint32_t color;
        int red, green, blue;
    };
    // RGB mode is still on, yet these small numbers are read as palette indexes. 64 and 65 lie
    // past the palette's last entry, 63, and give black and white. Numbers that are neither an
    // index nor a packed colour give black.
    const Case cases[] = {{8, 0, 0, 0},           {9, 255, 255, 255}, {22, 0xC0, 0xC0, 0xC0},
                          {63, 0x33, 0x33, 0x33}, {64, 0, 0, 0},      {65, 255, 255, 255},
                          {0x7FFF, 0, 0, 0},      {0x12345, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.color);
        book->colorUnpack(c.color, &r, &g, &b);
        EXPECT_EQ(c.red, r);
        EXPECT_EQ(c.green, g);
        EXPECT_EQ(c.blue, b);
    }
    // Parts that the caller does not want may be null. The last row left g at 0, so the 128 proves
    // that it was written by this call.
    book->colorUnpack(orange, nullptr, &g, nullptr);
    EXPECT_EQ(128, g);
}

TEST(WorkbookTest, FontsKeepWhatIsSetAndRefuseBadValues)
{
    BookPtr book(xlCreateBookA());
    // A new font starts as a copy of the book's default, hence the name Arial before anything is
    // set.
    CCellFont* font = book->addFont();
    EXPECT_STREQ("Arial", font->name());
    EXPECT_TRUE(font->setName("Liberation Sans"));
    // A refused name or size reports false and keeps the value set before it.
    EXPECT_FALSE(font->setName(""));
    EXPECT_FALSE(font->setName(nullptr));
    EXPECT_STREQ("Liberation Sans", font->name());
    EXPECT_TRUE(font->setSize(14));
    EXPECT_FALSE(font->setSize(0));
    EXPECT_EQ(14, font->size());
    font->setBold(true);
    font->setItalic(true);
    font->setStrikeOut(true);
    font->setUnderline(UNDERLINE_SINGLE);
    font->setScript(SCRIPT_SUPER);
    // RGB mode is off in a new book, so red is stored as palette index 10.
    font->setColor(book->colorPack(255, 0, 0));
    EXPECT_TRUE(font->bold());
    EXPECT_TRUE(font->italic());
    EXPECT_TRUE(font->strikeOut());
    EXPECT_EQ(UNDERLINE_SINGLE, font->underline());
    EXPECT_EQ(SCRIPT_SUPER, font->script());
    EXPECT_EQ(10u, font->color());
    // The default font is not changed by its copies.
    EXPECT_FALSE(book->font(0)->bold());
}

TEST(WorkbookTest, SavingWithoutSheetsOrNameFails)
{
    BookPtr book(xlCreateXMLBookA());
    // The path itself is given, so the failure comes from the missing sheets.
    EXPECT_FALSE(book->save("/tmp/never-written.xlsx"));
    EXPECT_STRNE("ok", book->errorMessage());
    // With a sheet present, the empty file name is the one reason left for the next save to fail.
    book->addSheet("S");
    EXPECT_FALSE(book->save(""));
}

} // namespace
