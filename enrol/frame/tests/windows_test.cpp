// The registration program's windows: the login's refusals, the password change, the model-30
// window and its operations' error paths, the synchronisation's check before it deletes, the
// terminal settings (and their refusal of another terminal on the cable), the scanner window and
// the scanner settings dialog.
#include "core/modError.h"
#include "core/ui/frmLPwdChg.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/tests/enrol_fixture.h"
#include "enrol/frame/tests/sim_terminal.h"
#include "enrol/frame/ui/enrolWindows.h"
#include "enrol/frame/ui/frmDeviceFinger_10.h"
#include "enrol/frame/ui/frmDeviceFinger_30.h"
#include "enrol/frame/ui/frmDeviceOpt_10.h"
#include "enrol/frame/ui/frmLDataSync_30.h"
#include "enrol/frame/ui/frmLOption.h"
#include "enrol/frame/ui/modDevice_10_x.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "vexcom/commands.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>

#include <atomic>
#include <tuple>

namespace {

using platform::ui::Grid;

// Shared ground for the window tests: it can put a scripted link in place of the terminal's and
// takes such replacements out again after the test.
class EnrolWindowTest : public enroltest::EnrolFixture {
protected:
    // The link and the manager factory are set through free functions and would outlast the test,
    // so both are reset here, before the base fixture takes down what it set up.
    void TearDown() override
    {
        term30::setLink(nullptr);
        fingerprint::setManagerFactory(nullptr);
        EnrolFixture::TearDown();
    }
    // term30 takes ownership of the link, and the reference returned lets the test script its
    // answers and read its call counts. It is valid until setLink is called again, at the latest
    // in TearDown. Call this before building the window, so that the window's first calls already
    // reach the fake.
    enroltest::FakeLink &fake()
    {
        auto link = std::make_unique<enroltest::FakeLink>();
        auto *raw = link.get();
        term30::setLink(std::move(link));
        return *raw;
    }
    // Counts the log rows with one code in the login column, such as "AT" for a login that
    // succeeded.
    qint64 logRows(const char *code) { return count(QStringLiteral("select count(*) from TLog where login=?"), {QLatin1String(code)}); }
};

TEST_F(EnrolWindowTest, LoginRefusalsAndSuccessWriteTheirLogRows)
{
    // Four accounts: 901 ended yesterday, 902 starts tomorrow, 903 has valid dates but a last
    // argument of 0, and 904 is usable. The dates are taken from today, so the test does not age.
    addAdministrator(QStringLiteral("901"), QStringLiteral("1"), QStringLiteral("만료"), QStringLiteral("E05001"),
                     QStringLiteral("2000-01-01"), QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    addAdministrator(QStringLiteral("902"), QStringLiteral("1"), QStringLiteral("미래"), QStringLiteral("E05001"),
                     QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    addAdministrator(QStringLiteral("903"), QStringLiteral("1"), QStringLiteral("삭제"), QStringLiteral("E05001"),
                     QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31"), 0);
    addAdministrator(QStringLiteral("904"), QStringLiteral("Abc"), QStringLiteral("인사"), QStringLiteral("E05002"));
    // An ended, a future and a deleted account are refused just as the unknown 777 is. Passwords
    // are case-sensitive ("abc" is not "Abc"), while blanks around the number and the password are
    // dropped.
    const struct {
        const char *id, *password;
        modLogin::Outcome outcome;
    } cases[] = {{"777", "1", modLogin::Outcome::NoAccount},       {"901", "1", modLogin::Outcome::NoAccount},
                 {"902", "1", modLogin::Outcome::NoAccount},       {"903", "1", modLogin::Outcome::NoAccount},
                 {"904", "abc", modLogin::Outcome::WrongPassword}, {" 904 ", " Abc ", modLogin::Outcome::LoggedIn}};
    for (const auto &c : cases) {
        // Every attempt starts logged out, so no case profits from the state an earlier one left.
        desktest::clearLogin();
        EXPECT_EQ(modEnrolLogin::Login(QStringLiteral("00001"), QString::fromLatin1(c.id), QString::fromLatin1(c.password)),
                  c.outcome)
            << c.id;
    }
    // The counts follow the cases: four without an account write IF, one wrong password SF, one
    // success AT.
    EXPECT_EQ(logRows("IF"), 4);
    EXPECT_EQ(logRows("SF"), 1);
    EXPECT_EQ(logRows("AT"), 1);
    // The number is kept trimmed, although it was typed as " 904 ".
    EXPECT_EQ(modMain::UserId, QStringLiteral("904"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("Abc"));
    EXPECT_EQ(modEnrolLogin::LastLoginId(), QStringLiteral("904"));
    EXPECT_EQ(platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("LogID")), QString())
        << "Horadesk's saved login is not touched";
    // Just the fixed start of logpath, seven characters, is compared; what follows is left open.
    EXPECT_EQ(db().scalar(QStringLiteral("select logpath from TLog where login='AT'")).toString().left(7),
              QStringLiteral("R/I VO="));
}

TEST_F(EnrolWindowTest, LoginWindowAsksForEmptyFieldsAndNamesTheRefusal)
{
    DravikInfo window(nullptr, enrolWindows::EnrolLoginProfile());
    platform::testing::grabToPng(&window, QStringLiteral("enrol_login"));
    // The label goes on after the mode's name, so only its first nine characters are compared.
    EXPECT_EQ(child<QLabel>(&window, "lblVer")->text().left(9), QStringLiteral("지문등록 관리모드"));
    EXPECT_EQ(child<QComboBox>(&window, "cmbCompany")->currentText(), QStringLiteral("본사"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Rerovi Daravod Adureda"));
    // Both fields are empty here, and the number is the one asked for first.
    click(&window, "cmdAdmin");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("관리자번호을(를) 입력하십시오."));
    type(&window, "txtUserName", QStringLiteral("900"));
    type(&window, "txtPassword", QStringLiteral("9999"));
    click(&window, "cmdAdmin");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("암호가 정확하지 않습니다. 다시 입력하십시오."));
    // Rejected is also a dialog's result before it is closed, so this says that the wrong password
    // did not accept the window.
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Only the password is typed again: the number 900 stays in its field after the refusal.
    type(&window, "txtPassword", QStringLiteral("1234"));
    click(&window, "cmdAdmin");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(modMain::UserName, QStringLiteral("김관리"));
}

// Horaenrol lets in the rows an earlier import made as Horadesk does after the upgrade: none with the
// password it came with; where no other all-rights login remains, an all-rights one's old password
// opens only the choice of a new one. A row saved by another administrator keeps its login. Upgraded
// on a PC without [LOGID], the rows that may be the first run's wait, saying so (with nobody else to
// give passwords, a row's own opens only the choice, save the default PIN while 2002 holds his own),
// and the default PIN of an all-rights row opens only the choice.
TEST_F(EnrolWindowTest, RowsAnEarlierImportMadeLogInAsInHoradesk)
{
    // Writes a row as the earlier import left it, with the password encoded and usable. When regid
    // is the row's own number it counts as made by the import; another number there, as for 2004,
    // means that administrator saved it.
    const auto imported = [this](const char *empid, const char *level, const char *regid, const char *password) {
        db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, regid) "
                                 "values('00001', ?1, 'x', ?2, ?3, '2020-01-01', ?4)"),
                  {QLatin1String(empid), modHyDroc::EncodeText(QLatin1String(password), modHyDroc::PasswordKey),
                   QLatin1String(level), QLatin1String(regid)});
    };
    using modLogin::Outcome;
    // The outcome columns belong to 2001 (all rights, default PIN), 2002 (all rights, own
    // password), 2003 (lower level) and 900. In the second case, for example, 900 is hidden and
    // LOGID is 1000: 2001 and 2002 may choose a new password, 2003 is refused and 900 has no
    // account.
    const struct {
        bool othersLogIn;
        const char *logid;
        Outcome allRightsPin, allRights, lower, adminPin;
    } cases[] = {
        {true, "1000", Outcome::WrongPassword, Outcome::WrongPassword, Outcome::WrongPassword,
         Outcome::MustChoosePassword},
        {false, "1000", Outcome::MustChoosePassword, Outcome::MustChoosePassword, Outcome::WrongPassword,
         Outcome::NoAccount},
        {true, "", Outcome::FirstRunUndecided, Outcome::FirstRunUndecided, Outcome::FirstRunUndecided,
         Outcome::MustChoosePassword},
        {false, "", Outcome::FirstRunUndecided, Outcome::MustChoosePassword, Outcome::FirstRunUndecided,
         Outcome::NoAccount},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.othersLogIn << " [" << c.logid << "]");
        // Every case rebuilds its rows from 900 alone, since the upgrade of the case before has
        // changed them.
        db().exec(QStringLiteral("delete from TMaster where empid <> '900'"));
        // isview 0 takes 900 out of the logins, which is how a case gets no other all-rights
        // login; its own outcome is then NoAccount.
        db().exec(QStringLiteral("update TMaster set isview = ?1, empcd = ?2 where empid = '900'"),
                  {c.othersLogIn ? 1 : 0, modHyDroc::EncodeText(modHyDroc::DefaultPin, modHyDroc::PasswordKey)});
        // An empty value gives the case of a PC without [LOGID].
        modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QLatin1String(c.logid));
        imported("1000", "E05003", "1000", "1234");   // the first run's, lowered
        imported("2001", "E05001", "2001", "7395");
        imported("2002", "E05001", "2002", "4321");
        imported("2003", "E05002", "2003", "7395");
        // 2004 has the same kind of password as 2003, but its regid is 900, so it keeps its login
        // in all four cases.
        imported("2004", "E05003", "900", "7395");
        // Reopening as version 5 runs the upgrade over the rows just written, so it has to come
        // after the inserts and before the first login check.
        reopenAsVersion(5);
        const std::pair<const char *, Outcome> logins[] = {{"2001", c.allRightsPin},
                                                          {"2002", c.allRights},
                                                          {"2003", c.lower},
                                                          {"2004", Outcome::LoggedIn},
                                                          {"900", c.adminPin}};
        for (const auto &[empid, outcome] : logins) {
            // Each number is tried with the password it was stored with: 4321 for 2002, the
            // default PIN 7395 for the others, 900 included.
            const char *password = QLatin1String(empid) == QLatin1String("2002") ? "4321" : "7395";
            EXPECT_EQ(modEnrolLogin::Check(QLatin1String(empid), QLatin1String(password)).outcome, outcome) << empid;
        }
    }
}

