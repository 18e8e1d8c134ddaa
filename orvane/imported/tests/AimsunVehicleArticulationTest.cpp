// Tests of CAimsunVehicleArticulation: the placements, boxes and transforms of one part at a
// position and between two positions.
#include "orvane/imported/AimsunVehicleArticulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace
{

// Builds parts from a width, a height, a front point and a back point, then compares their length,
// heading, matrices and box with hand-worked values or with a second part built straight at the
// expected place. Movement follows a fixed order: SetPosition stores the next position, and
// UpdateTransforms(t) then rebuilds the transforms and box between the two stored positions. Small
// helpers push points through a matrix, read the heading back from it and compare whole
// placements, so the tests don't depend on how a part computes its state.
constexpr double c_pi = 3.14159265358979323846;
constexpr double c_tolerance = 1e-9;

// Treats the point as a row vector: elements 0 to 2, 4 to 6 and 8 to 10 are the images of the x, y
// and z axes, and 12 to 14 the translation. There is no division by w, so this holds for affine
// matrices only.
VECTOR3 Apply(const double* m, const VECTOR3& p)
{
    return VECTOR3{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                   p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                   p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The tolerance applies to each component separately, not to the distance between the points.
void ExpectNear(const VECTOR3& actual, const VECTOR3& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

VECTOR3 AsVector(const C3DVector& v)
{
    return VECTOR3{v.x, v.y, v.z};
}

/// The heading the 2-D transform gives to the part's local +x.
double Heading(const CAimsunVehicleArticulation& part)
{
    const MATRIX4 flat = part.Get2DTransform();
    // Row 0 is the image of local +x, so its y and x entries give the angle. A positive scale
    // would cancel out in atan2. The result lies between -pi and pi, and negative angles are
    // shifted by a full turn, so -pi/2 reads as 3 pi/2.
    const double angle = std::atan2(flat(0, 1), flat(0, 0));
    return angle < 0.0 ? angle + 2.0 * c_pi : angle;
}

/// Width 2, height 1.5, front (10, 0, 0), back (6, 0, 0).
CAimsunVehicleArticulation AlongX()
{
    // The centre is (8, 0, 0) and the length 4, which gives a box from (6, -1, 0) to (10, 1, 1.5).
    // Several tests rely on these numbers.
    return CAimsunVehicleArticulation(2.0, 1.5, 10.0, 0.0, 0.0, 6.0, 0.0, 0.0);
}

/// AlongX given a second position and updated at proportion t.
CAimsunVehicleArticulation AlongXMovedTo(double x1, double y1, double z1, double x2, double y2,
                                         double z2, double t)
{
    CAimsunVehicleArticulation part = AlongX();
    part.SetPosition(x1, y1, z1, x2, y2, z2);
    // SetPosition alone leaves the transforms as they were, so the update has to come after it.
    part.UpdateTransforms(t);
    return part;
}

// One row of the table. An empty optional or an empty list skips that check, while the corner
// checks at the end of the loop run for every row.
struct Placement
{
    const char* name;
    std::function<CAimsunVehicleArticulation()> make;
    std::optional<double> length;
    std::optional<double> heading;
    // Cube x runs along the length, y across the width and z up the height. The bottom face is z
    // -0.5, so (0.5, 0, -0.5) is the middle of the front edge at ground level.
    std::vector<std::pair<VECTOR3, VECTOR3>> model;  // unit-cube point -> world point
    std::vector<std::pair<VECTOR3, VECTOR3>> ground; // point -> point through the 2-D transform
    std::optional<std::pair<VECTOR3, VECTOR3>> box;
};

TEST(AimsunVehicleArticulation, Placements)
{
    const double r2 = std::sqrt(2.0);
    // Worked rows: in the quarter turn the heading goes from 0 to pi/2, so half way it is pi/4 and
    // the front lies 2 * cos(pi/4) = sqrt(2) from the centre on both axes. With the front raised,
    // the length is sqrt(16 + 4) and the part stays level at the mean height 1 instead of tilting.
    // At proportion 2 the centre goes from 8 past 10 to 12. With the front straight above the back
    // there is no horizontal direction, and the heading is pi/2.
    const Placement cases[] = {
        {"along x",
         AlongX,
         4.0,
         0.0,
         {{{0.5, 0.0, -0.5}, {10.0, 0.0, 0.0}},
          {{-0.5, 0.0, -0.5}, {6.0, 0.0, 0.0}},
          {{0.0, 0.0, 0.5}, {8.0, 0.0, 1.5}}},
         {{{1.0, 0.0, 5.0}, {9.0, 0.0, 0.0}}},
         std::make_pair(VECTOR3{6.0, -1.0, 0.0}, VECTOR3{10.0, 1.0, 1.5})},
        {"along y",
         [] { return CAimsunVehicleArticulation(2.0, 1.5, 0.0, 10.0, 0.0, 0.0, 6.0, 0.0); },
         4.0,
         c_pi / 2.0,
         {{{0.5, 0.0, -0.5}, {0.0, 10.0, 0.0}}, {{0.0, 0.5, -0.5}, {-1.0, 8.0, 0.0}}},
         {},
         std::make_pair(VECTOR3{-1.0, 6.0, 0.0}, VECTOR3{1.0, 10.0, 1.5})},
        {"moved forward, half way",
         [] { return AlongXMovedTo(14.0, 0.0, 0.0, 10.0, 0.0, 0.0, 0.5); },
         4.0,
         0.0,
         {{{0.0, 0.0, -0.5}, {10.0, 0.0, 0.0}}, {{0.5, 0.0, -0.5}, {12.0, 0.0, 0.0}}},
         {},
         std::make_pair(VECTOR3{8.0, -1.0, 0.0}, VECTOR3{12.0, 1.0, 1.5})},
        {"quarter turn, half way",
         [] { return AlongXMovedTo(8.0, 2.0, 0.0, 8.0, -2.0, 0.0, 0.5); },
         4.0,
         c_pi / 4.0,
         {{{0.5, 0.0, -0.5}, {8.0 + r2, r2, 0.0}}, {{0.0, 0.0, -0.5}, {8.0, 0.0, 0.0}}},
         {},
         std::nullopt},
        {"front raised",
         [] { return CAimsunVehicleArticulation(2.0, 1.5, 4.0, 0.0, 2.0, 0.0, 0.0, 0.0); },
         std::sqrt(20.0),
         0.0,
         {{{0.5, 0.0, -0.5}, {2.0 + std::sqrt(5.0), 0.0, 1.0}}, {{0.0, 0.0, 0.5}, {2.0, 0.0, 2.5}}},
         {},
         std::make_pair(VECTOR3{2.0 - std::sqrt(5.0), -1.0, 1.0},
                        VECTOR3{2.0 + std::sqrt(5.0), 1.0, 2.5})},
        {"front above back",
         [] { return CAimsunVehicleArticulation(2.0, 1.5, 5.0, 5.0, 3.0, 5.0, 5.0, 0.0); },
         3.0,
         c_pi / 2.0,
         {},
         {},
         std::nullopt},
        {"proportion beyond 1 is not clamped",
         [] { return AlongXMovedTo(12.0, 0.0, 0.0, 8.0, 0.0, 0.0, 2.0); },
         4.0,
         0.0,
         {{{0.0, 0.0, -0.5}, {12.0, 0.0, 0.0}}},
         {},
         std::nullopt},
    };
    for (const Placement& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CAimsunVehicleArticulation part = c.make();
        if (c.length)
        {
            EXPECT_NEAR(part.GetLength(), *c.length, c_tolerance);
        }
        if (c.heading)
        {
            EXPECT_NEAR(Heading(part), *c.heading, c_tolerance);
        }
        for (const auto& [from, to] : c.model)
            ExpectNear(Apply(part.Get3DTransform().m, from), to, c_tolerance);
        for (const auto& [from, to] : c.ground)
            ExpectNear(Apply(part.Get2DTransform().m, from), to, c_tolerance);
        if (c.box)
        {
            ExpectNear(AsVector(part.GetBoundingBoxMin()), c.box->first, c_tolerance);
            ExpectNear(AsVector(part.GetBoundingBoxMax()), c.box->second, c_tolerance);
        }
        // Every corner of the unit-cube model lands inside the box, and everything flat on z 0.
        for (const double x : {-0.5, 0.5})
            for (const double y : {-0.5, 0.5})
                for (const double z : {-0.5, 0.5})
                {
                    const VECTOR3 p = Apply(part.Get3DTransform().m, VECTOR3{x, y, z});
                    EXPECT_GE(p.x, part.GetBoundingBoxMin().x - c_tolerance);
                    EXPECT_LE(p.x, part.GetBoundingBoxMax().x + c_tolerance);
                    EXPECT_GE(p.y, part.GetBoundingBoxMin().y - c_tolerance);
                    EXPECT_LE(p.y, part.GetBoundingBoxMax().y + c_tolerance);
                    EXPECT_GE(p.z, part.GetBoundingBoxMin().z - c_tolerance);
                    EXPECT_LE(p.z, part.GetBoundingBoxMax().z + c_tolerance);
                    // Compared without a tolerance: the z column and the z translation of the 2-D
                    // transform have to be exactly 0.
                    EXPECT_EQ(Apply(part.Get2DTransform().m, VECTOR3{x, y, z}).z, 0.0);
                }
    }
}

// Compares element by element, so rotation, scale and translation must all agree. Length, shapes
// and user id are not compared.
void ExpectSamePlacement(const CAimsunVehicleArticulation& actual,
                         const CAimsunVehicleArticulation& expected)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual.Get3DTransform().m[i], expected.Get3DTransform().m[i], 1e-12) << i;
        EXPECT_NEAR(actual.Get2DTransform().m[i], expected.Get2DTransform().m[i], 1e-12) << i;
    }
    ExpectNear(AsVector(actual.GetBoundingBoxMin()), AsVector(expected.GetBoundingBoxMin()), 1e-12);
    ExpectNear(AsVector(actual.GetBoundingBoxMax()), AsVector(expected.GetBoundingBoxMax()), 1e-12);
}

TEST(AimsunVehicleArticulation, EndsOfTheIntervalShowBothPositions)
{
    // The fixed seed makes a failing pair of headings come back on the next run.
    std::mt19937_64 random(2626);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * c_pi);
    std::uniform_real_distribution<double> place(-50.0, 50.0);
    const double length = 4.5;
    const double rise = 0.8;
    const auto points = [&](double heading, double mx, double my)
    {
        // Half the horizontal distance between the points: sqrt(20.25 - 0.64) / 2 is about 2.214.
        // Together with the rise this keeps every part 4.5 long, which matters because a moved
        // part keeps its first length and could not match atSecond otherwise.
        const double reach = std::sqrt(length * length - rise * rise) / 2.0;
        return std::vector<double>{
            mx + reach * std::cos(heading), my + reach * std::sin(heading), 1.0 + rise / 2.0,
            mx - reach * std::cos(heading), my - reach * std::sin(heading), 1.0 - rise / 2.0};
    };
    // The fixed pairs are half turns in both directions and a turn from 0.1 to 6.2, which is only
    // about 0.18 when taken across 0.
    std::vector<std::pair<double, double>> headings = {{0.0, c_pi}, {c_pi, 0.0}, {0.1, 6.2}};
    for (int i = 0; i < 100; ++i)
        headings.emplace_back(angle(random), angle(random));
    for (const auto& [from, to] : headings)
    {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        const std::vector<double> a = points(from, place(random), place(random));
        const std::vector<double> b = points(to, place(random), place(random));
        const CAimsunVehicleArticulation atFirst(1.8, 1.4, a[0], a[1], a[2], a[3], a[4], a[5]);
        const CAimsunVehicleArticulation atSecond(1.8, 1.4, b[0], b[1], b[2], b[3], b[4], b[5]);
        CAimsunVehicleArticulation moving(1.8, 1.4, a[0], a[1], a[2], a[3], a[4], a[5]);
        moving.SetPosition(b[0], b[1], b[2], b[3], b[4], b[5]);
        // Between SetPosition and the next update the old interpolation stays.
        ExpectSamePlacement(moving, atFirst);
        moving.UpdateTransforms(0.0);
        ExpectSamePlacement(moving, atFirst);
        // The same part is updated a second time, so the result must depend on the proportion
        // alone and not build on the previous update.
        moving.UpdateTransforms(1.0);
        ExpectSamePlacement(moving, atSecond);
    }
}

