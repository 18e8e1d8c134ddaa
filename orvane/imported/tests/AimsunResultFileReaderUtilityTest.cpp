// Tests of the node-level helpers of the result readers, over real documents and a faulty reader.
#include "orvane/imported/AimsunResultFileReaderUtility.h"

#include <boost/exception/get_error_info.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/TempDir.h"

using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;
using Utility = AimsunResultFileReaderUtility;
using testing::_;
using testing::DoAll;
using testing::NiceMock;
using testing::Return;
using testing::SetArgPointee;

namespace
{

// Checks the helpers that walk an XML reader node by node, read element text and attributes, and
// convert between UTF-8 and wide strings. Some tests write a small document to a temporary
// directory and run the helpers over a real reader; its position carries over between calls, so
// the order of calls within a test matters. Others script a mock reader to fail at a chosen call
// and pin down how that failure comes out: as a return value, a trace on standard output or an
// exception with the code. Standard output is captured because the search prints nodes it passes.
ATL::CComPtr<IXmlReader> ReaderOver(const TempDir& dir, const std::string& xml)
{
    const std::string path = dir.File("doc.xml");
    WriteFile(path, xml);
    ATL::CComPtr<IStream> stream;
    EXPECT_EQ(SHCreateStreamOnFileA(path.c_str(), STGM_READ, &stream), S_OK);
    ATL::CComPtr<IXmlReader> reader;
    EXPECT_EQ(CreateXmlReader(&reader), S_OK);
    // The local stream pointer is released on return, so the reader has to hold its own reference
    // to the input from here on.
    EXPECT_EQ(reader->SetInput(stream), S_OK);
    return reader;
}

std::string LocalName(IXmlReader& reader)
{
    // The name belongs to the reader and lasts only until it moves on, so it is copied into a
    // string at once. It comes without its prefix and in the spelling of the document.
    const wchar_t* name = nullptr;
    EXPECT_EQ(reader.GetLocalName(&name, nullptr), S_OK);
    return Utility::WCHAR2String(name);
}

TEST(AimsunResultFileReaderUtility, NameEqualityAndOrderIgnoreLetterCase)
{
    const Orvane::Utility::ILessStrings less;
    EXPECT_TRUE(Utility::IsTag("Frame", "FRAME"));
    EXPECT_FALSE(Utility::IsTag("FRAME", "FRAMES"));
    // Two names count as the same map key when neither sorts before the other, so both directions
    // are checked.
    EXPECT_FALSE(less("Id", "iD"));
    EXPECT_FALSE(less("iD", "Id"));
    // Once case is folded, "ab" is a prefix of "ABC" and sorts first. A plain byte comparison
    // would give the opposite, as 'a' is 97 and 'A' is 65.
    EXPECT_TRUE(less("ab", "ABC"));
    EXPECT_FALSE(less("ABC", "ab"));
    // The first byte of the right-hand text is 0xC3, which is 195 unsigned but -61 as a signed
    // char. Non-ASCII bytes must sort after the letters, which a signed comparison would reverse.
    EXPECT_TRUE(less("Z", "\xc3\xa9"));
}

// Each search continues from the node where the previous one stopped, so the same name can be
// asked for twice to reach two successive elements.
TEST(AimsunResultFileReaderUtility, LocateFindsDeeperAndLaterElementsAndTracesWhatItPasses)
{
    TempDir dir;
    ATL::CComPtr<IXmlReader> reader =
        ReaderOver(dir, "<?xml version=\"1.0\"?>\n<ROOT>\n <STATIC><x:A xmlns:x=\"u\"/><!--note-->"
                        "<![CDATA[raw]]><?pi data?></STATIC>\n <DYNAMIC><FRAME TIME=\"1\">t</FRAME>"
                        "<frame/></DYNAMIC></ROOT>");
    testing::internal::CaptureStdout();
    // The match ignores case and stops at the outer FRAME, two levels below the root. The second
    // search then passes the text "t" and the end tag before it reaches the empty frame element.
    EXPECT_EQ(Utility::ReadLocateElement(reader, "frame"), 1);
    EXPECT_EQ(LocalName(*reader), "FRAME");
    EXPECT_EQ(Utility::ReadLocateElement(reader, "FRAME"), 1);
    EXPECT_EQ(LocalName(*reader), "frame");
    // The reader is already past STATIC, so this runs to the end of the input and gives 0, the
    // result for "not found".
    EXPECT_EQ(Utility::ReadLocateElement(reader, "A"), 0);
    // Start tags that do not match leave no line, and neither does the XML declaration. The empty
    // x:A has no end tag and so no "End Element" line either. Ordinary text such as "t" is traced
    // under the same "Whitespace text" label as blanks.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Whitespace text: >\n <\nComment: note\nCDATA: raw\n"
              "Processing Instruction name:pi value:data\nEnd Element: STATIC\n"
              "Whitespace text: >\n <\nWhitespace text: >t<\nEnd Element: FRAME\n"
              "End Element: DYNAMIC\nEnd Element: ROOT\n");
}

