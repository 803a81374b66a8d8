/*
 * Builds the filter frame, the search button and the result grid of a pay screen and ties them
 * together. The row helpers create their inputs at once, but the filling of code and workplace
 * combos is queued in m_fillers. finish() lays the screen out, connects the signals and then runs
 * that queue, so a screen calls it once, after its last row. The handlers pass the button's
 * default state around, and that state decides whether Enter in the name box starts a search.
 */
#include "desk/paycalc/ui/paySearchScreen.h"

#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/paycalc/ui/payScreen.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

PaySearchScreen::PaySearchScreen(const char *name, const QString &caption, QWidget *parent)
    : ListScreenBase(QLatin1String(name), caption, parent)
{
    Frame1 = makeSearchFrame(QStringLiteral("Frame1"));
    cmdOK = new QPushButton(QStringLiteral("검색"), Frame1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With auto-default off, focus alone does not make this the default button; the setDefault
    // calls below decide it.
    cmdOK->setAutoDefault(false);
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(caption);
}

QSet<desk::ListOp> PaySearchScreen::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void PaySearchScreen::addRow(const QString &caption, QWidget *input, QWidget *second)
{
    addSearchRow(caption, input, second);
}

QComboBox *PaySearchScreen::addCombo(const char *name, const QString &caption, const QStringList &entries)
{
    QComboBox *box = payScreen::namedCombo(Frame1, name);
    box->addItems(entries);
    addRow(caption, box);
    return box;
}

platform::ui::CodeCombo *PaySearchScreen::addCodeCombo(const char *name, const QString &caption, const QString &group,
                                                       modCdLt::CodeOrder order)
{
    platform::ui::CodeCombo *box = newCodeCombo(name);
    addRow(caption, box);
    // Everything is captured by value because the filler runs later, from finish(), when the
    // parameters of this call are gone.
    m_fillers.push_back([box, group, order] { fillCodes(box, group, order); });
    return box;
}

QComboBox *PaySearchScreen::addWorkplaceCombo(const char *name, const QString &caption)
{
    QComboBox *box = addCombo(name, caption);
    m_fillers.push_back([box] {
        modCdLt::FillWorkplaceCombo(box, 1);
    });
    return box;
}

void PaySearchScreen::addMonthRow()
{
    cmbyear = payScreen::namedCombo(Frame1, "cmbyear");
    cmbmonth = payScreen::namedCombo(Frame1, "cmbmonth");
    addRow(QStringLiteral("지급일자:"), cmbyear, cmbmonth);
    payScreen::fillMonthCombos(cmbyear, cmbmonth, 5, 0, true);
    // activated reports a choice by the user, not a change made by code, so preselecting a month
    // leaves the button as it is.
    connect(cmbyear, qOverload<int>(&QComboBox::activated), this, [this] { cmdOK->setDefault(true); });
}

QLineEdit *PaySearchScreen::addNameBox(const QString &caption)
{
    auto *box = new QLineEdit(Frame1);
    box->setObjectName(QStringLiteral("txtSearch1"));
    box->setMaxLength(20);
    addRow(caption, box);
    connect(box, &QLineEdit::returnPressed, this, [this] {
        // A search clears the default state when it ends, so a second Enter in the box does
        // nothing until something sets the state again, such as leaving the box and coming back.
        if (cmdOK->isDefault())
            cmdOK->click();
    });
    // The name box makes "검색" the default button and selects its text when it gets the focus.
    connect(qApp, &QApplication::focusChanged, this, [this, box](QWidget *, QWidget *now) {
        // The signal covers the whole application, so focus changes of unrelated widgets arrive
        // here too and are ignored.
        if (now == box) {
            cmdOK->setDefault(true);
            modUtil::SelectAllText(box);
        }
    });
    return box;
}

void PaySearchScreen::finish(const std::function<void()> &setUp, QWidget *under, bool keepRowSelection)
{
    // The button takes the next free row, so the filter rows have to be in place by now.
    searchRows()->addWidget(cmdOK, nextSearchRow(), 1);
    Frame1->setMinimumWidth(220);
    auto *left = new QVBoxLayout;
    left->addWidget(Frame1);
    // The spare height goes to the widget below or, without one, to a stretch that holds the frame
    // at the top.
    if (under)
        left->addWidget(under, 1);
    else
        left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(fpSpread1, 1);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { search(); });
        cmdOK->setDefault(false);
    });
    connect(fpSpread1, &Grid::gotFocus, this, [this] {
        cmdOK->setDefault(false);
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
    });
    if (!keepRowSelection)
        connect(fpSpread1, &Grid::lostFocus, this,
                [this] { fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly); });
    platform::ui::installInputBehaviour(this);

    modError::Trap([&] {
        // The combos are filled before setUp runs, so setUp can select among their entries. The
        // grid mode and the default state are set last and override what setUp left.
        for (const auto &fill : m_fillers)
            fill();
        setUp();
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
        cmdOK->setDefault(false);
    });
}
