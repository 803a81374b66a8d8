// The three time grids of the work-time editor: the work times (arrival, break, departure,
// overtime and night periods, with next-day boxes), the limits (tolerances and maxima) and the
// break inside overtime. They show a definition, hand the typed texts back, move between each
// other on Enter and the arrows, are editable only while they have the focus, and fill an empty
// maximum from its period when the work-time grid is left and before a save.
#pragma once

#include "desk/worktime/modTimeSet.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

class QWidget;

namespace platform::ui {
class Grid;
}

class TimeGrids : public QObject {
    Q_OBJECT

public:
    // upTarget gets the focus on Up from the first row of the work-time and overtime-break grids
    // (the weekday list); earlyHours after the last row of the limits and overtime-break grids,
    // or earlyFallback while earlyHours is disabled.
    TimeGrids(platform::ui::Grid *work, platform::ui::Grid *limits, platform::ui::Grid *breaks, QWidget *upTarget,
              QWidget *earlyHours, QWidget *earlyFallback, QObject *parent = nullptr);

    // Lays out one grid: labels[0] goes into the corner cell, labels[1..] into the row headers.
    static void GirdType(platform::ui::Grid *grid, const QStringList &labels, int colCount, int rowCount);

    // Puts a stored definition's times into the cells.
    void show(const modTimeSet::Definition &definition);
    // The maxima shown belong to the definition just stored, not to the next one typed over it:
    // until the clerk types a maximum, it follows its period as an empty one does once the
    // period differs from the stored definition's.
    void carryMaxima();
    // Puts an open cell editor's text into its cell; false when the cell's kind refused it (the
    // message was shown and the focus is back on the cell).
    bool commitEdits();
    // Copies the cells' texts and next-day boxes into entry.
    void readInto(modTimeSet::Entry &entry) const;
    // Fills the maximum cells of the limits grid that are empty, or carried over from a stored
    // definition whose period was since changed, from the overtime and night periods.
    void fillMaxima();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();
    void connectGrid(platform::ui::Grid *grid);
    void onKey(platform::ui::Grid *grid, int key);
    void leaveDown(platform::ui::Grid *grid);
    void leaveUp(platform::ui::Grid *grid);
    // The period of the overtime (startRow 5) or night (7) rows in minutes, next days added;
    // nullopt when a cell holds no time.
    std::optional<std::pair<int, int>> period(int startRow) const;

    // A maximum shown from the stored definition and not typed since, with the period it was
    // stored with.
    struct Carried {
        bool on = false;
        std::optional<std::pair<int, int>> period;
    };
    std::array<Carried, 2> m_carried;   // overtime, night

    platform::ui::Grid *m_work;
    platform::ui::Grid *m_limits;
    platform::ui::Grid *m_breaks;
    QWidget *m_upTarget;
    QWidget *m_earlyHours;
    QWidget *m_earlyFallback;
};
