// CGenUniqueID: an identity value of a number, a GUID and a user-assigned flag, with a running
// count.
#pragma once

#include "orvane/Export.h"
#include "orvane/platform/Guid.h"

#include <cstdint>
#include <string>

namespace boost::serialization
{
class access;
} // namespace boost::serialization

namespace Orvane::Utility
{

/// An id made of a user-assigned flag, a number and a GUID. A default id gets a new random GUID;
/// an id built from a number has an all-zero GUID. Every id built by a constructor other than the
/// copy constructor also takes the next value of a process-wide counter as its running-up count
/// id (the first id of the process gets 1; the counter wraps after 4294967295).
///
/// Ids are written to and read from Boost text archives as thirteen tokens: the flag, the
/// number, Data1, Data2, Data3 and the eight bytes of Data4 as decimals. The running-up count
/// id is not stored.
/// Thread-safe to create on several threads at once (the counter is atomic); one object is
/// not to be changed on two threads at once.
class ORVANE_API CGenUniqueID
{
public:
    /// Not user-assigned, number 0, a new random GUID.
    CGenUniqueID();
    /// The given number and flag, an all-zero GUID.
    CGenUniqueID(std::uint32_t number, bool userAssigned);
    /// The given GUID, flag and number.
    CGenUniqueID(const GUID& guid, bool userAssigned, std::uint32_t number);
    /// Copies all fields, the running-up count id included; the counter does not move.
    CGenUniqueID(const CGenUniqueID&) = default;
    CGenUniqueID& operator=(const CGenUniqueID&) = default;
    ~CGenUniqueID();

    bool IsUserAssigned() const { return m_userAssigned; }
    std::uint32_t GetRunningUpCountId() const { return m_runningUpCountId; }

    /// The GUID in registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters,
    /// upper case); the flag and the numbers do not appear in it.
    std::string AsString() const;

    /// Flags, numbers and GUIDs equal; the running-up count ids are not compared.
    bool operator==(const CGenUniqueID& other) const;
    /// True when this id is user-assigned and has this number.
    bool operator==(std::uint32_t number) const;
    /// A strict weak order: user-assigned ids come first, ordered by number and then GUID; the
    /// other ids follow, ordered by GUID and then number. Ids that are equal under == are the
    /// equivalent ones.
    bool operator<(const CGenUniqueID& other) const;

private:
    friend class boost::serialization::access;

    /// Instantiated for boost::archive::text_iarchive and text_oarchive. Reading throws
    /// boost::archive::archive_exception (input_stream_error) when an item is missing or is not
    /// a value of its type (a Data4 byte above 255 included); the id may then hold the items
    /// read before.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    bool m_userAssigned;
    std::uint32_t m_number;
    GUID m_guid;
    std::uint32_t m_runningUpCountId;
};

} // namespace Orvane::Utility
