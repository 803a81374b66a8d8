// A list report of 12 columns written as a workbook (the list shape, from a screen's grid to the
// file), against a raw libxlsxwriter writer in constant-memory mode that writes the same
// cells from the same grid with one shared format, in the same run, at 100,000 and 400,000 rows.
// Each side runs in a process of its own, so each peak is its own. Targets: the workbook's own
// memory (the process's peak beyond what it held once the grid was built) flat from 100,000 to
// 400,000 rows, within 10%; the time is reported beside the raw writer's ("ratio").
#include "bench/listgrid.h"
#include "bench/measure.h"
#include "bench/sides.h"
#include "desk/printing/excelexport.h"
#include "desk/printing/gridtable.h"
#include "desk/printing/ui/gridsource.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using desk::printing::GridTable;

using benchlist::kColumns;
using benchlist::kFirstNumberColumn;

// The report as the program writes it.
double writeReportWorkbook(const GridTable &grid, const QString &path)
{
    const double start = benchmeasure::cpuSeconds();
    desk::printing::ExcelReport report;
    report.title = QStringLiteral("사원목록");
    report.keyColumns = 1;
    QString error;
    if (!desk::printing::writeReport(desk::printing::listSheet(grid, report), path, &error))
        std::abort();
    return benchmeasure::cpuSeconds() - start;
}

// The same cells straight through libxlsxwriter with one format for all of them: the columns
// known to hold numbers as numbers (below the header row), the others as text.
double writeRawWorkbook(const GridTable &grid, const QString &path)
{
    const double start = benchmeasure::cpuSeconds();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *format = workbook_add_format(wb);
    format_set_font_size(format, 9);
    format_set_border(format, LXW_BORDER_THIN);
    for (int c = 1; c <= kColumns; ++c)
        worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), grid.colWidth(c), format);
    for (int r = 0; r <= grid.maxRows(); ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const QString text = grid.text(c, r);
            if (r > 0 && c >= kFirstNumberColumn)
                worksheet_write_number(ws, lxw_row_t(r + 6), lxw_col_t(c - 1), text.toDouble(), format);
            else
                worksheet_write_string(ws, lxw_row_t(r + 6), lxw_col_t(c - 1), text.toUtf8().constData(), format);
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        std::abort();
    return benchmeasure::cpuSeconds() - start;
}

// In a child process: fills a screen's grid, writes one side from it (the report as the program
// exports a screen, through a view of the grid; the raw writer from the grid's texts) and prints
// its seconds, its peak and the peak beyond what the process held once the grid was filled.
int runWorkbookBenchChild(const char *side, int rows)
{
    QTemporaryDir dir;
    platform::ui::Grid screen;
    benchlist::fillScreenGrid(screen, benchlist::listGrid(rows));
    const GridTable grid = desk::printing::viewOf(screen);
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    return benchsides::measure([&] {
        return std::strcmp(side, "raw") == 0 ? writeRawWorkbook(grid, path) : writeReportWorkbook(grid, path);
    });
}

using benchsides::runSide;
using benchsides::SideRun;

// The workbook's own memory at rows: the median of three runs, since a megabyte or so moves
// with where the allocator finds room.
double ownMegabytes(int rows)
{
    std::vector<double> own;
    for (int i = 0; i < 3; ++i)
        own.push_back(runSide("report", rows).ownMb);
    return benchmeasure::median(own);
}

// The report and the raw writer at rows; at more than 100,000 rows also the workbook's own
// memory against that at 100,000.
void BM_ListWorkbook(benchmark::State &state)
{
    const int rows = int(state.range(0));
    double report = 0, raw = 0;
    std::vector<double> reportOwn, rawOwn, reportPeak, rawPeak;
    for (auto _ : state) {
        const SideRun r = runSide("report", rows);
        const SideRun w = runSide("raw", rows);
        report += r.seconds;
        raw += w.seconds;
        reportOwn.push_back(r.ownMb);
        rawOwn.push_back(w.ownMb);
        reportPeak.push_back(r.peakMb);
        rawPeak.push_back(w.peakMb);
    }
    state.counters["cells"] = double(rows) * kColumns;
    state.counters["workbook_cpu_s"] = report / double(state.iterations());
    state.counters["raw_cpu_s"] = raw / double(state.iterations());
    state.counters["ratio"] = report / raw;
    state.counters["peak_mb"] = benchmeasure::median(reportPeak);
    state.counters["raw_peak_mb"] = benchmeasure::median(rawPeak);
    state.counters["workbook_own_mb"] = benchmeasure::median(reportOwn);
    state.counters["raw_own_mb"] = benchmeasure::median(rawOwn);
    if (rows != 100000)
        state.counters["own_mb_vs_100k"] = benchmeasure::median(reportOwn) / ownMegabytes(100000);
}
BENCHMARK(BM_ListWorkbook)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsides::main(argc, argv, runWorkbookBenchChild);
}
