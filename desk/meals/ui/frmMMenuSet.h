// The menus of the canteen's meals: names, the two shares of the price and the terminal key.
#pragma once

#include "desk/meals/modFoodMenu.h"

#include <QDialog>

class QPushButton;

namespace platform::ui {
class Grid;
}

class frmMMenuSet : public QDialog {
    Q_OBJECT

public:
    explicit frmMMenuSet(QWidget *parent = nullptr);

    // Checks and saves the grid.
    void SetData();
    platform::ui::Grid *grid() const { return fpSpread1; }

private:
    void GetMenuData();
    void showRow(int row, const modFoodMenu::MenuRow &m);
    void shade(int row);

    std::vector<modFoodMenu::Meal> m_meals;
    std::vector<QString> m_storedMeal;   // per row, the meal code it was loaded with
    platform::ui::Grid *fpSpread1;
    QPushButton *cmdSaveAs;
    QPushButton *cmdExt;
};
