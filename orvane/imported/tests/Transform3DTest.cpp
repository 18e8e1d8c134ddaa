// Tests of the 3-D math of articulations: headings, rotations, quaternion round trips and
// blends, and that no NaN comes out of the degenerate inputs.
#include "orvane/imported/Transform3D.h"

#include "orvane/imported/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using namespace Orvane::Imported;

constexpr double c_pi = 3.14159265358979323846;
// Absolute tolerance, used for matrix elements and for angles in radians and degrees alike.
constexpr double c_tolerance = 1e-9;

double Degrees(double radians)
{
    return radians * 180.0 / c_pi;
}

double Radians(double degrees)
{
    return degrees * c_pi / 180.0;
}

// Compares all sixteen elements. A tolerance of 0 demands equal values.
void ExpectNear(const MATRIX4& actual, const MATRIX4& expected, double tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

void ExpectFinite(const MATRIX4& matrix)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(matrix.m[i])) << "element " << i;
}

/// The heading of a rotation about z: where it takes +x.
double HeadingOf(const MATRIX4& rotation)
{
    // With row vectors the image of +x is row 0, so its y and x parts are the elements (0, 1) and
    // (0, 0). atan2 gives -pi to pi, and negative angles are moved up by a full turn: -10 degrees
    // becomes 350.
    double angle = std::atan2(rotation(0, 1), rotation(0, 0));
    return angle < 0.0 ? angle + 2.0 * c_pi : angle;
}

// Goes through the matrix, so the blends below start from quaternions made by the conversion under
// test.
Quaternion HeadingQuaternion(double degrees)
{
    return MatrixToQuaternion(RotationAboutAxis(VECTOR3{0.0, 0.0, 1.0}, Radians(degrees)));
}

TEST(Transform3D, RowVectorConventions)
{
    // A new matrix is all zeros, so the diagonal has to be set by hand.
    MATRIX4 identity;
    identity(0, 0) = identity(1, 1) = identity(2, 2) = identity(3, 3) = 1.0;

    // Scale first, then translate: A times B applies A first.
    MATRIX4 placement = identity;
    ScaleMatrix(placement, 2.0, 3.0, 4.0);
    TranslationMatrix(placement, VECTOR3{10.0, 20.0, 30.0});
    // Scaling first gives (2, 3, 4), and the translation then gives (12, 23, 34).
    const VECTOR3 p = TransformPoint(VECTOR3{1.0, 1.0, 1.0}, placement);
    EXPECT_DOUBLE_EQ(p.x, 12.0);
    EXPECT_DOUBLE_EQ(p.y, 23.0);
    EXPECT_DOUBLE_EQ(p.z, 34.0);
    // The translation sits in the last row, as row vectors require.
    EXPECT_EQ(placement(3, 0), 10.0);

    MATRIX4 scale = identity;
    ScaleMatrix(scale, 2.0, 3.0, 4.0);
    MATRIX4 translation = identity;
    TranslationMatrix(translation, VECTOR3{10.0, 20.0, 30.0});
    ExpectNear(MatrixProduct(scale, translation), placement, 0.0);
    // The other order moves first and scales after: (1 + 10) * 2 = 22 instead of 12.
    const VECTOR3 q = TransformPoint(VECTOR3{1.0, 1.0, 1.0}, MatrixProduct(translation, scale));
    EXPECT_DOUBLE_EQ(q.x, 22.0);

    // t is not limited to 0 to 1: x is 1 + 1.5 * 2 = 4 and z is 3 - 1.5 * 2 = 0.
    const VECTOR3 beyond = LerpPoint(VECTOR3{1.0, 2.0, 3.0}, VECTOR3{3.0, 2.0, 1.0}, 1.5);
    EXPECT_DOUBLE_EQ(beyond.x, 4.0);
    EXPECT_DOUBLE_EQ(beyond.y, 2.0);
    EXPECT_DOUBLE_EQ(beyond.z, 0.0);
}

