/*
 * Builds the dialog that calculates the working time of ticked employees over a period, and
 * reports how many succeeded. The TickDialog base supplies the lists, the period check and the
 * loop over ticked rows, while this code adds the choices and the callbacks. A search fills the
 * employee list; the run then makes one DutyCalc at its first employee, passes each ticked
 * employee to it and closes it at the end. The two count labels also carry data: the closing
 * message is chosen by comparing their texts.
 */
#include "desk/attendcalc/ui/frmEDutyCell.h"

#include "desk/attendcalc/modDutyCell.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "platform/ui/prompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <map>
#include <optional>

using modSpread::ListColumn;

namespace {

constexpr Qt::Alignment kEDutyCellLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEDutyCellCentre = Qt::AlignCenter;

desk::TickDialogSetup eDutyCellSetup()
{
    desk::TickDialogSetup s;
    s.caption = QStringLiteral("근무계산");
    s.heading = QStringLiteral("계산기준");
    s.notes = {QStringLiteral("▣ 시간계산은 근무설정 및 개인설정에 준함."),
               QStringLiteral("▣ 근무설정을 하지 않은 경우에는 계산이 안 됨")};
    s.noteNames = {QStringLiteral("Label5"), QStringLiteral("Label3")};
    s.departmentName = "cmbSearch2";
    s.serviceName = "cmbSearch3";
    s.runCaption = QStringLiteral("실행");
    // The tick box is column 1, counted from 0, the number cmdActive_Click gives to
    // CountCheckedRows.
    s.employeeColumns = {{" ", 3, kEDutyCellCentre}, {"CK", 3, kEDutyCellCentre}, {"사원번호", 9, kEDutyCellCentre}, {"부서구분", 12.5, kEDutyCellLeft},
                         {"사원이름", 10, kEDutyCellLeft}};
    s.errorColumns = {{" ", 3, kEDutyCellCentre}, {"사원번호", 9, kEDutyCellCentre}, {"사원이름", 10, kEDutyCellLeft}, {"근무일자", 9, kEDutyCellCentre},
                      {"오류구분", 10, kEDutyCellCentre}};
    return s;
}

// Takes a label's text, so leading zeros drop out: "0012" becomes "12" and "1234" becomes "1,234".
// The fixed English locale keeps the comma whatever the PC's regional settings; text that is no
// number gives "0".
QString grouped(const QString &digits) { return QLocale(QLocale::English).toString(digits.toInt()); }

} // namespace

frmEDutyCell::frmEDutyCell(QWidget *parent) : TickDialog(eDutyCellSetup(), parent)
{
    setObjectName(QStringLiteral("frmEDutyCell"));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setStyleSheet(QStringLiteral("color: blue;"));
    lblInfo->setText(QStringLiteral("▣ 주차포함: 일요일, 정근포함: 일요일이 아닌 ") + modMain::AliasHoliday +
                     QStringLiteral("일에 적용."));
    // The label joins the block around lblMonth only if that block has a layout. The cast is
    // unchecked, so the base must keep a QGridLayout there, with row 2, column 1 free.
    if (auto *title = lblMonth->parentWidget(); title && title->layout())
        static_cast<QGridLayout *>(title->layout())->addWidget(lblInfo, 2, 1);

    cmbSearch4 = new QComboBox(this);
    cmbSearch4->setObjectName(QStringLiteral("cmbSearch4"));
    // The attached value, not the index, is what the search takes: 재직사원 is entry 0 but carries 1.
    cmbSearch4->addItem(QStringLiteral("재직사원"), 1);
    cmbSearch4->addItem(QStringLiteral("퇴직사원"), 0);
    searchForm->insertRow(0, platform::ui::captionFor(cmbSearch4, QStringLiteral("재직구분:"), this), cmbSearch4);

    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    // The index itself goes to DutyCalc, 0 for 자동설정 and 1 for 수동설정, so the entries must keep this
    // order.
    cmbSearch1->addItems({QStringLiteral("자동설정"), QStringLiteral("수동설정")});
    runForm->insertRow(0, platform::ui::captionFor(cmbSearch1, QStringLiteral("기록구분:"), this), cmbSearch1);

    finish();
    // Choosing a start date moves the end to the last day of that month: 10 February 2026 gives 28
    // February. Nothing moves the start in return, so a shorter period is set by changing the end
    // afterwards.
    connect(dtInsdate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        dtEnddate->setDate(modError::ParseDate(modError::LastDayOfMonth(modError::DateText(date))));
    });
    connect(cmdOk, &QPushButton::clicked, this, &frmEDutyCell::GetData);
    connect(cmdActive, &QPushButton::clicked, this, &frmEDutyCell::cmdActive_Click);
}

