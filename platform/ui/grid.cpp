// The grid's rows, columns and cell contents.
#include "platform/ui/grid.h"

#include "platform/ui/grid_delegate.h"
#include "platform/ui/grid_private.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Rows sort by number when both cells read as numbers, otherwise by text.
class GridItem : public QTableWidgetItem {
public:
    GridItem() = default;
    QTableWidgetItem *clone() const override { return new GridItem(*this); }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QString a = text();
        const QString b = other.text();
        bool okA = false;
        bool okB = false;
        const double x = QString(a).remove(QLatin1Char(',')).toDouble(&okA);
        const double y = QString(b).remove(QLatin1Char(',')).toDouble(&okB);
        if (okA && okB)
            return x < y;
        return QString::localeAwareCompare(a, b) < 0;
    }
};

std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

Grid::Grid(QWidget *parent)
    : QTableWidget(parent)
    , d(new Private)
{
    setItemPrototype(new GridItem);
    d->delegate = new GridDelegate(this);
    setItemDelegate(d->delegate);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    QFont f = font();
    f.setPointSizeF(kDefaultFontSize);
    setFont(f);

    setColumnCount(1);
    d->cols[0].width = 4;
    d->cols[0].alignment = Qt::AlignCenter;
    ensureItem(0, 0);
    applyColumnGeometry(0);
    applyRowGeometry(0);
    applySelectionMode();

    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { emit clickedAt(c, r + 1); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { emit doubleClickedAt(c, r + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        emit clickedAt(c, 0);
        if (d->sortOnHeader && c >= 1) {
            d->sortOrder = (d->sortCol == c && d->sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                    : Qt::AscendingOrder;
            d->sortCol = c;
            sortItems(c, d->sortOrder);
            for (int r = 1; r <= maxRows(); ++r)
                applyRowGeometry(r);
            markSpansDirty();
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit doubleClickedAt(c, 0); });
    // A column the user drags keeps its new width in the grid's own unit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (d->settingGeometry || size <= 0 || c >= int(d->cols.size()))
            return;
        d->cols[c].width = std::round(std::max(0.0, (size - kCellPadding) / zeroWidth()) * 10) / 10;
    });
    connect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
}

Grid::~Grid()
{
    // Open editors still send events to the delegate while the base class takes them down.
    delete d;
    d = nullptr;
}

// ---- size -----------------------------------------------------------------------------------

int Grid::maxRows() const { return rowCount(); }

void Grid::setMaxRows(int rows)
{
    rows = std::max(0, rows);
    const int old = rowCount();
    setRowCount(rows);
    for (int r = old + 1; r <= rows; ++r)
        applyRowGeometry(r);
    std::erase_if(d->explicitSpans, [rows](const GridSpan &s) { return s.row + s.rows - 1 > rows; });
    markSpansDirty();
}

int Grid::maxCols() const { return columnCount() - 1; }

void Grid::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    const int old = maxCols();
    setColumnCount(cols + 1);
    d->cols.resize(cols + 1);
    for (int c = old + 1; c <= cols; ++c) {
        ensureItem(c, 0);
        applyColumnGeometry(c);
    }
    std::erase_if(d->explicitSpans, [cols](const GridSpan &s) { return s.col + s.cols - 1 > cols; });
    markSpansDirty();
}

void Grid::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    row = std::clamp(row, 1, maxRows() + 1);
    for (int i = 0; i < count; ++i)
        insertRow(row - 1);
    for (int r = row; r < row + count; ++r)
        applyRowGeometry(r);
    for (GridSpan &s : d->explicitSpans)
        if (s.row >= row)
            s.row += count;
    markSpansDirty();
}

void Grid::deleteRows(int row, int count)
{
    if (row < 1 || row > maxRows() || count <= 0)
        return;
    count = std::min(count, maxRows() - row + 1);
    for (int i = 0; i < count; ++i)
        removeRow(row - 1);
    const int last = row + count - 1;
    std::erase_if(d->explicitSpans, [row, last](const GridSpan &s) {
        return s.row <= last && s.row + s.rows - 1 >= row;
    });
    for (GridSpan &s : d->explicitSpans)
        if (s.row > last)
            s.row -= count;
    markSpansDirty();
}

