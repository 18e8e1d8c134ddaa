// PortableBinaryIArchive: loads objects from the serialization library's native binary archives and
// from the portable layout whose integers carry their own size and sign.
#pragma once

#include "orvane/Export.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_binary_iprimitive.hpp>
#include <boost/archive/detail/common_iarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstdint>
#include <exception>
#include <istream>
#include <streambuf>
#include <string>

/// The root of the portable archive's own errors; `what` is "programmer error".
/// Thread-compatible.
class ORVANE_API PortableBinaryArchiveException : public std::exception
{
public:
    PortableBinaryArchiveException() = default;
    PortableBinaryArchiveException(const PortableBinaryArchiveException&) = default;
    PortableBinaryArchiveException& operator=(const PortableBinaryArchiveException&) = default;
    ~PortableBinaryArchiveException() override;
    const char* what() const noexcept override;
};

/// An error of reading the portable layout. `what` is "integer cannot be represented" for an
/// integer stored with more bytes than its target holds, "Unknown exception" for any other code
/// (the enumeration holds any int).
/// Thread-compatible.
class ORVANE_API PortableBinaryIArchiveException : public PortableBinaryArchiveException
{
public:
    enum _exception_code : int
    {
        incompatible_integer_size = 0,
    };

    explicit PortableBinaryIArchiveException(_exception_code code);
    PortableBinaryIArchiveException(const PortableBinaryIArchiveException&) = default;
    PortableBinaryIArchiveException& operator=(const PortableBinaryIArchiveException&) = default;
    ~PortableBinaryIArchiveException() override;
    const char* what() const noexcept override;
    _exception_code code() const noexcept { return m_code; }

private:
    _exception_code m_code;
};

/// An input archive of the serialization library over a stream buffer. The header, read by every
/// constructor, selects the layout: the library's own signature means its native binary layout,
/// whose integers have the raw widths of the integral data model the caller names (0: sizes of 4
/// bytes; 1 and 2: sizes of 8 bytes); any other signature means the portable layout, whose header
/// names its data model and whose integers are a signed byte count followed by that many
/// magnitude bytes, least significant first unless the header's flags say otherwise.
///
/// Failures: a short read raises boost::archive::archive_exception `input_stream_error`; a
/// portable library version above this library's `unsupported_version`; native-format bytes other
/// than int 4, long 4 or 8, float 4, double 8 and endian 1 `incompatible_native_format` ("size of
/// int", "size of long", "size of float", "size of double", "endian setting"); a class name of
/// more than 127 characters `invalid_class_name`; a portable integer wider than its target
/// PortableBinaryIArchiveException "integer cannot be represented"; a native integer read under a
/// data model other than 0, 1, 2 std::runtime_error "Unsupported serialization data model.".
/// Lengths are never trusted: text is read in bounded chunks, so a hostile length fails at the end
/// of the input, not with a huge allocation. After a failure the archive is unusable.
/// Not thread-safe.
class ORVANE_API PortableBinaryIArchive
    : public boost::archive::basic_binary_iprimitive<PortableBinaryIArchive, char,
                                                     std::char_traits<char>>,
      public boost::archive::detail::common_iarchive<PortableBinaryIArchive>
{
    using primitive_base_t = boost::archive::basic_binary_iprimitive<PortableBinaryIArchive, char,
                                                                     std::char_traits<char>>;
    using archive_base_t = boost::archive::detail::common_iarchive<PortableBinaryIArchive>;
    friend class boost::archive::detail::interface_iarchive<PortableBinaryIArchive>;
    friend class boost::archive::detail::common_iarchive<PortableBinaryIArchive>;
    friend class boost::archive::load_access;

public:
    /// Flag of the portable header: magnitude bytes are stored most significant first.
    static constexpr std::uint32_t c_bigEndianFlag = 0x4000;

    /// Reads through the stream's buffer with archive flags 0 and data model 0.
    explicit PortableBinaryIArchive(std::istream& is);
    /// `flags` are the library's archive flags (`no_codecvt` leaves the buffer's locale alone);
    /// `dataModel` names the widths of a native archive (255 counts as 0).
    PortableBinaryIArchive(std::istream& is, unsigned int flags, unsigned int dataModel);
    PortableBinaryIArchive(std::streambuf& buffer, unsigned int flags, unsigned int dataModel);
    ~PortableBinaryIArchive() override;

    /// Reads the signature and the header of the layout it names; the flags are not consulted.
    void init(unsigned int flags);
    void init_boost(unsigned int flags);
    void init_orvane(unsigned int flags);

    // One value each, from the current position of the stream buffer.
    void load(char& value);
    void load(signed char& value);
    void load(unsigned char& value);
    void load(bool& value);
    void load(short& value);
    void load(unsigned short& value);
    void load(int& value);
    void load(unsigned int& value);
    // Linux's long is 64 bits wide and is read as a 64-bit integer in both layouts.
    void load(long& value);
    void load(unsigned long& value);
    void load(long long& value);
    void load(unsigned long long& value);
    /// IEEE 754, least significant byte first, in both layouts.
    void load(float& value);
    void load(double& value);
    void load(boost::serialization::collection_size_type& value);
    void load(boost::serialization::item_version_type& value);
    /// A size n, then n bytes.
    void load(std::string& value);
    /// A size n counting UTF-16 code units, then 2n bytes, widened to 32-bit characters (a
    /// surrogate pair becomes one character).
    void load(std::wstring& value);
    /// A size n of at most 127, then n bytes and a terminating zero; `s` holds 128 characters.
    /// A larger n raises archive_exception `array_size_too_short` before anything is written.
    void load(char* s);
    /// As above for UTF-16 text; `s` holds 128 characters.
    void load(wchar_t* s);

    /// A string of at most 127 characters into the class-name buffer.
    void load_override(boost::archive::class_name_type& name);
    template <class T>
    void load_override(T& value)
    {
        archive_base_t::load_override(value);
    }

    /// One portable integer of at most `maxSize` magnitude bytes, in either layout.
    void load_impl(long long& value, char maxSize);
    void load_variable_size(boost::archive::version_type& value);
    void load_variable_size(boost::serialization::item_version_type& value);
    void load_variable_size(boost::archive::class_id_type& value);

    /// The header's flags byte shifted left by 8 (0 for a native archive).
    std::uint32_t GetFlags() const { return m_flags; }
    bool IsNativeLayout() const { return m_native; }
    std::uint32_t GetDataModel() const { return m_dataModel; }

private:
    void vload(boost::archive::version_type& value) override;
    void vload(boost::archive::object_id_type& value) override;
    void vload(boost::archive::class_id_type& value) override;
    void vload(boost::archive::class_id_optional_type& value) override;
    void vload(boost::archive::class_name_type& value) override;
    void vload(boost::archive::tracking_type& value) override;

    // Integer kinds whose native width the data model gives.
    enum class Kind
    {
        Bits8,
        Bits16,
        Bits32,
        Size,
        Bits64,
    };

    void CheckNativeFormat();
    std::uint64_t LoadRawLittleEndian(unsigned int width);
    std::uint64_t LoadNative(Kind kind);
    long long LoadInteger(Kind kind, char maxSize);
    std::uint64_t LoadSize();
    std::uint32_t LoadRaw32();
    void LoadBytes(std::string& bytes, std::uint64_t count);
    void LoadUtf16(std::wstring& text, std::uint64_t units);

    std::uint32_t m_flags = 0;
    bool m_native = false;
    std::uint32_t m_dataModel = 0;
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(PortableBinaryIArchive)
