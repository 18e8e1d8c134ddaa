// The self-test entry point over the library's private copy of googletest.
#include "orvane/mocking/RunTests.h"

#include <gtest/gtest.h>

#include <type_traits>

// googletest keeps these in its private header; the linked library defines them.
GTEST_DECLARE_bool_(death_test_use_fork);

namespace testing::internal
{
// Takes googletest's options out of argc/argv into its flags, as InitGoogleTest does, but also
// after the first initialisation (InitGoogleTest parses only once per process).
void ParseGoogleTestFlagsOnly(int* argc, char** argv);
// Set by "--help" or an unknown "--gtest_" option; a run while it is set runs nothing.
extern bool g_help_flag;
} // namespace testing::internal

namespace
{

// Every flag googletest's parser sets.
#define ORVANE_GTEST_FLAGS(X)                                                                      \
    X(also_run_disabled_tests)                                                                     \
    X(break_on_failure)                                                                            \
    X(catch_exceptions)                                                                            \
    X(color)                                                                                       \
    X(death_test_style)                                                                            \
    X(death_test_use_fork)                                                                         \
    X(fail_fast)                                                                                   \
    X(filter)                                                                                      \
    X(flagfile)                                                                                    \
    X(internal_run_death_test)                                                                     \
    X(list_tests)                                                                                  \
    X(output)                                                                                      \
    X(brief)                                                                                       \
    X(print_time)                                                                                  \
    X(print_utf8)                                                                                  \
    X(random_seed)                                                                                 \
    X(repeat)                                                                                      \
    X(recreate_environments_when_repeating)                                                        \
    X(shuffle)                                                                                     \
    X(stack_trace_depth)                                                                           \
    X(stream_result_to)                                                                            \
    X(throw_on_failure)

// googletest's flags as it set them at load (its defaults, or the GTEST_* environment
// variables), before any call's options changed them.
struct SGoogleTestFlags
{
#define ORVANE_GTEST_FLAG_FIELD(name)                                                              \
    std::decay_t<decltype(GTEST_FLAG_GET(name))> name = GTEST_FLAG_GET(name);
    ORVANE_GTEST_FLAGS(ORVANE_GTEST_FLAG_FIELD)
#undef ORVANE_GTEST_FLAG_FIELD

    void Restore() const
    {
#define ORVANE_GTEST_FLAG_RESTORE(name) GTEST_FLAG_SET(name, name);
        ORVANE_GTEST_FLAGS(ORVANE_GTEST_FLAG_RESTORE)
#undef ORVANE_GTEST_FLAG_RESTORE
    }
};

#undef ORVANE_GTEST_FLAGS

} // namespace

int RunTests(int* argc, char** argv)
{
    // Taken at the first call, before any options are parsed.
    static const SGoogleTestFlags s_loadedFlags;

    if (testing::internal::GetArgvs().empty())
    {
        testing::InitGoogleTest(argc, argv);
    }
    else
    {
        // Each call runs its own selection: nothing of an earlier call's options stays.
        s_loadedFlags.Restore();
        testing::internal::g_help_flag = false;
        testing::internal::ParseGoogleTestFlagsOnly(argc, argv);
    }
    return testing::UnitTest::GetInstance()->Run();
}
