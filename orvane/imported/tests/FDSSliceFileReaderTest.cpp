// Tests of the FDS slice file reader on real FDS output and on generated files.
#include "orvane/imported/FDSSliceFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FDSReaderTestSupport.h"

namespace
{

using FdsTest::Generated;

// Setting the dimensions gives the manager a fresh store, so this has to come before cells are
// used and drops those already there.
CFloatCellStorageManager& Store(CFloatCellStorageManager& store, double columns, double rows)
{
    store.SetDimensions(VECTOR3{columns, rows, 0.0});
    return store;
}

float Cell(CFloatCellStorageManager& store, std::uint32_t i, std::uint32_t j)
{
    const float* cell = store.GetImp()->GetCell(i, j);
    EXPECT_NE(cell, nullptr) << i << "," << j;
    return cell ? *cell : -12345.0f;
}

// Gives the value expected in a generated slice, with steps counted from 1: step 3 at i = 1, j =
// 2, k = 0 gives 3021. From j = 10 on, the row runs into the hundreds used by k, so values stay
// distinct there only because the 20-row slice has a single plane.
float SliceValue(int t, int i, int j, int k)
{
    return t * 1000.0f + k * 100.0f + j * 10.0f + static_cast<float>(i);
}

TEST(FDSSliceFileReader, RealVerticalSlicesMatchAnIndependentReading)
{
    const char* names[] = {"Steckler_010_0001_01.sf", "Steckler_010_0001_02.sf",
                           "Steckler_010_0001_03.sf", "Steckler_010_0001_04.sf"};
    const char* units[] = {"C", "m/s", "m/s", "m/s"};
    // The four files check steps 37, 54, 71 and 88, counted from 0, all below the 101 steps in
    // each file.
    int chosen = 37;
    for (int f = 0; f < 4; ++f, chosen += 17)
    {
        const std::string path = FdsTest::c_data + "steckler_010/" + names[f];
        SCOPED_TRACE(path);
        const auto dump = FdsTest::Dump({"sf", path, std::to_string(chosen)});
        ASSERT_EQ(dump.size(), 3u);
        // The dimensions come first, then the number of steps. One row in y makes these vertical
        // slices of 37 by 23 points.
        EXPECT_EQ(dump[0], "37 1 23 101");
        const std::vector<float> times = FdsTest::ParseFloats(dump[1]);
        const std::vector<float> values = FdsTest::ParseFloats(dump[2]);
        ASSERT_EQ(times.size(), 101u);
        ASSERT_EQ(values.size(), 37u * 23u);

        CFDSSliceFileReader reader(path);
        // The constructor alone gives no dimensions or texts; ReadHeader has to be called first.
        EXPECT_EQ(reader.GetXDimension(), 0);
        EXPECT_EQ(reader.GetUnits(), "");
        reader.ReadHeader();
        EXPECT_EQ(reader.GetXDimension(), 37);
        EXPECT_EQ(reader.GetYDimension(), 1);
        EXPECT_EQ(reader.GetZDimension(), 23);
        // The texts are kept as written: 30 bytes, padded with blanks.
        EXPECT_EQ(reader.GetUnits(), std::string(units[f]).append(30 - std::strlen(units[f]), ' '));
        EXPECT_EQ(reader.GetQuantityName().size(), 30u);

        CFloatCellStorageManager store;
        Store(store, 37, 1);
        std::vector<float> read;
        for (;;)
        {
            const float time = reader.ReadTimestep(store);
            if (time == -1.0f)
                break;
            read.push_back(time);
            // The time has just been added, so the size is one more than the index of this step.
            // The cells must be compared now, because the next read overwrites them.
            if (read.size() == static_cast<std::size_t>(chosen) + 1)
            {
                // The last k plane (k = 22) is what the two-dimensional store keeps.
                for (std::uint32_t i = 0; i < 37; ++i)
                    ASSERT_EQ(Cell(store, i, 0), values[22 * 37 + i]) << i;
                // The minimum and maximum take in all 23 planes, 851 values, although the store
                // keeps only the 37 of the last one.
                EXPECT_EQ(reader.GetTimeStepMinValue(),
                          *std::min_element(values.begin(), values.end()));
                EXPECT_EQ(reader.GetTimeStepMaxValue(),
                          *std::max_element(values.begin(), values.end()));
            }
            // Stops the loop if the reader never reports the end of the file.
            ASSERT_LE(read.size(), 101u);
        }
        EXPECT_EQ(read, times);
        EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
        EXPECT_LT(read.front(), read.back());
        // The end is lasting: another call after it gives -1 again.
        EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
    }
}

TEST(FDSSliceFileReader, HorizontalSliceStepByStep)
{
    CFDSSliceFileReader reader(Generated("horizontal.sf"));
    reader.ReadHeader();
    EXPECT_EQ(reader.GetXDimension(), 10);
    EXPECT_EQ(reader.GetYDimension(), 20);
    EXPECT_EQ(reader.GetZDimension(), 1);
    EXPECT_EQ(reader.GetUnits(), "C" + std::string(29, ' '));
    CFloatCellStorageManager store;
    Store(store, 10, 20);
    for (int t = 1; t <= 3; ++t)
    {
        SCOPED_TRACE(t);
        // The steps are stamped 0.5, 1.0 and 1.5, which a float holds exactly, so they can be
        // compared without a tolerance.
        EXPECT_EQ(reader.ReadTimestep(store), 0.5f * t);
        for (std::uint32_t j = 0; j < 20; ++j)
            for (std::uint32_t i = 0; i < 10; ++i)
                ASSERT_EQ(Cell(store, i, j), SliceValue(t, int(i), int(j), 0));
        // The values grow with i and j, so the extremes sit in opposite corners: for step 2 they
        // are 2000 and 2199.
        EXPECT_EQ(reader.GetTimeStepMinValue(), SliceValue(t, 0, 0, 0));
        EXPECT_EQ(reader.GetTimeStepMaxValue(), SliceValue(t, 9, 19, 0));
    }
    // Past the last step: the area reads 0, once.
    EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
    EXPECT_EQ(Cell(store, 9, 19), 0.0f);
    EXPECT_EQ(reader.GetTimeStepMaxValue(), 0.0f);
    *store.GetImp()->GetCell(9, 19) = 3.0f;
    // The 3 written just before is a mark. Only the first call past the end sets the cells to 0,
    // so the second one must leave it.
    EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
    EXPECT_EQ(Cell(store, 9, 19), 3.0f);
}

TEST(FDSSliceFileReader, HeaderOnlyFileGivesZerosOnceThenNothing)
{
    CFDSSliceFileReader reader(Generated("header_only.sf"));
    reader.ReadHeader();
    ASSERT_EQ(reader.GetXDimension(), 4);
    ASSERT_EQ(reader.GetYDimension(), 3);
    CFloatCellStorageManager store;
    Store(store, 4, 3);
    *store.GetImp()->GetOrCreateCell(1, 1) = 9.0f;
    // Only cell (1, 1) exists before this call. Reading past the end creates the other 11 cells
    // and overwrites the 9 with 0.
    EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
    for (std::uint32_t j = 0; j < 3; ++j)
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Cell(store, i, j), 0.0f);
    EXPECT_EQ(reader.GetTimeStepMinValue(), 0.0f);
    EXPECT_EQ(reader.GetTimeStepMaxValue(), 0.0f);
    *store.GetImp()->GetCell(2, 2) = 5.0f;
    EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
    EXPECT_EQ(Cell(store, 2, 2), 5.0f);
}

