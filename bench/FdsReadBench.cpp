// Reading FDS slice and Plot3D files from a warm page cache, against a plain read() of the same
// bytes; prints the throughput of each reader as a share of the plain read. Target: >= 0.3.
#include "orvane/imported/FDSPlot3DFileReader.h"
#include "orvane/imported/FDSSliceFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

// Each median printed by main is taken over this many runs. Being odd, 9 has a middle run, so no
// two values need averaging.
constexpr int kRepetitions = 9;
constexpr int kSliceSide = 200;
constexpr int kSliceSteps = 200;
constexpr int kQx = 100, kQy = 100, kQz = 50;

// Writes one Fortran-style unformatted record: the payload between two copies of its byte count,
// in the machine's byte order. A 4-byte time therefore takes 12 bytes on disk.
void Record(std::FILE* f, const void* payload, std::int32_t bytes)
{
    std::fwrite(&bytes, 4, 1, f);
    std::fwrite(payload, 1, static_cast<std::size_t>(bytes), f);
    std::fwrite(&bytes, 4, 1, f);
}

std::string Folder()
{
    // The static runs the lambda once, so both files and the final clean-up share one folder.
    // mkdtemp fills in the X characters in place, hence the writable array.
    static const std::string folder = []
    {
        char pattern[] = "/tmp/orvane-fds-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

const std::string& SliceFile()
{
    static const std::string path = []
    {
        const std::string p = Folder() + "/bench.sf";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        char text[30];
        for (const char* t : {"TEMPERATURE", "temp", "C"})
        {
            // 29 padded characters plus the terminating zero fill the 30-byte buffer exactly, and
            // the zero is written as part of the record.
            std::snprintf(text, sizeof text, "%-29s", t);
            Record(f, text, 30);
        }
        // Inclusive index bounds: 0 to 199 in two directions and only 3 in the third, so each step
        // is a flat plane of 200 * 200 = 40,000 floats, or 160,000 bytes.
        const std::int32_t bounds[6] = {0, kSliceSide - 1, 0, kSliceSide - 1, 3, 3};
        Record(f, bounds, sizeof bounds);
        std::vector<float> values(kSliceSide * kSliceSide);
        for (int s = 0; s < kSliceSteps; ++s)
        {
            // Times run from 0 to about 19.9 and are never negative, so none can be mistaken for
            // the -1 that ends the loop in BM_SliceReader.
            const float time = 0.1f * static_cast<float>(s);
            Record(f, &time, 4);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = static_cast<float>((i * 7 + static_cast<std::size_t>(s)) % 1000);
            Record(f, values.data(), static_cast<std::int32_t>(values.size() * 4));
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

const std::string& Plot3DFile()
{
    static const std::string path = []
    {
        const std::string p = Folder() + "/bench.q";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        const std::int32_t dims[3] = {kQx, kQy, kQz};
        Record(f, dims, sizeof dims);
        const float zeros[4] = {};
        Record(f, zeros, sizeof zeros);
        // Five values for each of 100 * 100 * 50 points give 2,500,000 floats. They go out as one
        // record of 10,000,000 bytes, well within the 32-bit length field.
        std::vector<float> values(std::size_t(5) * kQx * kQy * kQz);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(i % 977);
        Record(f, values.data(), static_cast<std::int32_t>(values.size() * 4));
        std::fclose(f);
        return p;
    }();
    return path;
}

std::int64_t PlainRead(const std::string& path)
{
    // The 1 MiB buffer is static, so its allocation and first page faults are not paid again on
    // each pass.
    static std::vector<char> buffer(1 << 20);
    const int fd = open(path.c_str(), O_RDONLY);
    std::int64_t total = 0;
    // Stops at end of file (0) or on an error (-1). The sum is the file size, which the reader
    // benchmarks use as their byte count.
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
    {
        benchmark::DoNotOptimize(buffer.data());
        total += got;
    }
    close(fd);
    return total;
}

// The baseline: the same bytes through read() into one buffer.
template <const std::string& (*File)()>
void RunPlainRead(benchmark::State& state)
{
    // The first call writes the file, so it has to stay ahead of the timed loop.
    const std::string& path = File();
    std::int64_t bytes = 0;
    for (auto _ : state)
        bytes += PlainRead(path);
    state.SetBytesProcessed(bytes);
}

void BM_PlainReadSlice(benchmark::State& state)
{
    RunPlainRead<SliceFile>(state);
}
BENCHMARK(BM_PlainReadSlice)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_SliceReader(benchmark::State& state)
{
    const std::string& path = SliceFile();
    CFloatCellStorageManager store;
    store.SetDimensions(VECTOR3{kSliceSide, kSliceSide, 0.0});
    std::int64_t steps = 0;
    for (auto _ : state)
    {
        // A fresh reader per iteration puts opening the file and parsing the header inside the
        // timing, just as PlainRead opens the file on each pass. The store is reused.
        CFDSSliceFileReader reader(path);
        reader.ReadHeader();
        for (float t; (t = reader.ReadTimestep(store)) != -1.0f;)
        {
            benchmark::DoNotOptimize(t);
            ++steps;
        }
        benchmark::DoNotOptimize(reader.GetTimeStepMaxValue());
    }
    // Each pass must deliver all 200 steps. A reader that stopped early would otherwise look fast.
    if (steps != state.iterations() * kSliceSteps)
        state.SkipWithError("the slice reader missed steps");
    // This extra read runs after the timed loop and only supplies the file size, so both sides
    // report throughput over the same bytes.
    state.SetBytesProcessed(state.iterations() * PlainRead(path));
}
BENCHMARK(BM_SliceReader)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_PlainReadPlot3D(benchmark::State& state)
{
    RunPlainRead<Plot3DFile>(state);
}
BENCHMARK(BM_PlainReadPlot3D)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_Plot3DGridReader(benchmark::State& state)
{
    const std::string& path = Plot3DFile();
    CGrid3D<CFDSPlot3DDataPoint> grid;
    for (auto _ : state)
    {
        CFDSPlot3DFileReader reader(path);
        reader.ReadData(grid);
        // Uses the fifth value of the last grid point, so the compiler must treat the loaded grid
        // as needed.
        benchmark::DoNotOptimize(grid.GetAt(kQx - 1, kQy - 1, kQz - 1).m_values[4]);
    }
    if (grid.GetZSize() != kQz)
        state.SkipWithError("the Plot3D reader read no grid");
    state.SetBytesProcessed(state.iterations() * PlainRead(path));
}
BENCHMARK(BM_Plot3DGridReader)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter;
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    // The strings must equal the registered function names, because the medians are looked up by
    // name.
    const struct
    {
        const char* label;
        const char* ours;
        const char* baseline;
    } pairs[] = {{"slice reader / plain read", "BM_SliceReader", "BM_PlainReadSlice"},
                 {"Plot3D grid reader / plain read", "BM_Plot3DGridReader", "BM_PlainReadPlot3D"}};
    for (const auto& pair : pairs)
    {
        const double ours = reporter.Median(pair.ours);
        const double baseline = reporter.Median(pair.baseline);
        // Both sides process the same bytes, so throughput is the inverse of time and the baseline
        // goes on top: 3 ms against 6 ms prints 0.50. A pair without two positive medians prints
        // nothing.
        if (ours > 0.0 && baseline > 0.0)
            std::printf("throughput %s (medians of %d): %.2f (target >= 0.3)\n", pair.label,
                        kRepetitions, baseline / ours);
    }
    // The files go first, since remove() deletes a directory only when it is empty. If a filter
    // skipped a file's benchmarks, the path call here creates that file just before it is removed.
    std::remove(SliceFile().c_str());
    std::remove(Plot3DFile().c_str());
    std::remove(Folder().c_str());
    benchmark::Shutdown();
    return 0;
}
