/*
 * Runs the three time grids of the work-time editor: it lays them out, moves the cursor between
 * them by key and carries times between their cells and the modTimeSet structures. Construction
 * sets the grids up once; afterwards show fills them, and a save calls commitEdits, fillMaxima and
 * readInto in that order. The maxima in limits rows 3 and 4 derive from the periods in work rows
 * 5-6 and 7-8, whenever the work grid loses the focus or a save asks. m_carried ties these paths
 * together by marking maxima taken over from a stored definition, which may be replaced once their
 * period changes.
 */
#include "desk/worktime/ui/timeGrids.h"

#include "platform/ui/grid.h"
#include "platform/ui/inputkind.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

using platform::ui::CellType;
using platform::ui::Grid;
using platform::ui::OperationMode;

namespace {

// All three grids share one column layout: 0 the label, 1 the time, 2 the next-day box or unit
// text, 3 a column of width 0.
constexpr int kTimeCol = 1;
constexpr int kBoxCol = 2;
constexpr double kRowHeight = 13;

// A time cell reads as the save reads it, so the cell's editor refuses what the save would.
platform::ui::InputKind timeCellKind(const QString &label, modTimeSet::CellKind kind)
{
    platform::ui::InputKind k;
    // The label is captured by value because the reader runs long after the set-up has returned.
    k.read = [label, kind](const QString &text) { return modTimeSet::cellMinutes(text, label, kind); };
    k.show = [](qint64 minutes) { return modTimeSet::clockText(int(minutes)); };
    return k;
}

// Fixes the grid at exactly the size of its content: both frame edges, the columns not hidden and
// the total row height. The scroll bars are switched off, so a row outside this size could not be
// reached.
void fitToRows(Grid *grid)
{
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    int height = 2 * grid->frameWidth() + grid->verticalHeader()->length();
    // Before the window shows nothing is visible: a header counts unless the grid hid it.
    if (!grid->horizontalHeader()->isHidden())
        height += grid->horizontalHeader()->height();
    grid->setFixedSize(width, height);
}

} // namespace

TimeGrids::TimeGrids(Grid *work, Grid *limits, Grid *breaks, QWidget *upTarget, QWidget *earlyHours,
                     QWidget *earlyFallback, QObject *parent)
    : QObject(parent)
    , m_work(work)
    , m_limits(limits)
    , m_breaks(breaks)
    , m_upTarget(upTarget)
    , m_earlyHours(earlyHours)
    , m_earlyFallback(earlyFallback)
{
    setUp();
}

// Gives a grid the layout the three have in common. labels.at(0) belongs to the header row and
// labels.at(i) to data row i, so the list is one longer than the number of data rows.
void TimeGrids::GirdType(Grid *grid, const QStringList &labels, int colCount, int rowCount)
{
    grid->setSelBackColor(QColor(240, 240, 240));
    // Read-only is the resting state; connectGrid switches to normal editing while the grid has
    // the focus.
    grid->setOperationMode(OperationMode::ReadOnly);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setMaxCols(colCount);
    grid->setMaxRows(rowCount);
    grid->setDefaultAlignment(Qt::AlignCenter);
    const double widths[] = {11, 7, 4, 0};
    // Column 0 comes on top of colCount, hence the <=; with colCount 3 the columns 0 to 3 are set.
    // The second condition keeps the index inside the four widths.
    for (int c = 0; c <= colCount && c < 4; ++c)
        grid->setColWidth(c, widths[c]);
    // Only the time column is typed into; labels, unit texts and the hidden column never are.
    grid->setColLocked(0, true);
    // Locks the whole box column; setUp then unlocks the single cells that hold a check box.
    grid->setColLocked(kBoxCol, true);
    if (colCount >= 3)
        grid->setColLocked(3, true);
    for (int i = 0; i < labels.size(); ++i) {
        grid->setRowHeight(i, kRowHeight);
        grid->setAlignment(0, i, Qt::AlignCenter);
        grid->setText(0, i, labels.at(i));
    }
    // Must come after the loop, which has just given row 0 a normal height. The limits grid stays
    // like this, while showHeader brings the row back for the other two.
    grid->setRowHeight(0, 0);
    fitToRows(grid);
}

