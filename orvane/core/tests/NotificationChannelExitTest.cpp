// Tests of the notification manager's use after its destruction at process exit.
#include <gtest/gtest.h>

#include <string>

#include "Process.h"

namespace
{

TEST(NotificationChannelExit, UseAfterDestruction)
{
    struct Case
    {
        const char* name;
        const char* mode;
        const char* out;
    };
    const Case cases[] = {
        {"post after destruction raises once, then fresh channels", "dead-reference",
         "old handler: before exit\n"
         "posted: before exit\n"
         "main returns\n"
         "exit hook\n"
         "logic_error: Dead Reference Detected\n"
         "posted: second after exit\n"
         "info count: 1\n"
         "new handler: third after exit\n"
         "posted: third after exit\n"
         "info count: 2\n"},
        {"level 0 creates the manager", "level0",
         "main returns\n"
         "exit hook\n"
         "logic_error: Dead Reference Detected\n"
         "posted: second after exit\n"
         "info count: 1\n"
         "new handler: third after exit\n"
         "posted: third after exit\n"
         "info count: 2\n"},
        {"a throwing level does not create the manager", "level4",
         "caught: thrown\n"
         "main returns\n"
         "exit hook\n"
         "posted: first after exit\n"
         "posted: second after exit\n"
         "info count: 2\n"
         "new handler: third after exit\n"
         "posted: third after exit\n"
         "info count: 3\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto result =
            Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/NotificationExitHelper", c.mode});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

// Detached threads still posting while the process exits: every post is delivered, dropped or
// (once the manager is gone) refused with "Dead Reference Detected"; none touches freed memory,
// and the exit neither crashes nor waits for ever, also when a handler itself calls exit.
TEST(NotificationChannelExit, PostsRacingTheDestructionAtExit)
{
    struct Case
    {
        const char* mode;
        int runs;
        const char* out;
    };
    const Case cases[] = {
        {"plain", 25, "main returns\n"},
        {"reposting", 25, "main returns\n"},
        {"exit-in-handler", 10, "main posts exit\n"},
    };
    for (const auto& c : cases)
    {
        for (int run = 0; run < c.runs; ++run)
        {
            SCOPED_TRACE(std::string(c.mode) + " run " + std::to_string(run));
            const auto result =
                Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/NotificationExitRaceHelper", c.mode});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, c.out);
            EXPECT_EQ(result.err, "");
        }
    }
}

} // namespace
