// The per-thread random-number functions and the process-wide registry of thread generators.
#include "orvane/math/MathRandom.h"

#include "orvane/math/internal/LazyConcurrentSkipList.h"
#include "orvane/math/internal/ThreadRandomGenerator.h"

#include <boost/math/special_functions/erf.hpp>
#include <boost/thread/thread.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace Orvane::Utility::RandomSelection
{
namespace
{

constexpr std::uint32_t kFullRange = 0xFFFFFFFFu;
// Bit 32 lies above every 32-bit seed, so a request for seed 0 is stored as 0x100000000 and stays
// distinct from 0, which means that no request is waiting.
constexpr std::uint64_t kPendingFlag = std::uint64_t{1} << 32;
// A power of two, so the product with a 32-bit value is exact in a double and the largest draw,
// 4294967295, still gives less than 1.
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr int kTruncatedGaussTries = 10000;

using RegistryTraits =
    Detail::AssociativeMapTraits<boost::thread::id, ThreadRandomState, std::less<boost::thread::id>,
                                 std::allocator<boost::thread::id>, 4, 0>;
using Registry = Detail::LazyConcurrentSkipList<RegistryTraits>;

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The registry exists from load, whichever draw comes first.
[[maybe_unused]] const Registry& s_registryAtLoad = TheRegistry();

class BadGeneratorInstance : public std::exception
{
public:
    const char* what() const noexcept override
    {
        return "Bad random number generator instance found.";
    }
};

// The fast path: the thread's own entry, found once. Entries are never removed while the
// process runs, so the pointer stays valid; the shared hold keeps the entry alive for a thread
// that still draws while the registry is destroyed at exit.
thread_local ThreadRandomState* t_state = nullptr;
thread_local Registry::NodePtr t_entry;

// An entry already present under the thread's id is taken up with its state as it stands.
// Otherwise Insert copies the temporary state into a new node, so the pointer kept must be to the
// node's value.
ThreadRandomState* RegisterCallingThread()
{
    Registry& registry = TheRegistry();
    const boost::thread::id id = boost::this_thread::get_id();
    Registry::Iterator it = registry.Find(id);
    if (it == registry.End())
    {
        it = registry.Insert({id, ThreadRandomState(ThreadGenerator(kFullRange))}).first;
        if (it == registry.End() || !it.GetNode())
            throw BadGeneratorInstance();
    }
    t_entry = it.GetNode();
    // Set last: GetThreadRandomState takes a non-null pointer as proof of registration, so a throw
    // above leaves the thread to try again on its next draw.
    t_state = &it.GetValue();
    return t_state;
}

inline std::uint32_t Draw(ThreadRandomState& state)
{
    return state.generator();
}

inline double DrawUnit(ThreadRandomState& state)
{
    return static_cast<double>(state.generator()) * kTwoToMinus32;
}

double StandardNormal(ThreadRandomState& state)
{
    if (state.gaussHeld)
    {
        state.gaussHeld = 0;
        return state.gaussValue;
    }
    double w1 = 0.0;
    double w2 = 0.0;
    double s = 0.0;
    // Draws points in the square [-1, 1) × [-1, 1) until one falls inside the unit circle. s = 0
    // would divide by zero, and s ≥ 1 has no positive -log(s) to take the root of. For w1 = 0.5
    // and w2 = -0.5, s is 0.5 and f about 1.665, so 0.833 is held and -0.833 returned.
    do
    {
        w1 = DrawUnit(state);
        w1 = w1 + w1 - 1.0;
        w2 = DrawUnit(state);
        w2 = w2 + w2 - 1.0;
        s = w2 * w2 + w1 * w1;
    } while (!(s < 1.0) || s == 0.0);
    const double f = std::sqrt(std::log(s) * -2.0 / s);
    state.gaussValue = f * w1;
    state.gaussHeld = 1;
    return f * w2;
}

// A standard normal value conditioned on [a, b] with 0 < a ≤ b, from one uniform r.
double UpperTailNormal(double a, double b, double r)
{
    // Works with the probability above a, not below it: far out the latter rounds to 1 and the
    // interval would lose its width.
    const double qa = 0.5 * std::erfc(a / M_SQRT2);
    double z = a;
    if (qa > 1e-300)
    {
        const double qb = 0.5 * std::erfc(b / M_SQRT2);
        // r runs from a's tail probability towards b's. For a = 1, b = 2 and r = 0.5, q is the
        // middle of 0.1587 and 0.0228, about 0.0907, which gives z of about 1.34. The inverse has
        // no finite value at q = 0, so b stands in there.
        const double q = qa - r * (qa - qb);
        z = q > 0.0 ? M_SQRT2 * boost::math::erfc_inv(2.0 * q) : b;
    }
    else
    {
        // So far out the law is a + an exponential of rate a, to far below double precision.
        const double width = b - a;
        // The share of the exponential that lies beyond b; 1 - keep is the share inside. For a =
        // 40, b = 40.1 and r = 0.5, keep is e^-4, about 0.018, and z about 40.017.
        const double keep = std::isinf(width) ? 0.0 : std::exp(-a * width);
        z = a - std::log1p(-r * (1.0 - keep)) / a;
    }
    return std::min(std::max(z, a), b);
}

// Exact inverse-distribution sampling of the normal law truncated to [min, max], for intervals
// that rejection does not reach in reasonable time.
double TruncatedNormalByInverse(ThreadRandomState& state, double mean, double sigma, double min,
                                double max)
{
    if (!std::isfinite(mean))
        return mean > 0.0 ? max : min;
    if (!std::isfinite(sigma))
        return DrawUnit(state) * (max - min) + min;
    // The rejection loop works with a negative sigma too, but here the sign would swap a and b.
    // Sigma is not 0 here: the caller has returned the nearer bound, or its first try gave the
    // mean itself.
    const double spread = std::fabs(sigma);
    const double a = (min - mean) / spread;
    const double b = (max - mean) / spread;
    const double r = DrawUnit(state);
    double z = 0.0;
    // An interval wholly below the mean is mirrored into the upper tail: mean 10, sigma 1 and [2,
    // 4] give a = -8 and b = -6, drawn as [6, 8] and negated. An interval that holds the mean uses
    // the ordinary cumulative probabilities, with a and b standing in where the inverse is
    // infinite.
    if (a > 0.0)
        z = UpperTailNormal(a, b, r);
    else if (b < 0.0)
        z = -UpperTailNormal(-b, -a, r);
    else
    {
        const double pa = 0.5 * std::erfc(-a / M_SQRT2);
        const double pb = 0.5 * std::erfc(-b / M_SQRT2);
        const double p = pa + r * (pb - pa);
        if (p <= 0.0)
            z = a;
        else if (p >= 1.0)
            z = b;
        else
            z = -M_SQRT2 * boost::math::erfc_inv(2.0 * p);
    }
    const double x = mean + z * spread;
    // Rounding in the scaling back can step just past a bound.
    return std::min(std::max(x, min), max);
}

} // namespace

// The skip list builds its head and tail nodes from a default value, so this constructor must
// exist.
ThreadRandomState::ThreadRandomState() : generator(9u) {}

ThreadRandomState::ThreadRandomState(const ThreadGenerator& threadGenerator)
    : generator(threadGenerator)
{
}

// Written by hand because the atomic member cannot be copied; a new field must be added here too,
// or it is lost when Insert copies the state into its node. Only pendingSeed is read atomically,
// so the source must not be drawing meanwhile.
ThreadRandomState::ThreadRandomState(const ThreadRandomState& other)
    : generator(other.generator), pendingSeed(other.pendingSeed.load()), gaussHeld(other.gaussHeld),
      gaussValue(other.gaussValue), poissonCached(other.poissonCached),
      poissonMean(other.poissonMean), poissonG(other.poissonG), poissonSq(other.poissonSq),
      poissonAl(other.poissonAl)
{
}

// May be called from any thread, since it touches nothing but the atomic. A second request before
// the owner's next draw replaces the first.
void ThreadRandomState::RequestReset(std::uint32_t seed)
{
    pendingSeed.store(kPendingFlag | seed, std::memory_order_release);
}

void ThreadRandomState::ApplyPendingReset()
{
    // Read and cleared in one step: with a separate store of 0, a request arriving in between
    // would be wiped out.
    const std::uint64_t pending = pendingSeed.exchange(0, std::memory_order_acq_rel);
    if (pending == 0)
        return;
    // The cast drops the flag bit, so 0x100000007 seeds with 7.
    generator.GetEngine().seed(static_cast<std::uint32_t>(pending));
    // The held value came from the old seed and would otherwise be the first Gaussian after the
    // reset.
    gaussHeld = 0;
    gaussValue = 0.0;
    poissonCached = false;
}

ThreadRandomState& GetThreadRandomState()
{
    ThreadRandomState* state = t_state;
    if (state == nullptr)
        state = RegisterCallingThread();
    // A relaxed read is enough for this cheap test on every call; the exchange in
    // ApplyPendingReset does the ordering. A function that keeps the reference through a loop
    // finishes on its old seed.
    if (state->pendingSeed.load(std::memory_order_relaxed) != 0)
        state->ApplyPendingReset();
    return *state;
}

// The engine belongs to the calling thread and must not be used from another. A kept reference
// does not notice a reset; calling this again applies it.
ThreadGenerator& GetThreadRandomGenerator()
{
    return GetThreadRandomState().generator;
}

// The Lanczos approximation of ln Γ(x) for x > 0, so LnGamma(n + 1) is ln n!; LnGamma(5) is ln 24,
// about 3.178. Each line advances y, so the divisors are x + 1 to x + 6 and the lines must keep
// their order.
double LnGamma(double x)
{
    const double tmp = (x + 5.5) - (x + 0.5) * std::log(x + 5.5);
    double y = x;
    double ser = 1.000000000190015;
    ser += 76.18009172947146 / (y += 1.0);
    ser -= 86.50532032941678 / (y += 1.0);
    ser += 24.01409824083091 / (y += 1.0);
    ser -= 1.231739572450155 / (y += 1.0);
    ser += 0.001208650973866179 / (y += 1.0);
    ser -= 5.395239384953e-06 / (y += 1.0);
    return std::log(ser * 2.5066282746310007 / x) - tmp;
}

} // namespace Orvane::Utility::RandomSelection

