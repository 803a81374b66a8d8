/*
 * Keeps a grid's tick column, its row colours and a tick-all box in step. A click on a row goes
 * through setTicked and then showAllTicked, while a click on the box goes through tickAll. The
 * grid is the context object of the connections, so they end with it; the buttons it does not own
 * are held in QPointer and tested before use.
 */
#include "platform/ui/tickcolumn.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace platform::ui {

void setTicked(Grid *grid, int row, bool ticked, int column, bool paintRows)
{
    grid->setChecked(column, row, ticked);
    if (paintRows)
        grid->setRowBackColor(row, ticked ? TickedRowColor : QColor(255, 255, 255));
}

void tickAll(Grid *grid, bool ticked, int column, bool paintRows)
{
    for (int row = 1; row <= grid->maxRows(); ++row)
        setTicked(grid, row, ticked, column, paintRows);
}

void installTickColumn(Grid *grid, QAbstractButton *all, const TickColumn &tick)
{
    const QPointer<QAbstractButton> box(all);
    QObject::connect(grid, &Grid::clickedAt, grid, [grid, tick, box](int col, int row) {
        if (row < 1 || row > grid->maxRows())
            return;
        if (!tick.clickColumns.empty()
            && std::find(tick.clickColumns.begin(), tick.clickColumns.end(), col) == tick.clickColumns.end())
            return;
        // The text "1" stands for ticked, so a row showing "1" is unticked and one with other
        // text, or none, is ticked.
        setTicked(grid, row, grid->text(tick.column, row) != QLatin1String("1"), tick.column, tick.paintRows);
        if (box)
            showAllTicked(grid, box, tick.column);
    });
    if (all)
        QObject::connect(all, &QAbstractButton::clicked, grid, [grid, tick](bool on) { tickAll(grid, on, tick.column, tick.paintRows); });
}

void showAllTicked(Grid *grid, QAbstractButton *all, int column, int except)
{
    // Starting from false leaves the box unticked when the loop meets no row to judge. With three
    // rows and except 2, rows 1 and 3 decide.
    bool every = false;
    for (int row = 1; row <= grid->maxRows(); ++row) {
        if (row == except)
            continue;
        every = grid->isChecked(column, row);
        if (!every)
            break;
    }
    all->setChecked(every);
}

void readOnlyUntilFocused(Grid *grid, OperationMode whileFocused, QPushButton *notDefault)
{
    const QPointer<QPushButton> button(notDefault);
    QObject::connect(grid, &Grid::gotFocus, grid, [grid, whileFocused, button] {
        if (button)
            button->setDefault(false);
        grid->setOperationMode(whileFocused);
    });
    QObject::connect(grid, &Grid::lostFocus, grid, [grid] { grid->setOperationMode(OperationMode::ReadOnly); });
}

// Four is a minimum width, so 12345 keeps its five digits.
QString fourDigits(qint64 n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

} // namespace platform::ui
