// Tests of the writer thread of the asynchronous SQLite layer: start and stop, progress, error
// reports, whole SQLite workloads through it, and what killed or exiting processes leave.
#include "orvane/io/SQLiteAsnycThread.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageProgress.h"
#include "orvane/io/AsyncVfs.h"
#include "orvane/io/SQLiteCommand.h"
#include "orvane/io/SQLiteConnection.h"
#include "orvane/io/SQLiteException.h"
#include "orvane/io/SQLiteIndexedArchive.h"
#include "orvane/io/SQLiteQuery.h"
#include "orvane/io/SQLiteResult.h"

#include <boost/signals2/connection.hpp>
#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AsyncVfsTestSupport.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Serialization::SQLiteIndexedArchive;
using Orvane::Test::FastTempDir;
using Orvane::Test::RecordingVfs;
using Orvane::Test::Shell;
using Orvane::Test::SqliteApi;
using Orvane::Utility::Notification::CNotificationChannelManager;
using Orvane::Utility::Notification::CNotificationChannelMessageProgress;

// SQLITE_OPEN_NOMUTEX drops SQLite's per-connection lock, so a connection opened with these flags
// must not be used by two threads at once.
constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// Steps once, which completes a statement that returns no rows. A failure can surface as
// sqlite::database_exception.
void Execute(sqlite::connection& con, const std::string& sql)
{
    sqlite::execute command(con, sql);
    command.step();
}

// Only looks the layer up by name; asking does not register it.
bool Registered()
{
    return SqliteApi::Get().find("sqlite3async") != nullptr;
}

// Leaves no writer behind, whatever a failed test left.
class SQLiteAsnycThreadTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The delay goes first, otherwise the drains below would still pause after each operation.
        AsyncVfsControl(AsyncDelay, 0);
        // Each Shutdown undoes a single Run, so a test that stopped after two Run calls needs two
        // rounds. This happens before m_dir is destroyed, while the queued writes still have their
        // folder.
        while (SQLiteAsnycThread::pSQLAsync)
            SQLiteAsnycThread::Shutdown(false, "");
    }
    FastTempDir m_dir;
};

// An unmatched Shutdown reports success and leaves the counter at 0. The counter is unsigned, so a
// decrement here would wrap to a huge value.
TEST_F(SQLiteAsnycThreadTest, ShutdownBeforeRunDoesNothing)
{
    EXPECT_TRUE(SQLiteAsnycThread::Shutdown(true, "nothing"));
    EXPECT_FALSE(SQLiteAsnycThread::pSQLAsync);
    EXPECT_EQ(SQLiteAsnycThread::g_initCounter, 0u);
    EXPECT_FALSE(Registered());
}

// Two Run calls give a counter of 2 but one thread. The first Shutdown drains, lowers the counter
// to 1 and starts a new thread with the layer still registered; the second brings it to 0 and
// removes both.
TEST_F(SQLiteAsnycThreadTest, EachShutdownDrainsAndTheLastUnregisters)
{
    SQLiteAsnycThread::Run();
    // Kept only to compare addresses. The thread behind it is replaced by the first Shutdown, so
    // it must not be dereferenced later.
    const boost::thread* first = SQLiteAsnycThread::pSQLAsync.get();
    SQLiteAsnycThread::Run();
    EXPECT_EQ(SQLiteAsnycThread::pSQLAsync.get(), first);
    EXPECT_EQ(SQLiteAsnycThread::g_initCounter, 2u);
    ASSERT_TRUE(Registered());

    const std::string path = m_dir.File("a.odr");
    {
        auto archive = SQLiteIndexedArchive::Create(path, true);
        ASSERT_TRUE(archive);
        archive->CreateObjectStore("More");
    }
    ASSERT_TRUE(SQLiteAsnycThread::Shutdown(false, ""));
    // Drained: another process sees the file as written.
    EXPECT_EQ(Shell(path, "SELECT name FROM sqlite_master ORDER BY name;"),
              "FileHeader\nMore\nObjectStore\nsqlite_autoindex_FileHeader_1\n"
              "sqlite_autoindex_More_1\nsqlite_autoindex_ObjectStore_1\n");
    EXPECT_EQ(SQLiteAsnycThread::g_initCounter, 1u);
    ASSERT_TRUE(SQLiteAsnycThread::pSQLAsync);
    EXPECT_NE(SQLiteAsnycThread::pSQLAsync.get(), first);
    EXPECT_TRUE(Registered());
    // The restarted writer has to accept new files, not merely exist.
    EXPECT_TRUE(SQLiteIndexedArchive::Create(m_dir.File("b.odr"), true));

    ASSERT_TRUE(SQLiteAsnycThread::Shutdown(false, ""));
    EXPECT_EQ(SQLiteAsnycThread::g_initCounter, 0u);
    EXPECT_FALSE(SQLiteAsnycThread::pSQLAsync);
    EXPECT_FALSE(Registered());
    // Without the registered layer the archive cannot be opened, and Create answers with an empty
    // pointer.
    EXPECT_FALSE(SQLiteIndexedArchive::Create(m_dir.File("c.odr"), true));

    // Reaching 0 is not final: a later Run registers the layer again.
    SQLiteAsnycThread::Run();
    EXPECT_TRUE(SQLiteIndexedArchive::Create(m_dir.File("d.odr"), true));
}