using Orvane::Utility::RandomSelection::GetThreadRandomState;
using Orvane::Utility::RandomSelection::ThreadRandomState;

std::uint32_t RandomInteger()
{
    return Orvane::Utility::RandomSelection::Draw(GetThreadRandomState());
}

double MATH_Random(double max)
{
    return Orvane::Utility::RandomSelection::DrawUnit(GetThreadRandomState()) * max;
}

double MATH_Random(double min, double max)
{
    // Converted before 1 is added, because in 32 bits the largest u would wrap to 0.
    const double u = static_cast<double>(GetThreadRandomState().generator());
    return (u + 1.0) / 4294967297.0 * (max - min) + min;
}

int MATH_RandomIndex(int n)
{
    const double r = Orvane::Utility::RandomSelection::DrawUnit(GetThreadRandomState());
    // In 64 bits, so that n − 1 cannot overflow.
    const std::int64_t count = n;
    std::int64_t t = static_cast<std::int64_t>(r * static_cast<double>(n));
    // The lower limit must come last: for n = 0 this line makes t -1, and the next check lifts it
    // to 0.
    if (t >= count - 1)
        t = count - 1;
    if (t <= 0)
        t = 0;
    return static_cast<int>(t);
}

double MATH_RandGauss()
{
    return Orvane::Utility::RandomSelection::StandardNormal(GetThreadRandomState());
}

