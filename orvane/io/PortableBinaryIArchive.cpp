// PortableBinaryIArchive: loads objects from the serialization library's native binary archives and
// from the portable layout whose integers carry their own size and sign.
#include "orvane/io/PortableBinaryIArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/endian/conversion.hpp>
#include <boost/serialization/throw_exception.hpp>

// The archive's out-of-line template members live in the library's implementation files; an
// archive of our own instantiates them here, once, for the whole process.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{

[[noreturn]] void ThrowShortRead()
{
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

[[noreturn]] void ThrowNativeFormat(const char* item)
{
    boost::serialization::throw_exception(boost::archive::archive_exception(
        boost::archive::archive_exception::incompatible_native_format, item));
}

// Text is read in pieces of this size, so a length read from the stream costs memory only as the
// bytes behind it arrive.
constexpr std::size_t c_chunk = 64 * 1024;
// The serialization library's class names, with their terminating zero.
constexpr std::size_t c_maxName = BOOST_SERIALIZATION_MAX_KEY_SIZE - 1;

// The get area of a stream buffer, whose accessors are protected.
struct GetArea : std::streambuf
{
    // Naming the protected accessor through the derived struct gives a pointer to a
    // `std::streambuf` member, which may then be called on any stream buffer, not just on a
    // GetArea.
    static const char* Next(std::streambuf& buffer) { return (buffer.*(&GetArea::gptr))(); }
    static const char* End(std::streambuf& buffer) { return (buffer.*(&GetArea::egptr))(); }
    // `gbump` moves the read position without a bounds check or refill, so the caller must already
    // have seen `count` bytes in the get area.
    static void Skip(std::streambuf& buffer, int count) { (buffer.*(&GetArea::gbump))(count); }
};

} // namespace

PortableBinaryArchiveException::~PortableBinaryArchiveException() = default;

const char* PortableBinaryArchiveException::what() const noexcept
{
    return "programmer error";
}

PortableBinaryIArchiveException::PortableBinaryIArchiveException(_exception_code code)
    : m_code(code)
{
}

PortableBinaryIArchiveException::~PortableBinaryIArchiveException() = default;

const char* PortableBinaryIArchiveException::what() const noexcept
{
    // The enumeration has a fixed underlying type, so a value outside its enumerators can arrive
    // here and reaches the return after the switch.
    switch (m_code)
    {
    case incompatible_integer_size:
        return "integer cannot be represented";
    }
    return "Unknown exception";
}

PortableBinaryIArchive::PortableBinaryIArchive(std::istream& is)
    : PortableBinaryIArchive(*is.rdbuf(), 0, 0)
{
}

PortableBinaryIArchive::PortableBinaryIArchive(std::istream& is, unsigned int flags,
                                               unsigned int dataModel)
    : PortableBinaryIArchive(*is.rdbuf(), flags, dataModel)
{
}

PortableBinaryIArchive::PortableBinaryIArchive(std::streambuf& buffer, unsigned int flags,
                                               unsigned int dataModel)
    : primitive_base_t(buffer, (flags & boost::archive::no_codecvt) != 0), archive_base_t(flags),
      m_dataModel(dataModel)
{
    // Runs last because it reads through `m_sb` and sets members whose defaults must already be in
    // place. The whole header is consumed before the first load.
    init(flags);
}

PortableBinaryIArchive::~PortableBinaryIArchive() = default;

// Reads a 4-byte length and that many bytes, then picks the layout by comparing the text with the
// library's signature. Either way the signature is consumed, so the header functions start right
// behind it.
void PortableBinaryIArchive::init(unsigned int flags)
{
    const char* const signature = boost::archive::BOOST_ARCHIVE_SIGNATURE();
    const std::size_t signatureLength = std::strlen(signature);
    const std::uint32_t length = LoadRaw32();
    std::string read;
    LoadBytes(read, length);
    if (read == signature)
    {
        init_boost(flags);
        return;
    }
    // The library writes the signature's length as a size_t; a writer with 8-byte sizes leaves
    // four zero bytes in front of the text, which the 4-byte length read above counted as text.
    if (length == signatureLength && read.compare(0, 4, std::string(4, '\0')) == 0 &&
        read.compare(4, std::string::npos, signature, signatureLength - 4) == 0)
    {
        std::string rest;
        LoadBytes(rest, 4);
        if (rest.compare(0, 4, signature + signatureLength - 4) == 0)
        {
            init_boost(flags);
            return;
        }
    }
    init_orvane(flags);
}

