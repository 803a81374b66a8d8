// Administrator rows an earlier build's import made, brought under this build's rule when it first
// opens the file: they lose the login they came with, whatever its password; where that would
// leave no all-rights login, the old password opens only the choice of a new one, through the
// logic and through the login window.
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modPwdChg.h"
#include "core/modTransper_Att.h"
#include "core/modTstData.h"
#include "core/tests/core_fixture.h"
#include "core/ui/DravikInfo.h"
#include "core/ui/frmLPwdNew.h"
#include "platform/db/schema.h"
#include "platform/testing/typing.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

namespace {

using modLogin::Outcome;

using coretest::day;
QString scrambled(const QString &password) { return modHyDroc::EncodeText(password, modHyDroc::PasswordKey); }

class EarlierImports : public coretest::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        db().exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(1,'본사','30')"));
        // What the first run left: its administrator (his own number as regid, as an import's
        // row) and, in this PC's settings, his number.
        earlierRow("1000", "E05001", "1000", "1234");
        modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("1000"));
    }

    // An administrator row as an earlier build left it: regid the number that stored it.
    void earlierRow(const char *empid, const char *level, const char *regid, const char *password, int isview = 1,
                    const QString &from = day(-10), const QString &to = QStringLiteral("9999-12-31"))
    {
        db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, regid, isview) "
                                 "values('00001', ?1, 'x', ?2, ?3, ?4, ?5, ?6, ?7)"),
                  {QLatin1String(empid), scrambled(QLatin1String(password)), QLatin1String(level), from, to,
                   QLatin1String(regid), isview});
    }

    Outcome login(const char *empid, const char *password)
    {
        desktest::clearLogin();
        return modLogin::Login(QStringLiteral("00001"), QLatin1String(empid), QLatin1String(password));
    }
    QString notice(const char *empid)
    {
        return modTransper_Att::TakeAwaitingPasswordsNotice(db(), QLatin1String(empid), day(0));
    }
    qint64 logRows() { return count(QStringLiteral("select count(*) from TLog")); }
};

// Every row an earlier import made (its own number as regid) loses the password it came with, the
// default PIN or a terminal's own; the first-run administrator (named by the settings the first run
// wrote, whatever password he chose) and rows saved in 관리자 관리 keep theirs. The first all-rights
// login is told how many current rows lost a login, once: a removed or ended row had none. A file
// that went through version 6 has its default-PIN rows waiting already and its note told, or still
// waiting with a count of ended rows too.
TEST_F(EarlierImports, RowsAnEarlierImportMadeLoseTheLoginTheyCameWith)
{
    ASSERT_EQ(platform::db::kAwaitingPasswordCode, modTransper_Att::AwaitingPasswordCode());
    const struct {
        const char *what;
        int version;
        const char *firstRunPassword;   // version 6 made a first run's default PIN wait already
        bool sixMarked;
        int sixNote;                    // -1: told already
        int told;
    } files[] = {
        {"version 5", 5, "7395", false, -1, 3},
        {"through version 6, told", 6, "1234", true, -1, 1},
        {"through version 6, not told", 6, "1234", true, 9, 3},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.what);
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("delete from TAdminNotice"));
        db().exec(QStringLiteral("delete from TLog"));
        earlierRow("1000", "E05001", "1000", f.firstRunPassword);
        const struct {
            const char *empid, *level, *regid, *password;
            int isview;
            QString to;
            Outcome after;
        } rows[] = {
            {"2001", "E05001", "2001", "7395", 1, QStringLiteral("9999-12-31"), Outcome::WrongPassword},
            {"2002", "E05002", "2002", "7395", 1, QStringLiteral("9999-12-31"), Outcome::WrongPassword},
            {"2003", "E05003", "1000", "7395", 1, QStringLiteral("9999-12-31"), Outcome::LoggedIn},
            {"2004", "E05001", "2004", "4321", 1, QStringLiteral("9999-12-31"), Outcome::WrongPassword},
            {"2005", "E05002", "2005", "7395", 0, QStringLiteral("9999-12-31"), Outcome::NoAccount},
            {"2006", "E05002", "2006", "7395", 1, day(-1), Outcome::NoAccount},
        };
        for (const auto &r : rows)
            earlierRow(r.empid, r.level, r.regid, r.password, r.isview, day(-10), r.to);
        if (f.sixMarked) {
            db().exec(QStringLiteral("update TMaster set empcd = ?1 where regid = empid and empcd = ?2"),
                      {modTransper_Att::AwaitingPasswordCode(), scrambled(modHyDroc::DefaultPin)});
            if (f.sixNote >= 0)
                db().exec(QStringLiteral("insert into TAdminNotice(kind, count) values(?1, ?2)"),
                          {platform::db::kAwaitingPasswordNotice, f.sixNote});
        }
        reopenAsVersion(f.version);

        for (const auto &r : rows)
            EXPECT_EQ(login(r.empid, r.password), r.after) << r.empid;
        // The default PIN an earlier import gave him opens only the choice of a new one.
        EXPECT_EQ(login("1000", f.firstRunPassword),
                  QLatin1String(f.firstRunPassword) == modHyDroc::DefaultPin ? Outcome::MustChoosePassword
                                                                              : Outcome::LoggedIn)
            << "the first run's row";
        EXPECT_EQ(count(QStringLiteral("select firstrun from TMaster where empid = '1000'")), 1);
        EXPECT_EQ(notice("2003"), QString()) << "told to a login that cannot give passwords";
        EXPECT_EQ(notice("1000"), modTransper_Att::AwaitingPasswordsNoticeText(f.told));
        EXPECT_EQ(notice("1000"), QString()) << "told twice";
    }
}

