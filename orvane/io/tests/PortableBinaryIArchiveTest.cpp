// Tests of PortableBinaryIArchive over hand-made byte fixtures, archives written by the
// serialization library's own binary writer, and a writer of the portable layout.
#include "orvane/io/PortableBinaryIArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Declares a local object that hides leaks of memory allocated while it lives, up to the end of
// the enclosing scope. It has a fixed variable name, so it can be used once per scope.
#define ORVANE_TEST_LEAKS_IGNORED __lsan::ScopedDisabler ignoreLeaks
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// The second way of detecting the address sanitizer, for compilers that answer through
// __has_feature. The test is nested because a preprocessor without __has_feature could not parse
// it in a combined condition.
#define ORVANE_TEST_LEAKS_IGNORED __lsan::ScopedDisabler ignoreLeaks
#endif
#endif
#ifndef ORVANE_TEST_LEAKS_IGNORED
// Without the sanitizer the macro is still a complete statement, so the place that uses it needs
// no condition of its own.
#define ORVANE_TEST_LEAKS_IGNORED (void)0
#endif

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PortableBinaryIArchiveTestWriter.h"

// The test writer's class registry, which the library instantiates only for its own archives.
template class boost::archive::detail::archive_serializer_map<Orvane::Test::PortableTestWriter>;

namespace PortableArchiveTypes
{

// The virtual destructor makes the type polymorphic, which the serialization library needs to find
// and store the real class of an object held by a base pointer.
struct Shape
{
    virtual ~Shape() = default;
    int id = 0;
    std::string name;

    // One template serves saving and loading. The stream holds no member names, so the order here
    // is the layout, and a member added or moved changes what older bytes mean.
    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        ar& id& name;
    }
};

// Holds one member of each kind the archive decodes differently: floating point of both widths,
// integers of 64 and 16 bits, a byte, a flag and wide text.
struct Polygon : Shape
{
    double area = 0;
    long long big = 0;
    short corners = 0;
    unsigned char tag = 0;
    bool closed = false;
    float scale = 0;
    std::wstring label;

    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        // Going through base_object, rather than calling the base's serialize directly, also
        // registers the relation between the two classes. Loading a Polygon into a pointer to
        // Shape depends on it.
        ar& boost::serialization::base_object<Shape>(*this);
        ar& area& big& corners& tag& closed& scale& label;
    }
};

// The root of the object graph. focus comes after shapes in the stream, so when it points to a
// shape already stored, it is loaded as a reference back to that object.
struct Drawing
{
    std::vector<boost::shared_ptr<Shape>> shapes;
    std::vector<int> counts;
    boost::shared_ptr<Shape> focus;
    unsigned long long stamp = 0;

    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        ar& shapes& counts& focus& stamp;
    }
};

} // namespace PortableArchiveTypes

// Gives the classes names that are written to the stream, by which the loader creates the right
// class behind a pointer to Shape. The version of 3 puts a nonzero class version into the stream
// as well.
BOOST_CLASS_EXPORT(PortableArchiveTypes::Shape)
BOOST_CLASS_EXPORT(PortableArchiveTypes::Polygon)
BOOST_CLASS_VERSION(PortableArchiveTypes::Polygon, 3)

namespace
{

using boost::archive::archive_exception;
using namespace PortableArchiveTypes;

// Takes ints so that values such as 0xFF and character literals can be mixed without narrowing
// errors. Bytes are appended one by one, so zeros stay in the string.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Four raw bytes, least significant first: 300 becomes 2C 01 00 00. The last shift needs no mask,
// as only eight bits remain.
std::string Le32(std::uint32_t v)
{
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// A portable header with signature "x", library version 18 (portable), data model 2, the widths
// and the endian integer, then the flags byte.
std::string OwnHeader(int flagsByte = 0, int version = 18)
{
    // Two encodings are mixed here. The signature length and the data model are four raw bytes,
    // while the library version and the endian value are portable integers, a count byte of 1
    // followed by the value. The signature "x" is not the library's own, which is what selects the
    // portable layout.
    return Le32(1) + "x" + Bytes({1, version}) + Le32(2) + Bytes({4, 4, 4, 8, 1, 1, flagsByte});
}

// A native header with a 4-byte signature length, version 18 and its zero, the widths and the
// endian integer as 4 raw bytes.
std::string NativeHeader(int longWidth = 4)
{
    // The signature has exactly 22 characters and must match in full to select the native layout.
    // The widths that follow belong to int, long, float and double, in that order.
    return Le32(22) + "serialization::archive" + Bytes({18, 0, 4, longWidth, 4, 8}) + Le32(1);
}

// Runs the call and returns the code of the archive_exception it throws. If nothing is thrown, it
// records a failure and returns a code that none of the callers expects; exceptions of other types
// pass through and fail the test.
archive_exception::exception_code CodeOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const archive_exception& e)
    {
        return e.code;
    }
    ADD_FAILURE() << "no archive_exception";
    return archive_exception::other_exception;
}