TEST_F(SQLiteAsnycThreadTest, ShutdownWithProgressPostsOneFinishedMessage)
{
    std::vector<CNotificationChannelMessageProgress> posted;
    auto& manager = CNotificationChannelManager::GetInstance();
    // Disconnects when the test ends. It is declared after the vector its handler fills, so it is
    // destroyed first and no message can reach a dead vector.
    const boost::signals2::scoped_connection connection =
        manager
            .GetChannel<CNotificationChannelMessageProgress>(
                CNotificationChannelManager::ChannelProgress)
            ->connect([&](const CNotificationChannelMessageProgress& message)
                      { posted.push_back(message); });

    SQLiteAsnycThread::Run();
    // 50 ms after each operation: the drain outlasts several 200 ms waits.
    ASSERT_EQ(AsyncVfsControl(AsyncDelay, 50), SQLITE_OK);
    {
        // The inner scope closes the connection before Shutdown, so the closing file operations
        // are queued and drained as well.
        sqlite::connection con(m_dir.File("a.db"), kCreate, "sqlite3async");
        Execute(con, "CREATE TABLE t(a);");
        Execute(con, "INSERT INTO t VALUES(1);");
    }
    ASSERT_TRUE(SQLiteAsnycThread::Shutdown(true, "Writing results"));
    // However many waits the drain takes, a single message arrives, and it is the finished one
    // with 100 percent.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetTaskName(), "Writing results");
    EXPECT_EQ(posted[0].GetPercentCompleted(), 100u);
    EXPECT_EQ(posted[0].GetNumberTasks(), CNotificationChannelMessageProgress::UnknownLimit);
    EXPECT_EQ(Shell(m_dir.File("a.db"), "SELECT a FROM t;"), "1\n");
}

TEST_F(SQLiteAsnycThreadTest, WriterErrorIsReportedByShutdown)
{
    RecordingVfs& recording = RecordingVfs::Instance();
    // The layer sits on SQLite's default file layer: make the failing one the default.
    recording.Register(true);
    // Run comes after the registration because the layer picks up the default file layer when it
    // starts.
    SQLiteAsnycThread::Run();
    recording.FailWrite(1);
    {
        sqlite::connection con(m_dir.File("a.db"), kCreate, "sqlite3async");
        // The writer fails on its own thread, so whether one of these statements already sees the
        // error depends on timing. Both outcomes are accepted.
        try
        {
            Execute(con, "CREATE TABLE t(a);");
            for (int i = 0; i < 20; ++i)
                Execute(con, "INSERT INTO t VALUES(1);");
        }
        catch (const sqlite::database_exception&)
        {
            // Later calls may learn of the failure; what counts is the report below.
        }
    }
    // Capturing must begin before Shutdown, which is the call that reports the writer's error.
    Orvane::Test::CapturedErrors errors;
    EXPECT_FALSE(SQLiteAsnycThread::Shutdown(false, ""));
    recording.FailWrite(0);
    // Unregistered only after Shutdown has stopped the layer built on top of it. The Run below
    // then starts on the ordinary default.
    recording.Unregister();
    const auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // 778 is SQLite's extended code for a failed write: the I/O error 10 plus 3 * 256.
    EXPECT_EQ(messages[0].GetText(),
              "The asynchronous SQLite writer failed (SQLite code 778); file operations queued "
              "after the failure were not carried out.");
    // Reported once.
    SQLiteAsnycThread::Run();
    // A new start must not inherit the old failure, so this drain succeeds.
    EXPECT_TRUE(SQLiteAsnycThread::Shutdown(false, ""));
}

