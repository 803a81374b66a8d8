// The model-50 windows against the Portico stand-in: the enrolment window, the terminals of one
// employee, full synchronisation and the two terminal setting windows.
#include "porticowindows/tests/network_fixture.h"

#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "core/ui/DravikInfo.h"
#include "enrol/frame/ui/enrolWindows.h"
#include "enrol/network/ui/frmDeviceFinger_50.h"
#include "enrol/network/ui/frmDeviceOpt_50.h"
#include "enrol/network/ui/frmDeviceOpt_51.h"
#include "enrol/network/ui/frmDeviceSync_50.h"
#include "enrol/network/ui/frmDeviceSync_52.h"
#include "enrol/network/ui/register.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"
#include "portico/tlslink.h"
#include "porticowindows/modServerUser.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>

#include <tuple>

namespace {

using networktest::NetworkFixture;
using networktest::Nodes;

// Gives each test three active employees and a running server. Numbers 1001 and 1002 are known to
// both sides, while 5000 exists only in the database, so both changing and adding a server user
// can be tried.
class EnrolWindow : public NetworkFixture {
protected:
    // The base set-up must come first, since the employees are written to the database it
    // provides. The tests construct their windows afterwards, so the list a window reads on
    // opening already holds these rows.
    void SetUp() override
    {
        NetworkFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("가"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("나"));
        addEmployee(QStringLiteral("5000"), QStringLiteral("서버에없음"));
        startServer(Nodes);
    }
    // Searches column 2, the employee number, over rows counted from 1. The result 0 therefore
    // means that the number is not listed, and a test can use it to prove that an employee has
    // left the list.
    int rowOf(frmDeviceFinger_50 &w, const QString &empid)
    {
        for (int row = 1; row <= w.fpSpread1->maxRows(); ++row)
            if (w.fpSpread1->text(2, row) == empid)
                return row;
        return 0;
    }
};

// Goes through both paths of the save button in one window: changing a user the server has, then
// adding one it lacks. In both cases the logged-in administrator 900 must remain the program's
// user.
TEST_F(EnrolWindow, LoadsAServerUserAndAppliesAnOrdinaryUserWithoutMakingHimAnAdministrator)
{
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("900"), QStringLiteral("관리자"),
                                         QStringLiteral("E05001"), QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    frmDeviceFinger_50 w;
    ASSERT_EQ(3, w.fpSpread1->maxRows());
    EXPECT_EQ(QStringLiteral("3"), w.lblCount->text());
    // The connect entry is off because the window connected while opening;
    // ALowerAdministratorIsToldTheRuleAndTheMethodBoxesAreNamed shows it enabled after a refused
    // connection.
    EXPECT_FALSE(w.mnuFileDBConn->isEnabled());

    w.GetData(rowOf(w, QStringLiteral("1001")));
    EXPECT_EQ(QStringLiteral("1001"), w.loadedId());
    EXPECT_EQ(QStringLiteral("사용자"), w.cmbInsert1->currentText());
    EXPECT_TRUE(w.cmdDeviceAdd->isEnabled());

    EXPECT_TRUE(w.chkAuthType[0]->isChecked());   // the server's mode 1: fingerprint only
    // Moves the user from fingerprint to password, which is why a password and its confirmation
    // must be filled in before the save.
    w.chkAuthType[0]->setChecked(false);
    w.chkAuthType[1]->setChecked(true);
    w.txtInsert1[1]->setText(QStringLiteral("가나다"));
    w.cmbInsert2->setCurrentIndex(1);
    w.txtAuthType[0]->setText(QStringLiteral("2468"));
    w.txtAuthType[1]->setText(QStringLiteral("2468"));
    prompts().setDefaultAnswer(true);
    w.onSave();
    EXPECT_EQ(QStringLiteral("사원정보 및 지문정보를 수정 하시겠습니까? "), prompts().lastText());
    EXPECT_EQ(QStringLiteral("가나다"), server().loadUser(QStringLiteral("1001")).name);
    EXPECT_EQ(QStringLiteral("가나다"), db().scalar(QStringLiteral("select name from Temp where empid='1001'")).toString());
    // An ordinary user gets no administrator row, and the two checks after this one prove that
    // saving him did not take over the identity or password of the program's user.
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid='1001'")));
    EXPECT_EQ(QStringLiteral("900"), modMain::UserId);
    EXPECT_EQ(QStringLiteral("1234"), modMain::UserPwd);

    // An employee who is not on the server is added to it.
    w.GetData(rowOf(w, QStringLiteral("5000")));
    // The id "0" marks an employee the server does not know. The same save button then registers
    // instead of modifying, as the different question below shows.
    EXPECT_EQ(QStringLiteral("0"), w.loadedId());
    w.cmbInsert1->setCurrentIndex(0);
    w.cmbInsert2->setCurrentIndex(1);
    w.txtAuthType[0]->setText(QStringLiteral("1357"));
    w.txtAuthType[1]->setText(QStringLiteral("1357"));
    w.chkAuthType[0]->setChecked(true);
    w.cmbAuthType->setCurrentIndex(0);
    w.setFingerprintData(QStringLiteral("AAAA"));
    w.onSave();
    EXPECT_EQ(QStringLiteral("사원정보 및 지문정보를 등록 하시겠습니까? "), prompts().lastText());
    // The mode is 131: fingerprint 1 plus password 2 plus 128, because either method is enough.
    EXPECT_EQ(131, server().loadUser(QStringLiteral("5000")).authMode);
    EXPECT_EQ(QStringLiteral("AAAA"), server().fingerprintData(QStringLiteral("5000")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMaster where empid='5000' and admin='E05001'")));
    // The count helper reads the first value of whatever the query returns, so this checks that
    // the finger column itself is 1, not that one row exists.
    EXPECT_EQ(1, count(QStringLiteral("select finger from Temp where empid='5000'")));
    EXPECT_EQ(QStringLiteral("900"), modMain::UserId);
}

// Saving users through the window as a person does: the level chosen with the keyboard, the
// password typed, the save button clicked.
class EnrolAdministrator : public EnrolWindow {
protected:
    // level: 1 관리자, 2 사용자, 3 방문자 (the list's order).
    void saveAs(frmDeviceFinger_50 &w, const QString &empid, int level)
    {
        // The level is read back from the server, so the helper suits only saves that must
        // succeed; a refused save is tried with typeAndSave. A failed assertion leaves this helper
        // but not the test that called it.
        typeAndSave(w, empid, level);
        ASSERT_EQ(level, server().loadUser(empid).level) << prompts().lastText().toStdString();
    }
    // expiry, when given, is typed over the loaded expiry date.
    void typeAndSave(frmDeviceFinger_50 &w, const QString &empid, int level, const QString &expiry = QString())
    {
        // Loading the row first fills the pane with the stored values, and the rest types over
        // them. The expiry is touched only when one is given, so other saves keep the loaded date.
        w.GetData(rowOf(w, empid));
        if (!expiry.isNull()) {
            w.txtInsert1[2]->setFocus();
            // Ctrl+A selects the loaded date so that the typed one replaces it instead of being
            // added to it.
            QTest::keyClick(w.txtInsert1[2], Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w.txtInsert1[2], expiry);
        }
        w.cmbInsert1->setFocus();
        // Home goes to the first level whatever was loaded, and level - 1 steps down follow: none
        // for 1, two for 3. The assertion below confirms the choice before anything is saved.
        QTest::keyClick(w.cmbInsert1, Qt::Key_Home);
        for (int i = 1; i < level; ++i)
            QTest::keyClick(w.cmbInsert1, Qt::Key_Down);
        ASSERT_EQ(level, w.cmbInsert1->currentData().toInt());
        w.cmbInsert2->setFocus();
        QTest::keyClick(w.cmbInsert2, Qt::Key_Home);
        QTest::keyClick(w.cmbInsert2, Qt::Key_Down);   // the first department
        // Password authentication only.
        for (int box : {0, 1, 2})
            if (w.chkAuthType[box]->isChecked() != (box == 1)) {
                // Space toggles a box, so it is pressed only where the state differs from the
                // wanted one. A ticked fingerprint box is cleared, while a password box that is
                // already ticked is left alone.
                w.chkAuthType[box]->setFocus();
                QTest::keyClick(w.chkAuthType[box], Qt::Key_Space);
            }
        for (QLineEdit *box : {w.txtAuthType[0], w.txtAuthType[1]}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, Password);
        }
        // The save asks for confirmation, so the answer has to be set to yes before the click.
        prompts().setDefaultAnswer(true);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    }
    // The login of Horadesk with the password the user was saved with; the user acting here stays.
    modLogin::Outcome horadeskLogin(const QString &empid)
    {
        // The acting user is kept and put back because a login can change modMain::UserId, and the
        // saves that follow are judged by the rights of that user.
        const QString acting = modMain::UserId;
        const modLogin::Outcome outcome = modLogin::Login(QStringLiteral("00001"), empid, Password);
        modMain::UserId = acting;
        return outcome;
    }
    // A withdrawn administrator keeps his row: it is hidden and its end date is the day before
    // today. A missing row therefore does not count as withdrawn.
    bool withdrawn(const QString &empid)
    {
        const QString dayBefore = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        return count(QStringLiteral("select count(*) from TMaster where empid=? and isview=0 and enddate=?"),
                     {empid, dayBefore}) == 1;
    }

    // The logged-in user 900 as Horadesk's all-rights administrator, or ended so that the one
    // acting is the last all-rights administrator himself.
    void allRights900() const
    {
        // Saving somebody as administrator needs an acting user with all rights, so tests call
        // this before their first level 1 save.
        modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("900"), QStringLiteral("관리자"),
                                             QStringLiteral("E05001"), QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    }
    // Ends the row of 900 in the past instead of deleting it, so that actAs900 can bring it back
    // by the date alone. Call it only once empid has an all-rights row of his own, otherwise no
    // such administrator would be left.
    void actAsLastAllRights(const QString &empid)
    {
        db().exec(QStringLiteral("update TMaster set enddate='2020-01-01' where empid='900'"));
        modMain::UserId = empid;
    }
    // Undoes actAsLastAllRights: a far end date makes 900 valid again, and he becomes the acting
    // user. The password in his row was never touched.
    void actAs900()
    {
        db().exec(QStringLiteral("update TMaster set enddate='9999-12-31' where empid='900'"));
        modMain::UserId = QStringLiteral("900");
    }
    // Loads empid's row, ticks 신규등록, types number and a name over the pane and saves it as
    // 관리자 (the pane's first level) with password authentication.
    void registerOver(frmDeviceFinger_50 &w, const QString &empid, const QString &number)
    {
        // An existing employee has to be loaded first, because the point is a new number typed
        // over his values. Ticking the box unlocks the number field, which the assertion below
        // checks before typing.
        w.GetData(rowOf(w, empid));
        w.chkInit->setFocus();
        QTest::keyClick(w.chkInit, Qt::Key_Space);
        ASSERT_FALSE(w.txtInsert1[0]->isReadOnly());
        platform::testing::typeKeys(w.txtInsert1[0], number);
        ASSERT_EQ(number, w.txtInsert1[0]->text());
        platform::testing::pasteKeys(w.txtInsert1[1], QStringLiteral("누구"));
        // The level is not chosen here but only checked: the pane must already stand at level 1,
        // as the callers want to register an administrator.
        ASSERT_EQ(1, w.cmbInsert1->currentData().toInt());
        w.cmbInsert2->setFocus();
        QTest::keyClick(w.cmbInsert2, Qt::Key_Down);
        platform::testing::typeKeys(w.txtAuthType[0], Password);
        platform::testing::typeKeys(w.txtAuthType[1], Password);
        prompts().setDefaultAnswer(true);
        platform::testing::clickButton(w.cmdSave);
    }

    // Both the saves and horadeskLogin use this one password, so a login that fails after a save
    // is due to the account and not to a different password.
    const QString Password = QStringLiteral("2468");
};

// Every accepted spelling must reach the server as the same date, and a refused one must leave the
// server's date alone. The refused ones are a day that does not exist, a date without a day and a
// thirteenth month.
TEST_F(EnrolAdministrator, TheExpiryBoxTakesTheFormsOfEveryDateBoxAndNamesItselfWhenItRefuses)
{
    frmDeviceFinger_50 w;
    for (const QString &typed : {QStringLiteral("2030-05-05"), QStringLiteral("2030.05.05"), QStringLiteral("2030/05/05"),
                                 QStringLiteral("20300505")}) {
        typeAndSave(w, QStringLiteral("1002"), 2, typed);
        EXPECT_EQ(server().loadUser(QStringLiteral("1002")).expiry, QDate(2030, 5, 5))
            << typed.toStdString() << " " << prompts().lastText().toStdString();
    }
    // Uses 1001 here because 1002 already carries 2030-05-05 from the loop above, which would make
    // the last check of this loop meaningless.
    for (const QString &typed : {QStringLiteral("2030-02-30"), QStringLiteral("2030-05"), QStringLiteral("2030.13.01")}) {
        typeAndSave(w, QStringLiteral("1001"), 2, typed);
        EXPECT_EQ(prompts().lastText(), QStringLiteral("만기일자가 형식에 맞지 않습니다. 다시 확인 하십시오. "))
            << typed.toStdString();
        EXPECT_NE(server().loadUser(QStringLiteral("1001")).expiry, QDate(2030, 5, 5));
    }
}

// Checks that the login follows the saved level in both directions, and that the last all-rights
// administrator cannot lower himself.
TEST_F(EnrolAdministrator, ASaveBelowAdministratorTakesTheLoginAwayAndALevelOneSaveGivesItBack)
{
    frmDeviceFinger_50 w;
    w.show();
    allRights900();
    // This has to come before he becomes the acting user, since 900 must give him all rights while
    // 900 still holds them.
    saveAs(w, QStringLiteral("1001"), 1);
    // While he is the only all-rights administrator a lower level is refused, the server untouched.
    actAsLastAllRights(QStringLiteral("1001"));
    // typeAndSave is used because the save must fail; saveAs would stop at its assertion that the
    // server took the level.
    typeAndSave(w, QStringLiteral("1001"), 2);
    EXPECT_EQ(modTransper_Att::LastAllRightsText, prompts().lastText());
    EXPECT_EQ(1, server().loadUser(QStringLiteral("1001")).level);
    EXPECT_EQ(modLogin::Outcome::LoggedIn, horadeskLogin(QStringLiteral("1001")));

    actAs900();
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        // Each pass starts by raising him to level 1 again. In the second pass this also proves
        // that a row withdrawn by the first pass is revived: shown again, with all rights and able
        // to log in.
        saveAs(w, QStringLiteral("1001"), 1);
        EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMaster where empid='1001' and admin='E05001' and isview=1")));
        EXPECT_EQ(modLogin::Outcome::LoggedIn, horadeskLogin(QStringLiteral("1001")));

        saveAs(w, QStringLiteral("1001"), level);
        // The employee table keeps the level as a plain number, "2" or "3", unlike the "E05001"
        // form in the administrator table.
        EXPECT_EQ(QString::number(level), db().scalar(QStringLiteral("select admin from Temp where empid='1001'")).toString());
        EXPECT_TRUE(withdrawn(QStringLiteral("1001")));
        EXPECT_EQ(modLogin::Outcome::NoAccount, horadeskLogin(QStringLiteral("1001")));
    }
}

// The refusal comes from the server, so the database copy must not be made either. The employee's
// stored values and the password of the logged-in user are compared as well as the server's level.
TEST_F(EnrolAdministrator, TheServersLastAdministratorIsNotDemotedAndTheWindowSaysWhy)
{
    addEmployee(QStringLiteral("900"), QStringLiteral("관리자"));
    // A null joined with || gives null in SQL, which would hide the name as well; coalesce turns a
    // missing level into "-" so that a change in either part is seen.
    const auto stored = [&] {
        return db().scalar(QStringLiteral("select coalesce(admin, '-') || ',' || name from Temp where empid='900'"));
    };
    const QVariant before = stored();
    frmDeviceFinger_50 w;
    w.show();
    typeAndSave(w, QStringLiteral("900"), 2);
    EXPECT_EQ(1, server().loadUser(QStringLiteral("900")).level);
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("서버의 마지막 관리자는 ")))
        << prompts().lastText().toStdString();
    // The window appends the server's error number in brackets, so the reason can be told apart
    // from other refusals.
    EXPECT_TRUE(prompts().lastText().endsWith(QStringLiteral(" [%1]").arg(portico::ErrLastAdministrator)));
    EXPECT_EQ(before, stored());
    // The save typed a new password for the very user the program runs as. As it was refused, the
    // program must go on with the old one.
    EXPECT_EQ(QStringLiteral("1234"), modMain::UserPwd);
}

