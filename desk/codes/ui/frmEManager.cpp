/*
 * Lists the administrators and edits one at a time. A clicked row is marked and its number loaded
 * from the database into the form; save and remove then work on the number in the form's box, not
 * on the marked row. Both follow the same path: check, ask the user, write, call modServerCarry
 * and reload the list. The write can still refuse what the earlier check let through, so its
 * result is looked at too. m_awaitingNumber ties the waiting-password state to the one number it
 * was loaded for.
 */
#include "desk/codes/ui/frmEManager.h"

#include "desk/codes/ui/editButtons.h"
#include "desk/codes/ui/listgrid.h"
#include "core/modMain.h"
#include "core/modPwdChg.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/input/loginpassword.h"
#include "platform/input/stored.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

const QString kEManagerCaption = QStringLiteral("관리자 관리");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The digits pattern accepts empty text too, so the box can be cleared. The content stays text: a
// number typed as 007 keeps its zeros.
QLineEdit *textBox(QWidget *parent, const char *name, int maxLength, bool digitsOnly = false)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    // Pasted text is held to the same rule as typed keys.
    if (digitsOnly)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

} // namespace

frmEManager::frmEManager(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEManager"));
    setWindowTitle(kEManagerCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);

    modError::Trap([this] {
        for (const auto &level : modAdminData::Levels(modMain::DbConn()))
            cmbAdmin->addEntry(level.name, level.item);
        cmbAdmin->setTag(modAdminData::LevelGroup);
        // With no levels the index is -1, which save turns away with a message of its own.
        cmbAdmin->setCurrentIndex(cmbAdmin->count() > 0 ? 0 : -1);
        // Filled before GetData reads the index: 0 lists the usable administrators, 1 the unusable
        // ones.
        cmbSearch1->addItems({QStringLiteral("사용가능 관리자"), QStringLiteral("사용불가 관리자")});
        cmbSearch1->setCurrentIndex(0);
        // A new entry starts with a period from today to 9999-12-31; GetInfo puts the stored dates
        // in when a row is loaded.
        dtInsdate->setDate(QDate::currentDate());
        dtEndDate->setDate(QDate(9999, 12, 31));
        GetData();
        // A file whose all-rights administrators all end some day works on; the rule is told
        // once a run, so the administrator can give one of them no end date in time.
        static bool told = false;
        // told is shared by every instance of the dialog and turns true only when a notice was
        // found; as long as there is none, each opening asks again.
        if (!told) {
            if (const QString notice = modTransper_Att::AllRightsRuleNotice(modMain::DbConn(), today());
                !notice.isEmpty()) {
                told = true;
                platform::ui::prompter().message(notice, platform::ui::MessageIcon::Information, kEManagerCaption);
            }
        }
    });
}

