// The holiday calendar (TLHoliday): one row per date, a holiday (defday 0) or a declared
// working day (defday 1).
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>
#include <vector>

namespace modHolidayData {

struct Holiday {
    QString date;   // "yyyy-mm-dd"
    QString name;
    int defday = 0;
};

// "휴일" for a holiday, "일반" for a declared working day.
QString KindText(int defday);

// The years the dialog lists: from two before the year of today ("yyyy-mm-dd") to one after.
std::vector<int> Years(const QString &today);

// The dates in force of one year, by date.
std::vector<Holiday> List(platform::db::Connection &conn, int year);

// The stored name of the date's row when the row exists (whatever its state); the name may
// be empty.
std::optional<QString> StoredName(platform::db::Connection &conn, const QString &date);

// Writes the date's one row: a new row, or the existing one (whatever its state) with the
// name, the kind and isview 1. Throws DbError.
void Save(platform::db::Connection &conn, const Holiday &holiday);

// Deletes the date's row. Returns the number of rows removed. Throws DbError.
int Delete(platform::db::Connection &conn, const QString &date);

} // namespace modHolidayData
