/*
 * Runs a month's pay calculation for employees picked from a list. A search turns the month boxes
 * into a month context kept in m_context, then GetData fills the left grid with unticked
 * employees. cmdActive_Click refuses to start unless the boxes still show that month; it then
 * hands each ticked employee to one PayRun and lists whoever was not stored in the right grid,
 * through LetData. The left grid must stay as it is during a run, because remarks are built from
 * its row numbers. Success reaches the caller through modMain::Proceed.
 */
#include "desk/paycalc/ui/frmEPayCell.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/paycalc/ui/payScreen.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <optional>
#include <utility>

using modSpread::ListColumn;
using payScreen::kCentre;
using payScreen::kLeft;
using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

using platform::ui::fourDigits;

const std::vector<ListColumn> &employeeColumns()
{
    // Entry 0 describes grid column 0, which the texts given to appendRow skip: the first text
    // lands in column 1. So the tick is column 1, the employee number 2, the department 3 and the
    // name 4, the numbers used in LetData and cmdActive_Click. Moving an entry means changing
    // those numbers too.
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre}, {"CK", 3, kCentre}, {"사원번호", 9.8, kCentre}, {"부서구분", 13, kLeft}, {"사원이름", 10, kLeft}};
    return c;
}

const std::vector<ListColumn> &remarkColumns()
{
    // The three texts of LetData fill columns 1 to 3 in this order: department, name, remark.
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre}, {"부서구분", 13, kLeft}, {"사원이름", 10, kLeft}, {"비    고", 10.5, kCentre}};
    return c;
}

QLabel *note(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(pal);
    return label;
}

