// Tests of the cell storage manager and of the dense and sparse cell stores.
#include "orvane/imported/CellStorageManager.h"

#include "orvane/imported/CellStorageManagerImpAssocVec.h"
#include "orvane/imported/CellStorageManagerImpVect.h"
#include "orvane/imported/EnvironmentMapFileDataCache.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{

using Imp = CCellStorageManagerImp<float, CFloatCellTraits, CFloatCellPolicies>;
using Dense = CCellStorageManagerImpVect<float, CFloatCellTraits, CFloatCellPolicies>;
using Sparse = CCellStorageManagerImpAssocVec<float, CFloatCellTraits, CFloatCellPolicies>;

// Records cells in the order the store visits them, so one comparison checks both which cells
// exist and their order. The pointers belong to the store and must not be used after it drops its
// cells.
struct Collector : CCellVisitor
{
    std::vector<float*> cells;
    void Visit(float* cell) override { cells.push_back(cell); }
};

std::vector<float*> AllCells(Imp& store)
{
    Collector collector;
    store.ForEachCell(collector);
    return collector.cells;
}

// Iterates with n = 0, 1, 2, ... and returns (column, row, cell) until null.
std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, float*>> Iterate(Imp& store)
{
    std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, float*>> found;
    // The loop has no upper bound and ends only on null, so it relies on the store giving null for
    // the first ordinal past its last cell.
    for (std::uint32_t n = 0;; ++n)
    {
        // The value 777 lies outside every store walked here. Finding it unchanged after the null
        // shows that the ending call wrote neither coordinate.
        std::uint32_t column = 777;
        std::uint32_t row = 777;
        float* cell = store.IterateNextCell(n, column, row);
        if (cell == nullptr)
        {
            EXPECT_EQ(column, 777u);
            EXPECT_EQ(row, 777u);
            break;
        }
        found.push_back({{column, row}, cell});
    }
    return found;
}

// Runs each typed test twice, once per store type. The tests reach the store through the common
// base class, so both types must show the same behaviour.
template <class Store>
class CellStore : public ::testing::Test
{
protected:
    // The reference count lives in the store itself, so the new object goes straight into an
    // intrusive pointer, which deletes it when the last reference goes.
    boost::intrusive_ptr<Imp> Make(std::uint32_t columns, std::uint32_t rows)
    {
        return boost::intrusive_ptr<Imp>(new Store(columns, rows));
    }
};

using Stores = ::testing::Types<Dense, Sparse>;
TYPED_TEST_SUITE(CellStore, Stores);

TYPED_TEST(CellStore, CreatedCellKeepsItsAddressAndStartsAtZero)
{
    auto store = this->Make(10, 3);
    EXPECT_EQ(store->GetColumnCount(), 10u);
    EXPECT_EQ(store->GetRowCount(), 3u);
    // A plain lookup must not create: the cell is absent until GetOrCreateCell asks for it.
    EXPECT_EQ(store->GetCell(2, 1), nullptr);
    float* cell = store->GetOrCreateCell(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, 0.0f);
    *cell = 4.5f;
    // Asking again for an existing cell must return the same float and leave its 4.5 alone; only
    // the first creation sets 0.
    EXPECT_EQ(store->GetOrCreateCell(2, 1), cell);
    EXPECT_EQ(store->GetCell(2, 1), cell);
    const Imp& constStore = *store;
    EXPECT_EQ(constStore.GetCell(2, 1), cell);
    // Creating neighbours in the same row does not move the cell.
    for (std::uint32_t x = 0; x < 10; ++x)
        store->GetOrCreateCell(x, 1);
    // The loop made columns 0 and 1 in front of this cell and 3 to 9 behind it. Callers may hold
    // cell pointers while a row grows, so a store that keeps its rows sorted has to make room
    // without moving the floats.
    EXPECT_EQ(store->GetCell(2, 1), cell);
    EXPECT_EQ(*cell, 4.5f);
}

