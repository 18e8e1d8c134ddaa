// Tests of the change events: the twelve forms of the collection-change record, keyed
// subscriptions (a key connected again replaces its handler), senders, copies and assignment.
#include "orvane/core/CollectionChangedEventArgs.h"
#include "orvane/core/INotifyCollectionChanged.h"
#include "orvane/core/INotifyPropertyChanged.h"
#include "orvane/core/UnitsChangedEvent.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace Orvane::Utility;
using Args = CollectionChangedEventArgs;
using Index = Args::IndexType;

// Unwraps the items in order so that they can be compared as a plain vector. boost::any_cast wants
// the exact type held, so an item that is anything but an int throws bad_any_cast and fails the
// test.
std::vector<int> Ints(const Args::Items& items)
{
    std::vector<int> result;
    for (const auto& item : items)
    {
        result.push_back(boost::any_cast<int>(item));
    }
    return result;
}

Args::Items Items(std::initializer_list<int> values)
{
    Args::Items items;
    for (int value : values)
    {
        items.push_back(boost::any(value));
    }
    return items;
}

constexpr std::uint64_t kInvalid = Index::kInvalidValue;
const CollectionChangedAction kAdd = CollectionChangedAction::Add;
// A second action, made by casting the number 1. It matters for one item with one index, where the
// action decides the side: new for kAdd, old for this one.
const CollectionChangedAction kRemove(static_cast<CollectionChangedAction::Value>(1));

