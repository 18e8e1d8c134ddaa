// Built-in self-tests of Orvane::Utility::CVersion4.
#include "orvane/core/Version4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace
{

using Orvane::Utility::CVersion4;

// Checks a version number of four parts and a separator character: how it is built, parsed from
// text, changed, compared and printed. Most tests bring an object into a state and hand it to this
// helper, which reads the parts and the separator back through the accessors. Parsing takes the
// separator from the text itself, and text that does not have four parts leaves an existing object
// unchanged. Equality takes the separator into account, while the ordering cases differ in one
// part each.
void ExpectVersion(const CVersion4& version, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3,
                   std::uint32_t v4, char separator)
{
    EXPECT_EQ(version.v1(), v1);
    EXPECT_EQ(version.v2(), v2);
    EXPECT_EQ(version.v3(), v3);
    EXPECT_EQ(version.v4(), v4);
    EXPECT_EQ(version.GetSeparator(), static_cast<unsigned char>(separator));
}

TEST(Version4, Construction)
{
    const CVersion4 byDefault;
    ExpectVersion(byDefault, 0, 0, 0, 0, '.');
    for (std::uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(byDefault[i], 0u);
    // Valid positions are 0 to 3; the first one past the end must throw rather than read beyond
    // the parts.
    EXPECT_THROW(byDefault[4], std::out_of_range);

    ExpectVersion(CVersion4(':'), 0, 0, 0, 0, ':');

    const CVersion4 values(1, 2, 3, 4);
    ExpectVersion(values, 1, 2, 3, 4, '.');
    const CVersion4 withSeparator(9, 10, 111, 1212, 'x');
    ExpectVersion(withSeparator, 9, 10, 111, 1212, 'x');
    EXPECT_EQ(withSeparator[0], 9u);
    EXPECT_EQ(withSeparator[1], 10u);
    EXPECT_EQ(withSeparator[2], 111u);
    EXPECT_EQ(withSeparator[3], 1212u);
    EXPECT_THROW(withSeparator[4], std::out_of_range);

    ExpectVersion(CVersion4(std::string("2020.191.18.7")), 2020, 191, 18, 7, '.');
    const CVersion4 dollar(std::string("41$424$4343$44444"));
    ExpectVersion(dollar, 41, 424, 4343, 44444, '$');
    // Leading zeros are dropped and the digits read as decimal: "015" is 15, not the octal 13.
    ExpectVersion(CVersion4(std::string("0031.015.11.00045")), 31, 15, 11, 45, '.');

    ExpectVersion(CVersion4(byDefault), 0, 0, 0, 0, '.');
    ExpectVersion(CVersion4(dollar), 41, 424, 4343, 44444, '$');
}

TEST(Version4, SeparatorChanges)
{
    CVersion4 version;
    EXPECT_EQ(version.AsString(), "0.0.0.0");
    // Changes just the character placed between the parts when printing; the numbers stay as they
    // are.
    version.SetSeparator('~');
    EXPECT_EQ(version.AsString(), "0~0~0~0");
    version.SetSeparator('-');
    EXPECT_EQ(version.AsString(), "0-0-0-0");
    version.SetSeparator('.');
    EXPECT_EQ(version.AsString(), "0.0.0.0");
}

TEST(Version4, ValueChanges)
{
    CVersion4 version;
    version.v1(21);
    version.v2(22);
    version.v3(23);
    version.v4(24);
    ExpectVersion(version, 21, 22, 23, 24, '.');
    // Success is reported as true, and the separator changes along with the parts, here from '.'
    // to a blank.
    EXPECT_TRUE(version.SetVersion(std::string("5 66 777 8888")));
    ExpectVersion(version, 5, 66, 777, 8888, ' ');
    EXPECT_TRUE(version.SetVersion(std::string("6.77.888.9999")));
    ExpectVersion(version, 6, 77, 888, 9999, '.');

    version = std::string("5.4.3.2");
    ExpectVersion(version, 5, 4, 3, 2, '.');
    version = std::string("11 12 13 14");
    ExpectVersion(version, 11, 12, 13, 14, ' ');
    version = std::string("11.12.13.14");
    ExpectVersion(version, 11, 12, 13, 14, '.');
    version = std::string("20.21.22");
    ExpectVersion(version, 11, 12, 13, 14, '.');
    version = std::string("20.21.22.23.24");
    ExpectVersion(version, 11, 12, 13, 14, '.');

    std::uint32_t v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    version.GetVersion(v1, v2, v3, v4);
    EXPECT_EQ(v1, 11u);
    EXPECT_EQ(v2, 12u);
    EXPECT_EQ(v3, 13u);
    EXPECT_EQ(v4, 14u);
}

TEST(Version4, Operators)
{
    const CVersion4 comma(10, 9, 8, 7, ',');
    const CVersion4 other(11, 9, 8, 7, '.');
    EXPECT_FALSE(comma == other);
    EXPECT_FALSE(other == comma);
    EXPECT_TRUE(comma != other);
    EXPECT_TRUE(other != comma);
    EXPECT_TRUE(comma == std::string("10,9,8,7"));
    // The numbers match, so the separator alone makes these two unequal.
    EXPECT_TRUE(comma != std::string("10.9.8.7"));

    CVersion4 assigned;
    assigned = comma;
    EXPECT_TRUE(assigned == comma);
    EXPECT_TRUE(comma == assigned);

    // Each entry exceeds 10,9,8,7 in one part and equals it in the others, so each position has to
    // take part in the ordering. The separators vary to show that they do not decide it: the blank
    // in the last entry has a lower character code than the comma.
    const CVersion4 greater[] = {CVersion4(11, 9, 8, 7, '.'), CVersion4(10, 10, 8, 7, '-'),
                                 CVersion4(10, 9, 9, 7, ','), CVersion4(10, 9, 8, 8, ' ')};
    for (const CVersion4& g : greater)
    {
        // Names the entry in the message when a check in the loop fails.
        SCOPED_TRACE(g.AsString());
        EXPECT_TRUE(comma < g);
        EXPECT_FALSE(g < comma);
        EXPECT_FALSE(g == comma);
    }

    EXPECT_TRUE(CVersion4() == std::string("not a version"));
}

TEST(Version4, ToString)
{
    const CVersion4 version(21, 222, 2323, 24242);
    EXPECT_EQ(version.AsString(), "21.222.2323.24242");
    std::string text;
    // The overload that fills a string must give the same text as AsString.
    version.GetVersion(text);
    EXPECT_EQ(text, "21.222.2323.24242");
    EXPECT_EQ(CVersion4(37373, 3636, 353, 34).AsString(), "37373.3636.353.34");
}

} // namespace
