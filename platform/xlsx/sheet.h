// One worksheet held in memory the way a spreadsheet program holds it while a report is being
// typed in: column settings, cells with their own formats, merges, the selected cell. The
// export fills a Sheet with range operations in any order and writes it once at the end
// (writer.h); tests read the Sheet directly. A long body of rows is streamed instead: made one
// row at a time while the writer writes it (Sheet::streamRows).
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::xlsx {

enum class HAlign { General, Left, Centre, Right };
enum class VAlign { Bottom, Centre };

// Number formats the reports use.
inline const QString kTextFormat = QStringLiteral("@");
inline const QString kGeneralFormat;   // empty: the general format

// The format of a cell or of a whole column. Colours are 0xRRGGBB; nullopt is the default.
struct Style {
    double fontSize = 11;
    bool bold = false;
    std::optional<unsigned> fontColor;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    QString numFormat;   // kGeneralFormat or kTextFormat (or any format code)
    std::optional<unsigned> fill;
    bool border = false;   // thin continuous line on all four edges

    bool operator==(const Style &) const = default;
};

// The colours of the default 56-colour palette that the reports name by index.
unsigned paletteColor(int index);

// The column letter of a 1-based column number: 1 A, 26 Z, 27 AA.
QString columnLetter(int column);
// The 1-based column number of a letter ("A" 1, "AK" 37); 0 when the text is no column name.
int columnNumber(const QString &letters);

// A cell's format is an index into its sheet's table of distinct formats (Sheet::styleAt), so a
// large sheet holds each format once however many cells share it.
using StyleId = std::uint32_t;

struct Cell {
    QString text;
    StyleId style = 0;
    bool hasText = false;
    bool present = false;   // the cell was written or formatted
};

// How the sheet prints: orientation, centring across the page, side margins in inches and the
// print scale in percent.
struct PageSetup {
    bool landscape = false;
    bool centreHorizontally = false;
    double leftMargin = 0.7;
    double rightMargin = 0.7;
    int scale = 100;
};

class Sheet;

// A block of cells from (row1, col1) to (row2, col2).
struct CellRange {
    int row1, col1, row2, col2;
};

// A format change applied row after row to streamed rows (RowCells::format): worked out once
// per format it meets, however many rows it reaches, for the sheet it last served.
class FormatChange {
public:
    explicit FormatChange(std::function<void(Style &)> change) : m_change(std::move(change)) {}

private:
    friend class RowCells;
    std::function<void(Style &)> m_change;
    // The styles worked out so far, as ids of m_owner's list: a copy of the sheet keeps a list
    // of its own, so the pairs are forgotten when another sheet uses the change.
    std::vector<std::pair<StyleId, StyleId>> m_seen;
    const Sheet *m_owner = nullptr;
};

// One row of a sheet's streamed rows (Sheet::streamRows), made while the workbook is written:
// cells start from their column's format, as the sheet's own cells do.
class RowCells {
public:
    RowCells(const Sheet &sheet, int row) : m_sheet(sheet), m_row(row) {}

    int row() const { return m_row; }
    // Puts a text into a cell of the row, keeping its format.
    void write(int column, const QString &text);
    // Changes the format of columns col1 to col2 of the row (creating the cells as needed).
    void format(int col1, int col2, FormatChange &change);
    // Creates the cell with its column's format when the row does not hold it yet.
    void add(int column) { cellRef(column); }
    // Merges a range that starts on this row or a later streamed row (row1 <= row2, col1 <= col2)
    // and ends within the streamed rows; the text of its top-left cell shows across it.
    void merge(int row1, int col1, int row2, int col2);
    // The row's cells by column from 1; a slot whose cell is not present is a gap.
    const std::vector<Cell> &cells() const { return m_cells; }
    const std::vector<CellRange> &merges() const { return m_merges; }

private:
    Cell &cellRef(int column);

    const Sheet &m_sheet;
    int m_row;
    std::vector<Cell> m_cells;
    std::vector<CellRange> m_merges;
    Cell m_offSheet;
};

// Rows and columns count from 1, as on the sheet. Cells are held row by row, so a writer can
// pass them on in the order a spreadsheet file stores them; a long body of rows can instead be
// streamed (streamRows), made one row at a time as the writer reaches it and never held.
class Sheet {
public:
    explicit Sheet(QString name = QStringLiteral("Sheet1"));

    QString name() const { return m_name; }

    // Column settings. A column-wide change also reaches every cell already in the column,
    // and cells created later start from the column's format.
    void setColumnWidth(int column, double width);
    std::optional<double> columnWidth(int column) const;
    void formatColumns(int first, int last, const std::function<void(Style &)> &change);
    Style columnStyle(int column) const;

    void setDefaultRowHeight(double points) { m_defaultRowHeight = points; }
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setRowHeight(int row, double points) { m_rowHeights[row] = points; }
    std::optional<double> rowHeight(int row) const;

    // Puts a text into a cell, keeping its format.
    void write(int row, int column, const QString &text);
    // Changes the format of every cell of the range (creating the cells as needed). The change
    // depends on the format it is given only: it is worked out once per distinct format.
    void formatRange(int row1, int col1, int row2, int col2, const std::function<void(Style &)> &change);
    void merge(int row1, int col1, int row2, int col2);
    void select(int row, int column) { m_selection = {row, column}; }
    void setName(const QString &name) { m_name = name; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }

    // Rows first to last are made by fill, in order, while the workbook is written, so that a
    // long report costs the memory of one row rather than of all of them. The sheet holds no
    // cells of its own on those rows (column formats and widths, row heights and the selection
    // still apply), and whatever fill reads must outlive the writing. Ranges must not overlap.
    struct StreamedRows {
        int first = 1;
        int last = 0;
        std::function<void(RowCells &)> fill;
    };
    void streamRows(int first, int last, std::function<void(RowCells &)> fill);
    const std::vector<StreamedRows> &streamedRows() const { return m_streamed; }
    const std::optional<PageSetup> &pageSetup() const { return m_pageSetup; }

    // Reading back.
    const Cell *cell(int row, int column) const;
    QString text(int row, int column) const;
    Style style(int row, int column) const;
    const Style &styleAt(StyleId id) const { return m_styles[id]; }
    using Range = CellRange;
    const std::vector<Range> &merges() const { return m_merges; }
    std::pair<int, int> selection() const { return m_selection; }
    // The last row holding cells (0 when none), and the cells of a row by column from 1; a
    // slot whose cell is not present is a gap.
    int lastRow() const { return int(m_rows.size()); }
    const std::vector<Cell> &rowCells(int row) const;
    const std::map<int, double> &columnWidths() const { return m_widths; }
    // The columns with a format of their own.
    const std::map<int, StyleId> &columnStyleIds() const { return m_columnStyles; }
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }

private:
    friend class RowCells;
    Cell &cellRef(int row, int column);
    StyleId intern(const Style &style) const;
    // The format id that change makes of id, remembered in seen for the rest of one range.
    StyleId changed(StyleId id, const std::function<void(Style &)> &change,
                    std::vector<std::pair<StyleId, StyleId>> &seen) const;
    StyleId columnStyleId(int column) const;

    QString m_name;
    // [0] is the default format. Streamed rows add their formats while the sheet is written.
    mutable std::vector<Style> m_styles;
    std::map<int, double> m_widths;
    std::map<int, StyleId> m_columnStyles;
    std::map<int, double> m_rowHeights;
    std::vector<std::vector<Cell>> m_rows;   // [row - 1][column - 1]
    std::vector<Range> m_merges;
    std::pair<int, int> m_selection{1, 1};
    double m_defaultRowHeight = 15;
    std::optional<PageSetup> m_pageSetup;
    std::vector<StreamedRows> m_streamed;   // by first row
    Cell m_offSheet;
};

} // namespace platform::xlsx