// Runs through the three cases in turn: refused for the last all-rights administrator, retired
// once there is another, and deleted when already retired. After each of them the login is tried,
// not just the table read.
TEST_F(EnrolAdministrator, RetiringOrDeletingAnAdministratorTakesHisLoginAway)
{
    frmDeviceFinger_50 w;
    w.show();
    allRights900();
    saveAs(w, QStringLiteral("1001"), 1);
    ASSERT_EQ(modLogin::Outcome::LoggedIn, horadeskLogin(QStringLiteral("1001")));

    // The only all-rights administrator stays until there is another: nothing changes.
    actAsLastAllRights(QStringLiteral("1001"));
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    // Emitting the calendar's signal stands for picking a day, which is what carries out the
    // retirement that the button only opens.
    emit w.MonthView1->clicked(QDate(2020, 1, 2));
    EXPECT_EQ(prompts().lastText(), modTransper_Att::LastAllRightsText);
    // The refusal must stop the whole action: the employee is still active, his terminals still
    // hold him and his login still works.
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001' and isview=1")));
    EXPECT_FALSE(server().nodesHoldingUser(QStringLiteral("1001")).empty());
    EXPECT_EQ(modLogin::Outcome::LoggedIn, horadeskLogin(QStringLiteral("1001")));

    actAs900();
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    // A widget counts as visible only inside a shown window, which is why this test calls show()
    // at its start.
    ASSERT_TRUE(w.spRetire->isVisible());
    emit w.MonthView1->clicked(QDate(2020, 1, 2));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001' and isview=0")));
    EXPECT_TRUE(withdrawn(QStringLiteral("1001")));
    EXPECT_EQ(modLogin::Outcome::NoAccount, horadeskLogin(QStringLiteral("1001")));

    // A retired employee who still holds an administrator row, as earlier versions left them.
    db().exec(QStringLiteral("update Temp set isview=0,enddate='2020-01-02' where empid='1002'"));
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("1002"), QStringLiteral("나"),
                                         QStringLiteral("E05001"), Password, QStringLiteral("2020-01-01"));
    ASSERT_EQ(modLogin::Outcome::LoggedIn, horadeskLogin(QStringLiteral("1002")));
    w.cmbSearch1->setFocus();
    QTest::keyClick(w.cmbSearch1, Qt::Key_End);   // 퇴직사원
    // Changing the choice alone is not relied on: the list is read again so that the retired
    // employee has a row to load.
    w.GetDataList();
    w.GetData(rowOf(w, QStringLiteral("1002")));
    // For a retired employee the same button deletes instead of retiring, so its text is checked
    // before it is pressed.
    ASSERT_EQ(QStringLiteral("삭제처리(&D)"), w.cmdDelete->text());
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    emit w.MonthView1->clicked(QDate(2020, 2, 1));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp where empid='1002'")));
    // Deleting removes the employee's row but keeps his administrator row in its withdrawn form.
    EXPECT_TRUE(withdrawn(QStringLiteral("1002")));
    EXPECT_EQ(modLogin::Outcome::NoAccount, horadeskLogin(QStringLiteral("1002")));
}

