// CFDSPlot3DFileReader: reading Plot3D quantities into grids and layer caches.
#include "orvane/imported/FDSPlot3DFileReader.h"

#include "orvane/imported/internal/FdsBinary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Record 1 with its markers, record 2 with its markers, the leading marker of record 3.
constexpr std::int64_t c_valuesStart = (4 + 12 + 4) + (4 + 16 + 4) + 4;

// Stores one value in cell (i, j) of the cache's current storage and drops it when there is no
// storage, no implementation or no such cell. The caller takes the plane's minimum and maximum
// from the values themselves, so a dropped value still counts in them.
void SetCell(CEnvironmentMapFileDataCache& cache, int i, int j, float value)
{
    if (!cache.m_storage)
        return;
    auto* cells = cache.m_storage->GetImp();
    if (cells == nullptr)
        return;
    // A storage smaller than the plane (or of none at all) has no cell there.
    if (float* cell =
            cells->GetOrCreateCell(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)))
        *cell = value;
}

} // namespace

CFDSPlot3DFileReader::CFDSPlot3DFileReader(const std::string& path) : CFDSFileReaderBase(path)
{
    for (int q = 0; q < 5; ++q)
    {
        // The limits start reversed, so the first ordinary value replaces both. The maximum needs
        // lowest(): min() is the smallest positive normal float and would hide a block of negative
        // values.
        m_seriesMin[q] = std::numeric_limits<float>::max();
        m_seriesMax[q] = std::numeric_limits<float>::lowest();
    }
}

CFDSPlot3DFileReader::~CFDSPlot3DFileReader() = default;

// Consumes the 20 bytes of record 1 and leaves the stream at record 2, from where both forms of
// ReadData skip on to the values.
bool CFDSPlot3DFileReader::ReadCheckedDimensions(int& nx, int& ny, int& nz)
{
    FdsBinary::Skip(m_file, 4);
    const std::int64_t x = FdsBinary::ReadInt32(m_file);
    const std::int64_t y = FdsBinary::ReadInt32(m_file);
    const std::int64_t z = FdsBinary::ReadInt32(m_file);
    FdsBinary::Skip(m_file, 4);
    nx = ny = nz = 0;
    // 0 stands for a header that was refused, so ReadDataImmediate accepts no key; the initial −1
    // means that no header was read and makes it count planes from the file size.
    m_planes = 0;
    const std::int64_t size = GetFileSize();
    if (x < 1 || y < 1 || z < 1 || size < c_valuesStart)
        return false;
    const std::int64_t values = (size - c_valuesStart) / 4 / 5;
    // Dividing keeps the test from overflowing on huge counts. For 2 by 3 by 4 nodes in 528 bytes,
    // values is (528 − 48) / 4 / 5 = 24 and 24 / 6 = 4 planes just fit; one byte less gives 23 and
    // a refusal.
    if (x > values || y > values / x || z > values / (x * y))
        return false;
    nx = static_cast<int>(x);
    ny = static_cast<int>(y);
    nz = static_cast<int>(z);
    m_planes = z;
    return true;
}

void CFDSPlot3DFileReader::ReadDimensions(int& nx, int& ny, int& nz)
{
    if (m_file == nullptr)
        return;
    std::rewind(m_file);
    ReadCheckedDimensions(nx, ny, nz);
    // ReadData parses record 1 itself, so it has to find the stream at the start.
    std::rewind(m_file);
}

void CFDSPlot3DFileReader::ReadData(CGrid3D<CFDSPlot3DDataPoint>& grid)
{
    int nx = 0;
    int ny = 0;
    int nz = 0;
    if (!ReadCheckedDimensions(nx, ny, nz))
    {
        grid.Resize(0, 0, 0);
        return;
    }
    grid.Resize(static_cast<std::size_t>(nx), static_cast<std::size_t>(ny),
                static_cast<std::size_t>(nz));
    // With the 20 bytes of record 1 this reaches offset 48, c_valuesStart. The five blocks share
    // record 3, so the loop below skips no markers between them.
    FdsBinary::Skip(m_file, 4 + 16 + 4 + 4);
    // A block at a time, then the grid in its own order: the file runs i fastest, the grid
    // keeps k contiguous, and writing it in file order would stride across the whole grid.
    const std::size_t sx = static_cast<std::size_t>(nx);
    const std::size_t sy = static_cast<std::size_t>(ny);
    const std::size_t sz = static_cast<std::size_t>(nz);
    const std::size_t plane = sx * sy;
    std::vector<float> block(plane * sz);
    for (int q = 0; q < 5; ++q)
    {
        FdsBinary::ReadFloats(m_file, block.data(), block.size());
        FdsBinary::MinMax(block.data(), block.size(), m_seriesMin[q], m_seriesMax[q]);
        // Tiles of 16 i by 16 k keep the rows read and the points written in cache.
        constexpr std::size_t tile = 16;
        for (std::size_t i0 = 0; i0 < sx; i0 += tile)
            for (std::size_t j = 0; j < sy; ++j)
                for (std::size_t k0 = 0; k0 < sz; k0 += tile)
                {
                    const std::size_t i1 = std::min(sx, i0 + tile);
                    const std::size_t k1 = std::min(sz, k0 + tile);
                    for (std::size_t i = i0; i < i1; ++i)
                    {
                        CFDSPlot3DDataPoint* points = &grid.GetAt(i, j, 0);
                        // Node (i, j, 0) in the block; a step in k is one plane further. With 2 by
                        // 3 by 4 nodes, point (1, 2, 3) is element 2 * 2 + 1 + 3 * 6 = 23, the
                        // last of 24.
                        const float* source = block.data() + j * sx + i;
                        for (std::size_t k = k0; k < k1; ++k)
                            points[k].m_values[q] = source[k * plane];
                    }
                }
    }
}

