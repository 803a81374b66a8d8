// A list report of 12 columns written as a workbook (the list shape, from a screen's grid to the
// file), against a raw libxlsxwriter writer in constant-memory mode that writes the same
// cells from the same grid with one shared format, in the same run, at 100,000 and 400,000 rows.
// Each side runs in a process of its own, so each peak is its own. Targets: the workbook's own
// memory (the process's peak beyond what it held once the grid was built) flat from 100,000 to
// 400,000 rows, within 10%; the time is reported beside the raw writer's ("ratio").
#include "bench/measure.h"
#include "desk/printing/excelexport.h"
#include "desk/printing/gridtable.h"
#include "desk/printing/ui/gridsource.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using desk::printing::GridTable;

constexpr int kColumns = 12;
constexpr int kFirstNumberColumn = 8;   // working hours, overtime, days and the two amounts

// Columns as a list screen has them: keys, names, dates, times, counts and amounts; the last
// grid column is the narrow filler.
GridTable workbookBenchGrid(int rows)
{
    GridTable grid(kColumns + 1, rows);
    const char *captions[kColumns] = {"사번", "성명", "부서", "직위", "입사일", "출근", "퇴근",
                                      "근무시간", "연장", "일수", "기본급", "수당"};
    const double widths[kColumns] = {8, 10, 12, 8, 11, 7, 7, 8, 6, 5, 12, 10};
    for (int c = 1; c <= kColumns; ++c) {
        grid.setColWidth(c, widths[c - 1]);
        grid.setText(c, 0, QString::fromUtf8(captions[c - 1]));
        grid.cell(c, 1).hAlign = c >= 8 ? desk::printing::AlignRight : desk::printing::AlignLeft;
    }
    grid.setColWidth(kColumns + 1, 2);
    for (int r = 1; r <= rows; ++r) {
        grid.setRow(r, {QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("사원%1").arg(r),
                        QStringLiteral("부서%1").arg(r % 17), QStringLiteral("대리"),
                        QStringLiteral("2020-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10,
                                                                                                 QLatin1Char('0')),
                        QStringLiteral("08:%1").arg(r % 60, 2, 10, QLatin1Char('0')), QStringLiteral("18:00"),
                        QString::number(8 + r % 3), QStringLiteral("1.5"), QString::number(20 + r % 3),
                        QString::number(2000000 + 1000 * (r % 500)), QString::number(50000 + r % 7)});
        grid.cell(kColumns + 1, r).back = r % 5 == 0 ? 0xF0F0F0 : 0xFFFFFF;
        if (r % 9 == 0)
            grid.cell(2, r).fore = 0x0000FF;
    }
    return grid;
}

// The list as a screen holds it: the bench's values in the program's grid, read by the export
// as it writes.
void fillScreenGrid(platform::ui::Grid &screen, const GridTable &values)
{
    screen.setMaxCols(values.maxCols());
    for (int c = 1; c <= values.maxCols(); ++c) {
        screen.setColWidth(c, values.colWidth(c));
        screen.setText(c, 0, values.text(c, 0));
    }
    std::vector<std::vector<QString>> rows(std::size_t(values.maxRows()));
    for (int r = 1; r <= values.maxRows(); ++r)
        for (int c = 1; c <= values.maxCols(); ++c)
            rows[std::size_t(r - 1)].push_back(values.text(c, r));
    screen.setRows(std::move(rows));
    // The export takes a column's alignment from its first row.
    for (int c = kFirstNumberColumn; c <= kColumns && values.maxRows() > 0; ++c)
        screen.setAlignment(c, 1, Qt::AlignRight | Qt::AlignVCenter);
    for (int r = 1; r <= values.maxRows(); ++r) {
        if (values.cell(kColumns + 1, r).back != 0xFFFFFF)
            screen.setBackColor(kColumns + 1, r, QColor(QRgb(values.cell(kColumns + 1, r).back)));
        if (values.cell(2, r).fore != 0)
            screen.setForeColor(2, r, QColor(QRgb(values.cell(2, r).fore)));
    }
}

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:").
long statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// Starts the resident high-water mark (VmHWM) again from the resident size now, after handing
// the free memory back, so that what the writer takes shows as new resident pages.
void resetResidentPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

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
    fillScreenGrid(screen, workbookBenchGrid(rows));
    const GridTable grid = desk::printing::viewOf(screen);
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    resetResidentPeak();
    const long withGrid = statusKilobytes("VmRSS:");
    const double seconds =
        std::strcmp(side, "raw") == 0 ? writeRawWorkbook(grid, path) : writeReportWorkbook(grid, path);
    const double ownMb = double(statusKilobytes("VmHWM:") - withGrid) / 1024.0;
    std::printf("%f %f %f\n", seconds, benchmeasure::peakMegabytes(), ownMb);
    return 0;
}

std::string selfPath;

struct SideRun {
    double seconds = 0;
    double peakMb = 0;
    double ownMb = 0;   // beyond the grid
};

SideRun runSide(const char *side, int rows)
{
    const std::string command = selfPath + " --side=" + side + " --rows=" + std::to_string(rows);
    FILE *child = popen(command.c_str(), "r");
    SideRun run;
    if (!child || std::fscanf(child, "%lf %lf %lf", &run.seconds, &run.peakMb, &run.ownMb) != 3)
        std::abort();
    pclose(child);
    return run;
}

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
    if (argc == 3 && std::strncmp(argv[1], "--side=", 7) == 0 && std::strncmp(argv[2], "--rows=", 7) == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runWorkbookBenchChild(argv[1] + 7, std::atoi(argv[2] + 7));
    }
    selfPath = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
