// Built-in self-tests of the mocking facility: non-virtual methods of real classes reach the
// mock objects' googlemock methods.
#include "orvane/mocking/Mock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using Orvane::Test::Mock;
using Orvane::Test::Mockable;
using testing::_;
using testing::Return;

// ---- Inheriting form ------------------------------------------------------------------------

class SomeTypeInheritsMockable : public virtual Mockable
{
public:
    // Without a mocker the sum is taken in double and cut to int: 1 + 2.0 + 3.0f gives 6, the
    // value the test expects from a plain object.
    int SomeMethod(int a, double b, float c) const
    {
        // Must stand before the body's own work, since a mocked call has to return the mocker's
        // value instead. The name and the member pointer type together select the mocker, so both
        // must agree with the registration, including the const. The last argument is the
        // parenthesised list of values handed on.
        ORVANE_MOCKABLE_INHERITED("SomeTypeInheritsMockable::SomeMethod",
                                  int(SomeTypeInheritsMockable::*)(int, double, float) const,
                                  (a, b, c));
        return static_cast<int>(a + b + c);
    }
    int SomeMethod2()
    {
        // A method without parameters still passes an argument list, the empty pair of
        // parentheses.
        ORVANE_MOCKABLE_INHERITED("SomeTypeInheritsMockable::SomeMethod2",
                                  int(SomeTypeInheritsMockable::*)(), ());
        return -1;
    }
    // Has the macro like its neighbours, but no mock type here registers a mocker for it. The -1
    // therefore shows that a lookup without a match falls through to the body, even on a mock
    // object.
    int NotReplaced()
    {
        ORVANE_MOCKABLE_INHERITED("SomeTypeInheritsMockable::NotReplaced",
                                  int(SomeTypeInheritsMockable::*)(), ());
        return -1;
    }
};

// The googlemock methods below hide the real ones of the same name rather than override them,
// because the real ones are not virtual. Only calls made through the real type pass through the
// macro.
class MockSomeTypeInheritsMockable : public Mock<SomeTypeInheritsMockable>
{
public:
    MockSomeTypeInheritsMockable()
    {
        using Self = MockSomeTypeInheritsMockable;
        // Registration belongs to the mock type and not to one object, so the lambda captures
        // nothing and names methods only by member pointers. Later constructions of the same type
        // need no second registration.
        RegisterMockersOnce<Self>(
            []
            {
                // Pairs the real method with the googlemock method that answers for it. The string
                // has to be the same one the macro in the real method uses, or the lookup misses
                // and the real body runs.
                RegisterMocker<Self>(&SomeTypeInheritsMockable::SomeMethod, &Self::SomeMethod,
                                     "SomeTypeInheritsMockable::SomeMethod");
                RegisterMocker<Self>(&SomeTypeInheritsMockable::SomeMethod2, &Self::SomeMethod2,
                                     "SomeTypeInheritsMockable::SomeMethod2");
            });
        // The test's expectation on IsMockedCalled names no action, so its calls fall back to this
        // default.
        ON_CALL(*this, IsMockedCalled()).WillByDefault(Return());
    }
    // Reports the object as mocked and records the question through a googlemock method, which
    // lets a test prove that the inheriting form really asks.
    bool IsMocked() const override
    {
        IsMockedCalled();
        return true;
    }
    MOCK_METHOD(void, IsMockedCalled, (), (const));
    // Not const although the real SomeMethod is: registration accepts this pair, so a const method
    // can be answered by a non-const mock method.
    MOCK_METHOD(int, SomeMethod, (int, double, float), ());
    MOCK_METHOD(int, SomeMethod2, (), ());
};

