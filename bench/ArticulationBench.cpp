// CAimsunVehicleArticulation::UpdateTransforms over 10,000 parts against the hand-written
// baseline, one flat function that computes the same placement, box and transforms with the same
// libm calls over plain arrays; prints the ratio of the medians. Target: ratio <= 1.2.
#include "orvane/imported/AimsunVehicleArticulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/MedianRatio.h"
#include "support/OutOfLine.h"

namespace
{

constexpr std::size_t kCount = 10000;
constexpr int kRepetitions = 9;
// Blend weight of the current position: 0 would give the previous one and 1 the current one. A
// value in between makes both contribute.
constexpr double kProportion = 0.37;
constexpr double kPi = 3.14159265358979323846;

// Both strings must match the registered function names, as the medians are looked up by them.
const char* const kOurs = "BM_UpdateTransforms";
const char* const kBaseline = "BM_BaselineHandWritten";

/// One part as the baseline keeps it: size, the two positions (front, back; x, y, z) and the
/// results.
struct Part
{
    double width, height, length;
    double prevFront[3], prevBack[3], curFront[3], curBack[3];
    // Matrices are stored row by row for row vectors, so the translation sits in elements 12 to
    // 14.
    double transform3D[16], transform2D[16], boxMin[3], boxMax[3];
};

// Index i holds the same part in both vectors; the agreement check in BM_UpdateTransforms compares
// them by index.
struct Data
{
    std::vector<Part> plain;
    std::vector<CAimsunVehicleArticulation> parts;
};

const Data& Inputs()
{
    static const Data data = []
    {
        // The fixed seed repeats the same parts on each run, so results stay comparable between
        // runs.
        std::mt19937_64 random(26);
        std::uniform_real_distribution<double> angle(0.0, 2.0 * kPi);
        std::uniform_real_distribution<double> turn(-1.2, 1.2);
        std::uniform_real_distribution<double> place(-500.0, 500.0);
        Data d;
        for (std::size_t i = 0; i < kCount; ++i)
        {
            // Turns up to about 69 degrees, so both the linear and the spherical blend occur.
            const double h0 = angle(random);
            const double h1 = h0 + turn(random);
            const double x = place(random);
            const double y = place(random);
            Part p{};
            p.width = 1.8;
            p.height = 1.5;
            p.length = 4.0;
            // Front first, then back, with the front 4 ahead along the heading. The plain part
            // stores that distance as its length, while the articulation receives only the two
            // points. The second position moves 1 along x, rises by 0.2 and turns to h1.
            const double a[6] = {x + 4 * std::cos(h0), y + 4 * std::sin(h0), 0.0, x, y, 0.0};
            const double b[6] = {
                x + 1 + 4 * std::cos(h1), y + 4 * std::sin(h1), 0.2, x + 1, y, 0.2};
            std::copy(a, a + 3, p.prevFront);
            std::copy(a + 3, a + 6, p.prevBack);
            std::copy(b, b + 3, p.curFront);
            std::copy(b + 3, b + 6, p.curBack);
            d.plain.push_back(p);
            CAimsunVehicleArticulation part(1.8, 1.5, a[0], a[1], a[2], a[3], a[4], a[5]);
            part.SetPosition(b[0], b[1], b[2], b[3], b[4], b[5]);
            d.parts.push_back(part);
        }
        return d;
    }();
    return data;
}

void Identity(double* m)
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

// With row vectors, a acts first and b second. The output must be a different array from both
// inputs, since it is written while they are still being read.
void Multiply(const double* a, const double* b, double* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] +
                             a[4 * r + 3] * b[12 + c];
}

// Rotation about the axis (x, y, z), normalised, for row vectors: the 3x3 block only.
void Rotate(double x, double y, double z, double angle, double* m)
{
    const double n = std::sqrt(x * x + y * y + z * z);
    // A zero axis skips the division and leaves the cosine on the diagonal, which is the identity
    // for angle 0.
    if (n != 0.0)
    {
        x /= n;
        y /= n;
        z /= n;
    }
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    // Sets the last row and column; the nine assignments below replace the rest. About z by 90
    // degrees, m[1] is 1 and m[4] is -1, so the row vector (1, 0, 0) turns into (0, 1, 0).
    Identity(m);
    m[0] = k * x * x + c;
    m[1] = k * x * y + s * z;
    m[2] = k * x * z - s * y;
    m[4] = k * x * y - s * z;
    m[5] = k * y * y + c;
    m[6] = k * y * z + s * x;
    m[8] = k * x * z + s * y;
    m[9] = k * y * z - s * x;
    m[10] = k * z * z + c;
}

