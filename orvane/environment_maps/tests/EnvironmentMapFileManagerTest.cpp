// Tests of the environment-map file cache: Plot3D snapshots through time and layers, slices.
#include "orvane/environment_maps/EnvironmentMapFileManager.h"

#include "orvane/environment_maps/EnvironmentMapFileManagerItemPlot3D.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "EnvironmentMapTestSupport.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/TempDir.h"

namespace
{

using Cache = boost::shared_ptr<CEnvironmentMapFileDataCache>;
using Item = boost::shared_ptr<CEnvironmentMapFileManagerItem>;
using EnvMapTest::Plot3DValue;

// These sizes must match the 4 × 3 × 30 nodes that `WriteCase` writes, because `ExpectPlane`
// compares the storage's columns and rows with them. `c_nz` also sets the layer height: a span of
// 6.0 over 30 layers gives 0.2 per layer.
constexpr int c_nx = 4;
constexpr int c_ny = 3;
constexpr int c_nz = 30;

CEnvironmentMapFileManager& Manager()
{
    return CEnvironmentMapFileManager::GetInstance();
}

// Must build the same name as `WriteCase` does for the stem "case", or `Path` points at a file
// that the index does not list.
std::string FileOf(int time)
{
    return "case_" + std::to_string(time) + ".q";
}

/// A case with snapshots at 0, 10 and 20 s; the file of time t holds base t.
struct SyntheticCase
{
    // Declared before `index`, since members are initialised in this order and the initialiser of
    // `index` already writes files into this folder.
    Orvane::Test::TempDir dir;
    std::string index = EnvMapTest::WriteCase(dir.Path(), "case", {0, 10, 20});