// A retired employee's number typed over a loaded employee gets no login back.
TEST_F(EnrolAdministrator, ARetiredNumberTypedOverALoadedEmployeeIsNotSaved)
{
    // The all-rights row makes sure that the save is refused because of the retired number and not
    // because of the acting user's rights.
    allRights900();
    db().exec(QStringLiteral("update Temp set isview=0,enddate='2020-01-02' where empid='1002'"));
    // The hidden row ends on 2020-01-01 and holds its own password, 1111. Both serve as markers: a
    // save or another withdrawal would leave a different date or password behind.
    db().exec(QStringLiteral("insert into TMaster(empid,name,empcd,admin,insdate,enddate,isview) "
                             "values('1002','나',?1,'E05001','2020-01-01','2020-01-01',0)"),
              {modHyDroc::EncodeText(QStringLiteral("1111"), modHyDroc::PasswordKey)});
    frmDeviceFinger_50 w;
    w.show();
    registerOver(w, QStringLiteral("1001"), QStringLiteral("1002"));
    EXPECT_EQ(modDevice_50_2::RetiredOrDeletedText, prompts().lastText());
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMaster where empid='1002' and isview=0 and enddate='2020-01-01'")));
    // Logs in with 1111 directly because horadeskLogin would try the password typed in the form,
    // not the one this row was stored with.
    EXPECT_EQ(modLogin::Outcome::NoAccount, modLogin::Login(QStringLiteral("00001"), QStringLiteral("1002"), QStringLiteral("1111")));
    // The server must be untouched as well: still level 2 and the old name, although the form
    // asked for an administrator under a new name.
    EXPECT_EQ(2, server().loadUser(QStringLiteral("1002")).level);
    EXPECT_EQ(QStringLiteral("나"), server().loadUser(QStringLiteral("1002")).name);
}