// Horaenrol's login of an all-rights row an earlier import made, where no other all-rights login
// remained at the upgrade: the old password opens the choice of a new one first, as in Horadesk,
// and the login is made with the password chosen (in TMaster, the login's own).
TEST_F(EnrolWindowTest, LoginWithAnOldPasswordChoosesANewOneFirst)
{
    // With 900 hidden, 2001 is the one all-rights row left, and that makes its old password open
    // the choice instead of being refused.
    db().exec(QStringLiteral("update TMaster set isview = 0 where empid = '900'"));
    db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, regid) "
                             "values('00001', '2001', '가져옴', ?1, 'E05001', '2020-01-01', '2001')"),
              {modHyDroc::EncodeText(QStringLiteral("4321"), modHyDroc::PasswordKey)});
    reopenAsVersion(5);
    desktest::clearLogin();
    DravikInfo window(nullptr, enrolWindows::EnrolLoginProfile());
    platform::testing::showActive(&window);
    platform::testing::typeKeys(child<QLineEdit>(&window, "txtUserName"), QStringLiteral("2001"));
    platform::testing::typeKeys(child<QLineEdit>(&window, "txtPassword"), QStringLiteral("4321"));
    bool chosen = false;
    // This must be registered before the button is clicked: the choice window opens and closes
    // within that click, so nothing after it could still reach the window.
    platform::testing::whenShown("frmLPwdNew", [&](QWidget *choice) {
        // While the new password is being chosen nobody is logged in yet; the old password alone
        // must not set the user.
        EXPECT_TRUE(modMain::UserId.isEmpty());
        platform::testing::typeKeys(child<QLineEdit>(choice, "txtNewPwd"), QStringLiteral("5678"));
        platform::testing::typeKeys(child<QLineEdit>(choice, "txtPwdCon"), QStringLiteral("5678"));
        platform::testing::clickButton(child<QPushButton>(choice, "cmdOK"));
        chosen = true;
    });
    platform::testing::clickButton(child<QPushButton>(&window, "cmdAdmin"));
    // Without this check the test could pass although the choice window never appeared and its
    // callback never ran.
    EXPECT_TRUE(chosen);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(modMain::UserId, QStringLiteral("2001"));
    // The password chosen now logs in by itself, without a further choice, and the old one has
    // stopped working.
    EXPECT_EQ(modEnrolLogin::Check(QStringLiteral("2001"), QStringLiteral("5678")).outcome, modLogin::Outcome::LoggedIn);
    EXPECT_EQ(modEnrolLogin::Check(QStringLiteral("2001"), QStringLiteral("4321")).outcome,
              modLogin::Outcome::WrongPassword);
    // The detour over the choice is one login and writes one row.
    EXPECT_EQ(logRows("AT"), 1);
}

