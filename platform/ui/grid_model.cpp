#include "platform/ui/grid_model.h"

#include <QBrush>
#include <QColor>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace platform::ui {

namespace {

const QString &noGridText()
{
    static const QString empty;
    return empty;
}

// Numbers by value when both texts read as numbers (thousands separators allowed), otherwise
// the locale's order.
bool gridTextLess(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double x = QString(a).remove(QLatin1Char(',')).toDouble(&okA);
    const double y = QString(b).remove(QLatin1Char(',')).toDouble(&okB);
    if (okA && okB)
        return x < y;
    return QString::localeAwareCompare(a, b) < 0;
}

QVariant asBrush(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return QBrush(value.value<QColor>());
    return value;
}

} // namespace

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // Qt finds the indexes held into a model (the current cell, the selection, and one for every
    // cell a screen reader has read) in a hash of row * 16 + column + id. With the id left 0 a
    // list wider than 16 columns gives its cells the same or neighbouring hashes, they pile up
    // in one run of the table, and each row inserted, removed or sorted then searched that run
    // for every held index: minutes for one row deleted after a reader read a thousand rows. The
    // id spreads each cell's hash on its own; a flat model needs it for nothing else.
    quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return createIndex(row, column, quintptr(key));
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column();
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant text = cell(col, row, Qt::DisplayRole);
        if (col == 0 && !text.isValid())
            return QString::number(row);
        return text;
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        return asBrush(cell(col, row, role));
    default:
        return cell(col, row, role);
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_cols)
        return {};
    if (role == Qt::ForegroundRole || role == Qt::BackgroundRole)
        return asBrush(cell(section, 0, role));
    return cell(section, 0, role == Qt::EditRole ? int(Qt::DisplayRole) : role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The grid itself decides which cells the user may edit.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant GridModel::cell(int col, int row, int role) const
{
    if (col < 0 || col >= m_cols || row < 0 || row > int(m_rows.size()))
        return {};
    const RowData &r = rowData(row);
    if (role == Qt::DisplayRole) {
        if (col == 0)
            return r.label ? QVariant(*r.label) : QVariant();
        return size_t(col) <= r.texts.size() ? r.texts[size_t(col - 1)] : QString();
    }
    for (const Extra &e : r.extras)
        if (e.col == col && e.role == role)
            return e.value;
    return r.style > 0 ? styleColour(r, col, role) : QVariant();
}

QVariant GridModel::styleColour(const RowData &r, int col, int role) const
{
    const RowStyle &style = m_styles[size_t(r.style - 1)];
    if (role == Qt::BackgroundRole && col >= 1 && style.backColor.isValid())
        return style.backColor;
    if (role == Qt::ForegroundRole) {
        for (const auto &[c, colour] : style.foreColors)
            if (c == col)
                return colour;
    }
    return {};
}

int GridModel::addRowStyle(RowStyle style)
{
    m_styles.push_back(std::move(style));
    return int(m_styles.size());
}

void GridModel::setRowStyle(int row, int style)
{
    if (row < 1 || row > int(m_rows.size()) || style < 0 || style > int(m_styles.size()))
        return;
    m_rows[size_t(row - 1)].style = style;
    if (!m_quiet)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_cols - 1));
}

const QString &GridModel::cellText(int col, int row) const
{
    if (col < 1 || col >= m_cols || row < 0 || row > int(m_rows.size()))
        return noGridText();
    const RowData &r = rowData(row);
    return size_t(col) <= r.texts.size() ? r.texts[size_t(col - 1)] : noGridText();
}

