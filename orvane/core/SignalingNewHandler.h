// CSignalingNewHandler: the out-of-memory handler that gives back a reserve and asks for memory.
#pragma once

#include "orvane/Export.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <map>

namespace Orvane::Utility
{

/// The process's second chance when memory runs out. Created when the library is loaded, it
/// installs itself as the standard library's new-handler (`std::set_new_handler`) and as the
/// framework's (`AfxSetNewHandler`), and holds a reserve of 10,000,000 bytes. When an
/// allocation fails, a pass gives the reserve back, calls the subscribers in ascending order of
/// priority so that they free memory, re-arms when memory is available again and posts the
/// warning "Application is running low on memory and may fail, attempting to free some
/// memory..." (level 1) through the notification manager's message entry.
///
/// A pass runs with the handlers it replaced put back, so an allocation that fails inside a
/// pass (in a subscriber or in a handler of the warning) goes to those handlers, or raises
/// `std::bad_alloc` (`CMemoryException` on the framework's path) when there were none; a pass
/// never starts another one. Passes on several threads run one after the other; a subscriber
/// must therefore not wait for another thread that may itself be allocating.
/// Thread-safe.
class ORVANE_API CSignalingNewHandler
{
public:
    /// The combiner of the subscriber signals: the sum of the values the handlers return, 0
    /// when a signal has no handler.
    struct Summation
    {
        using result_type = std::size_t;

        template <class InputIterator>
        std::size_t operator()(InputIterator first, InputIterator last) const
        {
            std::size_t sum = 0;
            for (; first != last; ++first)
            {
                sum += *first;
            }
            return sum;
        }
    };

    /// The signal of one priority: handlers take no arguments and return the number of bytes
    /// they freed (the handler itself does not use the figure).
    using SignalType = boost::signals2::signal<std::size_t(), Summation>;

    /// The one handler of the process, created by the library's load (a function-local static)
    /// and destroyed at process exit, when it puts back the handlers it replaced.
    /// Thread-safe.
    static CSignalingNewHandler& GetInstance();

    /// Copies the subscriber signals (shared with `other`), the reserve (the same block) and the
    /// pass count. Thread-safe.
    CSignalingNewHandler(const CSignalingNewHandler& other);
    /// As the copy constructor. Thread-safe.
    CSignalingNewHandler& operator=(const CSignalingNewHandler& other);
    /// Puts back the handlers it replaced, as `DiscontinueSignallingNewHandler` does, then
    /// releases the reserve and the signals. Thread-safe.
    virtual ~CSignalingNewHandler();

    /// Installs this class's standard and framework handlers. The handlers they replace are
    /// remembered as the previous ones unless they are this class's own, so calling it twice
    /// never makes a handler its own predecessor. Thread-safe.
    void UseSignallingNewHandler();

    /// Installs the previous standard and framework handlers; where there was none, a handler
    /// that raises `std::bad_alloc` (standard) or `CMemoryException` (framework). Thread-safe.
    void DiscontinueSignallingNewHandler();

    /// Connects `handler` to the signal of `priority` (lower priorities are asked first),
    /// creating that signal when there is none. Disconnect it through the returned connection.
    /// Thread-safe; a handler connected while a pass runs is called from the next pass on.
    boost::signals2::connection Subscribe(std::uint32_t priority,
                                          const SignalType::slot_type& handler);

    /// Calls the handlers of exactly `priority` (the sum is dropped); does nothing, and creates
    /// no signal, when that priority has none.
    /// Throws whatever a handler throws. Thread-safe.
    void Signal(std::uint32_t priority);

    /// The pass of a failed framework allocation of `size` bytes: gives back the reserve, puts
    /// back the previous handlers, then for each priority in ascending order calls its signal
    /// and tries `size` bytes; when that works and a new reserve and `size` bytes once more can
    /// be had, re-arms, sets the pass count to 0 and asks no further priority. Posts the warning
    /// in every case. Called from a subscriber or from a handler of the warning, it does
    /// nothing.
    /// \throws CMemoryException (or what a previous framework handler raises) when the new
    /// reserve cannot be allocated; whatever a subscriber throws (the handler stays disarmed,
    /// without reserve); std::logic_error "Dead Reference Detected" when the warning is posted
    /// after the notification manager's destruction at exit. A warning that cannot be posted
    /// for want of memory is dropped.
    /// Thread-safe: passes run one at a time.
    void SignalOutOfMemory(std::size_t size);

    /// The pass of a failed standard allocation: gives back the reserve, counts the pass, puts
    /// back the previous handlers and calls every priority's signal in ascending order; below
    /// 1000 passes it takes a new reserve and re-arms, from the 1000th on it stays disarmed, so
    /// that the next failure goes to the previous handler or raises `std::bad_alloc`. Posts the
    /// warning. Called from a subscriber or from a handler of the warning, it does nothing.
    /// \throws as `SignalOutOfMemory(std::size_t)`.
    /// Thread-safe: passes run one at a time.
    void SignalOutOfMemory();

    /// True when this class's standard and framework handlers are both installed. Thread-safe.
    bool IsArmed() const;
    /// The size of the reserve held now: 10,000,000 or 0. Thread-safe.
    std::size_t GetReserveSize() const;
    /// The passes of failed standard allocations since the handler was created or a framework
    /// pass re-armed it. Thread-safe.
    std::uint32_t GetSignalCount() const;

private:
    CSignalingNewHandler();

    boost::shared_ptr<SignalType> GetSignal(std::uint32_t priority);
    void SetMemoryBuffer(std::size_t size);
    void ClearMemoryBuffer();

    std::map<std::uint32_t, boost::shared_ptr<SignalType>> m_signals;
    boost::shared_array<char> m_memoryBuffer;
    std::uint32_t m_signalCount;
    std::size_t m_memoryBufferSize;
};

} // namespace Orvane::Utility
