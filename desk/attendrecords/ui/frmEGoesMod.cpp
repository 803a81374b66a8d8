/*
 * Lets the user enter a go-out interval for one employee by hand. The constructor builds the
 * widgets, fills the filter and memo combos and loads the employee list; a click on a list row
 * then sets m_empid and m_name and loads that employee's recent intervals. The save button passes
 * m_empid to SetTabs1, which reads the entry boxes into an OutingInput, checks it, asks and hands
 * it to Register. m_empid links the list to the save step, so nothing can be saved until a row has
 * been chosen.
 */
#include "desk/attendrecords/ui/frmEGoesMod.h"

#include "desk/attendrecords/modEGoesDuty.h"
#include "desk/attendrecords/ui/attendui.h"
#include "core/modMain.h"
#include "desk/employees/modEmpList.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

const QString EGoesModCaption = QStringLiteral("외근등록 정보");
constexpr Qt::Alignment kEGoesModLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEGoesModCentre = Qt::AlignCenter;

// Columns count from 0 in these grids: the blank heading is column 0, so the employee number is
// column 2 and the name column 4, as GetDataList and chooseRow use them. CK has width 0 but still
// takes index 1; removing it would shift the columns after it.
const std::vector<modSpread::ListColumn> &eGoesModEmployeeColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEGoesModCentre}, {"CK", 0, kEGoesModCentre}, {"사원번호", 9, kEGoesModCentre}, {"부서이름", 15, kEGoesModLeft}, {"사원이름", 10, kEGoesModLeft}};
    return c;
}

const std::vector<modSpread::ListColumn> &recentColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEGoesModCentre}, {"사원이름", 9, kEGoesModCentre}, {"외근일자", 16, kEGoesModCentre}, {"복귀일자", 16, kEGoesModCentre}};
    return c;
}

void eGoesModInfo(const QString &text) { platform::ui::prompter().message(text, MessageIcon::Information, EGoesModCaption); }

} // namespace

frmEGoesMod::frmEGoesMod(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEGoesMod"));
    setWindowTitle(EGoesModCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    // The order matters: GetDataList reads both filter combos and appends rows, so the combos must
    // be filled and the grids set up before it runs.
    modError::Trap([&] {
        attendui::fillCodeFilters(cmbSearch1, cmbSearch2);
        modCdLt::FillEarlierTextsCombo(cmbSmemo, modCdLt::EarlierTexts::OutingMemos);
        cmbSmemo->setCurrentIndex(0);
        attendui::setUpListGrid(fpSpread1, eGoesModEmployeeColumns());
        attendui::setUpListGrid(fpSpread2, recentColumns());
        GetDataList();
    });
}

void frmEGoesMod::buildUi()
{
    auto *Label3 = attendui::noteLabel(this, QStringLiteral("▣ 외근등록시 시간을 00:00:00로 등록 할 수 없음."), "Label3");
    lblName = new QLabel(QStringLiteral("사원명"), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-weight: bold; border: 1px solid rgb(255, 0, 0);"));
    lblName->setAlignment(Qt::AlignCenter);
    lblName->setMinimumHeight(26);

    cmbSearch1 = attendui::codeCombo(this, "cmbSearch1");
    cmbSearch2 = attendui::codeCombo(this, "cmbSearch2");
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, [this] { modError::Trap([&] { GetDataList(); }); });
    attendui::defaultOnFocus(txtSearch1, cmdOK, true);

    const QDate today = attendui::loginDay();
    dtOutDate = attendui::dateBox(this, "dtOutDate", today);
    mkOutTime = new platform::ui::TimeEdit(this);
    mkOutTime->setObjectName(QStringLiteral("mkOutTime"));
    dtInsDate = attendui::dateBox(this, "dtInsDate", today);
    mkInsTime = new platform::ui::TimeEdit(this);
    mkInsTime->setObjectName(QStringLiteral("mkInsTime"));
    cmbSet = attendui::comboBox(this, "cmbSet", {QStringLiteral("자동"), QStringLiteral("수동")});
    mkBTime1 = new platform::ui::MinutesEdit(this);
    mkBTime1->setObjectName(QStringLiteral("mkBTime1"));
    for (QWidget *w : {static_cast<QWidget *>(mkOutTime), static_cast<QWidget *>(mkInsTime),
                       static_cast<QWidget *>(mkBTime1)})
        w->setFixedWidth(70);
    cmbSmemo = attendui::comboBox(this, "cmbSmemo", {}, true);
    cmdSave = attendui::button(this, QStringLiteral("등록"), "cmdSave");
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (m_empid.isEmpty()) {
            eGoesModInfo(QStringLiteral("목록에서 등록할 사원을 선택하여 주십시오. "));
            return;
        }
        SetTabs1(m_empid);
    });
    cmdExt = attendui::button(this, QStringLiteral("닫기(&X)"), "cmdExt");
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);

    fpSpread1 = attendui::grid(this, "fpSpread1");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    // The column is ignored, so a click anywhere in a row picks its employee.
    connect(fpSpread1, &Grid::clickedAt, this, [this](int, int row) { chooseRow(row); });
    fpSpread2 = attendui::grid(this, "fpSpread2");

    attendui::SearchFrame search(this, QString());
    search.addRow(QStringLiteral("부서구분:"), cmbSearch1);
    search.addRow(QStringLiteral("사원구분:"), cmbSearch2);
    search.addRow(QStringLiteral("사원이름:"), txtSearch1, cmdOK);
    attendui::SearchFrame entry(this, QString());
    entry.addRow(QStringLiteral("외출시간:"), dtOutDate, mkOutTime);
    entry.addRow(QStringLiteral("복귀시간:"), dtInsDate, mkInsTime);
    entry.addRow(QStringLiteral("외출계산:"), cmbSet, mkBTime1);
    entry.addRow(QStringLiteral("사유구분:"), cmbSmemo);

    auto *left = new QVBoxLayout;
    left->addWidget(search.frame());
    left->addWidget(fpSpread1, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(cmdSave);
    auto *right = new QVBoxLayout;
    right->addWidget(lblName);
    right->addWidget(entry.frame());
    right->addLayout(saveRow);
    right->addWidget(attendui::noteLabel(this, QStringLiteral("1개월 내 외근/복귀 정보"), "Label1"));
    right->addWidget(fpSpread2, 1);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(cmdExt);
    right->addLayout(close);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addLayout(columns, 1);
    resize(660, 553);
}

