// The exported self-test entry point, run in a helper host process: argument handling, test
// selection and the test list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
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

// "Suite.Test" for each test of a googletest listing; a typed suite keeps its type comment
// ("Suite/0.Test  # TypeParam = char").
std::set<std::string> ListedTests(const std::string& listing)
{
    std::set<std::string> tests;
    std::istringstream in(listing);
    std::string line;
    std::string suite;
    std::string comment;
    while (std::getline(in, line))
    {
        if (line.rfind("probe-", 0) == 0 || line.empty())
        {
            continue;
        }
        if (line[0] != ' ')
        {
            const auto dot = line.find('.');
            suite = line.substr(0, dot);
            const auto hash = line.find('#');
            comment = hash == std::string::npos ? "" : "  " + line.substr(hash);
            continue;
        }
        tests.insert(suite + "." + line.substr(2) + comment);
    }
    return tests;
}

TEST(RunTests, ListsExactlyTheBuiltInSuitesAndTests)
{
    const auto result = RunProcess({kProbe, "--gtest_list_tests"});
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::set<std::string> expected = {
        "UnsignedIntegerTestSuite.SafeCmpCastTest",
        "UnsignedIntegerTestSuite.TestInvalidUnsignedInteger",
        "UnsignedIntegerTestSuite.TestOverflow",
        "UnsignedIntegerTestSuite.TestUnderflow",
        "UnsignedIntegerTestSuite.TestBooleanConversion",
        "UnsignedIntegerDeathTest.TestInvalidUnsignedIntegerAssertions",
        "Version4.Construction",
        "Version4.SeparatorChanges",
        "Version4.ValueChanges",
        "Version4.Operators",
        "Version4.ToString",
    };
    const char* typeNames[] = {"char",           "unsigned char", "signed char",        "short",
                               "unsigned short", "int",           "unsigned int",       "long",
                               "unsigned long",  "long long",     "unsigned long long", "float",
                               "double",         "long double"};
    for (int i = 0; i < 14; ++i)
    {
        const std::string suite = "UnsignedIntegerTypedTestFixture/" + std::to_string(i);
        const std::string comment = std::string("  # TypeParam = ") + typeNames[i];
        expected.insert(suite + ".UnsignedIntegerComparisonTests" + comment);
        expected.insert(suite + ".UnsignedIntegerAdditionTests" + comment);
    }
    EXPECT_EQ(ListedTests(result.out), expected);
}

} // namespace
