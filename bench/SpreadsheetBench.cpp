// A workbook of 100,000 rows by 10 numbers written through CWorkbook and saved as .xlsx, against
// libxlsxwriter writing the same cells directly (its default mode). Prints the ratio of the median
// times and of the peak memory of one run each in a child process. Target: at most 2 for both.
#include "orvane/platform/Workbook.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include "support/MedianRatio.h"
#include "support/ResolveSymbol.h"

namespace
{

// Writes the same million numbers through CWorkbook and through libxlsxwriter and compares memory,
// then time. main first forks three children, one idle and one per writer, and takes the idle
// one's peak off the other two. It then runs both benchmarks interleaved and divides their median
// wall times. WriteOurs and WriteDirect share one signature, so the timed loops and ChildPeakKiB
// run the same work; both must keep writing equal cells or the ratios lose their meaning.
constexpr int kRows = 100000;
constexpr int kCols = 10;
constexpr int kRepetitions = 5;

// Both must equal the names of the benchmark functions, under which MedianReporter files its
// medians; with another spelling Median returns 0 and no time ratio is printed.
const char* const kOurs = "BM_WorkbookWriteAndSaveXlsx";
const char* const kDirect = "BM_XlsxwriterDirect";

using Orvane::Bench::ResolveSymbol;

// Prefers the memory-backed /dev/shm, which keeps disk speed out of the times. The process id and
// `name` keep files apart; a forked child calls this itself, so its path carries its own id.
std::string Target(const char* name)
{
    const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(folder) + "/orvane-bench-" + std::to_string(::getpid()) + "-" + name +
           ".xlsx";
}

bool WriteOurs(const std::string& path)
{
    using namespace Orvane::Platform;
    CWorkbook* book = xlCreateXMLBookA();
    CWorksheet* sheet = book->addSheet("Data");
    CCellFormat* format = book->addFormat();
    format->setNumFormat(NUMFORMAT_NUMBER_D2);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            sheet->writeNum(row, col, row * 0.5 + col, format);
    const bool saved = book->save(path.c_str());
    book->release();
    return saved;
}

bool WriteDirect(const std::string& path)
{
    // The statics look each function up once, on the first call, so later rounds pay only for
    // calls through pointers. A missing symbol throws, which in a forked child ends in an abort
    // and so in -1 from ChildPeakKiB.
    static auto* newWorkbook = ResolveSymbol<decltype(workbook_new)>("workbook_new");
    static auto* addWorksheet =
        ResolveSymbol<decltype(workbook_add_worksheet)>("workbook_add_worksheet");
    static auto* addFormat = ResolveSymbol<decltype(workbook_add_format)>("workbook_add_format");
    static auto* setNumFormat =
        ResolveSymbol<decltype(format_set_num_format_index)>("format_set_num_format_index");
    static auto* writeNumber =
        ResolveSymbol<decltype(worksheet_write_number)>("worksheet_write_number");
    static auto* close = ResolveSymbol<decltype(workbook_close)>("workbook_close");
    lxw_workbook* workbook = newWorkbook(path.c_str());
    lxw_worksheet* sheet = addWorksheet(workbook, "Data");
    lxw_format* format = addFormat(workbook);
    setNumFormat(format, 2);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            writeNumber(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                        row * 0.5 + col, format);
    // Closing assembles and writes the .xlsx and also frees the workbook with its sheet and
    // format, so none of these pointers may be used afterwards.
    return close(workbook) == LXW_NO_ERROR;
}

void BM_WorkbookWriteAndSaveXlsx(benchmark::State& state)
{
    const std::string path = Target("ours");
    for (auto _ : state)
    {
        bool saved = WriteOurs(path);
        benchmark::DoNotOptimize(saved);
        if (!saved)
            state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_WorkbookWriteAndSaveXlsx)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_XlsxwriterDirect(benchmark::State& state)
{
    const std::string path = Target("direct");
    for (auto _ : state)
    {
        bool saved = WriteDirect(path);
        benchmark::DoNotOptimize(saved);
        if (!saved)
            state.SkipWithError("save failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_XlsxwriterDirect)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

/// The peak resident memory (KiB) of a child process that runs one write and save, minus that of
/// a child that does nothing, so that the program's own pages do not count.
long ChildPeakKiB(bool (*work)(const std::string&), const char* name)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        const std::string path = Target(name);
        const bool saved = work ? work(path) : true;
        std::remove(path.c_str());
        // _Exit skips exit handlers and the flush of stdio buffers copied from the parent, so no
        // output appears twice. The exit code carries the result back.
        std::_Exit(saved ? 0 : 1);
    }
    int status = 0;
    struct rusage usage = {};
    // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would mix in earlier ones. A
    // failed fork, a death by signal and a failed save all give -1.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    // Memory first: the children must start from this process before the runs grew its heap.
    const long base = ChildPeakKiB(nullptr, "none");
    const long mine = ChildPeakKiB(WriteOurs, "ours-memory");
    const long theirs = ChildPeakKiB(WriteDirect, "direct-memory");
    // Rejects the -1 of a failed child and a zero divisor. With base 9000, mine 59000 and theirs
    // 34000, the line shows 50000, 25000 and ratio 2.00.
    if (base >= 0 && mine > base && theirs > base)
        std::printf(
            "peak memory: CWorkbook %ld KiB, libxlsxwriter %ld KiB, ratio %.2f (target <= 2.0)\n",
            mine - base, theirs - base,
            static_cast<double>(mine - base) / static_cast<double>(theirs - base));
    // Real time is chosen here to match UseRealTime on both benchmarks.
    Orvane::Bench::MedianReporter reporter(true);
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double ours = reporter.Median(kOurs);
    const double direct = reporter.Median(kDirect);
    if (ours > 0.0 && direct > 0.0)
        std::printf("ratio time CWorkbook/libxlsxwriter (medians of %d): %.2f (target <= 2.0)\n",
                    kRepetitions, ours / direct);
    benchmark::Shutdown();
    return 0;
}
