// The 3-D math of vehicle articulations: matrix products, scales, translations, headings,
// rotations and quaternions over VECTOR3 points and MATRIX4 matrices.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/Matrix4.h"
#include "orvane/imported/Vector3.h"

namespace Orvane::Imported
{

/// A rotation as four doubles w, x, y, z, w being the scalar part; zero when default-constructed.
/// Thread-compatible.
struct Quaternion
{
    double w = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// A times B (A acts first on a row vector). Throws nothing. Thread-safe.
ORVANE_API MATRIX4 MatrixProduct(const MATRIX4& a, const MATRIX4& b);

/// M becomes M times S, S the identity with sx, sy, sz on the first three diagonal elements.
/// Throws nothing. Thread-compatible (M is changed).
ORVANE_API void ScaleMatrix(MATRIX4& m, double sx, double sy, double sz);

/// M becomes M times T, T the identity with v's x, y, z at (3, 0), (3, 1), (3, 2).
/// Throws nothing. Thread-compatible (M is changed).
ORVANE_API void TranslationMatrix(MATRIX4& m, const VECTOR3& v);

/// The first three elements of (p.x, p.y, p.z, 1) times M. Throws nothing. Thread-safe.
ORVANE_API VECTOR3 TransformPoint(const VECTOR3& p, const MATRIX4& m);

/// (b - a) * t + a, component by component; t is not clamped. Throws nothing. Thread-safe.
ORVANE_API VECTOR3 LerpPoint(const VECTOR3& a, const VECTOR3& b, double t);

/// The angle of v counter-clockwise from +x, in [0, 2 pi): the arc cosine of the x component of
/// v over its whole length, mirrored when y is negative. A zero vector gives pi / 2.
/// Throws nothing. Thread-safe.
ORVANE_API double HeadingAngle(const VECTOR3& v);

/// The right-handed rotation by angle about the direction u (normalised when not of length 0),
/// written for row vectors; the fourth row and column are those of the identity.
/// Throws nothing. Thread-safe.
ORVANE_API MATRIX4 RotationAboutAxis(const VECTOR3& u, double angle);

/// The rotation about +z by the heading from `from` to `to` in the x-y plane, followed by the
/// translation to their midpoint. Throws nothing. Thread-safe.
ORVANE_API MATRIX4 OrientFromTo(const VECTOR3& from, const VECTOR3& to);

/// The quaternion of the rotation in the upper-left 3x3 block of M, not normalised.
/// Throws nothing. Thread-safe.
ORVANE_API Quaternion MatrixToQuaternion(const MATRIX4& m);

/// The rotation of q (normalised when not of length 0). Throws nothing. Thread-safe.
ORVANE_API MATRIX4 QuaternionToMatrix(const Quaternion& q);

/// The blend of q1 and q2 at t along the shorter arc: spherical when their headings are far
/// apart, linear when the dot product of the normalised quaternions is within 0.05 of 1; the
/// result is not normalised and t is not clamped. Throws nothing. Thread-safe.
ORVANE_API Quaternion QuaternionSlerp(const Quaternion& q1, const Quaternion& q2, double t);

} // namespace Orvane::Imported
