// The menus of the meals: their list, checks and save.
#pragma once

#include <QString>

#include <vector>

namespace modFoodMenu {

struct Meal {
    QString code;
    QString name;
};
// Every meal period in use of every group, by code.
std::vector<Meal> meals();

// One row of the menu grid.
struct MenuRow {
    bool inUse = true;
    QString mealCode;   // empty: the row has no meal
    QString name;       // menu name
    qint64 sales1 = 0;
    qint64 sales2 = 0;
    int funcKey = 10;   // 10 default key, 16 to 19 F1 to F4
    QString menucd;     // empty for a menu not stored yet
    QString storedMealCode; // the meal code the row was loaded with (empty for a new row)
};

// Every stored menu, removed ones included, by meal code and menu code.
std::vector<MenuRow> loadMenus();

// The first refusal: a meal without a menu name, one key twice for a meal, one of F1 to F4
// twice over all meals; empty text when the rows may be saved.
QString check(const std::vector<MenuRow> &rows);

// Writes the rows in one transaction: a row with a meal and a name is inserted or updated
// under (meal code, menu code) (a new name takes the code of a stored menu of that name, else
// the table's next code); a row without a meal but with its stored codes takes that menu out of
// use.
// Returns each row's menu code (empty for rows not saved). Throws platform::db::DbError.
std::vector<QString> save(const std::vector<MenuRow> &rows);

} // namespace modFoodMenu
