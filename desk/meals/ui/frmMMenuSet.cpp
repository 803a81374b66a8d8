/*
 * Edits the canteen menus in a grid with one row per menu: in-use tick, meal, name, two price
 * shares and terminal key. GetMenuData blanks the grid and showRow fills it; SetData turns the
 * rows back into MenuRow values, has them checked, saves them and loads the grid again. Meals are
 * handled by their index in m_meals, which the visible name combo and the hidden code combo share.
 * m_storedMeal runs parallel to the grid rows, and m_changed decides whether done() asks before
 * closing.
 */
#include "desk/meals/ui/frmMMenuSet.h"

#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CellType;
using platform::ui::Grid;
using platform::ui::OperationMode;

namespace {
constexpr Qt::Alignment kMMenuSetLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kMMenuSetCentre = Qt::AlignCenter;
// The least number of rows shown, so a short list of menus leaves blank rows for new ones.
constexpr int kRows = 9;
// The position in this list is the value used for the key: 0 for the default, 1 to 4 for F1 to F4.
// showRow and SetData calculate with these positions, so the order must stay.
const QStringList kKeys = {QStringLiteral("기본"), QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                           QStringLiteral("F4")};
} // namespace

frmMMenuSet::frmMMenuSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMMenuSet"));
    // The dialog carries the caption of the meal period dialog, as it always has.
    setWindowTitle(QStringLiteral("식사시간설정"));
    auto *notice = new QLabel(
        QStringLiteral("* 인증Key(Enter, F1, F2, F3, F4)를 사용 할 경우 사원들에게 숙지 할 수 있도록 하십시오."), this);
    notice->setObjectName(QStringLiteral("Label1"));
    notice->setStyleSheet(QStringLiteral("color: red;"));
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("식사메뉴"));
    cmdSaveAs = new QPushButton(QStringLiteral("설정(&S)"), this);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    // Without this, Enter could press a button of the dialog, while the grid uses it to move to
    // the next cell.
    cmdSaveAs->setAutoDefault(false);
    cmdExt->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(buttons);
    resize(560, 300);

    connect(cmdSaveAs, &QPushButton::clicked, this, &frmMMenuSet::SetData);
    // accept() goes through the virtual done(), so this button also gets the question about
    // unsaved changes.
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::readOnlyUntilFocused(fpSpread1, OperationMode::Normal);
    connect(fpSpread1, &Grid::clickedAt, this, [this](int col, int row) {
        // Toggles the tick for clicks in column 0 below the header; clicks in other cells are left
        // alone. The row colour follows the tick, so shade comes after setChecked.
        if (col != 0 || row < 1)
            return;
        fpSpread1->setChecked(0, row, !fpSpread1->isChecked(0, row));
        shade(row);
        m_changed = true;
    });
    connect(fpSpread1, &Grid::valueChanged, this, [this] { m_changed = true; });
    connect(fpSpread1, &Grid::checkToggled, this, [this] { m_changed = true; });
    connect(fpSpread1, &Grid::comboChosen, this, [this](int col, int row, int index) {
        m_changed = true;
        if (col != 1)
            return;
        // Column 6 lists the meal codes in the order of the names in column 1, so the same index
        // keeps both on the same meal, -1 for none included.
        fpSpread1->setComboIndex(6, row, index);
        if (index < 0)
            return;
        // Choosing a meal completes a new row: an empty name becomes "기본식사" and a missing key
        // becomes entry 0. A name or key already there is kept.
        if (fpSpread1->text(2, row).isEmpty())
            fpSpread1->setText(2, row, QStringLiteral("기본식사"));
        if (fpSpread1->comboIndex(5, row) < 0)
            fpSpread1->setComboIndex(5, row, 0);
        fpSpread1->setActiveCell(2, row);
    });
    connect(fpSpread1, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        const int col = fpSpread1->activeCol();
        const int row = fpSpread1->activeRow();
        if (key == Qt::Key_Delete) {
            m_changed = true;
            // A combo cell is emptied by index -1, other cells by empty text. Clearing the meal in
            // column 1 also clears its hidden code in column 6.
            if (fpSpread1->cellType(col, row) == CellType::Combo) {
                fpSpread1->setComboIndex(col, row, -1);
                if (col == 1)
                    fpSpread1->setComboIndex(6, row, -1);
            } else {
                fpSpread1->setText(col, row, QString());
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter goes from column 2 of row 3 to column 3, from column 5 of row 3 to column 1 of
            // row 4, and from column 5 of row 9 to the save button.
            fpSpread1->consumeKey();
            if (col >= 5 && row >= kRows)
                cmdSaveAs->setFocus();
            else if (col >= 5)
                fpSpread1->setActiveCell(1, row + 1);
            else
                fpSpread1->setActiveCell(col + 1, row);
        } else if (key == Qt::Key_Left && col >= 2) {
            // Left steps back one cell from column 2 onwards, and Right steps forward from columns
            // 2 to 4, so neither arrow leads into the hidden columns.
            fpSpread1->consumeKey();
            fpSpread1->setActiveCell(col - 1, row);
        } else if (key == Qt::Key_Right && col >= 2 && col <= 4) {
            fpSpread1->consumeKey();
            fpSpread1->setActiveCell(col + 1, row);
        }
    });

    modError::Trap([this] {
        // The last two columns have no width: 6 holds the meal code combo, 7 the menu code that
        // SetData hands back with the row.
        modSpread::InitListGrid(fpSpread1, std::vector<modSpread::ListColumn>{{"CK", 3, kMMenuSetCentre},
                                                                              {"식사구분", 13, kMMenuSetLeft},
                                                                              {"메뉴이름", 10, kMMenuSetLeft},
                                                                              {"개인부담", 10, kRight},
                                                                              {"회사부담", 10, kRight},
                                                                              {"단축버튼", 10, kMMenuSetCentre},
                                                                              {"", 0, kMMenuSetCentre},
                                                                              {"", 0, kMMenuSetCentre}});
        // Sorting would move rows away from their entries in m_storedMeal, which is matched by row
        // number.
        fpSpread1->setSortOnHeaderClick(false);
        fpSpread1->setGridLocked(false);
        fpSpread1->setEditModePermanent(true);
        // Must be loaded before GetMenuData runs, since showRow looks up each menu's meal in this
        // list.
        m_meals = modFoodMenu::meals();
        QStringList names;
        QStringList codes;
        for (const auto &m : m_meals) {
            names << m.name;
            codes << m.code;
        }
        fpSpread1->setColType(1, CellType::Combo);
        fpSpread1->setColComboItems(1, names);
        fpSpread1->setColType(6, CellType::Combo);
        fpSpread1->setColComboItems(6, codes);
        fpSpread1->setColType(5, CellType::Combo);
        fpSpread1->setColComboItems(5, kKeys);
        fpSpread1->setColInputKind(3, platform::ui::numberKind(platform::input::amountRule(QStringLiteral("개인부담"))));
        fpSpread1->setColInputKind(4, platform::ui::numberKind(platform::input::amountRule(QStringLiteral("회사부담"))));
        GetMenuData();
        fpSpread1->setOperationMode(OperationMode::ReadOnly);
    });
}

