// CNotificationChannelMessageBase: where in the source a notification was raised.
#pragma once

#include "orvane/Export.h"

#include <cstdint>
#include <string>

namespace Orvane::Utility::Notification
{

/// The common part of every channel message: the source file, the qualified function name and
/// the line that raised it.
/// Not thread-safe: one thread at a time per object; distinct objects are independent.
class ORVANE_API CNotificationChannelMessageBase
{
public:
    CNotificationChannelMessageBase(const std::string& file, const std::string& method,
                                    std::uint32_t line);
    CNotificationChannelMessageBase(const CNotificationChannelMessageBase&) = default;
    CNotificationChannelMessageBase& operator=(const CNotificationChannelMessageBase&) = default;
    virtual ~CNotificationChannelMessageBase();

    /// The source file that raised the message.
    const std::string& GetFile() const { return m_file; }
    /// The qualified name of the raising function.
    const std::string& GetMethod() const { return m_method; }
    /// The source line.
    std::uint32_t GetLine() const { return m_line; }

private:
    std::string m_file;
    std::string m_method;
    std::uint32_t m_line;
};

} // namespace Orvane::Utility::Notification
