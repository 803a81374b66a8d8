/*
 * Shows the options of one terminal and writes the shown options to the ticked ones. Activating a
 * grid row leads to GetDeviceInfo, which reads that terminal into the controls; the save button
 * leads to SetDeviceInfo, which takes one set of values from shownOptions, writes it terminal by
 * terminal and refills the list. GetDeviceInfo and shownOptions translate between stored codes and
 * control positions in opposite directions, so a change to one needs the same change in the other.
 * reset changes the controls alone and sends nothing.
 */
#include "enrol/network/ui/frmDeviceOpt_50.h"

#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "enrol/network/ui/stepField.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/ui/nodeGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

namespace o = portico::option;

// Widgets and connections are made first and the trapped block at the end fills them, because
// reset and NodeReload use the controls without testing for null.
frmDeviceOpt_50::frmDeviceOpt_50(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceOpt_50"));
    setWindowTitle(QStringLiteral("옵션 설정"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    chkAll = new QCheckBox(QStringLiteral("전체 선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    chkOpt = new QCheckBox(QStringLiteral("옵션설정"), this);
    chkOpt->setObjectName(QStringLiteral("chkOpt"));
    frm1 = new QGroupBox(this);
    frm1->setObjectName(QStringLiteral("frm1"));
    // The position here is the meaning of the chkList index: 0 warning beep, 1 voice guide, 2 log
    // saving, 3 RF card, 4 function keys. GetDeviceInfo and shownOptions rely on the same order.
    const char *checks[] = {"경고음 사용", "음성안내 사용", "로그저장 사용", "RF카드 사용", "기능키 사용"};
    for (int i = 0; i < 5; ++i) {
        chkList[i] = new QCheckBox(QString::fromUtf8(checks[i]), frm1);
        chkList[i]->setObjectName(QStringLiteral("chkList_%1").arg(i));
    }
    // Make fills in txtLimit[i] and VsLimit[i], which the layout code below already uses, so it
    // has to run before it.
    for (int i = 0; i < 3; ++i)
        stepField::Make(frm1, QStringLiteral("txtLimit_%1").arg(i), QStringLiteral("VsLimit_%1").arg(i), txtLimit[i], VsLimit[i]);
    cmbMode = new QComboBox(frm1);
    cmbMode->setObjectName(QStringLiteral("cmbMode"));
    // Item order is part of the stored format: the index plus 2 is written, so terminal
    // authentication is 2 and server authentication is 3.
    cmbMode->addItems({QStringLiteral("단말기인증"), QStringLiteral("서버  인증")});
    cmbSelect = new QComboBox(frm1);
    cmbSelect->setObjectName(QStringLiteral("cmbSelect"));
    // Stored as index plus 1: English is 1, Korean is 2. A new language belongs at the end, or the
    // existing codes shift.
    cmbSelect->addItems({QStringLiteral("영어"), QStringLiteral("한국어")});
    cmbType = new QComboBox(frm1);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    // Also stored as index plus 1, so no encryption is 1 and DES is 2.
    cmbType->addItems({QStringLiteral("암호화 않함"), QStringLiteral("DES")});
    cmdSave = new QPushButton(QStringLiteral("적용(A)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdMode = new QPushButton(QStringLiteral("초기화(I)"), this);
    cmdMode->setObjectName(QStringLiteral("cmdMode"));
    cmdExt = new QPushButton(QStringLiteral("닫 기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));

    auto *frame = new QGridLayout(frm1);
    for (int i = 0; i < 5; ++i)
        frame->addWidget(chkList[i], i, 0);
    const char *limits[] = {"문열림 시간(초):", "문열림 경고(초):", "통신시간 제한(초):"};
    for (int i = 0; i < 3; ++i) {
        frame->addWidget(platform::ui::captionFor(txtLimit[i], QString::fromUtf8(limits[i]), frm1), i, 1);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(txtLimit[i]);
        pair->addWidget(VsLimit[i]);
        pair->addStretch();
        frame->addLayout(pair, i, 2);
    }
    frame->addWidget(platform::ui::captionFor(cmbMode, QStringLiteral("인증 모드:"), frm1), 3, 1);
    frame->addWidget(cmbMode, 3, 2);
    frame->addWidget(platform::ui::captionFor(cmbSelect, QStringLiteral("언어 선택:"), frm1), 4, 1);
    frame->addWidget(cmbSelect, 4, 2);
    frame->addWidget(platform::ui::captionFor(cmbType, QStringLiteral("암호화 방식:"), frm1), 5, 1);
    frame->addWidget(cmbType, 5, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdSave, cmdMode, cmdExt}) {
        // Push buttons in a QDialog are auto-default, and Enter in one of the number fields would
        // then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkAll);
    layout->addWidget(fpSpread1, 1);
    layout->addWidget(chkOpt);
    layout->addWidget(frm1);
    layout->addLayout(buttons);
    resize(560, 560);

    nodeGrid::ToggleOnClick(fpSpread1, {1}, chkAll);
    nodeGrid::LoadOnActivate(fpSpread1, [this](int nodeId) { GetDeviceInfo(nodeId); }, chkAll);
    // Disabling the group box disables every control inside it. GetDeviceInfo uses this too: a
    // failed read unticks chkOpt and so greys the options.
    connect(chkOpt, &QCheckBox::toggled, frm1, &QWidget::setEnabled);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { SetDeviceInfo(); });
        // Takes off the wait cursor if an error left SetDeviceInfo before its own restore. After a
        // normal run no override cursor remains from it, and Qt ignores the extra call.
        QApplication::restoreOverrideCursor();
    });
    connect(cmdMode, &QPushButton::clicked, this, [this] { reset(true); });
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);

    modError::Trap([this] {
        nodeGrid::Init(fpSpread1, nodeGrid::Layout::CheckList, true);
        reset(false);
        NodeReload();
    });
    // A new check box is unticked, and toggled fires on changes only, so the group's state at
    // opening is set here and not derived from chkOpt.
    frm1->setEnabled(true);
}

// serverAuth is the one difference between the two uses: opening the window selects terminal
// authentication, the reset button selects server authentication.
void frmDeviceOpt_50::reset(bool serverAuth)
{
    for (int i = 0; i < 5; ++i)
        chkList[i]->setChecked(i < 3);
    // In seconds, in the order of txtLimit: door open time 5, door open warning 10, communication
    // limit 5.
    const int limits[] = {5, 10, 5};
    for (int i = 0; i < 3; ++i) {
        VsLimit[i]->setValue(limits[i]);
        // Written directly because a scroll bar already at the value sends no change signal, and
        // the text is what shownOptions reads.
        txtLimit[i]->setText(QString::number(limits[i]));
    }
    cmbMode->setCurrentIndex(serverAuth ? 1 : 0);
    cmbSelect->setCurrentIndex(1);
    cmbType->setCurrentIndex(1);
}

void frmDeviceOpt_50::NodeReload()
{
    nodeGrid::Fill(fpSpread1, nodeGrid::Layout::CheckList, modNode::StatusTexts::Options, windowTitle(), chkAll);
}

// An id of zero or less names no terminal and leaves the controls as they are.
void frmDeviceOpt_50::GetDeviceInfo(int nodeId)
{
    if (nodeId <= 0)
        return;
    const std::optional<portico::NodeValues> read = nodeGrid::ReadSettings(nodeId, portico::NodePart::Options, windowTitle());
    // The controls keep the values shown before, so saving is blocked until a later read succeeds;
    // otherwise one terminal's options could be taken for another's.
    if (!read) {
        chkOpt->setChecked(false);
        cmdSave->setEnabled(false);
        return;
    }
    const portico::NodeValues &values = *read;
    chkOpt->setChecked(true);
    const QString flags[] = {o::WarningBeep, o::VoiceGuide, o::LogSaving, o::RfCard};
    for (int i = 0; i < 4; ++i)
        chkList[i]->setChecked(values.value(flags[i]) == 1);
    // Off is written as 2 for this option, not 0. Comparing with 1 clears the box for either.
    chkList[4]->setChecked(values.value(o::FunctionKeys) == 1);
    const QString limits[] = {o::DoorOpenTime, o::DoorOpenWarning, o::CommTimeLimit};
    for (int i = 0; i < 3; ++i) {
        // The bar limits the value to its own range, while the text is made from the value that
        // was read.
        VsLimit[i]->setValue(values.value(limits[i]));
        txtLimit[i]->setText(QString::number(values.value(limits[i])));
    }
    // Undoes the offsets of shownOptions: a stored mode of 3 gives index 1, server authentication;
    // a stored language of 2 gives index 1, Korean.
    cmbMode->setCurrentIndex(values.value(o::AuthMode) - 2);
    cmbSelect->setCurrentIndex(values.value(o::Language) - 1);
    cmbType->setCurrentIndex(values.value(o::Encryption) - 1);
    cmdSave->setEnabled(true);
}

portico::NodeValues frmDeviceOpt_50::shownOptions() const
{
    portico::NodeValues v;
    v.insert(o::WarningBeep, chkList[0]->isChecked() ? 1 : 0);
    v.insert(o::VoiceGuide, chkList[1]->isChecked() ? 1 : 0);
    v.insert(o::LogSaving, chkList[2]->isChecked() ? 1 : 0);
    v.insert(o::RfCard, chkList[3]->isChecked() ? 1 : 0);
    // The function keys use 1 and 2, unlike the four flags above, which use 1 and 0.
    v.insert(o::FunctionKeys, chkList[4]->isChecked() ? 1 : 2);
    // toInt gives 0 for an empty or non-numeric field, so such a limit goes out as 0.
    v.insert(o::DoorOpenTime, txtLimit[0]->text().toInt());
    v.insert(o::DoorOpenWarning, txtLimit[1]->text().toInt());
    v.insert(o::CommTimeLimit, txtLimit[2]->text().toInt());
    v.insert(o::AuthMode, cmbMode->currentIndex() + 2);
    v.insert(o::Language, cmbSelect->currentIndex() + 1);
    v.insert(o::Encryption, cmbType->currentIndex() + 1);
    return v;
}

void frmDeviceOpt_50::SetDeviceInfo()
{
    // n is kept as the total for the partial result message; zero or less ends the save before the
    // question is asked.
    const int n = modTransper_Att::CountCheckedRows(fpSpread1, 1, fpSpread1, windowTitle());
    if (n <= 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 단말기 정보를 적용 하시겠습니까? "), 1))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read once before the loop, so all ticked terminals get the same values.
    const portico::NodeValues options = shownOptions();
    QStringList failed;
    // One terminal per call, so a failure can be pinned to its label and the rest are still tried.
    // Any result other than 1 counts as failed.
    for (int id : nodeGrid::TickedNodes(fpSpread1))
        if (modNode::WriteNodeSettings(modDevice_50_1::server(), {id}, portico::NodePart::Options, options) != 1)
            failed << nodeGrid::NodeLabel(fpSpread1, id);
    // Restored before the message, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    // With 5 ticked and 2 failed, the text is built from 3 applied out of 5 and the two labels.
    // Full success shows no message here.
    if (!failed.isEmpty())
        platform::ui::prompter().message(
            modNode::PartialResultText(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. "),
                                       n - int(failed.size()), n, modNode::NodesNotAppliedLabel, failed),
            platform::ui::MessageIcon::Information, windowTitle());
    NodeReload();
}
