// Tests of the resource stand-ins: the resource-table reader, the version-information reader and
// the language identifier, on resources compiled by llvm-rc.
#include "orvane/platform/VersionResource.h"

#include "orvane/platform/LanguageId.h"
#include "orvane/platform/ModuleResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace
{

using Orvane::Platform::FindResourceInTable;
using Orvane::Platform::VerQueryValue;

// Seven letters and 593 digits make a key of exactly 600 characters. The loop adds ten digits at a
// time and stops at 600 digits, which substr then cuts to 593. The lookups also try this key one
// character shorter and one longer, so the length matters.
const std::string kLongKey = "LongKey" + []
{
    std::string digits;
    while (digits.size() < 593)
        digits += "0123456789";
    return digits.substr(0, 593);
}();

/// The .res file llvm-rc wrote at build time for tests/data/versioninfo_<stem>.rc.
std::string CompiledResources(const std::string& stem)
{
    return Orvane::Test::ReadFile(std::string(ORVANE_RESOURCE_DIR) + "/versioninfo_" + stem +
                                  ".res");
}

/// The version resource's payload as tests/data/generate_versioninfo_corpus.py took it out.
std::string IndependentPayload(const std::string& stem)
{
    // Serves as the expected value for the table reader, and as input for tests of the version
    // reader that should not depend on the table reader being right.
    return Orvane::Test::ReadFile(std::string(ORVANE_SOURCE_DIR) + "/fuzz/corpus/VersionInfo/" +
                                  stem + ".bin");
}

// Asks for name 1 and type 16, the number Windows gives to version resources; the name comes
// before the type in the call. The bytes are copied into a string because callers pass
// temporaries, as in VersionPayload(CompiledResources(stem)), which are gone once the statement
// ends.
std::optional<std::string> VersionPayload(const std::string& table)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!FindResourceInTable(table.data(), table.size(), 1, 16, data, size))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Looks up in a heap copy of exactly the given bytes, so any read past them is caught by
/// AddressSanitizer.
std::optional<std::string> Query(const std::string& block, const std::string& path)
{
    const std::vector<unsigned char> copy(block.begin(), block.end());
    // A failed lookup must leave the output as it was. The marker makes that visible, and since
    // the check sits in this helper, it runs for each failing query in the tests that use it.
    std::string value = "untouched";
    if (!VerQueryValue(copy.data(), copy.size(), path, value))
    {
        EXPECT_EQ(value, "untouched");
        return std::nullopt;
    }
    return value;
}

/// The offset of the node whose key is `key` (its header precedes the UTF-16 key).
std::size_t NodeOffset(const std::string& block, const std::string& key)
{
    // Widens the key by putting a zero byte after each character, which is UTF-16 in little-endian
    // order as long as the key is plain ASCII.
    std::string utf16;
    for (const char ch : key)
    {
        utf16.push_back(ch);
        utf16.push_back('\0');
    }
    const std::size_t at = block.find(utf16);
    EXPECT_NE(at, std::string::npos) << key;
    // Three 16-bit words stand before the key: the node's length, its value's length and its type.
    // Stepping back 6 bytes therefore gives the offset of the length word, and that offset plus 2
    // gives the value length.
    return at - 6;
}

void PutWord(std::string& block, std::size_t offset, std::uint16_t value)
{
    // Low byte first, as the format stores its words: 0x0409 becomes 09 04.
    block[offset] = static_cast<char>(value & 0xFF);
    block[offset + 1] = static_cast<char>(value >> 8);
}

std::uint16_t GetWord(const std::string& block, std::size_t offset)
{
    // Plain char may be signed. Without the casts a byte such as 0xB0 would be sign-extended and
    // set the upper bits of the result.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(block[offset]) |
                                      (static_cast<unsigned char>(block[offset + 1]) << 8));
}

TEST(ResourceTable, FindsTheVersionResourceAsAnIndependentReaderDoes)
{
    for (const char* stem : {"single", "two", "codepage", "notranslation"})
    {
        SCOPED_TRACE(stem);
        const std::optional<std::string> payload = VersionPayload(CompiledResources(stem));
        ASSERT_TRUE(payload);
        EXPECT_EQ(*payload, IndependentPayload(stem));
    }
}