void PortableBinaryIArchive::init_boost(unsigned int /*flags*/)
{
    // Must be set before CheckNativeFormat, whose closing integer is read raw or with a count byte
    // depending on it.
    m_native = true;
    if (m_dataModel == 255)
        m_dataModel = 0;
    const int version = m_sb.sbumpc();
    if (version == std::char_traits<char>::eof())
        ThrowShortRead();
    // Version 6 and versions from 8 on take two bytes, low byte first, and the second is dropped.
    // Version 7 was written both ways, so the next byte is only peeked at: a zero belongs to the
    // version, while anything else is the int width and must stay for CheckNativeFormat.
    if (version == 6 || version >= 8)
    {
        if (m_sb.sbumpc() == std::char_traits<char>::eof())
            ThrowShortRead();
    }
    else if (version == 7 && m_sb.sgetc() == 0)
    {
        m_sb.sbumpc();
    }
    set_library_version(
        boost::serialization::library_version_type(static_cast<unsigned int>(version)));
    CheckNativeFormat();
}

// Reads the portable header in stream order: version, data model, native widths, flags. `m_flags`
// is still 0 until the end, so the header's own integers are least significant byte first even
// when the flags select the other order for the data behind it.
void PortableBinaryIArchive::init_orvane(unsigned int /*flags*/)
{
    long long version = 0;
    load_impl(version, 2);
    const auto libraryVersion =
        boost::serialization::library_version_type(static_cast<std::uint16_t>(version));
    // The sign is tested on the wide value because narrowing hides it: -65535, stored as FE FF FF,
    // would become version 1.
    if (version < 0 || boost::archive::BOOST_ARCHIVE_VERSION() < libraryVersion)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_version));
    set_library_version(libraryVersion);
    // Replaces the caller's data model. Portable integers carry their own width, so here the value
    // is only reported by GetDataModel and not used for decoding.
    m_dataModel = LoadRaw32();
    CheckNativeFormat();
    unsigned char flagsByte = 0;
    load_binary(&flagsByte, 1);
    // A flags byte of 0x40 becomes 0x4000, which is `c_bigEndianFlag`.
    m_flags = static_cast<std::uint32_t>(flagsByte) << 8;
}

void PortableBinaryIArchive::CheckNativeFormat()
{
    unsigned char widths[4];
    load_binary(widths, sizeof widths);
    if (widths[0] != 4)
        ThrowNativeFormat("size of int");
    // A writer's long is 4 bytes on Windows and 8 on LP64 systems; no loader here reads a long by
    // that width, so either is accepted.
    if (widths[1] != 4 && widths[1] != 8)
        ThrowNativeFormat("size of long");
    if (widths[2] != 4)
        ThrowNativeFormat("size of float");
    if (widths[3] != 8)
        ThrowNativeFormat("size of double");
    // The test value 1 is 01 00 00 00 in a native archive and 01 01 in a portable one. In a native
    // archive this is also the first LoadNative call, so an unsupported data model already fails
    // during construction.
    if (LoadInteger(Kind::Bits32, 4) != 1)
        ThrowNativeFormat("endian setting");
}

std::uint32_t PortableBinaryIArchive::LoadRaw32()
{
    return static_cast<std::uint32_t>(LoadRawLittleEndian(4));
}

