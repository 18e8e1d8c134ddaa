// Built-in self-tests of Orvane::Xml::GetNodeText.
#include "orvane/io/Xml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{

using Orvane::Xml::GetNodeText;

// Parses `text` with TinyXML's default white-space condensing and returns the root's first
// child, which every case here expects to be the element "OdrExport".
const TiXmlNode* FirstUnderRoot(TiXmlDocument& document, const char* text)
{
    document.Parse(text);
    // A parse error is recorded without stopping, so the null checks below must still cope with a
    // document that has no root.
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* root = document.RootElement();
    if (!root || !root->FirstChild())
        return nullptr;
    // The node belongs to the document, which the caller must keep alive while using it.
    return root->FirstChild();
}

TEST(GetNodeText, NonEmptyNode)
{
    TiXmlDocument document;
    const TiXmlNode* node =
        FirstUnderRoot(document, "\n\t\t\t<Batch>\n\t\t\t\t<OdrExport> <!-- comment 1--> "
                                 "abcd123</OdrExport>\n\t\t\t</Batch>\n\t\t");
    // ASSERT rather than EXPECT, because the next lines dereference the node.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ValueStr(), "OdrExport");
    const char* text = GetNodeText(node);
    ASSERT_NE(text, nullptr);
    // The comment node comes before the text, so the search has to go past the first child.
    // Condensing drops the blank ahead of "abcd123".
    EXPECT_EQ(std::string(text), "abcd123");
}

TEST(GetNodeText, EmptyNode)
{
    TiXmlDocument document;
    const TiXmlNode* node =
        FirstUnderRoot(document, "<Batch><OdrExport><!-- Just comments--></OdrExport></Batch>");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ValueStr(), "OdrExport");
    // A comment has a value too, but it is not a text node.
    EXPECT_EQ(GetNodeText(node), nullptr);
}

TEST(GetNodeText, SubElementsButNoText)
{
    TiXmlDocument document;
    const TiXmlNode* node = FirstUnderRoot(
        document, "<Batch><OdrExport>\n  <a/>\n  <b whatever=\"abcka\"/>\n</OdrExport></Batch>");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ValueStr(), "OdrExport");
    // The line breaks around the child elements make no text nodes when white space is condensed.
    EXPECT_EQ(GetNodeText(node), nullptr);
}

TEST(GetNodeText, NullPtr)
{
    EXPECT_EQ(GetNodeText(nullptr), nullptr);
}

} // namespace
