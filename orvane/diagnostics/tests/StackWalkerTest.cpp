#include "orvane/diagnostics/StackWalker.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>

namespace
{

// Each link of the chain records the frames and the bounds of its own code: a return address
// stored for a link lies after the link's entry and within a small distance of it.
struct Capture
{
    std::array<void*, 16> frames{};
    std::uint32_t count = 0;
};

__attribute__((noinline)) void Innermost(Capture& capture)
{
    capture.count = StackWalker::GetStackFramePtrs(capture.frames.data(), 16);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void Middle(Capture& capture)
{
    Innermost(capture);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void Outer(Capture& capture)
{
    Middle(capture);
    asm volatile("" ::: "memory");
}

bool LiesIn(void* address, void (*function)(Capture&))
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const auto start = reinterpret_cast<std::uintptr_t>(function);
    return at > start && at < start + 256;
}

} // namespace

TEST(StackWalker, ReturnsTheChainOfCallersInnermostFirst)
{
    Capture capture;
    Outer(capture);
    ASSERT_GE(capture.count, 3u);
    EXPECT_TRUE(LiesIn(capture.frames[0], Innermost));
    EXPECT_TRUE(LiesIn(capture.frames[1], Middle));
    EXPECT_TRUE(LiesIn(capture.frames[2], Outer));
}

TEST(StackWalker, StoresNoMoreThanTheMaximum)
{
    std::array<void*, 4> frames{};
    EXPECT_EQ(StackWalker::GetStackFramePtrs(frames.data(), 0), 0u);
    EXPECT_EQ(frames[0], nullptr);
    EXPECT_EQ(StackWalker::GetStackFramePtrs(frames.data(), 1), 1u);
    EXPECT_NE(frames[0], nullptr);
    EXPECT_EQ(frames[1], nullptr);
    EXPECT_EQ(StackWalker::GetStackFramePtrs(frames.data(), 3), 3u);
}

TEST(StackWalker, EndsAtTheOutermostFrameOfAThread)
{
    std::uint32_t count = 0;
    std::array<void*, 512> frames{};
    std::thread thread([&] { count = StackWalker::GetStackFramePtrs(frames.data(), 512); });
    thread.join();
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 512u);
    EXPECT_NE(frames[count - 1], nullptr);
}
