// Tests of the Orvane::Xml helper functions over real TinyXML documents.
#include "orvane/io/Xml.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <locale>
#include <stdexcept>
#include <string>

#include "Process.h"
#include "TempDir.h"
#include "tests/support/ScopedGlobalLocale.h"

namespace
{

using namespace Orvane::Xml;

// The returned element belongs to the document, so the document must outlive every use of the
// reference. A parse error is recorded as a test failure, while a missing root throws because
// there is nothing to refer to.
const TiXmlElement& Parse(TiXmlDocument& document, const char* text)
{
    document.Parse(text);
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* root = document.RootElement();
    if (!root)
        throw std::runtime_error("no root element");
    return *root;
}

// Turns the raised message into a value, so that one comparison checks both that the call raised
// and what it said. An exception of another type passes through and fails the test.
std::string Message(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const XMLFormatError& error)
    {
        return error.what();
    }
    return "<nothing raised>";
}

TEST(XmlTest, CheckedChildLookupsRaiseTheirExactMessages)
{
    TiXmlDocument document;
    const TiXmlElement& root = Parse(document, "<Batch><Empty/><Item kind=\"a\"/></Batch>");
    const TiXmlNode& empty = *root.FirstChild();
    EXPECT_EQ(Message([&] { GetFirstChild_Checked(empty); }), "xml node 'Empty'has no children");
    EXPECT_EQ(Message([&] { GetFirstChild_Checked(root, "Missing"); }),
              "xml node 'Batch'has no child with name 'Missing'");
    EXPECT_EQ(Message([&] { GetFirstChild_Checked(root, "Item", "kind", "b"); }),
              "xml node 'Batch' has not child of the form <Item kind=\"b\" ...>");
    // An XMLFormatError is a standard exception with no location: its text is the message alone.
    try
    {
        // Caught through the base class here, which checks that XMLFormatError derives from it as
        // well as the fields it fills in.
        GetFirstChild_Checked(empty);
        FAIL();
    }
    catch (const Orvane::Exception::StandardException& error)
    {
        EXPECT_EQ(error.GetLevel(), 0u);
        EXPECT_TRUE(error.GetFlag());
        EXPECT_EQ(error.GetLocation(), "");
    }
    // Comparing addresses shows that the lookups return the node in the tree and not a copy. The
    // root has two children, so FirstChild is Empty and LastChild is Item.
    EXPECT_EQ(&GetFirstChild_Checked(root), root.FirstChild());
    EXPECT_EQ(&GetFirstChild_Checked(root, "Item"), root.LastChild());
    EXPECT_EQ(&GetFirstChild_Checked(root, "Item", "kind", "a"), root.LastChild());
    // The unchecked form answers null where the checked form above raised.
    EXPECT_EQ(GetFirstChild(empty), nullptr);
}

TEST(XmlTest, NameSearchMatchesAnyKindOfChildButTheAttributeSearchOnlyElements)
{
    TiXmlDocument document;
    const TiXmlElement& root = Parse(document, "<r><!--Item--><x>Item</x>"
                                               "<Item/><Item kind=\"b\"/><item kind=\"a\"/>"
                                               "<Item kind=\"a \"/><Item kind=\"a\" n=\"1\"/>"
                                               "<Item kind=\"a\" n=\"2\"/></r>");
    // The comment's content equals the name and it comes first.
    const TiXmlNode* comment = GetFirstChild(root, "Item");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(comment, nullptr);
    EXPECT_NE(comment->ToComment(), nullptr);
    EXPECT_FALSE(IsElement(*comment));
    EXPECT_FALSE(IsElementOfType(*comment, "Item"));

    // A text child is found by its content, and is no element of that type.
    const TiXmlNode* x = root.FirstChildElement("x");
    const TiXmlNode* text = GetFirstChild(*x, "Item");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->ToText(), nullptr);
    EXPECT_FALSE(IsElementOfType(*text, "Item"));
    EXPECT_TRUE(IsElementOfType(*x, "x"));
    // Tag names are compared with case, as XML requires.
    EXPECT_FALSE(IsElementOfType(*x, "X"));

    // Skips: no attribute, another value, another case of the tag, a trailing blank.
    const TiXmlNode* match = GetFirstChild(root, "Item", "kind", "a");
    ASSERT_NE(match, nullptr);
    // Two elements carry kind="a" exactly; n="1" shows that the first in document order wins.
    EXPECT_EQ(*match->ToElement()->Attribute(std::string("n")), "1");
    EXPECT_EQ(GetFirstChild(root, "Item", "kind", "c"), nullptr);
    EXPECT_EQ(GetFirstChild(root, "Item", "", ""), nullptr);
}

