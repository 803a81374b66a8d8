/*
 * Checks the model-50 forms, windows and node helpers against a running test server. The checks of
 * a typed form need no server; most network tests start one with a chosen state, connect, act
 * through a window or a helper, and then compare the last prompt, the database and what the server
 * holds. A modal dialog blocks the call that opens it, so its answers are queued with a zero timer
 * or a shown-hook before that call. The last tests drive the fingerprint capture and the server
 * key question on their own.
 */
#include "network_fixture.h"

#include "core/modHyDroc.h"
#include "core/modTransper_Att.h"
#include "core/tests/desk_fixture.h"
#include "porticowindows/modDevice_50_1.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "platform/fingerprint/fingerprint.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/settings/settings.h"
#include "portico/serverprogram.h"
#include "portico/tlslink.h"
#include "portico/tcpclient.h"
#include "ptserver/testing/impostor.h"
#include "porticowindows/modServerUser.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/terminalRow.h"
#include "porticowindows/ui/fingerCapture.h"
#include "porticowindows/ui/frmDeviceInit_50.h"
#include "porticowindows/ui/frmDeviceSync_51.h"
#include "porticowindows/ui/frmDeviceSync_53.h"
#include "porticowindows/ui/frmServerKey.h"
#include "porticowindows/ui/register.h"

#include <QTextDocumentFragment>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using modDevice_50_2::FormField;
using modDevice_50_2::UserForm;
using networktest::NetworkFixture;
using networktest::Nodes;

// Passes every check as built, so a test that changes one field is refused for that field. The
// password is the one ticked method, by the defaults of UserForm.
UserForm validForm()
{
    UserForm f;
    f.empId = QStringLiteral("2001");
    f.name = QStringLiteral("홍길동");
    f.expiry = QStringLiteral("9999-12-31");
    f.level = 2;
    f.staff = QStringLiteral("E01001");
    f.staffName = QStringLiteral("총무부");
    f.service = QStringLiteral("E06001");
    f.password = f.confirm = QStringLiteral("4321");
    return f;
}