// Builds the value from the highest byte down, so the host's byte order does not matter: 34 12
// gives 0x12, then 0x1234. `width` must be at most 8. The result is zero-extended and ignores the
// big-endian flag.
std::uint64_t PortableBinaryIArchive::LoadRawLittleEndian(unsigned int width)
{
    unsigned char bytes[8];
    load_binary(bytes, width);
    std::uint64_t value = 0;
    for (unsigned int i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

std::uint64_t PortableBinaryIArchive::LoadNative(Kind kind)
{
    // Checked for each kind, although only the width of `Kind::Size` depends on the model.
    if (m_dataModel > 2)
        throw std::runtime_error("Unsupported serialization data model.");
    switch (kind)
    {
    case Kind::Bits8:
        return LoadRawLittleEndian(1);
    case Kind::Bits16:
        return LoadRawLittleEndian(2);
    case Kind::Bits32:
        return LoadRawLittleEndian(4);
    case Kind::Size:
        return LoadRawLittleEndian(m_dataModel == 0 ? 4 : 8);
    case Kind::Bits64:
        break;
    }
    return LoadRawLittleEndian(8);
}

// The switch point between the layouts: a native archive uses only `kind`, a portable one only
// `maxSize`. Native values come back zero-extended, so a stored 16-bit FF FF returns 65535 and
// turns into -1 only when `load(short&)` narrows it.
long long PortableBinaryIArchive::LoadInteger(Kind kind, char maxSize)
{
    if (m_native)
        return static_cast<long long>(LoadNative(kind));
    long long value = 0;
    load_impl(value, maxSize);
    return value;
}

// Decodes a signed count byte and its magnitude, by a fast path inside the get area or a byte-wise
// path that can refill the buffer. Both must give the same value and consume the same bytes.
void PortableBinaryIArchive::load_impl(long long& value, char maxSize)
{
    value = 0;
    // Most integers lie whole in the buffer's current get area: decode them there in one go.
    const char* next = GetArea::Next(m_sb);
    const char* end = GetArea::End(m_sb);
    // Nine bytes are the count and the longest magnitude. Requiring them all lets the copy below
    // take eight bytes whatever `n` is, without leaving the get area.
    if (next && end - next >= 9)
    {
        const auto c = static_cast<signed char>(*next);
        if (c == 0)
        {
            GetArea::Skip(m_sb, 1);
            return;
        }
        const int n = c < 0 ? -c : c;
        // A count that fails this test consumes nothing here; the slow path reads it again and
        // raises the matching error.
        if (c != -128 && n <= maxSize && n <= 8)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, next + 1, sizeof word);
            word = boost::endian::little_to_native(word);
            std::uint64_t magnitude = 0;
            // The wanted bytes sit at the top after reversal, so the shift drops the rest: for
            // count 2 and bytes 12 34, the reversed word starts with 0x1234 and is shifted right
            // by 48.
            if (m_flags & c_bigEndianFlag)
                magnitude = boost::endian::endian_reverse(word) >> (8 * (8 - n));
            else
                magnitude = n == 8 ? word : word & ((std::uint64_t{1} << (8 * n)) - 1);
            // Negates in unsigned arithmetic, which cannot overflow: FF 01 has magnitude 1 and
            // becomes all ones, which is -1.
            if (c < 0)
                magnitude = ~magnitude + 1;
            // Advances by the encoded length only; the other copied bytes belong to the next
            // items.
            GetArea::Skip(m_sb, 1 + n);
            value = static_cast<long long>(magnitude);
            return;
        }
    }
    // Reached when fewer than nine bytes are buffered, as near the end of the input, or when the
    // count was refused above.
    const int count = m_sb.sbumpc();
    if (count == std::char_traits<char>::eof())
        ThrowShortRead();
    const auto c = static_cast<signed char>(count);
    if (c == 0)
        return;
    // -128 has no positive magnitude.
    if (c == -128)
        ThrowShortRead();
    const int n = c < 0 ? -c : c;
    // The limit applies to the stored byte count, not the value: a 1 padded to three bytes is
    // refused for a 2-byte target.
    if (n > maxSize || n > 8)
        boost::serialization::throw_exception(PortableBinaryIArchiveException(
            PortableBinaryIArchiveException::incompatible_integer_size));
    unsigned char bytes[8];
    load_binary(bytes, static_cast<std::size_t>(n));
    std::uint64_t magnitude = 0;
    const bool mostSignificantFirst = (m_flags & c_bigEndianFlag) != 0;
    for (int i = 0; i < n; ++i)
        magnitude = (magnitude << 8) | bytes[mostSignificantFirst ? i : n - 1 - i];
    if (c < 0)
        magnitude = ~magnitude + 1;
    value = static_cast<long long>(magnitude);
}

// Character types are one raw byte in both layouts, without the count byte that other portable
// integers have.
void PortableBinaryIArchive::load(char& value)
{
    load_binary(&value, 1);
}

void PortableBinaryIArchive::load(signed char& value)
{
    load_binary(&value, 1);
}

void PortableBinaryIArchive::load(unsigned char& value)
{
    load_binary(&value, 1);
}

void PortableBinaryIArchive::load(bool& value)
{
    // Read through an unsigned char so that a byte other than 0 or 1 becomes true instead of an
    // invalid bool.
    unsigned char byte = 0;
    load_binary(&byte, 1);
    value = byte != 0;
}

void PortableBinaryIArchive::load(short& value)
{
    value = static_cast<short>(LoadInteger(Kind::Bits16, 2));
}

void PortableBinaryIArchive::load(unsigned short& value)
{
    value = static_cast<unsigned short>(LoadInteger(Kind::Bits16, 2));
}

void PortableBinaryIArchive::load(int& value)
{
    value = static_cast<int>(LoadInteger(Kind::Bits32, 4));
}

void PortableBinaryIArchive::load(unsigned int& value)
{
    value = static_cast<unsigned int>(LoadInteger(Kind::Bits32, 4));
}

void PortableBinaryIArchive::load(long& value)
{
    value = static_cast<long>(LoadInteger(Kind::Bits64, 8));
}

