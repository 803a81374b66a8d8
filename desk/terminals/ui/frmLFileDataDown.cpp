/*
 * Runs the download of authentication records and, if the box is ticked, their processing into
 * attendance or meal records. save() drives it: GetSendData() calls the family's download(),
 * process() hands the stored rows to the queue, and endText() or StoppedText() words the outcome.
 * Meanwhile the download and the queue report back through small methods such as transferred(),
 * setTaken() and setTally(), which fill m_left and m_tally and move the bar. These let events run,
 * so m_busy keeps a second save or a close from cutting in.
 */
#include "desk/terminals/ui/frmLFileDataDown.h"

#include "desk/queue/historyqueue.h"
#include "core/modMain.h"
#include "core/screens.h"
#include "core/ui/modError.h"
#include "desk/meals/modFodData.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Groups digits the English way whatever the system locale, so 1200 is shown as 1,200. Text made
// here is for display only, as recordCount() couldn't parse it back.
QString counted(qint64 n) { return QLocale(QLocale::English).toString(n); }
QString fourZeros() { return QStringLiteral("0000"); }

QString allTerminalsQuestion()
{
    return QStringLiteral("모든 단말기가 정상적으로 작동하는지 확인 하십시오. \n\n"
                          "모든 단말기의 인증기록을 전송 하시겠습니까? ");
}

} // namespace

frmLFileDataDown::Options frmLFileDataDown::Options::model30()
{
    Options o;
    o.question = QStringLiteral("선택한 단말기의 인증기록을 전송 하시겠습니까? ");
    return o;
}

frmLFileDataDown::Options frmLFileDataDown::Options::family50()
{
    Options o;
    o.stepZeroAtLoad = false;
    o.stepFourAlways = true;
    o.question = allTerminalsQuestion();
    return o;
}

frmLFileDataDown::Options frmLFileDataDown::Options::family70()
{
    // Starts from family50() and so inherits its question and its step settings; a change there
    // reaches this family too.
    Options o = family50();
    o.captionByMode = false;
    o.datePickers = false;
    o.checkDates = false;
    o.directCaption = QStringLiteral("근무기록 바로전송:");
    o.directRightAligned = true;
    return o;
}