TEST(FDSSliceFileReader, StepCutShortIsTheEndAndKeepsThePreviousStep)
{
    CFDSSliceFileReader reader(Generated("truncated.sf"));
    reader.ReadHeader();
    CFloatCellStorageManager store;
    Store(store, 4, 3);
    EXPECT_EQ(reader.ReadTimestep(store), 1.0f);
    EXPECT_EQ(reader.ReadTimestep(store), 2.0f);
    for (int call = 0; call < 2; ++call)
    {
        // A step that breaks off gives -1 like a normal end, but without the zeros: the cells of
        // step 2 stay, and nothing of the unfinished step shows. The second call must not change
        // that.
        EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
        for (std::uint32_t j = 0; j < 3; ++j)
            for (std::uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(Cell(store, i, j), SliceValue(2, int(i), int(j), 0));
        // The minimum and maximum also stay those of step 2, 2000 and 2023.
        EXPECT_EQ(reader.GetTimeStepMinValue(), SliceValue(2, 0, 0, 0));
        EXPECT_EQ(reader.GetTimeStepMaxValue(), SliceValue(2, 3, 2, 0));
    }
}

TEST(FDSSliceFileReader, SeveralPlanesLeaveTheLastAndCountInMinimumAndMaximum)
{
    CFDSSliceFileReader reader(Generated("two_planes.sf"));
    reader.ReadHeader();
    EXPECT_EQ(reader.GetZDimension(), 2);
    CFloatCellStorageManager store;
    Store(store, 3, 2);
    // The time stamp is 2 while the values are those of step 1, so the time cannot have been taken
    // from the step number.
    EXPECT_EQ(reader.ReadTimestep(store), 2.0f);
    for (std::uint32_t j = 0; j < 2; ++j)
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Cell(store, i, j), SliceValue(1, int(i), int(j), 1));
    // The minimum, 1000, comes from plane 0, which the store no longer holds, and the maximum,
    // 1112, from plane 1. Both planes therefore have to be counted.
    EXPECT_EQ(reader.GetTimeStepMinValue(), SliceValue(1, 0, 0, 0));
    EXPECT_EQ(reader.GetTimeStepMaxValue(), SliceValue(1, 2, 1, 1));
}