    // The files are removed after the index and all snapshots are written, so the index still
    // lists a missing time. With `{10}`, `case_10.q` is gone but its entry stays.
    explicit SyntheticCase(std::vector<int> missing = {})
    {
        for (int t : missing)
            std::filesystem::remove(Path(t));
    }
    std::string Path(int time) const { return dir.Path() + "/" + FileOf(time); }
};

// A cache can lack cells in two ways: its storage has no implementation yet, or it has one in
// which a walk from index 0 finds nothing. The first must be tested before the implementation is
// dereferenced. The cache itself must not be null.
bool HasNoCell(const Cache& cache)
{
    if (!cache->m_storage->GetImp())
        return true;
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    return cache->m_storage->GetImp()->IterateNextCell(0, column, row) == nullptr;
}

/// Checks that the cache holds plane k of quantity q of the file of `base`.
void ExpectPlane(const Cache& cache, double base, int q, int k)
{
    // A failed ASSERT leaves only this helper, not the test that called it, but it does keep the
    // loops from reading cells of a grid with the wrong size.
    ASSERT_EQ(cache->m_storage->GetColumnCount(), std::uint32_t(c_nx));
    ASSERT_EQ(cache->m_storage->GetRowCount(), std::uint32_t(c_ny));
    for (int j = 0; j < c_ny; ++j)
        for (int i = 0; i < c_nx; ++i)
        {
            const float* cell = cache->m_storage->GetImp()->GetCell(i, j);
            ASSERT_NE(cell, nullptr) << i << "," << j;
            // Exact comparison works because the values are whole numbers far below 2^24, which a
            // float holds without rounding.
            EXPECT_EQ(*cell, Plot3DValue(base, q, i, j, k)) << i << "," << j;
        }
    // Values grow with i and j, so the extremes lie in opposite corners of the plane. For base 10,
    // quantity 1 and layer 9 they are 10910 and 10933. They belong to this plane, not to the whole
    // file.
    EXPECT_EQ(cache->m_min, Plot3DValue(base, q, 0, 0, k));
    EXPECT_EQ(cache->m_max, Plot3DValue(base, q, c_nx - 1, c_ny - 1, k));
}

// The snapshot chosen is the last one strictly before the time asked for, so a time equal to a
// snapshot's own time still gives the one before it.
TEST(EnvironmentMapFileManager, Plot3DTimelineSelectsTheSnapshotBeforeEachTimeAndReadsItOnce)
{
    SyntheticCase fixture;
    const Item item = Manager().GetItem(fixture.index, 2, 6.0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetQuantityCount(), 5u);
    // A Plot3D item has no single map cache. Caches are asked for by quantity and height, and they
    // hold no cells until the time is advanced.
    EXPECT_FALSE(item->GetMapCache());
    const Cache cache = item->GetQuantityMapCache("TEMPERATURE", 1.85);
    ASSERT_TRUE(cache);
    EXPECT_TRUE(HasNoCell(cache));

    item->AdvanceToTime(5.0);
    // Height 1.85 over layers of 0.2 gives 9.25, cut to layer 9. TEMPERATURE is the first quantity
    // of the index.
    ExpectPlane(cache, 0, 1, 9);
    // Once loaded, a selection is not read again while it holds: the file's new values are not
    // seen until the snapshot is selected anew.
    EnvMapTest::WritePlot3D(fixture.Path(0), c_nx, c_ny, c_nz, 500);

    struct Case
    {
        const char* name;
        double time;
        double base;
    };
    // The order of the rows matters, as each starts from the selection the last one left. At 10.0
    // the file of 0 is still selected, so the old base 0 shows although the file now holds 500.
    // Only after 15.0 has selected another file does 5.0 read the new values.
    const Case cases[] = {
        {"10 is still the file of 0", 10.0, 0},
        {"15 the file of 10", 15.0, 10},
        {"back to 5 reads the file of 0 again", 5.0, 500},
        {"25 beyond the last the file of 20", 25.0, 20},
        {"0 selects nothing and keeps the values", 0.0, 20},
        {"100 the file of 20", 100.0, 20},
        {"20 the file of 10", 20.0, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        item->AdvanceToTime(c.time);
        ExpectPlane(cache, c.base, 1, 9);
    }
}

TEST(EnvironmentMapFileManager, Plot3DHeightsGiveTruncatedLayersAndOffGridHeightsGiveNoCells)
{
    SyntheticCase fixture;
    // The temporary shared pointer is gone after this statement, so the raw pointer is valid only
    // as long as the manager itself keeps the item.
    auto* item = dynamic_cast<CEnvironmentMapFileManagerItemPlot3D*>(
        Manager().GetItem(fixture.index, 2, 6.0).get());
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->GetLayerHeight(), 0.2);

    struct Case
    {
        double height;
        int layer; // -1: never receives cells
    };
    // The layer is the height divided by 0.2, cut to a whole number. In doubles 0.6 / 0.2 comes
    // out just under 3, hence layer 2 and not 3. 5.99 gives 29.95 and so the last layer, 29, while
    // 6.0 gives 30, one past it.
    const Case cases[] = {
        {1.85, 9},          {1.8, 9},   {0.6, 2},
        {0.0, 0},           {5.99, 29}, {-1.0, -1},
        {std::nan(""), -1}, {6.0, -1},  {std::numeric_limits<double>::infinity(), -1},
        {1e12, -1}};
    std::vector<Cache> caches;
    for (const Case& c : cases)
        caches.push_back(item->GetQuantityMapCache("U-VELOCITY", c.height));
    // 1.85 and 1.8 both fall in layer 9, and the same quantity and layer share one cache object.
    EXPECT_EQ(caches[0], caches[1]);
    item->AdvanceToTime(15.0);
    for (std::size_t n = 0; n < caches.size(); ++n)
    {
        SCOPED_TRACE(cases[n].height);
        // A height off the grid still gives a cache, with units but without cells, so a caller
        // cannot tell it from the null pointer alone.
        ASSERT_TRUE(caches[n]);
        // The blank is the one that starts the unit's line in the index: units keep it, whereas
        // quantity names are trimmed before they are compared.
        EXPECT_EQ(caches[n]->m_units, " m/s");
        if (cases[n].layer < 0)
            EXPECT_TRUE(HasNoCell(caches[n]));
        else
            ExpectPlane(caches[n], 10, 2, cases[n].layer);
    }
}

// With no span to divide among the layers, a layer counts as 1.0 high, so 7.5 falls in layer 7.
TEST(EnvironmentMapFileManager, Plot3DZeroSpanGivesLayerHeightOne)
{
    SyntheticCase fixture;
    auto* item = dynamic_cast<CEnvironmentMapFileManagerItemPlot3D*>(
        Manager().GetItem(fixture.index, 2, 0.0).get());
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->GetLayerHeight(), 1.0);
    const Cache cache = item->GetQuantityMapCache("HRRPUV", 7.5);
    item->AdvanceToTime(15.0);
    ExpectPlane(cache, 10, 5, 7);
}

