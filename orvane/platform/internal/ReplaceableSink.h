// A process-wide callback that a host may replace, with a default it falls back to.
#pragma once

#include <mutex>
#include <utility>

namespace Orvane::Platform
{

/// Holds the current sink (a `std::function`); setting an empty one restores the default. The
/// sink is handed out by copy, so it is called outside the lock and may itself set a sink.
template <class Function>
class ReplaceableSink
{
public:
    explicit ReplaceableSink(Function fallback)
        : m_fallback(fallback), m_current(std::move(fallback))
    {
    }

    /// Makes `sink` (the default when empty) current and returns the sink it replaces.
    Function Set(Function sink)
    {
        if (!sink)
            sink = m_fallback;
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_current, std::move(sink));
    }

    Function Get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_current;
    }

private:
    mutable std::mutex m_mutex;
    const Function m_fallback;
    Function m_current;
};

} // namespace Orvane::Platform
