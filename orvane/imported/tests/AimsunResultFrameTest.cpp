// Tests of the animation frame model: frames with vehicles and signals by id, deep copies,
// vehicles following a frame proportion, and signal schedules.
#include "orvane/imported/AimsunResultFrame.h"

#include "orvane/imported/AimsunSignal.h"
#include "orvane/imported/AimsunSignalSchedule.h"
#include "orvane/imported/AimsunVehicle.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// Checks the data that an animation frame carries: vehicles and signals found by id, the
// articulations that place a vehicle, and the event lists of signals. A frame passes its
// proportion on to its vehicles, and each vehicle moves its articulations between their previous
// and latest positions. The tests read the result back as the x coordinate of a midpoint. They
// also check that copies share no vehicles, signals or events with their source.
boost::shared_ptr<CAimsunVehicle> Vehicle(std::uint32_t id, const std::string& name = "")
{
    return boost::make_shared<CAimsunVehicle>(id, 0, name, 1);
}

boost::shared_ptr<CAimsunSignal> Signal(std::uint32_t id, const std::string& name = "")
{
    return boost::make_shared<CAimsunSignal>(id, name, CAimsunSignal::c_red);
}

/// Where the vehicle's first articulation shows its midpoint (x only: the tests move along x).
double MiddleX(CAimsunVehicle& vehicle)
{
    // Element 12 of the matrix holds the x translation. For ends at 10 and 6 it is 8.
    return vehicle.GetArticulationList().at(0).Get3DTransform().m[12];
}

TEST(AimsunResultFrame, DuplicateIdsAreKept)
{
    CAimsunResultFrame frame;
    frame.AddVehicle(Vehicle(7, "first"));
    frame.AddVehicle(Vehicle(8, "other"));
    frame.AddVehicle(Vehicle(7, "second"));
    frame.AddSignal(Signal(3, "first"));
    frame.AddSignal(Signal(4, "other"));
    frame.AddSignal(Signal(3, "second"));
    ASSERT_EQ(frame.GetVehicleList().size(), 3u);
    // A lookup gives the entry added first among those with the same id.
    EXPECT_EQ(frame.GetVehicle(7)->GetName(), "first");
    EXPECT_EQ(frame.GetSignal(3)->GetName(), "first");
    // An unknown id gives an empty pointer, so callers have to test the result before using it.
    EXPECT_FALSE(frame.GetVehicle(9));
    EXPECT_FALSE(frame.GetSignal(9));

    // Removal takes out every entry with the id, not just the one a lookup would give: three
    // vehicles become one.
    frame.RemoveVehicle(7);
    frame.RemoveSignal(3);
    ASSERT_EQ(frame.GetVehicleList().size(), 1u);
    ASSERT_EQ(frame.GetSignalList().size(), 1u);
    EXPECT_EQ(frame.GetVehicleList().front()->GetName(), "other");
    EXPECT_EQ(frame.GetSignalList().front()->GetName(), "other");
    // Removing an id that is no longer there, or never was, changes nothing.
    frame.RemoveVehicle(7);
    frame.RemoveSignal(42);
    EXPECT_EQ(frame.GetVehicleList().size(), 1u);
    EXPECT_EQ(frame.GetSignalList().size(), 1u);
}

