// Workbook reports of a grid: the title block, four condition lines, the grid's header row and
// rows with its column widths, alignments, blue text and shaded rows. Five shapes, one per kind
// of screen. Each builds a sheet; writeReport() saves it under Files/. The sheet streams the
// grid's rows into the workbook as it is written. The sheet keeps its own copy of the table; a
// table that reads a screen's grid (viewOf) holds none of its rows, and that grid must stay
// until the sheet is written.
#pragma once

#include "desk/printing/gridtable.h"
#include "platform/xlsx/sheet.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <span>

namespace desk::printing {

struct ExcelReport {
    QString title;
    std::array<QString, 4> labels;
    std::array<QString, 4> values;
    // How many leading shown columns hold keys and are stored as text (the list shape counts
    // k columns, the duty, daily and summary shapes k + 1). Hidden columns are not counted.
    int keyColumns = 0;
};

// The last sheet column the column-wide settings, shading and borders reach: the last shown
// grid column before the grid's filler column. Callers do not pass it: it always follows the
// grid, so hidden columns and a changed grid cannot leave it short or long.
int lastReportColumn(const GridTable &grid);

// List screens: one grid, a narrow check column first hides sheet column A and moves the title
// block to B:D; header in sheet row 7; columns of width 3 or less stay empty.
platform::xlsx::Sheet listSheet(const GridTable &grid, const ExcelReport &report);
// One-employee month screens: header in row 6, the last row (totals) shaded.
platform::xlsx::Sheet employeeDutySheet(const GridTable &grid, const ExcelReport &report);
// Summary screens: columns 1 to 3 hold group keys, outermost first; each is written on the first
// row of its group, that is where it or a key left of it changes.
platform::xlsx::Sheet summarySheet(const GridTable &grid, const ExcelReport &report);
// One-day screens: the summary grid as a first block from row 6, then the main grid after one
// empty row. The main grid sets the columns.
platform::xlsx::Sheet dailySheet(const GridTable &mainGrid, const GridTable &summaryGrid, const ExcelReport &report);
// The monthly attendance screen: employee blocks of rowsPerBlock rows, grid column c in sheet
// column c + 1, the first row of every block shaded. Every shown column up to the grid's last
// one (the row totals) is formatted.
platform::xlsx::Sheet monthlySheet(const GridTable &grid, int rowsPerBlock, const ExcelReport &report);

// Files/<title>_<yyyyMMdd_HHmmss>.xlsx in the program folder; characters a file name cannot
// hold become "_".
QString reportPath(const QString &title, const QDateTime &when);

// Writes the sheet to path (creating the folder). False with *error set on failure.
bool writeReport(const platform::xlsx::Sheet &sheet, const QString &path, QString *error);
// Several sheets in one workbook, sheet activeSheet (from 0) active.
bool writeReport(std::span<const platform::xlsx::Sheet> sheets, int activeSheet, const QString &path,
                 QString *error);

} // namespace desk::printing
