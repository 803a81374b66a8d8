// The grid's rows, columns and cell contents.
#include "platform/ui/grid.h"

#include "platform/input/number.h"
#include "platform/ui/grid_delegate.h"
#include "platform/ui/grid_model.h"
#include "platform/ui/grid_private.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace platform::ui {

using platform::input::decimalNumber;

Grid::Grid(QWidget *parent)
    : QTableView(parent)
    , d(new Private)
{
    d->model = new GridModel(this);
    setModel(d->model);
    d->delegate = new GridDelegate(this);
    setItemDelegate(d->delegate);
    setWordWrap(false);
    verticalHeader()->hide();
    // The style's own minimum would otherwise keep rows and columns from being made smaller than
    // it allows.
    verticalHeader()->setMinimumSectionSize(1);
    // Rows of the default height cost the header nothing; only other heights are set row by row.
    verticalHeader()->setDefaultSectionSize(rowPixels(kDefaultRowHeight));
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    QFont f = font();
    f.setPointSizeF(kDefaultFontSize);
    setFont(f);

    d->cols[0].width = 4;
    d->cols[0].alignment = Qt::AlignCenter;
    fitColumns();
    applyRowGeometry(0);
    applySelectionMode();

    // Grid rows count from 1 and row 0 is the header, while the model's rows count from 0; columns
    // have the same number in both. A click on the first model row is therefore reported as row 1,
    // and the header's own clicks further down as row 0.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { emit clickedAt(i.column(), i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit doubleClickedAt(i.column(), i.row() + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        emit clickedAt(c, 0);
        if (d->sortOnHeader && c >= 1) {
            // A second click on the column sorted in ascending order turns it to descending; a
            // click on another column starts again with ascending.
            d->sortOrder = (d->sortCol == c && d->sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                    : Qt::AscendingOrder;
            d->sortCol = c;
            d->model->sortRows(c, d->sortOrder);
            // The vertical header keeps heights by position, while sorting moves the rows, so the
            // geometry is applied again to the rows in their new places.
            for (int r = 1; r <= maxRows(); ++r)
                applyRowGeometry(r);
            markSpansDirty();
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit doubleClickedAt(c, 0); });
    // A column the user drags keeps its new width in the grid's own unit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // Skips resizes the grid makes itself, hidden columns, which report size 0, and columns
        // that have no entry in cols yet: setMaxCols changes the model before it resizes cols.
        if (d->settingGeometry || size <= 0 || c >= int(d->cols.size()))
            return;
        // The unit is the width of a zero, kept to one decimal. With a padding of 6 and a zero 8
        // pixels wide, a column dragged to 93 pixels gets 87 / 8 = 10.875, stored as 10.9.
        d->cols[c].width = std::round(std::max(0.0, (size - kCellPadding) / zeroWidth()) * 10) / 10;
    });
    connect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
}

Grid::~Grid()
{
    // The base classes take the widget down after this, and the focus leaves it then (its own
    // clearFocus, an open editor's): no slot of the grid, nor one connected to its signals, may
    // run on a grid whose parts are gone.
    disconnect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
    blockSignals(true);
    // Open editors still send events to the delegate while the base class takes them down.
    delete d;
    d = nullptr;
}

// ---- size -----------------------------------------------------------------------------------

int Grid::maxRows() const { return d->model->rowCount(); }

int Grid::rowCount() const { return d->model->rowCount(); }

int Grid::columnCount() const { return d->model->columnCount(); }

void Grid::setMaxRows(int rows)
{
    rows = std::max(0, rows);
    const int old = maxRows();
    if (rows > old)
        d->model->insertGridRows(old, rows - old);
    else if (rows < old)
        d->model->removeGridRows(rows, old - rows);
    // A span reaching past the new last row is dropped whole, not shortened: one over rows 3 to 5
    // goes when 4 rows remain.
    std::erase_if(d->explicitSpans, [rows](const GridSpan &s) { return s.row + s.rows - 1 > rows; });
    // Removed rows may have held the widest text, so the columns are fitted again; added rows can
    // make just the row numbers longer, as when 99 becomes 100.
    if (rows < old)
        fitColumns();
    else if (rows > old)
        fitRowNumbers();
    markSpansDirty();
}

int Grid::maxCols() const { return d->model->columnCount() - 1; }

void Grid::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    const int old = maxCols();
    // The model also counts column 0, which holds the row numbers, hence one more than the
    // caller's count.
    d->model->setGridColumnCount(cols + 1);
    d->cols.resize(cols + 1);
    // Columns that were there before keep their settings and geometry; the new ones have their
    // default entry in cols by now, which the geometry is taken from.
    for (int c = old + 1; c <= cols; ++c)
        applyColumnGeometry(c);
    std::erase_if(d->explicitSpans, [cols](const GridSpan &s) { return s.col + s.cols - 1 > cols; });
    markSpansDirty();
}

