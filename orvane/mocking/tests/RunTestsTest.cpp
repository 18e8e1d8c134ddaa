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

// The directory comes from the build as a string literal and is joined to the file name at compile
// time.
const std::string kProbe = ORVANE_HELPER_DIR "/RunTestsProbeHelper";

// The "probe-..." lines the helper prints after RunTests returned.
std::vector<std::string> ProbeLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test; "probe-" further along a line does not count.
        if (line.rfind("probe-", 0) == 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(RunTests, LeavesOnlyTheArgumentsGoogletestDidNotTakeInTheirOrder)
{
    // Seven arguments go in, the program name included. Googletest takes the filter and the brief
    // option, which leaves five; the unknown option stays in its place between "second" and
    // "third".
    const auto result = RunProcess({kProbe, "first", "--gtest_filter=Version4.Construction",
                                    "second", "--gtest_brief=1", "--not-a-gtest-flag", "third"});
    // The helper exits with the result of RunTests, so this checks that result too. The streamed
    // output appears only on failure.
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
    // What follows ":-" is excluded from what the first pattern selects: of the five Version4
    // tests, ToString drops out and four remain.
    const auto result = RunProcess({kProbe, "--gtest_filter=Version4.*:-Version4.ToString"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("[ RUN      ] Version4.Construction"));
    EXPECT_THAT(result.out, Not(HasSubstr("[ RUN      ] Version4.ToString")));
    // One substring covers every suite whose name begins this way, the typed ones included.
    EXPECT_THAT(result.out, Not(HasSubstr("UnsignedInteger")));
    EXPECT_THAT(result.out, HasSubstr("[  PASSED  ] 4 tests."));
}

TEST(RunTests, FilterMatchingNothingRunsNothingAndSucceeds)
{
    // A filter without a match is not an error: the run reports zero tests and the exit code stays
    // 0.
    const auto result = RunProcess({kProbe, "--gtest_filter=NoSuchSuite.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("0 tests from 0 test suites ran."));
}

// "Suite.Test" for each test of a googletest listing; a typed suite keeps its type comment
// ("Suite/0.Test  # TypeParam = char").
std::set<std::string> ListedTests(const std::string& listing)
{
    // A set, so the order of the listing does not matter to the comparison.
    std::set<std::string> tests;
    std::istringstream in(listing);
    std::string line;
    std::string suite;
    std::string comment;
    while (std::getline(in, line))
    {
        // The helper prints its own lines into the same output after the listing. Empty lines must
        // go as well, since the first character is read next.
        if (line.rfind("probe-", 0) == 0 || line.empty())
        {
            continue;
        }
        // A suite stands unindented and its tests follow indented, so the suite name and comment
        // are remembered until the next unindented line.
        if (line[0] != ' ')
        {
            const auto dot = line.find('.');
            suite = line.substr(0, dot);
            const auto hash = line.find('#');
            // Puts the two spaces back in front of the hash sign.
            // "UnsignedIntegerTypedTestFixture/0.  # TypeParam = char" leaves the suite
            // "UnsignedIntegerTypedTestFixture/0" and the comment "  # TypeParam = char".
            comment = hash == std::string::npos ? "" : "  " + line.substr(hash);
            continue;
        }
        // Cuts the indent of two spaces: "  ToString" under "Version4." becomes
        // "Version4.ToString".
        tests.insert(suite + "." + line.substr(2) + comment);
    }
    return tests;
}

TEST(RunTests, ListsExactlyTheBuiltInSuitesAndTests)
{
    const auto result = RunProcess({kProbe, "--gtest_list_tests"});
    EXPECT_EQ(result.exitCode, 0) << result.err;

    // Compared as a whole, so a test that is missing and one that is new both fail. Adding,
    // renaming or removing a built-in test means changing this list.
    std::set<std::string> expected = {
        "ActivationContextTestSuite.TestActivationContextMove",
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
        "Function1D.BasicUsageAndEvaluation",
        "Function1D.EvaluationBeyondDomainLimits",
        "Function1D.EvaluationWhereFunctionIsUndefined",
        "Function1D.AssignmentOperator",
        "Function1D.CopyConstructor",
        "Function1D.RegistrationAndUseOfCustomFunction",
        "BinaryBuffer.CompressAndDecompress",
        "Histogram1D._1_Based_Indexing_UsedForHistogramBins",
        "Histogram1D.IntegralOfHistogramIgnoresContentOfZeroIndexBin",
        "Histogram1D.SerializationToXML",
        "CBrivantCommandLineInfoTestFixture.CommandLineUnitTests",
        "MockTests.TestNonVirtualMethodMockInterceptionInherited",
        "MockTests.TestNonVirtualMethodMockInterceptionImplemented",
        "MockTests.TestMockAnotherTypeInheritsMockable",
        "MockTests.TestAnotherTypeImplementsMockable",
        "MockTests.TestMockingOverloads",
        "CDistributionKey_Tests.FromKeyString",
        "GetNodeText.NonEmptyNode",
        "GetNodeText.EmptyNode",
        "GetNodeText.SubElementsButNoText",
        "GetNodeText.NullPtr",
    };
    // The position of a name is the number in its suite's name, so the order matters: index 0 is
    // char and index 13 is long double.
    const char* typeNames[] = {"char",           "unsigned char", "signed char",        "short",
                               "unsigned short", "int",           "unsigned int",       "long",
                               "unsigned long",  "long long",     "unsigned long long", "float",
                               "double",         "long double"};
    // The bound must equal the number of type names above. Each type adds two tests, 28 entries in
    // all.
    for (int i = 0; i < 14; ++i)
    {
        const std::string suite = "UnsignedIntegerTypedTestFixture/" + std::to_string(i);
        const std::string comment = std::string("  # TypeParam = ") + typeNames[i];
        expected.insert(suite + ".UnsignedIntegerComparisonTests" + comment);
        expected.insert(suite + ".UnsignedIntegerAdditionTests" + comment);
    }
    EXPECT_EQ(ListedTests(result.out), expected);
}

// Two RunTests calls in one process, each with its own options: what each call ran or listed,
// and what each left of its arguments.
const std::string kTwice = ORVANE_HELPER_DIR "/RunTestsTwiceHelper";

struct SRunOutput
{
    std::vector<std::string> ran;  // "Suite.Test" of each "[ RUN      ]" line, in order
    std::vector<std::string> left; // the arguments left after the call, program name first
    std::string text;              // everything the call printed
    // Stays -1 when a call never prints its result line, so the later comparison with 0 fails
    // instead of passing by accident.
    int result = -1;
};

// Splits the helper's output at its "probe-run=N" lines into the two calls.
std::vector<SRunOutput> SplitRuns(const std::string& out)
{
    std::vector<SRunOutput> runs;
    std::istringstream in(out);
    std::string line;
    const std::string run = "[ RUN      ] ";
    const std::string arg = "probe-arg[";
    while (std::getline(in, line))
    {
        // Each marker opens a new entry, and the lines up to the next marker belong to it.
        if (line.rfind("probe-run=", 0) == 0)
        {
            runs.emplace_back();
            continue;
        }
        // Output before the first marker belongs to no call and is dropped.
        if (runs.empty())
        {
            continue;
        }
        // Taken anew for each line, because adding an entry to the vector may move the earlier
        // ones.
        SRunOutput& current = runs.back();
        // Reading a line strips its newline. Putting it back allows a search for text that spans
        // lines, such as a suite followed by its first test.
        current.text += line + "\n";
        if (line.rfind(run, 0) == 0)
        {
            current.ran.push_back(line.substr(run.size()));
        }
        else if (line.rfind(arg, 0) == 0)
        {
            // Cuts at the first equals sign only, so an argument that contains one itself is kept
            // whole: "probe-arg[1]=--a=b" gives "--a=b".
            current.left.push_back(line.substr(line.find('=') + 1));
        }
        else if (line.rfind("probe-result=", 0) == 0)
        {
            current.result = std::stoi(line.substr(line.find('=') + 1));
        }
    }
    return runs;
}

// One row of the table below. The rows are filled by position, so the order of the fields must
// match the order of the values there.
struct STwiceCase
{
    const char* name;
    // Entries of the form NAME=value, given to the helper process and therefore seen by both
    // calls.
    std::vector<std::string> environment;
    std::vector<std::string> first;  // options of the first call
    std::vector<std::string> second; // options of the second call
    // Compared in order and with repeats: a filter for one test with two repeats expects its name
    // twice.
    std::vector<std::string> firstRan;
    std::vector<std::string> secondRan;
    std::vector<std::string> firstLeft;  // after the program name
    std::vector<std::string> secondLeft; // after the program name
    std::string secondPrints;            // a text the second call's output holds, if not empty
};

// Googletest keeps its options in variables of the whole process, so one call's settings could
// leak into the next. The cases pair a filter, repeat, listing or help request with a second call
// that must not inherit it.
TEST(RunTests, EachCallInOneProcessRunsItsOwnSelection)
{
    // The order of execution, not just the selection, since it is compared with a vector.
    const std::vector<std::string> allVersion4 = {
        "Version4.Construction", "Version4.SeparatorChanges", "Version4.ValueChanges",
        "Version4.Operators", "Version4.ToString"};
    const STwiceCase cases[] = {
        {"a filter, then another filter",
         {},
         {"--gtest_filter=Version4.Construction"},
         {"--gtest_filter=Version4.ToString"},
         {"Version4.Construction"},
         {"Version4.ToString"},
         {},
         {},
         "[  PASSED  ] 1 test."},
        {"a repeated filter, then a listing of every test",
         {},
         {"--gtest_filter=Version4.Construction", "--gtest_repeat=2"},
         {"--gtest_list_tests"},
         {"Version4.Construction", "Version4.Construction"},
         {},
         {},
         {},
         "UnsignedIntegerTestSuite.\n  SafeCmpCastTest\n"},
        {"a listing, then a run without repeats",
         {},
         {"--gtest_list_tests", "--gtest_filter=Version4.*"},
         {"--gtest_filter=Version4.*"},
         {},
         allVersion4,
         {},
         {},
         "[  PASSED  ] 5 tests."},
        {"help, then a filter",
         {},
         {"--help"},
         {"--gtest_filter=Version4.Operators"},
         {},
         {"Version4.Operators"},
         {"--help"},
         {},
         "[  PASSED  ] 1 test."},
        {"an option, then the environment's filter again",
         {"GTEST_FILTER=Version4.Operators"},
         {"--gtest_filter=Version4.ToString"},
         {},
         {"Version4.ToString"},
         {"Version4.Operators"},
         {},
         {},
         "[  PASSED  ] 1 test."},
        {"other arguments of the second call stay in order",
         {},
         {"--gtest_filter=Version4.Construction"},
         {"x", "--gtest_filter=Version4.ValueChanges", "y", "--gtest_print_time=0", "z"},
         {"Version4.Construction"},
         {"Version4.ValueChanges"},
         {},
         {"x", "y", "z"},
         ""},
    };
    for (const auto& c : cases)
    {
        // Adds the case name to each failure message, as all cases share the same checks.
        SCOPED_TRACE(c.name);
        // Builds one command line for both calls: program name, first options, "--then", second
        // options. The helper splits it at "--then" and gives each call the program name again.
        std::vector<std::string> arguments = {kTwice};
        arguments.insert(arguments.end(), c.first.begin(), c.first.end());
        arguments.push_back("--then");
        arguments.insert(arguments.end(), c.second.begin(), c.second.end());
        const auto process = RunProcess(arguments, c.environment);
        EXPECT_EQ(process.exitCode, 0) << process.out << process.err;
        const auto runs = SplitRuns(process.out);
        // Has to stop the test on failure, because both entries are indexed below.
        ASSERT_EQ(runs.size(), 2u) << process.out << process.err;

        EXPECT_EQ(runs[0].ran, c.firstRan) << runs[0].text;
        // The table leaves out the program name, so it is put in front here; the helper prints it
        // as argument 0 of each call.
        std::vector<std::string> firstLeft = {kTwice};
        firstLeft.insert(firstLeft.end(), c.firstLeft.begin(), c.firstLeft.end());
        EXPECT_EQ(runs[0].left, firstLeft);
        EXPECT_EQ(runs[0].result, 0);

        EXPECT_EQ(runs[1].ran, c.secondRan) << runs[1].text;
        std::vector<std::string> secondLeft = {kTwice};
        secondLeft.insert(secondLeft.end(), c.secondLeft.begin(), c.secondLeft.end());
        EXPECT_EQ(runs[1].left, secondLeft);
        EXPECT_EQ(runs[1].result, 0);
        if (!std::string(c.secondPrints).empty())
        {
            EXPECT_THAT(runs[1].text, HasSubstr(c.secondPrints));
        }
    }
}

} // namespace