// Inserts, updates, deletes, a two-database commit and VACUUM.
void Workload(sqlite::connection& con, const std::string& attached)
{
    Execute(con, "CREATE TABLE a(id INTEGER PRIMARY KEY, name TEXT, data BLOB);");
    Execute(con, "CREATE INDEX a_name ON a(name);");
    // Blob sizes grow from 13 to 3900 bytes, so the rows fill pages very unevenly.
    Execute(con, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) "
                 "INSERT INTO a SELECT x, 'n' || x, zeroblob(x * 13) FROM c;");
    for (int i = 301; i <= 350; ++i)
    {
        sqlite::execute insert(con, "INSERT INTO a VALUES(?, ?, ?);");
        insert.bind(i);
        insert.bind("row " + std::to_string(i));
        // Each blob is one repeated byte, the low byte of i: row 301 holds 301 bytes of value 45.
        const std::string bytes(static_cast<std::size_t>(i), static_cast<char>(i));
        insert.bind(bytes.data(), bytes.size());
        insert.step();
    }
    Execute(con, "UPDATE a SET name = name || 'u', data = zeroblob(7) WHERE id % 3 = 0;");
    Execute(con, "DELETE FROM a WHERE id % 5 = 0;");
    Execute(con, "ATTACH DATABASE '" + attached + "' AS b;");
    Execute(con, "CREATE TABLE b.log(id INTEGER PRIMARY KEY, what TEXT);");
    // One transaction changes both files, so SQLite has to coordinate two journals at commit.
    Execute(con, "BEGIN;");
    Execute(con, "INSERT INTO a VALUES(1000, 'both', NULL);");
    Execute(con, "INSERT INTO b.log VALUES(1, 'both');");
    Execute(con, "COMMIT;");
    Execute(con, "DETACH DATABASE b;");
    // VACUUM cannot run inside a transaction, so it follows the COMMIT. It rewrites the whole
    // file, and the insert after it shows that the connection still works on the result.
    Execute(con, "VACUUM;");
    Execute(con, "INSERT INTO a VALUES(2000, 'after vacuum', x'0102');");
}

// The same statements run through both layers, and the logical dumps are compared, not the raw
// bytes of the files.
TEST_F(SQLiteAsnycThreadTest, WorkloadGivesTheSameFilesAsTheDefaultLayer)
{
    {
        sqlite::connection con(m_dir.File("default.db"), kCreate);
        Workload(con, m_dir.File("default-b.db"));
    }
    SQLiteAsnycThread::Run();
    {
        sqlite::connection con(m_dir.File("async.db"), kCreate, "sqlite3async");
        Workload(con, m_dir.File("async-b.db"));
    }
    ASSERT_TRUE(SQLiteAsnycThread::Shutdown(false, ""));
    for (const char* name : {"default", "async"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Shell(m_dir.File(std::string(name) + ".db"), "PRAGMA integrity_check;"), "ok\n");
        EXPECT_EQ(Shell(m_dir.File(std::string(name) + "-b.db"), "PRAGMA integrity_check;"),
                  "ok\n");
    }
    const std::string dump = Shell(m_dir.File("default.db"), ".dump");
    // Guards the comparison below: two empty or cut-off dumps would also be equal.
    EXPECT_NE(dump.find("after vacuum"), std::string::npos);
    EXPECT_EQ(Shell(m_dir.File("async.db"), ".dump"), dump);
    EXPECT_EQ(Shell(m_dir.File("async-b.db"), ".dump"), Shell(m_dir.File("default-b.db"), ".dump"));
    // Deleting the journal is a queued operation too, so a leftover file would mean the drain
    // stopped early.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("async.db-journal")));
}

