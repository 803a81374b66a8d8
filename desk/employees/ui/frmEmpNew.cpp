/*
 * Builds the entry window around an EmpFields form and drives one registration at a time. The
 * constructor wires the buttons, then load() fills the first lists and proposes a number.
 * Set_Data() takes the form through validation, the photo, a confirmation and the insert. After a
 * successful insert Get_Init() empties the inputs before another number is proposed.
 */
#include "desk/employees/ui/frmEmpNew.h"

#include "core/modCdLt.h"
#include "core/modMain.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"
#include "desk/employees/modEmpData.h"
#include "desk/employees/modEmpRules.h"
#include "desk/employees/ui/empFields.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmEmpNew::frmEmpNew(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmpNew"));
    setWindowTitle(QStringLiteral("사원정보등록"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    m_fields = new EmpFields(this);
    cmdSave = new QPushButton(QStringLiteral("등록(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSave, &QPushButton::clicked, this, [this] {
        // monView is hidden first, so it is not left standing while Set_Data() shows its messages.
        m_fields->monView->hide();
        Set_Data();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_fields->cmdPhoto, &QPushButton::clicked, this, &frmEmpNew::choosePhotoFile);
    connect(m_fields, &EmpFields::datePicked, this, [this] { cmdSave->setFocus(); });
    connect(m_fields->cmbStaff, &QComboBox::currentIndexChanged, this, &frmEmpNew::departmentChosen);

    platform::ui::installInputBehaviour(this);
    m_fields->holdEnterInDateBox();
    // The connections are live by now, so filling the combos can already call departmentChosen(),
    // which ignores index 0 and -1.
    load();
    m_fields->txtName->setFocus();
}

void frmEmpNew::load()
{
    modError::Trap([this] {
        m_fields->fillBaseLists();
        m_fields->showDefaultPicture();
        m_fields->txtEmpID->setText(modCdLt::NextEmployeeId());
    });
}

void frmEmpNew::departmentChosen(int index)
{
    // The dependent lists are filled once, at the first real department choice.
    if (index <= 0 || m_fields->cmbStation->count() > 0)
        return;
    modError::Trap([this] { m_fields->fillCodeLists(true); });
}

void frmEmpNew::choosePhotoFile()
{
    const QString path = desk::mainwin::choosePhotoFile(this);
    // An empty path means nothing was chosen, and the photo picked earlier stays.
    if (!path.isEmpty())
        m_fields->choosePhoto(path);
    m_fields->cmdPhoto->setFocus();
}

void frmEmpNew::Set_Data()
{
    // The form is read once, so what is validated and confirmed is also what is inserted.
    const modEmpData::EmpForm form = m_fields->form();
    if (const auto fault = modEmpRules::validate(form, modEmpRules::SaveMode::Insert,
                                                 modEmpRules::familyOf(modMain::DeviceCode))) {
        m_fields->showFault(*fault, windowTitle());
        return;
    }
    std::optional<modEmpData::Photo> photo;
    if (!m_fields->readChosenPhoto(&photo))
        return;

    // Save stays off while the question and the insert run, so a second click cannot start another
    // registration.
    cmdSave->setEnabled(false);
    if (modError::AskYesNo(modEmpRules::confirmText(form.name, modEmpRules::SaveMode::Insert), 1)) {
        modError::Trap([&] {
            const auto result = modEmpData::insertEmployee(form, photo, modMain::UserId);
            if (result == modEmpData::SaveResult::Duplicate) {
                platform::ui::info(modEmpRules::DuplicateText);
                // Leaves only the lambda: the inputs stay for correction and Save is still
                // switched on below.
                return;
            }
            Get_Init();
            // Must follow Get_Init(), which empties txtEmpID too.
            m_fields->txtEmpID->setText(modCdLt::NextEmployeeId());
        });
    }
    cmdSave->setEnabled(true);
}

void frmEmpNew::Get_Init()
{
    for (QLineEdit *box : {m_fields->txtName, m_fields->txtEmpID, m_fields->txtEmpCD, m_fields->txtJumin,
                           m_fields->txtBarCode, m_fields->txtPhoto, m_fields->txtZip, m_fields->txtAddress0,
                           m_fields->txtAddress1, m_fields->txtBankNum, m_fields->txtBankOwn, m_fields->txtEmail,
                           m_fields->txtTel}) {
        box->clear();
    }
    // With a mask set, clear() would leave the mask's separators in the text, so the mask goes
    // first.
    m_fields->txtInsdate->setInputMask(QString());
    m_fields->txtInsdate->clear();
    m_fields->showDefaultPicture();
    // Back to the first entry, or to no entry (-1) when the list is empty.
    for (QComboBox *box : {m_fields->cmbSex, m_fields->cmbBank, m_fields->cmbSec})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    m_fields->txtName->setFocus();
}