frmLFileDataDown::frmLFileDataDown(const Options &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
{
    // Only "1", with or without blanks around it, selects meals; anything else, even an empty
    // argument, means attendance. The argument is cleared once read, so the next window to look at
    // it doesn't inherit this one's mode.
    m_mode = modMain::PopupArg.trimmed() == QLatin1String("1") ? 1 : 0;
    modMain::PopupArg.clear();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(!m_options.captionByMode ? QStringLiteral("인증기록 내려받기")
                   : m_mode != 0            ? QStringLiteral("식수 인증기록 내려받기")
                                            : QStringLiteral("근무 인증기록 내려받기"));
    buildUi();
    if (m_options.stepZeroAtLoad)
        showStep(0);
}

void frmLFileDataDown::buildUi()
{
    // Left empty here and placed above the box at the end of this method; outer takes ownership of
    // it there. Whatever is added to it later appears at the top of the window.
    m_familyArea = new QVBoxLayout;

    dtInsDate = platform::ui::newDateBox(this, QStringLiteral("dtInsDate"), QDate::currentDate());
    dtEndDate = platform::ui::newDateBox(this, QStringLiteral("dtEndDate"), QDate::currentDate());
    for (QDateEdit *d : {dtInsDate, dtEndDate})
        d->setEnabled(false);
    chkDate = new QCheckBox(QStringLiteral("일자조정"), this);
    chkDate->setObjectName(QStringLiteral("chkDate"));
    connect(chkDate, &QCheckBox::toggled, this, [this](bool on) {
        dtInsDate->setEnabled(on);
        dtEndDate->setEnabled(on);
    });
    chkDirect = new QCheckBox(m_options.directCaption, this);
    chkDirect->setObjectName(QStringLiteral("chkDirect"));
    chkDirect->setChecked(true);
    if (m_options.directRightAligned)
        chkDirect->setLayoutDirection(Qt::RightToLeft);

    pB = new QProgressBar(this);
    pB->setObjectName(QStringLiteral("pB"));
    // A range of 0 to 0 would turn the Qt bar into an endless busy animation, so an idle bar gets
    // 0 to 1.
    pB->setRange(0, 1);
    pB->setValue(0);
    pB->setTextVisible(false);
    lblName = new QLabel(QStringLiteral("자료 진행상태.."), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblCount2 = new QLabel(fourZeros(), this);
    lblCount2->setObjectName(QStringLiteral("lblCount2"));
    lblCount1 = new QLabel(fourZeros(), this);
    lblCount1->setObjectName(QStringLiteral("lblCount1"));
    // This hidden label is where the record count is kept: GetSendData() writes it as plain digits
    // and recordCount() parses it.
    lblCount = new QLabel(QStringLiteral("0"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->hide();

    cmdSave = new QPushButton(QStringLiteral("가져오기(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    emdExt = new QPushButton(QStringLiteral("닫기(X)"), this);
    emdExt->setObjectName(QStringLiteral("emdExt"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(emdExt, &QPushButton::clicked, this, [this] { close(); });

    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    int row = 0;
    if (m_options.datePickers) {
        auto *range = new QHBoxLayout;
        range->addWidget(dtInsDate);
        range->addWidget(new QLabel(QStringLiteral("~"), this));
        range->addWidget(dtEndDate);
        range->addWidget(chkDate);
        range->addStretch();
        grid->addWidget(platform::ui::captionFor(dtInsDate, QStringLiteral("기록일자:"), this), row, 0);
        platform::ui::nameRange(dtInsDate, dtEndDate, QStringLiteral("기록일자"));
        grid->addLayout(range, row++, 1);
    } else {
        // The date boxes exist even without pickers, because checkBeforeAsking() reads them in
        // every family. Hidden, they keep today's date.
        dtInsDate->hide();
        dtEndDate->hide();
        chkDate->hide();
    }
    auto *bar = new QHBoxLayout;
    bar->addWidget(pB, 1);
    grid->addWidget(platform::ui::captionFor(pB, QStringLiteral("전송상태:"), this), row, 0);
    grid->addLayout(bar, row++, 1);
    auto *status = new QHBoxLayout;
    status->addWidget(lblName, 1);
    status->addWidget(lblCount2);
    status->addWidget(new QLabel(QStringLiteral("/"), this));
    status->addWidget(lblCount1);
    grid->addLayout(status, row++, 1);
    grid->addWidget(chkDirect, row++, m_options.directRightAligned ? 0 : 1, 1, m_options.directRightAligned ? 2 : 1,
                    m_options.directRightAligned ? Qt::AlignRight : Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(emdExt);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(m_familyArea);
    outer->addWidget(box);
    outer->addLayout(buttons);
    outer->addWidget(lblCount);
    setMinimumWidth(440);
}

qint64 frmLFileDataDown::recordCount() const { return lblCount->text().toLongLong(); }

// Clears what the previous download left and then runs download(). The clearing has to come first,
// since reportFetched(), reportFailure() and stored() fill these same fields while it runs. If it
// throws, the count stays at 0 and m_left still tells how much was stored.
qint64 frmLFileDataDown::GetSendData()
{
    lblCount->setText(QStringLiteral("0"));
    m_fetched.reset();
    m_failure.reset();
    m_left = Left{};
    m_left.processing = chkDirect->isChecked();
    const qint64 n = download();
    lblCount->setText(QString::number(n));
    // A download that gave no details is taken to have fetched only new records: a result of 30
    // becomes 30 fetched and 30 fresh, with no note.
    if (!m_fetched)
        m_fetched = Fetched{n, n, QString()};
    return n;
}

void frmLFileDataDown::reportFetched(const Fetched &fetched) { m_fetched = fetched; }

void frmLFileDataDown::reportFailure(const QString &text) { m_failure = text; }

bool frmLFileDataDown::checkBeforeAsking()
{
    if (!platform::ui::readDateBoxes({dtInsDate, dtEndDate}))
        return false;
    // Equal dates pass, so a single day can be fetched; only an end before the start is refused.
    if (m_options.checkDates && dtEndDate->date() < dtInsDate->date()) {
        notice(QStringLiteral("전송 할 기록일자가 잘못 되었습니다. 기록일자를 다시 확인 하십시오. "));
        return false;
    }
    return true;
}

QString frmLFileDataDown::FetchedText(qint64 fetched, qint64 fresh)
{
    // Three outcomes: nothing fetched, some of the records already known, or all of them new. With
    // 1200 fetched and 1150 fresh, the text gives both numbers; with 1200 and 1200 it gives the
    // total alone.
    if (fetched <= 0)
        return QStringLiteral("단말기에서 가져온 로그기록이 없습니다. ");
    return fresh < fetched ? QStringLiteral("단말기에서 로그기록[%1]을 가져왔고 그 중 새 기록은 %2건입니다. ")
                                 .arg(counted(fetched), counted(fresh))
                           : QStringLiteral("단말기에서 로그기록[%1]을 정상적으로 가져오기 하였습니다. ").arg(counted(fetched));
}

namespace {

// The line of the rows that wait for settings: the settings most rows wait for are named, a long
// tail summed up.
QString waitingLine(const QString &kind, const std::vector<std::pair<QString, int>> &waitingFor)
{
    constexpr std::size_t kNamed = 4;
    int waiting = 0;
    QStringList settings;
    int others = 0;
    // The first four entries are named in the order given; nothing is sorted here, so the caller
    // must put the largest first. With row counts 9, 7, 5, 3, 2 and 1, four settings are named,
    // the tail reads 2 settings with 3 rows, and the total is 27.
    for (std::size_t i = 0; i < waitingFor.size(); ++i) {
        const auto &[setting, rows] = waitingFor[i];
        waiting += rows;
        if (i < kNamed)
            settings << QStringLiteral("%1 %2건").arg(setting, counted(rows));
        else
            others += rows;
    }
    // Rows in the tail mean there are more than four entries, so the unsigned subtraction below
    // can't wrap.
    if (others > 0)
        settings << QStringLiteral("그 밖의 설정 %1가지 %2건")
                        .arg(counted(qint64(waitingFor.size() - kNamed)), counted(others));
    return QStringLiteral("%1 인증기록 %2건은 설정이 없어 처리를 기다립니다(%3). 설정을 등록하면 다음 처리 때 "
                          "%1기록으로 등록됩니다. 인증기록 목록의 비고에서 확인 하십시오. ")
        .arg(kind, counted(waiting), settings.join(QStringLiteral(", ")));
}

// Every line of a message ends with its full stop and one blank, as the system's texts do.
QString joinLines(const QStringList &lines)
{
    QStringList ended;
    // Taken by value so that trailing blanks can be cut: a line ending in none, one or three
    // blanks comes out with exactly one.
    for (QString line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        ended << line + QLatin1Char(' ');
    }
    return ended.join(QLatin1Char('\n'));
}

} // namespace

// A null tally means that no processing ran, and then the queue's waiting rows are described
// instead. With a tally, queue is not looked at.
QString frmLFileDataDown::EndText(int mode, const Fetched &fetched, const desk::RunTally *tally,
                                  const desk::WaitingRows &queue)
{
    const QString kind = mode == 1 ? QStringLiteral("식수") : QStringLiteral("근무");
    QStringList lines{FetchedText(fetched.records, fetched.fresh)};
    if (!fetched.note.isEmpty())
        lines << fetched.note;
    if (!tally) {
        // Only the rows no run has looked at wait for the box; the others wait for their settings.
        if (queue.unlooked > 0)
            lines << QStringLiteral("근무기록 바로전송을 하지 않아 %1 인증기록 %2건이 처리를 기다립니다. ")
                         .arg(kind, counted(queue.unlooked));
        if (!queue.waitingFor.empty())
            lines << waitingLine(kind, queue.waitingFor);
        return joinLines(lines);
    }
    // The unreadable rows are marked processed but applied to nothing: they have a line of their own.
    const int applied = tally->taken - tally->unreadable;
    // With 10 rows taken and 2 unreadable, the text reports 8 processed and gives the 2 their own
    // line. If all 10 were unreadable, it says that none were processed.
    if (applied <= 0)
        lines << QStringLiteral("처리한 %1 인증기록이 없습니다. ").arg(kind);
    else if (tally->takenFromWaiting > 0)
        lines << QStringLiteral("%1 인증기록 %2건을 처리하였습니다(그 중 설정을 기다리던 기록 %3건). ")
                     .arg(kind, counted(applied), counted(tally->takenFromWaiting));
    else
        lines << QStringLiteral("%1 인증기록 %2건을 처리하였습니다. ").arg(kind, counted(applied));
    if (tally->unreadable > 0)
        lines << QStringLiteral("일시를 읽을 수 없는 %1 인증기록 %2건은 처리하지 않았습니다. 인증기록 목록에서 확인 하십시오. ")
                     .arg(kind, counted(tally->unreadable));
    if (!tally->waitingFor.empty())
        lines << waitingLine(kind, tally->waitingFor);
    return joinLines(lines);
}

// Words what remains after a run was broken off, to go with the error. An empty result tells
// save() that there is nothing to add.
QString frmLFileDataDown::StoppedText(int mode, const Left &left)
{
    // Nothing fetched, stored or processed: the failure's words say it all.
    if (!(left.stored && *left.stored > 0) && !(left.fetched && left.fetched->records > 0) &&
        !(left.processed && *left.processed > 0))
        return QString();
    const QString kind = mode == 1 ? QStringLiteral("식수") : QStringLiteral("근무");
    QStringList lines;
    // A complete fetch is described by its totals. Otherwise the fetch itself was cut short, and
    // the number of rows stored up to then is given.
    if (left.fetched) {
        lines << FetchedText(left.fetched->records, left.fetched->fresh);
        if (!left.fetched->note.isEmpty())
            lines << left.fetched->note;
    } else {
        lines << QStringLiteral("단말기에서 가져온 로그기록 중 %1건을 저장하였습니다. 나머지 기록은 다음 내려받기 때 "
                                "저장됩니다. ")
                     .arg(counted(left.stored.value_or(0)));
    }
    // processed has a value only once process() has begun, so even 0 gets this line. If the run
    // stopped earlier with the box ticked, the text just says that the stored rows are left for
    // next time.
    if (left.processed)
        lines << QStringLiteral("%1 인증기록 %2건을 처리하였습니다. 나머지 %1 인증기록은 다음 처리 때 처리됩니다. ")
                     .arg(kind, counted(*left.processed));
    else if (left.processing)
        lines << QStringLiteral("저장한 %1 인증기록은 다음 처리 때 처리됩니다. ").arg(kind);
    return joinLines(lines);
}

void frmLFileDataDown::notice(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
}

// Disables every enabled button and later restores exactly those. Check boxes are buttons too, so
// chkDirect can't change between GetSendData() noting it and save() acting on it. QPointer covers
// a button destroyed while events were running.
void frmLFileDataDown::setBusy(bool busy)
{
    m_busy = busy;
    if (busy) {
        m_disabled.clear();
        for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
            if (b->isEnabled()) {
                m_disabled.append(b);
                b->setEnabled(false);
            }
        }
        return;
    }
    // Only what the download disabled comes back: a button off before it stays off.
    for (const QPointer<QAbstractButton> &b : std::as_const(m_disabled))
        if (b)
            b->setEnabled(true);
    m_disabled.clear();
}

void frmLFileDataDown::save()
{
    if (m_busy || !checkBeforeAsking())
        return;
    // Meal records downloaded now wait for a menu until one is set: the person hears it first.
    bool menuSet = true;
    // Asked only for meals. If the lookup fails, the download isn't started; if no menu is set,
    // the notice appears and the person can still go on.
    if (m_mode == 1 && !modError::Trap([&] { menuSet = modFodData::AnyMenuInUse(); }))
        return;
    if (!menuSet)
        notice(NoMenuText);
    if (!modError::AskYesNo(m_options.question, 1))
        return;
    setBusy(true);
    try {
        try {
            // The inner handler resets the display for a failed fetch and passes the exception on
            // to the outer one, which shows it. An error during processing goes straight to the
            // outer one, so the count reached stays on screen.
            GetSendData();
        } catch (...) {
            showFailed();
            throw;
        }
        // The fetch is complete here. The old tally must go, or endText() would report an earlier
        // run when nothing is processed now. The partial count in stored gives way to the full
        // totals, so a later stop is worded from those.
        m_tally.reset();
        m_left.stored.reset();
        m_left.fetched = m_fetched;
        if (m_failure) {
            // A fetch that failed ends with why, never as one that found nothing; nothing was
            // stored, and the rows of earlier downloads wait for the next one.
            showFailed();
            if (!m_failure->isEmpty())
                notice(*m_failure);
        } else {
            if (chkDirect->isChecked())
                process();
            else if (m_options.stepFourAlways)
                showStep(4);
            // Every download ends by saying what it fetched and what became of the rows waiting.
            notice(endText());
        }
    } catch (const std::exception &e) {
        // A stop that took the run's work with the replaced file says so alone.
        const auto *stop = dynamic_cast<const platform::db::RunStopped *>(&e);
        // The cast gives null for other exceptions, and those get the account of what was kept.
        modError::ShowError(e, stop && modError::RunWorkLost(stop->message()) ? QString() : StoppedText(m_mode, m_left));
    }
    setBusy(false);
}

void frmLFileDataDown::process()
{
    showStep(5);
    // A queue with nothing to process tells nothing: it took nothing and left nothing waiting.
    m_tally = desk::RunTally{};
    // Giving processed a value opens it for setTaken(), which ignores it until then. It must
    // happen before the queue starts.
    m_left.processed = 0;
    if (m_mode == 1)
        desk::ApplyMealHistory(*this, m_mode);
    else
        desk::ApplyAttendanceHistory(*this, m_mode);
    showStep(6);
    showStep(4);
}

QString frmLFileDataDown::endText()
{
    const Fetched fetched = m_fetched.value_or(Fetched{});
    if (m_tally)
        return EndText(m_mode, fetched, &*m_tally);
    // No tally means that no processing ran, so the rows still waiting are read from the database
    // now.
    return EndText(m_mode, fetched, nullptr, desk::WaitingHistoryRows(modMain::DbConn(), m_mode));
}

// Begins a new count. The threshold and the timer are reset along with the numbers, as values left
// from a longer count would hold back the first updates of this one.
void frmLFileDataDown::startCount(int total)
{
    m_total = total;
    m_done = 0;
    pB->setRange(0, std::max(total, 1));
    pB->setValue(0);
    lblCount1->setText(counted(total));
    lblCount2->setText(counted(0));
    m_nextShown = 0;
    m_shown.invalidate();
    showCount(0, true);
}

void frmLFileDataDown::showFailed()
{
    // With the total at 0, a late advanceBar() can't push the count above 0.
    m_total = 0;
    m_done = 0;
    pB->setRange(0, 1);
    pB->setValue(0);
    lblCount1->setText(fourZeros());
    lblCount2->setText(fourZeros());
    showStep(modError::kStepFailed);
}

void frmLFileDataDown::showCount(int done, bool now)
{
    // Recorded before the early return below, because advanceBar() counts on from m_done; steps
    // that aren't painted would otherwise be lost.
    m_done = done;
    // Painting after every record would cost more than the record itself.
    if (!now && done < m_total && done < m_nextShown && m_shown.isValid() && m_shown.elapsed() < kProgressIntervalMs)
        return;
    pB->setValue(std::clamp(done, 0, pB->maximum()));
    lblCount2->setText(counted(done));
    QApplication::processEvents();
    // The next threshold lies one step further on. For totals smaller than kProgressSteps the
    // division gives 0, so the step is raised to 1.
    m_nextShown = done + std::max(1, m_total / kProgressSteps);
    m_shown.start();
}

void frmLFileDataDown::setTotal(int rows) { startCount(rows); }

void frmLFileDataDown::setDone(int rows) { showCount(rows); }

void frmLFileDataDown::setTally(const desk::RunTally &tally) { m_tally = tally; }

void frmLFileDataDown::setTaken(int rows)
{
    // Outside processing the row count moves the bar but isn't kept for StoppedText().
    if (m_left.processed)
        m_left.processed = rows;
    showCount(rows, true);
}

void frmLFileDataDown::showStep(int step)
{
    modError::ShowTransferStep(lblName, step);
    // Lets the label repaint before the work that follows blocks the window.
    QApplication::processEvents();
}

void frmLFileDataDown::startBar(int maximum) { startCount(maximum); }

void frmLFileDataDown::advanceBar() { showCount(std::min(m_done + 1, m_total)); }

void frmLFileDataDown::transferred(int done, int total)
{
    // A download may count several things in turn, and a new total marks the next one. After (0,
    // 500), a call with (50, 500) moves the bar to 50, while (10, 800) starts again at 0 of 800.
    if (done == 0 || total != m_total)
        startCount(total);
    else
        showCount(done);
}

// Keeps the window responding during a wait in which no count moves.
void frmLFileDataDown::idle() { QApplication::processEvents(); }

void frmLFileDataDown::stored(qint64 records) { m_left.stored = records; }

void frmLFileDataDown::done(int result)
{
    // A download in progress finishes first; its loop keeps the window responsive meanwhile.
    if (m_busy)
        return;
    // Runs before the base class closes the dialog, whatever the result code, so cancelling after
    // a download still refreshes the caller.
    reloadCaller();
    QDialog::done(result);
}

void frmLFileDataDown::reloadCaller()
{
    if (m_reloaded || recordCount() <= 0)
        return;
    // Set before the reload, so a second close doesn't repeat it, even if this one fails.
    m_reloaded = true;
    // The opener's list shows the new records; a failing reload leaves it as it was.
    if (auto *screen = dynamic_cast<desk::ListScreen *>(modMain::CallerForm)) {
        try {
            screen->run(desk::ListOp::GetData);
        } catch (const std::exception &) {
        }
    }
}
