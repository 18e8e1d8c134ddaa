// Inline bodies of the 3-D math, shared by the exported functions and the articulation update
// so that the update makes no calls through the export table.
#pragma once

#include "orvane/imported/Matrix4.h"
#include "orvane/imported/Transform3D.h"
#include "orvane/imported/Vector3.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Imported::internal
{

// Does the arithmetic on plain values, with no shared state. Element (r, c) of a matrix is m[4 * r
// + c] and points are row vectors, so a step appended on the right acts after those already in the
// matrix. Orient is built this way from Heading, Rotation and Translate; FromQuaternion goes
// through Normalised to an axis and angle and hands them to Rotation.
constexpr double c_pi = 3.14159265358979323846;

inline MATRIX4 Identity()
{
    MATRIX4 result;
    result.m[0] = result.m[5] = result.m[10] = result.m[15] = 1.0;
    return result;
}

inline MATRIX4 Product(const MATRIX4& a, const MATRIX4& b)
{
    // The product is built in a separate matrix, so the result may be assigned back to either
    // operand.
    MATRIX4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[4 * r + c] = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] +
                                  a.m[4 * r + 2] * b.m[8 + c] + a.m[4 * r + 3] * b.m[12 + c];
    return result;
}

// Multiplying by a diagonal matrix scales the columns.
inline void Scale(MATRIX4& m, double sx, double sy, double sz)
{
    for (int r = 0; r < 4; ++r)
    {
        m.m[4 * r] *= sx;
        m.m[4 * r + 1] *= sy;
        m.m[4 * r + 2] *= sz;
    }
}

// Multiplying by a translation adds the fourth column times v to the first three.
inline void Translate(MATRIX4& m, const VECTOR3& v)
{
    for (int r = 0; r < 4; ++r)
    {
        // In an affine matrix the fourth column is 0, 0, 0, 1, so only the fourth row moves, by
        // exactly v.
        const double w = m.m[4 * r + 3];
        m.m[4 * r] += w * v.x;
        m.m[4 * r + 1] += w * v.y;
        m.m[4 * r + 2] += w * v.z;
    }
}

