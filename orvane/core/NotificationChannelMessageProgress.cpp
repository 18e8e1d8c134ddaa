// The percentage rule and self-posting of CNotificationChannelMessageProgress.
#include "orvane/core/NotificationChannelMessageProgress.h"

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/internal/NotificationPost.h"

namespace Orvane::Utility::Notification
{
namespace
{
std::uint32_t PercentOf(std::uint32_t progress, std::uint32_t numberTasks)
{
    if (numberTasks == 0)
    {
        return 100;
    }
    const double percent = static_cast<double>(progress) / static_cast<double>(numberTasks) * 100.0;
    // Far beyond the number of tasks the percentage leaves the unsigned range, where the
    // conversion would be undefined: saturate instead.
    if (percent >= 4294967295.0)
    {
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(percent);
}
} // namespace

CNotificationChannelMessageProgress::CNotificationChannelMessageProgress(
    const std::string& taskName, std::uint32_t numberTasks, bool notify, const std::string& file,
    const std::string& method, std::uint32_t line)
    : CNotificationChannelMessageBase(file, method, line), m_progress(0),
      m_numberTasks(numberTasks), m_percentCompleted(0), m_taskName(taskName), m_notify(notify)
{
}

CNotificationChannelMessageProgress::~CNotificationChannelMessageProgress() = default;

CNotificationChannelMessageProgress& CNotificationChannelMessageProgress::operator++(int)
{
    Update(m_progress + 1u);
    return *this;
}

void CNotificationChannelMessageProgress::AddProgress(std::uint32_t count)
{
    Update(m_progress + count);
}

void CNotificationChannelMessageProgress::SetNumberTasks(std::uint32_t numberTasks)
{
    m_numberTasks = numberTasks;
    m_percentCompleted = PercentOf(m_progress, m_numberTasks);
}

void CNotificationChannelMessageProgress::SetFinished()
{
    m_progress = m_numberTasks;
    m_percentCompleted = 100;
    Notify();
}

void CNotificationChannelMessageProgress::Reset()
{
    m_progress = 0;
    m_numberTasks = 0;
    m_percentCompleted = 100;
}

void CNotificationChannelMessageProgress::Update(std::uint32_t progress)
{
    m_progress = progress;
    const std::uint32_t percent = PercentOf(m_progress, m_numberTasks);
    const bool changed = percent != m_percentCompleted;
    m_percentCompleted = percent;
    if (m_numberTasks == 0 || changed)
    {
        Notify();
    }
}

void CNotificationChannelMessageProgress::Notify()
{
    if (m_notify)
    {
        // Through the message entry's guard, so a post racing the manager's destruction at exit
        // is delivered or dropped.
        Internal::PostProgress(*this);
    }
}

} // namespace Orvane::Utility::Notification
