// Meal periods of the meal groups: the group list, a group's periods as the settings dialog
// shows them, their checks and their save.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modFoodSet {

struct Group {
    QString code;   // the six-character code, "M10" and the item
    QString name;
    QString key() const { return code.right(5); }
};
// The meal groups in use, by code. Throws platform::db::DbError.
std::vector<Group> groups();

// One row of the period grid; times as "HH:MM", the valid-from date as typed, the meal code
// empty for a period not stored yet.
struct PeriodRow {
    QString name;
    QString start;
    QString end;
    QString validFrom;
    QString code;
    bool isEmpty() const { return name.trimmed().isEmpty(); }
};

// The group's periods in use, whatever their valid-from dates. A group without any shows the
// periods of the first group that has some, valid on today, as new rows: no valid-from date
// and no meal code, so saving them makes new periods of this group.
std::vector<PeriodRow> loadPeriods(const platform::db::Reader &db, const QString &groupKey, const QString &today);

// The first refusal among the named rows (formats, start after end, time conflicts, equal
// names), or empty text when they may be saved.
QString check(const std::vector<PeriodRow> &rows);

// The highest meal code a period may get: the meal number is the result code of a registered
// meal, and numbers from 90 read as refusals.
inline constexpr int kLastMealCode = 10089;

struct SaveResult {
    QString refusal;                 // not empty: nothing was written
    std::vector<QString> codes;      // per row, the meal code it has now (empty for an empty row)
};
// Writes the rows in one transaction: a named row with a code of the group updates it, any
// other named row becomes a new period with the group's next code; an empty row with a code
// removes that period. Refuses an empty group key and a group whose codes are used up.
// Throws platform::db::DbError (nothing written).
SaveResult save(const QString &groupKey, const std::vector<PeriodRow> &rows, const QString &userId);

} // namespace modFoodSet
