// CCellStorageManager: dimensions and the choice of implementation.
#include "orvane/imported/CellStorageManager.h"

#include "orvane/imported/CellStorageManagerImpAssocVec.h"
#include "orvane/imported/CellStorageManagerImpVect.h"

#include <cmath>
#include <limits>

namespace
{

// A double converted to unsigned with a negative, NaN or too large value is undefined; a
// header whose upper bound lies below its lower one gives such extents.
std::uint32_t ClampCount(double value)
{
    if (!(value > 0.0))
        return 0;
    constexpr double max = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    if (value >= max)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::trunc(value));
}

} // namespace

template <class T, class Traits, class Policies>
CCellStorageManager<T, Traits, Policies>::CCellStorageManager() = default;

template <class T, class Traits, class Policies>
CCellStorageManager<T, Traits, Policies>::~CCellStorageManager()
{
    if (m_imp)
        m_imp->ClearCells();
}

template <class T, class Traits, class Policies>
void CCellStorageManager<T, Traits, Policies>::SetDimensions(const VECTOR3& extent)
{
    m_origin = VECTOR3();
    m_extent = extent;
    m_reserved0 = 0.0;
    m_reserved1 = 0.0;
    for (double& scale : m_scale)
        scale = 1.0;
    m_columnCount = ClampCount(extent.x);
    m_rowCount = ClampCount(extent.y);
    if (m_imp)
    {
        m_imp->ClearCells();
        m_imp.reset();
    }
    if (m_dense)
        m_imp = new CCellStorageManagerImpVect<T, Traits, Policies>(m_columnCount, m_rowCount);
    else
        m_imp = new CCellStorageManagerImpAssocVec<T, Traits, Policies>(m_columnCount, m_rowCount);
}

template class CCellStorageManager<float, CFloatCellTraits, CFloatCellPolicies>;