// Number 900 exists twice here: as an employee in Temp with "abc" and as an administrator in
// TMaster with "1234". The window is given the policy that works on the first, so the old password
// asked for is "abc".
TEST_F(EnrolWindowTest, PasswordChangeWorksOnTheEmployeeRecord)
{
    addEmployee(QStringLiteral("900"), QStringLiteral("김관리"), QStringLiteral("abc"));
    frmLPwdChg window(nullptr, modEnrolLogin::PasswordPolicy());
    type(&window, "txtOldPwd", QStringLiteral("abc"));
    // Two characters, one below the shortest length allowed; "xyz" below is exactly the shortest.
    type(&window, "txtNewPwd", QStringLiteral("xy"));
    type(&window, "txtPwdCon", QStringLiteral("xy"));
    click(&window, "cmdOK");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("새  암호를 3~12자 내로 설정하십시오. "));
    // The old password is not typed again, so the refusal must have left that field filled.
    type(&window, "txtNewPwd", QStringLiteral("xyz"));
    type(&window, "txtPwdCon", QStringLiteral("xyz"));
    click(&window, "cmdOK");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터가 정상적으로 처리되었습니다."));
    EXPECT_EQ(modHyDroc::DecodeText(db().scalar(QStringLiteral("select empcd from Temp where empid='900'")).toString(),
                                    modHyDroc::PasswordKey),
              QStringLiteral("xyz"));
    EXPECT_EQ(modHyDroc::DecodeText(db().scalar(QStringLiteral("select empcd from TMaster where empid='900'")).toString(),
                                    modHyDroc::PasswordKey),
              QStringLiteral("1234"))
        << "the login's password stays";
}