void frmMMenuSet::GetMenuData()
{
    const auto menus = modFoodMenu::loadMenus();
    // Every stored menu gets its row; the grid has at least nine.
    fpSpread1->setMaxRows(std::max<int>(kRows, int(menus.size())));
    // One entry per grid row, at index row - 1. Blank rows keep an empty code, which SetData
    // passes on as their stored meal.
    m_storedMeal.assign(std::size_t(fpSpread1->maxRows()), QString());
    // All rows are blanked before the menus go in, because the grid is refilled after each save
    // and cells of the earlier contents would otherwise remain in rows no menu fills.
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        fpSpread1->setCellType(0, row, CellType::Check);
        fpSpread1->setAlignment(0, row, kMMenuSetCentre);
        fpSpread1->setComboIndex(1, row, -1);
        fpSpread1->setComboIndex(5, row, -1);
        fpSpread1->setComboIndex(6, row, -1);
        for (int col = 2; col <= 4; ++col)
            fpSpread1->setText(col, row, QString());
        fpSpread1->setText(7, row, QString());
        fpSpread1->setAlignment(2, row, kMMenuSetLeft);
        fpSpread1->setAlignment(3, row, kRight);
        fpSpread1->setAlignment(4, row, kRight);
        shade(row);
    }
    int row = 0;
    for (const auto &m : menus)
        showRow(++row, m);
    // Reset last, so that change signals raised while the grid is being filled do not count as
    // edits.
    m_changed = false;
}

