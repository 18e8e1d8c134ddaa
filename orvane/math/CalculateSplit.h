// CalculateSplit: a whole divided into bins by a share function, as counts or percentages.
#pragma once

#include "orvane/Export.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Orvane::Utility
{

/// Divides `total` items into `numBins` whole-number counts by largest remainders. The unit
/// interval is cut into numBins equal slices; `share(i / numBins, (i + 1) / numBins)` gives the
/// fraction of the whole in slice i, and bin i first gets floor(total * share). While the counts
/// add up to less than total, the missing units go one each to the bins in the order of their
/// remainders, largest first (bins with equal remainders in no fixed order), starting again with
/// the largest remainder when every bin got one; so the counts add up to total whenever the
/// shares add up to at most 1. Shares adding up to more than 1 give larger counts, returned as
/// they are.
/// Throws std::invalid_argument "Number of bins cannot be zero." when numBins is 0 (before any
/// call of share), and std::invalid_argument "Share of bin <i> is negative, not a number or too
/// large: <share>" when a share is negative or not a number, or total * share or the sum of the
/// counts does not fit into 64 bits; std::bad_function_call when share is empty; what share
/// throws.
/// Thread safety is that of the share function.
ORVANE_API std::vector<std::size_t>
CalculateSplit(std::size_t total, std::size_t numBins,
               const std::function<double(double, double)>& share);

/// Divides 100 per cent into `numBins` percentages: bin i < numBins - 1 gets
/// 100 * share(i / numBins, (i + 1) / numBins), the last bin the rest of 100 (its share is
/// never asked for), so the percentages add up to 100 whatever share returns.
/// Throws std::invalid_argument "Number of bins cannot be zero." when numBins is 0;
/// std::bad_function_call when share is empty and called; what share throws.
/// Thread safety is that of the share function.
ORVANE_API std::vector<double> CalculateSplit(std::size_t numBins,
                                              const std::function<double(double, double)>& share);

} // namespace Orvane::Utility