// A demotion made in 관리자 관리 holds: the demoted administrator can give all rights neither to
// himself nor to a lower administrator's number; an all-rights administrator can.
TEST_F(EnrolAdministrator, OnlyAnAllRightsAdministratorGivesOrKeepsAllRights)
{
    // While 900 acts, 1001 is saved with all rights, and the update below then lowers him in the
    // administrator table only.
    allRights900();
    frmDeviceFinger_50 w;
    w.show();
    saveAs(w, QStringLiteral("1001"), 1);
    db().exec(QStringLiteral("update TMaster set admin='E05005' where empid='1001'"));   // 식수관리자
    const QString lowerPassword = modHyDroc::EncodeText(QStringLiteral("1111"), modHyDroc::PasswordKey);
    db().exec(QStringLiteral("insert into TMaster(empid,name,empcd,admin,insdate,enddate,isview) "
                             "values('1002','나',?1,'E05003','2020-01-01','9999-12-31',1)"),
              {lowerPassword});
    // Joins level, visibility and encoded password into one text, so a single comparison shows
    // whether a refused save changed any of them.
    const auto account = [&](const char *empid) {
        return db().scalar(QStringLiteral("select admin||','||isview||','||empcd from TMaster where empid=?1"),
                           {QString::fromLatin1(empid)}).toString();
    };
    const QString demoted = account("1001");
    const QString lower = account("1002");

    // Only the acting user changes and the window stays open, so the rights must be looked up at
    // the time of the save and not when the window opened.
    modMain::UserId = QStringLiteral("1001");
    for (const char *empid : {"1001", "1002"}) {
        SCOPED_TRACE(empid);
        typeAndSave(w, QString::fromLatin1(empid), 1);
        EXPECT_EQ(modDevice_50_2::AllRightsOnlyText, prompts().lastText());
    }
    EXPECT_EQ(demoted, account("1001"));
    EXPECT_EQ(lower, account("1002"));
    // The server's level is checked for 1002 only, because 1001 was raised to 1 there before his
    // demotion in the table.
    EXPECT_EQ(2, server().loadUser(QStringLiteral("1002")).level);

    // The same save by an all-rights administrator goes through, which shows that the refusals
    // above came from the acting user and not from the form.
    modMain::UserId = QStringLiteral("900");
    saveAs(w, QStringLiteral("1002"), 1);
    EXPECT_EQ(QStringLiteral("E05001"), db().scalar(QStringLiteral("select admin from TMaster where empid='1002'")).toString());
    EXPECT_EQ(modLogin::Outcome::LoggedIn, horadeskLogin(QStringLiteral("1002")));
}