TEST(ResourceTable, MatchesTypeAndNameByNumber)
{
    const std::string table = CompiledResources("noversion");
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // The table holds a type 16 resource, but under name 2, so a reader that looked at the type
    // alone would wrongly succeed here.
    EXPECT_FALSE(FindResourceInTable(table.data(), table.size(), 1, 16, data, size));
    // Version resource 2, the string table's first block (type 6, name 1) and a named entry that
    // comes before them are all there.
    ASSERT_TRUE(FindResourceInTable(table.data(), table.size(), 2, 16, data, size));
    const std::string payload(reinterpret_cast<const char*>(data), size);
    EXPECT_EQ(Query(payload, "\\StringFileInfo\\040904b0\\ProductVersion"), "9.9 (name 2)");
    EXPECT_TRUE(FindResourceInTable(table.data(), table.size(), 1, 6, data, size));
    // An empty table given as a null pointer is a plain "not found".
    EXPECT_FALSE(FindResourceInTable(nullptr, 0, 1, 16, data, size));
}

TEST(ResourceTable, TruncatedTablesFindNothingAndReadNothingPastTheEnd)
{
    const std::string table = CompiledResources("single");
    const std::optional<std::string> payload = VersionPayload(table);
    ASSERT_TRUE(payload);
    // The offset just past the payload's last byte. What follows it in the table is not needed to
    // find the resource.
    const std::size_t entryEnd = table.find(*payload) + payload->size();
    // Runs from the empty table up to and including the full one, so both outcomes occur.
    for (std::size_t length = 0; length <= table.size(); ++length)
    {
        SCOPED_TRACE(length);
        // A fresh vector for each length ends exactly where the table is cut, so a read past the
        // cut leaves the allocation and a sanitizer can see it.
        const std::vector<unsigned char> copy(table.begin(), table.begin() + length);
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        // The answer must flip at exactly one length: one byte less than entryEnd finds nothing,
        // entryEnd itself finds the resource.
        EXPECT_EQ(FindResourceInTable(copy.data(), copy.size(), 1, 16, data, size),
                  length >= entryEnd);
    }
}