// A portable integer is a signed count byte followed by that many magnitude bytes. A negative
// count makes the value negative, and a count of 0 is the value zero with nothing behind it. So
// 300, which is 0x012C, is stored as 02 2C 01, and -1 as FF 01.
TEST(PortableBinaryIArchiveTest, PortableIntegersByTheirFixtureBytes)
{
    enum class Target
    {
        Short,
        Int,
        UInt,
        LongLong,
        ULongLong
    };
    struct Case
    {
        const char* name;
        // The value 0x40 reverses the order of the magnitude bytes, so 300 is then stored as 02 01
        // 2C.
        int flagsByte;
        std::string body;
        Target target;
        long long expected;
        // Set when the count, taken without its sign, exceeds the width of the target. FB is -5
        // and fails for a 32-bit int just as 05 does; the magnitude's value does not matter.
        bool tooWide;
    };
    const Case cases[] = {
        {"zero", 0, Bytes({0x00}), Target::Int, 0, false},
        {"one", 0, Bytes({0x01, 0x01}), Target::Int, 1, false},
        {"minus one", 0, Bytes({0xFF, 0x01}), Target::Int, -1, false},
        {"300", 0, Bytes({0x02, 0x2C, 0x01}), Target::Int, 300, false},
        {"300 most significant first", 0x40, Bytes({0x02, 0x01, 0x2C}), Target::Int, 300, false},
        {"-300 most significant first", 0x40, Bytes({0xFE, 0x01, 0x2C}), Target::Int, -300, false},
        {"int max", 0, Bytes({0x04, 0xFF, 0xFF, 0xFF, 0x7F}), Target::Int, 2147483647, false},
        {"all ones kept as unsigned", 0, Bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF}), Target::UInt,
         4294967295LL, false},
        {"five bytes for 32 bits", 0, Bytes({0x05, 1, 2, 3, 4, 5}), Target::Int, 0, true},
        {"three bytes for 16 bits", 0, Bytes({0x03, 1, 2, 3}), Target::Short, 0, true},
        {"minus five for 32 bits", 0, Bytes({0xFB, 1, 2, 3, 4, 5}), Target::Int, 0, true},
        {"eight bytes for 64 bits", 0, Bytes({0x08, 1, 2, 3, 4, 5, 6, 7, 8}), Target::LongLong,
         0x0807060504030201LL, false},
        {"eight bytes most significant first", 0x40, Bytes({0x08, 1, 2, 3, 4, 5, 6, 7, 8}),
         Target::LongLong, 0x0102030405060708LL, false},
        {"64-bit all ones", 0, Bytes({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         Target::ULongLong, -1, false},
        {"short minus 2", 0, Bytes({0xFF, 0x02}), Target::Short, -2, false},
    };
    // Each case once at the end of the input and once with more bytes behind it, which the
    // archive decodes straight from the buffer.
    const std::string padding(16, 'z');
    for (const Case& c : cases)
        for (const bool padded : {false, true})
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(padded ? "padded" : "at the end");
            std::istringstream in(OwnHeader(c.flagsByte) + c.body + (padded ? padding : ""));
            PortableBinaryIArchive ar(in);
            // The flags byte ends up in the second byte of the flags, so 0x40 reads back as
            // 0x4000.
            EXPECT_EQ(ar.GetFlags(), static_cast<std::uint32_t>(c.flagsByte) << 8);
            long long got = 0;
            // Each branch loads into a variable of the exact target type, because the width check
            // depends on that type. Loading into a long long throughout would let the too-wide
            // cases pass.
            const auto load = [&]
            {
                switch (c.target)
                {
                case Target::Short:
                {
                    short v = 0;
                    ar >> v;
                    got = v;
                    break;
                }
                case Target::Int:
                {
                    int v = 0;
                    ar >> v;
                    got = v;
                    break;
                }
                case Target::UInt:
                {
                    unsigned int v = 0;
                    ar >> v;
                    got = v;
                    break;
                }
                case Target::LongLong:
                {
                    long long v = 0;
                    ar >> v;
                    got = v;
                    break;
                }
                case Target::ULongLong:
                {
                    unsigned long long v = 0;
                    ar >> v;
                    // The largest unsigned value becomes -1 here, which is how the table states
                    // the expected result.
                    got = static_cast<long long>(v);
                    break;
                }
                }
            };
            if (c.tooWide)
            {
                try
                {
                    load();
                    ADD_FAILURE() << "no exception";
                }
                catch (const PortableBinaryIArchiveException& e)
                {
                    // This exception has its own type and codes, so CodeOf, which handles the
                    // library's archive_exception, is not used here.
                    EXPECT_STREQ(e.what(), "integer cannot be represented");
                    EXPECT_EQ(e.code(), PortableBinaryIArchiveException::incompatible_integer_size);
                }
            }
            else
            {
                load();
                EXPECT_EQ(got, c.expected);
                // Exactly the count byte and its magnitude may be consumed. With padding all 16
                // bytes must remain, so decoding from the buffer may not run ahead.
                EXPECT_EQ(in.rdbuf()->in_avail(), padded ? 16 : 0) << "bytes left over";
            }
        }
}

