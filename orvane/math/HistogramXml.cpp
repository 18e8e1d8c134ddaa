// The XML archive form of Axis<double> and Histogram1D<float, double, double>.
#include "orvane/math/Histogram1D.h"
#include "orvane/math/HistogramAxis.h"
#include "orvane/math/internal/HistogramXmlIo.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvane::Math
{

using boost::serialization::make_nvp;
using HistogramXmlIo::Get;
using HistogramXmlIo::NumberList;
using HistogramXmlIo::Put;
using HistogramXmlIo::Reject;
using HistogramXmlIo::RejectNewerVersion;

// The names and their order are the format: load asks for the same six children in the same
// sequence, so a change here needs a matching one there and a new class version.
template <class T>
template <class Archive>
void Axis<T>::save(Archive& archive, unsigned int /*version*/) const
{
    // NumberList holds a pointer to a non-const vector because load fills one through it, hence
    // the cast. Under fixed binning the list is empty, and load takes that as no edges.
    const NumberList<T> edges{const_cast<std::vector<T>*>(&m_bins)};
    Put(archive, "m_numBins", m_numBins);
    Put(archive, "m_min", m_min);
    Put(archive, "m_max", m_max);
    archive << make_nvp("m_bins", edges);
    Put(archive, "m_first", m_first);
    Put(archive, "m_last", m_last);
}

template <class T>
template <class Archive>
void Axis<T>::load(Archive& archive, unsigned int version)
{
    // Every version up to ours has the same six children.
    RejectNewerVersion(version, 3, "Axis");
    // Everything is read into this local and assigned to the axis only after the last check, so
    // rejected input changes nothing.
    Axis loaded;
    Get(archive, "m_numBins", loaded.m_numBins);
    Get(archive, "m_min", loaded.m_min);
    Get(archive, "m_max", loaded.m_max);
    // This test comes before n + 1 is formed below; the largest 64-bit count would wrap to 0
    // there.
    if (loaded.m_numBins > std::numeric_limits<std::uint32_t>::max())
        Reject("histogram axis: too many bins");
    NumberList<T> edges{&loaded.m_bins, 0, loaded.m_numBins + 1,
                        "histogram axis: edge count does not match the bins"};
    archive >> make_nvp("m_bins", edges);
    Get(archive, "m_first", loaded.m_first);
    Get(archive, "m_last", loaded.m_last);
    // The limit is n + 1 rather than n so that an axis with n = 0, which stores the range 1..0,
    // can be loaded again.
    if (loaded.m_first > loaded.m_numBins + 1 || loaded.m_last > loaded.m_numBins + 1)
        Reject("histogram axis: working range past the bins");
    if (!loaded.m_bins.empty())
    {
        // NaN needs its own test because it compares false with everything, so is_sorted could let
        // it through and FindBin's binary search would lose its ordering. Equal neighbouring edges
        // are accepted.
        if (std::any_of(loaded.m_bins.begin(), loaded.m_bins.end(),
                        [](T edge) { return std::isnan(edge); }) ||
            !std::is_sorted(loaded.m_bins.begin(), loaded.m_bins.end()))
            Reject("histogram axis: edges out of order");
        // The outer edges override the stored limits, restoring the rule Set keeps: min and max
        // equal the first and last edge.
        loaded.m_min = loaded.m_bins.front();
        loaded.m_max = loaded.m_bins.back();
    }
    *this = loaded;
}

// The template bodies are visible only in this file, so another archive type needs its own
// instantiation here.
template ORVANE_API void Axis<double>::save(boost::archive::xml_oarchive&, unsigned int) const;
template ORVANE_API void Axis<double>::load(boost::archive::xml_iarchive&, unsigned int);

// The squared-error list and the cumulative table are not written; load deals with both at its
// end.
template <class T, class X, class S>
template <class Archive>
void Histogram1D<T, X, S>::save(Archive& archive, unsigned int /*version*/) const
{
    const NumberList<T> contents{const_cast<std::vector<T>*>(&m_bins)};
    archive << make_nvp("m_axis", m_axis);
    Put(archive, "m_counts", m_counts);
    Put(archive, "m_totalSumWeights", m_totalSumWeights);
    Put(archive, "m_totalSumWeightsSquares", m_totalSumWeightsSquares);
    Put(archive, "m_totalSumWeightsSquaresX", m_totalSumWeightsSquaresX);
    Put(archive, "m_totalSumWeightsSquaresX2", m_totalSumWeightsSquaresX2);
    Put(archive, "m_normFactor", m_normFactor);
    archive << make_nvp("m_bins", contents);
}

template <class T, class X, class S>
template <class Archive>
void Histogram1D<T, X, S>::load(Archive& archive, unsigned int version)
{
    RejectNewerVersion(version, 3, "Histogram1D");
    Axis<X> axis;
    archive >> make_nvp("m_axis", axis);
    S numbers[6] = {};
    // Newer versions were rejected above, so this branch means exactly version 3, where each
    // number has its own name. Older forms call them all "temp", and only their position tells
    // them apart: Σw is the second "temp" in versions 0 and 2 but the third in version 1, after
    // the dropped one.
    if (version >= 3)
    {
        Get(archive, "m_counts", numbers[0]);
        Get(archive, "m_totalSumWeights", numbers[1]);
        Get(archive, "m_totalSumWeightsSquares", numbers[2]);
        Get(archive, "m_totalSumWeightsSquaresX", numbers[3]);
        Get(archive, "m_totalSumWeightsSquaresX2", numbers[4]);
        Get(archive, "m_normFactor", numbers[5]);
    }
    else
    {
        if (version == 1)
        {
            // A number of the oldest form that no later version kept.
            std::uint32_t dropped = 0;
            Get(archive, "temp", dropped);
        }
        for (S& number : numbers)
        {
            // The older numbers are read as float and then widened to S.
            float temp = 0;
            Get(archive, "temp", temp);
            number = temp;
        }
    }
    std::vector<T> bins;
    // No contents at all is the form of an untouched default histogram, whose axis has one bin.
    const std::uint64_t full = axis.GetNumBins() + 2;
    // A one-bin axis may come with 0 or 3 contents; a ten-bin axis must come with exactly 12.
    NumberList<T> contents{&bins, axis.GetNumBins() == 1 ? 0 : full, full,
                           "histogram: content count does not match the axis"};
    archive >> make_nvp("m_bins", contents);

    // No member has been touched up to here, and no check that can reject the input follows.
    m_axis = axis;
    m_counts = numbers[0];
    m_totalSumWeights = numbers[1];
    m_totalSumWeightsSquares = numbers[2];
    m_totalSumWeightsSquaresX = numbers[3];
    m_totalSumWeightsSquaresX2 = numbers[4];
    m_normFactor = numbers[5];
    m_bins.swap(bins);
    // The archive brings no squared errors, so a list held before the load survives only when it
    // still has one entry per content.
    if (!m_sumw2.empty() && m_sumw2.size() != m_bins.size())
        m_sumw2.clear();
    // The cumulative table still describes the contents held before the load.
    m_integralValid = false;
}

template ORVANE_API void Histogram1D<float, double, double>::save(boost::archive::xml_oarchive&,
                                                                  unsigned int) const;
template ORVANE_API void Histogram1D<float, double, double>::load(boost::archive::xml_iarchive&,
                                                                  unsigned int);

} // namespace Orvane::Math
