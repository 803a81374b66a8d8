/*
 * Changes or deletes the registered days off and absences of a single employee. The employee and a
 * day arrive through two globals that the constructor takes over before building the controls,
 * since the day decides the period first shown. GetData() lists the days of that period, and
 * GetMode() applies a change or a deletion to each ticked one, then reloads the list. Each day is
 * handled on its own: one that fails or is not found gets a line in the result grid and the rest
 * still go on.
 */
#include "desk/attendrecords/ui/frmEAbsMod.h"

#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/ui/attendui.h"
#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/printing/ui/listscreen.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString EAbsModCaption = QStringLiteral("휴무등록 정보");
constexpr Qt::Alignment kEAbsModLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEAbsModCentre = Qt::AlignCenter;

// Column 2 holds the date, which GetMode() reads back as the key of the day to change or delete.
// Column 3 is the kind text that LetData() copies into the result grid.
const std::vector<modSpread::ListColumn> &dayColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEAbsModCentre}, {"CK", 3, kEAbsModCentre}, {"휴무일자", 10.5, kEAbsModCentre}, {"근무구분", 9, kEAbsModCentre}, {"사유구분", 13, kEAbsModLeft}};
    return c;
}

// There is only one employee here, so the first result column carries the kind of the day instead
// of a name.
const std::vector<modSpread::ListColumn> &eAbsModResultColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEAbsModCentre}, {"근무구분", 9, kEAbsModCentre}, {"휴무일자", 10.5, kEAbsModCentre}, {"비    고", 12, kEAbsModCentre}};
    return c;
}

} // namespace

frmEAbsMod::frmEAbsMod(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEAbsMod"));
    setWindowTitle(EAbsModCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The opener has to set both globals before constructing the window. They are copied and then
    // cleared so that a window opened later does not pick up the same employee and day. This comes
    // before buildUi(), which reads m_day.
    m_empid = modMain::PopupArg;
    m_day = modMain::PopupArg2;
    modMain::PopupArg.clear();
    modMain::PopupArg2.clear();
    buildUi();
    platform::ui::installInputBehaviour(this);
    // The name is looked up before the days, so an exception there also leaves the day list
    // unfilled.
    modError::Trap([&] {
        modCdLt::FillEarlierTextsCombo(cmbInsert3, modCdLt::EarlierTexts::AbsenceReasons);
        cmbInsert3->setCurrentIndex(0);
        attendui::setUpListGrid(fpSpread1, dayColumns());
        fpSpread1->setColType(1, platform::ui::CellType::Check);
        attendui::setUpListGrid(fpSpread2, eAbsModResultColumns());
        lblName->setText(modEAbsence::EmployeeName(modMain::DbConn(), m_empid) + QStringLiteral("님의 휴무정보"));
        GetData();
    });
    cmdOK->setDefault(false);
}

void frmEAbsMod::buildUi()
{
    auto *Label5 = attendui::noteLabel(this, QStringLiteral("▣ 휴일등록은 이미기록된 일자는 기록 안 됨."), "Label5");
    auto *Label3 = attendui::noteLabel(this, QStringLiteral("▣ 휴무등록은 기본 등록시간은 00:00:00로 등록"), "Label3");
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-weight: bold;"));

    // Opens on the whole month of the day handed over: 15 March gives 1 to 31 March. When that day
    // is empty or no valid date, the month of the login day is used.
    QString anchor = modError::ParseDate(m_day).isValid() ? m_day : modError::DateText(attendui::loginDay());
    const QDate first = modError::ParseDate(modError::FirstDayOfMonth(anchor));
    dtSearch1 = attendui::dateBox(this, "dtSearch1", first);
    dtSearch2 = attendui::dateBox(this, "dtSearch2", modError::ParseDate(modError::LastDayOfMonth(modError::DateText(first))));
    desk::printing::keepPeriod(dtSearch1, dtSearch2, desk::printing::PeriodRule::NotBefore);
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    // A new search also empties the result grid, since its lines tell of the last change or
    // deletion. This is done here and not in GetData(), because GetMode() calls GetData() right
    // after filling that grid.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        lblCount1->setText(attendui::fourDigits(0));
        lblCount2->setText(attendui::fourDigits(0));
        fpSpread2->setMaxRows(0);
        modError::Trap([&] { GetData(); });
    });
    chkAll = new QCheckBox(QStringLiteral("모두선택>>"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // GetMode() casts the index to modEAbsence::Kind, so the entries must stay in the order of
    // that enum.
    cmbInsert1 = attendui::comboBox(this, "cmbInsert1", {QString(), QStringLiteral("휴무"), QStringLiteral("결근")});
    cmbInsert3 = attendui::comboBox(this, "cmbInsert3", {}, true);
    cmdSave = attendui::button(this, QStringLiteral("수정"), "cmdSave");
    // Only a change needs a kind and a reason, so they are checked here and not in GetMode(),
    // which the delete button calls without them.
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (!platform::ui::requireChoice(cmbInsert1, QStringLiteral("근무구분")) ||
            !platform::ui::requireText(cmbInsert3->lineEdit(), QStringLiteral("사유구분")))
            return;
        GetMode(QStringLiteral("S"));
    });
    cmdDelete = attendui::button(this, QStringLiteral("삭제(&D)"), "cmdDelete");
    connect(cmdDelete, &QPushButton::clicked, this, [this] { GetMode(QStringLiteral("D")); });
    cmdExt = attendui::button(this, QStringLiteral("닫기(&X)"), "cmdExt");
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);

    fpSpread1 = attendui::grid(this, "fpSpread1");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    platform::ui::installTickColumn(fpSpread1, chkAll, {.clickColumns = {1}});
    fpSpread2 = attendui::grid(this, "fpSpread2");

    attendui::SearchFrame search(this, QString());
    search.addRange(QStringLiteral("등록기간:"), dtSearch1, dtSearch2);
    attendui::SearchFrame entry(this, QString());
    entry.addRow(QStringLiteral("근무구분:"), cmbInsert1);
    entry.addRow(QStringLiteral("사유구분:"), cmbInsert3);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(search.frame(), 1);
    searchRow->addWidget(cmdOK);
    auto *left = new QVBoxLayout;
    left->addLayout(searchRow);
    left->addWidget(chkAll);
    left->addWidget(fpSpread1, 1);
    auto *counters = attendui::counterRow(this, QStringLiteral("진행/전체 :"), lblCount1, lblCount2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdExt);
    auto *right = new QVBoxLayout;
    right->addWidget(entry.frame());
    right->addLayout(counters);
    right->addWidget(fpSpread2, 1);
    right->addLayout(buttons);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(Label5);
    layout->addWidget(Label3);
    layout->addLayout(columns, 1);
    resize(635, 553);
}