// Compares the people in the database with those on the terminal. The grids are read as
// text(column, row), both counted from 1.
TEST_F(EnrolWindowTest, Model30WindowListsWhatTheTerminalHolds)
{
    setModel(QStringLiteral("30"));
    enroltest::SimTerminal sim;
    // The first argument parts users from managers: two false and one true give the 2 and the 1 in
    // the count grid. The letters give 101 its fingerprints, while 103 has a password alone.
    sim.addPerson(false, 101, "1111", 'a', 'b');
    sim.addPerson(false, 103, "3333");
    sim.addPerson(true, 900, "1234");
    addEmployee(QStringLiteral("101"), QStringLiteral("홍길동"), QStringLiteral("1111"), 3);
    addEmployee(QStringLiteral("102"), QStringLiteral("김철수"), QStringLiteral("7395"), 1);
    addEmployee(QStringLiteral("103"), QStringLiteral("이영희"), QStringLiteral("3333"), 2, QStringLiteral("E05002"));
    frmDeviceFinger_30 window;
    window.resize(1100, 620);
    auto *counts = child<Grid>(&window, "fpSpread2");
    ASSERT_EQ(counts->maxRows(), 2);
    EXPECT_EQ(counts->text(3, 1), QStringLiteral("2"));
    // What is still free for users: 3000 places less the two taken.
    EXPECT_EQ(counts->text(4, 1), QStringLiteral("2998"));
    EXPECT_EQ(counts->text(3, 2), QStringLiteral("1"));

    auto *grid = child<Grid>(&window, "fpSpread1");
    EXPECT_EQ(grid->maxRows(), 0) << "the list fills on 검색";
    // The third choice lists the people the terminal holds, 101 and 103; the second those it
    // lacks, 102; the first everybody in the database.
    child<QComboBox>(&window, "cmbSearch4")->setCurrentIndex(2);
    click(&window, "cmdOK");
    ASSERT_EQ(grid->maxRows(), 2);
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("101"));
    // 101 has fingerprints and a password; 103, in the second row, has underscores where the
    // fingerprints would be named.
    EXPECT_EQ(grid->text(5, 1), QStringLiteral("Fp+Pw"));
    // The M goes with the employee row of 103, which carries E05002; on the terminal 103 was added
    // as a plain user.
    EXPECT_EQ(grid->text(7, 2), QStringLiteral("M"));
    EXPECT_EQ(grid->text(5, 2), QStringLiteral("__+Pw"));
    child<QComboBox>(&window, "cmbSearch4")->setCurrentIndex(1);
    click(&window, "cmdOK");
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("102"));
    child<QComboBox>(&window, "cmbSearch4")->setCurrentIndex(0);
    click(&window, "cmdOK");
    EXPECT_EQ(grid->maxRows(), 3);
    platform::testing::grabToPng(&window, QStringLiteral("enrol_model30"));
}

// Three people are ticked and the link is lost at the second, so the run has to end there with one
// person done and the third not tried.
TEST_F(EnrolWindowTest, ExportStopsOnALostLinkAndClosesIt)
{
    setModel(QStringLiteral("30"));
    addEmployee(QStringLiteral("101"), QStringLiteral("갑"));
    addEmployee(QStringLiteral("102"), QStringLiteral("을"));
    addEmployee(QStringLiteral("103"), QStringLiteral("병"));
    auto &link = fake();
    // The answer depends on the call's name and on how often that name has been called. The first
    // userInfo is refused and the export goes on to addUser; the second reports the link gone.
    link.answer = [](const std::string &name, int nth) {
        if (name == "userInfo")
            return nth == 2 ? int(term30::NoLink) : int(term30::Refused);
        return name == "fingerprint" ? int(term30::Refused) : int(term30::Done);
    };
    frmDeviceFinger_30 window;
    click(&window, "cmdOK");
    child<QCheckBox>(&window, "chkAll")->click();
    // Opening the window and searching may already have closed the link, so the count is taken
    // here and the export is measured against it.
    const int closedBefore = link.count("close");
    // Clears earlier messages, so that the one found below comes from the export.
    prompts().clear();
    click(&window, "cmdOutTool");
    EXPECT_EQ(link.count("addUser"), 1);
    // The first label counts the people done, the second those ticked: 1 of 3.
    EXPECT_EQ(child<QLabel>(&window, "lblCount1")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(&window, "lblCount2")->text(), QStringLiteral("3"));
    EXPECT_TRUE(prompts().texts().contains(QStringLiteral("단말기 정보를 확인 할 수 없습니다. [연결 상태확인]")));
    // Exactly one more close: the link is given back after the failure, and not twice.
    EXPECT_EQ(link.count("close"), closedBefore + 1);
}

