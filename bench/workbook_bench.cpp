// A list report of 10,000 rows of 12 columns written as a workbook (the list shape, from the
// grid's values to the file), against a raw libxlsxwriter writer in constant-memory mode that
// writes the same cells from the same grid in the same run (target: within 2.5 times, peak
// memory under 50 MB). Each side runs in a process of its own, so each peak is its own.
#include "desk/printing/excelexport.h"
#include "desk/printing/gridtable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using desk::printing::GridTable;

constexpr int kRows = 10000;
constexpr int kColumns = 12;
constexpr int kFirstNumberColumn = 8;   // working hours, overtime, days and the two amounts

// Columns as a list screen has them: keys, names, dates, times, counts and amounts; the last
// grid column is the narrow filler.
GridTable workbookBenchGrid()
{
    GridTable grid(kColumns + 1, kRows);
    const char *captions[kColumns] = {"사번", "성명", "부서", "직위", "입사일", "출근", "퇴근",
                                      "근무시간", "연장", "일수", "기본급", "수당"};
    const double widths[kColumns] = {8, 10, 12, 8, 11, 7, 7, 8, 6, 5, 12, 10};
    for (int c = 1; c <= kColumns; ++c) {
        grid.setColWidth(c, widths[c - 1]);
        grid.setText(c, 0, QString::fromUtf8(captions[c - 1]));
        grid.cell(c, 1).hAlign = c >= 8 ? desk::printing::AlignRight : desk::printing::AlignLeft;
    }
    grid.setColWidth(kColumns + 1, 2);
    for (int r = 1; r <= kRows; ++r) {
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

// Processor time rather than the wall clock: the two sides run one after the other, and a busy
// machine would otherwise charge one of them for the other programs' work.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The report as the program writes it.
double writeReportWorkbook(const GridTable &grid, const QString &path)
{
    const double start = cpuSeconds();
    desk::printing::ExcelReport report;
    report.title = QStringLiteral("사원목록");
    report.keyColumns = 1;
    QString error;
    if (!desk::printing::writeReport(desk::printing::listSheet(grid, report), path, &error))
        std::abort();
    return cpuSeconds() - start;
}

// The same cells straight through libxlsxwriter: the columns known to hold numbers as numbers
// (below the header row), the others as text, a format per column.
double writeRawWorkbook(const GridTable &grid, const QString &path)
{
    const double start = cpuSeconds();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *formats[kColumns + 1] = {};
    for (int c = 1; c <= kColumns; ++c) {
        formats[c] = workbook_add_format(wb);
        format_set_font_size(formats[c], 9);
        format_set_border(formats[c], LXW_BORDER_THIN);
        worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), grid.colWidth(c), formats[c]);
    }
    for (int r = 0; r <= grid.maxRows(); ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const QString &text = grid.cell(c, r).text;
            if (r > 0 && c >= kFirstNumberColumn)
                worksheet_write_number(ws, lxw_row_t(r + 6), lxw_col_t(c - 1), text.toDouble(), formats[c]);
            else
                worksheet_write_string(ws, lxw_row_t(r + 6), lxw_col_t(c - 1), text.toUtf8().constData(), formats[c]);
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        std::abort();
    return cpuSeconds() - start;
}

// In a child process: builds the grid, writes one side and prints its seconds and peak.
int runWorkbookBenchChild(const char *side)
{
    QTemporaryDir dir;
    const GridTable grid = workbookBenchGrid();
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    const double seconds = std::strcmp(side, "raw") == 0 ? writeRawWorkbook(grid, path) : writeReportWorkbook(grid, path);
    std::printf("%f %ld\n", seconds, peakKilobytes());
    return 0;
}

std::string selfPath;

void runSide(const char *side, double &seconds, double &peakMb)
{
    const std::string command = selfPath + " --side=" + side;
    FILE *child = popen(command.c_str(), "r");
    long peakKb = -1;
    if (!child || std::fscanf(child, "%lf %ld", &seconds, &peakKb) != 2)
        std::abort();
    pclose(child);
    peakMb = double(peakKb) / 1024.0;
}

void BM_ListWorkbook(benchmark::State &state)
{
    double report = 0, raw = 0, reportPeak = 0, rawPeak = 0;
    for (auto _ : state) {
        double seconds = 0;
        runSide("report", seconds, reportPeak);
        report += seconds;
        runSide("raw", seconds, rawPeak);
        raw += seconds;
    }
    state.counters["cells"] = double(kRows) * kColumns;
    state.counters["workbook_cpu_s"] = report / double(state.iterations());
    state.counters["raw_cpu_s"] = raw / double(state.iterations());
    state.counters["ratio"] = report / raw;
    state.counters["peak_mb"] = reportPeak;
    state.counters["raw_peak_mb"] = rawPeak;
}
BENCHMARK(BM_ListWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--side=", 7) == 0)
        return runWorkbookBenchChild(argv[1] + 7);
    selfPath = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
