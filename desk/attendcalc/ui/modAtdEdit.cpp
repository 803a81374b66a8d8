/*
 * Saves or deletes one employee's attendance day from the edit pane of a host window. A save reads
 * the pane's controls into a DayEntry, hands it to CheckDay, and gets back either a Refusal to
 * show or a finished DayRow. The row is written by SaveDay only after the user agrees to its
 * question; a delete likewise asks before it calls DeleteDay. Exceptions are not caught here, so
 * they reach the host window.
 */
#include "desk/attendcalc/ui/modAtdEdit.h"

#include "core/ui/modError.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>

namespace modAtdEdit {

namespace {

template <typename T>
T *control(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

// The box's text as shown, mask placeholders included, so a part-filled time is not mistaken
// for a whole one.
QString timeOf(QWidget *window, const char *name)
{
    auto *box = control<QLineEdit>(window, name);
    return box ? box->displayText() : QString();
}

QString dateOf(QWidget *window, const char *name)
{
    // The lookup also matches derived classes, so asking for QDateTimeEdit finds a QDateEdit.
    auto *box = control<QDateTimeEdit>(window, name);
    return box ? modError::DateText(box->date()) : QString();
}

void focus(QWidget *window, const char *name)
{
    if (auto *w = window->findChild<QWidget *>(QLatin1String(name)))
        w->setFocus();
}

const char *fieldName(Field field)
{
    switch (field) {
    case Field::AttTime: return "mkAttTime";
    case Field::EndTime: return "mkEndTime";
    case Field::Minutes: return "fpSpread4";
    case Field::State: return "cmbState1";
    }
    // Reached for a value that no case names; the focus then goes to the arrival time.
    return "mkAttTime";
}

} // namespace

bool SaveAttendDay(QWidget *window, const QString &empid, const QString &timeKey, const QString &workDate,
                   int addKind)
{
    // Runs before anything is read from the pane, so a refused date box ends the save before
    // CheckDay sees the entry.
    if (!platform::ui::readDateBoxes({control<QDateEdit>(window, "dtAttDate"), control<QDateEdit>(window, "dtEndDate")}))
        return false;
    DayEntry e;
    e.arrTime = timeOf(window, "mkAttTime");
    e.endTime = timeOf(window, "mkEndTime");
    e.arrDate = dateOf(window, "dtAttDate");
    e.endDate = dateOf(window, "dtEndDate");
    if (auto *box = control<QComboBox>(window, "cmbState1"))
        e.state = box->currentIndex();
    if (auto *box = control<QComboBox>(window, "cmbState2"))
        e.entryKind = box->currentIndex();
    if (auto *box = control<QComboBox>(window, "cmbAttetc"))
        e.reason = box->currentText();
    if (auto *grid = control<platform::ui::Grid>(window, "fpSpread4")) {
        // Grid rows count from 1 and the array from 0: row 1 fills minutes[0] and row 7 fills
        // minutes[6].
        for (int r = 1; r <= 7; ++r)
            e.minutes[std::size_t(r - 1)] = grid->text(1, r);
    }
    const auto checked = CheckDay(empid, timeKey, workDate, addKind, e);
    if (const auto *refusal = std::get_if<Refusal>(&checked)) {
        platform::ui::prompter().message(refusal->text, platform::ui::MessageIcon::Information,
                                         refusal->programTitle ? platform::ui::messageTitle() : window->windowTitle());
        focus(window, fieldName(refusal->focus));
        // The focus alone only reaches the grid as a whole; the refusal's row picks the cell in
        // column 1.
        if (auto *grid = control<platform::ui::Grid>(window, "fpSpread4"); grid && refusal->focus == Field::Minutes)
            grid->setActiveCell(1, refusal->row);
        return false;
    }
    const DayRow &row = std::get<DayRow>(checked);
    if (!modError::AskYesNo(row.question, 1)) {
        focus(window, "mkAttTime");
        return false;
    }
    SaveDay(empid, row);
    return true;
}

bool DeleteAttendDay(QWidget *window, const QString &empid, const QString &, const QString &date)
{
    if (!modError::AskYesNo(date + QStringLiteral("일자 근무기록을 삭제 하시겠습니까? "), 1)) {
        focus(window, "mkAttTime");
        return false;
    }
    DeleteDay(empid, date);
    return true;
}

} // namespace modAtdEdit
