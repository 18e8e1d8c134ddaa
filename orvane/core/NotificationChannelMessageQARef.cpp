// The out-of-line parts of CNotificationChannelMessageQARef.
#include "orvane/core/NotificationChannelMessageQARef.h"

namespace Orvane::Utility::Notification
{

// Builds and resets the reference to a checked object, using the int 0 as the placeholder for "no
// object".
CNotificationChannelMessageQARef::CNotificationChannelMessageQARef()
    : m_object(0), m_subObject(0), m_action(ActionNone)
{
}

CNotificationChannelMessageQARef::CNotificationChannelMessageQARef(const boost::any& object,
                                                                   const std::string& objectName,
                                                                   const Action& action)
    : m_object(object), m_objectName(objectName), m_subObject(0), m_action(action)
{
}

CNotificationChannelMessageQARef::~CNotificationChannelMessageQARef() = default;

void CNotificationChannelMessageQARef::ResetObjects()
{
    // Assigning 0 stores an int and releases the held value; the boost::any is not empty
    // afterwards, so empty() cannot detect a reset.
    m_object = 0;
    m_subObject = 0;
}

} // namespace Orvane::Utility::Notification
