// Salted password hash records over Crypto++'s PBKDF2 and its secure random source.
#include "orvane/diagnostics/Encryption.h"

#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <cstddef>

namespace Orvane::Utility::Encryption
{

namespace
{

// The record's layout is fixed: no header says otherwise.
constexpr std::size_t c_saltSize = 64;
constexpr std::size_t c_keySize = 64;
constexpr unsigned int c_iterations = 30000;

void DeriveKey(const std::string& password, const unsigned char* salt, unsigned char* key)
{
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> pbkdf2;
    pbkdf2.DeriveKey(key, c_keySize, 0, reinterpret_cast<const CryptoPP::byte*>(password.data()),
                     password.size(), salt, c_saltSize, c_iterations);
}

} // namespace

std::vector<unsigned char> HashPassword(const std::string& password)
{
    std::vector<unsigned char> record(c_saltSize + c_keySize);
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(record.data(), c_saltSize);
    DeriveKey(password, record.data(), record.data() + c_saltSize);
    return record;
}

bool PasswordMatchesWithHashedPassword(const std::string& password,
                                       const std::vector<unsigned char>& hashedPassword)
{
    if (hashedPassword.size() != c_saltSize + c_keySize)
        return false;
    unsigned char key[c_keySize];
    DeriveKey(password, hashedPassword.data(), key);
    // Constant time, so the time taken tells nothing about how much of the key matched.
    return CryptoPP::VerifyBufsEqual(key, hashedPassword.data() + c_saltSize, c_keySize);
}

} // namespace Orvane::Utility::Encryption