TEST(FDSSliceFileReader, AllNegativeStep)
{
    CFDSSliceFileReader reader(Generated("negative.sf"));
    reader.ReadHeader();
    EXPECT_EQ(reader.GetUnits(), "m/s" + std::string(27, ' '));
    CFloatCellStorageManager store;
    Store(store, 4, 3);
    EXPECT_EQ(reader.ReadTimestep(store), 1.0f);
    // A running maximum that started at 0 would stay 0 here. The right one is -1000, the value
    // closest to zero, and the minimum is -1023.
    EXPECT_EQ(reader.GetTimeStepMaxValue(), -SliceValue(1, 0, 0, 0));
    EXPECT_EQ(reader.GetTimeStepMinValue(), -SliceValue(1, 3, 2, 0));
}

TEST(FDSSliceFileReader, CorruptHeadersHoldNoData)
{
    // The last name is a Plot3D file, which must be refused as a slice even though it is well
    // formed in its own format.
    for (const char* name : {"huge.sf", "reversed.sf", "small.q"})
    {
        SCOPED_TRACE(name);
        CFDSSliceFileReader reader(Generated(name));
        reader.ReadHeader();
        EXPECT_EQ(reader.GetXDimension(), 0);
        EXPECT_EQ(reader.GetYDimension(), 0);
        EXPECT_EQ(reader.GetZDimension(), 0);
        CFloatCellStorageManager store;
        Store(store, 4, 3);
        EXPECT_EQ(reader.ReadTimestep(store), -1.0f);
        std::uint32_t column = 0;
        std::uint32_t row = 0;
        // With no dimensions there is no area to fill, so unlike the header-only file this one
        // creates no zero cells.
        EXPECT_EQ(store.GetImp()->IterateNextCell(0, column, row), nullptr);
    }
}

TEST(FDSSliceFileReader, StoresTooSmallOrWithoutImplementationAreNotWrittenOutside)
{
    CFDSSliceFileReader reader(Generated("horizontal.sf"));
    reader.ReadHeader();
    CFloatCellStorageManager none;
    // Without a store the values have nowhere to go, but the step is still consumed and its time
    // returned; the next call therefore gives 1.0.
    EXPECT_EQ(reader.ReadTimestep(none), 0.5f);
    CFloatCellStorageManager empty;
    Store(empty, 0, 0);
    EXPECT_EQ(reader.ReadTimestep(empty), 1.0f);
    CFloatCellStorageManager small;
    // The slice has 10 by 20 points, so only its first 2 columns and 3 rows fit. Cell (1, 2) is
    // the last one inside and column 2 the first outside.
    Store(small, 2, 3);
    EXPECT_EQ(reader.ReadTimestep(small), 1.5f);
    EXPECT_EQ(Cell(small, 1, 2), SliceValue(3, 1, 2, 0));
    EXPECT_EQ(small.GetImp()->GetCell(2, 0), nullptr);
}

TEST(FDSSliceFileReader, HugeDimensionsAllocateNothingUnderAMemoryLimit)
{
    for (const char* name : {"huge.sf", "huge.q"})
    {
        SCOPED_TRACE(name);
        // The limit holds for a whole process and could not be raised again without privileges, so
        // the readers run in a helper program and not in the test itself.
        const auto result = Orvane::Test::RunProcess(
            {ORVANE_HELPER_DIR "/FDSReadersMemoryLimitHelper", Generated(name)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Three zeros mean that the reader refused the header; the -1 that the helper starts with
        // for Plot3D files would show that nothing was written.
        EXPECT_EQ(result.out, "0 0 0\n");
    }
}

} // namespace
