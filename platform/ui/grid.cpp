#include "platform/ui/grid.h"

#include "platform/ui/grid_delegate.h"
#include "platform/ui/grid_private.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <set>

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

Grid::~Grid() { delete d; }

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
    setComboIndex(col, row, index < items.size() ? index : -1);
}

void Grid::setColComboItems(int col, const QStringList &items)
{
    if (col < 0 || col > maxCols())
        return;
    std::vector<std::pair<int, int>> indexes;
    for (int r = 1; r <= maxRows(); ++r)
        if (const QTableWidgetItem *it = cellItem(col, r); it && !it->data(ComboItemsRole).isValid())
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

// ---- alignment, locks -----------------------------------------------------------------------

Qt::Alignment Grid::alignment(int col, int row) const
{
    if (const QTableWidgetItem *it = validCell(col, row) ? cellItem(col, row) : nullptr) {
        const QVariant a = it->data(Qt::TextAlignmentRole);
        if (a.isValid())
            return Qt::Alignment(a.toInt());
    }
    if (row == 0)
        return Qt::AlignCenter;
    if (col >= 0 && col <= maxCols() && d->cols[col].alignment)
        return *d->cols[col].alignment;
    return d->defaultAlignment;
}

void Grid::setAlignment(int col, int row, Qt::Alignment alignment)
{
    if (validCell(col, row))
        ensureItem(col, row)->setData(Qt::TextAlignmentRole, int(alignment));
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col >= 0 && col <= maxCols()) {
        d->cols[col].alignment = alignment;
        viewport()->update();
    }
}

void Grid::setDefaultAlignment(Qt::Alignment alignment)
{
    d->defaultAlignment = alignment;
    viewport()->update();
}

bool Grid::isLocked(int col, int row) const
{
    if (const QTableWidgetItem *it = validCell(col, row) ? cellItem(col, row) : nullptr) {
        const QVariant l = it->data(LockRole);
        if (l.isValid())
            return l.toBool();
    }
    if (col >= 0 && col <= maxCols() && d->cols[col].locked)
        return *d->cols[col].locked;
    return d->gridLocked;
}

void Grid::setLocked(int col, int row, bool locked)
{
    if (validCell(col, row) && row > 0)
        ensureItem(col, row)->setData(LockRole, locked);
}

void Grid::setColLocked(int col, bool locked)
{
    if (col >= 0 && col <= maxCols())
        d->cols[col].locked = locked;
}

void Grid::setGridLocked(bool locked) { d->gridLocked = locked; }

// ---- geometry -------------------------------------------------------------------------------

double Grid::colWidth(int col) const
{
    if (col < 0 || col > maxCols())
        return 0;
    return d->cols[col].width;
}

void Grid::setColWidth(int col, double width)
{
    if (col < 0 || col > maxCols())
        return;
    d->cols[col].width = std::max(0.0, width);
    applyColumnGeometry(col);
}

bool Grid::isColHidden(int col) const
{
    if (col < 0 || col > maxCols())
        return true;
    return d->cols[col].hidden || d->cols[col].width <= 0;
}

void Grid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col > maxCols())
        return;
    d->cols[col].hidden = hidden;
    applyColumnGeometry(col);
}

double Grid::rowHeight(int row) const
{
    if (row == 0)
        return d->headerHeight;
    if (row < 0 || row > maxRows())
        return 0;
    const QTableWidgetItem *it = cellItem(0, row);
    const QVariant h = it ? it->data(RowHeightRole) : QVariant();
    return h.isValid() ? h.toDouble() : kDefaultRowHeight;
}

void Grid::setRowHeight(int row, double height)
{
    height = std::max(0.0, height);
    if (row == 0) {
        d->headerHeight = height;
    } else if (row >= 1 && row <= maxRows()) {
        ensureItem(0, row)->setData(RowHeightRole, height);
    } else {
        return;
    }
    applyRowGeometry(row);
}

bool Grid::isRowHidden(int row) const
{
    if (row == 0)
        return horizontalHeader()->isHidden();
    if (row < 1 || row > maxRows())
        return true;
    return QTableWidget::isRowHidden(row - 1);
}