// Builds on note(), so the text is blue until the caller sets another palette, as is done for
// lblMonth.
QLabel *counter(QWidget *parent, const char *name, const QString &text)
{
    auto *label = note(parent, text);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// Widgets come first, then connections, then the reads that fill them. buildSearch has to run
// before the connections, since it creates cmdOK, which readOnlyUntilFocused is given, and the
// code combos filled further down. Each widget gets a parent and is deleted with the dialog.
frmEPayCell::frmEPayCell(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEPayCell"));
    setWindowTitle(QStringLiteral("급여정산"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *notes = new QFrame(this);
    notes->setFrameShape(QFrame::StyledPanel);
    auto *noteText = new QVBoxLayout;
    noteText->addWidget(note(notes, QStringLiteral("▣ 급여정산은 회사정보의 정산에 준함.")));
    noteText->addWidget(note(notes, QStringLiteral("▣ 정산되지 않은 사원은 개인별 급여설정을 확인 하십시오.")));
    noteText->addWidget(note(notes, QStringLiteral("▣ 급여가 마감된 사원은 목록에서 나타나지 않습니다.")));
    lblMonth = counter(notes, "lblMonth", QStringLiteral("지급기준"));
    QPalette red = lblMonth->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMonth->setPalette(red);
    lblMonth->setFrameShape(QFrame::Box);
    lblMonth->setAlignment(Qt::AlignCenter);
    lblDate = counter(notes, "lblDate", QStringLiteral("근무기간"));
    lblDate->setFrameShape(QFrame::Box);
    lblDate->setAlignment(Qt::AlignCenter);
    // The width is measured on a full sample period plus 16 pixels, so that showMonth can replace
    // the short caption with a real period without the label having to grow.
    lblDate->setMinimumWidth(lblDate->fontMetrics().horizontalAdvance(QStringLiteral("2026-02-26 부터 2026-03-25 까지")) + 16);
    auto *labels = new QVBoxLayout;
    labels->addWidget(lblMonth);
    labels->addWidget(lblDate);
    auto *noteLayout = new QHBoxLayout(notes);
    noteLayout->addLayout(noteText, 1);
    noteLayout->addLayout(labels);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("정산 사원목록"));
    fpSpread1->setMinimumHeight(380);
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("정산 오류목록"));

    auto *search = new QFrame(this);
    search->setFrameShape(QFrame::StyledPanel);
    auto *searchGrid = new QGridLayout(search);
    buildSearch(searchGrid, search);

    chkAll = new QCheckBox(QStringLiteral("모두선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    lblCount1 = counter(this, "lblCount1", fourDigits(0));
    lblCount2 = counter(this, "lblCount2", fourDigits(0));
    auto *progress = new QHBoxLayout;
    progress->addWidget(chkAll);
    progress->addStretch(1);
    progress->addWidget(counter(this, "lblProgress", QStringLiteral("진행상태 :")));
    progress->addWidget(lblCount1);
    progress->addWidget(counter(this, "lblSlash", QStringLiteral("/")));
    progress->addWidget(lblCount2);

    cmdActive = new QPushButton(QStringLiteral("정산실행.."), this);
    cmdActive->setObjectName(QStringLiteral("cmdActive"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then start
    // a pay run. With this off on all three buttons, Enter presses none of them until cmdOK is
    // made the default.
    cmdActive->setAutoDefault(false);
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    cmdExt->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdActive);
    buttons->addWidget(cmdExt);

    auto *right = new QVBoxLayout;
    right->addWidget(search);
    right->addWidget(fpSpread2, 1);
    right->addLayout(progress);
    right->addLayout(buttons);
    auto *body = new QHBoxLayout;
    body->addWidget(fpSpread1);
    body->addLayout(right, 1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(notes);
    root->addLayout(body, 1);

    connect(cmdActive, &QPushButton::clicked, this, &frmEPayCell::cmdActive_Click);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::installTickColumn(fpSpread1, chkAll);
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    platform::ui::installInputBehaviour(this);

    // These steps read the database and can fail, so they run inside Trap and only once all
    // widgets and connections exist.
    modError::Trap([this] {
        modCdLt::FillCodeCombo(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbSearch3, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        modCdLt::FillCodeCombo(cmbSearch4, QStringLiteral("E04"), modCdLt::CodeOrder::Code,  1);
        modSpread::InitListGrid(fpSpread1, employeeColumns());
        // The check type is set after InitListGrid, which lays out the columns it applies to.
        fpSpread1->setColType(1, platform::ui::CellType::Check);
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
        payScreen::fitToColumns(fpSpread1);
        modSpread::InitListGrid(fpSpread2, remarkColumns());
        payScreen::fitToColumns(fpSpread2);
        fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
        cmdOK->setDefault(false);
        // The first search runs during construction, so the dialog opens with the preset month's
        // pending employees already listed.
        cmdOK_Click();
    });
    // The width hint is taken after both grids were fitted to their columns; asked for earlier, it
    // would not reflect them.
    resize(sizeHint().width(), 560);
}

// Creates the filter boxes and their signals. The three code combos stay empty here; the
// constructor fills them later, inside its Trap.
void frmEPayCell::buildSearch(QGridLayout *grid, QWidget *panel)
{
    cmbyear = payScreen::namedCombo(panel, "cmbyear");
    cmbmonth = payScreen::namedCombo(panel, "cmbmonth");
    cmbSearch1 = payScreen::namedCombo(panel, "cmbSearch1");
    cmbSearch1->addItems({QString(), QStringLiteral("정산대기"), QStringLiteral("정산완료")});
    // Entry 1 is what filter() maps to Pending, so the initial list holds the employees still to
    // be calculated.
    cmbSearch1->setCurrentIndex(1);
    const auto codeCombo = [panel](const char *name) {
        auto *box = new CodeCombo(panel);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    cmbSearch2 = codeCombo("cmbSearch2");
    cmbSearch3 = codeCombo("cmbSearch3");
    cmbSearch4 = codeCombo("cmbSearch4");
    txtSearch1 = new QLineEdit(panel);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(20);
    cmdOK = new QPushButton(QStringLiteral("검색"), panel);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    payScreen::fillMonthCombos(cmbyear, cmbmonth, 1, 1, false);

    payScreen::addRow(grid, 0, QStringLiteral("지급일자:"), cmbyear, cmbmonth);
    payScreen::addRow(grid, 1, QStringLiteral("정산구분:"), cmbSearch1);
    payScreen::addRow(grid, 2, QStringLiteral("부서구분:"), cmbSearch2);
    payScreen::addRow(grid, 3, QStringLiteral("사원구분:"), cmbSearch3);
    payScreen::addRow(grid, 4, QStringLiteral("급여구분:"), cmbSearch4);
    payScreen::addRow(grid, 5, QStringLiteral("사원이름:"), txtSearch1, cmdOK);

    // cmdOK_Click lets database errors through, and an exception must not leave a Qt slot, hence
    // the Trap around it. cmdActive_Click is connected directly because it catches DbError itself.
    connect(cmdOK, &QPushButton::clicked, this, [this] { modError::Trap([this] { cmdOK_Click(); }); });
    // QComboBox::activated fires only on a choice by the user, so filling the month boxes from
    // code does not make the search button the default.
    connect(cmbyear, qOverload<int>(&QComboBox::activated), this, [this] { cmdOK->setDefault(true); });
    // The name box is emptied whenever it gets the focus, and Enter then searches.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == txtSearch1) {
            txtSearch1->clear();
            cmdOK->setDefault(true);
        }
    });
}

// Reads the boxes as they stand at the moment of the call. Any state index other than 1 or 2,
// including -1 for no selection, means All.
modPayCalc::CellFilter frmEPayCell::filter() const
{
    modPayCalc::CellFilter f;
    f.state = cmbSearch1->currentIndex() == 1   ? modPayCalc::CalcState::Pending
              : cmbSearch1->currentIndex() == 2 ? modPayCalc::CalcState::Done
                                                : modPayCalc::CalcState::All;
    f.staff = payScreen::chosenCode(cmbSearch2);
    f.service = payScreen::chosenCode(cmbSearch3);
    f.paytype = payScreen::chosenCode(cmbSearch4);
    f.name = txtSearch1->text();
    return f;
}

// Takes over a new month only after it passes the check. A refused month returns before m_context
// changes, so the old list and its month stay together and cmdActive_Click can notice that the
// boxes differ from them.
void frmEPayCell::cmdOK_Click()
{
    const QString month = payScreen::chosenMonth(cmbyear, cmbmonth);
    const modCdLt::Period period = modCdLt::GetPayPeriod(QString(), month);
    const QString refusal = modPayCalc::checkPayMonth(month, period.start, modMain::Today);
    if (!refusal.isEmpty()) {
        platform::ui::prompter().message(refusal, platform::ui::MessageIcon::Information, windowTitle());
        return;
    }
    m_context = modPayCalc::monthContext(month);
    showMonth(m_context);
    lblCount1->setText(fourDigits(0));
    // GetData sets this total only while it appends rows, so an empty result would leave the
    // previous total standing if it were not zeroed here.
    lblCount2->setText(fourDigits(0));
    GetData();
}

// The red label names the month in which the work period starts, not the pay month: a period
// starting 2026-02-26 shows "2월 급여기준".
void frmEPayCell::showMonth(const modPayCalc::MonthContext &context)
{
    lblMonth->setText(QString::number(modError::ParseDate(context.period.start).month()) + QStringLiteral("월 급여기준"));
    lblDate->setText(context.period.start + QStringLiteral(" 부터 ") + context.period.end + QStringLiteral(" 까지"));
}

// Both grids are emptied before the query. If it throws, the list is left empty and does not show
// employees of an earlier month under the new labels.
void frmEPayCell::GetData()
{
    fpSpread2->setMaxRows(0);
    lblCount1->setText(fourDigits(0));
    fpSpread1->setMaxRows(0);
    // The new rows all start unticked, so the select-all box has to start unticked as well.
    chkAll->setChecked(false);
    const auto rows = modPayCalc::employeesToCalculate(m_context, filter());
    fpSpread1->setRedraw(false);
    for (const auto &r : rows) {
        const int row = payScreen::appendRow(fpSpread1, employeeColumns(), {QStringLiteral("0"), r.empid, r.staffname, r.name});
        platform::ui::setTicked(fpSpread1, row, false);
        // Rows count from 1, so the number of the row just added is also the number of employees
        // listed so far.
        lblCount2->setText(fourDigits(row));
    }
    fpSpread1->setRedraw(true);
}

// Department and name are copied from columns 3 and 4 of the employee grid, so row must still
// belong to the same employee when this is called.
void frmEPayCell::LetData(int row, const QString &remark)
{
    payScreen::appendRow(fpSpread2, remarkColumns(), {fpSpread1->text(3, row), fpSpread1->text(4, row), remark});
}

// Goes through four stages: checks that can still back out, opening the run, one calculation per
// ticked row, and the final commit. An ordinary failure costs one employee a remark and the loop
// goes on; a stop ends the loop. The window and the cursor are restored on the early return as
// well as at the end.
void frmEPayCell::cmdActive_Click()
{
    // The ticked rows were listed for the month of the last search: a run for the month the
    // boxes show now would pay them for a month they were never listed for.
    const QString shown = payScreen::chosenMonth(cmbyear, cmbmonth);
    if (shown != m_context.payMonth) {
        const auto yearMonth = [](const QString &date) {
            const QDate d = modError::ParseDate(date);
            return QStringLiteral("%1년 %2월").arg(d.year()).arg(d.month());
        };
        const QString text =
            m_context.payMonth.isEmpty()
                ? QStringLiteral("검색으로 %1의 목록을 불러온 뒤 정산하십시오.").arg(yearMonth(shown))
                : QStringLiteral("지급일자(%1)가 목록의 지급월(%2)과 다릅니다. 검색으로 %1의 목록을 불러온 뒤 정산하십시오.")
                      .arg(yearMonth(shown), yearMonth(m_context.payMonth));
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
        cmdOK->setFocus();
        return;
    }
    const int ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, cmbSearch1, windowTitle());
    if (ticked <= 0)
        return;
    // From here the second count means ticked employees, no longer listed ones: with 40 listed and
    // 12 ticked it changes from 40 to 12. The stop message quotes it too.
    lblCount2->setText(fourDigits(ticked));
    const QString month = QString::number(modError::ParseDate(m_context.payMonth).month());
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들의 ") + month + QStringLiteral("월 급여정산을 실행 하시겠습니까? "), 2))
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    fpSpread2->setMaxRows(0);
    // The loop below calls processEvents, so an enabled window would accept a click on search or
    // run in the middle of it. That could reload the grid whose row numbers rowOf holds, or start
    // a second run.
    setEnabled(false);
    // The run holds the file before it reads the month: the period it pays is the file's own.
    std::optional<modPayCalc::PayRun> run;
    try {
        run.emplace(m_context.payMonth, modMain::UserId, m_runOptions);
    } catch (const platform::db::DbError &e) {
        // The message needs a usable window and a normal cursor, and this return skips the
        // restoring code at the end.
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        if (dynamic_cast<const platform::db::RunStopped *>(&e))
            platform::ui::prompter().message(e.message(), platform::ui::MessageIcon::Error, windowTitle());
        else
            modError::ShowError(e);
        return;
    }
    // The run may have read a different period than the last search did; the labels and later
    // checks take over the one actually paid.
    m_context = run->context();
    showMonth(m_context);
    std::map<QString, int> rowOf;   // employee number -> grid row, of the employees stored
    // A failure that undid records stored earlier in the run lists those employees too; the count
    // is what the run's ledger holds as stored.
    const auto listLost = [&] {
        for (const auto &lost : run->takeUndone()) {
            const auto it = rowOf.find(lost.id);
            if (it != rowOf.end()) {
                LetData(it->second, lost.remark);
                rowOf.erase(it);
            }
        }
        lblCount1->setText(fourDigits(run->ledger().kept() + run->ledger().open()));
    };
    // A stop is told once, with the count of what is in the file (none after a file replaced
    // under the run: it undid all of it), whether an employee or the last commit met it.
    bool told = false;
    const auto tellStop = [&](const QString &stopped) {
        // exchange returns the old flag and sets it in one step: the first call sees false and
        // goes on, later ones see true and leave. The text quotes lblCount1, so listLost has to
        // run before each call.
        if (std::exchange(told, true))
            return;
        platform::ui::prompter().message(modError::RunStopText(stopped, QStringLiteral("진행상태 : ") + lblCount1->text() +
                                                                            QStringLiteral(" / ") + lblCount2->text()),
                                         platform::ui::MessageIcon::Error, windowTitle());
    };
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (!fpSpread1->isChecked(1, row))
            continue;
        const QString empId = fpSpread1->text(2, row);
        QString remark;
        std::optional<QString> stopped;
        try {
            // An empty remark means the record was stored; otherwise the remark is the reason it
            // was not.
            remark = run->calculate(empId);
        } catch (const platform::db::DbError &e) {
            remark = modPayCalc::remarkFor(e);
            // Holds a value only if the error ends the whole run. Without one, the loop moves on
            // to the next ticked employee.
            stopped = modError::RunStopMessage(e, true);
            showRunFailure(e);
        }
        // Entered before listLost runs, because that lookup finds only the employees already in
        // the map.
        if (remark.isEmpty())
            rowOf[empId] = row;
        else
            LetData(row, remark);
        listLost();
        // The loop keeps the event loop blocked; this lets the new count and remark rows be
        // painted between employees.
        QApplication::processEvents();
        if (stopped) {
            // The ticked employees after him are listed with the same remark before the stop is
            // told: the list names every employee not paid.
            for (int after = row + 1; after <= fpSpread1->maxRows(); ++after)
                if (fpSpread1->isChecked(1, after))
                    LetData(after, remark);
            tellStop(*stopped);
            break;
        }
    }
    try {
        // Called after a stop as well as after a full pass. A failure here can still undo stored
        // records, so listLost runs once more before any stop is told.
        run->finish();
    } catch (const platform::db::DbError &e) {
        showRunFailure(e);
    }
    listLost();
    if (run->stopped())
        tellStop(*run->stopped());
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Only records the ledger reports as kept count. The flag is never cleared here, so after
    // several runs in one window it stays set if any of them kept something.
    if (run->ledger().kept() > 0)
        modMain::Proceed = true;
}

// Must be called while the wait cursor is set. Qt stacks override cursors, so the one removed for
// the message is pushed again to match the single restore at the end of cmdActive_Click.
void frmEPayCell::showRunFailure(const platform::db::DbError &e)
{
    // A full disk stops the run, and its stop tells it once.
    if (e.kind() != platform::db::DbError::Kind::Network || e.isDiskFull())
        return;
    QApplication::restoreOverrideCursor();
    modError::ShowError(e);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