void Grid::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    // A row past the end appends: with 5 rows the highest place is 6, which becomes model row 5.
    row = std::clamp(row, 1, maxRows() + 1);
    d->model->insertGridRows(row - 1, count);
    // Spans starting at or below the new rows move down with their cells. With 2 rows inserted at
    // 3, a span starting at row 3 goes to 5, while one over rows 2 to 4 keeps its place and size.
    for (GridSpan &s : d->explicitSpans)
        if (s.row >= row)
            s.row += count;
    fitRowNumbers();
    markSpansDirty();
}

void Grid::deleteRows(int row, int count)
{
    if (row < 1 || row > maxRows() || count <= 0)
        return;
    // Asking for 5 rows from row 8 of 10 deletes 3, so last becomes 10.
    count = std::min(count, maxRows() - row + 1);
    d->model->removeGridRows(row - 1, count);
    const int last = row + count - 1;
    // A span touching a deleted row is dropped whole, and this must come before the shift below,
    // which assumes that the spans left lie entirely above or below the gap. With rows 4 and 5
    // deleted, a span over 5 to 6 goes and one over 6 to 7 becomes 4 to 5.
    std::erase_if(d->explicitSpans, [row, last](const GridSpan &s) {
        return s.row <= last && s.row + s.rows - 1 >= row;
    });
    for (GridSpan &s : d->explicitSpans)
        if (s.row > last)
            s.row -= count;
    fitColumns();
    markSpansDirty();
}

void Grid::clearRange(int col1, int row1, int col2, int row2)
{
    // The range is clipped to the grid rather than refused, and the header row is left out. A
    // range whose ends are reversed clears nothing.
    col1 = std::max(col1, 0);
    row1 = std::max(row1, 1);
    col2 = std::min(col2, maxCols());
    row2 = std::min(row2, maxRows());
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            if (c == 0) {
                setCellData(c, r, Qt::DisplayRole, QVariant()); // the row number shows again
                continue;
            }
            // Empties the content but not the type: a check cell becomes "0", a number cell loses
            // its value and a combo cell its choice.
            writeText(c, r, QString());
        }
    }
    fitColumns();
    markSpansDirty();
}

void Grid::setRows(std::vector<std::vector<QString>> rows)
{
    d->model->replaceRows(std::move(rows));
    // Spans refer to row numbers, which mean other contents once the rows are replaced.
    d->explicitSpans.clear();
    // Columns whose cells are not plain text get their texts read as a typed cell would.
    for (int c = 1; c <= maxCols(); ++c) {
        // Text and static columns are skipped because writeText would store the same text again. A
        // number column needs its value stored beside the text, and a combo column its index.
        const CellType type = d->cols[c].type.value_or(CellType::Text);
        if (type == CellType::Text || type == CellType::Static)
            continue;
        for (int r = 1; r <= maxRows(); ++r)
            writeText(c, r, d->model->cellText(c, r));
    }
    fitColumns();
    markSpansDirty();
}

// ---- contents -------------------------------------------------------------------------------

QString Grid::text(int col, int row) const
{
    if (!validCell(col, row))
        return {};
    // Column 0 answers with the label stored there, if there is one, and otherwise with the row's
    // number, so row 7 reads "7".
    if (row > 0 && col == 0) {
        const QVariant label = cellData(col, row, Qt::DisplayRole);
        return label.isValid() ? label.toString() : QString::number(row);
    }
    // A check cell that was never written has no text and still reads "0", so callers meet just
    // the two states.
    if (row > 0 && cellType(col, row) == CellType::Check)
        return d->model->cellText(col, row) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    return cellData(col, row, Qt::DisplayRole).toString();
}

void Grid::setText(int col, int row, const QString &text)
{
    if (!validCell(col, row))
        return;
    writeText(col, row, text);
    if (d->cols[col].merge)
        markSpansDirty();
}

QVariant Grid::value(int col, int row) const
{
    if (!validCell(col, row))
        return {};
    // The header row is plain text whatever type its column has. The same test guards setValue and
    // writeText.
    switch (row > 0 ? cellType(col, row) : CellType::Text) {
    case CellType::Number:
        // This is the stored number, not the one shown, so decimals hidden by the format are still
        // there; an empty cell gives an invalid value.
        return cellData(col, row, ValueRole);
    case CellType::Check:
        return isChecked(col, row) ? 1 : 0;
    case CellType::Combo:
        return comboIndex(col, row);
    case CellType::Text:
    case CellType::Static:
        break;
    }
    return text(col, row);
}

