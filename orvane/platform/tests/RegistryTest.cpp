// Tests of the current user's registry read from a registry-export file.
#include "orvane/platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::TempDir;
using Orvane::Test::WriteFile;

// The path leaves out the root key, because the root is passed as a handle when the key is opened.
const char* const kLogging = "SOFTWARE\\Tarvosk Systems, Inc.\\ORVANE Software Suite\\Logging";

std::string Fixture(const std::string& name)
{
    return std::string(ORVANE_TEST_DATA_DIR) + "/" + name;
}

// Points the registry at a file for one test.
class RegistryFile : public Orvane::Test::ScopedEnvironmentVariable
{
public:
    // Needs a named local variable: an unnamed temporary would be destroyed at the end of its
    // statement, before the test reads anything.
    explicit RegistryFile(const std::string& path)
        : ScopedEnvironmentVariable("ORVANE_REGISTRY_FILE", path)
    {
    }
};

struct Read
{
    LONG status = -1;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Asks twice: the first query has no buffer and yields the type and size, the second fills a
// buffer of that size. A key that cannot be opened and a value that is missing may both give
// ERROR_FILE_NOT_FOUND, so the status does not tell which step failed. On failure data stays
// empty.
Read ReadValue(const char* keyName, const char* valueName)
{
    Read result;
    HKEY key = nullptr;
    result.status = RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key);
    if (result.status != ERROR_SUCCESS)
        return result;
    DWORD size = 0;
    result.status = RegQueryValueExA(key, valueName, nullptr, &result.type, nullptr, &size);
    if (result.status == ERROR_SUCCESS)
    {
        result.data.resize(size);
        result.status =
            RegQueryValueExA(key, valueName, nullptr, nullptr, result.data.data(), &size);
    }
    // Reached for a failed query too, so each key opened here is closed again.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    return result;
}

// Adds no terminator. Callers append '\0' themselves where the stored text counts it as part of
// its data.
std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

TEST(Registry, PathFollowsTheEnvironment)
{
    // The path is looked up in three places: ORVANE_REGISTRY_FILE, then XDG_CONFIG_HOME, then
    // .config below HOME. Each earlier variable has to be blanked before the next one shows, which
    // is why the steps run in this order.
    const Orvane::Test::ScopedEnvironmentVariable file("ORVANE_REGISTRY_FILE", "/x/r.reg");
    EXPECT_EQ(RegistryFilePath(), "/x/r.reg");
    file.Set("");
    const Orvane::Test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryFilePath(), "/cfg/orvane/registry.reg");
    config.Set("");
    EXPECT_EQ(RegistryFilePath(),
              std::string(std::getenv("HOME")) + "/.config/orvane/registry.reg");
}

