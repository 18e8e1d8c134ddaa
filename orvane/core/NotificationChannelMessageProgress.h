// CNotificationChannelMessageProgress: the state of a long task, posted when its percentage moves.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelMessageBase.h"

#include <cstdint>
#include <string>

namespace Orvane::Utility::Notification
{

/// A long task's progress: tasks done out of a number of tasks (0xFFFFFFFF: no known limit) and
/// the whole percentage done. The update operations recompute the percentage (100 when there are
/// no tasks, otherwise progress / tasks * 100 truncated, not clamped at 100) and, when notify is
/// set, post the message on the notification manager's progress channel, creating the manager
/// if needed.
///
/// Posting operations throw whatever a progress handler throws, and std::logic_error
/// "Dead Reference Detected" when the manager is used after its destruction at exit.
/// Not thread-safe: one thread at a time per object.
class ORVANE_API CNotificationChannelMessageProgress : public CNotificationChannelMessageBase
{
public:
    /// Progress and percentage start at 0 (the percentage rule is not applied yet), title and
    /// task target empty.
    CNotificationChannelMessageProgress(const std::string& taskName, std::uint32_t numberTasks,
                                        bool notify, const std::string& file,
                                        const std::string& method, std::uint32_t line);
    CNotificationChannelMessageProgress(const CNotificationChannelMessageProgress&) = default;
    CNotificationChannelMessageProgress&
    operator=(const CNotificationChannelMessageProgress&) = default;
    ~CNotificationChannelMessageProgress() override;

    std::uint32_t GetProgress() const { return m_progress; }
    std::uint32_t GetNumberTasks() const { return m_numberTasks; }
    std::uint32_t GetPercentCompleted() const { return m_percentCompleted; }
    /// True exactly when the number of tasks is 0xFFFFFFFF.
    bool HasUnknownLimit() const { return m_numberTasks == UnknownLimit; }

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetTaskName() const { return m_taskName; }
    const std::string& GetTaskTarget() const { return m_taskTarget; }
    /// Replaces the title; posts nothing.
    void SetTitle(const std::string& title) { m_title = title; }
    /// Replaces the task name; posts nothing.
    void SetTaskName(const std::string& taskName) { m_taskName = taskName; }
    /// Replaces the task target; posts nothing.
    void SetTaskTarget(const std::string& taskTarget) { m_taskTarget = taskTarget; }

    /// One more task done (modulo 2^32). Posts when there are no tasks, otherwise only when the
    /// whole percentage changed. Returns this message, not a copy.
    CNotificationChannelMessageProgress& operator++(int);
    /// `count` more tasks done (modulo 2^32); posts as `operator++`.
    void AddProgress(std::uint32_t count);
    /// Sets the number of tasks and recomputes the percentage; posts nothing.
    void SetNumberTasks(std::uint32_t numberTasks);
    /// Progress := number of tasks, percentage := 100; always posts.
    void SetFinished();
    /// Progress and number of tasks 0, percentage 100; posts nothing.
    void Reset();

    /// The number of tasks of a task with no known limit.
    static constexpr std::uint32_t UnknownLimit = 0xFFFFFFFFu;

private:
    void Update(std::uint32_t progress);
    void Notify();

    std::uint32_t m_progress;
    std::uint32_t m_numberTasks;
    std::uint32_t m_percentCompleted;
    std::string m_title;
    std::string m_taskName;
    std::string m_taskTarget;
    bool m_notify;
};

} // namespace Orvane::Utility::Notification
