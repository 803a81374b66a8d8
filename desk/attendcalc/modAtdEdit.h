// modAtdEdit, the logic half: one attendance day typed by an administrator in the edit pane of
// the attendance screens, checked in the pane's order and written whole, and the removal of a
// day. The window half (ui/modAtdEdit.h) reads the pane and asks the questions.
#pragma once

#include <QString>

#include <array>
#include <variant>

namespace modAtdEdit {

// What the pane holds.
struct DayEntry {
    QString arrDate;                 // "yyyy-mm-dd"
    QString arrTime;                 // as typed: "hh:mm:ss", "hh:mm" or the box's empty mask
    QString endDate;
    QString endTime;
    int state = 0;                   // 0 regular, 1 holiday work, 2 day off, 3 absence
    int entryKind = 0;               // 0 automatic, 1 manual
    QString reason;
    std::array<QString, 7> minutes;  // durations "h:mm" (up to three hour digits) or empty: regular or holiday work, outing, lateness,
                                     // early leave, early arrival, overtime, late night
};

// The control a refusal sends the focus to.
enum class Field { AttTime, EndTime, Minutes, State };

// A refusal: its text, whether it carries the program's title (else the window's caption),
// and where the focus goes.
struct Refusal {
    QString text;
    bool programTitle = false;
    Field focus = Field::AttTime;
    int row = 0;                     // the minute grid's row for Field::Minutes
};

// The day as it will be written, and the question to ask first.
struct DayRow {
    QString attdate, atttime, enddate, endtime, endpart;
    int jobtime = 0, gostime = 0, lattime = 0, eartime = 0, alptime = 0, ovetime = 0, etctime = 0;
    int spatime = 0, alltime = 0, plstime = 0;
    int holdate = 0, mindate = 0, defset = 0;
    QString timekey;
    QString attetc;
    QString question;
};

// Checks the entry for the employee's day workDate with the chosen shift code (empty for none)
// and added time (0 none, 1 weekly-holiday time, 2 basic time on a holiday-work day). The
// typed minutes go to jobtime on a regular day and to spatime on a holiday-work day. Reads
// the employee's work setting for an added time; throws platform::db::DbError. A time or a
// minute text that cannot be read is refused with a message naming its field.
std::variant<Refusal, DayRow> CheckDay(const QString &empid, const QString &timeKey, const QString &workDate,
                                       int addKind, const DayEntry &entry);

// Writes the day: updates the employee's row of the date or adds one. An update without a
// shift code keeps "10" on a day off and "20" on an absence. Throws platform::db::DbError.
void SaveDay(const QString &empid, DayRow row);

// Removes every row of the employee and date, current or not; the day's outings stay.
void DeleteDay(const QString &empid, const QString &date);

} // namespace modAtdEdit
