/*
 * Edits one employee's meals of one day in a grid and remembers whether a save wrote anything. The
 * owning screen first passes its filter combos to setChoices, then calls open for each employee
 * and day, which fills the grid and shows the pane. Saving and hiding are handled here, while
 * moving with Back and Next is left to the owner. After a close the owner asks takeChanged whether
 * its own list needs reloading.
 */
#include "desk/mealrecords/ui/dayPane.h"

#include "core/ui/modError.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mealwin {

namespace {

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing one of these buttons if the pane sits in a dialog.
    b->setAutoDefault(false);
    return b;
}

std::vector<mealGrid::Choice> choicesOf(const platform::ui::CodeCombo *combo)
{
    std::vector<mealGrid::Choice> out;
    // Starts at 1 to leave out the empty first entry. Codes are padded to five digits, so number 7
    // becomes "00007".
    for (int i = 1; i < combo->count(); ++i)
        out.push_back({combo->itemText(i), QStringLiteral("%1").arg(combo->number(i), 5, 10, QLatin1Char('0'))});
    return out;
}

} // namespace

DayPane::DayPane(const QString &notice, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("spMain"));
    setFrameShape(QFrame::StyledPanel);
    spName = new QLabel(this);
    spName->setObjectName(QStringLiteral("spName"));
    auto *label = new QLabel(notice, this);
    label->setObjectName(QStringLiteral("Label4"));
    label->setStyleSheet(QStringLiteral("color: red;"));
    fpSpread4 = new platform::ui::Grid(this);
    fpSpread4->setObjectName(QStringLiteral("fpSpread4"));
    fpSpread4->setAccessibleName(QStringLiteral("식사기록"));
    cmdBack = button(this, QStringLiteral("&Back"), "cmdBack");
    cmdNext = button(this, QStringLiteral("&Next"), "cmdNext");
    cmdSave = button(this, QStringLiteral("등록(&S)"), "cmdSave");
    cmdExit = button(this, QStringLiteral("닫기(&X)"), "cmdExit");
    auto *top = new QHBoxLayout;
    top->addWidget(spName);
    top->addStretch(1);
    top->addWidget(label);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdBack);
    bottom->addWidget(cmdNext);
    bottom->addStretch(1);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fpSpread4, 1);
    layout->addLayout(bottom);
    setMinimumHeight(300);
    hide();

    connect(fpSpread4, &platform::ui::Grid::gotFocus, this,
            [this] { fpSpread4->setOperationMode(platform::ui::OperationMode::Normal); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        modError::Trap([this] {
            // The flag is only ever set here, so a later save that returns false does not cancel
            // an earlier one.
            if (mealGrid::SaveMealGrid(fpSpread4, m_empid, m_date))
                m_changed = true;
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::hide);
    mealGrid::InstallMealGridKeys(fpSpread4, cmdSave);
}

void DayPane::setChoices(const platform::ui::CodeCombo *meals, const platform::ui::CodeCombo *menus)
{
    mealGrid::InitMealGrid(fpSpread4, choicesOf(meals), choicesOf(menus));
}

void DayPane::open(const QString &caption, const QString &empid, const QString &date)
{
    spName->setText(caption);
    m_empid = empid;
    m_date = date;
    modError::Trap([this] {
        // If filling throws, show() is not reached and a hidden pane stays hidden.
        mealGrid::FillMealGrid(fpSpread4, m_empid, m_date);
        show();
    });
}

bool DayPane::takeChanged()
{
    // Reading also clears the flag, so one save leads to one reload.
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

} // namespace mealwin
