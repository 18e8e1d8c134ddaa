// BinaryBuffer: one object's serialized bytes, with their compression into blobs and back.
#include "orvane/io/BinaryBuffer.h"

#include "orvane/io/internal/CompressionStreams.h"

#include <boost/make_shared.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace Orvane::Serialization
{

namespace
{

// Models 0, 1 and 2 pass. The model decides how wide a collection count is in the data, see
// SerializeCollectionSize.
void CheckDataModel(unsigned char model)
{
    if (model > 2)
        throw std::runtime_error("Unsupported serialization data model.");
}

[[noreturn]] void ThrowShortLoad()
{
    throw std::out_of_range("BinaryBuffer: load past the end of the data");
}

// The zlib branch of CompressBinaryBuffer relies on this minimum for its working buffer. At 256
// bytes zlib's bound is 269, so 283 bytes are allocated and 10 + 269 = 279 can be used. At 100
// bytes the 5 percent margin would no longer cover the header.
constexpr std::uint64_t kMinimumToCompress = 256;
// One method byte, three fixed bytes, then two 24-bit lengths: the stream's and the original
// data's.
constexpr std::uint64_t kZlibHeader = 10;
// deflate never expands more than 1032 to 1; a larger claim is damage or an attack.
constexpr std::uint64_t kDeflateMaxRatio = 1032;
// Preset 5 needs about 9 MiB to decode; anything far above is not one of our blobs.
constexpr std::uint64_t kXzMemoryLimit = std::uint64_t{512} << 20;
// The largest piece that fits zlib's `uInt` counters.
constexpr std::uint64_t kChunk = UINT_MAX;

// Writes the lowest byte first: 0x012345 becomes 45 23 01. Bits above the 24th are not stored.
void PutLow24(unsigned char* out, std::uint64_t value)
{
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>((value >> 16) & 0xFF);
}

// Feeds zlib's 32-bit counters from 64-bit lengths.
void Refill(z_stream& stream, const unsigned char*& in, std::uint64_t& inLeft, unsigned char*& out,
            std::uint64_t& outLeft)
{
    // Each side is refilled only once zlib has used up its last piece, since zlib moves `next_in`
    // and `next_out` itself. An input of 5 GiB goes in as 4294967295 bytes, then 1073741825. The
    // references hold what has not been handed over yet, so the caller sees 0 left while zlib may
    // still have input pending.
    if (stream.avail_in == 0 && inLeft != 0)
    {
        const auto n = std::min(inLeft, kChunk);
        stream.next_in = const_cast<unsigned char*>(in);
        stream.avail_in = static_cast<uInt>(n);
        in += n;
        inLeft -= n;
    }
    if (stream.avail_out == 0 && outLeft != 0)
    {
        const auto n = std::min(outLeft, kChunk);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(n);
        out += n;
        outLeft -= n;
    }
}

// The zlib stream's length, or 0 on failure.
std::uint64_t Deflate(const unsigned char* in, std::uint64_t size, unsigned char* out,
                      std::uint64_t room)
{
    ZStream zs(ZStream::Kind::Deflate);
    if (!zs.Init(5))
        return 0;
    z_stream& stream = zs.Get();
    for (;;)
    {
        Refill(stream, in, size, out, room);
        // `size` is 0 once Refill has handed over the last piece, and only then may the stream be
        // finished. If the output fills up first, Refill has no room left to give, deflate can't
        // progress, and its error code ends the loop.
        const int rc = deflate(&stream, size == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            return stream.total_out;
        if (rc != Z_OK)
            return 0;
    }
}

// The number of bytes inflated into `out`, or -1 on failure (also when the stream would give
// more than `room`).
std::int64_t Inflate(const unsigned char* in, std::uint64_t size, unsigned char* out,
                     std::uint64_t room)
{
    ZStream zs(ZStream::Kind::Inflate);
    if (!zs.Init())
        return -1;
    z_stream& stream = zs.Get();
    for (;;)
    {
        Refill(stream, in, size, out, room);
        const int rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            return static_cast<std::int64_t>(stream.total_out);
        // Z_BUF_ERROR: no progress possible, a truncated stream or a full output.
        if (rc != Z_OK)
            return -1;
    }
}

// Decodes one xz stream into `out`, growing it as output comes up to `limit` bytes, so that a
// size read from a file is never allocated before the data proves it.
bool DecodeXz(const unsigned char* in, std::uint64_t size, std::uint64_t limit,
              std::vector<unsigned char>& out)
{
    LzmaStream ls;
    lzma_stream& stream = ls.Get();
    if (lzma_stream_decoder(&stream, kXzMemoryLimit, 0) != LZMA_OK)
        return false;
    stream.next_in = in;
    stream.avail_in = size;
    // The first guess is eight times the input, at least 4096 and at most `limit`. With 1000 bytes
    // of input and a limit of 100000 the buffer grows 8000, 16000, 32000, 64000, 100000. The limit
    // must not be 0, or doubling could never start; DecompressBinaryBuffer rejects a size of 0
    // beforehand.
    out.resize(std::min<std::uint64_t>(limit, std::max<std::uint64_t>(size * 8, 4096)));
    stream.next_out = out.data();
    stream.avail_out = out.size();
    for (;;)
    {
        if (stream.avail_out == 0 && out.size() < limit)
        {
            const auto done = out.size();
            out.resize(std::min<std::uint64_t>(limit, done * 2));
            // The resize may have moved the storage, so the output pointer is set again, just past
            // the bytes already decoded.
            stream.next_out = out.data() + done;
            stream.avail_out = out.size() - done;
        }
        // All the input is available from the start, hence LZMA_FINISH. A truncated stream, or one
        // that needs more than `limit` bytes, stops making progress and ends with an error code
        // instead of looping.
        const lzma_ret rc = lzma_code(&stream, LZMA_FINISH);
        if (rc == LZMA_STREAM_END)
        {
            out.resize(stream.total_out);
            return true;
        }
        if (rc != LZMA_OK)
            return false;
    }
}

} // namespace

BinaryBuffer::BinaryBuffer() : m_device(boost::make_shared<Device>()) {}

std::uint64_t BinaryBuffer::GetSize() const
{
    return m_device->GetBytes().size();
}

// Copies the raw bytes of `value`, so they are in the host's byte order. A load checks the data
// model and the remaining length first, and `value` stays unchanged when either check throws.
void BinaryBuffer::SaveOrLoad(void* value, std::uint64_t size)
{
    if (IsSaving())
    {
        m_device->write(static_cast<const unsigned char*>(value),
                        static_cast<std::streamsize>(size));
        return;
    }
    CheckDataModel(m_integralDataModelID);
    if (m_device->Remaining() < size)
        ThrowShortLoad();
    m_device->read(static_cast<unsigned char*>(value), static_cast<std::streamsize>(size));
}

BinaryBuffer& BinaryBuffer::operator&(std::uint32_t& value)
{
    SaveOrLoad(&value, sizeof value);
    return *this;
}

BinaryBuffer& BinaryBuffer::operator&(std::uint64_t& value)
{
    SaveOrLoad(&value, sizeof value);
    return *this;
}

// Model 0 stores the count in 4 bytes, models 1 and 2 in 8. Saving and loading must use the same
// model, or everything after the count is read from the wrong place.
void BinaryBuffer::SerializeCollectionSize(std::uint64_t& size)
{
    CheckDataModel(m_integralDataModelID);
    if (m_integralDataModelID != 0)
    {
        *this& size;
        return;
    }
    if (IsSaving() && size > 0xFFFFFFFFu)
        throw boost::numeric::positive_overflow();
    // When loading, this first value is just a placeholder that the read overwrites.
    auto narrow = static_cast<std::uint32_t>(size);
    *this& narrow;
    size = narrow;
}

BinaryBuffer& BinaryBuffer::operator&(std::vector<std::uint32_t>& values)
{
    if (IsSaving())
    {
        std::uint64_t count = values.size();
        SerializeCollectionSize(count);
        for (std::uint32_t& value : values)
            *this& value;
        return *this;
    }
    // A load replaces the old contents; they are gone even if the count turns out to be too large.
    values.clear();
    std::uint64_t count = 0;
    SerializeCollectionSize(count);
    // The count comes from the data: never reserve more than the bytes left can hold.
    if (count > m_device->Remaining() / sizeof(std::uint32_t))
        ThrowShortLoad();
    values.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::uint32_t value = 0;
        *this& value;
        values.push_back(value);
    }
    return *this;
}

// Returns false when the data is left as it was: too short, unknown method, library failure or no
// gain. The bytes are replaced only at the very end.
bool CompressBinaryBuffer(BinaryBuffer& buffer, int method)
{
    std::vector<unsigned char>& bytes = buffer.GetDevice()->GetBytes();
    const std::uint64_t n = bytes.size();
    if (n < kMinimumToCompress)
        return false;
    if (n > 0xFFFFFFFFu)
        throw boost::numeric::positive_overflow();
    // This stays set even if a later step returns false. DecompressBinaryBuffer needs it as the
    // output limit.
    buffer.SetUncompressedSize(static_cast<std::uint32_t>(n));

    // Not zero-filled: only the header and the payload written by the library are kept, and
    // they are copied out, so the device does not keep the working buffer's spare room.
    std::unique_ptr<unsigned char[]> work;
    std::uint64_t payload = 0;
    std::uint64_t workLength = 0;
    if (method == 1)
    {
        const std::uint64_t bound = lzma_stream_buffer_bound(n);
        if (bound == 0)
            return false;
        workLength = bound;
        work.reset(new unsigned char[workLength + 1]);
        // The first byte names the method, and DecompressBinaryBuffer chooses its decoder by it.
        work[0] = 1;
        std::size_t written = 0;
        if (lzma_easy_buffer_encode(5, LZMA_CHECK_CRC32, nullptr, bytes.data(), n, work.get() + 1,
                                    &written, bound) != LZMA_OK)
            return false;
        payload = written;
    }
    else if (method == 0)
    {
        const std::uint64_t bound = compressBound(n);
        if (bound == 0)
            return false;
        workLength = static_cast<std::uint64_t>(static_cast<double>(bound) * 1.05);
        work.reset(new unsigned char[workLength + 1]);
        const std::uint64_t stream = Deflate(bytes.data(), n, work.get() + kZlibHeader, bound);
        if (stream == 0)
            return false;
        work[0] = 0;
        work[1] = 0x5A;
        work[2] = 0x4C;
        work[3] = 8;
        PutLow24(work.get() + 4, stream);
        PutLow24(work.get() + 7, n);
        // `payload` leaves out the method byte in both branches. A stream of 100 bytes gives 109,
        // and 110 bytes are stored.
        payload = stream + kZlibHeader - 1;
    }
    else
    {
        return false;
    }
    if (payload >= n || payload >= workLength)
        return false;
    bytes.assign(work.get(), work.get() + payload + 1);
    buffer.GetDevice()->SetPosition(0);
    buffer.SetCompressed(true);
    return true;
}

// On failure the compressed bytes and the flag stay as they were, because the output is built
// apart and swapped in last. An empty buffer succeeds with nothing changed.
bool DecompressBinaryBuffer(BinaryBuffer& buffer)
{
    std::vector<unsigned char>& bytes = buffer.GetDevice()->GetBytes();
    if (bytes.empty())
        return true;
    const std::uint64_t size = buffer.GetUncompressedSize();
    if (size == 0)
        return false;

    std::vector<unsigned char> out;
    if (bytes[0] == 0)
    {
        if (bytes.size() < kZlibHeader)
            return false;
        const std::uint64_t stream = bytes.size() - kZlibHeader;
        // Checked before the allocation below: a 100-byte stream can claim at most 103200 bytes.
        if (size > stream * kDeflateMaxRatio)
            return false;
        out.assign(size, 0);
        const std::int64_t produced =
            Inflate(bytes.data() + kZlibHeader, stream, out.data(), out.size());
        if (produced < 0)
            return false;
        // A stream may yield fewer bytes than the recorded size; the result is then shorter and
        // still counts as success.
        out.resize(static_cast<std::uint64_t>(produced));
    }
    else if (bytes[0] == 1)
    {
        if (!DecodeXz(bytes.data() + 1, bytes.size() - 1, size, out))
            return false;
    }
    else
    {
        return false;
    }
    bytes.swap(out);
    // Reading starts again at the first byte of the new contents.
    buffer.GetDevice()->SetPosition(0);
    buffer.SetCompressed(false);
    return true;
}

} // namespace Orvane::Serialization
