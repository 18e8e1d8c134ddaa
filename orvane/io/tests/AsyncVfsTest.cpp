// Tests of the "sqlite3async" file layer called directly through SQLite's VFS interface, with
// the writer run on the test thread only when a test lets it.
#include "orvane/io/AsyncVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AsyncVfsTestSupport.h"
#include "tests/support/TempDir.h"

namespace
{

using Orvane::Test::RecordingVfs;
using Orvane::Test::SqliteApi;
using Orvane::Test::TempDir;
using Orvane::Test::VfsFile;
namespace fs = std::filesystem;

// Drives the asynchronous file layer without a writer thread: operations wait in a queue, and the
// disk changes when a test runs the writer itself. Tests compare what the layer reports while work
// is pending with what the disk holds after a drain. Start comes first, because it registers the
// layer and finds the m_vfs that files are opened through. Tests that need a recording parent
// register it before Start and shut the layer down before unregistering it.
constexpr int kMainDb = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB;
constexpr int kJournal = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_JOURNAL;

class AsyncVfsLayer : public ::testing::Test
{
protected:
    void Start(const char* parent = nullptr)
    {
        ASSERT_EQ(AsyncVfsInitialize(parent, 0), SQLITE_OK);
        m_vfs = SqliteApi::Get().find("sqlite3async");
        ASSERT_NE(m_vfs, nullptr);
    }
    // Runs the writer on this thread until the queue is empty.
    static void Drain()
    {
        // AsyncHaltIdle lets AsyncVfsRun return once the queue is empty; under AsyncHaltNever it
        // would wait for more work and block the test thread. The setting goes back afterwards so
        // that it does not carry over into later steps.
        ASSERT_EQ(AsyncVfsControl(AsyncHalt, AsyncHaltIdle), SQLITE_OK);
        AsyncVfsRun();
        ASSERT_EQ(AsyncVfsControl(AsyncHalt, AsyncHaltNever), SQLITE_OK);
    }
    static int TakeError()
    {
        // Starts at -1 so that an output left unwritten cannot pass for SQLITE_OK. Taking the
        // error also resets it, so a second call gives SQLITE_OK.
        int error = -1;
        EXPECT_EQ(AsyncVfsControl(AsyncTakeError, &error), SQLITE_OK);
        return error;
    }
    void TearDown() override
    {
        // Files local to the test are destroyed by now, but their closes may still be queued, so
        // the drain comes before the shutdown. The error is taken so that it cannot reach the next
        // test. Some tests have already shut the layer down, so these calls must also succeed
        // after a shutdown.
        Drain();
        TakeError();
        AsyncVfsShutdown();
        EXPECT_EQ(SqliteApi::Get().find("sqlite3async"), nullptr);
    }