// A refused row, unlike a lost link, does not end the run: the first addUser is refused and the
// second person is still sent.
TEST_F(EnrolWindowTest, ExportReportsTheRowsTheTerminalRefused)
{
    setModel(QStringLiteral("30"));
    addEmployee(QStringLiteral("101"), QStringLiteral("갑"));
    addEmployee(QStringLiteral("102"), QStringLiteral("을"));
    auto &link = fake();
    // userInfo and fingerprint are refused for both people, yet the report counts one failure, so
    // it is addUser's answer that decides about a row.
    link.answer = [](const std::string &name, int nth) {
        if (name == "addUser")
            return nth == 1 ? int(term30::Refused) : int(term30::Done);
        return name == "userInfo" || name == "fingerprint" ? int(term30::Refused) : int(term30::Done);
    };
    frmDeviceFinger_30 window;
    click(&window, "cmdOK");
    child<QCheckBox>(&window, "chkAll")->click();
    click(&window, "cmdOutTool");
    EXPECT_EQ(child<QLabel>(&window, "lblCount1")->text(), QStringLiteral("1"));
    // The figures add up: 2 ticked are 1 done, 0 left out and 1 failed.
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("내보내기: 선택 2건 중 처리 1건, 제외 0건, 실패 1건")))
        << prompts().lastText().toStdString();
}

// With model 71 the import button must neither ask the terminal for users nor end with the message
// of a successful run.
TEST_F(EnrolWindowTest, ImportOfTheOutsideDatabaseFamilySaysThereIsNothing)
{
    setModel(QStringLiteral("71"));
    auto &link = fake();
    frmDeviceFinger_30 window;
    click(&window, "cmdInsTool");
    EXPECT_EQ(link.count("usersInPeriod"), 0);
    EXPECT_FALSE(prompts().lastText().contains(QStringLiteral("정상적으로")));
}

TEST_F(EnrolWindowTest, SynchronisationChecksEveryRowBeforeItDeletes)
{
    setModel(QStringLiteral("30"));
    addEmployee(QStringLiteral("101"), QStringLiteral("갑"));
    // A-7 is no number and cannot be a terminal's user id, which makes the list invalid although
    // 101 is fine.
    addEmployee(QStringLiteral("A-7"), QStringLiteral("을"));
    auto &link = fake();
    frmLDataSync_30 window;
    auto *grid = child<Grid>(&window, "fpSpread1");
    ASSERT_EQ(grid->maxRows(), 2);
    child<QCheckBox>(&window, "chkAll")->click();
    click(&window, "cmdSync");
    // Deleting first and finding A-7 afterwards would leave the terminal empty, so the refusal
    // comes before the link is even opened.
    EXPECT_EQ(link.count("deleteAllUsers"), 0);
    EXPECT_EQ(link.openCount, 0);
    EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("A-7")));

    // With a valid list the terminal's kind is rewritten with the ticked rows.
    db().exec(QStringLiteral("delete from Temp where empid='A-7'"));
    // The search lists the table again, now without A-7. It also unticks the rows, which is why
    // the box has to be clicked once more.
    click(&window, "cmdOK");
    EXPECT_FALSE(child<QCheckBox>(&window, "chkAll")->isChecked()) << "the search listed the rows unticked";
    child<QCheckBox>(&window, "chkAll")->click();
    click(&window, "cmdSync");
    EXPECT_EQ(link.count("deleteAllUsers"), 1);
    EXPECT_EQ(link.count("addUser"), 1);
    EXPECT_EQ(child<QLabel>(&window, "lblFlow")->text(), QStringLiteral("단말기 동기화(U : 1, M : 0) 완료"));
    // Each opening of the link is matched by a close.
    EXPECT_EQ(link.count("close"), link.openCount);
}