// A personnel administrator works here as the server's user manager: he saves an employee, is
// told the server's rule when the number is an administrator's, and the node settings stay
// closed to him. A save below the administrator level withdraws the number in Horadesk, and the
// server mark his level gave him goes with it.
TEST_F(EnrolAdministrator, APersonnelAdministratorSavesEmployeesAndASaveBelowAdministratorLeavesNoMark)
{
    // Sets up four administrators of different levels: 900 with all rights, 1001 and 1003 as
    // personnel administrators, and 1002 one step lower. The window is opened first as 900 and
    // then as 1003.
    allRights900();
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("1003"), QStringLiteral("다"),
                                         QStringLiteral("E05002"), QStringLiteral("5555"), QStringLiteral("2020-01-01"));
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("1002"), QStringLiteral("나"),
                                         QStringLiteral("E05003"), QStringLiteral("5555"), QStringLiteral("2020-01-01"));
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("1001"), QStringLiteral("가"),
                                         QStringLiteral("E05002"), QStringLiteral("5555"), QStringLiteral("2020-01-01"));
    // The window logs in to the server with this pair as it is constructed, so both must be set
    // before it.
    modMain::UserId = QStringLiteral("900");
    modMain::UserPwd = QStringLiteral("1234");
    // Terminal 1 has to be entered before the window connects, as the log reader's mark checked
    // below must name exactly this node.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('1','정문',0,'50')"));
    {
        // The all-rights connect carries each level's server rights, each mark with the number's
        // Horadesk password.
        frmDeviceFinger_50 w;
        // These marks are not set by the test: opening the window as 900 writes them to the server
        // from the rows above.
        ASSERT_TRUE(server().loadUser(QStringLiteral("1003")).userManager);
        ASSERT_TRUE(server().loadUser(QStringLiteral("1002")).logReader);
        ASSERT_EQ(server().loadUser(QStringLiteral("1002")).logNodes, std::vector<int>{1});
        saveAs(w, QStringLiteral("1002"), 2);
        EXPECT_TRUE(withdrawn(QStringLiteral("1002")));
        // The withdrawal must come before the marks are carried again, or the save itself would
        // restore the right it has just ended.
        EXPECT_FALSE(server().loadUser(QStringLiteral("1002")).logReader) << "his mark was written back";
        EXPECT_TRUE(server().loadUser(QStringLiteral("1002")).logNodes.empty());
    }

    // The first window is closed by the end of its block, so the next one opens under the new
    // login. Clearing the prompts leaves only this login's messages to read if a check fails.
    modMain::UserId = QStringLiteral("1003");
    modMain::UserPwd = QStringLiteral("5555");
    prompts().clear();
    frmDeviceFinger_50 w;
    EXPECT_TRUE(w.cmdSave->isEnabled()) << prompts().texts().join(u'|').toStdString();
    EXPECT_FALSE(w.mnuSettings->isEnabled());
    // The personnel administrator may save 1002 because the save above as 900 has already taken
    // his administrator mark away; 1001 still has his and is refused below.
    saveAs(w, QStringLiteral("1002"), 3);
    // Another personnel administrator: his level is the acting one's, his server mark the server's to keep.
    typeAndSave(w, QStringLiteral("1001"), 2);
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("로그인한 사용자는 관리자가 아닌 사용자의")))
        << prompts().lastText().toStdString();
}

