// Tests of the pull reader over libxml2: node sequences, attributes, failures, file streams.
#include "orvane/platform/XmlReader.h"

#include "orvane/platform/ComPtr.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

namespace
{

// Every call writes to the same doc.xml in the folder it is given. The local stream pointer gives
// up its reference on return, so later reads depend on the reader holding its own.
ATL::CComPtr<IXmlReader> ReaderOver(const TempDir& dir, const std::string& xml)
{
    const std::string path = dir.Path() + "/doc.xml";
    WriteFile(path, xml);
    ATL::CComPtr<IStream> stream;
    // EXPECT is used throughout because the ASSERT macros return without a value, which a function
    // with a result cannot do.
    EXPECT_EQ(SHCreateStreamOnFileA(path.c_str(), STGM_READ, &stream), S_OK);
    ATL::CComPtr<IXmlReader> reader;
    EXPECT_EQ(CreateXmlReader(&reader), S_OK);
    EXPECT_EQ(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit), S_OK);
    EXPECT_EQ(reader->SetInput(stream), S_OK);
    return reader;
}

// Gives one char per wide character, with '?' for anything beyond ASCII, so lengths can be
// compared with the reader's counts. The text must be non-null and zero-terminated.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
    return out;
}

// One word per node: its type, then its name and value where it has them; "!" and the code's
// sign at a failure, "." at the end.
std::string Walk(IXmlReader& reader)
{
    std::string out;
    // The bound turns a reader that never ends into a "too long" result instead of a hang. It has
    // to stay above the node count of the largest walked input, now a little over 3000.
    for (int guard = 0; guard < 4000; ++guard)
    {
        XmlNodeType type = XmlNodeType_None;
        const HRESULT result = reader.Read(&type);
        // S_FALSE is a success code, so FAILED would let it through; the end needs its own test.
        // ".?" marks an end that left a node type behind.
        if (result == S_FALSE)
            return out + (type == XmlNodeType_None ? "." : ".?");
        if (FAILED(result))
            return out + "!";
        const wchar_t* prefix = nullptr;
        const wchar_t* name = nullptr;
        const wchar_t* value = nullptr;
        // Starting from 99 shows that GetPrefix really writes the length, even the zero of a node
        // without a prefix.
        UINT prefixLength = 99;
        EXPECT_EQ(reader.GetPrefix(&prefix, &prefixLength), S_OK);
        EXPECT_EQ(reader.GetLocalName(&name, nullptr), S_OK);
        EXPECT_EQ(reader.GetValue(&value, nullptr), S_OK);
        EXPECT_EQ(prefixLength, Narrow(prefix).size());
        // The type is written as its number: <a>x</a> gives 1 for the element, 3 for the text and
        // 15 for the end tag, so "1<a> 3[x] 15<a> .".
        out += std::to_string(type);
        if (*prefix != 0)
            out += "(" + Narrow(prefix) + ")";
        if (*name != 0)
            out += "<" + Narrow(name) + ">";
        if (*value != 0)
            out += "[" + Narrow(value) + "]";
        // The slash tells <b/> from <c></c>: the first has no end node, the second is followed by
        // a 15.
        if (reader.IsEmptyElement())
            out += "/";
        out += " ";
    }
    return out + "too long";
}

