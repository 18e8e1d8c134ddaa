// Checking a password record (one PBKDF2-HMAC-SHA-512 derivation of 30000 iterations through
// Crypto++) against OpenSSL's PKCS5_PBKDF2_HMAC doing the same derivation, loaded from
// libcrypto at run time; prints the ratio of the medians. Target: ratio <= 1.3.
#include "orvane/diagnostics/Encryption.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

constexpr int kRepetitions = 7;
const char* const kOurs = "BM_PasswordMatchesWithHashedPassword";
const char* const kBaseline = "BM_BaselineOpenSslPbkdf2";
// Shared by both sides: the record is made from it and both derivations start from it.
const std::string kPassword = "correct horse battery staple";

using Pbkdf2 = int (*)(const char*, int, const unsigned char*, int, int, const void*, int,
                       unsigned char*);
using Digest = const void* (*)();

// Both pointers stay null unless the library and the symbol were found, so both must be tested
// before use.
struct OpenSsl
{
    Pbkdf2 pbkdf2 = nullptr;
    Digest sha512 = nullptr;
};

const OpenSsl& LoadOpenSsl()
{
    // Loaded once, on first use. The library handle is never closed, because the function pointers
    // are valid only while it stays loaded.
    static const OpenSsl openSsl = []
    {
        OpenSsl loaded;
        // Loading at run time means a machine without this library still builds and starts the
        // bench; only the baseline is skipped.
        if (void* library = dlopen("libcrypto.so.3", RTLD_NOW))
        {
            loaded.pbkdf2 = reinterpret_cast<Pbkdf2>(dlsym(library, "PKCS5_PBKDF2_HMAC"));
            loaded.sha512 = reinterpret_cast<Digest>(dlsym(library, "EVP_sha512"));
        }
        return loaded;
    }();
    return openSsl;
}

// Hashed once, so both benchmarks work with the same salt and the same expected key.
const std::vector<unsigned char>& Record()
{
    static const auto record = Orvane::Utility::Encryption::HashPassword(kPassword);
    return record;
}

void BM_PasswordMatchesWithHashedPassword(benchmark::State& state)
{
    // Fetched before the loop, since the first call performs a full derivation of its own.
    const auto& record = Record();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Orvane::Utility::Encryption::PasswordMatchesWithHashedPassword(kPassword, record));
    if (!Orvane::Utility::Encryption::PasswordMatchesWithHashedPassword(kPassword, record))
        state.SkipWithError("the record does not match its password");
}
BENCHMARK(BM_PasswordMatchesWithHashedPassword)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_BaselineOpenSslPbkdf2(benchmark::State& state)
{
    const OpenSsl& openSsl = LoadOpenSsl();
    if (openSsl.pbkdf2 == nullptr || openSsl.sha512 == nullptr)
    {
        state.SkipWithError("libcrypto.so.3 (OpenSSL) cannot be loaded");
        return;
    }
    const auto& record = Record();
    unsigned char key[64];
    for (auto _ : state)
    {
        // The first 64 bytes of the record are the salt. The 64 bytes asked for are exactly one
        // SHA-512 output, so PBKDF2 computes a single block of 30000 iterations; 65 bytes would
        // need a second block and double the work.
        openSsl.pbkdf2(kPassword.data(), static_cast<int>(kPassword.size()), record.data(), 64,
                       30000, openSsl.sha512(), 64, key);
        benchmark::DoNotOptimize(key);
        benchmark::ClobberMemory();
    }
    // The record holds its derived key in bytes 64 to 127. Equality proves that both sides did the
    // same derivation, without which the ratio would mean nothing.
    if (std::memcmp(key, record.data() + 64, 64) != 0)
        state.SkipWithError("OpenSSL and the record disagree");
}
BENCHMARK(BM_BaselineOpenSslPbkdf2)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument is the target: 13 ms against a baseline of 10 ms would just meet it.
    return Orvane::Bench::RunAndPrintMedianRatio(
        argc, argv, kOurs, kBaseline, "password check / OpenSSL PBKDF2", kRepetitions, 1.3);
}
