// Tests of password hash records against Python's PBKDF2 and of their check.
#include "orvane/diagnostics/Encryption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace
{

using Orvane::Utility::Encryption::HashPassword;
using Orvane::Utility::Encryption::PasswordMatchesWithHashedPassword;
using Record = std::vector<unsigned char>;

// Checks password records in both directions against Python's PBKDF2. A record is 128 bytes, a
// 64-byte salt followed by the 64-byte key derived from it. Bytes travel to Python and back as hex
// text, which this function produces, so keys can be compared as strings. The remaining tests
// change the password, the length or single bytes of a valid record and expect the match to fail.
std::string Hex(const unsigned char* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The PBKDF2-HMAC-SHA-512 key (hex) of the password bytes and salt bytes as Debian's Python
// computes it.
std::string PythonKey(const std::string& password, const unsigned char* salt)
{
    // The password goes in as hex because a program argument cannot carry a NUL byte. The 30000
    // rounds and the key length of 64 must equal those of HashPassword, or no key will agree.
    const std::string script = "import hashlib,sys\n"
                               "print(hashlib.pbkdf2_hmac('sha512', bytes.fromhex(sys.argv[1]), "
                               "bytes.fromhex(sys.argv[2]), 30000, 64).hex())\n";
    const auto result = Orvane::Test::RunProcess(
        {"/usr/bin/python3", "-c", script,
         Hex(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
         Hex(salt, 64)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string key = result.out;
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
        key.pop_back();
    return key;
}

// The 200-character entry is longer than SHA-512's 128-byte block, so HMAC hashes it first. The
// last entry needs its explicit length of 3, or the string would end at the NUL.
const std::vector<std::string> c_passwords = {"", "secret", "p\xC3\xA4sswort mit Leerzeichen",
                                              std::string(200, 'x'), std::string("a\0b", 3)};

TEST(EncryptionTest, RecordIsSaltThenPythonsPbkdf2Key)
{
    for (const auto& password : c_passwords)
    {
        SCOPED_TRACE(password);
        const Record record = HashPassword(password);
        // Stops here on a wrong size, since the next lines read 64 bytes from each half.
        ASSERT_EQ(record.size(), 128u);
        EXPECT_EQ(Hex(record.data() + 64, 64), PythonKey(password, record.data()));
        EXPECT_TRUE(PasswordMatchesWithHashedPassword(password, record));
    }
}

TEST(EncryptionTest, RecordMadeByPythonMatches)
{
    // A fixed salt stands in for a random one; values wrap at 256, so index 36 gives 255 and index
    // 37 gives 6.
    Record record(64);
    for (std::size_t i = 0; i < 64; ++i)
        record[i] = static_cast<unsigned char>(i * 7 + 3);
    const std::string key = PythonKey("Orvane", record.data());
    // A shorter key would make substr or stoi below throw.
    ASSERT_EQ(key.size(), 128u);
    for (std::size_t i = 0; i < 64; ++i)
        record.push_back(static_cast<unsigned char>(std::stoi(key.substr(2 * i, 2), nullptr, 16)));
    EXPECT_TRUE(PasswordMatchesWithHashedPassword("Orvane", record));
    EXPECT_FALSE(PasswordMatchesWithHashedPassword("orvane", record));
}

TEST(EncryptionTest, OtherPasswordsDoNotMatch)
{
    const Record record = HashPassword("Secret1");
    for (const char* other : {"Secret2", "secret1", "SECRET1", "Secret", "Secret1 ", ""})
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(PasswordMatchesWithHashedPassword(other, record));
    }
}

TEST(EncryptionTest, RecordsOfOtherLengthsNeverMatch)
{
    const Record record = HashPassword("pw");
    for (std::size_t length : {0u, 1u, 64u, 127u, 129u, 256u})
    {
        SCOPED_TRACE(length);
        Record changed = record;
        // Cuts the record or pads it with zeros. At 129 the complete valid record is still in
        // front, yet it must be refused.
        changed.resize(length, 0);
        EXPECT_FALSE(PasswordMatchesWithHashedPassword("pw", changed));
    }
}

TEST(EncryptionTest, ChangingAnyHalfOfTheRecordBreaksTheMatch)
{
    const Record record = HashPassword("pw");
    // The first three positions lie in the salt and the last three in the key. A changed salt
    // derives another key, and a changed key no longer equals the derived one.
    for (std::size_t index : {0u, 31u, 63u, 64u, 100u, 127u})
    {
        SCOPED_TRACE(index);
        Record changed = record;
        changed[index] ^= 0x01;
        EXPECT_FALSE(PasswordMatchesWithHashedPassword("pw", changed));
    }
}

TEST(EncryptionTest, TwoRecordsOfOnePasswordDifferInBothHalves)
{
    const Record first = HashPassword("same");
    const Record second = HashPassword("same");
    // Each call draws a new salt, and so the keys differ too even though the password is the same.
    EXPECT_NE(Record(first.begin(), first.begin() + 64),
              Record(second.begin(), second.begin() + 64));
    EXPECT_NE(Record(first.begin() + 64, first.end()), Record(second.begin() + 64, second.end()));
    EXPECT_TRUE(PasswordMatchesWithHashedPassword("same", second));
}

} // namespace
