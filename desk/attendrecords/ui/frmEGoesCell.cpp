/*
 * Settles outing time for the ticked employees over one period, using the employee list, problem
 * grid and run loop of its base dialog. The run checks the period and the ticks, asks for
 * confirmation, and then hands the base a set of callbacks that share one settlement object. That
 * object is created only when the first employee is reached and is closed by the last callback.
 * Problems go to the result grid, and modMain::Proceed tells the opener that a run took place.
 */
#include "desk/attendrecords/ui/frmEGoesCell.h"

#include "desk/attendrecords/modEGoesCalc.h"
#include "desk/attendrecords/ui/attendui.h"
#include "core/modMain.h"
#include "core/ui/modError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <map>
#include <optional>

namespace {

constexpr Qt::Alignment kEGoesCellLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEGoesCellCentre = Qt::AlignCenter;

// A free function because its result is passed to the base constructor, before any member of the
// dialog exists.
desk::TickDialogSetup spec()
{
    desk::TickDialogSetup s;
    s.caption = QStringLiteral("외근계산");
    s.heading = QStringLiteral("계산기준");
    s.notes = {QStringLiteral("▣ 외근정산은 회사정보의 정산에 준함."), QStringLiteral("▣ 근무설정을 하지 않은 경우에는 계산이 안 됨")};
    s.noteNames = {QStringLiteral("Label5"), QStringLiteral("Label3")};
    s.departmentName = "cmbSearch2";
    s.serviceName = "cmbSearch3";
    s.runCaption = QStringLiteral("실행");
    s.employeeColumns = {{" ", 3, kEGoesCellCentre}, {"CK", 3, kEGoesCellCentre}, {"사원번호", 9, kEGoesCellCentre}, {"부서이름", 13, kEGoesCellLeft},
                         {"사원이름", 9, kEGoesCellLeft}};
    s.errorColumns = {{" ", 3, kEGoesCellCentre}, {"사원번호", 9, kEGoesCellCentre}, {"사원이름", 9, kEGoesCellLeft}, {"근무일자", 10.5, kEGoesCellCentre},
                      {"오류구분", 11, kEGoesCellCentre}};
    return s;
}

} // namespace

frmEGoesCell::frmEGoesCell(QWidget *parent) : TickDialog(spec(), parent)
{
    setObjectName(QStringLiteral("frmEGoesCell"));
    cmdOk->setObjectName(QStringLiteral("cmdOK"));
    cmbSearch1 = attendui::comboBox(this, "cmbSearch1", {QStringLiteral("자동설정"), QStringLiteral("수동설정")});
    // Inserted at position 0 to stand above the rows the base has already put in the form, and
    // before finish() is called.
    runForm->insertRow(0, platform::ui::captionFor(cmbSearch1, QStringLiteral("기록구분:"), this), cmbSearch1);
    finish();
    connect(cmdOk, &QPushButton::clicked, this, &frmEGoesCell::GetData);
    connect(cmdActive, &QPushButton::clicked, this, &frmEGoesCell::run);
}

void frmEGoesCell::GetData()
{
    modError::Trap([this] {
        search(1);
        // The label counts the listed employees after a search; run() later overwrites it with the
        // number ticked.
        lblCount2->setText(fourDigits(fpSpread1->maxRows()));
    });
}

// The two texts follow the order of the last two error columns, day and then kind of error.
void frmEGoesCell::LetData(int row, const QString &empid, const QString &day, const QString &text)
{
    addProblem(row, empid, {day, text});
}

void frmEGoesCell::run()
{
    QString from, to;
    if (!checkPeriod(from, to))
        return;
    lblDate->setText(from + QStringLiteral(" 부터 ") + to + QStringLiteral(" 까지"));
    const int ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, cmbSearch1, windowTitle());
    if (ticked < 1)
        return;
    lblCount2->setText(fourDigits(ticked));
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들의 외근시간 정산을 실행 하시겠습니까? "), 2))
        return;
    // The run reads the standard settings once it holds the file, as it is made for its first
    // employee.
    std::optional<modEGoesCalc::Settlement> settlement;
    // The callbacks work on the optional above by reference. The second yields no ledger until a
    // settlement exists, and the third drops it, so a later employee would build a new one.
    runTicked(
        [&](int row, const QString &empid) {
            // If construction throws, the optional stays empty and the failure is listed under
            // this employee with an empty day.
            if (!settlement) {
                try {
                    settlement.emplace(runOptions());
                } catch (const std::exception &e) {
                    return notStarted(e, [&](const QString &remark) { LetData(row, empid, QString(), remark); });
                }
            }
            const modEGoesCalc::Run result = settlement->settle(empid, from, to, cmbSearch1->currentIndex());
            // A problem is only listed here; the two flags returned below are what report a
            // network error or a stop to the loop.
            if (!result.problem.isEmpty())
                LetData(row, empid, result.problemDay, result.problem);
            return EmployeeDone{result.networkError, result.stopped};
        },
        [&]() -> platform::db::BatchLedger * { return settlement ? &settlement->ledger() : nullptr; },
        [&] { settlement.reset(); },
        [&] {
            // Without a settlement there is nothing to close, so an empty result is returned.
            if (!settlement)
                return EmployeeDone{};
            const modEGoesCalc::Run result = settlement->end();
            return EmployeeDone{result.networkError, result.stopped};
        });
    // The early returns above skip this line, so a cancelled run leaves the flag as the opener set
    // it.
    modMain::Proceed = true;
}