// A lower administrator is told the rule that refuses him and is offered no server window
// without a login; the method boxes beside their tick boxes are named for a screen reader.
TEST_F(EnrolWindow, ALowerAdministratorIsToldTheRuleAndTheMethodBoxesAreNamed)
{
    // The password in the row and in modMain::UserPwd are the same, so the refusal is due to the
    // level E05003 and not to a wrong password.
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("700"), QStringLiteral("근태"),
                                         QStringLiteral("E05003"), QStringLiteral("7777"), QStringLiteral("2020-01-01"));
    modMain::UserId = QStringLiteral("700");
    modMain::UserPwd = QStringLiteral("7777");
    frmDeviceFinger_50 w;
    EXPECT_EQ(prompts().lastText(), modDevice_50_1::ServerRightsText);
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_FALSE(w.mnuSettings->isEnabled());
    // The connect entry stays enabled so that another attempt can be made, while saving and
    // settings are closed without a login.
    EXPECT_TRUE(w.mnuFileDBConn->isEnabled());
    // The left name of each pair finds the box, and the right one is what it must be announced as.
    // The Korean texts are plain literals here, hence fromUtf8.
    for (const auto &[name, spoken] : {std::pair{"txtAuthType_0", "암호"}, std::pair{"txtAuthType_1", "암호 확인"},
                                       std::pair{"TextRFExt", "카드 시설코드"}, std::pair{"txtAuthType_2", "카드번호"}})
        EXPECT_EQ(platform::testing::spokenName(&w, QString::fromLatin1(name)), QString::fromUtf8(spoken)) << name;
}

// Horaenrol connects only to the key kept as Horadesk does: with settings from before keys, a
// personnel administrator's window sends nothing and says why, and the all-rights administrator's
// shows him the server's fingerprint and opens once he accepts it, keeping the key.
TEST_F(EnrolWindow, SettingsFromBeforeKeysAskTheAllRightsAdministratorForTheServersKey)
{
    // Both rows are valid accounts with their own passwords, so the two windows below differ only
    // in what each level may do about a missing key.
    for (const auto &[id, level, password] : {std::tuple{"800", "E05005", "8888"}, std::tuple{"900", "E05001", "1234"}})
        modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QLatin1String(id), QStringLiteral("관리"),
                                             QLatin1String(level), QLatin1String(password), QStringLiteral("2020-01-01"));
    // Overwrites the key the fixture kept with an empty one, which is how settings look when no
    // key has been accepted yet.
    platform::settings::IniFile().write(QStringLiteral("SERVER"), modError::ConfirmedKeyKey, QString());
    modMain::UserId = QStringLiteral("800");
    modMain::UserPwd = QStringLiteral("8888");
    {
        frmDeviceFinger_50 w;
        EXPECT_EQ(prompts().lastText(), modDevice_50_1::KeyNotKeptText);
        EXPECT_FALSE(w.cmdSave->isEnabled());
        // The lower administrator's attempt must not store a key on its own, otherwise the
        // question to 900 below would never come.
        EXPECT_TRUE(modError::ConfirmedServerKey().isEmpty());
    }
    // Drops the connection objects left by the first window so that the next one connects afresh,
    // under the other user.
    modDevice_50_1::ReleaseServerObjects();
    modMain::UserId = QStringLiteral("900");
    modMain::UserPwd = QStringLiteral("1234");
    bool asked = false;
    // The handler must be registered before the window is constructed, because the question
    // appears during construction and waits for an answer. The flag proves that it was really
    // asked.
    platform::testing::whenShown("frmServerKey", [&](QWidget *question) {
        asked = true;
        // The lines shown must be those of the running server's own fingerprint, since this is
        // what the administrator compares before accepting.
        EXPECT_EQ(question->findChild<QLabel *>(QStringLiteral("lblSeen"))->text(),
                  portico::tls::fingerprintLines(m_server.fingerprint()));
        platform::testing::clickButton(question->findChild<QPushButton *>(QStringLiteral("cmdOK")));
    });
    frmDeviceFinger_50 w;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(w.cmdSave->isEnabled()) << prompts().lastText().toStdString();
    EXPECT_EQ(modError::ConfirmedServerKey(), m_server.fingerprint());
}

// Covers the refused date, the retirement and the deletion that can follow it, each checked in the
// database and on the server.
TEST_F(EnrolWindow, RetiresOnlyAfterTheHireDateAndTakesTheUserOffItsNodes)
{
    frmDeviceFinger_50 w;
    w.GetData(rowOf(w, QStringLiteral("1001")));
    prompts().setDefaultAnswer(true);
    // Calls the calendar's slot directly. This day is refused and the next one accepted, so the
    // pair marks the boundary of the date check.
    w.onDateClicked(QDate(2020, 1, 1));
    EXPECT_EQ(QStringLiteral("퇴사일자가 입사일자보다 작습니다. 다시 확인 하십시오. "), prompts().lastText());
    EXPECT_FALSE(server().nodesHoldingUser(QStringLiteral("1001")).empty());

    w.onDateClicked(QDate(2020, 1, 2));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001' and isview=0 and enddate='2020-01-02'")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEmpCareer where empid='1001' and name='퇴직처리'")));
    EXPECT_TRUE(server().nodesHoldingUser(QStringLiteral("1001")).empty());
    // Retiring takes the user off the terminals but not off the server: he stays there with the
    // retirement day as his expiry date. Only the deletion below removes him.
    EXPECT_EQ(QDate(2020, 1, 2), server().loadUser(QStringLiteral("1001")).expiry);
    EXPECT_EQ(0, rowOf(w, QStringLiteral("1001")));   // the list of active employees is read again

    // A retired employee is deleted everywhere.
    w.cmbSearch1->setCurrentIndex(1);
    w.GetDataList();
    w.GetData(rowOf(w, QStringLiteral("1001")));
    EXPECT_EQ(QStringLiteral("삭제처리(&D)"), w.cmdDelete->text());
    // A retired employee can be deleted but not saved, which would otherwise make him active
    // again.
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.onDateClicked(QDate(2020, 2, 1));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp where empid='1001'")));
    // The result is not used; the call is made for the error it leaves in lastError, which tells a
    // missing user from an empty one.
    server().loadUser(QStringLiteral("1001"));
    EXPECT_EQ(portico::ErrNoSuchUser, server().lastError());
}

