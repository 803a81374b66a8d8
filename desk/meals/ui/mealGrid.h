// The meal-record edit grid that the daily and the monthly meal record screens share: nine rows
// of meal, menu, time, the two shares of the price and the number of meals, for one employee
// and day.
#pragma once

#include <QString>

#include <vector>

namespace platform::ui {
class Grid;
}
class QWidget;

namespace mealGrid {

// One entry of the meal or menu lists: the name shown and its code.
struct Choice {
    QString name;
    QString code;
};

// The edit grid's columns, its headers and widths, and its drop-down lists; the lists are
// fixed from then on. Columns 7 to 9 (codes and record number) are hidden.
void InitMealGrid(platform::ui::Grid *grid, const std::vector<Choice> &meals, const std::vector<Choice> &menus);
// Loads the employee's visible records of the day, one per row. Throws platform::db::DbError.
void FillMealGrid(platform::ui::Grid *grid, const QString &empid, const QString &date);
// Checks the rows (a message and false at the first fault), asks, and saves them in one
// transaction. True when something was saved. Throws platform::db::DbError.
bool SaveMealGrid(platform::ui::Grid *grid, const QString &empid, const QString &date);

// The grid's Enter, arrow and Delete keys and the jump to the time after a menu is chosen;
// Enter in the last shown column of the last row gives the focus to saveButton.
void InstallMealGridKeys(platform::ui::Grid *grid, QWidget *saveButton);

} // namespace mealGrid
