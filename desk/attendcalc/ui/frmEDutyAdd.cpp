/*
 * Builds the dialog that fills attendance times for ticked employees over a period, and runs that
 * fill. The TickDialog base supplies the lists, the date fields and the loop over ticked rows; the
 * code here adds two choices and gives the loop callbacks that work on one employee, reach the
 * ledger, drop the run and close it. Control passes from cmdActive_Click, which checks the input,
 * to SetAttend, which asks and then drives one DutyFill shared by the callbacks. Problems return
 * through LetData into the error list.
 */
#include "desk/attendcalc/ui/frmEDutyAdd.h"

#include "desk/attendcalc/modDutyAdd.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <map>
#include <optional>

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Touches no widget: it runs as the argument of the base constructor, before the dialog's own
// members are initialised.
desk::TickDialogSetup setup()
{
    desk::TickDialogSetup s;
    s.caption = QStringLiteral("일괄처리");
    s.heading = QStringLiteral("근무시간 일괄등록");
    s.notes = {QStringLiteral("▣ 근무등록은 출근 또는 퇴근시간을 기준시로 등록함."),
               QStringLiteral("▣ 근무등록은 휴무 또는 결근일자는 해당되지 않음."),
               QStringLiteral("▣ 주차구분은 주차적용 사원의 경우 일요일에 적용됨.")};
    s.noteNames = {QStringLiteral("Label5"), QStringLiteral("Label3"), QStringLiteral("Label10")};
    s.departmentName = "cmbSearch1";
    s.serviceName = "cmbSearch2";
    s.runCaption = QStringLiteral("등록");
    // Columns count from 0: the tick box is column 1, and the untitled last one, of width 0, is
    // column 5, whose text SetAttend passes to GetCal. Moving a column means changing those
    // numbers too.
    s.employeeColumns = {{" ", 3, kCentre},      {"CK", 3, kCentre}, {"사원번호", 9, kCentre}, {"부서구분", 13, kLeft},
                         {"사원이름", 9, kLeft}, {"", 0, kCentre}};
    s.errorColumns = {{" ", 3, kCentre},
                      {"사원번호", 9, kCentre},
                      {"사원이름", 10, kLeft},
                      {"근무일자", 10.5, kCentre},
                      {"오류구분", 11, kCentre}};
    return s;
}

} // namespace

frmEDutyAdd::frmEDutyAdd(QWidget *parent) : TickDialog(setup(), parent)
{
    setObjectName(QStringLiteral("frmEDutyAdd"));
    cmbSearch4 = new QComboBox(this);
    cmbSearch4->setObjectName(QStringLiteral("cmbSearch4"));
    // The order of the entries matters: the index goes to DutyFill as the fill mode and is
    // compared with modDutyAdd::Both.
    cmbSearch4->addItems({QStringLiteral("출근"), QStringLiteral("퇴근"), QStringLiteral("출근+퇴근")});
    cmbSearch5 = new QComboBox(this);
    cmbSearch5->setObjectName(QStringLiteral("cmbSearch5"));
    cmbSearch5->addItems({QString(), QStringLiteral("주차시간추가")});
    runForm->insertRow(0, platform::ui::captionFor(cmbSearch4, QStringLiteral("기록구분:"), this), cmbSearch4);
    runForm->insertRow(1, platform::ui::captionFor(cmbSearch5, QStringLiteral("주차구분:"), this), cmbSearch5);

    finish();
    // A change of the start date pulls the end date to the same day, so a longer period is set by
    // choosing the end last.
    connect(dtInsdate, &QDateEdit::dateChanged, dtEnddate, &QDateEdit::setDate);
    connect(cmdOk, &QPushButton::clicked, this, &frmEDutyAdd::GetDataList);
    connect(cmdActive, &QPushButton::clicked, this, &frmEDutyAdd::cmdActive_Click);
}

void frmEDutyAdd::GetDataList()
{
    modError::Trap([this] {
        search(1);
        if (fpSpread1->maxRows() > 0)
            lblCount2->setText(QStringLiteral("0000"));
    });
}

void frmEDutyAdd::LetData(int row, const QString &empid, const QString &text, const QString &date)
{
    // The braces follow the last two error columns, day before remark, though the parameters come
    // the other way round.
    addProblem(row, empid, {date, text});
}

void frmEDutyAdd::cmdActive_Click()
{
    QString first, last;
    if (!checkPeriod(first, last))
        return;
    if (cmbSearch5->currentIndex() == 1 && cmbSearch4->currentIndex() != modDutyAdd::Both) {
        platform::ui::prompter().message(QStringLiteral("주차시간은 출근+퇴근일 경우 적용 가능합니다. 다시 확인 하십시오. "),
                                         platform::ui::MessageIcon::Information, windowTitle());
        return;
    }
    lblDate->setText(first + QStringLiteral(" 부터 ") + last + QStringLiteral(" 까지"));
    const int ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, department, windowTitle());
    // Both ends count: 2 to 6 March gives 4 + 1 = 5 days, which with 3 ticked employees makes 15
    // employee-days.
    const int days = int(dtInsdate->date().daysTo(dtEnddate->date())) + 1;
    lblCount2->setText(fourDigits(days * ticked));
    if (ticked == 0)
        return;
    SetAttend(QStringLiteral("T"), first, last, cmbSearch5->currentIndex());
    modMain::Proceed = true;
}

bool frmEDutyAdd::SetAttend(const QString &optionCode, const QString &first, const QString &last, int weekly)
{
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들의 ") + cmbSearch4->currentText() +
                                QStringLiteral(" 근무를 일괄등록 하시겠습니까? "),
                            2))
        return false;
    // The run reads the option set once it holds the file, as it is made for its first employee.
    std::optional<modDutyAdd::DutyFill> fill;
    runTicked(
        [&](int row, const QString &empid) {
            // Empty at the first ticked row and again after the reset callback, so the next row
            // then builds a new run on the current connection.
            if (!fill) {
                try {
                    fill.emplace(modMain::DbConn(), optionCode, first, last, cmbSearch4->currentIndex(), weekly,
                                 runOptions());
                } catch (const std::exception &e) {
                    // A constructor that throws leaves fill empty, and the failure is listed
                    // against this row without a day.
                    return notStarted(e, [&](const QString &remark) { LetData(row, empid, remark); });
                }
            }
            const modDutyAdd::FillOutcome outcome = fill->GetCal(empid, fpSpread1->text(5, row));
            if (outcome.problem)
                LetData(row, empid, *outcome.problem, outcome.problemDate);
            return EmployeeDone{outcome.networkError, outcome.stopped};
        },
        [&]() -> platform::db::BatchLedger * { return fill ? &fill->ledger() : nullptr; },
        [&] { fill.reset(); },
        [&] {
            if (!fill)
                return EmployeeDone{};
            // Closing the run can itself report a lost connection or a stop, so its outcome goes
            // back in the same form as an employee's.
            const modDutyAdd::FillOutcome outcome = fill->end();
            return EmployeeDone{outcome.networkError, outcome.stopped};
        });
    return true;
}
