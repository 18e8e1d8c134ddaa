// CNotificationChannelLogHandler: subscribes a log to the information, error and warning channels.
#pragma once

#include "orvane/core/NotificationChannelManager.h"
#include "orvane/core/NotificationChannelMessageError.h"
#include "orvane/core/NotificationChannelMessageInfo.h"
#include "orvane/core/NotificationChannelMessageWarning.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <atomic>
#include <cstdint>
#include <thread>

namespace Orvane::Utility::Logging
{

/// The base of a log that receives the information, error and warning channels. T derives from
/// it and provides, for each of the three message classes M, a static `HandlerFor(const M*)`
/// giving the member function (taking `const M&`) that handles M on the posting thread.
/// A derived destructor must call `Unbind` before its own members go.
/// The simulation times live in the base unless T declares its own `StoreSimulationTimes`,
/// `LoadSimulationCurrentTime` and `LoadSimulationElapsedTime`, which the base then uses.
/// A copy starts unbound: the subscriptions stay with the handler they call, so destroying the
/// copy leaves the original receiving. Copying and assignment take the times only.
/// Throws from `Bind`: std::logic_error "Dead Reference Detected" when the notification manager
/// was destroyed at exit (the handler stays unbound).
/// Thread safety: Bind, Unbind and UpdateSimulationTimes from one owner thread; the handlers
/// run on any posting thread and read the times atomically. Unbind waits until no handler call
/// of this object is running, so it must not be called from inside a handler.
template <class T>
class CNotificationChannelLogHandler
{
public:
    CNotificationChannelLogHandler() = default;

    /// An unbound handler with the times of `other`.
    CNotificationChannelLogHandler(const CNotificationChannelLogHandler& other)
        : m_simulationCurrentTime(other.GetSimulationCurrentTime()),
          m_simulationElapsedTime(other.GetSimulationElapsedTime())
    {
    }

    /// Takes the times of `other`; this handler's own binding stays as it is.
    CNotificationChannelLogHandler& operator=(const CNotificationChannelLogHandler& other)
    {
        if (this != &other)
            UpdateSimulationTimes(other.GetSimulationCurrentTime(),
                                  other.GetSimulationElapsedTime());
        return *this;
    }

    virtual ~CNotificationChannelLogHandler() { Unbind(); }

    /// Connects T's three handlers at the back of the information, error and warning channels,
    /// in that order; does nothing when bound already.
    void Bind()
    {
        using namespace Orvane::Utility::Notification;
        if (m_bound)
            return;
        CNotificationChannelManager& manager = CNotificationChannelManager::GetInstance();
        auto info = manager.GetChannel<CNotificationChannelMessageInfo>(
            CNotificationChannelManager::ChannelInfo);
        auto error = manager.GetChannel<CNotificationChannelMessageError>(
            CNotificationChannelManager::ChannelError);
        auto warning = manager.GetChannel<CNotificationChannelMessageWarning>(
            CNotificationChannelManager::ChannelWarning);
        auto gate = boost::make_shared<Gate>();
        T* self = static_cast<T*>(this);
        boost::signals2::connection connections[3];
        try
        {
            connections[0] = Connect(info, gate, self);
            connections[1] = Connect(error, gate, self);
            connections[2] = Connect(warning, gate, self);
        }
        catch (...)
        {
            for (auto& c : connections)
                c.disconnect();
            throw;
        }
        m_infoConnection = connections[0];
        m_errorConnection = connections[1];
        m_warningConnection = connections[2];
        m_gate = gate;
        m_bound = true;
    }

    /// Disconnects the three channels (information, error, warning) and waits for handler
    /// calls already under way to end; does nothing when unbound.
    void Unbind()
    {
        if (!m_bound)
            return;
        m_infoConnection.disconnect();
        m_infoConnection = boost::signals2::connection();
        m_errorConnection.disconnect();
        m_errorConnection = boost::signals2::connection();
        m_warningConnection.disconnect();
        m_warningConnection = boost::signals2::connection();
        if (m_gate)
            m_gate->Close();
        m_gate.reset();
        m_bound = false;
    }

    bool IsBound() const { return m_bound; }

    /// The simulation times (seconds) that later items are stamped with.
    void UpdateSimulationTimes(double current, double elapsed)
    {
        static_cast<T*>(this)->StoreSimulationTimes(current, elapsed);
    }

    double GetSimulationCurrentTime() const
    {
        return static_cast<const T*>(this)->LoadSimulationCurrentTime();
    }
    double GetSimulationElapsedTime() const
    {
        return static_cast<const T*>(this)->LoadSimulationElapsedTime();
    }

    /// The base's own store of the times, used unless T declares its own.
    void StoreSimulationTimes(double current, double elapsed)
    {
        m_simulationCurrentTime.store(current);
        m_simulationElapsedTime.store(elapsed);
    }
    double LoadSimulationCurrentTime() const { return m_simulationCurrentTime.load(); }
    double LoadSimulationElapsedTime() const { return m_simulationElapsedTime.load(); }

private:
    // Lets Unbind wait for handler calls already running on posting threads: disconnecting a
    // signals2 slot does not wait for a call in progress, and the log behind it may be destroyed
    // right after Unbind returns. One word: the closed bit and the number of calls under way.
    struct Gate
    {
        static constexpr std::uint32_t kClosed = 0x80000000u;
        std::atomic<std::uint32_t> state{0};

        // Handler calls are short (a copy into a log), so the owner waits for them by yielding.
        void Close()
        {
            state.fetch_or(kClosed, std::memory_order_acq_rel);
            while ((state.load(std::memory_order_acquire) & ~kClosed) != 0)
                std::this_thread::yield();
        }
    };

    // Counts one call under way while it lives, also when the handler throws.
    struct GateEntry
    {
        explicit GateEntry(Gate& gate)
            : m_gate(gate), m_open((gate.state.fetch_add(1, std::memory_order_acq_rel) &
                                    Gate::kClosed) == 0)
        {
        }
        ~GateEntry() { m_gate.state.fetch_sub(1, std::memory_order_release); }
        GateEntry(const GateEntry&) = delete;
        GateEntry& operator=(const GateEntry&) = delete;
        Gate& m_gate;
        const bool m_open;
    };

    template <class M>
    struct GatedSlot
    {
        void operator()(const M& message) const
        {
            const GateEntry entry(*gate);
            if (entry.m_open)
                (self->*T::HandlerFor(static_cast<const M*>(nullptr)))(message);
        }
        boost::shared_ptr<Gate> gate;
        T* self;
    };

    template <class M>
    static boost::signals2::connection Connect(
        const boost::shared_ptr<
            Orvane::Utility::Notification::CNotificationChannelManager::ChannelSignal<M>>& signal,
        const boost::shared_ptr<Gate>& gate, T* self)
    {
        // A host may have registered an empty channel; there is nothing to listen to then.
        if (!signal)
            return boost::signals2::connection();
        return signal->connect(GatedSlot<M>{gate, self}, boost::signals2::at_back);
    }

    boost::signals2::connection m_infoConnection;
    boost::signals2::connection m_errorConnection;
    boost::signals2::connection m_warningConnection;
    bool m_bound = false;
    std::atomic<double> m_simulationCurrentTime{0.0};
    std::atomic<double> m_simulationElapsedTime{0.0};
    boost::shared_ptr<Gate> m_gate;
};

} // namespace Orvane::Utility::Logging