TEST(XmlTest, AttributesReadAsTheCScannerReadsThem)
{
    TiXmlDocument document;
    // The values are chosen for a scanner that skips leading blanks, reads the longest numeric
    // prefix and ignores the rest. For "1e3x" the int reader stops at the e and gives 1, while the
    // double reader takes 1e3 and gives 1000.
    const TiXmlElement& e =
        Parse(document, "<e empty=\"\" mixed=\"12abc\" real=\"3.7\" blank=\"  -4\" word=\"abc\""
                        " exp=\"1e3x\" big=\"1e999\"/>");
    EXPECT_EQ(GetAttribute(e, "empty"), std::string());
    EXPECT_EQ(GetAttribute(e, "missing"), boost::none);
    EXPECT_EQ(GetAttribute_Checked(e, "mixed"), "12abc");

    // An empty optional stands for two expectations: the plain getter returns none and its checked
    // twin raises.
    struct Case
    {
        const char* name;
        boost::optional<int> asInt;
        boost::optional<double> asDouble;
    };
    const Case cases[] = {
        {"empty", boost::none, boost::none},
        {"mixed", 12, 12.0},
        {"real", 3, 3.7},
        {"blank", -4, -4.0},
        {"word", boost::none, boost::none},
        {"exp", 1, 1000.0},
        {"missing", boost::none, boost::none},
    };
    // A missing attribute and an unreadable one give the same result and the same message, so
    // callers cannot tell them apart by either.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetAttributeAsInt(e, c.name), c.asInt);
        EXPECT_EQ(GetAttributeAsDouble(e, c.name), c.asDouble);
        if (c.asInt)
            EXPECT_EQ(GetAttributeAsInt_Checked(e, c.name), *c.asInt);
        else
            EXPECT_EQ(Message([&] { GetAttributeAsInt_Checked(e, c.name); }),
                      "attribute not found or is not int");
        if (c.asDouble)
            EXPECT_EQ(GetAttributeAsDouble_Checked(e, c.name), *c.asDouble);
        else
            EXPECT_EQ(Message([&] { GetAttributeAsDouble_Checked(e, c.name); }),
                      "attribute not found or is not double");
    }
    // An attribute too large for a double reads as infinity, whereas the element text 1e999 in the
    // next test is rejected.
    EXPECT_TRUE(std::isinf(*GetAttributeAsDouble(e, "big")));
    EXPECT_EQ(Message([&] { GetAttribute_Checked(e, "missing"); }), "attribute not found");
}

