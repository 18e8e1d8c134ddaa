// The direct spreadsheet writer's per-cell cost with column fitting on (numbers and texts across
// ten columns), against the same cells put straight into the workbook layer with a fixed format.
// Prints the nanoseconds per cell and the ratio of the medians. Target: at most 300 ns per cell.
#include "orvane/io/OrvnFileWriterLibXLDirect.h"
#include "orvane/platform/Workbook.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "support/MedianRatio.h"

namespace
{

// Times one row of ten cells per iteration, once through the file writer and once through the
// workbook layer, with the same values in both. Each benchmark goes back to row 0 after 20,000
// rows, so the sheet stops growing however many iterations run. main divides the median time of a
// row by the column count to get the cost of a cell.
constexpr int kColumns = 10;
constexpr int kRowsPerPass = 20000;
constexpr int kRepetitions = 7;

const char* const kWriter = "BM_DirectWriterFitted";
const char* const kLayer = "BM_WorkbookLayerCells";

void BM_DirectWriterFitted(benchmark::State& state)
{
    Orvane::Utility::FileWriters::COrvnFileWriterLibXLDirect writer("bench.xlsx");
    writer.AddWorksheet("Data", true);
    int row = 0;
    for (auto _ : state)
    {
        writer.Write(row * 0.5);
        writer.Write(row);
        writer.Write("label", false);
        // Three cells are already written, so columns 3 to 9 bring the row to ten; column 3 of row
        // 3 gets 3.75 + 3 = 6.75.
        for (int col = 3; col < kColumns; ++col)
            writer.Write(col * 1.25 + row);
        writer.NewLine();
        // After row 19999 the counter reaches 20000, and both it and the writer's own position go
        // back; resetting `row` alone would let the sheet grow on.
        if (++row == kRowsPerPass)
        {
            row = 0;
            writer.SetCurrentCell(0u, 0u);
        }
    }
    benchmark::DoNotOptimize(writer.GetCurrentRowMax());
    state.SetItemsProcessed(state.iterations() * kColumns);
}

void BM_WorkbookLayerCells(benchmark::State& state)
{
    using namespace Orvane::Platform;
    CWorkbook* book = xlCreateXMLBookA();
    CWorksheet* sheet = book->addSheet("Data");
    CCellFormat* format = book->addFormat();
    format->setNumFormat(NUMFORMAT_NUMBER_D2);
    int row = 0;
    for (auto _ : state)
    {
        sheet->writeNum(row, 0, row * 0.5, format);
        sheet->writeNum(row, 1, row, format);
        sheet->writeStr(row, 2, "label", format);
        for (int col = 3; col < kColumns; ++col)
            sheet->writeNum(row, col, col * 1.25 + row, format);
        if (++row == kRowsPerPass)
            row = 0;
    }
    benchmark::DoNotOptimize(sheet->lastRow());
    book->release();
    state.SetItemsProcessed(state.iterations() * kColumns);
}

// No unit is set, so times come in the default nanoseconds, which the lines printed by main rely
// on.
BENCHMARK(BM_DirectWriterFitted)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorkbookLayerCells)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Orvane::Bench::MedianReporter reporter;
    if (!Orvane::Bench::RunInterleaved(argc, argv, reporter))
        return 1;
    const double writer = reporter.Median(kWriter);
    const double layer = reporter.Median(kLayer);
    // Median gives 0 for a benchmark that a filter left out, so this also guards the division. A
    // row of 1500 ns prints as 150.0 ns per cell.
    if (writer > 0.0 && layer > 0.0)
    {
        std::printf("direct writer, fitting on: %.1f ns per cell (target <= 300)\n",
                    writer / kColumns);
        std::printf("workbook layer alone:      %.1f ns per cell\n", layer / kColumns);
        std::printf("ratio of medians (writer / layer): %.2f\n", writer / layer);
    }
    return 0;
}
