// Tests of Orvane::Utility::CaseInsensitiveLess: fixed cases, a strict-weak-order property test
// over random byte strings, agreement with upper-cased copies, the global locale at the call,
// and concurrent use.
#include "orvane/core/CaseInsensitiveLess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <locale>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScopedGlobalLocale.h"

namespace
{

using Orvane::Utility::CaseInsensitiveLess;

/// The order written plainly: upper-cased copies with the global locale, compared as strings.
bool ReferenceLess(std::string a, std::string b)
{
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (char& c : a)
        c = ctype.toupper(c);
    for (char& c : b)
        c = ctype.toupper(c);
    return a < b;
}

bool Equivalent(const std::string& a, const std::string& b)
{
    const CaseInsensitiveLess less;
    return !less(a, b) && !less(b, a);
}

std::vector<std::string> RandomStrings(std::uint32_t seed, std::size_t count)
{
    // A small alphabet, so equal and equivalent strings and shared prefixes are common, with
    // bytes above 127, NUL and the characters between 'Z' and 'a'; lengths up to 20 reach the
    // eight-byte steps.
    const std::string alphabet("aAbBzZ_^`[{\x80\xe9\xc9\xff\0 0", 18);
    std::mt19937 random(seed);
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string s(random() % 21, ' ');
        for (char& c : s)
            c = alphabet[random() % alphabet.size()];
        strings.push_back(s);
    }
    return strings;
}

using GlobalLocale = Orvane::Test::ScopedGlobalLocale;

/// Upper-cases the Latin-1 small letters as well, as a Latin-1 locale would.
class Latin1Ctype : public std::ctype<char>
{
protected:
    char do_toupper(char c) const override
    {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            return static_cast<char>(u - 0x20);
        return std::ctype<char>::do_toupper(c);
    }
};

TEST(CaseInsensitiveLess, FixedCases)
{
    const CaseInsensitiveLess less;
    EXPECT_TRUE(Equivalent("Script", "SCRIPT"));
    EXPECT_TRUE(Equivalent("", ""));
    EXPECT_TRUE(less("abc", "ABD"));
    EXPECT_FALSE(less("ABD", "abc"));
    EXPECT_TRUE(less("ab", "AB_"));
    EXPECT_TRUE(less("", "a"));
    // Upper-cased, '_' (0x5F) sorts after every capital letter and before '{'.
    EXPECT_TRUE(less("z", "_"));
    EXPECT_TRUE(less("_", "{"));
    // Bytes compare as unsigned: a high byte sorts after every ASCII one.
    EXPECT_TRUE(less("z", "\x80"));
    EXPECT_TRUE(less(std::string("a\0b", 3), "A\x01"));
    // Differences past the first eight bytes, in both letter cases.
    EXPECT_TRUE(Equivalent("LayerAutonavigation", "layerautonavIGATION"));
    EXPECT_TRUE(less("layerautonavigatioA", "LAYERAUTONAVIGATIOb"));
    EXPECT_TRUE(less("abcdefgh", "ABCDEFGHI"));
}

TEST(CaseInsensitiveLess, StrictWeakOrderOverRandomBytes)
{
    const CaseInsensitiveLess less;
    const std::vector<std::string> s = RandomStrings(20240611, 120);
    for (const std::string& a : s)
    {
        EXPECT_FALSE(less(a, a));
        for (const std::string& b : s)
        {
            ASSERT_EQ(less(a, b), ReferenceLess(a, b)) << '"' << a << "\" \"" << b << '"';
            if (less(a, b))
            {
                ASSERT_FALSE(less(b, a));
            }
            for (const std::string& c : s)
            {
                if (less(a, b) && less(b, c))
                {
                    ASSERT_TRUE(less(a, c));
                }
                if (Equivalent(a, b) && Equivalent(b, c))
                {
                    ASSERT_TRUE(Equivalent(a, c));
                }
            }
        }
    }
}

TEST(CaseInsensitiveLess, FollowsTheGlobalLocaleAtTheCall)
{
    const CaseInsensitiveLess less;
    EXPECT_FALSE(Equivalent("caf\xe9", "CAF\xc9"));
    {
        const GlobalLocale latin1(std::locale(std::locale::classic(), new Latin1Ctype));
        EXPECT_TRUE(Equivalent("caf\xe9", "CAF\xc9"));
        // Under this locale the long path agrees with the reference too.
        for (const std::string& a : RandomStrings(7, 40))
            for (const std::string& b : RandomStrings(8, 40))
                ASSERT_EQ(less(a, b), ReferenceLess(a, b));
    }
    EXPECT_FALSE(Equivalent("caf\xe9", "CAF\xc9"));
}

TEST(CaseInsensitiveLess, MapLookupsFromSeveralThreads)
{
    const std::map<std::string, int, CaseInsensitiveLess> options = {
        {"OnlineAnalysisEnabled", 1}, {"Script", 2},   {"UiPromptLog", 3},
        {"AnaProgress", 4},           {"AnaModel", 5}, {"LayerAutonav", 6}};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    const auto it = options.find(i % 2 ? "layerAUTONAV" : "SCRIPT");
                    if (it == options.end() || it->second != (i % 2 ? 6 : 2))
                        ++wrong;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
