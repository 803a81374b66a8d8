/*
 * Brings a terminal's users or administrators in line with the persons ticked in a list taken from
 * the database. The search boxes drive GetDataList, which fills the grid; cmdSync_Click then reads
 * the ticked rows, stores the terminal's own persons in the database, empties the terminal's list
 * of that kind and sends the ticked persons. The order matters, because a person registered only
 * on the terminal would be lost if the list were emptied before the download succeeded. A separate
 * initialise action deletes both kinds without any download.
 */
#include "enrol/frame/ui/frmLDataSync_30.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "enrol/frame/ui/term30ui.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Text of a terminal operation's result code, or empty for 0.
QString terminalMessage(int code)
{
    // Every code not named here falls to the default text about checking the connection, so an
    // unknown result is never taken for success.
    switch (code) {
    case term30::Done: return QString();
    case term30::Refused: return QStringLiteral("선택한 데이터 정보가 없습니다. 다시 확인 하십시오. [정보 상태확인]");
    case term30::NoLink: return modDevice30::PortFailedText;
    default: return QStringLiteral("단말기와의 연결이 정상적인지 확인하십시오. [연결 상태확인]");
    }
}

// Returns true when there was nothing to show, which means the code was Done. Callers use this as
// their test for going on to the next step.
bool showTerminalMessage(int code)
{
    const QString text = terminalMessage(code);
    if (!text.isEmpty())
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Warning, platform::ui::messageTitle());
    return text.isEmpty();
}

} // namespace