// Threads 0 and 2 use the first file, 1 and 3 the second, each through its own connection.
TEST_F(SQLiteAsnycThreadTest, FourConnectionThreadsAndTheWriter)
{
    SQLiteAsnycThread::Run();
    constexpr int kRows = 40;
    const std::string files[] = {m_dir.File("0.db"), m_dir.File("1.db")};
    for (const std::string& file : files)
    {
        sqlite::connection con(file, kCreate, "sqlite3async");
        Execute(con, "CREATE TABLE t(thread INTEGER, n INTEGER);");
    }
    // One slot per thread, sized beforehand, so the threads write without a lock. The slots are
    // read only after the joins.
    std::vector<std::string> failures(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back(
            [&, t]
            {
                try
                {
                    // Two threads share each file, so its in-memory locks are contended.
                    sqlite::connection con(files[t % 2], kCreate, "sqlite3async");
                    // A thread that meets the other's lock waits up to 20 seconds instead of
                    // failing at once.
                    SqliteApi::Get().busyTimeout(con.handle(), 20000);
                    for (int n = 0; n < kRows; ++n)
                    {
                        sqlite::execute insert(con, "INSERT INTO t VALUES(?, ?);");
                        insert.bind(t);
                        insert.bind(n);
                        insert.step();
                        // Each thread must see its own row straight away, even while the write is
                        // still queued and not yet on the disk.
                        sqlite::query count(con, "SELECT count(*) FROM t WHERE thread = ?;");
                        count.bind(t);
                        count.step();
                        if (count.get_result()->get_int(0) != n + 1)
                            throw std::runtime_error("own rows not seen");
                    }
                }
                catch (const std::exception& e)
                {
                    // An exception leaving a thread function would end the whole process, so its
                    // text is kept for the main thread to check.
                    failures[static_cast<std::size_t>(t)] = e.what();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
    ASSERT_TRUE(SQLiteAsnycThread::Shutdown(false, ""));
    for (const std::string& file : files)
        EXPECT_EQ(Shell(file, "PRAGMA integrity_check; SELECT count(*) FROM t;"),
                  "ok\n" + std::to_string(2 * kRows) + "\n");
}

std::string Helper()
{
    return std::string(ORVANE_HELPER_DIR) + "/SQLiteAsnycThreadHelper";
}

// The helper returns from main without calling Shutdown, so all 300 rows depend on the drain that
// happens at process exit.
TEST_F(SQLiteAsnycThreadTest, ExitWithoutShutdownStillWritesEveryRow)
{
    const std::string path = m_dir.File("exit.odr");
    const auto result = Orvane::Test::RunProcess({Helper(), "exit", path, "300"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Shell(path, "PRAGMA integrity_check; SELECT count(*) FROM ObjectStore;"),
              "ok\n300\n");
}

// The highest row the killed child reported as drained to the disk.
struct Killed
{
    // Stays 0 when the child is killed before its first drain report, and then asks nothing of the
    // row count.
    long drained = 0;
};

// Starts the crash helper, reads its reports and kills it with SIGKILL after `lines` of them.
Killed RunAndKill(const std::string& path, int lines)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Built before the fork, so the child needs no memory allocation between fork and execl.
    const std::string helper = Helper();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(helper.c_str(), helper.c_str(), "crash", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // With its own write end closed, the parent gets end of file if the helper dies early.
    // Otherwise read would block for good.
    close(fds[1]);
    Killed killed;
    std::string pending;
    int seen = 0;
    char chunk[256];
    while (seen < lines)
    {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        // A read may return half a line or several. Complete lines are taken off and the rest
        // waits for the next chunk, so seen can pass the requested number.
        while ((end = pending.find('\n')) != std::string::npos)
        {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            ++seen;
            // "d 12" sets 12, while "c" lines are only counted. Drain reports still unread in the
            // pipe are missed, which can only make the figure too low.
            if (line.rfind("d ", 0) == 0)
                killed.drained = std::stol(line.substr(2));
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting ensures the process is gone before the caller opens the file.
    waitpid(pid, &status, 0);
    // Closed only after the child has ended: closing earlier could end it with SIGPIPE, which the
    // check below would also accept as a signal.
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the helper ended before it was killed";
    return killed;
}

TEST_F(SQLiteAsnycThreadTest, KilledProcessesLeaveIntactFilesWithEveryDrainedRow)
{
    // A small default keeps the test quick under the sanitizers; ORVANE_ASYNC_CRASH_LOOPS=100
    // or more gives a longer run.
    int loops = 30;
    if (const char* value = std::getenv("ORVANE_ASYNC_CRASH_LOOPS"))
        loops = std::atoi(value);
    // A fixed seed repeats the same sequence of report counts, though the exact moment of each
    // kill still varies.
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> lines(1, 40);
    const std::string path = m_dir.File("crash.db");
    // Creating the table here gives the check something to query even if the first kill comes
    // before the helper's own CREATE TABLE is on disk.
    Shell(path, "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);");
    long drained = 0;
    for (int i = 0; i < loops; ++i)
    {
        SCOPED_TRACE("kill " + std::to_string(i));
        // All rounds share one file and the helper continues after its highest id, so rows drained
        // in earlier rounds must survive later kills. The maximum keeps that demand when a round
        // reports no drain.
        drained = std::max(drained, RunAndKill(path, lines(random)).drained);
        // The shell rolls back a hot journal the kill left; the rows then run from 1 to their
        // count without a gap, and every drained one is there.
        const std::string out =
            Shell(path, "PRAGMA integrity_check; SELECT count(*) >= " + std::to_string(drained) +
                            ", count(*) = coalesce(max(id), 0) FROM t;");
        // With 9 drained and rows 1 to 10 both comparisons give 1. Rows 1, 2 and 4 would give a
        // count of 3 against a highest id of 4, so the second would be 0.
        ASSERT_EQ(out, "ok\n1|1\n");
    }
}

} // namespace
