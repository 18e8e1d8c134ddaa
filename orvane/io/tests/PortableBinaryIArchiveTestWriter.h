// A test-only writer of the portable archive layout, so that whole object graphs can be read back.
#pragma once

#include "orvane/io/PortableBinaryIArchive.h"

#include <boost/archive/detail/common_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace Orvane::Test
{

/// Writes the portable layout into a byte string: a 4-byte signature length and a signature that
/// is not the library's, the library version as a portable integer, 4 bytes of data model, the
/// widths 4 4 4 8, the portable integer 1 and a flags byte (0x40: magnitudes most significant
/// byte first). Every integer is a signed count of magnitude bytes and the magnitude.
class PortableTestWriter : public boost::archive::detail::common_oarchive<PortableTestWriter>
{
    // The Boost bases cast themselves to this class and call its members directly, so they need
    // access to more than its public part.
    friend class boost::archive::detail::interface_oarchive<PortableTestWriter>;
    friend class boost::archive::detail::common_oarchive<PortableTestWriter>;
    friend class boost::archive::save_access;
    using base_t = boost::archive::detail::common_oarchive<PortableTestWriter>;

public:
    // The header is appended to whatever the string already holds, and the string must outlive the
    // writer because only a reference is kept. The initializer list sets the byte order before the
    // body runs, which the Integer calls below rely on.
    PortableTestWriter(std::string& out, bool bigEndian, std::uint32_t dataModel = 2)
        : base_t(0), m_out(out), m_bigEndian(bigEndian)
    {
        const std::string signature = "orvane portable";
        // The signature length has a fixed width, unlike the length of a saved string. For these
        // 15 characters the bytes are 0F 00 00 00.
        Raw(static_cast<std::uint64_t>(signature.size()), 4);
        m_out += signature;
        Integer(static_cast<long long>(boost::archive::BOOST_ARCHIVE_VERSION()));
        Raw(dataModel, 4);
        m_out += std::string("\x04\x04\x04\x08", 4);
        // Written as 01 01. A one-byte magnitude reads the same in both byte orders, which matters
        // because the flags byte naming the order comes only afterwards.
        Integer(1);
        m_out += static_cast<char>(bigEndian ? 0x40 : 0);
    }

    // Hands everything to the base, which sends primitive values to the save overloads below and
    // takes class objects through Boost's object serialization.
    template <class T>
    void save_override(T& value)
    {
        base_t::save_override(value);
    }

    // Bool and the character types are one bare byte with no count in front, so true is 01 here
    // but 01 01 as an integer.
    void save(bool value) { m_out += static_cast<char>(value ? 1 : 0); }
    void save(char value) { m_out += value; }
    void save(signed char value) { m_out += static_cast<char>(value); }
    void save(unsigned char value) { m_out += static_cast<char>(value); }
    void save(short value) { Integer(value); }
    void save(unsigned short value) { Integer(value); }
    void save(int value) { Integer(value); }
    void save(unsigned int value) { Integer(value); }
    void save(long value) { Integer(value); }
    void save(unsigned long value) { Integer(static_cast<long long>(value)); }
    void save(long long value) { Integer(value); }
    void save(unsigned long long value) { Integer(static_cast<long long>(value)); }
    // Copies the bit pattern and writes it low byte first whatever the writer's byte order: 1.0f
    // is 0x3F800000 and becomes 00 00 80 3F.
    void save(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Raw(bits, 4);
    }
    void save(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Raw(bits, 8);
    }
    // The count is in bytes and no terminator follows. An empty string is the single byte 00.
    void save(const std::string& text)
    {
        Integer(static_cast<long long>(text.size()));
        m_out += text;
    }
    void save(const std::wstring& text)
    {
        // The units are collected first because the count goes in front, and surrogate pairs make
        // it differ from the number of characters.
        std::string units;
        for (const wchar_t c : text)
        {
            auto code = static_cast<std::uint32_t>(c);
            if (code >= 0x10000)
            {
                // U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D DE00. It
                // counts as two units and is stored as 3D D8 00 DE.
                code -= 0x10000;
                Append16(units, 0xD800 + (code >> 10));
                Append16(units, 0xDC00 + (code & 0x3FF));
            }
            else
            {
                Append16(units, code);
            }
        }
        Integer(static_cast<long long>(units.size() / 2));
        m_out += units;
    }
    void save(const boost::serialization::collection_size_type& value)
    {
        Integer(static_cast<long long>(static_cast<std::size_t>(value)));
    }
    void save(const boost::serialization::item_version_type& value)
    {
        Integer(static_cast<unsigned int>(value));
    }
    // No length is written, so the reading side must already know the count.
    void save_binary(const void* address, std::size_t count)
    {
        m_out.append(static_cast<const char*>(address), count);
    }

    /// One portable integer, in this writer's byte order.
    void Integer(long long value)
    {
        // Negating in unsigned arithmetic keeps the lowest long long valid, whose magnitude of
        // 2^63 has no signed counterpart.
        const bool negative = value < 0;
        std::uint64_t magnitude =
            negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
        unsigned char bytes[8];
        int n = 0;
        // Zero never enters the loop and is written as a lone count byte of 00. For -300 the
        // magnitude 0x012C gives n = 2, so the output is FE 2C 01, or FE 01 2C with the most
        // significant byte first.
        for (; magnitude != 0; magnitude >>= 8)
            bytes[n++] = static_cast<unsigned char>(magnitude & 0xFF);
        m_out += static_cast<char>(negative ? -n : n);
        for (int i = 0; i < n; ++i)
            m_out += static_cast<char>(bytes[m_bigEndian ? n - 1 - i : i]);
    }

private:
    // The vsave overrides receive Boost's bookkeeping values. The casts strip the wrapper types so
    // that each value goes out as a plain portable integer.
    void vsave(const boost::archive::version_type value) override
    {
        Integer(static_cast<std::uint32_t>(value));
    }
    void vsave(const boost::archive::object_id_type value) override
    {
        Integer(static_cast<std::uint32_t>(value));
    }
    void vsave(const boost::archive::object_reference_type value) override
    {
        Integer(static_cast<std::uint32_t>(value));
    }
    void vsave(const boost::archive::class_id_type value) override
    {
        Integer(static_cast<std::int16_t>(value));
    }
    void vsave(const boost::archive::class_id_reference_type value) override
    {
        Integer(static_cast<std::int16_t>(value));
    }
    // Optional class ids are dropped, so they leave no trace in the bytes.
    void vsave(const boost::archive::class_id_optional_type) override {}
    void vsave(const boost::archive::class_name_type& name) override
    {
        save(std::string(static_cast<const char*>(name)));
    }
    void vsave(const boost::archive::tracking_type value) override { Integer(value.t ? 1 : 0); }

    // Fixed-width fields are low byte first even when m_bigEndian is set. The width must not
    // exceed 8, or the shift would leave the 64-bit value.
    void Raw(std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    static void Append16(std::string& out, std::uint32_t unit)
    {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>((unit >> 8) & 0xFF);
    }

    // Not owned; the caller reads the finished archive from this string.
    std::string& m_out;
    bool m_bigEndian;
};

} // namespace Orvane::Test

// Lets exported classes be saved through base pointers with this archive. It stands at global
// scope because the macro opens Boost's own namespaces.
BOOST_SERIALIZATION_REGISTER_ARCHIVE(Orvane::Test::PortableTestWriter)