// Horaenrol carries a change kept for the Portico server as Horadesk does: an all-rights
// administrator whose old password opens only the choice of a new one (an earlier import made his
// row) chooses it at Horaenrol's login, and the server takes it at once, the old one refused there.
TEST_F(NetworkFixture, HoraenrolCarriesAPasswordChosenAtItsLoginToTheServer)
{
    // The connection is needed only to create 2001 on the server with the old password. It is
    // released afterwards so that the login below has to make its own.
    startServer(Nodes);
    connect();
    addServerAdministrator(QStringLiteral("2001"), QStringLiteral("가져옴"), QStringLiteral("4321"));
    modDevice_50_1::ReleaseServerObjects();
    db().exec(QStringLiteral("insert into TLOffice(code, name, isview) values('00001', '본사', 1)"));
    // The password column holds the code for a password still to be chosen, and choosecd the old
    // one in encoded form. The login therefore accepts 4321 only as the way to choose a new
    // password.
    db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, choosecd, admin, insdate, regid) "
                             "values('00001', '2001', '가져옴', ?1, ?2, 'E05001', '2020-01-01', '2001')"),
              {modTransper_Att::AwaitingPasswordCode(),
               modHyDroc::EncodeText(QStringLiteral("4321"), modHyDroc::PasswordKey)});
    registerNetworkWindows();
    // The guard removes the carrier even when an assertion ends the test early, so it cannot act
    // in the tests that run after this one.
    const auto carrier = qScopeGuard([] { modServerCarry::SetCarrier({}); });
    desktest::clearLogin();
    prompts().clear();

    DravikInfo window(nullptr, enrolWindows::EnrolLoginProfile());
    platform::testing::showActive(&window);
    platform::testing::typeKeys(child<QLineEdit>(&window, "txtUserName"), QStringLiteral("2001"));
    platform::testing::typeKeys(child<QLineEdit>(&window, "txtPassword"), QStringLiteral("4321"));
    // The choice window opens while the click below is still being handled, so the code that fills
    // it in must be registered first.
    platform::testing::whenShown("frmLPwdNew", [](QWidget *choice) {
        platform::testing::typeKeys(child<QLineEdit>(choice, "txtNewPwd"), QStringLiteral("5678"));
        platform::testing::typeKeys(child<QLineEdit>(choice, "txtPwdCon"), QStringLiteral("5678"));
        platform::testing::clickButton(child<QPushButton>(choice, "cmdOK"));
    });
    platform::testing::clickButton(child<QPushButton>(&window, "cmdAdmin"));
    ASSERT_EQ(window.result(), QDialog::Accepted);

    EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
    // An empty table means that the change was delivered and is not waiting for a later
    // connection.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
    // Both passwords are tried directly at the server: 4321 must be refused and 5678 must give
    // error 0. This shows that the change arrived there and not only in the database.
    for (const auto &[password, error] : {std::pair{"4321", portico::ErrLoginRefused}, std::pair{"5678", 0}}) {
        // A new client for each password keeps the first refusal from affecting the second login.
        // The server key is set before connecting, as the connection is checked against it.
        portico::TcpClient raw(3000);
        raw.setServerKey(m_server.fingerprint());
        raw.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        raw.login(QStringLiteral("2001"), QLatin1String(password), 2);
        EXPECT_EQ(error, raw.lastError()) << password;
    }
}

TEST_F(NetworkFixture, TheTerminalsOfOneEmployeeSplitIntoHoldingAndNotHoldingAndAddReportsTheNodesThatRefused)
{
    startServer(Nodes);
    connect();
    // The window takes its employee from PopupArg, so it must be set before the window is
    // constructed.
    modMain::PopupArg = QStringLiteral("1002");
    frmDeviceSync_50 w;
    // The two lists divide the four nodes: the right one holds node 2, where the employee already
    // is, and the left one the other three.
    ASSERT_EQ(1, w.fpSpread2->maxRows());
    EXPECT_EQ(QStringLiteral("2"), w.fpSpread2->text(2, 1));
    EXPECT_EQ(QStringLiteral("동기화 오류"), w.fpSpread2->text(4, 1));
    ASSERT_EQ(3, w.fpSpread1->maxRows());

    // Nodes 3 (unreachable) and 4 ticked, 4 as master: only 4 takes the employee.
    for (int row = 1; row <= 3; ++row)
        if (w.fpSpread1->text(2, row) != QLatin1String("1"))
            w.fpSpread1->setChecked(1, row, true);
    w.fpSpread1->setChecked(5, 3, true);
    prompts().setDefaultAnswer(true);
    w.cmdAdd->click();
    // The first number counts the nodes that took the change and the second the ticked ones: node
    // 4 of nodes 3 and 4 gives (1/2). The one that failed is named with its number.
    EXPECT_EQ(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. (1/2)\r\n"
                             "적용되지 않은 단말기: 창고[3]"),
              prompts().lastText());
    // The accepted node moves from one list to the other: 1 + 1 = 2 here and 3 - 1 = 2 on the
    // left. The refused node 3 stays on the left.
    ASSERT_EQ(2, w.fpSpread2->maxRows());
    EXPECT_EQ(QStringLiteral("√"), w.fpSpread2->text(5, 2));
    EXPECT_EQ(2, w.fpSpread1->maxRows());
}