inline VECTOR3 Transform(const VECTOR3& p, const MATRIX4& m)
{
    // The fourth column is ignored and nothing is divided by it, so M is taken to be affine.
    return VECTOR3{p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
                   p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                   p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

inline VECTOR3 Lerp(const VECTOR3& a, const VECTOR3& b, double t)
{
    return VECTOR3{(b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z};
}

// Rounding can put the normalised x a little past +-1; acos would then give NaN.
inline double Heading(const VECTOR3& v)
{
    double x = v.x;
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length != 0.0)
        x /= length;
    double angle = std::acos(std::clamp(x, -1.0, 1.0));
    // The arc cosine covers only 0 to pi, so the sign of y picks the half plane: (0, -2, 0) gives
    // acos(0) = pi / 2, then 2 pi - pi / 2 = 3 pi / 2. z counts in the length, so a heading in the
    // x-y plane needs z = 0, as Orient passes.
    if (v.y < 0.0)
        angle = 2.0 * c_pi - angle;
    return angle;
}

inline MATRIX4 Rotation(const VECTOR3& u, double angle)
{
    double x = u.x;
    double y = u.y;
    double z = u.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length != 0.0)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    // The axis-angle formula, transposed for row vectors. About +z by 90 degrees c = 0, s = 1 and
    // k = 1, so m[1] = 1 and m[4] = -1, and the point (1, 0, 0) goes to (0, 1, 0). Swapping the
    // signs of the s terms would turn the other way.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - c;
    MATRIX4 result;
    result.m[0] = k * x * x + c;
    result.m[1] = k * x * y + s * z;
    result.m[2] = k * x * z - s * y;
    result.m[4] = k * x * y - s * z;
    result.m[5] = k * y * y + c;
    result.m[6] = k * y * z + s * x;
    result.m[8] = k * x * z + s * y;
    result.m[9] = k * y * z - s * x;
    result.m[10] = k * z * z + c;
    result.m[15] = 1.0;
    return result;
}

inline MATRIX4 Orient(const VECTOR3& from, const VECTOR3& to)
{
    // Dropping z keeps the slope out of the heading; only the midpoint carries the height. From
    // (0, 0, 0) to (0, 4, 2) the heading is pi / 2 and the translation (0, 2, 1).
    const double heading = Heading(VECTOR3{to.x - from.x, to.y - from.y, 0.0});
    MATRIX4 result = Rotation(VECTOR3{0.0, 0.0, 1.0}, heading);
    // Translating after the rotation turns the body about its own origin first and then moves it
    // to the midpoint.
    Translate(result, Lerp(from, to, 0.5));
    return result;
}

inline Quaternion ToQuaternion(const MATRIX4& m)
{
    const double m00 = m.m[0], m01 = m.m[1], m02 = m.m[2];
    const double m10 = m.m[4], m11 = m.m[5], m12 = m.m[6];
    const double m20 = m.m[8], m21 = m.m[9], m22 = m.m[10];
    Quaternion q;
    // For a rotation this sum is 4 w squared, so the first branch divides by 4 w. Near a half turn
    // w vanishes, and the other branches divide by the component belonging to the largest diagonal
    // element instead. A half turn about z has the diagonal -1, -1, 1: the sum is 0, the last
    // branch gets s = 4, and z = 1.
    const double trace = m00 + m11 + m22 + 1.0;
    if (trace > 1e-8)
    {
        const double s = 2.0 * std::sqrt(trace);
        q.w = s / 4.0;
        q.x = (m12 - m21) / s;
        q.y = (m20 - m02) / s;
        q.z = (m01 - m10) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        q.x = s / 4.0;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
        q.w = (m12 - m21) / s;
    }
    else if (m11 > m22)
    {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        q.y = s / 4.0;
        q.x = (m01 + m10) / s;
        q.z = (m12 + m21) / s;
        q.w = (m20 - m02) / s;
    }
    else
    {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        q.z = s / 4.0;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.w = (m01 - m10) / s;
    }
    return q;
}

inline Quaternion Normalised(const Quaternion& q)
{
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // A zero quaternion is returned as it is, which avoids dividing by 0.
    if (length == 0.0)
        return q;
    return Quaternion{q.w / length, q.x / length, q.y / length, q.z / length};
}

// After normalising, w may lie a rounding step past +-1: acos and sqrt get clamped arguments.
inline MATRIX4 FromQuaternion(const Quaternion& quaternion)
{
    const Quaternion q = Normalised(quaternion);
    const double w = std::clamp(q.w, -1.0, 1.0);
    const double angle = 2.0 * std::acos(w);
    const double s = std::sqrt(std::max(0.0, 1.0 - w * w));
    // With s near 0 the angle is near 0 or 2 pi, where the axis hardly matters; a fixed x axis
    // avoids dividing by almost nothing.
    const VECTOR3 axis = s > 1e-6 ? VECTOR3{q.x / s, q.y / s, q.z / s} : VECTOR3{1.0, 0.0, 0.0};
    return Rotation(axis, angle);
}

inline Quaternion Slerp(const Quaternion& first, const Quaternion& second, double t)
{
    Quaternion q1 = Normalised(first);
    const Quaternion q2 = Normalised(second);
    double d = q1.w * q2.w + q1.x * q2.x + q1.y * q2.y + q1.z * q2.z;
    // q and -q are the same rotation, so negating one when the dot product is negative picks the
    // shorter arc without changing either end.
    if (d < 0.0)
    {
        d = -d;
        q1 = Quaternion{-q1.w, -q1.x, -q1.y, -q1.z};
    }
    // The threshold is a single-precision 0.05 widened to double.
    const double epsilon = static_cast<double>(0.05f);
    double a = 1.0 - t;
    double b = t;
    // Close quaternions keep the linear weights, because sinTheta would approach 0. At d = 0.96
    // the gap 0.04 is under the threshold; at d = 0.5 theta is pi / 3, and t = 0.5 gives both
    // weights 0.5 / 0.866 = 0.577.
    if (1.0 - d >= epsilon)
    {
        const double theta = std::acos(std::min(d, 1.0));
        const double sinTheta = std::sin(theta);
        a = std::sin((1.0 - t) * theta) / sinTheta;
        b = std::sin(t * theta) / sinTheta;
    }
    return Quaternion{a * q1.w + b * q2.w, a * q1.x + b * q2.x, a * q1.y + b * q2.y,
                      a * q1.z + b * q2.z};
}

} // namespace Orvane::Imported::internal
