// Tests of the logic value, its sign and the operand base: text and arithmetic value of every
// combination of alternatives, ownership of alternatives, copies sharing the sign, equality, and
// a text that no global locale changes.
#include "orvane/core/NotificationChannelMessageQARef.h"
#include "orvane/logic/ArithmeticOperand.h"
#include "orvane/logic/OrvnLogicArithmeticOperation.h"
#include "orvane/logic/OrvnLogicValue.h"
#include "orvane/platform/CString.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "CapturedErrors.h"
#include "tests/support/ScopedGlobalLocale.h"

namespace
{

using namespace Orvane::Utility::Logic;
using Sign = COrvnLogicArithmeticOperation;

// What a value holds, written as the test's own description of it.
struct Content
{
    // Returns the object itself so that calls can be chained, as in C().Long(12).Double(0.5). The
    // same holds for the other setters.
    Content& Long(std::int32_t v)
    {
        longValue = v;
        return *this;
    }
    Content& ULong(std::uint32_t v)
    {
        unsignedLongValue = v;
        return *this;
    }
    Content& U64(std::uint64_t v)
    {
        unsigned64Value = v;
        return *this;
    }
    Content& Double(double v)
    {
        doubleValue = v;
        return *this;
    }
    Content& Text(const std::string& v)
    {
        text = v;
        return *this;
    }

