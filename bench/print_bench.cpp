// A list of 12 columns printed into a PDF file as a screen prints it, at 10,000 and 40,000
// rows: through the preview's "Print" (printView, the preview window, its print button) and
// straight to the printer (printGridToPrinter), against a plain PDF writer that draws the same
// cells of the same grid, a page of 32 rows at a time, with no page model. Each side runs in a
// process of its own, so each peak is its own. Targets: each print-out's own memory (the
// process's peak beyond what it held once the screen's grid was filled) flat from 10,000 to
// 40,000 rows within 10% (own_mb_vs_10k); the time is reported beside the plain writer's
// ("ratio"). Run on the offscreen platform.
#include "bench/listgrid.h"
#include "bench/measure.h"
#include "bench/sides.h"
#include "desk/printing/ui/printing.h"
#include "platform/print/page.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using benchlist::kColumns;

const desk::printing::PrintRequest kRequest{QStringLiteral("사원목록"),
                                            {QStringLiteral("재직구분"), QStringLiteral("부서구분"),
                                             QStringLiteral("사원구분")},
                                            {QStringLiteral("재직"), QStringLiteral("전체"), QStringLiteral("전체")},
                                            desk::printing::HeaderVariant::Keyed};

// Every print goes into path.
void printInto(const QString &path)
{
    platform::print::setPrinterChooser([path](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
}

// The preview opened on the list, as a screen opens it, and its "Print" clicked.
void printThroughPreview(const platform::ui::Grid &grid, const QString &path)
{
    printInto(path);
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *view = QApplication::activeModalWidget()) {
            if (auto *print = view->findChild<QToolButton *>(QStringLiteral("cmdPrint"))) {
                clicked = true;
                print->click();
            }
        }
    });
    desk::printing::printView(nullptr, grid, kRequest);
    if (!clicked)
        std::abort();
}

void printDirect(const platform::ui::Grid &grid, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printInto(path);
    if (!desk::printing::choosePrinter(nullptr, printer))
        std::abort();
    const desk::printing::DirectRequest request{kRequest.title, kRequest.labels, kRequest.values};
    if (!desk::printing::printGridToPrinter(grid, request, printer))
        std::abort();
}

// The same cells drawn by a plain PDF writer: a header row and 32 rows a page, each cell's text
// at its column's left edge, a line under each row.
void printPlain(const platform::ui::Grid &grid, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(1200);
    QPainter painter(&writer);
    painter.setFont(platform::print::pageFont(8, false));
    const double pxPerMm = writer.resolution() / 25.4;
    constexpr int kRowsPerPage = 32;
    const auto drawRow = [&](int r, double y) {
        double x = 4;
        for (int c = 1; c <= kColumns; ++c) {
            painter.drawText(QPointF(x * pxPerMm, (y + 4) * pxPerMm), grid.text(c, r));
            x += grid.colWidth(c) * 2.5;
        }
        painter.drawLine(QPointF(4 * pxPerMm, (y + 5) * pxPerMm), QPointF(x * pxPerMm, (y + 5) * pxPerMm));
    };
    for (int first = 1; first <= grid.maxRows(); first += kRowsPerPage) {
        if (first > 1)
            writer.newPage();
        drawRow(0, 20);
        for (int r = first; r < first + kRowsPerPage && r <= grid.maxRows(); ++r)
            drawRow(r, 20 + 5 * (r - first + 1));
    }
    painter.end();
}

// In a child process: fills a screen's grid, prints it by one side and prints its seconds, its
// peak and the peak beyond what the process held once the grid was filled.
int runPrintBenchChild(const char *side, int rows)
{
    QTemporaryDir dir;
    platform::ui::Grid screen;
    benchlist::fillScreenGrid(screen, benchlist::listGrid(rows));
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    const int result = benchsides::measure([&] {
        const double start = benchmeasure::cpuSeconds();
        if (std::strcmp(side, "preview") == 0)
            printThroughPreview(screen, path);
        else if (std::strcmp(side, "direct") == 0)
            printDirect(screen, path);
        else
            printPlain(screen, path);
        return benchmeasure::cpuSeconds() - start;
    });
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() < 1000)
        std::abort();
    return result;
}

using benchsides::runSide;
using benchsides::SideRun;

// Each print-out and the plain writer at rows; at more than 10,000 rows also each print-out's
// own memory against that at 10,000.
void BM_ListPrint(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const char *sides[] = {"preview", "direct", "plain"};
    std::vector<double> seconds[3], own[3], peak[3];
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const SideRun run = runSide(sides[i], rows);
            seconds[i].push_back(run.seconds);
            own[i].push_back(run.ownMb);
            peak[i].push_back(run.peakMb);
        }
    }
    state.counters["rows"] = rows;
    for (int i = 0; i < 3; ++i) {
        const std::string side = sides[i];
        state.counters[side + "_cpu_s"] = benchmeasure::median(seconds[i]);
        state.counters[side + "_peak_mb"] = benchmeasure::median(peak[i]);
        state.counters[side + "_own_mb"] = benchmeasure::median(own[i]);
    }
    state.counters["ratio"] = benchmeasure::median(seconds[0]) / benchmeasure::median(seconds[2]);
    if (rows != 10000) {
        for (int i = 0; i < 2; ++i) {
            std::vector<double> small;
            for (int k = 0; k < 3; ++k)
                small.push_back(runSide(sides[i], 10000).ownMb);
            state.counters[std::string(sides[i]) + "_own_mb_vs_10k"] =
                benchmeasure::median(own[i]) / benchmeasure::median(small);
        }
    }
}
BENCHMARK(BM_ListPrint)->Arg(10000)->Arg(40000)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsides::main(argc, argv, runPrintBenchChild);
}
