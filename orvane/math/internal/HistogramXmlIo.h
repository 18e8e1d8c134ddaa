// Numbers and number lists of the histogram archive form, written and read in the C locale.
#pragma once

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/tracking.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Orvane::Math::HistogramXmlIo
{

// The archive formats numbers with the locale of the caller's stream, so a stream with a comma
// locale would write "1,5" and grouped integers. A number of this type is an archive primitive
// whose stream operators put the C locale's number punctuation and formatting on the stream
// while it is written or read (the character conversion of the stream stays), and write floating
// values as the archive does: scientific, max_digits10 digits after the point.
template <class T>
struct ClassicNumber
{
    T* value;
};

template <class T>
ClassicNumber<T> Classic(const T& value)
{
    return ClassicNumber<T>{const_cast<T*>(&value)};
}

template <class Archive, class T>
void Put(Archive& archive, const char* name, const T& value)
{
    const ClassicNumber<T> number = Classic(value);
    archive << boost::serialization::make_nvp(name, number);
}

template <class Archive, class T>
void Get(Archive& archive, const char* name, T& value)
{
    ClassicNumber<T> number = Classic(value);
    archive >> boost::serialization::make_nvp(name, number);
}

class ClassicLocaleScope
{
public:
    explicit ClassicLocaleScope(std::ios_base& stream)
        : m_stream(stream), m_saved(stream.imbue(std::locale(std::locale::classic(),
                                                             stream.getloc(), std::locale::ctype)))
    {
    }
    ~ClassicLocaleScope() { m_stream.imbue(m_saved); }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    std::ios_base& m_stream;
    std::locale m_saved;
};

template <class T>
std::ostream& operator<<(std::ostream& stream, const ClassicNumber<T>& number)
{
    const ClassicLocaleScope scope(stream);
    const std::ios_base::fmtflags flags = stream.flags();
    const std::streamsize precision = stream.precision();
    if constexpr (std::is_floating_point_v<T>)
        stream << std::setprecision(std::numeric_limits<T>::max_digits10) << std::scientific;
    stream << *number.value;
    stream.flags(flags);
    stream.precision(precision);
    return stream;
}

template <class T>
std::istream& operator>>(std::istream& stream, const ClassicNumber<T>& number)
{
    const ClassicLocaleScope scope(stream);
    if constexpr (std::is_unsigned_v<T>)
    {
        // The stream would take "-1" as the largest value.
        stream >> std::ws;
        if (stream.peek() == '-')
        {
            stream.setstate(std::ios_base::failbit);
            return stream;
        }
    }
    stream >> *number.value;
    return stream;
}

[[noreturn]] inline void Reject(const char* what)
{
    boost::serialization::throw_exception(boost::archive::archive_exception(
        boost::archive::archive_exception::input_stream_error, what));
}

// The archive itself loads a class version newer than ours as if it were ours.
inline void RejectNewerVersion(unsigned int version, unsigned int ours, const char* what)
{
    if (version > ours)
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::unsupported_class_version, what));
}

// A collection in the archive's form (count, item_version, items) read by hand, so a count the
// caller does not accept is refused before anything is allocated, and storage grows only with
// the items the input really holds.
template <class T>
struct NumberList
{
    std::vector<T>* values;
    std::uint64_t allowedA = 0;
    std::uint64_t allowedB = 0;
    const char* countError = "";

    template <class Archive>
    void save(Archive& archive, unsigned int /*version*/) const
    {
        const std::uint64_t count = values->size();
        const unsigned int itemVersion = 0;
        Put(archive, "count", count);
        Put(archive, "item_version", itemVersion);
        for (const T& value : *values)
            Put(archive, "item", value);
    }

    template <class Archive>
    void load(Archive& archive, unsigned int /*version*/)
    {
        std::uint64_t count = 0;
        unsigned int itemVersion = 0;
        Get(archive, "count", count);
        if (count != allowedA && count != allowedB)
            Reject(countError);
        Get(archive, "item_version", itemVersion);
        std::vector<T> loaded;
        loaded.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 4096)));
        for (std::uint64_t i = 0; i < count; ++i)
        {
            T value{};
            Get(archive, "item", value);
            loaded.push_back(value);
        }
        values->swap(loaded);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

} // namespace Orvane::Math::HistogramXmlIo

namespace boost::serialization
{

template <class T>
struct implementation_level_impl<const Orvane::Math::HistogramXmlIo::ClassicNumber<T>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<primitive_type> type;
    BOOST_STATIC_CONSTANT(int, value = implementation_level_impl::type::value);
};

template <class T>
struct implementation_level_impl<const Orvane::Math::HistogramXmlIo::NumberList<T>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<object_serializable> type;
    BOOST_STATIC_CONSTANT(int, value = implementation_level_impl::type::value);
};

template <class T>
struct tracking_level<Orvane::Math::HistogramXmlIo::NumberList<T>>
{
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = tracking_level::type::value);
};

} // namespace boost::serialization
