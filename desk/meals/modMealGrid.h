// One employee's meal records of one day as the meal-record edit grid shows them: the rows it
// loads, the checks of a save and the save itself.
#pragma once

#include <QString>

#include <vector>

namespace modMealGrid {

inline constexpr int kRows = 9;

struct Record {
    qint64 num = 0;        // 0 for a row not stored yet
    QString mealCode;      // empty: no meal chosen
    QString menuCode;      // empty: no menu chosen
    QString menuName;
    QString time;          // "hh:mm"
    qint64 sales1 = 0;
    qint64 sales2 = 0;
    qint64 count = 0;
};

// The visible records of the employee on date, by record number. Throws platform::db::DbError.
std::vector<Record> load(const QString &empid, const QString &date);

// The first refusal of the rows (a meal without a menu or the reverse, a time that is not
// "hh:mm" of 00:00-23:59, a meal and menu twice, a time twice); empty text when they may be saved.
// mealChosen/menuChosen tell a row with a name the code list does not hold from an empty row.
struct RowInput {
    Record record;
    bool mealChosen = false;
    bool menuChosen = false;
};
QString check(const std::vector<RowInput> &rows);

// Writes the rows in one transaction, each decided by its record number: a stored row with a
// meal and a menu is rewritten, or deleted when its count is 0 or less; a new row with a meal
// and a menu is added; a stored row without meal or menu is hidden. compCode and userId go
// into new records. Throws platform::db::DbError (nothing written).
void save(const QString &empid, const QString &date, const std::vector<RowInput> &rows, const QString &compCode,
          const QString &userId);

} // namespace modMealGrid
