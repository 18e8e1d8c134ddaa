// Tests of record batching: hand-over at the batch size, a busy worker, flushing and closing,
// stopping, failing writes, and the real stores behind a pool.
#include "orvane/diagnostics/internal/RecordPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CapturedErrors.h"
#include "DiagnosticsTestSupport.h"
#include "TempDir.h"

namespace
{

using Orvane::Memory::AllocationRecord;
using Orvane::Memory::RecordPool;
using Orvane::Memory::TrackingControl;
using Orvane::Test::MakeRecord;
using Orvane::Thread::CWorkerThread;

// Upper bound of each wait below. A lost wake-up or a lost record then shows as a failed assertion
// instead of a test that hangs.
constexpr auto Timeout = std::chrono::seconds(30);

// A store that counts what reaches it; it can hold the worker inside a write until released,
// and fail the write of one sequence number.
struct FakeDatabase
{
    // Guards the fields below, which the worker changes inside WriteAllocationJob while the test
    // thread waits or counts. Tests that read `written` or `errors` without it do so after
    // worker.Stop(), when nothing writes any more.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint64_t> written;
    std::vector<std::string> errors;
    bool holdWrites = false;
    bool holding = false;
    // The default matches no sequence number used here, so no write fails unless a test picks one.
    std::uint64_t failingSequence = ~0ull;

    bool WaitForWritten(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, Timeout, [&] { return written.size() >= count; });
    }
    // Returns once the worker sits inside a write. From then until Release() it cannot be waiting
    // for jobs, which is the state a test of a busy worker needs.
    bool WaitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, Timeout, [&] { return holding; });
    }
    void Release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        holdWrites = false;
        changed.notify_all();
    }
    std::size_t WrittenCount()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return written.size();
    }
};

// Runs on the worker. The failure is thrown before anything is recorded, so a failing sequence
// number is missing from `written` while its neighbours are there.
void WriteAllocationJob(FakeDatabase& db, const AllocationRecord& record)
{
    std::unique_lock<std::mutex> lock(db.mutex);
    if (record.sequence == db.failingSequence)
        throw std::runtime_error("write failed " + std::to_string(record.sequence));
    // With holdWrites false the wait below finds its condition true and passes straight through.
    // With it true, this wakes WaitUntilHolding(), and the wait gives the mutex back while it
    // sleeps, so Release() can take it.
    db.holding = db.holdWrites;
    db.changed.notify_all();
    db.changed.wait(lock, [&] { return !db.holdWrites; });
    db.holding = false;
    db.written.push_back(record.sequence);
    // A second wake-up, because WaitForWritten() looks at the size of `written`, which has just
    // changed.
    db.changed.notify_all();
}

void LogAllocationJobFailure(FakeDatabase& db, const std::string& text)
{
    const std::lock_guard<std::mutex> lock(db.mutex);
    db.errors.push_back(text);
}

