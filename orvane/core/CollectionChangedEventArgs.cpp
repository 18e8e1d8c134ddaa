// CollectionChangedEventArgs: the constructors of the twelve forms of the record.
#include "orvane/core/CollectionChangedEventArgs.h"

#include <utility>

namespace Orvane::Utility
{

namespace
{
// Wraps a single item in a vector of its own, so the one-item constructors fill the same fields as
// the vector forms and a handler can loop over either. An empty `boost::any` still counts as an
// item: the result has size 1.
CollectionChangedEventArgs::Items One(const boost::any& item)
{
    CollectionChangedEventArgs::Items items;
    items.push_back(item);
    return items;
}
} // namespace

CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action)
    : m_action(action)
{
}

// The action is stored without being looked at, so the items land on the new side whatever it is.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const Items& items)
    : m_action(action), m_newItems(items)
{
}

CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const boost::any& item)
    : m_action(action), m_newItems(One(item))
{
}

// Unlike the one-item form with an index, this one stays on the new side for every action.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const Items& items, IndexType index)
    : m_action(action), m_newItems(items), m_newStartingIndex(index)
{
}

// The one constructor whose layout depends on the action, so the sides are filled in the body.
// With `Add` and index 3, the new side holds the item and starts at 3; with an action of value 1,
// the old side does, and the new side keeps its defaults.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const boost::any& item, IndexType index)
    : m_action(action)
{
    if (action == CollectionChangedAction::Add)
    {
        m_newItems = One(item);
        m_newStartingIndex = index;
    }
    else
    {
        m_oldItems = One(item);
        m_oldStartingIndex = index;
    }
}

CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const Items& newItems, const Items& oldItems)
    : m_action(action), m_newItems(newItems), m_oldItems(oldItems)
{
}

CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const boost::any& newItem,
                                                       const boost::any& oldItem)
    : m_action(action), m_newItems(One(newItem)), m_oldItems(One(oldItem))
{
}

// The index goes to the old side alone; `m_newStartingIndex` keeps its default, so a handler has
// to read the position from `m_oldStartingIndex`.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const Items& newItems, const Items& oldItems,
                                                       IndexType index)
    : m_action(action), m_newItems(newItems), m_oldItems(oldItems), m_oldStartingIndex(index)
{
}

CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const boost::any& newItem,
                                                       const boost::any& oldItem, IndexType index)
    : m_action(action), m_newItems(One(newItem)), m_oldItems(One(oldItem)),
      m_oldStartingIndex(index)
{
}

// Index 5 with old index 2 gives a new start of 5 and an old start of 2. The items are found in
// `m_oldItems` only, though both starts are set.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const Items& items, IndexType index,
                                                       IndexType oldIndex)
    : m_action(action), m_newStartingIndex(index), m_oldItems(items), m_oldStartingIndex(oldIndex)
{
}

// Both indices have the same type, so swapping them compiles: the new position comes first, the
// old one last.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedAction action,
                                                       const boost::any& item, IndexType index,
                                                       IndexType oldIndex)
    : m_action(action), m_newStartingIndex(index), m_oldItems(One(item)),
      m_oldStartingIndex(oldIndex)
{
}

// Copying clones the value held in each `boost::any`, so the cost grows with the items and a copy
// can throw.
CollectionChangedEventArgs::CollectionChangedEventArgs(const CollectionChangedEventArgs&) = default;
// Being noexcept lets a `std::vector` of records move them when it grows, rather than clone every
// item.
CollectionChangedEventArgs::CollectionChangedEventArgs(CollectionChangedEventArgs&&) noexcept =
    default;
CollectionChangedEventArgs&
CollectionChangedEventArgs::operator=(const CollectionChangedEventArgs&) = default;
CollectionChangedEventArgs&
CollectionChangedEventArgs::operator=(CollectionChangedEventArgs&&) noexcept = default;
CollectionChangedEventArgs::~CollectionChangedEventArgs() = default;

} // namespace Orvane::Utility
