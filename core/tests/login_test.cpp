// Every login outcome and its TLog row, through the logic and through the real login window.
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modTransper_Att.h"
#include "core/tests/core_fixture.h"
#include "core/ui/DravikInfo.h"
#include "platform/net/hostinfo.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using modLogin::Outcome;

using coretest::day;

// Runs each login test against a database with two workplaces, 1 and 7, and a single
// administrator: account 1000 of workplace 00001, password 1234, level E05001, valid for ten days
// already. Tests add further accounts with addAdmin, call modLogin::Login or drive the window, and
// then compare the program values in modMain and the TLog rows, which logRows flattens into short
// strings. The window tests derive from this class and so start from the same data.
class Login : public coretest::CoreFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the inserts below go into the database the fixture
        // hands out.
        CoreFixture::SetUp();
        db().exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(1,'본사','30'),(7,'공장','30')"));
        modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("1000"), QStringLiteral("홍길동"),
                                             QStringLiteral("E05001"), QStringLiteral("1234"), day(-10));
    }

    // The rows of the login log, oldest first: "result account workplace".
    QStringList logRows()
    {
        QStringList out;
        // Ordering by num keeps the rows in the order written, so a test can take the last one as
        // the result of its latest attempt.
        for (const auto &r : db().rows(QStringLiteral("select login, logacc, compcode from TLog order by num")))
            out << r.text(QStringLiteral("login")) + QLatin1Char(' ') + r.text(QStringLiteral("logacc")) +
                       QLatin1Char(' ') + r.text(QStringLiteral("compcode"));
        return out;
    }

    // Writes the row directly, because InsertAdministrator takes no end date and no isview value.
    // The password is always 1234, scrambled with the same key as real accounts, so a refused
    // login cannot be blamed on the password. The id must be plain Latin-1.
    void addAdmin(const char *id, const QString &from, const QString &to, int isview)
    {
        db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, isview) "
                                 "values('00001', ?, 'x', ?, 'E05002', ?, ?, ?)"),
                  {QLatin1String(id), modHyDroc::EncodeText(QStringLiteral("1234"), modHyDroc::PasswordKey), from, to,
                   isview});
    }
};

TEST_F(Login, SuccessFillsTheProgramValuesSettingsStampAndLog)
{
    // Gives the account an earlier stamp, so that LastLogin can be told apart from the new one:
    // the old value must be read before lastlog is overwritten with today's.
    db().exec(QStringLiteral("update TMaster set lastlog='2026-01-02 03:04:05'"));
    // The spaces around account and password are deliberate: the values kept, stored and logged
    // below must be the trimmed ones.
    EXPECT_EQ(modLogin::Login(QStringLiteral("00007"), QStringLiteral(" 1000 "), QStringLiteral(" 1234 ")),
              Outcome::LoggedIn);
    EXPECT_EQ(modMain::UserId, QStringLiteral("1000"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("1234"));
    EXPECT_EQ(modMain::UserName, QStringLiteral("홍길동"));
    EXPECT_EQ(modMain::UserLevel, QStringLiteral("E05001"));
    EXPECT_FALSE(modMain::UserLevelName.isEmpty());
    EXPECT_EQ(modMain::LastLogin, QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_EQ(modMain::CompCode, QStringLiteral("00007"));
    EXPECT_TRUE(modMain::DialogOk);
    platform::settings::UserStore store(QStringLiteral("Horalux"));
    EXPECT_EQ(store.value(QStringLiteral("LogID")), QStringLiteral("1000"));
    EXPECT_EQ(store.value(QStringLiteral("LogPW")), QStringLiteral("1234"));
    // Only the date is compared, since the time of day differs on each run.
    EXPECT_TRUE(db().scalar(QStringLiteral("select lastlog from TMaster")).toString().startsWith(day(0)));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("AT 1000 00007")}) << "an administrator of any workplace logs in";

    const auto row = db().rows(QStringLiteral("select logpc, logip, logpath, logdate from TLog")).front();
    EXPECT_EQ(row.text(QStringLiteral("logpc")), platform::net::localHostName());
    EXPECT_EQ(row.text(QStringLiteral("logip")), platform::net::localIPv4Address());
    EXPECT_TRUE(row.text(QStringLiteral("logpath")).startsWith(QStringLiteral("R/I VO=")));
    EXPECT_TRUE(row.text(QStringLiteral("logdate")).startsWith(day(0)));
}

