// CPropertyMap: ordinary sorted maps, one per key and value type pair, found by the two types.
#pragma once

#include "orvane/Export.h"

#include <boost/any.hpp>
#include <boost/container/flat_set.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <exception>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>

namespace Orvane::Utility
{

/// Raised when a property map holds no map for a key type (or holds one of another class).
/// Thread-compatible.
struct ORVANE_API BadPropertyMap : public std::exception
{
    /// `what` returns `message`.
    explicit BadPropertyMap(const std::string& message);
    BadPropertyMap(const BadPropertyMap&) = default;
    BadPropertyMap& operator=(const BadPropertyMap&) = default;
    ~BadPropertyMap() override;
    const char* what() const noexcept override;

    /// The exception for a missing map of the key type `keyType`: its text is
    /// "No property map found for key: " followed by the key type's run-time name.
    /// Throws only on allocation failure. Thread-safe.
    static BadPropertyMap ForKeyType(const std::type_info& keyType);

private:
    std::string m_message;
};

/// The typed map of one (key, value) pair of a `CPropertyMap` behind an interface that needs
/// neither type. Thread-compatible.
class ORVANE_API MapAdaptorBase
{
public:
    virtual ~MapAdaptorBase();
    /// The type key under which the adaptor is filed (see `MakePropertyMapTypeKey`).
    virtual std::string GetTypeKey() const = 0;
    /// Erases the entry whose key the any holds, when it holds a key of the map's key type.
    virtual void EraseKey(boost::any key) = 0;
    /// Inserts every key into the set that the any points to, when it holds a non-null
    /// `boost::container::flat_set<K>*` of the map's key type.
    virtual void CollectKeys(boost::any keys) = 0;
};

/// The type key of a (key, value) pair: the key type's run-time name, a colon, the value
/// type's. Throws only on allocation failure. Thread-safe.
ORVANE_API std::string MakePropertyMapTypeKey(const std::type_info& keyType,
                                              const std::type_info& valueType);

/// The adaptor of the typed map that `MapPtr` (a `boost::shared_ptr` to a `std::map`) points to.
/// Compiled into each user; nothing of it is exported. Thread-compatible.
template <class MapPtr>
class AssociativePropertyMapPtrAdaptor : public MapAdaptorBase
{
public:
    using MapType = typename MapPtr::element_type;
    using KeyType = typename MapType::key_type;
    using ValueType = typename MapType::mapped_type;

    explicit AssociativePropertyMapPtrAdaptor(MapPtr map) : m_map(std::move(map)) {}

    std::string GetTypeKey() const override
    {
        return MakePropertyMapTypeKey(typeid(KeyType), typeid(ValueType));
    }

    void EraseKey(boost::any key) override
    {
        if (const KeyType* k = boost::any_cast<KeyType>(&key))
        {
            m_map->erase(*k);
        }
    }

    void CollectKeys(boost::any keys) override
    {
        using SetPtr = boost::container::flat_set<KeyType>*;
        if (SetPtr const* target = boost::any_cast<SetPtr>(&keys))
        {
            if (*target != nullptr)
            {
                for (const auto& entry : *m_map)
                {
                    (*target)->insert(entry.first);
                }
            }
        }
    }

    /// The typed map.
    MapType& Map() { return *m_map; }
    const MapType& Map() const { return *m_map; }

private:
    MapPtr m_map;
};

/// A heterogeneous container of sorted maps, one for each (K, V) pair used with it. Copies
/// share one index and every typed map in it.
///
/// Not thread-safe: lookups of keys that are present may run side by side, but `GetMap`,
/// `SetValue` and a `GetValue` of an absent key change the maps and need exclusive use.
class ORVANE_API CPropertyMap
{
public:
    template <class K, class V>
    using AdaptorPtr =
        boost::shared_ptr<AssociativePropertyMapPtrAdaptor<boost::shared_ptr<std::map<K, V>>>>;

    CPropertyMap();
    virtual ~CPropertyMap();
    CPropertyMap(const CPropertyMap&) = default;
    CPropertyMap& operator=(const CPropertyMap&) = default;

    /// The adaptor of (K, V), created empty when absent; an empty pointer when the adaptor filed
    /// under the pair's key is of another class.
    template <class K, class V>
    AdaptorPtr<K, V> GetMap()
    {
        using Adaptor = typename AdaptorPtr<K, V>::element_type;
        const std::string key = MakePropertyMapTypeKey(typeid(K), typeid(V));
        auto found = m_index->find(key);
        if (found != m_index->end())
        {
            return boost::dynamic_pointer_cast<Adaptor>(found->second);
        }
        auto adaptor = boost::make_shared<Adaptor>(boost::make_shared<std::map<K, V>>());
        (*m_index)[key] = adaptor;
        return adaptor;
    }

    /// The adaptor of (K, V), or an empty pointer; creates nothing.
    template <class K, class V>
    AdaptorPtr<K, V> FindMap() const
    {
        using Adaptor = typename AdaptorPtr<K, V>::element_type;
        auto found = m_index->find(MakePropertyMapTypeKey(typeid(K), typeid(V)));
        if (found == m_index->end())
        {
            return AdaptorPtr<K, V>();
        }
        return boost::dynamic_pointer_cast<Adaptor>(found->second);
    }

    /// Stores the value under the key, replacing any value there.
    /// \throws BadPropertyMap when the pair's adaptor is of another class; nothing is stored.
    template <class K, class V>
    void SetValue(const K& key, const V& value)
    {
        auto map = GetMap<K, V>();
        if (!map)
        {
            throw BadPropertyMap::ForKeyType(typeid(K));
        }
        map->Map()[key] = value;
    }

    /// A copy of the value under the key; an absent key of a known pair gets a default value
    /// inserted and returned.
    /// \throws BadPropertyMap "No property map found for key: <K>" when the pair was never set.
    template <class K, class V>
    V GetValue(const K& key) const
    {
        auto map = FindMap<K, V>();
        if (!map)
        {
            throw BadPropertyMap::ForKeyType(typeid(K));
        }
        return map->Map()[key];
    }

private:
    using Index = std::map<std::string, boost::shared_ptr<MapAdaptorBase>>;
    boost::shared_ptr<Index> m_index;
};

} // namespace Orvane::Utility
