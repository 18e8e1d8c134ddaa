// The out-of-line parts of CPropertyMap: its index, type keys and exception.
#include "orvane/core/PropertyMap.h"

namespace Orvane::Utility
{

BadPropertyMap::BadPropertyMap(const std::string& message) : m_message(message) {}

BadPropertyMap::~BadPropertyMap() = default;

const char* BadPropertyMap::what() const noexcept
{
    // The pointer holds only while this exception lives and is not assigned to.
    return m_message.c_str();
}

BadPropertyMap BadPropertyMap::ForKeyType(const std::type_info& keyType)
{
    return BadPropertyMap(std::string("No property map found for key: ") + keyType.name());
}

MapAdaptorBase::~MapAdaptorBase() = default;

std::string MakePropertyMapTypeKey(const std::type_info& keyType, const std::type_info& valueType)
{
    // Key type first: int and double give "i:d" with GCC's type names, the swapped pair "d:i", so
    // the two get separate maps.
    std::string key = keyType.name();
    key += ':';
    key += valueType.name();
    return key;
}

// Allocated up front because GetMap and FindMap dereference the index without a null check.
CPropertyMap::CPropertyMap() : m_index(boost::make_shared<Index>()) {}

CPropertyMap::~CPropertyMap() = default;

} // namespace Orvane::Utility