bool frmMMenuSet::hasUnsavedChanges() const
{
    if (m_changed)
        return true;
    // A cell being typed into holds its text until the edit ends.
    const auto *editor = qobject_cast<QLineEdit *>(fpSpread1->indexWidget(fpSpread1->currentIndex()));
    return editor && editor->text() != fpSpread1->text(fpSpread1->activeCol(), fpSpread1->activeRow());
}

void frmMMenuSet::done(int result)
{
    // Returning without calling QDialog::done keeps the dialog open with its edits.
    if (hasUnsavedChanges() && !modError::AskYesNo(DiscardMenuChangesQuestion, 2))
        return;
    QDialog::done(result);
}

void frmMMenuSet::showRow(int row, const modFoodMenu::MenuRow &m)
{
    // Stays -1 when the menu's meal is not in the list. Both combos then show no choice, while
    // m_storedMeal still keeps the code.
    int index = -1;
    for (int i = 0; i < int(m_meals.size()); ++i)
        if (m_meals[std::size_t(i)].code == m.mealCode) {
            index = i;
            break;
        }
    fpSpread1->setChecked(0, row, m.inUse);
    fpSpread1->setComboIndex(1, row, index);
    fpSpread1->setComboIndex(6, row, index);
    fpSpread1->setText(2, row, m.name);
    fpSpread1->setText(3, row, QString::number(m.sales1));
    fpSpread1->setText(4, row, QString::number(m.sales2));
    // Stored keys 16 to 19 become positions 1 to 4 of kKeys: 17 - 15 = 2, which is F2. Other
    // values, such as the 10 that SetData writes for the default, become 0.
    const int key = m.funcKey >= 16 && m.funcKey <= 19 ? m.funcKey - 15 : 0;
    fpSpread1->setComboIndex(5, row, key);
    fpSpread1->setText(7, row, m.menucd);
    m_storedMeal[std::size_t(row - 1)] = m.mealCode;
    shade(row);
}

void frmMMenuSet::shade(int row)
{
    fpSpread1->setRowBackColor(row, fpSpread1->isChecked(0, row) ? QColor(240, 240, 240) : QColor(Qt::white));
}

void frmMMenuSet::SetData()
{
    // Closes a cell still being typed into, so its text is in the grid before the rows are read;
    // when that fails, nothing is saved.
    if (!fpSpread1->commitEdit())
        return;
    std::vector<modFoodMenu::MenuRow> rows;
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        modFoodMenu::MenuRow m;
        const int meal = fpSpread1->comboIndex(1, row);
        if (meal >= 0 && meal < int(m_meals.size()))
            m.mealCode = m_meals[std::size_t(meal)].code;
        m.inUse = fpSpread1->isChecked(0, row);
        m.name = fpSpread1->text(2, row).trimmed();
        const auto sales1 = fpSpread1->take(3, row);
        // The second share is read only if the first could be. An amount that cannot be taken in
        // either column ends the save before anything is written.
        const auto sales2 = sales1 ? fpSpread1->take(4, row) : std::nullopt;
        if (!sales2)
            return;
        m.sales1 = *sales1;
        m.sales2 = *sales2;
        const int key = fpSpread1->comboIndex(5, row);
        // Position 0 and no choice at all both become 10, which showRow turns back into the
        // default entry.
        m.funcKey = key <= 0 ? 10 : modError::MealKeyToTerminalKey(key);
        m.menucd = fpSpread1->text(7, row).trimmed();
        // The meal the row was loaded with goes along with the meal chosen now; the two differ
        // once another meal has been picked.
        m.storedMealCode = m_storedMeal[std::size_t(row - 1)];
        rows.push_back(m);
    }
    const QString refusal = modFoodMenu::check(rows);
    if (!refusal.isEmpty()) {
        platform::ui::prompter().message(refusal, platform::ui::MessageIcon::Information, windowTitle());
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("식사시간 설정을 등록 또는 수정 하시겠습니까?"), 1))
        return;
    modError::Trap([&] {
        // If the save throws, the reload below is skipped, so the typed rows stay and m_changed
        // remains set.
        modFoodMenu::save(rows);
        // The grid shows the table as it is now: new rows with their codes and boxes.
        GetMenuData();
    });
}