double MATH_RandGauss(double mean, double sigma)
{
    return Orvane::Utility::RandomSelection::StandardNormal(GetThreadRandomState()) * sigma + mean;
}

double MATH_RandGauss(double mean, double sigma, double min, double max)
{
    using namespace Orvane::Utility::RandomSelection;
    if (min > max)
        return min;
    // Each try would give the mean again, and the inverse method would divide by a spread of 0.
    if (sigma == 0.0 && (mean < min || mean > max))
        return mean < min ? min : max;
    ThreadRandomState& state = GetThreadRandomState();
    // The limit matters for intervals far out: one that starts ten sigmas from the mean would
    // practically never be hit.
    for (int tries = 0; tries < kTruncatedGaussTries; ++tries)
    {
        const double x = StandardNormal(state) * sigma + mean;
        if (!(min > x || x > max))
            return x;
    }
    return TruncatedNormalByInverse(state, mean, sigma, min, max);
}

double MATH_RandLinear(double a, double b, double min, double max)
{
    using namespace Orvane::Utility::RandomSelection;
    ThreadRandomState& state = GetThreadRandomState();
    const double range = max - min;
    // Equal densities leave no quadratic term, and the formulas below would divide by b - a = 0.
    if (a == b)
        return DrawUnit(state) * range + min;
    if (range == 0.0)
        return min;
    // w is r × (a + b). Setting the area up to x equal to r of the whole gives a quadratic, solved
    // from min when a > b and from max otherwise; the value under the root stays between a² and
    // b². For a = 3, b = 1 on [0, 1] and r = 0.5, w is 2 and the result (√5 - 3) / -2, about
    // 0.382.
    const double w = (DrawUnit(state) * ((a + b) * range)) / range;
    if (a > b)
        return (std::sqrt(w * (b - a) + a * a) - a) * (range / (b - a)) + min;
    return max - (std::sqrt(b * b + w * (a - b)) - b) * (range / (a - b));
}