void TimeGrids::setUp()
{
    const auto withCorner = [](const QString &corner, const QStringList &rows) { return QStringList{corner} + rows; };
    // The grids with "익일" boxes show their header row, so the box column says what a tick means.
    const auto showHeader = [](Grid *grid) {
        grid->setRowHeight(0, kRowHeight);
        fitToRows(grid);
    };

    GirdType(m_work, withCorner(QStringLiteral("근무구분"), modTimeSet::workRowLabels()), 3, 8);
    m_work->setText(kTimeCol, 0, QStringLiteral("시  간"));
    m_work->setText(kBoxCol, 0, QStringLiteral("익일"));
    // Starts at row 2 because the arrival in row 1 has no next-day box; show and readInto skip
    // that box as well.
    for (int row = 2; row <= 8; ++row) {
        m_work->setCellType(kBoxCol, row, CellType::Check);
        m_work->setLocked(kBoxCol, row, false);
        m_work->setAlignment(kBoxCol, row, Qt::AlignCenter);
    }
    showHeader(m_work);

    GirdType(m_limits, withCorner(QStringLiteral("기타구분"), modTimeSet::limitRowLabels()), 3, 4);
    m_limits->setText(kTimeCol, 0, QStringLiteral("시  간"));
    m_limits->setText(kBoxCol, 0, QStringLiteral(" "));
    for (int row = 1; row <= 4; ++row) {
        m_limits->setCellType(kBoxCol, row, CellType::Static);
        m_limits->setText(kBoxCol, row, QStringLiteral("분"));
    }

    GirdType(m_breaks, withCorner(QStringLiteral("기타구분"), modTimeSet::breakRowLabels()), 3, 2);
    m_breaks->setText(kTimeCol, 0, QStringLiteral("시  간"));
    m_breaks->setText(kBoxCol, 0, QStringLiteral("익일"));
    for (int row = 1; row <= 2; ++row) {
        m_breaks->setCellType(kBoxCol, row, CellType::Check);
        m_breaks->setLocked(kBoxCol, row, false);
        m_breaks->setAlignment(kBoxCol, row, Qt::AlignCenter);
    }
    showHeader(m_breaks);

    using modTimeSet::CellKind;
    const QStringList work = modTimeSet::workRowLabels();
    for (int row = 1; row <= 8; ++row)
        m_work->setInputKind(kTimeCol, row, timeCellKind(work.at(row - 1), row == 1 ? CellKind::Arrival : CellKind::TimeOfDay));
    const QStringList limits = modTimeSet::limitRowLabels();
    for (int row = 1; row <= 4; ++row)
        m_limits->setInputKind(kTimeCol, row, timeCellKind(limits.at(row - 1), CellKind::Duration));
    const QStringList breaks = modTimeSet::breakRowLabels();
    for (int row = 1; row <= 2; ++row)
        m_breaks->setInputKind(kTimeCol, row, timeCellKind(breaks.at(row - 1), CellKind::TimeOfDay));

    for (Grid *grid : {m_work, m_limits, m_breaks}) {
        connectGrid(grid);
        grid->installEventFilter(this);
    }
    // A maximum the clerk types is his for the definition being typed.
    connect(m_limits, &Grid::valueChanged, this, [this](int, int row) {
        // Limits rows 3 and 4 map to slots 0 and 1 of m_carried. Once the mark is off, fillMaxima
        // leaves any non-empty value alone.
        if (row >= 3 && row <= 4)
            m_carried[std::size_t(row - 3)].on = false;
    });
}

