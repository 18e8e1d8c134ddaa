// Built-in self-test of moving activation contexts.
#include "orvane/diagnostics/ActivationContext.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace
{

// Moves a default-constructed context into a map and checks that the new owner can activate it.
// Once the map and the moved-from source are gone, the live count must be back and this thread
// must have no active context.
TEST(ActivationContextTestSuite, TestActivationContextMove)
{
    const std::size_t liveBefore = LiveActCtxCount();
    {
        std::map<int, Orvane::Utility::CActivationContext> contexts;
        Orvane::Utility::CActivationContext context;
        contexts.emplace(10, std::move(context));
        EXPECT_EQ(contexts.size(), 1u);
        EXPECT_EQ(contexts.count(10), 1u);
        EXPECT_TRUE(contexts.at(10).Activate());
        contexts.at(10).Deactivate();
    }
    EXPECT_EQ(LiveActCtxCount(), liveBefore);
    EXPECT_EQ(ActiveActCtxOfThisThread(), nullptr);
}

} // namespace