TYPED_TEST(CellStore, CoordinatesOutsideTheStoreGiveNullAndCreateNothing)
{
    auto store = this->Make(10, 3);
    // Valid columns are 0 to 9 and valid rows 0 to 2, so 10 and 3 are the first indices outside.
    EXPECT_EQ(store->GetOrCreateCell(10, 0), nullptr);
    EXPECT_EQ(store->GetOrCreateCell(0, 3), nullptr);
    // The largest index would slip through a bounds check that adds one first, because the sum
    // wraps to 0.
    EXPECT_EQ(store->GetOrCreateCell(std::numeric_limits<std::uint32_t>::max(), 0), nullptr);
    EXPECT_TRUE(AllCells(*store).empty());
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    EXPECT_EQ(store->IterateNextCell(0, column, row), nullptr);
}

TYPED_TEST(CellStore, EmptyAreaHoldsNoCell)
{
    // One zero extent is enough to leave no valid coordinate: with 5 columns and 0 rows even (0,
    // 0) is outside.
    for (auto dims : {std::make_pair(0u, 0u), std::make_pair(0u, 5u), std::make_pair(5u, 0u)})
    {
        auto store = this->Make(dims.first, dims.second);
        EXPECT_EQ(store->GetOrCreateCell(0, 0), nullptr);
        EXPECT_TRUE(Iterate(*store).empty());
        // Clearing a store without cells has no result to compare; the test only needs the call to
        // return normally.
        store->ClearCells();
    }
}

TYPED_TEST(CellStore, IteratesInRowMajorOrderThenGivesNull)
{
    auto store = this->Make(5, 3);
    // The cells are made out of order on purpose. With 5 columns their row-major positions are 2 *
    // 5 + 1 = 11, 3 and 0, so the walk has to return them in the reverse order of their creation.
    float* c12 = store->GetOrCreateCell(1, 2);
    float* c30 = store->GetOrCreateCell(3, 0);
    float* c00 = store->GetOrCreateCell(0, 0);
    const auto found = Iterate(*store);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].first, std::make_pair(0u, 0u));
    EXPECT_EQ(found[0].second, c00);
    EXPECT_EQ(found[1].first, std::make_pair(3u, 0u));
    EXPECT_EQ(found[1].second, c30);
    EXPECT_EQ(found[2].first, std::make_pair(1u, 2u));
    EXPECT_EQ(found[2].second, c12);
    EXPECT_EQ(AllCells(*store), (std::vector<float*>{c00, c30, c12}));
    // NextCell is the same walk.
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    EXPECT_EQ(store->NextCell(0, column, row), c00);
    EXPECT_EQ(store->NextCell(1, column, row), c30);
    EXPECT_EQ(column, 3u);
    EXPECT_EQ(row, 0u);
    // A new walk starts again at n = 0.
    EXPECT_EQ(Iterate(*store).size(), 3u);
}

TYPED_TEST(CellStore, ClearCellsKeepsTheDimensions)
{
    auto store = this->Make(4, 4);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            *store->GetOrCreateCell(x, y) = 1.0f;
    // All 16 cells hold 1 before the clear, so a cell that survives is found by the lookups or by
    // the walk.
    store->ClearCells();
    EXPECT_EQ(store->GetColumnCount(), 4u);
    EXPECT_EQ(store->GetRowCount(), 4u);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(store->GetCell(x, y), nullptr);
    EXPECT_TRUE(Iterate(*store).empty());
    // A cell made after the clear must start at 0 again and not show the 1 that its position held
    // before.
    float* cell = store->GetOrCreateCell(3, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, 0.0f);
    EXPECT_EQ(Iterate(*store).size(), 1u);
}

TEST(SparseCellStore, RowsStaySortedAndCumulativeCountsFollow)
{
    Sparse store(10, 3);
    // Column 2 has to be inserted in front of 5, while 9 goes to the end, so both kinds of
    // insertion are covered.
    float* c5 = store.GetOrCreateCell(5, 0);
    float* c2 = store.GetOrCreateCell(2, 0);
    float* c9 = store.GetOrCreateCell(9, 0);
    EXPECT_EQ(AllCells(store), (std::vector<float*>{c2, c5, c9}));
    Sparse counted(10, 3);
    counted.GetOrCreateCell(1, 0);
    counted.GetOrCreateCell(4, 0);
    counted.GetOrCreateCell(0, 1);
    // The count for a row includes the row itself and those before it: row 0 has 2 cells, row 1
    // adds one to make 3, and the empty row 2 stays at 3.
    EXPECT_EQ(counted.GetCumulativeCount(0), 2u);
    EXPECT_EQ(counted.GetCumulativeCount(1), 3u);
    EXPECT_EQ(counted.GetCumulativeCount(2), 3u);
    counted.ClearCells();
    EXPECT_EQ(counted.GetCumulativeCount(2), 0u);
}

