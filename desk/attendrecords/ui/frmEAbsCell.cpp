/*
 * Registers days off or absences for several employees at once over one period, with a kind and a
 * reason. The constructor builds the controls, fills the combos and lists the employees; a search
 * reloads that list. Pressing the save button walks the ticked rows and passes one request per
 * employee to a shared registration run, which is made when first needed and closed after the last
 * row. Days passed over and failures go to the second grid, whose lines are mirrored in m_lines so
 * that a later failure can replace them. The run's ledger, not the loop, decides the progress
 * count, because it can report employees it took back after they had been added.
 */
#include "desk/attendrecords/ui/frmEAbsCell.h"

#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/ui/attendui.h"
#include "core/modMain.h"
#include "desk/employees/modEmpList.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/listscreen.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <optional>
#include <utility>
#include <vector>

using platform::ui::Grid;

namespace {

const QString EAbsCellCaption = QStringLiteral("휴무등록 정보");
constexpr Qt::Alignment kEAbsCellLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEAbsCellCentre = Qt::AlignCenter;

// Column 0 is the row header, so the tick is column 1, the employee number 2 and the name 4. The
// last column has no width: GetData() keeps the hire date there and onSave() reads it back as
// column 5, so a column put in before it shifts both.
const std::vector<modSpread::ListColumn> &employeeColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEAbsCellCentre}, {"CK", 3, kEAbsCellCentre}, {"사원번호", 9, kEAbsCellCentre}, {"부서구분", 12, kEAbsCellLeft},
        {"사원이름", 10, kEAbsCellLeft}, {"", 0, kEAbsCellLeft}};
    return c;
}

// LetData() writes by these positions: name in 1, day in 2, remark in 3.
const std::vector<modSpread::ListColumn> &resultColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEAbsCellCentre}, {"사원이름", 9, kEAbsCellLeft}, {"휴무일자", 10.5, kEAbsCellCentre}, {"비    고", 12, kEAbsCellCentre}};
    return c;
}

} // namespace

frmEAbsCell::frmEAbsCell(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEAbsCell"));
    setWindowTitle(EAbsCellCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    // The grid columns have to be laid out, and column 1 made a check column, before GetData()
    // appends rows and sets their ticks.
    modError::Trap([&] {
        attendui::fillCodeFilters(cmbSearch1, cmbSearch2);
        modCdLt::FillEarlierTextsCombo(cmbInsert3, modCdLt::EarlierTexts::AbsenceReasons);
        cmbInsert3->setCurrentIndex(0);
        attendui::setUpListGrid(fpSpread1, employeeColumns());
        fpSpread1->setColType(1, platform::ui::CellType::Check);
        attendui::setUpListGrid(fpSpread2, resultColumns());
        GetData();
    });
    cmdOK->setDefault(false);
}

void frmEAbsCell::buildUi()
{
    auto *Label5 = attendui::noteLabel(this, QStringLiteral("▣ 휴일등록은 이미 기록된 일자는 기록이 되지 않습니다."), "Label5");
    auto *Label3 =
        attendui::noteLabel(this, QStringLiteral("▣ 휴무등록은 기본 등록시간은 00:00:00로 등록으로 등록됩니다."), "Label3");

    cmbSearch1 = attendui::codeCombo(this, "cmbSearch1");
    cmbSearch2 = attendui::codeCombo(this, "cmbSearch2");
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    // The counters are zeroed outside the trap, so a search that fails does not leave the figures
    // of the last registration standing. The result grid is left alone: its lines belong to
    // earlier registrations and stay through a new search.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        lblCount1->setText(attendui::fourDigits(0));
        lblCount2->setText(attendui::fourDigits(0));
        modError::Trap([&] { GetData(); });
    });
    attendui::defaultOnFocus(txtSearch1, cmdOK, true);
    chkAll = new QCheckBox(QStringLiteral("모두선택>>"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));

    const QDate today = attendui::loginDay();
    dtInsdate = attendui::dateBox(this, "dtInsdate", today);
    dtEnddate = attendui::dateBox(this, "dtEnddate", today);
    desk::printing::keepPeriod(dtInsdate, dtEnddate, desk::printing::PeriodRule::NotBefore);
    // The order of the entries is part of the logic: onSave() casts the index straight to
    // modEAbsence::Kind, so 휴무 goes out as 1 and 결근 as 2. Sorting or inserting entries would
    // register another kind.
    cmbInsert1 = attendui::comboBox(this, "cmbInsert1", {QString(), QStringLiteral("휴무"), QStringLiteral("결근")});
    cmbInsert3 = attendui::comboBox(this, "cmbInsert3", {}, true);
    cmdSave = attendui::button(this, QStringLiteral("등록"), "cmdSave");
    connect(cmdSave, &QPushButton::clicked, this, &frmEAbsCell::onSave);
    cmdExt = attendui::button(this, QStringLiteral("닫기(&X)"), "cmdExt");
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);


    fpSpread1 = attendui::grid(this, "fpSpread1");
    // The two helpers are handed cmdOK and chkAll, so both must have been created by this point.
    // Only column 1 is named as a click column for the ticks.
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    platform::ui::installTickColumn(fpSpread1, chkAll, {.clickColumns = {1}});
    fpSpread2 = attendui::grid(this, "fpSpread2");

    attendui::SearchFrame search(this, QString());
    search.addRow(QStringLiteral("부서구분:"), cmbSearch1);
    search.addRow(QStringLiteral("사원구분:"), cmbSearch2);
    search.addRow(QStringLiteral("사원이름:"), txtSearch1, cmdOK);
    attendui::SearchFrame entry(this, QString());
    entry.addRange(QStringLiteral("휴무기간:"), dtInsdate, dtEnddate);
    entry.addRow(QStringLiteral("근무구분:"), cmbInsert1);
    entry.addRow(QStringLiteral("사유구분:"), cmbInsert3);

    // counterRow() sets lblCount1 and lblCount2 through its arguments; nothing else assigns them.
    // The search handler connected above reads the members when clicked, by which time they are
    // set.
    auto *counters = attendui::counterRow(this, QStringLiteral("진행/선택 :"), lblCount1, lblCount2);
    counters->addWidget(cmdSave);

    auto *left = new QVBoxLayout;
    left->addWidget(search.frame());
    left->addWidget(chkAll);
    left->addWidget(fpSpread1, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(entry.frame());
    right->addLayout(counters);
    right->addWidget(fpSpread2, 1);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(cmdExt);
    right->addLayout(close);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(Label3);
    layout->addLayout(columns, 1);
    resize(635, 553);
}

