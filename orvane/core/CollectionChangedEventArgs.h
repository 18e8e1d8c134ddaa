// CollectionChangedEventArgs: what changed in a collection, as its change event hands it out.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/UnsignedInteger.h"

#include <boost/any.hpp>
#include <boost/container/vector.hpp>

#include <cstdint>

namespace Orvane::Utility
{

/// The kind of a collection change: one 32-bit value. `Add` (0) is the one value the library
/// tells apart; the host gives the others (any value of the underlying type may be stored).
/// A plain value.
struct CollectionChangedAction
{
    enum Value : std::int32_t
    {
        Add = 0,
    };

    constexpr CollectionChangedAction(Value value = Add) noexcept : m_value(value) {}

    friend constexpr bool operator==(CollectionChangedAction a, CollectionChangedAction b) noexcept
    {
        return a.m_value == b.m_value;
    }
    friend constexpr bool operator!=(CollectionChangedAction a, CollectionChangedAction b) noexcept
    {
        return a.m_value != b.m_value;
    }

    Value m_value;
};

/// The record a collection's change event hands to its handlers: the action, the new items with
/// the index where they start, and the old items with theirs. An index not given is the invalid
/// (all-ones) value, item vectors not given are empty.
///
/// The constructors fill the record as follows (item: one item, items: a vector of them):
/// - (action): everything empty and invalid;
/// - (action, items) and (action, item): new items only;
/// - (action, items, index): new items starting at index;
/// - (action, item, index): for `Add` the new item starting at index, for any other action the
///   old item starting at index (the new side stays empty and invalid);
/// - (action, new items, old items) and (action, new item, old item): both sides, no index;
/// - (action, new items, old items, index) and (action, new item, old item, index): both sides,
///   the index is the old starting index;
/// - (action, items, index, old index) and (action, item, index, old index): the items go to the
///   old side, starting at old index; the new side has no items and starts at index.
/// An index is passed as an `IndexType`: a plain integer there is as near to a `boost::any` as
/// to the index, so write `IndexType(3)`.
/// Nothing throws but std::bad_alloc and what copying the items throws.
/// Thread-compatible.
struct ORVANE_API CollectionChangedEventArgs
{
    using Items = boost::container::vector<boost::any>;
    using IndexType = Orvane::Math::UnsignedInteger<std::uint64_t>;

    explicit CollectionChangedEventArgs(CollectionChangedAction action);
    CollectionChangedEventArgs(CollectionChangedAction action, const Items& items);
    CollectionChangedEventArgs(CollectionChangedAction action, const boost::any& item);
    CollectionChangedEventArgs(CollectionChangedAction action, const Items& items, IndexType index);
    CollectionChangedEventArgs(CollectionChangedAction action, const boost::any& item,
                               IndexType index);
    CollectionChangedEventArgs(CollectionChangedAction action, const Items& newItems,
                               const Items& oldItems);
    CollectionChangedEventArgs(CollectionChangedAction action, const boost::any& newItem,
                               const boost::any& oldItem);
    CollectionChangedEventArgs(CollectionChangedAction action, const Items& newItems,
                               const Items& oldItems, IndexType index);
    CollectionChangedEventArgs(CollectionChangedAction action, const boost::any& newItem,
                               const boost::any& oldItem, IndexType index);
    CollectionChangedEventArgs(CollectionChangedAction action, const Items& items, IndexType index,
                               IndexType oldIndex);
    CollectionChangedEventArgs(CollectionChangedAction action, const boost::any& item,
                               IndexType index, IndexType oldIndex);

    CollectionChangedEventArgs(const CollectionChangedEventArgs&);
    /// Takes over both item vectors; copies the indices.
    CollectionChangedEventArgs(CollectionChangedEventArgs&&) noexcept;
    CollectionChangedEventArgs& operator=(const CollectionChangedEventArgs&);
    CollectionChangedEventArgs& operator=(CollectionChangedEventArgs&&) noexcept;
    ~CollectionChangedEventArgs();

    CollectionChangedAction m_action;
    Items m_newItems;
    IndexType m_newStartingIndex;
    Items m_oldItems;
    IndexType m_oldStartingIndex;
};

} // namespace Orvane::Utility
