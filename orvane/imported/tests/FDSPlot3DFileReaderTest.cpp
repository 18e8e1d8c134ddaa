// Tests of the FDS Plot3D file reader on real FDS output and on generated files.
#include "orvane/imported/FDSPlot3DFileReader.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "FDSReaderTestSupport.h"

namespace
{

using FdsTest::Generated;
using Cache = boost::shared_ptr<CEnvironmentMapFileDataCache>;
using Layers = CFDSPlot3DFileReader::LayerMap;
using LayersPtr = CFDSPlot3DFileReader::LayerMapPtr;

// Builds a cache ready to take one layer. The order matters: ResetStorages makes a storage without
// a store behind it and zeroes the minimum and maximum, so the dimensions and the marks 123 and
// 456 have to come after it. A test that finds the marks again knows that the reader left the
// cache alone.
Cache MakeCache(int columns, int rows)
{
    auto cache = boost::make_shared<CEnvironmentMapFileDataCache>();
    cache->ResetStorages(false);
    cache->m_storage->SetDimensions(VECTOR3{double(columns), double(rows), 0.0});
    cache->m_min = 123.0f;
    cache->m_max = 456.0f;
    return cache;
}

// Asks for the first cell of the walk, which is null only if there are no cells. The cache must
// have a storage with dimensions set, since both pointers are followed unchecked.
bool HasNoCell(const Cache& cache)
{
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    return cache->m_storage->GetImp()->IterateNextCell(0, column, row) == nullptr;
}

float Cell(const Cache& cache, int i, int j)
{
    const float* cell = cache->m_storage->GetImp()->GetCell(std::uint32_t(i), std::uint32_t(j));
    EXPECT_NE(cell, nullptr) << i << "," << j;
    return cell ? *cell : -12345.0f;
}

// Gives the value expected in small.q, with each index in its own decimal place so that a value
// read from the wrong place shows where it came from. Quantity 3, i = 3, j = 2, k = 4 gives
// 3423.25. Quantities count from 1 here, while the reader's series functions count from 0.
float SmallValue(int q, int i, int j, int k)
{
    return q * 1000.0f + k * 100.0f + j * 10.0f + static_cast<float>(i) + 0.25f;
}

TEST(FDSPlot3DFileReader, RealFilesMatchAnIndependentReadingAndLayerReadsMatchTheGrid)
{
    for (const char* name : {"vort3d_80_0001_00000010_06.q", "vort3d_80_0002_00000010_06.q"})
    {
        const std::string path = FdsTest::c_data + "vort3d_80/" + name;
        SCOPED_TRACE(path);
        const auto dump = FdsTest::Dump({"q", path});
        ASSERT_EQ(dump.size(), 2u);
        ASSERT_EQ(dump[0], "25 37 13");
        const std::vector<float> values = FdsTest::ParseFloats(dump[1]);
        const int nx = 25, ny = 37, nz = 13;
        ASSERT_EQ(values.size(), 5u * nx * ny * nz);

        CFDSPlot3DFileReader reader(path);
        // Before any data is read, the minimum holds the largest float and the maximum the lowest,
        // so the first value read replaces both.
        EXPECT_EQ(reader.GetSeriesMinValue(0), std::numeric_limits<float>::max());
        EXPECT_EQ(reader.GetSeriesMaxValue(4), std::numeric_limits<float>::lowest());
        int x = 0, y = 0, z = 0;
        // The dimensions are read first and the data afterwards with the same reader, so ReadData
        // has to work after ReadDimensions has already used the file.
        reader.ReadDimensions(x, y, z);
        EXPECT_EQ(x, nx);
        EXPECT_EQ(y, ny);
        EXPECT_EQ(z, nz);
        CGrid3D<CFDSPlot3DDataPoint> grid;
        reader.ReadData(grid);
        ASSERT_EQ(grid.GetXSize(), 25u);
        ASSERT_EQ(grid.GetYSize(), 37u);
        ASSERT_EQ(grid.GetZSize(), 13u);
        // Runs on through all five quantities without a reset, which fixes the file order: i
        // changes fastest, then j, then k, and the quantity last.
        std::size_t n = 0;
        for (int q = 0; q < 5; ++q)
        {
            // Each quantity takes 25 * 37 * 13 = 12025 values in a row, so quantity 2 starts at
            // value 24050.
            const auto first = values.begin() + q * nx * ny * nz;
            const auto last = first + nx * ny * nz;
            EXPECT_EQ(reader.GetSeriesMinValue(q), *std::min_element(first, last)) << q;
            EXPECT_EQ(reader.GetSeriesMaxValue(q), *std::max_element(first, last)) << q;
            for (int k = 0; k < nz; ++k)
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i)
                        ASSERT_EQ(grid.GetAt(i, j, k).m_values[q], values[n++])
                            << q << " " << i << " " << j << " " << k;
        }
        // The five quantities have the indices 0 to 4. An index past them gives 0, not the
        // starting values of the running minimum and maximum.
        EXPECT_EQ(reader.GetSeriesMinValue(5), 0.0f);
        EXPECT_EQ(reader.GetSeriesMaxValue(5), 0.0f);
        // FDS starts the vortex case at 20 degrees.
        EXPECT_NEAR(grid.GetAt(0, 0, 0).m_values[0], 20.0f, 0.5f);

        // Every layer of every quantity through the caches, in one pass.
        CFDSPlot3DFileReader layered(path);
        std::vector<LayersPtr> maps;
        for (int q = 0; q < 5; ++q)
        {
            // The key of a layer is its k index, so each quantity gets 13 caches of 25 by 37
            // cells.
            maps.push_back(boost::make_shared<Layers>());
            for (int k = 0; k < nz; ++k)
                (*maps.back())[k] = MakeCache(nx, ny);
        }
        layered.ReadData(maps[0], maps[1], maps[2], maps[3], maps[4]);
        for (int q = 0; q < 5; ++q)
            for (int k = 0; k < nz; ++k)
            {
                const Cache& cache = maps[q]->at(k);
                // Each cache carries the minimum and maximum of its own layer, not of the whole
                // quantity, so they are worked out again here for each k.
                float low = std::numeric_limits<float>::max();
                float high = std::numeric_limits<float>::lowest();
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i)
                    {
                        const float v = grid.GetAt(i, j, k).m_values[q];
                        ASSERT_EQ(Cell(cache, i, j), v) << q << " " << i << " " << j << " " << k;
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                EXPECT_EQ(cache->m_min, low);
                EXPECT_EQ(cache->m_max, high);
            }
        // The layer reads leave the series alone.
        EXPECT_EQ(layered.GetSeriesMinValue(0), std::numeric_limits<float>::max());
    }
}