void CFDSPlot3DFileReader::ReadData(LayerMapPtr quantity1, LayerMapPtr quantity2,
                                    LayerMapPtr quantity3, LayerMapPtr quantity4,
                                    LayerMapPtr quantity5)
{
    int nx = 0;
    int ny = 0;
    int nz = 0;
    if (!ReadCheckedDimensions(nx, ny, nz))
        return;
    FdsBinary::Skip(m_file, 4 + 16 + 4 + 4);
    const off_t first = ftello(m_file);
    if (first < 0)
        return;
    // Bytes of one quantity: 2 by 3 by 4 nodes give 96, so with the values at 48 the third
    // quantity (q = 2) begins at 240.
    const std::int64_t block = std::int64_t(nx) * ny * nz * 4;
    const LayerMapPtr* maps[] = {&quantity1, &quantity2, &quantity3, &quantity4, &quantity5};
    for (int q = 0; q < 5; ++q)
    {
        if (!*maps[q])
            continue;
        // Each quantity from the start of its own block, whatever the ones before read.
        if (fseeko(m_file, static_cast<off_t>(first + q * block), SEEK_SET) != 0)
            return;
        ReadDataImmediate(*maps[q], nx, ny);
    }
}

// The map hands out its keys in ascending order, so one forward pass over the block serves all
// layers.
void CFDSPlot3DFileReader::ReadDataImmediate(const LayerMapPtr& layers, int nx, int ny)
{
    if (!layers || m_file == nullptr || nx < 1 || ny < 1)
        return;
    const std::int64_t size = GetFileSize();
    const off_t here = ftello(m_file);
    if (size < 0 || here < 0)
        return;
    const std::int64_t plane = std::int64_t(nx) * ny * 4;
    // A row buffer larger than the file would be a request no file can answer.
    if (std::int64_t(nx) * 4 > size)
        return;
    const std::int64_t planes =
        m_planes >= 0 ? m_planes : (size > here ? (size - here) / plane : 0);
    std::vector<float> row(static_cast<std::size_t>(nx));
    std::int64_t counter = 0;
    for (const auto& entry : *layers)
    {
        const double key = entry.first;
        // The negated comparisons also refuse NaN, and the range is checked before the cast below,
        // which is undefined for a double that does not fit.
        if (!(key >= 0.0) || !(key < static_cast<double>(planes)) || std::floor(key) != key)
            continue;
        const std::int64_t k = static_cast<std::int64_t>(key);
        if (k > counter)
        {
            // counter is the plane the stream stands at. With keys 1 and 3, one plane is skipped
            // and plane 1 read, which leaves counter at 2; one more skip reaches plane 3.
            if (!FdsBinary::Skip(m_file, (k - counter) * plane))
                return;
            counter = k;
        }
        // A layer without a cache reads nothing, and counter still matches the stream, so the next
        // key skips the right distance.
        if (!entry.second)
            continue;
        CEnvironmentMapFileDataCache& cache = *entry.second;
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        for (int j = 0; j < ny; ++j)
        {
            FdsBinary::ReadFloats(m_file, row.data(), row.size());
            for (int i = 0; i < nx; ++i)
            {
                const float v = row[static_cast<std::size_t>(i)];
                SetCell(cache, i, j, v);
                // NaN fails both comparisons: it is stored in its cell but leaves the range alone.
                if (v < low)
                    low = v;
                if (v > high)
                    high = v;
            }
        }
        cache.m_min = low;
        cache.m_max = high;
        ++counter;
    }
}

float CFDSPlot3DFileReader::GetSeriesMinValue(std::uint32_t index) const
{
    // The index is unsigned, so one comparison covers the whole range. Before any grid is read
    // this gives the constructor's starting limit.
    return index < 5 ? m_seriesMin[index] : 0.0f;
}

float CFDSPlot3DFileReader::GetSeriesMaxValue(std::uint32_t index) const
{
    return index < 5 ? m_seriesMax[index] : 0.0f;
}
