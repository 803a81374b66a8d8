// The one grid of the suite: every list and edit screen shows its rows in it, and printing
// and workbook export read it back through GridSnapshot.
//
// Addressing: every cell call takes (col, row), column first, as the screens write it.
// Columns and rows count from 1; row 0 is the column-header row and column 0 the
// row-header column, so text(3, 0) is the header of column 3 and text(0, 5) the row header of
// row 5 (the row number unless a text was written there). maxCols() and maxRows() count the
// data columns and rows, headers not included.
//
// Units: column widths are in characters (one '0' of the grid font); a width of 0 hides the
// column. A shown column is drawn at least that wide and wider where a data cell's text needs
// it, so that figures are never cut; colWidth() stays the width that was set. Row heights are
// in points; a height of 0 hides the row (row 0: the header row).
//
// Column 0 is an ordinary table column drawn like a header (it can be merged and coloured like
// any other) and scrolls sideways with the rows. The inherited QTableView calls (model(),
// rowHeight(), ...) still count from 0 with the row first; screens use the calls below.
//
// The cells live in a table model that keeps each row's texts in a plain vector and only the
// properties a screen sets on single cells beside them; a list fills it in one step with setRows().
#pragma once

#include "platform/input/reading.h"
#include "platform/ui/inputkind.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace platform::ui {

// What a cell holds and how the user edits it.
enum class CellType {
    Text,   // free text
    Number, // a number shown with a fixed count of decimals, optionally with thousands separators
    Check,  // a tick box; its text reads "1" when ticked and "0" otherwise
    Combo,  // a drop-down list; its text is the chosen entry, its value the entry's index
    Static, // text that is never edited
};

// How the grid answers the mouse and the keyboard.
enum class OperationMode {
    Normal,    // a cell cursor; unlocked cells can be edited
    ReadOnly,  // nothing is selected or edited
    SingleRow, // one whole row is selected at a time; nothing is edited
    MultiRow,  // several whole rows can be selected; nothing is edited
};

// A block of merged cells, in grid coordinates (rows from 1).
struct GridSpan {
    int col = 0;
    int row = 0;
    int cols = 1;
    int rows = 1;
    bool operator==(const GridSpan &) const = default;
};

// Everything printing and export read of a grid, as plain values.
struct GridSnapshot {
    struct Column {
        int col = 0;              // the grid column number (0 is the row-header column)
        QString header;           // text of row 0
        double width = 0;         // in characters
        Qt::Alignment alignment;  // of the column's first data row (the column default without rows)
    };
    struct Cell {
        QString text;
        Qt::Alignment alignment;
        QColor fore;
        QColor back;
    };
    struct Row {
        int row = 0;             // the grid row number, from 1
        bool hidden = false;
        double height = 0;       // in points
        QString header;          // text of column 0, shown or not
        std::vector<Cell> cells; // one per entry of columns, in the same order
    };

    int maxCols = 0;
    int maxRows = 0;
    double fontSize = 0;        // points
    double headerHeight = 0;    // row 0, points; 0 when the header row is hidden
    std::vector<Column> columns; // the shown columns, left to right; hidden ones are left out
    std::vector<Row> rows;       // every data row, 1 to maxRows
    std::vector<GridSpan> spans; // merged blocks, explicit ones and merged equal neighbours

    // Index into columns of grid column col, or -1 when it is hidden or absent.
    int columnIndex(int col) const;
};

class GridDelegate;
class GridModel;