TEST(SparseCellStore, IterationWithAnyOrdinalGivesThatCell)
{
    Sparse store(4, 4);
    std::vector<float*> cells;
    // Pushing row by row and column by column makes the index in the vector equal to the row-major
    // ordinal. Row 1 stays empty, so an ordinal has to skip a row without cells: ordinal 2 is
    // column 1 of row 2.
    for (std::uint32_t y : {0u, 2u, 3u})
        for (std::uint32_t x : {1u, 3u})
            cells.push_back(store.GetOrCreateCell(x, y));
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    // Backwards and skipping: each ordinal still names its cell.
    for (std::uint32_t n : {5u, 3u, 1u, 4u, 0u, 2u})
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(store.IterateNextCell(n, column, row), cells[n]);
    }
    // Six cells have the ordinals 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(store.IterateNextCell(6, column, row), nullptr);
}

TEST(CellStorageManager, NewManagerHasNoImplementation)
{
    CFloatCellStorageManager manager;
    // Until SetDimensions is called there is no store behind the manager. The extents can still be
    // asked for and read 0, but GetImp must not be dereferenced.
    EXPECT_EQ(manager.GetImp(), nullptr);
    EXPECT_EQ(manager.GetColumnCount(), 0u);
    EXPECT_EQ(manager.GetRowCount(), 0u);
    EXPECT_TRUE(manager.IsDense());
}

TEST(CellStorageManager, SetDimensionsTruncatesAndClampsExtents)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Extents are cut toward zero, not rounded, so 10.7 gives 10 and 0.99 gives 0. Negative and
    // NaN extents have to become 0 before the conversion, because C++ leaves converting an
    // out-of-range double to an unsigned integer undefined.
    struct Case
    {
        const char* name;
        double x, y;
        std::uint32_t columns, rows;
    } cases[] = {
        {"fractions truncate", 10.7, 3.2, 10, 3},
        {"whole numbers", 25.0, 37.0, 25, 37},
        {"below one", 0.99, 0.5, 0, 0},
        {"negative columns", -3.0, 4.0, 0, 4},
        {"negative rows", 4.0, -0.5, 4, 0},
        {"NaN columns", nan, 2.0, 0, 2},
        {"NaN rows", 2.0, nan, 2, 0},
        {"minus infinity", -inf, 1.0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFloatCellStorageManager manager;
        manager.SetDimensions(VECTOR3{c.x, c.y, 0.0});
        EXPECT_EQ(manager.GetColumnCount(), c.columns);
        EXPECT_EQ(manager.GetRowCount(), c.rows);
        // Even an extent of 0 creates a store, unlike a manager whose dimensions were never set.
        ASSERT_NE(manager.GetImp(), nullptr);
        EXPECT_EQ(manager.GetImp()->GetColumnCount(), c.columns);
        EXPECT_EQ(manager.GetImp()->GetRowCount(), c.rows);
        EXPECT_NE(dynamic_cast<Dense*>(manager.GetImp()), nullptr);
        EXPECT_EQ(manager.GetOrigin().x, 0.0);
        // NaN never equals itself, so the comparison is left out for it. For the other cases the
        // manager keeps the extent as given, 10.7 for instance, although the column count is 10.
        if (!std::isnan(c.x))
        {
            EXPECT_EQ(manager.GetExtent().x, c.x);
        }
    }
}