void frmEManager::buildGrid()
{
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    // The first heading is column 0, which makes the check mark column 1, the number 2, the name 3
    // and the level 4, as GetData fills them.
    modSpread::InitListGrid(fpSpread1,
                              {QStringLiteral(" "), QStringLiteral("CK"), QStringLiteral("관리번호"),
                               QStringLiteral("관리자명"), QStringLiteral("관리권한")},
                              {3, 3, 10, 11, 10}, 4);
    fpSpread1->setFontSize(9);
    fpSpread1->setColType(1, platform::ui::CellType::Check);
    fpSpread1->setColAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    fpSpread1->setMinimumWidth(330);
    connect(fpSpread1, &Grid::clickedAt, this, [this](int, int row) { selectRow(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { selectRow(row); });
}

QVBoxLayout *frmEManager::buildForm()
{
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmdSearch = new QPushButton(QStringLiteral("검색"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    // The search changes the list, not the form: a save writes what the boxes show, under the
    // number in its box, whatever the list then shows.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { modError::Trap([this] { GetData(); }); });

    txtEmpID = textBox(this, "txtEmpID", 15, true);
    // On family 50 the password is the server login too, which takes what the login box sends;
    // the other families' terminals take digits.
    txtEmpCd = textBox(this, "txtEmpCd", platform::input::LoginPasswordLength,
                       modMain::DeviceCode.left(2) != QLatin1String("50"));
    // "암호 지정 필요" belongs to the loaded number: another number typed over it has no such row.
    connect(txtEmpID, &QLineEdit::textEdited, this, [this](const QString &number) {
        txtEmpCd->setPlaceholderText(!m_awaitingNumber.isEmpty() && number.trimmed() == m_awaitingNumber
                                         ? modAdminData::AwaitingPasswordText
                                         : QString());
    });
    txtName = textBox(this, "txtName", 20);
    txtTel = textBox(this, "txtTel", 20);
    txtEmail = textBox(this, "txtEmail", 50);
    dtInsdate = platform::ui::newDateBox(this, QStringLiteral("dtInsdate"));
    dtEndDate = platform::ui::newDateBox(this, QStringLiteral("dtEndDate"));
    cmbAdmin = new CodeCombo(this);
    cmbAdmin->setObjectName(QStringLiteral("cmbAdmin"));

    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(txtEmpID, QStringLiteral("관리번호 :"), this), txtEmpID);
    form->addRow(platform::ui::captionFor(txtEmpCd, QStringLiteral("관리암호 :"), this), txtEmpCd);
    form->addRow(platform::ui::captionFor(txtName, QStringLiteral("관리자명 :"), this), txtName);
    form->addRow(platform::ui::captionFor(txtTel, QStringLiteral("연락번호 :"), this), txtTel);
    form->addRow(platform::ui::captionFor(txtEmail, QStringLiteral("전자우편 :"), this), txtEmail);
    auto *dates = new QVBoxLayout;
    dates->addWidget(dtInsdate);
    dates->addWidget(dtEndDate);
    form->addRow(platform::ui::captionFor(dtInsdate, QStringLiteral("사용기간 :"), this), dates);
    platform::ui::nameRange(dtInsdate, dtEndDate, QStringLiteral("사용기간"));
    form->addRow(platform::ui::captionFor(cmbAdmin, QStringLiteral("관리권한 :"), this), cmbAdmin);

    auto *filter = new QHBoxLayout;
    filter->addWidget(cmbSearch1, 1);
    filter->addWidget(cmdSearch);

    auto *right = new QVBoxLayout;
    right->addLayout(filter);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    right->addWidget(line);
    right->addLayout(form);
    right->addStretch();
    return right;
}

void frmEManager::buildUi()
{
    buildGrid();
    QVBoxLayout *right = buildForm();
    // makeEditButtons runs both callbacks under modError::Trap, so save and remove need no trap of
    // their own. Made after the form's boxes, the buttons also follow them in Qt's tab order,
    // which goes by creation.
    const auto buttons = desk::codes::makeEditButtons(
        this, "cmdDelete", [this] { save(); }, [this] { remove(); });
    cmdDelete = buttons.remove;
    cmdSave = buttons.save;
    cmdExt = buttons.close;
    // Delete becomes available once GetInfo has found an administrator or save has added one.
    cmdDelete->setEnabled(false);

    right->addLayout(buttons.row);

    auto *title = new QGroupBox(QStringLiteral("관리권한 설정"), this);
    auto *notes = new QVBoxLayout(title);
    notes->addWidget(new QLabel(QStringLiteral("▣ 관리권한 설정은 근무기록 또는 급여에 관련 하여,"), title));
    notes->addWidget(new QLabel(QStringLiteral("    수정 또는 삭제의 권한을 부여 할 수 있습니다."), title));
    notes->addWidget(new QLabel(QStringLiteral("▣ 관리자번호는 사원번호와 별도로 관리 하십시오."), title));

    auto *body = new QHBoxLayout;
    body->addWidget(fpSpread1, 1);
    body->addLayout(right);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(title);
    outer->addLayout(body, 1);
    resize(640, 420);
}

// Asked anew at each call, so a window left open past midnight goes on with the new date.
QString frmEManager::today() { return QDate::currentDate().toString(kDateFormat); }

void frmEManager::GetData()
{
    // A row number from the old list means nothing in the new one, so the mark is forgotten before
    // the rows go.
    m_markedRow = 0;
    fpSpread1->setMaxRows(0);
    const auto list = modAdminData::List(modMain::DbConn(), cmbSearch1->currentIndex() <= 0, today());
    fpSpread1->setRedraw(false);
    for (const auto &admin : list) {
        const int row = desk::codes::appendRow(fpSpread1);
        fpSpread1->setChecked(1, row, false);
        fpSpread1->setText(2, row, admin.empid);
        fpSpread1->setText(3, row, admin.name);
        fpSpread1->setText(4, row, admin.levelName);
    }
    fpSpread1->setRedraw(true);
}

// Empties the text boxes and the waiting state but keeps the dates and the level, which stay as
// the start for the next entry.
void frmEManager::GetInit()
{
    for (QLineEdit *box : {txtEmpID, txtEmpCd, txtName, txtTel, txtEmail})
        box->clear();
    // clear() sends no textEdited, so the hint has to be removed here, along with the number it
    // belongs to.
    txtEmpCd->setPlaceholderText(QString());
    m_awaitingNumber.clear();
}

// Empties the form first, so a number that has been deleted since the list was read leaves blank
// text boxes instead of the previous administrator's data.
void frmEManager::GetInfo(const QString &empid)
{
    GetInit();
    const auto admin = modAdminData::Load(modMain::DbConn(), empid);
    if (!admin)
        return;
    txtEmpID->setText(admin->empid);
    txtEmpCd->setText(admin->password);
    txtEmpCd->setPlaceholderText(admin->awaitingPassword ? modAdminData::AwaitingPasswordText : QString());
    m_awaitingNumber = admin->awaitingPassword ? admin->empid : QString();
    txtName->setText(admin->name);
    txtTel->setText(admin->tel);
    txtEmail->setText(admin->email);
    const QDate from = platform::input::storedDate(admin->insdate);
    const QDate to = platform::input::storedDate(admin->enddate);
    if (from.isValid())
        dtInsdate->setDate(from);
    if (to.isValid())
        dtEndDate->setDate(to);
    // The combo is searched by the last three characters of the level, so a code ending in 003 is
    // looked up as 003; boxes() goes the other way and builds the code from the chosen entry's
    // number.
    modError::SelectComboItem(cmbAdmin, 1, admin->level.right(3));
    cmdDelete->setEnabled(true);
}

void frmEManager::selectRow(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    modError::Trap([this, row] {
        // One row is marked at a time: with 2 marked and 5 clicked, 2 is cleared and 5 set. A
        // second click on the marked row clears and sets it again, so it stays marked.
        if (m_markedRow > 0 && m_markedRow <= fpSpread1->maxRows())
            fpSpread1->setChecked(1, m_markedRow, false);
        fpSpread1->setChecked(1, row, true);
        m_markedRow = row;
        GetInfo(fpSpread1->text(2, row));
    });
}

modAdminData::Admin frmEManager::boxes() const
{
    modAdminData::Admin a;
    a.empid = txtEmpID->text().trimmed();
    a.password = txtEmpCd->text().trimmed();
    a.name = txtName->text().trimmed();
    a.tel = txtTel->text().trimmed();
    a.email = txtEmail->text().trimmed();
    a.insdate = dtInsdate->date().toString(kDateFormat);
    a.enddate = dtEndDate->date().toString(kDateFormat);
    a.level = modAdminData::LevelCode(int(cmbAdmin->currentNumber()));
    // True only while the box still holds the loaded number: if 12 was waiting and 13 is typed
    // over it, the record for 13 does not count as waiting.
    a.awaitingPassword = !m_awaitingNumber.isEmpty() && a.empid == m_awaitingNumber;
    return a;
}

void frmEManager::showRefusal(const modAdminData::Refusal &refusal)
{
    using platform::ui::MessageIcon;
    if (refusal.dialogTitle) {
        // These two refusals are told apart by their text and get the error icon, so the data
        // functions must return exactly these texts for the match to hold.
        const bool last = refusal.message == modAdminData::LastAdminMessage()
                          || refusal.message == modTransper_Att::LastAllRightsText;
        platform::ui::prompter().message(refusal.message, last ? MessageIcon::Error : MessageIcon::Information,
                                         kEManagerCaption);
    } else {
        platform::ui::prompter().message(refusal.message, MessageIcon::None, platform::ui::messageTitle());
    }
    if (!refusal.focus)
        return;
    switch (*refusal.focus) {
    case modAdminData::Field::Number: txtEmpID->setFocus(); break;
    case modAdminData::Field::Password: txtEmpCd->setFocus(); break;
    case modAdminData::Field::Name: txtName->setFocus(); break;
    case modAdminData::Field::Dates: dtEndDate->setFocus(); break;
    case modAdminData::Field::Level: cmbAdmin->setFocus(); break;
    }
}

// Checks the form first, then its effect on the stored administrators, then asks, and returns at
// the first failure with nothing written.
void frmEManager::save()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEndDate}))
        return;
    if (!modUtil::CheckRequiredText(txtEmpID, QStringLiteral("관리번호")))
        return;
    const QString family = modMain::DeviceCode.left(2);
    if (const auto refusal = modAdminData::CheckInput(boxes(), family)) {
        showRefusal(*refusal);
        return;
    }
    if (!modUtil::CheckRequiredText(txtName, QStringLiteral("관리자명")))
        return;
    if (cmbAdmin->currentIndex() < 0) {   // no level in use at all
        platform::ui::error(QStringLiteral("관리권한을(를) 선택하십시요."));
        cmbAdmin->setFocus();
        return;
    }
    auto &conn = modMain::DbConn();
    // One copy serves the check, the question and the write, so they concern the same values.
    const modAdminData::Admin admin = boxes();
    if (const auto refusal = modAdminData::CheckKeepsValidAdmin(conn, admin, today())) {
        showRefusal(*refusal);
        return;
    }
    // exists only picks the verb of the question, change or register; Save is not given it and
    // reports in saved.added what it did.
    const bool exists = modAdminData::Exists(conn, admin.empid);
    const QString question = admin.name + QStringLiteral("님을 ") + cmbAdmin->currentText() + QStringLiteral("으로 ")
                             + (exists ? QStringLiteral("수정") : QStringLiteral("등록"))
                             + QStringLiteral(" 하시겠습니까? ");
    if (!modError::AskYesNo(question, 2))
        return;
    const auto saved = modAdminData::Save(conn, admin, modMain::CompCode, modMain::UserId, today());
    if (saved.refusal) {   // another PC changed the administrators after the check above
        showRefusal(*saved.refusal);
        return;
    }
    cmdDelete->setEnabled(saved.added);
    // The password box shows what is stored: the default PIN an empty box gave, or the wait for one.
    if (const auto stored = modAdminData::Load(conn, admin.empid)) {
        txtEmpCd->setText(stored->password);
        txtEmpCd->setPlaceholderText(stored->awaitingPassword ? modAdminData::AwaitingPasswordText : QString());
        m_awaitingNumber = stored->awaitingPassword ? stored->empid : QString();
    }
    // A new password of his own row: his login follows it, as after 암호 변경, and the server still
    // holds the one before for him.
    if (!saved.ownPassword.isEmpty() && !modPwdChg::FollowLogin(saved.ownPassword))
        platform::ui::prompter().message(modPwdChg::StoreFailedText, platform::ui::MessageIcon::Warning,
                                         kEManagerCaption);
    // A failed FollowLogin warns without stopping: the record is already stored, so the carry and
    // the reload still have to run.
    modServerCarry::CarryNow(admin.empid, saved.ownPasswordBefore);
    GetData();
}

void frmEManager::remove()
{
    if (!modUtil::CheckRequiredText(txtEmpID, QStringLiteral("관리번호")))
        return;
    auto &conn = modMain::DbConn();
    // Read once, so the check, the delete and the carry use the same number.
    const QString number = txtEmpID->text().trimmed();
    if (const auto refusal = modAdminData::CheckDelete(conn, number, today())) {
        showRefusal(*refusal);
        return;
    }
    if (!modError::AskYesNo(txtName->text() + QStringLiteral("님을 관리자 정보에서 삭제 하시겠습니까? "), 2))
        return;
    // The administrators can have changed while the question was open, so Delete may refuse as
    // well; the form then stays filled.
    if (const auto refusal = modAdminData::Delete(conn, number, modMain::UserId, today())) {
        showRefusal(*refusal);
        return;
    }
    // GetInit does not touch this button, so it is switched off here, now that the number in the
    // form is gone.
    cmdDelete->setEnabled(false);
    modServerCarry::CarryNow(number);
    GetInit();
    GetData();
}
