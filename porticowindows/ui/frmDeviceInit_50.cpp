/*
 * Sets up a Portico server in two pages, the server settings and then its first administrator. The
 * save button runs finish, which checks the fields, saves the settings, adds the administrator,
 * logs in as him, stores his fingerprints and at last writes him to the database; each step relies
 * on the ones before it. A failure after the login takes him off the server again, while the saved
 * settings stay. Success is reported through modMain::DialogOk, which the constructor clears and
 * onFinish sets.
 */
#include "porticowindows/ui/frmDeviceInit_50.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "porticowindows/modDevice_50_1.h"
#include "platform/db/db.h"
#include "platform/input/loginpassword.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "porticowindows/modServerUser.h"
#include "porticowindows/ui/fingerCapture.h"
#include "porticowindows/ui/userForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Names the widget and returns it with its own type, so that creating, naming and assigning fit in
// one expression.
template <typename W>
W *deviceInit50Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

frmDeviceInit_50::frmDeviceInit_50(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceInit_50"));
    setWindowTitle(QStringLiteral("프로그램 초기설정"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Cleared here, so that a true value left by an earlier dialog cannot pass for a finished
    // set-up when this one is cancelled.
    modMain::DialogOk = false;

    // Page 1: the server-wide settings.
    spServer = deviceInit50Named(new QWidget(this), QStringLiteral("spServer"));
    // The position gives the meaning, and finish reads the boxes by it: 0 fingers per user, 1
    // length of the employee number, 2 the 1:1 level, 3 the 1:N level, 4 encryption.
    for (int i = 0; i < 5; ++i)
        cboInit[i] = deviceInit50Named(new QComboBox(spServer), QStringLiteral("cboInit_%1").arg(i));
    cboInit[0]->addItems({QStringLiteral("1"), QStringLiteral("2")});
    for (int n = 4; n <= 15; ++n)
        cboInit[1]->addItem(QString::number(n));
    for (int n = 1; n <= 9; ++n) {
        cboInit[2]->addItem(QString::number(n));
        cboInit[3]->addItem(QString::number(n));
    }
    // finish sends the position and not the text: 0 for NONE, 1 for DES.
    cboInit[4]->addItems({QStringLiteral("NONE"), QStringLiteral("DES")});
    cboInit[2]->setCurrentText(QStringLiteral("5"));
    cboInit[3]->setCurrentText(QStringLiteral("8"));
    cboInit[4]->setCurrentIndex(1);
    auto *basic = new QGroupBox(QStringLiteral("기본설정"), spServer);
    auto *basicForm = new QFormLayout(basic);
    basicForm->addRow(platform::ui::captionFor(cboInit[0], QStringLiteral("지문등록수(1~2) :"), basic), cboInit[0]);
    basicForm->addRow(platform::ui::captionFor(cboInit[1], QStringLiteral("사원번호자리수(4~15) :"), basic), cboInit[1]);
    auto *security = new QGroupBox(QStringLiteral("보안 설정"), spServer);
    auto *securityForm = new QFormLayout(security);
    securityForm->addRow(platform::ui::captionFor(cboInit[2], QStringLiteral("1:1 보안 수준 (1~9) :"), security), cboInit[2]);
    securityForm->addRow(platform::ui::captionFor(cboInit[3], QStringLiteral("1:N 암호수준 (1~9) :"), security), cboInit[3]);
    auto *crypt = new QGroupBox(QStringLiteral("암호화 설정"), spServer);
    auto *cryptForm = new QFormLayout(crypt);
    cryptForm->addRow(platform::ui::captionFor(cboInit[4], QStringLiteral("암호화 :"), crypt), cboInit[4]);
    auto *serverBox = new QVBoxLayout(spServer);
    serverBox->addWidget(basic);
    serverBox->addWidget(security);
    serverBox->addWidget(crypt);
    serverBox->addStretch();

    // Page 2: the first administrator.
    spUserInfo = deviceInit50Named(new QWidget(this), QStringLiteral("spUserInfo"));
    // Positions matter here too: txtInsert1 holds number, name and expiry date, and chkAuthType
    // finger, password and card. txtAuthType is different: 0 and 1 are both password boxes, and 2
    // belongs to the card.
    for (int i = 0; i < 3; ++i) {
        txtInsert1[i] = deviceInit50Named(new QLineEdit(spUserInfo), QStringLiteral("txtInsert1_%1").arg(i));
        txtAuthType[i] = deviceInit50Named(new QLineEdit(spUserInfo), QStringLiteral("txtAuthType_%1").arg(i));
        chkAuthType[i] = deviceInit50Named(new QCheckBox(spUserInfo), QStringLiteral("chkAuthType_%1").arg(i));
    }
    // Matches the first entry of cboInit[1], 4, which is selected from the start; the connection
    // below adjusts the limit when that choice changes.
    txtInsert1[0]->setMaxLength(4);
    txtInsert1[2]->setText(QStringLiteral("9999-12-31"));
    // The server's first administrator is its last one too: he gets no end date.
    txtInsert1[2]->setReadOnly(true);
    txtInsert1[2]->setToolTip(modDevice_50_2::FirstAdministratorExpiryText);
    cmbInsert1 = deviceInit50Named(new QComboBox(spUserInfo), QStringLiteral("cmbInsert1"));
    cmbInsert1->addItem(QStringLiteral("관리자"), 1);
    cmbInsert2 = deviceInit50Named(new QComboBox(spUserInfo), QStringLiteral("cmbInsert2"));
    cmbInsert3 = deviceInit50Named(new QComboBox(spUserInfo), QStringLiteral("cmbInsert3"));
    modError::Trap([this] {
        modCdLt::FillCodeCombo(cmbInsert2, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbInsert3, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
    });
    btnEnroll = deviceInit50Named(new QPushButton(QStringLiteral("지문등록"), spUserInfo), QStringLiteral("btnEnroll"));
    // The password stays switched on, because finish logs in with it after adding the
    // administrator.
    chkAuthType[1]->setChecked(true);
    // The pattern also accepts an empty box, so the password can be cleared. Both boxes share this
    // one validator, and the dialog owns it.
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit *box : {txtAuthType[0], txtAuthType[1]}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(platform::input::LoginPasswordLength);
        box->setValidator(digits);
    }
    TextRFExt = deviceInit50Named(new QLineEdit(spUserInfo), QStringLiteral("TextRFExt"));
    TextRFExt->setMaxLength(3);
    TextRFExt->setReadOnly(true);
    txtAuthType[2]->setMaxLength(8);
    txtAuthType[2]->setReadOnly(true);
    cmbAuthType = deviceInit50Named(new QComboBox(spUserInfo), QStringLiteral("cmbAuthType"));
    cmbAuthType->addItems({QStringLiteral("OR"), QStringLiteral("AND")});

    auto *userForm = new QGridLayout(spUserInfo);
    // Puts the caption in column c and the input in c + 1. The right-hand rows use c = 2, which
    // leaves column 4 for the widget that belongs to the tick box.
    const auto row = [&](int r, int c, QWidget *input, const char *caption) {
        userForm->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), spUserInfo), r, c);
        userForm->addWidget(input, r, c + 1);
    };
    row(0, 0, txtInsert1[0], "사원번호:");
    row(1, 0, txtInsert1[1], "사원이름:");
    row(2, 0, cmbInsert1, "사용권한:");
    row(3, 0, cmbInsert2, "부서구분:");
    row(4, 0, cmbInsert3, "사원구분:");
    row(5, 0, txtInsert1[2], "만기일자:");
    row(0, 2, chkAuthType[0], "지문인증:");
    userForm->addWidget(btnEnroll, 0, 4);
    row(1, 2, chkAuthType[1], "암호인증:");
    userForm->addWidget(txtAuthType[0], 1, 4);
    userForm->addWidget(txtAuthType[1], 2, 4);
    row(3, 2, chkAuthType[2], "카드인증:");
    auto *card = new QHBoxLayout;
    card->addWidget(TextRFExt, 1);
    card->addWidget(txtAuthType[2], 3);
    userForm->addLayout(card, 3, 4);
    row(4, 2, cmbAuthType, "인증타입:");
    userForm->setColumnMinimumWidth(1, 170);
    userForm->setColumnMinimumWidth(4, 170);

    btnBack = deviceInit50Named(new QPushButton(QStringLiteral("< &Back"), this), QStringLiteral("btnBack"));
    btnNext = deviceInit50Named(new QPushButton(QStringLiteral("&Next >"), this), QStringLiteral("btnNext"));
    btnFinish = deviceInit50Named(new QPushButton(QStringLiteral("설정(&S)"), this), QStringLiteral("btnFinish"));
    btnCancel = deviceInit50Named(new QPushButton(QStringLiteral("취소(&C)"), this), QStringLiteral("btnCancel"));
    // An auto-default button in a dialog can be pressed by Enter from another field; these four
    // would then change the page, save or close by accident.
    for (QPushButton *b : {btnBack, btnNext, btnFinish, btnCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnBack, btnNext, btnFinish, btnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(spServer);
    layout->addWidget(spUserInfo);
    layout->addLayout(buttons);

    // A lower limit also cuts what is already typed: 123456 becomes 1234 when the choice goes back
    // to 4.
    connect(cboInit[1], &QComboBox::currentTextChanged, this,
            [this](const QString &text) { txtInsert1[0]->setMaxLength(text.toInt()); });
    // A click on one of the three boxes ticks the password box again, so it cannot be left off.
    // clicked comes from the user and not from setChecked, so this does not call itself.
    for (QCheckBox *box : chkAuthType)
        connect(box, &QCheckBox::clicked, this, [this] { chkAuthType[1]->setChecked(true); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(false); });
    connect(btnBack, &QPushButton::clicked, this, [this] { showPage(true); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEnroll, &QPushButton::clicked, this, &frmDeviceInit_50::onEnroll);
    connect(btnFinish, &QPushButton::clicked, this, &frmDeviceInit_50::onFinish);
    platform::ui::installInputBehaviour(this);
    showPage(true);
}

// The result of exec is not needed: onFinish sets DialogOk together with accept, and the flag can
// still be read after the wizard is gone.
bool frmDeviceInit_50::Run(QWidget *parent)
{
    frmDeviceInit_50 wizard(parent);
    wizard.exec();
    return modMain::DialogOk;
}

// Both pages stay alive and one is visible at a time, so what was entered on the hidden page is
// kept. finish calls this as well, to bring up the page with the field it complains about.
void frmDeviceInit_50::showPage(bool server)
{
    spServer->setVisible(server);
    spUserInfo->setVisible(!server);
    btnBack->setEnabled(!server);
    btnNext->setEnabled(server);
    (server ? static_cast<QWidget *>(cboInit[0]) : txtInsert1[0])->setFocus();
}

// The order is that of the fields of userForm::Controls. Reading and validating both go through
// this one set of widgets.
userForm::Controls frmDeviceInit_50::controls() const
{
    return {txtInsert1, cmbInsert1, cmbInsert2, cmbInsert3, chkAuthType, txtAuthType, cmbAuthType};
}

// Captures as many fingers as page 1 asks for at this moment. After an error or a cancel the
// earlier m_fingerData stays, so a failed second try does not lose a good first one. The data is
// held here until finish sends it.
void frmDeviceInit_50::onEnroll()
{
    const fingerCapture::Result result = fingerCapture::Enrol(this, cboInit[0]->currentText().toInt());
    if (result.error != 0) {
        // The code is printed in decimal: a cancelled capture, 0x40010002, reads [1073807362].
        platform::ui::prompter().message(QStringLiteral("%1 [%2]").arg(result.errorText).arg(result.error),
                                         platform::ui::MessageIcon::Information, windowTitle());
        return;
    }
    m_fingerData = result.data;
}

// When finish returns false, the wizard stays open with its fields as they are, ready for another
// try.
void frmDeviceInit_50::onFinish()
{
    modError::Trap([this] {
        if (finish()) {
            modMain::DialogOk = true;
            accept();
        }
    });
    // Meant for an exception that left finish while the wait cursor was set; with no override
    // cursor in place the call does nothing.
    QApplication::restoreOverrideCursor();
}

// Everything up to the yes/no question is checking, and saveServerSettings is the first change
// made on the server. True means that both the server and the database took the administrator. A
// failed database save leaves as an exception, not as false.
bool frmDeviceInit_50::finish()
{
    const auto tell = [this](const QString &text) {
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
    };
    const auto withCode = [](const QString &text, qint32 code) { return QStringLiteral("%1 [%2]").arg(text).arg(code); };
    const modDevice_50_2::UserForm f = userForm::Read(controls());
    const QString empId = f.empId.trimmed();
    const int chosenLength = cboInit[1]->currentText().toInt();
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    // The pattern needs at least one digit, so an empty number fails here just as one with letters
    // does.
    if (!digitsOnly.match(empId).hasMatch()) {
        tell(QStringLiteral("사원번호를 입력하지 않았습니다. 다시 확인 하십시오. "));
        showPage(false);
        return false;
    }
    // The length must be exact: with 6 chosen, 1234 is refused here, while the box's own limit
    // already stops a seventh digit.
    if (empId.size() != chosenLength) {
        tell(QStringLiteral("사원번호를 설정자리와 입력자리수가 맞지 않습니다. 다시 확인 하십시오. "));
        showPage(false);
        return false;
    }
    const int existing = modDevice_50_2::ExistingEmpIdLength();
    // 0 means there is no earlier length to agree with. Otherwise the two must be equal: an
    // existing 5 against a chosen 4 leads back to page 1, where the length is set.
    if (existing != 0 && existing != chosenLength) {
        tell(QStringLiteral("기존에 사원번호의 자리수는 %1입니다. 사원번호 자리수를 다시 확인 하십시오. ").arg(existing));
        showPage(true);
        return false;
    }
    if (!userForm::Validate(controls(), f, windowTitle()))
        return false;
    // The tick decides: finger login without data is refused here, and data captured without the
    // tick is not sent further down.
    if (f.byFinger && m_fingerData.isEmpty()) {
        tell(QStringLiteral("지문을 입력하지 않았습니다. 다시 확인 하십시오. "));
        return false;
    }
    // Asked before anything goes to the server, and again in the save's transaction.
    if (const auto refusal =
            modDevice_50_2::FirstAdministratorRefusal(modDevice_50_2::ServerUser(f, TextRFExt->text(), 0), modMain::UserId)) {
        tell(*refusal);
        return false;
    }
    if (!modError::AskYesNo(QStringLiteral("입력하신 정보를 초기설정 하시겠습니까? "), 2))
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    portico::Client &server = modDevice_50_1::server();
    portico::ServerSettings settings;
    settings.fingersPerUser = cboInit[0]->currentText().toInt();
    settings.userIdLength = chosenLength;
    settings.level11 = cboInit[2]->currentText().toInt();
    settings.level1N = cboInit[3]->currentText().toInt();
    settings.encryption = cboInit[4]->currentIndex();
    settings.extra1 = 0;
    settings.extra2 = 1;
    settings.extra3 = 0;
    settings.extraText.clear();
    server.saveServerSettings(settings);
    // Taken back before the outcome is looked at, so that a message does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (server.lastError() != 0) {
        tell(withCode(server.lastErrorText(), server.lastError()));
        return false;
    }
    // From here the settings are on the server: a failure says so, and the server stays open
    // for the wizard until it holds an administrator. What could not prove itself the server is
    // told as such: it may not be the server that took the settings.
    const auto failedAfterSettings = [&](const QString &text, qint32 code) {
        if (code == portico::ErrServerUnproven)
            tell(withCode(portico::ServerUnprovenText, code));
        else
            tell(withCode(QStringLiteral("서버 설정은 저장되었으나 관리자를 등록하지 못하였습니다. 다시 설정 하십시오. ") + text,
                          code));
    };
    // This same object is used to the end: it is added to the server, its password serves for the
    // login, and the database save receives it.
    portico::User user = modDevice_50_2::ServerUser(f, TextRFExt->text(), 0);
    server.addUser(user);
    // A number already taken belongs to another user, so nothing is deleted on this path.
    if (server.lastError() == portico::ErrUserExists) {
        tell(QStringLiteral("사원번호가 중복되었니다. 다시 확인 하십시오. [%1]").arg(server.lastError()));
        return false;
    }
    if (server.lastError() != 0) {
        failedAfterSettings(server.lastErrorText(), server.lastError());
        return false;
    }
    // The server is set up now and takes further requests only from a logged-in administrator.
    server.login(empId, user.password, 2);
    // The login state decides, and lastError just supplies the text and the code for the message.
    if (server.loginState() != 1) {
        failedAfterSettings(server.lastErrorText(), server.lastError());
        return false;
    }
    // A step that fails after the administrator was added takes him off the server again, so
    // that the wizard can be run once more.
    const auto withdrawAdministrator = [&] { server.deleteUser(empId); };
    int fingerCount = 0;
    if (!m_fingerData.isEmpty() && f.byFinger) {
        server.storeFingerprintData(empId, m_fingerData);
        if (server.lastError() != 0) {
            // Copied first, because withdrawAdministrator makes another call on the same client,
            // which may replace the last error.
            const qint32 code = server.lastError();
            const QString text = server.lastErrorText();
            withdrawAdministrator();
            failedAfterSettings(text, code);
            return false;
        }
        fingerCount = 1;
    }
    // The database comes last, when the server has accepted everything. On a failure he is taken
    // off the server and the exception is passed on, so onFinish does not reach the line that sets
    // DialogOk.
    try {
        modDevice_50_2::SaveFirstAdministrator(f, user, fingerCount, modMain::UserId);
    } catch (const std::exception &) {
        withdrawAdministrator();
        throw;
    }
    return true;
}
