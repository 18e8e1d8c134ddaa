// Salted password hash records (PBKDF2 with HMAC-SHA-512) and their check.
#pragma once

#include "orvane/Export.h"

#include <string>
#include <vector>

namespace Orvane::Utility::Encryption
{

/// Makes a storable record of `password`: 64 bytes of salt from a cryptographically secure
/// random source followed by the 64-byte PBKDF2-HMAC-SHA-512 key of the password's bytes and that
/// salt after 30000 iterations (128 bytes). Two calls with the same password give different
/// records. Throws only what Crypto++ (`CryptoPP::Exception`) or allocation
/// (`std::bad_alloc`) throws.
/// Thread-safe.
ORVANE_API std::vector<unsigned char> HashPassword(const std::string& password);

/// Whether `hashedPassword` is a 128-byte record made from `password`: the key derived from the
/// password and the record's first 64 bytes equals the record's last 64 bytes (compared in
/// constant time). False for a record of any other length. Throws only what Crypto++ or
/// allocation throws.
/// Thread-safe.
ORVANE_API bool PasswordMatchesWithHashedPassword(const std::string& password,
                                                  const std::vector<unsigned char>& hashedPassword);

} // namespace Orvane::Utility::Encryption