TEST(CollectionChangedEventArgs, EveryForm)
{
    struct Case
    {
        const char* name;
        std::function<Args()> make;
        std::vector<int> newItems;
        std::uint64_t newIndex;
        std::vector<int> oldItems;
        std::uint64_t oldIndex;
    };
    // A side that is given no index must hold kInvalid and not 0, because 0 is a real position, as
    // the last row shows.
    const Case cases[] = {
        {"action only", [] { return Args(kRemove); }, {}, kInvalid, {}, kInvalid},
        {"items",
         [] {
             return Args(kAdd, Items({1, 2}));
         },
         {1, 2},
         kInvalid,
         {},
         kInvalid},
        {"item", [] { return Args(kAdd, boost::any(7)); }, {7}, kInvalid, {}, kInvalid},
        {"items, index",
         [] {
             // Even with kRemove a list and its index land on the new side, unlike the single item
             // further down, which goes to the old side for that action.
             return Args(kRemove, Items({1, 2}), Index(4));
         },
         {1, 2},
         4,
         {},
         kInvalid},
        {"item, index, action 0",
         [] { return Args(kAdd, boost::any(7), Index(4)); },
         {7},
         4,
         {},
         kInvalid},
        {"item, index, other action",
         [] { return Args(kRemove, boost::any(7), Index(4)); },
         {},
         kInvalid,
         {7},
         4},
        {"new items, old items",
         [] {
             return Args(kAdd, Items({1, 2}), Items({3}));
         },
         {1, 2},
         kInvalid,
         {3},
         kInvalid},
        {"new item, old item",
         [] { return Args(kRemove, boost::any(1), boost::any(2)); },
         {1},
         kInvalid,
         {2},
         kInvalid},
        {"new items, old items, index",
         [] {
             // With both sides given, the one index belongs to the old side: 5 becomes the old
             // starting index and the new one stays kInvalid.
             return Args(kAdd, Items({1}), Items({2, 3}), Index(5));
         },
         {1},
         kInvalid,
         {2, 3},
         5},
        {"new item, old item, index",
         [] { return Args(kAdd, boost::any(1), boost::any(2), Index(5)); },
         {1},
         kInvalid,
         {2},
         5},
        {"items, index, old index",
         [] {
             // With two indices the items are filed as old and the new list stays empty. The first
             // index, 3, is the new position and the second, 8, the old one.
             return Args(kAdd, Items({1, 2}), Index(3), Index(8));
         },
         {},
         3,
         {1, 2},
         8},
        {"item, index, old index",
         [] { return Args(kRemove, boost::any(9), Index(0), Index(8)); },
         {},
         0,
         {9},
         8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Args args = c.make();
        EXPECT_EQ(Ints(args.m_newItems), c.newItems);
        EXPECT_EQ(static_cast<std::uint64_t>(args.m_newStartingIndex), c.newIndex);
        EXPECT_EQ(Ints(args.m_oldItems), c.oldItems);
        EXPECT_EQ(static_cast<std::uint64_t>(args.m_oldStartingIndex), c.oldIndex);
    }
}

TEST(CollectionChangedEventArgs, MoveTakesTheItemsAndKeepsTheIndices)
{
    Args source(kAdd, Items({1, 2}), Items({3}), Index(6));
    const Args moved(std::move(source));
    EXPECT_EQ(Ints(moved.m_newItems), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ints(moved.m_oldItems), (std::vector<int>{3}));
    EXPECT_EQ(static_cast<std::uint64_t>(moved.m_oldStartingIndex), 6u);
    // The moved-from record is read here: its lists must be left empty, while its index is only
    // copied and stays 6.
    EXPECT_TRUE(source.m_newItems.empty());
    EXPECT_TRUE(source.m_oldItems.empty());
    EXPECT_EQ(static_cast<std::uint64_t>(source.m_oldStartingIndex), 6u);
}

// The three front objects, seen the same way by the typed tests below: how to raise each one and
// what its handlers are told.
struct PropertyFront
{
    using Front = INotifyPropertyChanged;
    using Record = PropertyChangedEventArgs;
    static void Raise(Front& front) { front.OnPropertyChanged("Speed"); }
    static bool RecordIsRight(const Record& record) { return record.m_propertyName == "Speed"; }
    // The sender must hold exactly a Front pointer. With another type, even a pointer to a derived
    // class, any_cast throws bad_any_cast instead of the check returning false.
    static bool SenderIsRight(const boost::any& sender, Front& front)
    {
        return boost::any_cast<Front*>(sender) == &front;
    }
};

struct CollectionFront
{
    using Front = INotifyCollectionChanged;
    using Record = CollectionChangedEventArgs;
    static void Raise(Front& front)
    {
        front.OnCollectionChanged(Record(kAdd, boost::any(42), Index(3)));
    }
    static bool RecordIsRight(const Record& record)
    {
        return Ints(record.m_newItems) == std::vector<int>{42} && record.m_newStartingIndex == 3u;
    }
    static bool SenderIsRight(const boost::any& sender, Front& front)
    {
        return boost::any_cast<Front*>(sender) == &front;
    }
};

// This front takes the sender from its caller instead of passing its own address, so the sender
// check compares the text given in Raise and ignores the front. The text is wrapped as std::string
// because any_cast<std::string> would reject a const char pointer.
struct UnitsFront
{
    using Front = UnitsChangedEvent;
    using Record = UnitsChangedEventArgs;
    static void Raise(Front& front)
    {
        front(boost::any(std::string("sender")), Record(UnitSystemType::Imperial));
    }
    static bool RecordIsRight(const Record& record)
    {
        return record.m_unitSystem == UnitSystemType(UnitSystemType::Imperial);
    }
    static bool SenderIsRight(const boost::any& sender, Front&)
    {
        return boost::any_cast<std::string>(sender) == "sender";
    }
};

template <class T>
class ChangeEvent : public ::testing::Test
{
protected:
    using Front = typename T::Front;
    using Record = typename T::Record;

    // A handler that writes its name into the log (and checks what it is given).
    typename Detail::IChangedEvent<Record>::Handler Handler(const std::string& name, Front& front)
    {
        // The name is copied, but the front is held by reference and the fixture by pointer, so
        // both must still exist at each raise. The expectations are not fatal: the name is logged
        // even when the sender or record is wrong.
        return [this, name, &front](boost::any sender, const Record& record)
        {
            EXPECT_TRUE(T::SenderIsRight(sender, front));
            EXPECT_TRUE(T::RecordIsRight(record));
            m_log += name + ";";
        };
    }

    // Clearing first limits the result to this one raise. Reading the log straight afterwards
    // works only because the handlers run before Raise returns.
    std::string RaiseAndLog(Front& front)
    {
        m_log.clear();
        T::Raise(front);
        return m_log;
    }

    std::string m_log;
};

using Fronts = ::testing::Types<PropertyFront, CollectionFront, UnitsFront>;
TYPED_TEST_SUITE(ChangeEvent, Fronts);

TYPED_TEST(ChangeEvent, KeyedSubscriptions)
{
    struct Step
    {
        bool connect;
        // Number and text identify a subscription together, and the text is case-sensitive:
        // disconnecting {1, "A"} leaves {1, "a"} connected.
        SubscriptionKey key;
        const char* handler;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* heard;
        bool hasSubscribers;
    };
    // In the replacement row h1 is filed under {1, "a"} and h2 under {1, "b"}. Connecting {1, "a"}
    // again drops h1 and appends h3, so a raise logs h2 before h3 instead of giving h3 the old
    // place.
    const Case cases[] = {
        {"nobody", {}, "", false},
        {"in connection order", {{true, {2, "x"}, "h1"}, {true, {1, "x"}, "h2"}}, "h1;h2;", true},
        {"same number, other text",
         {{true, {1, "a"}, "h1"}, {true, {1, "b"}, "h2"}},
         "h1;h2;",
         true},
        {"same text, other number",
         {{true, {1, "a"}, "h1"}, {true, {2, "a"}, "h2"}},
         "h1;h2;",
         true},
        {"a key connected again replaces its handler, which goes to the back",
         {{true, {1, "a"}, "h1"}, {true, {1, "b"}, "h2"}, {true, {1, "a"}, "h3"}},
         "h2;h3;",
         true},
        {"the replaced handler is gone with the key",
         {{true, {1, "a"}, "h1"}, {true, {1, "a"}, "h2"}, {false, {1, "a"}, ""}},
         "",
         false},
        {"an unknown key changes nothing",
         {{true, {1, "a"}, "h1"}, {false, {1, "A"}, ""}, {false, {2, "a"}, ""}},
         "h1;",
         true},
        {"disconnect one of two",
         {{true, {1, "a"}, "h1"}, {true, {1, "b"}, "h2"}, {false, {1, "a"}, ""}},
         "h2;",
         true},
        {"disconnect the last", {{true, {1, "a"}, "h1"}, {false, {1, "a"}, ""}}, "", false},
        {"connect after disconnecting",
         {{true, {1, "a"}, "h1"}, {false, {1, "a"}, ""}, {true, {1, "a"}, "h2"}},
         "h2;",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new front for each row keeps subscriptions from carrying over into the next one.
        typename TestFixture::Front front;
        for (const auto& step : c.steps)
        {
            if (step.connect)
            {
                front.GetEvent()->Connect(step.key, this->Handler(step.handler, front));
            }
            else
            {
                front.GetEvent()->Disconnect(step.key);
            }
        }
        EXPECT_EQ(front.GetEvent()->HasSubscribers(), c.hasSubscribers);
        EXPECT_EQ(this->RaiseAndLog(front), c.heard);
    }
}

TYPED_TEST(ChangeEvent, CopiesHaveTheirOwnEventAssignmentShares)
{
    typename TestFixture::Front source;
    source.GetEvent()->Connect({1, "source"}, this->Handler("source", source));

    // Copy construction gives the new object an empty event of its own, so the source's
    // subscribers do not hear the copy.
    typename TestFixture::Front copy(source);
    EXPECT_FALSE(copy.GetEvent()->HasSubscribers());
    EXPECT_EQ(this->RaiseAndLog(copy), "");

    typename TestFixture::Front target;
    target.GetEvent()->Connect({1, "target"}, this->Handler("target", target));
    target = source;
    EXPECT_TRUE(target.GetEvent()->HasSubscribers());
    // Shared, not copied: the handler filed with the source's event hears raises through either
    // (the sender each one gives is checked in PropertyChanged below). The target's own event is
    // released with its subscriber.
    EXPECT_EQ(target.GetEvent(), source.GetEvent());
    // Raised through the source because the handler expects the source as sender. For the property
    // and collection fronts, a raise through the target would carry the target's address and fail
    // that check.
    EXPECT_EQ(this->RaiseAndLog(source), "source;");
}

// Handlers run in connection order within the raising call, so the exception from the second one
// leaves through Raise to the caller and the third is not reached.
TYPED_TEST(ChangeEvent, AThrowingHandlerStopsTheOnesAfterIt)
{
    typename TestFixture::Front front;
    front.GetEvent()->Connect({1, "a"}, this->Handler("h1", front));
    front.GetEvent()->Connect({2, "a"}, [](boost::any, const typename TestFixture::Record&)
                              { throw std::runtime_error("handler failed"); });
    front.GetEvent()->Connect({3, "a"}, this->Handler("h3", front));
    // Raise is called directly below, since the exception would leave RaiseAndLog before it could
    // return the log.
    this->m_log.clear();
    EXPECT_THROW(TypeParam::Raise(front), std::runtime_error);
    EXPECT_EQ(this->m_log, "h1;");
}

// A host's object announcing its own changes: the sender is the base-class address.
struct Zone : Orvane::Utility::INotifyPropertyChanged
{
    int m_payload = 0;
};

TEST(PropertyChanged, AssignedObjectNotifiesTheSubscribersOfTheSource)
{
    Zone source;
    Zone target;
    std::vector<const INotifyPropertyChanged*> senders;
    // The cast names the base class and not Zone, because any_cast needs the very pointer type
    // that was stored as the sender.
    source.GetEvent()->Connect(
        {1, ""}, [&](boost::any sender, const PropertyChangedEventArgs&)
        { senders.push_back(boost::any_cast<INotifyPropertyChanged*>(sender)); });
    bool targetHeard = false;
    target.GetEvent()->Connect({1, ""}, [&](boost::any, const PropertyChangedEventArgs&)
                               { targetHeard = true; });
    // From here both objects raise the source's event. The handler on the target's former event
    // must stay silent, while the source's handler runs for both raises and tells them apart by
    // the sender.
    target = source;
    target.OnPropertyChanged("Name");
    source.OnPropertyChanged("Name");
    EXPECT_FALSE(targetHeard);
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], static_cast<INotifyPropertyChanged*>(&target));
    EXPECT_EQ(senders[1], static_cast<INotifyPropertyChanged*>(&source));
}