    // Set by Start; use it only between Start and AsyncVfsShutdown.
    sqlite3_vfs* m_vfs = nullptr;
    TempDir m_dir;
};

std::uintmax_t DiskSize(const std::string& path)
{
    // Asks the file system directly, past the layer and its queue. It throws when the file does
    // not exist.
    return fs::file_size(path);
}

TEST_F(AsyncVfsLayer, ReadsSeeQueuedWritesBeforeTheWriterRuns)
{
    Start();
    const std::string path = m_dir.File("a.db");
    VfsFile file(m_vfs, path.c_str(), kMainDb);
    ASSERT_EQ(file.OpenResult(), SQLITE_OK);
    ASSERT_EQ(file.Write("hello", 10), SQLITE_OK);
    // Overlaps the first write: "hello" covers offsets 10 to 14 and "HE" covers 9 and 10, so the
    // later write replaces the "h". Offsets 9 to 14 then read "HEello", and 0 to 8, never written,
    // read as zeros.
    ASSERT_EQ(file.Write("HE", 9), SQLITE_OK);

    std::string bytes;
    EXPECT_EQ(file.Read(bytes, 15, 0), SQLITE_OK);
    EXPECT_EQ(bytes, std::string(9, '\0') + "HEello");
    EXPECT_EQ(file.Size(), 15);
    // Opening the main database created the file at once; the 15 bytes are still only in the
    // queue.
    EXPECT_EQ(DiskSize(path), 0u);

    // Beyond the end: a short read with the rest zeroed.
    EXPECT_EQ(file.Read(bytes, 10, 12), SQLITE_IOERR_SHORT_READ);
    // Only 15 - 12 = 3 bytes exist from offset 12, so 7 of the 10 are zeros.
    EXPECT_EQ(bytes, std::string("llo") + std::string(7, '\0'));

    Drain();
    EXPECT_EQ(DiskSize(path), 15u);
    // The queue is empty now, so the same bytes must come from the disk.
    EXPECT_EQ(file.Read(bytes, 6, 9), SQLITE_OK);
    EXPECT_EQ(bytes, "HEello");
}

TEST_F(AsyncVfsLayer, SizeAndReadsFollowQueuedTruncatesAndDeletesInOrder)
{
    Start();
    const std::string path = m_dir.File("a.db");
    VfsFile file(m_vfs, path.c_str(), kMainDb);
    ASSERT_EQ(file.OpenResult(), SQLITE_OK);
    ASSERT_EQ(file.Write(std::string(100, 'x'), 0), SQLITE_OK);
    Drain(); // 100 bytes on disk

    ASSERT_EQ(file.M()->xTruncate(file.File(), 40), SQLITE_OK);
    EXPECT_EQ(file.Size(), 40);
    std::string bytes;
    // The disk still holds 100 bytes, but the queued truncate ends the file at 40, so 10 of the 20
    // bytes asked for are there.
    EXPECT_EQ(file.Read(bytes, 20, 30), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(bytes, std::string(10, 'x') + std::string(10, '\0'));

    // Leaves a gap from 40 to 59. It must read as zeros, although the disk still has "x" there
    // from before the truncate.
    ASSERT_EQ(file.Write("yy", 60), SQLITE_OK);
    EXPECT_EQ(file.Size(), 62);
    EXPECT_EQ(file.Read(bytes, 30, 32), SQLITE_OK);
    // Offsets 32 to 39 give 8 "x", 40 to 59 give 20 zeros, and 60 and 61 give "yy".
    EXPECT_EQ(bytes, std::string(8, 'x') + std::string(20, '\0') + "yy");
    EXPECT_EQ(DiskSize(path), 100u);

    ASSERT_EQ(m_vfs->xDelete(m_vfs, path.c_str(), 0), SQLITE_OK);
    // The queued delete applies to the handle that is still open as well: it sees an empty file at
    // once, while the real file stays until the drain.
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.Read(bytes, 4, 0), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(bytes, std::string(4, '\0'));
    int exists = -1;
    ASSERT_EQ(m_vfs->xAccess(m_vfs, path.c_str(), SQLITE_ACCESS_EXISTS, &exists), SQLITE_OK);
    EXPECT_EQ(exists, 0);
    EXPECT_TRUE(fs::exists(path));

    file.Close();
    Drain();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AsyncVfsLayer, JournalIsCreatedOnlyWhenTheWriterGetsToIt)
{
    Start();
    const std::string db = m_dir.File("a.db");
    const std::string journal = db + "-journal";
    VfsFile main(m_vfs, db.c_str(), kMainDb);
    ASSERT_EQ(main.OpenResult(), SQLITE_OK);
    // SQLite passes no out-flags for a journal.
    VfsFile file(m_vfs, journal.c_str(), kJournal, nullptr);
    ASSERT_EQ(file.OpenResult(), SQLITE_OK);
    // Unlike the main database, the journal is not created by the open call. Until the drain, its
    // existence, size and content are answered from the queue.
    EXPECT_FALSE(fs::exists(journal));
    int exists = -1;
    ASSERT_EQ(m_vfs->xAccess(m_vfs, journal.c_str(), SQLITE_ACCESS_EXISTS, &exists), SQLITE_OK);
    EXPECT_EQ(exists, 1);

    ASSERT_EQ(file.Write("journal", 0), SQLITE_OK);
    std::string bytes;
    EXPECT_EQ(file.Read(bytes, 7, 0), SQLITE_OK);
    EXPECT_EQ(bytes, "journal");
    EXPECT_EQ(file.Size(), 7);

    Drain();
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_EQ(DiskSize(journal), 7u);

    // Out-flags given for a deferred open are the flags asked for.
    int outFlags = 0;
    VfsFile second(m_vfs, (db + "-second").c_str(), kJournal, &outFlags);
    EXPECT_EQ(outFlags, kJournal);
}

// One row of the lock matrix: the levels two handles of one path hold, what the second then asks
// for, and the result code expected.
struct LockCase
{
    const char* name;
    int firstHolds;  // the level the first handle reaches
    int secondHolds; // the level the second handle reaches before it asks
    int secondAsks;
    int expected;
};

TEST_F(AsyncVfsLayer, LockMatrixOfTwoHandlesOfOnePath)
{
    const LockCase cases[] = {
        {"shared beside shared", SQLITE_LOCK_SHARED, SQLITE_LOCK_NONE, SQLITE_LOCK_SHARED,
         SQLITE_OK},
        {"reserved beside shared", SQLITE_LOCK_SHARED, SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED,
         SQLITE_OK},
        {"exclusive beside shared", SQLITE_LOCK_SHARED, SQLITE_LOCK_SHARED, SQLITE_LOCK_EXCLUSIVE,
         SQLITE_BUSY},
        {"shared beside reserved", SQLITE_LOCK_RESERVED, SQLITE_LOCK_NONE, SQLITE_LOCK_SHARED,
         SQLITE_OK},
        {"reserved beside reserved", SQLITE_LOCK_RESERVED, SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED,
         SQLITE_BUSY},
        {"pending beside reserved", SQLITE_LOCK_RESERVED, SQLITE_LOCK_SHARED, SQLITE_LOCK_PENDING,
         SQLITE_BUSY},
        {"shared beside pending", SQLITE_LOCK_PENDING, SQLITE_LOCK_NONE, SQLITE_LOCK_SHARED,
         SQLITE_BUSY},
        {"shared beside exclusive", SQLITE_LOCK_EXCLUSIVE, SQLITE_LOCK_NONE, SQLITE_LOCK_SHARED,
         SQLITE_BUSY},
        {"exclusive beside none", SQLITE_LOCK_NONE, SQLITE_LOCK_SHARED, SQLITE_LOCK_EXCLUSIVE,
         SQLITE_OK},
    };
    Start();
    const std::string path = m_dir.File("a.db");
    for (const LockCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VfsFile first(m_vfs, path.c_str(), kMainDb);
        VfsFile second(m_vfs, path.c_str(), kMainDb);
        ASSERT_EQ(first.OpenResult(), SQLITE_OK);
        ASSERT_EQ(second.OpenResult(), SQLITE_OK);
        // Climbs one level at a time, from SHARED (1) through RESERVED (2) and PENDING (3) to
        // EXCLUSIVE (4); for NONE (0) the loop does not run. The first handle climbs before the
        // second, so rows where it reaches PENDING or higher leave the second at NONE, as SHARED
        // would be refused.
        for (int level = SQLITE_LOCK_SHARED; level <= c.firstHolds; ++level)
            ASSERT_EQ(first.Lock(level), SQLITE_OK) << level;
        for (int level = SQLITE_LOCK_SHARED; level <= c.secondHolds; ++level)
            ASSERT_EQ(second.Lock(level), SQLITE_OK) << level;
        EXPECT_EQ(second.Lock(c.secondAsks), c.expected);
        // A refused request leaves the handle at the level it had.
        EXPECT_EQ(second.LockState(), c.expected == SQLITE_OK ? c.secondAsks : c.secondHolds);
        EXPECT_EQ(first.LockState(), c.firstHolds);
        // Reserved answers for the path, not for the handle, so both must agree. In "reserved
        // beside shared" the second handle reaches 2, and the first, still at 1, also reports 1.
        const int mostHeld = std::max(c.firstHolds, second.LockState());
        EXPECT_EQ(first.Reserved(), mostHeld >= SQLITE_LOCK_RESERVED ? 1 : 0);
        EXPECT_EQ(second.Reserved(), mostHeld >= SQLITE_LOCK_RESERVED ? 1 : 0);
        first.Close();
        second.Close();
        // Runs the queued closes, so that the next row starts with no open file or lock left from
        // this one.
        Drain();
    }
}

TEST_F(AsyncVfsLayer, RealLockIsHeldUntilTheWriterReachesTheLastUnlock)
{
    RecordingVfs& recording = RecordingVfs::Instance();
    // The parent must be registered before Start, which passes its name to AsyncVfsInitialize.
    recording.Register(false);
    Start("orvane-test-recording");
    const std::string path = m_dir.File("a.db");
    {
        VfsFile file(m_vfs, path.c_str(), kMainDb);
        ASSERT_EQ(file.OpenResult(), SQLITE_OK);
        // Drops whatever the open logged, so that the log holds only the calls below.
        recording.ClearLockLog();
        ASSERT_EQ(file.Lock(SQLITE_LOCK_SHARED), SQLITE_OK);
        ASSERT_EQ(file.Lock(SQLITE_LOCK_RESERVED), SQLITE_OK);
        ASSERT_EQ(file.Write("page", 0), SQLITE_OK);
        ASSERT_EQ(file.Unlock(SQLITE_LOCK_SHARED), SQLITE_OK);
        ASSERT_EQ(file.Unlock(SQLITE_LOCK_NONE), SQLITE_OK);
        // The handle's own level falls at once, so other handles in the layer need not wait for
        // the disk.
        EXPECT_EQ(file.LockState(), SQLITE_LOCK_NONE);
        // The real lock is still held for the queued write.
        EXPECT_EQ(recording.LockLog(), (std::vector<std::string>{"lock 1", "lock 2"}));
        Drain();
        // Two unlock calls lead to one real unlock, straight to level 0, and only after the queued
        // write. Releasing it earlier would let another process in before the page is on disk.
        EXPECT_EQ(recording.LockLog(), (std::vector<std::string>{"lock 1", "lock 2", "unlock 0"}));
    }
    // The file went out of scope above, and its close must run while the parent is still
    // registered.
    Drain();
    AsyncVfsShutdown();
    recording.Unregister();
}

TEST_F(AsyncVfsLayer, FailedWriteIsStickyUntilEveryFileIsClosedAndIsKeptForReporting)
{
    RecordingVfs& recording = RecordingVfs::Instance();
    recording.Register(false);
    Start("orvane-test-recording");
    const std::string path = m_dir.File("a.db");
    {
        VfsFile file(m_vfs, path.c_str(), kMainDb);
        ASSERT_EQ(file.OpenResult(), SQLITE_OK);
        // Makes the second write that reaches the parent fail. The three writes below still return
        // SQLITE_OK, because they are only queued.
        recording.FailWrite(2);
        ASSERT_EQ(file.Write("one", 0), SQLITE_OK);
        ASSERT_EQ(file.Write("two", 3), SQLITE_OK);
        ASSERT_EQ(file.Write("six", 6), SQLITE_OK);
        Drain();
        // The connection learns of the failure from its next calls.
        EXPECT_EQ(file.Write("ten", 9), SQLITE_IOERR_WRITE);
        EXPECT_EQ(file.M()->xSync(file.File(), SQLITE_SYNC_NORMAL), SQLITE_IOERR_WRITE);
        EXPECT_EQ(file.M()->xTruncate(file.File(), 0), SQLITE_IOERR_WRITE);
        std::string bytes;
        EXPECT_EQ(file.Read(bytes, 3, 0), SQLITE_IOERR_WRITE);
        EXPECT_EQ(m_vfs->xDelete(m_vfs, path.c_str(), 0), SQLITE_IOERR_WRITE);
        VfsFile journal(m_vfs, (path + "-journal").c_str(), kJournal);
        EXPECT_EQ(journal.OpenResult(), SQLITE_IOERR_WRITE);
        // Only the first write reached the file; the one after the failure was skipped.
        EXPECT_EQ(recording.Writes(), 2);
        EXPECT_EQ(fs::file_size(path), 3u);
        EXPECT_EQ(file.Close(), SQLITE_OK);
    }
    // Runs the queued close. With no file open any more, the failure stops blocking calls, and the
    // open and write below succeed.
    Drain();
    recording.FailWrite(0);
    {
        VfsFile file(m_vfs, path.c_str(), kMainDb);
        ASSERT_EQ(file.OpenResult(), SQLITE_OK);
        EXPECT_EQ(file.Write("again", 0), SQLITE_OK);
    }
    Drain();
    // "again" is written over "one" from offset 0, so the size is 5.
    EXPECT_EQ(fs::file_size(path), 5u);
    // The first error stays until it is taken, once.
    EXPECT_EQ(TakeError(), SQLITE_IOERR_WRITE);
    EXPECT_EQ(TakeError(), SQLITE_OK);
    AsyncVfsShutdown();
    recording.Unregister();
}

TEST_F(AsyncVfsLayer, HaltNowStopsTheWriterAndHaltIdleDrainsEverything)
{
    Start();
    const std::string path = m_dir.File("a.db");
    VfsFile file(m_vfs, path.c_str(), kMainDb);
    ASSERT_EQ(file.OpenResult(), SQLITE_OK);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(file.Write("abcd", i * 4), SQLITE_OK);
    // AsyncHaltNow makes the writer return before it takes an entry. Nothing is lost: the size
    // still counts the 3 × 4 queued bytes, and the later drain writes them.
    ASSERT_EQ(AsyncVfsControl(AsyncHalt, AsyncHaltNow), SQLITE_OK);
    AsyncVfsRun();
    EXPECT_EQ(DiskSize(path), 0u);
    EXPECT_EQ(file.Size(), 12);
    Drain();
    EXPECT_EQ(DiskSize(path), 12u);
}

TEST_F(AsyncVfsLayer, ControlOperationCodes)
{
    Start();
    struct Case
    {
        const char* name;
        int op;
        int argument;
        int expected;
    };
    // A known operation with an argument out of range gives SQLITE_MISUSE, while an unknown
    // operation code gives SQLITE_ERROR.
    const Case cases[] = {
        {"halt never", AsyncHalt, AsyncHaltNever, SQLITE_OK},
        {"halt 3", AsyncHalt, 3, SQLITE_MISUSE},
        {"halt -1", AsyncHalt, -1, SQLITE_MISUSE},
        {"delay 0", AsyncDelay, 0, SQLITE_OK},
        {"delay -1", AsyncDelay, -1, SQLITE_MISUSE},
        {"lock files on", AsyncLockFiles, 1, SQLITE_OK},
        {"op 0", 0, 0, SQLITE_ERROR},
        {"op 8", 8, 0, SQLITE_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsyncVfsControl(c.op, c.argument), c.expected);
    }
    // The get operations write through an int pointer, so a null one is refused. The cast gives
    // the null that pointer type.
    for (const int op : {AsyncGetHalt, AsyncGetDelay, AsyncGetLockFiles, AsyncTakeError})
        EXPECT_EQ(AsyncVfsControl(op, static_cast<int*>(nullptr)), SQLITE_MISUSE) << op;

    int value = -1;
    ASSERT_EQ(AsyncVfsControl(AsyncDelay, 7), SQLITE_OK);
    ASSERT_EQ(AsyncVfsControl(AsyncGetDelay, &value), SQLITE_OK);
    EXPECT_EQ(value, 7);
    // Set back to 0 so that the delay does not slow the drains that follow.
    ASSERT_EQ(AsyncVfsControl(AsyncDelay, 0), SQLITE_OK);
    ASSERT_EQ(AsyncVfsControl(AsyncHalt, AsyncHaltIdle), SQLITE_OK);
    ASSERT_EQ(AsyncVfsControl(AsyncGetHalt, &value), SQLITE_OK);
    EXPECT_EQ(value, AsyncHaltIdle);
    ASSERT_EQ(AsyncVfsControl(AsyncHalt, AsyncHaltNever), SQLITE_OK);

    // Lock-files changes only while no file is open.
    ASSERT_EQ(AsyncVfsControl(AsyncLockFiles, 0), SQLITE_OK);
    ASSERT_EQ(AsyncVfsControl(AsyncGetLockFiles, &value), SQLITE_OK);
    EXPECT_EQ(value, 0);
    {
        VfsFile file(m_vfs, m_dir.File("a.db").c_str(), kMainDb);
        ASSERT_EQ(file.OpenResult(), SQLITE_OK);
        // The refused change leaves the value as it was, which the read below confirms.
        EXPECT_EQ(AsyncVfsControl(AsyncLockFiles, 1), SQLITE_MISUSE);
        ASSERT_EQ(AsyncVfsControl(AsyncGetLockFiles, &value), SQLITE_OK);
        EXPECT_EQ(value, 0);
    }
    // The close is still queued.
    EXPECT_EQ(AsyncVfsControl(AsyncLockFiles, 1), SQLITE_MISUSE);
    // A file counts as open until the writer has run its close, so the change is accepted only
    // after this drain.
    Drain();
    EXPECT_EQ(AsyncVfsControl(AsyncLockFiles, 1), SQLITE_OK);
}

TEST_F(AsyncVfsLayer, FullPathsAreNormalisedOnSlashesOnly)
{
    RecordingVfs& recording = RecordingVfs::Instance();
    recording.Register(false);
    Start("orvane-test-recording");
    // Empty and "." elements vanish, and ".." removes the element before it: "/a/b/../c/./d//"
    // loses "b" and gives "/a/c/d". At the root ".." has nothing to remove. A ".." at the very
    // end, with no slash after it, is kept. A backslash is an ordinary character.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/../c/./d//", "/a/c/d"},
        {"/a/b/..", "/a/b/.."},
        {"\\a\\b\\..\\c", "\\a\\b\\..\\c"},
        {"/../x", "/x"},
        {"//a///b", "/a/b"},
        {"/", "/"},
        {"/a/./b/./c", "/a/b/c"},
    };
    for (const auto& [input, expected] : cases)
    {
        SCOPED_TRACE(input);
        // Filled with "z", so a result without its terminating zero would fail the comparison. The
        // extra byte is room for that zero.
        std::vector<char> out(static_cast<std::size_t>(m_vfs->mxPathname) + 1, 'z');
        ASSERT_EQ(m_vfs->xFullPathname(m_vfs, input, static_cast<int>(out.size()), out.data()),
                  SQLITE_OK);
        EXPECT_STREQ(out.data(), expected);
    }
    AsyncVfsShutdown();
    recording.Unregister();
}

// Uses no fixture, so it starts with the layer unregistered and shuts it down itself.
TEST(AsyncVfs, InitializeFailsForAMissingParentAndIsIdempotent)
{
    EXPECT_EQ(AsyncVfsInitialize("no-such-parent", 0), SQLITE_ERROR);
    EXPECT_EQ(SqliteApi::Get().find("sqlite3async"), nullptr);
    ASSERT_EQ(AsyncVfsInitialize(nullptr, 0), SQLITE_OK);
    // The layer is already set up, so the call succeeds without needing the named parent.
    EXPECT_EQ(AsyncVfsInitialize("no-such-parent", 0), SQLITE_OK);
    sqlite3_vfs* vfs = SqliteApi::Get().find("sqlite3async");
    ASSERT_NE(vfs, nullptr);
    EXPECT_EQ(vfs->iVersion, 1);
    // Looking up a null name gives SQLite's default VFS; passing 0 above must not make the layer
    // the default.
    EXPECT_NE(SqliteApi::Get().find(nullptr), vfs);
    // One shutdown is enough after two successful initialize calls, so the calls are not counted.
    AsyncVfsShutdown();
    EXPECT_EQ(SqliteApi::Get().find("sqlite3async"), nullptr);
}

} // namespace