// Headings run from 0 up to a full turn, so directions with negative y lie beyond pi: (1, -1, 0)
// is 2 pi - pi / 4 = 7 pi / 4.
TEST(Transform3D, HeadingAngles)
{
    struct Case
    {
        const char* name;
        VECTOR3 v;
        double expected;
    };
    const Case cases[] = {
        {"along +x", {3.0, 0.0, 0.0}, 0.0},
        {"along +y", {0.0, 2.0, 0.0}, c_pi / 2.0},
        {"along -x", {-5.0, 0.0, 0.0}, c_pi},
        {"along -y", {0.0, -1.0, 0.0}, 3.0 * c_pi / 2.0},
        {"diagonal", {1.0, 1.0, 0.0}, c_pi / 4.0},
        {"below the x axis", {1.0, -1.0, 0.0}, 7.0 * c_pi / 4.0},
        {"zero vector faces +y", {0.0, 0.0, 0.0}, c_pi / 2.0},
        // The length counts z as well, so a steep vector has a larger angle to +x.
        {"with height", {1.0, 0.0, 1.0}, c_pi / 4.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(HeadingAngle(c.v), c.expected, c_tolerance);
    }
}

TEST(Transform3D, RotationIsRightHandedForRowVectors)
{
    // The axis has length 2 on purpose: only its direction may count.
    const MATRIX4 aboutZ = RotationAboutAxis(VECTOR3{0.0, 0.0, 2.0}, c_pi / 2.0);
    // A quarter turn about z takes +x to +y, and the one about x below takes +y to +z. The
    // opposite sign convention would give -y and -z.
    const VECTOR3 x = TransformPoint(VECTOR3{1.0, 0.0, 0.0}, aboutZ);
    EXPECT_NEAR(x.x, 0.0, c_tolerance);
    EXPECT_NEAR(x.y, 1.0, c_tolerance);
    const MATRIX4 aboutX = RotationAboutAxis(VECTOR3{1.0, 0.0, 0.0}, c_pi / 2.0);
    const VECTOR3 y = TransformPoint(VECTOR3{0.0, 1.0, 0.0}, aboutX);
    EXPECT_NEAR(y.y, 0.0, c_tolerance);
    EXPECT_NEAR(y.z, 1.0, c_tolerance);
    // Outside the 3x3 part the matrix stays that of the identity.
    EXPECT_EQ(aboutX(3, 3), 1.0);
    EXPECT_EQ(aboutX(0, 3), 0.0);
}

TEST(Transform3D, OrientFromToTurnsAboutZOnlyAndMovesToTheMidpoint)
{
    // The target lies 2 higher, yet element (2, 2) must stay 1, as the rise causes no tilt. The
    // midpoint of the two points is (0, 2, 1), found in row 3.
    const MATRIX4 m = OrientFromTo(VECTOR3{0.0, 0.0, 0.0}, VECTOR3{0.0, 4.0, 2.0});
    EXPECT_NEAR(HeadingOf(m), c_pi / 2.0, c_tolerance);
    EXPECT_NEAR(m(2, 2), 1.0, c_tolerance);
    EXPECT_NEAR(m(3, 0), 0.0, c_tolerance);
    EXPECT_NEAR(m(3, 1), 2.0, c_tolerance);
    EXPECT_NEAR(m(3, 2), 1.0, c_tolerance);
}

TEST(Transform3D, QuaternionRoundTripGivesTheRotationBack)
{
    // A fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * c_pi);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    // Headings that take each branch of the conversion, then random ones.
    std::vector<double> headings = {0.0,         c_pi / 2.0,  c_pi,
                                    c_pi - 1e-9, c_pi + 1e-9, 3.0 * c_pi / 2.0};
    for (int i = 0; i < 500; ++i)
        headings.push_back(angle(random));
    for (const double heading : headings)
    {
        SCOPED_TRACE(heading);
        const MATRIX4 rotation = RotationAboutAxis(VECTOR3{0.0, 0.0, 1.0}, heading);
        // Matrices are compared and not quaternions, because q and -q describe the same rotation
        // and the conversion may return either.
        ExpectNear(QuaternionToMatrix(MatrixToQuaternion(rotation)), rotation, c_tolerance);
    }
    for (int i = 0; i < 200; ++i)
    {
        // The axes are not of unit length and point in all directions, so the round trip is also
        // tested away from z.
        const VECTOR3 axis{component(random), component(random), component(random)};
        const MATRIX4 rotation = RotationAboutAxis(axis, angle(random));
        ExpectNear(QuaternionToMatrix(MatrixToQuaternion(rotation)), rotation, c_tolerance);
    }
}

// Blends two headings and reads the heading of the result. A heading h has the quaternion (cos
// h/2, 0, 0, sin h/2), so headings 20 degrees apart are only 10 degrees apart as quaternions.
TEST(Transform3D, HeadingBlends)
{
    struct Case
    {
        const char* name;
        double from;
        double to;
        double t;
        double expected;
    };
    // Below about 36.4 degrees apart the blend is linear: at 20 degrees and t 0.25 the
    // normalised blend of (1, 0, 0, 0) and (cos 10, 0, 0, sin 10) has the angle
    // 2 atan(0.25 sin 10 / (0.75 + 0.25 cos 10)).
    const double linear20 = Degrees(
        2.0 * std::atan2(0.25 * std::sin(Radians(10.0)), 0.75 + 0.25 * std::cos(Radians(10.0))));
    const Case cases[] = {
        {"350 and 10 meet at 0, not 180", 350.0, 10.0, 0.5, 0.0},
        {"20 degrees, linear", 0.0, 20.0, 0.25, linear20},
        {"37 degrees, spherical", 0.0, 37.0, 0.25, 9.25},
        {"90 degrees, spherical", 0.0, 90.0, 0.25, 22.5},
        {"start", 30.0, 100.0, 0.0, 30.0},
        {"end", 30.0, 100.0, 1.0, 100.0},
        {"shorter arc across 0", 300.0, 60.0, 0.5, 0.0},
        {"beyond the end is not clamped", 0.0, 90.0, 2.0, 180.0},
    };
    // Guards the formula itself: the linear blend gives 4.9905 degrees where the spherical one
    // would give 5, so this case can tell the two apart.
    EXPECT_NEAR(linear20, 4.9905, 1e-4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Quaternion blend =
            QuaternionSlerp(HeadingQuaternion(c.from), HeadingQuaternion(c.to), c.t);
        double heading = Degrees(HeadingOf(QuaternionToMatrix(blend)));
        // Rounding may leave a heading of 0 just below 360. Taking off a full turn makes it a tiny
        // negative number that can be compared with 0.
        if (heading > 359.999999)
            heading -= 360.0;
        EXPECT_NEAR(heading, c.expected, c_tolerance);
    }
}

TEST(Transform3D, SlerpNegatesTheFirstQuaternionAndDoesNotNormalise)
{
    const Quaternion q1{-1.0, 0.0, 0.0, 0.0};
    const Quaternion q2{0.0, 0.0, 0.0, 2.0};
    // Normalised: d = 0, so the blend is spherical with theta = pi / 2.
    const Quaternion half = QuaternionSlerp(q1, q2, 0.5);
    // At t 0.5 both weights are sin(pi / 4) = 0.7071. The length 2 of q2 has no influence, and w
    // keeps the minus sign of q1 because d is not negative.
    EXPECT_NEAR(half.w, -std::sqrt(0.5), c_tolerance);
    EXPECT_NEAR(half.z, std::sqrt(0.5), c_tolerance);

    const Quaternion p1{-2.0, 0.0, 0.0, 0.0};
    const Quaternion p2{1.0, 0.0, 0.0, 0.0};
    // d = -1: q1 becomes (1, 0, 0, 0), then the linear blend at t 0.5.
    const Quaternion same = QuaternionSlerp(p1, p2, 0.5);
    // Blending the raw values would give (2 + 1) / 2 = 1.5, so 1 shows that the lengths were taken
    // out first.
    EXPECT_NEAR(same.w, 1.0, c_tolerance);
}

TEST(Transform3D, NoNaNFromDegenerateInputs)
{
    // A heading quaternion blended with itself has a dot product a rounding step above 1.
    const double h = 0.5188249032407485;
    const Quaternion q{std::cos(h), 0.0, 0.0, std::sin(h)};
    // A dot product above 1 passed to acos would give NaN, which is why the result is tested for
    // being finite before its values are.
    const Quaternion self = QuaternionSlerp(q, q, 0.5);
    EXPECT_TRUE(std::isfinite(self.w));
    EXPECT_NEAR(self.w, q.w, c_tolerance);
    EXPECT_NEAR(self.z, q.z, c_tolerance);

    // No rotation means a sine of 0 and so no axis to divide out. In the next case the sine is not
    // zero, but its square underflows to 0.
    ExpectFinite(QuaternionToMatrix(Quaternion{1.0, 0.0, 0.0, 0.0}));
    ExpectFinite(QuaternionToMatrix(Quaternion{-1.0, 0.0, 0.0, 1e-300}));
    ExpectFinite(
        QuaternionToMatrix(QuaternionSlerp(HeadingQuaternion(0.0), HeadingQuaternion(180.0), 0.5)));
    // The direction is -x, a half turn, where w is about 0 and z is 1 or -1. Both signs mean the
    // same rotation, hence the absolute value.
    const Quaternion turned =
        MatrixToQuaternion(OrientFromTo(VECTOR3{4.0, 0.0, 0.0}, VECTOR3{0.0, 0.0, 0.0}));
    EXPECT_NEAR(std::abs(turned.z), 1.0, c_tolerance);
    EXPECT_NEAR(HeadingOf(QuaternionToMatrix(turned)), c_pi, c_tolerance);
}

} // namespace
