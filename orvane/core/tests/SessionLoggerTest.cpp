// Tests of the session log: the CSV file, its lines, failures, threads and the drain at exit.
#include "orvane/core/SessionLogger.h"

#include "orvane/core/StandardException.h"
#include "orvane/core/SyncCSVLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "UtcTimeZone.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace
{

using namespace Orvane::Utility::Notification;
using namespace Orvane::Utility::Logging;
using Orvane::Test::ReadFile;
using Orvane::Test::TempDir;
using Level = NotificationChannelErrorLevels;

// Posts messages to the notification channels and compares what a bound CSessionLogger leaves in
// its CSV file. Posts name no logger, so a test opens and binds a log first, posts, then closes it
// before reading, because closing writes the lines still queued. An opened log starts with this
// header and an empty line, which puts message i at index 2 + i. The formatting tests call the
// formatters directly and need no file. Process exit, a file-size limit and the first use of the
// shared instance are tested in helper programs, judged by status, output and log.
const std::string kHeader =
    "\"Date\",\"Time\",\"Simulation time\",\"Simulation elapsed time\",\"Severity\",\"Message\"";

// Splits at LF and drops the LF itself; a final LF adds no extra element, while an empty line
// inside the text is kept. A header followed by two LFs therefore gives two elements. A message
// with a line break of its own spreads over several elements, so indexing by message number works
// for one-line messages.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Writes two digits for each byte with nothing between them; a quote, 0x22, becomes "22". The loop
// variable must be unsigned: where char is signed, a byte from 0x80 up would give a negative index
// into the digits.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Local dates and times depend on TZ: each test pins it to UTC.
using UtcTest = Orvane::Test::UtcTimeZoneTest;

using FormatTest = UtcTest;

// Compares whole lines, so a change to the field order, the quoting or the doubling of inner
// quotes shows up here. The forged case holds text that would end its field early if its quotes
// were not doubled.
TEST_F(FormatTest, LineOfAnItem)
{
    struct Case
    {
        const char* name;
        std::string message;
        Level level;
        const char* expected;
    };
    const Case cases[] = {
        {"error with quotes and comma", "a \"b\", c", Level::Error,
         R"("02/29/24","12:34:56","00,01:02:05.50","01,01:00:00.00","Error","a ""b"", c")"},
        {"warning", "w", Level::Warning,
         R"("02/29/24","12:34:56","00,01:02:05.50","01,01:00:00.00","Warning","w")"},
        {"info", "", Level::Info,
         R"("02/29/24","12:34:56","00,01:02:05.50","01,01:00:00.00","Info","")"},
        {"unknown level reads Info", "x", static_cast<Level>(7),
         R"("02/29/24","12:34:56","00,01:02:05.50","01,01:00:00.00","Info","x")"},
        {"forged fields stay in the message", "x\",\"Error\",\"y", Level::Info,
         R"("02/29/24","12:34:56","00,01:02:05.50","01,01:00:00.00","Info","x"",""Error"",""y")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The stamp is 12:34:56 UTC on 29 February 2024. 3725.5 s is 1 h, 2 min and 5.5 s, hence
        // 00,01:02:05.50; 90000 s is one day of 86400 s plus 3600 s, hence 01,01:00:00.00.
        const CNotificationChannelLogItem item(c.message, c.level, ATL::CTime(1709210096), 3725.5,
                                               90000);
        EXPECT_EQ(FormatLogItemCsvLine(item), c.expected);
    }
}

// The date and time fields of a line stamped at `seconds`: the line's text up to the third field.
std::string DateTimeOf(std::int64_t seconds)
{
    const std::string line = FormatLogItemCsvLine(
        CNotificationChannelLogItem("", Level::Info, ATL::CTime(seconds), 0, 0));
    // Both simulation times are zero, so the third field starts with 00 and a comma. Midnight
    // cannot be mistaken for it, because in 00:00:00 a colon follows the first 00.
    const std::size_t end = line.find(",\"00,");
    // Without the marker the whole line comes back, so the caller's comparison fails and shows it.
    return end == std::string::npos ? line : line.substr(0, end);
}

using DateTimeTest = UtcTest;

// A text kept from an earlier call may be used again only while both the second and the zone are
// unchanged. Each row relies on what the row before it left behind, so the order of the rows is
// part of the test.
TEST_F(DateTimeTest, KeptTextFollowsTheSecondAndTheTimeZone)
{
    // The same thread asks again for one second, moves across second, minute and day
    // boundaries, goes back, and finally asks for the same second under another zone.
    struct Case
    {
        const char* name;
        std::int64_t seconds;
        const char* zone;
        const char* expected;
    };
    // In a POSIX TZ value the sign counts westward, so XYZ-3 is three hours ahead of UTC: 23:59:59
    // on 29 February becomes 02:59:59 on 1 March. A text kept by the second alone would fail that
    // row.
    const Case cases[] = {
        {"first", 1709210096, "UTC", R"("02/29/24","12:34:56")"},
        {"same second again", 1709210096, "UTC", R"("02/29/24","12:34:56")"},
        {"next second", 1709210097, "UTC", R"("02/29/24","12:34:57")"},
        {"next minute", 1709210100, "UTC", R"("02/29/24","12:35:00")"},
        {"back", 1709210096, "UTC", R"("02/29/24","12:34:56")"},
        {"next day", 1709251200, "UTC", R"("03/01/24","00:00:00")"},
        {"last second of the day before", 1709251199, "UTC", R"("02/29/24","23:59:59")"},
        {"same second, zone changed", 1709251199, "XYZ-3", R"("03/01/24","02:59:59")"},
        {"zone changed back", 1709251199, "UTC", R"("02/29/24","23:59:59")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Changing the variable is not enough by itself; tzset makes the C library take over the
        // new zone before the line is formatted.
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(DateTimeOf(c.seconds), c.expected);
    }
}

TEST_F(DateTimeTest, EachThreadKeepsItsOwnText)
{
    // Threads stamping different seconds at once never see each other's text.
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> threads;
    // The threads count mismatches here and the main thread checks the sum after joining them, so
    // one expectation covers the whole run.
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // The threads lie whole days apart, from 29 February to 3 March, all at 12:34:56.
                // Text taken from another thread would therefore show a wrong date.
                const std::int64_t mine = 1709210096 + 86400 * t;
                const std::string expected = FormatLogItemCsvLine(
                    CNotificationChannelLogItem("", Level::Info, ATL::CTime(mine), 0, 0));
                for (int i = 0; i < kEach; ++i)
                {
                    // Alternate with a second of its own so the kept text is replaced each time.
                    const std::int64_t seconds = i % 2 ? mine : mine + 1;
                    // Odd rounds use the thread's own second and are compared, 1000 of the 2000;
                    // even rounds use the next second and just displace the kept text. The text
                    // must be a prefix of the expected line, as DateTimeOf cuts off the rest.
                    const std::string text = DateTimeOf(seconds);
                    if (seconds == mine && expected.compare(0, text.size(), text) != 0)
                        ++wrong;
                }
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(DateTimeTest, LineInTheFileEqualsTheItemsLine)
{
    // The poster stamps the date and time, the worker makes the rest: together they give the
    // bytes of the item's own line.
    TempDir dir;
    const std::string path = dir.File("halves.csv");
    CSessionLogger logger;
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
    // This must come after the log is opened, since times given earlier are dropped.
    logger.LoggingUpdateSimulationTimes(59.999, 3725.5);
    const std::time_t before = std::time(nullptr);
    Orvane::Test::Post(Level::Warning, "m \"q\"");
    const std::time_t after = std::time(nullptr);
    logger.CloseNotificationChannelLogging();
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 3u);
    bool matched = false;
    // The clock may tick between the two readings around the post, so each second from before to
    // after is accepted as the stamp.
    for (std::time_t t = before; t <= after; ++t)
        matched =
            matched || lines[2] == FormatLogItemCsvLine(CNotificationChannelLogItem(
                                       "m \"q\"", Level::Warning, ATL::CTime(t), 59.999, 3725.5));
    EXPECT_TRUE(matched) << lines[2];
    // The loop above compares one formatting with another, which would also agree if both were
    // wrong in the same way. This literal fixes the simulation times independently: 59.999 rounds
    // to 60.00 and carries into the minute.
    EXPECT_NE(lines[2].find(R"(,"00,00:01:00.00","00,01:02:05.50","Warning","m ""q""")"),
              std::string::npos)
        << lines[2];
}

// Rounding to hundredths has to happen before the split into days, hours, minutes and seconds;
// otherwise 86399.996 would give a seconds field of 60.00 instead of carrying all the way to
// 01,00:00:00.00.
TEST(SimulationTimeTest, Texts)
{
    struct Case
    {
        const char* name;
        double seconds;
        const char* expected;
    };
    // The cap lies one hundredth below 2^32 s: 4294967296 s is 49710 days and 23296 s, or
    // 06:28:16, and the text reads 06:28:15.99. Scaling by 100 and truncating would fail for 0.29,
    // because that product is slightly below 29 in binary. The double nearest to 59.995 is a
    // little below it, so it rounds down to 59.99, whereas 0.125 is exact and goes to the even 12.
    const Case cases[] = {
        {"zero", 0, "00,00:00:00.00"},
        {"rounds up into the next minute", 59.999, "00,00:01:00.00"},
        {"one day one hour", 90000, "01,01:00:00.00"},
        {"fraction kept", 3725.5, "00,01:02:05.50"},
        {"hundredths", 0.29, "00,00:00:00.29"},
        {"negative clamps to zero", -5, "00,00:00:00.00"},
        {"NaN gives zero", std::nan(""), "00,00:00:00.00"},
        {"capped at 2^32 s", 1e12, "49710,06:28:15.99"},
        // Exact ties in binary round to the even hundredth, as printf does.
        {"tie 0.125 to even", 0.125, "00,00:00:00.12"},
        {"tie 0.625 to even", 0.625, "00,00:00:00.62"},
        {"tie 10.625 to even", 10.625, "00,00:00:10.62"},
        {"tie 3600.125 to even", 3600.125, "00,01:00:00.12"},
        {"tie 0.375 to even", 0.375, "00,00:00:00.38"},
        {"0.005 is below the tie in binary", 0.005, "00,00:00:00.01"},
        {"59.995 carries as printf rounds it", 59.995, "00,00:00:59.99"},
        {"day boundary carry", 86399.996, "01,00:00:00.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatLogSimulationTime(c.seconds), c.expected);
    }
}

TEST(SyncCSVLoggerTest, CopiesShareTheStreamUntilTheLastGoes)
{
    TempDir dir;
    CSyncCSVLogger logger(dir.File("a.csv"));
    {
        CSyncCSVLogger copy(logger);
        EXPECT_EQ(&copy.GetStream(), &logger.GetStream());
    }
    // The copy has been destroyed by now, and that must not have closed the stream the two shared.
    EXPECT_TRUE(logger.GetStream().is_open());
    // The flush done by endl matters: the file is read below while the stream is still open.
    logger.GetStream() << "still open" << std::endl;
    EXPECT_TRUE(logger.GetStream().good());
    EXPECT_EQ(ReadFile(dir.File("a.csv")), "still open\n");
}

TEST(SyncCSVLoggerTest, UncreatableFileRaisesFileException)
{
    TempDir dir;
    Orvane::Test::WriteFile(dir.File("plain"), "x");
    // The parent of this path is a regular file, so creation fails whatever rights the user
    // running the test has.
    EXPECT_THROW(CSyncCSVLogger(dir.File("plain/log.csv")), Orvane::Exception::FileException);
}

// Lets an independent CSV reader judge the file, so a quoting mistake cannot hide behind the same
// mistake in a C++ parser. The texts include quotes, commas, CR LF, a bare LF and an imitation of
// field separators; each must come back byte for byte as a single field.
TEST_F(UtcTest, LogReadsBackWithPythonCsv)
{
    TempDir dir;
    const std::string path = dir.File("session.csv");
    CSessionLogger logger;
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
    // The log is still open at this point, so opening it must also flush the header to the file.
    EXPECT_EQ(ReadFile(path), kHeader + "\n\n"); // a fresh log: header and an empty line

    struct Post
    {
        Level level;
        const char* severity;
        std::string text;
    };
    const std::vector<Post> posts = {
        {Level::Info, "Info", "plain info"},
        {Level::Warning, "Warning", "a \"quoted\" word"},
        {Level::Error, "Error", "commas, inside, text"},
        {Level::Info, "Info", "two\r\nlines\nand a bare LF"},
        {Level::Info, "Info", "forged\",\"Error\",\"fields"},
        {Level::Error, "Error", "\"\""},
    };
    logger.LoggingUpdateSimulationTimes(3725.5, 90000);
    for (const Post& p : posts)
        Orvane::Test::Post(p.level, p.text);
    logger.CloseNotificationChannelLogging();

    const std::string text = ReadFile(path);
    ASSERT_EQ(text.compare(0, kHeader.size() + 2, kHeader + "\n\n"), 0);

    // Each expected line is a severity, a space and the message in hex. Hex keeps line breaks,
    // spaces and quotes in the messages from disturbing the script's split into lines and pairs.
    std::string expected;
    for (const Post& p : posts)
        expected += std::string(p.severity) + " " + Hex(p.text) + "\n";
    Orvane::Test::WriteFile(dir.File("expected.txt"), expected);
    // Opening with newline="" stops Python from translating CR LF inside a quoted field, which
    // would change the message before the comparison. The csv reader returns an empty list for the
    // empty line after the header, so the data starts at row 2.
    Orvane::Test::WriteFile(dir.File("check.py"), R"PY(
import csv, sys
path, expected_path = sys.argv[1], sys.argv[2]
expected = [l.split(" ") for l in open(expected_path).read().splitlines()]
with open(path, newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["Date", "Time", "Simulation time", "Simulation elapsed time", "Severity",
                   "Message"], rows[0]
assert rows[1] == [], rows[1]
data = rows[2:]
assert len(data) == len(expected), (len(data), len(expected))
for row, (severity, message) in zip(data, expected):
    assert len(row) == 6, row
    assert row[2] == "00,01:02:05.50" and row[3] == "01,01:00:00.00", row
    assert row[4] == severity, row
    assert row[5] == bytes.fromhex(message).decode("utf-8"), row
print("OK")
)PY");
    // A failed assert ends the script with a nonzero status and puts the offending row on stderr,
    // which the expectation below prints. OK is printed after the last check has passed.
    const auto result = Orvane::Test::RunProcess(
        {"/usr/bin/python3", dir.File("check.py"), path, dir.File("expected.txt")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "OK\n");

    // Date and time: the C locale's %x and %X.
    const std::regex firstLine(
        R"("\d\d/\d\d/\d\d","\d\d:\d\d:\d\d","00,01:02:05.50","01,01:00:00.00","Info","plain info")");
    // Index 2 is usable because the first message has no line break; the messages after it cannot
    // be found by counting lines. The regex leaves the actual date and time open.
    EXPECT_TRUE(std::regex_match(Lines(text).at(2), firstLine)) << Lines(text).at(2);
}

TEST(SessionLoggerTest, TimesGivenBeforeOpeningAreNotKept)
{
    TempDir dir;
    CSessionLogger logger;
    // If these were kept, the line would show 00,00:01:40.00 and 00,00:03:20.00 instead of zeros.
    // Calling this with no log open must also be harmless.
    logger.LoggingUpdateSimulationTimes(100, 200);
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(dir.File("t.csv"), true));
    Orvane::Test::PostInfo("m");
    logger.CloseNotificationChannelLogging();
    const auto lines = Lines(ReadFile(dir.File("t.csv")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find(R"(,"00,00:00:00.00","00,00:00:00.00","Info","m")"), std::string::npos)
        << lines[2];
}

TEST(SessionLoggerTest, ExistsAndBindingStates)
{
    TempDir dir;
    CSessionLogger logger;
    EXPECT_FALSE(logger.Exists());
    // With false the file is opened but the logger is not bound: Exists is already true, yet posts
    // are not logged until the bind. Of the four posts in this test one reaches the file, giving
    // three lines with the header and the empty line.
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(dir.File("s.csv"), false));
    EXPECT_TRUE(logger.Exists());
    Orvane::Test::PostInfo("unbound: not logged");
    logger.NotificationChannelLoggerBind();
    Orvane::Test::PostInfo("bound");
    logger.NotificationChannelLoggerUnbind();
    Orvane::Test::PostInfo("unbound again");
    logger.CloseNotificationChannelLogging();
    EXPECT_FALSE(logger.Exists());
    Orvane::Test::PostInfo("after close"); // writes nothing, raises nothing
    const auto lines = Lines(ReadFile(dir.File("s.csv")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("\"bound\""), std::string::npos);
}

TEST(SessionLoggerTest, ResetToTheSamePathStartsAgainAfterWritingQueuedLines)
{
    TempDir dir;
    const std::string path = dir.File("same.csv");
    const std::string other = dir.File("other.csv");
    CSessionLogger logger;
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(other, true));
    for (int i = 0; i < 200; ++i)
        Orvane::Test::PostInfo("old " + std::to_string(i));
    // Everything queued for the first file is written before the next one opens.
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
    // 202 is the header, the empty line and 200 messages. No explicit close comes before this
    // read, so the second reset itself has to finish the first file.
    EXPECT_EQ(Lines(ReadFile(other)).size(), 202u);
    Orvane::Test::PostInfo("first");
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
    // Opening the same path again truncates it: the line "first" is gone and just the fresh header
    // and empty line remain.
    EXPECT_EQ(ReadFile(path), kHeader + "\n\n");
    logger.CloseNotificationChannelLogging();
}

TEST(SessionLoggerTest, UncreatableFileFailsAndReportsTheExactText)
{
    TempDir dir;
    Orvane::Test::WriteFile(dir.File("plain"), "not a folder");
    const std::string bad = dir.File("plain/log.csv");
    const std::string good = dir.File("good.csv");

    std::vector<std::string> texts, files, methods;
    std::vector<MessageFormat> formats;
    auto channel =
        CNotificationChannelManager::GetInstance().GetChannel<CNotificationChannelMessageInfo>(
            CNotificationChannelManager::ChannelInfo);
    // The channel belongs to the process-wide manager and outlives this test, while the lambda
    // refers to local vectors. The scoped connection is declared after them, so it disconnects
    // before they are destroyed.
    boost::signals2::scoped_connection capture = channel->connect(
        [&](const CNotificationChannelMessageInfo& m)
        {
            texts.push_back(m.GetText());
            formats.push_back(m.GetFormat());
            files.push_back(m.GetFile());
            methods.push_back(m.GetMethod());
        });

    CSessionLogger logger;
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(good, true));
    Orvane::Test::PostInfo("kept");
    // A failed reset does not fall back to the previous log: that one is closed too, and Exists
    // turns false.
    EXPECT_FALSE(logger.ResetNotificationChannelLogger(bad, true));
    EXPECT_FALSE(logger.Exists());
    // The log open before the failed call was closed with its line written.
    const auto lines = Lines(ReadFile(good));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("\"kept\""), std::string::npos);

    // The capture also saw the post of "kept", so the texts are emptied to count just the report.
    // The other vectors are not emptied, which is why they are read with back().
    texts.clear();
    // The report names the path of the failed attempt, so the logger has to remember it although
    // no log is open.
    logger.ReportLogCreationError();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Session logging error: unable to create log file '" + bad + "'");
    EXPECT_EQ(formats.back(), MessageFormatAlert);
    // The source file is named without the path of the machine that built the library.
    EXPECT_EQ(files.back(), "sessionloggingsingleton");
    EXPECT_EQ(methods.back(), "Orvane::Utility::Logging::CSessionLogger::ReportLogCreationError");
    EXPECT_EQ(Lines(ReadFile(good)).size(), 3u);
}

// On Linux /dev/full can be opened, but writes to it fail for lack of space. Opening a log must
// therefore check that the header was really written, not merely that the stream opened.
TEST(SessionLoggerTest, AFileThatTakesNoBytesFailsLikeOneThatCannotBeCreated)
{
    CSessionLogger logger;
    EXPECT_FALSE(logger.ResetNotificationChannelLogger("/dev/full", true));
    EXPECT_FALSE(logger.Exists());
    EXPECT_NO_THROW(Orvane::Test::PostInfo("nowhere to go"));
}

TEST(SessionLoggerTest, AWriteFailureOnTheWorkerIsReportedOnceAndLaterLinesSkipped)
{
    // The helper limits its file size to just past the header, so the worker's writes fail.
    TempDir dir;
    const std::string path = dir.File("limited.csv");
    // The limit applies to a whole process, hence the helper. After the header and its two LFs 38
    // bytes remain, while the shortest posted line takes 72 with its LF. So the log opens normally
    // and the first message already fails, and the helper's 200 posts must still yield a single
    // report.
    const auto result = Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/SessionLogFileLimitHelper",
                                                  path, std::to_string(kHeader.size() + 40)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "Session log: writing a line failed; later lines are skipped\n");
    EXPECT_EQ(result.out, "error channel reports: 1\n");
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.compare(0, kHeader.size() + 2, kHeader + "\n\n"), 0);
    // The failing write may leave part of a line behind, so the size is bounded rather than exact.
    EXPECT_LE(text.size(), kHeader.size() + 40);
}

TEST(SessionLoggerTest, FourThreadsKeepTheirOrder)
{
    constexpr int kThreads = 4, kEach = 10000;
    TempDir dir;
    const std::string path = dir.File("threads.csv");
    CSessionLogger logger;
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
    Orvane::Test::PostNumberedFromThreads(kThreads, kEach);
    logger.CloseNotificationChannelLogging();

    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2u + kThreads * kEach);
    // Holds the number expected next from each thread. Lines of different threads may interleave
    // in any way; a line ending in "2:17" is accepted if thread 2 has shown 0 to 16 so far.
    // Together with the total of 40002 lines this rules out lost, doubled and swapped messages.
    std::vector<int> next(kThreads, 0);
    const std::regex message(R"re(.*,"Info","(\d+):(\d+)")re");
    for (size_t n = 2; n < lines.size(); ++n)
    {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[n], m, message)) << lines[n];
        const int t = std::stoi(m[1]), i = std::stoi(m[2]);
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
    }
}

// Looks for crashes, hangs and failed opens while posts arrive in every phase of a log's life; the
// content of the file is not checked.
TEST(SessionLoggerTest, OpenBindCloseCyclesWhileThreadsPost)
{
    TempDir dir;
    Orvane::Test::BackgroundPosters posters(4, [] { Orvane::Test::Post(Level::Error, "cycling"); });
    CSessionLogger logger;
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        // Even cycles open the log already bound, so the bind that follows must tolerate a bound
        // logger; odd cycles leave the binding to that call.
        ASSERT_TRUE(logger.ResetNotificationChannelLogger(dir.File("cycle.csv"), cycle % 2 == 0));
        logger.NotificationChannelLoggerBind();
        logger.LoggingUpdateSimulationTimes(cycle, cycle);
        logger.CloseNotificationChannelLogging();
    }
    posters.Stop();
    EXPECT_FALSE(logger.Exists());
}

TEST(SessionLoggerTest, ProcessExitDrainsAnOpenLog)
{
    TempDir dir;
    const std::string path = dir.File("exit.csv");
    const auto result = Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/SessionLogExitHelper", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines[0], kHeader);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(lines[2 + i].find("\"line " + std::to_string(i) + "\""), std::string::npos)
            << lines[2 + i];
}

TEST(SessionLoggerTest, TheInstanceIsOneForTheProcess)
{
    EXPECT_EQ(&CSessionLogger::GetInstance(), &CSessionLogger::GetInstance());
}

// Runs the eight combinations in separate processes, because the order of destruction at exit can
// be observed once per process. With a log open, its last line must be the one holding "main
// returns", so a post still queued at exit must not be lost.
TEST(ProcessExitTest, EveryOrderOfTheServicesEndsCleanly)
{
    // Session log open or not, a scoped timer alive into the exit or not, the managers used
    // before or after the other services: the process ends with status 0 every time.
    for (const char* log : {"-", "open"})
        for (const char* timer : {"none", "alive"})
            for (const char* managers : {"first", "last"})
            {
                SCOPED_TRACE(std::string(log) + " " + timer + " " + managers);
                TempDir dir;
                const std::string path = std::string(log) == "-" ? "-" : dir.File("exit.csv");
                const auto result = Orvane::Test::RunProcess(
                    {ORVANE_HELPER_DIR "/ExitOrderHelper", path, timer, managers});
                EXPECT_EQ(result.exitCode, 0) << result.err;
                if (path != "-")
                {
                    const auto lines = Lines(ReadFile(path));
                    ASSERT_FALSE(lines.empty());
                    EXPECT_EQ(lines[0], kHeader);
                    EXPECT_NE(lines.back().find("\"main returns\""), std::string::npos)
                        << lines.back();
                }
            }
}

TEST(SessionLoggerTest, EightThreadsUsingTheInstanceFirstGetOne)
{
    // The first use of the instance happens once in a process, so each of the 20 attempts at
    // hitting the race needs a process of its own.
    for (int run = 0; run < 20; ++run)
    {
        const auto result =
            Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/SessionLogFirstUseHelper"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        ASSERT_EQ(result.out, "one\n") << "run " << run;
    }
}

TEST(SessionLoggerTest, ALogOpenedAgainAtExitIsWritten)
{
    TempDir dir;
    const std::string path = dir.File("late.csv");
    // The helper ends with 3 if its exit routine cannot be registered and with 4 if the log cannot
    // be opened again, so status 0 means the late posts were made. Their lines must then be
    // written even though main has already returned.
    const auto result =
        Orvane::Test::RunProcess({ORVANE_HELPER_DIR "/SessionLogReopenAtExitHelper", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 1002u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(lines[2 + i].find("\"late " + std::to_string(i) + "\""), std::string::npos)
            << lines[2 + i];
}

// The times can be set through the logger or through its policy, and a value set on one side must
// be read on the other. The writer is used directly here, without CSessionLogger, so the file has
// no header and messages start at index 0.
TEST(BackgroundLoggerTest, TheHandlersTimesAndThePolicysAreOnePair)
{
    using Logger = CSessionLogger::BackgroundLoggerType;
    TempDir dir;
    const std::string path = dir.File("pair.csv");
    {
        CSyncCSVLogger writer(path);
        Logger logger(writer, NotificationChannelMessageConversionPolicy(1.0, 2.0));
        EXPECT_EQ(logger.GetSimulationCurrentTime(), 1.0);
        EXPECT_EQ(logger.GetSimulationElapsedTime(), 2.0);
        logger.UpdateSimulationTimes(3.0, 4.0);
        EXPECT_EQ(logger.GetPolicy().GetSimulationCurrentTime(), 3.0);
        EXPECT_EQ(logger.GetPolicy().GetSimulationElapsedTime(), 4.0);
        logger.Bind();
        Orvane::Test::PostInfo("after the handler's update");
        // The first message may still be waiting for the worker here, yet its line is expected to
        // show 3 s and 4 s. A line therefore carries the times that held when it was posted.
        logger.GetPolicy().SetSimulationTimes(61.0, 3600.0);
        EXPECT_EQ(logger.GetSimulationCurrentTime(), 61.0);
        EXPECT_EQ(logger.GetSimulationElapsedTime(), 3600.0);
        Orvane::Test::PostInfo("after the policy's update");
    }
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(
        lines[0].find(R"(,"00,00:00:03.00","00,00:00:04.00","Info","after the handler's update")"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(
        lines[1].find(R"(,"00,00:01:01.00","00,01:00:00.00","Info","after the policy's update")"),
        std::string::npos)
        << lines[1];
}

TEST(BackgroundLoggerTest, LinesPostedFarAheadOfABlockedWorkerKeepTheirOrder)
{
    // The log is a pipe that nobody reads yet: the worker blocks in a write, so the posts fill
    // the kept memory and then more. Once the reader starts, every line arrives, in order.
    constexpr int kLines = 12000;
    TempDir dir;
    const std::string path = dir.File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::promise<void> startReading;
    // Opening a pipe for writing blocks until a reader has opened it, so this task opens its end
    // at once and delays just the reading. It returns at end of file, once the logger has closed
    // its end.
    std::future<std::string> text = std::async(std::launch::async,
                                               [&path, go = startReading.get_future()]() mutable
                                               {
                                                   std::ifstream in(path, std::ios::binary);
                                                   go.wait();
                                                   std::ostringstream all;
                                                   all << in.rdbuf();
                                                   return all.str();
                                               });
    CSessionLogger logger;
    ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
    for (int i = 0; i < kLines; ++i)
        Orvane::Test::PostInfo("line " + std::to_string(i));
    // The reader has to be released before the close. Closing waits for the queued lines, about
    // 900,000 bytes in total, and a pipe with Linux's default 64 KiB cannot take them while nobody
    // reads.
    startReading.set_value();
    logger.CloseNotificationChannelLogging();
    const auto lines = Lines(text.get());
    ASSERT_EQ(lines.size(), 2u + kLines);
    for (int i = 0; i < kLines; ++i)
        ASSERT_NE(lines[2 + i].find(",\"Info\",\"line " + std::to_string(i) + "\""),
                  std::string::npos)
            << lines[2 + i];
}

TEST(BackgroundLoggerTest, LongAndEmptyMessagesKeepTheirOrderAndBytes)
{
    // Texts around and beyond the size of the queue's chunks, between short ones.
    TempDir dir;
    const std::string path = dir.File("sizes.csv");
    const std::vector<std::size_t> sizes = {0, 1, 200, 201, 65000, 65536, 70000, 3, 300000, 5};
    {
        CSessionLogger logger;
        ASSERT_TRUE(logger.ResetNotificationChannelLogger(path, true));
        // Each message repeats a letter of its own, a to j, so bytes from a neighbouring message
        // would be noticed.
        for (std::size_t i = 0; i < sizes.size(); ++i)
            Orvane::Test::PostInfo(std::string(sizes[i], static_cast<char>('a' + i)));
        logger.CloseNotificationChannelLogging();
    }
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2 + sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        const std::string expected =
            ",\"Info\",\"" + std::string(sizes[i], static_cast<char>('a' + i)) + "\"";
        // Without this check a line that is too short would make the subtraction below wrap
        // around, and compare would throw instead of reporting a mismatch. The suffix includes the
        // severity field, so a longer message cannot pass for a shorter one.
        ASSERT_GE(lines[2 + i].size(), expected.size());
        EXPECT_EQ(
            lines[2 + i].compare(lines[2 + i].size() - expected.size(), expected.size(), expected),
            0)
            << "message " << i;
    }
}

} // namespace
