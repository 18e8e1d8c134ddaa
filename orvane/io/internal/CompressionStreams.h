// Owners of the zlib and liblzma stream states used by the blob compression.
#pragma once

#include <lzma.h>
#include <zlib.h>

namespace Orvane::Serialization
{

/// A z_stream set up for deflate or inflate; the destructor ends it.
class ZStream
{
public:
    enum class Kind
    {
        Deflate,
        Inflate
    };
    explicit ZStream(Kind kind) : m_kind(kind) {}
    ~ZStream()
    {
        if (m_ready)
            m_kind == Kind::Deflate ? deflateEnd(&m_stream) : inflateEnd(&m_stream);
    }
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    /// deflateInit at the level, or inflateInit; false when zlib refuses.
    bool Init(int level = Z_DEFAULT_COMPRESSION)
    {
        const int rc =
            m_kind == Kind::Deflate ? deflateInit(&m_stream, level) : inflateInit(&m_stream);
        m_ready = rc == Z_OK;
        return m_ready;
    }
    z_stream& Get() { return m_stream; }

private:
    Kind m_kind;
    z_stream m_stream{};
    bool m_ready = false;
};

/// An lzma_stream; the destructor ends it.
class LzmaStream
{
public:
    LzmaStream() = default;
    ~LzmaStream() { lzma_end(&m_stream); }
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;
    lzma_stream& Get() { return m_stream; }

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

} // namespace Orvane::Serialization
