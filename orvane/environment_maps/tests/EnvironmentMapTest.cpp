// Tests of the environment maps over slice files and Plot3D snapshots, real FDS output included.
#include "orvane/environment_maps/FDSEnvironmentMapPlot3D.h"
#include "orvane/environment_maps/FDSEnvironmentMapSlice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "EnvironmentMapTestSupport.h"
#include "tests/support/TempDir.h"

namespace
{

VECTOR3 V(double x, double y, double z = 0.0)
{
    return VECTOR3{x, y, z};
}

/// A slice of 40 columns by 20 rows with steps at 1 s and 2 s (see WriteSlice for the values).
struct GridCase
{
    // Declared before `file`, whose initialiser uses the folder's path. The slice is written in
    // the constructor's body, when both are set.
    Orvane::Test::TempDir dir;
    std::string file = dir.Path() + "/grid.sf";
    GridCase() { EnvMapTest::WriteSlice(file, 40, 20, {1.0, 2.0}); }
};

// An extent of 20 by 10 over 40 by 20 cells makes each cell 0.5 wide and high. A position is
// divided by that and cut to whole cells.
TEST(EnvironmentMap, WorldToCellAndCellToWorldOnFortyByTwentyCells)
{
    GridCase fixture;
    CFDSEnvironmentMapSlice map(fixture.file, V(0, 0), V(20, 10));
    map.UpdateCachedData(1.0);
    ASSERT_EQ(map.GetMapXCellCount(), 40u);
    ASSERT_EQ(map.GetMapYCellCount(), 20u);

    struct Case
    {
        const char* name;
        VECTOR3 position;
        bool inside;
        unsigned row;
        unsigned column;
        float value;
    };
    // For (3.2, 7.9), 6.4 gives column 6 and 15.8 gives row 15, and step 1 holds 1000 + 150 + 6
    // there. The upper bounds count as inside, so the maximum corner gives row 20 and column 40,
    // which the grid does not have. Code that indexes by the result must expect this;
    // `GetCellValue` answers 0.
    const Case cases[] = {
        {"inner", V(3.2, 7.9), true, 15, 6, 1156.0f},
        {"minimum corner", V(0, 0), true, 0, 0, 1000.0f},
        {"last cell", V(19.99, 9.99), true, 19, 39, 1229.0f},
        {"maximum corner is one past", V(20, 10), true, 20, 40, 0.0f},
        {"left of the map", V(-0.1, 5), false, 0, 0, 0.0f},
        {"above the map", V(5, 10.01), false, 0, 0, 0.0f},
        {"not a number", V(std::nan(""), 5), false, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No cell of this grid has this index, so a call that returns true without setting the
        // outputs is caught.
        unsigned row = 12345;
        unsigned column = 12345;
        ASSERT_EQ(map.WorldToCell(c.position, row, column), c.inside);
        if (c.inside)
        {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(map.GetCellValue(row, column), c.value);
        }
        EXPECT_EQ(map.GetCellValue(c.position), c.value);
    }

    // `CellToWorld` sets only x and y. The odd z shows that whatever the caller had there is kept.
    VECTOR3 low{0, 0, -7};
    VECTOR3 high{0, 0, -7};
    // The row comes first: column 6 spans x from 3.0 to 3.5 and row 15 spans y from 7.5 to 8.0.
    map.CellToWorld(15, 6, low, high);
    EXPECT_DOUBLE_EQ(low.x, 3.0);
    EXPECT_DOUBLE_EQ(low.y, 7.5);
    EXPECT_DOUBLE_EQ(high.x, 3.5);
    EXPECT_DOUBLE_EQ(high.y, 8.0);
    EXPECT_EQ(low.z, -7);
    EXPECT_EQ(high.z, -7);
    EXPECT_EQ(map.GetMinDataValue(), 1000.0f);
    EXPECT_EQ(map.GetMaxDataValue(), 1229.0f);
    EXPECT_EQ(map.GetUnits().substr(0, 1), "C");
    ASSERT_TRUE(map.GetMap());
    EXPECT_EQ(map.GetMap()->GetColumnCount(), 40u);
}

// An extent without width or height leaves no cell size to divide by, so even a position on the
// line itself is outside.
TEST(EnvironmentMap, DegenerateExtentsGiveNoCell)
{
    GridCase fixture;
    CFDSEnvironmentMapSlice map(fixture.file, V(0, 0), V(0, 10));
    map.UpdateCachedData(1.0);
    unsigned row = 0;
    unsigned column = 0;
    EXPECT_FALSE(map.WorldToCell(V(0, 5), row, column));
    EXPECT_EQ(map.GetCellValue(V(0, 5)), 0.0f);
    map.SetMapExtent(V(0, 4), V(20, 4));
    EXPECT_FALSE(map.WorldToCell(V(3, 4), row, column));
    // A new extent counts at once, without another update, because it only changes how positions
    // map to cells and not the data.
    map.SetMapExtent(V(0, 0), V(20, 10));
    EXPECT_TRUE(map.WorldToCell(V(3, 4), row, column));
    EXPECT_EQ(map.GetWorldExtentMax().x, 20.0);
}

TEST(EnvironmentMap, SliceMapsOverOneFileShareTheItemAndCopiesShareTheCache)
{
    GridCase fixture;
    CFDSEnvironmentMapSlice first(fixture.file, V(0, 0), V(20, 10));
    // The same grid spread over 40 by 20 has cells of 1.0, so (101, 101) is row 1, column 1 and
    // reads 1011 in step 1. The extent belongs to each map, while the values are shared.
    CFDSEnvironmentMapSlice second(fixture.file, V(100, 100), V(140, 120));
    EXPECT_EQ(first.GetMapCachePtr(), second.GetMapCachePtr());
    EXPECT_EQ(second.GetCellValue(V(101, 101)), 0.0f);
    // Only `first` is updated, yet `second` shows the step, as both read the cache of the one
    // item.
    first.UpdateCachedData(1.5);
    EXPECT_EQ(second.GetCellValue(V(101, 101)), 1011.0f);
    first.UpdateCachedData(2.5);
    EXPECT_EQ(second.GetCellValue(V(101, 101)), 2011.0f);
    // Slice maps never step back; Initialise starts over.
    second.UpdateCachedData(1.5);
    EXPECT_EQ(first.GetCellValue(0, 0), 2000.0f);
    // This resets the shared item, so `first` loses its values too. Afterwards 1.5 can give step 1
    // again.
    second.Initialise();
    EXPECT_EQ(first.GetCellValue(0, 0), 0.0f);
    first.UpdateCachedData(1.5);
    EXPECT_EQ(first.GetCellValue(0, 0), 1000.0f);

    CFDSEnvironmentMapSlice copy(first);
    EXPECT_EQ(copy.GetMapCachePtr(), first.GetMapCachePtr());
    CFDSEnvironmentMapSlice moved(std::move(copy));
    EXPECT_EQ(moved.GetCellValue(0, 0), 1000.0f);
    EXPECT_FALSE(copy.GetMapCachePtr()); // NOLINT(bugprone-use-after-move): a moved-from map
    // A moved-from map answers like one that had no data cache from the start.
    EXPECT_EQ(copy.GetUnits(), "Unknown");
    EXPECT_EQ(copy.GetMapXCellCount(), 0u);
}

void ExpectEmpty(const CEnvironmentMapImp& map)
{
    EXPECT_FALSE(map.GetMapCachePtr());
    // `GetUnits` cannot be called through a const reference. The cast is sound here because the
    // callers pass maps that are not const objects.
    EXPECT_EQ(const_cast<CEnvironmentMapImp&>(map).GetUnits(), "Unknown");
    EXPECT_EQ(map.GetMapXCellCount(), 0u);
    EXPECT_EQ(map.GetMapYCellCount(), 0u);
    EXPECT_EQ(map.GetMinDataValue(), 0.0f);
    EXPECT_EQ(map.GetMaxDataValue(), 0.0f);
    EXPECT_EQ(map.GetCellValue(0, 0), 0.0f);
    EXPECT_EQ(map.GetCellValue(V(1, 1)), 0.0f);
    EXPECT_FALSE(map.GetMap());
    unsigned row = 0;
    unsigned column = 0;
    EXPECT_FALSE(map.WorldToCell(V(1, 1), row, column));
}

TEST(EnvironmentMap, MapsWithoutDataCacheGiveTheEmptyResults)
{
    Orvane::Test::TempDir dir;
    const std::string index = EnvMapTest::WriteCase(dir.Path(), "case", {0, 10});

    // This map must be made before the slice map below and outlive its construction, since it is
    // what ties the index's name to a Plot3D item. It has no cache itself because the index does
    // not list the quantity.
    CFDSEnvironmentMapPlot3D unknown(index, V(0, 0, 0), V(8, 6, 6), 1.0, "PRESSURE");
    unknown.UpdateCachedData(12.0);
    SCOPED_TRACE("unknown quantity");
    ExpectEmpty(unknown);

    // The name is held by the Plot3D item, so the slice map gets no data cache.
    CFDSEnvironmentMapSlice slice(index, V(0, 0), V(8, 6));
    slice.UpdateCachedData(12.0);
    SCOPED_TRACE("slice over an index");
    ExpectEmpty(slice);
}

TEST(EnvironmentMap, MissingFilesStillGiveMaps)
{
    Orvane::Test::TempDir dir;
    CFDSEnvironmentMapSlice slice(dir.Path() + "/none.sf", V(0, 0), V(8, 6));
    slice.UpdateCachedData(5.0);
    // A slice map has its cache even without a file, so its units are empty and not "Unknown". The
    // Plot3D map below gets none, because without an index no quantity can be found.
    EXPECT_TRUE(slice.GetMapCachePtr());
    EXPECT_EQ(slice.GetMapXCellCount(), 0u);
    EXPECT_EQ(slice.GetCellValue(V(1, 1)), 0.0f);
    EXPECT_EQ(slice.GetUnits(), "");
    CFDSEnvironmentMapPlot3D plot3D(dir.Path() + "/none.smv", V(0, 0, 0), V(8, 6, 3), 1.0,
                                    "TEMPERATURE");
    plot3D.UpdateCachedData(5.0);
    SCOPED_TRACE("missing index");
    ExpectEmpty(plot3D);
}

TEST(EnvironmentMap, Plot3DMapsOfTwoQuantitiesShareOneItem)
{
    Orvane::Test::TempDir dir;
    const std::string index = EnvMapTest::WriteCase(dir.Path(), "case", {0, 10});
    CFDSEnvironmentMapPlot3D temperature(index, V(0, 0, 0), V(8, 6, 6), 1.8, "temperature");
    // The height span of 6 over 30 layers puts 1.8 in layer 9. The plane's 4 by 3 nodes over 8 by
    // 6 make cells of 2.0, so (7.9, 5.9) is column 3, row 2.
    CFDSEnvironmentMapPlot3D v(index, V(0, 0, 0), V(8, 6, 6), 1.8, "V-VELOCITY");
    temperature.UpdateCachedData(5.0);
    EXPECT_EQ(temperature.GetMapXCellCount(), 4u);
    EXPECT_EQ(temperature.GetMapYCellCount(), 3u);
    // Cell (row 2, column 3) at layer 9: node (3, 2, 9).
    EXPECT_EQ(temperature.GetCellValue(2, 3), EnvMapTest::Plot3DValue(0, 1, 3, 2, 9));
    EXPECT_EQ(v.GetCellValue(V(7.9, 5.9)), EnvMapTest::Plot3DValue(0, 3, 3, 2, 9));
    EXPECT_EQ(v.GetUnits(), " m/s");
    // Updating either map moves the shared item, so the other map's values change with it.
    v.UpdateCachedData(12.0);
    EXPECT_EQ(temperature.GetCellValue(2, 3), EnvMapTest::Plot3DValue(10, 1, 3, 2, 9));
    // Plot3D maps step back in time.
    temperature.UpdateCachedData(3.0);
    EXPECT_EQ(v.GetCellValue(0, 0), EnvMapTest::Plot3DValue(0, 3, 0, 0, 9));
    EXPECT_EQ(v.GetMinDataValue(), EnvMapTest::Plot3DValue(0, 3, 0, 0, 9));
    EXPECT_EQ(v.GetMaxDataValue(), EnvMapTest::Plot3DValue(0, 3, 3, 2, 9));
}

TEST(EnvironmentMap, RealPlot3DCaseMatchesAnIndependentReadingOfItsFiles)
{
    Orvane::Test::TempDir dir;
    EnvMapTest::CopyFolder(FdsTest::c_data + "vort3d_80", dir.Path());
    // Mesh 1: x −1…5, y −1…8, z 0…3 with 25 × 37 × 13 nodes; layer height 3 / 13, so 1.0 m is
    // layer 4.
    CFDSEnvironmentMapPlot3D map(dir.Path() + "/vort3d_80.smv", V(-1, -1, 0), V(5, 8, 3), 1.0,
                                 "TEMPERATURE");
    // Layers are 3 / 13 high, so 2.5 gives 10.8 and thus layer 10.
    CFDSEnvironmentMapPlot3D w(dir.Path() + "/vort3d_80.smv", V(-1, -1, 0), V(5, 8, 3), 2.5,
                               "w-velocity");
    struct Case
    {
        double time;
        const char* file;
    };
    // The order is not ascending: 35.0 after 45.0 makes the item step back to an earlier file, and
    // 60.0 lies past the last snapshot.
    const Case cases[] = {{15.0, "vort3d_80_0001_00000010_06.q"},
                          {25.0, "vort3d_80_0001_00000020_13.q"},
                          {45.0, "vort3d_80_0001_00000040_12.q"},
                          {35.0, "vort3d_80_0001_00000030_14.q"},
                          {60.0, "vort3d_80_0001_00000050_00.q"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Only `map` is updated. The checks of `w` hold because both maps share the item of this
        // index.
        map.UpdateCachedData(c.time);
        const auto dump = FdsTest::Dump({"q", dir.Path() + "/" + c.file});
        ASSERT_EQ(dump.size(), 2u);
        ASSERT_EQ(dump[0], "25 37 13");
        const std::vector<float> values = FdsTest::ParseFloats(dump[1]);
        ASSERT_EQ(values.size(), 5u * 25 * 37 * 13);
        ASSERT_EQ(map.GetMapXCellCount(), 25u);
        ASSERT_EQ(map.GetMapYCellCount(), 37u);
        for (const auto& [map_, q, k] : {std::make_tuple(&map, 0, 4), std::make_tuple(&w, 3, 10)})
        {
            float low = values[0];
            float high = values[0];
            bool first = true;
            for (unsigned j = 0; j < 37; ++j)
                for (unsigned i = 0; i < 25; ++i)
                {
                    // In the file i runs fastest, then j, k and the quantity, counted from 0.
                    // Quantity 3 at layer 10 therefore starts at 3 · 12025 + 10 · 925 = 45325.
                    const float expected = values[q * 25 * 37 * 13 + k * 25 * 37 + j * 25 + i];
                    ASSERT_EQ(map_->GetCellValue(j, i), expected) << q << " " << i << "," << j;
                    // The first value of the plane replaces the seed, which comes from the start
                    // of the file and may lie outside this plane's range.
                    low = first ? expected : std::min(low, expected);
                    high = first ? expected : std::max(high, expected);
                    first = false;
                }
            EXPECT_EQ(map_->GetMinDataValue(), low);
            EXPECT_EQ(map_->GetMaxDataValue(), high);
        }
        // A world position: cells are 6 / 25 by 9 / 37 m.
        EXPECT_EQ(map.GetCellValue(V(2.0, 3.0)), map.GetCellValue(16, 12));
    }
    EXPECT_EQ(map.GetUnits(), " C");
}

} // namespace