class Grid : public QTableView {
    Q_OBJECT

public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // Size. Growing adds empty rows or columns; shrinking drops them with their contents.
    int maxRows() const;
    void setMaxRows(int rows);
    int maxCols() const;
    void setMaxCols(int cols);
    // The model's counts: maxRows() rows and maxCols() + 1 columns (column 0 included).
    int rowCount() const;
    int columnCount() const;
    // Inserts count empty rows before row (row maxRows()+1 appends); deletes count rows from row.
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);
    // Empties the texts and values of the block; types, colours and locks stay.
    void clearRange(int col1, int row1, int col2, int row2);

    // Replaces every data row at once: rows[i] becomes row i + 1 and rows[i][c - 1] the text of
    // column c (missing texts are empty, surplus ones dropped). The rows get the columns' types,
    // formats and the default height; the cheap way to fill a list from the rows a query returned.
    void setRows(std::vector<std::vector<QString>> rows);

    // Cell contents. text() is what the cell shows; value() is typed: QString for text cells,
    // double for number cells (invalid when empty), int 0/1 for check cells, int entry index
    // (-1 for none) for combo cells. Writing a check cell's text ticks it for "1" and unticks it
    // otherwise; writing a combo cell's text chooses the entry with that text (or none).
    QString text(int col, int row) const;
    void setText(int col, int row, const QString &text);
    QVariant value(int col, int row) const;
    void setValue(int col, int row, const QVariant &value);
    bool isChecked(int col, int row) const;
    void setChecked(int col, int row, bool checked);

    // Cell types: per cell, or as the default of a column's cells that have no type of their own.
    CellType cellType(int col, int row) const;
    void setCellType(int col, int row, CellType type);
    void setColType(int col, CellType type);
    // Number cells: decimals shown and thousands separators, per cell or per column.
    void setNumberFormat(int col, int row, int decimals, bool separators);
    void setColNumberFormat(int col, int decimals, bool separators);
    // Combo cells: the entries, per cell or per column, and the chosen entry (-1 for none).
    QStringList comboItems(int col, int row) const;
    void setComboItems(int col, int row, const QStringList &items);
    void setColComboItems(int col, const QStringList &items);
    int comboIndex(int col, int row) const;
    void setComboIndex(int col, int row, int index);

    // Input kinds (amounts, rates, times...): the cells of a column with a kind open the kind's
    // editor, and a text the kind refuses never reaches the cell: its message is shown (error
    // icon), the editor keeps the text and the focus, and the cell keeps its old value.
    // A cell's own kind wins over its column's.
    void setColInputKind(int col, const InputKind &kind);
    void setInputKind(int col, int row, const InputKind &kind);
    const InputKind *inputKind(int col, int row) const;
    // The cell's text read under its kind (a refusal without a message when it has none).
    // Texts the kind wrote read back as they were accepted.
    input::Reading reading(int col, int row) const;
    // The cell's value; or nothing after its refusal was shown (error icon) and the cell made
    // the active one with the focus: the caller stores nothing.
    std::optional<qint64> take(int col, int row);
    // Puts the text of an open cell editor into its cell, as leaving the cell does. False when
    // its kind refuses it, and once after an edit that the grid had to close was refused; the
    // message has then been shown and the focus is back on that cell: a save stops there.
    bool commitEdit();

    // Alignment (horizontal and vertical flags): per cell, per column, and for the whole grid.
    Qt::Alignment alignment(int col, int row) const;
    void setAlignment(int col, int row, Qt::Alignment alignment);
    void setColAlignment(int col, Qt::Alignment alignment);
    void setDefaultAlignment(Qt::Alignment alignment);

    // Locks: a locked cell is never edited. Per cell, per column, and for the whole grid.
    bool isLocked(int col, int row) const;
    void setLocked(int col, int row, bool locked);
    void setColLocked(int col, bool locked);
    void setGridLocked(bool locked);

    // Column widths (characters), hidden columns, row heights (points; row 0 the header row),
    // hidden rows, and the font size in points that the character unit follows.
    double colWidth(int col) const;
    void setColWidth(int col, double width);
    bool isColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    double fontSize() const;
    void setFontSize(double points);

    // Colours: per cell (row 0 the header row), every data column of a row, and the selection's
    // background. Unset colours read as the shown defaults (white cells, header-grey column 0).
    QColor foreColor(int col, int row) const;
    void setForeColor(int col, int row, const QColor &color);
    QColor backColor(int col, int row) const;
    void setBackColor(int col, int row, const QColor &color);
    void setRowBackColor(int row, const QColor &color);
    void setSelBackColor(const QColor &color);
    // Row styles, for lists of many rows: the text colours of some columns and one background
    // for every data column, kept once under the number addRowStyle returns (from 1). A row shows
    // the style it names (0: none) wherever its cells have no colour of their own, so a long list
    // keeps no colour per cell. Styles stay for the grid's life; rows keep theirs when sorted.
    struct RowStyle {
        std::vector<std::pair<int, QColor>> foreColors; // (column, text colour)
        QColor backColor;                               // every data column when valid
    };
    int addRowStyle(const RowStyle &style);
    void setRowStyle(int row, int style);

    // Merged cells: explicit blocks of data cells, and columns whose equal neighbours merge.
    void addSpan(int col, int row, int cols, int rows);
    void removeSpan(int col, int row);
    void setColMerge(int col, bool merge);
    std::vector<GridSpan> spans() const;

    // Behaviour: operation mode, cells kept in edit mode as the cursor moves, sorting of the
    // rows by a click on a column header.
    OperationMode operationMode() const;
    void setOperationMode(OperationMode mode);
    void setEditModePermanent(bool permanent);
    void setSortOnHeaderClick(bool sort);

    // The active cell (0 when there is none) and, in MultiRow mode, the selected rows.
    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    void setActiveRow(int row); // keeps the active column
    std::vector<int> selectedRows() const;

    // Drawing: off while many rows are filled; contents are kept and shown again when on.
    bool redraw() const;
    void setRedraw(bool on);

    // Read-back for printing and export.
    GridSnapshot snapshot() const;

    // Called from a keyDown handler: the grid skips its own handling of that key.
    void consumeKey();