// Each case breaks a valid form in one way and expects the message together with the box that gets
// the focus.
TEST(UserForm, TheFirstFailingCheckRefusesTheForm)
{
    struct Case {
        std::function<void(UserForm &)> change;
        const char *message;
        FormField focus;
    };
    // The default form lacks a number, a name and a department, and the number is reported because
    // it is checked first. "2024-2-30" has the right shape but names no real day. The case with
    // all three methods fills in a card number, so that it gets past the card check to the refusal
    // of OR. Card and method refusals have no box of their own, hence FormField::None.
    const std::vector<Case> cases{
        {[](UserForm &f) { f.empId = QStringLiteral("12a4"); }, "사원번호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::EmpId},
        {[](UserForm &f) { f.empId = QStringLiteral("1.5"); }, "사원번호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::EmpId},
        {[](UserForm &f) { f = UserForm{}; }, "사원번호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::EmpId},
        {[](UserForm &f) { f.name.clear(); }, "사원이름을 등록하지 않았습니다. 다시 확인 하십시오. ", FormField::Name},
        {[](UserForm &f) { f.staff.clear(); }, "부서구분을(를) 선택하십시요.", FormField::Department},
        {[](UserForm &f) { f.expiry = QStringLiteral("2024-2-30"); }, "만기일자가 형식에 맞지 않습니다. 다시 확인 하십시오. ", FormField::Expiry},
        {[](UserForm &f) { f.expiry = QStringLiteral("2024-12"); }, "만기일자가 형식에 맞지 않습니다. 다시 확인 하십시오. ", FormField::Expiry},
        {[](UserForm &f) { f.expiry = QStringLiteral("2024.13.01"); }, "만기일자가 형식에 맞지 않습니다. 다시 확인 하십시오. ", FormField::Expiry},
        {[](UserForm &f) { f.password.clear(); }, "암호입력이 올바르지 않습니다. 다시 확인 하십시오. ", FormField::Password},
        {[](UserForm &f) { f.confirm = QStringLiteral("1"); }, "확인암호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::Confirm},
        {[](UserForm &f) { f.byPassword = false; f.byFinger = true; f.level = 1; f.password.clear(); },
         "관리자일 경우 암호입력을 하십시오. ", FormField::Password},
        {[](UserForm &f) { f.byCard = true; }, "RF 카드번호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::None},
        {[](UserForm &f) { f.byPassword = false; }, "인증방식을 적어도 한개를 선택 하십시오. 다시 확인 하십시오. ", FormField::None},
        {[](UserForm &f) { f.byFinger = f.byCard = true; f.card = QStringLiteral("5"); },
         "인증타입 OR 는 두 가지 인증방식까지 선택할 수 있습니다. 다시 확인 하십시오. ", FormField::None},
    };
    for (const Case &c : cases) {
        UserForm f = validForm();
        c.change(f);
        const auto refusal = modDevice_50_2::ValidateUserInput(f);
        // Ends the test here, because the lines below read through the optional.
        ASSERT_TRUE(refusal.has_value()) << c.message;
        EXPECT_EQ(QString::fromUtf8(c.message), refusal->message);
        EXPECT_EQ(c.focus, refusal->focus) << c.message;
    }
    // A visitor without a password, and a name of blanks, pass.
    UserForm visitor = validForm();
    // A password is required when its method is ticked or the level is 1; this visitor has
    // neither, so the empty one passes.
    visitor.level = 3;
    visitor.byPassword = false;
    visitor.byCard = true;
    visitor.card = QStringLiteral("77");
    visitor.password.clear();
    visitor.name = QStringLiteral("  ");
    EXPECT_FALSE(modDevice_50_2::ValidateUserInput(visitor).has_value());
}

// The check and the conversion for the server have to agree on every spelling, so each text goes
// through both: blanks around the date, single digits and a date without separators all give 5 May
// 2030.
TEST(UserForm, TheExpiryTakesTheFormsOfEveryDateBox)
{
    for (const char *typed : {"2030-05-05", "2030.05.05", "2030/05/05", "20300505", " 2030-5-5 "}) {
        UserForm f = validForm();
        f.expiry = QString::fromLatin1(typed);
        EXPECT_FALSE(modDevice_50_2::ValidateUserInput(f).has_value()) << typed;
        EXPECT_EQ(modDevice_50_2::ServerUser(f, QString(), 0).expiry, QDate(2030, 5, 5)) << typed;
    }
}

TEST(UserForm, AuthenticationModesOfTheTickedMethods)
{
    struct Case {
        bool finger, password, card, orMode;
        int mode;   // 0: none
    };
    // A single method ignores the OR flag: the fingerprint with OR stays 1. Password and card give
    // 2 + 4 = 6 when both are required, and 6 + 128 = 134 when either suffices. All three give 7,
    // but have no mode with OR.
    for (const Case &c : {Case{true, false, false, true, 1}, Case{false, true, false, false, 2}, Case{false, false, true, true, 4},
                          Case{true, true, false, false, 3}, Case{true, false, true, false, 5}, Case{false, true, true, false, 6},
                          Case{true, true, true, false, 7}, Case{true, true, false, true, 131}, Case{true, false, true, true, 133},
                          Case{false, true, true, true, 134}, Case{true, true, true, true, 0}, Case{false, false, false, false, 0}}) {
        // No real mode is 0, so 0 can stand for an empty result in the table.
        EXPECT_EQ(c.mode, modDevice_50_2::AuthMode(c.finger, c.password, c.card, c.orMode).value_or(0))
            << c.finger << c.password << c.card << c.orMode;
    }
    UserForm f = validForm();
    f.byCard = true;
    f.byPassword = false;
    f.card = QStringLiteral("300");
    // The facility goes above the lower 24 bits and the card number into them: 2 * 16777216 + 300
    // = 33554732.
    EXPECT_EQ(2 * 16777216 + 300, modDevice_50_2::ServerUser(f, QStringLiteral("2"), 0).card);
    // The card number is still typed in, but an empty facility box alone makes the card 0.
    EXPECT_EQ(0, modDevice_50_2::ServerUser(f, QString(), 0).card);
    // 255 * 2^24 wraps into the signed range, as the terminals read it.
    EXPECT_EQ(qint32(0xFF00012C), modDevice_50_2::ServerUser(f, QStringLiteral("255"), 0).card);
}

TEST_F(NetworkFixture, OnlyAnAdministratorLevelUserBecomesAnAdministratorAndTheIdentityStays)
{
    // Makes the acting user 900 an all-rights administrator, as the level 1 save below asks of
    // him.
    db().exec(QStringLiteral("insert into TMaster(empid,name,admin,insdate,enddate,isview) "
                             "values('900','관리자','E05001','2020-01-01','9999-12-31',1)"));
    for (int level : {1, 2, 3}) {
        UserForm f = validForm();
        // The levels get the numbers 3001, 3002 and 3003, each a new employee.
        f.empId = QStringLiteral("300%1").arg(level);
        f.level = level;
        portico::User saved = modDevice_50_2::ServerUser(f, QString(), 0);
        // The form keeps its password 4321, so the default PIN found further down shows that the
        // copy takes the password of the accepted user, not of the form.
        if (level == 3)
            saved.password.clear();
        // The identity is not taken here, so the program has to stay logged in as 900 after each
        // save.
        modDevice_50_2::SaveUser(f, saved, 1, false, modMain::UserId);
        SCOPED_TRACE(level);
        EXPECT_EQ(QString::number(level), db().scalar(QStringLiteral("select admin from Temp where empid=?"), {f.empId}).toString());
        // All three become employees, but level 1 alone gets an administrator row.
        EXPECT_EQ(level == 1 ? 1 : 0, count(QStringLiteral("select count(*) from TMaster where empid=?"), {f.empId}));
        EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEmpSet where empid=? and code='E07001'"), {f.empId}));
        EXPECT_EQ(QStringLiteral("900"), modMain::UserId);
        EXPECT_EQ(QStringLiteral("1234"), modMain::UserPwd);
    }
    EXPECT_EQ(QStringLiteral("E05001"), db().scalar(QStringLiteral("select admin from TMaster where empid='3001'")).toString());
    // Without a password the default PIN is stored; without a card the text "0".
    EXPECT_EQ(modHyDroc::EncodeText(QStringLiteral("7395"), modHyDroc::PasswordKey),
              db().scalar(QStringLiteral("select empcd from Temp where empid='3003'")).toString());
    // The card is stored encoded like the password, so even the text "0" has to be encoded before
    // comparing.
    EXPECT_EQ(modHyDroc::EncodeText(QStringLiteral("0"), modHyDroc::PasswordKey),
              db().scalar(QStringLiteral("select barcode from Temp where empid='3003'")).toString());

    // Saving again changes the row, adds no second work setting, and may take the identity.
    UserForm again = validForm();
    again.empId = QStringLiteral("3001");
    again.name = QStringLiteral("새이름");
    again.level = 1;
    // The optional parameter is built as a copy of modMain::UserId, so the save can replace that
    // global without changing who is acting.
    modDevice_50_2::SaveUser(again, modDevice_50_2::ServerUser(again, QString(), 0), 0, true, modMain::UserId);
    EXPECT_EQ(QStringLiteral("새이름"), db().scalar(QStringLiteral("select name from TMaster where empid='3001'")).toString());
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEmpSet where empid='3001'")));
    EXPECT_EQ(QStringLiteral("3001"), modMain::UserId);
    EXPECT_EQ(QStringLiteral("4321"), modMain::UserPwd);
}

// What a model-50 save may give or take depends on the number's employee and on the Horadesk
// rights of the user who saves; with nobody acting, a file that holds administrators gives no
// all-rights account.
TEST_F(NetworkFixture, ASaveNeitherRevivesALeaverNorGivesRightsBeyondTheSaversOwn)
{
    // 900 and 901 both hold all rights, so changing one still leaves the other. 905 and 2003 hold
    // lesser rights. 2001 and 2002 have withdrawn rows; 2002 gets no employee row below, which
    // makes him the deleted one, while 2001 is retired.
    db().exec(QStringLiteral("insert into TMaster(empid,name,admin,insdate,enddate,isview) values "
                             "('900','전체','E05001','2020-01-01','9999-12-31',1), "
                             "('901','전체2','E05001','2020-01-01','9999-12-31',1), "
                             "('905','식수','E05005','2020-01-01','9999-12-31',1), "
                             "('2001','퇴직','E05001','2020-01-01','2020-12-31',0), "
                             "('2002','삭제','E05001','2020-01-01','2020-12-31',0), "
                             "('2003','근태','E05003','2020-01-01','9999-12-31',1)"));
    addEmployee(QStringLiteral("2001"), QStringLiteral("퇴직"), 0);
    addEmployee(QStringLiteral("2003"), QStringLiteral("근태"));
    addEmployee(QStringLiteral("2004"), QStringLiteral("사원"));
    const QString retired = modDevice_50_2::RetiredOrDeletedText;
    const QString allRightsOnly = modDevice_50_2::AllRightsOnlyText;
    // The refusal names the account and its title, so the expected text is built for 901.
    const QString higher = modTransper_Att::HigherAccountText(QStringLiteral("901"), QStringLiteral("전체관리자"));
    struct Case {
        const char *empId;
        int level;
        const char *saver;   // nullptr: the first-run wizard
        const char *expiry;
        QString refusal;
    };
    // A leaver is refused at level 2 as well as at level 1, even for 900. 905 can neither raise
    // himself nor withdraw 901, but may give up his own row and save 2004, who has none to
    // withdraw. 999 has no administrator row and so gives no rights. 2004 may get an end date,
    // since 900 and 901 stay without one. 2005 is refused because nobody is acting while the file
    // holds administrators.
    const Case cases[] = {
        {"2001", 1, "900", "9999-12-31", retired},        {"2001", 2, "900", "9999-12-31", retired},
        {"2002", 1, "900", "9999-12-31", retired},        {"2001", 1, nullptr, "9999-12-31", retired},
        {"2003", 1, "905", "9999-12-31", allRightsOnly},  {"905", 1, "905", "9999-12-31", allRightsOnly},
        {"2004", 1, "2003", "9999-12-31", allRightsOnly}, {"2004", 1, "999", "9999-12-31", allRightsOnly},
        {"901", 2, "905", "9999-12-31", higher},          {"2003", 1, "900", "9999-12-31", QString()},
        {"2004", 1, "900", "2030-01-01", QString()},      {"2003", 2, "900", "9999-12-31", QString()},
        {"905", 3, "905", "9999-12-31", QString()},       {"2004", 2, "905", "9999-12-31", QString()},
        {"2005", 1, nullptr, "9999-12-31", allRightsOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.empId) + " at level " + std::to_string(c.level) + " by "
                     + (c.saver ? c.saver : "the wizard"));
        UserForm f = validForm();
        f.empId = QString::fromLatin1(c.empId);
        f.level = c.level;
        f.expiry = QString::fromLatin1(c.expiry);
        // An absent saver has to arrive as nullopt, not as an empty number.
        const std::optional<QString> saver = c.saver ? std::optional(QString::fromLatin1(c.saver)) : std::nullopt;
        const auto refusal = modDevice_50_2::SaveRefusal(modDevice_50_2::ServerUser(f, QString(), 0), saver);
        // An empty text in the table stands for a save that may go on.
        EXPECT_EQ(refusal.value_or(QString()), c.refusal);
    }

    // The save asks again under its own write lock and writes nothing when refused.
    const auto stored = [&] {
        return db().scalar(QStringLiteral("select group_concat(empid||admin||isview||enddate||coalesce(empcd,'')) from "
                                          "(select * from TMaster order by empid)")).toString()
            + db().scalar(QStringLiteral("select group_concat(empid||isview||name) from Temp")).toString();
    };
    const QString before = stored();
    // 2001 is refused as a leaver, and 2003 because 905 does not hold all rights.
    for (const char *empId : {"2001", "2003"}) {
        UserForm f = validForm();
        f.empId = QString::fromLatin1(empId);
        f.level = 1;
        EXPECT_THROW(modDevice_50_2::SaveUser(f, modDevice_50_2::ServerUser(f, QString(), 0), 0, false, QStringLiteral("905")),
                     std::runtime_error);
    }
    EXPECT_EQ(stored(), before);

    // The last all-rights administrator gets no expiry that will come.
    db().exec(QStringLiteral("update TMaster set enddate='2020-12-31' where empid='901'"));
    UserForm f = validForm();
    f.empId = QStringLiteral("900");
    f.level = 1;
    // With 901 ended, 900 is the one all-rights administrator left, and even an expiry of today
    // would leave none without an end.
    f.expiry = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(modDevice_50_2::SaveRefusal(modDevice_50_2::ServerUser(f, QString(), 0), QStringLiteral("900")),
              modTransper_Att::LastAllRightsText);
}

// The wizard's save of the server's first administrator holds to the wizard's own rule, asked again
// in its transaction: no number that belongs to somebody else, no end date; nothing is written.
TEST_F(NetworkFixture, TheFirstAdministratorsSaveKeepsTheWizardsOwnRule)
{
    // An active employee who is not the acting user, so his number counts as somebody else's.
    addEmployee(QStringLiteral("2004"), QStringLiteral("사원"));
    const auto stored = [&] {
        return db().scalar(QStringLiteral("select count(*) || group_concat(empid||admin||enddate||empcd) from TMaster"))
                   .toString()
            + db().scalar(QStringLiteral("select group_concat(empid||name||coalesce(empcd,'')) from Temp")).toString();
    };
    // Taken once before the loop, since each case has to leave the tables as they were at the
    // start.
    const QString before = stored();
    struct Case {
        const char *empId;
        const char *expiry;
        QString refusal;
    };
    // Each case breaks one rule: 2004 has the open end date but is taken, while 2005 is free but
    // carries an end date.
    const Case cases[] = {
        {"2004", "9999-12-31", modDevice_50_2::ExistingAccountText(QStringLiteral("2004"))},
        {"2005", "2030-01-01", modDevice_50_2::FirstAdministratorExpiryText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.empId);
        UserForm f = validForm();
        f.empId = QString::fromLatin1(c.empId);
        f.level = 1;
        f.expiry = QString::fromLatin1(c.expiry);
        // Caught by hand because the text of the exception is compared as well; reaching the line
        // after the call means the save went through.
        try {
            modDevice_50_2::SaveFirstAdministrator(f, modDevice_50_2::ServerUser(f, QString(), 0), 0, modMain::UserId);
            ADD_FAILURE() << "saved";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.refusal);
        }
        EXPECT_EQ(stored(), before);
    }
}

// Fills the wizard's pages the way a person would and presses 설정(&S).
void completeWizard(frmDeviceInit_50 *w, const QString &empId)
{
    // The first page holds the server settings: two fingers per user, and a number length equal to
    // that of the given number, because the wizard refuses a number of another length.
    w->cboInit[0]->setCurrentText(QStringLiteral("2"));
    w->cboInit[1]->setCurrentText(QString::number(empId.size()));
    w->btnNext->click();
    w->txtInsert1[0]->setText(empId);
    w->txtInsert1[1]->setText(QStringLiteral("첫관리자"));
    w->cmbInsert2->setCurrentIndex(1);
    // The password and its confirmation have to match, or the form is refused before any server
    // call.
    w->txtAuthType[0]->setText(QStringLiteral("5555"));
    w->txtAuthType[1]->setText(QStringLiteral("5555"));
    // The click returns after the attempt to save, so a caller can read the last prompt at once.
    w->btnFinish->click();
}

// A first run keeps no key yet: the server's fingerprint is shown to compare before the wizard,
// and the key is kept once he accepts it.
TEST_F(NetworkFixture, TheFirstRunWizardSetsUpTheServerAndTheProgramLogsInAsItsAdministrator)
{
    // A server that is not set up has no users, and that is what brings up the wizard.
    startServer(QStringLiteral("[]"), false);
    platform::settings::IniFile().write(QStringLiteral("SERVER"), modError::ConfirmedKeyKey, QString());
    installFirstRunWizard();
    // Raised inside the callbacks and checked at the end; without them a dialog that did not open
    // would skip its checks unnoticed.
    bool asked = false, ran = false;
    // Registered before the connection starts, because ConnectServer does not return until the
    // question and then the wizard are closed.
    platform::testing::whenShown("frmServerKey", [&](QWidget *question) {
        asked = true;
        EXPECT_EQ(question->findChild<QLabel *>(QStringLiteral("lblSeen"))->text(),
                  portico::tls::fingerprintLines(m_server.fingerprint()));
        // Queued before the question is accepted, so that it is pending when the wizard opens and
        // runs inside the wizard's event loop.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<frmDeviceInit_50 *>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, w);
            ran = true;
            // Unticking the password does not hold.
            w->chkAuthType[1]->click();
            EXPECT_TRUE(w->chkAuthType[1]->isChecked());
            // The leading zeros have to survive: the number is text of five characters, in the
            // server settings and in the tables alike.
            completeWizard(w, QStringLiteral("00042"));
        });
        platform::testing::clickButton(question->findChild<QPushButton *>(QStringLiteral("cmdOK")));
    });
    EXPECT_TRUE(modDevice_50_1::ConnectServer()) << prompts().lastText().toStdString();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(ran);
    // Accepting the question stored the fingerprint the server showed.
    EXPECT_EQ(modError::ConfirmedServerKey(), m_server.fingerprint());
    EXPECT_TRUE(modMain::DialogOk);
    // The program now runs as the new administrator, no longer as 900.
    EXPECT_EQ(QStringLiteral("00042"), modMain::UserId);
    EXPECT_EQ(QStringLiteral("5555"), modMain::UserPwd);
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMaster where empid='00042' and admin='E05001' and enddate='9999-12-31'")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEmpSet where empid='00042'")));
    EXPECT_EQ(2, server().serverSettings().fingersPerUser);
    // The server started with a length of 4, so 5 shows that the settings chosen in the wizard
    // arrived.
    EXPECT_EQ(5, server().serverSettings().userIdLength);
    EXPECT_EQ(2, server().loadUser(QStringLiteral("00042")).authMode);   // password only
}

