// Workplaces (TLOffice): the list, the closing days offered, and the saves that keep the
// shared closing day on every row and the login's workplace list (TInitLoad) in step.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>
#include <vector>

namespace modOfficeData {

struct Office {
    QString code;   // five digits
    QString name;
    int paydate = 0;
};

// A closing day offered by the dialog: the day (0 = last day of the month) and its text.
struct ClosingDay {
    int day = 0;
    QString name;
};

// Which box a refusal points at.
enum class Field { Code, Name };

struct Refusal {
    QString message;
    std::optional<Field> focus;
};

// Every workplace, whatever its state, by code.
std::vector<Office> List(platform::db::Connection &conn);
// The closing days in use (code group A03), by name.
std::vector<ClosingDay> ClosingDays(platform::db::Connection &conn);
// "매월말일" for 0, else "매월" + two digits + "일".
QString ClosingDayText(int day);

// The model code written with a workplace's login row: the installation's, or "30" when unset.
QString InstallModel(const QString &deviceCode);

// The code must be five digits.
std::optional<Refusal> CheckCode(const QString &code);

// The checks of a save before the question: code of five digits, no change of the selected
// code (selected = the code being edited, empty for a new workplace), and for a new one no
// existing code or name. Code and name come trimmed; the required fields are the caller's.
std::optional<Refusal> CheckSave(platform::db::Connection &conn, const QString &selected, const QString &code,
                                 const QString &name);

// Adds (selected empty) or renames the workplace, sets the closing day of every workplace,
// and adds or renames its TInitLoad row, all in one transaction. Throws DbError.
void Save(platform::db::Connection &conn, const QString &selected, const Office &office, const QString &regName,
          const QString &deviceCode);

// The checks of a delete before the question: the code box still holds the selected code,
// and another workplace remains.
std::optional<Refusal> CheckDelete(platform::db::Connection &conn, const QString &selected, const QString &code);

// Deletes the workplace and its TInitLoad row in one transaction. Throws DbError.
void Delete(platform::db::Connection &conn, const QString &code);

} // namespace modOfficeData
