// Tests of the mocking facility from a program of its own: its mock types register into the
// library's one registry, lookups match whole keys, re-registration releases the old mocker and
// the first constructions of a mock type register once.
#include "orvane/mocking/Mock.h"

#include <boost/weak_ptr.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"

namespace
{

using Orvane::Test::Mock;
using Orvane::Test::Mockable;
using Orvane::Test::MockBase;
using testing::Return;

// Reaches the registry's lookup, which the library defines.
struct Registry : MockBase
{
    using MockBase::GetMocker;
};

class Counter : public virtual Mockable
{
public:
    // Returns the running total after adding the step, so two calls with 3 on a plain object give
    // 3 and then 6.
    int Next(int step)
    {
        // Stands before the addition, so a call answered by a mocker leaves m_value as it was.
        ORVANE_MOCKABLE_INHERITED("Counter::Next", int(Counter::*)(int), (step));
        return m_value += step;
    }
    void Reset()
    {
        // The void case: there is no value to hand back, yet the rest of the body must still be
        // skipped when a mocker answers.
        ORVANE_MOCKABLE_INHERITED("Counter::Reset", void(Counter::*)(), ());
        m_value = 0;
    }

private:
    int m_value = 0;
};

std::atomic<int> g_counterRegistrations{0};

class MockCounter : public Mock<Counter>
{
public:
    MockCounter()
    {
        // The lambda captures nothing, so the registration counter it raises has to live at
        // namespace scope.
        RegisterMockersOnce<MockCounter>(
            []
            {
                ++g_counterRegistrations;
                RegisterMocker<MockCounter>(&Counter::Next, &MockCounter::Next, "Counter::Next");
                RegisterMocker<MockCounter>(&Counter::Reset, &MockCounter::Reset, "Counter::Reset");
            });
    }
    bool IsMocked() const override { return true; }
    MOCK_METHOD(int, Next, (int), ());
    MOCK_METHOD(void, Reset, (), ());
};

TEST(Mocking, AMockTypeOfThisProgramRegistersIntoTheLibrarysRegistry)
{
    MockCounter mock;
    Counter& real = mock;
    EXPECT_CALL(mock, Next(3)).Times(1).WillOnce(Return(42));
    EXPECT_CALL(mock, Reset()).Times(1);
    EXPECT_EQ(real.Next(3), 42);
    real.Reset();
    EXPECT_TRUE(Registry::GetMocker(MockBase::Key<int (Counter::*)(int)>("Counter::Next")));
    // Builds the same key by hand, which fixes its layout: the name, directly followed by the
    // signature's text.
    EXPECT_TRUE(
        Registry::GetMocker("Counter::Next" + MockBase::SignatureName<int (Counter::*)(int)>()));

    Counter plain;
    EXPECT_EQ(plain.Next(3), 3);
    EXPECT_EQ(plain.Next(3), 6);
}

TEST(Mocking, OnlyWholeKeysAreFound)
{
    // Constructed for its side effect: it makes sure the mockers are registered even when this
    // test runs alone.
    MockCounter mock;
    const std::string key = MockBase::Key<int (Counter::*)(int)>("Counter::Next");
    ASSERT_TRUE(Registry::GetMocker(key));
    // Near misses of a valid key: the last character cut off, one added, the name without a
    // signature, the empty string, and the same name with long in place of int. A prefix or
    // name-only match would find some of them.
    const std::string keys[] = {key.substr(0, key.size() - 1), key + "x", "Counter::Next", "",
                                MockBase::Key<int (Counter::*)(long)>("Counter::Next")};
    for (const std::string& other : keys)
        EXPECT_FALSE(Registry::GetMocker(other)) << other;
}

TEST(Mocking, RegisteringUnderAKeyReplacesAndReleasesTheOldMocker)
{
    MockCounter mock;
    const std::string key = MockBase::Key<int (Counter::*)(int)>("Counter::Next");
    // A weak pointer watches the old mocker without keeping it alive; a shared one would make the
    // expiry check below fail.
    boost::weak_ptr<MockBase::Mocker> old = Registry::GetMocker(key);
    ASSERT_FALSE(old.expired());
    // Calls the registration directly, because constructing another MockCounter would not run it
    // again.
    MockBase::RegisterMocker<MockCounter>(&Counter::Next, &MockCounter::Next, "Counter::Next");
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(Registry::GetMocker(key));
    Counter& real = mock;
    EXPECT_CALL(mock, Next(1)).WillOnce(Return(7));
    EXPECT_EQ(real.Next(1), 7);
}

class Racer : public virtual Mockable
{
public:
    int Value()
    {
        ORVANE_MOCKABLE_INHERITED("Racer::Value", int(Racer::*)(), ());
        return -1;
    }
};

// Raised only by MockRacer's registration, and MockRacer is constructed only in the test below, so
// the count starts there at zero.
std::atomic<int> g_racerRegistrations{0};

class MockRacer : public Mock<Racer>
{
public:
    MockRacer()
    {
        // Registers no mocker at all and just counts how often the lambda runs.
        RegisterMockersOnce<MockRacer>([] { ++g_racerRegistrations; });
    }
    bool IsMocked() const override { return true; }
};

TEST(Mocking, FirstConstructionsOnTwoThreadsRegisterOnce)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back(
            [&ready]
            {
                ++ready;
                // Each thread waits until both have arrived, so that the two constructions start
                // as close together as possible.
                while (ready.load() < 2)
                {
                }
                MockRacer mock;
                (void)mock;
            });
    for (auto& thread : threads)
        thread.join();
    // Read after both joins, so neither thread can still be registering.
    EXPECT_EQ(g_racerRegistrations.load(), 1);
    MockRacer later;
    EXPECT_EQ(g_racerRegistrations.load(), 1);
    // Registered nothing for Value: its own body runs.
    EXPECT_EQ(static_cast<Racer&>(later).Value(), -1);
}

TEST(Mocking, ThisProgramListsNoneOfTheBuiltInSelfTests)
{
    // On Linux this path names the running executable, so the program starts itself again. The
    // list option prints the tests without running them, which keeps this from recursing.
    const auto result = Orvane::Test::RunProcess({"/proc/self/exe", "--gtest_list_tests"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, testing::HasSubstr("Mocking."));
    for (const char* suite : {"MockTests.", "Version4.", "Histogram1D.", "BinaryBuffer."})
        EXPECT_THAT(result.out, testing::Not(testing::HasSubstr(suite))) << suite;
}

} // namespace
