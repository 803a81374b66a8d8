// The grid's cells as a table model: each row keeps its texts in a plain vector, the few other
// properties of its cells (type, lock, colours, ...) in a short list and the number of a row
// style that many rows share, so a list of many rows costs its strings and nothing per cell
// beyond them.
#pragma once

#include "platform/ui/grid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace platform::ui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);

    // Model rows and columns: model row r is grid row r + 1, model column c grid column c.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A cell's property in grid coordinates (row 0 the header row); an invalid QVariant when the
    // cell has none. Qt::DisplayRole is the cell's text; on column 0 of a data row an invalid
    // text stands for the row number. Colours are kept as QColor.
    QVariant cell(int col, int row, int role) const;
    // Sets or, with an invalid value, removes a property. No check of the coordinates.
    void setCell(int col, int row, int role, const QVariant &value);
    // The text of a data cell of column 1 or beyond, without a copy.
    const QString &cellText(int col, int row) const;

    void setGridColumnCount(int count);
    // Inserts count empty rows before model row first; removes count model rows from first.
    // Removing every row resets the model instead (modelReset, no rowsRemoved).
    void insertGridRows(int first, int count);
    void removeGridRows(int first, int count);
    // Replaces every data row by rows (texts of column 1 onwards, one vector per row): the old
    // rows go in a reset, the new ones come in one insertion (rowsInserted).
    void replaceRows(std::vector<std::vector<QString>> rows);
    // Orders the data rows by the texts of column col: numbers by value when both cells read as
    // numbers, other texts by the locale; rows with an empty cell go last in either order.
    void sortRows(int col, Qt::SortOrder order);

    // Row styles (Grid::RowStyle): colours that many rows share, kept once; a row names one by
    // number (from 1, 0 for none). A cell's own colour wins over its row's style.
    using RowStyle = Grid::RowStyle;
    int addRowStyle(RowStyle style);
    void setRowStyle(int row, int style);

    // While quiet, changes of single cells are not announced to the view; the caller repaints.
    void setQuiet(bool quiet) { m_quiet = quiet; }

private:
    struct Extra {
        int col;
        int role;
        QVariant value;
    };
    struct RowData {
        std::vector<QString> texts;   // columns 1 onwards; a short vector leaves the rest empty
        std::optional<QString> label; // column 0's text
        std::vector<Extra> extras;    // every other property of the row's cells
        int style = 0;                // index + 1 into m_styles; 0 for none
    };

    const RowData &rowData(int row) const { return row == 0 ? m_header : m_rows[size_t(row - 1)]; }
    RowData &rowData(int row) { return row == 0 ? m_header : m_rows[size_t(row - 1)]; }

    QVariant styleColour(const RowData &r, int col, int role) const;
    // Empties the list in one reset and hands back the rows it held.
    std::vector<RowData> takeRows();

    RowData m_header;
    std::vector<RowData> m_rows;
    std::vector<RowStyle> m_styles;
    int m_cols = 1;
    bool m_quiet = false;
};

} // namespace platform::ui