TEST(PortableBinaryIArchiveTest, CountByteWithoutMagnitudeOrShortOfBytesIsAReadFailure)
{
    // The byte 0x80 is -128 as a signed count and is reported as a read failure, not as too wide.
    // The second body announces three bytes but has two, and the last lacks even the count byte.
    for (const std::string& body : {Bytes({0x80}), Bytes({0x03, 1, 2}), std::string()})
    {
        std::istringstream in(OwnHeader() + body);
        PortableBinaryIArchive ar(in);
        int v = 0;
        EXPECT_EQ(CodeOf([&] { ar >> v; }), archive_exception::input_stream_error);
    }
}

TEST(PortableBinaryIArchiveTest, ExceptionTexts)
{
    EXPECT_STREQ(PortableBinaryArchiveException().what(), "programmer error");
    const PortableBinaryIArchiveException tooWide(
        PortableBinaryIArchiveException::incompatible_integer_size);
    PortableBinaryIArchiveException other(
        static_cast<PortableBinaryIArchiveException::_exception_code>(3));
    // Code 3 is not one the class knows, so it gets the general text. After the assignment below
    // the text must follow the copied code, and the same text must appear through a reference to
    // the base class.
    EXPECT_STREQ(other.what(), "Unknown exception");
    other = tooWide;
    EXPECT_STREQ(other.what(), "integer cannot be represented");
    const PortableBinaryArchiveException& base = other;
    EXPECT_STREQ(base.what(), "integer cannot be represented");
}

TEST(PortableBinaryIArchiveTest, HeaderChoosesTheLayout)
{
    {
        std::istringstream in(NativeHeader());
        // The third argument is the data model for native archives. Passing 255 reads back as
        // model 0, in contrast to an unsupported model such as 5, which
        // NativeWidthsFollowTheDataModel shows to be refused.
        PortableBinaryIArchive ar(in, 0, 255);
        EXPECT_TRUE(ar.IsNativeLayout());
        EXPECT_EQ(ar.GetDataModel(), 0u);
        EXPECT_EQ(ar.GetFlags(), 0u);
        EXPECT_EQ(ar.get_library_version(), boost::serialization::library_version_type(18));
    }
    // An empty signature, one with its last letter changed and one with a trailing space all miss
    // the exact match and so mean the portable layout.
    for (const std::string& signature : {std::string(), std::string("serialization::archivE"),
                                         std::string("serialization::archive ")})
    {
        SCOPED_TRACE(signature);
        std::istringstream in(Le32(static_cast<std::uint32_t>(signature.size())) + signature +
                              Bytes({1, 17}) + Le32(7) + Bytes({4, 4, 4, 8, 1, 1, 0x40}));
        PortableBinaryIArchive ar(in, boost::archive::no_codecvt, 1);
        EXPECT_FALSE(ar.IsNativeLayout());
        // Under the portable layout the header decides: its model 7 replaces the argument 1, and
        // the flags are those of the header's byte rather than the ones passed in.
        EXPECT_EQ(ar.GetDataModel(), 7u);
        EXPECT_EQ(ar.GetFlags(), 0x4000u);
        EXPECT_EQ(ar.get_library_version(), boost::serialization::library_version_type(17));
    }
}

