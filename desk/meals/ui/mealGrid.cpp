/*
 * Moves one employee's meal records of a day between the database layer in modMealGrid and an
 * editable grid. InitMealGrid must run first, because filling and saving look codes up in the
 * drop-down lists it sets. Each meal and menu takes two columns, a visible name and a hidden code,
 * whose lists have the same order, so one index serves both. Saving reads the whole grid back into
 * row inputs, has them checked, asks the user, stores them and then loads the grid again. The key
 * and choice handlers work on the same column layout.
 */
#include "desk/meals/ui/mealGrid.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/meals/modMealGrid.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QWidget>

using platform::ui::CellType;
using platform::ui::Grid;

namespace mealGrid {

namespace {

// Column numbers as the grid counts them, with column 0 being the first entry of the header list
// in InitMealGrid. Columns 4 and 5, the two shares, are written as plain numbers throughout.
constexpr int kMeal = 1;
constexpr int kMenu = 2;
constexpr int kTime = 3;
constexpr int kCount = 6;
constexpr int kMealCode = 7;
constexpr int kMenuCode = 8;
constexpr int kNum = 9;

// The blank entry takes index 0, so list[0] ends up at index 1. Saving relies on this: an index
// above 0 means that something was chosen.
QStringList withBlank(const std::vector<Choice> &list, bool names)
{
    QStringList out{QString()};
    for (const Choice &c : list)
        out << (names ? c.name : c.code);
    return out;
}

// The entry of the code list that equals code; -1 when there is none.
int indexOf(const Grid *grid, int col, int row, const QString &code)
{
    // Without this test an empty code would match the blank entry and be reported as found at
    // index 0.
    if (code.isEmpty())
        return -1;
    return int(grid->comboItems(col, row).indexOf(code));
}

} // namespace

void InitMealGrid(Grid *grid, const std::vector<Choice> &meals, const std::vector<Choice> &menus)
{
    using modSpread::ListColumn;
    const Qt::Alignment c = Qt::AlignCenter;
    const Qt::Alignment r = Qt::AlignRight | Qt::AlignVCenter;
    modSpread::InitListGrid(grid, std::vector<ListColumn>{{" ", 3, c},
                                                          {"식사구분", 11.5, c},
                                                          {"메뉴구분", 11.5, c},
                                                          {"식사시간", 9, c},
                                                          {"개인부담", 9, r},
                                                          {"회사부담", 9, r},
                                                          {"식사건수", 9, r},
                                                          {"", 0, c},
                                                          {"", 0, c},
                                                          {"", 0, c}});
    grid->setMaxRows(modMealGrid::kRows);
    grid->setColType(kMeal, CellType::Combo);
    grid->setColType(kMenu, CellType::Combo);
    grid->setColType(kMealCode, CellType::Combo);
    grid->setColType(kMenuCode, CellType::Combo);
    // The record's number, kept as a number from the load to the save.
    grid->setColType(kNum, CellType::Number);
    grid->setColNumberFormat(kNum, 0, false);
    // Both lists of a pair come from the same vector, which keeps a name and its code at the same
    // index. Sorting or filtering only one of them would store wrong codes.
    grid->setColComboItems(kMeal, withBlank(meals, true));
    grid->setColComboItems(kMealCode, withBlank(meals, false));
    grid->setColComboItems(kMenu, withBlank(menus, true));
    grid->setColComboItems(kMenuCode, withBlank(menus, false));
    for (int col = 4; col <= kCount; ++col)
        grid->setColAlignment(col, r);
    // The shares are whole won; the count goes to 999, and 0 (typed, or an emptied cell) deletes
    // the record, so a count that is no number is refused rather than read as 0.
    grid->setColInputKind(4, platform::ui::numberKind(platform::input::amountRule(QStringLiteral("개인부담"))));
    grid->setColInputKind(5, platform::ui::numberKind(platform::input::amountRule(QStringLiteral("회사부담"))));
    grid->setColInputKind(kCount, platform::ui::numberKind(platform::input::amountRule(QStringLiteral("식사건수"), 999)));
    grid->setColInputKind(kTime, platform::ui::clockKind(QStringLiteral("식사시간")));
    grid->setGridLocked(false);
    grid->setOperationMode(platform::ui::OperationMode::Normal);
    grid->setSortOnHeaderClick(false);
    grid->setEditModePermanent(true);
    for (int row = 1; row <= modMealGrid::kRows; ++row)
        grid->setRowHeight(row, grid->rowHeight(0));
}

void FillMealGrid(Grid *grid, const QString &empid, const QString &date)
{
    // Loaded before the grid is touched, so a database error leaves the former rows in place.
    const auto records = modMealGrid::load(empid, date);
    // A day with more records than rows shows them all.
    grid->setMaxRows(std::max<int>(modMealGrid::kRows, int(records.size())));
    // Every row is cleared first, including the hidden record number, since a day with fewer
    // records would otherwise keep rows of the one shown before.
    for (int row = 1; row <= grid->maxRows(); ++row) {
        grid->setRowHeight(row, grid->rowHeight(0));
        for (int col : {kMeal, kMenu, kMealCode, kMenuCode})
            grid->setComboIndex(col, row, 0);
        // Clears columns 3 to 6 and 9; 7 and 8 are drop-downs and were reset by index above.
        for (int col = kTime; col <= kNum; ++col)
            if (col != kMealCode && col != kMenuCode)
                grid->setText(col, row, QString());
    }
    int row = 0;
    for (const auto &rec : records) {
        ++row;
        // The position is looked up in the hidden code list and then applied to the name column
        // too. A code that is not in the list gives -1, which the max below turns into the blank
        // entry.
        const int meal = indexOf(grid, kMealCode, row, rec.mealCode);
        const int menu = indexOf(grid, kMenuCode, row, rec.menuCode);
        grid->setComboIndex(kMeal, row, std::max(meal, 0));
        grid->setComboIndex(kMealCode, row, std::max(meal, 0));
        grid->setComboIndex(kMenu, row, std::max(menu, 0));
        grid->setComboIndex(kMenuCode, row, std::max(menu, 0));
        grid->setText(kTime, row, rec.time);
        grid->setText(4, row, QString::number(rec.sales1));
        grid->setText(5, row, QString::number(rec.sales2));
        grid->setText(kCount, row, QString::number(rec.count));
        grid->setValue(kNum, row, rec.num);
    }
    grid->setActiveCell(kMeal, 1);
}

bool SaveMealGrid(Grid *grid, const QString &empid, const QString &date)
{
    // Cells are in permanent edit mode, so the last typed value may still be in the editor. It has
    // to be committed before the rows are read.
    if (!grid->commitEdit())
        return false;
    std::vector<modMealGrid::RowInput> rows;
    // Blank rows are collected as well, so the position in the vector is always the grid row minus
    // 1.
    for (int row = 1; row <= grid->maxRows(); ++row) {
        modMealGrid::RowInput in;
        const int meal = grid->comboIndex(kMeal, row);
        const int menu = grid->comboIndex(kMenu, row);
        in.mealChosen = meal > 0;
        in.menuChosen = menu > 0;
        // The code is taken at the name column's index, not from the code cell's own selection.
        // Clearing a name with Delete is therefore enough to drop its code here.
        if (in.mealChosen)
            in.record.mealCode = grid->comboItems(kMealCode, row).value(meal);
        if (in.menuChosen) {
            in.record.menuCode = grid->comboItems(kMenuCode, row).value(menu);
            in.record.menuName = grid->text(kMenu, row).trimmed();
        }
        in.record.time = grid->text(kTime, row).trimmed();
        // Each amount is taken only if the one before it succeeded, so the single test of count
        // covers all three and reading stops at the first refused cell.
        const auto sales1 = grid->take(4, row);
        const auto sales2 = sales1 ? grid->take(5, row) : std::nullopt;
        const auto count = sales2 ? grid->take(kCount, row) : std::nullopt;
        if (!count)
            return false;
        in.record.sales1 = *sales1;
        in.record.sales2 = *sales2;
        in.record.count = *count;
        // A row that no record was loaded into gives 0, because the cleared cell holds no number.
        const QVariant num = grid->value(kNum, row);
        in.record.num = num.isValid() ? num.toLongLong() : 0;
        rows.push_back(in);
    }
    const QString refusal = modMealGrid::check(rows);
    if (!refusal.isEmpty()) {
        platform::ui::prompter().message(refusal, platform::ui::MessageIcon::Information,
                                         platform::ui::messageTitle());
        return false;
    }
    // Asked only once the rows have passed the check; until a yes, nothing has been written.
    if (!modError::AskYesNo(QStringLiteral("선택하신 사원의 식사기록을 등록 하시겠습니까?"), 1))
        return false;
    modMealGrid::save(empid, date, rows, modMain::CompCode, modMain::UserId);
    // The rows now stand for the stored records: a second save must not add them again.
    FillMealGrid(grid, empid, date);
    return true;
}

void InstallMealGridKeys(Grid *grid, QWidget *saveButton)
{
    // The grid is the connection's context, so the handler ends with it. The save button is held
    // as a plain pointer and must still exist whenever Enter is pressed in the last cell.
    QObject::connect(grid, &Grid::keyDown, grid, [grid, saveButton](int key, Qt::KeyboardModifiers) {
        const int col = grid->activeCol();
        const int row = grid->activeRow();
        switch (key) {
        case Qt::Key_Delete:
            if (grid->cellType(col, row) == CellType::Combo)
                grid->setComboIndex(col, row, 0);
            else
                grid->setText(col, row, QString());
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            grid->consumeKey();
            // Enter walks the row and then wraps: from column 4 to 5, and from column 6 of row 2
            // to column 1 of row 3.
            if (col >= kCount && row >= grid->maxRows())
                saveButton->setFocus();
            else if (col >= kCount)
                grid->setActiveCell(kMeal, row + 1);
            else
                grid->setActiveCell(col + 1, row);
            break;
        case Qt::Key_Left:
            if (col > 1) {
                grid->consumeKey();
                grid->setActiveCell(col - 1, row);
            }
            break;
        case Qt::Key_Right:
            grid->consumeKey();
            // The upper bound keeps the cursor out of the hidden columns: column 5 moves on to 6,
            // and 6 stays.
            if (col > 1 && col < kCount)
                grid->setActiveCell(col + 1, row);
            break;
        default:
            break;
        }
    });
    // The code columns follow the name columns, and a chosen menu moves on to the time.
    QObject::connect(grid, &Grid::comboChosen, grid, [grid](int col, int row, int index) {
        if (col == kMeal)
            grid->setComboIndex(kMealCode, row, index);
        if (col == kMenu) {
            grid->setComboIndex(kMenuCode, row, index);
            // Choosing the blank entry clears the menu code but leaves the cursor where it is.
            if (index > 0)
                grid->setActiveCell(kTime, row);
        }
    });
}

} // namespace mealGrid