// 사용자 동기화 and 가져오기 of 40 users whose cable moves to another terminal (unit 2, holding
// the last 20 of them with templates of its own and 20 others) right after the reply to the n-th
// fingerprint request: nothing is stored, the message names the terminal that answered, neither
// terminal is emptied and the unit's user date stays. Unmoved, all 40 come with their templates.
TEST_F(EnrolWindowTest, AUserReadThatReachedAnotherTerminalStoresNothing)
{
    constexpr int kUsers = 40;
    setModel(QStringLiteral("30"));
    enroltest::SimTerminal sim;
    // Makes 40 users numbered from first on, their templates filled with one byte, so that a
    // stored template shows which terminal it was read from.
    const auto people = [](std::int32_t first, std::uint8_t mark) {
        std::vector<vexsim::Person> out;
        for (std::int32_t id = first; id < first + kUsers; ++id) {
            vexsim::Person p;
            p.record.userId = id;
            // A day after the date stored in UserInfo_1 below, so the import, which asks by
            // period, finds all of them.
            p.record.registered = term30::Pack(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
            p.finger = FingerprintBlock{};
            std::fill(std::begin(p.finger->data), std::end(p.finger->data), mark);
            out.push_back(p);
        }
        return out;
    };
    // Swaps the whole terminal in one step under the device's guard, so no request sees the unit
    // number of one terminal with the users of the other. The unit number is the first word of
    // sysInfo.
    const auto terminalHolding = [&](std::int32_t unit, std::int32_t first, std::uint8_t mark) {
        sim.device.with([&](vexsim::Terminal &t) {
            t = vexsim::Terminal();
            t.sysInfo.words[0] = unit;
            t.users = people(first, mark);
        });
    };
    const auto usersOn = [&] { return sim.device.with([](vexsim::Terminal &t) { return int(t.users.size()); }); };
    // The button's name and the part of the message that differs: the synchronisation also says
    // that the terminal was not changed, while the import only asks to be repeated.
    const struct {
        const char *window, *again;
    } roads[] = {{"사용자 동기화", "단말기는 바뀌지 않았습니다. 사용자 동기화를"}, {"가져오기", "가져오기를"}};
    // Says yes to the questions asked before each run, which would otherwise stop it before it
    // reads.
    prompts().setDefaultAnswer(true);
    for (const auto &road : roads) {
        // The cable moves after the first, the tenth or the last fingerprint request. With 0 it
        // never moves, because the counter is raised before it is compared and so starts at 1.
        for (const int movedAfter : {1, 10, kUsers, 0}) {
            SCOPED_TRACE(std::string(road.window) + " " + std::to_string(movedAfter));
            db().exec(QStringLiteral("delete from Temp"));
            db().exec(QStringLiteral("delete from TFingers"));
            // One person who is on neither terminal: Temp then holds 1 row after a refusal and 41
            // after a full read.
            addEmployee(QStringLiteral("9000"), QStringLiteral("갑"));
            platform::settings::UserStore(QStringLiteral("Horalux"))
                .setValue(QStringLiteral("UserInfo_1"), QStringLiteral("2026-03-01"));
            // Unit 1 holds 1001 to 1040 and unit 2 will hold 1021 to 1060, so 1021 to 1040 exist
            // on both and only the template byte, 0x11 or 0x22, tells them apart.
            terminalHolding(1, 1001, 0x11);
            std::atomic<int> fingerprints = 0;   // counted on the terminal's thread
            sim.device.setObserver([&](const vexsim::Frame &request) {
                // Equality makes the move happen once, however many requests follow.
                if (request.command == vexcom::CmdFingerprint && ++fingerprints == movedAfter)
                    terminalHolding(2, 1021, 0x22);
            });
            prompts().clear();
            // Turned into a std::string so that the text is compared; two char pointers would be
            // compared by address.
            if (road.window == std::string("가져오기")) {
                frmDeviceFinger_30 window;
                click(&window, "cmdInsTool");
            } else {
                frmLDataSync_30 window;
                child<QCheckBox>(&window, "chkAll")->click();
                click(&window, "cmdSync");
            }
            // The observer refers to variables of this pass of the loop, so it is taken off before
            // they go out of scope.
            sim.device.setObserver({});
            const QString date = platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("UserInfo_1"));
            if (movedAfter == 0) {
                EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), kUsers + 1);
                // Two templates for each of the 40 users, 80 rows, all beginning with the byte of
                // unit 1.
                EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers where hex(fingerID) like '1111%'")), 2 * kUsers);
                // A complete read moves the unit's date to today, so the next import starts from
                // there.
                EXPECT_EQ(date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
                continue;
            }
            // Guards the test itself: had fewer requests been made, the cable would not have moved
            // and the checks below would prove nothing.
            EXPECT_GE(fingerprints, movedAfter) << "the read ended before the cable moved";
            EXPECT_EQ(prompts().lastText(), QStringLiteral("연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 사용자 "
                                                           "정보를 저장하지 않았습니다. %1 다시 하십시오. ")
                                                .arg(QString::fromUtf8(road.again)));
            EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 1);
            EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers")), 0);
            // Had the date moved on, the next import would pass over the users that were not
            // stored now.
            EXPECT_EQ(date, QStringLiteral("2026-03-01"));
            EXPECT_EQ(usersOn(), kUsers) << "the terminal on the cable keeps its users";
            // A refused read must not leave a file in the LogFile folder either.
            EXPECT_TRUE(QDir(platform::settings::programPath(QStringLiteral("LogFile"))).entryList(QDir::Files).isEmpty());
        }
    }
}