// Rejects infinities as well as NaN. The box of a default part, at plus and minus the largest
// double, still counts as finite.
bool AllFinite(const CAimsunVehicleArticulation& part)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(part.Get3DTransform().m[i]) ||
            !std::isfinite(part.Get2DTransform().m[i]))
            return false;
    const C3DVector& low = part.GetBoundingBoxMin();
    const C3DVector& high = part.GetBoundingBoxMax();
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(low.z) &&
           std::isfinite(high.x) && std::isfinite(high.y) && std::isfinite(high.z);
}

TEST(AimsunVehicleArticulation, DegeneratePartsGiveNoNaN)
{
    struct Case
    {
        const char* name;
        std::function<CAimsunVehicleArticulation()> make;
        double heading;
    };
    // Without a horizontal direction the heading falls back to pi/2, and half way between the
    // opposite headings 0 and pi it is also pi/2. For the heading pi, a sine of -0 would give -pi,
    // which Heading turns into pi.
    const Case cases[] = {
        {"coincident points",
         [] { return CAimsunVehicleArticulation(2.0, 1.5, 3.0, 4.0, 5.0, 3.0, 4.0, 5.0); },
         c_pi / 2.0},
        {"zero size", [] { return CAimsunVehicleArticulation(0.0, 0.0, 0, 0, 0, 0, 0, 0); },
         c_pi / 2.0},
        {"heading pi",
         [] { return CAimsunVehicleArticulation(2.0, 1.5, 0.0, 0.0, 0.0, 4.0, 0.0, 0.0); }, c_pi},
        {"half way from 0 to pi", [] { return AlongXMovedTo(6.0, 0.0, 0.0, 10.0, 0.0, 0.0, 0.5); },
         c_pi / 2.0},
        {"same heading blended",
         []
         {
             // A heading whose quaternion has a dot product with itself above 1.
             const double h = 1.0376498064814970;
             CAimsunVehicleArticulation part(2.0, 1.5, 4.0 * std::cos(h), 4.0 * std::sin(h), 0.0,
                                             0.0, 0.0, 0.0);
             // Both points move by 1 along x, so the heading stays the same and the blend is
             // between equal rotations. An arc cosine of a dot product above 1 would be NaN.
             part.SetPosition(4.0 * std::cos(h) + 1.0, 4.0 * std::sin(h), 0.0, 1.0, 0.0, 0.0);
             part.UpdateTransforms(0.3);
             return part;
         },
         1.0376498064814970},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CAimsunVehicleArticulation part = c.make();
        EXPECT_TRUE(AllFinite(part));
        EXPECT_NEAR(Heading(part), c.heading, c_tolerance);
    }
    // A part of length 0 flattens the model along x.
    const CAimsunVehicleArticulation flat(2.0, 1.5, 3.0, 4.0, 5.0, 3.0, 4.0, 5.0);
    // The two points differ only in cube x, so they coincide only if the x axis is scaled to 0; a
    // small minimum length would show up here.
    ExpectNear(Apply(flat.Get3DTransform().m, VECTOR3{0.5, 0.0, 0.0}),
               Apply(flat.Get3DTransform().m, VECTOR3{-0.5, 0.0, 0.0}), c_tolerance);
}