TEST(ResourceTable, OversizedEntryLengthsFindNothing)
{
    const std::string table = CompiledResources("single");
    // The version resource is the second entry, after the empty one of 32 bytes.
    for (const std::size_t field : {std::size_t{32}, std::size_t{36}})
    {
        // The first two values aim at arithmetic on the lengths: rounding 0xFFFFFFFF up to a
        // multiple of four in 32 bits wraps to 0, and 0x80000000 turns negative in a signed 32-bit
        // integer. 0x7FFF causes neither, and is simply too long.
        for (const std::uint32_t value : {0xFFFFFFFFu, 0x80000000u, 0x7FFFu})
        {
            SCOPED_TRACE(field);
            SCOPED_TRACE(value);
            std::string patched = table;
            // Replaces the 32-bit field at this offset, lowest byte first: 0x7FFF is written as FF
            // 7F 00 00. An entry starts with its data size at offset 32 and its header size at 36.
            for (int i = 0; i < 4; ++i)
                patched[field + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            EXPECT_FALSE(VersionPayload(patched));
        }
    }
}

TEST(VersionResource, Lookups)
{
    struct Case
    {
        const char* name;
        const char* stem;
        std::string path;
        // No value means that the lookup must fail. An empty string means that the key is found
        // and its value is empty, which is a different result.
        std::optional<std::string> value;
    };
    // The middle part is the language and the code page in hexadecimal: 0409 is US English and
    // 04b0 is 1200, UTF-16.
    const std::string table = "\\StringFileInfo\\040904b0\\";
    // Translation values are raw bytes, not text: 09 04 B0 04 is the pair of little-endian words
    // 0x0409 and 0x04B0, in the same order as in a path. In the Comments row the literal is split
    // before the "e", since "e" is a hex digit and would otherwise be taken into the \x9F escape.
    // 04e4 in the last row is 1252 in hexadecimal.
    const Case cases[] = {
        {"text value", "single", table + "ProductVersion", "3.14.159"},
        {"keys in either case", "single", "\\stringfileinfo\\040904B0\\PRODUCTversion", "3.14.159"},
        {"empty parts of the path are skipped", "single",
         "\\\\StringFileInfo\\\\040904b0\\ProductVersion\\", "3.14.159"},
        {"text beyond Latin-1 as UTF-8", "single", table + "Comments",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"empty value", "single", table + "Empty", ""},
        {"600-character key", "single", table + kLongKey, "value of the long key"},
        {"a key one shorter than the long one", "single", table + kLongKey.substr(0, 599),
         std::nullopt},
        {"a key one longer than the long one", "single", table + kLongKey + "0", std::nullopt},
        {"missing key", "single", table + "NoSuchKey", std::nullopt},
        {"key that is a prefix of a present one", "single", table + "Product", std::nullopt},
        {"missing language block", "single", "\\StringFileInfo\\040704b0\\ProductVersion",
         std::nullopt},
        {"below a leaf", "single", table + "ProductVersion\\More", std::nullopt},
        {"one translation", "single", "\\VarFileInfo\\Translation",
         std::string("\x09\x04\xB0\x04", 4)},
        {"two translations", "two", "\\VarFileInfo\\Translation",
         std::string("\x09\x04\xB0\x04\x07\x04\xB0\x04", 8)},
        {"second language block", "two", "\\StringFileInfo\\040704B0\\ProductVersion",
         "1.0 (Deutsch)"},
        {"no translation list", "notranslation", "\\VarFileInfo\\Translation", std::nullopt},
        {"code page 1252", "codepage", "\\StringFileInfo\\0c0704e4\\ProductVersion",
         "7.0 (code page 1252)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The payload goes through the table reader here, so these rows cover both readers one
        // after the other.
        const std::optional<std::string> payload = VersionPayload(CompiledResources(c.stem));
        ASSERT_TRUE(payload);
        EXPECT_EQ(Query(*payload, c.path), c.value);
    }
}

TEST(VersionResource, RootValueIsTheFixedFileInformation)
{
    const std::string payload = IndependentPayload("single");
    // The empty path and a lone backslash both name the root node.
    for (const char* path : {"", "\\"})
    {
        SCOPED_TRACE(path);
        const std::optional<std::string> fixed = Query(payload, path);
        ASSERT_TRUE(fixed);
        // The fixed information is 13 fields of 32 bits, 52 bytes. The size must hold before the
        // words below are read from fixed offsets.
        ASSERT_EQ(fixed->size(), 52u);
        // The structure's signature 0xFEEF04BD, as its bytes lie in memory.
        EXPECT_EQ(fixed->substr(0, 4), std::string("\xBD\x04\xEF\xFE", 4));
        // FILEVERSION 3,14,159,26: two little-endian 32-bit numbers, 3 and 159 in their high
        // halves.
        EXPECT_EQ(GetWord(*fixed, 8), 14u);
        // The low half of a 32-bit number comes first in memory. Version 3,14 is 0x0003000E,
        // stored as 0E 00 03 00, so 14 is at offset 8 and 3 at offset 10.
        EXPECT_EQ(GetWord(*fixed, 10), 3u);
        EXPECT_EQ(GetWord(*fixed, 12), 26u);
        EXPECT_EQ(GetWord(*fixed, 14), 159u);
    }
}

TEST(VersionResource, TruncatedBlocksGiveNothing)
{
    for (const char* stem : {"single", "two", "codepage", "notranslation"})
    {
        SCOPED_TRACE(stem);
        const std::string payload = IndependentPayload(stem);
        // Stops one short of the full size, because the whole block is valid. Each shorter piece
        // must fail, even one that already holds the wanted string complete, since the root's
        // length word then promises more bytes than there are.
        for (std::size_t length = 0; length < payload.size(); ++length)
        {
            SCOPED_TRACE(length);
            const std::string truncated = payload.substr(0, length);
            EXPECT_FALSE(Query(truncated, "\\StringFileInfo\\040904b0\\ProductVersion"));
            EXPECT_FALSE(Query(truncated, "\\VarFileInfo\\Translation"));
            EXPECT_FALSE(Query(truncated, "\\"));
        }
        // Bytes after the block do not matter.
        EXPECT_TRUE(Query(payload + std::string(7, '\xAB'), "\\"));
    }
    std::string value;
    // A null block of size 0 is refused like the other cut blocks.
    EXPECT_FALSE(VerQueryValue(nullptr, 0, "\\", value));
}

TEST(VersionResource, LengthsThatDoNotFitGiveNothing)
{
    const std::string payload = IndependentPayload("single");
    const std::string productVersion = "\\StringFileInfo\\040904b0\\ProductVersion";
    const std::size_t root = 0;
    const std::size_t stringInfo = NodeOffset(payload, "StringFileInfo");
    const std::size_t node = NodeOffset(payload, "ProductVersion");
    // The length words are 16 bits wide, so the size is narrowed to the type in which it gets
    // written.
    const auto size = static_cast<std::uint16_t>(payload.size());
    struct Case
    {
        const char* name;
        // Adding 2 to a node's offset selects its value length, the offset itself its total
        // length.
        std::size_t offset; // of the word to replace
        std::uint16_t value;
    };
    // Each row damages one word. The two that cut a node inside its key count 6 header bytes plus
    // two per character: 6 + 2 * 3 = 12 ends after "Pro", and 6 + 2 * 14 = 34 ends after
    // "ProductVersion" but before its terminating zero. A length of 0 matters because a walk that
    // advances by the child's length would never move on. Writing the root's size into the child
    // makes it end past the root, as the child starts later.
    const Case cases[] = {
        {"block longer than the bytes", root, static_cast<std::uint16_t>(size + 1)},
        {"block shorter than its header", root, 5},
        {"empty block", root, 0},
        {"odd block length cutting the string tables", root,
         static_cast<std::uint16_t>(stringInfo + 7)},
        {"child longer than its parent", stringInfo, static_cast<std::uint16_t>(size)},
        {"child of length 0", stringInfo, 0},
        {"node ending inside its key", node, 6 + 2 * 3},
        {"node ending at its key's zero", node, 6 + 2 * 14},
        {"value longer than its node", node + 2, 0xFFFF},
        {"value one character longer than its node", node + 2,
         static_cast<std::uint16_t>(GetWord(payload, node + 2) + 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts again from the intact payload, so that a failure can be put down to this row's
        // word alone.
        std::string patched = payload;
        PutWord(patched, c.offset, c.value);
        EXPECT_FALSE(Query(patched, productVersion));
    }
    // A block of odd length that holds all its children is read.
    std::string odd = payload + std::string(1, '\0');
    // The extra byte has to exist as well as be counted; with the length word alone raised, this
    // would be the first row of the table above.
    PutWord(odd, root, static_cast<std::uint16_t>(size + 1));
    EXPECT_EQ(Query(odd, productVersion), "3.14.159");
}

/// Sets the locale variables for one test and puts the old ones back afterwards.
class LocaleEnvironment
{
public:
    // Saves before clearing, so that a test starts with none of the three set, whatever the
    // surrounding shell exports. An unset variable is kept as an empty optional, apart from one
    // that is set to the empty string.
    LocaleEnvironment()
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            const char* value = std::getenv(kNames[i]);
            m_saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kNames[i]);
        }
    }
    // A variable that was not set before is removed, not set to "", so the process environment
    // ends up as it was found.
    ~LocaleEnvironment()
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            if (m_saved[i])
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // A copy would put the saved values back a second time, at a moment when another test may have
    // set its own.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    // The test's array of values follows this same order, as both are walked with one index.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::optional<std::string> m_saved[3];
};

TEST(LanguageId, FromTheLocaleEnvironment)
{
    struct Case
    {
        const char* name;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::uint16_t id;
    };
    // An identifier holds the language in its low ten bits and the regional variant above them:
    // Swiss German 0x0807 is (2 << 10) | 7, Austrian 0x0C07 is (3 << 10) | 7. A territory that is
    // not known falls back to the language's first variant, so de_BE gives (1 << 10) | 7 = 0x0407,
    // while an unknown language gives US English.
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, 0x0409},
        {"C", nullptr, nullptr, "C", 0x0409},
        {"POSIX", nullptr, nullptr, "POSIX", 0x0409},
        {"C.UTF-8", nullptr, nullptr, "C.UTF-8", 0x0409},
        {"German", nullptr, nullptr, "de_DE.UTF-8", 0x0407},
        {"Swiss German", nullptr, nullptr, "de_CH.UTF-8", 0x0807},
        {"British English with a modifier", nullptr, nullptr, "en_GB.UTF-8@euro", 0x0809},
        {"French without a code set", nullptr, nullptr, "fr_FR", 0x040C},
        {"territory not in the table", nullptr, nullptr, "de_BE.UTF-8", 0x0407},
        {"language alone", nullptr, nullptr, "it", 0x0410},
        {"unknown language", nullptr, nullptr, "xx_YY.UTF-8", 0x0409},
        {"LC_MESSAGES before LANG", nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", 0x040C},
        {"LC_ALL before both", "ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 0x0411},
        {"an empty LC_ALL counts as unset", "", nullptr, "de_AT.UTF-8", 0x0C07},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so each row starts from a cleared environment and its variables
        // are gone before the next row.
        const LocaleEnvironment environment;
        const char* values[3] = {c.lcAll, c.lcMessages, c.lang};
        for (std::size_t i = 0; i < 3; ++i)
        {
            // A null pointer leaves the variable unset. An empty string is really set, which the
            // last row needs.
            if (values[i])
                setenv(LocaleEnvironment::kNames[i], values[i], 1);
        }
        EXPECT_EQ(Orvane::Platform::GetUserDefaultLangID(), c.id);
    }
}

} // namespace