double MATH_RandBoltzman(double lambda, double min, double max)
{
    using namespace Orvane::Utility::RandomSelection;
    if (min >= max)
        return min;
    if (std::fabs(lambda) <= 1e-30)
        return lambda >= 0.0 ? min : max;
    ThreadRandomState& state = GetThreadRandomState();
    const double range = max - min;
    // The share of the untruncated exponential that falls inside the interval. When lambda is huge
    // beside the range, the exponential rounds to 1 and p to 0; the logarithm would then give the
    // same end each time, so the uniform law is used.
    const double p = 1.0 - std::exp(-(range / std::fabs(lambda)));
    if (p <= 0.0)
        return DrawUnit(state) * range + min;
    // q runs from 1 down towards 1 - p, which spans exactly the interval. For lambda 2 on [0, 4]
    // and r = 0.5, p is about 0.865, q 0.568 and the result 1.13. With a negative lambda the
    // product is positive and is taken off max.
    double q = 1.0 - DrawUnit(state) * p;
    if (1e-30 > q)
        q = 1e-30;
    return (lambda >= 0.0 ? min : max) - std::log(q) * lambda;
}

double MATH_RandBoltzman(double a, double b, double min, double max)
{
    using namespace Orvane::Utility::RandomSelection;
    if (min >= max)
        return min;
    // Comes before the sign test, so equal values that are not positive also give the uniform law;
    // it also keeps ln(a / b) = 0 out of the division below.
    if (a == b)
        return DrawUnit(GetThreadRandomState()) * (max - min) + min;
    if (a <= 0.0 || b <= 0.0)
        return max;
    // The density falls by e^(-range / lambda) = b / a over the interval. For a = 8, b = 1 on [0,
    // 3], lambda is about 1.443 and the density halves with each unit; a < b makes lambda
    // negative.
    return MATH_RandBoltzman((max - min) / std::log(a / b), min, max);
}

double MATH_RandBoltzmanLambda(double mean, double min, double max)
{
    const double hi = std::max(min, max);
    double m = mean;
    if (m < min)
        m = min;
    if (m > hi)
        m = hi;
    const double d = min - hi;
    if (d * d == 0.0)
        return m;
    const double mid = (min + hi) * 0.5;
    // For [0, 10] and mean 5 the result is 1e21, for which MATH_RandBoltzman finds p = 0 and draws
    // uniformly.
    if (std::fabs(mid) * 1e-10 >= std::fabs(mid - m))
        // A huge lambda is the uniform law; with an upper bound of 0 the width stands in for it.
        return hi != 0.0 ? hi * 1e20 : (hi - min) * 1e20;
    bool reflected = false;
    if (mid <= m)
    {
        // A law decaying from hi is the mirror image of one decaying from min, so the search needs
        // only positive lambdas: on [0, 10] a mean of 8 is solved as 2 and the result negated.
        m = min + hi - m;
        reflected = true;
    }
    const double tol = std::min(std::fabs(hi) * 1e-10, 1e-10);
    const double width = hi - min;
    double lambda = m;
    for (int pass = 0; pass < 11; ++pass)
    {
        // A step that overshot was cut to 0 below; the search starts again from the untruncated
        // law's lambda, at the cost of one pass.
        if (lambda <= 0.0)
            lambda = m - min;
        else if (min > 0.0 && min * 1e-20 > std::exp(d / lambda) * hi)
            // The truncation no longer matters: the plain exponential's mean is lambda. Below 0
            // the comparison's signs turn round and would hold for every lambda.
            lambda = m - min;
        else
        {
            // Measured from min: the exponentials at min become 1, so intervals far from 0 do
            // not underflow. The step's value and slope do not change under the shift.
            const double b = std::exp(-(width / lambda));
            const double z = 1.0 - b;
            // f is the truncated law's mean for this lambda less the wanted mean, and g its
            // derivative. On [0, 10] with m = 2 and lambda = 2, f is about -0.068 and g 0.829, so
            // the next lambda is about 2.082.
            const double f = min + (-b * width) / z + lambda - m;
            const double c = b;
            const double e = std::exp(-((width + width) / lambda));
            double g = (((1.0 - (c + c)) + e) * (lambda * lambda) - c * (d * d)) /
                       (z * z * (lambda * lambda));
            if (g == 0.0)
                g = 1e-30;
            const double step = f / g;
            lambda = std::max(lambda - step, 0.0);
            if (tol >= std::fabs(step))
                break;
        }
    }
    // MATH_RandBoltzman treats 1e-30 as no spread at all and returns min, or max for the negated
    // value.
    double result = 1e-30 > lambda ? 1e-30 : lambda;
    return reflected ? -result : result;
}