// The employees are loaded before the grid is emptied, so a query that throws leaves the old list
// in place. The rows go before chkAll is cleared, and each new row starts unticked to match it.
void frmEAbsCell::GetData()
{
    const auto employees = modEmpList::load(modMain::DbRead(),
                                            attendui::employeeFilter(1, txtSearch1->text(), cmbSearch1, cmbSearch2));
    fpSpread1->setMaxRows(0);
    chkAll->setChecked(false);
    for (const auto &e : employees) {
        const int row = attendui::appendRow(fpSpread1);
        platform::ui::setTicked(fpSpread1, row, false);
        fpSpread1->setText(2, row, e.empid);
        fpSpread1->setText(3, row, e.staffName);
        fpSpread1->setText(4, row, e.name);
        fpSpread1->setText(5, row, e.insdate);
    }
}

// Adds to fpSpread2 and m_lines together, which keeps grid line n and m_lines[n - 1] the same
// entry; unlist() depends on that, so result rows must not be added any other way. The name is
// copied from the employee grid now, so row must still be the employee's row. An empty day marks a
// line about the employee as a whole.
void frmEAbsCell::LetData(int row, const QString &day, const QString &text)
{
    const int r = attendui::appendRow(fpSpread2);
    fpSpread2->setText(1, r, fpSpread1->text(4, row));
    fpSpread2->setText(2, r, day);
    fpSpread2->setText(3, r, text);
    m_lines.push_back({fpSpread1->text(2, row), m_registration});
}

void frmEAbsCell::unlist(const QString &empid)
{
    for (int line = int(m_lines.size()); line >= 1; --line) {
        const ResultLine &l = m_lines[size_t(line - 1)];
        if (l.empid == empid && l.registration == m_registration) {
            fpSpread2->deleteRows(line);
            m_lines.erase(m_lines.begin() + (line - 1));
        }
    }
}