TEST(PortableBinaryIArchiveTest, NativeVersionSevenConsumesOnlyAZeroAfterIt)
{
    const std::string prefix = Le32(22) + "serialization::archive" + Bytes({7});
    {
        // Here the version is followed by a zero, which has to be skipped so that the four widths
        // start at the right byte.
        std::istringstream in(prefix + Bytes({0, 4, 4, 4, 8}) + Le32(1));
        PortableBinaryIArchive ar(in);
        EXPECT_EQ(ar.get_library_version(), boost::serialization::library_version_type(7));
    }
    {
        // The 04 after the version is the width of int.
        std::istringstream in(prefix + Bytes({4, 4, 4, 8}) + Le32(1));
        PortableBinaryIArchive ar(in);
        // Being at the end shows that the header was read in step: taking the 04 as part of the
        // version would have shifted every width by one byte.
        EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());
    }
}

// Each row spoils one item of an otherwise valid header, so the code and text show which check
// stopped it. In the big-endian row the integer 1 is stored as 00 00 00 01, which reads as
// 0x01000000 and is refused.
TEST(PortableBinaryIArchiveTest, HeaderFailures)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        archive_exception::exception_code code;
        // Null where the code alone is checked.
        const char* text;
    };
    const std::string sig = Le32(22) + "serialization::archive" + Bytes({18, 0});
    const Case cases[] = {
        {"int 8", sig + Bytes({8, 4, 4, 8}) + Le32(1),
         archive_exception::incompatible_native_format, "size of int"},
        {"long 2", sig + Bytes({4, 2, 4, 8}) + Le32(1),
         archive_exception::incompatible_native_format, "size of long"},
        {"float 8", sig + Bytes({4, 4, 8, 8}) + Le32(1),
         archive_exception::incompatible_native_format, "size of float"},
        {"double 4", sig + Bytes({4, 4, 4, 4}) + Le32(1),
         archive_exception::incompatible_native_format, "size of double"},
        {"big-endian writer", sig + Bytes({4, 4, 4, 8, 0, 0, 0, 1}),
         archive_exception::incompatible_native_format, "endian setting"},
        {"portable endian 2", Le32(1) + "x" + Bytes({1, 18}) + Le32(2) + Bytes({4, 4, 4, 8, 1, 2}),
         archive_exception::incompatible_native_format, "endian setting"},
        {"portable version above ours", OwnHeader(0, 19), archive_exception::unsupported_version,
         nullptr},
        {"truncated signature", Le32(22) + "serialization", archive_exception::input_stream_error,
         nullptr},
        {"no flags byte", OwnHeader().substr(0, OwnHeader().size() - 1),
         archive_exception::input_stream_error, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        try
        {
            PortableBinaryIArchive ar(in);
            ADD_FAILURE() << "no exception";
        }
        catch (const archive_exception& e)
        {
            EXPECT_EQ(e.code, c.code);
            if (c.text)
            {
                EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
            }
        }
    }
    // Long written 8 bytes wide by an LP64 writer is accepted; nothing reads it at that width.
    std::istringstream lp64(NativeHeader(8));
    EXPECT_NO_THROW(PortableBinaryIArchive ar(lp64));
}

