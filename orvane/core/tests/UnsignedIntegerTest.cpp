// Tests of Orvane::Math::UnsignedInteger: boundaries per operand type, both operand sides,
// construction, products and the floating range near the top of the 64-bit range.
#include "orvane/core/UnsignedInteger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace
{

using Orvane::Math::UnsignedInteger;
using Index = UnsignedInteger<std::uint64_t>;
// All bits set, 2^64 - 1. This is the number that stands for the invalid value, so the largest
// valid one is kMax - 1.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The wrapper must add nothing to the stored integer in size or layout, so an array of it is laid
// out like an array of plain integers.
static_assert(sizeof(Index) == sizeof(std::uint64_t));
static_assert(std::is_trivially_copyable_v<Index>);
static_assert(std::is_trivially_destructible_v<Index>);
static_assert(std::is_standard_layout_v<Index>);
static_assert(sizeof(UnsignedInteger<std::uint8_t>) == 1);
// The boolean test goes through the conversion to the stored type, so both agree.
static_assert(static_cast<bool>(Index(0)) == false);
// Invalid is all ones and therefore true. A boolean test asks for non-zero, not for validity; that
// is what IsInvalid is for.
static_assert(static_cast<bool>(Index::Invalid()) == true);
static_assert(std::is_convertible_v<Index, std::uint64_t>);
static_assert(!std::is_convertible_v<double, Index>, "floating sources need an explicit cast");
// Usable in constant expressions.
static_assert((Index(kMax - 2) + 1) == kMax - 1);
// The sum is exactly all ones, which is already the invalid value, so the range ends one below the
// limit of the integer type.
static_assert((Index(kMax - 1) + 1).IsInvalid());
static_assert(Index::Invalid() == -1);

// Takes the plain number out, so that the checks compare integers and do not pass through the
// operators under test, where -1 equals the invalid value.
std::uint64_t Raw(Index value)
{
    return static_cast<std::uint64_t>(value);
}

template <typename U>
class UnsignedIntegerBoundaries : public testing::Test
{
};

using OperandTypes =
    testing::Types<char, unsigned char, signed char, short, unsigned short, int, unsigned int, long,
                   unsigned long, long long, unsigned long long, float, double, long double>;
// Each typed test below runs once per operand type. Branches go by traits and not by type names
// because the sign of char and the precision of long double depend on the platform.
TYPED_TEST_SUITE(UnsignedIntegerBoundaries, OperandTypes);

// Three kinds of operand behave differently near 2^64: integers are exact, a floating type with 64
// or more digits is exact too, and the narrower ones round. At 2^20 a float, with its 24 digits,
// is still exact, so the sum there must be right to the unit.
TYPED_TEST(UnsignedIntegerBoundaries, AdditionNearTheTop)
{
    using U = TypeParam;
    if constexpr (std::is_integral_v<U>)
    {
        EXPECT_EQ(Raw(Index(kMax - 2) + U(1)), kMax - 1);
        EXPECT_EQ(Raw(U(1) + Index(kMax - 2)), kMax - 1);
        EXPECT_TRUE((Index(kMax - 1) + U(1)).IsInvalid());
        EXPECT_TRUE((U(1) + Index(kMax - 1)).IsInvalid());
        // Adding zero to the largest valid number must not tip it over.
        EXPECT_EQ(Raw(Index(kMax - 1) + U(0)), kMax - 1);
    }
    else if constexpr (std::numeric_limits<U>::digits >= 64)
    {
        // long double holds every 64-bit value, so the exact rules hold.
        EXPECT_EQ(Raw(Index(kMax - 2) + U(1)), kMax - 1);
        EXPECT_TRUE((Index(kMax - 1) + U(1)).IsInvalid());
    }
    else
    {
        // float and double round max - 2 up to 2^64: a sum there has no valid value.
        EXPECT_TRUE((Index(kMax - 2) + U(1)).IsInvalid());
        // Adding nothing is enough to lose the value here: as float or double, kMax - 1 is already
        // 2^64, which is out of range.
        EXPECT_TRUE((Index(kMax - 1) + U(0)).IsInvalid());
        EXPECT_TRUE((Index(kMax - 2) - U(0.5)).IsInvalid());
        // Below the coarse range the checks pass and the result is exact where U is.
        EXPECT_EQ(Raw(Index(1u << 20) + U(3)), (1u << 20) + 3u);
    }
    // The invalid value stays invalid whatever is added.
    EXPECT_TRUE((Index::Invalid() + U(0)).IsInvalid());
    EXPECT_TRUE((Index::Invalid() + U(1)).IsInvalid());
    EXPECT_TRUE((U(1) + Index::Invalid()).IsInvalid());
    if constexpr (std::is_signed_v<U>)
    {
        // Without a check of the left side, all ones plus -1 would give kMax - 1, a number that
        // looks valid.
        EXPECT_TRUE((Index::Invalid() + U(-1)).IsInvalid());
    }
}

TYPED_TEST(UnsignedIntegerBoundaries, NegativeAndFractionalAddends)
{
    using U = TypeParam;
    if constexpr (std::is_signed_v<U>)
    {
        // Plain 64-bit arithmetic would wrap to kMax - 1, again a number that looks valid.
        EXPECT_TRUE((Index(0) + U(-2)).IsInvalid());
        EXPECT_EQ(Raw(Index(1) + U(-1)), 0u);
        EXPECT_EQ(Raw(U(-1) + Index(1)), 0u);
        EXPECT_EQ(Raw(Index(10) - U(-5)), 15u);
        // Subtracting a negative number is an addition and needs the upper check: the result would
        // be all ones.
        EXPECT_TRUE((Index(kMax - 1) - U(-1)).IsInvalid());
        EXPECT_EQ(Raw(Index(100) + U(-100)), 0u);
        // The lowest value of a signed integer type has no positive counterpart in that type, so
        // its magnitude cannot be had by simple negation.
        EXPECT_TRUE((Index(100) + std::numeric_limits<U>::lowest()).IsInvalid());
    }
    if constexpr (std::is_floating_point_v<U>)
    {
        // The exact sum decides, not the truncated one: -0.5 would be cut to 0, but it lies below
        // zero and is invalid.
        EXPECT_TRUE((Index(0) + U(-0.5)).IsInvalid());
        // 9.5 is cut to 9, not rounded; likewise 10.7 in the next line becomes 10.
        EXPECT_EQ(Raw(Index(10) + U(-0.5)), 9u);
        EXPECT_EQ(Raw(Index(10) + U(0.7)), 10u);
        EXPECT_EQ(Raw(Index(0) + U(0.5)), 0u);
        EXPECT_TRUE((Index(10) - U(10.5)).IsInvalid());
        // Each ordered comparison with NaN is false, so a check that only asks for "too small" or
        // "too large" would let it through.
        EXPECT_TRUE((Index(10) + std::numeric_limits<U>::quiet_NaN()).IsInvalid());
        EXPECT_TRUE((Index(10) - std::numeric_limits<U>::quiet_NaN()).IsInvalid());
        EXPECT_TRUE((Index(10) + std::numeric_limits<U>::infinity()).IsInvalid());
        EXPECT_TRUE((Index(10) + -std::numeric_limits<U>::infinity()).IsInvalid());
        EXPECT_TRUE((Index(0) + std::numeric_limits<U>::max()).IsInvalid());
    }
}

TYPED_TEST(UnsignedIntegerBoundaries, Subtraction)
{
    using U = TypeParam;
    EXPECT_TRUE((Index(0) - U(1)).IsInvalid());
    EXPECT_EQ(Raw(Index(10) - U(10)), 0u);
    EXPECT_EQ(Raw(Index(10) - U(5)), 5u);
    EXPECT_TRUE((Index::Invalid() - U(1)).IsInvalid());
    // With the UnsignedInteger on the right: t - u.
    EXPECT_EQ(Raw(U(10) - Index(4)), 6u);
    // With the plain number on the left the order of the operands counts: 4 - 10 is below zero.
    EXPECT_TRUE((U(4) - Index(10)).IsInvalid());
    EXPECT_TRUE((U(4) - Index::Invalid()).IsInvalid());
    if constexpr (std::is_signed_v<U>)
    {
        EXPECT_TRUE((U(-1) - Index(0)).IsInvalid());
    }
}

TYPED_TEST(UnsignedIntegerBoundaries, ComparisonWithNegativeAndUnsignedOperands)
{
    using U = TypeParam;
    const Index invalid = Index::Invalid();
    const Index ten(10);
    if constexpr (std::is_signed_v<U>)
    {
        // -1 is accepted as another way to write the invalid value.
        EXPECT_TRUE(invalid == U(-1));
        EXPECT_TRUE(U(-1) == invalid);
        EXPECT_FALSE(invalid != U(-1));
        // Ordering treats a negative operand as smaller than any stored number, the invalid one
        // included. So >= holds for -1 and <= does not, although == is true.
        EXPECT_TRUE(invalid >= U(-1));
        EXPECT_FALSE(invalid <= U(-1));
        EXPECT_TRUE(U(-1) <= invalid);
        EXPECT_FALSE(U(-1) >= invalid);
        // Only -1 has this meaning; other negative numbers equal nothing.
        EXPECT_FALSE(invalid == U(-2));
        EXPECT_TRUE(invalid >= U(-5));
        EXPECT_FALSE(invalid <= U(-5));
        EXPECT_TRUE(U(-5) < invalid);
        EXPECT_FALSE(ten == U(-1));
        EXPECT_TRUE(ten != U(-1));
        // Built-in operators would turn an int -1 into 2^64 - 1 here and call 10 the smaller one.
        EXPECT_TRUE(ten > U(-1));
        EXPECT_FALSE(ten < U(-1));
        EXPECT_TRUE(U(-1) < ten);
        EXPECT_TRUE(Index(0) > std::numeric_limits<U>::lowest());
    }
    if constexpr (std::is_unsigned_v<U>)
    {
        // Widened without change: only the 64-bit all-ones operand equals the invalid value.
        constexpr U allOnes = std::numeric_limits<U>::max();
        EXPECT_EQ(invalid == allOnes, sizeof(U) == sizeof(std::uint64_t));
        if constexpr (sizeof(U) < sizeof(std::uint64_t))
        {
            // 255 as unsigned char stays 255 and is an ordinary number for the 64-bit type.
            EXPECT_TRUE(allOnes < invalid);
            EXPECT_TRUE(Index(allOnes) == allOnes);
        }
    }
    if constexpr (std::is_floating_point_v<U>)
    {
        EXPECT_TRUE(ten == U(10));
        // The fraction counts: cut to 10, the operand would be equal and not greater.
        EXPECT_TRUE(ten < U(10.5));
        EXPECT_FALSE(ten == U(10.5));
        EXPECT_TRUE(U(10.5) > ten);
        const U nan = std::numeric_limits<U>::quiet_NaN();
        EXPECT_FALSE(ten == nan);
        // With NaN only != holds, as with plain floating numbers.
        EXPECT_TRUE(ten != nan);
        EXPECT_FALSE(ten < nan);
        EXPECT_FALSE(ten > nan);
    }
    // Ordering takes the invalid value as the all-ones number.
    EXPECT_TRUE(invalid > U(100));
    EXPECT_TRUE(U(100) < invalid);
}

TYPED_TEST(UnsignedIntegerBoundaries, Multiplication)
{
    using U = TypeParam;
    EXPECT_EQ(Raw(Index(21) * U(2)), 42u);
    EXPECT_EQ(Raw(U(2) * Index(21)), 42u);
    // The low 64 bits of this product are kMax - 3, so an overflow that goes unnoticed would look
    // like a valid number.
    EXPECT_TRUE((Index(kMax - 1) * U(2)).IsInvalid());
    // Invalid wins even over a factor of zero.
    EXPECT_TRUE((Index::Invalid() * U(0)).IsInvalid());
    // An overflow test that divides by the operand has to leave out zero.
    EXPECT_EQ(Raw(Index(12345) * U(0)), 0u);
    if constexpr (std::is_signed_v<U>)
    {
        EXPECT_TRUE((Index(3) * U(-2)).IsInvalid());
        // The product decides and not the sign of the factor: 0 * -2 is 0 and stays valid.
        EXPECT_EQ(Raw(Index(0) * U(-2)), 0u);
    }
    if constexpr (std::is_floating_point_v<U>)
    {
        EXPECT_EQ(Raw(Index(10) * U(0.25)), 2u);
        EXPECT_TRUE((Index(10) * std::numeric_limits<U>::quiet_NaN()).IsInvalid());
    }
}

TEST(UnsignedInteger, IntegerProductsAtTheLimit)
{
    // kMax / 2 is 2^63 - 1, and twice that is 2^64 - 2, the largest valid number.
    EXPECT_EQ(Raw(Index(kMax / 2) * 2), kMax - 1);
    EXPECT_TRUE((Index(kMax / 3) * 3).IsInvalid()); // exactly all ones
    // 2^63 * 2 is 2^64, which would wrap to 0; so would the product in the next line.
    EXPECT_TRUE((Index(kMax / 2 + 1) * 2).IsInvalid());
    EXPECT_TRUE((Index(1ull << 32) * (1ull << 32)).IsInvalid());
}

TEST(UnsignedInteger, Construction)
{
    struct Case
    {
        const char* name;
        Index value;
        bool invalid;
        std::uint64_t raw;
    };
    // A source outside the range becomes invalid instead of wrapping. -0.5 is invalid although
    // cutting it would give 0, while 2.9 is cut to 2.
    const Case cases[] = {
        {"default", Index(), true, kMax},
        {"zero", Index(0), false, 0},
        {"max - 1", Index(kMax - 1), false, kMax - 1},
        {"all ones", Index(kMax), true, kMax},
        {"negative int", Index(-1), true, kMax},
        {"most negative long long", Index(std::numeric_limits<long long>::min()), true, kMax},
        {"float truncates", Index(2.9), false, 2},
        {"negative fraction", Index(-0.5), true, kMax},
        {"NaN", Index(std::numeric_limits<double>::quiet_NaN()), true, kMax},
        {"2^64 as double", Index(18446744073709551616.0), true, kMax},
        {"below 2^64 as long double", Index(18446744073709551614.0L), false, kMax - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.IsInvalid(), c.invalid);
        EXPECT_EQ(Raw(c.value), c.raw);
        EXPECT_EQ(static_cast<bool>(c.value), c.raw != 0);
    }
    using Small = UnsignedInteger<std::uint8_t>;
    // The check must come before the narrowing, since 256 cut to 8 bits is 0.
    EXPECT_TRUE(Small(256).IsInvalid());
    EXPECT_TRUE(Small(255).IsInvalid());
    EXPECT_EQ(static_cast<std::uint8_t>(Small(254)), 254);
    // The limit is that of the stored type: 200 + 55 is 255, all ones in 8 bits, even though the
    // sum is small for an int.
    EXPECT_TRUE((Small(200) + 55).IsInvalid());
    EXPECT_EQ(static_cast<std::uint8_t>(Small(200) + 54), 254);
}

TEST(UnsignedInteger, TwoUnsignedIntegers)
{
    const Index invalid = Index::Invalid();
    // Unlike NaN, the invalid value equals itself.
    EXPECT_TRUE(invalid == Index::Invalid());
    EXPECT_TRUE(Index(kMax - 1) < invalid);
    EXPECT_EQ(Raw(Index(2) + Index(3)), 5u);
    EXPECT_TRUE((Index(2) + invalid).IsInvalid());
    EXPECT_TRUE((Index(0) * invalid).IsInvalid());
    EXPECT_TRUE((Index(2) - Index(3)).IsInvalid());
    EXPECT_EQ(Raw(Index(6) * Index(7)), 42u);
}

} // namespace