// Another local user listens at the confirmed address while the server is away: the connect says
// that what answered could not prove itself the server, never that it is connected, and the
// administrator's password does not reach it.
TEST_F(NetworkFixture, AProgramAtTheServersAddressThatCannotProveItselfIsToldAsSuch)
{
    portico::Impostor impostor;
    // No test server is started here; the program's port leads to the impostor instead.
    modMain::ServerPort = QString::number(impostor.port());
    // A key has to be kept already, or the connection would ask whether to accept a new one
    // instead of comparing. The impostor cannot prove this one.
    modError::KeepServerKey(QByteArray(32, '\x01'));
    EXPECT_FALSE(modDevice_50_1::ConnectServer());
    // The prompt is rich text, so it is reduced to plain text before its beginning is compared.
    EXPECT_TRUE(QTextDocumentFragment::fromHtml(prompts().lastText()).toPlainText().startsWith(
        portico::ServerUnprovenText.trimmed()))
        << prompts().lastText().toStdString();
    EXPECT_FALSE(modDevice_50_1::IsLoggedIn());
    // Looks through all the bytes the impostor got, whatever message they came in.
    EXPECT_FALSE(impostor.received().contains(modMain::UserPwd.toUtf8()));
}

// The server's first administrator is its last one too: the wizard offers no end date, and one
// put in its box anyway is refused before anything goes to the server.
TEST_F(NetworkFixture, TheWizardOffersNoEndDateForTheServersFirstAdministrator)
{
    startServer(QStringLiteral("[]"), false);
    installFirstRunWizard();
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<frmDeviceInit_50 *>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, w);
        // The box shows the open end date and does not let a person edit it.
        EXPECT_TRUE(w->txtInsert1[2]->isReadOnly());
        EXPECT_EQ(QStringLiteral("9999-12-31"), w->txtInsert1[2]->text());
        // Read-only stops typing but not setText, so the date reaches the check behind the box.
        w->txtInsert1[2]->setText(QStringLiteral("2030-01-01"));
        completeWizard(w, QStringLiteral("00042"));
        EXPECT_EQ(modDevice_50_2::FirstAdministratorExpiryText, prompts().lastText());
        // The refusal leaves the wizard open, and ConnectServer would not return until it is
        // closed.
        w->btnCancel->click();
    });
    EXPECT_FALSE(modDevice_50_1::ConnectServer());
    // The number 00042 would have set the length to 5. The 4 from the start state shows that the
    // refusal came before the settings were sent.
    EXPECT_EQ(4, server().serverSettings().userIdLength) << "the settings stay as they were";
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid='00042'")));
}

