/*
 * A modal dialog that lists employees with tick boxes and runs a given piece of work on each
 * ticked one. The constructor builds the widgets, and finish() must follow it to fill the combos,
 * the dates and the grid columns. search() loads fpSpread1, checkPeriod() checks the dates, and
 * runTicked() walks the ticked rows, with problems going to fpSpread2. During a run the batch
 * ledger is the authority on what was kept: the counter is computed from it, and employees it
 * gives back are listed as problems.
 */
#include "desk/employees/ui/tickdialog.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "desk/employees/modEmpList.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QHeaderView>
#include <QVBoxLayout>

#include <map>

namespace desk {

using platform::ui::CellType;
using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

// Makes a label that can be found by its object name; an empty style leaves the default look.
QLabel *label(QWidget *parent, const QString &text, const char *name, const QString &style = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

// The width at which grid shows every one of its columns whole, with its frame and its vertical
// scroll bar.
int wholeWidth(const Grid *grid)
{
    // The scroll bar's size hint is counted even while the bar is hidden, so its appearing later
    // covers no column. For example, a frame of 1, a bar of 17, a visible row header of 30 and
    // columns of 40 and 100 give 2 + 17 + 30 + 140 = 189.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->width();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    return width;
}

} // namespace

// Only builds and connects the widgets, and keeps a copy of setup because finish(), search() and
// addProblem() need its column layouts later. The grids have no columns until finish() has run.
TickDialog::TickDialog(const TickDialogSetup &setup, QWidget *parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(setup.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *title = new QFrame(this);
    title->setObjectName(QStringLiteral("SSPanel1"));
    title->setFrameShape(QFrame::StyledPanel);
    lblMonth = label(title, setup.heading, "lblMonth", QStringLiteral("color: red; font-weight: bold;"));
    lblDate = label(title, QStringLiteral("근무기간"), "lblDate", QStringLiteral("font-weight: bold;"));
    auto *titleLayout = new QGridLayout(title);
    titleLayout->addWidget(lblMonth, 0, 0);
    titleLayout->addWidget(lblDate, 1, 0);
    // notes and noteNames run in parallel, so there must be a name for each note. The temporary
    // Latin-1 bytes live until the statement ends, and label() has copied them into the object
    // name by then.
    for (int i = 0; i < setup.notes.size(); ++i)
        titleLayout->addWidget(label(title, setup.notes.at(i), setup.noteNames.at(i).toLatin1().constData(),
                                     QStringLiteral("color: blue;")),
                               i, 1);
    titleLayout->setColumnStretch(1, 1);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("사원 목록"));
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("오류 목록"));

    auto *searchBox = new QGroupBox(this);
    department = new CodeCombo(searchBox);
    department->setObjectName(QLatin1String(setup.departmentName));
    service = new CodeCombo(searchBox);
    service->setObjectName(QLatin1String(setup.serviceName));
    txtSearch1 = new QLineEdit(searchBox);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    cmdOk = new QPushButton(QStringLiteral("검색"), searchBox);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // No button here is an automatic default, so Enter in a field does not press one by accident;
    // eventFilter() makes cmdOk the default on purpose.
    cmdOk->setAutoDefault(false);
    searchForm = new QFormLayout;
    searchForm->addRow(platform::ui::captionFor(department, QStringLiteral("부서구분:"), searchBox), department);
    searchForm->addRow(platform::ui::captionFor(service, QStringLiteral("사원구분:"), searchBox), service);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(txtSearch1, 1);
    nameRow->addWidget(cmdOk);
    searchForm->addRow(platform::ui::captionFor(txtSearch1, QStringLiteral("사원이름:"), searchBox), nameRow);
    searchBox->setLayout(searchForm);

    auto *tickBox = new QFrame(this);
    tickBox->setFrameShape(QFrame::StyledPanel);
    chkAll = new QCheckBox(QStringLiteral("모두선택>>"), tickBox);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    const QString counter = QStringLiteral("color: blue; font-weight: bold;");
    lblCount1 = label(tickBox, QStringLiteral("0"), "lblCount1", counter);
    lblCount2 = label(tickBox, QStringLiteral("0000"), "lblCount2", counter);
    auto *tickRow = new QHBoxLayout(tickBox);
    tickRow->addWidget(chkAll);
    tickRow->addStretch(1);
    tickRow->addWidget(new QLabel(QStringLiteral("진행/전체 :"), tickBox));
    tickRow->addWidget(lblCount1);
    tickRow->addWidget(new QLabel(QStringLiteral("/"), tickBox));
    tickRow->addWidget(lblCount2);

