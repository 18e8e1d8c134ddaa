// CAimsunVehicleArticulation: one rigid part of a vehicle, placed between a front and a back
// point and interpolated between its previous and current position.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/3DMatrix.h"
#include "orvane/imported/3DVector.h"
#include "orvane/imported/Matrix4.h"
#include "orvane/imported/Vector3.h"

#include <cstdint>
#include <string>

/// One rigid part of a vehicle: its width, height and length, the front and back points of its
/// previous and current position, and what a viewer draws for a moment between those two
/// positions: a 3-D transform that places a unit-cube model (each coordinate -0.5 to 0.5), a
/// 2-D transform that places the part flat on z = 0, and the world box that encloses it.
///
/// The local frame runs x from the back point towards the front point, y across and z upwards;
/// the part turns only about the vertical axis, by the heading of its back-to-front direction,
/// and a height difference between the points moves only its midpoint. Nothing is rejected or
/// reported.
/// Thread-compatible.
class ORVANE_API CAimsunVehicleArticulation
{
public:
    static constexpr unsigned int c_box = 0;
    static constexpr unsigned int c_circle = 1;
    static constexpr unsigned int c_car = 78;
    static constexpr unsigned int c_bus = 79;
    static constexpr unsigned int c_truck = 80;
    static constexpr unsigned int c_bicycle = 85;
    static constexpr unsigned int c_van = 86;

    /// Zero size and points, identity transforms, the empty box (lower corner the largest
    /// finite double, upper corner its negative), shape c_box, no 3-D shape, user id 0.
    CAimsunVehicleArticulation();
    /// A part at one position: the length is the distance between front (x1, y1, z1) and back
    /// (x2, y2, z2), the previous position equals the current one, and the transforms and box
    /// show it (UpdateTransforms(1.0)).
    CAimsunVehicleArticulation(double width, double height, double x1, double y1, double z1,
                               double x2, double y2, double z2);
    CAimsunVehicleArticulation(const CAimsunVehicleArticulation& other);
    /// Member by member; the source's 3-D shape is left empty.
    CAimsunVehicleArticulation(CAimsunVehicleArticulation&& other) noexcept;
    CAimsunVehicleArticulation& operator=(const CAimsunVehicleArticulation& other);
    /// Member by member; the source's 3-D shape is left empty.
    CAimsunVehicleArticulation& operator=(CAimsunVehicleArticulation&& other) noexcept;
    ~CAimsunVehicleArticulation();

    /// Stores a new current position, the old current one becoming the previous. A part whose
    /// length is still below 0.001 first takes its length from the new points and starts with
    /// both positions equal to them. The transforms and box are not updated.
    void SetPosition(double x1, double y1, double z1, double x2, double y2, double z2);
    /// Recomputes the box and both transforms at proportion t of the way from the previous (0)
    /// to the current (1) position; the heading turns along the shorter arc and t is not
    /// clamped.
    void UpdateTransforms(double proportion);

    /// The placement with its z column zeroed: position and heading, no size.
    MATRIX4 Get2DTransform() const { return m_2DTransform; }
    /// Scale by (length, width, height), lift by height / 2, then the placement.
    const C3DMatrix& Get3DTransform() const { return m_3DTransform; }
    const C3DVector& GetBoundingBoxMin() const { return m_boundingBoxMin; }
    const C3DVector& GetBoundingBoxMax() const { return m_boundingBoxMax; }
    /// Copies the box corners through both pointers, which must be valid.
    void GetMinMax(VECTOR3* min, VECTOR3* max) const;

    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    double GetLength() const { return m_length; }

    void SetShape2D(unsigned int shape) { m_shape2D = shape; }
    unsigned int GetShape2D() const { return m_shape2D; }
    void SetShape3D(const std::string& shape) { m_shape3D = shape; }
    const std::string& GetShape3D() const { return m_shape3D; }
    void SetUserId(std::uint32_t id) { m_userId = id; }
    std::uint32_t GetUserId() const { return m_userId; }

private:
    double m_width;
    double m_height;
    double m_length;
    VECTOR3 m_prevFront;
    VECTOR3 m_prevBack;
    VECTOR3 m_curFront;
    VECTOR3 m_curBack;
    MATRIX4 m_2DTransform;
    unsigned int m_shape2D;
    C3DMatrix m_3DTransform;
    C3DVector m_boundingBoxMin;
    C3DVector m_boundingBoxMax;
    std::string m_shape3D;
    std::uint32_t m_userId;
};
