// Page preview, direct printing and workbook export of a screen's grid. A list screen reaches
// the preview and the workbook only through the list-screen base (listscreen.h: previewGrid and
// exportGrid, or previewScreenGrid and exportScreenGrid), which calls these:
//
//   The preview (the preview window frmDutyView, modal, owned by the main window):
//     desk::printing::printView(this, *fpSpread1,
//         {windowTitle(), {label1, label2, label3}, {value1, value2, value3},
//          desk::printing::headerVariantFor(nKeyName1->text(), nKeyName2->text())});
//   It does nothing when the grid has no rows; the per-employee screens, which preview their
//   header even without rows, pass PreviewOptions{.openWhenEmpty = true}.
//
//   Printing without the preview (one document per call, after choosePrinter):
//     QPrinter printer;
//     if (desk::printing::choosePrinter(this, printer))
//         desk::printing::printGridToPrinter(*fpSpread1, {title, {l1, l2, l3}, {v1, v2, v3}}, printer);
//
//   The workbook: one of five report shapes, written to Files/<title>_<stamp>.xlsx and opened
//   with the desktop's program for .xlsx (not when HORALUX_NO_OPEN=1 or setOpenReports(false)):
//     desk::printing::excelList(*fpSpread1, {windowTitle(), {l1, l2, l3, l4}, {v1, v2, v3, v4}, keyColumns});
//     excelSummary, excelEmployeeDuty: the same arguments; excelDaily(main, summary, report);
//     excelMonthly(grid, rowsPerBlock, report).
//   The last sheet column always follows the grid's shown columns; keyColumns counts shown
//   columns (see ExcelReport). Failures show the error box; the result is the file's path, or
//   empty text when nothing was written.
#pragma once

#include "desk/printing/directlayout.h"
#include "desk/printing/excelexport.h"
#include "desk/printing/previewlayout.h"
#include "platform/db/db.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace platform::ui {
class Grid;
}

namespace desk::printing {

struct PreviewOptions {
    bool openWhenEmpty = false;
};

// Shows the preview of grid for screen (its caption is the window's caption unless the request
// names a title). Returns when the window is closed.
void printView(QWidget *screen, const platform::ui::Grid &grid, const PrintRequest &request,
               PreviewOptions options = {});

// Shows the preview of a document laid out by the caller (owned by the main window, modal), each
// page laid out when it is drawn. Returns when the window is closed; nothing happens without
// pages.
void previewPages(QWidget *screen, platform::print::Document document, const QString &title);

// The system print dialog (or the chooser a test installed). False when cancelled.
bool choosePrinter(QWidget *parent, QPrinter &printer);
// Prints grid straight to printer as one document. False, with nothing printed, when the
// printer fails (*error says why) or the column widths leave nothing to lay out (*error empty);
// no message is shown.
bool printGridToPrinter(const platform::ui::Grid &grid, const DirectRequest &request, QPrinter &printer,
                        QString *error = nullptr);

// One part of a document of several employees: a grid read with tableOf() and its title block.
using DocumentPart = std::pair<GridTable, DirectRequest>;

// Prints the parts as one document, each starting on a new page with its own title block and
// page count. False, with nothing printed, as printGridToPrinter; *error then holds the
// printer's or the file's failure (empty when the layout left nothing to print).
bool printGridsToPrinter(const std::vector<DocumentPart> &parts, QPrinter &printer, QString *error = nullptr);

// What a screen that shows one employee at a time reads of the employee of a ticked row, in the
// print's one read of the file, and gives back as what shows him on the screen and returns his
// part.
using TickedPart = std::function<std::function<DocumentPart()>(const platform::db::Reader &db, int row)>;

// "선택사원출력" of such a screen: asks for a printer, then reads every ticked row of list (the tick
// box in column 1) with readPart, all of them in one read of the file (so that every employee's
// part comes from the same file), then shows each in turn, and prints all parts as one document.
// The screen is disabled meanwhile. A failure while loading (an exception of readPart or of what
// it gave back) stops the run in the error box with nothing printed; a failure to print is shown
// in the error box. True when a document was printed.
bool printTickedEmployees(QWidget *screen, const platform::ui::Grid &list, const TickedPart &readPart);

QString excelList(const platform::ui::Grid &grid, const ExcelReport &report);
QString excelSummary(const platform::ui::Grid &grid, const ExcelReport &report);
QString excelEmployeeDuty(const platform::ui::Grid &grid, const ExcelReport &report);
QString excelDaily(const platform::ui::Grid &mainGrid, const platform::ui::Grid &summaryGrid, const ExcelReport &report);
QString excelMonthly(const platform::ui::Grid &grid, int rowsPerBlock, const ExcelReport &report);

// A workbook of several sheets laid out by its caller (the pay ledger), written and opened as
// the one-sheet reports are; sheet activeSheet (from 0) is active.
QString excelWorkbook(const std::vector<platform::xlsx::Sheet> &sheets, int activeSheet, const QString &title);

// Whether finished workbooks are opened with the desktop's program (default: yes, unless the
// environment sets HORALUX_NO_OPEN=1). Returns the previous setting.
bool setOpenReports(bool open);

} // namespace desk::printing