// Where no all-rights login but an import's would remain at the upgrade, each current all-rights
// row of an import keeps its old password for one thing: the choice of a new one. Lower rows and
// ended ones wait as elsewhere; the first-run administrator lowered keeps his own login. Where no
// PC can tell the first run's row (it was deleted, or [LOGID] names none), the rows wait undecided
// and, with nobody else to give passwords, an all-rights one's own opens only the choice; once one
// has chosen, the others wait for him.
TEST_F(EarlierImports, WhereNoOtherAllRightsLoginRemainsTheOldPasswordOpensOnlyTheChoice)
{
    const struct {
        const char *what;
        const char *change;   // of the first run's row 1000
        QString value;
        bool settingsNameHim;
        Outcome firstRun;
        bool decided = true;
    } shapes[] = {
        {"first run retired", "update TMaster set isview = 0, enddate = ?1 where empid = '1000'", day(-1), true,
         Outcome::NoAccount},
        {"first run deleted", "delete from TMaster where empid = ?1", QStringLiteral("1000"), true, Outcome::NoAccount,
         false},
        {"first run lowered", "update TMaster set admin = 'E05003' where empid = ?1", QStringLiteral("1000"), true,
         Outcome::LoggedIn},
        {"first run not started", "update TMaster set insdate = ?1 where empid = '1000'", day(1), true,
         Outcome::NoAccount},
        {"imports only", "delete from TMaster where empid = ?1", QStringLiteral("1000"), false, Outcome::NoAccount,
         false},
    };
    for (const auto &s : shapes) {
        SCOPED_TRACE(s.what);
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("delete from TLog"));
        earlierRow("1000", "E05001", "1000", "1234");
        earlierRow("2001", "E05001", "2001", "7395");
        earlierRow("2002", "E05001", "2002", "4321");
        earlierRow("2003", "E05003", "2003", "7395");
        earlierRow("2004", "E05001", "2004", "7395", 1, day(-10), day(-1));
        db().exec(QLatin1String(s.change), {s.value});
        if (!s.settingsNameHim)
            modError::WriteIniKeys(QStringLiteral("LOGID"), {{QStringLiteral("V_Vers"), QString()}});
        reopenAsVersion(5);

        // Undecided, the default PIN opens no choice while 2002 holds a password of his own.
        const Outcome waiting = s.decided ? Outcome::WrongPassword : Outcome::FirstRunUndecided;
        EXPECT_EQ(login("2001", "7395"), s.decided ? Outcome::MustChoosePassword : waiting);
        EXPECT_EQ(login("2002", "4321"), Outcome::MustChoosePassword);
        EXPECT_EQ(login("2003", "7395"), waiting);
        EXPECT_EQ(login("2004", "7395"), Outcome::NoAccount);
        EXPECT_EQ(login("2001", "4321"), Outcome::WrongPassword) << "another row's old password";
        EXPECT_EQ(login("1000", "1234"), s.firstRun);
        const char *chooser = s.decided ? "2001" : "2002";
        const char *old = s.decided ? "7395" : "4321";
        const char *other = s.decided ? "2002" : "2001";
        const qint64 rowsBefore = logRows();
        EXPECT_EQ(login(chooser, old), Outcome::MustChoosePassword);
        EXPECT_EQ(logRows(), rowsBefore) << "the choice writes its row when it logs in";
        EXPECT_TRUE(modMain::UserId.isEmpty());

        if (!s.decided) {
            EXPECT_FALSE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2001"), QStringLiteral("7395"),
                                                       QStringLiteral("5678")))
                << "the choice asks the login's rule again";
        }
        ASSERT_TRUE(modLogin::ChooseFirstPassword(db(), QLatin1String(chooser), QLatin1String(old),
                                                  QStringLiteral(" 5678 ")));
        EXPECT_EQ(login(chooser, old), Outcome::WrongPassword);
        EXPECT_EQ(login(chooser, "5678"), Outcome::LoggedIn);
        if (s.decided) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where choosecd is not null")), 1) << "2002's";
            EXPECT_EQ(notice("2001"), modTransper_Att::AwaitingPasswordsNoticeText(2)) << "2002 and 2003 wait";
        } else {
            EXPECT_EQ(login(other, "7395"), Outcome::FirstRunUndecided) << "2002 can give passwords now";
            EXPECT_EQ(notice(chooser), QString());
        }
        modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("1000"));
    }
}

