// Tests of the scoped timers' table as written at process exit, read back with Python's csv.
#include "orvane/core/ScopedTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Process.h"
#include "TempDir.h"

namespace
{

namespace fs = std::filesystem;

// A copied timer would end twice and book the same run twice.
static_assert(!std::is_copy_constructible_v<Orvane::Utility::CScopedTimer>);
static_assert(!std::is_copy_assignable_v<Orvane::Utility::CScopedTimer>);

// Checks the file name and the header, and prints the file's name, then one line per row: the
// six fields joined by tabs (the numbers as Python reads them).
const char* const kReader = R"(
import csv, datetime, math, os, re, sys
logs = sys.argv[1]
names = os.listdir(logs)
assert len(names) == 1, names
match = re.fullmatch(r'function_timings_(\d{8}T\d{6})\.csv', names[0])
assert match, names[0]
datetime.datetime.strptime(match.group(1), '%Y%m%dT%H%M%S')
print(names[0])
with open(os.path.join(logs, names[0]), newline='') as f:
    rows = list(csv.reader(f, strict=True))
assert rows[0] == ['Function Name', 'Counts', 'Total Time (Self+Children)',
                   'Average Time (Self+Children)', 'Total Time (Self)', 'Average Time (Self)'], rows[0]
body = rows[1:]
assert [r[0] for r in body] == sorted((r[0] for r in body), key=lambda n: n.encode()), body
for r in body:
    assert len(r) == 6, r
    numbers = [float(x) for x in r[2:]]
    for text, value in zip(r[2:], numbers):
        # Six significant digits, as the stream writes a double by default.
        assert not math.isfinite(value) or '%g' % value == text, (text, value)
    print('\t'.join([r[0], str(int(r[1]))] + [repr(x) for x in numbers]))
)";

// One line of the table, with times in seconds; total includes nested timers and self leaves them
// out.
struct Row
{
    std::uint64_t count = 0;
    double total = 0, average = 0, self = 0, selfAverage = 0;
};

struct Table
{
    std::string fileName;
    // Keyed by function name, so two lines of the same name would end up as one entry and show as
    // a wrong number of rows.
    std::map<std::string, Row> rows;
};

// The average of a timer that never ended is not finite. Python prints such values as nan or -inf,
// and stod reads both.
double ToDouble(const std::string& text)
{
    return std::stod(text);
}

// Runs a copy of the helper from its own folder (with a Logs folder if asked), then reads the
// table back.
Orvane::Test::ProcessResult RunHelper(const Orvane::Test::TempDir& dir, const std::string& mode,
                                      bool withLogs)
{
    // The table goes into a Logs folder beside the executable, so a copy in the temporary folder
    // keeps each test's output apart from the build folder and from other tests.
    fs::create_directories(dir.File("app"));
    if (withLogs)
        fs::create_directories(dir.File("app/Logs"));
    fs::copy_file(ORVANE_HELPER_DIR "/ScopedTimerTableHelper", dir.File("app/helper"),
                  fs::copy_options::overwrite_existing);
    return Orvane::Test::RunProcess({dir.File("app/helper"), mode});
}

// The reader fails unless the folder holds exactly one file, so each call needs a Logs folder of
// its own. If it fails, the exit code is reported here and the table comes back empty or
// incomplete.
Table ReadTable(const std::string& logs)
{
    const auto read = Orvane::Test::RunProcess({"/usr/bin/python3", "-c", kReader, logs});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    Table table;
    std::istringstream lines(read.out);
    // The reader prints the file's name ahead of the rows, so it must be taken off before the
    // loop.
    std::getline(lines, table.fileName);
    std::string line;
    while (std::getline(lines, line))
    {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        // Guards the fixed indexes below; a bad row is reported and the remaining ones are still
        // read.
        if (fields.size() != 6)
        {
            ADD_FAILURE() << "bad row " << line;
            continue;
        }
        Row& row = table.rows[fields[0]];
        row.count = std::stoull(fields[1]);
        row.total = ToDouble(fields[2]);
        row.average = ToDouble(fields[3]);
        row.self = ToDouble(fields[4]);
        row.selfAverage = ToDouble(fields[5]);
    }
    return table;
}

// Figures are written with six significant digits, so a figure compared with a sum or
// difference of others may be off by that rounding of the largest of them, `scale`.
void ExpectNear(double actual, double expected, double scale)
{
    // Rounding to six significant digits changes a figure by at most 5e-6 of its size, so 1e-5
    // covers two such figures. For a scale of 0.01 the tolerance is about 1e-7; the constant keeps
    // it above zero when the scale is 0.
    EXPECT_NEAR(actual, expected, 1e-5 * std::fabs(scale) + 1e-12);
}