TEST(AimsunVehicleArticulation, ShortPartTakesItsLengthFromItsFirstPosition)
{
    // The points are 0.0005 apart.
    CAimsunVehicleArticulation part(2.0, 1.5, 1.0, 1.0, 0.0, 1.0005, 1.0, 0.0);
    EXPECT_LT(part.GetLength(), 0.001);
    part.SetPosition(10.0, 0.0, 0.0, 6.0, 0.0, 0.0);
    EXPECT_NEAR(part.GetLength(), 4.0, c_tolerance);
    // Proportion 0 shows the first stored position, so matching AlongX proves that SetPosition
    // replaced both positions and not just the second.
    part.UpdateTransforms(0.0);
    ExpectSamePlacement(part, AlongX());
    // Once it has a length, later positions keep it.
    part.SetPosition(20.0, 0.0, 0.0, 10.0, 0.0, 0.0);
    // These points are 10 apart, yet the length stays 4.
    EXPECT_NEAR(part.GetLength(), 4.0, c_tolerance);
}

TEST(AimsunVehicleArticulation, DefaultPart)
{
    CAimsunVehicleArticulation part;
    // The box starts inverted, with its minimum above its maximum, so it contains no point.
    const double largest = std::numeric_limits<double>::max();
    EXPECT_EQ(part.GetBoundingBoxMin().x, largest);
    EXPECT_EQ(part.GetBoundingBoxMin().z, largest);
    EXPECT_EQ(part.GetBoundingBoxMax().y, -largest);
    for (int i = 0; i < 16; ++i)
    {
        // Indices 0, 5, 10 and 15 form the diagonal of the 4 by 4 matrix.
        const double identity = i % 5 == 0 ? 1.0 : 0.0;
        EXPECT_EQ(part.Get3DTransform().m[i], identity);
        EXPECT_EQ(part.Get2DTransform().m[i], identity);
    }
    EXPECT_EQ(part.GetShape2D(), CAimsunVehicleArticulation::c_box);
    EXPECT_EQ(part.GetUserId(), 0u);
    EXPECT_TRUE(part.GetShape3D().empty());

    // Its first position sets the length and both positions, but not the transforms.
    part.SetPosition(10.0, 0.0, 0.0, 6.0, 0.0, 0.0);
    EXPECT_EQ(part.GetLength(), 4.0);
    // Element 12 is the x translation; it would be 8, the centre, had the transform been updated.
    EXPECT_EQ(part.Get3DTransform().m[12], 0.0);
    part.UpdateTransforms(0.0);
    // Width and height stay 0, so the box is the segment between the points.
    ExpectNear(AsVector(part.GetBoundingBoxMin()), VECTOR3{6.0, 0.0, 0.0}, c_tolerance);
    ExpectNear(AsVector(part.GetBoundingBoxMax()), VECTOR3{10.0, 0.0, 0.0}, c_tolerance);
}