TEST(MockTests, TestNonVirtualMethodMockInterceptionInherited)
{
    // NiceMock silences googlemock's warnings about calls without an expectation; it does not
    // relax the expectations set below.
    testing::NiceMock<MockSomeTypeInheritsMockable> mock;
    // The calls under test have to go through this reference. On `mock` itself the name SomeMethod
    // would find the googlemock method directly and bypass the macro.
    SomeTypeInheritsMockable& real = mock;
    // Leaves open how often the question is asked for each call, and only requires that it is
    // asked.
    EXPECT_CALL(mock, IsMockedCalled()).Times(testing::AtLeast(1));
    EXPECT_CALL(mock, SomeMethod(1, 2.0, 3.0f)).Times(1).WillOnce(Return(42));
    // With no Times clause, WillRepeatedly accepts any number of calls, even none. The two
    // comparisons below are what prove that the mocker still answers after its first use.
    EXPECT_CALL(mock, SomeMethod2()).WillRepeatedly(Return(24));
    EXPECT_EQ(real.SomeMethod(1, 2.0, 3.0f), 42);
    EXPECT_EQ(real.SomeMethod2(), 24);
    EXPECT_EQ(real.SomeMethod2(), 24);
    // Nothing registered for it: its own body runs.
    EXPECT_EQ(real.NotReplaced(), -1);
    // A plain object runs its own bodies.
    SomeTypeInheritsMockable plain;
    // The same arguments that gave 42 through the mock give 6 here, so a registration for the type
    // does not affect objects that are not mocks.
    EXPECT_EQ(plain.SomeMethod(1, 2.0, 3.0f), 6);
    EXPECT_EQ(plain.SomeMethod2(), -1);
}

// Adds a second level: it gets Mockable through its base, and its own method uses the same macro
// with its own class in the name and type.
class AnotherTypeInheritsMockable : public SomeTypeInheritsMockable
{
public:
    int AnotherMethod(int a)
    {
        ORVANE_MOCKABLE_INHERITED("AnotherTypeInheritsMockable::AnotherMethod",
                                  int(AnotherTypeInheritsMockable::*)(int), (a));
        return -a;
    }
};

// Registers only the method that the derived class adds, so inherited methods have no mocker from
// this type.
class MockAnotherTypeInheritsMockable : public Mock<AnotherTypeInheritsMockable>
{
public:
    MockAnotherTypeInheritsMockable()
    {
        using Self = MockAnotherTypeInheritsMockable;
        RegisterMockersOnce<Self>(
            []
            {
                RegisterMocker<Self>(&AnotherTypeInheritsMockable::AnotherMethod,
                                     &Self::AnotherMethod,
                                     "AnotherTypeInheritsMockable::AnotherMethod");
            });
    }
    // A constant answer is enough here, as this test does not count the questions.
    bool IsMocked() const override { return true; }
    MOCK_METHOD(int, AnotherMethod, (int), ());
};

TEST(MockTests, TestMockAnotherTypeInheritsMockable)
{
    MockAnotherTypeInheritsMockable mock;
    AnotherTypeInheritsMockable& real = mock;
    EXPECT_CALL(mock, AnotherMethod(5)).Times(1).WillOnce(Return(42));
    // The body would give -5 for this argument, so 42 can only come from the mocker.
    EXPECT_EQ(real.AnotherMethod(5), 42);
    // The base class's method with no mocker of this mock type runs its own body.
    EXPECT_EQ(real.NotReplaced(), -1);
    AnotherTypeInheritsMockable plain;
    EXPECT_EQ(plain.AnotherMethod(5), -5);
}

// ---- Implementing form ----------------------------------------------------------------------

class SomeTypeImplementsMockable
{
public:
    // The implementing form has no Mockable base, so the class supplies this virtual lookup
    // itself. An empty pointer stands for no mocker, which is the answer for a plain object.
    virtual boost::shared_ptr<void> FindMocker(const std::string&) const { return {}; }
    virtual ~SomeTypeImplementsMockable() = default;

    int SomeMethod(int a, double b, float c) const
    {
        // Same three arguments as the inherited macro, but it relies on members the class declares
        // itself: FindMocker and m_isMocked.
        ORVANE_MOCKABLE_IMPLEMENTED("SomeTypeImplementsMockable::SomeMethod",
                                    int(SomeTypeImplementsMockable::*)(int, double, float) const,
                                    (a, b, c));
        return static_cast<int>(a + b + c);
    }
    int SomeMethod2()
    {
        ORVANE_MOCKABLE_IMPLEMENTED("SomeTypeImplementsMockable::SomeMethod2",
                                    int(SomeTypeImplementsMockable::*)(), ());
        return -1;
    }

protected:
    // Starts false, so a plain object runs its own bodies. Nothing in this class sets it; being
    // protected, it is open to derived types.
    bool m_isMocked = false;
};