TEST(CellStorageManager, SecondSetDimensionsDropsAllCells)
{
    CFloatCellStorageManager manager;
    manager.SetDimensions(VECTOR3{3.0, 3.0, 0.0});
    *manager.GetImp()->GetOrCreateCell(1, 1) = 5.0f;
    // This raw pointer is not an owner. The count of 1 shows that the manager holds the only
    // reference, so the pointer must not be used after the next SetDimensions.
    Imp* first = manager.GetImp();
    EXPECT_EQ(first->GetRefCount(), 1u);
    manager.SetDimensions(VECTOR3{6.0, 2.0, 0.0});
    ASSERT_NE(manager.GetImp(), nullptr);
    // Cell (1, 1) lies inside both the 3 by 3 and the 6 by 2 store, so null here means that the
    // old cell was dropped, not that the coordinate is out of range.
    EXPECT_EQ(manager.GetImp()->GetCell(1, 1), nullptr);
    EXPECT_EQ(manager.GetImp()->GetColumnCount(), 6u);
    EXPECT_EQ(manager.GetImp()->GetRowCount(), 2u);
}

TEST(CellStorageManager, ImplementationHeldElsewhereOutlivesTheManager)
{
    boost::intrusive_ptr<Imp> held;
    {
        CFloatCellStorageManager manager;
        manager.SetDimensions(VECTOR3{2.0, 2.0, 0.0});
        manager.GetImp()->GetOrCreateCell(0, 0);
        // Assigning the raw pointer adds a reference of its own, so the count becomes 2: one for
        // the manager and one for held.
        held = manager.GetImp();
        EXPECT_EQ(held->GetRefCount(), 2u);
    }
    // The manager cleared the cells on its way out but the store itself is still there.
    EXPECT_EQ(held->GetRefCount(), 1u);
    // This cell existed before the manager went away, so null shows that the destructor clears the
    // cells even when someone else still holds the store.
    EXPECT_EQ(held->GetCell(0, 0), nullptr);
    EXPECT_NE(held->GetOrCreateCell(1, 1), nullptr);
}

TEST(EnvironmentMapFileDataCache, ResetStoragesGivesFreshStorages)
{
    CEnvironmentMapFileDataCache cache;
    EXPECT_TRUE(cache.m_units.empty());
    EXPECT_FALSE(cache.m_storage);
    EXPECT_FALSE(cache.m_nextStorage);
    EXPECT_EQ(cache.m_nextTime, 0.0);
    EXPECT_FALSE(cache.m_primed);

    // Each field gets a value other than its reset value, so that the checks below can tell a
    // reset field from an untouched one.
    cache.m_min = -1.0f;
    cache.m_max = 2.0f;
    cache.m_primed = true;
    cache.m_nextTime = 7.5;
    cache.m_nextMin = 3.0f;
    cache.m_nextMax = 4.0f;
    cache.ResetStorages(false);
    ASSERT_TRUE(cache.m_storage);
    // A reset leaves a new manager without a store, so SetDimensions has to follow before cells
    // can be written.
    EXPECT_EQ(cache.m_storage->GetImp(), nullptr);
    EXPECT_TRUE(cache.m_storage->IsDense());
    EXPECT_EQ(cache.m_min, 0.0f);
    EXPECT_EQ(cache.m_max, 0.0f);
    EXPECT_FALSE(cache.m_primed);
    EXPECT_EQ(cache.m_nextTime, 0.0);
    EXPECT_FALSE(cache.m_nextStorage);
    // With false the minimum and maximum of the next step stay as they were, although the next
    // time goes back to 0.
    EXPECT_EQ(cache.m_nextMin, 3.0f);

    // Holding the old storage keeps its memory in use, so the new one cannot get the same address
    // and the inequality below means something.
    auto kept = cache.m_storage;
    cache.ResetStorages(true);
    EXPECT_NE(cache.m_storage, kept);
    // With true the next storage is created as well, and the minimum and maximum of the next step
    // go back to 0.
    ASSERT_TRUE(cache.m_nextStorage);
    EXPECT_EQ(cache.m_nextMin, 0.0f);
    EXPECT_EQ(cache.m_nextMax, 0.0f);
}

