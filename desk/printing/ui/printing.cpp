/*
 * Opens previews, prints grids directly and writes workbooks, reading the cells through views
 * instead of copies. The excel functions for grids set the wait cursor, build a sheet and pass it
 * to finish, which writes the file, restores the cursor and opens the result if the shared flag
 * allows it. Direct printing comes together in printGridsToPrinter, which joins the parts into one
 * document; printGridToPrinter gives it a single part and printTickedEmployees one for each ticked
 * row.
 */
#include "desk/printing/ui/printing.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/frmDutyView.h"
#include "desk/printing/ui/gridsource.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>

namespace desk::printing {

namespace {

bool &openReportsFlag()
{
    // The environment is read once, at the first call; after that only setOpenReports changes the
    // value, through the returned reference. An unset variable reads as empty text, which counts
    // as open.
    static bool open = qEnvironmentVariable("HORALUX_NO_OPEN") != QStringLiteral("1");
    return open;
}

// Writes the sheet under Files/ and opens it; the error box on failure.
QString finish(const platform::xlsx::Sheet &sheet, const QString &title)
{
    const QString path = reportPath(title, QDateTime::currentDateTime());
    QString error;
    if (!writeReport(sheet, path, &error)) {
        // Takes back the wait cursor set by the calling excel function, before the error box
        // appears, so that the user does not answer it under a busy cursor. Each return path must
        // restore exactly once, because Qt keeps override cursors on a stack.
        QApplication::restoreOverrideCursor();
        modError::ShowError(error, 0);
        return QString();
    }
    QApplication::restoreOverrideCursor();
    if (openReportsFlag())
        modUtil::OpenOrSayWhere(path);
    return path;
}

} // namespace

void printView(QWidget *screen, const platform::ui::Grid &grid, const PrintRequest &request, PreviewOptions options)
{
    if (grid.maxRows() <= 0 && !options.openWhenEmpty)
        return;
    // A copy, because the request is const and its title may have to be filled in.
    PrintRequest r = request;
    if (r.title.isEmpty() && screen)
        r.title = screen->windowTitle();
    // The screen being printed is known to the program only while the window opens.
    modMain::ReportForm = screen;
    // The preview reads the screen's grid as it draws a page: the screen stands still while the
    // modal preview is open, and a long list is not copied.
    frmDutyView view(viewOf(grid), r, modMain::MainForm ? modMain::MainForm : screen);
    modMain::ReportForm = nullptr;
    view.exec();
}

void previewPages(QWidget *screen, platform::print::Document document, const QString &title)
{
    if (document.count <= 0)
        return;
    // The screen serves as owner when there is no main window.
    frmDutyView view(std::move(document), title, modMain::MainForm ? modMain::MainForm : screen);
    view.exec();
}

bool choosePrinter(QWidget *parent, QPrinter &printer)
{
    return platform::print::choosePrinter(printer, parent);
}

bool printGridToPrinter(const platform::ui::Grid &grid, const DirectRequest &request, QPrinter &printer,
                        QString *error)
{
    return printGridsToPrinter({{viewOf(grid), request}}, printer, error);
}

bool printGridsToPrinter(const std::vector<DocumentPart> &parts, QPrinter &printer, QString *error)
{
    // Nothing to print counts as success, and the printer is left untouched.
    if (parts.empty())
        return true;
    // The first part decides the orientation for the whole document. It has to be set before the
    // printable width is measured, since turning the page changes that width.
    platform::print::preparePrinter(printer, directModel(parts.front().first).orientation);
    const double printable = printer.pageLayout().paintRect(QPageLayout::Millimeter).width();
    // Taken once so that all parts carry the same print time.
    const QDateTime now = QDateTime::currentDateTime();
    // The parts' documents one after the other, each page laid out when it is printed.
    std::vector<platform::print::Document> documents;
    std::vector<int> starts;   // the first page of each part in the whole
    int count = 0;
    for (const auto &[table, request] : parts) {
        auto document = directDocument(table, request, now, printable);
        // Printing starts only after every part is laid out, so one part that cannot be laid out
        // stops the run before any page, with error untouched.
        if (!document)
            return false;
        starts.push_back(count);
        count += document->count;
        documents.push_back(std::move(*document));
    }
    // Finds the last part that starts at or before index. Parts of 3, 2 and 4 pages give starts 0,
    // 3 and 5; index 4 falls in part 1, as its page 4 - 3 = 1. The function holds starts and
    // documents by reference, so whole must not outlive them.
    const platform::print::Document whole{count, [&](int index) {
        const auto part = std::upper_bound(starts.begin(), starts.end(), index) - starts.begin() - 1;
        return documents[std::size_t(part)].page(index - starts[std::size_t(part)]);
    }};
    return platform::print::printDocument(printer, whole, error);
}

bool printTickedEmployees(QWidget *screen, const platform::ui::Grid &list, const TickedPart &readPart)
{
    QPrinter printer(QPrinter::HighResolution);
    // Asked before the screen is disabled, so cancelling can return at once with nothing to undo.
    if (!choosePrinter(screen, printer))
        return false;
    screen->setEnabled(false);
    std::vector<DocumentPart> parts;
    const bool loaded = modError::Trap([&] {
        // The reading holds the file's one read; the window goes on drawing between the parts.
        std::vector<std::function<DocumentPart()>> shows;
        {
            // The read is held only to the end of this inner block: all ticked rows are read under
            // it, and it is released before the shows run. Rows count from 1 because row 0 is the
            // header.
            const auto one = modMain::DbRead();
            for (int row = 1; row <= list.maxRows(); ++row)
                if (list.isChecked(1, row))
                    shows.push_back(readPart(one, row));
        }
        for (const auto &show : shows) {
            parts.push_back(show());
            // Lets the window repaint between employees; the screen is disabled, so clicks handled
            // here cannot reach its controls.
            QApplication::processEvents();
        }
    });
    QString error;
    bool printed = false;
    // After a failed load, parts may hold some of the employees, so loaded is checked as well.
    // With no row ticked, the function returns false without a message.
    if (loaded && !parts.empty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        printed = printGridsToPrinter(parts, printer, &error);
        QApplication::restoreOverrideCursor();
    }
    screen->setEnabled(true);
    // A layout that left nothing to print gives an empty error, so no box is shown for it.
    if (!printed && !error.isEmpty())
        modError::ShowError(error, 0);
    return printed;
}

QString excelList(const platform::ui::Grid &grid, const ExcelReport &report)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The temporary view lives until this whole statement ends, so the grid can still be read
    // while finish writes the sheet.
    return finish(listSheet(viewOf(grid), report), report.title);
}

