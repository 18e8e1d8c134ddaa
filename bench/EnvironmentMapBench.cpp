// GetCellValue(position) of slice and Plot3D maps over 500 × 500 cells against the baseline, a
// std::vector<float> indexed with the same world-to-cell arithmetic; prints both ratios of the
// medians. Targets: slice <= 3, Plot3D <= 10 (a Plot3D map looks its layer up by name on every
// query).
#include "orvane/environment_maps/FDSEnvironmentMapPlot3D.h"
#include "orvane/environment_maps/FDSEnvironmentMapSlice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

// Writes small simulation output files to a temporary folder, loads them into the two map classes
// and times position queries against a plain vector. One formula, Value, fills the files and the
// vectors, so each map can be checked cell by cell before it is timed. Files, positions and maps
// are function-local statics: the first benchmark that needs them builds them, and later
// repetitions reuse them. Both maps and the vector go through the same Sum loop, which needs
// nothing but a GetCellValue method.
constexpr int kSide = 500;
constexpr int kLayers = 2;
constexpr std::size_t kQueries = 4096;
constexpr int kRepetitions = 9;
constexpr double kExtent = 50.0;

// Results are whole numbers of at most 1037, which a float holds exactly, so the check can compare
// with !=. The factors for i and j differ, so swapped axes show up: Value(1, 1, 0, 0) is 38 but
// Value(1, 0, 1, 0) is 24.
float Value(int q, int i, int j, int k)
{
    return static_cast<float>(q * 7 + k * 3 + (i * 31 + j * 17) % 1000);
}

// Writes one record as Fortran unformatted files hold it: the byte count, the data, then the same
// count again. A 30-byte text therefore takes 38 bytes in the file.
void Record(std::FILE* file, const void* data, std::uint32_t bytes)
{
    std::fwrite(&bytes, 4, 1, file);
    std::fwrite(data, 1, bytes, file);
    std::fwrite(&bytes, 4, 1, file);
}

/// A folder with a 500 × 500 slice of one step at 1 s, and an index with one Plot3D snapshot
/// at 0 s and one at 10 s of 500 × 500 × 2 nodes; removed at exit.
struct Files
{
    std::string folder;
    std::string slice;
    std::string index;

    Files()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orvane-envmap-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        slice = folder + "/bench.sf";
        index = folder + "/bench.smv";

        std::vector<float> plane(std::size_t(kSide) * kSide);
        std::FILE* sf = std::fopen(slice.c_str(), "wb");
        char text[30];
        for (const char* t : {"TEMPERATURE", "temp", "C"})
        {
            // Padding to 29 characters plus the terminating zero fills the 30 bytes that the
            // record writes.
            std::snprintf(text, sizeof text, "%-29s", t);
            Record(sf, text, 30);
        }
        // Index ranges are inclusive, so 0 to 499 means 500 nodes, and the last pair, 0 to 0,
        // makes a single plane.
        const std::int32_t bounds[6] = {0, kSide - 1, 0, kSide - 1, 0, 0};
        Record(sf, bounds, sizeof bounds);
        const float time = 1.0f;
        Record(sf, &time, 4);
        // i runs fastest, the same order as row * columns + column in Baseline::Get.
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
                plane[std::size_t(j) * kSide + i] = Value(1, i, j, 0);
        Record(sf, plane.data(), std::uint32_t(plane.size() * 4));
        std::fclose(sf);

        // i varies fastest, then j, layer and quantity, giving 5 × 2 × 250,000 floats, or
        // 10,000,000 bytes in one record.
        std::vector<float> values;
        for (int q = 1; q <= 5; ++q)
            for (int k = 0; k < kLayers; ++k)
                for (int j = 0; j < kSide; ++j)
                    for (int i = 0; i < kSide; ++i)
                        values.push_back(Value(q, i, j, k));
        // Both snapshots hold the same values, so the expected cells do not depend on which of
        // them serves the queried time.
        for (const char* name : {"bench_0.q", "bench_10.q"})
        {
            std::FILE* q = std::fopen((folder + "/" + name).c_str(), "wb");
            const std::int32_t dims[3] = {kSide, kSide, kLayers};
            const float zeros[4] = {};
            Record(q, dims, sizeof dims);
            Record(q, zeros, sizeof zeros);
            Record(q, values.data(), std::uint32_t(values.size() * 4));
            std::fclose(q);
        }
        std::FILE* smv = std::fopen(index.c_str(), "w");
        // The five quantities are listed in the order of q above, so hrrpuv is quantity 5. The .q
        // names have no folder because the files lie beside the index.
        for (const char* entry : {"PL3D 0.00 1\n bench_0.q\n", "PL3D 10.00 1\n bench_10.q\n"})
            std::fprintf(smv,
                         "%s TEMPERATURE\n temp\n C\n U-VELOCITY\n U-VEL\n m/s\n"
                         " V-VELOCITY\n V-VEL\n m/s\n W-VELOCITY\n W-VEL\n m/s\n"
                         " HRRPUV\n hrrpuv\n kW/m3\n",
                         entry);
        std::fclose(smv);
    }
    // rmdir removes only an empty folder, so a file added to the constructor must also be added to
    // this list.
    ~Files()
    {
        for (const std::string& f : {slice, index, folder + "/bench_0.q", folder + "/bench_10.q"})
            std::remove(f.c_str());
        ::rmdir(folder.c_str());
    }
};