void frmEDutyCell::GetData()
{
    modError::Trap([this] {
        search(cmbSearch4->currentData().toInt());
        lblCount2->setText(fourDigits(fpSpread1->maxRows()));
    });
}

void frmEDutyCell::LetData(int row, const QString &empid, const QString &date, const QString &text)
{
    // Day and remark fill the last two error columns, in that order.
    addProblem(row, empid, {date, text});
}

void frmEDutyCell::cmdActive_Click()
{
    QString start, end;
    if (!checkPeriod(start, end))
        return;
    lblDate->setText(start + QStringLiteral(" 부터 ") + end + QStringLiteral(" 까지"));
    const int ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, cmbSearch1, windowTitle());
    if (ticked < 1)
        return;
    // Stands for the total once the run is over, so it must hold the ticked count before the loop
    // starts, replacing the number of listed employees that GetData put there.
    lblCount2->setText(fourDigits(ticked));
    const QString question = QStringLiteral("정산기간 : ") + modError::FormatDateParts(start, 3, QStringLiteral("/")) +
                             QStringLiteral(" - ") + modError::FormatDateParts(end, 3, QStringLiteral("/")) +
                             QStringLiteral("\r\n\r\n선택된 사원들의 근무시간 정산을 실행 하시겠습니까? ");
    if (!modError::AskYesNo(question, 2))
        return;

    // Lives in this method because the callbacks below share it by reference.
    std::optional<modDutyCell::DutyCalc> run;
    const std::optional<QString> stopped = runTicked(
        [&](int row, const QString &empid) {
            // DutyCalc reads its rounding options as it is made, so reusing one object keeps the
            // employees on the same rounding. After a reset the next row makes a new one, which
            // reads them afresh.
            if (!run) {
                try {
                    run.emplace(modMain::DbConn(), start, end, cmbSearch1->currentIndex(), runOptions());
                } catch (const std::exception &e) {
                    return notStarted(e, [&](const QString &remark) { LetData(row, empid, QString(), remark); });
                }
            }
            const modDutyCell::Outcome outcome = run->GetCal(empid);
            // One employee can bring several problems, each with its own day, so the error list
            // may hold more lines than there are failed employees.
            for (const auto &p : outcome.problems)
                LetData(row, empid, p.date, p.text);
            return EmployeeDone{outcome.networkError, outcome.stopped};
        },
        [&]() -> platform::db::BatchLedger * { return run ? &run->ledger() : nullptr; },
        [&] { run.reset(); },
        [&] {
            // Without a run there is nothing to close, and the empty result reports neither a lost
            // connection nor a stop.
            if (!run)
                return EmployeeDone{};
            const modDutyCell::Outcome outcome = run->end();
            return EmployeeDone{outcome.networkError, outcome.stopped};
        });
    // Set ahead of the stop check, so it holds for a stopped run too: batches committed before the
    // stop stay in the file. A declined question never gets here.
    modMain::Proceed = true;
    // The stop told what the file holds of the run (none when it went with the file replaced under
    // it): no result follows it.
    if (stopped)
        return;
    const QString text =
        lblCount2->text() != lblCount1->text()
            ? QStringLiteral("계산결과 다음과 같습니다.\r\n전체건수 : ") + grouped(lblCount2->text()) +
                  QStringLiteral("\r\n정상건수 : ") + grouped(lblCount1->text()) +
                  QStringLiteral("\r\n\r\n오류확인 오류목록에서 내용을 확인 하십시오. ")
            : QStringLiteral("선택한 사원의 근무시간 계산이 정상적으로 처리 하였습니다. ");
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
}