// The heading quaternion (w, x, y, z) of the direction back -> front.
void HeadingQuaternion(const double* back, const double* front, double* q)
{
    double vx = front[0] - back[0];
    const double vy = front[1] - back[1];
    const double n = std::sqrt(vx * vx + vy * vy);
    // Only vx is scaled, since vy is needed just for its sign. If front and back coincide in x and
    // y, vx stays 0 and the heading becomes 90 degrees.
    if (n != 0.0)
        vx /= n;
    // Rounding can push vx slightly beyond 1, where acos returns NaN, hence the clamp. acos covers
    // 0 to 180 degrees; a negative vy mirrors the angle, so the direction (0, -2) gives 90 and
    // then 270 degrees.
    double h = std::acos(std::clamp(vx, -1.0, 1.0));
    if (vy < 0.0)
        h = 2.0 * kPi - h;
    double m[16];
    Rotate(0.0, 0.0, 1.0, h, m);
    const double tr = m[0] + m[5] + m[10] + 1.0;
    // This branch divides by a multiple of the root of tr, which nears 0 for a half turn. A
    // heading of 90 degrees has tr = 2 and gives w = z = 0.707. At 180 degrees tr is about 0, and
    // as m[0] equals m[5] and m[10] is 1, the last branch runs and gives z = 1.
    if (tr > 1e-8)
    {
        const double s = 2.0 * std::sqrt(tr);
        q[0] = s / 4.0;
        q[1] = (m[6] - m[9]) / s;
        q[2] = (m[8] - m[2]) / s;
        q[3] = (m[1] - m[4]) / s;
    }
    else if (m[0] > m[5] && m[0] > m[10])
    {
        const double s = 2.0 * std::sqrt(1.0 + m[0] - m[5] - m[10]);
        q[1] = s / 4.0;
        q[2] = (m[1] + m[4]) / s;
        q[3] = (m[2] + m[8]) / s;
        q[0] = (m[6] - m[9]) / s;
    }
    else if (m[5] > m[10])
    {
        const double s = 2.0 * std::sqrt(1.0 + m[5] - m[0] - m[10]);
        q[2] = s / 4.0;
        q[1] = (m[1] + m[4]) / s;
        q[3] = (m[6] + m[9]) / s;
        q[0] = (m[8] - m[2]) / s;
    }
    else
    {
        const double s = 2.0 * std::sqrt(1.0 + m[10] - m[0] - m[5]);
        q[3] = s / 4.0;
        q[1] = (m[2] + m[8]) / s;
        q[2] = (m[6] + m[9]) / s;
        q[0] = (m[1] - m[4]) / s;
    }
}

void Normalise(double* q)
{
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n != 0.0)
        for (int i = 0; i < 4; ++i)
            q[i] /= n;
}

