/*
 * Reads the terminal's clock, unit number and option words when the dialog opens, and sends single
 * settings back on request. The constructor ends in GetInitDevice, which fills m_unit and
 * m_secondWord for the click handlers. Each handler asks for confirmation, then lets SameTerminal
 * compare the unit on the link with m_unit, and writes after that. The timer keeps the computer's
 * time on show, and the destructor closes the link.
 */
#include "enrol/frame/ui/frmLOption.h"

#include "core/ui/modError.h"
#include "enrol/frame/ui/term30ui.h"
#include "platform/ui/prompter.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace term30ui {

frmLOption::frmLOption(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLOption"));
    setWindowTitle(QStringLiteral("단말기 환경설정"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    spDevice = new QGroupBox(this);
    spDevice->setObjectName(QStringLiteral("spDevice"));
    lblTime = new QLabel(QStringLiteral("현재시간 : 2004년11월12일 14:00:02"), spDevice);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAlignment(Qt::AlignCenter);
    lblTime->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    (new QVBoxLayout(spDevice))->addWidget(lblTime);

    // Index i ties a row to chkOPtion[i] and buttons[i]. The pointers assigned after the loop and
    // the indexes in the click handlers depend on this order.
    struct Row {
        const char *check;
        const char *note;
        const char *button;
        const char *name;
        bool red;
    };
    const Row rows[3] = {{"단말기 시간", "-> 단말기 시간을 서버(PC)시간으로 설정합니다.", "설정(&T)", "cmdTime", false},
                         {"ID 인증방식  ", "-> ID(사원번호)만으로 인증이 가능합니다.", "설정(&S)", "cmdSecurity", false},
                         {"단말기 초기화 상태로 전환", "-> 장비를 공장 출시 상태로 초기화 합니다.", "설정(&I)", "cmdInit", true}};
    QPushButton *buttons[3];
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spDevice);
    for (int i = 0; i < 3; ++i) {
        auto *frame = new QGroupBox(this);
        auto *grid = new QGridLayout(frame);
        chkOPtion[i] = new QCheckBox(QString::fromUtf8(rows[i].check), frame);
        chkOPtion[i]->setObjectName(QStringLiteral("chkOPtion%1").arg(i));
        auto *note = new QLabel(QString::fromUtf8(rows[i].note), frame);
        if (rows[i].red)
            note->setStyleSheet(QStringLiteral("color: red;"));
        buttons[i] = new QPushButton(QString::fromUtf8(rows[i].button), frame);
        buttons[i]->setObjectName(QString::fromLatin1(rows[i].name));
        // A push button inside a QDialog is autoDefault unless told otherwise, so Enter could
        // press one of these settings.
        buttons[i]->setAutoDefault(false);
        grid->addWidget(chkOPtion[i], 0, 0);
        grid->addWidget(buttons[i], 0, 1, 2, 1);
        grid->addWidget(note, 1, 0);
        layout->addWidget(frame);
    }
    cmdTime = buttons[0];
    cmdSecurity = buttons[1];
    cmdInit = buttons[2];
    connect(cmdTime, &QPushButton::clicked, this, &frmLOption::cmdTime_Click);
    connect(cmdSecurity, &QPushButton::clicked, this, &frmLOption::cmdSecurity_Click);
    connect(cmdInit, &QPushButton::clicked, this, &frmLOption::cmdInit_Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    const auto tick = [this] {
        lblTime->setText(QStringLiteral("서버시간 : ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy년MM월dd일 hh:mm:ss")));
    };
    connect(Timer1, &QTimer::timeout, this, tick);
    Timer1->start();
    // Called once directly, or the sample time in the label would stay until the first timeout a
    // second later.
    tick();
    // Comes last because it writes to the group box and the check boxes created above.
    GetInitDevice();
}

frmLOption::~frmLOption()
{
    Timer1->stop();
    modDevice30::CloseTerminal();
}

void frmLOption::GetInitDevice()
{
    // The title and m_unit are set when both opens succeed; otherwise m_unit stays empty.
    if (term30ui::OpenTerminal(false) && term30ui::OpenTerminal(true)) {
        spDevice->setTitle(modDevice30::GetTerminalTime());
        m_unit = modDevice30::GetUnitId();
    }
    std::int32_t first = 0, second = 0;
    const int answer = term30::link().option(first, second);
    if (answer == term30::Done) {
        // Any value but 0 shows as on.
        chkOPtion[1]->setChecked(first != 0);
        // setOption sends both words together, so this one is kept to go back unchanged beside the
        // first.
        m_secondWord = second;
    } else if (answer == term30::NoLink) {
        term30ui::WarnNoLink(windowTitle());
    }
}

// The link stays open while the dialog is, and the cable may have moved to another terminal
// since the dialog read its clock and options: each setting goes to that terminal or to none.
bool frmLOption::SameTerminal()
{
    const modDevice_30_1::UnitOnLink found = modDevice30::CheckUnitOnLink(m_unit);
    if (found.same)
        return true;
    // Two refusals are told apart: the unit number could not be read, or it was read and differs,
    // in which case the message names both numbers.
    if (!found.read)
        term30ui::WarnNoLink(windowTitle());
    else
        platform::ui::prompter().message(
            modDevice_30_1::OtherUnitText(m_unit, found.reported,
                                          QStringLiteral("단말기를 설정하지 않았습니다. 이 창을 닫고 다시 열어 연결된 "
                                                         "단말기를 확인 하십시오. ")),
            platform::ui::MessageIcon::Warning, windowTitle());
    return false;
}

void frmLOption::cmdTime_Click()
{
    if (!chkOPtion[0]->isChecked())
        return;
    if (!modError::AskYesNo(chkOPtion[0]->text() + QStringLiteral("을 설정 하시겠습니까? "), 2))
        return;
    if (!SameTerminal())
        return;
    // The time is taken after the question and the terminal check, so a user who waits before
    // answering does not make the terminal's clock late.
    const int answer = term30::link().setTime(QDateTime::currentDateTime());
    // Success clears the tick, and a further press then does nothing until the box is ticked
    // again.
    if (answer == term30::Done)
        chkOPtion[0]->setChecked(false);
    else if (answer == term30::NoLink)
        term30ui::WarnNoLink(windowTitle());
}

void frmLOption::cmdSecurity_Click()
{
    // No tick is demanded first, because here the tick is the value itself: clearing it and
    // pressing the button switches the option off.
    if (!modError::AskYesNo(chkOPtion[1]->text() + QStringLiteral("을 설정 하시겠습니까? "), 2))
        return;
    // Without the word read at opening the other option could be overwritten: refuse.
    if (!m_secondWord) {
        term30ui::WarnNoLink(windowTitle());
        return;
    }
    if (!SameTerminal())
        return;
    // The first word goes out as 1 or 0 whatever was read: a word of 5 shows as ticked at opening
    // and is sent back as 1.
    if (term30::link().setOption(chkOPtion[1]->isChecked() ? 1 : 0, *m_secondWord) == term30::NoLink)
        term30ui::WarnNoLink(windowTitle());
}

void frmLOption::cmdInit_Click()
{
    // Erasing takes two deliberate acts, the tick and then a Yes to the question.
    if (!chkOPtion[2]->isChecked())
        return;
    if (!modError::AskYesNo(QStringLiteral("단말기 정보를 삭제시 단말기에 저장된 정보가 삭제 됩니다.\n"
                                           "신규정보가 있을 경우, 사용자 동기화 또는 로그를 동기화 하십시오.\n\n") +
                                chkOPtion[2]->text() + QStringLiteral("을 설정 하시겠습니까? "),
                            2))
        return;
    // Checked after the question, since the cable could be moved while the message is open.
    if (!SameTerminal())
        return;
    if (term30::link().initDevice() == term30::NoLink)
        term30ui::WarnNoLink(windowTitle());
    term30::link().initDevice();
}

} // namespace term30ui
