/*
 * Lets the user view and change the PC scanner's settings, which live in modScanner and not in the
 * dialog. The constructor builds the boxes and loads the settings for the current device code;
 * each show then copies them into the boxes. Confirming works on a copy, which goes back through
 * SaveScannerSettings only after the three typed numbers have passed CheckNumbers. Cancelling just
 * rejects the dialog, so edits in the boxes never reach the settings.
 */
#include "enrol/frame/ui/frmDeviceOpt_10.h"

#include "core/modMain.h"
#include "enrol/frame/modScanner.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmDeviceOpt_10::frmDeviceOpt_10(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceOpt_10"));
    setWindowTitle(QStringLiteral("단말기 환경설정"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cmbFAR = new QComboBox(this);
    named(cmbFAR, "cmbFAR");
    // The combo keeps the order of FarChoices, so a combo index is also an index into that list.
    // The handler below and the saved far position both depend on this.
    for (const auto &choice : modScanner::FarChoices)
        cmbFAR->addItem(QString::fromLatin1(choice.text));
    txtThreshold = new QLineEdit(this);
    named(txtThreshold, "txtThreshold");
    txtDPI = new QLineEdit(this);
    named(txtDPI, "txtDPI");
    txtMin = new QLineEdit(this);
    named(txtMin, "txtMin");
    chkDuplicates = new QCheckBox(QStringLiteral("중복확인"), this);
    named(chkDuplicates, "chkDuplicates");
    chkMinutiaes = new QCheckBox(QStringLiteral("Show minutiaes"), this);
    named(chkMinutiaes, "chkMinutiaes");
    chkSingularPoints = new QCheckBox(QStringLiteral("Show singular points"), this);
    named(chkSingularPoints, "chkSingularPoints");
    chkBlockedOrientations = new QCheckBox(QStringLiteral("Show blocked orientations"), this);
    named(chkBlockedOrientations, "chkBlockedOrientations");
    cmdOK = new QPushButton(QStringLiteral("설정"), this);
    named(cmdOK, "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    named(cmdCancel, "cmdCancel");

    auto *device = new QGroupBox(QStringLiteral("단말기 설정"), this);
    auto *deviceForm = new QFormLayout(device);
    deviceForm->addRow(platform::ui::captionFor(cmbFAR, QStringLiteral("FAR:"), device), cmbFAR);
    deviceForm->addRow(platform::ui::captionFor(txtThreshold, QStringLiteral("Threshold:"), device), txtThreshold);
    deviceForm->addRow(platform::ui::captionFor(txtDPI, QStringLiteral("Image DPI:"), device), txtDPI);
    auto *finger = new QGroupBox(QStringLiteral("지문 설정"), this);
    auto *fingerForm = new QFormLayout(finger);
    fingerForm->addRow(platform::ui::captionFor(txtMin, QStringLiteral("Minimal Minutia Count:"), finger), txtMin);
    fingerForm->addRow(chkDuplicates);
    auto *binary = new QGroupBox(QStringLiteral("바이너리 이미지 설정"), this);
    auto *binaryBox = new QVBoxLayout(binary);
    for (QCheckBox *c : {chkMinutiaes, chkSingularPoints, chkBlockedOrientations})
        binaryBox->addWidget(c);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(device);
    layout->addWidget(finger);
    layout->addWidget(binary);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it cannot be resized and follows the layout if
    // the contents change.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes from a choice by the user, not from setCurrentIndex. Filling the
    // combo in showEvent therefore leaves a stored threshold alone, even one that differs from the
    // value belonging to the choice.
    connect(cmbFAR, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(modScanner::FarChoices.size()))
            txtThreshold->setText(QString::number(modScanner::FarChoices[std::size_t(index)].threshold));
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmDeviceOpt_10::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to happen before the first show, because showEvent reads whatever ScannerSettings holds.
    modScanner::LoadScannerSettings(modMain::DeviceCode);
}

// Refills every box from the settings, so edits left over from a cancelled use are gone when the
// same dialog is shown again.
void frmDeviceOpt_10::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const modScanner::Settings &s = modScanner::ScannerSettings();
    // A stored position outside the list shows the default choice.
    cmbFAR->setCurrentIndex(s.far >= 0 && s.far < cmbFAR->count() ? s.far : 1);
    // Taken from the stored number and not from the selected choice, so a threshold typed by hand
    // is shown as it was saved.
    txtThreshold->setText(QString::number(s.threshold));
    txtDPI->setText(QString::number(s.imageDPI));
    txtMin->setText(QString::number(s.minMinutiaCount));
    chkMinutiaes->setChecked(s.showMinutiaes);
    chkSingularPoints->setChecked(s.showSingularPoints);
    chkBlockedOrientations->setChecked(s.showBlockedOrientations);
    chkDuplicates->setChecked(s.searchForDuplicates);
}

void frmDeviceOpt_10::cmdOK_Click()
{
    // A copy, so leaving after a refusal changes nothing, and any setting without a box here keeps
    // its value. The three typed numbers can only enter s through CheckNumbers; no later line
    // copies them.
    modScanner::Settings s = modScanner::ScannerSettings();
    if (const auto refusal = modScanner::CheckNumbers(txtThreshold->text(), txtDPI->text(), txtMin->text(), s)) {
        platform::ui::prompter().message(refusal->message, platform::ui::MessageIcon::None, platform::ui::messageTitle());
        // Must keep the order in which the texts are passed to CheckNumbers, because refusal->box
        // is used as the index: 0 is the threshold, 1 the DPI, 2 the minutia count.
        QLineEdit *boxes[] = {txtThreshold, txtDPI, txtMin};
        boxes[refusal->box]->setFocus();
        return;
    }
    // If the stored position was outside the list, showEvent selected 1, and confirming without
    // another choice now stores that 1.
    s.far = cmbFAR->currentIndex();
    s.showMinutiaes = chkMinutiaes->isChecked();
    s.showSingularPoints = chkSingularPoints->isChecked();
    s.showBlockedOrientations = chkBlockedOrientations->isChecked();
    s.searchForDuplicates = chkDuplicates->isChecked();
    // A failed write only brings a warning. The dialog still closes as accepted, since the
    // settings hold for the current run.
    if (!modScanner::SaveScannerSettings(s))
        platform::ui::prompter().message(QStringLiteral("설정 파일에 쓸 수 없습니다. 설정은 이번 실행 동안만 적용됩니다."),
                                         platform::ui::MessageIcon::Warning, platform::ui::messageTitle());
    accept();
}
