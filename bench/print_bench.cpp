// A list of 12 columns printed into a PDF file as a screen prints it, at 10,000 and 40,000
// rows: through the preview's "Print" (printView, the preview window, its print button) and
// straight to the printer (printGridToPrinter), each against a plain PDF writer that writes the
// same pages with QPdfWriter alone: the same texts in the same places and sizes, the same lines,
// with no page model, measuring only the texts it aligns right or centres. Each side runs in a
// process of its own, so each peak is its own. Targets: each print-out's processor time within
// 1.5 times its plain writer's (preview_ratio, direct_ratio, the median of the rounds' ratios);
// each print-out's own memory (the process's peak beyond what it held once the screen's grid was
// filled) flat from 10,000 to 40,000 rows within 10% (own_mb_vs_10k). Run on the offscreen
// platform.
#include "bench/listgrid.h"
#include "bench/measure.h"
#include "bench/sides.h"
#include "desk/printing/ui/printing.h"
#include "platform/print/page.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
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

// A plain PDF writer: QPainter on a QPdfWriter (A4 landscape, no margins, 1200 dots to the inch,
// the printer's resolution), texts set in the page face at their top left corner, lines of the
// printed width. Only a text the page aligns right or centres is measured.
class PlainWriter {
public:
    explicit PlainWriter(const QString &path)
        : m_writer(path)
    {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageOrientation(QPageLayout::Landscape);
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        m_writer.setResolution(1200);
        m_painter.begin(&m_writer);
        m_pxPerMm = m_writer.resolution() / 25.4;
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * m_pxPerMm);
        m_painter.setPen(pen);
        m_painter.setFont(m_cell);
    }
    ~PlainWriter() { m_painter.end(); }

    void newPage() { m_writer.newPage(); }
    void line(double x1, double y1, double x2, double y2)
    {
        m_painter.drawLine(QPointF(x1 * m_pxPerMm, y1 * m_pxPerMm), QPointF(x2 * m_pxPerMm, y2 * m_pxPerMm));
    }
    // A text of the cells' size with its top at y.
    void text(double x, double y, const QString &s)
    {
        m_painter.drawText(QPointF(x * m_pxPerMm, y * m_pxPerMm + m_ascent), s);
    }
    // The title, with its top at y; centred on centre when it is above 0.
    void title(double x, double y, const QString &s, double centre = 0)
    {
        m_painter.setFont(m_titleFont);
        if (centre > 0)
            x = centre - m_titleMetrics.horizontalAdvance(s) / m_pxPerMm / 2;
        m_painter.drawText(QPointF(x * m_pxPerMm, y * m_pxPerMm + m_titleMetrics.ascent()), s);
        m_painter.setFont(m_cell);
    }
    // A cell's text placed by its alignment inside [left, left + width], 1 mm clear of the borders.
    void cell(const QString &s, double left, double width, Qt::Alignment align, double y)
    {
        double x = left + 1;
        if (align & Qt::AlignRight)
            x = left + width - 1 - m_metrics.horizontalAdvance(s) / m_pxPerMm;
        else if (align & Qt::AlignHCenter)
            x = left + (width - m_metrics.horizontalAdvance(s) / m_pxPerMm) / 2;
        text(x, y, s);
    }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
    double m_pxPerMm = 0;
    const QFont m_cell = platform::print::pageFont(8, false);
    const QFont m_titleFont = platform::print::pageFont(18, true);
    const QFontMetricsF m_metrics{m_cell, &m_writer};
    const QFontMetricsF m_titleMetrics{m_titleFont, &m_writer};
    const double m_ascent = m_metrics.ascent();
};

constexpr int kRowsPerPage = 32;   // a landscape page of either print-out