class MockSomeTypeImplementsMockable : public Mock<SomeTypeImplementsMockable>
{
public:
    MockSomeTypeImplementsMockable()
    {
        using Self = MockSomeTypeImplementsMockable;
        RegisterMockersOnce<Self>(
            []
            {
                RegisterMocker<Self>(&SomeTypeImplementsMockable::SomeMethod, &Self::SomeMethod,
                                     "SomeTypeImplementsMockable::SomeMethod");
                RegisterMocker<Self>(&SomeTypeImplementsMockable::SomeMethod2, &Self::SomeMethod2,
                                     "SomeTypeImplementsMockable::SomeMethod2");
            });
    }
    // Declared, but the implementing form never asks it.
    MOCK_METHOD(bool, IsMocked, (), (const));
    MOCK_METHOD(int, SomeMethod, (int, double, float), ());
    MOCK_METHOD(int, SomeMethod2, (), ());
};

TEST(MockTests, TestNonVirtualMethodMockInterceptionImplemented)
{
    MockSomeTypeImplementsMockable mock;
    SomeTypeImplementsMockable& real = mock;
    // Turns any call of IsMocked into a failure, which pins down the difference from the
    // inheriting form.
    EXPECT_CALL(mock, IsMocked()).Times(0);
    EXPECT_CALL(mock, SomeMethod(1, 2.0, 3.0f)).Times(1).WillOnce(Return(42));
    EXPECT_CALL(mock, SomeMethod2()).WillRepeatedly(Return(24));
    EXPECT_EQ(real.SomeMethod(1, 2.0, 3.0f), 42);
    EXPECT_EQ(real.SomeMethod2(), 24);
    SomeTypeImplementsMockable plain;
    EXPECT_EQ(plain.SomeMethod(1, 2.0, 3.0f), 6);
}

// Repeats the whole implementing form one level down: its own FindMocker and its own flag, beside
// those of the base.
class AnotherTypeImplementsMockable : public SomeTypeImplementsMockable
{
public:
    boost::shared_ptr<void> FindMocker(const std::string&) const override { return {}; }
    ~AnotherTypeImplementsMockable() override = default;

    int AnotherMethod(int a)
    {
        ORVANE_MOCKABLE_IMPLEMENTED("AnotherTypeImplementsMockable::AnotherMethod",
                                    int(AnotherTypeImplementsMockable::*)(int), (a));
        return -a;
    }

protected:
    // A second, separate flag that hides the base's. Methods written in the base still name the
    // base's flag, so setting this one affects AnotherMethod but not SomeMethod: on the mock,
    // SomeMethod(1, 2.0, 3.0f) still yields 6.
    bool m_isMocked = false;
};

class MockAnotherTypeImplementsMockable : public Mock<AnotherTypeImplementsMockable>
{
public:
    MockAnotherTypeImplementsMockable()
    {
        using Self = MockAnotherTypeImplementsMockable;
        RegisterMockersOnce<Self>(
            []
            {
                RegisterMocker<Self>(&AnotherTypeImplementsMockable::AnotherMethod,
                                     &Self::AnotherMethod,
                                     "AnotherTypeImplementsMockable::AnotherMethod");
            });
    }
    MOCK_METHOD(int, AnotherMethod, (int), ());
};

TEST(MockTests, TestAnotherTypeImplementsMockable)
{
    MockAnotherTypeImplementsMockable mock;
    AnotherTypeImplementsMockable& real = mock;
    EXPECT_CALL(mock, AnotherMethod(7)).Times(1).WillOnce(Return(42));
    EXPECT_EQ(real.AnotherMethod(7), 42);
    // Only the derived class's flag is set: the base class's methods run their own bodies.
    EXPECT_EQ(real.SomeMethod(1, 2.0, 3.0f), 6);
    EXPECT_EQ(real.SomeMethod2(), -1);
}

