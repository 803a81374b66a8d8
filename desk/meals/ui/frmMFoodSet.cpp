/*
 * Lists the meal groups in one grid and edits the meal periods of the chosen group in another.
 * Opening a group row runs GetTimeData, which stores the group key and fills nine period rows;
 * SetData sends those rows back under the same key. The period codes travel in a hidden fifth
 * column, so a save can hand each row back with the code it was loaded with. A group has to be
 * loaded before anything can be saved, and openMembers passes the same key on to the member dialog
 * through modMain::PopupArg.
 */
#include "desk/meals/ui/frmMFoodSet.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/meals/modFoodSet.h"
#include "desk/meals/ui/frmMTimeMan.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::ui::Grid;
using platform::ui::OperationMode;

namespace {
constexpr Qt::Alignment kMFoodSetLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kMFoodSetCentre = Qt::AlignCenter;
// Fixed size of the period grid. Loading stops after this many periods, and saving reads exactly
// this many rows, blank ones included.
constexpr int kPeriodRows = 9;
} // namespace

frmMFoodSet::frmMFoodSet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMFoodSet"));
    setWindowTitle(QStringLiteral("식사시간설정"));
    lblName = new QLabel(QStringLiteral("그룹장명"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lblName->setAlignment(Qt::AlignCenter);
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("식수그룹"));
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("식사시간"));
    cmdSet = new QPushButton(QStringLiteral("사원별 식수설정(&F)"), this);
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    // Stays disabled until a group is double-clicked. That handler loads the group first, so
    // m_groupKey is set before openMembers can hand it over.
    cmdSet->setEnabled(false);
    cmdSaveAs = new QPushButton(QStringLiteral("설정(&S)"), this);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    // Buttons in a QDialog are auto-default, so Enter would press one of them. Here Enter opens a
    // group or walks through the period cells.
    for (QPushButton *b : {cmdSet, cmdSaveAs, cmdExt})
        b->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(lblName, 0, 0);
    layout->addWidget(fpSpread1, 1, 0);
    layout->addWidget(fpSpread2, 0, 1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSet);
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdExt);
    layout->addLayout(buttons, 2, 1);
    layout->setColumnStretch(1, 1);
    resize(690, 300);

    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) {
        // Rows count from 1; row 0 is the header and loads nothing.
        if (row < 1)
            return;
        GetTimeData(row);
        cmdSet->setEnabled(true);
    });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) {
        if (row > 0)
            GetTimeData(row);
    });
    platform::ui::readOnlyUntilFocused(fpSpread2, OperationMode::Normal);
    connect(fpSpread2, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        const int col = fpSpread2->activeCol();
        const int row = fpSpread2->activeRow();
        if (key == Qt::Key_Delete) {
            fpSpread2->setText(col, row, QString());
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks the four visible columns row by row: from column 2 of row 3 to column 3,
            // from column 4 of row 3 to column 1 of row 4, and from column 4 of row 9 to the save
            // button. Column 5 is skipped because it has no width.
            fpSpread2->consumeKey();
            if (col >= 4 && row >= kPeriodRows)
                cmdSaveAs->setFocus();
            else if (col >= 4)
                fpSpread2->setActiveCell(1, row + 1);
            else
                fpSpread2->setActiveCell(col + 1, row);
        }
    });
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmMFoodSet::SetData);
    connect(cmdSet, &QPushButton::clicked, this, &frmMFoodSet::openMembers);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::accept);

    modError::Trap([this] {
        modSpread::InitListGrid(fpSpread1, std::vector<modSpread::ListColumn>{
                                               {" ", 3, kMFoodSetCentre}, {"그룹코드", 10, kMFoodSetCentre}, {"그룹이름", 16, kMFoodSetLeft},
                                               {"", 0, kMFoodSetCentre}});
        // The last column has neither title nor width. It keeps the period code that GetTimeData
        // loads and SetData passes on.
        modSpread::InitListGrid(fpSpread2, std::vector<modSpread::ListColumn>{{" ", 3, kMFoodSetCentre},
                                                                              {"구   분", 11, kMFoodSetLeft},
                                                                              {"시작시간", 10, kMFoodSetCentre},
                                                                              {"완료시간", 10, kMFoodSetCentre},
                                                                              {"적용월일", 11, kMFoodSetCentre},
                                                                              {"", 0, kMFoodSetCentre}});
        fpSpread2->setGridLocked(false);
        // Start and end are clock times; the end may run past midnight, up to 47:59.
        fpSpread2->setColInputKind(2, platform::ui::clockKind(QStringLiteral("시작시간"), {23}));
        fpSpread2->setColInputKind(3, platform::ui::clockKind(QStringLiteral("완료시간"), {47}));
        fpSpread2->setMaxRows(kPeriodRows);
        // The rows are prepared once. GetTimeData later clears and refills these same nine rows
        // without resizing the grid.
        for (int row = 1; row <= kPeriodRows; ++row) {
            fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
            fpSpread2->setAlignment(1, row, kMFoodSetLeft);
            // Nine rows alike: a refused date says which one.
            fpSpread2->setInputKind(4, row, platform::ui::dateKind(QStringLiteral("%1행 적용월일").arg(row)));
        }
        GetData();
    });
}