void PortableBinaryIArchive::load(unsigned long& value)
{
    value = static_cast<unsigned long>(LoadInteger(Kind::Bits64, 8));
}

void PortableBinaryIArchive::load(long long& value)
{
    value = LoadInteger(Kind::Bits64, 8);
}

void PortableBinaryIArchive::load(unsigned long long& value)
{
    value = static_cast<unsigned long long>(LoadInteger(Kind::Bits64, 8));
}

void PortableBinaryIArchive::load(float& value)
{
    // Floating-point values are raw bit patterns, so neither the count byte nor the big-endian
    // flag applies to them. `memcpy` moves the bits without a numeric conversion.
    const auto bits = static_cast<std::uint32_t>(LoadRawLittleEndian(4));
    std::memcpy(&value, &bits, sizeof value);
}

void PortableBinaryIArchive::load(double& value)
{
    const std::uint64_t bits = LoadRawLittleEndian(8);
    std::memcpy(&value, &bits, sizeof value);
}

// A negative portable integer turns into a huge count here: FF 01 gives 2^64 - 1. Callers with
// fixed buffers must therefore compare the unsigned value with their limit before reading.
std::uint64_t PortableBinaryIArchive::LoadSize()
{
    return static_cast<std::uint64_t>(LoadInteger(Kind::Size, 8));
}

void PortableBinaryIArchive::load(boost::serialization::collection_size_type& value)
{
    value = boost::serialization::collection_size_type(static_cast<std::size_t>(LoadSize()));
}

void PortableBinaryIArchive::load(boost::serialization::item_version_type& value)
{
    if (m_native)
        value = boost::serialization::item_version_type(
            static_cast<unsigned int>(LoadNative(Kind::Bits32)));
    else
        load_variable_size(value);
}

// Replaces `bytes` with the next `count` bytes, growing it one piece at a time: 150000 bytes
// arrive as 65536, 65536 and 18928. If a read throws, the string keeps its partial content.
void PortableBinaryIArchive::LoadBytes(std::string& bytes, std::uint64_t count)
{
    bytes.clear();
    while (count > 0)
    {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, c_chunk));
        const std::size_t old = bytes.size();
        bytes.resize(old + piece);
        load_binary(&bytes[old], piece);
        count -= piece;
    }
}

void PortableBinaryIArchive::LoadUtf16(std::wstring& text, std::uint64_t units)
{
    text.clear();
    std::string bytes;
    // A high surrogate waiting for its partner, 0 for none. It lives outside the loop because a
    // pair may be split between two pieces.
    std::uint32_t pendingHigh = 0;
    while (units > 0)
    {
        const std::uint64_t pieceUnits = std::min<std::uint64_t>(units, c_chunk / 2);
        LoadBytes(bytes, pieceUnits * 2);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
        {
            const std::uint32_t unit =
                static_cast<unsigned char>(bytes[i]) |
                (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
            if (pendingHigh != 0)
            {
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                {
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The result needs a
                    // 32-bit `wchar_t`.
                    text.push_back(static_cast<wchar_t>(0x10000 + ((pendingHigh - 0xD800) << 10) +
                                                        (unit - 0xDC00)));
                    pendingHigh = 0;
                    continue;
                }
                // An unpaired surrogate is kept as the code unit it is.
                text.push_back(static_cast<wchar_t>(pendingHigh));
                pendingHigh = 0;
            }
            // Also reached after an unpaired high surrogate was stored, since the current unit is
            // still unhandled and may itself open a new pair.
            if (unit >= 0xD800 && unit <= 0xDBFF)
                pendingHigh = unit;
            else
                text.push_back(static_cast<wchar_t>(unit));
        }
        units -= pieceUnits;
    }
    // Text that ends in a high surrogate would otherwise lose its last unit.
    if (pendingHigh != 0)
        text.push_back(static_cast<wchar_t>(pendingHigh));
}

void PortableBinaryIArchive::load(std::string& value)
{
    LoadBytes(value, LoadSize());
}

void PortableBinaryIArchive::load(std::wstring& value)
{
    LoadUtf16(value, LoadSize());
}

void PortableBinaryIArchive::load(char* s)
{
    const std::uint64_t length = LoadSize();
    if (length > c_maxName)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::array_size_too_short));
    // Reads straight into the caller's buffer, and the terminator follows only on success, so
    // after a short read `s` may be partly filled and unterminated.
    load_binary(s, static_cast<std::size_t>(length));
    s[length] = '\0';
}

