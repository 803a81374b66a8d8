// Writes a Sheet as a one-sheet .xlsx workbook (libxlsxwriter).
#pragma once

#include "platform/xlsx/sheet.h"

#include <QString>

#include <span>

namespace platform::xlsx {

// How a cell's text is stored. A cell in the text format keeps its text. Elsewhere a text that
// reads back unchanged as a number is stored as a number, as a spreadsheet program does when
// the text is typed in; texts that would change on the way (leading zeros, "1.50") stay text,
// so that keys such as employee numbers never lose digits.
struct StoredValue {
    bool isNumber = false;
    double number = 0;
    QString numFormat;   // the format a number with thousands separators gets ("#,##0")
};
StoredValue storedValue(const QString &text, const Style &style);

// Writes the workbook to path, replacing a file of that name only once the new one is complete.
// False with *error set (a message naming the file) when it cannot be written; an earlier file
// of that name then stays as it was.
bool writeWorkbook(const QString &path, const Sheet &sheet, QString *error = nullptr);
// A workbook of several sheets, in the given order, with sheet activeSheet (from 0) active.
// Sheet names must be valid and unique (at most 31 characters, none of []:*?/\).
bool writeWorkbook(const QString &path, std::span<const Sheet> sheets, int activeSheet, QString *error = nullptr);

} // namespace platform::xlsx