TEST(ScopedTimerTable, WrittenAtExitWithTotalAndSelfTimes)
{
    // The two modes differ in whether the timers or the application properties are used first,
    // which must not change the table or where it goes.
    for (const char* mode : {"timers-first", "properties-first"})
    {
        SCOPED_TRACE(mode);
        Orvane::Test::TempDir dir;
        const auto result = RunHelper(dir, mode, true);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Table table = ReadTable(dir.File("app/Logs"));
        // The helper prints its path with symbolic links resolved, so the expected one is made
        // canonical as well.
        const std::string path =
            fs::canonical(dir.File("app")).string() + "/Logs/" + table.fileName;
        // The path is expected twice, once alone and once after "Writing LOG to:", followed
        // directly by the header.
        EXPECT_NE(result.out.find(path + "\nWriting LOG to: " + path +
                                  "\n"
                                  "Function Name,Counts,Total Time (Self+Children),"
                                  "Average Time (Self+Children),Total Time (Self),"
                                  "Average Time (Self)\n"),
                  std::string::npos)
            << result.out;
        // The timer made by an exit routine after the table was written books nothing.
        EXPECT_NE(result.out.find("late timer ended\n"), std::string::npos);
        EXPECT_EQ(table.rows.count("Late"), 0u);
        // Outer, Inner, Twice, Child, Recursion, the quoted name, and the two timers around the
        // one still alive at exit.
        ASSERT_EQ(table.rows.size(), 8u);

        const auto& rows = table.rows;
        const Row& outer = rows.at("Outer");
        const Row& inner = rows.at("Inner");
        EXPECT_EQ(outer.count, 1u);
        EXPECT_EQ(inner.count, 1u);
        EXPECT_GE(inner.total, 0.004);
        // Outer spins 6 ms itself and then contains Inner with its 4 ms, so the totals differ by
        // at least 6 ms.
        EXPECT_GE(outer.total, inner.total + 0.006);
        ExpectNear(outer.self, outer.total - inner.total, outer.total);
        ExpectNear(inner.self, inner.total, inner.total);
        ExpectNear(outer.average, outer.total, outer.total);

        const Row& twice = rows.at("Twice");
        const Row& child = rows.at("Child");
        EXPECT_EQ(child.count, 2u);
        EXPECT_GE(child.total, 0.002);
        ExpectNear(child.average, child.total / 2, child.total);
        // Child has no nested timers, but its two runs share one row, so both averages divide by
        // 2.
        ExpectNear(child.selfAverage, child.self / 2, child.self);
        ExpectNear(twice.self, twice.total - child.total, twice.total);

        // Recursion: the inner run is taken off the shared self time and added back.
        const Row& recursion = rows.at("Recursion");
        EXPECT_EQ(recursion.count, 2u);
        // The outer run lasts 3 + 1 ms and the inner one 1 ms, so the total is about 5 ms,
        // counting the inner part twice. The self time is 4 - 1 + 1 = 4 ms, at least 1 ms below
        // the total.
        EXPECT_LT(recursion.self, recursion.total - 0.001);
        EXPECT_GE(recursion.self, 0.004);
        ExpectNear(recursion.average, recursion.total / 2, recursion.total);

        EXPECT_EQ(rows.at("He said \"hi\", then left").count, 1u);

        const Row& alive = rows.at("Alive at exit");
        const Row& nested = rows.at("Nested in the live one");
        // This timer never ended, so it has neither a count nor a total. The nested one did end
        // and took its time off the parent's self time, which leaves that negative.
        EXPECT_EQ(alive.count, 0u);
        EXPECT_EQ(alive.total, 0.0);
        ExpectNear(alive.self, -nested.total, nested.total);
        // With a count of 0 the averages are 0 / 0 and a negative number / 0, neither of which is
        // finite.
        EXPECT_FALSE(std::isfinite(alive.average));
        EXPECT_FALSE(std::isfinite(alive.selfAverage));
        EXPECT_EQ(nested.count, 1u);
    }
}

TEST(ScopedTimerTable, TimersOnSeveralThreadsBookIntoOneTable)
{
    Orvane::Test::TempDir dir;
    const auto result = RunHelper(dir, "threads", true);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Table table = ReadTable(dir.File("app/Logs"));
    ASSERT_EQ(table.rows.size(), 2u);
    const Row& work = table.rows.at("Thread work");
    const Row& step = table.rows.at("Thread step");
    // Four threads with 1000 rounds each; a lower count would mean that bookings from different
    // threads overwrote each other.
    EXPECT_EQ(work.count, 4000u);
    EXPECT_EQ(step.count, 4000u);
    // Each step must be taken off the work timer of its own thread. Had threads shared one notion
    // of the current timer, this difference would not hold. The fixed part of the tolerance is
    // larger than in ExpectNear.
    EXPECT_NEAR(work.self, work.total - step.total, 1e-5 * work.total + 1e-7);
}

// Failing to write the table must not change the exit code: the path is still printed and the
// failure goes to stderr.
TEST(ScopedTimerTable, MissingLogsFolderIsReportedAsAFailure)
{
    Orvane::Test::TempDir dir;
    const auto result = RunHelper(dir, "timers-first", false);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string prefix = fs::canonical(dir.File("app")).string() + "/Logs/function_timings_";
    EXPECT_NE(result.out.find(prefix), std::string::npos) << result.out;
    // Neither the announcement nor the header may appear, since both belong to a table that was
    // really written.
    EXPECT_EQ(result.out.find("Writing LOG to:"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Function Name"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("Unable to write the function timings to " + prefix),
              std::string::npos)
        << result.err;
    // The folder is not created on the way; having it in place is left to whoever sets up the
    // application.
    EXPECT_FALSE(fs::exists(dir.File("app/Logs")));
}

} // namespace
