// CNotificationChannelMessageReport and MessageFormat: a text report with its source object.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageBase.h"

#include <boost/any.hpp>

#include <cstdint>
#include <string>

namespace Orvane::Utility::Notification
{

/// How the host's handlers may present a report; the library stores it and never reads it.
enum MessageFormat : std::uint32_t
{
    /// Every report the library posts, except the one below.
    MessageFormatText = 0,
    /// A report the host should bring to the user's attention (the session log's creation error).
    MessageFormatAlert = 2,
};

/// A report: a text, an owned copy of the raiser's source object and a format.
/// Not thread-safe: one thread at a time per object; distinct objects are independent.
class ORVANE_API CNotificationChannelMessageReport : public CNotificationChannelMessageBase
{
public:
    /// Copies the texts and the source object.
    CNotificationChannelMessageReport(const std::string& file, const std::string& method,
                                      std::uint32_t line, const std::string& text,
                                      const boost::any& source, MessageFormat format);
    CNotificationChannelMessageReport(const CNotificationChannelMessageReport&) = default;
    CNotificationChannelMessageReport&
    operator=(const CNotificationChannelMessageReport&) = default;
    ~CNotificationChannelMessageReport() override;

    /// The text as posted.
    const std::string& GetText() const { return m_text; }
    /// The source object (an int 0 when the raiser has none).
    const boost::any& GetSource() const { return m_source; }
    MessageFormat GetFormat() const { return m_format; }

private:
    std::string m_text;
    boost::any m_source;
    MessageFormat m_format;
};

} // namespace Orvane::Utility::Notification