TEST(EnvironmentMapFileManager, Plot3DQuantityNamesAreTrimmedAndCompareWithoutCase)
{
    SyntheticCase fixture;
    const Item item = Manager().GetItem(fixture.index, 2, 6.0);
    struct Case
    {
        const char* name;
        int quantity; // 0: not found
    };
    // The whole name has to match. "TEMP" fails although the index gives `temp` as the short label
    // of the first quantity, so short labels are not searched.
    const Case cases[] = {{"TEMPERATURE", 1},
                          {" TEMPERATURE", 1},
                          {"temperature ", 1},
                          {"w-Velocity", 4},
                          {"hrrpuv", 5},
                          {"TEMP", 0},
                          {"", 0},
                          {"PRESSURE", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Cache cache = item->GetQuantityMapCache(c.name, 1.0);
        if (c.quantity == 0)
        {
            EXPECT_FALSE(cache);
            continue;
        }
        ASSERT_TRUE(cache);
        // Odd quantities use the file of 10 and even ones that of 20. Each quantity that is new to
        // the item, 4 and then 5, thus comes with a change of selection, and its cache is filled
        // by that read.
        item->AdvanceToTime(c.quantity % 2 ? 15.0 : 25.0);
        ExpectPlane(cache, c.quantity % 2 ? 10 : 20, c.quantity, 5);
    }
    EXPECT_EQ(item->GetQuantityMapCache("TEMPERATURE", 1.0)->m_units, " C");
}

TEST(EnvironmentMapFileManager, Plot3DTwoQuantitiesLoadFromOneReadAndInitialiseStartsOver)
{
    SyntheticCase fixture;
    const Item item = Manager().GetItem(fixture.index, 2, 6.0);
    // Both caches exist before the time first moves, so the single selection of the file of 10 has
    // to fill the two of them.
    const Cache first = item->GetQuantityMapCache("TEMPERATURE", 1.8);
    const Cache third = item->GetQuantityMapCache("V-VELOCITY", 1.8);
    item->AdvanceToTime(15.0);
    ExpectPlane(first, 10, 1, 9);
    ExpectPlane(third, 10, 3, 9);

    item->Initialise();
    // `Initialise` drops the cells but keeps the cache objects and their units, so pointers handed
    // out earlier remain in use and are filled again by the next advance.
    EXPECT_TRUE(HasNoCell(first));
    EXPECT_EQ(first->m_units, " C");
    EXPECT_EQ(item->GetQuantityMapCache("TEMPERATURE", 1.8), first);
    // The selection was forgotten, so the same time loads again; the lists are as before.
    item->AdvanceToTime(15.0);
    ExpectPlane(first, 10, 1, 9);
    ExpectPlane(third, 10, 3, 9);
    item->AdvanceToTime(25.0);
    ExpectPlane(first, 20, 1, 9);
}

// Two meshes share each time in the index. The files of mesh 2 differ in size, 7 by 5, and in
// base, by 1000, so a read of the wrong mesh shows up in the counts or in the values.
TEST(EnvironmentMapFileManager, Plot3DUsesOnlyTheFirstEntrysMesh)
{
    Orvane::Test::TempDir dir;
    const std::string index = dir.Path() + "/meshes.smv";
    EnvMapTest::WriteIndex(index, {{"0.00", 1, "m1_0.q"},
                                   {"0.00", 2, "m2_0.q"},
                                   {"10.00", 1, "m1_10.q"},
                                   {"10.00", 2, "m2_10.q"},
                                   {"20.00", 1, "m1_20.q"},
                                   {"20.00", 2, "m2_20.q"}});
    for (int t : {0, 10, 20})
    {
        EnvMapTest::WritePlot3D(dir.Path() + "/m1_" + std::to_string(t) + ".q", c_nx, c_ny, c_nz,
                                t);
        EnvMapTest::WritePlot3D(dir.Path() + "/m2_" + std::to_string(t) + ".q", 7, 5, c_nz,
                                1000 + t);
    }
    const Item item = Manager().GetItem(index, 2, 6.0);
    const Cache cache = item->GetQuantityMapCache("TEMPERATURE", 1.0);
    for (double t : {15.0, 5.0, 25.0})
    {
        SCOPED_TRACE(t);
        item->AdvanceToTime(t);
        ExpectPlane(cache, t < 10 ? 0 : t < 20 ? 10 : 20, 1, 5);
    }
}

// File names in the index are taken relative to the index's folder. Here the index has no folder
// part, so the paths must resolve against the working directory, and the blanks and the tab around
// the names must be gone before the files are opened.
TEST(EnvironmentMapFileManager, Plot3DBareIndexNameAndBlanksAroundFileNamesGiveRelativePaths)
{
    Orvane::Test::TempDir dir;
    EnvMapTest::WriteIndex(dir.Path() + "/bare.smv",
                           {{"0.00", 1, "  bare_0.q  "}, {"10.00", 1, "bare_10.q\t"}});
    EnvMapTest::WritePlot3D(dir.Path() + "/bare_0.q", c_nx, c_ny, c_nz, 0);
    EnvMapTest::WritePlot3D(dir.Path() + "/bare_10.q", c_nx, c_ny, c_nz, 10);

    const std::string before = std::filesystem::current_path().string();
    // The working directory belongs to the whole process, so it must be restored before any check
    // that could leave the test early.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    Orvane::Test::CapturedErrors errors;
    const Item item = Manager().GetItem("bare.smv", 2, 6.0);
    const Cache cache = item->GetQuantityMapCache("TEMPERATURE", 1.0);
    item->AdvanceToTime(5.0);
    // The outcome is only stored here, as a failing ASSERT at this point would return with the
    // directory still changed.
    const bool loaded = !HasNoCell(cache);
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_TRUE(errors.Messages().empty());
    ASSERT_TRUE(loaded);
    ExpectPlane(cache, 0, 1, 5);
}

TEST(EnvironmentMapFileManager, Plot3DMissingSnapshotIsReportedOncePerChangeOfSelection)
{
    SyntheticCase fixture({10});
    const Item item = Manager().GetItem(fixture.index, 2, 6.0);
    const Cache cache = item->GetQuantityMapCache("TEMPERATURE", 1.0);
    item->AdvanceToTime(5.0);
    ExpectPlane(cache, 0, 1, 5);

    Orvane::Test::CapturedErrors errors;
    item->AdvanceToTime(15.0);
    // 18.0 selects the same missing file as 15.0. A failed read is not tried again while the
    // selection holds, so there is one message and not two.
    item->AdvanceToTime(18.0);
    ExpectPlane(cache, 0, 1, 5); // the earlier values stay
    auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(),
              "FileException, error opening file:  from/in " + fixture.Path(10));
    EXPECT_EQ(int(messages[0].GetFormat()), 0);
    // The type is checked first because `any_cast` to a type that is not held throws.
    ASSERT_EQ(messages[0].GetSource().type(), typeid(int));
    EXPECT_EQ(boost::any_cast<int>(messages[0].GetSource()), 0);
    EXPECT_EQ(messages[0].GetMethod(), "CEnvironmentMapFileManagerItemPlot3D::ReadFileData");
    // Only the last path component is compared, so the folder in front of the name does not
    // matter.
    EXPECT_EQ(std::filesystem::path(messages[0].GetFile()).filename().string(),
              "EnvironmentMapFileManagerItemPlot3D.cpp");
    EXPECT_GT(messages[0].GetLine(), 0u);

    item->AdvanceToTime(25.0);
    ExpectPlane(cache, 20, 1, 5);
    // Going to 25.0 selected another file, so 12.0 selects the missing one anew and reports it a
    // second time.
    item->AdvanceToTime(12.0);
    EXPECT_EQ(errors.Messages().size(), 2u);
}

