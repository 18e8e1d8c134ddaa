// FunctionWrapper: a move-only holder of one callable without arguments or result.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Orvane::Utility::Thread
{

/// Holds one callable (typically a move-only `boost::packaged_task<void()>`) on the heap; calling
/// the wrapper calls it. Throws what the callable throws; calling an empty (moved-from) wrapper
/// does nothing. Not thread-safe: one thread at a time.
class FunctionWrapper
{
public:
    struct ImplBase
    {
        virtual void Call() = 0;
        virtual ~ImplBase() = default;
    };

    template <typename F>
    struct MoveImplType : ImplBase
    {
        template <typename A>
        explicit MoveImplType(A&& f) : m_f(std::forward<A>(f))
        {
        }
        void Call() override { m_f(); }
        F m_f;
    };

    FunctionWrapper() = default;

    template <typename F,
              typename = std::enable_if_t<!std::is_same<std::decay_t<F>, FunctionWrapper>::value>>
    FunctionWrapper(F&& f) : m_impl(new MoveImplType<std::decay_t<F>>(std::forward<F>(f)))
    {
    }

    FunctionWrapper(FunctionWrapper&&) noexcept = default;
    FunctionWrapper& operator=(FunctionWrapper&&) noexcept = default;
    FunctionWrapper(const FunctionWrapper&) = delete;
    FunctionWrapper& operator=(const FunctionWrapper&) = delete;

    void operator()()
    {
        if (m_impl)
            m_impl->Call();
    }

private:
    std::unique_ptr<ImplBase> m_impl;
};

} // namespace Orvane::Utility::Thread