// The row is taken only while it is as the login read it: given a password meanwhile (another PC's
// 관리자 관리), or asked with another old password, nothing is written.
TEST_F(EarlierImports, AChoiceForARowChangedMeanwhileWritesNothing)
{
    db().exec(QStringLiteral("update TMaster set admin = 'E05003' where empid = '1000'"));
    earlierRow("2001", "E05001", "2001", "7395");
    reopenAsVersion(5);
    ASSERT_EQ(login("2001", "7395"), Outcome::MustChoosePassword);
    EXPECT_FALSE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2001"), QStringLiteral("4321"), QStringLiteral("5678")));
    db().exec(QStringLiteral("update TMaster set empcd = ?1 where empid = '2001'"), {scrambled(QStringLiteral("9999"))});
    EXPECT_FALSE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2001"), QStringLiteral("7395"), QStringLiteral("5678")));
    EXPECT_EQ(login("2001", "9999"), Outcome::LoggedIn);
    EXPECT_EQ(login("2001", "5678"), Outcome::WrongPassword);
}

// After the upgrade no all-rights row logs in with the default PIN, whoever stored it: the first-run
// row an earlier import overwrote with it, an import's row a PC's [LOGID] named, a row saved in
// 관리자 관리 with an empty box. It opens only the choice of a new one, which then logs in; a lower
// row keeps it.
TEST_F(EarlierImports, TheDefaultPinOpensOnlyTheChoiceForAnAllRightsRow)
{
    const struct {
        const char *logid;
        std::vector<std::pair<const char *, Outcome>> logins;   // with 7395
    } cases[] = {
        {"1000",
         {{"1000", Outcome::MustChoosePassword},
          {"2001", Outcome::WrongPassword},
          {"2003", Outcome::MustChoosePassword},
          {"2005", Outcome::LoggedIn}}},
        {"2001",
         {{"2001", Outcome::MustChoosePassword},
          {"1000", Outcome::WrongPassword},
          {"2003", Outcome::MustChoosePassword},
          {"2005", Outcome::LoggedIn}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logid);
        db().exec(QStringLiteral("delete from TMaster"));
        earlierRow("1000", "E05001", "1000", "7395");
        earlierRow("2001", "E05001", "2001", "7395");
        earlierRow("2003", "E05001", "1000", "7395");
        earlierRow("2005", "E05002", "1000", "7395");
        modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QLatin1String(c.logid));
        reopenAsVersion(5);
        for (const auto &[empid, outcome] : c.logins)
            EXPECT_EQ(login(empid, "7395"), outcome) << empid;
        ASSERT_TRUE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2003"), QStringLiteral("7395"),
                                                  QStringLiteral("5678")));
        EXPECT_EQ(login("2003", "5678"), Outcome::LoggedIn);
        EXPECT_EQ(login("2003", "7395"), Outcome::WrongPassword);
        EXPECT_FALSE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2005"), QStringLiteral("7395"),
                                                   QStringLiteral("5678")))
            << "a lower row's default PIN is no choice";
    }
    modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("1000"));
}