TEST(EnvironmentMapFileManager, Plot3DMissingFirstSnapshotIsReportedByInitialise)
{
    SyntheticCase fixture({0});
    Orvane::Test::CapturedErrors errors;
    // `GetItem` already runs `Initialise`, which needs the first snapshot for the grid's
    // dimensions, so the message is there before any time is set.
    const Item item = Manager().GetItem(fixture.index, 2, 6.0);
    auto messages = errors.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(),
              "FileException, error opening file:  from/in " + fixture.Path(0));
    EXPECT_EQ(messages[0].GetMethod(), "CEnvironmentMapFileManagerItemPlot3D::Initialise");
    // Without dimensions no cache has cells, and later snapshots give none either.
    const Cache cache = item->GetQuantityMapCache("TEMPERATURE", 1.0);
    ASSERT_TRUE(cache);
    item->AdvanceToTime(15.0);
    EXPECT_TRUE(HasNoCell(cache));
}

TEST(EnvironmentMapFileManager, Plot3DMissingIndexGivesNoCachesUntilItAppears)
{
    Orvane::Test::TempDir dir;
    const std::string index = dir.Path() + "/late.smv";
    Orvane::Test::CapturedErrors errors;
    const Item item = Manager().GetItem(index, 2, 6.0);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->GetQuantityMapCache("TEMPERATURE", 1.0));
    item->AdvanceToTime(5.0);
    // A missing index is silent, unlike a missing snapshot.
    EXPECT_TRUE(errors.Messages().empty());

    EnvMapTest::WriteCase(dir.Path(), "late", {0, 10});
    // The advance is what makes the item look at the index again. The quantity must then be asked
    // for anew, since the earlier request gave null.
    item->AdvanceToTime(5.0);
    const Cache cache = item->GetQuantityMapCache("TEMPERATURE", 1.0);
    ASSERT_TRUE(cache);
    item->AdvanceToTime(12.0);
    ExpectPlane(cache, 10, 1, 5);
}