// ---- Overloads ------------------------------------------------------------------------------

class SomeTypeWithOverloads : public virtual Mockable
{
public:
    int SomeMethod(int a, double b, float c) const
    {
        // Both overloads of SomeMethod pass the same name string. The member pointer type is what
        // keeps their mockers apart, so it must spell out the exact signature.
        ORVANE_MOCKABLE_INHERITED("SomeTypeWithOverloads::SomeMethod",
                                  int(SomeTypeWithOverloads::*)(int, double, float) const,
                                  (a, b, c));
        return -1;
    }
    int SomeMethod()
    {
        ORVANE_MOCKABLE_INHERITED("SomeTypeWithOverloads::SomeMethod",
                                  int(SomeTypeWithOverloads::*)(), ());
        return -1;
    }
    int SomeMethod2()
    {
        ORVANE_MOCKABLE_INHERITED("SomeTypeWithOverloads::SomeMethod2",
                                  int(SomeTypeWithOverloads::*)(), ());
        return -1;
    }
};

class MockSomeTypeWithOverloads : public Mock<SomeTypeWithOverloads>
{
public:
    // The aliases pick one overload each, since the address of an overloaded name is ambiguous by
    // itself. Three carries const to match the real method, while MockThree does not, because the
    // mock method is declared without it.
    MockSomeTypeWithOverloads()
    {
        using Self = MockSomeTypeWithOverloads;
        using Three = int (SomeTypeWithOverloads::*)(int, double, float) const;
        using None = int (SomeTypeWithOverloads::*)();
        using MockThree = int (Self::*)(int, double, float);
        using MockNone = int (Self::*)();
        RegisterMockersOnce<Self>(
            []
            {
                RegisterMocker<Self>(static_cast<Three>(&SomeTypeWithOverloads::SomeMethod),
                                     static_cast<MockThree>(&Self::SomeMethod),
                                     "SomeTypeWithOverloads::SomeMethod");
                RegisterMocker<Self>(static_cast<None>(&SomeTypeWithOverloads::SomeMethod),
                                     static_cast<MockNone>(&Self::SomeMethod),
                                     "SomeTypeWithOverloads::SomeMethod");
                // Needs no cast, as the name has a single overload on both sides.
                RegisterMocker<Self>(&SomeTypeWithOverloads::SomeMethod2, &Self::SomeMethod2,
                                     "SomeTypeWithOverloads::SomeMethod2");
            });
    }
    bool IsMocked() const override
    {
        IsMockedCalled();
        return true;
    }
    MOCK_METHOD(void, IsMockedCalled, (), (const));
    MOCK_METHOD(int, SomeMethod, (int, double, float), ());
    MOCK_METHOD(int, SomeMethod, (), ());
    MOCK_METHOD(int, SomeMethod2, (), ());
};

TEST(MockTests, TestMockingOverloads)
{
    MockSomeTypeWithOverloads mock;
    SomeTypeWithOverloads& real = mock;
    EXPECT_CALL(mock, IsMockedCalled()).Times(testing::AtLeast(1));
    // The number of matchers selects the overload: three wildcards mean the one with three
    // parameters, and the empty list below means the other.
    EXPECT_CALL(mock, SomeMethod(_, _, _)).Times(1).WillOnce(Return(0));
    EXPECT_CALL(mock, SomeMethod()).Times(1).WillOnce(Return(42));
    EXPECT_CALL(mock, SomeMethod2()).Times(1).WillOnce(Return(24));
    // A call through a const reference shows that the const overload is intercepted as well. Its
    // body would return -1, so the 0 comes from the mocker.
    const SomeTypeWithOverloads& constant = real;
    EXPECT_EQ(constant.SomeMethod(0, 5.0, 10.0f), 0);
    EXPECT_EQ(real.SomeMethod(), 42);
    EXPECT_EQ(real.SomeMethod2(), 24);
}

} // namespace