// Checks the input, asks for confirmation, then registers the ticked employees one by one. A
// failure that is neither a stop nor a lost connection costs only that employee; a lost connection
// ends the run but not the loop; a stop ends the loop.
void frmEAbsCell::onSave()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    using platform::ui::MessageIcon;
    const int ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, cmdOK, EAbsCellCaption);
    if (ticked <= 0)
        return;
    if (dtInsdate->date() > dtEnddate->date()) {
        platform::ui::prompter().message(QStringLiteral("휴무기간이 잘못 입력 되었습니다. 다시 확인 하여 주십시오. "),
                                         MessageIcon::Information, EAbsCellCaption);
        dtEnddate->setFocus();
        return;
    }
    if (!platform::ui::requireChoice(cmbInsert1, QStringLiteral("근무구분")))
        return;
    if (!platform::ui::requireText(cmbInsert3->lineEdit(), QStringLiteral("사유구분")))
        return;
    // Both ends count: the 1st to the 3rd gives 2 + 1 = 3 days, and with 4 employees ticked the
    // total shown is 12. It is set before the question, so the user sees the size of the
    // registration while deciding.
    const int days = int(dtInsdate->date().daysTo(dtEnddate->date())) + 1;
    lblCount2->setText(attendui::fourDigits(days * ticked));
    if (!modError::AskYesNo(QStringLiteral("선택한 사원들의 휴무기록을 등록 하시겠습니까? "), 2))
        return;

    modEAbsence::Registration request;
    request.from = attendui::dayText(dtInsdate);
    request.to = attendui::dayText(dtEnddate);
    request.kind = static_cast<modEAbsence::Kind>(cmbInsert1->currentIndex());
    request.reason = cmbInsert3->currentText();
    // The loop below calls processEvents(), which would otherwise let clicks through. A search or
    // a second save during the run would change the rows that the loop and rowOf refer to by
    // number.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Raised only after every check has passed, and before the first LetData(), which stamps the
    // number on its lines. unlist() compares it to spare what earlier registrations listed.
    ++m_registration;
    // The run is made for the first employee, and made anew after a lost connection. The count is
    // what the runs' ledgers keep: of the runs a lost connection ended, and of the one under way.
    std::optional<modEAbsence::PeriodRegistration> registration;
    int keptBefore = 0;
    // The ledger names an employee only by id, while LetData() needs his grid row to find the
    // name.
    std::map<QString, int> rowOf;
    // An employee a failure took back is listed once, with that failure, in place of what this
    // registration listed of him; the lines of earlier registrations stay.
    auto listUndone = [&] {
        if (!registration)
            return;
        for (const auto &lost : registration->ledger().take().rows) {
            unlist(lost.id);
            LetData(rowOf[lost.id], QString(), lost.remark);
        }
    };
    // Undone employees are listed before the count is read. Entries still open count as progress
    // too: with 6 kept by a lost run, and 2 kept and 1 open in the present one, the label shows 9.
    // Without a run, only keptBefore is left.
    auto showCount = [&] {
        listUndone();
        const platform::db::BatchLedger *ledger = registration ? &registration->ledger() : nullptr;
        lblCount1->setText(attendui::fourDigits(keptBefore + (ledger ? ledger->kept() + ledger->open() : 0)));
    };
    // A stop is told once, with the count of what is in the file (none after a file replaced
    // under the run: it undid all of it).
    bool told = false;
    auto tellStop = [&](const QString &stopped) {
        if (std::exchange(told, true))
            return;
        platform::ui::prompter().message(
            modError::RunStopText(stopped, QStringLiteral("진행/선택 : ") + lblCount1->text() + QStringLiteral(" / ") +
                                               lblCount2->text()),
            platform::ui::MessageIcon::Error, EAbsCellCaption);
    };
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (!fpSpread1->isChecked(1, row))
            continue;
        request.empid = fpSpread1->text(2, row);
        request.hireDate = fpSpread1->text(5, row);
        rowOf[request.empid] = row;
        modEAbsence::RegistrationRun run;
        std::optional<QString> stopped;
        std::optional<platform::db::DbError> lost;
        // Making the run is inside the try as well, so failing to start one is listed against this
        // employee like a failed add().
        try {
            if (!registration)
                registration.emplace(modMain::DbConn(), m_runOptions);
            registration->add(request, run);
        } catch (const std::exception &e) {
            // Nothing of the employee stays: he is listed once, with the failure, and not with the
            // days his registration passed before it.
            run.skips = {{run.day, attendui::failureText(e)}};
            stopped = modError::RunStopMessage(e, registration.has_value());
            // The error is copied because the exception is gone after the catch block, while the
            // run is dropped and the connection reopened further down. A stop takes precedence
            // over a lost connection.
            const auto *db = dynamic_cast<const platform::db::DbError *>(&e);
            if (!stopped && db && db->kind() == platform::db::DbError::Kind::Network)
                lost = *db;
        }
        // The skips are listed before showCount(), so that if the ledger reports this employee as
        // taken back, unlist() finds these lines and replaces them.
        for (const auto &skip : run.skips)
            LetData(row, skip.day, skip.text);
        showCount();
        if (lost) {
            // The run of the lost connection goes, with what its ledger kept; the next employee
            // makes one anew.
            if (registration)
                keptBefore += registration->ledger().kept();
            // The run was made on the old connection, so it is destroyed before that connection is
            // reopened. Only its kept entries were carried over above; open ones are not counted
            // again.
            registration.reset();
            modError::ReopenAfterLoss(*lost);
        }
        // Lets the counter and the new result lines be painted between employees.
        QApplication::processEvents();
        if (stopped) {
            // The ticked employees after him are listed with the same remark before the stop is
            // told: the list names every employee who is to be registered again.
            for (int after = row + 1; after <= fpSpread1->maxRows(); ++after)
                if (fpSpread1->isChecked(1, after))
                    LetData(after, QString(), run.skips.back().text);
            tellStop(*stopped);
            break;
        }
    }
    // Nothing is left to end if no run could be made or the last one was dropped with its
    // connection. Ending can still change the ledger or report a stop, so the count is refreshed
    // before the message quotes it; tellStop() stays silent if the loop has already told one.
    if (registration) {
        QString failure;
        std::optional<QString> stopped;
        registration->end(failure, stopped);
        showCount();
        if (stopped)
            tellStop(*stopped);
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // Set once a confirmed registration has gone through the loop, even if every employee failed;
    // the early returns above leave it as it was.
    modMain::Proceed = true;
}
