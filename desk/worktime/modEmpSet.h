// Each employee's work setting (TEmpSet): the work type, the starting shift team, the rotation,
// the weekly days off and the weekly-holiday allowance, valid from a date. An employee has at
// most one row; a later save moves it, valid-from date included. Every routine runs on
// modMain::DbConn() and throws platform::db::DbError on a database failure.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace modEmpSet {

// Shift-team codes share the work-type group's prefix: "E07" + "00" + the team digit.
inline const QString TeamOne = QStringLiteral("E07001");
// dummy1 of a setting with the weekly-holiday allowance; "0" without it.
inline const QString WeeklyAllowanceOn = QStringLiteral("10000");

// Rotation kinds in the order the windows offer them; empgroup is the index.
enum Rotation { Basic = 0, Weekly = 1, Biweekly = 2, Monthly = 3, ByArrival = 4, Free = 5 };
const QStringList &rotationNames();
// The name stored in groupname; empty text outside 0..5.
QString rotationName(int empgroup);

struct EmpSetting {
    qint64 num = 0;
    QString empid;
    QString insdate;     // valid from, "yyyy-mm-dd"
    QString code;        // work type, "E07" + item
    QString codename;
    QString times;       // starting shift team, "E07001" .. "E07004"
    int empgroup = 0;
    QString groupname;
    QString holiday;     // two weekday digits (1 Sunday .. 7 Saturday), second "0" for none
    QString part;
    QString dummy1;      // WeeklyAllowanceOn or "0"
    QString regid;
};

// What the work-settings window applies to each ticked employee.
struct SettingInput {
    QString insdate;     // "yyyy-mm-dd"
    QString code;
    QString codename;
    QString times;
    int empgroup = 0;
    int dayOff = 1;       // weekday digit 1..7
    int secondDayOff = 0; // 0 for none, else 1..7
    bool weeklyAllowance = false;
};

// The employee's row, whatever its date; nullopt when the employee has none.
std::optional<EmpSetting> settingOf(const QString &empid);
// The row with this key; nullopt when there is none.
std::optional<EmpSetting> settingByNum(qint64 num);
// The setting in force on day ("yyyy-mm-dd"): the latest row whose insdate is not after it.
// nullopt on a day before the employee's setting begins (the calculation reports that day).
std::optional<EmpSetting> settingInForce(const QString &empid, const QString &day);

// Whether a work type and starting team may be saved with a rotation kind. Returns the refusal
// message, or empty text when the setting may be saved. The display texts go into the
// messages ("주간근무", "3조"). Throws DbError.
QString checkWorkTypeTeam(const QString &workTypeCode,
                          const QString &workTypeText, const QString &teamCode, const QString &teamText,
                          int rotation);

// Saves the setting of one employee: updates the employee's row (its valid-from date too) or,
// when there is none, adds one with regid = userId. Returns the row's key. Throws DbError;
// nothing is written then.
qint64 saveSetting(const QString &empid, const SettingInput &input,
                   const QString &userId);

// Display texts of a stored setting, as the work-settings list shows them.
QString weekdayName(int digit);   // 1 "일요일" .. 7 "토요일"; empty otherwise
QString dayOffText(const QString &holiday);
QString teamText(const QString &times);   // "E07003" -> "3조"; empty for empty text
QString allowanceText(const QString &dummy1);

} // namespace modEmpSet
