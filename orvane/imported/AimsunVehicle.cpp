// CAimsunVehicle: articulations by index and the frame proportion they are shown at.
#include "orvane/imported/AimsunVehicle.h"

// Holds a vehicle's articulations and decides at which proportion between their previous and
// current positions they are shown. Setting positions records the time they belong to;
// SetCurrentFrameProportion later compares the shown time with it and has each articulation work
// out its transforms.
CAimsunVehicle::CAimsunVehicle() : CAimsunVehicle(0, 0, std::string(), 0) {}

CAimsunVehicle::CAimsunVehicle(std::uint32_t id) : CAimsunVehicle(id, 0, std::string(), 0) {}

CAimsunVehicle::CAimsunVehicle(std::uint32_t id, std::uint32_t eid, const std::string& name,
                               std::uint32_t type)
    : m_id(id), m_eid(eid), m_name(name), m_type(type), m_speed(0.0), m_signalLeft(false),
      m_signalRight(false), m_braking(false), m_positionTime(0.0), m_currentFrameProportion(1.0)
{
}

CAimsunVehicle::CAimsunVehicle(const CAimsunVehicle& other) = default;

CAimsunVehicle& CAimsunVehicle::operator=(const CAimsunVehicle& other) = default;

CAimsunVehicle::~CAimsunVehicle() = default;

void CAimsunVehicle::AddArticulation(double width, double height, double x1, double y1, double z1,
                                     double x2, double y2, double z2, double time)
{
    m_positionTime = time;
    m_articulations.emplace_back(width, height, x1, y1, z1, x2, y2, z2);
}

void CAimsunVehicle::SetArticulationPosition(unsigned int index, double x1, double y1, double z1,
                                             double x2, double y2, double z2, double time)
{
    // Leaves before the position time is touched, so a wrong index cannot alter how later
    // proportions are chosen.
    if (index >= m_articulations.size())
        return;
    m_positionTime = time;
    m_articulations[index].SetPosition(x1, y1, z1, x2, y2, z2);
}

void CAimsunVehicle::SetArticulationShape2D(unsigned int index, unsigned int shape)
{
    if (index < m_articulations.size())
        m_articulations[index].SetShape2D(shape);
}

void CAimsunVehicle::SetArticulationShape3D(unsigned int index, const std::string& shape)
{
    if (index < m_articulations.size())
        m_articulations[index].SetShape3D(shape);
}

void CAimsunVehicle::SetCurrentFrameProportion(double proportion, double time)
{
    if (time >= m_positionTime)
    {
        // There is no early return here: new positions may have arrived while the proportion was
        // already 1.0, and the transforms must still follow them.
        m_currentFrameProportion = 1.0;
    }
    else
    {
        // With position time 10, a call with 0.25 at time 9.5 adopts 0.25, and repeating it does
        // no work; at time 10 the same 0.25 is replaced by 1.0.
        if (proportion == m_currentFrameProportion)
            return;
        m_currentFrameProportion = proportion;
    }
    for (CAimsunVehicleArticulation& articulation : m_articulations)
        articulation.UpdateTransforms(m_currentFrameProportion);
}