void frmEGoesMod::GetDataList()
{
    // The load comes before both grids are emptied, so a load that throws leaves the previous rows
    // on screen.
    const auto employees = modEmpList::load(modMain::DbRead(),
                                            attendui::employeeFilter(1, txtSearch1->text(), cmbSearch1, cmbSearch2));
    fpSpread2->setMaxRows(0);
    fpSpread1->setMaxRows(0);
    for (const auto &e : employees) {
        const int row = attendui::appendRow(fpSpread1);
        fpSpread1->setText(2, row, e.empid);
        fpSpread1->setText(3, row, e.staffName);
        fpSpread1->setText(4, row, e.name);
    }
}

void frmEGoesMod::chooseRow(int row)
{
    // Grid rows count from 1; row 0 or a row past the end is ignored and the earlier choice stays.
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    m_empid = fpSpread1->text(2, row);
    m_name = fpSpread1->text(4, row);
    // GetMode writes m_name into its rows, so both members must be set before this call.
    modError::Trap([&] { GetMode(m_empid); });
    lblName->setText(fpSpread1->text(4, row) + QStringLiteral("님 외근정보"));
}

void frmEGoesMod::GetMode(const QString &empid)
{
    // The list starts one calendar month before the login day. Where the earlier month is shorter,
    // QDate takes its last day, so from the 31st the start can be the 30th.
    const QString since = modError::DateText(attendui::loginDay().addMonths(-1));
    fpSpread2->setMaxRows(0);
    for (const auto &o : modEGoesDuty::Recent(modMain::DbConn(), empid, since)) {
        const int row = attendui::appendRow(fpSpread2);
        fpSpread2->setText(1, row, m_name);
        fpSpread2->setText(2, row, (o.outdate + QLatin1Char(' ') + o.outtime.left(5)).trimmed());
        // left(5) cuts "18:30:00" to "18:30". When date and time are both empty only the joining
        // blank is left, and trimmed() turns that into an empty cell.
        fpSpread2->setText(3, row, (o.insdate + QLatin1Char(' ') + o.instime.left(5)).trimmed());
    }
}

// The first check that fails ends the call, with the entry boxes not reset here, so the user can
// correct them and save again. Register is reached only after the date boxes were read, a go-out
// time was given, the interval passed the order test and the question was answered with yes.
void frmEGoesMod::SetTabs1(const QString &empid)
{
    if (!platform::ui::readDateBoxes({dtOutDate, dtInsDate}))
        return;
    modEGoesDuty::OutingInput in;
    in.outDate = attendui::dayText(dtOutDate);
    // The work date is the go-out date, so an interval that starts in the evening and ends the
    // next morning belongs to the day it began.
    in.workDate = in.outDate;
    in.returnDate = attendui::dayText(dtInsDate);
    in.memo = cmbSmemo->currentText();
    // Only the go-out time is required here; the return time goes to typedOuting without a test of
    // its own in this function.
    if (mkOutTime->isEmptyTime()) {
        eGoesModInfo(QStringLiteral("외근시간이 등록 되지 않았습니다. 다시 확인 하십시오. "));
        mkOutTime->setFocus();
        return;
    }
    // No time has been put into the input up to here. This call gets the three time editors
    // together with the input, so the order test below has to come after it.
    if (!attendui::typedOuting(mkOutTime, mkInsTime, mkBTime1, in))
        return;
    if (modEGoesDuty::ReturnsBeforeGoOut(in)) {
        eGoesModInfo(QStringLiteral("복귀기록이 외출기록 보다 클 수 없습니다. 다시 확인 하십시오. "));
        mkOutTime->setFocus();
        return;
    }
    modError::Trap([&] {
        // An interval already registered on that day does not block the entry. A count of 0 gives
        // the plain question; any other count gives one that names the date and asks about adding
        // a further interval.
        const int existing = modEGoesDuty::CountOfDay(modMain::DbConn(), empid, in.outDate);
        const QString question =
            existing == 0 ? QStringLiteral("선택한 사원의 외출정보를 등록 하시겠습니까? ")
                          : QStringLiteral("선택한 사원의 ") + in.outDate +
                                QStringLiteral("일자 외출정보가 등록되어 있습니다. \r\n\r\n외출정보를 추가 등록 하시겠습니까?");
        if (!modError::AskYesNo(question, 1))
            return;
        modEGoesDuty::Register(empid, in);
    });
}