TEST(FDSPlot3DFileReader, ChosenLayersOfChosenQuantitiesComeFromTheirOwnPlaces)
{
    {
        CFDSPlot3DFileReader reader(Generated("small.q"));
        auto third = boost::make_shared<Layers>();
        (*third)[4] = MakeCache(4, 3);
        // A null map means that the quantity is not wanted. The reader still has to pass over the
        // values of the first two quantities and of planes 0 to 3 to arrive at the right ones.
        reader.ReadData(LayersPtr(), LayersPtr(), third, LayersPtr(), LayersPtr());
        const Cache& cache = third->at(4);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Cell(cache, i, j), SmallValue(3, i, j, 4));
        // The values grow with i and j, so the minimum, 3400.25, is in the first cell of the plane
        // and the maximum, 3423.25, in the last.
        EXPECT_EQ(cache->m_min, SmallValue(3, 0, 0, 4));
        EXPECT_EQ(cache->m_max, SmallValue(3, 3, 2, 4));
    }
    {
        CFDSPlot3DFileReader reader(Generated("small.q"));
        int x = 0, y = 0, z = 0;
        reader.ReadDimensions(x, y, z);
        // Packs the dimensions 4, 3 and 5 into one number, so a single check covers all three and
        // their order.
        EXPECT_EQ(x * 100 + y * 10 + z, 435);
        auto first = boost::make_shared<Layers>();
        (*first)[3] = MakeCache(4, 3);
        (*first)[1] = MakeCache(4, 3);
        auto second = boost::make_shared<Layers>();
        (*second)[0] = MakeCache(4, 3);
        auto fifth = boost::make_shared<Layers>();
        (*fifth)[4] = MakeCache(4, 3);
        reader.ReadData(first, second, LayersPtr(), LayersPtr(), fifth);
        struct Expect
        {
            Cache cache;
            int q, k;
        } expected[] = {{first->at(1), 1, 1},
                        {first->at(3), 1, 3},
                        {second->at(0), 2, 0},
                        {fifth->at(4), 5, 4}};
        for (const Expect& e : expected)
        {
            // The trace number joins quantity and layer: 54 is layer 4 of quantity 5.
            SCOPED_TRACE(e.q * 10 + e.k);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(Cell(e.cache, i, j), SmallValue(e.q, i, j, e.k));
        }
    }
}