TEST(XmlReader, NodeSequences)
{
    struct Case
    {
        const char* name;
        const char* xml;
        const char* nodes;
    };
    // The newline after the closing tag in the first case yields no node, while whitespace inside
    // the root comes out as type 13. The last two cases expect "!" alone, a failure on the very
    // first read.
    const Case cases[] = {
        {"declaration gives no node", "<?xml version=\"1.0\"?>\n<a>x</a>\n", "1<a> 3[x] 15<a> ."},
        {"whitespace kept", "<a>\n <b>t</b>\n</a>", "1<a> 13[\n ] 1<b> 3[t] 15<b> 13[\n] 15<a> ."},
        {"empty element has no end", "<a><b/>\n<c></c></a>",
         "1<a> 1<b>/ 13[\n] 1<c> 15<c> 15<a> ."},
        {"cdata", "<a><![CDATA[x<y]]></a>", "1<a> 4[x<y] 15<a> ."},
        {"processing instruction", "<a><?go fast?></a>", "1<a> 7<go>[fast] 15<a> ."},
        {"comment", "<a><!-- c --></a>", "1<a> 8[ c ] 15<a> ."},
        {"entities of text", "<a>1 &lt; 2 &amp; 3</a>", "1<a> 3[1 < 2 & 3] 15<a> ."},
        {"prefix", "<p:a xmlns:p=\"u\"><p:b/></p:a>", "1(p)<a> 1(p)<b>/ 15(p)<a> ."},
        {"no element", "", "!"},
        {"doctype", "<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", "!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, c.xml);
        EXPECT_EQ(Walk(*reader), c.nodes);
    }
}

// libxml2 parses a few kilobytes ahead of the nodes handed out, so a failure shows near the
// node where the input goes wrong: every node well before it comes out, none after it.
TEST(XmlReader, MalformedInputFailsNearItsNode)
{
    struct Case
    {
        const char* name;
        // Follows "<a>" and the padding. Where a z element is present, it sits after the error and
        // must not be reported.
        const char* tail;
    };
    const Case cases[] = {
        {"mismatched end tag", "<b>t</c><z/></a>"},
        {"unclosed root", "<b/>"},
        {"duplicate attribute", "<b x='1' x='2'/><z/></a>"},
        {"undeclared prefix", "<q:b/><z/></a>"},
        {"non-UTF-8 byte", "<b>\xff</b><z/></a>"},
    };
    // 3000 elements of 4 bytes make 12000 bytes before the error. Only the first 2000 are required
    // to come out, which leaves 4000 bytes for the parser's read-ahead.
    std::string padding;
    std::string expectedStart = "1<a> ";
    for (int i = 0; i < 3000; ++i)
    {
        padding += "<p/>";
        if (i < 2000)
            expectedStart += "1<p>/ ";
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<a>" + padding + c.tail);
        const std::string nodes = Walk(*reader);
        EXPECT_EQ(nodes.compare(0, expectedStart.size(), expectedStart), 0);
        // Rules out both a clean end, ".", and a walk stopped by its guard.
        EXPECT_EQ(nodes.back(), '!');
        EXPECT_EQ(nodes.find("<z>"), std::string::npos);
        // Allows at most one "<b>", since both searches give npos when there is none. An end tag
        // is also written with "<b>", so a start and an end of b together would fail here.
        EXPECT_EQ(nodes.find("<b>"), nodes.rfind("<b>"));
    }
}

TEST(XmlReader, InputLongerThanOneReadOfTheStream)
{
    // Far more input than the stream is read in at once: a text spanning several reads comes
    // whole, and a malformed tail fails the reads near it, not the nodes well before it.
    TempDir dir;
    // 160000 bytes of elements, followed below by a single text of 150000 characters.
    std::string padding;
    for (int i = 0; i < 40000; ++i)
        padding += "<p/>";
    const std::string text(150000, 'x');
    ATL::CComPtr<IXmlReader> reader =
        ReaderOver(dir, "<a>" + padding + "<b>" + text + "</b>" + padding.substr(0, 4000) +
                            "<c>t</d><z/></a>");
    XmlNodeType type = XmlNodeType_None;
    ASSERT_EQ(reader->Read(&type), S_OK);
    // An empty element has no end node, so one Read per element lands exactly before <b>.
    for (int i = 0; i < 40000; ++i)
    {
        ASSERT_EQ(reader->Read(&type), S_OK) << i;
        ASSERT_EQ(type, XmlNodeType_Element) << i;
    }
    ASSERT_EQ(reader->Read(&type), S_OK);
    const wchar_t* name = nullptr;
    ASSERT_EQ(reader->GetLocalName(&name, nullptr), S_OK);
    EXPECT_EQ(Narrow(name), "b");
    ASSERT_EQ(reader->Read(&type), S_OK);
    EXPECT_EQ(type, XmlNodeType_Text);
    const wchar_t* value = nullptr;
    UINT length = 0;
    ASSERT_EQ(reader->GetValue(&value, &length), S_OK);
    // The length counts characters without the terminator; a text split over several nodes would
    // come up short.
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(Narrow(value), text);
    // Walk carries on from the reader's current position, the text, so its first word is the end
    // of b.
    const std::string rest = Walk(*reader);
    std::string expected = "15<b> ";
    // The 4000 characters of padding are 1000 elements; the last 200 may be lost to read-ahead
    // before the mismatched tag.
    for (int i = 0; i < 800; ++i)
        expected += "1<p>/ ";
    EXPECT_EQ(rest.compare(0, expected.size(), expected), 0);
    EXPECT_EQ(rest.back(), '!');
    EXPECT_EQ(rest.find("<z>"), std::string::npos);
}

TEST(XmlReader, AfterAFailureEveryReadFails)
{
    TempDir dir;
    std::string padding;
    for (int i = 0; i < 3000; ++i)
        padding += "<p/>";
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<a>" + padding + "</b><c/>");
    XmlNodeType type = XmlNodeType_None;
    EXPECT_EQ(reader->Read(&type), S_OK);
    HRESULT result = S_OK;
    // The loop also stops at S_FALSE, which is positive, so the check for a negative result tells
    // a failure from an ordinary end.
    for (int guard = 0; guard < 4000 && result == S_OK; ++guard)
        result = reader->Read(&type);
    EXPECT_LT(result, 0);
    // The failure has to stick: a further Read neither resumes after the bad tag nor reports the
    // end of input.
    EXPECT_LT(reader->Read(&type), 0);
    EXPECT_EQ(type, XmlNodeType_None);
}

TEST(XmlReader, EndOfInputStaysTheEnd)
{
    TempDir dir;
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<a/>");
    XmlNodeType type = XmlNodeType_None;
    EXPECT_EQ(reader->Read(&type), S_OK);
    EXPECT_EQ(reader->Read(&type), S_FALSE);
    EXPECT_EQ(type, XmlNodeType_None);
    EXPECT_EQ(reader->Read(&type), S_FALSE);
}

TEST(XmlReader, AttributeWalk)
{
    TempDir dir;
    ATL::CComPtr<IXmlReader> reader =
        ReaderOver(dir, "<a ID=\"5\" x:k='v &amp; w' xmlns:x=\"u\"><b/></a>");
    XmlNodeType type = XmlNodeType_None;
    ASSERT_EQ(reader->Read(&type), S_OK);
    // S_FALSE means the reader was already on the element; the same call answers S_OK further
    // down, once it has moved to an attribute.
    EXPECT_EQ(reader->MoveToElement(), S_FALSE);
    UINT count = 0;
    EXPECT_EQ(reader->GetAttributeCount(&count), S_OK);
    // The xmlns:x declaration counts as an attribute alongside ID and x:k.
    EXPECT_EQ(count, 3u);
    std::vector<std::string> seen;
    // From the element, the first call moves to the first attribute. The name and value getters
    // then answer for that attribute until the reader moves off it.
    for (HRESULT moved = reader->MoveToNextAttribute(); moved == S_OK;
         moved = reader->MoveToNextAttribute())
    {
        const wchar_t* prefix = nullptr;
        const wchar_t* name = nullptr;
        const wchar_t* value = nullptr;
        ASSERT_EQ(reader->GetPrefix(&prefix, nullptr), S_OK);
        ASSERT_EQ(reader->GetLocalName(&name, nullptr), S_OK);
        ASSERT_EQ(reader->GetValue(&value, nullptr), S_OK);
        seen.push_back(Narrow(prefix) + "|" + Narrow(name) + "=" + Narrow(value));
    }
    // Namespace declarations come first, then the other attributes in document order.
    EXPECT_EQ(seen, (std::vector<std::string>{"xmlns|x=u", "|ID=5", "x|k=v & w"}));
    EXPECT_EQ(reader->MoveToElement(), S_OK);
    const wchar_t* name = nullptr;
    ASSERT_EQ(reader->GetLocalName(&name, nullptr), S_OK);
    EXPECT_EQ(Narrow(name), "a");
    // Leaves the reader on an attribute on purpose: the next Read must still go on to <b/> without
    // a MoveToElement first.
    EXPECT_EQ(reader->MoveToFirstAttribute(), S_OK);
    ASSERT_EQ(reader->Read(&type), S_OK);
    EXPECT_EQ(type, XmlNodeType_Element);
    EXPECT_EQ(reader->GetAttributeCount(&count), S_OK);
    // The count belongs to the current element alone, so the namespace declared on a is not
    // counted for b.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(reader->MoveToFirstAttribute(), S_FALSE);
}

TEST(XmlReader, TextsAreWideCharacters)
{
    TempDir dir;
    // Characters of two, three and four UTF-8 bytes. The nine bytes must become three wide
    // characters, so the last one takes a single wchar_t and not a surrogate pair.
    ATL::CComPtr<IXmlReader> reader =
        ReaderOver(dir, "<a>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</a>");
    XmlNodeType type = XmlNodeType_None;
    ASSERT_EQ(reader->Read(&type), S_OK);
    ASSERT_EQ(reader->Read(&type), S_OK);
    const wchar_t* value = nullptr;
    UINT length = 0;
    ASSERT_EQ(reader->GetValue(&value, &length), S_OK);
    EXPECT_EQ(std::wstring(value), std::wstring(L"\u00e9\u20ac\U0001F600"));
    EXPECT_EQ(length, 3u);
}

using EntityLoader = void* (*)(const char*, const char*, void*);
// Global because the loader is a plain function pointer and cannot carry state of its own.
int g_loaderCalls = 0;
// Returning null supplies no input, so an attempted load is counted without opening anything. The
// void pointers spare the test the libxml2 headers.
void* CountingLoader(const char*, const char*, void*)
{
    ++g_loaderCalls;
    return nullptr;
}

TEST(XmlReader, DoctypeFailsAndNoEntityIsLoaded)
{
    // The library's libxml2 is in the process; its global loader hook counts every attempt.
    using SetLoader = void (*)(EntityLoader);
    using GetLoader = EntityLoader (*)();
    auto set = reinterpret_cast<SetLoader>(dlsym(RTLD_DEFAULT, "xmlSetExternalEntityLoader"));
    auto get = reinterpret_cast<GetLoader>(dlsym(RTLD_DEFAULT, "xmlGetExternalEntityLoader"));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(get, nullptr);
    // The hook is process-wide, so the earlier loader is kept and put back before the test ends.
    const EntityLoader previous = get();
    set(CountingLoader);
    g_loaderCalls = 0;
    TempDir dir;
    // Both targets exist, so a load would not fail merely for want of a file. The document offers
    // two occasions: the external subset and the entity used in its content.
    WriteFile(dir.Path() + "/secret.txt", "secret");
    WriteFile(dir.Path() + "/outer.dtd", "<!ELEMENT a ANY>");
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"" + dir.Path() +
                            "/outer.dtd\" [<!ENTITY e SYSTEM \"" + dir.Path() +
                            "/secret.txt\">]>\n<a>&e;<b/></a>";
    testing::internal::CaptureStderr();
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, xml);
    EXPECT_EQ(Walk(*reader), "!");
    // Released before the capture is read, so output written during teardown would be caught too.
    reader.Release();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    set(previous);
    EXPECT_EQ(g_loaderCalls, 0);
}