TEST_F(EnrolWindowTest, TerminalSettingsSendTheUnshownOptionWordBack)
{
    setModel(QStringLiteral("30"));
    auto &link = fake();
    term30ui::frmLOption dialog;
    EXPECT_TRUE(child<QCheckBox>(&dialog, "chkOPtion1")->isChecked());
    child<QCheckBox>(&dialog, "chkOPtion1")->setChecked(false);
    click(&dialog, "cmdSecurity");
    EXPECT_EQ(prompts().entries().back().text, QStringLiteral("ID 인증방식  을 설정 하시겠습니까? "));
    // The 0 comes from the box just unticked. The 77 is the word the dialog does not show; it has
    // to go back as it was read, or saving the first setting would overwrite it.
    EXPECT_EQ(link.lastOption, (std::pair<std::int32_t, std::int32_t> {0, 77}));
    click(&dialog, "cmdInit");
    EXPECT_EQ(link.count("initDevice"), 0) << "nothing while the box is unticked";
    child<QCheckBox>(&dialog, "chkOPtion2")->setChecked(true);
    click(&dialog, "cmdInit");
    // A single click on the button makes two initDevice calls.
    EXPECT_EQ(link.count("initDevice"), 2);
}

// The dialog holds its link while it is open: when the cable has moved to another terminal since
// it read the clock and the options, each setting is refused, naming the terminal that answered,
// and that terminal keeps its clock, options and users.
TEST_F(EnrolWindowTest, TerminalSettingsGoToNoOtherTerminalThanTheOneReadAtOpening)
{
    setModel(QStringLiteral("30"));
    enroltest::SimTerminal sim;
    // The 1 ticks chkOPtion1 when the dialog reads the options, which the assertion below uses as
    // proof that it read this terminal.
    sim.device.with([](vexsim::Terminal &t) { t.options = {1, 55}; });
    term30ui::frmLOption dialog;
    ASSERT_TRUE(child<QCheckBox>(&dialog, "chkOPtion1")->isChecked());
    // The terminal is replaced while the dialog stays open: unit 2 now answers, with options of
    // its own that differ from those the dialog shows.
    sim.device.with([](vexsim::Terminal &t) {
        t = vexsim::Terminal();
        t.sysInfo.words[0] = 2;
        t.options = {0, 9};
    });
    // Comes after the swap, which clears the users; it gives unit 2 somebody to lose should it be
    // initialised.
    sim.addPerson(false, 201, "2222");
    // One snapshot of all that the three buttons could change: the clock, both option words and
    // the number of users.
    const auto held = [&] {
        return sim.device.with([](vexsim::Terminal &t) {
            return std::tuple{t.clock, t.options.first, t.options.second, t.users.size()};
        });
    };
    const auto before = held();
    prompts().setDefaultAnswer(true);
    const struct {
        const char *button, *box;
    } settings[] = {{"cmdTime", "chkOPtion0"}, {"cmdSecurity", "chkOPtion1"}, {"cmdInit", "chkOPtion2"}};
    for (const auto &setting : settings) {
        SCOPED_TRACE(setting.button);
        // The box is ticked first because a button whose box is unticked does nothing, as the test
        // above shows for cmdInit; the refusal would then not be reached.
        child<QCheckBox>(&dialog, setting.box)->setChecked(true);
        // Cleared in every pass, so that each button has to give the message itself.
        prompts().clear();
        click(&dialog, setting.button);
        EXPECT_EQ(prompts().lastText(), QStringLiteral("연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 단말기를 "
                                                       "설정하지 않았습니다. 이 창을 닫고 다시 열어 연결된 단말기를 확인 "
                                                       "하십시오. "));
        EXPECT_EQ(held(), before);
    }
}

