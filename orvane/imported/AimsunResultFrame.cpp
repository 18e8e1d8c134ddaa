// CAimsunResultFrame: deep copies and look-ups by id.
#include "orvane/imported/AimsunResultFrame.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace
{

// Keeps the vehicles and signals of one frame as lists of shared pointers and finds them by id
// from the front. Adding and looking up pass the pointers themselves, so the caller and the frame
// work on the same objects, while copying a frame creates new ones. The lists may hold null
// entries: searches and updates step over them, and copies keep them in place.
template <class List>
typename List::value_type FirstWithId(const List& list, std::uint32_t id)
{
    const auto found =
        std::find_if(list.begin(), list.end(),
                     [id](const auto& entry) { return entry && entry->GetId() == id; });
    return found == list.end() ? typename List::value_type() : *found;
}

// A null entry stays null: a host may have added one, and it has nothing to copy.
template <class List>
List DeepCopy(const List& list)
{
    using Object = typename List::value_type::element_type;
    List copy;
    // An object listed twice becomes two separate objects in the copy.
    for (const auto& entry : list)
        copy.push_back(entry ? boost::make_shared<Object>(*entry) : typename List::value_type());
    return copy;
}

} // namespace

CAimsunResultFrame::CAimsunResultFrame() : m_time(0.0) {}

CAimsunResultFrame::CAimsunResultFrame(const CAimsunResultFrame& other)
    : m_time(other.m_time), m_vehicles(DeepCopy(other.m_vehicles)),
      m_signals(DeepCopy(other.m_signals))
{
}

CAimsunResultFrame& CAimsunResultFrame::operator=(const CAimsunResultFrame& other)
{
    // Without this test the frame would replace its objects by copies and drop those that others
    // still point to.
    if (this == &other)
        return *this;
    // Both copies are complete before a member changes, so a failed allocation leaves the frame as
    // it was.
    VehicleList vehicles = DeepCopy(other.m_vehicles);
    SignalList signals = DeepCopy(other.m_signals);
    m_time = other.m_time;
    m_vehicles.swap(vehicles);
    m_signals.swap(signals);
    return *this;
}

CAimsunResultFrame::~CAimsunResultFrame() = default;

void CAimsunResultFrame::AddVehicle(const boost::shared_ptr<CAimsunVehicle>& vehicle)
{
    m_vehicles.push_back(vehicle);
}

void CAimsunResultFrame::AddSignal(const boost::shared_ptr<CAimsunSignal>& signal)
{
    m_signals.push_back(signal);
}

void CAimsunResultFrame::RemoveVehicle(std::uint32_t id)
{
    // Goes through the whole list, as ids may repeat; a removed vehicle lives on while others hold
    // it.
    m_vehicles.remove_if([id](const auto& vehicle) { return vehicle && vehicle->GetId() == id; });
}

void CAimsunResultFrame::RemoveSignal(std::uint32_t id)
{
    m_signals.remove_if([id](const auto& signal) { return signal && signal->GetId() == id; });
}

boost::shared_ptr<CAimsunVehicle> CAimsunResultFrame::GetVehicle(std::uint32_t id) const
{
    return FirstWithId(m_vehicles, id);
}

boost::shared_ptr<CAimsunSignal> CAimsunResultFrame::GetSignal(std::uint32_t id) const
{
    return FirstWithId(m_signals, id);
}

void CAimsunResultFrame::SetCurrentFrameProportion(double proportion, double time)
{
    for (const boost::shared_ptr<CAimsunVehicle>& vehicle : m_vehicles)
        if (vehicle)
            vehicle->SetCurrentFrameProportion(proportion, time);
}