TEST_F(Login, RefusalsWriteTheirRowsAndLeaveNobodyLoggedIn)
{
    addAdmin("2001", day(-5), day(-1), 1);   // expired yesterday
    addAdmin("2002", day(1), QStringLiteral("9999-12-31"), 1);   // valid from tomorrow
    addAdmin("2003", day(-5), QStringLiteral("9999-12-31"), 0);  // removed
    addAdmin("2004", day(0), day(0), 1);     // valid today only
    // Imported, awaiting the password 관리자 관리 gives: the default PIN terminals know opens nothing.
    modTransper_Att::InsertImportedAdministrator(QStringLiteral("00001"), QStringLiteral("2005"), QStringLiteral("x"),
                                                 QStringLiteral("E05001"), day(-5));
    // The log column starts with the outcome: SF for a wrong password, IF for no usable account,
    // AT for a login. Expired, not yet valid and removed accounts are reported as NoAccount, the
    // same as an unknown number. Account 2004 shows that both ends of the validity period count as
    // valid.
    struct Case {
        const char *id;
        const char *password;
        Outcome outcome;
        const char *log;
    } cases[] = {
        {"1000", "1235", Outcome::WrongPassword, "SF 1000 00001"},
        {" 1000", "ABCD", Outcome::WrongPassword, "SF 1000 00001"},
        {" 9999 ", "1234", Outcome::NoAccount, "IF 9999 00001"},
        {"2001", "1234", Outcome::NoAccount, "IF 2001 00001"},
        {"2002", "1234", Outcome::NoAccount, "IF 2002 00001"},
        {"2003", "1234", Outcome::NoAccount, "IF 2003 00001"},
        {"2005", "7395", Outcome::WrongPassword, "SF 2005 00001"},
        {"2005", " 7395", Outcome::WrongPassword, "SF 2005 00001"},
        {"2004", "1234", Outcome::LoggedIn, "AT 2004 00001"},
    };
    for (const auto &c : cases) {
        // Starts each case with nobody logged in, so the check of UserId at the end speaks for
        // this attempt alone.
        modMain::UserId.clear();
        const int before = int(logRows().size());
        // A refusal is announced before its row is written, never after; a login is not announced.
        int rowsWhenAnnounced = -1;
        // Notes how many log rows exist at the moment of the call. If it matches the count taken
        // before the login, the announcement came ahead of the row; if the callback is never
        // called, the value stays -1, as a successful login requires.
        const auto announce = [&](Outcome refusal) {
            EXPECT_EQ(refusal, c.outcome) << c.id;
            rowsWhenAnnounced = int(logRows().size());
        };
        EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QLatin1String(c.id), QLatin1String(c.password), announce),
                  c.outcome)
            << c.id;
        EXPECT_EQ(rowsWhenAnnounced, c.outcome == Outcome::LoggedIn ? -1 : before) << c.id;
        const QStringList rows = logRows();
        // Each attempt adds exactly one row. The loop cannot go on without it, as the next check
        // reads the last element.
        ASSERT_EQ(rows.size(), before + 1) << c.id;
        EXPECT_EQ(rows.back(), QLatin1String(c.log));
        EXPECT_EQ(modMain::UserId.isEmpty(), c.outcome != Outcome::LoggedIn) << c.id;
    }
}

TEST_F(Login, PasswordLetterCaseCounts)
{
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("3000"), QStringLiteral("관리"),
                                         QStringLiteral("E05003"), QStringLiteral("42"), day(0));
    // The password is written straight into the column, as InsertAdministrator gives the default
    // PIN for text that is not a number, which the next test shows with "abc".
    db().exec(QStringLiteral("update TMaster set empcd=? where empid='3000'"),
              {modHyDroc::EncodeText(QStringLiteral("Secret7"), modHyDroc::PasswordKey)});
    EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("3000"), QStringLiteral("secret7")),
              Outcome::WrongPassword);
    EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("3000"), QStringLiteral("Secret7")),
              Outcome::LoggedIn);
}

TEST_F(Login, InsertAdministratorStoresScrambledNumbersAndTheDefaultPinOtherwise)
{
    // The return value is the password really set, in plain form, so a caller can tell that "abc"
    // was replaced by the default PIN.
    EXPECT_EQ(modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("5000"), QStringLiteral("가"),
                                                   QStringLiteral("E05001"), QStringLiteral("abc"), day(0)),
              QStringLiteral("7395"));
    const auto row = db().rows(QStringLiteral("select empcd, enddate, regid, isview from TMaster where empid='5000'")).front();
    // The key is spelled out instead of taken from PasswordKey, so a change of that constant shows
    // up here as well.
    EXPECT_EQ(modHyDroc::DecodeText(row.text(QStringLiteral("empcd")), QStringLiteral("qj")), QStringLiteral("7395"));
    EXPECT_EQ(row.text(QStringLiteral("enddate")), QStringLiteral("9999-12-31"));
    EXPECT_EQ(row.text(QStringLiteral("regid")), QStringLiteral("5000"));
    EXPECT_EQ(row.integer(QStringLiteral("isview")), 1);
}

