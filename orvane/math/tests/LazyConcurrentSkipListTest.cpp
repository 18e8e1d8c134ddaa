// Tests of the lazy concurrent skip list: edge cases, lock-free lookups and a concurrent stress
// run.
#include "orvane/math/internal/LazyConcurrentSkipList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace
{

using Orvane::Utility::Detail::AssociativeMapTraits;
using Orvane::Utility::Detail::LazyConcurrentSkipList;

// A value that counts its live instances, so that tests see every node destroyed.
struct Counted
{
    // One counter shared by all instances. It is atomic because the stress test creates and
    // destroys values on many threads at once.
    static std::atomic<int>& Live()
    {
        static std::atomic<int> live{0};
        return live;
    }
    // Delegates to the constructor below, which does the counting, so a default value is counted
    // once.
    Counted() : Counted(0) {}
    explicit Counted(int v) : value(v) { ++Live(); }
    Counted(const Counted& other) : value(other.value) { ++Live(); }
    // Assignment neither creates nor ends an instance, so the counter stays as it is.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --Live(); }
    int value;
};

using Traits = AssociativeMapTraits<int, Counted, std::less<int>, std::allocator<int>, 4, 0>;
using List = LazyConcurrentSkipList<Traits>;

// Collects the keys in the order of the list, without sorting or removing duplicates, so that a
// wrong order or a key linked twice shows up in the result.
std::vector<int> Keys(const List& list)
{
    std::vector<int> keys;
    for (List::Iterator it = list.Begin(); it != list.End(); ++it)
        keys.push_back(it.GetKey());
    return keys;
}

TEST(LazyConcurrentSkipList, NewListIsEmpty)
{
    List list;
    EXPECT_TRUE(list.Begin() == list.End());
    for (const int key : {-5, 0, 7, 1000})
        EXPECT_TRUE(list.Find(key) == list.End()) << key;
    EXPECT_TRUE(list.IsWellFormed());
}

TEST(LazyConcurrentSkipList, SecondInsertOfAKeyKeepsTheFirstEntry)
{
    List list;
    const auto first = list.Insert({3, Counted(30)});
    ASSERT_TRUE(first.second);
    // The second value differs from the first, so an insert that overwrote the entry would be
    // caught: the value must stay 30, and the returned iterator must point to the entry already
    // there.
    const auto second = list.Insert({3, Counted(31)});
    EXPECT_FALSE(second.second);
    EXPECT_TRUE(second.first == first.first);
    EXPECT_EQ(second.first.GetValue().value, 30);
    EXPECT_EQ(Keys(list), std::vector<int>{3});
    EXPECT_EQ(list.Find(3).GetValue().value, 30);
}

TEST(LazyConcurrentSkipList, IteratesInAscendingOrderAndStaysAtEnd)
{
    List list;
    // The keys arrive unsorted and include a negative one. Each value is ten times its key, which
    // lets the loop below check that entries kept their own values.
    for (const int key : {42, -7, 15, 0, 99, 3, 8, 1})
        ASSERT_TRUE(list.Insert({key, Counted(key * 10)}).second);
    EXPECT_EQ(Keys(list), (std::vector<int>{-7, 0, 1, 3, 8, 15, 42, 99}));
    for (List::Iterator it = list.Begin(); it != list.End(); ++it)
        EXPECT_EQ(it.GetValue().value, it.GetKey() * 10);
    // Stepping past the end must have no effect, whether done once or twice in one expression.
    List::Iterator end = list.End();
    ++end;
    EXPECT_TRUE(end == list.End());
    ++ ++end;
    EXPECT_TRUE(end == list.End());
    EXPECT_TRUE(list.IsWellFormed());
}

TEST(LazyConcurrentSkipList, EraseGivesTheNextEntryOrEnd)
{
    // One removal from the keys 1, 4 and 9. The value -1 can stand for End because no key in these
    // cases is negative.
    struct Case
    {
        const char* name;
        int erased;
        int next; // -1: End
        std::vector<int> left;
    };
    const Case cases[] = {
        {"absent key", 5, -1, {1, 4, 9}}, {"below all keys", 0, -1, {1, 4, 9}},
        {"first entry", 1, 4, {4, 9}},    {"middle entry", 4, 9, {1, 9}},
        {"last entry", 9, -1, {1, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        List list;
        for (const int key : {1, 4, 9})
            list.Insert({key, Counted(key)});
        const List::Iterator next = list.Erase(c.erased);
        // End has two meanings: the key was absent, as with 5, or the last entry was removed, as
        // with 9. The remaining keys tell the two apart.
        if (c.next == -1)
            EXPECT_TRUE(next == list.End());
        else
        {
            ASSERT_TRUE(next != list.End());
            EXPECT_EQ(next.GetKey(), c.next);
        }
        EXPECT_EQ(Keys(list), c.left);
        EXPECT_TRUE(list.Find(c.erased) == list.End());
        EXPECT_TRUE(list.IsWellFormed());
    }
}

TEST(LazyConcurrentSkipList, ClearEmptiesAndDestructionFreesEveryNode)
{
    // Taken before the list exists, so the final comparison counts just what the block below
    // created.
    const int before = Counted::Live().load();
    {
        List list;
        // 37 and 200 have no common factor, so the products modulo 200 run through every key from
        // 0 to 199 once, out of order: 0, 37, 74, 111, 148, 185, 22 and so on.
        for (int key = 0; key < 200; ++key)
            list.Insert({(key * 37) % 200, Counted(key)});
        EXPECT_EQ(Keys(list).size(), 200u);
        // This iterator keeps its node alive across Clear. It is destroyed before the list at the
        // end of the block, so the node must be gone when the instances are counted.
        List::Iterator held = list.Find(17);
        list.Clear();
        EXPECT_TRUE(list.Begin() == list.End());
        EXPECT_TRUE(list.Find(17) == list.End());
        // An erased entry stays usable while it is held.
        EXPECT_EQ(held.GetKey(), 17);
        EXPECT_TRUE(list.IsWellFormed());
        // Clearing must leave a list that can be filled again, not just an empty one.
        list.Insert({5, Counted(5)});
        EXPECT_EQ(Keys(list), std::vector<int>{5});
    }
    EXPECT_EQ(Counted::Live().load(), before);
}

TEST(LazyConcurrentSkipList, FindTakesNoNodeLock)
{
    List list;
    for (int key = 0; key < 50; ++key)
        list.Insert({key, Counted(key)});
    // Every node's lock is held here (from the highest key down, the order in which the list's
    // writers take them); lookups on another thread must still complete.
    std::vector<List::NodePtr> nodes;
    for (List::Iterator it = list.Begin(); it != list.End(); ++it)
        nodes.push_back(it.GetNode());
    // The locks are kept on the heap so that the vector holds pointers to them; each stays locked
    // until the test ends.
    std::vector<std::unique_ptr<boost::unique_lock<boost::recursive_mutex>>> held;
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        held.push_back(std::make_unique<boost::unique_lock<boost::recursive_mutex>>((*node)->lock));
    // The lookups must run on a different thread: the mutexes are recursive, so this thread could
    // lock them again and the test would prove nothing. The async policy rules out a deferred
    // call, which would run here.
    auto found = std::async(std::launch::async,
                            [&list]
                            {
                                int hits = 0;
                                // 70 keys from -10 to 59 are looked up, of which 0 to 49 are
                                // present, so 50 hits are expected and both found and absent keys
                                // are covered.
                                for (int key = -10; key < 60; ++key)
                                    hits += list.Find(key) != list.End() ? 1 : 0;
                                return hits;
                            });
    ASSERT_EQ(found.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(found.get(), 50);
}

TEST(LazyConcurrentSkipList, ConcurrentInsertFindEraseKeepTheStructure)
{
    // 1.5 million operations in all on only 1000 keys, so threads often insert, find and erase the
    // same or neighbouring entries at the same time.
    constexpr int kThreads = 15;
    constexpr int kOperations = 100000;
    constexpr int kKeys = 1000;
    const int before = Counted::Live().load();
    {
        List list;
        constexpr int kSentinel = 1000000;
        list.Insert({kSentinel, Counted(kSentinel)});
        std::atomic<long> inserted{0};
        std::atomic<long> erased{0};
        std::atomic<long> badValues{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    // A fixed seed for each thread repeats its sequence of keys and operations in
                    // every run, although how the threads interleave still varies.
                    std::mt19937 random(static_cast<unsigned>(1000 + t));
                    // Both bounds are included, so the keys are 0 to 999 and the three operations
                    // are equally likely.
                    std::uniform_int_distribution<int> key(0, kKeys - 1);
                    std::uniform_int_distribution<int> operation(0, 2);
                    for (int i = 0; i < kOperations; ++i)
                    {
                        const int k = key(random);
                        switch (operation(random))
                        {
                        case 0:
                            // Only an insert that added an entry counts. The value equals the key,
                            // which lets lookups detect a mixed-up entry.
                            if (list.Insert({k, Counted(k)}).second)
                                ++inserted;
                            break;
                        case 1:
                        {
                            const List::Iterator it = list.Find(k);
                            // Another thread may erase the entry between the lookup and these
                            // reads; the iterator holds the node, so its key and value can still
                            // be read.
                            if (it != list.End() && (it.GetKey() != k || it.GetValue().value != k))
                                ++badValues;
                            break;
                        }
                        default:
                        {
                            // The sentinel above every key is never erased, so a removal always
                            // has a next entry and End means "nothing removed".
                            const List::Iterator next = list.Erase(k);
                            if (next != list.End())
                            {
                                ++erased;
                                // The entry returned must lie strictly after the erased key; an
                                // equal or smaller one means that the links were followed wrongly.
                                if (!(k < next.GetKey()))
                                    ++badValues;
                            }
                            break;
                        }
                        }
                    }
                });
        // Everything below walks the list and reads the totals, so all writers have to be finished
        // first.
        for (std::thread& thread : threads)
            thread.join();

        EXPECT_EQ(badValues.load(), 0);
        EXPECT_TRUE(list.IsWellFormed());
        const std::vector<int> keys = Keys(list);
        // A set drops duplicates, so equal sizes prove that no key was linked twice by competing
        // inserts.
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size());
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.back(), kSentinel);
        // At most the 1000 random keys and the sentinel can remain.
        EXPECT_LE(keys.size(), static_cast<std::size_t>(kKeys) + 1);
        for (const int k : keys)
            EXPECT_TRUE(list.Find(k) != list.End()) << k;
        // Successful inserts less removals must equal the entries left, apart from the sentinel,
        // which was added before counting began. With 3 inserts and 1 removal, 2 random keys and
        // the sentinel remain, and 3 - 1 = 2. A lost or doubly counted operation breaks the
        // balance.
        EXPECT_EQ(inserted.load() - erased.load(), static_cast<long>(keys.size()) - 1);
    }
    // The list is destroyed by now, so a higher count would mean that a node erased or replaced
    // under contention was never freed.
    EXPECT_EQ(Counted::Live().load(), before);
}

} // namespace
