// Loading 10,000,000 integers from the portable layout through PortableBinaryIArchive against the
// serialization library's own binary_iarchive loading the same values from its native layout;
// prints the ratio of the medians. Target: ratio <= 1.5.
#include "orvane/io/PortableBinaryIArchive.h"
#include "orvane/io/tests/PortableBinaryIArchiveTestWriter.h"

#include <benchmark/benchmark.h>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>

#include <cstdint>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/MedianRatio.h"

namespace
{

// Large enough that constructing the archive and reading its header hardly weigh in the time per
// load.
constexpr std::size_t kCount = 10000000;
constexpr int kRepetitions = 9;
const char* const kOurs = "BM_PortableArchiveLoadInts";
const char* const kBaseline = "BM_BaselineBinaryIArchiveLoadInts";

// Reads straight from bytes in memory, so neither side pays for copying its input.
class MemoryBuffer : public std::streambuf
{
public:
    // The get area points into the string itself, so the string must outlive the buffer. The cast
    // only satisfies setg; no put area is set, so nothing is written through it.
    explicit MemoryBuffer(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

struct Inputs
{
    std::vector<int> values;
    // Wider than int because the total can exceed it: ten million values near 2^31 add up to about
    // 2.1e16, still far below the 64-bit limit.
    std::int64_t sum = 0;
    std::string portable;
    std::string native;
};

const Inputs& Data()
{
    // Built once and shared, so both layouts hold the same values. The benchmarks call Data()
    // before LoadAll starts its loop, which keeps the building out of the timing.
    static const Inputs inputs = []
    {
        Inputs in;
        // The fixed seed repeats the same values on every run.
        std::mt19937 random(42);
        in.values.reserve(kCount);
        for (std::size_t i = 0; i < kCount; ++i)
        {
            // Counts and ids are mostly small; some values need every byte, some are negative.
            const unsigned pick = random() % 8;
            // Picks 0 to 4 give 0..299, 5 and 6 give -50000..49999, and 7 gives any int, shares of
            // 5, 2 and 1 in 8. With pick 5 and a remainder of 12 the value is -49988.
            const int v = pick < 5   ? static_cast<int>(random() % 300)
                          : pick < 7 ? static_cast<int>(random() % 100000) - 50000
                                     : static_cast<int>(random());
            in.values.push_back(v);
            in.sum += v;
        }
        {
            Orvane::Test::PortableTestWriter writer(in.portable, false);
            for (const int v : in.values)
                writer.Integer(v);
        }
        std::ostringstream out;
        {
            // The inner scope destroys the archive before out.str() is read, so all it wrote has
            // reached the stream.
            boost::archive::binary_oarchive writer(out);
            for (const int v : in.values)
                writer << v;
        }
        in.native = out.str();
        return in;
    }();
    return inputs;
}

// Archive must be constructible from a stream buffer, flags and a third number. Both sides run
// through this one loop, so they differ only in the archive type and the bytes.
template <class Archive>
void LoadAll(benchmark::State& state, const std::string& bytes, std::int64_t expected)
{
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        // An archive reads its input once from front to back, so each iteration needs a new buffer
        // and archive.
        MemoryBuffer buffer(bytes);
        Archive archive(buffer, boost::archive::no_codecvt, 0);
        // Reset on each pass, so that after the loop it holds the sum of one pass and can be
        // compared with expected.
        sum = 0;
        for (std::size_t i = 0; i < kCount; ++i)
        {
            int v = 0;
            archive >> v;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Checked outside the timing; a wrong decoding would otherwise be reported as a valid speed.
    if (sum != expected)
        state.SkipWithError("the loaded values differ from the written ones");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

// binary_iarchive's constructor takes no data model.
class NativeArchive : public boost::archive::binary_iarchive
{
public:
    NativeArchive(std::streambuf& buffer, unsigned int flags, unsigned int /*dataModel*/)
        : boost::archive::binary_iarchive(buffer, flags)
    {
    }
};

void BM_BaselineBinaryIArchiveLoadInts(benchmark::State& state)
{
    LoadAll<NativeArchive>(state, Data().native, Data().sum);
}
BENCHMARK(BM_BaselineBinaryIArchiveLoadInts)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_PortableArchiveLoadInts(benchmark::State& state)
{
    LoadAll<PortableBinaryIArchive>(state, Data().portable, Data().sum);
}
BENCHMARK(BM_PortableArchiveLoadInts)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The portable side is divided by the native one, so at the 1.5 target a native load of 40 ms
    // allows 60 ms.
    return Orvane::Bench::RunAndPrintMedianRatio(
        argc, argv, kOurs, kBaseline, "portable archive / binary_iarchive", kRepetitions, 1.5);
}