TEST_F(NetworkFixture, TheWizardRefusesANumberOfAnotherLengthThanTheStoredOnesAndCancelGivesFalse)
{
    // An employee number of six characters is stored, so the wizard expects that length.
    addEmployee(QStringLiteral("123456"), QStringLiteral("기존"));
    startServer(QStringLiteral("[]"), false);
    installFirstRunWizard();
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<frmDeviceInit_50 *>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, w);
        // Sets the length to 4 along with the number 1234: the two agree with each other but not
        // with the stored length of 6.
        completeWizard(w, QStringLiteral("1234"));
        EXPECT_EQ(QStringLiteral("기존에 사원번호의 자리수는 6입니다. 사원번호 자리수를 다시 확인 하십시오. "), prompts().lastText());
        // The refusal leads back to the page of server settings, where the length is chosen.
        EXPECT_TRUE(w->spServer->isVisibleTo(w));
        // The length box still says 4, so a number of three characters disagrees with it. This
        // gets its own message, although 4 also differs from the stored 6.
        w->txtInsert1[0]->setText(QStringLiteral("123"));
        w->btnFinish->click();
        EXPECT_EQ(QStringLiteral("사원번호를 설정자리와 입력자리수가 맞지 않습니다. 다시 확인 하십시오. "), prompts().lastText());
        w->btnCancel->click();
    });
    EXPECT_FALSE(modDevice_50_1::ConnectServer());
    // A cancelled wizard leaves neither a positive dialog result nor a new identity behind.
    EXPECT_FALSE(modMain::DialogOk);
    EXPECT_EQ(QStringLiteral("900"), modMain::UserId);
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid='1234'")));
}