// Expects the tick boxes to decide which nodes are synchronised, nothing to happen without a tick,
// and one unreachable node not to stop the others.
TEST_F(NetworkFixture, FullSynchronisationOfTickedNodesTellsWhenSomeFailed)
{
    startServer(Nodes);
    connect();
    frmDeviceSync_52 w;
    ASSERT_EQ(4, w.fpSpread1->maxRows());
    prompts().setDefaultAnswer(true);
    w.cmdAllSync->click();
    EXPECT_EQ(QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "), prompts().lastText());
    platform::testing::showActive(&w);
    // This helper works on the tick boxes of all four rows, and the click below then changes row
    // 4. The (2/3) in the message shows that three rows are ticked when the button is pressed.
    platform::testing::expectTheTickAllBoxFollowsTheRows(w.chkAll, w.fpSpread1, 1, 4);
    platform::testing::clickCell(w.fpSpread1, 1, 4);
    w.cmdAllSync->click();
    EXPECT_EQ(QStringLiteral("선택한 단말기 중 일부 단말기가 동기화 되지 않았습니다. 다시 확인 하십시오. (2/3)\r\n"
                             "동기화 되지 않은 단말기: 창고[3]"),
              prompts().lastText());
    EXPECT_EQ(QStringLiteral("연결"), w.fpSpread1->text(4, 2));   // node 2 is in step again
    // The ticks are cleared after the run, so pressing the button again does not repeat it on the
    // same nodes.
    EXPECT_EQ(QStringLiteral("0"), w.fpSpread1->text(1, 1));
}

TEST_F(NetworkFixture, NodeOptionsWindowWritesTheShownOptionsAndKeepsEachNodesHiddenOnes)
{
    startServer(Nodes);
    connect();
    // Gives node 4 an option that the window does not show. The check near the end expects the 7
    // again, so the save must combine the shown options with each node's own values instead of
    // copying those of node 1.
    server().writeNodeSettings(4, portico::NodePart::Options, {{portico::option::Extra1, 7}});
    frmDeviceOpt_50 w;
    EXPECT_EQ(QStringLiteral("USERCOUNT_NOTMATCHED"), w.fpSpread1->text(4, 4));
    // Node 2 is out of step, so its options cannot be taken as a starting point and saving stays
    // closed until a node in order, here node 1, has been loaded.
    w.GetDeviceInfo(2);
    EXPECT_EQ(QStringLiteral("동기화 오류가 발생 되었습니다. 다시 확인 하십시오. "), prompts().lastText());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    w.GetDeviceInfo(1);
    EXPECT_TRUE(w.cmdSave->isEnabled());
    w.chkList[4]->setChecked(false);
    w.VsLimit[0]->setValue(12);
    for (int row : {1, 3, 4})
        w.fpSpread1->setChecked(1, row, true);
    prompts().setDefaultAnswer(true);
    w.cmdSave->click();
    // Nodes 1, 3 and 4 were ticked and only 3 cannot be reached, hence two of three.
    EXPECT_EQ(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. (2/3)\r\n"
                             "적용되지 않은 단말기: 창고[3]"),
              prompts().lastText());
    // Reads the options back from both reachable nodes, since the values loaded from node 1 were
    // also meant for node 4.
    for (int node : {1, 4}) {
        const portico::NodeValues v = server().readNodeSettings(node, portico::NodePart::Options);
        EXPECT_EQ(12, v.value(portico::option::DoorOpenTime)) << node;
        EXPECT_EQ(2, v.value(portico::option::FunctionKeys)) << node;
    }
    EXPECT_EQ(7, server().readNodeSettings(4, portico::NodePart::Options).value(portico::option::Extra1));
    EXPECT_EQ(QStringLiteral("0"), w.fpSpread1->text(1, 1));
}

// Unlike the options window, this one is expected to report the failing node by itself and then
// add the summary, while the reachable node still gets its values.
TEST_F(NetworkFixture, SensorSettingsWindowTellsEachNodeThatRefusedAndWritesTheOthers)
{
    startServer(Nodes);
    connect();
    frmDeviceOpt_51 w;
    EXPECT_EQ(QStringLiteral("40"), w.lvlSet[0]->text());
    EXPECT_EQ(QStringLiteral("8"), w.txtLimit[1]->text());
    w.sld[2]->setValue(6);
    // The limit is raised from the value shown, 8, so 9 is what the server must return for Level1N
    // below.
    w.VsLimit[1]->setValue(w.VsLimit[1]->value() + 1);
    w.fpSpread1->setChecked(1, 3, true);
    w.fpSpread1->setChecked(1, 4, true);
    prompts().setDefaultAnswer(true);
    w.cmdSave->click();
    const QStringList texts = prompts().texts();
    // Must be an assertion and not an expectation: the next check reads the last text but one,
    // which needs at least two.
    ASSERT_GE(texts.size(), 2);
    EXPECT_TRUE(texts[texts.size() - 2].startsWith(QStringLiteral("창고[3] ")));
    EXPECT_EQ(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. (1/2)\r\n"
                             "적용되지 않은 단말기: 창고[3]"),
              texts.back());
    const portico::NodeValues v = server().readNodeSettings(4, portico::NodePart::Sensor);
    EXPECT_EQ(6, v.value(portico::sensor::Gain));
    EXPECT_EQ(9, v.value(portico::sensor::Level1N));
    // Loading node 4 again shows that the window displays what was stored on the node, not what
    // was left on the slider.
    w.GetDeviceInfo(4);
    EXPECT_EQ(QStringLiteral("6"), w.lvlSet[2]->text());
}

} // namespace