void Grid::setValue(int col, int row, const QVariant &value)
{
    if (!validCell(col, row))
        return;
    switch (row > 0 ? cellType(col, row) : CellType::Text) {
    case CellType::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // What does not convert to a number is tried as typed text, and writeText empties the cell
        // if that is no number either.
        if (!value.isValid() || !ok) {
            writeText(col, row, value.toString());
        } else {
            // The full value is kept and only the text is rounded: 1234.56 with no decimals and
            // with separators shows "1,235", while value() still returns 1234.56.
            setCellData(col, row, ValueRole, v);
            setCellData(col, row, Qt::DisplayRole, formatNumber(v, col, row));
        }
        break;
    }
    case CellType::Check:
        setChecked(col, row, value.toBool());
        break;
    case CellType::Combo:
        // An invalid value has to become -1 here, because toInt would make it 0 and choose the
        // first item.
        setComboIndex(col, row, value.isValid() ? value.toInt() : -1);
        break;
    case CellType::Text:
    case CellType::Static:
        setText(col, row, value.toString());
        // setText has already marked the spans, so the check after the switch is not needed.
        return;
    }
    if (d->cols[col].merge)
        markSpansDirty();
}

bool Grid::isChecked(int col, int row) const
{
    return row > 0 && cellType(col, row) == CellType::Check && text(col, row) == QLatin1String("1");
}