// Fills the group list from row 1 down. It has no Trap of its own, so the caller has to supply
// one, as the constructor does.
void frmMFoodSet::GetData()
{
    const auto groups = modFoodSet::groups();
    fpSpread1->setMaxRows(int(groups.size()));
    int row = 0;
    for (const auto &g : groups) {
        ++row;
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        fpSpread1->setText(1, row, g.code);
        fpSpread1->setText(2, row, g.name);
        fpSpread1->setAlignment(2, row, kMFoodSetLeft);
    }
}

void frmMFoodSet::GetTimeData(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    // Cleared before loading, the hidden code column included. Otherwise a group with three
    // periods would keep rows 4 to 9 of the group shown before, and a save would store them under
    // the new key.
    fpSpread2->clearRange(1, 1, 5, kPeriodRows);
    fpSpread2->setOperationMode(OperationMode::SingleRow);
    // Takes the last five characters of the code, so "0000012" gives "00012"; a shorter code is
    // taken whole. This key is used for loading, saving and the member dialog.
    m_groupKey = fpSpread1->text(1, row).right(5);
    lblName->setText(fpSpread1->text(2, row));
    modError::Trap([this] {
        const auto periods = modFoodSet::loadPeriods(modMain::DbRead(), m_groupKey, modMain::Today);
        int r = 0;
        for (const auto &p : periods) {
            // A tenth period would have no row in the grid, so the loop ends there.
            if (++r > kPeriodRows)
                break;
            fpSpread2->setText(1, r, p.name);
            fpSpread2->setText(2, r, p.start);
            fpSpread2->setText(3, r, p.end);
            fpSpread2->setText(4, r, p.validFrom);
            fpSpread2->setText(5, r, p.code);
        }
    });
}

void frmMFoodSet::SetData()
{
    // Has to come before the cells are read: it closes a cell still being typed into, and when
    // that fails nothing is saved.
    if (!fpSpread2->commitEdit())
        return;
    std::vector<modFoodSet::PeriodRow> rows;
    for (int row = 1; row <= kPeriodRows; ++row)
        rows.push_back({fpSpread2->text(1, row), fpSpread2->text(2, row), fpSpread2->text(3, row),
                        fpSpread2->text(4, row), fpSpread2->text(5, row)});
    const auto refuse = [this](const QString &text) {
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
    };
    // The key is empty until GetTimeData has run for some group, so there would be nothing to
    // store the rows under.
    if (m_groupKey.isEmpty()) {
        refuse(QStringLiteral("식수그룹을 먼저 선택 하십시오. "));
        return;
    }
    // An empty text means the rows passed; otherwise it is the message to show. The check runs
    // before the question, so nobody confirms a save that is then turned down.
    const QString refusal = modFoodSet::check(rows);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("식사시간 설정을 등록 또는 수정 하시겠습니까?"), 1))
        return;
    modError::Trap([&] {
        const auto result = modFoodSet::save(m_groupKey, rows, modMain::UserId);
        // The save can refuse as well, after check has passed. The grid then keeps what was typed,
        // for correction.
        if (!result.refusal.isEmpty()) {
            refuse(result.refusal);
            return;
        }
        // The stored rows carry their codes now, so a second save updates them.
        for (int row = 1; row <= kPeriodRows && row <= int(result.codes.size()); ++row)
            fpSpread2->setText(5, row, result.codes[std::size_t(row - 1)]);
    });
}

void frmMFoodSet::openMembers()
{
    // Set before the dialog is constructed, because the constructor of frmMTimeMan reads this
    // value and clears it.
    modMain::PopupArg = m_groupKey;
    frmMTimeMan members(this);
    members.exec();
}
