/*
 * Shows the fingerprint sensor settings of one terminal and writes the shown settings to the
 * ticked ones. Activating a row runs GetDeviceInfo, which loads the controls and decides whether
 * saving is enabled; SetDeviceInfo then walks the ticked rows, sends each terminal the values from
 * shownSettings, reports failures and refills the list. The controls are the sole store of the
 * settings between reading and writing, so whatever they show at that moment is what gets sent.
 */
#include "enrol/network/ui/frmDeviceOpt_51.h"

#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "porticowindows/ui/reconnect.h"
#include "enrol/network/ui/stepField.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/ui/nodeGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStringList>
#include <QVBoxLayout>

namespace s = portico::sensor;

// Builds the controls, connects them and fills them last. The slider connections exist before
// reset runs, so its values already reach the labels.
frmDeviceOpt_51::frmDeviceOpt_51(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceOpt_51"));
    setWindowTitle(QStringLiteral("지문인식기 설정"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    chkAll = new QCheckBox(QStringLiteral("전체 선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));

    auto *sensor = new QGroupBox(QStringLiteral("지문 센서 옵션"), this);
    auto *sensorGrid = new QGridLayout(sensor);
    const char *sliders[] = {"밝기:", "명암:", "게인:"};
    // Upper ends of brightness, contrast and gain. The slider limits what it is given, so a gain
    // of 9 would be shown, and later saved, as 8.
    const int maxima[] = {100, 100, 8};
    for (int i = 0; i < 3; ++i) {
        sld[i] = new QSlider(Qt::Horizontal, sensor);
        sld[i]->setObjectName(QStringLiteral("sld_%1").arg(i));
        sld[i]->setRange(0, maxima[i]);
        // This text stands until the first value arrives; reset replaces it while the window is
        // still being constructed.
        lvlSet[i] = new QLabel(QStringLiteral("50"), sensor);
        lvlSet[i]->setObjectName(QStringLiteral("lvlSet_%1").arg(i));
        sensorGrid->addWidget(platform::ui::captionFor(sld[i], QString::fromUtf8(sliders[i]), sensor), i, 0);
        sensorGrid->addWidget(sld[i], i, 1);
        sensorGrid->addWidget(new QLabel(i == 1 ? QStringLiteral("설정값: ") : QStringLiteral("설정값:"), sensor), i, 2);
        sensorGrid->addWidget(lvlSet[i], i, 3);
        QLabel *value = lvlSet[i];
        // The lambda holds its own copy of the label pointer, not the loop variable. Naming the
        // label as context ends the connection when the label is destroyed.
        connect(sld[i], &QSlider::valueChanged, value, [value](int v) { value->setText(QString::number(v)); });
    }
    auto *security = new QGroupBox(QStringLiteral("보안 등급 설정"), this);
    auto *securityGrid = new QGridLayout(security);
    auto *other = new QGroupBox(QStringLiteral("기타 설정"), this);
    auto *otherGrid = new QGridLayout(other);
    const char *limits[] = {"1:1 보안 등급:", "1:N 보안 등급:", "지문 입력 제한 시간(초):"};
    for (int i = 0; i < 3; ++i) {
        // The two security levels (0 and 1) go into the security box and the input time limit (2)
        // into the other box, yet all three share one pair of arrays.
        QWidget *frame = i < 2 ? security : other;
        QGridLayout *grid = i < 2 ? securityGrid : otherGrid;
        stepField::Make(frame, QStringLiteral("txtLimit_%1").arg(i), QStringLiteral("VsLimit_%1").arg(i), txtLimit[i], VsLimit[i]);
        grid->addWidget(platform::ui::captionFor(txtLimit[i], QString::fromUtf8(limits[i]), frame), i, 0);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(txtLimit[i]);
        pair->addWidget(VsLimit[i]);
        pair->addStretch();
        grid->addLayout(pair, i, 1);
    }
    chkFinger = new QCheckBox(QStringLiteral("잔류 지문 검사 사용"), other);
    chkFinger->setObjectName(QStringLiteral("chkFinger"));
    // Row 2 of this grid holds the time limit, so the check box goes to row 3 and spans the
    // caption and value columns.
    otherGrid->addWidget(chkFinger, 3, 0, 1, 2);
    cmdSave = new QPushButton(QStringLiteral("적 용(A)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdMode = new QPushButton(QStringLiteral("초기화(I)"), this);
    cmdMode->setObjectName(QStringLiteral("cmdMode"));
    cmdExt = new QPushButton(QStringLiteral("닫 기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));

    auto *right = new QVBoxLayout;
    right->addWidget(security);
    right->addWidget(other);
    auto *settings = new QHBoxLayout;
    settings->addWidget(sensor, 1);
    settings->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdSave, cmdMode, cmdExt}) {
        // Keeps Enter in a number field from pressing a button, as auto-default buttons in a
        // QDialog would.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkAll);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(settings);
    layout->addLayout(buttons);
    resize(640, 520);

    nodeGrid::ToggleOnClick(fpSpread1, {1}, chkAll);
    nodeGrid::LoadOnActivate(fpSpread1, [this](int nodeId) { GetDeviceInfo(nodeId); }, chkAll);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { SetDeviceInfo(); });
        QApplication::restoreOverrideCursor();
    });
    // Resets the controls only; the terminals keep their settings until the user saves.
    connect(cmdMode, &QPushButton::clicked, this, &frmDeviceOpt_51::reset);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);

    modError::Trap([this] {
        // The pointer form may give null, in which case the check is skipped. A broken link is
        // handled before NodeReload, so that the list is asked for after the user has had the
        // chance to reconnect.
        portico::Client *server = modDevice_50_1::Server();
        if (server && server->lastError() == portico::ErrLinkBroken)
            modDevice_50_1::ReconnectServerPrompt(server->lastError());
        nodeGrid::Init(fpSpread1, nodeGrid::Layout::CheckList, true);
        reset();
        NodeReload();
    });
}

void frmDeviceOpt_51::reset()
{
    // Brightness 40, contrast 20, gain 2, each within its slider's range.
    const int sliders[] = {40, 20, 2};
    for (int i = 0; i < 3; ++i) {
        sld[i]->setValue(sliders[i]);
        // A slider already at the value emits no valueChanged, so the label is set here as well.
        lvlSet[i]->setText(QString::number(sliders[i]));
    }
    // 1:1 level 5, 1:N level 8, input time limit 5 seconds, in the order of txtLimit.
    const int limits[] = {5, 8, 5};
    for (int i = 0; i < 3; ++i) {
        VsLimit[i]->setValue(limits[i]);
        txtLimit[i]->setText(QString::number(limits[i]));
    }
    chkFinger->setChecked(true);
}

void frmDeviceOpt_51::NodeReload()
{
    nodeGrid::Fill(fpSpread1, nodeGrid::Layout::CheckList, modNode::StatusTexts::Options, windowTitle(), chkAll);
}

// Ids of zero or less are ignored and leave both the controls and the save button unchanged.
void frmDeviceOpt_51::GetDeviceInfo(int nodeId)
{
    if (nodeId <= 0)
        return;
    const std::optional<portico::NodeValues> read = nodeGrid::ReadSettings(nodeId, portico::NodePart::Sensor, windowTitle());
    // The old values stay visible after a failed read, so saving is switched off until some
    // terminal has been read successfully.
    if (!read) {
        cmdSave->setEnabled(false);
        return;
    }
    const portico::NodeValues &values = *read;
    // The value labels need no code here: they follow the sliders through valueChanged.
    sld[0]->setValue(values.value(s::Brightness));
    sld[1]->setValue(values.value(s::Contrast));
    sld[2]->setValue(values.value(s::Gain));
    // Same order as txtLimit, and the same keys that shownSettings writes from indexes 0 to 2.
    const QString limits[] = {s::Level11, s::Level1N, s::FingerTimeout};
    for (int i = 0; i < 3; ++i) {
        txtLimit[i]->setText(QString::number(values.value(limits[i])));
        VsLimit[i]->setValue(values.value(limits[i]));
    }
    chkFinger->setChecked(values.value(s::ResidualCheck) == 1);
    cmdSave->setEnabled(true);
}

// The counterpart of GetDeviceInfo. Sliders and limits are passed as plain numbers without an
// offset, and the residual check is 1 or 0.
portico::NodeValues frmDeviceOpt_51::shownSettings() const
{
    portico::NodeValues v;
    v.insert(s::Brightness, sld[0]->value());
    v.insert(s::Contrast, sld[1]->value());
    v.insert(s::Gain, sld[2]->value());
    // The text field counts, not the scroll bar beside it; an empty or non-numeric text becomes 0.
    v.insert(s::Level11, txtLimit[0]->text().toInt());
    v.insert(s::Level1N, txtLimit[1]->text().toInt());
    v.insert(s::FingerTimeout, txtLimit[2]->text().toInt());
    v.insert(s::ResidualCheck, chkFinger->isChecked() ? 1 : 0);
    return v;
}

void frmDeviceOpt_51::SetDeviceInfo()
{
    // Ends here when nothing is ticked. The count is used again below as the total of the partial
    // result.
    const int n = modTransper_Att::CountCheckedRows(fpSpread1, 1, fpSpread1, windowTitle());
    if (n <= 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 단말기 지문정보를 적용 하시겠습니까? "), 1))
        return;
    portico::Client &server = modDevice_50_1::server();
    QStringList failed;
    // Data rows are numbered from 1. Column 1 holds the tick as "1", column 2 the terminal id and
    // column 3 the name used in the message.
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (fpSpread1->text(1, row) != QLatin1String("1"))
            continue;
        const int id = fpSpread1->text(2, row).toInt();
        // A result of 1 is success and moves on to the next row; anything else falls through to
        // the reporting below, and the loop still continues.
        if (modNode::WriteNodeSettings(server, {id}, portico::NodePart::Sensor, shownSettings()) == 1)
            continue;
        failed << nodeGrid::NodeLabel(fpSpread1, id);
        // Shown at once for each failure, because lastError describes the client's latest call and
        // the next write would replace it. The form is name[id] text [code].
        platform::ui::prompter().message(QStringLiteral("%1[%2] %3 [%4]")
                                             .arg(fpSpread1->text(3, row))
                                             .arg(id)
                                             .arg(server.lastErrorText())
                                             .arg(server.lastError()),
                                         platform::ui::MessageIcon::Information, windowTitle());
    }
    // Comes in addition to the single messages: with 4 ticked and 1 failed it is given 3 out of 4
    // and the failed label.
    if (!failed.isEmpty())
        platform::ui::prompter().message(
            modNode::PartialResultText(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. "),
                                       n - int(failed.size()), n, modNode::NodesNotAppliedLabel, failed),
            platform::ui::MessageIcon::Information, windowTitle());
    // Runs after partial failures too. It has to follow the loop, which reads ticks, ids and names
    // from the grid being refilled.
    NodeReload();
}