TEST(EnvironmentMapFileManager, OneItemPerFileNameAndOtherKindsGiveNothing)
{
    Orvane::Test::TempDir dir;
    const std::string file = dir.Path() + "/kinds.sf";
    EnvMapTest::WriteSlice(file, 3, 2, {0.5});
    // A kind the manager does not know gives null and must not claim the name: the same file is
    // still accepted as a slice below.
    EXPECT_FALSE(Manager().GetItem(file, 3, 0.0));
    EXPECT_FALSE(Manager().GetItem(file, 0, 0.0));
    const Item slice = Manager().GetItem(file, 1, 0.0);
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->GetQuantityCount(), 1u);
    EXPECT_TRUE(slice->GetMapCache());
    EXPECT_FALSE(slice->GetQuantityMapCache("TEMPERATURE", 1.0));
    // The name alone decides. Once a slice item holds it, a request for a Plot3D item gives that
    // slice item, so callers have to cope with an item of the other kind.
    EXPECT_EQ(Manager().GetItem(file, 2, 6.0), slice);
    EXPECT_EQ(Manager().GetItem(file, 1, 0.0), slice);
}

TEST(EnvironmentMapFileManager, SliceStepsMoveOnlyForward)
{
    Orvane::Test::TempDir dir;
    const std::string file = dir.Path() + "/steps.sf";
    std::filesystem::copy_file(FdsTest::Generated("horizontal.sf"), file);
    const Item item = Manager().GetItem(file, 1, 0.0);
    const Cache cache = item->GetMapCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->m_units.substr(0, 1), "C");
    // The unit is kept at its full 30 characters, which is why only its first letter is compared
    // above.
    EXPECT_EQ(cache->m_units.size(), 30u);

    struct Case
    {
        double time;
        int step; // 0: no step yet
        double next;
    };
    // horizontal.sf: 10 by 20 cells, steps s = 1, 2, 3 at 0.5 s, 1.0 s and 1.5 s holding
    // s·1000 + j·10 + i.
    const Case cases[] = {
        {0.2, 0, 0.5}, {1.2, 2, 1.5}, {0.7, 2, 1.5}, {9.0, 3, -1.0}, {20.0, 3, -1.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        item->AdvanceToTime(c.time);
        EXPECT_EQ(cache->m_nextTime, c.next);
        // The grid has its size before any step is taken, so the size alone does not show that
        // there are values.
        ASSERT_EQ(cache->m_storage->GetColumnCount(), 10u);
        ASSERT_EQ(cache->m_storage->GetRowCount(), 20u);
        if (c.step == 0)
        {
            EXPECT_TRUE(cache->m_primed);
            EXPECT_TRUE(HasNoCell(cache));
            EXPECT_EQ(cache->m_min, 0.0f);
            EXPECT_EQ(cache->m_max, 0.0f);
            continue;
        }
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 10; ++i)
            {
                const float* cell = cache->m_storage->GetImp()->GetCell(i, j);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(*cell, c.step * 1000.0f + j * 10.0f + i);
            }
        EXPECT_EQ(cache->m_min, c.step * 1000.0f);
        // The last cell, j = 19 and i = 9, adds 190 + 9 = 199 to the step's base.
        EXPECT_EQ(cache->m_max, c.step * 1000.0f + 199.0f);
    }

    item->Initialise();
    EXPECT_TRUE(HasNoCell(cache));
    // The item had run to the last step. Only because `Initialise` forgot this does 0.6 give step
    // 1, the one of 0.5 s.
    item->AdvanceToTime(0.6);
    EXPECT_EQ(cache->m_min, 1000.0f);
}

TEST(EnvironmentMapFileManager, MissingSliceFileGivesNoCellsUntilItAppears)
{
    Orvane::Test::TempDir dir;
    const std::string file = dir.Path() + "/late.sf";
    const Item item = Manager().GetItem(file, 1, 0.0);
    ASSERT_TRUE(item);
    const Cache cache = item->GetMapCache();
    item->AdvanceToTime(1.0);
    EXPECT_TRUE(HasNoCell(cache));
    EnvMapTest::WriteSlice(file, 3, 2, {0.5, 1.5});
    // The time is the same as before, yet the item must look for the file again. The cache fetched
    // while the file was missing is the one that gets filled.
    item->AdvanceToTime(1.0);
    ASSERT_FALSE(HasNoCell(cache));
    // Step 1 at column 2, row 1 gives 1000 + 10 + 2. The step of 1.5 s lies after the time asked
    // for.
    EXPECT_EQ(*cache->m_storage->GetImp()->GetCell(2, 1), 1012.0f);
}

} // namespace
