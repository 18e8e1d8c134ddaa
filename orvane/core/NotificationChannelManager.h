// CNotificationChannelManager: the process-wide information, error, warning and progress channels.
#pragma once

#include "orvane/Export.h"
#include "orvane/core/NotificationChannelErrorLevels.h"
#include "orvane/core/NotificationChannelMessageError.h"
#include "orvane/core/NotificationChannelMessageInfo.h"
#include "orvane/core/NotificationChannelMessageProgress.h"
#include "orvane/core/NotificationChannelMessageReport.h"
#include "orvane/core/NotificationChannelMessageWarning.h"
#include "orvane/core/PropertyMap.h"

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Loki
{
template <class T>
struct CreateUsingNew;
} // namespace Loki

namespace Orvane::Utility::Notification
{

/// The process-wide notification hub: four channels (information, error, warning, progress),
/// each a boost::signals2 signal whose handlers run one after the other on the posting thread,
/// and the counts of the information, error and warning messages passed on.
///
/// Thread-safe for `GetInstance`, posting, counting, `GetChannel` and `AddChannel` on any thread.
/// Handlers run on the posting thread and must be thread-safe themselves.
class ORVANE_API CNotificationChannelManager
{
public:
    /// The channel keys.
    enum ChannelType : std::uint32_t
    {
        ChannelInfo = 0xF0000001u,
        ChannelError = 0xF0000002u,
        ChannelWarning = 0xF0000003u,
        ChannelProgress = 0xF0000004u,
    };

    /// The signal of one channel: handlers take the message by constant reference.
    template <class Message>
    using ChannelSignal = boost::signals2::signal<void(const Message&)>;

    /// The one manager of the process, created on first use and destroyed at exit. The
    /// reference stays valid until that destruction; threads that may still run while the
    /// process exits post through `ProcessMessage`, which guards its use of the manager.
    /// \throws std::logic_error "Dead Reference Detected" on the first use after its destruction
    /// at exit; the use after that creates a new, empty manager.
    /// Thread-safe: threads that use it first at the same moment get the same manager.
    static CNotificationChannelManager& GetInstance();

    /// Copies the counts and shares the channels: the copy posts on the same signals and counts
    /// on its own.
    CNotificationChannelManager(const CNotificationChannelManager& other);
    CNotificationChannelManager& operator=(const CNotificationChannelManager& other);
    virtual ~CNotificationChannelManager();

    /// Registers `channel` under `key` for messages of class `Message`, replacing (and
    /// detaching from the manager's posts) any signal registered there before.
    /// \throws BadPropertyMap when the channel store holds a map of another class for the pair.
    /// Thread-safe.
    template <class Message, class Key>
    void AddChannel(const Key& key, const boost::shared_ptr<ChannelSignal<Message>>& channel)
    {
        using Pointer = boost::shared_ptr<ChannelSignal<Message>>;
        const ChannelStoreLock lock(*this, ChannelStoreLock::Exclusive);
        const PostedChannel posted = PostedChannelOf<Message>(key);
        if (posted != PostedNone)
        {
            // A post may be calling the replaced signal right now without holding the lock, so
            // the replaced signal stays alive as long as the channel store does. Retired before
            // the store changes, so that a failure here changes nothing.
            if (auto map = m_channels->template FindMap<Key, Pointer>())
            {
                auto found = map->Map().find(key);
                if (found != map->Map().end() && found->second)
                {
                    RetireChannel(found->second);
                }
            }
        }
        m_channels->SetValue(key, channel);
        if (posted != PostedNone)
        {
            PublishChannel(posted, channel.get());
        }
    }

    /// The signal registered under `key` for messages of class `Message`, or an empty pointer
    /// when none is (the key of another channel is such a key). Connect handlers with the
    /// signal's own operations and keep the connection to disconnect.
    /// \throws BadPropertyMap "No property map found for key: <key type>" when no signal of
    /// class `Message` was ever registered under a key of type `Key`.
    /// Thread-safe.
    template <class Message, class Key>
    boost::shared_ptr<ChannelSignal<Message>> GetChannel(const Key& key)
    {
        using Pointer = boost::shared_ptr<ChannelSignal<Message>>;
        const ChannelStoreLock lock(*this, ChannelStoreLock::Shared);
        auto map = m_channels->template FindMap<Key, Pointer>();
        if (!map)
        {
            throw BadPropertyMap::ForKeyType(typeid(Key));
        }
        // A lookup only: the typed map is shared with other readers, so a missing key is not
        // filed as an empty entry.
        const auto& entries = map->Map();
        auto found = entries.find(key);
        return found == entries.end() ? Pointer() : found->second;
    }

