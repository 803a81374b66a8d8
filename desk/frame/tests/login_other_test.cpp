/*
 * Drives the form that switches to another administrator while the program is running, and checks
 * what a switch changes and what it leaves alone. Each test starts with account 1 signed in and
 * several seeded accounts, types a number and password, and presses OK. The outcome is then read
 * from the modMain values, the recorded prompts and the TLog rows. A refused account or password
 * is logged but must leave the signed-in administrator untouched, while an empty box is not logged
 * at all.
 */
#include "core/tests/admin_fixture.h"

#include "desk/frame/ui/frmLoginOther.h"
#include "platform/settings/settings.h"
#include "platform/ui/prompter.h"

namespace {

class LoginOtherTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        addAdmin(QStringLiteral("1"), QStringLiteral("관리자"), QStringLiteral("E05001"), QStringLiteral("1111"));
        addAdmin(QStringLiteral("2"), QStringLiteral("김근태"), QStringLiteral("E05003"), QStringLiteral("Pass22"));
        // Accounts 3 to 6 are each unusable for a different reason: 3 expired yesterday, 4 starts
        // tomorrow, 5 is within its dates but has 0 as its last argument, and 6 has the level
        // E05999.
        addAdmin(QStringLiteral("3"), QStringLiteral("지난"), QStringLiteral("E05001"), QStringLiteral("3333"),
                 QStringLiteral("2020-01-01"), day(-1));
        addAdmin(QStringLiteral("4"), QStringLiteral("내일"), QStringLiteral("E05001"), QStringLiteral("4444"), day(1));
        addAdmin(QStringLiteral("5"), QStringLiteral("삭제"), QStringLiteral("E05001"), QStringLiteral("5555"),
                 QStringLiteral("2020-01-01"), QStringLiteral("9999-12-31"), 0);
        addAdmin(QStringLiteral("6"), QStringLiteral("무등급"), QStringLiteral("E05999"), QStringLiteral("6666"));
        platform::ui::setMessageTitle(QStringLiteral("본사"));
        // A fixed value makes it visible whether a switch replaced the last login or kept it.
        modMain::LastLogin = QStringLiteral("2026-01-01 09:00:00");
    }
    // Gives one text per log row in the order of num, for example "AT/2/00001" for login AT,
    // account 2 and company 00001.
    QStringList logRows()
    {
        QStringList out;
        for (const auto &r : db().rows(QStringLiteral("SELECT login, logacc, compcode, logpath FROM TLog ORDER BY num")))
            out << r.text(QStringLiteral("login")) + QLatin1Char('/') + r.text(QStringLiteral("logacc")) + QLatin1Char('/') +
                       r.text(QStringLiteral("compcode"));
        return out;
    }
    void attempt(frmLoginOther &w, const QString &number, const QString &password)
    {
        type(&w, QStringLiteral("txtUserName"), number);
        type(&w, QStringLiteral("txtPassword"), password);
        click(&w, QStringLiteral("cmdOK"));
    }
    // The expected values are those of account 1 as seeded, plus the last login set in SetUp.
    void expectUnchanged()
    {
        EXPECT_EQ(modMain::UserId, QStringLiteral("1"));
        EXPECT_EQ(modMain::UserName, QStringLiteral("관리자"));
        EXPECT_EQ(modMain::UserLevel, QStringLiteral("E05001"));
        EXPECT_EQ(modMain::UserPwd, QStringLiteral("1111"));
        EXPECT_EQ(modMain::LastLogin, QStringLiteral("2026-01-01 09:00:00"));
    }
};

