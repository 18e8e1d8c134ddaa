// MockBase: the registry of mockers, by mocked method and signature, shared by every mock type.
#pragma once

#include "orvane/Export.h"

#include <boost/container/flat_map.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <string>
#include <typeinfo>
#include <utility>

namespace Orvane::Test
{

/// The signature parts of a pointer-to-member-function type: its return type and the
/// `boost::function` type of the same signature.
template <class Pmf>
struct MemberFunctionTraits;
template <class R, class C, class... Args>
struct MemberFunctionTraits<R (C::*)(Args...)>
{
    using Result = R;
    using Function = boost::function<R(Args...)>;
};
template <class R, class C, class... Args>
struct MemberFunctionTraits<R (C::*)(Args...) const> : MemberFunctionTraits<R (C::*)(Args...)>
{
};

/// The base of every mock type: the process-wide registry of mockers, one per mocked method and
/// signature, under the key "Class::Method" followed by the signature name of the mocked method's
/// member-pointer type. The registry lives once, in the library, so mock types compiled into any
/// program register where the library's mockable classes look. It is empty at load, only grows,
/// and is destroyed at process exit.
/// Not thread-safe: mock objects are made and used on the thread that runs the tests; only the
/// decision which first construction of a mock type registers its mockers is atomic.
struct ORVANE_API MockBase
{
    /// The mocker of one method: makes the callable that forwards a call to a mock object.
    struct Mocker
    {
        /// A shared callable (a `boost::function` of the mocked method's signature) that calls the
        /// replacement method on `mock`, which must be of the mock type that registered this
        /// mocker.
        virtual boost::shared_ptr<void> Bind(MockBase* mock) const = 0;

    protected:
        // Owned by shared pointers made from the concrete type, which delete it as that type.
        ~Mocker() = default;
    };

    /// The mocker of the mocked method `RealPmf`, replaced by `MockPmf` of the mock type
    /// `Concrete`.
    template <class Concrete, class RealPmf, class MockPmf>
    struct MockerImpl final : Mocker
    {
        MockerImpl(RealPmf real, MockPmf replacement) : m_real(real), m_replacement(replacement) {}

        boost::shared_ptr<void> Bind(MockBase* mock) const override
        {
            using Function = typename MemberFunctionTraits<RealPmf>::Function;
            return BindTo(static_cast<Concrete*>(mock), static_cast<Function*>(nullptr));
        }

        RealPmf m_real;
        MockPmf m_replacement;

    private:
        template <class R, class... Args>
        boost::shared_ptr<void> BindTo(Concrete* object, boost::function<R(Args...)>*) const
        {
            const MockPmf replacement = m_replacement;
            return boost::shared_ptr<void>(new boost::function<R(Args...)>(
                [object, replacement](Args... arguments) -> R
                { return (object->*replacement)(std::forward<Args>(arguments)...); }));
        }
    };

    /// The name of a member-pointer type in registration keys: the same text whenever the same
    /// type is named, different texts for different types.
    template <class Pmf>
    static std::string SignatureName()
    {
        return typeid(Pmf).name();
    }

    /// The registration key of a method: its "Class::Method" text and its signature name.
    template <class Pmf>
    static std::string Key(const char* methodName)
    {
        return std::string(methodName) + SignatureName<Pmf>();
    }

    /// Registers the mocker that makes calls of `real` on a `Concrete` object reach its
    /// `replacement`, under the key of `methodName` and the type of `real`; a mocker registered
    /// under that key before is released. Throws `std::bad_alloc` only.
    template <class Concrete, class RealPmf, class MockPmf>
    static void RegisterMocker(RealPmf real, MockPmf replacement, std::string methodName)
    {
        const std::string key = std::move(methodName) + SignatureName<RealPmf>();
        s_mockers[key] = boost::shared_ptr<Mocker>(
            new MockerImpl<Concrete, RealPmf, MockPmf>(real, replacement));
    }

    /// Runs `registrations` on the first construction of an object of the mock type `Concrete`
    /// only: of two threads constructing the first objects at once, exactly one runs it.
    template <class Concrete, class Registrations>
    static void RegisterMockersOnce(Registrations&& registrations)
    {
        static std::atomic<bool> registered{false};
        bool expected = false;
        if (registered.compare_exchange_strong(expected, true))
            registrations();
    }

protected:
    /// The mocker registered under exactly `key` (one more owner), or an empty pointer.
    static boost::shared_ptr<Mocker> GetMocker(const std::string& key);

    /// The replacement registered under `key`, bound to this mock, or null: the answer of both
    /// forms' `FindMocker`.
    boost::shared_ptr<void> BindMocker(const std::string& key) const
    {
        const boost::shared_ptr<Mocker> mocker = GetMocker(key);
        if (!mocker)
            return {};
        return mocker->Bind(const_cast<MockBase*>(this));
    }

private:
    static boost::container::flat_map<std::string, boost::shared_ptr<Mocker>> s_mockers;
};

} // namespace Orvane::Test
