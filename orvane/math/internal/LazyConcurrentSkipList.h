// LazyConcurrentSkipList: an ordered map with lock-free lookups and per-node locks for changes.
#pragma once

#include "orvane/math/internal/RandomGenerator.h"

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/atomic_shared_ptr.hpp>
#include <boost/thread/lock_types.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Orvane::Utility::Detail
{

/// The arguments of a skip list: key, value, key order, allocator, the highest level index and a
/// number that is carried but not used.
template <typename KeyT, typename ValueT, typename CompareT, typename AllocatorT, int MaxLevelV,
          int LastV>
struct AssociativeMapTraits
{
    using Key = KeyT;
    using Value = ValueT;
    using Compare = CompareT;
    using Allocator = AllocatorT;
    static constexpr int MaxLevel = MaxLevelV;
    static constexpr int Last = LastV;
};

template <typename Traits>
struct SkipListNode
{
    using Key = typename Traits::Key;

    template <typename Value>
    struct Node
    {
        enum Kind : std::uint8_t
        {
            Head = 0,
            Entry = 1,
            Tail = 2
        };

        Node(Kind k, const Key& keyIn, const Value& valueIn, int top)
            : kind(k), key(keyIn), value(valueIn), forward(static_cast<std::size_t>(top) + 1),
              topLevel(top)
        {
        }

        // Links are read by lookups without a lock while writers replace them, so each one is
        // loaded and stored as a whole.
        using Link = boost::atomic_shared_ptr<Node>;

        boost::shared_ptr<Node> Next(int level) const
        {
            return forward[static_cast<std::size_t>(level)].load();
        }
        void SetNext(int level, const boost::shared_ptr<Node>& node)
        {
            forward[static_cast<std::size_t>(level)].store(node);
        }

        const Kind kind;
        const Key key;
        Value value;
        std::vector<Link> forward;
        std::atomic<bool> marked{false};
        std::atomic<bool> fullyLinked{false};
        const std::int32_t topLevel;
        boost::recursive_mutex lock;
    };
};

/// An ordered associative container with unique keys that many threads may search and change at
/// once. Lookups and iteration take no lock; `Insert` and `Erase` lock only the nodes whose links
/// they change. Erased entries stay alive while an iterator still holds them.
/// Thread-safe.
template <typename Traits, typename Value = typename Traits::Value>
class LazyConcurrentSkipList
{
public:
    using Key = typename Traits::Key;
    using Compare = typename Traits::Compare;
    using Node = typename SkipListNode<Traits>::template Node<Value>;
    using NodePtr = boost::shared_ptr<Node>;
    static constexpr int MaxLevel = Traits::MaxLevel;
    static constexpr int Levels = MaxLevel + 1;

    using NodeAllocator =
        typename std::allocator_traits<typename Traits::Allocator>::template rebind_alloc<Node>;

    /// Destroys and frees a node through the node allocator.
    struct Deallocator
    {
        NodeAllocator allocator;
        void operator()(Node* node)
        {
            std::allocator_traits<NodeAllocator>::destroy(allocator, node);
            std::allocator_traits<NodeAllocator>::deallocate(allocator, node, 1);
        }
    };

    /// A position: a shared hold on a node; the end position is the tail sentinel.
    class Iterator
    {
    public:
        Iterator() = default;
        explicit Iterator(NodePtr node) : m_node(std::move(node)) {}

        const Key& GetKey() const { return m_node->key; }
        Value& GetValue() const { return m_node->value; }
        const NodePtr& GetNode() const { return m_node; }

        /// Moves to the level-0 successor; stays at the tail (or when empty).
        Iterator& operator++()
        {
            if (m_node && m_node->kind != Node::Tail)
            {
                NodePtr next = m_node->Next(0);
                if (next)
                    m_node = std::move(next);
            }
            return *this;
        }

        bool operator==(const Iterator& other) const { return m_node == other.m_node; }
        bool operator!=(const Iterator& other) const { return m_node != other.m_node; }

    private:
        NodePtr m_node;
    };

    explicit LazyConcurrentSkipList(
        const Compare& compare = Compare(),
        const typename Traits::Allocator& allocator = typename Traits::Allocator())
        : m_compare(compare), m_allocator(allocator), m_levels(MaxLevel)
    {
        m_head = MakeNode(Node::Head, Key(), Value(), MaxLevel);
        m_tail = MakeNode(Node::Tail, Key(), Value(), MaxLevel);
        for (int level = 0; level < Levels; ++level)
            m_head->SetNext(level, m_tail);
    }

    LazyConcurrentSkipList(const LazyConcurrentSkipList&) = delete;
    LazyConcurrentSkipList& operator=(const LazyConcurrentSkipList&) = delete;

    ~LazyConcurrentSkipList()
    {
        Clear();
        for (int level = 0; level < Levels; ++level)
            m_head->SetNext(level, NodePtr());
    }

    /// The entry with an equal key, or `End()`.
    Iterator Find(const Key& key) const
    {
        std::array<NodePtr, Levels> preds;
        std::array<NodePtr, Levels> succs;
        const int found = Search(key, preds, succs);
        if (found == -1)
            return End();
        const NodePtr& node = succs[static_cast<std::size_t>(found)];
        if (node && node->fullyLinked.load() && !node->marked.load())
            return Iterator(node);
        return End();
    }

    /// Adds the entry unless the key is present; the bool tells whether it was added. With the
    /// key present the result is the existing entry and the given value is dropped.
    std::pair<Iterator, bool> Insert(const std::pair<Key, Value>& entry)
    {
        const int topLevel = DrawLevel();
        std::array<NodePtr, Levels> preds;
        std::array<NodePtr, Levels> succs;
        std::vector<boost::unique_lock<boost::recursive_mutex>> locks;
        locks.reserve(static_cast<std::size_t>(topLevel) + 1);
        for (;;)
        {
            const int found = Search(entry.first, preds, succs);
            if (found != -1)
            {
                const NodePtr existing = succs[static_cast<std::size_t>(found)];
                if (!existing)
                    return {End(), false};
                if (!existing->marked.load())
                {
                    // Another thread may still be linking it; it becomes visible shortly.
                    while (!existing->fullyLinked.load())
                        std::this_thread::yield();
                    return {Iterator(existing), false};
                }
                continue;
            }

            bool valid = true;
            for (int level = 0; valid && level <= topLevel; ++level)
            {
                const NodePtr& pred = preds[static_cast<std::size_t>(level)];
                const NodePtr& succ = succs[static_cast<std::size_t>(level)];
                locks.emplace_back(pred->lock);
                valid = !pred->marked.load() && succ && !succ->marked.load() &&
                        pred->Next(level) == succ;
            }
            if (!valid)
            {
                locks.clear();
                continue;
            }

            NodePtr node = MakeNode(Node::Entry, entry.first, entry.second, topLevel);
            for (int level = 0; level <= topLevel; ++level)
                node->SetNext(level, succs[static_cast<std::size_t>(level)]);
            for (int level = 0; level <= topLevel; ++level)
                preds[static_cast<std::size_t>(level)]->SetNext(level, node);
            node->fullyLinked.store(true);
            return {Iterator(node), true};
        }
    }

    /// Removes the entry with an equal key; the result is the entry that followed it, or `End()`
    /// when nothing was removed.
    Iterator Erase(const Key& key)
    {
        std::array<NodePtr, Levels> preds;
        std::array<NodePtr, Levels> succs;
        NodePtr victim;
        boost::unique_lock<boost::recursive_mutex> victimLock;
        bool isMarked = false;
        int topLevel = -1;
        std::vector<boost::unique_lock<boost::recursive_mutex>> locks;
        locks.reserve(Levels);
        for (;;)
        {
            const int found = Search(key, preds, succs);
            if (!isMarked)
            {
                if (found == -1)
                    return End();
                const NodePtr& candidate = succs[static_cast<std::size_t>(found)];
                if (!candidate || !candidate->fullyLinked.load() || candidate->topLevel != found ||
                    candidate->marked.load())
                    return End();
                victim = candidate;
                topLevel = victim->topLevel;
                victimLock = boost::unique_lock<boost::recursive_mutex>(victim->lock);
                if (victim->marked.load())
                    return End();
                victim->marked.store(true);
                isMarked = true;
            }

            bool valid = true;
            for (int level = 0; valid && level <= topLevel; ++level)
            {
                const NodePtr& pred = preds[static_cast<std::size_t>(level)];
                locks.emplace_back(pred->lock);
                valid = !pred->marked.load() && pred->Next(level) == victim;
            }
            if (!valid)
            {
                locks.clear();
                continue;
            }

            for (int level = topLevel; level >= 0; --level)
                preds[static_cast<std::size_t>(level)]->SetNext(level, victim->Next(level));
            return Iterator(victim->Next(0));
        }
    }

    /// The first entry, or `End()` when there is none.
    Iterator Begin() const
    {
        NodePtr first = m_head->Next(0);
        if (!first || first->kind == Node::Tail)
            return End();
        return Iterator(first);
    }

    /// The tail sentinel.
    Iterator End() const { return Iterator(m_tail); }

    /// Removes every entry, front to back.
    void Clear()
    {
        Iterator it = Begin();
        const Iterator end = End();
        while (it != end)
        {
            Iterator next = it;
            ++next;
            Erase(it.GetKey());
            it = next;
        }
    }

    /// Checks the structure of a list that no thread changes at the moment: ascending keys at
    /// every level, each level a subsequence of the one below, every entry fully linked,
    /// unmarked and reachable at each of its levels, and the tail at the end of every level.
    bool IsWellFormed() const
    {
        std::vector<NodePtr> bottom;
        for (NodePtr node = m_head->Next(0); node && node->kind == Node::Entry;
             node = node->Next(0))
            bottom.push_back(node);
        for (std::size_t i = 0; i < bottom.size(); ++i)
        {
            if (!bottom[i]->fullyLinked.load() || bottom[i]->marked.load())
                return false;
            if (i > 0 && !m_compare(bottom[i - 1]->key, bottom[i]->key))
                return false;
        }
        for (int level = 0; level < Levels; ++level)
        {
            std::size_t index = 0;
            NodePtr node = m_head->Next(level);
            for (; node && node->kind == Node::Entry; node = node->Next(level))
            {
                while (index < bottom.size() && bottom[index] != node)
                {
                    if (bottom[index]->topLevel >= level)
                        return false;
                    ++index;
                }
                if (index == bottom.size())
                    return false;
                ++index;
            }
            for (; index < bottom.size(); ++index)
                if (bottom[index]->topLevel >= level)
                    return false;
            if (node != m_tail)
                return false;
        }
        return true;
    }

private:
    NodePtr MakeNode(typename Node::Kind kind, const Key& key, const Value& value, int topLevel)
    {
        NodeAllocator allocator(m_allocator);
        Node* raw = std::allocator_traits<NodeAllocator>::allocate(allocator, 1);
        try
        {
            std::allocator_traits<NodeAllocator>::construct(allocator, raw, kind, key, value,
                                                            topLevel);
        }
        catch (...)
        {
            std::allocator_traits<NodeAllocator>::deallocate(allocator, raw, 1);
            throw;
        }
        return NodePtr(raw, Deallocator{allocator}, allocator);
    }

    int DrawLevel()
    {
        // One generator for the list: concurrent inserts take turns drawing from it.
        std::lock_guard<std::mutex> guard(m_levelMutex);
        return static_cast<int>(m_levels());
    }

    /// Fills the predecessors and successors of the key at every level; the highest level at
    /// which an entry with an equal key was reached, or -1.
    int Search(const Key& key, std::array<NodePtr, Levels>& preds,
               std::array<NodePtr, Levels>& succs) const
    {
        int found = -1;
        NodePtr pred = m_head;
        for (int level = MaxLevel; level >= 0; --level)
        {
            NodePtr curr = pred->Next(level);
            while (curr && (curr->kind == Node::Head ||
                            (curr->kind == Node::Entry && m_compare(curr->key, key))))
            {
                pred = curr;
                curr = pred->Next(level);
            }
            if (found == -1 && curr && curr->kind == Node::Entry && !m_compare(key, curr->key))
                found = level;
            preds[static_cast<std::size_t>(level)] = pred;
            succs[static_cast<std::size_t>(level)] = std::move(curr);
        }
        return found;
    }

    Compare m_compare;
    typename Traits::Allocator m_allocator;
    NodePtr m_head;
    NodePtr m_tail;
    std::mutex m_levelMutex;
    RandomSelection::RandomGenerator<boost::random::mt19937, boost::uniform_int<std::uint32_t>>
        m_levels;
};

} // namespace Orvane::Utility::Detail