void Grid::clearRange(int col1, int row1, int col2, int row2)
{
    col1 = std::max(col1, 0);
    row1 = std::max(row1, 1);
    col2 = std::min(col2, maxCols());
    row2 = std::min(row2, maxRows());
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            QTableWidgetItem *it = cellItem(c, r);
            if (!it)
                continue;
            if (c == 0) {
                it->setData(Qt::DisplayRole, QVariant()); // the row number shows again
                continue;
            }
            writeText(it, c, r, QString());
        }
    }
    markSpansDirty();
}

// ---- contents -------------------------------------------------------------------------------

QString Grid::text(int col, int row) const
{
    if (!validCell(col, row))
        return {};
    const QTableWidgetItem *it = cellItem(col, row);
    if (row > 0 && col == 0 && (!it || !it->data(Qt::DisplayRole).isValid()))
        return QString::number(row);
    if (row > 0 && cellType(col, row) == CellType::Check)
        return (it && it->data(Qt::DisplayRole).toString() == QLatin1String("1")) ? QStringLiteral("1")
                                                                                : QStringLiteral("0");
    return it ? it->data(Qt::DisplayRole).toString() : QString();
}

void Grid::setText(int col, int row, const QString &text)
{
    if (!validCell(col, row))
        return;
    writeText(ensureItem(col, row), col, row, text);
    if (d->cols[col].merge)
        markSpansDirty();
}

