// Built-in self-tests of Orvane::Math::Histogram1D.
#include "orvane/math/Histogram1D.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{

using Histogram = Orvane::Math::Histogram1D<float, double, double>;

TEST(Histogram1D, _1_Based_Indexing_UsedForHistogramBins)
{
    const Histogram h(10, 0.0, 10.0);
    EXPECT_EQ(h.GetNumBins(), 10u);
    EXPECT_NEAR(h.GetBinLowEdge(1), 0.0, 1e-6);
    EXPECT_NEAR(h.GetBinWidth(1), 1.0, 1e-6);
    EXPECT_NEAR(h.GetBinLowEdge(10), 9.0, 1e-6);
}

TEST(Histogram1D, IntegralOfHistogramIgnoresContentOfZeroIndexBin)
{
    Histogram h(10, 0.0, 10.0);
    h.SetBinContent(0, 100.0f);
    for (std::size_t b = 1; b <= 10; ++b)
        h.SetBinContent(b, 1.0f);
    EXPECT_NEAR(h.Integral(true), 10.0, 1e-6);
    EXPECT_NEAR(h.Integral(true), h.Integral(1, 10, true), 1e-6);
}

} // namespace