ORVANE_BENCH_OUT_OF_LINE void BaselineUpdate(Part* parts, std::size_t n, double t)
{
    for (std::size_t i = 0; i < n; ++i)
    {
        Part& p = parts[i];
        double q1[4], q2[4];
        HeadingQuaternion(p.prevBack, p.prevFront, q1);
        HeadingQuaternion(p.curBack, p.curFront, q2);
        Normalise(q1);
        Normalise(q2);
        double d = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
        // A quaternion and its negative mean the same rotation, so flipping one makes the blend
        // take the short way. Headings of 170 and 190 degrees give d of about -0.985; after the
        // flip it is 0.985, the cosine of half the 20 degree turn.
        if (d < 0.0)
        {
            d = -d;
            for (double& v : q1)
                v = -v;
        }
        double a = 1.0 - t, b = t;
        // Small turns keep the linear weights, which also avoids dividing by a sine near 0. The
        // limit lies at a turn of about 36 degrees: 30 degrees has 1 - d = 0.034 and stays at 0.63
        // and 0.37, while 60 degrees has 0.134 and gets about 0.648 and 0.385.
        if (1.0 - d >= static_cast<double>(0.05f))
        {
            const double theta = std::acos(std::min(d, 1.0));
            const double st = std::sin(theta);
            a = std::sin((1.0 - t) * theta) / st;
            b = std::sin(t * theta) / st;
        }
        double q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = a * q1[k] + b * q2[k];
        // The linear blend shortens the quaternion, and the acos below needs unit length to give
        // the right angle.
        Normalise(q);
        const double w = std::clamp(q[0], -1.0, 1.0);
        const double s = std::sqrt(std::max(0.0, 1.0 - w * w));
        double placement[16];
        // Here s is the sine of half the angle, and dividing by it yields the axis. Near 0 the
        // rotation is almost none or a full turn, so a fixed axis serves as well and the division
        // is avoided.
        if (s > 1e-6)
            Rotate(q[1] / s, q[2] / s, q[3] / s, 2.0 * std::acos(w), placement);
        else
            Rotate(1.0, 0.0, 0.0, 2.0 * std::acos(w), placement);

        double middle[3];
        for (int k = 0; k < 3; ++k)
        {
            // The centre between front and back is taken for both positions and then blended
            // linearly; the z of 0 and 0.2 becomes 0.074.
            const double m0 = (p.prevBack[k] - p.prevFront[k]) * 0.5 + p.prevFront[k];
            const double m1 = (p.curBack[k] - p.curFront[k]) * 0.5 + p.curFront[k];
            middle[k] = (m1 - m0) * t + m0;
        }
        // Column 3 is 0 in the first three rows and 1 in the last, so this adds the centre to
        // elements 12 to 14 alone.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 3; ++k)
                placement[4 * r + k] += placement[4 * r + 3] * middle[k];

        const double largest = std::numeric_limits<double>::max();
        for (int k = 0; k < 3; ++k)
        {
            // Starting from reversed extremes lets the first corner set both bounds.
            p.boxMin[k] = largest;
            p.boxMax[k] = -largest;
        }
        // Runs through the eight corners of the part, centred in length and width but standing on
        // z = 0, and bounds them after placement along the world axes.
        for (const double x : {p.length / 2, -p.length / 2})
            for (const double y : {p.width / 2, -p.width / 2})
                for (const double z : {p.height, 0.0})
                    for (int k = 0; k < 3; ++k)
                    {
                        const double v = x * placement[k] + y * placement[4 + k] +
                                         z * placement[8 + k] + placement[12 + k];
                        p.boxMin[k] = std::min(p.boxMin[k], v);
                        p.boxMax[k] = std::max(p.boxMax[k], v);
                    }

        double scale[16], lift[16], scaledLift[16];
        Identity(scale);
        scale[0] = p.length;
        scale[5] = p.width;
        scale[10] = p.height;
        Identity(lift);
        lift[14] = p.height / 2.0;
        // Scale comes first, then the lift, then the placement. A unit cube centred on the origin
        // thus gets the part's size, rises by half its height (0.75 for 1.5) to stand on z = 0,
        // and lands on the box corners used above.
        Multiply(scale, lift, scaledLift);
        Multiply(scaledLift, placement, p.transform3D);
        std::copy(placement, placement + 16, p.transform2D);
        // Clearing column 2 flattens the result to z = 0 for any input point. This matrix carries
        // no scale, unlike the 3D one.
        for (int r = 0; r < 4; ++r)
            p.transform2D[4 * r + 2] = 0.0;
    }
}

ORVANE_BENCH_OUT_OF_LINE void OurUpdate(CAimsunVehicleArticulation* parts, std::size_t n, double t)
{
    for (std::size_t i = 0; i < n; ++i)
        parts[i].UpdateTransforms(t);
}

void BM_BaselineHandWritten(benchmark::State& state)
{
    // Works on a copy, so the shared inputs keep their initial state for the other benchmark and
    // for further repetitions.
    std::vector<Part> parts = Inputs().plain;
    for (auto _ : state)
    {
        Part* data = parts.data();
        // Exposing the pointer here and clobbering memory after the call keep the compiler from
        // dropping results that nobody reads. The update writes just the result fields, so each
        // iteration repeats the same work.
        benchmark::DoNotOptimize(data);
        BaselineUpdate(data, parts.size(), kProportion);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_BaselineHandWritten)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_UpdateTransforms(benchmark::State& state)
{
    std::vector<CAimsunVehicleArticulation> parts = Inputs().parts;
    for (auto _ : state)
    {
        CAimsunVehicleArticulation* data = parts.data();
        benchmark::DoNotOptimize(data);
        OurUpdate(data, parts.size(), kProportion);
        benchmark::ClobberMemory();
    }
    // The two must agree, or the ratio compares different work.
    std::vector<Part> plain = Inputs().plain;
    // Recomputed on a fresh copy outside the timed loop, so the check neither costs measured time
    // nor depends on the baseline benchmark having run.
    BaselineUpdate(plain.data(), plain.size(), kProportion);
    for (std::size_t i = 0; i < kCount; ++i)
        for (int k = 0; k < 16; ++k)
            if (std::abs(plain[i].transform3D[k] - parts[i].Get3DTransform().m[k]) > 1e-9 ||
                std::abs(plain[i].transform2D[k] - parts[i].Get2DTransform().m[k]) > 1e-9)
            {
                state.SkipWithError("the articulation and the baseline disagree");
                return;
            }
    // Counts parts rather than passes, so the reported rate is per part.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_UpdateTransforms)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return Orvane::Bench::RunAndPrintMedianRatio(argc, argv, kOurs, kBaseline,
                                                 "UpdateTransforms / hand-written baseline",
                                                 kRepetitions, 1.2);
}