// Model 0 reads text lengths as 4 bytes, models 1 and 2 as 8, which is why their bodies carry a
// second Le32(0). The number after the text stays 4 bytes wide and reads as 7 only if the length
// took up the right number of bytes.
TEST(PortableBinaryIArchiveTest, NativeWidthsFollowTheDataModel)
{
    struct Case
    {
        unsigned int model;
        std::string body;
    };
    const Case cases[] = {
        {0, Le32(2) + "ab" + Le32(7)},
        {1, Le32(2) + Le32(0) + "ab" + Le32(7)},
        {2, Le32(2) + Le32(0) + "ab" + Le32(7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        std::istringstream in(NativeHeader() + c.body);
        PortableBinaryIArchive ar(in, 0, c.model);
        std::string text;
        int number = 0;
        ar >> text >> number;
        EXPECT_EQ(text, "ab");
        EXPECT_EQ(number, 7);
    }
    // The endian integer is the first one the data model governs.
    std::istringstream in(NativeHeader());
    try
    {
        PortableBinaryIArchive ar(in, 0, 5);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Unsupported serialization data model.");
    }
}

// The library's key buffer holds 128 characters including the terminating zero, so 127 is the
// longest name that fits and 128 must be refused rather than cut.
TEST(PortableBinaryIArchiveTest, ClassNamesUpTo127Characters)
{
    for (const std::size_t length : {std::size_t{127}, std::size_t{128}})
    {
        SCOPED_TRACE(length);
        // The length is a portable integer with one magnitude byte. The sign sits in the count
        // byte, so 128, or 0x80, is still positive here.
        std::istringstream in(OwnHeader() + Bytes({1, static_cast<int>(length)}) +
                              std::string(length, 'n'));
        PortableBinaryIArchive ar(in);
        char buffer[BOOST_SERIALIZATION_MAX_KEY_SIZE];
        // Only wraps the buffer, so the loaded name is read from buffer afterwards.
        boost::archive::class_name_type name(buffer);
        if (length == 127)
        {
            ar.load_override(name);
            EXPECT_EQ(std::string(buffer), std::string(127, 'n'));
        }
        else
        {
            EXPECT_EQ(CodeOf([&] { ar.load_override(name); }),
                      archive_exception::invalid_class_name);
        }
    }
}

TEST(PortableBinaryIArchiveTest, TextAndFloatingPoint)
{
    // Three UTF-16 characters are 6 bytes; a surrogate pair widens to one character. Floats and
    // doubles stay least significant byte first under the big-endian flag.
    std::istringstream in(
        OwnHeader(0x40) + Bytes({1, 3, 'a', 0, 0xE9, 0, 0x3C, 0xD8}) +
        Bytes({1, 4, 'z', 0, 0x3D, 0xD8, 0x00, 0xDE, 'q', 0}) + Bytes({0x00, 0x00, 0xC0, 0x3F}) +
        Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xBF}) + Bytes({1, 2}) + "hi");
    // The text lengths count 16-bit units, not characters: the second text announces 4 units and
    // yields 3 characters. Its pair D83D DE00 combines to 0x10000 + 0xF400 + 0x200, which is
    // 0x1F600.
    PortableBinaryIArchive ar(in);
    std::wstring three;
    std::wstring pair;
    float f = 0;
    double d = 0;
    char word[BOOST_SERIALIZATION_MAX_KEY_SIZE];
    ar >> three >> pair >> f >> d;
    // Called directly so that the array is filled as one text with a length in front and a
    // terminating zero.
    ar.load(word);
    // The last unit, D83C, is the first half of a pair with nothing behind it. It is kept as it is
    // instead of being dropped or reported.
    EXPECT_EQ(three, std::wstring(L"a\u00e9") + static_cast<wchar_t>(0xD83C));
    EXPECT_EQ(pair, std::wstring(L"z\U0001F600q"));
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -1.5);
    EXPECT_STREQ(word, "hi");
}