TEST(Registry, ValuesOfAnEightBitExport)
{
    RegistryFile file(Fixture("registry_regedit4.reg"));
    struct Case
    {
        const char* name;
        const char* key;
        const char* value;
        LONG status;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Data is compared as raw bytes. A dword has its low byte first, so 3 is {3, 0, 0, 0}. Text
    // includes its closing NUL. The list is "a", NUL, "b", NUL and one more NUL that ends the
    // whole list, five bytes in total. The default value is reached by a null name as well as by
    // an empty one.
    const Case cases[] = {
        {"dword", kLogging, "Enabled", ERROR_SUCCESS, REG_DWORD, {1, 0, 0, 0}},
        {"names ignore case",
         "software\\TARVOSK SYSTEMS, INC.\\orvane software suite\\logging",
         "tracemask",
         ERROR_SUCCESS,
         REG_DWORD,
         {3, 0, 0, 0}},
        {"zero dword", kLogging, "ShowSourceLine", ERROR_SUCCESS, REG_DWORD, {0, 0, 0, 0}},
        {"binary", kLogging, "Wide", ERROR_SUCCESS, REG_BINARY, {1, 2, 3, 4, 5}},
        {"short binary", kLogging, "Short", ERROR_SUCCESS, REG_BINARY, {7, 0}},
        {"text with escapes", kLogging, "Text", ERROR_SUCCESS, REG_SZ,
         Bytes(std::string("say \"hi\" C:\\temp") + '\0')},
        {"continued hex(7)", kLogging, "List", ERROR_SUCCESS, REG_MULTI_SZ, {0x61, 0, 0x62, 0, 0}},
        {"default value", kLogging, nullptr, ERROR_SUCCESS, REG_SZ,
         Bytes(std::string("default") + '\0')},
        {"default value by empty name", kLogging, "", ERROR_SUCCESS, REG_SZ,
         Bytes(std::string("default") + '\0')},
        {"malformed dword", kLogging, "Broken", ERROR_FILE_NOT_FOUND, 0, {}},
        {"line without '='", kLogging, "NoEquals", ERROR_FILE_NOT_FOUND, 0, {}},
        {"missing value", kLogging, "ForceCR", ERROR_FILE_NOT_FOUND, 0, {}},
        {"removed value", "SOFTWARE\\Other", "Gone", ERROR_FILE_NOT_FOUND, 0, {}},
        {"removed key", "SOFTWARE\\Removed\\Child", "x", ERROR_FILE_NOT_FOUND, 0, {}},
        {"missing key", "SOFTWARE\\Nowhere", "x", ERROR_FILE_NOT_FOUND, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Read read = ReadValue(c.key, c.value);
        EXPECT_EQ(read.status, c.status);
        // Rows that expect a failure hold only fillers for type and data, so these are compared on
        // success alone.
        if (c.status == ERROR_SUCCESS)
        {
            EXPECT_EQ(read.type, c.type);
            EXPECT_EQ(read.data, c.data);
        }
    }
    // Keys above a key of the file exist, with no values.
    HKEY key = nullptr;
    // Must succeed before going on, because this handle is the parent for the next open.
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tarvosk Systems, Inc.", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    HKEY below = nullptr;
    // The name is relative to the handle passed in, so the rest of the path is enough here.
    EXPECT_EQ(RegOpenKeyExA(key, "ORVANE Software Suite\\Logging", 0, KEY_READ, &below),
              ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(below, "Enabled", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    // A value belongs to its own key: the parent does not find Enabled although the key below it
    // has it.
    EXPECT_EQ(RegQueryValueExA(key, "Enabled", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(below);
    RegCloseKey(key);
}

TEST(Registry, ValuesOfAUtf16Export)
{
    RegistryFile file(Fixture("registry_v5_utf16le.reg"));
    // The other fixture has 3 for this value, so 12 also shows that the registry now reads this
    // file.
    EXPECT_EQ(ReadValue(kLogging, "TraceMask").data, (std::vector<BYTE>{12, 0, 0, 0}));
    EXPECT_EQ(ReadValue(kLogging, "ForceCR").data, (std::vector<BYTE>{1, 0, 0, 0}));
    // The file is UTF-16, but the text comes back as UTF-8: ü and ß take two bytes each and ☃
    // three, which makes 12 bytes with the closing NUL.
    EXPECT_EQ(ReadValue(kLogging, "Name").data, Bytes(std::string("Grüße ☃") + '\0'));
    const Read expand = ReadValue(kLogging, "Expand");
    EXPECT_EQ(expand.type, REG_EXPAND_SZ);
    // The reference to HOME comes back as it is stored. REG_EXPAND_SZ tells the caller that
    // expanding it is still to be done.
    EXPECT_EQ(expand.data, Bytes(std::string("%HOME%") + '\0'));
}

TEST(Registry, SizesAndBuffers)
{
    RegistryFile file(Fixture("registry_regedit4.reg"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kLogging, 0, KEY_READ, &key), ERROR_SUCCESS);
    // Five bytes do not fit four: the size needed comes back and nothing is copied.
    std::uint32_t number = 0xAAAAAAAAu;
    // The size works both ways: it goes in as the room in the buffer and comes back as the length
    // of the value.
    DWORD size = sizeof number;
    EXPECT_EQ(
        RegQueryValueExA(key, "Wide", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(number, 0xAAAAAAAAu);
    // Two bytes fill the low half.
    number = 0;
    // Has to be set again, because the call above left 5 in it, more than number can hold.
    size = sizeof number;
    EXPECT_EQ(
        RegQueryValueExA(key, "Short", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    // The value is the bytes 7 and 0. They land in the low half on a little-endian machine, and
    // the high half is still zero from the reset above, so the number reads as 7.
    EXPECT_EQ(number, 7u);
    BYTE byte = 0;
    // A buffer without a size is refused, since its room is unknown. With neither of the two, as
    // in the next call, the query just tells whether the value exists.
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, &byte, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "Short", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    // The predefined root can be passed to close like an opened key, while a null handle is an
    // error.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kLogging, 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(nullptr, kLogging, 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    // The variable still held the old value of the closed handle, so this shows that the failed
    // open set it to null.
    EXPECT_EQ(key, nullptr);
}

TEST(Registry, FilesThatHoldNoKeys)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The first text has a well-formed key and value, so only its first line can be the reason
    // that nothing is found. The garbage needs its explicit length of 4, because it contains a NUL
    // that would otherwise end the string after one byte.
    const Case cases[] = {
        {"another first line", "REGEDIT5\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:00000001\n"},
        {"empty", ""},
        {"garbage", std::string("\xff\x00\x01[", 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Written before the variable points to it, so the read finds the bytes of this row and
        // not those of the row before.
        WriteFile(dir.File("r.reg"), c.bytes);
        RegistryFile file(dir.File("r.reg"));
        EXPECT_EQ(ReadValue("A", "v").status, ERROR_FILE_NOT_FOUND);
    }
    RegistryFile missing(dir.File("missing.reg"));
    EXPECT_EQ(ReadValue("A", "v").status, ERROR_FILE_NOT_FOUND);
    // A folder in place of a file behaves like a missing file: the key is not found and no other
    // error comes up.
    RegistryFile folder(dir.Path());
    EXPECT_EQ(ReadValue("A", "v").status, ERROR_FILE_NOT_FOUND);
}

TEST(Registry, AChangeIsSeenByTheNextOpenAndAnOpenKeyKeepsItsValues)
{
    TempDir dir;
    const std::string path = dir.File("r.reg");
    RegistryFile file(path);
    WriteFile(path, "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:00000001\n");
    HKEY before = nullptr;
    // Opened while the value is 1 and held open during the rewrites below.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &before), ERROR_SUCCESS);
    // Rewritten in place with the same size, at once: the next open sees it all the same.
    for (const char digit : {'2', '3', '4'})
    {
        // Only one digit changes, so the file keeps its length, and the writes may share one time
        // stamp. Size and time alone would not reveal the change.
        WriteFile(path, std::string("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:0000000") +
                            digit + "\n");
        EXPECT_EQ(ReadValue("A", "v").data,
                  (std::vector<BYTE>{static_cast<BYTE>(digit - '0'), 0, 0, 0}));
    }
    std::uint32_t number = 0;
    DWORD size = sizeof number;
    // The old handle still gives 1 although the file now says 4, so an open key keeps the values
    // it had when it was opened.
    EXPECT_EQ(
        RegQueryValueExA(before, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(number, 1u);
    RegCloseKey(before);
}

} // namespace
