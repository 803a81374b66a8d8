// The pane in which the daily and the monthly meal record screens edit one employee's meals of
// one day: the employee's name, a notice, the meal-record edit grid and its four buttons.
#pragma once

#include "desk/meals/ui/mealGrid.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

namespace mealwin {

class DayPane : public QFrame {
    Q_OBJECT
public:
    DayPane(const QString &notice, QWidget *parent);

    // The edit grid's lists: the meal kinds and menus of the two filter combos (without their
    // empty first entries).
    void setChoices(const platform::ui::CodeCombo *meals, const platform::ui::CodeCombo *menus);
    // Shows the employee's records of date (name shown as caption).
    void open(const QString &caption, const QString &empid, const QString &date);

    platform::ui::Grid *grid() const { return fpSpread4; }
    QPushButton *back() const { return cmdBack; }
    QPushButton *next() const { return cmdNext; }
    QPushButton *exit() const { return cmdExit; }
    // True once a save wrote something; cleared by takeChanged().
    bool takeChanged();

private:
    QString m_empid;
    QString m_date;
    bool m_changed = false;
    QLabel *spName;
    platform::ui::Grid *fpSpread4;
    QPushButton *cmdBack, *cmdNext, *cmdSave, *cmdExit;
};

} // namespace mealwin
