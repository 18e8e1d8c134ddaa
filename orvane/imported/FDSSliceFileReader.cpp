// CFDSSliceFileReader: the header and time steps of a slice file.
#include "orvane/imported/FDSSliceFileReader.h"

#include "orvane/imported/internal/FdsBinary.h"

#include <limits>
#include <vector>

namespace
{

constexpr std::int64_t c_headerBytes = 3 * (4 + 30 + 4) + (4 + 24 + 4);
constexpr std::int64_t c_maxUnchecked = std::int64_t(1) << 20;

void ReadText(std::FILE* file, char (&text)[31])
{
    text[0] = '\0';
    FdsBinary::Skip(file, 4);
    const std::size_t got = file == nullptr ? 0 : std::fread(text, 1, 30, file);
    text[got] = '\0';
    FdsBinary::Skip(file, 4);
}

// The step count I2 − I1 + 1 without overflow; values beyond int are no valid dimension.
std::int64_t Extent(std::int32_t low, std::int32_t high)
{
    return std::int64_t(high) - std::int64_t(low) + 1;
}

} // namespace

CFDSSliceFileReader::CFDSSliceFileReader(const std::string& path) : CFDSFileReaderBase(path) {}

CFDSSliceFileReader::~CFDSSliceFileReader() = default;

void CFDSSliceFileReader::ReadHeader()
{
    ReadText(m_file, m_quantityName);
    ReadText(m_file, m_shortName);
    ReadText(m_file, m_units);
    FdsBinary::Skip(m_file, 4);
    std::int32_t bounds[6];
    for (std::int32_t& bound : bounds)
        bound = FdsBinary::ReadInt32(m_file);
    FdsBinary::Skip(m_file, 4);

    const std::int64_t nx = Extent(bounds[0], bounds[1]);
    const std::int64_t ny = Extent(bounds[2], bounds[3]);
    const std::int64_t nz = Extent(bounds[4], bounds[5]);
    m_nx = m_ny = m_nz = 0;
    const std::int64_t size = GetFileSize();
    if (nx < 1 || ny < 1 || nz < 1 || size < c_headerBytes)
        return;
    // Before anyone sizes a store from them, the dimensions must fit the file: one step of
    // values after the header. A file still being written may not hold a whole step yet, so
    // up to 2^20 values are taken on trust.
    const std::int64_t after = (size - c_headerBytes - 16) / 4;
    const std::int64_t limit = after > c_maxUnchecked ? after : c_maxUnchecked;
    if (nx > limit || ny > limit / nx || nz > limit / (nx * ny))
        return;
    m_nx = static_cast<int>(nx);
    m_ny = static_cast<int>(ny);
    m_nz = static_cast<int>(nz);
    m_ended = false;
}

float CFDSSliceFileReader::ReadTimestep(CFloatCellStorageManager& store)
{
    // A header that gave no dimensions leaves them 0.
    if (m_nx == 0 || m_ended || m_file == nullptr || std::feof(m_file))
        return -1.0f;
    const std::size_t plane = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny);
    const std::size_t count = plane * static_cast<std::size_t>(m_nz);
    auto* cells = store.GetImp();
    auto setCell = [cells](int i, int j, float value)
    {
        if (cells == nullptr)
            return;
        if (float* cell = cells->GetOrCreateCell(static_cast<std::uint32_t>(i),
                                                 static_cast<std::uint32_t>(j)))
            *cell = value;
    };

    const off_t start = ftello(m_file);
    const std::int64_t size = GetFileSize();
    const std::int64_t left = start < 0 || size < 0 ? 0 : size - std::int64_t(start);
    if (left <= 0)
    {
        // Nothing after the last step: every read of the step would fail.
        m_ended = true;
        for (int j = 0; j < m_ny; ++j)
            for (int i = 0; i < m_nx; ++i)
                setCell(i, j, 0.0f);
        m_stepMin = 0.0f;
        m_stepMax = 0.0f;
        return -1.0f;
    }
    // The trailing marker of the values may be missing; the values themselves may not.
    if (left < 16 + 4 * std::int64_t(count))
        return -1.0f;

    FdsBinary::Skip(m_file, 4);
    float time = 0.0f;
    FdsBinary::ReadFloats(m_file, &time, 1);
    FdsBinary::Skip(m_file, 8);
    m_values.resize(count);
    const std::size_t got = FdsBinary::ReadFloats(m_file, m_values.data(), count);
    if (got != count)
    {
        // The file shrank under us: as a step cut short, nothing is published.
        fseeko(m_file, start, SEEK_SET);
        return -1.0f;
    }
    FdsBinary::Skip(m_file, 4);

    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    FdsBinary::MinMax(m_values.data(), count, low, high);
    // The store has no k: the planes overwrite one another, so only the last one remains.
    const float* last = m_values.data() + (count - plane);
    for (int j = 0; j < m_ny; ++j)
        for (int i = 0; i < m_nx; ++i)
            setCell(i, j, last[static_cast<std::size_t>(j) * m_nx + i]);
    m_stepMin = low;
    m_stepMax = high;
    return time;
}
