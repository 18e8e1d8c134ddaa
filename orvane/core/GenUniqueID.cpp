// CGenUniqueID: construction with the process-wide count, order, text form and archive form.
#include "orvane/core/GenUniqueID.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/throw_exception.hpp>

#include <atomic>
#include <tuple>
#include <type_traits>

namespace Orvane::Utility
{

namespace
{

// Ids are created on any thread; an atomic increment hands out every count exactly once.
std::atomic<std::uint32_t> s_runningUpCount{0};

std::uint32_t NextRunningUpCount()
{
    return s_runningUpCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

auto GuidKey(const GUID& guid)
{
    return std::tie(guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                    guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

} // namespace

CGenUniqueID::CGenUniqueID()
    : m_userAssigned(false), m_number(0), m_guid(Platform::CreateGuid()),
      m_runningUpCountId(NextRunningUpCount())
{
}

CGenUniqueID::CGenUniqueID(std::uint32_t number, bool userAssigned)
    : m_userAssigned(userAssigned), m_number(number), m_guid{},
      m_runningUpCountId(NextRunningUpCount())
{
}

CGenUniqueID::CGenUniqueID(const GUID& guid, bool userAssigned, std::uint32_t number)
    : m_userAssigned(userAssigned), m_number(number), m_guid(guid),
      m_runningUpCountId(NextRunningUpCount())
{
}

CGenUniqueID::~CGenUniqueID() = default;

std::string CGenUniqueID::AsString() const
{
    return Platform::GuidToRegistryString(m_guid);
}

bool CGenUniqueID::operator==(const CGenUniqueID& other) const
{
    return m_userAssigned == other.m_userAssigned && m_number == other.m_number &&
           GuidKey(m_guid) == GuidKey(other.m_guid);
}

bool CGenUniqueID::operator==(std::uint32_t number) const
{
    return m_userAssigned && m_number == number;
}

bool CGenUniqueID::operator<(const CGenUniqueID& other) const
{
    // Both flags are consulted and every field breaks ties, so that sorted containers and
    // algorithms get a strict weak order whose equivalence is ==.
    if (m_userAssigned != other.m_userAssigned)
        return m_userAssigned;
    if (m_userAssigned)
        return std::tuple_cat(std::tie(m_number), GuidKey(m_guid)) <
               std::tuple_cat(std::tie(other.m_number), GuidKey(other.m_guid));
    return std::tuple_cat(GuidKey(m_guid), std::tie(m_number)) <
           std::tuple_cat(GuidKey(other.m_guid), std::tie(other.m_number));
}

template <class Archive>
void CGenUniqueID::serialize(Archive& archive, unsigned int /*version*/)
{
    archive& m_userAssigned;
    archive& m_number;
    archive& m_guid.Data1;
    archive& m_guid.Data2;
    archive& m_guid.Data3;
    // One token per byte; an array would add a count token to the stored form.
    for (std::uint8_t& byte : m_guid.Data4)
    {
        if constexpr (Archive::is_loading::value)
        {
            // Text archives read a byte through a wider integer and would keep only its low
            // bits; a token above 255 is damaged input, not a byte.
            unsigned short value = 0;
            archive& value;
            if (value > 0xFF)
                boost::serialization::throw_exception(boost::archive::archive_exception(
                    boost::archive::archive_exception::input_stream_error));
            byte = static_cast<std::uint8_t>(value);
        }
        else
            archive& byte;
    }
}

template ORVANE_API void CGenUniqueID::serialize(boost::archive::text_iarchive&, unsigned int);
template ORVANE_API void CGenUniqueID::serialize(boost::archive::text_oarchive&, unsigned int);

} // namespace Orvane::Utility
