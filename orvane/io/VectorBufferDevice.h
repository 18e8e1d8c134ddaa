// VectorBufferDevice: a growable byte vector with a read and write position.
#pragma once

#include <boost/numeric/conversion/converter_policies.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <vector>

namespace Orvane::Utility
{

/// Bytes in a standard vector and the offset of the next read or write. A write of n bytes at
/// the position first grows the vector (new bytes zero) to position + n when it is shorter.
/// Not thread-safe.
template <typename T>
class VectorBufferDevice
{
public:
    std::uint64_t GetPosition() const { return m_position; }
    void SetPosition(std::uint64_t position) { m_position = position; }
    std::vector<T>& GetBytes() { return m_bytes; }
    const std::vector<T>& GetBytes() const { return m_bytes; }
    /// The elements from the position to the end (0 when the position is past it).
    std::uint64_t Remaining() const
    {
        return m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    }

    /// Writes `count` elements at the position and advances it.
    /// Throws boost::numeric::negative_overflow for a negative count.
    std::streamsize write(const T* data, std::streamsize count)
    {
        if (count < 0)
            throw boost::numeric::negative_overflow();
        const auto n = static_cast<std::uint64_t>(count);
        if (m_bytes.size() < m_position + n)
            m_bytes.resize(m_position + n);
        if (n != 0)
            std::memcpy(m_bytes.data() + m_position, data, n * sizeof(T));
        m_position += n;
        return count;
    }

    /// Copies up to `count` elements from the position and advances it by as many; returns
    /// how many were copied.
    std::streamsize read(T* data, std::streamsize count)
    {
        if (count <= 0)
            return 0;
        const auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), Remaining());
        if (n != 0)
            std::memcpy(data, m_bytes.data() + m_position, n * sizeof(T));
        m_position += n;
        return static_cast<std::streamsize>(n);
    }

private:
    std::uint64_t m_position = 0;
    std::vector<T> m_bytes;
};

} // namespace Orvane::Utility
