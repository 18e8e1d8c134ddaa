// CCellStorageManager: the geometry of a two-dimensional cell store and its implementation.
#pragma once

#include "orvane/Export.h"
#include "orvane/imported/CellStorageManagerImp.h"
#include "orvane/imported/Vector3.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

/// A two-dimensional store of cells with its size: `SetDimensions` fixes the column and row
/// counts and creates an empty implementation (the dense one unless the dense flag is cleared),
/// through which every cell is reached. A new manager has no implementation, hence no cells:
/// check `GetImp()` before reaching a cell. Managers are not copied (a copy would share and
/// clear one set of cells). The library holds the instance over float.
/// Not thread-safe: one thread at a time per manager.
template <class T, class Traits, class Policies>
class ORVANE_API CCellStorageManager
{
public:
    using Imp = CCellStorageManagerImp<T, Traits, Policies>;

    /// No implementation, 0 columns and rows, dense.
    CCellStorageManager();
    CCellStorageManager(const CCellStorageManager&) = delete;
    CCellStorageManager& operator=(const CCellStorageManager&) = delete;
    /// Clears the cells of the implementation, then drops the reference to it.
    virtual ~CCellStorageManager();

    /// Origin (0, 0, 0), the given extent, scales 1.0; columns and rows are extent.x and
    /// extent.y truncated toward zero, a negative or NaN extent giving 0 (and one beyond
    /// 4294967295 giving 4294967295). Any earlier implementation loses its cells and is
    /// replaced by a new empty one of those dimensions.
    /// Throws std::bad_alloc when the new store cannot be had; the manager then has none.
    void SetDimensions(const VECTOR3& extent);

    std::uint32_t GetColumnCount() const { return m_columnCount; }
    std::uint32_t GetRowCount() const { return m_rowCount; }
    /// The implementation, null until `SetDimensions`.
    Imp* GetImp() const { return m_imp.get(); }
    const VECTOR3& GetOrigin() const { return m_origin; }
    const VECTOR3& GetExtent() const { return m_extent; }
    /// True (the default) when `SetDimensions` creates the dense store.
    bool IsDense() const { return m_dense; }

private:
    VECTOR3 m_origin;
    VECTOR3 m_extent;
    double m_reserved0 = 0.0;
    double m_reserved1 = 0.0;
    std::uint32_t m_columnCount = 0;
    std::uint32_t m_rowCount = 0;
    double m_scale[4] = {1.0, 1.0, 0.0, 0.0};
    bool m_dense = true;
    boost::intrusive_ptr<Imp> m_imp;
};

extern template class CCellStorageManager<float, CFloatCellTraits, CFloatCellPolicies>;

/// The library's float cell store.
using CFloatCellStorageManager = CCellStorageManager<float, CFloatCellTraits, CFloatCellPolicies>;