TEST_F(NetworkFixture, AWizardWhoseAdministratorIsRefusedSaysSoAndIsOfferedAgainOnTheNextConnection)
{
    installFirstRunWizard();
    // The administrator refused, or taken back after his fingerprint was refused.
    for (const auto &[faults, withFinger] : {std::pair{R"({"addUser": 4660})", false},
                                             std::pair{R"({"storeFingerprint": 4660})", true}}) {
        SCOPED_TRACE(faults);
        // Each pass starts a server with its own fault and no users.
        startServer(QStringLiteral("[]"), false, QString::fromLatin1(faults));
        int offered = 0;
        // Used twice: directly after the first refusal, and from a timer when the next connection
        // opens the wizard. The count tells whether both happened.
        const auto cancelWhenOffered = [&] {
            auto *w = qobject_cast<frmDeviceInit_50 *>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, w);
            ++offered;
            QTest::mouseClick(w->btnCancel, Qt::LeftButton);
        };
        // A structured binding could not be captured by reference before C++20, so withFinger is
        // copied in under its own name.
        QTimer::singleShot(0, [&, withFinger = withFinger] {
            auto *w = qobject_cast<frmDeviceInit_50 *>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, w);
            if (withFinger) {
                // The fingerprint data is set on the form directly, so no scanner is needed; the
                // key press then ticks the box as a person would.
                w->setFingerprintData(QStringLiteral("AAAA"));
                w->chkAuthType[0]->setFocus();
                QTest::keyClick(w->chkAuthType[0], Qt::Key_Space);
            }
            // Questions the wizard asks on the way are answered with yes, so that it goes on to
            // the server call that fails.
            prompts().setDefaultAnswer(true);
            completeWizard(w, QStringLiteral("0042"));
            // The text has to tell what was saved and what was not, and end with the code the
            // fault returned.
            EXPECT_EQ(QStringLiteral("서버 설정은 저장되었으나 관리자를 등록하지 못하였습니다. 다시 설정 하십시오. "
                                     "서버가 요청을 거부하였습니다. [4660]"),
                      prompts().lastText());
            // The wizard stays open after the refusal, so the entries can be tried again or given
            // up.
            EXPECT_TRUE(w->isVisible());
            cancelWhenOffered();
        });
        EXPECT_FALSE(modDevice_50_1::ConnectServer());
        // The local copy follows the server: with no administrator accepted there, no row is
        // written here.
        EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid='0042'")));

        // The settings were saved, but without an administrator the server is not set up: the
        // next connection opens the wizard again instead of asking for a password nobody has.
        QTimer::singleShot(0, cancelWhenOffered);
        EXPECT_FALSE(modDevice_50_1::ConnectServer());
        // One cancel in the first connection and one in the second.
        EXPECT_EQ(2, offered);
        EXPECT_EQ(4, server().serverSettings().userIdLength);
    }
}

// Here the server has no faults, so the same steps as in the fingerprint case above have to
// succeed.
TEST_F(NetworkFixture, TheFirstRunWizardWithAFingerprintLogsInBeforeStoringIt)
{
    startServer(QStringLiteral("[]"), false);
    installFirstRunWizard();
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<frmDeviceInit_50 *>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, w);
        w->setFingerprintData(QStringLiteral("AAAA"));
        w->chkAuthType[0]->setFocus();
        QTest::keyClick(w->chkAuthType[0], Qt::Key_Space);
        // Set before the pages are filled in, since finishing the wizard may ask something before
        // it saves.
        prompts().setDefaultAnswer(true);
        completeWizard(w, QStringLiteral("0042"));
    });
    EXPECT_TRUE(modDevice_50_1::ConnectServer()) << prompts().lastText().toStdString();
    // Read back from the server, which shows that the store was accepted and not merely attempted.
    EXPECT_EQ(QStringLiteral("AAAA"), server().fingerprintData(QStringLiteral("0042")));
    // The query selects the stored finger number rather than counting rows: one template gives 1.
    EXPECT_EQ(1, count(QStringLiteral("select finger from Temp where empid='0042'")));
}

TEST(NodeStatus, TextsOfTheStatesAndTheSynchronisationError)
{
    using modNode::StatusText;
    using modNode::StatusTexts;
    // The extended status has to be above 1: 2 is an error, while 1 still reads as connected.
    EXPECT_EQ(QStringLiteral("동기화 오류"), StatusText(0, 2));
    EXPECT_EQ(QStringLiteral("연결"), StatusText(0, 1));
    // An extended status beside any other state than 0 is ignored.
    EXPECT_EQ(QStringLiteral("준비중"), StatusText(3, 5));
    // Status 5 is one of the three with a second name; the next line asks for it as the option
    // windows do.
    EXPECT_EQ(QStringLiteral("자리수 오류"), StatusText(5, 0));
    EXPECT_EQ(QStringLiteral("USERIDLEN_NOTMATCHED"), StatusText(5, 0, StatusTexts::Options));
    EXPECT_EQ(QStringLiteral("INVALID NODEID"), StatusText(4, 0, StatusTexts::Options));
    // The table covers 0 to 14, so 15 is the first status without a text.
    EXPECT_EQ(QStringLiteral("상태 15"), StatusText(15, 0));
}

TEST_F(NetworkFixture, AddingUsersCountsOnlyWhatTheNodeTook)
{
    // Node 4 has a status other than 0 but still takes users, so the readiness check must let it
    // through.
    startServer(Nodes);
    connect();
    // 1002 taken as master; 9999 is no server user; 1003 taken.
    EXPECT_EQ(2, modNode::AddUsersToNode(server(), 4, {{QStringLiteral("1002"), true}, {QStringLiteral("9999"), false},
                                                      {QStringLiteral("1003"), false}}));
    const auto held = server().usersOfNode(4);
    // Ends the test if fewer users arrived, since both entries are read next.
    ASSERT_EQ(2u, held.size());
    // The order in which the server lists users is not assumed, so either entry may be the master.
    EXPECT_TRUE(held[0].master || held[1].master);
    // An unreachable or out-of-step node takes nothing and is not asked to.
    EXPECT_EQ(0, modNode::AddUsersToNode(server(), 3, {{QStringLiteral("1002"), false}}));
    EXPECT_EQ(0, modNode::AddUsersToNode(server(), 2, {{QStringLiteral("1003"), false}}));
    // The one user is 1002 from the start state; 1003 was not added.
    EXPECT_TRUE(server().usersOfNode(2).size() == 1u);
}

TEST_F(NetworkFixture, TheServerTakesNoMoreFingersPerUserThanItsSetting)
{
    startServer(Nodes);   // two fingers per user
    connect();
    // Templates are separated by semicolons, so this is three fingers in one call.
    server().storeFingerprintData(QStringLiteral("1001"), QStringLiteral("AAAA;BBBB;CCCC"));
    EXPECT_EQ(portico::ErrTooManyFingers, server().lastError());
    // The same user with two fingers is accepted, so the refusal was about the number; the last
    // error is back at 0 after it.
    server().storeFingerprintData(QStringLiteral("1001"), QStringLiteral("AAAA;BBBB"));
    EXPECT_EQ(0, server().lastError());
    EXPECT_EQ(QStringLiteral("AAAA;BBBB"), server().fingerprintData(QStringLiteral("1001")));
}

TEST_F(NetworkFixture, FullSynchronisationOfTickedNodesReportsTheNodesThatFailed)
{
    startServer(Nodes);
    connect();
    // The three nodes cover a node in order, one out of step and one unreachable, and the last
    // does not keep the others from their outcomes.
    const auto outcomes = modNode::SyncNodes(server(), {1, 2, 3});
    ASSERT_EQ(3u, outcomes.size());
    // Node 1 holds one user, 1001, and he is written again.
    EXPECT_EQ(1, outcomes[0].result.synced);
    EXPECT_EQ(0, outcomes[1].error);
    EXPECT_EQ(portico::ErrNodeUnreachable, outcomes[2].error);
    // Node 3 is the one failure; node 2 was out of step but was rebuilt without an error.
    EXPECT_EQ(1, modNode::FailedNodes(outcomes));
    // The state is read afresh from the server: the synchronisation cleared the extended status 2.
    EXPECT_EQ(0, server().readNode(2).statusExt);
}

