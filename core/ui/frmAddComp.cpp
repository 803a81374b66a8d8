/*
 * Collects the first workplace and, if needed, its administrator, and hands them to modAddComp as
 * one Input. Form_Load decides whether the administrator boxes are open, and cmdSave_Click later
 * reads that decision back from their enabled state. Saving checks the code alone first, then the
 * whole input, then asks for confirmation. A refusal, a "no" or a failed save leaves the dialog
 * open with what was typed.
 */
#include "core/ui/frmAddComp.h"

#include "core/modAddComp.h"
#include "core/modCdLt.h"
#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Shown in the closed administrator boxes. It must not be empty, since cmdSave_Click requires text
// in both boxes even when they are disabled, and its ten characters fit their limit of 12.
const QString Placeholder = QStringLiteral("**********");

QLineEdit *lineEdit(QWidget *parent, const char *name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(limit);
    return edit;
}

} // namespace

frmAddComp::frmAddComp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddComp"));
    setWindowTitle(modAddComp::Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *office = new QGroupBox(this);
    office->setObjectName(QStringLiteral("fraOffice"));
    auto *admin = new QGroupBox(this);
    admin->setObjectName(QStringLiteral("fraAdmin"));
    txtSearch1 = lineEdit(office, "txtSearch1", 5);
    // Allows digits only, up to five. The empty text is valid too, so a missing code is caught in
    // cmdSave_Click, not here.
    txtSearch1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), txtSearch1));
    txtSearch2 = lineEdit(office, "txtSearch2", 30);
    cmbSearch1 = new platform::ui::CodeCombo(office);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    txtempID = lineEdit(admin, "txtempID", 12);
    txtempPw = lineEdit(admin, "txtempPw", 12);
    txtempPw->setEchoMode(QLineEdit::Password);
    cmdSave = new QPushButton(QStringLiteral("등록(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExt = new QPushButton(QStringLiteral("취소(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    for (QPushButton *b : {cmdSave, cmdExt})
        b->setAutoDefault(false);

    const auto addRows = [](QGroupBox *box, std::initializer_list<std::pair<QWidget *, const char *>> rows) {
        auto *grid = new QGridLayout(box);
        int r = 0;
        for (auto [input, caption] : rows) {
            grid->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), box), r, 0);
            grid->addWidget(input, r++, 1);
        }
        // After the loop r is the first unused row, 3 for the office and 2 for the administrator.
        // It takes the spare height, so the shorter group keeps its rows at the top.
        grid->setRowStretch(r, 1);
    };
    addRows(office, {{txtSearch1, "업장코드:"}, {txtSearch2, "사업장명:"}, {cmbSearch1, "마감일자:"}});
    addRows(admin, {{txtempID, "관리번호:"}, {txtempPw, "관리암호:"}});
    txtSearch2->setMinimumWidth(180);

    auto *panels = new QHBoxLayout;
    panels->addWidget(office);
    panels->addWidget(admin);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddComp::cmdSave_Click);
    connect(cmdExt, &QPushButton::clicked, this, [this] {
        modMain::DialogOk = false;
        reject();
    });
    platform::ui::installInputBehaviour(this);
    // Lets eventFilter see when the password box gets the focus.
    txtempPw->installEventFilter(this);
    Form_Load();
}

void frmAddComp::Form_Load()
{
    modMain::DialogOk = false;
    modError::Trap([this] {
        modCdLt::FillCodeKeyCombo(cmbSearch1, QStringLiteral("A03"));
        // Selects the first entry, or -1 when there is none, which cmdSave_Click refuses.
        cmbSearch1->setCurrentIndex(cmbSearch1->count() > 0 ? 0 : -1);
        if (modAddComp::AdministratorsExist()) {
            for (QLineEdit *box : {txtempID, txtempPw}) {
                box->setText(Placeholder);
                // Besides blocking input, this is what makes cmdSave_Click set createAdmin to
                // false.
                box->setEnabled(false);
            }
        } else {
            // Only a suggestion: the box stays enabled and the number can be changed.
            txtempID->setText(QStringLiteral("1000"));
        }
    });
}

// Makes Enter save once the password box is reached. A disabled box gets no focus, so this does
// not happen when administrators already exist.
bool frmAddComp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtempPw && event->type() == QEvent::FocusIn)
        cmdSave->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

// Shows the reason and moves the focus to the box to correct; a null focus leaves it where it is.
void frmAddComp::refuse(const QString &message, QLineEdit *focus)
{
    platform::ui::prompter().message(message, platform::ui::MessageIcon::Information, modAddComp::Caption);
    if (focus)
        focus->setFocus();
}

void frmAddComp::cmdSave_Click()
{
    if (!modUtil::CheckRequiredText(txtSearch1, QStringLiteral("업장코드")))
        return;
    modAddComp::Input input;
    input.code = txtSearch1->text();
    // Only the code is filled in so far, so complaints about other fields are ignored here. This
    // reports a bad code before the user is asked for the rest.
    if (const auto r = modAddComp::Check(input); r.field == modAddComp::Field::Code)
        return refuse(r.message, txtSearch1);
    if (!modUtil::CheckRequiredText(txtSearch2, QStringLiteral("사업장명")) ||
        !modUtil::CheckRequiredText(txtempID, QStringLiteral("관리번호")) ||
        !modUtil::CheckRequiredText(txtempPw, QStringLiteral("관리암호")))
        return;
    if (cmbSearch1->currentIndex() < 0) {
        modError::ShowError(QStringLiteral("마감일자가 없습니다."), 0);
        return;
    }
    input.name = txtSearch2->text();
    input.closingDay = cmbSearch1->currentNumber();
    // Tells real administrator data from the placeholder, which is copied into the next two fields
    // all the same.
    input.createAdmin = txtempID->isEnabled();
    input.adminId = txtempID->text();
    input.adminPassword = txtempPw->text();
    // The full check. A refusal about the number goes to its box, any other to the password box.
    if (const auto r = modAddComp::Check(input); !r.ok())
        return refuse(r.message, r.field == modAddComp::Field::AdminId ? txtempID : txtempPw);
    if (!modError::AskYesNo(QStringLiteral("초기설정을 등록 하시겠습니까? "), 2))
        return;
    // On failure the dialog stays open, with neither the done message nor accept().
    if (!modError::Trap([&] { modAddComp::Save(input, modCdLt::InstallModelCode()); }))
        return;
    platform::ui::prompter().message(modAddComp::DoneMessage(input), platform::ui::MessageIcon::Information,
                                     modAddComp::Caption);
    accept();
}