TEST(UnitsChanged, HasSubscribersFollowsTheKeys)
{
    UnitsChangedEvent event;
    EXPECT_FALSE(event.HasSubscribers());
    event.GetEvent()->Connect({5, "units"}, [](boost::any, const UnitsChangedEventArgs&) {});
    EXPECT_TRUE(event.HasSubscribers());
    event.GetEvent()->Disconnect({5, "units"});
    EXPECT_FALSE(event.HasSubscribers());
}

// An event of static storage is usable by the static initialisers that come after it.
UnitsChangedEvent g_loadTimeEvent;
int g_heardAtLoad = 0;
// Variables of one source file are initialised in the order of their definitions, so the event
// must stay above this one. The counter has a constant initialiser, so it is already 0 when the
// lambda runs and is not reset afterwards.
const bool g_connectedAtLoad = []
{
    g_loadTimeEvent.GetEvent()->Connect({1, "load"}, [](boost::any, const UnitsChangedEventArgs&)
                                        { ++g_heardAtLoad; });
    g_loadTimeEvent(boost::any(), UnitsChangedEventArgs(UnitSystemType::Universal));
    return true;
}();

// The count must be exactly 1, so no other test may raise this event. The subscription made at
// load is not disconnected and must still be there.
TEST(UnitsChanged, StaticEventWorksFromLoad)
{
    EXPECT_TRUE(g_connectedAtLoad);
    EXPECT_EQ(g_heardAtLoad, 1);
    EXPECT_TRUE(g_loadTimeEvent.HasSubscribers());
}

} // namespace
