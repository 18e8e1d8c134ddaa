// Little-endian reads of 32-bit integers and floats from an FDS binary stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace FdsBinary
{

inline std::uint32_t FromLittleEndian(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline float FloatFromLittleEndian(const unsigned char* bytes)
{
    const std::uint32_t bits = FromLittleEndian(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Reads one little-endian unsigned 32-bit number; false (value untouched) on a short read.
inline bool ReadUInt32(std::FILE* file, std::uint32_t& value)
{
    unsigned char bytes[4];
    if (file == nullptr || std::fread(bytes, 1, 4, file) != 4)
        return false;
    value = FromLittleEndian(bytes);
    return true;
}

/// One signed 32-bit number; 0 when it cannot be read.
inline std::int32_t ReadInt32(std::FILE* file)
{
    std::uint32_t bits = 0;
    if (!ReadUInt32(file, bits))
        return 0;
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Reads up to `count` floats into `values`; those that cannot be read become 0. Returns the
/// number actually read.
inline std::size_t ReadFloats(std::FILE* file, float* values, std::size_t count)
{
    static_assert(sizeof(float) == 4, "FDS values are 32-bit floats");
    std::size_t got = file == nullptr ? 0 : std::fread(values, 4, count, file);
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (std::size_t i = 0; i < got; ++i)
        values[i] = FloatFromLittleEndian(reinterpret_cast<const unsigned char*>(values + i));
#endif
    for (std::size_t i = got; i < count; ++i)
        values[i] = 0.0f;
    return got;
}

/// Lowers `low` and raises `high` to the values where needed (NaN changes neither).
inline void MinMax(const float* values, std::size_t count, float& low, float& high)
{
    // Eight independent lanes, so the compares need not wait for one another.
    float l[8];
    float h[8];
    for (int lane = 0; lane < 8; ++lane)
    {
        l[lane] = low;
        h[lane] = high;
    }
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (int lane = 0; lane < 8; ++lane)
        {
            const float v = values[i + lane];
            l[lane] = v < l[lane] ? v : l[lane];
            h[lane] = v > h[lane] ? v : h[lane];
        }
    for (; i < count; ++i)
    {
        l[0] = values[i] < l[0] ? values[i] : l[0];
        h[0] = values[i] > h[0] ? values[i] : h[0];
    }
    for (int lane = 0; lane < 8; ++lane)
    {
        low = l[lane] < low ? l[lane] : low;
        high = h[lane] > high ? h[lane] : high;
    }
}

/// Skips `bytes` bytes forward; false when the stream cannot move.
inline bool Skip(std::FILE* file, std::int64_t bytes)
{
    return file != nullptr && fseeko(file, static_cast<off_t>(bytes), SEEK_CUR) == 0;
}

} // namespace FdsBinary
