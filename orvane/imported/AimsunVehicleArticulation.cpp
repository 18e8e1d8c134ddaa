// CAimsunVehicleArticulation: positions, and the interpolated placement, box and transforms.
#include "orvane/imported/AimsunVehicleArticulation.h"

#include "orvane/imported/internal/Transform3DMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{

namespace Math = Orvane::Imported::internal;

// Places one rigid part of a vehicle between two known positions. SetPosition shifts the current
// front and back points into the previous ones and stores the new ones; UpdateTransforms then
// blends the two and derives the bounding box and the 2-D and 3-D transforms. These results stay
// as they were until UpdateTransforms runs again, so a new position shows only after that call.
double Distance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

C3DMatrix ToC3DMatrix(const MATRIX4& matrix)
{
    C3DMatrix result;
    std::copy(matrix.m, matrix.m + 16, result.m);
    return result;
}

} // namespace

CAimsunVehicleArticulation::CAimsunVehicleArticulation()
    : m_width(0.0), m_height(0.0), m_length(0.0), m_2DTransform(Math::Identity()), m_shape2D(c_box),
      m_3DTransform(ToC3DMatrix(Math::Identity())), m_userId(0)
{
    // An inverted box, so that the first point compared with it replaces both limits.
    const double largest = std::numeric_limits<double>::max();
    m_boundingBoxMin = C3DVector{largest, largest, largest};
    m_boundingBoxMax = C3DVector{-largest, -largest, -largest};
}

CAimsunVehicleArticulation::CAimsunVehicleArticulation(double width, double height, double x1,
                                                       double y1, double z1, double x2, double y2,
                                                       double z2)
    : CAimsunVehicleArticulation()
{
    m_width = width;
    m_height = height;
    m_length = Distance(x1, y1, z1, x2, y2, z2);
    // With previous and current equal, there is no movement to blend until SetPosition brings a
    // second position.
    m_prevFront = m_curFront = VECTOR3{x1, y1, z1};
    m_prevBack = m_curBack = VECTOR3{x2, y2, z2};
    UpdateTransforms(1.0);
}

CAimsunVehicleArticulation::CAimsunVehicleArticulation(const CAimsunVehicleArticulation& other) =
    default;

CAimsunVehicleArticulation::CAimsunVehicleArticulation(CAimsunVehicleArticulation&& other) noexcept
    : CAimsunVehicleArticulation()
{
    *this = std::move(other);
}

CAimsunVehicleArticulation&
CAimsunVehicleArticulation::operator=(const CAimsunVehicleArticulation& other) = default;

// Only the shape text owns memory: it is moved, and the source is left without one.
CAimsunVehicleArticulation&
CAimsunVehicleArticulation::operator=(CAimsunVehicleArticulation&& other) noexcept
{
    if (this == &other)
        return *this;
    // The text is taken out first so that the copy below meets an empty string and has nothing to
    // allocate, which matters in a noexcept function.
    std::string shape3D = std::move(other.m_shape3D);
    // A moved-from string may hold any value, so it is emptied explicitly.
    other.m_shape3D.clear();
    *this = static_cast<const CAimsunVehicleArticulation&>(other);
    m_shape3D = std::move(shape3D);
    return *this;
}

CAimsunVehicleArticulation::~CAimsunVehicleArticulation() = default;

void CAimsunVehicleArticulation::SetPosition(double x1, double y1, double z1, double x2, double y2,
                                             double z2)
{
    // A part without length has no real position yet, so the first one given becomes both previous
    // and current, and it does not slide in from the old place. From a default part, front x 5 and
    // back x 1 set the length to 4 and both fronts to 5. A next call with 7 and 3 gives previous
    // front 5, current front 7, and the length stays 4.
    if (0.001 > m_length)
    {
        m_length = Distance(x1, y1, z1, x2, y2, z2);
        m_curFront = VECTOR3{x1, y1, z1};
        m_curBack = VECTOR3{x2, y2, z2};
    }
    m_prevFront = m_curFront;
    m_prevBack = m_curBack;
    m_curFront = VECTOR3{x1, y1, z1};
    m_curBack = VECTOR3{x2, y2, z2};
}

void CAimsunVehicleArticulation::UpdateTransforms(double proportion)
{
    // Heading and middle point are blended separately, so the part keeps its full length in a
    // turn; blending the front and back points themselves would shorten it.
    const Orvane::Imported::Quaternion previousHeading =
        Math::ToQuaternion(Math::Orient(m_prevBack, m_prevFront));
    const Orvane::Imported::Quaternion currentHeading =
        Math::ToQuaternion(Math::Orient(m_curBack, m_curFront));
    MATRIX4 placement =
        Math::FromQuaternion(Math::Slerp(previousHeading, currentHeading, proportion));

    // Previous x values 4 and 0 have their middle at 2, current ones 6 and 2 at 4; proportion 0.25
    // places the part at 2.5.
    const VECTOR3 previousMiddle = Math::Lerp(m_prevFront, m_prevBack, 0.5);
    const VECTOR3 currentMiddle = Math::Lerp(m_curFront, m_curBack, 0.5);
    Math::Translate(placement, Math::Lerp(previousMiddle, currentMiddle, proportion));

    const double halfLength = m_length / 2.0;
    const double halfWidth = m_width / 2.0;
    const double largest = std::numeric_limits<double>::max();
    C3DVector low{largest, largest, largest};
    C3DVector high{-largest, -largest, -largest};
    // The corners are centred in length and width but stand on z 0. All eight are needed, since a
    // turned part can have its extremes at different ones: length 4 and width 2, turned 90 degrees
    // about z, span 2 in x and 4 in y.
    for (const double x : {halfLength, -halfLength})
        for (const double y : {halfWidth, -halfWidth})
            for (const double z : {m_height, 0.0})
            {
                const VECTOR3 p = Math::Transform(VECTOR3{x, y, z}, placement);
                low.x = std::min(low.x, p.x);
                low.y = std::min(low.y, p.y);
                low.z = std::min(low.z, p.z);
                high.x = std::max(high.x, p.x);
                high.y = std::max(high.y, p.y);
                high.z = std::max(high.z, p.z);
            }
    m_boundingBoxMin = low;
    m_boundingBoxMax = high;

    MATRIX4 model = Math::Identity();
    Math::Scale(model, m_length, m_width, m_height);
    MATRIX4 lift = Math::Identity();
    // Half the height lifts a unit shape centred on its origin to the span used for the box: with
    // height 3, -1.5 to 1.5 becomes 0 to 3.
    Math::Translate(lift, VECTOR3{0.0, 0.0, m_height / 2.0});
    m_3DTransform = ToC3DMatrix(Math::Product(Math::Product(model, lift), placement));

    // Takes heading and position but, unlike the 3-D transform, not the length and width; the zero
    // factor flattens z.
    m_2DTransform = placement;
    Math::Scale(m_2DTransform, 1.0, 1.0, 0.0);
}

// Both pointers are written through without a test, so neither may be null.
void CAimsunVehicleArticulation::GetMinMax(VECTOR3* min, VECTOR3* max) const
{
    *min = VECTOR3{m_boundingBoxMin.x, m_boundingBoxMin.y, m_boundingBoxMin.z};
    *max = VECTOR3{m_boundingBoxMax.x, m_boundingBoxMax.y, m_boundingBoxMax.z};
}