TEST(AimsunResultFrame, CopiesAreDeepAndIndependent)
{
    CAimsunResultFrame original;
    original.SetTime(12.5);
    original.AddVehicle(Vehicle(1, "a"));
    original.AddVehicle(Vehicle(2, "b"));
    original.AddSignal(Signal(5));
    original.GetVehicle(1)->AddArticulation(2.0, 1.5, 10.0, 0.0, 0.0, 6.0, 0.0, 0.0, 12.5);

    struct Case
    {
        const char* name;
        std::function<CAimsunResultFrame(const CAimsunResultFrame&)> copy;
    };
    const Case cases[] = {
        {"copy construction", [](const CAimsunResultFrame& f) { return CAimsunResultFrame(f); }},
        {"assignment over three vehicles",
         [](const CAimsunResultFrame& f)
         {
             // The target starts with more vehicles than the source, and with other ids, so
             // anything left over from before would show in the sizes or in the lookup of id 10.
             CAimsunResultFrame target;
             target.SetTime(99.0);
             for (std::uint32_t id : {10u, 11u, 12u})
                 target.AddVehicle(Vehicle(id));
             target.AddSignal(Signal(20));
             target = f;
             return target;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAimsunResultFrame copy = c.copy(original);
        EXPECT_EQ(copy.GetTime(), 12.5);
        ASSERT_EQ(copy.GetVehicleList().size(), 2u);
        ASSERT_EQ(copy.GetSignalList().size(), 1u);
        EXPECT_EQ(copy.GetVehicleList().front()->GetId(), 1u);
        EXPECT_EQ(copy.GetVehicleList().back()->GetId(), 2u);
        EXPECT_FALSE(copy.GetVehicle(10));
        // These compare pointers: the copy must hold objects of its own, not share those of the
        // original.
        EXPECT_NE(copy.GetVehicle(1), original.GetVehicle(1));
        EXPECT_NE(copy.GetSignal(5), original.GetSignal(5));
        ASSERT_EQ(copy.GetVehicle(1)->GetArticulationList().size(), 1u);

        // Changes at three depths, to the vehicle, its articulation and a signal, must stay in the
        // copy.
        copy.GetVehicle(1)->SetSpeed(30.0);
        copy.GetVehicle(1)->GetArticulationList()[0].SetShape3D("changed");
        copy.GetSignal(5)->SetState(CAimsunSignal::c_green);
        EXPECT_EQ(original.GetVehicle(1)->GetSpeed(), 0.0);
        EXPECT_TRUE(original.GetVehicle(1)->GetArticulationList()[0].GetShape3D().empty());
        EXPECT_EQ(original.GetSignal(5)->GetState(), CAimsunSignal::c_red);
    }

    CAimsunResultFrame& self = original;
    // Assigning a frame to itself must keep the very same vehicle objects. Clearing the lists
    // before copying would lose them, and copying them anew would change this pointer.
    const boost::shared_ptr<CAimsunVehicle> before = original.GetVehicle(1);
    original = self;
    EXPECT_EQ(original.GetVehicle(1), before);
    EXPECT_EQ(original.GetVehicleList().size(), 2u);

    CAimsunResultFrame later;
    later.SetTime(13.0);
    // Frames are ordered by their time, 12.5 before 13.
    EXPECT_TRUE(original < later);
    EXPECT_FALSE(later < original);
}

TEST(AimsunVehicle, FrameProportionRule)
{
    // The vehicle's position time is 10: its midpoint moves from (8, 0, 0) to (12, 0, 0).
    struct Case
    {
        const char* name;
        double time;
        // The proportion passed in. It is kept only before the position time; from that time on
        // the vehicle uses 1.0.
        double proportion;
        double expectedProportion;
        double expectedMiddle;
    };
    // At time 9 a proportion of 0.5 gives 8 + 0.5 * 4 = 10. At time 12 the given 0.25 is replaced
    // by 1.0, which gives 12.
    const Case cases[] = {
        {"at the position time", 10.0, 0.5, 1.0, 12.0},
        {"after it", 12.0, 0.25, 1.0, 12.0},
        {"before it", 9.0, 0.5, 0.5, 10.0},
        {"before it, at 0", 9.0, 0.0, 0.0, 8.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAimsunVehicle vehicle(1);
        vehicle.AddArticulation(2.0, 1.5, 10.0, 0.0, 0.0, 6.0, 0.0, 0.0, 5.0);
        // Moves the ends from 10 and 6 to 14 and 10 and sets the position time to 10. The former
        // ends remain as the start of the movement.
        vehicle.SetArticulationPosition(0, 14.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0);
        vehicle.SetCurrentFrameProportion(c.proportion, c.time);
        EXPECT_EQ(vehicle.GetCurrentFrameProportion(), c.expectedProportion);
        EXPECT_NEAR(MiddleX(vehicle), c.expectedMiddle, 1e-9);
    }

    // Before the position time an unchanged proportion does not update.
    CAimsunVehicle vehicle(1);
    vehicle.AddArticulation(2.0, 1.5, 10.0, 0.0, 0.0, 6.0, 0.0, 0.0, 5.0);
    vehicle.SetArticulationPosition(0, 14.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0);
    vehicle.SetCurrentFrameProportion(0.5, 9.0);
    // Puts the articulation back at 8 without the vehicle knowing. If the next call updated it,
    // the midpoint would be 10, so 8 shows that the equal proportion was skipped.
    vehicle.GetArticulationList()[0].UpdateTransforms(0.0);
    vehicle.SetCurrentFrameProportion(0.5, 9.5);
    EXPECT_NEAR(MiddleX(vehicle), 8.0, 1e-9);
    // At or after it, every call updates, even at proportion 1.0 already.
    vehicle.SetCurrentFrameProportion(0.5, 10.0);
    // The same trick with the proportion already at 1.0: this time the next call must move the
    // midpoint from 8 to 12 again.
    vehicle.GetArticulationList()[0].UpdateTransforms(0.0);
    vehicle.SetCurrentFrameProportion(0.7, 11.0);
    EXPECT_NEAR(MiddleX(vehicle), 12.0, 1e-9);
}

TEST(AimsunVehicle, OutOfRangeArticulationIndexChangesNothing)
{
    CAimsunVehicle vehicle(1);
    vehicle.AddArticulation(2.0, 1.5, 10.0, 0.0, 0.0, 6.0, 0.0, 0.0, 10.0);
    vehicle.GetArticulationList()[0].SetShape3D("car.3ds");

    // The vehicle has one articulation, so index 1 is just past the end. Neither the position nor
    // the time of 20 may be taken over.
    vehicle.SetArticulationPosition(1, 40.0, 0.0, 0.0, 36.0, 0.0, 0.0, 20.0);
    vehicle.SetArticulationShape2D(1, CAimsunVehicleArticulation::c_bus);
    vehicle.SetArticulationShape3D(1, "bus.3ds");
    ASSERT_EQ(vehicle.GetArticulationList().size(), 1u);
    EXPECT_EQ(vehicle.GetArticulationList()[0].GetShape2D(), CAimsunVehicleArticulation::c_box);
    EXPECT_EQ(vehicle.GetArticulationList()[0].GetShape3D(), "car.3ds");
    // The position time stayed 10: at 15 the vehicle shows its latest position.
    vehicle.SetCurrentFrameProportion(0.5, 15.0);
    // Had the time of 20 been stored, 15 would lie before it and the proportion would be 0.5.
    EXPECT_EQ(vehicle.GetCurrentFrameProportion(), 1.0);
    EXPECT_NEAR(MiddleX(vehicle), 8.0, 1e-9);

    // In range, the same calls do reach the articulation.
    vehicle.SetArticulationShape2D(0, CAimsunVehicleArticulation::c_bus);
    vehicle.SetArticulationShape3D(0, "bus.3ds");
    vehicle.SetArticulationPosition(0, 14.0, 0.0, 0.0, 10.0, 0.0, 0.0, 20.0);
    vehicle.SetCurrentFrameProportion(0.5, 15.0);
    EXPECT_EQ(vehicle.GetArticulationList()[0].GetShape2D(), 79u);
    EXPECT_EQ(vehicle.GetArticulationList()[0].GetShape3D(), "bus.3ds");
    // Now 15 does lie before the position time of 20, so 0.5 is kept and the midpoint is halfway
    // between 8 and 12.
    EXPECT_NEAR(MiddleX(vehicle), 10.0, 1e-9);
}

TEST(AimsunVehicle, ConstructionAndCopies)
{
    const CAimsunVehicle plain;
    EXPECT_EQ(plain.GetId(), 0u);
    EXPECT_EQ(plain.GetCurrentFrameProportion(), 1.0);
    // The largest 32-bit id must survive unchanged.
    CAimsunVehicle vehicle(4294967295u, 77, "bus 1", 3);
    EXPECT_EQ(vehicle.GetId(), 4294967295u);
    EXPECT_EQ(vehicle.GetEid(), 77u);
    EXPECT_EQ(vehicle.GetType(), 3u);
    EXPECT_EQ(vehicle.GetSpeed(), 0.0);
    EXPECT_FALSE(vehicle.IsSignalLeft() || vehicle.IsSignalRight() || vehicle.IsBreaking());
    vehicle.SetSignalLeft(true);
    vehicle.SetBreaking(true);
    vehicle.AddArticulation(2.5, 3.0, 12.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    vehicle.AddArticulation(2.5, 3.0, 0.0, 0.0, 0.0, -8.0, 0.0, 0.0, 1.0);
    CAimsunVehicle copy(7);
    copy = vehicle;
    EXPECT_EQ(copy.GetName(), "bus 1");
    EXPECT_TRUE(copy.IsSignalLeft());
    EXPECT_FALSE(copy.IsSignalRight());
    EXPECT_TRUE(copy.IsBreaking());
    ASSERT_EQ(copy.GetArticulationList().size(), 2u);
    // The second articulation runs from 0 to -8; its length is the distance, 8, without a sign.
    EXPECT_EQ(copy.GetArticulationList()[1].GetLength(), 8.0);
}

TEST(AimsunResultFrame, ProportionReachesEveryVehicle)
{
    CAimsunResultFrame frame;
    for (std::uint32_t id : {1u, 2u})
    {
        frame.AddVehicle(Vehicle(id));
        frame.GetVehicle(id)->AddArticulation(2.0, 1.5, 10.0, 0.0, 0.0, 6.0, 0.0, 0.0, 5.0);
        frame.GetVehicle(id)->SetArticulationPosition(0, 14.0, 0.0, 0.0, 10.0, 0.0, 0.0, 10.0);
    }
    // 7.5 lies before the position time of 10, so each vehicle keeps 0.25 and shows 8 + 0.25 * 4 =
    // 9.
    frame.SetCurrentFrameProportion(0.25, 7.5);
    for (const boost::shared_ptr<CAimsunVehicle>& vehicle : frame.GetVehicleList())
    {
        EXPECT_EQ(vehicle->GetCurrentFrameProportion(), 0.25);
        EXPECT_NEAR(MiddleX(*vehicle), 9.0, 1e-9);
    }
}

TEST(AimsunSignal, DefaultIsUncontrolled)
{
    const CAimsunSignal signal;
    EXPECT_EQ(signal.GetState(), CAimsunSignal::c_uncontrolled);
    // The numeric value is checked as well as the name, so renumbering the states fails here.
    EXPECT_EQ(signal.GetState(), 4u);
    EXPECT_EQ(signal.GetId(), 0u);
    EXPECT_TRUE(signal.GetName().empty());
    CAimsunSignal copy(9, "north", CAimsunSignal::c_yellow);
    copy = CAimsunSignal(copy);
    EXPECT_EQ(copy.GetName(), "north");
    EXPECT_EQ(copy.GetState(), 2u);
}

TEST(AimsunSignalSchedule, EventsKeepTheirOrderOfArrival)
{
    CAimsunSignalSchedule schedule("north");
    // The times arrive as 5, 3, 5 and are not sorted, so code that needs them in order of time has
    // to sort them itself.
    schedule.AddSignalEvent(5.0, CAimsunSignalSchedule::c_green);
    schedule.AddSignalEvent(3.0, CAimsunSignalSchedule::c_red);
    schedule.AddSignalEvent(5.0, CAimsunSignalSchedule::c_flashing);
    const std::vector<CAimsunSignalSchedule::SignalEvent>& events = schedule.GetEventList();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].GetTimeStamp(), 5.0);
    EXPECT_EQ(events[1].GetTimeStamp(), 3.0);
    EXPECT_EQ(events[2].GetTimeStamp(), 5.0);
    EXPECT_EQ(events[0].GetState(), 1u);
    EXPECT_EQ(events[2].GetState(), 3u);
    EXPECT_TRUE(events[1] < events[0]);
    // Events compare by time alone: these two have equal times and different states, and neither
    // comes before the other.
    EXPECT_FALSE(events[0] < events[2]);

    // Moving carries over both the name and the events; the source is not used afterwards.
    CAimsunSignalSchedule moved(std::move(schedule));
    EXPECT_EQ(moved.GetName(), "north");
    EXPECT_EQ(moved.GetEventList().size(), 3u);
    CAimsunSignalSchedule copy;
    copy = moved;
    // The added event must appear in the copy only, 4 against 3, so the two do not share a list.
    copy.AddSignalEvent(9.0, CAimsunSignalSchedule::c_uncontrolled);
    EXPECT_EQ(moved.GetEventList().size(), 3u);
    EXPECT_EQ(copy.GetEventList().size(), 4u);
    EXPECT_TRUE(CAimsunSignalSchedule().GetName().empty());
}

} // namespace
