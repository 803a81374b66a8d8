// Reads back what a written workbook holds (cells, formats, merges, columns, rows), so that
// tests check the file itself rather than our own model of it. Unpacks with the unzip program.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::xlsx {

struct ReadFormat {
    double fontSize = 0;
    bool bold = false;
    QString fontColor;    // "FF0000FF" as stored, empty when default
    QString fill;         // "FFC0C0C0", empty when none
    QString hAlign;       // "left", "center", "right" or empty
    QString vAlign;       // "center" or empty
    QString numFormat;    // "@", "General", "#,##0", ...
    bool border = false;  // a thin line on all four edges
};

struct ReadCell {
    QString text;         // the string, or the number as written in the file
    bool isNumber = false;
    ReadFormat format;
};

struct ReadColumn {
    double width = 0;
    bool hidden = false;
    std::optional<ReadFormat> format;
};

struct ReadSheet {
    QString name;                                     // the tab's name (readWorkbook only)
    bool landscape = false;
    bool horizontalCentered = false;
    int scale = 100;
    double leftMargin = 0, rightMargin = 0;
    std::map<std::pair<int, int>, ReadCell> cells;   // (row, column), 1-based
    std::map<int, ReadColumn> columns;
    std::map<int, double> rowHeights;
    double defaultRowHeight = 0;
    QStringList merges;                               // "A1:C1"
    QString selection;                                // "A12"

    const ReadCell *cell(int row, int column) const;
    QString text(int row, int column) const;
    // The cell's own format, or its column's when the cell is not in the file.
    ReadFormat format(int row, int column) const;
};

// The first worksheet of the workbook at path; nullopt with *error set when it cannot be read.
std::optional<ReadSheet> readFirstSheet(const QString &path, QString *error = nullptr);
// Every worksheet, in tab order, with its name, and the index (from 0) of the active one.
struct ReadWorkbook {
    std::vector<ReadSheet> sheets;
    int activeSheet = 0;
};
std::optional<ReadWorkbook> readWorkbook(const QString &path, QString *error = nullptr);

} // namespace platform::xlsx