TEST(LoginCodes, WorkplaceCodeIsFiveDigits)
{
    // Short numbers are filled with zeros on the left. Longer ones keep their last five digits, so
    // 1234567 and 34567 give the same code.
    EXPECT_EQ(modLogin::WorkplaceCode(1), QStringLiteral("00001"));
    EXPECT_EQ(modLogin::WorkplaceCode(12345), QStringLiteral("12345"));
    EXPECT_EQ(modLogin::WorkplaceCode(1234567), QStringLiteral("34567"));
}

// The real window, driven as a person would: choose, type, press.
class LoginWindow : public Login {
protected:
    // Finds a widget by type and object name, so renaming one in the window breaks these tests. A
    // missing widget is recorded with EXPECT, because gtest's ASSERT macros only work in functions
    // returning void.
    template <class T> T *child(QWidget &w, const char *name)
    {
        auto *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(LoginWindow, LogsInThroughTheWindowAndTitlesTheProgramWithTheWorkplace)
{
    // The stored account and the device code must be in place before the window is built, as both
    // are expected in it right after it is shown.
    platform::settings::UserStore(QStringLiteral("Horalux")).setValue(QStringLiteral("LogID"), QStringLiteral("1000"));
    modMain::DeviceCode = QStringLiteral("30");
    DravikInfo w;
    w.show();
    auto *combo = child<QComboBox>(w, "cmbCompany");
    EXPECT_EQ(child<QLineEdit>(w, "txtUserName")->text(), QStringLiteral("1000")) << "LogID is proposed";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horalux Portico"));
    ASSERT_EQ(combo->count(), 2);
    // The order by name puts number 7 at index 0 and number 1 at index 1. The first attempts
    // therefore run for workplace 00007, which the log check at the end relies on.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("공장")) << "ordered by name";
    EXPECT_TRUE(child<QLabel>(w, "lblDevice")->text().endsWith(QStringLiteral("Stampora")));
    platform::testing::grabToPng(&w, QStringLiteral("DravikInfo"));

    // Empty password: the required-field message, nothing logged.
    child<QPushButton>(w, "cmdAdmin")->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("관리자암호을(를) 입력하십시오."));
    EXPECT_TRUE(logRows().isEmpty());

    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("9999"));
    child<QPushButton>(w, "cmdAdmin")->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("암호가 정확하지 않습니다. 다시 입력하십시오."));
    // After a refusal the window stays open and only the password has to be typed again; the
    // account is still there for the next attempt.
    EXPECT_TRUE(child<QLineEdit>(w, "txtPassword")->text().isEmpty());
    EXPECT_TRUE(w.isVisible());

    combo->setCurrentIndex(1);   // 본사, number 1
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("1234"));
    child<QPushButton>(w, "cmdAdmin")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(modMain::UserId, QStringLiteral("1000"));
    EXPECT_EQ(platform::ui::messageTitle(), QStringLiteral("본사"));
    // Two rows for three presses: the press with an empty password left none. The codes differ
    // because the workplace was changed between the other two.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("SF 1000 00007"), QStringLiteral("AT 1000 00001")}));
    // The message title is shared by the whole process and outlives the window, so it is put back
    // for the tests that follow.
    platform::ui::setMessageTitle(modMain::AppTitle);
}