void Grid::setRowHidden(int row, bool hidden)
{
    if (row == 0) {
        horizontalHeader()->setVisible(!hidden && d->headerHeight > 0);
    } else if (row >= 1 && row <= maxRows()) {
        ensureItem(0, row)->setData(RowHiddenRole, hidden);
        applyRowGeometry(row);
    }
}

double Grid::fontSize() const { return font().pointSizeF(); }

void Grid::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Grid::changeEvent(QEvent *event)
{
    QTableWidget::changeEvent(event);
    // The column unit is a character of the grid font, so widths follow the font.
    if (event->type() == QEvent::FontChange) {
        for (int c = 0; c <= maxCols(); ++c)
            applyColumnGeometry(c);
    }
}

double Grid::zeroWidth() const
{
    return std::max(1.0, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
}

int Grid::rowPixels(double points) const { return qRound(points * logicalDpiY() / 72.0); }

void Grid::applyColumnGeometry(int col)
{
    const ColumnDefaults &c = d->cols[col];
    const bool hidden = c.hidden || c.width <= 0;
    d->settingGeometry = true;
    setColumnHidden(col, hidden);
    if (!hidden)
        setColumnWidth(col, qRound(c.width * zeroWidth()) + kCellPadding);
    d->settingGeometry = false;
}

void Grid::applyRowGeometry(int row)
{
    if (row == 0) {
        const int px = rowPixels(d->headerHeight);
        horizontalHeader()->setVisible(px > 0);
        if (px > 0)
            horizontalHeader()->setFixedHeight(px);
        return;
    }
    const QTableWidgetItem *it = cellItem(0, row);
    const bool hidden = it && it->data(RowHiddenRole).toBool();
    const int px = rowPixels(rowHeight(row));
    QTableWidget::setRowHidden(row - 1, hidden || px <= 0);
    if (px > 0)
        QTableWidget::setRowHeight(row - 1, px);
}

// ---- colours --------------------------------------------------------------------------------

QColor Grid::foreColor(int col, int row) const
{
    if (const QTableWidgetItem *it = validCell(col, row) ? cellItem(col, row) : nullptr) {
        const QVariant c = it->data(Qt::ForegroundRole);
        if (c.isValid())
            return c.value<QBrush>().color();
    }
    return palette().color(row == 0 ? QPalette::ButtonText : QPalette::Text);
}

void Grid::setForeColor(int col, int row, const QColor &color)
{
    if (validCell(col, row))
        ensureItem(col, row)->setData(Qt::ForegroundRole, QBrush(color));
}

QColor Grid::backColor(int col, int row) const
{
    if (const QTableWidgetItem *it = validCell(col, row) ? cellItem(col, row) : nullptr) {
        const QVariant c = it->data(Qt::BackgroundRole);
        if (c.isValid())
            return c.value<QBrush>().color();
    }
    return (row == 0 || col == 0) ? palette().color(QPalette::Button) : QColor(Qt::white);
}

void Grid::setBackColor(int col, int row, const QColor &color)
{
    if (validCell(col, row))
        ensureItem(col, row)->setData(Qt::BackgroundRole, QBrush(color));
}

void Grid::setRowBackColor(int row, const QColor &color)
{
    if (row < 1 || row > maxRows())
        return;
    for (int c = 1; c <= maxCols(); ++c)
        setBackColor(c, row, color);
}

void Grid::setSelBackColor(const QColor &color)
{
    d->delegate->selectionColor = color;
    viewport()->update();
}

QColor Grid::paintBack(int col, int row) const { return backColor(col, row); }

QString Grid::shownText(int col, int row) const
{
    return cellType(col, row) == CellType::Check ? QString() : text(col, row);
}

// ---- behaviour ------------------------------------------------------------------------------

OperationMode Grid::operationMode() const { return d->mode; }

void Grid::setOperationMode(OperationMode mode)
{
    d->mode = mode;
    applySelectionMode();
}

void Grid::setEditModePermanent(bool permanent)
{
    d->permanentEdit = permanent;
    applySelectionMode();
}

void Grid::setSortOnHeaderClick(bool sort) { d->sortOnHeader = sort; }

void Grid::applySelectionMode()
{
    if (state() == EditingState && d->mode != OperationMode::Normal) {
        // Leaving the edit mode keeps what the user typed.
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    switch (d->mode) {
    case OperationMode::Normal: {
        setSelectionBehavior(SelectItems);
        setSelectionMode(SingleSelection);
        EditTriggers triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
        if (d->permanentEdit)
            triggers |= CurrentChanged | SelectedClicked;
        setEditTriggers(triggers);
        break;
    }
    case OperationMode::ReadOnly:
        setSelectionBehavior(SelectItems);
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        clearSelection();
        break;
    case OperationMode::SingleRow:
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setEditTriggers(NoEditTriggers);
        if (currentIndex().isValid())
            selectRow(currentIndex().row());
        break;
    case OperationMode::MultiRow:
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
        setEditTriggers(NoEditTriggers);
        break;
    }
}

bool Grid::userCanEdit(int col, int row) const
{
    return d->mode == OperationMode::Normal && row >= 1 && col >= 1 && validCell(col, row) &&
           !isLocked(col, row) && cellType(col, row) != CellType::Static;
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!index.isValid())
        return QTableWidget::edit(index, trigger, event);
    const int col = index.column();
    const int row = index.row() + 1;
    if (cellType(col, row) == CellType::Check) {
        if (!userCanEdit(col, row) || !event)
            return false;
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *me = static_cast<QMouseEvent *>(event);
            toggle = me->button() == Qt::LeftButton && visualRect(index).contains(me->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        }
        if (toggle)
            userToggle(col, row);
        return toggle;
    }
    if (!userCanEdit(col, row))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    d->keyConsumed = false;
    emit keyDown(event->key(), event->modifiers());
    if (d->keyConsumed) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken here so that Enter in a list never falls through to a dialog's default button.
        emit enterPressed(activeCol(), activeRow());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void Grid::consumeKey() { d->keyConsumed = true; }

void Grid::userSetText(int col, int row, const QString &text)
{
    const QString old = this->text(col, row);
    setText(col, row, text);
    if (this->text(col, row) != old)
        emit valueChanged(col, row);
}

void Grid::userSetComboIndex(int col, int row, int index)
{
    const int old = comboIndex(col, row);
    setComboIndex(col, row, index);
    emit comboChosen(col, row, comboIndex(col, row));
    if (comboIndex(col, row) != old)
        emit valueChanged(col, row);
}

void Grid::userToggle(int col, int row)
{
    const bool checked = !isChecked(col, row);
    setChecked(col, row, checked);
    emit checkToggled(col, row, checked);
    emit valueChanged(col, row);
}

void Grid::onFocusChanged(QWidget *old, QWidget *now)
{
    // Editors and their drop-down lists are separate windows, so walk across windows.
    auto inside = [this](QWidget *w) {
        for (; w; w = w->parentWidget())
            if (w == this)
                return true;
        return false;
    };
    const bool was = inside(old);
    const bool is = inside(now);
    if (!was && is)
        emit gotFocus();
    else if (was && !is)
        emit lostFocus();
}

// ---- active cell ----------------------------------------------------------------------------

int Grid::activeCol() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

int Grid::activeRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void Grid::setActiveCell(int col, int row)
{
    if (row < 1 || row > maxRows() || col < 0 || col > maxCols())
        return;
    setCurrentCell(row - 1, col);
    scrollTo(model()->index(row - 1, col));
}

void Grid::setActiveRow(int row) { setActiveCell(activeCol() > 0 ? activeCol() : 1, row); }

std::vector<int> Grid::selectedRows() const
{
    std::set<int> rows;
    for (const QModelIndex &i : selectedIndexes())
        rows.insert(i.row() + 1);
    return {rows.begin(), rows.end()};
}

// ---- redraw ---------------------------------------------------------------------------------

bool Grid::redraw() const { return d->redraw; }

void Grid::setRedraw(bool on)
{
    if (on == d->redraw)
        return;
    d->redraw = on;
    if (on) {
        if (d->spansDirty)
            applySpans();
        setUpdatesEnabled(true);
        viewport()->update();
    } else {
        setUpdatesEnabled(false);
    }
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
