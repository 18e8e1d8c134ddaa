// CalculateSplit: largest-remainder counts and percentages of slices of the unit interval.
#include "orvane/math/CalculateSplit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Orvane::Utility
{
namespace
{

// Turns a share function over equal slices of [0, 1] into whole-number counts or into percentages.
// The count version floors total * share per bin, keeps the cut-off fractions, and afterwards
// hands the missing units out by those fractions. The percentage version does no such balancing:
// its last bin takes whatever the others leave. Both check the bin count before dividing by it.
void RequireBins(std::size_t numBins)
{
    if (numBins == 0)
        throw std::invalid_argument("Number of bins cannot be zero.");
}

[[noreturn]] void ThrowBadShare(std::size_t bin, double share)
{
    std::ostringstream text;
    text.precision(17);
    text << "Share of bin " << bin << " is negative, not a number or too large: " << share;
    throw std::invalid_argument(text.str());
}

} // namespace

std::vector<std::size_t> CalculateSplit(std::size_t total, std::size_t numBins,
                                        const std::function<double(double, double)>& share)
{
    RequireBins(numBins);
    // 2^64 as a double: every smaller non-negative double converts to std::uint64_t.
    const double limit = 18446744073709551616.0;
    const double n = static_cast<double>(numBins);
    std::vector<std::size_t> counts(numBins);
    std::vector<std::pair<double, std::size_t>> remainders(numBins);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < numBins; ++i)
    {
        const double s = share(static_cast<double>(i) / n, static_cast<double>(i + 1) / n);
        const double x = static_cast<double>(total) * s;
        // The negated comparisons also reject NaN, including 0 * infinity when total is 0, so the
        // conversion to an integer below is defined.
        if (!(s >= 0.0) || !(x < limit))
            ThrowBadShare(i, s);
        const double whole = std::floor(x);
        counts[i] = static_cast<std::size_t>(whole);
        remainders[i] = {x - whole, i};
        // Tested before the addition, because the unsigned sum would wrap and then look like a
        // shortfall.
        if (counts[i] > std::numeric_limits<std::size_t>::max() - sum)
            ThrowBadShare(i, s);
        sum += counts[i];
    }
    if (sum < total)
    {
        std::sort(remainders.begin(), remainders.end(),
                  [](const auto& l, const auto& r) { return l.first > r.first; });
        // Handing out the shortfall one unit per bin, round after round, in remainder order.
        const std::size_t shortfall = total - sum;
        // With total 10 and three bins of share 0.25, each bin starts at 2 with remainder 0.5; the
        // shortfall of 4 gives 1 round and rest 1, so the counts are 4, 3 and 3 in some order.
        const std::size_t rounds = shortfall / numBins;
        const std::size_t rest = shortfall % numBins;
        for (std::size_t k = 0; k < numBins; ++k)
            counts[remainders[k].second] += rounds + (k < rest ? 1 : 0);
    }
    return counts;
}

std::vector<double> CalculateSplit(std::size_t numBins,
                                   const std::function<double(double, double)>& share)
{
    RequireBins(numBins);
    const double n = static_cast<double>(numBins);
    std::vector<double> percentages;
    percentages.reserve(numBins);
    double sum = 0.0;
    // A single bin never enters the loop and gets 100. Shares are not checked here: 0.7 and 0.6 in
    // three bins give 70, 60 and about -30.
    for (std::size_t i = 0; i + 1 < numBins; ++i)
    {
        const double p = share(static_cast<double>(i) / n, static_cast<double>(i + 1) / n) * 100.0;
        percentages.push_back(p);
        sum += p;
    }
    percentages.push_back(100.0 - sum);
    return percentages;
}

} // namespace Orvane::Utility