TEST_F(LoginOtherTest, AnotherAdministratorTakesOverTheWorkplaceStays)
{
    frmLoginOther w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("다른 이름으로 로그인"));
    platform::testing::grabToPng(&w, QStringLiteral("frmLoginOther"));
    // Blanks around both entries are dropped: " 2 " signs in account 2, and " Pass22 " is stored
    // as "Pass22".
    attempt(w, QStringLiteral(" 2 "), QStringLiteral(" Pass22 "));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(modMain::UserId, QStringLiteral("2"));
    EXPECT_EQ(modMain::UserName, QStringLiteral("김근태"));
    EXPECT_EQ(modMain::UserLevel, QStringLiteral("E05003"));
    EXPECT_FALSE(modMain::UserLevelName.isEmpty());
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("Pass22"));
    EXPECT_EQ(modMain::LastLogin, QString());   // never logged in before
    EXPECT_EQ(modMain::CompCode, QStringLiteral("00001"));
    EXPECT_EQ(platform::ui::messageTitle(), QStringLiteral("본사"));
    const platform::settings::UserStore store;
    EXPECT_EQ(store.value(QStringLiteral("LogID")), QStringLiteral("2"));
    EXPECT_EQ(store.value(QStringLiteral("LogPW")), QStringLiteral("Pass22"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("AT/2/00001")});
    // Only the date part is compared, as the exact time of the login cannot be known beforehand.
    const QString stamp = db().scalar(QStringLiteral("SELECT lastlog FROM TMaster WHERE empid = '2'")).toString();
    EXPECT_TRUE(stamp.startsWith(today())) << stamp.toStdString();
    EXPECT_TRUE(prompts().entries().empty());

    // The next switch to the same administrator reports the login just recorded as the last one.
    frmLoginOther again;
    attempt(again, QStringLiteral("2"), QStringLiteral("Pass22"));
    // The form has to read the old stamp before writing the new one, or this would show the second
    // login instead of the first.
    EXPECT_EQ(modMain::LastLogin, stamp);
}

TEST_F(LoginOtherTest, AWrongPasswordKeepsThePreviousAdministrator)
{
    frmLoginOther w;
    attempt(w, QStringLiteral("2"), QStringLiteral("pass22"));   // letter case counts
    EXPECT_EQ(prompts().lastText(), QStringLiteral("암호가 정확하지 않습니다. 다시 입력하십시오."));
    EXPECT_EQ(prompts().entries().back().icon, platform::ui::MessageIcon::Information);
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("SF/2/00001")});
    // The rejected password stays in the box and the form is not accepted, so the entry can be
    // corrected.
    EXPECT_EQ(child<QLineEdit>(&w, QStringLiteral("txtPassword"))->text(), QStringLiteral("pass22"));
    EXPECT_NE(w.result(), QDialog::Accepted);
    expectUnchanged();
}

TEST_F(LoginOtherTest, NumbersWithoutAValidAccountAreRefused)
{
    // The password 3333 is right for account 3, so only its expiry can refuse it. For 4, 5 and 6
    // it is wrong, yet the account message appears, which shows that the account is checked before
    // the password.
    for (const char *number : {" 77 ", "3", "4", "5", "6"}) {
        // Without this, lastText() could return the message of the previous round.
        prompts().clear();
        frmLoginOther w;
        attempt(w, QString::fromLatin1(number), QStringLiteral("3333"));
        EXPECT_EQ(prompts().lastText(), QStringLiteral("등록되지 않은 사용자 계정입니다. 다시 입력하십시오. ")) << number;
        expectUnchanged();
    }
    // Each attempt leaves one row holding the trimmed number, even for 77, which has no account.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("IF/77/00001"), QStringLiteral("IF/3/00001"), QStringLiteral("IF/4/00001"),
                                      QStringLiteral("IF/5/00001"), QStringLiteral("IF/6/00001")}));
}

TEST_F(LoginOtherTest, EmptyBoxesAreNamedAndNothingIsLogged)
{
    frmLoginOther w;
    // Blanks alone count as empty. The same window is then used again with only the password
    // missing, so each box is tested by itself.
    attempt(w, QStringLiteral("  "), QStringLiteral("1111"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("관리번호을(를) 입력하십시오."));
    attempt(w, QStringLiteral("2"), QString());
    EXPECT_EQ(prompts().lastText(), QStringLiteral("관리암호을(를) 입력하십시오."));
    EXPECT_TRUE(logRows().isEmpty());
    click(&w, QStringLiteral("cmdCancel"));
    EXPECT_EQ(w.result(), QDialog::Rejected);
    expectUnchanged();
}

} // namespace
