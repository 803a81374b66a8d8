/*
 * Reads the number of the connected terminal when the dialog opens, then writes a number into it
 * and records it in the register. load() leaves two facts for save(): m_unit, the number reported
 * at opening, and m_tag, which is filled only if that number is registered. save() uses m_tag to
 * tell a rename from a new registration, and m_unit to make sure the same terminal is still on the
 * link. The terminal is numbered first and registered second.
 */
#include "desk/terminals/ui/frmLDeviceSet_30.h"

#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "terminals/modDevice_30_1.h"
#include "terminals/modTerminalRegister.h"
#include "desk/terminals/ui/terminalLink.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString kLDeviceSet30Caption = QStringLiteral("장비번호 설정");
// What a save refused on another terminal than the one read at opening did not do.
const QString kNotNumberedRest = QStringLiteral(
    "장비번호를 설정하지 않았습니다. 이 창을 닫고 장비설정..을 다시 눌러 연결된 단말기를 확인 하십시오. ");
}

frmLDeviceSet_30::frmLDeviceSet_30(int kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("frmLDeviceSet_30"));
    setWindowTitle(kLDeviceSet30Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    load();
}

void frmLDeviceSet_30::buildUi()
{
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(15);
    // Digits only, and at most 15 of them. The pattern also accepts an empty box, so save() checks
    // for that itself, and ParseUnitNumber() decides the range.
    txtSearch1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtSearch1));
    txtSearch2 = new QLineEdit(this);
    txtSearch2->setObjectName(QStringLiteral("txtSearch2"));
    txtSearch2->setMaxLength(30);
    cmdSave = new QPushButton(QStringLiteral("설정(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(txtSearch1, QStringLiteral("고유번호:"), this), txtSearch1);
    form->addRow(platform::ui::captionFor(txtSearch2, QStringLiteral("장비이름:"), this), txtSearch2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    setMinimumWidth(320);
    platform::ui::installInputBehaviour(this);
    // Enter in the name box saves.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        cmdSave->setDefault(now == txtSearch2);
    });
}

void frmLDeviceSet_30::load()
{
    modError::Trap([this] {
        // Without a terminal there is nothing to number, so saving is switched off and the boxes
        // stay empty.
        if (!modDevice_30_1::OpenTerminal()) {
            cmdSave->setEnabled(false);
            return;
        }
        desk::terminals::TerminalLinkGuard link;
        const QString number = modDevice_30_1::GetUnitId();
        // Stored before the test for an empty number, so that save() can compare against "reported
        // none" as well.
        m_unit = number;
        txtSearch1->setText(number);
        if (number.isEmpty())
            return;
        // A known number brings its name along and is locked, leaving the name to edit. An unknown
        // number stays editable with m_tag empty, which makes save() treat the terminal as new.
        if (const auto name = modTerminalRegister::RegisteredName(number)) {
            txtSearch2->setText(*name);
            m_tag = number;
            txtSearch1->setReadOnly(true);
        }
    });
}

void frmLDeviceSet_30::notice(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, kLDeviceSet30Caption);
}

void frmLDeviceSet_30::save()
{
    if (!modUtil::CheckRequiredText(txtSearch1, QStringLiteral("고유번호"))
        || !modUtil::CheckRequiredText(txtSearch2, QStringLiteral("장비이름")))
        return;
    const auto number = modTerminalRegister::ParseUnitNumber(txtSearch1->text());
    if (!number) {
        notice(modTerminalRegister::UnitNumberRangeText);
        txtSearch1->setFocus();
        return;
    }
    bool taken = false;
    bool kindFull = false;
    if (!modError::Trap([&] {
            // Both tests apply to a new terminal only; a registered one would find its own number
            // taken. QString::number() yields the number without leading zeros for the lookup. The
            // -1 stands where the device list passes a terminal's current kind, which a new one
            // doesn't have.
            taken = m_tag.isEmpty() && modTerminalRegister::RegisteredName(QString::number(*number));
            kindFull = m_tag.isEmpty() && !modTerminalRegister::MayTakeKind(m_kind, -1);
        }))
        return;
    if (taken) {
        notice(QStringLiteral("이미 존재하는 단말기 번호입니다. 다시 확인 하십시오. "));
        return;
    }
    if (kindFull) {
        notice(modTerminalRegister::KindFullText(modTerminalRegister::KindName(m_kind)));
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("단말기 고유번호를 설정 하시겠습니까? "), 2))
        return;
    // A return in here leaves the lambda, not just a branch, so every early exit keeps the dialog
    // open for another try. The link is opened anew because the one from load() was guarded only
    // within that call.
    modError::Trap([&] {
        if (!desk::terminals::OpenTerminalWithWarning())
            return;
        desk::terminals::TerminalLinkGuard link;
        // The number and the name go to the terminal read at opening, and to no other the cable
        // leads to by now. One that can't tell its number takes none, as one that refuses it.
        const modDevice_30_1::UnitOnLink found = modDevice_30_1::CheckUnitOnLink(m_unit);
        if (!found.read)
            return;
        if (!found.same) {
            notice(modDevice_30_1::OtherUnitText(m_unit, found.reported, kNotNumberedRest));
            return;
        }
        // The register is touched only after the terminal took the number. The cast keeps the
        // value only while the range of ParseUnitNumber() fits 32 bits, so the two must change
        // together.
        if (!modDevice_30_1::SetUnitId(std::int32_t(*number)))
            return;
        if (!modTerminalRegister::RegisterNumberedUnit(m_tag, *number, txtSearch2->text(), m_kind)) {
            notice(modTerminalRegister::KindFullText(modTerminalRegister::KindName(m_kind)));
            return;
        }
        // Emitted before accept(), so directly connected receivers run while the dialog is still
        // open.
        emit numberSaved(*number);
        accept();
    });
}
