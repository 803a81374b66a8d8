// Long lists that a screen reader has read, on the offscreen platform with Qt's accessible side
// active (as a platform's bridge makes it when a reader is running). The grid holds 3,000 rows of
// 17 columns (the pay list's size); the reader has gone down the first rows cell by cell (the
// view's accessible table, each cell of a row read, its name read out). Arguments: the rows read
// (none, 1,000 and 3,000).
//  - BM_ReadListReplaced: the next search, as the list screens make it: the pay list empties the
//    grid and appends its rows one by one ("by_rows"), the history lists hand the grid all rows
//    at once ("at_once"). Baseline: a plain QTableView over a table model that sets each new list
//    by a reset, read the same way. (A QStandardItemModel is no baseline: its clear() lets its
//    items go one by one and pays for the reader's cells as a removal does.)
//  - BM_ReadListEditedByHand: a row deleted, a row inserted and a header click that sorts, as a
//    person edits a list. Baseline: the same edits on the same list that nobody has read.
// Both sides in wall and processor time, each side's fastest round counting. Targets ("ratio"):
// flat in the rows read; a replacement within 2 times the plain reset, an edit within 2 times
// the unread list's.
#include "bench/measure.h"
#include "platform/ui/grid.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kRows = 3000;
constexpr int kCols = 17;

using Rows = std::vector<std::vector<QString>>;

QString cellText(int search, int row, int col)
{
    return col == 1 ? QString::number(100000 + (row * 7919) % kRows) : QStringLiteral("%1-%2-%3").arg(search).arg(row).arg(col);
}

Rows listOf(int search)
{
    Rows rows(kRows);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            rows[size_t(r - 1)].push_back(cellText(search, r, c));
    return rows;
}

// The baseline's model: the texts in a vector, each new list set by a reset.
class PlainList : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kCols + 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.column() == 0)
            return {};
        return m_rows[size_t(index.row())][size_t(index.column() - 1)];
    }
    void setRows(Rows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    Rows m_rows;
};

// Events the accessible side sent; the handler stands in for the platform's bridge.
int g_events = 0;

void countEvent(QAccessibleEvent *) { ++g_events; }

// Makes the accessible side active for the benchmark's life, as a platform's bridge does when a
// reader starts; false where the platform has no accessible side at all.
bool activateAccessibleSide()
{
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    QAccessible::installUpdateHandler(countEvent);
    platform->setActive(true);
    return QAccessible::isActive();
}

// A reader going down the list: every cell of the first rows, its name read out.
void readRows(QWidget *view, int rows)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = iface ? iface->tableInterface() : nullptr;
    if (!table)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= kCols; ++c)
            if (QAccessibleInterface *cell = table->cellAt(r, c))
                benchmark::DoNotOptimize(cell->text(QAccessible::Name));
}

void showList(QTableView &view)
{
    view.resize(1200, 800);
    view.show();
}

enum class Way { ByRows, AtOnce };

// The next search as a list screen makes it.
void searchGrid(platform::ui::Grid &grid, int search, Way way)
{
    grid.setRedraw(false);
    if (way == Way::ByRows) {
        grid.setMaxRows(0);
        for (int r = 1; r <= kRows; ++r) {
            grid.setMaxRows(r);
            grid.setRowHeight(r, grid.rowHeight(0));
            for (int c = 1; c <= kCols; ++c)
                grid.setText(c, r, cellText(search, r, c));
        }
    } else {
        grid.setRows(listOf(search));
    }
    grid.setRedraw(true);
}

// A person's edits: a row deleted, a row inserted, the list sorted by its first column.
void editByHand(platform::ui::Grid &grid)
{
    grid.deleteRows(5);
    grid.insertRows(5);
    emit grid.horizontalHeader()->sectionClicked(1);
}

struct Round {
    double wall = 0;
    double cpu = 0;
};

template <class Run>
Round timed(Run run)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = benchmeasure::cpuSeconds();
    run();
    QApplication::processEvents();
    return {benchmeasure::secondsSince(start), benchmeasure::cpuSeconds() - cpu};
}

void report(benchmark::State &state, const char *run, const std::vector<Round> &rounds,
            const std::vector<Round> &baseline)
{
    const auto least = [](const std::vector<Round> &all, double Round::*field) {
        double best = all.front().*field;
        for (const Round &r : all)
            best = std::min(best, r.*field);
        return best;
    };
    benchmeasure::reportSides(state, run, least(rounds, &Round::wall), least(rounds, &Round::cpu),
                              least(baseline, &Round::wall), least(baseline, &Round::cpu));
    state.counters["rows_read"] = double(state.range(0));
}

void BM_ReadListReplaced(benchmark::State &state, Way way)
{
    const int read = int(state.range(0));
    if (!activateAccessibleSide()) {
        state.SkipWithError("the platform has no accessible side");
        return;
    }
    platform::ui::Grid grid;
    grid.setMaxCols(kCols);
    showList(grid);
    PlainList model;
    QTableView plain;
    plain.setModel(&model);
    showList(plain);

    std::vector<Round> gridRounds;
    std::vector<Round> plainRounds;
    int search = 0;
    int events = 0;
    for (auto _ : state) {
        ++search;
        searchGrid(grid, search, way);
        model.setRows(listOf(search));
        QApplication::processEvents();
        readRows(&grid, read);
        readRows(&plain, read);
        ++search;
        g_events = 0;
        gridRounds.push_back(timed([&] { searchGrid(grid, search, way); }));
        events = g_events;
        plainRounds.push_back(timed([&] { model.setRows(listOf(search)); }));
    }
    QAccessible::installUpdateHandler(nullptr);
    if (grid.maxRows() != kRows || grid.text(kCols, kRows) != cellText(search, kRows, kCols))
        state.SkipWithError("the grid does not show the last search");
    report(state, "grid", gridRounds, plainRounds);
    state.counters["accessible_events"] = events;
}
BENCHMARK_CAPTURE(BM_ReadListReplaced, by_rows, Way::ByRows)
    ->Arg(0)->Arg(1000)->Arg(3000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadListReplaced, at_once, Way::AtOnce)
    ->Arg(0)->Arg(1000)->Arg(3000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadListEditedByHand(benchmark::State &state)
{
    const int read = int(state.range(0));
    if (!activateAccessibleSide()) {
        state.SkipWithError("the platform has no accessible side");
        return;
    }
    platform::ui::Grid grid;
    platform::ui::Grid unread;
    for (platform::ui::Grid *list : {&grid, &unread}) {
        list->setMaxCols(kCols);
        list->setSortOnHeaderClick(true);
        list->setRows(listOf(1));
        showList(*list);
    }
    std::vector<Round> gridRounds;
    std::vector<Round> unreadRounds;
    for (auto _ : state) {
        readRows(&grid, read);
        gridRounds.push_back(timed([&] { editByHand(grid); }));
        unreadRounds.push_back(timed([&] { editByHand(unread); }));
    }
    QAccessible::installUpdateHandler(nullptr);
    if (grid.maxRows() != kRows || grid.text(1, 1) != unread.text(1, 1))
        state.SkipWithError("the two lists differ after the same edits");
    report(state, "grid", gridRounds, unreadRounds);
}
BENCHMARK(BM_ReadListEditedByHand)->Arg(0)->Arg(1000)->Arg(3000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
