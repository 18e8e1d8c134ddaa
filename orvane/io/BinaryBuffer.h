// BinaryBuffer: one object's serialized bytes, with their compression into blobs and back.
#pragma once

#include "orvane/Export.h"
#include "orvane/io/VectorBufferDevice.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Orvane::Serialization
{

/// A small archive over a growable byte vector: values are saved into it or loaded from it at
/// the device's position, by the direction (1 saving, anything else loading). It records how
/// its bytes were made (data model, schema version) and whether they are a compressed blob.
/// Copies share one device.
///
/// Sizes of collections take 4 bytes under data model 0 and 8 under models 1 and 2; values are
/// written little-endian. Loading checks the data: a value with fewer bytes left than it needs,
/// or a vector count above the elements left, throws std::out_of_range "BinaryBuffer: load past
/// the end of the data" and leaves the value and the position unchanged.
/// Not thread-safe.
class ORVANE_API BinaryBuffer
{
public:
    using Device = Orvane::Utility::VectorBufferDevice<unsigned char>;
    static constexpr std::uint32_t Saving = 1;
    static constexpr std::uint32_t Loading = 0;

    /// Uncompressed size 0, not compressed, an empty device, data model 1, schema version 1,
    /// saving.
    BinaryBuffer();

    /// The byte count of the device (whatever its position).
    std::uint64_t GetSize() const;

    std::uint32_t GetUncompressedSize() const { return m_uncompressedSize; }
    void SetUncompressedSize(std::uint32_t size) { m_uncompressedSize = size; }
    bool IsCompressed() const { return m_compressed; }
    void SetCompressed(bool compressed) { m_compressed = compressed; }
    const boost::shared_ptr<Device>& GetDevice() const { return m_device; }
    unsigned char GetIntegralDataModelID() const { return m_integralDataModelID; }
    void SetIntegralDataModelID(unsigned char id) { m_integralDataModelID = id; }
    std::uint32_t GetSerializationSchemaVersion() const { return m_serializationSchemaVersion; }
    void SetSerializationSchemaVersion(std::uint32_t version)
    {
        m_serializationSchemaVersion = version;
    }
    std::uint32_t GetDirection() const { return m_direction; }
    void SetDirection(std::uint32_t direction) { m_direction = direction; }
    bool IsSaving() const { return m_direction == Saving; }

    /// Saves or loads four bytes.
    /// Throws std::runtime_error "Unsupported serialization data model." when loading under a
    /// data model other than 0, 1 and 2, std::out_of_range on a short load.
    BinaryBuffer& operator&(std::uint32_t& value);
    /// Saves or loads eight bytes; throws as the 32-bit form.
    BinaryBuffer& operator&(std::uint64_t& value);
    /// Saves the size as a collection size and then each element; loading empties the vector
    /// and reads them back. Throws as `SerializeCollectionSize` and the 32-bit form; a count
    /// above the elements left throws std::out_of_range and leaves the vector empty.
    BinaryBuffer& operator&(std::vector<std::uint32_t>& values);
    /// Saves or loads a collection size: 4 bytes under data model 0, 8 under models 1 and 2.
    /// Throws std::runtime_error "Unsupported serialization data model." under any other
    /// model, boost::numeric::positive_overflow when saving a size above 0xFFFFFFFF under model
    /// 0, std::out_of_range on a short load.
    void SerializeCollectionSize(std::uint64_t& size);

private:
    void SaveOrLoad(void* value, std::uint64_t size);

    std::uint32_t m_uncompressedSize = 0;
    bool m_compressed = false;
    boost::shared_ptr<Device> m_device;
    unsigned char m_integralDataModelID = 1;
    std::uint32_t m_serializationSchemaVersion = 1;
    std::uint32_t m_direction = Saving;
};

/// Compresses the device's bytes in place into a blob: method 0 a zlib stream at level 5 behind
/// the header 0x00 'Z' 'L' 0x08, the stream length and the uncompressed size (low 24 bits
/// each, little-endian); method 1 the byte 0x01 and an xz stream at preset 5 with a CRC32
/// check. True when the buffer now holds the blob (position 0, compressed flag set).
/// Fewer than 256 bytes, another method, a library failure, or a blob that is not smaller
/// give false and leave the bytes, position and flag; for 256 bytes and more the
/// uncompressed size is set in every case.
/// Throws boost::numeric::positive_overflow for more than 0xFFFFFFFF bytes.
/// Not thread-safe (for the one buffer).
ORVANE_API bool CompressBinaryBuffer(BinaryBuffer& buffer, int method);

/// Turns a blob back into the bytes it was made of (at most the uncompressed size), at position
/// 0 with the compressed flag cleared; true then, or when the buffer is empty. The blob is
/// checked before anything is allocated: an uncompressed size of 0, an unknown method byte, a
/// method-0 blob shorter than its 10-byte header or claiming more than deflate's largest ratio
/// (1032 to 1), an xz stream that needs more than 512 MiB of decoder memory, a damaged,
/// truncated or too long stream all give false and leave the buffer as it was. Never throws
/// for bad data.
/// Not thread-safe (for the one buffer).
ORVANE_API bool DecompressBinaryBuffer(BinaryBuffer& buffer);

} // namespace Orvane::Serialization