void PortableBinaryIArchive::load(wchar_t* s)
{
    const std::uint64_t length = LoadSize();
    if (length > c_maxName)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::array_size_too_short));
    // Decoded aside first, so `s` stays untouched if the read fails. Surrogate pairs merge, so the
    // text can be shorter than `length`, and the terminator goes by the decoded size.
    std::wstring text;
    LoadUtf16(text, length);
    std::copy(text.begin(), text.end(), s);
    s[text.size()] = L'\0';
}

void PortableBinaryIArchive::load_override(boost::archive::class_name_type& name)
{
    const std::uint64_t length = LoadSize();
    if (length > c_maxName)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::invalid_class_name));
    char* target = name;
    load_binary(target, static_cast<std::size_t>(length));
    target[length] = '\0';
}

// The `load_variable_size` overloads always decode a counted integer, so callers must test
// `m_native` first, as the `vload` functions and the item version loader do.
void PortableBinaryIArchive::load_variable_size(boost::archive::version_type& value)
{
    long long v = 0;
    load_impl(v, 4);
    value = boost::archive::version_type(static_cast<std::uint32_t>(v));
}

void PortableBinaryIArchive::load_variable_size(boost::serialization::item_version_type& value)
{
    long long v = 0;
    load_impl(v, 4);
    value = boost::serialization::item_version_type(static_cast<unsigned int>(v));
}

void PortableBinaryIArchive::load_variable_size(boost::archive::class_id_type& value)
{
    long long v = 0;
    // Ids are signed 16-bit values: FF 01 yields -1, the id the library uses to tag a null
    // pointer.
    load_impl(v, 2);
    value = boost::archive::class_id_type(static_cast<std::int16_t>(v));
}

// The stored width of a class version depends on the library version in the header: from 8 on four
// raw bytes or a counted integer, for 7 and 3 to 5 one raw byte in both layouts, for 6 a 16-bit
// integer, and for older ones a 32-bit integer.
void PortableBinaryIArchive::vload(boost::archive::version_type& value)
{
    const auto library = get_library_version();
    using boost::serialization::library_version_type;
    if (library >= library_version_type(8))
    {
        if (m_native)
            value = boost::archive::version_type(LoadRaw32());
        else
            load_variable_size(value);
    }
    else if (library == library_version_type(7) ||
             (library >= library_version_type(3) && library <= library_version_type(5)))
    {
        value = boost::archive::version_type(static_cast<std::uint32_t>(LoadRawLittleEndian(1)));
    }
    else if (library == library_version_type(6))
    {
        // Passing through 16 unsigned bits keeps a negative portable value from being
        // sign-extended: -1 becomes 65535.
        value = boost::archive::version_type(
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(LoadInteger(Kind::Bits16, 2))));
    }
    else
    {
        value =
            boost::archive::version_type(static_cast<std::uint32_t>(LoadInteger(Kind::Bits32, 4)));
    }
}

void PortableBinaryIArchive::vload(boost::archive::object_id_type& value)
{
    const std::uint32_t id =
        m_native ? LoadRaw32() : static_cast<std::uint32_t>(LoadInteger(Kind::Bits32, 4));
    value = boost::archive::object_id_type(id);
}

void PortableBinaryIArchive::vload(boost::archive::class_id_type& value)
{
    const auto library = get_library_version();
    using boost::serialization::library_version_type;
    std::int16_t id = 0;
    // From library version 5 on an id is a counted integer or two raw bytes; before that it was a
    // 32-bit integer, narrowed here.
    if (library >= library_version_type(5))
    {
        if (!m_native)
        {
            load_variable_size(value);
            return;
        }
        id = static_cast<std::int16_t>(
            library >= library_version_type(8) ? LoadRawLittleEndian(2) : LoadNative(Kind::Bits16));
    }
    else
    {
        id = static_cast<std::int16_t>(LoadInteger(Kind::Bits32, 4));
    }
    value = boost::archive::class_id_type(id);
}

void PortableBinaryIArchive::vload(boost::archive::class_id_optional_type& /*value*/)
{
    // Binary layouts leave the optional class id out.
}

void PortableBinaryIArchive::vload(boost::archive::class_name_type& value)
{
    load_override(value);
}

void PortableBinaryIArchive::vload(boost::archive::tracking_type& value)
{
    // Unlike `load(bool&)`, this goes through LoadInteger: in the portable layout true is 01 01
    // and false a single 00, while the native layout has one raw byte.
    value = boost::archive::tracking_type(LoadInteger(Kind::Bits8, 1) != 0);
}

namespace boost::archive
{
template class basic_binary_iprimitive<PortableBinaryIArchive, char, std::char_traits<char>>;
namespace detail
{
template class archive_serializer_map<PortableBinaryIArchive>;
} // namespace detail
} // namespace boost::archive