TEST(FDSPlot3DFileReader, KeysThatAreNoPlaneGetNoCells)
{
    CFDSPlot3DFileReader reader(Generated("small.q"));
    auto layers = boost::make_shared<Layers>();
    // The file has planes 0 to 4. The keys -1, 5 and 7 lie outside, 2.5 falls between two planes,
    // and 3 is a real plane that shows the reading itself took place.
    for (double key : {-1.0, 2.5, 3.0, 5.0, 7.0})
        (*layers)[key] = MakeCache(4, 3);
    (*layers)[std::numeric_limits<double>::infinity()] = MakeCache(4, 3);
    (*layers)[4.0] = Cache(); // a null cache is passed over
    reader.ReadData(layers, LayersPtr(), LayersPtr(), LayersPtr(), layers);
    for (double key : {-1.0, 2.5, 5.0, 7.0, std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(HasNoCell(layers->at(key)));
        // The marks from MakeCache are still there, so a key without a plane leaves the minimum
        // and maximum alone as well as the cells.
        EXPECT_EQ(layers->at(key)->m_min, 123.0f);
        EXPECT_EQ(layers->at(key)->m_max, 456.0f);
    }
    // The same map served quantity 1 and then quantity 5: the last reading stays.
    EXPECT_EQ(Cell(layers->at(3.0), 2, 1), SmallValue(5, 2, 1, 3));
}

TEST(FDSPlot3DFileReader, CachesSmallerThanThePlaneAreNotWrittenOutside)
{
    CFDSPlot3DFileReader reader(Generated("small.q"));
    auto layers = boost::make_shared<Layers>();
    (*layers)[0] = MakeCache(0, 0);
    (*layers)[1] = MakeCache(2, 2);
    // This cache has no storage at all, while the next one has a storage without a store behind
    // it. The reader has to check for both before it writes a cell.
    auto noStorage = boost::make_shared<CEnvironmentMapFileDataCache>();
    (*layers)[2] = noStorage;
    auto noImp = boost::make_shared<CEnvironmentMapFileDataCache>();
    noImp->ResetStorages(false);
    (*layers)[3] = noImp;
    reader.ReadData(layers, LayersPtr(), LayersPtr(), LayersPtr(), LayersPtr());
    EXPECT_TRUE(HasNoCell(layers->at(0)));
    // The part of the 4 by 3 plane that fits into the 2 by 2 store is still written, here 1111.25.
    EXPECT_EQ(Cell(layers->at(1), 1, 1), SmallValue(1, 1, 1, 1));
    // The minimum and maximum cover the whole plane even when no cell can be stored: the value in
    // the last corner of plane 2, 1223.25, is counted here.
    EXPECT_EQ(noStorage->m_max, SmallValue(1, 3, 2, 2));
    EXPECT_EQ(noImp->m_min, SmallValue(1, 0, 0, 3));
}

TEST(FDSPlot3DFileReader, CorruptOrShortFilesHoldNoData)
{
    for (const char* name : {"huge.q", "zero.q", "short.q", "horizontal.sf"})
    {
        SCOPED_TRACE(name);
        CFDSPlot3DFileReader reader(Generated(name));
        // Starting at -1 shows that the reader really writes the zeros.
        int x = -1, y = -1, z = -1;
        reader.ReadDimensions(x, y, z);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(z, 0);
        // The grid starts with a size, so an x size of 0 afterwards shows that a failed read
        // empties the grid and does not leave old contents behind.
        CGrid3D<CFDSPlot3DDataPoint> grid(2, 2, 2);
        reader.ReadData(grid);
        EXPECT_EQ(grid.GetXSize(), 0u);

        // A second reader is used so that the layer read meets the bad file without an earlier
        // call having seen it.
        CFDSPlot3DFileReader layered(Generated(name));
        auto layers = boost::make_shared<Layers>();
        (*layers)[0] = MakeCache(4, 3);
        layered.ReadData(layers, layers, layers, layers, layers);
        EXPECT_TRUE(HasNoCell(layers->at(0)));
    }
}

} // namespace
