// Tests of the GUID stand-in: its layout, the registry text and random creation.
#include "orvane/platform/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

namespace
{

// The fields take 4 + 2 + 2 + 8 bytes, so a size of 16 means there is no padding between them.
static_assert(sizeof(GUID) == 16);
static_assert(std::is_trivially_copyable_v<GUID>);
static_assert(std::is_standard_layout_v<GUID>);

TEST(Guid, RegistryText)
{
    struct Case
    {
        const char* name;
        GUID guid;
        const char* text;
    };
    // Numbers are padded with zeros to their full width, so 0xA prints as 0000000A. The first two
    // bytes of Data4 form the fourth group and the other six the last one: 8A, 01 and then 23 to
    // CD give 8A01-23456789ABCD.
    const Case cases[] = {
        {"zero", GUID{}, "{00000000-0000-0000-0000-000000000000}"},
        {"leading zeros", GUID{0xAu, 0xBu, 0xCu, {0, 1, 2, 3, 4, 5, 6, 7}},
         "{0000000A-000B-000C-0001-020304050607}"},
        {"all ones", GUID{0xFFFFFFFFu, 0xFFFFu, 0xFFFFu, {255, 255, 255, 255, 255, 255, 255, 255}},
         "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
        {"mixed",
         GUID{0x12345678u, 0x9ABCu, 0x4DEFu, {0x8A, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}},
         "{12345678-9ABC-4DEF-8A01-23456789ABCD}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Orvane::Platform::GuidToRegistryString(c.guid), c.text);
    }
}

TEST(Guid, CreatedGuidsAreRandomVersion4)
{
    // A set drops duplicates, so one repeated GUID would leave fewer than 1000 texts.
    std::set<std::string> texts;
    for (int i = 0; i < 1000; ++i)
    {
        const GUID guid = Orvane::Platform::CreateGuid();
        // The version digit leads Data3; the variant bits lead Data4.
        EXPECT_EQ(guid.Data3 >> 12, 4u);
        // The mask keeps the top two bits, which must be 10, so the byte lies between 0x80 and
        // 0xBF.
        EXPECT_EQ(guid.Data4[0] & 0xC0u, 0x80u);
        const std::string text = Orvane::Platform::GuidToRegistryString(guid);
        // 32 digits, four hyphens and two braces make 38. Index 15 is the first digit of the third
        // group, after the brace, 8 digits, a hyphen, 4 digits and a hyphen.
        EXPECT_EQ(text.size(), 38u);
        EXPECT_EQ(text[15], '4');
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 1000u);
}

} // namespace