void GridModel::setCell(int col, int row, int role, const QVariant &value)
{
    RowData &r = rowData(row);
    if (role == Qt::DisplayRole) {
        if (col == 0) {
            r.label = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        } else {
            QString text = value.toString();
            if (r.texts.size() < size_t(col)) {
                if (text.isEmpty())
                    return;
                r.texts.resize(size_t(col));
            }
            r.texts[size_t(col - 1)] = std::move(text);
        }
    } else {
        auto it = std::find_if(r.extras.begin(), r.extras.end(),
                               [col, role](const Extra &e) { return e.col == col && e.role == role; });
        if (it != r.extras.end()) {
            if (value.isValid())
                it->value = value;
            else
                r.extras.erase(it);
        } else if (value.isValid()) {
            r.extras.push_back({col, role, value});
        }
    }
    if (m_quiet)
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

void GridModel::setGridColumnCount(int count)
{
    count = std::max(1, count);
    if (count > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, count - 1);
        m_cols = count;
        endInsertColumns();
    } else if (count < m_cols) {
        beginRemoveColumns(QModelIndex(), count, m_cols - 1);
        m_cols = count;
        auto trim = [count](RowData &r) {
            if (r.texts.size() > size_t(count - 1))
                r.texts.resize(size_t(count - 1));
            std::erase_if(r.extras, [count](const Extra &e) { return e.col >= count; });
        };
        trim(m_header);
        for (RowData &r : m_rows)
            trim(r);
        endRemoveColumns();
    }
}

void GridModel::insertGridRows(int first, int count)
{
    if (count <= 0)
        return;
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_rows.insert(m_rows.begin() + first, size_t(count), RowData{});
    endInsertRows();
}

void GridModel::removeGridRows(int first, int count)
{
    if (count <= 0)
        return;
    if (first == 0 && size_t(count) == m_rows.size()) {
        takeRows(); // an emptied list gives its memory back at once
        return;
    }
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    endRemoveRows();
}

std::vector<GridModel::RowData> GridModel::takeRows()
{
    std::vector<RowData> old;
    if (m_rows.empty())
        return old;
    // One reset, not a removal of every row: on a removal Qt looks up each index held into the
    // rows (a screen reader holds one for every cell it has read) and its accessible table goes
    // through each of those cells; a reset lets them all go at once. The view drops its current
    // cell and selection as it did on the removal, and its row header starts afresh with no rows.
    beginResetModel();
    old.swap(m_rows);
    endResetModel();
    return old;
}

void GridModel::replaceRows(std::vector<std::vector<QString>> rows)
{
    // The new rows come in as an insertion after the reset, not inside it: a reset to as many rows
    // leaves the row header's old heights and hidden rows on them.
    std::vector<RowData> old = takeRows();
    // A long list's strings take about as long to free as the new ones take to show: the old
    // rows go to a worker thread, so the new list does not wait for them.
    if (old.size() >= 1000) {
        auto discarded = std::make_shared<std::vector<RowData>>(std::move(old));
        QThreadPool::globalInstance()->start([discarded] { discarded->clear(); });
    }
    if (rows.empty())
        return;
    const size_t width = size_t(m_cols - 1);
    beginInsertRows(QModelIndex(), 0, int(rows.size()) - 1);
    m_rows.reserve(rows.size());
    for (std::vector<QString> &texts : rows) {
        if (texts.size() > width)
            texts.resize(width);
        m_rows.push_back(RowData{std::move(texts), std::nullopt, {}});
    }
    endInsertRows();
}

void GridModel::sortRows(int col, Qt::SortOrder order)
{
    std::vector<int> sorted;
    std::vector<int> blank;
    for (int i = 0; i < int(m_rows.size()); ++i)
        (cellText(col, i + 1).isEmpty() ? blank : sorted).push_back(i);
    std::stable_sort(sorted.begin(), sorted.end(), [this, col, order](int a, int b) {
        const QString &x = cellText(col, a + 1);
        const QString &y = cellText(col, b + 1);
        return order == Qt::AscendingOrder ? gridTextLess(x, y) : gridTextLess(y, x);
    });
    sorted.insert(sorted.end(), blank.begin(), blank.end());

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(m_rows.size());
    for (size_t k = 0; k < sorted.size(); ++k)
        newRow[size_t(sorted[k])] = int(k);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRow[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    std::vector<RowData> rows;
    rows.reserve(m_rows.size());
    for (int i : sorted)
        rows.push_back(std::move(m_rows[size_t(i)]));
    m_rows.swap(rows);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace platform::ui