QString excelSummary(const platform::ui::Grid &grid, const ExcelReport &report)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return finish(summarySheet(viewOf(grid), report), report.title);
}

QString excelEmployeeDuty(const platform::ui::Grid &grid, const ExcelReport &report)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return finish(employeeDutySheet(viewOf(grid), report), report.title);
}

QString excelDaily(const platform::ui::Grid &mainGrid, const platform::ui::Grid &summaryGrid, const ExcelReport &report)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return finish(dailySheet(viewOf(mainGrid), viewOf(summaryGrid), report), report.title);
}

QString excelMonthly(const platform::ui::Grid &grid, int rowsPerBlock, const ExcelReport &report)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return finish(monthlySheet(viewOf(grid), rowsPerBlock, report), report.title);
}

QString excelWorkbook(const std::vector<platform::xlsx::Sheet> &sheets, int activeSheet, const QString &title)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = reportPath(title, QDateTime::currentDateTime());
    QString error;
    // Takes the same steps as finish, but for several sheets, with the cursor restored once ahead
    // of both outcomes.
    const bool ok = writeReport(sheets, activeSheet, path, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        modError::ShowError(error, 0);
        return QString();
    }
    if (openReportsFlag())
        modUtil::OpenOrSayWhere(path);
    return path;
}

// A caller can switch opening off for a while and later pass the returned value back to restore
// it.
bool setOpenReports(bool open)
{
    const bool previous = openReportsFlag();
    openReportsFlag() = open;
    return previous;
}

} // namespace desk::printing
