// CNotificationChannelManager: the process-wide information, error, warning and progress channels.
#pragma once

#include "orvane/Export.h"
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
#include <mutex>
#include <shared_mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace Loki
{
template <class T>
struct CreateUsingNew;
} // namespace Loki

namespace Orvane::Utility::Notification
{

/// The severity levels of `CNotificationChannelManager::ProcessMessage`; any other value posts
/// nothing and raises nothing.
enum class NotificationChannelErrorLevels : std::uint32_t
{
    Warning = 1,
    Error = 2,
    Info = 3,
    ThrowFlagged = 4,
    ThrowUnflagged = 5,
};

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

    /// The one manager of the process, created on first use and destroyed at exit.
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
        std::unique_lock<std::shared_mutex> lock(m_state->mutex);
        std::atomic<ChannelSignal<Message>*>* posted = nullptr;
        if constexpr (std::is_same_v<Key, ChannelType>)
        {
            posted = m_state->template PostedChannel<Message>(key);
        }
        if (posted == nullptr)
        {
            m_channels->SetValue(key, channel);
            return;
        }
        // A post may be calling the replaced signal right now without holding the lock, so the
        // replaced signal stays alive as long as the channel store does.
        m_state->retired.reserve(m_state->retired.size() + 1);
        boost::shared_ptr<ChannelSignal<Message>> replaced;
        if (auto map =
                m_channels->template FindMap<Key, boost::shared_ptr<ChannelSignal<Message>>>())
        {
            auto found = map->Map().find(key);
            if (found != map->Map().end())
            {
                replaced = found->second;
            }
        }
        m_channels->SetValue(key, channel);
        if (replaced)
        {
            m_state->retired.push_back(replaced);
        }
        posted->store(channel.get(), std::memory_order_release);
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
        std::shared_lock<std::shared_mutex> lock(m_state->mutex);
        auto map = m_channels->template FindMap<Key, Pointer>();
        if (!map)
        {
            PropertyMapDetail::ThrowBadPropertyMap(typeid(Key));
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
    /// Thread-safe.
    static void ProcessMessage(const std::string& context, const std::string& message,
                               NotificationChannelErrorLevels level, MessageFormat format,
                               const boost::any& source, std::uint32_t line,
                               const std::string& file, const std::string& method);

private:
    friend struct Loki::CreateUsingNew<CNotificationChannelManager>;

    // Shared by all copies of one manager together with the channel store: the lock of the
    // store and the signals the posting operations call without taking that lock.
    struct ChannelState
    {
        std::shared_mutex mutex;
        std::atomic<ChannelSignal<CNotificationChannelMessageInfo>*> info{nullptr};
        std::atomic<ChannelSignal<CNotificationChannelMessageError>*> error{nullptr};
        std::atomic<ChannelSignal<CNotificationChannelMessageWarning>*> warning{nullptr};
        std::atomic<ChannelSignal<CNotificationChannelMessageProgress>*> progress{nullptr};
        std::vector<boost::shared_ptr<void>> retired;

        // The slot a posting operation reads for (Message, key), or null when no posting
        // operation reads that pair.
        template <class Message>
        std::atomic<ChannelSignal<Message>*>* PostedChannel(ChannelType key)
        {
            if constexpr (std::is_same_v<Message, CNotificationChannelMessageInfo>)
            {
                return key == ChannelInfo ? &info : nullptr;
            }
            else if constexpr (std::is_same_v<Message, CNotificationChannelMessageError>)
            {
                return key == ChannelError ? &error : nullptr;
            }
            else if constexpr (std::is_same_v<Message, CNotificationChannelMessageWarning>)
            {
                return key == ChannelWarning ? &warning : nullptr;
            }
            else if constexpr (std::is_same_v<Message, CNotificationChannelMessageProgress>)
            {
                return key == ChannelProgress ? &progress : nullptr;
            }
            else
            {
                (void)key;
                return nullptr;
            }
        }
    };

    CNotificationChannelManager();

    std::atomic<std::uint32_t> m_infoCount;
    std::atomic<std::uint32_t> m_errorCount;
    std::atomic<std::uint32_t> m_warningCount;
    boost::shared_ptr<CPropertyMap> m_channels;
    boost::shared_ptr<ChannelState> m_state;
};

} // namespace Orvane::Utility::Notification
