// CAimsunResultFrame: one frame of an animation result, with its vehicles and signals.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/AimsunSignal.h"
#include "orvane/imported/AimsunVehicle.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>

/// The time of a frame (simulation seconds) and the vehicles and signals present at it, in the
/// order added. Ids are found by linear search and nothing keeps them unique. Copies are deep:
/// a copied frame holds new vehicle and signal objects.
/// Thread-compatible (a frame shares its objects with whoever holds the same pointers).
class ORVANE_API CAimsunResultFrame
{
public:
    using VehicleList = std::list<boost::shared_ptr<CAimsunVehicle>>;
    using SignalList = std::list<boost::shared_ptr<CAimsunSignal>>;

    /// Time 0, no vehicles, no signals.
    CAimsunResultFrame();
    /// A deep copy, as assignment.
    CAimsunResultFrame(const CAimsunResultFrame& other);
    /// Takes the other frame's time and, in its order, a new copy of each of its vehicles and
    /// signals, releasing the earlier ones; assigning a frame to itself changes nothing.
    CAimsunResultFrame& operator=(const CAimsunResultFrame& other);
    ~CAimsunResultFrame();

    /// Compares the times.
    bool operator<(const CAimsunResultFrame& other) const { return m_time < other.m_time; }

    void SetTime(double time) { m_time = time; }
    double GetTime() const { return m_time; }

    /// Appends the pointer, whether or not its id is present already.
    void AddVehicle(const boost::shared_ptr<CAimsunVehicle>& vehicle);
    /// Appends the pointer, whether or not its id is present already.
    void AddSignal(const boost::shared_ptr<CAimsunSignal>& signal);
    /// Removes every vehicle of that id, keeping the others in order.
    void RemoveVehicle(std::uint32_t id);
    /// Removes every signal of that id, keeping the others in order.
    void RemoveSignal(std::uint32_t id);
    /// The first vehicle of that id from the front; empty when there is none.
    boost::shared_ptr<CAimsunVehicle> GetVehicle(std::uint32_t id) const;
    /// The first signal of that id from the front; empty when there is none.
    boost::shared_ptr<CAimsunSignal> GetSignal(std::uint32_t id) const;
    const VehicleList& GetVehicleList() const { return m_vehicles; }
    const SignalList& GetSignalList() const { return m_signals; }

    /// CAimsunVehicle::SetCurrentFrameProportion on every vehicle, in list order.
    void SetCurrentFrameProportion(double proportion, double time);

private:
    double m_time;
    VehicleList m_vehicles;
    SignalList m_signals;
};