TEST(AimsunResultFileReaderUtility, LocateComparesPrefixedNamesWhole)
{
    TempDir dir;
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<r xmlns:p=\"u\"><p:A/><p:a>x</p:a></r>");
    testing::internal::CaptureStdout();
    // Prefix and local name are compared as one text without regard to case, so "p:a" stops at
    // p:A, and "P:A" then stops at p:a. The third search finds nothing left.
    EXPECT_EQ(Utility::ReadLocateElement(reader, "p:a"), 1);
    EXPECT_EQ(Utility::ReadLocateElement(reader, "P:A"), 1);
    EXPECT_EQ(Utility::ReadLocateElement(reader, "p:a"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Whitespace text: >x<\nEnd Element: p:a\nEnd Element: r\n");

    ATL::CComPtr<IXmlReader> second = ReaderOver(dir, "<r xmlns:p=\"u\"><p:a>x</p:a><a/></r>");
    testing::internal::CaptureStdout();
    // A name without a prefix does not match p:a, although the local part is equal. The trace
    // shows that element being passed before the search stops at the plain one.
    EXPECT_EQ(Utility::ReadLocateElement(second, "a"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Whitespace text: >x<\nEnd Element: p:a\n");
}

TEST(AimsunResultFileReaderUtility, ReadTextNodeGivesTextThenEnd)
{
    TempDir dir;
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<R><NAME>Main road</NAME></R>");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Utility::ReadLocateElement(reader, "NAME"), 1);
    std::string text = "old";
    bool atEnd = true;
    // One call advances the reader by one node. Here that node is the text, so the end of the
    // element is still to come.
    EXPECT_TRUE(Utility::ReadTextNode(reader, text, atEnd));
    EXPECT_EQ(text, "Main road");
    EXPECT_FALSE(atEnd);
    // The next node is the end tag: the old text is cleared, the flag is set and the call still
    // succeeds. The reader now stands on that end tag, which is what IsEndTag looks at.
    EXPECT_TRUE(Utility::ReadTextNode(reader, text, atEnd));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(Utility::IsEndTag(reader, "name"));
    EXPECT_TRUE(Utility::ReadTextNode(reader, text, atEnd));
    EXPECT_TRUE(Utility::IsEndTag(reader, "R"));
    text = "kept";
    atEnd = false;
    // The input is used up after the end tag of R. The call gives false and leaves both output
    // arguments as the caller set them.
    EXPECT_FALSE(Utility::ReadTextNode(reader, text, atEnd));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(atEnd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// An empty-element tag reads as an element without content, and the node after it stays
// for the caller: a line break is not taken as its text, nor is the next element consumed.
TEST(AimsunResultFileReaderUtility, EmptyElementTagReadsAsAnElementWithoutContent)
{
    for (const char* xml :
         {"<R><NAME/>\n<NEXT/></R>", "<R><NAME/><NEXT/></R>", "<R><NAME></NAME><NEXT/></R>"})
    {
        SCOPED_TRACE(xml);
        TempDir dir;
        ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, xml);
        testing::internal::CaptureStdout();
        ASSERT_EQ(Utility::ReadLocateElement(reader, "NAME"), 1);
        std::string text = "old";
        bool atEnd = false;
        EXPECT_TRUE(Utility::ReadTextNode(reader, text, atEnd));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(atEnd);
        // NEXT can only be found if ReadTextNode did not move past it.
        EXPECT_EQ(Utility::ReadLocateElement(reader, "NEXT"), 1);
        // The text is thrown away, but the call is needed: GoogleTest allows one capture of
        // standard output at a time, and the next pass starts a new one.
        testing::internal::GetCapturedStdout();
    }
}

TEST(AimsunResultFileReaderUtility, ReadTextNodeAtAnotherElementConsumesItAndGivesFalse)
{
    TempDir dir;
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<R><A><B/></A></R>");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Utility::ReadLocateElement(reader, "A"), 1);
    std::string text = "kept";
    bool atEnd = false;
    // The node after A is the start of B, neither text nor an end. It has been read by the time
    // false comes back, so a caller cannot meet it again with another read.
    EXPECT_FALSE(Utility::ReadTextNode(reader, text, atEnd));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(LocalName(*reader), "B");
    testing::internal::GetCapturedStdout();
}

TEST(AimsunResultFileReaderUtility, AttributesFoldLetterCaseAndJoinPrefixWithoutColon)
{
    TempDir dir;
    // ID and id are different names to XML, so the element is well formed although both fall on
    // one key of the map.
    ATL::CComPtr<IXmlReader> reader =
        ReaderOver(dir, "<R xmlns:p=\"u\"><VEH ID=\"7\" id=\"8\" p:Kind=\"car\"/><PLAIN/></R>");
    testing::internal::CaptureStdout();
    ASSERT_EQ(Utility::ReadLocateElement(reader, "VEH"), 1);
    // The map starts with entries to show that reading adds to it and overwrites equal keys
    // instead of starting afresh.
    Utility::AttributeMap attributes{{"Existing", "1"}, {"ID", "0"}};
    EXPECT_TRUE(Utility::ReadAttributeValues(reader, attributes));
    // The value of ID goes from "0" to "7" to "8", as the last attribute wins, while the key keeps
    // the spelling it was first inserted with. The prefix p and the name Kind become "pKind".
    EXPECT_EQ(attributes,
              (Utility::AttributeMap{{"Existing", "1"}, {"ID", "8"}, {"pKind", "car"}}));
    EXPECT_EQ(attributes.begin()->first, "Existing");
    EXPECT_EQ(attributes.find("id")->first, "ID");
    // S_FALSE means that the reader was not on an attribute, so the helper had already moved it
    // back to the owning element.
    EXPECT_EQ(reader->MoveToElement(), S_FALSE);
    EXPECT_EQ(LocalName(*reader), "VEH");

    ASSERT_EQ(Utility::ReadLocateElement(reader, "PLAIN"), 1);
    const Utility::AttributeMap before = attributes;
    // An element without attributes is a success and leaves earlier entries in place, so a caller
    // that reuses a map has to clear it.
    EXPECT_TRUE(Utility::ReadAttributeValues(reader, attributes));
    EXPECT_EQ(attributes, before);
    testing::internal::GetCapturedStdout();
}

TEST(AimsunResultFileReaderUtility, ConversionsRoundTripAndRefuseNonCharacters)
{
    // The literal is split after \x9f because the following 'e' would otherwise be read as another
    // hexadecimal digit. The text covers UTF-8 sequences of one, two, three and four bytes.
    const std::string utf8 = "Stra\xc3\x9f"
                             "e \xe2\x82\xac \xf0\x9f\x9a\x97";
    const std::wstring wide = L"Stra\u00dfe \u20ac \U0001F697";
    EXPECT_EQ(Utility::String2WString(utf8), wide);
    EXPECT_EQ(Utility::WString2String(wide), utf8);
    EXPECT_EQ(Utility::WCHAR2String(wide.c_str()), utf8);
    // The explicit length keeps the zero character inside the string; the conversion stops there
    // and drops "cd".
    EXPECT_EQ(Utility::String2WString(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(Utility::WString2String(std::wstring(L"ab\0cd", 5)), "ab");
    // One invalid byte empties the whole result, including the valid 'a' before it.
    EXPECT_EQ(Utility::String2WString("a\xff"), L"");
    // These two bytes would decode to 0x2F, a slash, which fits in one byte. UTF-8 forbids such
    // overlong forms.
    EXPECT_EQ(Utility::String2WString("\xc0\xaf"), L"");
    // 0xD800 is half of a surrogate pair and no character by itself. The value in the next check
    // lies just above 0x10FFFF, the last Unicode code point, and needs a wchar_t wider than 16
    // bits to be held at all.
    EXPECT_EQ(Utility::WString2String(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
    EXPECT_EQ(Utility::WString2String(std::wstring(1, static_cast<wchar_t>(0x110000))), "");
    EXPECT_EQ(Utility::WCHAR2String(nullptr), "");
}

// A reader whose calls succeed with fixed texts unless a test says otherwise; it counts the
// references taken so that tests see each helper give its own back.
class FaultyReader : public IXmlReader
{
public:
    // With these defaults a node has no prefix, the name "n" and the value "v". A test then
    // overrides only the call it wants to fail, since a later ON_CALL takes precedence.
    FaultyReader()
    {
        ON_CALL(*this, GetPrefix(_, _))
            .WillByDefault(DoAll(SetArgPointee<0>(L""), SetArgPointee<1>(0u), Return(S_OK)));
        ON_CALL(*this, GetLocalName(_, _))
            .WillByDefault(DoAll(SetArgPointee<0>(L"n"), Return(S_OK)));
        ON_CALL(*this, GetValue(_, _)).WillByDefault(DoAll(SetArgPointee<0>(L"v"), Return(S_OK)));
        ON_CALL(*this, MoveToElement()).WillByDefault(Return(S_FALSE));
        ON_CALL(*this, IsEmptyElement()).WillByDefault(Return(0));
    }
    ~FaultyReader() override = default;

    std::uint32_t AddRef() override { return ++m_references; }
    // Nothing is deleted when the count falls to 0, so the mock can live on the stack of a test.
    std::uint32_t Release() override { return --m_references; }
    MOCK_METHOD(HRESULT, SetInput, (IStream*), (override));
    MOCK_METHOD(HRESULT, SetProperty, (UINT, std::intptr_t), (override));
    MOCK_METHOD(HRESULT, Read, (XmlNodeType*), (override));
    MOCK_METHOD(HRESULT, GetPrefix, (const wchar_t**, UINT*), (override));
    MOCK_METHOD(HRESULT, GetLocalName, (const wchar_t**, UINT*), (override));
    MOCK_METHOD(HRESULT, GetValue, (const wchar_t**, UINT*), (override));
    MOCK_METHOD(HRESULT, MoveToElement, (), (override));
    MOCK_METHOD(HRESULT, GetAttributeCount, (UINT*), (override));
    MOCK_METHOD(HRESULT, MoveToFirstAttribute, (), (override));
    MOCK_METHOD(HRESULT, MoveToNextAttribute, (), (override));
    MOCK_METHOD(BOOL, IsEmptyElement, (), (override));

    std::uint32_t References() const { return m_references; }

private:
    // Starts at 0 because the test owns the object without a reference; a count above 0 after a
    // helper returns is therefore a reference it kept.
    std::uint32_t m_references = 0;
};

// The top bit is set, so the value is negative as an HRESULT and counts as a failure. The traces
// print it in hexadecimal, as c00cee2b.
constexpr HRESULT c_code = static_cast<HRESULT>(0xC00CEE2Bu);

TEST(AimsunResultFileReaderUtility, LocateTracesEachFailedCallAndGivesMinusOne)
{
    enum class Failing
    {
        Prefix,
        LocalName,
        MoveToElement,
        Value
    };
    struct Case
    {
        const char* name;
        XmlNodeType type;
        Failing failing;
        // The complete expected output. Unlike the lines for passed nodes, an error line has no
        // line break at its end.
        const char* trace;
    };
    const Case cases[] = {
        {"prefix of element", XmlNodeType_Element, Failing::Prefix,
         "Error getting prefix, error is c00cee2b"},
        {"prefix of end element", XmlNodeType_EndElement, Failing::Prefix,
         "Error getting prefix, error is c00cee2b"},
        {"local name of element", XmlNodeType_Element, Failing::LocalName,
         "Error getting local name, error is c00cee2b"},
        {"local name of end element", XmlNodeType_EndElement, Failing::LocalName,
         "Error getting local name, error is c00cee2b"},
        {"move to element", XmlNodeType_Element, Failing::MoveToElement,
         "Error moving to the element that owns the current attribute node, error is c00cee2b"},
        {"value of text", XmlNodeType_Text, Failing::Value,
         "Error getting value, error is c00cee2b"},
        {"value of whitespace", XmlNodeType_Whitespace, Failing::Value,
         "Error getting value, error is c00cee2b"},
        {"value of CDATA", XmlNodeType_CDATA, Failing::Value,
         "Error getting value, error is c00cee2b"},
        {"value of comment", XmlNodeType_Comment, Failing::Value,
         "Error getting value, error is c00cee2b"},
        {"value of processing instruction", XmlNodeType_ProcessingInstruction, Failing::Value,
         "Error getting value, error is c00cee2b"},
        {"name of processing instruction", XmlNodeType_ProcessingInstruction, Failing::LocalName,
         "Error getting name, error is c00cee2b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NiceMock<FaultyReader> reader;
        // Exactly one read is allowed, so the search must give up at the failed call and not go on
        // to another node.
        EXPECT_CALL(reader, Read(_)).WillOnce(DoAll(SetArgPointee<0>(c.type), Return(S_OK)));
        switch (c.failing)
        {
        case Failing::Prefix:
            ON_CALL(reader, GetPrefix(_, _)).WillByDefault(Return(c_code));
            break;
        case Failing::LocalName:
            ON_CALL(reader, GetLocalName(_, _)).WillByDefault(Return(c_code));
            break;
        case Failing::MoveToElement:
            ON_CALL(reader, MoveToElement()).WillByDefault(Return(c_code));
            break;
        case Failing::Value:
            ON_CALL(reader, GetValue(_, _)).WillByDefault(Return(c_code));
            break;
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(Utility::ReadLocateElement(&reader, "wanted"), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace);
        EXPECT_EQ(reader.References(), 0u);
    }
}

// A failing Read ends the search like the end of the input, with 0 and no message; -1 is kept for
// calls that fail on a node already read.
TEST(AimsunResultFileReaderUtility, LocateEndsQuietlyWhenReadFails)
{
    NiceMock<FaultyReader> reader;
    EXPECT_CALL(reader, Read(_))
        .WillOnce(DoAll(SetArgPointee<0>(XmlNodeType_Comment), Return(S_OK)))
        .WillOnce(Return(E_FAIL));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Utility::ReadLocateElement(&reader, "wanted"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Comment: v\n");
}

void ExpectFailureException(const std::function<void()>& call)
{
    try
    {
        call();
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const std::exception& error)
    {
        EXPECT_STREQ(error.what(), "Unknown exception");
        // The pointer form of the cast gives null for another exception type, which the next line
        // reports as a test failure.
        const auto* failure = dynamic_cast<const Utility::XmlLiteFailureException*>(&error);
        ASSERT_NE(failure, nullptr);
        // The code travels as Boost error info attached to the exception, since what() gives only
        // a general text.
        const long* code = boost::get_error_info<Utility::xmlLite_api_error_code>(*failure);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(*code, static_cast<long>(c_code));
        EXPECT_NE(boost::get_error_info<boost::throw_function>(*failure), nullptr);
        EXPECT_NE(boost::get_error_info<boost::throw_line>(*failure), nullptr);
    }
}

TEST(AimsunResultFileReaderUtility, FailedTextAndNameCallsThrowWithTheirCode)
{
    NiceMock<FaultyReader> reader;
    ON_CALL(reader, GetValue(_, _)).WillByDefault(Return(c_code));
    ON_CALL(reader, GetLocalName(_, _)).WillByDefault(Return(c_code));
    // The single read belongs to ReadTextNode. IsEndTag inspects the current node and must not
    // advance the reader, or this expectation would fail.
    EXPECT_CALL(reader, Read(_)).WillOnce(DoAll(SetArgPointee<0>(XmlNodeType_Text), Return(S_OK)));
    testing::internal::CaptureStdout();
    std::string text = "kept";
    bool atEnd = false;
    ExpectFailureException([&] { Utility::ReadTextNode(&reader, text, atEnd); });
    EXPECT_EQ(text, "kept");
    ExpectFailureException([&] { Utility::IsEndTag(&reader, "n"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(reader.References(), 0u);
    try
    {
        Utility::IsEndTag(&reader, "n");
    }
    catch (const boost::exception&)
    {
        SUCCEED();
    }
}

// A failed Read gives false without an exception, unlike a failed GetValue, and both output
// arguments keep their values.
TEST(AimsunResultFileReaderUtility, FailedReadOfTextGivesFalseQuietly)
{
    NiceMock<FaultyReader> reader;
    EXPECT_CALL(reader, Read(_)).WillOnce(Return(E_FAIL));
    std::string text = "kept";
    bool atEnd = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Utility::ReadTextNode(&reader, text, atEnd));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(atEnd);
}

TEST(AimsunResultFileReaderUtility, FailedAttributeCallsGiveFalseAndKeepWhatWasRead)
{
    enum class Failing
    {
        First,
        Prefix,
        LocalName,
        Value,
        Next
    };
    for (const Failing failing :
         {Failing::First, Failing::Prefix, Failing::LocalName, Failing::Value, Failing::Next})
    {
        SCOPED_TRACE(static_cast<int>(failing));
        NiceMock<FaultyReader> reader;
        ON_CALL(reader, GetAttributeCount(_))
            .WillByDefault(DoAll(SetArgPointee<0>(2u), Return(S_OK)));
        ON_CALL(reader, MoveToFirstAttribute())
            .WillByDefault(Return(failing == Failing::First ? c_code : S_OK));
        ON_CALL(reader, MoveToNextAttribute())
            .WillByDefault(Return(failing == Failing::Next ? c_code : S_OK));
        // The first attribute reads; the failing call is the second attribute's.
        if (failing == Failing::Prefix)
            EXPECT_CALL(reader, GetPrefix(_, _))
                .WillOnce(DoAll(SetArgPointee<0>(L""), SetArgPointee<1>(0u), Return(S_OK)))
                .WillOnce(Return(c_code));
        // The first attribute gets a name here because this expectation replaces the default "n";
        // in the other cases "n" is the key that is added.
        if (failing == Failing::LocalName)
            EXPECT_CALL(reader, GetLocalName(_, _))
                .WillOnce(DoAll(SetArgPointee<0>(L"first"), Return(S_OK)))
                .WillOnce(Return(c_code));
        if (failing == Failing::Value)
            EXPECT_CALL(reader, GetValue(_, _))
                .WillOnce(DoAll(SetArgPointee<0>(L"v"), Return(S_OK)))
                .WillOnce(Return(c_code));
        Utility::AttributeMap attributes{{"before", "b"}};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Utility::ReadAttributeValues(&reader, attributes));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(attributes.count("before"), 1u);
        // The map holds "before" plus the first attribute, so 2, unless the move to the first
        // attribute already failed.
        EXPECT_EQ(attributes.size(), failing == Failing::First ? 1u : 2u);
        EXPECT_EQ(reader.References(), 0u);
    }
}

TEST(AimsunResultFileReaderUtility, FailedAttributeCountLeavesTheMap)
{
    NiceMock<FaultyReader> reader;
    // A failed count is treated like an element without attributes: the result is true and no
    // attribute is visited.
    ON_CALL(reader, GetAttributeCount(_)).WillByDefault(Return(c_code));
    EXPECT_CALL(reader, MoveToFirstAttribute()).Times(0);
    Utility::AttributeMap attributes{{"before", "b"}};
    EXPECT_TRUE(Utility::ReadAttributeValues(&reader, attributes));
    EXPECT_EQ(attributes.size(), 1u);
}

} // namespace
