// Tests of DPI scaling over a replaced screen, without a display and under Xvfb.
#include "orvane/diagnostics/DPIAwareness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempDir.h"

// Checks how CDPIAwareness turns a screen's DPI into scaled sizes. The screen source is static and
// shared by the whole process, so FakeScreen swaps it for one scope and puts the old one back. An
// instance stores its reading when it is built or Reset, while the static functions read again at
// each call, so a screen must be in place before either is used. The last tests use no fake: one
// runs without a display, the other starts an Xvfb server and points DISPLAY at it.
extern char** environ;

namespace
{

// Replaces the screen for one test; `nullopt` is a screen that cannot be read.
class FakeScreen
{
public:
    // The lambda holds its own copy of `dpi`, so it stays valid after the argument is gone.
    // SetScreenDpiSource hands back the source it replaces, which is kept for the destructor.
    FakeScreen(std::optional<std::pair<int, int>> dpi)
        : m_previous(CDPIAwareness::SetScreenDpiSource(
              [dpi](int& x, int& y)
              {
                  // Returning false leaves x and y untouched, which is how a source reports an
                  // unreadable screen.
                  if (!dpi)
                      return false;
                  x = dpi->first;
                  y = dpi->second;
                  return true;
              }))
    {
    }
    // Nested fakes unwind correctly because the last one made is destroyed first and restores the
    // one before it.
    ~FakeScreen() { CDPIAwareness::SetScreenDpiSource(m_previous); }
    FakeScreen(const FakeScreen&) = delete;
    FakeScreen& operator=(const FakeScreen&) = delete;

private:
    CDPIAwareness::ScreenDpiSource m_previous;
};

TEST(DPIAwarenessTest, ScalesFromNinetySixDpi)
{
    struct Case
    {
        int dpi;
        int percent;
        double factor;
        int scaled10;
        int scaledMinus10;
        int pointFont10;
    };
    // Sizes round but percentages and point fonts truncate: at 120 DPI 10 becomes 12.5, giving 13
    // as a size and 12 as a font, and 110 DPI is 114.58 percent, expected as 114.
    const Case cases[] = {
        {96, 100, 1.0, 10, -10, 10},
        {120, 125, 1.25, 13, -13, 12},
        {110, 114, 110 / 96.0, 11, -11, 11},
        {144, 150, 1.5, 15, -15, 15},
        {72, 75, 0.75, 8, -8, 7},
        {192, 200, 2.0, 20, -20, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dpi);
        // Must come before the instance below, which takes its reading while it is constructed.
        FakeScreen screen({{c.dpi, c.dpi}});
        const CDPIAwareness dpi;
        EXPECT_EQ(dpi.GetXDpi(), c.dpi);
        EXPECT_EQ(dpi.GetYDpi(), c.dpi);
        EXPECT_EQ(dpi.GetDpiScalePercent(), c.percent);
        EXPECT_DOUBLE_EQ(dpi.GetDpiScaleFactor(), c.factor);
        EXPECT_EQ(dpi.ScaleX(10), c.scaled10);
        EXPECT_EQ(dpi.ScaleY(-10), c.scaledMinus10);
        EXPECT_EQ(CDPIAwareness::Static_GetXDpi(), c.dpi);
        EXPECT_EQ(CDPIAwareness::Static_GetDpiScalePercent(), c.percent);
        EXPECT_DOUBLE_EQ(CDPIAwareness::Static_GetDpiScaleFactor(), c.factor);
        EXPECT_EQ(CDPIAwareness::Static_ScalePointFont(10), c.pointFont10);
    }
}

TEST(DPIAwarenessTest, ScalingRoundsHalvesAwayFromZeroAndOverflowGivesMinusOne)
{
    // Different axes give two factors, 1.25 for X and 1.5 for Y, so an exact half comes from 2 on
    // X and from 1 on Y.
    FakeScreen screen({{120, 144}});
    const CDPIAwareness dpi;
    EXPECT_EQ(dpi.ScaleX(2), 3);   // 2.5
    EXPECT_EQ(dpi.ScaleX(-2), -3); // -2.5
    EXPECT_EQ(dpi.ScaleX(1), 1);   // 1.25
    EXPECT_EQ(dpi.ScaleY(1), 2);   // 1.5
    EXPECT_EQ(dpi.ScaleY(-1), -2);
    EXPECT_EQ(dpi.ScaleX(0), 0);
    EXPECT_EQ(dpi.ScaleX(INT_MAX), -1);
    // INT_MIN x 1.5 falls below the int range; overflow gives -1 whatever the sign of the input.
    EXPECT_EQ(dpi.ScaleY(INT_MIN), -1);
    // 1717986917 x 1.25 = 2147483646.25 still fits; 1717986918 x 1.25 rounds to 2^31.
    EXPECT_EQ(dpi.ScaleX(1717986917), 2147483646);
    EXPECT_EQ(dpi.ScaleX(1717986918), -1);
}

TEST(DPIAwarenessTest, ScaleTurnsEachEdgeByItsAxis)
{
    FakeScreen screen({{144, 144}});
    const CDPIAwareness square;
    CRect rect(10, 20, 30, 40);
    square.Scale(rect);
    EXPECT_EQ(rect, CRect(15, 30, 45, 60));

    // Installed while `screen` is still alive. Only X is doubled here, so left and right go from
    // 10 and 30 to 20 and 60 while top and bottom stay.
    FakeScreen wide({{192, 96}});
    const CDPIAwareness axes;
    CRect other(10, 20, 30, 40);
    axes.Scale(other);
    EXPECT_EQ(other, CRect(20, 20, 60, 40));
}

TEST(DPIAwarenessTest, EachAxisIsStoredFromItsOwnReading)
{
    // Lives outside the blocks so that its stored values can be checked after each fake screen is
    // gone.
    CDPIAwareness dpi;
    {
        FakeScreen screen({{120, 144}});
        dpi = CDPIAwareness();
        EXPECT_EQ(dpi.GetXDpi(), 120);
        EXPECT_EQ(dpi.GetYDpi(), 144);
        EXPECT_EQ(CDPIAwareness::Static_GetYDpi(), 144);
    }
    {
        // Both values differ from the block before, so a swapped axis or a value left from the
        // earlier reading would show.
        FakeScreen screen({{192, 72}});
        dpi.Reset();
        EXPECT_EQ(dpi.GetXDpi(), 192);
        EXPECT_EQ(dpi.GetYDpi(), 72);
    }
    {
        // Without a screen, Reset keeps what it had.
        FakeScreen screen(std::nullopt);
        dpi.Reset();
        EXPECT_EQ(dpi.GetXDpi(), 192);
        EXPECT_EQ(dpi.GetYDpi(), 72);
        // Copied while no screen can be read: 72 shows that the copy takes the stored values and
        // does not start again from 96.
        const CDPIAwareness copy(dpi);
        EXPECT_EQ(copy.GetYDpi(), 72);
    }
}

TEST(DPIAwarenessTest, WithoutADisplayTheInstanceKeeps96AndTheStaticsGive0)
{
    const Orvane::Test::ScopedEnvironmentVariable display("DISPLAY", nullptr);
    // No FakeScreen is installed, so the regular source runs and fails. The instance falls back to
    // 96 DPI, which is 100 percent, while the statics report the failure as 0.
    const CDPIAwareness dpi;
    EXPECT_EQ(dpi.GetXDpi(), 96);
    EXPECT_EQ(dpi.GetYDpi(), 96);
    EXPECT_EQ(dpi.GetDpiScalePercent(), 100);
    EXPECT_EQ(CDPIAwareness::Static_GetXDpi(), 0);
    EXPECT_EQ(CDPIAwareness::Static_GetYDpi(), 0);
    EXPECT_EQ(CDPIAwareness::Static_GetDpiScalePercent(), 0);
    EXPECT_EQ(CDPIAwareness::Static_GetDpiScaleFactor(), 0.0);
    EXPECT_EQ(CDPIAwareness::Static_ScalePointFont(10), 0);
}

// An Xvfb server this test started, stopped with the object.
class VirtualDisplay
{
public:
    // Lets the server choose a free display number and blocks until it reports one through a pipe.
    // Any failure leaves the name empty instead of throwing, so callers must check Name() first.
    explicit VirtualDisplay(const char* dpi)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // Descriptors from pipe() stay open across exec, so the same number is valid inside the
        // server.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> arguments = {
            "/usr/bin/Xvfb", "-displayfd", fd,          "-screen", "0",       "1280x1024x24",
            "-dpi",          dpi,          "-nolisten", "tcp",     "-noreset"};
        // Holds pointers into `arguments`, which must stay unchanged until the spawn; the list has
        // to end with a null pointer.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (error != 0)
        {
            // The pid is unspecified after a failed spawn; 0 keeps the destructor from signalling
            // a process that is not ours.
            m_pid = 0;
            ::close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts clients; -noreset keeps it (and the
        // resources set on it) when the last client leaves.
        std::string number;
        // The loop also ends if the server exits without writing: the parent closed its own write
        // end above, so read then reports end of file instead of blocking.
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    // Waits after the signal so that the server is really gone and leaves no zombie; an
    // interrupted wait is repeated.
    ~VirtualDisplay()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            int status;
            while (::waitpid(m_pid, &status, 0) == -1 && errno == EINTR)
            {
            }
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// The display name (":N"); empty when the server did not start.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

TEST(DPIAwarenessTest, ReadsTheDisplayOfAVirtualServerAt120Dpi)
{
    VirtualDisplay display("120");
    ASSERT_FALSE(display.Name().empty()) << "Xvfb (package xvfb) did not start";
    // Declared after `display`, so DISPLAY is restored before the server stops.
    const Orvane::Test::ScopedEnvironmentVariable variable("DISPLAY", display.Name());

    const CDPIAwareness dpi;
    EXPECT_EQ(dpi.GetXDpi(), 120);
    EXPECT_EQ(dpi.GetYDpi(), 120);
    EXPECT_EQ(dpi.GetDpiScalePercent(), 125);
    EXPECT_EQ(dpi.ScaleX(10), 13);
    EXPECT_EQ(CDPIAwareness::Static_GetXDpi(), 120);
    EXPECT_EQ(CDPIAwareness::Static_ScalePointFont(10), 12);

    // The logical resolution a desktop sets wins over the physical one.
    Orvane::Test::TempDir dir;
    Orvane::Test::WriteFile(dir.File("resources"), "Xft.dpi: 144\n");
    const auto merged = Orvane::Test::RunProcess({"/usr/bin/xrdb", "-merge", dir.File("resources")},
                                                 {"DISPLAY=" + display.Name()});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(CDPIAwareness::Static_GetXDpi(), 144);
    EXPECT_EQ(CDPIAwareness::Static_GetYDpi(), 144);
    CRect rect(10, 20, 30, 40);
    // A new instance is needed, since `dpi` above still holds the reading of 120.
    CDPIAwareness().Scale(rect);
    EXPECT_EQ(rect, CRect(15, 30, 45, 60));
}

} // namespace