int MATH_RandPoisson(double mean)
{
    using namespace Orvane::Utility::RandomSelection;
    if (!std::isfinite(mean))
        throw std::invalid_argument("MATH_RandPoisson: the mean is not a finite number.");
    if (mean >= 2147483647.0)
        throw std::out_of_range("MATH_RandPoisson: the mean must be less than 2147483647.");
    ThreadRandomState& state = GetThreadRandomState();
    if (mean < 12.0)
    {
        // Both methods share the cache, and poissonG means something else in each. Comparing the
        // mean is enough, because a given mean always takes the same branch.
        if (!state.poissonCached || state.poissonMean != mean)
        {
            state.poissonCached = true;
            state.poissonMean = mean;
            state.poissonG = std::exp(-mean);
        }
        // Counts how many uniforms can be multiplied before the product falls to e^-mean. For mean
        // 1 the limit is about 0.368: draws of 0.8, 0.6 and 0.5 give 0.8, 0.48 and 0.24, so k is
        // 2. For a negative mean the limit exceeds 1 and the first draw ends the loop with 0.
        int k = -1;
        double t = 1.0;
        do
        {
            k += 1;
            t *= DrawUnit(state);
        } while (t > state.poissonG);
        return k;
    }
    if (!state.poissonCached || state.poissonMean != mean)
    {
        state.poissonCached = true;
        state.poissonMean = mean;
        state.poissonSq = std::sqrt(mean + mean);
        state.poissonAl = std::log(mean);
        // The logarithm of the Poisson weight at the mean, without the common factor e^-mean.
        // Logarithms are needed because the factorials soon overflow a double.
        state.poissonG = mean * state.poissonAl - LnGamma(mean + 1.0);
    }
    double k = 0.0;
    double t = 0.0;
    do
    {
        double y = 0.0;
        do
        {
            // The tangent of a uniform angle is a Lorentzian value, here centred on the mean and
            // scaled by √(2 × mean). Negative candidates are redrawn, since a count cannot be
            // negative and LnGamma needs a positive argument.
            y = std::tan(DrawUnit(state) * M_PI);
            k = state.poissonSq * y + mean;
        } while (0.0 > k);
        k = std::floor(k);
        // The acceptance chance: the weight of k relative to that at the mean, divided by the
        // Lorentzian's shape 1 / (1 + y²). The factor 0.9 keeps it from passing 1.
        t = std::exp(k * state.poissonAl - LnGamma(k + 1.0) - state.poissonG) *
            ((y * y + 1.0) * 0.9);
    } while (!(DrawUnit(state) <= t));
    // Just below the largest mean a candidate can lie above the int range.
    return k >= 2147483647.0 ? std::numeric_limits<int>::max() : static_cast<int>(k);
}

void MATH_RandomResetEverything(std::uint32_t seed)
{
    using namespace Orvane::Utility::RandomSelection;
    Registry& registry = TheRegistry();
    // An empty registry would leave the seed with no one to receive it.
    if (registry.Begin() == registry.End())
        GetThreadRandomState();
    // Local to the call, so resets running at once share no source; each thread keeps whichever of
    // their seeds was stored last before it draws.
    ReseedGenerator source(kFullRange, seed);
    // Other threads' engines are never touched here: each owner applies its seed itself.
    for (Registry::Iterator it = registry.Begin(); it != registry.End(); ++it)
        it.GetValue().RequestReset(source());
}