signals:
    // Mouse: row 0 for a click on the header row. (Named apart from QTableView's signals,
    // which carry model indexes.)
    void clickedAt(int col, int row);
    void doubleClickedAt(int col, int row);
    // Keys: every key pressed in the grid, before the grid handles it (Enter and the Up and Down
    // arrows also from a cell editor, once its value is in the cell); Enter on the active cell.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void enterPressed(int col, int row);
    // Changes made by the user (never by the calls above).
    void valueChanged(int col, int row);
    void checkToggled(int col, int row, bool checked);
    void comboChosen(int col, int row, int index);
    // The focus entering the grid or leaving it (its cell editors count as the grid).
    void gotFocus();
    void lostFocus();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class GridDelegate;
    struct ColumnDefaults;
    struct Private;

    // Effective properties that the delegate paints with.
    QColor paintBack(int col, int row) const;
    QString shownText(int col, int row) const;
    bool userCanEdit(int col, int row) const;
    // User edits, from the delegate.
    void userSetText(int col, int row, const QString &text);
    void userSetComboIndex(int col, int row, int index);
    void userToggle(int col, int row);
    // A cell edit its kind refused after the grid closed its editor (see commitEdit).
    void noteRefusedEdit(int col, int row, const QString &message);
    void clearRefusedEdit();

    // A property of a cell (row 0 the header row) as the model keeps it; invalid when unset.
    QVariant cellData(int col, int row, int role) const;
    void setCellData(int col, int row, int role, const QVariant &value);
    bool validCell(int col, int row) const;
    void writeText(int col, int row, const QString &text);
    QString formatNumber(double value, int col, int row) const;
    void applyColumnGeometry(int col);
    // Columns widen to show their widest data cell whole (never narrower than the set width):
    // a written text widens its column at once; removals measure the columns afresh.
    void widenFor(int col, int row, const QString &text);
    // Column 0 as wide as the largest row number, once rows are added without their texts.
    void fitRowNumbers();
    void fitColumns();
    int textPixels(const QString &text) const;
    void applyRowGeometry(int row);
    void applySelectionMode();
    void markSpansDirty();
    void applySpans();
    std::vector<GridSpan> mergeRuns() const;
    void onFocusChanged(QWidget *old, QWidget *now);
    double zeroWidth() const;
    int rowPixels(double points) const;

    Private *d;
};

} // namespace platform::ui