// Unreadable dates leave the present list as it is. The days are fetched before drawing is
// switched off, so a query that throws cannot leave the grid frozen or emptied.
void frmEAbsMod::GetData()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    const auto days =
        modEAbsence::EmployeeDays(modMain::DbConn(), m_empid, attendui::dayText(dtSearch1), attendui::dayText(dtSearch2));
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    for (const auto &d : days) {
        const int row = attendui::appendRow(fpSpread1);
        // The day handed over comes ticked, without the ticked colour.
        fpSpread1->setChecked(1, row, d.attdate == m_day);
        fpSpread1->setText(2, row, d.attdate);
        fpSpread1->setText(3, row, d.kindText);
        fpSpread1->setText(4, row, d.attetc);
    }
    fpSpread1->setRedraw(true);
    // Ticked when the handed-over day is the only one listed.
    platform::ui::showAllTicked(fpSpread1, chkAll);
}

// row is a row of the day grid and is read at once, so this must run before GetData() replaces the
// rows.
void frmEAbsMod::LetData(int row, const QString &day, const QString &text)
{
    const int r = attendui::appendRow(fpSpread2);
    fpSpread2->setText(1, r, fpSpread1->text(3, row));
    fpSpread2->setText(2, r, day);
    fpSpread2->setText(3, r, text);
}

// Runs a change for "S" and a deletion for any other text, so a further mode would need its own
// branch. The old result lines go first, even if nothing is ticked or the question is declined.
void frmEAbsMod::GetMode(const QString &mode)
{
    const bool change = mode == QLatin1String("S");
    fpSpread2->setMaxRows(0);
    if (modTransper_Att::CountCheckedRows(fpSpread1, 1, dtSearch1, EAbsModCaption) <= 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들의 휴무정보를 ") +
                                (change ? QStringLiteral("수정") : QStringLiteral("삭제")) +
                                QStringLiteral(" 하시겠습니까? "),
                            2))
        return;
    // Read once, so every ticked day gets the same kind and reason. A deletion uses neither.
    const auto kind = static_cast<modEAbsence::Kind>(cmbInsert1->currentIndex());
    const QString reason = cmbInsert3->currentText().trimmed();
    lblCount2->setText(attendui::fourDigits(0));
    int count = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (!fpSpread1->isChecked(1, row))
            continue;
        const QString day = fpSpread1->text(2, row);
        // The try is inside the loop so that one failing day does not end the work on the others.
        // With three days ticked and one of them no longer registered, the counter ends at 2 and
        // the result grid has one line.
        try {
            bool done = false;
            if (change)
                done = modEAbsence::ChangeDay(modMain::DbConn(), m_empid, day, kind, reason);
            else
                done = modEAbsence::DeleteDay(modMain::DbConn(), m_empid, day) > 0;
            if (done)
                ++count;
            else
                LetData(row, day, change ? QStringLiteral("근무기록 없음") : QStringLiteral("삭제 할 근무기록없음"));
        } catch (const std::exception &e) {
            // Done before the loop moves on, because the next ticked day asks for the connection
            // again.
            modError::ReopenAfterLoss(e);
            LetData(row, day, attendui::failureText(e, false));
        }
        lblCount1->setText(attendui::fourDigits(count));
    }
    QApplication::restoreOverrideCursor();
    // Shows the days as they now stand, and drops the ticks just worked on except that of the day
    // handed over. The counter and the result lines stay, as GetData() touches neither.
    modError::Trap([&] { GetData(); });
}
