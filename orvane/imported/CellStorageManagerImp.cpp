// CCellStorageManagerImp: the accesses shared by both cell stores.
#include "orvane/imported/CellStorageManagerImp.h"

// Routes cell reads and cell creation into the one virtual AccessCell, whose noCreate flag
// separates the two. A concrete store supplies AccessCell, ClearCells and ForEachCell and owns the
// cells, while the base holds only the dimensions. The iteration calls answer null here, so a
// store that can be walked overrides them.
CCellVisitor::~CCellVisitor() = default;

// Both parameters have the same type, columns first, while the members are declared rows first, so
// swapped arguments would compile unnoticed.
template <class T, class Traits, class Policies>
CCellStorageManagerImp<T, Traits, Policies>::CCellStorageManagerImp(std::uint32_t columnCount,
                                                                    std::uint32_t rowCount)
    : m_rowCount(rowCount), m_columnCount(columnCount)
{
}

template <class T, class Traits, class Policies>
CCellStorageManagerImp<T, Traits, Policies>::~CCellStorageManagerImp() = default;

template <class T, class Traits, class Policies>
const T* CCellStorageManagerImp<T, Traits, Policies>::GetCell(std::uint32_t x,
                                                              std::uint32_t y) const
{
    // A lookup without creation changes no cell; the sparse store only moves its remembered
    // position, which is not part of the store's value.
    return const_cast<CCellStorageManagerImp*>(this)->AccessCell(x, y, true);
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImp<T, Traits, Policies>::GetCell(std::uint32_t x, std::uint32_t y)
{
    return AccessCell(x, y, true);
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImp<T, Traits, Policies>::GetOrCreateCell(std::uint32_t x, std::uint32_t y)
{
    // False for noCreate lets the store add a missing cell; coordinates outside it still give
    // null.
    return AccessCell(x, y, false);
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImp<T, Traits, Policies>::NextCell(std::uint32_t, std::uint32_t&,
                                                         std::uint32_t&)
{
    return nullptr;
}

template <class T, class Traits, class Policies>
T* CCellStorageManagerImp<T, Traits, Policies>::IterateNextCell(std::uint32_t, std::uint32_t&,
                                                                std::uint32_t&)
{
    return nullptr;
}

template class CCellStorageManagerImp<float, CFloatCellTraits, CFloatCellPolicies>;