    // Each alternative is optional by itself, so a missing one differs from one that holds 0 or an
    // empty text, and several can be present at once.
    std::optional<std::int32_t> longValue;
    std::optional<std::uint32_t> unsignedLongValue;
    std::optional<std::uint64_t> unsigned64Value;
    std::optional<double> doubleValue;
    std::optional<std::string> text;
};

// The chained setters return a reference to this temporary, which lives to the end of the full
// expression. That is long enough to copy it into a table row or pass it to MakeValue.
Content C()
{
    return Content();
}

// Gives a new object that the receiver must own, or null for an absent alternative. Null is also
// what SetValue takes to mean absent.
template <class T>
T* NewCopy(const std::optional<T>& source)
{
    return source ? new T(*source) : nullptr;
}

// The pointer type selects the SetValue overload, and the value takes ownership of each object.
// The content is only read, so one row can build as many independent values as a test needs.
COrvnLogicValue MakeValue(const Content& content)
{
    COrvnLogicValue value;
    value.SetValue(NewCopy(content.longValue));
    value.SetValue(NewCopy(content.unsignedLongValue));
    value.SetValue(NewCopy(content.unsigned64Value));
    value.SetValue(NewCopy(content.doubleValue));
    value.SetValue(content.text ? new CString(*content.text) : static_cast<CString*>(nullptr));
    return value;
}

// Starts from an empty string because GetString appends, so the result is the value's text alone.
std::string Text(const COrvnLogicValue& value)
{
    std::string text;
    value.GetString(text);
    return text;
}

// NaN compares unequal to everything, itself included. Tests on it need isnan or an expected
// inequality.
const auto kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kMax64 = std::numeric_limits<std::uint64_t>::max();

TEST(LogicValue, TextAndArithmeticValue)
{
    struct Case
    {
        const char* name;
        Content content;
        // With several alternatives present the text is taken from the first one held in the order
        // text, long, unsigned long, 64-bit, double. Long 12 with double 0.5 therefore prints
        // "12".
        const char* text;
        // The number follows another order: double, long, unsigned long, 64-bit. Long 12 with
        // double 0.5 counts as 0.5, although its text is "12". A text alone counts as 0.
        double number;
    };
    // The rows with two alternatives fix the order between neighbours, so a change of precedence
    // fails a named row. The largest 64-bit value expects 18446744073709551616 as its number,
    // because a double cannot hold 2^64 - 1 and rounds it up to 2^64.
    const Case cases[] = {
        {"nothing", C(), "", 0.0},
        {"long -5", C().Long(-5), "-5", -5.0},
        {"long 0", C().Long(0), "0", 0.0},
        {"smallest long", C().Long(std::numeric_limits<std::int32_t>::min()), "-2147483648",
         -2147483648.0},
        {"unsigned long 0", C().ULong(0u), "0", 0.0},
        {"unsigned long 7", C().ULong(7u), "7", 7.0},
        {"unsigned long 2147483648", C().ULong(2147483648u), "2147483648", 2147483648.0},
        {"unsigned long 4294967295", C().ULong(4294967295u), "4294967295", 4294967295.0},
        {"64-bit 0", C().U64(0u), "0", 0.0},
        {"64-bit 2^63", C().U64(9223372036854775808u), "9223372036854775808",
         9223372036854775808.0},
        {"largest 64-bit", C().U64(kMax64), "18446744073709551615", 18446744073709551616.0},
        {"double 2.5", C().Double(2.5), "2.50", 2.5},
        {"double -3", C().Double(-3.0), "-3.00", -3.0},
        {"double 1234.567", C().Double(1234.567), "1234.57", 1234.567},
        {"double 0", C().Double(0.0), "0.00", 0.0},
        {"double just below a half", C().Double(2.675), "2.67", 2.675},
        {"double exact half rounds to even", C().Double(0.125), "0.12", 0.125},
        {"small negative double", C().Double(-0.001), "-0.00", -0.001},
        {"double 1e20", C().Double(1e20), "100000000000000000000.00", 1e20},
        {"text", C().Text("Walker"), "\"Walker\"", 0.0},
        {"empty text", C().Text(""), "\"\"", 0.0},
        {"text with quotes is not escaped", C().Text("a\"b"), "\"a\"b\"", 0.0},
        {"unsigned long 7 and text North", C().ULong(7u).Text("North"), "\"North\"", 7.0},
        {"long and double", C().Long(12).Double(0.5), "12", 0.5},
        {"unsigned long and 64-bit", C().ULong(3u).U64(9u), "3", 3.0},
        {"64-bit and double", C().U64(9u).Double(1.25), "9", 1.25},
        {"long and unsigned long", C().Long(-1).ULong(4294967295u), "-1", -1.0},
        {"all five", C().Long(-5).ULong(7u).U64(9u).Double(2.5).Text("x"), "\"x\"", 2.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const COrvnLogicValue value = MakeValue(c.content);
        EXPECT_EQ(Text(value), c.text);
        // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place; the text above
        // has to match exactly.
        EXPECT_DOUBLE_EQ(value.GetArithmeticValue(), c.number);

        // The text is appended: what was there stays in front.
        std::string text = "x = ";
        value.GetString(text);
        EXPECT_EQ(text, std::string("x = ") + c.text);
    }
}

TEST(LogicValue, NonFiniteDoublesHaveANumberAndAText)
{
    COrvnLogicValue value;
    value.SetValue(new double(kNaN));
    // An equality check could never succeed on NaN, so the number is tested with isnan.
    EXPECT_TRUE(std::isnan(value.GetArithmeticValue()));
    EXPECT_EQ(Text(value), "nan");
    // Replaces the NaN held so far. The sign has to survive in the text as "-inf".
    value.SetValue(new double(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(Text(value), "-inf");
}

TEST(LogicValue, GetValueHandsOutTheHeldObjectsOrNull)
{
    COrvnLogicValue value;
    // The pointers start out non-null on purpose: the null found below must then have been written
    // by GetValue. These addresses are only overwritten, never dereferenced.
    std::int32_t* longValue = reinterpret_cast<std::int32_t*>(&value);
    std::uint32_t* unsignedLongValue = reinterpret_cast<std::uint32_t*>(&value);
    std::uint64_t* unsigned64Value = reinterpret_cast<std::uint64_t*>(&value);
    double* doubleValue = reinterpret_cast<double*>(&value);
    CString* text = reinterpret_cast<CString*>(&value);
    // GetValue takes the pointer by reference, and its type picks the alternative to read.
    value.GetValue(longValue);
    value.GetValue(unsignedLongValue);
    value.GetValue(unsigned64Value);
    value.GetValue(doubleValue);
    value.GetValue(text);
    EXPECT_EQ(longValue, nullptr);
    EXPECT_EQ(unsignedLongValue, nullptr);
    EXPECT_EQ(unsigned64Value, nullptr);
    EXPECT_EQ(doubleValue, nullptr);
    EXPECT_EQ(text, nullptr);

    // The raw pointers are kept only to compare addresses later. The value owns the objects once
    // SetValue has taken them, so the test must not delete them.
    auto* const ownedLong = new std::int32_t(-5);
    auto* const ownedUnsigned = new std::uint32_t(7);
    auto* const owned64 = new std::uint64_t(kMax64);
    auto* const ownedDouble = new double(2.5);
    auto* const ownedText = new CString("North");
    value.SetValue(ownedLong);
    value.SetValue(ownedUnsigned);
    value.SetValue(owned64);
    value.SetValue(ownedDouble);
    value.SetValue(ownedText);
    value.GetValue(longValue);
    value.GetValue(unsignedLongValue);
    value.GetValue(unsigned64Value);
    value.GetValue(doubleValue);
    value.GetValue(text);
    // Comparing addresses rather than contents shows that GetValue hands out the held object and
    // not a copy. Such a pointer is good only until that alternative is replaced or the value is
    // destroyed.
    EXPECT_EQ(longValue, ownedLong);
    EXPECT_EQ(unsignedLongValue, ownedUnsigned);
    EXPECT_EQ(unsigned64Value, owned64);
    EXPECT_EQ(doubleValue, ownedDouble);
    EXPECT_EQ(text, ownedText);
}

TEST(LogicValue, SetValueReplacesReleasesAndIgnoresTheHeldPointer)
{
    COrvnLogicValue value;
    value.SetValue(new std::int32_t(1));
    // The earlier object is released (LeakSanitizer sees it otherwise).
    value.SetValue(new std::int32_t(2));
    // A second SetValue of the same type replaces the first, so only 2 is left.
    EXPECT_EQ(Text(value), "2");

    // Handing back the object already held changes nothing and frees nothing.
    std::int32_t* held = nullptr;
    value.GetValue(held);
    value.SetValue(held);
    std::int32_t* after = nullptr;
    value.GetValue(after);
    EXPECT_EQ(after, held);
    // Reads through the pointer again: had SetValue released the object before noticing that it
    // was the same one, this would touch freed memory.
    EXPECT_EQ(*after, 2);

    CString* text = new CString("Walker");
    value.SetValue(text);
    value.SetValue(text);
    EXPECT_EQ(Text(value), "\"Walker\"");

    // Null makes the alternative absent.
    value.SetValue(static_cast<CString*>(nullptr));
    // The null needs a type, because a bare nullptr would fit several overloads equally well.
    value.SetValue(static_cast<std::int32_t*>(nullptr));
    EXPECT_EQ(Text(value), "");
    // With no alternative left the number falls back to 0, the same as for a value that never held
    // anything.
    EXPECT_DOUBLE_EQ(value.GetArithmeticValue(), 0.0);
}

TEST(LogicValue, SelfAssignmentKeepsEverything)
{
    // All five alternatives are filled, so losing any one of them in the assignment shows up
    // below.
    COrvnLogicValue value = MakeValue(C().Long(-5).ULong(7u).U64(kMax64).Double(2.5).Text("North"));
    const auto sign = boost::make_shared<Sign>(Sign::Minus);
    value.SetPrefixOperation(sign);
    const COrvnLogicValue& alias = value;

    // Source and target are the same object. An assignment that released its own alternatives
    // before copying would have nothing left to copy.
    value = alias;

    EXPECT_EQ(Text(value), "\"North\"");
    EXPECT_DOUBLE_EQ(value.GetArithmeticValue(), 2.5);
    // The text and the number only reveal the text and the double; the comparison with a fresh
    // value covers the other three alternatives as well.
    EXPECT_TRUE(value == MakeValue(C().Long(-5).ULong(7u).U64(kMax64).Double(2.5).Text("North")));
    // Equality leaves the sign out, so it is checked separately, by pointer.
    EXPECT_EQ(value.GetPrefixOperation(), sign);
}

TEST(LogicValue, CopiesOwnTheirAlternativesAndShareTheSign)
{
    // Built once and used for every way of copying, so each pass also depends on the earlier ones
    // having left the source unchanged.
    COrvnLogicValue source = MakeValue(C().Long(-5).ULong(7u).U64(9u).Double(2.5).Text("North"));
    source.SetPrefixOperation(boost::make_shared<Sign>(Sign::Minus));

    struct Case
    {
        const char* name;
        // Each way of copying returns a value of its own through a unique_ptr, so the checks below
        // are the same for all four.
        std::function<std::unique_ptr<COrvnLogicValue>(const COrvnLogicValue&)> copy;
    };
    const Case cases[] = {
        {"copy constructor",
         [](const COrvnLogicValue& from) { return std::make_unique<COrvnLogicValue>(from); }},
        {"assignment over other content",
         [](const COrvnLogicValue& from)
         {
             // The target begins with a different content in each alternative, so one that the
             // assignment skipped would keep its old value and break the equality.
             auto target = std::make_unique<COrvnLogicValue>(
                 MakeValue(C().Long(1).ULong(2u).U64(3u).Double(4.0).Text("y")));
             *target = from;
             return target;
         }},
        {"assignment to an empty value",
         [](const COrvnLogicValue& from)
         {
             auto target = std::make_unique<COrvnLogicValue>();
             *target = from;
             return target;
         }},
        {"clone", [](const COrvnLogicValue& from)
         { return std::unique_ptr<COrvnLogicValue>(from.MakeClone()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<COrvnLogicValue> copy = c.copy(source);
        EXPECT_TRUE(*copy == source);
        // The same sign object is expected and not merely an equal one: copying duplicates the
        // alternatives but shares the sign. Changing the sign for one copy therefore means setting
        // a new object.
        EXPECT_EQ(copy->GetPrefixOperation(), source.GetPrefixOperation());
        EXPECT_EQ(copy->GetPrefixOperation()->GetOperation(), Sign::Minus);

        std::int32_t* copyLong = nullptr;
        std::int32_t* sourceLong = nullptr;
        copy->GetValue(copyLong);
        source.GetValue(sourceLong);
        // Different addresses mean that each side has its own long. A shared one would be released
        // twice.
        EXPECT_NE(copyLong, sourceLong);

        // Changing the copy leaves the source alone.
        copy->SetValue(new std::int32_t(99));
        copy->SetValue(new CString("South"));
        // Removing the double lets the long decide the number, which is why the copy gives 99
        // below instead of 2.5.
        copy->SetValue(static_cast<double*>(nullptr));
        EXPECT_EQ(Text(*copy), "\"South\"");
        EXPECT_EQ(Text(source), "\"North\"");
        EXPECT_DOUBLE_EQ(source.GetArithmeticValue(), 2.5);
        EXPECT_DOUBLE_EQ(copy->GetArithmeticValue(), 99.0);
        // Compares the source's whole content, because its text and number alone would not reveal
        // a change to the long hidden behind them.
        EXPECT_TRUE(source == MakeValue(C().Long(-5).ULong(7u).U64(9u).Double(2.5).Text("North")));
    }
}

TEST(LogicValue, AssignmentDropsAlternativesTheSourceLacks)
{
    // The target holds all five alternatives and the source only a double, so four have to
    // disappear.
    COrvnLogicValue target = MakeValue(C().Long(1).ULong(2u).U64(3u).Double(4.0).Text("y"));
    target = MakeValue(C().Double(0.75));
    EXPECT_TRUE(target == MakeValue(C().Double(0.75)));
    // A text left over from the target would take precedence and print "y" in quotes.
    EXPECT_EQ(Text(target), "0.75");
}

TEST(LogicValue, Equality)
{
    struct Case
    {
        const char* name;
        Content left;
        Content right;
        bool equal;
    };
    // Most unequal rows differ in a single alternative, so a comparison that forgot one fails
    // under that row's name. An absent alternative equals only another absent one, and numbers of
    // different types are never matched with each other: long 1 is not unsigned long 1.
    const Case cases[] = {
        {"both empty", C(), C(), true},
        {"same long", C().Long(-5), C().Long(-5), true},
        {"different long", C().Long(-5), C().Long(5), false},
        {"long absent in one", C().Long(-5), C(), false},
        {"long absent in the other", C(), C().Long(-5), false},
        {"same unsigned long", C().ULong(4294967295u), C().ULong(4294967295u), true},
        {"different unsigned long", C().ULong(1u), C().ULong(2u), false},
        {"long and unsigned long are different alternatives", C().Long(1), C().ULong(1u), false},
        {"same 64-bit", C().U64(kMax64), C().U64(kMax64), true},
        {"different 64-bit", C().U64(kMax64), C().U64(kMax64 - 1), false},
        {"same double", C().Double(2.5), C().Double(2.5), true},
        {"zero and negative zero", C().Double(0.0), C().Double(-0.0), true},
        {"NaN and NaN", C().Double(kNaN), C().Double(kNaN), false},
        {"NaN and a number", C().Double(kNaN), C().Double(1.0), false},
        {"same text", C().Text("North"), C().Text("North"), true},
        {"texts differ in case", C().Text("ABC"), C().Text("abc"), false},
        {"empty text and no text", C().Text(""), C(), false},
        {"all five equal", C().Long(-5).ULong(7u).U64(9u).Double(2.5).Text("x"),
         C().Long(-5).ULong(7u).U64(9u).Double(2.5).Text("x"), true},
        {"all five but the last", C().Long(-5).ULong(7u).U64(9u).Double(2.5).Text("x"),
         C().Long(-5).ULong(7u).U64(8u).Double(2.5).Text("x"), false},
        {"same text, one has a number too", C().ULong(7u).Text("North"), C().Text("North"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const COrvnLogicValue left = MakeValue(c.left);
        const COrvnLogicValue right = MakeValue(c.right);
        EXPECT_EQ(left == right, c.equal);
        // Checked in both directions, since a comparison that looked only at what the left side
        // holds would accept a right side with more in it.
        EXPECT_EQ(right == left, c.equal);
    }
}

TEST(LogicValue, EqualityIgnoresTheSign)
{
    COrvnLogicValue minus = MakeValue(C().Double(2.5));
    minus.SetPrefixOperation(boost::make_shared<Sign>(Sign::Minus));
    // The fresh value on the right has the default plus, so the two differ in sign and still
    // compare equal. Code that cares about the sign has to compare GetPrefixOperation as well.
    EXPECT_TRUE(minus == MakeValue(C().Double(2.5)));
}

TEST(LogicValue, QualityCheckFindsNothing)
{
    const Orvane::Test::CapturedErrors errors;
    // Holds a number and a text, so both sorts of content go through the check.
    const COrvnLogicValue value = MakeValue(C().Long(-5).Text("Nowhere"));
    std::vector<CLogicParameterAnalysisStatus> statuses;
    EXPECT_EQ(
        value.DoQA(
            boost::make_shared<Orvane::Utility::Notification::CNotificationChannelMessageQARef>(),
            statuses),
        0);
    EXPECT_TRUE(errors.Messages().empty());
}

using GlobalLocale = Orvane::Test::ScopedGlobalLocale;

// A comma as decimal point and a dot between groups of three digits.
class CommaDecimals : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // "\3" is the character with the value 3, not the digit. The last group size repeats, so
    // 1234567 would be written 1.234.567 under this facet.
    std::string do_grouping() const override { return "\3"; }
};

TEST(LogicValue, TextIgnoresTheGlobalLocale)
{
    std::vector<std::pair<std::string, std::locale>> locales;
    // The locale takes ownership of the facet and deletes it with the last locale that uses it.
    // This entry needs nothing installed, so the loop below has at least one locale to run.
    locales.emplace_back("comma decimal facet",
                         std::locale(std::locale::classic(), new CommaDecimals));
    // Names of installed locales vary between systems, so several are tried and those that are
    // missing are skipped.
    for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8"})
    {
        try
        {
            // The std::locale constructor throws std::runtime_error for a name that the system
            // does not know.
            locales.emplace_back(name, std::locale(name));
        }
        catch (const std::runtime_error&)
        {
            // Not installed on this machine; the facet above still makes the point.
        }
    }

    // Built before any global locale is set, so only the writing of the text happens under the
    // foreign locale.
    const COrvnLogicValue values[] = {MakeValue(C().Double(1234.567)), MakeValue(C().Long(1234567)),
                                      MakeValue(C().ULong(4294967295u)),
                                      MakeValue(C().U64(kMax64))};
    // Runs parallel to the values above: the text at an index belongs to the value at the same
    // index, so a new value needs its text at the same place.
    const char* const texts[] = {"1234.57", "1234567", "4294967295", "18446744073709551615"};

    for (const auto& [name, locale] : locales)
    {
        SCOPED_TRACE(name);
        // Lives for one pass of the loop, so each locale is tested by itself.
        const GlobalLocale scope(locale);
        // The locale is in place: a stream made now groups and uses the comma.
        std::ostringstream stream;
        stream << 1234.5;
        // Guards the test itself: under the facet 1234.5 comes out as 1.234,5. If the locale had
        // no effect, the checks below would pass without proving anything.
        ASSERT_NE(stream.str().find(','), std::string::npos);
        for (std::size_t i = 0; i < std::size(values); ++i)
        {
            EXPECT_EQ(Text(values[i]), texts[i]);
        }
    }
}

TEST(LogicArithmeticOperation, SignAndItsCopies)
{
    const Sign minus(Sign::Minus);
    EXPECT_EQ(minus.GetOperation(), Sign::Minus);
    EXPECT_EQ(Sign(Sign::Plus).GetOperation(), Sign::Plus);
    const Sign copy(minus);
    EXPECT_EQ(copy.GetOperation(), Sign::Minus);
    Sign assigned(Sign::Plus);
    // The target starts as plus, so the minus found afterwards can only come from the assignment.
    assigned = minus;
    EXPECT_EQ(assigned.GetOperation(), Sign::Minus);
    // Checked at compile time: changing the order, the numbers or the width of the enumeration
    // stops the build, not just a test run.
    static_assert(Sign::Plus == 0 && Sign::Minus == 1 && sizeof(Sign::Operation) == 4);
    // A sign cannot be made without saying which one it is.
    static_assert(!std::is_default_constructible_v<Sign>);
}

TEST(ArithmeticOperand, PrefixOperationStartsPlusAndCanBeReplaced)
{
    COrvnLogicValue first;
    COrvnLogicValue second;
    // Stops here on a null sign, because the next line dereferences it.
    ASSERT_NE(first.GetPrefixOperation(), nullptr);
    EXPECT_EQ(first.GetPrefixOperation()->GetOperation(), Sign::Plus);
    // Each operand gets its own plus.
    EXPECT_NE(first.GetPrefixOperation(), second.GetPrefixOperation());

    const auto minus = boost::make_shared<Sign>(Sign::Minus);
    first.SetPrefixOperation(minus);
    // The pointer itself is stored, so the operand shares the sign with whoever set it.
    EXPECT_EQ(first.GetPrefixOperation(), minus);
    // Assigning through the base reference tests the operand's own part: the second value ends up
    // sharing the minus object of the first, in place of the plus it began with.
    CArithmeticOperand& operand = second;
    operand = first;
    EXPECT_EQ(second.GetPrefixOperation(), minus);
}

} // namespace