TEST_F(EnrolWindowTest, ScannerWindowEnrolsFromTheSimulatedScanner)
{
    setModel(QStringLiteral("10"));
    addEmployee(QStringLiteral("100"), QStringLiteral("홍길동"));
    frmDeviceFinger_10 window;
    window.resize(1000, 680);
    auto *grid = child<Grid>(&window, "fpSpread1");
    ASSERT_EQ(grid->maxRows(), 1);
    // Asked for after the window is built, as the window is what starts the scanner; the pointer
    // is null when no simulated one is active.
    auto *scanner = fingerprint::activeSimulatedScanner();
    ASSERT_NE(scanner, nullptr);

    // A print that arrives before a person is chosen belongs to nobody and must be dropped.
    scanner->deliver(fingerprint::SyntheticPrint(4, 1));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers")), 0) << "no person chosen: ignored";
    // Chooses the person in grid row 1, number 100.
    window.GetData(1);
    // The finger is chosen by a release of the left button, sent straight to the label. lblFinger2
    // is stored as fingers=3, one more than the label's number.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.findChild<QLabel *>(QStringLiteral("lblFinger2")), &press);
    // Three touches of the same synthetic finger make one enrolment, so a single row is expected
    // below and not three.
    for (std::uint32_t touch = 1; touch <= 3; ++touch)
        scanner->deliver(fingerprint::SyntheticPrint(4, touch));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers where empid='100' and fingers=3")), 1);
    EXPECT_EQ(grid->text(6, 1), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(&window, "lblFlow")->text(), QStringLiteral("지문등록을 성공. 다른 손가락을 선택하십시오."));
    platform::testing::grabToPng(&window, QStringLiteral("enrol_scanner"));
}

// Saves three times: with a DPI that is no number, with an empty one and with a valid one. Only
// the last may write the settings.
TEST_F(EnrolWindowTest, ScannerSettingsDialogRefusesBadNumbers)
{
    setModel(QStringLiteral("10"));
    frmDeviceOpt_10 dialog;
    dialog.show();
    child<QComboBox>(&dialog, "cmbFAR")->setCurrentIndex(3);
    type(&dialog, "txtThreshold", QStringLiteral("50"));
    type(&dialog, "txtDPI", QStringLiteral("lots"));
    click(&dialog, "cmdOK");
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("Image DPI")));
    // 50 was a valid threshold, yet the file still says 47: one bad field keeps the others from
    // being written too.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("10"), QStringLiteral("threshold")), QStringLiteral("47"));
    type(&dialog, "txtDPI", QString());
    click(&dialog, "cmdOK");
    // An empty field gets a message of its own, different from the one for text that is no number.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("Enter DPI"));
    type(&dialog, "txtDPI", QStringLiteral("500"));
    click(&dialog, "cmdOK");
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("10"), QStringLiteral("threshold")), QStringLiteral("50"));
    // FAR is stored as the index of the choice in the box, not as its text.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("10"), QStringLiteral("FAR")), QStringLiteral("3"));
    // Reading the settings anew gives the saved threshold, so the dialog and the scanner code use
    // the same entry.
    EXPECT_EQ(modScanner::ScannerSettings().threshold, 50);
}

// Needs neither database nor window, so it runs without the fixture.
TEST(FeatureDrawing, LayersFollowTheSwitches)
{
    fingerprint::FeatureRecord record;
    // A minutia at (100, 50) with direction 0, and a singular point at (40, 40), far enough apart
    // that neither mark covers a pixel tested for the other.
    record.minutiae.push_back({100, 50, 0});
    record.singular.push_back({40, 40, 1, 0});
    const QColor red(255, 0, 0);
    // Draws on a fresh white image each time, so a red pixel can come only from the layers
    // switched on in that call. Blocked orientations stay off, as they are not tested here.
    const auto draw = [&](bool minutiae, bool singular, float scale) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        modScanner::Settings s;
        s.showMinutiaes = minutiae;
        s.showSingularPoints = singular;
        s.showBlockedOrientations = false;
        modDevice_10_x::DrawFeatures(image, record, scale, s);
        return image;
    };
    const QImage none = draw(false, false, 1);
    // With both switches off the pixel stays white, which makes the red found there next the work
    // of the minutiae layer.
    EXPECT_EQ(none.pixelColor(108, 50), QColor(Qt::white));
    const QImage ticks = draw(true, false, 1);
    EXPECT_EQ(ticks.pixelColor(108, 50), red) << "the direction tick runs 10 pixels to the right";
    // At scale 2 the point moves to (200, 100), and x = 208 lies within the 10 pixels of its tick.
    EXPECT_EQ(draw(true, false, 2).pixelColor(208, 100), red) << "scaled position, unscaled tick";
    const QImage square = draw(false, true, 1);
    EXPECT_EQ(square.pixelColor(40, 32), red) << "the square's top edge from (32, 32) to (47, 32)";
    // 60 gives a quarter turn, π/2 or about 1.57, so a full circle has 240 of these units and not
    // 360.
    EXPECT_NEAR(modDevice_10_x::AngleToRadians(60), 1.57, 0.001);
}

} // namespace