TEST(AimsunVehicleArticulation, CopiesMovesAndAccessors)
{
    CAimsunVehicleArticulation part = AlongX();
    part.SetShape2D(CAimsunVehicleArticulation::c_bicycle);
    part.SetShape3D("models/bike.3ds");
    // Too large for a signed 32-bit integer, so a signed conversion on the way would be noticed.
    part.SetUserId(4000000000u);
    VECTOR3 low;
    VECTOR3 high;
    part.GetMinMax(&low, &high);
    ExpectNear(low, VECTOR3{6.0, -1.0, 0.0}, c_tolerance);
    ExpectNear(high, VECTOR3{10.0, 1.0, 1.5}, c_tolerance);

    const CAimsunVehicleArticulation copy = part;
    EXPECT_EQ(copy.GetShape3D(), "models/bike.3ds");
    // Pins the numeric value of c_bicycle, not just the round trip through the setter.
    EXPECT_EQ(copy.GetShape2D(), 85u);
    EXPECT_EQ(copy.GetUserId(), 4000000000u);
    EXPECT_EQ(copy.GetWidth(), 2.0);
    EXPECT_EQ(copy.GetHeight(), 1.5);

    CAimsunVehicleArticulation moved(std::move(part));
    EXPECT_EQ(moved.GetShape3D(), "models/bike.3ds");
    // Asks for more than the standard promises for a moved-from string, which may hold any valid
    // value: here it must be empty.
    EXPECT_TRUE(part.GetShape3D().empty());
    CAimsunVehicleArticulation target;
    target = std::move(moved);
    EXPECT_EQ(target.GetShape3D(), "models/bike.3ds");
    EXPECT_TRUE(moved.GetShape3D().empty());
    // The copy was taken before both moves, so it serves as the reference for the placement that
    // went through move construction and move assignment.
    ExpectSamePlacement(target, copy);
}

} // namespace
