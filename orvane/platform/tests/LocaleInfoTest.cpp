// Tests of CLocaleInfo: the items of real locales (compiled for the tests), the list separator
// rule, and that the process's locale stays as it was.
#include "orvane/platform/LocaleInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <string>

#include "tests/support/Process.h"

// glibc's newlocale never frees its copy of LOCPATH, which these tests set to reach their own
// locales; LeakSanitizer reads this hook (exported, so that its runtime finds it) in sanitizer
// builds and leaves those blocks out.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}

namespace
{

using Orvane::Platform::CLocaleInfo;

// Compiles the test locales once (scripts/setup-locales) and points LOCPATH at them.
bool UseTestLocales()
{
    static const bool s_ready = []
    {
        const std::string folder = std::string(ORVANE_BINARY_DIR) + "/test-locales";
        const Orvane::Test::ProcessResult result = Orvane::Test::RunProcess(
            {std::string(ORVANE_SOURCE_DIR) + "/scripts/setup-locales", folder});
        if (result.exitCode != 0)
            return false;
        ::setenv("LOCPATH", folder.c_str(), 1);
        return true;
    }();
    return s_ready;
}

#define REQUIRE_TEST_LOCALES()                                                                     \
    if (!UseTestLocales())                                                                         \
    GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are missing"

TEST(LocaleInfo, ListSeparatorNeverEqualsTheDecimalSeparator)
{
    struct Case
    {
        const char* list;
        const char* decimal;
        const char* expected;
    };
    const Case cases[] = {
        {";", ";", ","}, {",", ",", ";"}, {".", ".", ";"}, {",", ".", ","}, {";", ",", ";"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " " + c.decimal);
        EXPECT_EQ(CLocaleInfo::ResolveListSeparator(c.list, c.decimal), c.expected);
        EXPECT_EQ(CLocaleInfo(c.decimal, "", ":", c.list, "").ListSeparator(), c.expected);
    }
}

TEST(LocaleInfo, ItemsOfNamedLocales)
{
    REQUIRE_TEST_LOCALES();
    struct Case
    {
        const char* locale;
        const char* decimal;
        const char* thousands;
        const char* time;
        const char* list;
        const char* currency;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", ",", ".", ":", ";", "€"},
        {"en_US.UTF-8", ".", ",", ":", ",", "$"},
        // Finnish groups with a narrow no-break space and separates hours with a dot.
        {"fi_FI.UTF-8", ",", "\u202f", ".", ";", "€"},
        {"C", ".", "", ":", ",", ""},
        {"C.UTF-8", ".", "", ":", ",", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        const CLocaleInfo info(c.locale);
        EXPECT_EQ(info.DecimalSeparator(), c.decimal);
        EXPECT_EQ(info.ThousandsSeparator(), c.thousands);
        EXPECT_EQ(info.TimeSeparator(), c.time);
        EXPECT_EQ(info.ListSeparator(), c.list);
        EXPECT_EQ(info.CurrencySymbol(), c.currency);
    }
}

TEST(LocaleInfo, UnknownLocaleNameThrows)
{
    try
    {
        CLocaleInfo info("xx_NOWHERE.UTF-8");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "CLocaleInfo: the locale xx_NOWHERE.UTF-8 is not available");
    }
}

TEST(LocaleInfo, UserDefaultComesFromTheEnvironmentAndChangesNoLocale)
{
    REQUIRE_TEST_LOCALES();
    const std::string before = setlocale(LC_ALL, nullptr);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    const CLocaleInfo german;
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    const CLocaleInfo missing;
    ::unsetenv("LC_ALL");
    EXPECT_EQ(german.DecimalSeparator(), ",");
    EXPECT_EQ(german.ListSeparator(), ";");
    // A locale that cannot be loaded leaves the C locale's items.
    EXPECT_EQ(missing.DecimalSeparator(), ".");
    EXPECT_EQ(missing.ListSeparator(), ",");
    EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(uselocale(static_cast<locale_t>(nullptr)), LC_GLOBAL_LOCALE);
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

TEST(LocaleInfo, ThreadLocaleIsTheOneTheThreadUses)
{
    REQUIRE_TEST_LOCALES();
    EXPECT_EQ(CLocaleInfo::ThreadLocale().DecimalSeparator(), ".");
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    ASSERT_NE(german, nullptr);
    const locale_t previous = uselocale(german);
    const CLocaleInfo inThread = CLocaleInfo::ThreadLocale();
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(inThread.DecimalSeparator(), ",");
    EXPECT_EQ(inThread.ThousandsSeparator(), ".");
    EXPECT_EQ(CLocaleInfo::ThreadLocale().DecimalSeparator(), ".");
}

} // namespace
