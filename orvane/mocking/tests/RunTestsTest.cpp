// The exported self-test entry point, run in a helper host process: argument handling, test
// selection and the test list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Process.h"

namespace
{
using Orvane::Test::RunProcess;
using testing::HasSubstr;

const std::string kProbe = ORVANE_HELPER_DIR "/RunTestsProbeHelper";

// The "probe-..." lines the helper prints after RunTests returned.
std::vector<std::string> ProbeLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("probe-", 0) == 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(RunTests, LeavesOnlyTheArgumentsGoogletestDidNotTakeInTheirOrder)
{
    const auto result = RunProcess({kProbe, "first", "--gtest_filter=Version4.Construction",
                                    "second", "--gtest_brief=1", "--not-a-gtest-flag", "third"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> expected = {
        "probe-argc=5",        "probe-arg[0]=" + kProbe,          "probe-arg[1]=first",
        "probe-arg[2]=second", "probe-arg[3]=--not-a-gtest-flag", "probe-arg[4]=third",
        "probe-result=0",
    };
    EXPECT_EQ(ProbeLines(result.out), expected);
}

TEST(RunTests, FilterSelectsBuiltInTests)
{
    const auto result = RunProcess({kProbe, "--gtest_filter=Version4.*:-Version4.ToString"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("[ RUN      ] Version4.Construction"));
    EXPECT_THAT(result.out, Not(HasSubstr("[ RUN      ] Version4.ToString")));
    EXPECT_THAT(result.out, Not(HasSubstr("UnsignedInteger")));
    EXPECT_THAT(result.out, HasSubstr("[  PASSED  ] 4 tests."));
}

TEST(RunTests, FilterMatchingNothingRunsNothingAndSucceeds)
{
    const auto result = RunProcess({kProbe, "--gtest_filter=NoSuchSuite.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("0 tests from 0 test suites ran."));
}

TEST(RunTests, ListsTheBuiltInSuitesAndTests)
{
    const auto result = RunProcess({kProbe, "--gtest_list_tests"});
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::string expected = "UnsignedIntegerTestSuite.\n"
                           "  SafeCmpCastTest\n"
                           "  TestInvalidUnsignedInteger\n"
                           "  TestOverflow\n"
                           "  TestUnderflow\n"
                           "  TestBooleanConversion\n"
                           "UnsignedIntegerDeathTest.\n"
                           "  TestInvalidUnsignedIntegerAssertions\n";
    const char* typeNames[] = {"char",           "unsigned char", "signed char",        "short",
                               "unsigned short", "int",           "unsigned int",       "long",
                               "unsigned long",  "long long",     "unsigned long long", "float",
                               "double",         "long double"};
    for (int i = 0; i < 14; ++i)
    {
        expected += "UnsignedIntegerTypedTestFixture/" + std::to_string(i) +
                    ".  # TypeParam = " + typeNames[i] + "\n" +
                    "  UnsignedIntegerComparisonTests\n"
                    "  UnsignedIntegerAdditionTests\n";
    }
    expected += "Version4.\n"
                "  Construction\n"
                "  SeparatorChanges\n"
                "  ValueChanges\n"
                "  Operators\n"
                "  ToString\n";

    // Only the listing itself: drop the probe's own lines.
    std::string listing;
    std::istringstream in(result.out);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("probe-", 0) != 0)
        {
            listing += line + "\n";
        }
    }
    EXPECT_EQ(listing, expected);
}

} // namespace
