// Built-in self-tests of Orvane::Math::UnsignedInteger over the 64-bit unsigned type.
#include "orvane/core/UnsignedInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace
{

using Index = Orvane::Math::UnsignedInteger<std::uint64_t>;
// Pins down an index type over 64 bits in which the all-ones number, kMax, marks the invalid
// value. Arithmetic that would leave the valid range must end in that marker and stay there, and
// comparisons must go by the mathematical value of the operand, whatever its type. The plain tests
// use chosen edge values, the death test runs a chain of operations on the invalid value in a
// child process, and the typed tests repeat the basic cases for a list of built-in operand types.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(UnsignedIntegerTestSuite, SafeCmpCastTest)
{
    // Comparisons must never cast a negative operand to a large unsigned number.
    const Index invalid = Index::Invalid();
    const Index ten(10);
    EXPECT_FALSE(ten == -1);
    // A plain cast would turn -1 into kMax and make this false, since 10 is less than kMax.
    EXPECT_TRUE(ten > -1);
    EXPECT_TRUE(ten > std::numeric_limits<long long>::min());
    EXPECT_FALSE(ten < -1);
    // -1 is the one negative operand that equals the invalid value. -2 and -5 are ordinary
    // negatives below it, and a valid index such as 0 does not equal -1.
    EXPECT_TRUE(invalid == -1);
    EXPECT_TRUE(invalid >= -5);
    EXPECT_FALSE(invalid <= -5);
    EXPECT_FALSE(invalid == -2);
    // Unsigned operands widen without change: only the 64-bit all-ones operand is invalid.
    EXPECT_TRUE(invalid == kMax);
    // 4294967295 keeps its value when widened to 64 bits, so it is an ordinary valid number there
    // and not the marker.
    EXPECT_FALSE(invalid == std::numeric_limits<unsigned int>::max());
    EXPECT_TRUE(std::numeric_limits<unsigned int>::max() < invalid);
    EXPECT_TRUE(Index(std::numeric_limits<unsigned int>::max()) ==
                std::numeric_limits<unsigned int>::max());
}

TEST(UnsignedIntegerTestSuite, TestInvalidUnsignedInteger)
{
    const Index invalid = Index::Invalid();
    EXPECT_TRUE(invalid.IsInvalid());
    EXPECT_TRUE(Index().IsInvalid());
    EXPECT_TRUE(Index(kMax).IsInvalid());
    EXPECT_FALSE(Index(kMax - 1).IsInvalid());
    EXPECT_EQ(static_cast<std::uint64_t>(invalid), kMax);
    EXPECT_TRUE(invalid == Index::Invalid());
    EXPECT_TRUE((invalid + 0).IsInvalid());
    EXPECT_TRUE((invalid + 1).IsInvalid());
    EXPECT_TRUE((invalid + -1).IsInvalid());
    EXPECT_TRUE(invalid > Index(kMax - 1));
    EXPECT_FALSE(Index(0) == -1);
}

TEST(UnsignedIntegerTestSuite, TestOverflow)
{
    EXPECT_EQ(static_cast<std::uint64_t>(Index(kMax - 2) + 1), kMax - 1);
    EXPECT_TRUE((Index(kMax - 1) + 1).IsInvalid());
    EXPECT_EQ(static_cast<std::uint64_t>(Index(kMax - 1) + 0), kMax - 1);
    // kMax / 2 + 1 is 2^63, and doubling it would wrap to 0. The wrap must be noticed and give the
    // marker.
    EXPECT_TRUE((Index(kMax / 2 + 1) * 2).IsInvalid());
    // 2^63 - 1 doubled is 2^64 - 2, which is kMax - 1 and the largest valid value.
    EXPECT_EQ(static_cast<std::uint64_t>(Index(kMax / 2) * 2), kMax - 1);
    // kMax divides by 3 without remainder, so the product lands on the marker with no wrap at all.
    EXPECT_TRUE((Index(kMax / 3) * 3).IsInvalid()); // exactly all ones
}

TEST(UnsignedIntegerTestSuite, TestUnderflow)
{
    EXPECT_TRUE((Index(0) - 1).IsInvalid());
    EXPECT_EQ(Index(10) - 10, Index(0));
    EXPECT_EQ(Index(10) - 5, Index(5));
    // The sign is judged before the fraction is dropped: 10 - 10.5 is -0.5, which truncation alone
    // would turn into a valid 0.
    EXPECT_TRUE((Index(10) - 10.5).IsInvalid());
    EXPECT_TRUE((Index(0) + -2).IsInvalid());
    EXPECT_TRUE((Index(0) + -0.5).IsInvalid());
    EXPECT_EQ(Index(1) + -1, Index(0));
    // 10 - 0.5 is 9.5, which is not negative, so the fraction is cut and 9 remains.
    EXPECT_EQ(Index(10) + -0.5, Index(9));
}

TEST(UnsignedIntegerTestSuite, TestBooleanConversion)
{
    // The boolean test is that of the stored number, so it agrees with the conversion to it:
    // 0 is false, every other value is true, the invalid one included.
    EXPECT_FALSE(static_cast<bool>(Index(0)));
    EXPECT_TRUE(static_cast<bool>(Index(42)));
    EXPECT_TRUE(static_cast<bool>(Index::Invalid()));
    EXPECT_TRUE(!Index(0));
    // Copy-initialisation compiles only while the conversion is not explicit.
    const bool copied = Index(0);
    EXPECT_FALSE(copied);
    // The conversion to the stored type stays unambiguous beside it.
    const std::uint64_t raw = Index(42);
    EXPECT_EQ(raw, 42u);
    if (Index(kMax - 1 - 1) + 1)
        SUCCEED();
    else
        ADD_FAILURE() << "a valid non-zero value tests false";
}

// The block runs in a child process that must exit with code 0. An abort or a false link in the
// chain fails the test without taking the other tests down.
TEST(UnsignedIntegerDeathTest, TestInvalidUnsignedIntegerAssertions)
{
    // Every operation on the invalid value returns normally: nothing aborts the program.
    EXPECT_EXIT(
        {
            const Index invalid = Index::Invalid();
            volatile bool sink = invalid.IsInvalid();
            sink = (invalid + 1).IsInvalid() && (invalid - 1).IsInvalid() &&
                   (invalid * 2).IsInvalid() && (1 - invalid).IsInvalid() && invalid == -1 &&
                   invalid > 0.5 && !(invalid < 0);
            std::exit(sink ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

template <typename U>
class UnsignedIntegerTypedTestFixture : public testing::Test
{
};

using OperandTypes =
    testing::Types<char, unsigned char, signed char, short, unsigned short, int, unsigned int, long,
                   unsigned long, long long, unsigned long long, float, double, long double>;
// Instantiates the typed tests below once for each listed type, with TypeParam as the operand
// type.
TYPED_TEST_SUITE(UnsignedIntegerTypedTestFixture, OperandTypes);

TYPED_TEST(UnsignedIntegerTypedTestFixture, UnsignedIntegerComparisonTests)
{
    using U = TypeParam;
    // The values 0, 10 and 50 fit even the narrowest type in the list, so U(...) loses nothing.
    const Index ten(10);
    const Index zero(0);
    EXPECT_TRUE(ten == ten);
    EXPECT_TRUE(ten == U(10));
    EXPECT_TRUE(U(10) == ten);
    EXPECT_TRUE(ten <= U(10));
    EXPECT_TRUE(ten >= U(10));
    EXPECT_TRUE(U(10) <= ten);
    EXPECT_TRUE(U(10) >= ten);
    EXPECT_TRUE(zero == U(0));
    EXPECT_TRUE(zero <= U(0));
    EXPECT_TRUE(zero >= U(0));
    EXPECT_TRUE(ten < U(50));
    EXPECT_TRUE(U(50) > ten);
    EXPECT_TRUE(ten != U(50));
    EXPECT_TRUE(U(50) != ten);
    // In an integer type 0.5 would become 0 and equal zero, so these checks make sense for
    // floating types alone.
    if constexpr (std::is_floating_point_v<U>)
    {
        EXPECT_TRUE(zero < U(0.5));
        EXPECT_TRUE(U(0.5) > zero);
        EXPECT_TRUE(U(0.5) != zero);
        EXPECT_TRUE(zero != U(0.5));
    }
}

TYPED_TEST(UnsignedIntegerTypedTestFixture, UnsignedIntegerAdditionTests)
{
    using U = TypeParam;
    EXPECT_EQ(Index(0) + U(10), Index(10));
    EXPECT_EQ(Index(10) + U(10), Index(20));
    EXPECT_EQ(Index(10) - U(5), Index(5));
    // Integer types add 0 here, floating types add 0.5, and the sum is cut back to 0 either way.
    EXPECT_EQ(Index(0) + static_cast<U>(0.5), Index(0));
    // This also holds for floating types. Plain char is signed on some platforms only; where it is
    // unsigned, U(-1) is a large positive number and the check would not apply.
    if constexpr (std::is_signed_v<U>)
    {
        EXPECT_TRUE((Index(0) + U(-1)).IsInvalid());
    }
    EXPECT_TRUE((Index(kMax - 1) * 2).IsInvalid());
}

} // namespace