// The per-user store cannot be written (a full disk, a folder in its place): the login goes on
// and the window says which file kept nothing.
TEST_F(LoginWindow, AStoreThatCannotBeWrittenIsToldAndTheLoginGoesOn)
{
    const platform::settings::UserStore store(QStringLiteral("Horalux"));
    QFile::remove(store.path());
    // A folder at the store's path makes the write fail regardless of the user's rights, which a
    // read-only file would not do for an administrator. The file has to be removed first, or the
    // folder could not be created.
    ASSERT_TRUE(QDir().mkpath(store.path()));
    modMain::DeviceCode = QStringLiteral("30");
    DravikInfo w;
    // Key strokes go to a window that has to be active, unlike the other tests, which set the text
    // directly.
    platform::testing::showActive(&w);
    platform::testing::typeKeys(child<QLineEdit>(w, "txtUserName"), QStringLiteral("1000"));
    platform::testing::typeKeys(child<QLineEdit>(w, "txtPassword"), QStringLiteral("1234"));
    platform::testing::clickButton(child<QPushButton>(w, "cmdAdmin"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(modMain::UserId, QStringLiteral("1000"));
    EXPECT_EQ(prompts().lastText(), store.writeFailedText());
    EXPECT_TRUE(prompts().lastText().contains(store.path()));
    // Without this the folder would stay at the store's path and later tests could not save their
    // settings there.
    QDir(store.path()).removeRecursively();
    platform::ui::setMessageTitle(modMain::AppTitle);
}

TEST_F(LoginWindow, CancelAndCloseEndTheStartUp)
{
    // Set to true beforehand, so that false afterwards can only come from the window.
    modMain::Proceed = true;
    DravikInfo w;
    w.show();
    child<QPushButton>(w, "cmdCancel")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(modMain::Proceed);
    EXPECT_TRUE(modMain::UserId.isEmpty());

    modMain::Proceed = true;
    DravikInfo closed;
    closed.show();
    // Closing the window without pressing a button has to end the start-up in the same way as
    // Cancel.
    closed.close();
    EXPECT_FALSE(modMain::Proceed);
}

TEST_F(LoginWindow, WithoutAdministratorsOffersTheFirstOne)
{
    db().exec(QStringLiteral("delete from TMaster"));
    DravikInfo w;
    w.show();
    child<QComboBox>(w, "cmbCompany")->setCurrentIndex(0);   // 공장, number 7

    // The answer is set before the click, because the question is asked while the click is being
    // handled. After No, the attempt is treated as an ordinary unknown account, with its message
    // and its IF row.
    prompts().answer(false);
    child<QLineEdit>(w, "txtUserName")->setText(QStringLiteral("00007"));
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("00007"));
    child<QPushButton>(w, "cmdAdmin")->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("등록되지 않은 사용자 계정입니다. 다시 입력하십시오. "));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("IF 00007 00007")});

    prompts().answer(true);
    // Emptied on purpose: the account found in the field afterwards must have been put there by
    // the window once the offer was accepted.
    child<QLineEdit>(w, "txtUserName")->clear();
    child<QPushButton>(w, "cmdAdmin")->click();
    // The offer is the last entry but one, because accepting it is followed by the request to
    // enter the password and log in again.
    const auto &offer = prompts().entries().at(prompts().entries().size() - 2);
    EXPECT_TRUE(offer.question && offer.defaultYes) << "the offer of a first administrator defaults to Yes";
    EXPECT_EQ(prompts().lastText(), QStringLiteral("암호를 입력 한 후, 다시 로그인 하십시오. "));
    EXPECT_EQ(child<QLineEdit>(w, "txtUserName")->text(), QStringLiteral("00007"));
    EXPECT_TRUE(w.isVisible());

    // Accepting the offer logs nobody in. The new account takes the workplace code as number and
    // password, here 00007 for the selected workplace 7, and needs a login of its own.
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("00007"));
    child<QPushButton>(w, "cmdAdmin")->click();
    EXPECT_EQ(modMain::UserId, QStringLiteral("00007"));
    EXPECT_EQ(modMain::UserLevel, QStringLiteral("E05001"));
    platform::ui::setMessageTitle(modMain::AppTitle);
}

// Only an empty administrator table may offer an all-rights administrator whose number and
// password are the workplace code; a table that cannot be read goes to the error box.
TEST_F(LoginWindow, AnUnreadableAdministratorTableOffersNoFirstAdministrator)
{
    // Renaming the table makes each query on TMaster fail while its rows are kept, so a failed
    // read can be told apart from an empty table.
    db().exec(QStringLiteral("alter table TMaster rename to TMasterMoved"));
    DravikInfo w;
    w.show();
    child<QComboBox>(w, "cmbCompany")->setCurrentIndex(0);
    child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("00007"));
    child<QPushButton>(w, "cmdAdmin")->click();
    // Exactly one box: the error, with no question before or after it. The test stops here
    // otherwise, since the next line reads the first entry.
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_FALSE(prompts().entries().front().question);
    EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("오류코드"))) << prompts().lastText().toStdString();
    EXPECT_TRUE(modMain::UserId.isEmpty());
    // The table gets its name back so that its rows can be counted; the one found is the account
    // from the set-up.
    db().exec(QStringLiteral("alter table TMasterMoved rename to TMaster"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from TMaster")).toInt(), 1) << "nobody was added";
}

} // namespace