TEST(XmlReader, MalformedInputWritesNothingToStandardError)
{
    TempDir dir;
    testing::internal::CaptureStderr();
    ATL::CComPtr<IXmlReader> reader = ReaderOver(dir, "<a><b x='1' x='2'/></a");
    // The input is short enough to be parsed ahead whole, so the first Read fails and not even <a>
    // is reported.
    EXPECT_EQ(Walk(*reader), "!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XmlReader, CallsWithoutInput)
{
    ATL::CComPtr<IXmlReader> reader;
    ASSERT_EQ(CreateXmlReader(&reader), S_OK);
    // Starts as Element so that the later check proves a failing Read resets the type.
    XmlNodeType type = XmlNodeType_Element;
    EXPECT_EQ(reader->Read(&type), E_UNEXPECTED);
    EXPECT_EQ(type, XmlNodeType_None);
    EXPECT_EQ(reader->SetProperty(XmlReaderProperty_DtdProcessing, 1), E_INVALIDARG);
    EXPECT_EQ(reader->SetInput(nullptr), S_OK);
    EXPECT_EQ(CreateXmlReader(nullptr), E_INVALIDARG);
}

TEST(FileStream, OpensFilesAndRefusesFoldersAndMissingPaths)
{
    TempDir dir;
    WriteFile(dir.Path() + "/f.xml", "abc");
    ATL::CComPtr<IStream> stream;
    ASSERT_EQ(SHCreateStreamOnFileA((dir.Path() + "/f.xml").c_str(), STGM_READ, &stream), S_OK);
    // Zeroed and larger than the file, so the three bytes read are still terminated when turned
    // into a string.
    char buffer[8] = {};
    EXPECT_EQ(stream->ReadBytes(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_EQ(stream->ReadBytes(buffer, sizeof buffer), 0);

    // A non-null pointer that is never dereferenced; it shows that a failed open sets its result
    // to null.
    IStream* raw = reinterpret_cast<IStream*>(&buffer);
    EXPECT_EQ(SHCreateStreamOnFileA(dir.Path().c_str(), STGM_READ, &raw), E_ACCESSDENIED);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(SHCreateStreamOnFileA((dir.Path() + "/none.xml").c_str(), STGM_READ, &raw),
              STG_E_FILENOTFOUND);
    // Treats a regular file as a folder, which must be reported as a missing path.
    EXPECT_EQ(SHCreateStreamOnFileA((dir.Path() + "/f.xml/x").c_str(), STGM_READ, &raw),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(SHCreateStreamOnFileA(nullptr, STGM_READ, &raw), E_INVALIDARG);
}

} // namespace
