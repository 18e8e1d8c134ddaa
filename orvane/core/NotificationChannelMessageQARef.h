// CNotificationChannelMessageQARef: the object under a quality check, carried in error reports.
#pragma once

#include "orvane/Export.h"

#include <boost/any.hpp>

#include <cstdint>
#include <string>

namespace Orvane::Utility::Notification
{

/// Names the object (and optionally a part of it) under a quality check and the action the host
/// should take; a check that reports a finding sets the action to 0 and posts an error report
/// whose source holds the shared pointer to this reference.
/// Not thread-safe: one thread at a time per object.
class ORVANE_API CNotificationChannelMessageQARef
{
public:
    /// What the host should do about a finding; values other than 0 are the host's.
    enum Action : std::uint32_t
    {
        /// Report only: what the library's checks set before posting a finding.
        ActionNone = 0,
    };

    /// Object and sub-object hold the int 0, names empty, action 0.
    CNotificationChannelMessageQARef();
    /// Copies the object and stores the name and the action; the sub-object holds the int 0.
    CNotificationChannelMessageQARef(const boost::any& object, const std::string& objectName,
                                     const Action& action);
    CNotificationChannelMessageQARef(const CNotificationChannelMessageQARef&) = default;
    CNotificationChannelMessageQARef& operator=(const CNotificationChannelMessageQARef&) = default;
    ~CNotificationChannelMessageQARef();

    const boost::any& GetObject() const { return m_object; }
    const std::string& GetObjectName() const { return m_objectName; }
    void SetObjectName(const std::string& objectName) { m_objectName = objectName; }

    const boost::any& GetSubObject() const { return m_subObject; }
    const std::string& GetSubObjectName() const { return m_subObjectName; }
    void SetSubObjectName(const std::string& subObjectName) { m_subObjectName = subObjectName; }

    const Action& GetAction() const { return m_action; }
    void SetAction(const Action& action) { m_action = action; }

    /// Object and sub-object hold the int 0 again; names and action stay.
    void ResetObjects();

private:
    boost::any m_object;
    std::string m_objectName;
    boost::any m_subObject;
    std::string m_subObjectName;
    Action m_action;
};

} // namespace Orvane::Utility::Notification
