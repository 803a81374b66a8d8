#include "platform/print/printer.h"

#include "platform/files/replacingfile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace platform::print {

namespace {
PrinterChooser &chooserSlot()
{
    static PrinterChooser chooser;
    return chooser;
}
} // namespace

void preparePrinter(QPrinter &printer, Orientation orientation)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

bool drawPages(QPrinter &printer, const std::vector<Page> &pages, QString *error)
{
    preparePrinter(printer, pages.front().orientation);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("프린터를 시작할 수 없습니다.");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double pxPerMm = printer.resolution() / 25.4;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            if (pages[i].orientation != pages[i - 1].orientation)
                printer.setPageOrientation(pages[i].orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                                          : QPageLayout::Landscape);
            if (!printer.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("새 쪽을 시작할 수 없습니다.");
                return false;
            }
        }
        drawPage(painter, pages[i], pxPerMm);
    }
    return painter.end();
}

// Whether a PDF was written to its end: a file cut short (a full disk) lacks its closing mark.
bool pdfComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64)
        return false;
    file.seek(file.size() - 64);
    return file.read(64).contains("%%EOF");
}

} // namespace

bool printPages(QPrinter &printer, const std::vector<Page> &pages, QString *error)
{
    if (pages.empty())
        return true;
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return drawPages(printer, pages, error);
    // Into a file: written beside it and put in its place only when complete.
    platform::files::ReplacingFile file(target);
    if (!file.open()) {
        if (error)
            *error = file.error();
        return false;
    }
    printer.setOutputFileName(file.tempPath());
    const bool drawn = drawPages(printer, pages, nullptr);
    printer.setOutputFileName(target);
    if (!drawn || !pdfComplete(file.tempPath())) {
        if (error)
            *error = platform::files::saveFailedText(target);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.error();
        return false;
    }
    return true;
}

bool printPagesAsJobs(QPrinter &printer, const std::vector<Page> &pages, QString *error)
{
    // A file is one document: a person saving a print-out expects every page in the one file.
    if (!printer.outputFileName().isEmpty())
        return printPages(printer, pages, error);
    for (const Page &page : pages) {
        if (!printPages(printer, {page}, error))
            return false;
    }
    return true;
}

bool printPagesToPdf(const QString &path, const std::vector<Page> &pages, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printPages(printer, pages, error);
}

PrinterChooser setPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser previous = std::move(chooserSlot());
    chooserSlot() = std::move(chooser);
    return previous;
}

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    if (chooserSlot())
        return chooserSlot()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("인쇄"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace platform::print