void Grid::setChecked(int col, int row, bool checked)
{
    if (!validCell(col, row) || row == 0)
        return;
    setCellData(col, row, Qt::DisplayRole, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

// Turns a text into the cell's content according to its type; setText, clearRange, setRows and the
// type changes all come through here. It does not touch the spans, so a caller writing many cells
// can mark them once at the end. The cell must be valid, as nothing here checks it.
void Grid::writeText(int col, int row, const QString &text)
{
    switch (row > 0 ? cellType(col, row) : CellType::Text) {
    case CellType::Check:
        setCellData(col, row, Qt::DisplayRole, text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case CellType::Number:
        if (const auto v = decimalNumber(text)) {
            setCellData(col, row, ValueRole, *v);
            setCellData(col, row, Qt::DisplayRole, formatNumber(*v, col, row));
        } else {
            // Value and text are cleared together, or value() would go on returning the number
            // that stood here before.
            setCellData(col, row, ValueRole, QVariant());
            setCellData(col, row, Qt::DisplayRole, QString());
        }
        break;
    case CellType::Combo: {
        const QStringList items = comboItems(col, row);
        // An empty text means no choice, even if the list has an empty item. Other texts must
        // match an item exactly, and the first of two equal items is taken; a text not in the list
        // leaves the cell blank.
        const int index = text.isEmpty() ? -1 : int(items.indexOf(text));
        setCellData(col, row, ComboIndexRole, index);
        setCellData(col, row, Qt::DisplayRole, index >= 0 ? items[index] : QString());
        break;
    }
    case CellType::Text:
    case CellType::Static:
        setCellData(col, row, Qt::DisplayRole, text);
        break;
    }
}

QString Grid::formatNumber(double value, int col, int row) const
{
    const QVariant dec = cellData(col, row, DecimalsRole);
    const QVariant sep = cellData(col, row, SeparatorsRole);
    // Decimals and separators are looked up separately, the cell's own setting before the
    // column's.
    const int decimals = dec.isValid() ? dec.toInt() : d->cols[col].decimals;
    const bool separators = sep.isValid() ? sep.toBool() : d->cols[col].separators;
    QLocale locale = QLocale::c();
    // The C locale leaves out group separators by default, so the options are set in both cases.
    // It keeps the text the same on every machine, whatever the program's locale.
    locale.setNumberOptions(separators ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// ---- types ----------------------------------------------------------------------------------

CellType Grid::cellType(int col, int row) const
{
    if (col < 0 || col > maxCols())
        return CellType::Text;
    if (row > 0) {
        // A type set on the cell wins over the column's, and with neither the cell is text. Row 0
        // gets the column's type, which is why callers that also serve the header test the row
        // first.
        const QVariant t = cellData(col, row, TypeRole);
        if (t.isValid())
            return CellType(t.toInt());
    }
    return d->cols[col].type.value_or(CellType::Text);
}

void Grid::setCellType(int col, int row, CellType type)
{
    if (!validCell(col, row) || row == 0)
        return;
    // The text must be read before the type changes, because text() itself depends on the type.
    // Written back under the new type, "1" turned into a check cell is checked, and "abc" turned
    // into a number cell is emptied.
    const QString old = text(col, row);
    setCellData(col, row, TypeRole, int(type));
    writeText(col, row, old);
}

void Grid::setColType(int col, CellType type)
{
    if (col < 0 || col > maxCols())
        return;
    // The texts are collected under the old type before the column changes. Cells with a type of
    // their own are left out, since the column's type does not reach them.
    std::vector<std::pair<int, QString>> olds;
    for (int r = 1; r <= maxRows(); ++r)
        if (!cellData(col, r, TypeRole).isValid())
            if (QString old = text(col, r); !old.isEmpty())
                olds.emplace_back(r, std::move(old));
    d->cols[col].type = type;
    for (const auto &[r, old] : olds)
        writeText(col, r, old);
}

void Grid::setNumberFormat(int col, int row, int decimals, bool separators)
{
    if (!validCell(col, row) || row == 0)
        return;
    // The format is stored first because formatNumber reads it back from the cell; a cell of
    // another type keeps it for when it becomes a number.
    setCellData(col, row, DecimalsRole, decimals);
    setCellData(col, row, SeparatorsRole, separators);
    // The text is made from the stored value, not from the text shown, so no digits are lost: 2.75
    // shown as "3" returns as "2.75" when two decimals are set again.
    const QVariant v = cellData(col, row, ValueRole);
    if (cellType(col, row) == CellType::Number && v.isValid())
        setCellData(col, row, Qt::DisplayRole, formatNumber(v.toDouble(), col, row));
}

void Grid::setColNumberFormat(int col, int decimals, bool separators)
{
    if (col < 0 || col > maxCols())
        return;
    d->cols[col].decimals = decimals;
    d->cols[col].separators = separators;
    // Cells with a format of their own are written again too, but formatNumber still prefers
    // theirs, so their text stays the same.
    for (int r = 1; r <= maxRows(); ++r) {
        const QVariant v = cellData(col, r, ValueRole);
        if (v.isValid() && cellType(col, r) == CellType::Number)
            setCellData(col, r, Qt::DisplayRole, formatNumber(v.toDouble(), col, r));
    }
}

QStringList Grid::comboItems(int col, int row) const
{
    if (col < 0 || col > maxCols())
        return {};
    if (row > 0) {
        const QVariant items = cellData(col, row, ComboItemsRole);
        if (items.isValid())
            return items.toStringList();
    }
    return d->cols[col].comboItems;
}

void Grid::setComboItems(int col, int row, const QStringList &items)
{
    if (!validCell(col, row) || row == 0)
        return;
    // The choice is kept by position, not by text: index 1 of A, B shows Y once the items are X,
    // Y, Z, and the cell goes blank when the new list has one item.
    const int index = comboIndex(col, row);
    setCellData(col, row, ComboItemsRole, items);
    // A cell that becomes a combo cell later keeps its text until then.
    if (cellType(col, row) == CellType::Combo)
        setComboIndex(col, row, index < items.size() ? index : -1);
}

void Grid::setColComboItems(int col, const QStringList &items)
{
    if (col < 0 || col > maxCols())
        return;
    // Only combo cells that use the column's list are gathered, and their choice is kept by
    // position as in setComboItems. Cells with their own list are not affected.
    std::vector<std::pair<int, int>> indexes;
    for (int r = 1; r <= maxRows(); ++r)
        if (!cellData(col, r, ComboItemsRole).isValid() && cellType(col, r) == CellType::Combo)
            indexes.emplace_back(r, comboIndex(col, r));
    d->cols[col].comboItems = items;
    for (const auto &[r, index] : indexes)
        setComboIndex(col, r, index < items.size() ? index : -1);
}

int Grid::comboIndex(int col, int row) const
{
    // An index left in a cell that has since become another type is not reported.
    if (!validCell(col, row) || row == 0 || cellType(col, row) != CellType::Combo)
        return -1;
    const QVariant index = cellData(col, row, ComboIndexRole);
    // A cell where nothing was chosen yet has no index; toInt would make that 0, the first item.
    return index.isValid() ? index.toInt() : -1;
}

void Grid::setComboIndex(int col, int row, int index)
{
    if (!validCell(col, row) || row == 0)
        return;
    const QStringList items = comboItems(col, row);
    // With 3 items the indexes 0 to 2 are taken; others clear the choice. Index and text are
    // written together so that they agree.
    if (index < 0 || index >= items.size())
        index = -1;
    setCellData(col, row, ComboIndexRole, index);
    setCellData(col, row, Qt::DisplayRole, index >= 0 ? items[index] : QString());
    if (d->cols[col].merge)
        markSpansDirty();
}

// ---- cells ----------------------------------------------------------------------------------

bool Grid::validCell(int col, int row) const
{
    // Row 0 and column 0 count as valid, so methods meant for data cells also refuse row 0
    // themselves.
    return col >= 0 && col <= maxCols() && row >= 0 && row <= maxRows();
}

QVariant Grid::cellData(int col, int row, int role) const { return d->model->cell(col, row, role); }

void Grid::setCellData(int col, int row, int role, const QVariant &value)
{
    d->model->setCell(col, row, role, value);
    // Only the shown text can need more room; types, values and indexes are stored without
    // touching the column's width.
    if (role == Qt::DisplayRole)
        widenFor(col, row, value.toString());
}

} // namespace platform::ui
