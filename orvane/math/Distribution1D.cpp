// CDistribution1D: rank-table lookups and random ranks.
#include "orvane/math/Distribution1D.h"

#include "orvane/math/MathRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

// Converts between values and ranks through a table of cumulative shares, one entry per equal cell
// of the range. A derived class fills the table and then calls FinishRankTable, which scales it
// and decides whether lookups may bisect. GetRankOfX and GetXOfRank first check that the table is
// usable, then find a cell and interpolate linearly in it. The sorted flag ties both halves
// together: writing to the table clears it.
CDistribution1D::CDistribution1D(const std::string& name, const std::string& keyString)
    : CDistribution(name, keyString)
{
}

CDistribution1D::~CDistribution1D() = default;

std::vector<double>& CDistribution1D::GetRankArray()
{
    // Cleared on handing out the reference, since later writes through it go unnoticed; they must
    // be done before FinishRankTable sets the flag again.
    m_rankTableSorted = false;
    return m_rankTable;
}

void CDistribution1D::SetRankContent(int index, double value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_rankTable.size())
        throw std::out_of_range("Rank table has no such entry.");
    m_rankTableSorted = false;
    m_rankTable[static_cast<std::size_t>(index)] = value;
}

void CDistribution1D::FinishRankTable()
{
    m_rankTableSorted = false;
    if (m_rankTable.empty())
        return;
    const double total = m_rankTable.back();
    if (total == 0 || !std::isfinite(total))
        return;
    for (double& entry : m_rankTable)
        entry /= total;
    bool sorted = true;
    // NaN or infinite entries count as unsorted, because bisection needs a consistent order.
    for (std::size_t i = 0; i < m_rankTable.size() && sorted; ++i)
        sorted = std::isfinite(m_rankTable[i]) && (i == 0 || m_rankTable[i - 1] <= m_rankTable[i]);
    m_rankTableSorted = sorted;
}

std::size_t CDistribution1D::UsableRankTableSize() const
{
    const std::size_t n = GetNumBins();
    if (m_rankTable.empty() || m_rankTable.size() != n)
        throw std::logic_error("Distribution has no rank table.");
    const double last = m_rankTable.back();
    if (last == 0 || !std::isfinite(last))
        throw std::logic_error("Integral over range is zero.");
    return n;
}

double CDistribution1D::GetRankContent(float rank) const
{
    if (!(rank >= 0.0f && rank <= 1.0f))
        throw std::out_of_range("Rank outside [0, 1].");
    const std::size_t n = GetNumBins();
    std::size_t index = static_cast<std::size_t>(static_cast<float>(n) * rank);
    // Rank 1 (and a product rounded up to n) belongs to the last cell.
    if (n > 0 && index >= n)
        index = n - 1;
    if (index >= m_rankTable.size())
        throw std::out_of_range("Rank table has no such entry.");
    return m_rankTable[index];
}

double CDistribution1D::GetRankOfX(double x) const
{
    const std::size_t n = UsableRankTableSize();
    if (std::isnan(x))
        return x;
    const double lo = LowerBound();
    const double hi = UpperBound();
    if (x <= lo)
        return 0.0;
    if (x >= hi)
        return 1.0;
    const double w = (hi - lo) / static_cast<double>(n);
    // Rounding can push the quotient up to n for an x just below hi, hence the cap at the last
    // cell.
    const std::size_t i = std::min(static_cast<std::size_t>((x - lo) / w), n - 1);
    const double left = lo + static_cast<double>(i) * w;
    const double prev = i == 0 ? 0.0 : m_rankTable[i - 1];
    const double cur = m_rankTable[i];
    // The line through (left, prev) and (left + w, cur). On [0, 4] with entries 0.1, 0.3, 0.6, 1
    // and x = 2.5, i is 2 and the result is 0.9 - 1.2 + 0.75 = 0.45.
    return (prev * (left + w) - cur * left + (cur - prev) * x) / w;
}

double CDistribution1D::GetXOfRank(double rank) const
{
    const std::size_t n = UsableRankTableSize();
    if (std::isnan(rank))
        return rank;
    if (rank < 0.0 || rank > 1.0)
        return 0.0;
    const double lo = LowerBound();
    if (rank == 0.0)
        return lo;
    const double hi = UpperBound();
    if (rank == 1.0)
        return hi;
    const double w = (hi - lo) / static_cast<double>(n);
    const std::vector<double>& table = m_rankTable;

    // i is the first cell whose entry reaches the rank (the last cell when none does).
    std::size_t i = 0;
    if (table[0] < rank)
    {
        if (m_rankTableSorted)
        {
            i = static_cast<std::size_t>(std::lower_bound(table.begin(), table.end(), rank) -
                                         table.begin());
        }
        else
        {
            // Start at the cell the rank would hold in a uniform table and step from there.
            i = static_cast<std::size_t>(static_cast<std::int32_t>(static_cast<double>(n) * rank));
            i = std::min(i, n - 1);
            if (table[i] >= rank)
            {
                // Stepping down passes cells without weight: for entries 0.2, 0.5, 0.5, 1 and rank
                // 0.5 the start is cell 2 and the result cell 1, as bisection gives. Staying at 2
                // would make cur - prev zero below.
                while (i > 0 && table[i - 1] >= rank)
                    --i;
            }
            else
            {
                while (i < n - 1 && table[i] < rank)
                    ++i;
            }
        }
        i = std::min(i, n - 1);
    }
    const double left = lo + static_cast<double>(i) * w;
    const double prev = i == 0 ? 0.0 : table[i - 1];
    const double cur = table[i];
    // Solves the line of GetRankOfX for x: rank 0.45 in its example gives 0.75 / 0.3 = 2.5. In a
    // sorted table prev < rank <= cur holds here, so the divisor is positive.
    return (cur * left - prev * (left + w) + w * rank) / (cur - prev);
}

double CDistribution1D::GetRandomRank() const
{
    // A double holds every 32-bit integer exactly, so the largest draw stays below 1; single
    // precision would round it up to 1.
    return static_cast<double>(RandomInteger()) * (1.0 / 4294967296.0);
}