// The condition line i and the print time, as both print-outs word them.
QString condition(int i)
{
    return kRequest.labels[std::size_t(i)] + QStringLiteral(" : ") + kRequest.values[std::size_t(i)];
}
QString printedAt()
{
    return QStringLiteral("출력일자 : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The columns printed and their widths in millimetres on a table of tableWidth.
std::vector<double> plainWidths(const platform::ui::Grid &grid, double tableWidth)
{
    double sum = 0;
    for (int c = 1; c < grid.maxCols(); ++c)
        sum += grid.colWidth(c);
    std::vector<double> widths;
    for (int c = 1; c < grid.maxCols(); ++c)
        widths.push_back(tableWidth * grid.colWidth(c) / sum);
    return widths;
}

// The preview's pages written plainly: on every page the title, the page count, the three
// conditions and the print time, the ruled header band; then 32 ruled rows.
void printPlainPreview(const platform::ui::Grid &grid, const QString &path)
{
    PlainWriter out(path);
    const std::vector<double> widths = plainWidths(grid, 275);
    const double top = 5, left = 4, right = 279;
    const int pages = (grid.maxRows() + kRowsPerPage - 1) / kRowsPerPage;
    const QString printed = printedAt();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            out.newPage();
        out.title(105 - 2.0 * kRequest.title.size(), top, kRequest.title);
        out.text(258, top, QStringLiteral("Page : %1 of %2").arg(page + 1).arg(pages));
        for (int i = 0; i < 3; ++i)
            out.text(left, top + 5 * i, condition(i));
        out.text(left, top + 15, printed);
        out.line(left, top + 20, right, top + 20);
        out.line(left, top + 20, left, top + 26);
        double x = left;
        for (int c = 1; c < grid.maxCols(); ++c) {
            const double w = widths[std::size_t(c - 1)];
            out.cell(grid.text(c, 0).trimmed(), x, w, Qt::AlignHCenter, top + 21);
            x += w;
            out.line(x, top + 20, x, top + 26);
        }
        out.line(right, top + 20, right, top + 26);
        out.line(left, top + 25.5, right, top + 25.5);
        out.line(left, top + 26, right, top + 26);
        double y = top + 26;
        for (int r = page * kRowsPerPage + 1; r <= std::min(grid.maxRows(), (page + 1) * kRowsPerPage); ++r) {
            out.line(left, y, left, y + 5);
            out.line(right, y, right, y + 5);
            double cx = left;
            for (int c = 1; c < grid.maxCols(); ++c) {
                const double w = widths[std::size_t(c - 1)];
                out.cell(grid.text(c, r), cx, w, grid.alignment(c, r), y + 1);
                cx += w;
                out.line(cx, y, cx, y + 5);
            }
            out.line(left, y + 5, right, y + 5);
            y += 5;
        }
    }
}

// The direct print-out's pages written plainly: the title block on the first page, the page
// number and the ruled header band on every page, then 32 ruled rows.
void printPlainDirect(const platform::ui::Grid &grid, const QString &path)
{
    PlainWriter out(path);
    const std::vector<double> widths = plainWidths(grid, 275);
    const double top = 5, right = 277;
    const auto band = [&](int row, double bandTop, bool header) {
        double x = 2;
        for (int c = 1; c < grid.maxCols(); ++c) {
            const double w = widths[std::size_t(c - 1)];
            out.line(x, bandTop, x, bandTop + 5);
            const QString text = header ? grid.text(c, row).trimmed() : grid.text(c, row);
            out.cell(text, x, w, grid.alignment(c, row), bandTop + 1);
            x += w;
        }
        out.line(right, bandTop, right, bandTop + 5);
    };
    const int pages = (grid.maxRows() + kRowsPerPage - 1) / kRowsPerPage;
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            out.newPage();
        } else {
            out.title(0, top, kRequest.title, 297.0 / 2);
            for (int i = 0; i < 3; ++i)
                out.text(2, top + 5 * (i + 1), condition(i));
            out.text(2, top + 20, printedAt());
        }
        out.text(2, top, QStringLiteral("출력쪽수 : %1").arg(page + 1));
        out.line(2, top + 25, right, top + 25);
        band(0, top + 25, true);
        out.line(2, top + 30, right, top + 30);
        out.line(2, top + 30.5, right, top + 30.5);
        double bandTop = top + 31;
        for (int r = page * kRowsPerPage + 1; r <= std::min(grid.maxRows(), (page + 1) * kRowsPerPage); ++r) {
            band(r, bandTop, false);
            out.line(2, bandTop + 5, right, bandTop + 5);
            bandTop += 5;
        }
    }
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
        else if (std::strcmp(side, "plain_preview") == 0)
            printPlainPreview(screen, path);
        else
            printPlainDirect(screen, path);
        return benchmeasure::cpuSeconds() - start;
    });
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() < 1000)
        std::abort();
    return result;
}

using benchsides::runSide;
using benchsides::SideRun;

// Each print-out and the plain writer of its pages at rows; at more than 10,000 rows also each
// print-out's own memory against that at 10,000.
void BM_ListPrint(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // Each print-out, then the plain writer of the same pages.
    const char *sides[] = {"preview", "direct", "plain_preview", "plain_direct"};
    std::vector<double> seconds[4], own[4], peak[4];
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            const SideRun run = runSide(sides[i], rows);
            seconds[i].push_back(run.seconds);
            own[i].push_back(run.ownMb);
            peak[i].push_back(run.peakMb);
        }
    }
    state.counters["rows"] = rows;
    for (int i = 0; i < 4; ++i) {
        const std::string side = sides[i];
        state.counters[side + "_cpu_s"] = benchmeasure::median(seconds[i]);
        state.counters[side + "_peak_mb"] = benchmeasure::median(peak[i]);
        state.counters[side + "_own_mb"] = benchmeasure::median(own[i]);
    }
    // Round by round, as both sides of a round ran on the machine as it was then.
    for (int i = 0; i < 2; ++i) {
        std::vector<double> ratios;
        for (std::size_t k = 0; k < seconds[i].size(); ++k)
            ratios.push_back(seconds[i][k] / seconds[i + 2][k]);
        state.counters[std::string(sides[i]) + "_ratio"] = benchmeasure::median(ratios);
    }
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
