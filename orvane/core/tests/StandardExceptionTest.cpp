// Rendering, fields and copies of StandardException and FileException.
#include "orvane/core/StandardException.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Orvane::Exception::FileException;
using Orvane::Exception::StandardException;

struct RenderCase
{
    const char* name;
    std::string location;
    std::string message;
    std::string expected;
};

TEST(StandardException, RendersLocationAndMessage)
{
    const RenderCase cases[] = {
        {"empty location", "", "disk full", "disk full"},
        {"unknown lower case", "unknown", "m", "m"},
        {"unknown upper case", "UNKNOWN", "m", "m"},
        {"unknown mixed case", "UnKnOwN", "m", "m"},
        {"blank before unknown", " unknown", "m", "Exception in  unknown\n\rMessage: m"},
        {"blank after unknown", "unknown ", "m", "Exception in unknown \n\rMessage: m"},
        {"word inside a longer text", "unknownx", "m", "Exception in unknownx\n\rMessage: m"},
        {"location and message", "CReader::Open", "bad header",
         "Exception in CReader::Open\n\rMessage: bad header"},
        {"empty message", "CReader::Open", "", "Exception in CReader::Open\n\rMessage: "},
        {"both empty", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandardException e(c.location, c.message, 0, false);
        EXPECT_EQ(std::string(e.what()), c.expected);
        // Rendering twice gives the same text.
        EXPECT_EQ(std::string(e.what()), c.expected);
    }
}

TEST(StandardException, WhatShowsChangesMadeAfterTheFirstRendering)
{
    StandardException e("", "first", 0, false);
    EXPECT_STREQ(e.what(), "first");
    e.SetLocation("Parser::Run");
    EXPECT_STREQ(e.what(), "Exception in Parser::Run\n\rMessage: first");
    e.SetMessage("second");
    EXPECT_STREQ(e.what(), "Exception in Parser::Run\n\rMessage: second");
    e.SetLocation("unknown");
    EXPECT_STREQ(e.what(), "second");
}

TEST(StandardException, KeepsLevelAndFlag)
{
    StandardException e("here", "text", 2, true);
    EXPECT_EQ(e.GetLocation(), "here");
    EXPECT_EQ(e.GetMessage(), "text");
    EXPECT_EQ(e.GetLevel(), 2u);
    EXPECT_TRUE(e.GetFlag());
    e.SetFlag(false);
    EXPECT_FALSE(e.GetFlag());
    e.SetLevel(0xFFFFFFFFu);
    EXPECT_EQ(e.GetLevel(), 0xFFFFFFFFu);
}

TEST(StandardException, IsWarningOnlyForLevelOne)
{
    const struct
    {
        std::uint32_t level;
        bool warning;
    } cases[] = {{0, false}, {1, true}, {2, false}, {5, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(StandardException("", "", c.level, false).IsWarning(), c.warning);
    }
}

TEST(StandardException, CopyOwnsItsOwnText)
{
    StandardException original("Loc", "msg", 1, true);
    const char* before = original.what();
    StandardException copy(original);
    EXPECT_EQ(copy.GetLocation(), "Loc");
    EXPECT_EQ(copy.GetMessage(), "msg");
    EXPECT_EQ(copy.GetLevel(), 1u);
    EXPECT_TRUE(copy.GetFlag());
    EXPECT_STREQ(copy.what(), before);
    copy.SetMessage("changed");
    EXPECT_STREQ(original.what(), "Exception in Loc\n\rMessage: msg");
    EXPECT_STREQ(copy.what(), "Exception in Loc\n\rMessage: changed");
}

TEST(FileException, MessageLevelAndFlag)
{
    FileException e("C:/data/model.csv", "CReader", 2);
    EXPECT_EQ(e.GetMessage(),
              "FileException, error opening file: C:/data/model.csv from/in CReader");
    EXPECT_STREQ(e.what(), "FileException, error opening file: C:/data/model.csv from/in CReader");
    EXPECT_EQ(e.GetLocation(), "");
    EXPECT_EQ(e.GetLevel(), 2u);
    EXPECT_TRUE(e.GetFlag());
    EXPECT_FALSE(e.IsWarning());
}

TEST(FileException, EmptyTextsLeaveTheLiteralsJoined)
{
    FileException e("", "", 0);
    EXPECT_STREQ(e.what(), "FileException, error opening file:  from/in ");
}

TEST(FileException, CaughtAsEachOfItsBases)
{
    try
    {
        throw FileException("f", "w", 0);
    }
    catch (const StandardException& e)
    {
        EXPECT_STREQ(e.what(), "FileException, error opening file: f from/in w");
    }
    try
    {
        throw FileException("f", "w", 0);
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "FileException, error opening file: f from/in w");
    }
    FileException original("a", "b", 7);
    FileException copy(original);
    EXPECT_STREQ(copy.what(), original.what());
    EXPECT_EQ(copy.GetLevel(), 2u);
    EXPECT_TRUE(copy.GetFlag());
}

} // namespace