    auto *runBox = new QGroupBox(this);
    dtInsdate = platform::ui::newDateBox(runBox, QStringLiteral("dtInsdate"));
    dtEnddate = platform::ui::newDateBox(runBox, QStringLiteral("dtEnddate"));
    cmdActive = new QPushButton(setup.runCaption, runBox);
    cmdActive->setObjectName(QStringLiteral("cmdActive"));
    cmdActive->setAutoDefault(false);
    runForm = new QFormLayout;
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtInsdate);
    dates->addWidget(new QLabel(QStringLiteral("-"), runBox));
    dates->addWidget(dtEnddate);
    dates->addStretch(1);
    runForm->addRow(platform::ui::captionFor(dtInsdate, QStringLiteral("기록일자:"), runBox), dates);
    platform::ui::nameRange(dtInsdate, dtEnddate, QStringLiteral("기록일자"));
    auto *runButton = new QHBoxLayout;
    runButton->addStretch(1);
    runButton->addWidget(cmdActive);
    auto *runLayout = new QVBoxLayout(runBox);
    runLayout->addLayout(runForm);
    runLayout->addLayout(runButton);

    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    cmdExt->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(searchBox);
    right->addWidget(tickBox);
    right->addWidget(runBox);
    right->addWidget(fpSpread2, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(fpSpread1, 1);
    body->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    // The body takes all spare height; within it the employee list and the right-hand column share
    // the width equally.
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(720, 560);

    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::installTickColumn(fpSpread1, chkAll);
    // The list shows its selection bar only while it has the focus.
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOk);
    txtSearch1->installEventFilter(this);
}

bool TickDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The name box starts empty each time it is entered, and Enter there searches.
    if (watched == txtSearch1 && event->type() == QEvent::FocusIn) {
        txtSearch1->clear();
        cmdOk->setDefault(true);
    }
    // The event is passed on, so the box still gets its focus and cursor as usual.
    return QDialog::eventFilter(watched, event);
}

// Second half of the construction: it fills what the constructor only laid out, and the lists can
// be measured only after their columns are set up here.
void TickDialog::finish()
{
    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        modCdLt::FillCodeCombo(department, QStringLiteral("E01"), modCdLt::CodeOrder::Name, 1);
        modCdLt::FillCodeCombo(service, QStringLiteral("E06"), modCdLt::CodeOrder::Code, 1);
        const QDate today = modError::ParseDate(modMain::Today);
        // When modMain::Today does not parse to a valid date, the computer's own date is used.
        // Both boxes start on the same day, a period checkPeriod() accepts.
        dtInsdate->setDate(today.isValid() ? today : QDate::currentDate());
        dtEnddate->setDate(dtInsdate->date());
        modSpread::InitListGrid(fpSpread1, m_setup.employeeColumns);
        modSpread::InitListGrid(fpSpread2, m_setup.errorColumns);
        // Comes after InitListGrid(), which sets up the columns; column 1 holds the ticks that
        // search() writes and runTicked() reads.
        fpSpread1->setColType(1, CellType::Check);
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
        fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
    });
    fitLists();
}

// Widens the dialog until both lists show their columns whole. It runs again after a run, when the
// error list may have gained lines and a wider row header.
void TickDialog::fitLists()
{
    fpSpread1->setMinimumWidth(wholeWidth(fpSpread1));
    fpSpread2->setMinimumWidth(wholeWidth(fpSpread2));
    // The dialog's minimum follows its lists now, not at the layout's next turn.
    layout()->activate();
    // The size only grows, each direction on its own: a dialog of 720 x 560 with a hint of 900 x
    // 500 becomes 900 x 560. It is then limited to the free area of the screen.
    QSize wanted = size().expandedTo(sizeHint()).expandedTo(minimumSizeHint());
    if (const QScreen *shown = screen())
        wanted = wanted.boundedTo(shown->availableSize());
    if (wanted != size())
        resize(wanted);
}