TEST(PortableBinaryIArchiveTest, HugeLengthsFailAtTheEndOfTheInputWithoutAllocating)
{
    // 2^60 as a portable size, then a few bytes; under the native layout the same as 8 raw bytes.
    const std::string huge = Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x10}) + "abc";
    // The native form has no count byte, so it only works with a data model whose lengths are 8
    // bytes; the test below therefore passes model 1.
    const std::string nativeHuge = Bytes({0, 0, 0, 0, 0, 0, 0, 0x10}) + "abc";
    {
        std::istringstream in(OwnHeader() + huge);
        PortableBinaryIArchive ar(in);
        std::string s;
        // An attempt to reserve 2^60 bytes would throw something other than archive_exception,
        // which CodeOf lets through, so this also proves that the text grows only as input
        // arrives.
        EXPECT_EQ(CodeOf([&] { ar >> s; }), archive_exception::input_stream_error);
    }
    {
        std::istringstream in(OwnHeader() + huge);
        PortableBinaryIArchive ar(in);
        std::wstring s;
        EXPECT_EQ(CodeOf([&] { ar >> s; }), archive_exception::input_stream_error);
    }
    {
        std::istringstream in(NativeHeader() + nativeHuge);
        PortableBinaryIArchive ar(in, 0, 1);
        std::string s;
        EXPECT_EQ(CodeOf([&] { ar >> s; }), archive_exception::input_stream_error);
    }
    {
        // Fixed buffers take class names only.
        std::istringstream in(OwnHeader() + huge);
        PortableBinaryIArchive ar(in);
        char word[BOOST_SERIALIZATION_MAX_KEY_SIZE];
        // A different code from the cases above: the length is held against the fixed size of the
        // array before any text is read.
        EXPECT_EQ(CodeOf([&] { ar.load(word); }), archive_exception::array_size_too_short);
    }
}

// Builds new objects on each call, so a caller may change its drawing without affecting another.
// The polygon appears twice in shapes, and the plain shape is also the focus, which gives the
// loader shared objects to restore.
Drawing MakeDrawing()
{
    auto polygon = boost::make_shared<Polygon>();
    polygon->id = -7;
    polygon->name = "hexagon";
    polygon->area = 12.25;
    // The magnitude 2^40 takes six bytes, so a portable stream has to store a count that is
    // neither 4 nor 8, and a negative one.
    polygon->big = -(1LL << 40);
    polygon->corners = 6;
    polygon->tag = 0xAB;
    polygon->closed = true;
    polygon->scale = 0.5f;
    polygon->label = L"sechs \u00e9\U0001F600";
    auto plain = boost::make_shared<Shape>();
    plain->id = 300;
    plain->name = std::string(200, 'p');
    Drawing drawing;
    drawing.shapes = {polygon, plain, polygon};
    // Covers zero, both signs and both ends of int. The smallest int is written as a subtraction
    // because 2147483648 does not fit an int literal.
    drawing.counts = {0, 1, -1, 300, -2147483647 - 1, 2147483647};
    drawing.focus = plain;
    drawing.stamp = 0xFEDCBA9876543210ULL;
    return drawing;
}

// Returns void because the ASSERT macros require it. A failed ASSERT leaves only this function,
// not the calling test. counts is left to the caller, since the native stream does not carry it.
void ExpectSameDrawing(const Drawing& loaded, bool withLabel)
{
    ASSERT_EQ(loaded.shapes.size(), 3u);
    // Tracking: one object behind the first and third pointer, and behind shapes[1] and focus.
    EXPECT_EQ(loaded.shapes[0], loaded.shapes[2]);
    // Comparing the pointers, not the contents, is what proves sharing; two equal copies would
    // fail.
    EXPECT_EQ(loaded.shapes[1], loaded.focus);
    // The static type is Shape, so the cast succeeds only if the loader created the class named in
    // the stream. The focus must conversely not be a Polygon.
    const auto* polygon = dynamic_cast<const Polygon*>(loaded.shapes[0].get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(dynamic_cast<const Polygon*>(loaded.focus.get()), nullptr);
    EXPECT_EQ(polygon->id, -7);
    EXPECT_EQ(polygon->name, "hexagon");
    EXPECT_EQ(polygon->area, 12.25);
    EXPECT_EQ(polygon->big, -(1LL << 40));
    EXPECT_EQ(polygon->corners, 6);
    EXPECT_EQ(polygon->tag, 0xAB);
    EXPECT_TRUE(polygon->closed);
    EXPECT_EQ(polygon->scale, 0.5f);
    if (withLabel)
    {
        EXPECT_EQ(polygon->label, L"sechs \u00e9\U0001F600");
    }
    EXPECT_EQ(loaded.focus->id, 300);
    EXPECT_EQ(loaded.focus->name, std::string(200, 'p'));
    EXPECT_EQ(loaded.stamp, 0xFEDCBA9876543210ULL);
}

std::string PortableDrawing(bool bigEndian)
{
    std::string bytes;
    {
        // The scope ends the writer before bytes is returned, so the string is complete even if
        // something is written as late as its destructor.
        Orvane::Test::PortableTestWriter writer(bytes, bigEndian);
        const Drawing drawing = MakeDrawing();
        writer << drawing;
    }
    return bytes;
}

TEST(PortableBinaryIArchiveTest, PortableObjectGraphRoundTripsInBothByteOrders)
{
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        std::istringstream in(PortableDrawing(bigEndian));
        PortableBinaryIArchive ar(in);
        Drawing loaded;
        ar >> loaded;
        ExpectSameDrawing(loaded, true);
        EXPECT_EQ(loaded.counts, MakeDrawing().counts);
        // Nothing may be left over, since a stray byte would mean that reader and writer disagree
        // about some item even though the values match.
        EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());
    }
}