TEST_F(NetworkFixture, NodeOptionsKeepWhatWasNotChanged)
{
    startServer(Nodes);
    connect();
    // Gives node 1 two values of its own, so that the later write has something to keep and
    // something to replace.
    server().writeNodeSettings(1, portico::NodePart::Options,
                               {{portico::option::WarningBeep, 0}, {portico::option::DoorOpenTime, 7}});
    // Two nodes are asked but one is counted, because the settings of the unreachable node 3
    // cannot be read.
    EXPECT_EQ(1, modNode::WriteNodeSettings(server(), {1, 3}, portico::NodePart::Options, {{portico::option::DoorOpenTime, 9}}));
    const portico::NodeValues options = server().readNodeSettings(1, portico::NodePart::Options);
    // The changed value went from 7 to 9, the beep kept the 0 written before, and the voice guide,
    // which no call named, keeps its default.
    EXPECT_EQ(9, options.value(portico::option::DoorOpenTime));
    EXPECT_EQ(0, options.value(portico::option::WarningBeep));
    EXPECT_EQ(portico::defaultNodeOptions().value(portico::option::VoiceGuide), options.value(portico::option::VoiceGuide));
}

TEST_F(NetworkFixture, NodeManagementListsNodesLoadsOneAndRemovesTickedUsers)
{
    startServer(Nodes);
    connect();
    frmDeviceSync_51 w;
    // One row per node of the start state, so row numbers and node ids agree in this test.
    ASSERT_EQ(4, w.fpSpread1->maxRows());
    // The grid takes the column first and then the row, both counted from 1: this is the state of
    // node 2.
    EXPECT_EQ(QStringLiteral("동기화 오류"), w.fpSpread1->text(3, 2));
    EXPECT_EQ(QStringLiteral("사용자수 오류"), w.fpSpread1->text(3, 4));
    // No node is loaded yet, so there is nobody to remove.
    EXPECT_FALSE(w.btnNodeRemoveUser->isEnabled());

    w.GetData(1);
    EXPECT_EQ(1, w.currentNode());
    EXPECT_EQ(QStringLiteral("정문"), w.lblName->text());
    // The first entry stands for no kind; the kinds follow from index 1.
    EXPECT_EQ(0, w.cmbType->currentIndex());   // no TMechine row yet
    ASSERT_EQ(1, w.fpSpread2->maxRows());
    EXPECT_EQ(QStringLiteral("1"), w.fpSpread2->text(5, 1));   // a master
    EXPECT_TRUE(w.btnNodeRemoveUser->isEnabled());

    // Modify stores the kind; the node keeps its users.
    w.txtNode[1]->setText(QStringLiteral("정문 A"));
    // Index 1 is stored as ntype 0, one less than its place in the list.
    w.cmbType->setCurrentIndex(1);
    prompts().setDefaultAnswer(true);
    w.btnNodeModify->click();
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMechine where code='1' and nKey='50' and ntype=0 and name='정문 A'")));

    // A node with users is not deleted, and its row stays.
    w.GetData(1);
    // The node still holds 1001, so the deletion is refused and its terminal row has to stay.
    w.cmdDelete->click();
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("단말기에 사원이 있을 경우 삭제 할 수 없습니다.")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMechine where code='1'")));

    // Removing the ticked user empties the list, and 전체선택 with it.
    w.chkAll->click();
    // The tick-all box has ticked the one row of the list, hence the count 1/1 in the result.
    w.btnNodeRemoveUser->click();
    EXPECT_EQ(QStringLiteral("사용자 정보가 [ 1/1 ]이 단말기에 삭제 되었습니다. "), prompts().lastText());
    EXPECT_EQ(0, w.fpSpread2->maxRows());
    EXPECT_FALSE(w.chkAll->isChecked());
    // The list alone could have been emptied, so the server is asked too.
    EXPECT_TRUE(server().usersOfNode(1).empty());

    // A node that does not take user operations blocks them.
    w.GetData(2);
    w.cmdOK->click();
    // Node 2 holds the single user 1002.
    ASSERT_EQ(1, w.fpSpread2->maxRows());
    w.fpSpread2->setChecked(1, 1, true);
    // Node 2 is connected but out of step, which is enough to block the operation.
    w.btnNodeModUser->click();
    EXPECT_EQ(QStringLiteral("단말기가 연결되어 있지 않습니다. 다시 확인 하십시오. "), prompts().lastText());
}

TEST_F(NetworkFixture, ANodeTheServerListsUnregisteredIsRegisteredWithItsKind)
{
    // Node 1 has a name and counts as registered; node 6 comes with an address but no name and is
    // the one to register.
    startServer(QStringLiteral(R"([{"id": 1, "name": "정문", "status": 0, "users": {}},
                                   {"id": 6, "status": 0, "ip": "10.0.0.6", "users": {}}])"));
    connect();
    frmDeviceSync_51 w;
    w.show();
    ASSERT_EQ(2, w.fpSpread1->maxRows());
    w.GetData(1);
    EXPECT_FALSE(w.btnNodeRegister->isEnabled());
    // GetData takes the row of the list, not the node id: row 2 is node 6.
    w.GetData(2);
    ASSERT_EQ(QStringLiteral("6"), w.txtNode[0]->text());
    ASSERT_TRUE(w.btnNodeRegister->isEnabled());
    // Registering comes first: until then the node takes no users.
    EXPECT_FALSE(w.btnNodeAddUser->isEnabled());

    w.txtNode[1]->setFocus();
    QTest::keyClicks(w.txtNode[1], QStringLiteral("Gate 6"));
    w.cmbType->setFocus();
    // Home goes to the empty first entry whatever was selected, and one step down reaches the
    // first kind.
    QTest::keyClick(w.cmbType, Qt::Key_Home);
    QTest::keyClick(w.cmbType, Qt::Key_Down);   // 근태관리
    prompts().setDefaultAnswer(true);
    QTest::mouseClick(w.btnNodeRegister, Qt::LeftButton);
    // The question is still the last prompt, so no error message followed it.
    EXPECT_EQ(QStringLiteral("선택하신 단말기를 등록 하시겠습니까? "), prompts().lastText());

    const portico::Node node = server().readNode(6);
    EXPECT_TRUE(node.registered);
    EXPECT_EQ(QStringLiteral("Gate 6"), node.name);
    // The address was not typed in; registering keeps the one the server already had.
    EXPECT_EQ(QStringLiteral("10.0.0.6"), node.ipAddress);
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMechine where code='6' and nKey='50' and ntype=0 and name='Gate 6'")));
    // Loading the node again brings up its new state, and the two buttons change places.
    w.GetData(2);
    EXPECT_FALSE(w.btnNodeRegister->isEnabled());
    EXPECT_TRUE(w.btnNodeAddUser->isEnabled());
}