// Random operations on both stores, checked against an ordered map keyed (row, column).
template <class Store>
void RunDifferential(std::uint32_t seed, int operations)
{
    constexpr std::uint32_t columns = 37;
    constexpr std::uint32_t rows = 23;
    Store store(columns, rows);
    // Each entry keeps the address and the last value written. Because the key puts the row first,
    // the map's own order is the row-major order expected of the store.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<float*, float>> oracle;
    std::mt19937 random(seed);
    // The upper bounds are inclusive, so columns 37 and 38 and rows 23 and 24 also come up and
    // exercise the coordinates outside the store.
    std::uniform_int_distribution<std::uint32_t> xs(0, columns + 1);
    std::uniform_int_distribution<std::uint32_t> ys(0, rows + 1);
    // Out of 1000 draws, about 450 look up a cell, 450 create and write one, 97 walk part of the
    // store, 2 visit all cells and 1 clears. Clearing is rare so that the store can fill up in
    // between.
    std::uniform_int_distribution<int> kinds(0, 999);
    for (int i = 0; i < operations; ++i)
    {
        const std::uint32_t x = xs(random);
        const std::uint32_t y = ys(random);
        const bool inside = x < columns && y < rows;
        const int kind = kinds(random);
        const auto key = std::make_pair(y, x);
        if (kind < 450)
        {
            float* cell = store.GetCell(x, y);
            // Coordinates outside the store never enter the map, so for them too the expected
            // result is null.
            auto it = oracle.find(key);
            if (it == oracle.end())
            {
                // A failed assertion leaves this function at once, and the printed i tells which
                // operation broke the agreement.
                ASSERT_EQ(cell, nullptr) << i;
            }
            else
            {
                ASSERT_EQ(cell, it->second.first) << i;
                ASSERT_EQ(*cell, it->second.second) << i;
            }
        }
        else if (kind < 900)
        {
            float* cell = store.GetOrCreateCell(x, y);
            if (!inside)
            {
                ASSERT_EQ(cell, nullptr) << i;
                continue;
            }
            ASSERT_NE(cell, nullptr) << i;
            auto it = oracle.find(key);
            if (it == oracle.end())
            {
                ASSERT_EQ(*cell, 0.0f) << i;
                it = oracle.emplace(key, std::make_pair(cell, 0.0f)).first;
            }
            ASSERT_EQ(cell, it->second.first) << i;
            // Every whole number up to 2^24 is exact in a float, so each of the 100000 operations
            // writes a different value and a stale one is noticed.
            const float value = static_cast<float>(i);
            *cell = value;
            it->second.second = value;
        }
        else if (kind < 997)
        {
            // A partial walk along the row-major order.
            const std::uint32_t steps = x;
            auto it = oracle.begin();
            for (std::uint32_t n = 0; n < steps; ++n, ++it)
            {
                std::uint32_t column = 0;
                std::uint32_t row = 0;
                float* cell = store.IterateNextCell(n, column, row);
                if (it == oracle.end())
                {
                    ASSERT_EQ(cell, nullptr) << i;
                    break;
                }
                ASSERT_EQ(cell, it->second.first) << i;
                ASSERT_EQ(column, it->first.second) << i;
                ASSERT_EQ(row, it->first.first) << i;
            }
        }
        else if (kind < 999)
        {
            Collector collector;
            store.ForEachCell(collector);
            // The sizes have to agree first, because the loop below moves the map iterator once
            // per collected cell without checking for the end.
            ASSERT_EQ(collector.cells.size(), oracle.size()) << i;
            auto it = oracle.begin();
            for (float* cell : collector.cells)
                ASSERT_EQ(cell, (it++)->second.first) << i;
        }
        else
        {
            store.ClearCells();
            // The map forgets the old addresses together with the cells; a cell made later at the
            // same place may have another address and must start at 0.
            oracle.clear();
        }
    }
}

TEST(CellStoreDifferential, DenseAgreesWithOrderedMapOverRandomOperations)
{
    // Both stores get the same seed, and the random draws do not depend on what the store returns,
    // so they go through the same operations.
    RunDifferential<Dense>(12345u, 100000);
}

TEST(CellStoreDifferential, SparseAgreesWithOrderedMapOverRandomOperations)
{
    RunDifferential<Sparse>(12345u, 100000);
}

} // namespace