QVariant Grid::value(int col, int row) const
{
    if (!validCell(col, row))
        return {};
    const QTableWidgetItem *it = cellItem(col, row);
    switch (row > 0 ? cellType(col, row) : CellType::Text) {
    case CellType::Number:
        return it ? it->data(ValueRole) : QVariant();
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
        QTableWidgetItem *it = ensureItem(col, row);
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!value.isValid() || !ok) {
            writeText(it, col, row, value.toString());
        } else {
            it->setData(ValueRole, v);
            it->setData(Qt::DisplayRole, formatNumber(v, col, row));
        }
        break;
    }
    case CellType::Check:
        setChecked(col, row, value.toBool());
        break;
    case CellType::Combo:
        setComboIndex(col, row, value.isValid() ? value.toInt() : -1);
        break;
    case CellType::Text:
    case CellType::Static:
        setText(col, row, value.toString());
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
    QTableWidgetItem *it = ensureItem(col, row);
    it->setData(Qt::DisplayRole, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void Grid::writeText(QTableWidgetItem *it, int col, int row, const QString &text)
{
    switch (row > 0 ? cellType(col, row) : CellType::Text) {
    case CellType::Check:
        it->setData(Qt::DisplayRole, text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case CellType::Number:
        if (const auto v = parseNumber(text)) {
            it->setData(ValueRole, *v);
            it->setData(Qt::DisplayRole, formatNumber(*v, col, row));
        } else {
            it->setData(ValueRole, QVariant());
            it->setData(Qt::DisplayRole, QString());
        }
        break;
    case CellType::Combo: {
        const QStringList items = comboItems(col, row);
        const int index = text.isEmpty() ? -1 : int(items.indexOf(text));
        it->setData(ComboIndexRole, index);
        it->setData(Qt::DisplayRole, index >= 0 ? items[index] : QString());
        break;
    }
    case CellType::Text:
    case CellType::Static:
        it->setData(Qt::DisplayRole, text);
        break;
    }
}

QString Grid::formatNumber(double value, int col, int row) const
{
    const QTableWidgetItem *it = cellItem(col, row);
    const QVariant dec = it ? it->data(DecimalsRole) : QVariant();
    const QVariant sep = it ? it->data(SeparatorsRole) : QVariant();
    const int decimals = dec.isValid() ? dec.toInt() : d->cols[col].decimals;
    const bool separators = sep.isValid() ? sep.toBool() : d->cols[col].separators;
    QLocale locale = QLocale::c();
    locale.setNumberOptions(separators ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// ---- types ----------------------------------------------------------------------------------

CellType Grid::cellType(int col, int row) const
{
    if (col < 0 || col > maxCols())
        return CellType::Text;
    if (const QTableWidgetItem *it = row > 0 ? cellItem(col, row) : nullptr) {
        const QVariant t = it->data(TypeRole);
        if (t.isValid())
            return CellType(t.toInt());
    }
    return d->cols[col].type.value_or(CellType::Text);
}

void Grid::setCellType(int col, int row, CellType type)
{
    if (!validCell(col, row) || row == 0)
        return;
    const QString old = text(col, row);
    QTableWidgetItem *it = ensureItem(col, row);
    it->setData(TypeRole, int(type));
    writeText(it, col, row, old);
}

void Grid::setColType(int col, CellType type)
{
    if (col < 0 || col > maxCols())
        return;
    std::vector<std::pair<int, QString>> olds;
    for (int r = 1; r <= maxRows(); ++r)
        if (const QTableWidgetItem *it = cellItem(col, r); it && !it->data(TypeRole).isValid())
            olds.emplace_back(r, text(col, r));
    d->cols[col].type = type;
    for (const auto &[r, old] : olds)
        writeText(cellItem(col, r), col, r, old);
}

void Grid::setNumberFormat(int col, int row, int decimals, bool separators)
{
    if (!validCell(col, row) || row == 0)
        return;
    QTableWidgetItem *it = ensureItem(col, row);
    it->setData(DecimalsRole, decimals);
    it->setData(SeparatorsRole, separators);
    if (cellType(col, row) == CellType::Number && it->data(ValueRole).isValid())
        it->setData(Qt::DisplayRole, formatNumber(it->data(ValueRole).toDouble(), col, row));
}

void Grid::setColNumberFormat(int col, int decimals, bool separators)
{
    if (col < 0 || col > maxCols())
        return;
    d->cols[col].decimals = decimals;
    d->cols[col].separators = separators;
    for (int r = 1; r <= maxRows(); ++r) {
        QTableWidgetItem *it = cellItem(col, r);
        if (it && cellType(col, r) == CellType::Number && it->data(ValueRole).isValid())
            it->setData(Qt::DisplayRole, formatNumber(it->data(ValueRole).toDouble(), col, r));
    }
}

QStringList Grid::comboItems(int col, int row) const
{
    if (col < 0 || col > maxCols())
        return {};
    if (const QTableWidgetItem *it = row > 0 ? cellItem(col, row) : nullptr) {
        const QVariant items = it->data(ComboItemsRole);
        if (items.isValid())
            return items.toStringList();
    }
    return d->cols[col].comboItems;
}

void Grid::setComboItems(int col, int row, const QStringList &items)
{
    if (!validCell(col, row) || row == 0)
        return;
    const int index = comboIndex(col, row);
    ensureItem(col, row)->setData(ComboItemsRole, items);
    // A cell that becomes a combo cell later keeps its text until then.
    if (cellType(col, row) == CellType::Combo)
        setComboIndex(col, row, index < items.size() ? index : -1);
}

void Grid::setColComboItems(int col, const QStringList &items)
{
    if (col < 0 || col > maxCols())
        return;
    std::vector<std::pair<int, int>> indexes;
    for (int r = 1; r <= maxRows(); ++r)
        if (const QTableWidgetItem *it = cellItem(col, r);
            it && !it->data(ComboItemsRole).isValid() && cellType(col, r) == CellType::Combo)
            indexes.emplace_back(r, comboIndex(col, r));
    d->cols[col].comboItems = items;
    for (const auto &[r, index] : indexes)
        setComboIndex(col, r, index < items.size() ? index : -1);
}

int Grid::comboIndex(int col, int row) const
{
    if (!validCell(col, row) || row == 0 || cellType(col, row) != CellType::Combo)
        return -1;
    const QTableWidgetItem *it = cellItem(col, row);
    const QVariant index = it ? it->data(ComboIndexRole) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

void Grid::setComboIndex(int col, int row, int index)
{
    if (!validCell(col, row) || row == 0)
        return;
    const QStringList items = comboItems(col, row);
    if (index < 0 || index >= items.size())
        index = -1;
    QTableWidgetItem *it = ensureItem(col, row);
    it->setData(ComboIndexRole, index);
    it->setData(Qt::DisplayRole, index >= 0 ? items[index] : QString());
    if (d->cols[col].merge)
        markSpansDirty();
}

// ---- cells ----------------------------------------------------------------------------------

bool Grid::validCell(int col, int row) const
{
    return col >= 0 && col <= maxCols() && row >= 0 && row <= maxRows();
}

QTableWidgetItem *Grid::cellItem(int col, int row) const
{
    return row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
}

QTableWidgetItem *Grid::ensureItem(int col, int row)
{
    if (QTableWidgetItem *it = cellItem(col, row))
        return it;
    auto *it = new GridItem;
    if (row == 0) {
        it->setData(Qt::DisplayRole, QString());
        setHorizontalHeaderItem(col, it);
    } else {
        setItem(row - 1, col, it);
    }
    return it;
}

} // namespace platform::ui
