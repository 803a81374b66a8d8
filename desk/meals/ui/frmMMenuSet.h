// The menus of the canteen's meals: names, the two shares of the price and the terminal key.
#pragma once

#include "desk/meals/modFoodMenu.h"

#include <QDialog>

// Asked before the dialog closes over changes not saved.
inline const QString DiscardMenuChangesQuestion =
    QStringLiteral("저장하지 않은 식사메뉴 설정이 있습니다. 저장하지 않고 닫으시겠습니까?");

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
    // Whether the grid holds changes not saved yet, a cell being typed into included.
    bool hasUnsavedChanges() const;

    // Closing (Esc, 닫기, the title bar) with unsaved changes asks first.
    void done(int result) override;

private:
    void GetMenuData();
    void showRow(int row, const modFoodMenu::MenuRow &m);
    void shade(int row);

    std::vector<modFoodMenu::Meal> m_meals;
    std::vector<QString> m_storedMeal;   // per row, the meal code it was loaded with
    bool m_changed = false;              // the person changed the grid since it was loaded
    platform::ui::Grid *fpSpread1;
    QPushButton *cmdSaveAs;
    QPushButton *cmdExt;
};
