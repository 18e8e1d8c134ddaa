// The exported 3-D math functions, over the inline bodies the articulation update uses too.
#include "orvane/imported/Transform3D.h"

#include "orvane/imported/internal/Transform3DMath.h"

namespace Orvane::Imported
{

// Forwards each exported call unchanged to the inline function in the internal namespace that does
// the arithmetic, so callers on either route get the same formulas. No state is kept between
// calls. Points are row vectors and a translation sits in the fourth row, so the left factor of a
// product applies first. ScaleMatrix and TranslationMatrix change their argument in place; the
// other functions return a new value.
MATRIX4 MatrixProduct(const MATRIX4& a, const MATRIX4& b)
{
    return internal::Product(a, b);
}

void ScaleMatrix(MATRIX4& m, double sx, double sy, double sz)
{
    internal::Scale(m, sx, sy, sz);
}

void TranslationMatrix(MATRIX4& m, const VECTOR3& v)
{
    internal::Translate(m, v);
}

VECTOR3 TransformPoint(const VECTOR3& p, const MATRIX4& m)
{
    return internal::Transform(p, m);
}

VECTOR3 LerpPoint(const VECTOR3& a, const VECTOR3& b, double t)
{
    return internal::Lerp(a, b, t);
}

double HeadingAngle(const VECTOR3& v)
{
    return internal::Heading(v);
}

MATRIX4 RotationAboutAxis(const VECTOR3& u, double angle)
{
    return internal::Rotation(u, angle);
}

MATRIX4 OrientFromTo(const VECTOR3& from, const VECTOR3& to)
{
    return internal::Orient(from, to);
}

Quaternion MatrixToQuaternion(const MATRIX4& m)
{
    return internal::ToQuaternion(m);
}

MATRIX4 QuaternionToMatrix(const Quaternion& q)
{
    return internal::FromQuaternion(q);
}

Quaternion QuaternionSlerp(const Quaternion& q1, const Quaternion& q2, double t)
{
    return internal::Slerp(q1, q2, t);
}

} // namespace Orvane::Imported