// PCs sharing one file of the build before, each told what its own settings hold: the first-run PC
// ([LOGID] naming his row), PCs without [LOGID], and one whose [LOGID] names a number the file
// does not hold.
class PcsOnOneFile : public EarlierImports {
protected:
    void SetUp() override
    {
        EarlierImports::SetUp();
        earlierRow("2001", "E05001", "2001", "7395");   // an earlier import's, the default PIN
        earlierRow("2004", "E05001", "2004", "4321");   // an earlier import's, a terminal's own
        earlierRow("2003", "E05001", "1000", "5555");   // saved in 관리자 관리 by 1000
        platform::testing::makeOldVersion(db(), 6);
        db().close();
        modMain::CloseDatabase();
        earlier = dbPath() + QStringLiteral(".earlier");
        QFile::remove(earlier);
        ASSERT_TRUE(QFile::copy(dbPath(), earlier));
    }
    void TearDown() override
    {
        QFile::remove(earlier);
        EarlierImports::TearDown();
    }

    // The earlier file back in place, as a restore of the backup taken before the update leaves it.
    void restoreEarlier()
    {
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(earlier, dbPath()));
    }
    // One PC's open of the file (the upgrade runs there, told its settings' [LOGID]).
    void openOn(const QString &logid)
    {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, dbPath(), 30, platform::db::Connection::Place::Local, {logid});
    }
    void openAtOnce(const std::vector<QString> &pcs)
    {
        std::latch start(std::ptrdiff_t(pcs.size()));
        std::vector<std::thread> threads;
        std::atomic<int> failures = 0;
        for (const QString &logid : pcs)
            threads.emplace_back([&, logid] {
                start.arrive_and_wait();
                try {
                    openOn(logid);
                } catch (const std::exception &) {
                    ++failures;
                }
            });
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(failures, 0);
    }
    // The logins on this PC (no [LOGID]), through the program's own connection.
    void loginsHere(bool decided)
    {
        modError::WriteIniKeys(QStringLiteral("LOGID"), {{QStringLiteral("V_Vers"), QString()}});
        ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
        EXPECT_EQ(login("1000", "1234"), decided ? Outcome::LoggedIn : Outcome::FirstRunUndecided);
        EXPECT_EQ(login("2001", "7395"), decided ? Outcome::WrongPassword : Outcome::FirstRunUndecided);
        EXPECT_EQ(login("2004", "4321"), decided ? Outcome::WrongPassword : Outcome::FirstRunUndecided);
        EXPECT_EQ(login("2004", "1111"), Outcome::WrongPassword);
        EXPECT_EQ(login("2003", "5555"), Outcome::LoggedIn) << "no import's row";
        EXPECT_EQ(modMain::DbConn()
                      .scalar(QStringLiteral("select count(*) from TAdminNotice where kind = ?1"),
                              {platform::db::kFirstRunUndecidedNotice})
                      .toInt(),
                  decided ? 0 : 1);
        modMain::CloseDatabase();
        modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("1000"));
    }

    QString earlier;
    const QString firstRunPc = QStringLiteral("1000");
    const QString otherPc;                                  // no [LOGID]
    const QString strangerPc = QStringLiteral("7777");     // [LOGID] of another file's first run
};

// Whichever PC opens the file first, one after another or at once: the row the first run made keeps
// its login once the first-run PC has opened it, and until then no candidate row logs in with its
// stored password (its own is told why) while a row saved in 관리자 관리 logs in. Neither a PC
// without [LOGID] nor one naming no candidate decides.
TEST_F(PcsOnOneFile, TheFirstRunRowIsDecidedByThePcThatCanTellItInEveryOrder)
{
    std::vector<QString> pcs{firstRunPc, otherPc, strangerPc};
    std::sort(pcs.begin(), pcs.end());
    do {
        SCOPED_TRACE((QStringLiteral("in turn: ") + QStringList(pcs.begin(), pcs.end()).join(u',')).toStdString());
        restoreEarlier();
        for (const QString &pc : pcs)
            openOn(pc);
        loginsHere(true);
    } while (std::next_permutation(pcs.begin(), pcs.end()));

    const std::vector<std::vector<QString>> together{
        {firstRunPc, otherPc}, {otherPc, firstRunPc}, {firstRunPc, otherPc, strangerPc}, {otherPc, strangerPc, firstRunPc}};
    for (int round = 0; round < 3; ++round) {
        for (const auto &group : together) {
            SCOPED_TRACE((QStringLiteral("at once: ") + QStringList(group.begin(), group.end()).join(u',')).toStdString());
            restoreEarlier();
            openAtOnce(group);
            loginsHere(true);
        }
    }

    SCOPED_TRACE("no PC that can tell");
    restoreEarlier();
    openAtOnce({otherPc, strangerPc});
    loginsHere(false);
    openOn(firstRunPc);
    loginsHere(true);
}