// True once the worker waits: it releases its mutex only then.
bool WaitUntilIdle(CWorkerThread& worker)
{
    const auto end = std::chrono::steady_clock::now() + Timeout;
    while (std::chrono::steady_clock::now() < end)
    {
        if (worker.Mutex().try_lock())
        {
            // Taking the mutex was just a probe. It is given back at once, since the worker needs
            // it to wake up and take its next job.
            worker.Mutex().unlock();
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

// The members outlive the pools, which are locals of the test bodies and so are destroyed first.
// The worker is not started here: each test decides when, or whether, it runs.
struct PoolFixture : ::testing::Test
{
    boost::shared_ptr<FakeDatabase> db = boost::make_shared<FakeDatabase>();
    CWorkerThread worker;
    TrackingControl control;

    // Adds the sequence numbers `from` to `from + count - 1` in one go under control.lock, so a
    // batch can be handed over in the middle of the loop. Consecutive calls with adjoining ranges
    // let a test spot a gap or a change of order in `written`.
    void Add(Orvane::Memory::RecordSink& sink, std::uint64_t from, std::uint64_t count)
    {
        const boost::lock_guard<boost::recursive_mutex> lock(control.lock);
        for (std::uint64_t i = from; i < from + count; ++i)
            sink.Add(MakeRecord(1, 0x1000 + i, {i}, i));
    }
};

// Uses the default batch size: 9999 records stay pending and the 10000th empties the batch. The
// worker must be idle before that last record, because a full batch is kept back while the worker
// is busy, as the next test shows.
TEST_F(PoolFixture, FullBatchIsHandedOverWhileTheWorkerWaits)
{
    worker.Start();
    RecordPool<FakeDatabase> pool(db, worker, control);
    Add(pool, 0, 9999);
    EXPECT_EQ(pool.GetPendingCount(), 9999u);
    ASSERT_TRUE(WaitUntilIdle(worker));
    Add(pool, 9999, 1);
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    ASSERT_TRUE(db->WaitForWritten(10000));
    worker.Stop();
    EXPECT_EQ(db->WrittenCount(), 10000u);
}

TEST_F(PoolFixture, BatchGrowsWhileTheWorkerIsBusy)
{
    worker.Start();
    RecordPool<FakeDatabase> pool(db, worker, control, 4);
    // Set before the first Add, while the worker has no job yet, so the very first write is the
    // one that is held.
    db->holdWrites = true;
    Add(pool, 0, 4);
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    ASSERT_TRUE(db->WaitUntilHolding());
    // Five records exceed the batch size of 4, yet they stay pending because the worker is stuck
    // in the write of record 0.
    Add(pool, 4, 5);
    EXPECT_EQ(pool.GetPendingCount(), 5u);
    db->Release();
    ASSERT_TRUE(db->WaitForWritten(4));
    // Four written records do not yet mean that the worker waits again. Without this check the
    // next Add could still meet a busy worker and leave its record pending.
    ASSERT_TRUE(WaitUntilIdle(worker));
    // One more record makes six pending, and the whole batch goes over, not just four of them. The
    // list below then proves that the order held across both batches.
    Add(pool, 9, 1);
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    ASSERT_TRUE(db->WaitForWritten(10));
    worker.Stop();
    const std::vector<std::uint64_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(db->written, expected);
}

// A closing flush with nothing pending does not close the pool: the next record is still accepted.
// The worker is never started, as nothing has to be written.
TEST_F(PoolFixture, FlushOfAnEmptyBatchKeepsTheSinkOpen)
{
    RecordPool<FakeDatabase> pool(db, worker, control);
    pool.Flush(false);
    Add(pool, 0, 1);
    EXPECT_EQ(pool.GetPendingCount(), 1u);
}

// Stop() lets the worker finish what is queued, so all 500 records are there when it returns. The
// 20000 later ones are twice the default batch size, so a pool that was still open would not pass
// by merely keeping them pending unnoticed.
TEST_F(PoolFixture, ClosingFlushIsWrittenBeforeTheWorkerEnds)
{
    worker.Start();
    RecordPool<FakeDatabase> pool(db, worker, control);
    Add(pool, 0, 500);
    pool.Flush(false);
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(db->WrittenCount(), 500u);
    // Closed: later records are dropped.
    Add(pool, 500, 20000);
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    EXPECT_EQ(db->WrittenCount(), 500u);
}

// Flush(true) hands over the 10 pending records and leaves the pool open, so 3 more collect in a
// new batch. The closing flush sends those, which makes 13.
TEST_F(PoolFixture, KeepingFlushHandsOverAndGoesOn)
{
    worker.Start();
    RecordPool<FakeDatabase> pool(db, worker, control);
    Add(pool, 0, 10);
    pool.Flush(true);
    Add(pool, 10, 3);
    EXPECT_EQ(pool.GetPendingCount(), 3u);
    ASSERT_TRUE(db->WaitForWritten(10));
    pool.Flush(false);
    worker.Stop();
    EXPECT_EQ(db->WrittenCount(), 13u);
}

// Stops a worker that was never given a job, which must return and not wait for one. The same
// object is then started again and has to write two records.
TEST_F(PoolFixture, StoppingAnIdleWorkerEndsIt)
{
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());
    worker.Stop();
    EXPECT_FALSE(worker.IsRunning());
    // It can run again afterwards.
    worker.Start();
    RecordPool<FakeDatabase> pool(db, worker, control);
    Add(pool, 0, 2);
    pool.Flush(false);
    worker.Stop();
    EXPECT_EQ(db->WrittenCount(), 2u);
}

TEST_F(PoolFixture, FailingWriteIsLoggedAndPostedOnceAndLaterJobsAreWritten)
{
    // In place before the worker starts, so that what the worker posts while it runs is caught.
    Orvane::Test::CapturedErrors captured;
    db->failingSequence = 3;
    worker.Start();
    RecordPool<FakeDatabase> pool(db, worker, control);
    Add(pool, 0, 8);
    pool.Flush(false);
    worker.Stop();
    // Sequence 3 is missing and 4 to 7 follow, so the exception ended one job and not the worker.
    // The same text has to reach both the store's error list and the posted messages, once each.
    EXPECT_EQ(db->written, (std::vector<std::uint64_t>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(db->errors, std::vector<std::string>{"write failed 3"});
    const auto messages = captured.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(), "write failed 3");
}

// One thread flushes 200 times while the other adds 200 rounds of 25 records, so batches leave
// both through the flush and by reaching 16. The count must come out at 5000, with nothing lost or
// written twice.
TEST_F(PoolFixture, StopAndFlushRacesOnThreads)
{
    const std::uint64_t rounds = 200, perRound = 25;
    RecordPool<FakeDatabase> pool(db, worker, control, 16);
    worker.Start();
    std::thread flusher(
        [&]
        {
            for (std::uint64_t i = 0; i < rounds; ++i)
                pool.Flush(true);
        });
    for (std::uint64_t round = 0; round < rounds; ++round)
        Add(pool, round * perRound, perRound);
    flusher.join();
    // The flusher may have finished before the last records were added. This flush, after the
    // join, sends whatever is still pending.
    pool.Flush(false);
    worker.Stop();
    EXPECT_EQ(db->WrittenCount(), rounds * perRound);
    // Restarting after a stop, with a flush racing the stop, loses nothing either.
    auto second = boost::make_shared<FakeDatabase>();
    RecordPool<FakeDatabase> again(second, worker, control, 16);
    worker.Start();
    for (std::uint64_t round = 0; round < 20; ++round)
        Add(again, round * perRound, perRound);
    std::thread closer([&] { again.Flush(false); });
    closer.join();
    worker.Stop();
    // 20 rounds of 25 records give 500. They come through a second pool on the same worker, which
    // was stopped and started again in between.
    EXPECT_EQ(second->WrittenCount(), 20 * perRound);
}

// Two pools share one worker and one control and receive the same three records. The raw database
// keeps one CallStacks row for each, while the replayed cache counts the three equal stacks as
// three events of the row with id 1.
TEST(RecordPoolStores, RawDatabaseGetsStacksAndCacheOnlyRecords)
{
    Orvane::Test::TempDir dir;
    CWorkerThread worker;
    TrackingControl control;
    const auto raw = Orvane::Memory::CAllocationDatabase::Create(dir.File("raw.db"), true);
    auto cache = Orvane::Memory::CAllocationDatabase::CreateCache(dir.File("cache.db"));
    worker.Start();
    {
        RecordPool<Orvane::Memory::CAllocationDatabase> rawPool(raw, worker, control);
        RecordPool<Orvane::Memory::CAllocationDatabase> cachePool(cache, worker, control);
        const boost::lock_guard<boost::recursive_mutex> lock(control.lock);
        for (std::uint64_t i = 0; i < 3; ++i)
        {
            rawPool.Add(MakeRecord(1, 0x100 + i, {0x10, 0x20}, i));
            cachePool.Add(MakeRecord(1, 0x100 + i, {0x10, 0x20}, i));
        }
        rawPool.Flush(false);
        cachePool.Flush(false);
    }
    // The pools are already gone here, but their jobs may still be queued. Stop() waits for them,
    // so the queries below see complete files.
    worker.Stop();
    EXPECT_EQ(Orvane::Test::QueryValue(dir.File("raw.db"), "SELECT count(*) FROM CallStacks"), "3");
    EXPECT_EQ(Orvane::Test::QueryValue(dir.File("raw.db"), "SELECT count(*) FROM Allocations"),
              "3");
    // The cache's files are complete once it is released.
    cache.reset();
    const auto replayed =
        Orvane::Memory::CAllocationDatabase::OpenCache(dir.File("cache.db"), true);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(Orvane::Test::QueryValue(dir.File("cache.db.sqlite"),
                                       "SELECT events FROM CallStacks WHERE id = 1"),
              "3");
}

// Both records carry the frame 0x10, which is 16 in the query, so its symbol row must count two
// allocations. The outer block releases pool and model before the file is read.
TEST(RecordPoolStores, ModelGetsEveryRecord)
{
    Orvane::Test::TempDir dir;
    CWorkerThread worker;
    TrackingControl control;
    {
        auto model = boost::make_shared<Orvane::Memory::CMemoryModelAllocationDatabase>(
            dir.File("model"), true);
        worker.Start();
        RecordPool<Orvane::Memory::CMemoryModelAllocationDatabase> pool(model, worker, control);
        {
            const boost::lock_guard<boost::recursive_mutex> lock(control.lock);
            pool.Add(MakeRecord(1, 0x100, {0x10}, 0));
            pool.Add(MakeRecord(1, 0x200, {0x10}, 1));
        }
        pool.Flush(false);
        worker.Stop();
    }
    EXPECT_EQ(Orvane::Test::QueryValue(dir.File("model.sqlite"),
                                       "SELECT allocations FROM FrameSymbols WHERE frame = 16"),
              "2");
}

// The link leads to a device that can be opened but refuses each write for lack of space, so the
// store is created normally and fails later. The 2000 records stay below the default batch size
// and go over with the closing flush.
TEST(RecordPoolStores, CacheThatCannotWriteLogsEveryFailureAndPostsOnce)
{
    Orvane::Test::TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.File("full.db").c_str()), 0);
    Orvane::Test::CapturedErrors captured;
    CWorkerThread worker;
    TrackingControl control;
    const auto cache = Orvane::Memory::CAllocationDatabase::CreateCache(dir.File("full.db"));
    ASSERT_TRUE(cache);
    worker.Start();
    {
        RecordPool<Orvane::Memory::CAllocationDatabase> pool(cache, worker, control);
        {
            const boost::lock_guard<boost::recursive_mutex> lock(control.lock);
            for (std::uint64_t i = 0; i < 2000; ++i)
                pool.Add(MakeRecord(1, 0x100 + i, {0x10, 0x20}, i));
        }
        pool.Flush(false);
    }
    worker.Stop();
    const std::string log = Orvane::Test::ReadFile(dir.File("full.db.error.log"));
    // The first entry is exactly 20 characters long with its line end. A log longer than that
    // therefore holds further failures, while a single message was posted for the lot.
    EXPECT_EQ(log.substr(0, 20), "output stream error\n");
    EXPECT_GT(log.size(), 20u);
    const auto messages = captured.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(), "output stream error");
}

} // namespace