TEST_F(NetworkFixture, TerminalRowsPerFamily)
{
    // The family is taken from this global at each save, so changing it between the calls changes
    // where the row goes.
    modMain::DeviceCode = QStringLiteral("50");
    terminalRow::SaveTerminal(QStringLiteral("7"), QStringLiteral("정문"), 1);
    terminalRow::SaveTerminal(QStringLiteral("7"), QStringLiteral("정문2"), 9);
    terminalRow::SaveTerminal(QStringLiteral("8"), QStringLiteral("후문"), 9);
    modMain::DeviceCode = QStringLiteral("30");
    // Code 7 exists in family 50 already; under family 30 it gets a row of its own and leaves the
    // other alone.
    terminalRow::SaveTerminal(QStringLiteral("7"), QStringLiteral("식당"), 0);
    const auto rows = db().rows(QStringLiteral("select code, name, ntype, nKey from TMechine order by nKey, code"));
    // Four saves leave three rows, because the second one renamed the first. Sorted by family, the
    // row of 30 comes ahead of the two of 50.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text(QStringLiteral("name")), QStringLiteral("식당"));
    EXPECT_EQ(rows[1].text(QStringLiteral("name")), QStringLiteral("정문2"));
    EXPECT_EQ(rows[1].integer(QStringLiteral("ntype")), 1) << "type 9 keeps the stored type";
    EXPECT_EQ(rows[2].integer(QStringLiteral("ntype")), 2) << "type 9 on a new code gives access control";
}

// The server takes names and descriptions of up to 64 characters: the boxes hold no more, typed
// or pasted, so a registration never asks first and is refused after.
TEST_F(NetworkFixture, NodeNameAndDescriptionHoldWhatTheServerTakes)
{
    startServer(QStringLiteral(R"([{"id": 6, "status": 0, "ip": "10.0.0.6", "users": {}}])"));
    connect();
    frmDeviceSync_51 w;
    // The keys below are typed and pasted as a person would, so the window has to be shown and
    // active first.
    platform::testing::showActive(&w);
    w.GetData(1);
    // Six characters more than the box may hold, so that a missing limit shows.
    const QString longName = QString(70, QLatin1Char('N'));
    platform::testing::typeKeys(w.txtNode[1], longName);
    // Pasting is tried apart from typing, because both ways have to stop at 64.
    platform::testing::pasteKeys(w.txtNode[2], QString(70, QLatin1Char('D')));
    EXPECT_EQ(w.txtNode[1]->text(), longName.left(64));
    EXPECT_EQ(w.txtNode[2]->text().size(), 64);
    w.cmbType->setFocus();
    QTest::keyClick(w.cmbType, Qt::Key_Home);
    QTest::keyClick(w.cmbType, Qt::Key_Down);   // 근태관리

    prompts().setDefaultAnswer(true);
    platform::testing::clickButton(w.btnNodeRegister);
    // The whole list of prompts is compared: a refusal after the question would be a second entry.
    EXPECT_EQ(prompts().texts(), QStringList {QStringLiteral("선택하신 단말기를 등록 하시겠습니까? ")});
    EXPECT_EQ(server().readNode(6).name, longName.left(64));
}

TEST_F(NetworkFixture, AddUsersListsActiveEmployeesTheNodeDoesNotHoldAndAddsTheTickedOnes)
{
    startServer(Nodes);
    connect();
    // Node 1 already holds 1001, and 1004 is retired, so 999, 1002 and 1003 are left to offer.
    addEmployee(QStringLiteral("1001"), QStringLiteral("가"));
    addEmployee(QStringLiteral("1002"), QStringLiteral("나"));
    addEmployee(QStringLiteral("1003"), QStringLiteral("다"));
    addEmployee(QStringLiteral("1004"), QStringLiteral("퇴직"), 0);
    addEmployee(QStringLiteral("999"), QStringLiteral("짧은번호"));
    // The node is handed to the window through this global, which the constructor empties so that
    // the next window does not pick it up.
    modMain::PopupArg = QStringLiteral("1");
    frmDeviceSync_53 w;
    EXPECT_TRUE(modMain::PopupArg.isEmpty());
    // Opening the window lists nobody; the list is filled by the button.
    EXPECT_EQ(0, w.fpSpread1->maxRows());
    w.cmdOK->click();
    ASSERT_EQ(3, w.fpSpread1->maxRows());
    // 999 comes ahead of 1002, which a plain text order would turn round.
    EXPECT_EQ(QStringLiteral("999"), w.fpSpread1->text(2, 1));
    EXPECT_EQ(QStringLiteral("1002"), w.fpSpread1->text(2, 2));

    // 999 is not a server user: the node does not take it, and the result says so.
    platform::testing::showActive(&w);
    // Leaves all three rows ticked, as the total of 3 in the result shows.
    platform::testing::expectTheTickAllBoxFollowsTheRows(w.chkAll, w.fpSpread1, 1, 2);
    // Column 5 is the master flag, so 1002 is to be added as a master.
    w.fpSpread1->setChecked(5, 2, true);
    prompts().setDefaultAnswer(true);
    w.btnNodeAddUser->click();
    EXPECT_EQ(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. (2/3)\r\n"
                             "적용되지 않은 사원: 999"),
              prompts().lastText());
    // The list is read again after the additions: the two users taken are gone, and the refused
    // one stays to be tried again.
    ASSERT_EQ(1, w.fpSpread1->maxRows());
    EXPECT_EQ(QStringLiteral("999"), w.fpSpread1->text(2, 1));
    // Searches all users of the node, since their order is not assumed.
    bool masterOf1002 = false;
    for (const auto &user : server().usersOfNode(1))
        masterOf1002 |= user.id == QLatin1String("1002") && user.master;
    EXPECT_TRUE(masterOf1002);

    // A name with a wildcard is matched as typed.
    w.txtSearch1->setText(QStringLiteral("%"));
    w.cmdOK->click();
    // 999 is still there to be offered, so a "%" taken as a wildcard would list him.
    EXPECT_EQ(0, w.fpSpread1->maxRows());
}

} // namespace

