// Mock<T>: the base of a test's mock type for a mockable class T, and the dispatch macros of
// mockable methods.
#pragma once

#include "orvane/mocking/MockBase.h"
#include "orvane/mocking/Mockable.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <type_traits>

namespace Orvane::Test
{

/// The base of a mock type for T: a T (so a mock object is passed wherever a T is expected) whose
/// mockable methods, called on the mock, reach the replacement methods the mock type registered
/// (see `MockBase::RegisterMocker`, `MockBase::RegisterMockersOnce`).
///
/// Inheriting form (T derives virtually from `Mockable`): the concrete mock type overrides
/// `IsMocked` to answer true. Implementing form (T does not): T declares, as its first virtual
/// operation, `virtual boost::shared_ptr<void> FindMocker(const std::string&) const`, then its
/// virtual destructor, and holds `bool m_isMocked`, false from its constructor; `Mock<T>`'s
/// constructor sets it (T's own flag only, not that of a mockable base of T).
/// Not thread-safe.
template <class T, bool Inherits = std::is_base_of<Mockable, T>::value>
class Mock;

template <class T>
class Mock<T, true> : public T, public MockBase
{
public:
    using T::T;

    boost::shared_ptr<void> FindMocker(const std::string& key) const override
    {
        return BindMocker(key);
    }
};

template <class T>
class Mock<T, false> : public T, public MockBase
{
public:
    template <class... Args>
    explicit Mock(Args&&... arguments) : T(std::forward<Args>(arguments)...)
    {
        this->T::m_isMocked = true;
    }

    boost::shared_ptr<void> FindMocker(const std::string& key) const override
    {
        return BindMocker(key);
    }
};

/// The callable a mock answered for a mocked method of member-pointer type `Pmf`, or null.
template <class Pmf>
boost::shared_ptr<typename MemberFunctionTraits<Pmf>::Function>
CastMocker(const boost::shared_ptr<void>& callable)
{
    return boost::static_pointer_cast<typename MemberFunctionTraits<Pmf>::Function>(callable);
}

/// The callable the mock `object` answers for its method "Class::Method" (`methodName`) of
/// member-pointer type `Pmf`, or null. Kept out of line, so that a mockable method called on a
/// plain object pays only for its question.
template <class Pmf, class Object>
__attribute__((noinline)) boost::shared_ptr<typename MemberFunctionTraits<Pmf>::Function>
FindMockCall(const Object& object, const char* methodName)
{
    return CastMocker<Pmf>(object.FindMocker(MockBase::Key<Pmf>(methodName)));
}

} // namespace Orvane::Test

/// First statement of a mockable method of a class deriving virtually from `Mockable`: for a mock
/// with a mocker under "Class::Method" (`methodName`) and the method's member-pointer type
/// `PmfType`, passes the method's arguments (`arguments`, in parentheses: `(a, b)` or `()`) to the
/// replacement and returns its result; otherwise the method's own body runs. A plain object pays
/// one virtual call; the key is built only for a mock.
#define ORVANE_MOCKABLE_INHERITED(methodName, PmfType, arguments)                                  \
    if (__builtin_expect(this->IsMocked(), false))                                                 \
    {                                                                                              \
        if (const auto orvaneMockCall = ::Orvane::Test::FindMockCall<PmfType>(*this, methodName))  \
            return (*orvaneMockCall)arguments;                                                     \
    }

/// The same for a class of the implementing form: tests the class's own `m_isMocked` flag, then
/// asks its own `FindMocker`. A plain object pays one flag test.
#define ORVANE_MOCKABLE_IMPLEMENTED(methodName, PmfType, arguments)                                \
    if (__builtin_expect(this->m_isMocked, false))                                                 \
    {                                                                                              \
        if (const auto orvaneMockCall = ::Orvane::Test::FindMockCall<PmfType>(*this, methodName))  \
            return (*orvaneMockCall)arguments;                                                     \
    }