// Empties both lists, the counter and chkAll before loading, so nothing of an earlier search or
// run stays beside the new rows.
void TickDialog::search(int state)
{
    fpSpread2->setMaxRows(0);
    lblCount1->setText(QStringLiteral("0000"));
    fpSpread1->setMaxRows(0);
    chkAll->setChecked(false);
    modEmpList::Filter filter;
    filter.state = state;
    filter.namePart = txtSearch1->text().trimmed();
    // Index 0 and -1 mean no particular choice, and the filter's field then keeps its initial
    // value. The service combo below works the same way.
    if (department->currentIndex() > 0)
        filter.staff = department->currentCode();
    if (service->currentIndex() > 0)
        filter.service = service->currentCode();
    const auto rows = modEmpList::load(modMain::DbRead(), filter);
    // Redrawing is off while the rows are appended one by one, so the grid is not repainted for
    // each of them.
    fpSpread1->setRedraw(false);
    for (const auto &r : rows) {
        const int row = fpSpread1->maxRows() + 1;
        fpSpread1->setMaxRows(row);
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        platform::ui::setTicked(fpSpread1, row, false);
        fpSpread1->setText(2, row, r.empid);
        fpSpread1->setText(3, row, r.staffName);
        fpSpread1->setText(4, row, r.name);
        // The entry date is written only when the caller's column layout has a fifth column.
        if (fpSpread1->maxCols() >= 5)
            fpSpread1->setText(5, row, r.insdate);
        modSpread::AlignListRow(fpSpread1, row, m_setup.employeeColumns);
    }
    fpSpread1->setRedraw(true);
}

// Appends one line to the error list. row is the employee's row in fpSpread1, from which the name
// in column 4 is taken. The texts start at column 3, so an empty string and a remark leave column
// 3 blank and put the remark in column 4.
void TickDialog::addProblem(int row, const QString &empid, const QStringList &texts)
{
    const int at = fpSpread2->maxRows() + 1;
    fpSpread2->setMaxRows(at);
    fpSpread2->setRowHeight(at, fpSpread2->rowHeight(0));
    fpSpread2->setText(1, at, empid);
    fpSpread2->setText(2, at, fpSpread1->text(4, row));
    for (int i = 0; i < texts.size(); ++i)
        fpSpread2->setText(3 + i, at, texts.at(i));
    modSpread::AlignListRow(fpSpread2, at, m_setup.errorColumns);
}

// Returns true only for a usable period. When the boxes cannot be read, start and end are left
// untouched; once they are read, both are set even if the period is then refused.
bool TickDialog::checkPeriod(QString &start, QString &end)
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return false;
    start = modError::DateText(dtInsdate->date());
    end = modError::DateText(dtEnddate->date());
    QString refusal;
    if (dtInsdate->date() > dtEnddate->date())
        refusal = QStringLiteral("기록일자 기간을 다시 확인 하십시오. ");
    else if (dtInsdate->date().daysTo(dtEnddate->date()) > 40)
        refusal = QStringLiteral("기록기간이 40일을 초과 할 수 없습니다. 다시 확인 하십시오.");
    if (refusal.isEmpty())
        return true;
    platform::ui::prompter().message(refusal, platform::ui::MessageIcon::Information, windowTitle());
    return false;
}