// A backup from before the update restored on a PC without [LOGID] after the first-run PC had
// decided: the file waits again, nothing is lost, and the first-run PC's next open decides it anew.
TEST_F(PcsOnOneFile, ARestoreOfAnEarlierBackupOnAnotherPcWaitsForTheFirstRunPc)
{
    restoreEarlier();
    openOn(firstRunPc);
    loginsHere(true);
    restoreEarlier();
    openOn(otherPc);
    loginsHere(false);
    openOn(firstRunPc);
    loginsHere(true);
}

// PC A (its [LOGID] names 1000) upgrades the shared file and decides; PC B, whose settings name
// nobody, opened it since; B restores, with the program's own restore, the backup taken before the
// update: B keeps the decision it saw, so 1000 logs in on B at once and the imports' rows still
// wait for a password. Two program folders are the two PCs.
TEST_F(PcsOnOneFile, APcThatSawTheDecisionKeepsItThroughARestoreOfAnEarlierBackup)
{
    restoreEarlier();
    modMain::DbPath = dbPath();
    ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();   // PC A
    modMain::CloseDatabase();
    {
        const platform::testing::TempHome pcB;
        ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
        EXPECT_EQ(login("1000", "1234"), Outcome::LoggedIn);

        const modTstData::Result restored = modTstData::RestoreDatabase(dbPath(), earlier);
        ASSERT_TRUE(restored.ok) << restored.reason.toStdString();
        EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                  platform::db::schemaVersion());
        EXPECT_EQ(login("1000", "1234"), Outcome::LoggedIn);
        EXPECT_EQ(login("2001", "7395"), Outcome::WrongPassword);
        EXPECT_EQ(login("2003", "5555"), Outcome::LoggedIn);
        EXPECT_EQ(modMain::DbConn()
                      .scalar(QStringLiteral("select count(*) from TAdminNotice where kind = ?1"),
                              {platform::db::kFirstRunUndecidedNotice})
                      .toInt(),
                  0);
        modMain::CloseDatabase();
    }
}

// The same PC B keeps the decision it saw for that same database too: a backup of it taken while
// the decision still waited (holding the database's identity) restored on B is decided at the open.
TEST_F(PcsOnOneFile, APcThatSawTheDecisionKeepsItForABackupOfTheSameDatabase)
{
    restoreEarlier();
    openOn(otherPc);
    const QString waiting = dbPath() + QStringLiteral(".waiting");
    QFile::remove(waiting);
    ASSERT_TRUE(QFile::copy(dbPath(), waiting));
    openOn(firstRunPc);
    modMain::DbPath = dbPath();
    {
        const platform::testing::TempHome pcB;
        ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
        const modTstData::Result restored = modTstData::RestoreDatabase(dbPath(), waiting);
        ASSERT_TRUE(restored.ok) << restored.reason.toStdString();
        EXPECT_EQ(login("1000", "1234"), Outcome::LoggedIn);
        EXPECT_EQ(login("2001", "7395"), Outcome::WrongPassword);
        EXPECT_EQ(modMain::DbConn()
                      .scalar(QStringLiteral("select count(*) from TAdminNotice where kind = ?1"),
                              {platform::db::kFirstRunUndecidedNotice})
                      .toInt(),
                  0);
        modMain::CloseDatabase();
    }
    QFile::remove(waiting);
}