bool TimeGrids::eventFilter(QObject *watched, QEvent *event)
{
    // Row heights and column widths follow the font the window gives the grid when it is shown:
    // each grid keeps showing all of its rows, without scrolling.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        if (auto *grid = qobject_cast<Grid *>(watched))
            QTimer::singleShot(0, grid, [grid] { fitToRows(grid); });
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TimeGrids::connectGrid(Grid *grid)
{
    connect(grid, &Grid::keyDown, this, [this, grid](int key, Qt::KeyboardModifiers) { onKey(grid, key); });
    connect(grid, &Grid::gotFocus, this, [grid] { grid->setOperationMode(OperationMode::Normal); });
    connect(grid, &Grid::lostFocus, this, [this, grid] {
        // Only the work grid holds the periods, so leaving it is the moment to derive the maxima
        // from them.
        if (grid == m_work)
            fillMaxima();
        grid->setOperationMode(OperationMode::ReadOnly);
    });
}

// Handles the keys that cross from one grid to another; other keys, and arrows inside a grid, are
// left to the grid itself.
void TimeGrids::onKey(Grid *grid, int key)
{
    const int row = grid->activeRow();
    const int col = grid->activeCol();
    const bool last = row == grid->maxRows();
    switch (key) {
    case Qt::Key_Delete:
        // Clears the time only, and a next-day tick in the same row stays. An emptied maximum also
        // loses its carried mark, and the next fillMaxima derives it anew.
        if (col == kTimeCol && row > 0) {
            grid->setText(kTimeCol, row, QString());
            if (grid == m_limits && row >= 3)
                m_carried[std::size_t(row - 3)].on = false;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks down the time column whichever column is active, and from the last row it
        // goes on to the next control.
        if (last)
            leaveDown(grid);
        else if (row > 0)
            grid->setActiveCell(kTimeCol, row + 1);
        // Consumed even when the cursor did not move, so Enter gets no second handling in the
        // grid.
        grid->consumeKey();
        break;
    case Qt::Key_Down:
        if (last) {
            leaveDown(grid);
            grid->consumeKey();
        }
        break;
    case Qt::Key_Up:
        if (row == 1) {
            leaveUp(grid);
            grid->consumeKey();
        }
        break;
    default:
        break;
    }
}

// The work grid leads to the limits grid; both the limits and the breaks grid lead on to the
// early-arrival controls.
void TimeGrids::leaveDown(Grid *grid)
{
    if (grid == m_work) {
        m_limits->setFocus(Qt::TabFocusReason);
        m_limits->setActiveCell(kTimeCol, 1);
        return;
    }
    // The early-arrival hours are disabled while early arrival is off: its switch comes next.
    QWidget *target = m_earlyHours->isEnabled() ? m_earlyHours : m_earlyFallback;
    target->setFocus(Qt::TabFocusReason);
}

// Going up from the limits grid enters the work grid at its last row, the mirror of leaveDown; the
// work and breaks grids both go to the control above.
void TimeGrids::leaveUp(Grid *grid)
{
    if (grid == m_limits) {
        m_work->setFocus(Qt::BacktabFocusReason);
        m_work->setActiveCell(kTimeCol, m_work->maxRows());
        return;
    }
    m_upTarget->setFocus(Qt::BacktabFocusReason);
}

void TimeGrids::show(const modTimeSet::Definition &d)
{
    // The marks belong to the definition shown before. With them cleared, fillMaxima keeps the
    // stored maxima of this one even if its periods are edited.
    m_carried = {};
    // The order is the row order of the grid and must match the indices readInto writes: ovetime
    // and alltime land in rows 5 and 6, etctime and endtime in rows 7 and 8.
    const int work[] = {d.instime, d.lunstime, d.lunetime, d.outtime, d.ovetime, d.alltime, d.etctime, d.endtime};
    for (int row = 1; row <= 8; ++row) {
        const auto cell = modTimeSet::cellTimeOf(work[row - 1], row > 1);
        m_work->setText(kTimeCol, row, cell.text);
        if (row > 1)
            m_work->setChecked(kBoxCol, row, cell.nextDay);
    }
    const int limits[] = {d.sgab, d.egab, d.maxove, d.maxall};
    // Limits are durations, so only the text is used and column 2 keeps its unit.
    for (int row = 1; row <= 4; ++row)
        m_limits->setText(kTimeCol, row, modTimeSet::cellTimeOf(limits[row - 1], false).text);
    const int breaks[] = {d.evtime1, d.evtime2};
    for (int row = 1; row <= 2; ++row) {
        const auto cell = modTimeSet::cellTimeOf(breaks[row - 1], true);
        m_breaks->setText(kTimeCol, row, cell.text);
        m_breaks->setChecked(kBoxCol, row, cell.nextDay);
    }
}

// Stops at the first grid that refuses, leaving the later ones uncommitted; callers must give up
// the save on false.
bool TimeGrids::commitEdits()
{
    return m_work->commitEdit() && m_limits->commitEdit() && m_breaks->commitEdit();
}

void TimeGrids::readInto(modTimeSet::Entry &entry) const
{
    for (int row = 1; row <= 8; ++row) {
        entry.work[std::size_t(row - 1)] = m_work->text(kTimeCol, row);
        // Row 1 is forced to false because it has no box to read.
        entry.workNextDay[std::size_t(row - 1)] = row > 1 && m_work->isChecked(kBoxCol, row);
    }
    for (int row = 1; row <= 4; ++row)
        entry.limits[std::size_t(row - 1)] = m_limits->text(kTimeCol, row);
    for (int row = 1; row <= 2; ++row) {
        entry.breaks[std::size_t(row - 1)] = m_breaks->text(kTimeCol, row);
        entry.breakNextDay[std::size_t(row - 1)] = m_breaks->isChecked(kBoxCol, row);
    }
}

// Marks both maxima together with the periods now in the cells, so it must be called while the
// grids still show the stored definition.
void TimeGrids::carryMaxima()
{
    m_carried = {Carried{true, period(5)}, Carried{true, period(7)}};
}

// Returns start and end of the period in startRow and the row below, each read with its next-day
// tick. If either cell does not read as a time there is no period. The label stays empty because
// the error text is not used.
std::optional<std::pair<int, int>> TimeGrids::period(int startRow) const
{
    using modTimeSet::CellKind;
    const auto s = modTimeSet::cellMinutes(m_work->text(kTimeCol, startRow), QString(), CellKind::TimeOfDay,
                                           m_work->isChecked(kBoxCol, startRow));
    const auto e = modTimeSet::cellMinutes(m_work->text(kTimeCol, startRow + 1), QString(), CellKind::TimeOfDay,
                                           m_work->isChecked(kBoxCol, startRow + 1));
    if (!s.ok || !e.ok)
        return std::nullopt;
    return std::pair{int(s.value), int(e.value)};
}

void TimeGrids::fillMaxima()
{
    const auto fill = [this](int startRow, int limitRow) {
        Carried &carried = m_carried[std::size_t(limitRow - 3)];
        // A maximum carried over from the stored definition counts as empty once the period
        // it was stored with is no longer the one typed.
        const bool stale = carried.on && carried.period != period(startRow);
        if (!stale && !m_limits->text(kTimeCol, limitRow).isEmpty())
            return;
        // From here on the derived value counts like a typed one: a later change of the period
        // leaves it alone until the cell is emptied.
        carried.on = false;
        m_limits->setText(kTimeCol, limitRow,
                          modTimeSet::derivedMaximum(m_work->text(kTimeCol, startRow), m_work->isChecked(kBoxCol, startRow),
                                                     m_work->text(kTimeCol, startRow + 1),
                                                     m_work->isChecked(kBoxCol, startRow + 1)));
    };
    // Work rows 5 and 6 feed the maximum in limits row 3, rows 7 and 8 the one in row 4;
    // carryMaxima uses the same pairing.
    fill(5, 3);
    fill(7, 4);
}