// Runs work for each ticked row, top to bottom, until one reports a stop. ledger gives the current
// batch ledger or null, forget is called once a connection is lost, and finish, when given, runs
// after the loop. Returns the stop's text, or nothing when the run got through.
std::optional<QString> TickDialog::runTicked(const std::function<EmployeeDone(int row, const QString &empid)> &work,
                                             const std::function<platform::db::BatchLedger *()> &ledger,
                                             const std::function<void()> &forget,
                                             const std::function<EmployeeDone()> &finish)
{
    fpSpread2->setMaxRows(0);
    // The dialog must be disabled before the first showCount(): that call processes events, and an
    // enabled button could start a second run inside this one.
    setRunning(true);
    // What the runs a lost connection ended kept, as their ledgers told it.
    int keptBefore = 0;
    // The ledger names lost employees by number only, and a failure can take back earlier ones of
    // the same batch, so each number's row is remembered.
    std::map<QString, int> rowOf;
    const auto done = [&] {
        // Open entries count as done until a failure takes them back: with 20 from before, 5 kept
        // and 3 open the counter shows 28.
        const platform::db::BatchLedger *l = ledger();
        return keptBefore + (l ? l->kept() + l->open() : 0);
    };
    // An employee a failure took back is listed once: the failure replaces what was listed of him.
    const auto listUndone = [&] {
        platform::db::BatchLedger *l = ledger();
        if (!l)
            return;
        for (const auto &lost : l->take().rows) {
            // Runs from the bottom up, because deleting a line moves the ones below it.
            for (int line = fpSpread2->maxRows(); line >= 1; --line)
                if (fpSpread2->text(1, line) == lost.id)
                    fpSpread2->deleteRows(line);
            addProblem(rowOf[lost.id], lost.id, {QString(), lost.remark});
        }
    };
    // The counter is shown and the window repainted at most every kProgressMs, and once at the
    // end with the final count: laying out and painting the label after every employee took
    // about an eighth of a calculation run.
    QElapsedTimer sinceShown;
    sinceShown.start();
    auto showCount = [&] {
        lblCount1->setText(fourDigits(done()));
        QApplication::processEvents();
        // Restarted after the painting, so the time spent painting does not eat into the next
        // interval.
        sinceShown.restart();
    };
    auto count = [&](const EmployeeDone &outcome) {
        // The lost employees must be read out before forget() is called on the ledger further
        // down.
        listUndone();
        if (outcome.networkError) {
            if (const platform::db::BatchLedger *l = ledger())
                keptBefore += l->kept();
            forget();
            modError::ReopenAfterLoss(*outcome.networkError);
        }
        if (sinceShown.elapsed() >= kProgressMs)
            showCount();
    };
    const int rows = fpSpread1->maxRows();
    std::optional<QString> stopped;
    // The stop is told once, with the count of what is in the file (none after a file replaced
    // under the run: the run's ledger undid all of it), whether a row or the last commit met it.
    auto tellStop = [&](const EmployeeDone &outcome) {
        // A stop already told is not told again, which matters when finish() reports one after a
        // row did.
        if (!outcome.stopped || stopped)
            return false;
        stopped = outcome.stopped;
        // The message quotes lblCount1, which may lag behind because of the interval, so the count
        // is brought up to date first.
        showCount();
        platform::ui::prompter().message(modError::RunStopText(*outcome.stopped, QStringLiteral("진행/전체 : ") +
                                                                      lblCount1->text() + QStringLiteral(" / ") +
                                                                      lblCount2->text()),
                                         platform::ui::MessageIcon::Error, windowTitle());
        return true;
    };
    const auto ticked = [&](int r) { return fpSpread1->text(1, r) == QStringLiteral("1"); };
    // The ticked employees after the one a stop came at are listed with the stop's remark (as the
    // list gave it to him, or to those the stop took back), before the stop is told: the list then
    // names every employee who is to be run again, not only those of the batch that failed.
    const auto listNotReached = [&](int after) {
        const int last = fpSpread2->maxRows();
        // A failure's line reads the employee, his name, a date and the remark (listUndone's too).
        constexpr int remarkColumn = 4;
        // The last line is the one the stop has just added, so its remark is copied; with an empty
        // list the remark stays blank.
        const QString remark = last > 0 ? fpSpread2->text(remarkColumn, last) : QString();
        for (int r = after + 1; r <= rows; ++r)
            if (ticked(r))
                addProblem(r, fpSpread1->text(2, r), {QString(), remark});
    };
    for (int r = 1; r <= rows; ++r) {
        if (!ticked(r))
            continue;
        // Recorded before the work starts, since listUndone() may need this row as soon as work
        // returns.
        rowOf[fpSpread1->text(2, r)] = r;
        const EmployeeDone outcome = work(r, fpSpread1->text(2, r));
        // The order matters: count() lists the failed employees, and listNotReached() copies the
        // remark from the last of those lines. If rows 1 to 5 are ticked and the stop comes at row
        // 3, rows 4 and 5 are added.
        count(outcome);
        if (outcome.stopped)
            listNotReached(r);
        if (tellStop(outcome))
            break;
    }
    // Runs after a stop as well as after a full pass. Its outcome goes through count() too,
    // because this last step can still lose employees who looked done.
    if (finish) {
        const EmployeeDone outcome = finish();
        count(outcome);
        tellStop(outcome);
    }
    // Shown regardless of the interval, so the final number is not left at the last timed update.
    showCount();
    fitLists();
    setRunning(false);
    return stopped;
}

// Turns an exception into an outcome for runTicked(). The remark goes out through list first; then
// the outcome carries either a stop or, if the error does not end the run, a network error.
TickDialog::EmployeeDone TickDialog::notStarted(const std::exception &error,
                                                const std::function<void(const QString &remark)> &list)
{
    list(modError::FailureRemark(error));
    EmployeeDone done;
    done.stopped = modError::RunStopMessage(error, false);
    // An error that does not stop the run has to be a DbError: the cast is to a reference and
    // throws std::bad_cast for any other type.
    if (!done.stopped)
        done.networkError = platform::db::personText(dynamic_cast<const platform::db::DbError &>(error));
    return done;
}

// Override cursors are stacked, so each call with true needs exactly one with false, or the wait
// cursor stays.
void TickDialog::setRunning(bool running)
{
    setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace desk