TEST(ChosenPassword, TheNewPasswordTypedTwiceIsNeitherTheOldOneNorTheDefaultPin)
{
    const modPwdChg::Policy &policy = modPwdChg::DeskPolicy();
    const struct {
        const char *typed, *confirm;
        int box;
        QString message;   // empty: saved
    } cases[] = {
        {"", "", 0, QStringLiteral("새 암호을(를) 입력하십시오.")},
        {"   ", "", 0, QStringLiteral("새 암호을(를) 입력하십시오.")},
        {"567", "567", 0, policy.newLengthText},
        {"1234567890123456", "1234567890123456", 0, policy.newLengthText},
        {" 4321 ", "4321", 0, modLogin::OldPasswordAgainText},
        {"7395", "7395", 0, modHyDroc::DefaultPinText},
        {"5678", "", 1, QStringLiteral("암호 확인을(를) 입력하십시오.")},
        {"5678", "5679", 1, QStringLiteral("새암호와 확인암호가 일치 하지 않습니다. 다시 입력하십시오.")},
        {"5678", " 5678 ", 0, QString()},
        {"123456789012345", "123456789012345", 0, QString()},
    };
    for (const auto &c : cases) {
        const auto refusal =
            modLogin::CheckChosenPassword(QStringLiteral("4321"), QLatin1String(c.typed), QLatin1String(c.confirm));
        EXPECT_EQ(refusal ? refusal->message : QString(), c.message) << c.typed << "/" << c.confirm;
        EXPECT_EQ(refusal ? refusal->box : 0, c.box) << c.typed;
    }
}

using platform::testing::whenShown;

class EarlierImportsLogin : public EarlierImports {
protected:
    void SetUp() override
    {
        EarlierImports::SetUp();
        db().exec(QStringLiteral("delete from TMaster where empid = '1000'"));
        earlierRow("2001", "E05001", "2001", "7395");
        reopenAsVersion(5);
    }
    void TearDown() override
    {
        platform::ui::setMessageTitle(modMain::AppTitle);
        EarlierImports::TearDown();
    }
    void typeIn(QWidget *w, const char *box, const QString &text)
    {
        platform::testing::typeKeys(child<QLineEdit>(w, box), text);
    }
};

// Through the login window: the old password opens the choice, which refuses it again and then
// saves the new one typed twice; the login is made with it, and nothing else opened before.
TEST_F(EarlierImportsLogin, TheLoginWindowOpensTheChoiceAndLogsInWithTheNewPassword)
{
    DravikInfo w;
    platform::testing::showActive(&w);
    typeIn(&w, "txtUserName", QStringLiteral("2001"));
    typeIn(&w, "txtPassword", QStringLiteral("7395"));
    bool shown = false;
    whenShown("frmLPwdNew", [&](QWidget *choice) {
        shown = true;
        platform::testing::grabToPng(choice, QStringLiteral("frmLPwdNew"));
        EXPECT_TRUE(modMain::UserId.isEmpty()) << "nobody is logged in while the choice is open";
        typeIn(choice, "txtNewPwd", QStringLiteral("7395"));
        typeIn(choice, "txtPwdCon", QStringLiteral("7395"));
        platform::testing::clickButton(child<QPushButton>(choice, "cmdOK"));
        EXPECT_EQ(prompts().lastText(), modLogin::OldPasswordAgainText);
        EXPECT_TRUE(choice->isVisible());
        typeIn(choice, "txtNewPwd", QStringLiteral("5678"));
        typeIn(choice, "txtPwdCon", QStringLiteral("5678"));
        platform::testing::clickButton(child<QPushButton>(choice, "cmdOK"));
    });
    platform::testing::clickButton(child<QPushButton>(&w, "cmdAdmin"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(modMain::UserId, QStringLiteral("2001"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("5678"));
    EXPECT_EQ(platform::settings::UserStore(modMain::ProductName).value(QStringLiteral("LogPW")), QStringLiteral("5678"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TLog where login = 'AT' and logacc = '2001'")), 1);
    EXPECT_EQ(login("2001", "7395"), Outcome::WrongPassword);
}

// An abandoned choice leaves the login window open, nobody logged in and the row as it was.
TEST_F(EarlierImportsLogin, AnAbandonedChoiceOpensNothing)
{
    DravikInfo w;
    platform::testing::showActive(&w);
    typeIn(&w, "txtUserName", QStringLiteral("2001"));
    typeIn(&w, "txtPassword", QStringLiteral("7395"));
    whenShown("frmLPwdNew", [&](QWidget *choice) { platform::testing::clickButton(child<QPushButton>(choice, "cmdCancel")); });
    platform::testing::clickButton(child<QPushButton>(&w, "cmdAdmin"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_TRUE(modMain::UserId.isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&w, "txtPassword")->text().isEmpty());
    EXPECT_EQ(login("2001", "7395"), Outcome::MustChoosePassword);
}

} // namespace