// Built while the first map is being constructed, so it is complete before either map is and is
// destroyed after them; the files outlive both maps.
const Files& TheFiles()
{
    static const Files files;
    return files;
}

// The fixed seed gives each benchmark the same queries, with x and y inside the 50 × 50 area.
const std::vector<VECTOR3>& Positions()
{
    static const std::vector<VECTOR3> positions = []
    {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> coordinate(0.0, kExtent);
        std::vector<VECTOR3> p;
        for (std::size_t n = 0; n < kQueries; ++n)
            p.push_back(VECTOR3{coordinate(random), coordinate(random), 0.0});
        return p;
    }();
    return positions;
}

/// The baseline: the same cells in a vector, the same bounds test and truncation.
struct Baseline
{
    std::vector<float> cells;
    VECTOR3 min{0.0, 0.0, 0.0};
    VECTOR3 max{kExtent, kExtent, 0.0};
    unsigned columns = kSide;
    unsigned rows = kSide;

    // With cells 0.1 wide, position (12.34, 7.05) gives column 123 and row 70, hence cell 70 * 500
    // + 123 = 35123. The negated test also turns away NaN before the casts. A position exactly on
    // the upper edge passes it but yields column or row 500, which the second test answers with 0.
    float Get(const VECTOR3& position) const
    {
        if (!(position.x >= min.x && position.x <= max.x && position.y >= min.y &&
              position.y <= max.y))
            return 0.0f;
        const double width = (max.x - min.x) / columns;
        const double height = (max.y - min.y) / rows;
        const auto column = static_cast<unsigned>((position.x - min.x) / width);
        const auto row = static_cast<unsigned>((position.y - min.y) / height);
        if (column >= columns || row >= rows)
            return 0.0f;
        return cells[std::size_t(row) * columns + column];
    }
};

template <class Map>
float Sum(const Map& map, benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state)
    {
        const VECTOR3* p = Positions().data();
        // Hides the pointer's origin from the optimiser, so the sum cannot be worked out once and
        // reused for later iterations.
        benchmark::DoNotOptimize(p);
        for (std::size_t n = 0; n < kQueries; ++n)
            sum += map.GetCellValue(p[n]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kQueries));
    return sum;
}

// Gives the baseline the method name of the real maps, so Sum and CheckAgainst accept it
// unchanged.
struct VectorMap
{
    Baseline baseline;
    float GetCellValue(const VECTOR3& position) const { return baseline.Get(position); }
};

VectorMap MakeBaseline(int q, int k)
{
    VectorMap map;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            map.baseline.cells.push_back(Value(q, i, j, k));
    return map;
}

// Runs before the timed loop. After SkipWithError the loop in Sum does not execute, so a map that
// returns wrong cells yields no time.
template <class Map>
void CheckAgainst(const Map& map, const VectorMap& baseline, benchmark::State& state)
{
    for (const VECTOR3& p : Positions())
        if (map.GetCellValue(p) != baseline.GetCellValue(p))
        {
            state.SkipWithError("the map and the baseline disagree");
            return;
        }
}

void BM_BaselineVector(benchmark::State& state)
{
    // Serves as the baseline of both ratios; the Plot3D map reads another quantity and layer, but
    // from a grid of the same size.
    static const VectorMap map = MakeBaseline(1, 0);
    Sum(map, state);
}
BENCHMARK(BM_BaselineVector)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_SliceMap(benchmark::State& state)
{
    static const auto map = []
    {
        auto m = std::make_unique<CFDSEnvironmentMapSlice>(TheFiles().slice, VECTOR3{0, 0, 0},
                                                           VECTOR3{kExtent, kExtent, 0});
        // The only step is at 1 s, so at 2 s the map is past it.
        m->UpdateCachedData(2.0);
        return m;
    }();
    CheckAgainst(*map, MakeBaseline(1, 0), state);
    Sum(*map, state);
}
BENCHMARK(BM_SliceMap)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_Plot3DMap(benchmark::State& state)
{
    // z span 2 over 2 nodes: layer height 1, so height 1.5 is layer 1.
    static const auto map = []
    {
        auto m = std::make_unique<CFDSEnvironmentMapPlot3D>(
            TheFiles().index, VECTOR3{0, 0, 0}, VECTOR3{kExtent, kExtent, 2.0}, 1.5, "hrrpuv");
        // Time 5 lies between the snapshots at 0 and 10 s. The check expects quantity 5, layer 1.
        m->UpdateCachedData(5.0);
        return m;
    }();
    CheckAgainst(*map, MakeBaseline(5, 1), state);
    Sum(*map, state);
}
BENCHMARK(BM_Plot3DMap)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter;
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    // The first two strings of each row must match the names of the registered functions, and the
    // last number is the target ratio.
    Orvane::Bench::PrintMedianRatios(
        reporter,
        {{"BM_SliceMap", "BM_BaselineVector", "slice map / vector baseline", 3.0},
         {"BM_Plot3DMap", "BM_BaselineVector", "Plot3D map / vector baseline", 10.0}},
        kRepetitions);
    benchmark::Shutdown();
    return 0;
}
