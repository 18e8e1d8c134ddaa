// Built-in self-tests of Orvane::Math::Histogram1D.
#include "orvane/math/Histogram1D.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>

namespace
{

using Histogram = Orvane::Math::Histogram1D<float, double, double>;

// Checks bin numbering, integration and XML storage of a histogram. Regular bins are numbered from
// 1 up to the bin count, and index 0 is a slot outside them, so the loops start at 1.
TEST(Histogram1D, _1_Based_Indexing_UsedForHistogramBins)
{
    const Histogram h(10, 0.0, 10.0);
    EXPECT_EQ(h.GetNumBins(), 10u);
    EXPECT_NEAR(h.GetBinLowEdge(1), 0.0, 1e-6);
    EXPECT_NEAR(h.GetBinWidth(1), 1.0, 1e-6);
    // Bin b starts at (b - 1) * 1.0, which puts the last bin at 9.
    EXPECT_NEAR(h.GetBinLowEdge(10), 9.0, 1e-6);
}

TEST(Histogram1D, IntegralOfHistogramIgnoresContentOfZeroIndexBin)
{
    Histogram h(10, 0.0, 10.0);
    // If this slot were counted, the integral would be 110 instead of 10.
    h.SetBinContent(0, 100.0f);
    for (std::size_t b = 1; b <= 10; ++b)
        h.SetBinContent(b, 1.0f);
    EXPECT_NEAR(h.Integral(true), 10.0, 1e-6);
    EXPECT_NEAR(h.Integral(true), h.Integral(1, 10, true), 1e-6);
}

TEST(Histogram1D, SerializationToXML)
{
    Histogram source(11, 0.0, 11.0);
    // Thirteen values for 11 bins: index 0 and index 12 lie outside the regular bins, and index 6
    // holds the peak of 40.
    const float contents[] = {0, 0, 0, 0, 10, 15, 40, 15, 10, 10, 0, 0, 0};
    source.SetContent(contents);
    std::stringstream stream;
    {
        // The archive writes its closing tags when destroyed, so this block must end before the
        // stream is read.
        boost::archive::xml_oarchive archive(stream);
        archive << boost::serialization::make_nvp("histogram", source);
    }
    Histogram loaded;
    {
        boost::archive::xml_iarchive archive(stream);
        archive >> boost::serialization::make_nvp("histogram", loaded);
    }
    ASSERT_EQ(loaded.GetNumBins(), 11u);
    for (std::size_t b = 1; b <= 11; ++b)
    {
        EXPECT_NEAR(loaded.GetBinContent(b), source.GetBinContent(b), 1e-6) << b;
        EXPECT_NEAR(loaded.GetBinLowEdge(b), source.GetBinLowEdge(b), 1e-6) << b;
        EXPECT_NEAR(loaded.GetBinWidth(b), source.GetBinWidth(b), 1e-6) << b;
    }
}

} // namespace