namespace {

// Three touches of each finger on the simulated scanner become the fingerprint data; a cancel
// is an error, not data.
TEST_F(NetworkFixture, TheCaptureDialogTurnsThreeTouchesOfEachFingerIntoTemplates)
{
    // Replaces the real scanner for the whole program, not just for this dialog, which is why the
    // test ends by putting the factory back.
    fingerprint::setManagerFactory([] { return fingerprint::makeSimulatedManager(); });
    // Enrol blocks until the capture ends, so the touches are queued first and delivered from
    // within its dialog.
    QTimer::singleShot(0, [] {
        auto *scanner = fingerprint::activeSimulatedScanner();
        ASSERT_NE(nullptr, scanner);
        // Two fingers with three touches each make six prints; the touches of one finger come in a
        // row, as one template is built from them.
        for (std::uint32_t finger : {3u, 8u})
            for (std::uint32_t touch = 1; touch <= 3; ++touch)
                scanner->deliver(fingerprint::SyntheticPrint(finger, touch));
    });
    const fingerCapture::Result done = fingerCapture::Enrol(nullptr, 2);
    EXPECT_EQ(0, done.error) << done.errorText.toStdString();
    // One template per finger, joined by a semicolon, whatever the number of touches.
    EXPECT_EQ(2, done.data.split(QLatin1Char(';')).size());

    // Queued before the next call, as it presses the cancel button of a dialog that is not open
    // yet.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click(); });
    const fingerCapture::Result cancelled = fingerCapture::Enrol(nullptr, 1);
    EXPECT_EQ(fingerCapture::ErrCancelled, cancelled.error);
    EXPECT_TRUE(cancelled.data.isEmpty());

    // This manager is made without a scanner, so the capture has to end with an error of its own
    // instead of waiting for touches.
    fingerprint::setManagerFactory([] { return fingerprint::makeSimulatedManager(false); });
    EXPECT_EQ(fingerCapture::ErrNoScanner, fingerCapture::Enrol(nullptr, 1).error);
    fingerprint::setManagerFactory({});
}

// The question by keyboard, as a person answers it: it opens with the focus on 취소; Enter and
// Space press the button that has the focus, Tab moves it, Esc declines. Only 확인 pressed keeps
// the key. Shown on the screen the tests run on (offscreen, or a desktop with a window manager).
TEST(ServerKeyQuestion, EveryKeyAnswersAsTheFocusedButtonSays)
{
    // The focus moves in a circle of two buttons: one Tab reaches 확인, two come back to 취소 and
    // three reach 확인 again. Escape declines even while 확인 has the focus.
    const struct {
        std::vector<Qt::Key> keys;
        bool accepted;
    } cases[] = {
        {{Qt::Key_Return}, false},
        {{Qt::Key_Enter}, false},
        {{Qt::Key_Space}, false},
        {{Qt::Key_Escape}, false},
        {{Qt::Key_Tab, Qt::Key_Return}, true},
        {{Qt::Key_Tab, Qt::Key_Enter}, true},
        {{Qt::Key_Tab, Qt::Key_Space}, true},
        {{Qt::Key_Tab, Qt::Key_Escape}, false},
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, false},
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, true},
    };
    for (const auto &c : cases) {
        // Spells out the keys of the case, so that a failure names it.
        std::string keys;
        for (const Qt::Key key : c.keys)
            keys += QKeySequence(key).toString().toStdString() + " ";
        SCOPED_TRACE(keys);
        // Each case gets a new dialog, since an answered one is closed. The kept fingerprint is
        // empty, as on a first connection.
        frmServerKey question(nullptr, QStringLiteral("127.0.0.1:7331"), QByteArray(32, '\x1a'), {});
        question.show();
        QApplication::setActiveWindow(&question);
        // A window becomes active some time after it is shown, and there is no focus widget to
        // compare or to type into before that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
        ASSERT_EQ(QApplication::focusWidget(), question.findChild<QPushButton *>(QStringLiteral("cmdCancel")));
        for (const Qt::Key key : c.keys) {
            // Without this stop a dialog that closed too early would leave the next key without
            // its target.
            ASSERT_TRUE(question.isVisible()) << "closed before the last key";
            // The target is looked up again for every key, because a Tab before it may have moved
            // the focus.
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        EXPECT_FALSE(question.isVisible());
        // The result stays readable after the dialog has closed.
        EXPECT_EQ(question.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Both fingerprints in fixed-width type, each in two lines of whole groups, one under the other at
// the same place; the command to run on the server PC on a line of its own; no button to minimise
// or maximise the question. The picture is kept for a person to look at.
TEST(ServerKeyQuestion, TheFingerprintsLineUpInWholeGroups)
{
    // The two fingerprints follow different patterns, so a label that shows the wrong one fails
    // the comparison. For instance, byte 1 is 0x11 in the first and 0xC4 in the second.
    QByteArray seen(32, '\0'), kept(32, '\0');
    for (int i = 0; i < 32; ++i) {
        seen[i] = char(0x11 * (i % 16) + i / 16);
        kept[i] = char(0xB7 + 13 * i);
    }
    frmServerKey question(nullptr, QStringLiteral("127.0.0.1:7331"), seen, kept);
    question.show();
    // The widths and positions measured below are settled once the window has been laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    platform::testing::grabToPng(&question, QStringLiteral("frmServerKey"));

    const QLabel *labels[] = {question.findChild<QLabel *>(QStringLiteral("lblSeen")),
                              question.findChild<QLabel *>(QStringLiteral("lblKept"))};
    const QByteArray keys[] = {seen, kept};
    for (int i = 0; i < 2; ++i) {
        const QLabel *label = labels[i];
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(QFontInfo(label->font()).fixedPitch());
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        // Joined with a blank, the two lines have to give the one-line form again, so no group is
        // lost or split at the break.
        EXPECT_EQ(lines.join(QLatin1Char(' ')), portico::tls::fingerprintText(keys[i]));
        for (const QString &line : lines) {
            // 32 bytes are 64 hex digits or 16 groups of four; each line holds 8 groups and the 7
            // blanks between them, 39 characters.
            EXPECT_EQ(line.size(), 8 * 4 + 7) << line.toStdString();
            // Measures the text in the label's own font against the space inside it, since a line
            // that is too long would be cut off without any other sign.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width())
                << "a line cut: " << line.toStdString();
        }
        // With wrapping on, a narrow label could break a line inside the fingerprint and the two
        // would no longer line up.
        EXPECT_FALSE(label->wordWrap());
    }
    // Both corners are converted to the dialog's coordinates, because the labels may sit in
    // different parent widgets.
    EXPECT_EQ(labels[0]->mapTo(&question, QPoint()).x(), labels[1]->mapTo(&question, QPoint()).x());
    EXPECT_EQ(labels[0]->font(), labels[1]->font());
    EXPECT_TRUE(platform::testing::labelsShowWhole(&question));
    // The note is split into lines and one of them has to equal the command, so text beside it on
    // the same line would fail.
    EXPECT_TRUE(question.findChild<QLabel *>(QStringLiteral("lblNote"))
                    ->text()
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("ptserver --fingerprint")));

    const Qt::WindowFlags flags = question.windowFlags();
    // With this flag Qt goes by the button hints given rather than by its defaults, so the three
    // checks after it mean something.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the window manager's own buttons";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

} // namespace