// Builds the window, then fills the department combo and runs a first search, so the list is
// already there when the dialog appears.
frmLDataSync_30::frmLDataSync_30(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLDataSync_30"));
    setWindowTitle(QStringLiteral("사용자 동기화"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *lblMonth = new QLabel(QStringLiteral("사용자 및 지문 동기화 설정"), this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    lblMonth->setAlignment(Qt::AlignCenter);
    lblMonth->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *label5 = new QLabel(QStringLiteral("▣ 사용자 정보 및 추가인원을 단말기로 동기화 합니다."), this);
    auto *label6 = new QLabel(QStringLiteral("▣ 단말기의 정보를 미리 가져오기를 하십시오."), this);
    for (QLabel *l : {label5, label6})
        l->setStyleSheet(QStringLiteral("color: blue;"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    cmbSearch1 = new platform::ui::CodeCombo(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch2 = new QComboBox(this);
    cmbSearch2->setObjectName(QStringLiteral("cmbSearch2"));
    cmbSearch2->addItems({QString(), QStringLiteral("대기 사원"), QStringLiteral("등록 사원")});
    cmbSearch3 = new QComboBox(this);
    cmbSearch3->setObjectName(QStringLiteral("cmbSearch3"));
    cmbSearch3->addItems({QStringLiteral("사용자"), QStringLiteral("관리자")});
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    lblFlow = new QLabel(this);
    lblFlow->setObjectName(QStringLiteral("lblFlow"));
    lblFlow->setAlignment(Qt::AlignCenter);
    lblFlow->setStyleSheet(QStringLiteral("color: blue;"));
    pB1 = new QProgressBar(this);
    pB1->setObjectName(QStringLiteral("pB1"));
    pB1->hide();
    cmdInit = new QPushButton(QStringLiteral("초기화"), this);
    cmdInit->setObjectName(QStringLiteral("cmdInit"));
    cmdSync = new QPushButton(QStringLiteral("동기화"), this);
    cmdSync->setObjectName(QStringLiteral("cmdSync"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a search box could click one
    // of them. Here that might start an initialise or a synchronisation.
    for (QPushButton *b : {cmdOK, cmdInit, cmdSync, cmdExt})
        b->setAutoDefault(false);

    auto *search = new QGridLayout;
    search->addWidget(platform::ui::captionFor(cmbSearch1, QStringLiteral("부서구분:"), this), 0, 0);
    search->addWidget(cmbSearch1, 0, 1);
    search->addWidget(platform::ui::captionFor(cmbSearch2, QStringLiteral("등록구분:"), this), 0, 2);
    search->addWidget(cmbSearch2, 0, 3);
    search->addWidget(platform::ui::captionFor(cmbSearch3, QStringLiteral("관리구분:"), this), 1, 0);
    search->addWidget(cmbSearch3, 1, 1);
    search->addWidget(cmdOK, 1, 3);
    cmbSearch1->setMinimumWidth(140);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch();
    buttons->addWidget(cmdInit);
    buttons->addWidget(cmdSync);
    buttons->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMonth);
    layout->addWidget(label5);
    layout->addWidget(label6);
    layout->addLayout(search);
    layout->addWidget(fpSpread1, 1);
    layout->addWidget(lblFlow);
    layout->addWidget(pB1);
    layout->addLayout(buttons);

    // The place in this list is the column number: ticks are in column 1 and the person number in
    // column 2. Columns 5 to 9 have zero width but still carry data; cmdSync_Click reads 7, 8 and
    // 9 from them.
    modSpread::InitListGrid(fpSpread1, {{" ", 3, Qt::AlignCenter},
                                        {"CK", 3, Qt::AlignCenter},
                                        {"사원번호", 10, Qt::AlignCenter},
                                        {"부서이름", 11, Qt::AlignLeft | Qt::AlignVCenter},
                                        {"사원이름", 10, Qt::AlignLeft | Qt::AlignVCenter},
                                        {"", 0, Qt::AlignCenter},
                                        {"", 0, Qt::AlignCenter},
                                        {"", 0, Qt::AlignCenter},
                                        {"", 0, Qt::AlignCenter},
                                        {"", 0, Qt::AlignCenter}});
    resize(600, 480);

    connect(cmdOK, &QPushButton::clicked, this, &frmLDataSync_30::GetDataList);
    platform::ui::installTickColumn(fpSpread1, chkAll, {1, false, {}});
    // Rows found for one kind must not stay under the other, because cmdSync_Click takes the kind
    // to erase from this combo while the persons to send come from the rows. The list is emptied,
    // ticks included, and the user has to search again.
    connect(cmbSearch3, &QComboBox::activated, this, [this](int index) {
        fpSpread1->setMaxRows(0);
        fpSpread1->setText(2, 0, index == 1 ? QStringLiteral("관리번호") : QStringLiteral("사원번호"));
        platform::ui::showAllTicked(fpSpread1, chkAll);
    });
    connect(cmdInit, &QPushButton::clicked, this, &frmLDataSync_30::cmdInit_Click);
    connect(cmdSync, &QPushButton::clicked, this, &frmLDataSync_30::cmdSync_Click);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::installInputBehaviour(this);

    // Runs before GetDataList because the query is built from this combo too.
    modError::Trap([this] {
        modCdLt::FillCodeCombo(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
    });
    GetDataList();
}

// Runs however the dialog was ended, so the terminal is not left open by a window that no longer
// exists.
frmLDataSync_30::~frmLDataSync_30() { modDevice30::CloseTerminal(); }

// Queries the database with the current search boxes and rebuilds the grid. All ticks are lost, as
// the rows are created anew.
void frmLDataSync_30::GetDataList()
{
    modError::Trap([this] {
        if (!modMain::DbConn().isOpen())
            modMain::OpenDatabase();
        modFingers::ListQuery query = term30ui::SearchQuery(cmbSearch1, cmbSearch2, cmbSearch3);
        query.orderByName = true;
        const auto persons = modFingers::ListPersons(query);
        // Cleared only after the query has returned, so an error in the database leaves the
        // previous rows standing.
        fpSpread1->setMaxRows(0);
        for (const auto &p : persons) {
            // The eight values follow the order of columns 2 to 9. An administrator gets "M" in
            // column 7 and a user an empty cell, the mark by which the kind can later be told from
            // the row.
            term30ui::AppendPersonRow(fpSpread1, {p.empId, p.staffName, p.name, p.statName, QString::number(p.finger),
                                                  p.admin.isEmpty() ? QString() : QStringLiteral("M"), p.empcd,
                                                  QString::number(p.plusf1)});
        }
    });
    // Outside the trapped block, so the select-all box is brought up to date after a failed query
    // as well.
    platform::ui::showAllTicked(fpSpread1, chkAll);
}

// cmdSync_Click lets events through while it works. With these buttons off, a click cannot start a
// second run, an initialise or a search that replaces the rows.
void frmLDataSync_30::SetButtons(bool enabled)
{
    for (QPushButton *b : {cmdSync, cmdInit, cmdOK})
        b->setEnabled(enabled);
}

// Deletes the users first and the administrators second, after one question for both. A result
// other than Done stops at that step, so if the second fails the users are already gone and
// lblFlow still names the administrators' step.
void frmLDataSync_30::cmdInit_Click()
{
    if (!modError::AskYesNo(QStringLiteral("단말기를 초기화 하겠습니까? \n"
                                           "초기화 할 경우 단말기에 저장되어 있는 사용자,관리자 기록이 삭제됩니다."),
                            2))
        return;
    if (!term30ui::OpenTerminal(true))
        return;
    const modDevice30::LinkGuard guard;
    lblFlow->setText(QStringLiteral("사용자 삭제 중 ..."));
    // The delete call that follows blocks the event loop, so the new label text would not be
    // painted before it without this.
    QApplication::processEvents();
    if (!showTerminalMessage(term30::link().deleteAllUsers()))
        return;
    lblFlow->setText(QStringLiteral("관리자 삭제 중 ..."));
    QApplication::processEvents();
    if (!showTerminalMessage(term30::link().deleteAllMasters()))
        return;
    lblFlow->setText(QStringLiteral("단말기 사용자 초기화 완료"));
}

// Checks the ticked rows, opens the terminal, asks, downloads, erases and sends, in that order. Up
// to the erase, every way out leaves the terminal's list as it was.
void frmLDataSync_30::cmdSync_Click()
{
    if (modTransper_Att::CountCheckedRows(fpSpread1, 1, cmbSearch1, windowTitle()) < 1) {
        SetButtons(true);
        return;
    }
    // Every ticked row is checked before anything on the terminal is deleted.
    std::vector<modDevice30::Person> persons;
    if (!term30ui::TickedPersons(fpSpread1, 2, 7, 8, 9, persons, windowTitle()))
        return;
    const QString kindText = cmbSearch3->currentText();
    // Decides both what is downloaded and which list is erased, so the two always concern the same
    // kind. Index 1 stands for administrators.
    const bool admins = cmbSearch3->currentIndex() == 1;
    if (!term30ui::OpenTerminal(true))
        return;
    // Declared before the question, so its scope covers the answer No as well as the whole run.
    const modDevice30::LinkGuard guard;
    if (!modError::AskYesNo(QStringLiteral("선택한 ") + kindText + QStringLiteral(" 정보를 및 지문정보가 단말기로 전송됩니다.\n") +
                                QStringLiteral("단말기의 신규") + kindText + QStringLiteral("는 서버로 전송 후 삭제가 됩니다.\n\n") +
                                QStringLiteral("단말기를 사원 및 지문정보를 동기화 하겠습니까? "),
                            2))
        return;
    SetButtons(false);
    // Declared outside the lambda and captured by reference, so the counts reached are still there
    // for the report if the work ends early.
    int users = 0, masters = 0, doneUsers = 0, doneMasters = 0, skipped = 0, failed = 0;
    bool completed = false;
    // A return inside this lambda leaves only the lambda. The buttons are switched on again and
    // the report is made after the early exits too.
    modError::Trap([&] {
        lblFlow->setText(kindText + QStringLiteral(" 동기화 중 ..[단말기->서버]"));
        QApplication::processEvents();
        // Taken before the download so that DownloadWithProgress can notice when a different
        // terminal answers.
        const QString unit = modDevice30::GetUnitId();
        const auto summary = term30ui::DownloadWithProgress(admins ? 1 : 0, unit, pB1);
        // A cable moved to another terminal during the read: nothing was stored, and neither
        // terminal is emptied.
        if (const auto &other = summary.otherUnit) {
            if (other->read)
                platform::ui::prompter().message(
                    modDevice30::OtherUnitUsersText(unit, other->reported, QStringLiteral("단말기는 바뀌지 않았습니다. "),
                                                    QStringLiteral("사용자 동기화")),
                    platform::ui::MessageIcon::Warning, windowTitle());
            else
                term30ui::WarnNoLink(windowTitle());
            return;
        }
        // The terminal's own persons must be safe in the database before its list is emptied.
        if (summary.linkLost || summary.failed > 0 || !summary.downloaded) {
            if (summary.linkLost || !summary.downloaded)
                term30ui::WarnNoLink(windowTitle());
            else
                platform::ui::prompter().message(
                    QStringLiteral("단말기의 %1 중 %2명을 저장하지 못해 동기화를 중단합니다. 단말기는 바뀌지 않았습니다.")
                        .arg(kindText)
                        .arg(summary.failed),
                    platform::ui::MessageIcon::Warning, windowTitle());
            return;
        }
        // From here on the terminal is changed. Only the chosen kind is erased; synchronising
        // users leaves the administrators alone, and the other way round.
        if (admins)
            term30::link().deleteAllMasters();
        else
            term30::link().deleteAllUsers();
        lblFlow->setText(kindText + QStringLiteral(" 동기화 중 ..[서버->단말기]"));
        for (const auto &person : persons) {
            (person.kind == 1 ? masters : users) += 1;
            const auto sent = modDevice30::SendUsersToTerminal(person, person.kind, users, masters);
            // The persons after this one are not tried and count neither as skipped nor as failed.
            // With 20 ticked and the link lost at the sixth, the three counts add up to 5 while
            // the report still gets 20 as its total.
            if (sent == modDevice30::Sent::NoLink) {
                term30ui::WarnNoLink(windowTitle());
                break;
            }
            if (sent == modDevice30::Sent::Done)
                (person.kind == 1 ? doneMasters : doneUsers) += 1;
            else if (sent == modDevice30::Sent::Skipped)
                ++skipped;
            else
                ++failed;
            // Shows accepted persons only. Letting events through here keeps the label and window
            // painted between sends.
            lblFlow->setText(QStringLiteral("사용자: %1, 관리자: %2").arg(doneUsers).arg(doneMasters));
            QApplication::processEvents();
        }
        completed = true;
    });
    // The early returns above leave completed false, so the closing text does not appear after a
    // run that stopped before the erase.
    if (completed)
        lblFlow->setText(QStringLiteral("단말기 동기화(U : %1, M : %2) 완료").arg(doneUsers).arg(doneMasters));
    SetButtons(true);
    term30ui::ReportBatch(QStringLiteral("동기화"), int(persons.size()), doneUsers + doneMasters, skipped, failed,
                          windowTitle());
}
