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

// The pages put on paper one at a time: each is laid out when it is drawn and let go after.
bool drawPages(QPrinter &printer, const Document &document, QString *error)
{
    Page page = document.page(0);
    preparePrinter(printer, page.orientation);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("프린터를 시작할 수 없습니다.");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < document.count; ++i) {
        if (i > 0) {
            const Orientation previous = page.orientation;
            page = document.page(i);
            if (page.orientation != previous)
                printer.setPageOrientation(page.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                                      : QPageLayout::Landscape);
            if (!printer.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("새 쪽을 시작할 수 없습니다.");
                return false;
            }
        }
        drawPage(painter, page, pxPerMm);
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

bool printDocument(QPrinter &printer, const Document &document, QString *error)
{
    if (document.count <= 0)
        return true;
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return drawPages(printer, document, error);
    // Into a file: written beside it and put in its place only when complete.
    platform::files::ReplacingFile file(target);
    if (!file.open()) {
        if (error)
            *error = file.error();
        return false;
    }
    printer.setOutputFileName(file.tempPath());
    const bool drawn = drawPages(printer, document, nullptr);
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

bool printPages(QPrinter &printer, const std::vector<Page> &pages, QString *error)
{
    // The caller's pages, handed out one at a time without a copy of the list.
    return printDocument(printer, {int(pages.size()), [&pages](int index) { return pages[std::size_t(index)]; }},
                         error);
}

bool printDocumentAsJobs(QPrinter &printer, const Document &document, QString *error)
{
    // A file is one document: a person saving a print-out expects every page in the one file.
    if (!printer.outputFileName().isEmpty())
        return printDocument(printer, document, error);
    for (int i = 0; i < document.count; ++i) {
        if (!printPages(printer, {document.page(i)}, error))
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
