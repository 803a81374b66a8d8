// modAtdEdit, the window half: the save and delete of the attendance day edit pane that the
// daily and per-employee attendance screens carry. Both read the pane's controls by object
// name, so a host window carries exactly these:
//   mkAttTime, mkEndTime   QLineEdit, a time "hh:mm:ss" ("__:__:__" or empty when nothing typed)
//   dtAttDate, dtEndDate   QDateTimeEdit (QDateEdit), the arrival and departure dates
//   cmbState1              QComboBox: 0 "정근", 1 the holiday-work term, 2 "휴무", 3 "결근"
//   cmbState2              QComboBox: 0 "자동", 1 "수동"
//   cmbAttetc              QComboBox, editable: the reason
//   fpSpread4              platform::ui::Grid, column 1 rows 1..7: "hh:mm" or empty
// The logic half is desk/attendcalc/modAtdEdit.h.
#pragma once

#include "desk/attendcalc/modAtdEdit.h"

#include <QString>

class QWidget;

namespace modAtdEdit {

// Checks the pane, asks (Yes the default) and writes the day of the employee; true when it was
// written. timeKey is the chosen shift code ("E07001", or empty), addKind the index of the
// added-time list. A refusal shows its box and moves the focus; a database failure or a
// minute text that is not "hh:mm" is thrown for the caller's error box.
bool SaveAttendDay(QWidget *window, const QString &empid, const QString &timeKey, const QString &workDate,
                   int addKind);

// Asks, then deletes every row of the employee and date; false when declined (the focus goes
// to mkAttTime). timeKey is not used. A database failure is thrown.
bool DeleteAttendDay(QWidget *window, const QString &empid, const QString &timeKey, const QString &date);

} // namespace modAtdEdit