    /// Counts one information message and calls the information channel with it.
    /// Throws whatever a handler throws (the count stays). Thread-safe.
    void Info(const CNotificationChannelMessageInfo& message);
    /// Counts one error message and calls the error channel with it.
    /// Throws whatever a handler throws (the count stays). Thread-safe.
    void Error(const CNotificationChannelMessageError& message);
    /// Counts one warning message and calls the warning channel with it.
    /// Throws whatever a handler throws (the count stays). Thread-safe.
    void Warning(const CNotificationChannelMessageWarning& message);
    /// Calls the progress channel with the message; counts nothing.
    /// Throws whatever a handler throws. Thread-safe.
    void Progress(const CNotificationChannelMessageProgress& message);

    /// The number of information messages passed on (wraps at 2^32). Thread-safe.
    std::uint32_t GetInfoCount() const;
    /// The number of error messages passed on (wraps at 2^32). Thread-safe.
    std::uint32_t GetErrorCount() const;
    /// The number of warning messages passed on (wraps at 2^32). Thread-safe.
    std::uint32_t GetWarningCount() const;

    /// The message entry. Levels 1 (warning), 2 (error) and 3 (information) post a report of
    /// that class whose text is "'" + context + "' " + message (the message alone when the
    /// context is empty), with a copy of the source; any other level but 4 and 5 does nothing
    /// beyond making sure the manager exists.
    /// \throws Orvane::Exception::StandardException for level 4 (flag set) and 5 (flag clear):
    /// location = context, message = message, level 0; nothing is posted or counted.
    /// \throws std::logic_error "Dead Reference Detected" once when used after the manager's
    /// destruction at exit; and whatever a handler throws.
    /// Thread-safe, also while the process exits: a post that meets the manager's destruction
    /// at exit is delivered when it reached the manager first (the destruction waits for it),
    /// or dropped, silently, when it comes while the destruction is under way; a post after the
    /// destruction is the use above ("Dead Reference Detected" once, then a new manager, itself
    /// destroyed by a later exit hook).
    static void ProcessMessage(const std::string& context, const std::string& message,
                               NotificationChannelErrorLevels level, MessageFormat format,
                               const boost::any& source, std::uint32_t line,
                               const std::string& file, const std::string& method);

private:
    friend struct Loki::CreateUsingNew<CNotificationChannelManager>;

    // The lock, the signals the posting operations call without it, and the signals they may
    // still be calling after a replacement; shared by all copies together with the store.
    struct ChannelState;

    // The signal a posting operation reads for a (message class, key) pair.
    enum PostedChannel
    {
        PostedNone,
        PostedInfo,
        PostedError,
        PostedWarning,
        PostedProgress,
    };

    template <class Message, class Key>
    static PostedChannel PostedChannelOf(const Key& key)
    {
        if constexpr (!std::is_same_v<Key, ChannelType>)
        {
            (void)key;
            return PostedNone;
        }
        else if constexpr (std::is_same_v<Message, CNotificationChannelMessageInfo>)
        {
            return key == ChannelInfo ? PostedInfo : PostedNone;
        }
        else if constexpr (std::is_same_v<Message, CNotificationChannelMessageError>)
        {
            return key == ChannelError ? PostedError : PostedNone;
        }
        else if constexpr (std::is_same_v<Message, CNotificationChannelMessageWarning>)
        {
            return key == ChannelWarning ? PostedWarning : PostedNone;
        }
        else if constexpr (std::is_same_v<Message, CNotificationChannelMessageProgress>)
        {
            return key == ChannelProgress ? PostedProgress : PostedNone;
        }
        else
        {
            (void)key;
            return PostedNone;
        }
    }

    // Holds the lock of the channel store: shared for lookups, exclusive for changes.
    class ChannelStoreLock
    {
    public:
        enum Mode
        {
            Shared,
            Exclusive,
        };
        ChannelStoreLock(const CNotificationChannelManager& manager, Mode mode)
            : m_manager(manager), m_mode(mode)
        {
            m_manager.LockChannelStore(m_mode == Exclusive);
        }
        ~ChannelStoreLock() { m_manager.UnlockChannelStore(m_mode == Exclusive); }
        ChannelStoreLock(const ChannelStoreLock&) = delete;
        ChannelStoreLock& operator=(const ChannelStoreLock&) = delete;

    private:
        const CNotificationChannelManager& m_manager;
        Mode m_mode;
    };

    void LockChannelStore(bool exclusive) const;
    void UnlockChannelStore(bool exclusive) const;
    // Keeps `signal` alive with the store. Called with the store locked exclusively.
    void RetireChannel(const boost::shared_ptr<void>& signal);
    // Makes the posting operation of `posted` call `signal` (of that operation's message
    // class). Called with the store locked exclusively, after the store holds `signal`.
    void PublishChannel(PostedChannel posted, void* signal);

    CNotificationChannelManager();

    std::atomic<std::uint32_t> m_infoCount;
    std::atomic<std::uint32_t> m_errorCount;
    std::atomic<std::uint32_t> m_warningCount;
    boost::shared_ptr<CPropertyMap> m_channels;
    boost::shared_ptr<ChannelState> m_state;
};

} // namespace Orvane::Utility::Notification
