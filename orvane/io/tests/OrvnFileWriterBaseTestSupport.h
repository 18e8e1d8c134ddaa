// Test support of the file writer tests: the test locales and a scoped user locale.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace Orvane::Test
{

/// Compiles de_DE, en_US and fi_FI (UTF-8) once into the build folder with scripts/setup-locales
/// and points LOCPATH at them. False when the locale sources are missing: the caller skips.
inline bool UseTestLocales()
{
    static const bool s_ready = []
    {
        const std::string folder = std::string(ORVANE_BINARY_DIR) + "/test-locales";
        const ProcessResult result =
            RunProcess({std::string(ORVANE_SOURCE_DIR) + "/scripts/setup-locales", folder});
        if (result.exitCode != 0)
            return false;
        ::setenv("LOCPATH", folder.c_str(), 1);
        return true;
    }();
    return s_ready;
}

/// Names the user's default locale through LC_ALL while it lives; the earlier value comes back.
class ScopedUserLocale : public ScopedEnvironmentVariable
{
public:
    explicit ScopedUserLocale(const std::string& name) : ScopedEnvironmentVariable("LC_ALL", name)
    {
    }
};

} // namespace Orvane::Test

#define ORVANE_REQUIRE_TEST_LOCALES()                                                              \
    do                                                                                             \
    {                                                                                              \
        if (!Orvane::Test::UseTestLocales())                                                       \
            GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are "        \
                            "missing: the locale cases are skipped";                               \
    } while (false)