TEST(XmlTest, ElementTextMustBeTheWholeNumber)
{
    // The flags say whether a conversion must succeed; when one is false, the number beside it is
    // a filler that no check reads.
    struct Case
    {
        const char* text;
        bool isInt;
        int asInt;
        bool isDouble;
        double asDouble;
    };
    // The int limits are tried from both sides: 2147483647 fits, while 2147483648 fails as an int
    // and still reads as a double. The lowest int is written as -2147483647 - 1 because 2147483648
    // itself does not fit an int. A double may lack digits on one side of the point, as in ".5"
    // and "1.", but not on both, and a started exponent needs digits.
    const Case cases[] = {
        {"12", true, 12, true, 12.0},
        {"+7", true, 7, true, 7.0},
        {"-2147483648", true, -2147483647 - 1, true, -2147483648.0},
        {"2147483647", true, 2147483647, true, 2147483647.0},
        {"2147483648", false, 0, true, 2147483648.0},
        {"12abc", false, 0, false, 0},
        {"3.7", false, 0, true, 3.7},
        {".5", false, 0, true, 0.5},
        {"1.", false, 0, true, 1.0},
        {"-2.5E-3", false, 0, true, -0.0025},
        {"1e", false, 0, false, 0},
        {"1E+", false, 0, false, 0},
        {"1+", false, 0, false, 0},
        {"1-", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {".", false, 0, false, 0},
        {"1,5", false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TiXmlDocument document;
        // The temporary string lives until the end of this statement, which covers the parse. The
        // returned element points into the document, not into that string.
        const TiXmlElement& e = Parse(document, ("<v>" + std::string(c.text) + "</v>").c_str());
        EXPECT_EQ(GetTextAsStr(e), c.text);
        if (c.isInt)
            EXPECT_EQ(GetTextAsInt(e), c.asInt);
        else
            EXPECT_THROW(GetTextAsInt(e), boost::bad_lexical_cast);
        // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so the conversion
        // need not round exactly as the compiler does.
        if (c.isDouble)
            EXPECT_DOUBLE_EQ(GetTextAsDouble(e), c.asDouble);
        else
            EXPECT_THROW(GetTextAsDouble(e), boost::bad_lexical_cast);
    }
    // Written-out infinities and NaN are accepted as doubles in several spellings, although a
    // number that overflows, such as 1e999, is not.
    for (const char* word : {"inf", "-Infinity", "NaN", "INF"})
    {
        SCOPED_TRACE(word);
        TiXmlDocument document;
        const TiXmlElement& e = Parse(document, ("<v>" + std::string(word) + "</v>").c_str());
        const double value = GetTextAsDouble(e);
        // NaN is unequal even to itself, so the value is classified instead of compared.
        EXPECT_TRUE(std::isinf(value) || std::isnan(value));
        EXPECT_THROW(GetTextAsInt(e), boost::bad_lexical_cast);
    }
    // An element without text reads as the empty text, which is no number.
    TiXmlDocument document;
    // With a comment ahead of the text, GetTextAsStr returns the empty text, while GetNodeText
    // gives 12 for the same element.
    const TiXmlElement& e = Parse(document, "<v><!--12-->12</v>");
    EXPECT_EQ(GetTextAsStr(e), "");
    EXPECT_THROW(GetTextAsInt(e), boost::bad_lexical_cast);
    EXPECT_STREQ(GetNodeText(&e), "12");
}

// A global C++ locale whose decimal point is a comma and whose integers are grouped.
struct CommaNumbers : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character has the value 3, not the digit '3': it is the group size, and the last size
    // given repeats. Under this facet 1234567 would print as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

using GlobalLocale = Orvane::Test::ScopedGlobalLocale;

// Builds a lone v element, lets the callback fill it and returns its printed form. The returned
// string is a copy, needed because CStr points into the local printer's buffer.
std::string Built(const std::function<void(TiXmlNode&)>& add)
{
    auto element = CreateXmlElement("v");
    add(*element);
    TiXmlPrinter printer;
    element->Accept(&printer);
    return printer.CStr();
}

TEST(XmlTest, NumbersAreWrittenAndReadWhateverTheGlobalLocale)
{
    // The locale takes ownership of the facet, so the new has no matching delete. The guard is a
    // named object because a temporary would be gone before the first check.
    const GlobalLocale comma(std::locale(std::locale::classic(), new CommaNumbers));
    // The last argument counts significant digits, not decimals. 123.4 with 2 digits has exponent
    // 2, which is not below the precision, so it turns to scientific form; 3.14159 with 3 digits
    // becomes 3.14.
    EXPECT_EQ(Built([](TiXmlNode& n) { AddText(n, 123.4, 2); }), "<v>1.2e+02</v>\n");
    EXPECT_EQ(Built([](TiXmlNode& n) { AddText(n, 0.5, 6); }), "<v>0.5</v>\n");
    EXPECT_EQ(Built([](TiXmlNode& n) { AddText(n, 3.14159, 3); }), "<v>3.14</v>\n");
    EXPECT_EQ(Built([](TiXmlNode& n) { AddText(n, 1234567); }), "<v>1234567</v>\n");

    TiXmlDocument document;
    const TiXmlElement& e = Parse(document, "<v a=\"2.5\">1234.5</v>");
    EXPECT_EQ(GetAttributeAsDouble(e, "a"), 2.5);
    // The point is the thousands separator of the installed locale, so a reader that followed that
    // locale would not see 1234.5 here.
    EXPECT_EQ(GetTextAsDouble(e), 1234.5);
    TiXmlDocument grouped;
    // Under the installed locale 1.234 is a well-grouped 1234; the int reader must still refuse
    // it.
    EXPECT_THROW(GetTextAsInt(Parse(grouped, "<v>1.234</v>")), boost::bad_lexical_cast);
}

TEST(XmlTest, BuiltDocumentIsWellFormedForAnIndependentParser)
{
    TiXmlDocument document;
    // LinkEndChild takes ownership of the node, hence the bare new here and the release calls
    // below.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto root = CreateXmlElement(std::string("Batch"));
    // The name and the text hold characters that XML reserves, so the file is well-formed only if
    // saving escapes them.
    root->SetAttribute("name", "a<b & \"c\"");
    AddText(*root, "x < y & z");
    auto count = CreateXmlElement("Count");
    AddText(*count, 7);
    AddText(*count, 0.25, 6);
    // Kept for the checks below, since release leaves count empty. The node lives as long as the
    // document that ends up owning it.
    TiXmlElement* countRaw = count.get();
    root->LinkEndChild(count.release());
    document.LinkEndChild(root.release());

    // AddText appends after the existing children, as plain text.
    ASSERT_NE(countRaw->FirstChild(), nullptr);
    EXPECT_STREQ(countRaw->FirstChild()->Value(), "7");
    EXPECT_STREQ(countRaw->LastChild()->Value(), "0.25");
    EXPECT_FALSE(countRaw->LastChild()->ToText()->CDATA());

    Orvane::Test::TempDir dir;
    const std::string path = dir.File("built.xml");
    // Fatal on failure, because both xmllint runs read this file.
    ASSERT_TRUE(document.SaveFile(path));
    const auto lint = Orvane::Test::RunProcess({"/usr/bin/xmllint", "--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    // xmllint undoes the escaping, so the original characters must come back. normalize-space
    // trims layout whitespace around the texts, and the two texts of Count, 7 and 0.25, run
    // together as 70.25.
    const auto text =
        Orvane::Test::RunProcess({"/usr/bin/xmllint", "--xpath",
                                  "concat(/Batch/@name, '|', normalize-space(/Batch/text()[1]), "
                                  "'|', normalize-space(/Batch/Count))",
                                  path});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "a<b & \"c\"|x < y & z|70.25\n");
}

} // namespace
