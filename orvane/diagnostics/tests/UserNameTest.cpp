// Tests of the current user's name: the real account and the formatting over a fake lookup.
#include "orvane/diagnostics/UserName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "tests/support/Process.h"

namespace
{

using Orvane::Utility::CUserName;
using Orvane::Utility::UserAccount;

// Trailing newlines are dropped so that the output can be joined into a name. A failing command is
// reported but does not stop the caller, which then gets whatever was printed.
std::string Output(const std::vector<std::string>& arguments)
{
    const auto result = Orvane::Test::RunProcess(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string text = result.out;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(UserNameTest, RealNameIsShortHostUpperCasedAndLoginName)
{
    std::string host = Output({"/bin/hostname", "-s"});
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string user = Output({"/usr/bin/id", "-un"});
    std::string name;
    CUserName::GetCurrentUserName(name);
    EXPECT_EQ(name, host + "\\" + user);
    CString framework;
    CUserName::GetCurrentUserName(framework);
    EXPECT_EQ(std::string(framework), name);
}

TEST(UserNameTest, FormsTheNameFromTheAccount)
{
    struct Case
    {
        const char* name;
        UserAccount account;
        const char* expected;
    };
    // "node7.sim.example" is cut at the first dot and upper-cased to NODE7, while the user part
    // keeps its case. A name that already holds a backslash is used whole and the host ignored.
    const Case cases[] = {
        {"plain", {true, "alice", "buildhost"}, "BUILDHOST\\alice"},
        {"domain cut", {true, "bob", "node7.sim.example"}, "NODE7\\bob"},
        {"mixed case kept for user", {true, "Carol.M", "Lab-3"}, "LAB-3\\Carol.M"},
        {"directory name kept", {true, "CORP\\dave", "ignored"}, "CORP\\dave"},
        {"no entry", {false, "", "host"}, ""},
        {"no host", {true, "erin", ""}, "\\erin"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lookup is shared by the whole process, so the previous one is put back before the
        // checks and before c, captured by reference, goes away.
        auto previous = CUserName::SetAccountLookup([&] { return c.account; });
        // Starting from "stale" shows that the no-entry case clears the output instead of leaving
        // it.
        std::string name = "stale";
        CUserName::GetCurrentUserName(name);
        CString framework("stale");
        CUserName::GetCurrentUserName(framework);
        CUserName::SetAccountLookup(previous);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(std::string(framework), c.expected);
    }
}

} // namespace