// The serialization library's own binary writer on this platform (8-byte sizes and longs). It
// stores wide characters 4 bytes wide and vectors of numbers as one block without an item
// version, where the layout read here has 2-byte characters and elements one by one: the drawing
// goes without its label and its counts.
std::string NativeDrawing()
{
    // The first and third entries point to the same polygon, so the loop clears its label twice,
    // which does no harm.
    Drawing drawing = MakeDrawing();
    for (auto& shape : drawing.shapes)
        if (auto* polygon = dynamic_cast<Polygon*>(shape.get()))
            polygon->label.clear();
    std::ostringstream out;
    {
        boost::archive::binary_oarchive writer(out);
        // The three members are written as separate items instead of the whole Drawing, whose
        // serialize would include counts. LoadNativeDrawing has to read them in this same order.
        writer << drawing.shapes << drawing.focus << drawing.stamp;
    }
    return out.str();
}

void LoadNativeDrawing(PortableBinaryIArchive& ar, Drawing& drawing)
{
    ar >> drawing.shapes >> drawing.focus >> drawing.stamp;
}

TEST(PortableBinaryIArchiveTest, ReadsTheLibrarysOwnBinaryArchives)
{
    // Both models use 8-byte lengths, matching the archives written on this platform, so the same
    // bytes must load alike under either.
    for (const unsigned int model : {1u, 2u})
    {
        SCOPED_TRACE(model);
        std::istringstream in(NativeDrawing());
        PortableBinaryIArchive ar(in, 0, model);
        EXPECT_TRUE(ar.IsNativeLayout());
        Drawing loaded;
        LoadNativeDrawing(ar, loaded);
        ExpectSameDrawing(loaded, false);
        EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof());
    }
}

// Cuts each stream at every length from 0 to one byte short of complete. A cut must never look
// like a valid shorter archive, nor surface as another error such as a wrong width or an unknown
// class.
TEST(PortableBinaryIArchiveTest, EveryTruncationIsAReadFailure)
{
    struct Stream
    {
        const char* name;
        std::string bytes;
        unsigned int model;
        std::function<void(PortableBinaryIArchive&, Drawing&)> load;
    };
    const auto whole = [](PortableBinaryIArchive& ar, Drawing& drawing) { ar >> drawing; };
    // The model matters only to the native stream, because a portable header brings its own. The
    // native stream also needs its own load function, as it does not hold a whole Drawing.
    const Stream streams[] = {
        {"portable", PortableDrawing(false), 0, whole},
        {"portable, most significant first", PortableDrawing(true), 0, whole},
        {"native", NativeDrawing(), 1, LoadNativeDrawing},
    };
    // The serialization library's pointer loader leaves the objects it had made when the stream
    // ends inside the graph (its own binary_iarchive does the same); they are not this archive's.
    ORVANE_TEST_LEAKS_IGNORED;
    for (const Stream& s : streams)
    {
        SCOPED_TRACE(s.name);
        for (std::size_t length = 0; length < s.bytes.size(); ++length)
        {
            std::istringstream in(s.bytes.substr(0, length));
            const auto code = CodeOf(
                [&]
                {
                    // Constructed inside the call because the shortest cuts already fail while the
                    // header is read.
                    PortableBinaryIArchive ar(in, 0, s.model);
                    Drawing loaded;
                    s.load(ar, loaded);
                });
            // ASSERT stops at the first wrong cut and names its position, instead of reporting a
            // failure for each length that follows.
            ASSERT_EQ(code, archive_exception::input_stream_error) << "cut at " << length;
        }
    }
}

} // namespace
