// CDistribution1D: a one-dimensional distribution with a rank table for ranks and random values.
#pragma once

#include "orvane/Export.h"
#include "orvane/math/Distribution.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>
#include <vector>

/// A one-dimensional distribution on [LowerBound(), UpperBound()] with a rank table: the range
/// is cut into GetNumBins() equal cells and entry i is the share of the distribution between
/// LowerBound() and the upper end of cell i (entries do not decrease, the last is 1). Values and
/// ranks are converted into each other by linear interpolation within a cell, and random values
/// are drawn by inverse transform with the calling thread's random generator.
///
/// The rank-table operations throw std::logic_error "Distribution has no rank table." when the
/// table is empty or does not have GetNumBins() entries, and "Integral over range is zero."
/// when its last entry is 0 or not finite (a distribution whose whole weight is 0, infinite or
/// not a number).
/// Thread-compatible: const calls, GetRandomValue among them, may run on several threads at
/// once; changes to the distribution need the only thread using it.
class ORVANE_API CDistribution1D : public CDistribution
{
public:
    /// As CDistribution(name, keyString), with an empty rank table.
    CDistribution1D(const std::string& name, const std::string& keyString);
    CDistribution1D(const CDistribution1D&) = default;
    CDistribution1D& operator=(const CDistribution1D&) = default;
    ~CDistribution1D() override;

    virtual double LowerBound() const = 0;
    virtual double UpperBound() const = 0;
    /// The number of equal cells of the range, which is the number of rank-table entries.
    virtual std::size_t GetNumBins() const = 0;
    /// A random value of the distribution, in [LowerBound(), UpperBound()).
    virtual double GetRandomValue() const = 0;
    virtual double GetCentroid() const = 0;
    virtual double GetSigma() const = 0;
    virtual double GetRMS() const = 0;
    virtual double GetMean() const = 0;
    /// The density (or bin content) at x.
    virtual double Eval(double x) const = 0;
    virtual double GetMaximumValue() const = 0;
    virtual double GetMaximumValueX() const = 0;
    /// The weight between a and b.
    virtual double Integral(double a, double b) const = 0;
    /// A new copy of the same concrete type.
    virtual boost::shared_ptr<CDistribution1D> Clone() const = 0;

    const std::vector<double>& GetRankArray() const { return m_rankTable; }
    /// The entry of the cell that holds the rank: index GetNumBins() × rank (in single
    /// precision, truncated), rank 1 giving the last entry.
    /// Throws std::out_of_range "Rank outside [0, 1]." for a rank outside [0, 1] or NaN, and
    /// "Rank table has no such entry." when the index lies past the table.
    double GetRankContent(float rank) const;
    /// The share of the distribution below x: 0 at and below LowerBound(), 1 at and above
    /// UpperBound(), linear within each cell; NaN for NaN.
    /// Throws std::logic_error for an unusable rank table (see the class).
    double GetRankOfX(double x) const;
    /// The value whose share is `rank`, the inverse of GetRankOfX: LowerBound() for 0,
    /// UpperBound() for 1, 0.0 for a rank below 0 or above 1, NaN for NaN. Across cells without
    /// weight it answers the start of the first cell whose entry reaches the rank.
    /// Throws std::logic_error for an unusable rank table (see the class).
    double GetXOfRank(double rank) const;
    /// A uniform draw from [0, 1): the calling thread's next 32-bit random value / 2^32.
    double GetRandomRank() const;

protected:
    std::vector<double>& GetRankArray();
    /// Throws std::out_of_range "Rank table has no such entry." for an index outside the table.
    void SetRankContent(int index, double value);
    /// Divides every entry by the last one, which then is 1; a last entry of 0 or not finite
    /// leaves the table as it is, and unusable. Derived classes call it once they have filled
    /// the table with cumulative weights; it lets the lookups search a non-decreasing table by
    /// bisection (the same cell as the stepwise search, found in logarithmic time).
    void FinishRankTable();

private:
    /// The checks shared by the lookups; answers GetNumBins().
    std::size_t UsableRankTableSize() const;

    std::vector<double> m_rankTable;
    /// Set by FinishRankTable when every entry is finite and none is below the one before;
    /// cleared by every other write to the table.
    bool m_rankTableSorted = false;
};
