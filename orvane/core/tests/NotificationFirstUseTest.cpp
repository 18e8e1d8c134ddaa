// The notification manager made by threads that all use it first at once, in a fresh process.
#include <gtest/gtest.h>

#include "Process.h"

namespace
{
TEST(NotificationChannelManagerFirstUse, ConcurrentFirstUseMakesOneManager)
{
    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE(run);
        const auto result =
            Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/NotificationFirstUseHelper"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "same-manager=1 errors=8\n") << result.err;
    }
}
} // namespace
