// CAimsunVehicle: a vehicle of an animation frame, made of one or more articulations.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/AimsunVehicleArticulation.h"

#include <cstdint>
#include <string>
#include <vector>

/// A vehicle: its ids, name, type, speed, indicator and braking flags, and its articulations in
/// the order added. The position time is the time of the frame that last set its positions; the
/// current frame proportion (1.0 after every constructor) is how far each articulation is shown
/// from its previous to its current position.
/// Thread-compatible.
class ORVANE_API CAimsunVehicle
{
public:
    /// All zero, empty name, no articulations, proportion 1.0.
    CAimsunVehicle();
    explicit CAimsunVehicle(std::uint32_t id);
    /// Speed 0 and all flags false.
    CAimsunVehicle(std::uint32_t id, std::uint32_t eid, const std::string& name,
                   std::uint32_t type);
    CAimsunVehicle(const CAimsunVehicle& other);
    CAimsunVehicle& operator=(const CAimsunVehicle& other);
    ~CAimsunVehicle();

    std::uint32_t GetId() const { return m_id; }
    void SetEid(std::uint32_t eid) { m_eid = eid; }
    std::uint32_t GetEid() const { return m_eid; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetType(std::uint32_t type) { m_type = type; }
    std::uint32_t GetType() const { return m_type; }
    void SetSpeed(double speed) { m_speed = speed; }
    double GetSpeed() const { return m_speed; }
    void SetSignalLeft(bool on) { m_signalLeft = on; }
    bool IsSignalLeft() const { return m_signalLeft; }
    void SetSignalRight(bool on) { m_signalRight = on; }
    bool IsSignalRight() const { return m_signalRight; }
    /// The braking flag.
    void SetBreaking(bool on) { m_braking = on; }
    bool IsBreaking() const { return m_braking; }
    std::vector<CAimsunVehicleArticulation>& GetArticulationList() { return m_articulations; }
    double GetCurrentFrameProportion() const { return m_currentFrameProportion; }

    /// Appends the articulation of width, height, front (x1, y1, z1) and back (x2, y2, z2), and
    /// sets the position time to time.
    void AddArticulation(double width, double height, double x1, double y1, double z1, double x2,
                         double y2, double z2, double time);
    /// Gives the articulation at index the new position and sets the position time; an index
    /// not less than the number of articulations changes nothing, the position time included.
    void SetArticulationPosition(unsigned int index, double x1, double y1, double z1, double x2,
                                 double y2, double z2, double time);
    /// Sets the 2-D shape of the articulation at index; nothing when out of range.
    void SetArticulationShape2D(unsigned int index, unsigned int shape);
    /// Sets the 3-D shape of the articulation at index; nothing when out of range.
    void SetArticulationShape3D(unsigned int index, const std::string& shape);
    /// At or after the position time the vehicle shows its latest position: proportion 1.0 and
    /// every articulation updated at 1.0, at every such call. Before it, a proportion other than
    /// the current one is adopted and every articulation updated at it; an equal one changes
    /// nothing.
    void SetCurrentFrameProportion(double proportion, double time);

private:
    std::uint32_t m_id;
    std::uint32_t m_eid;
    std::string m_name;
    std::uint32_t m_type;
    double m_speed;
    bool m_signalLeft;
    bool m_signalRight;
    bool m_braking;
    std::vector<CAimsunVehicleArticulation> m_articulations;
    double m_positionTime;
    double m_currentFrameProportion;
};
