/*
 * Exercises the change of an administrator's password, from the bare input rules to the dialog and
 * the row it rewrites. A change passes the input check, then a question to the user, then the
 * comparison with the stored old password, and only then is written. The dialog tests fill the
 * three boxes, press OK and compare what must agree afterwards: the prompts shown, empcd in
 * TMaster, modMain::UserPwd and the LogPW setting. One sweep leaves the dialog out and runs the
 * scrambler, the database and the password rule against each other.
 */
#include "admin_fixture.h"

#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modPwdChg.h"
#include "core/ui/frmLPwdChg.h"
#include "platform/input/loginpassword.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>

#include <string_view>

namespace {

class PwdChgTest : public AdminTest {
protected:
    // The base set-up comes first, as the rows go into the database it provides. Administrator 1
    // is the one whose password the tests change; 2 has another password, so a change that reaches
    // too many rows shows. LogPW starts as the old password, so a hand-over left behind shows too.
    void SetUp() override
    {
        AdminTest::SetUp();
        addAdmin(QStringLiteral("1"), QStringLiteral("관리자"), QStringLiteral("E05001"), QStringLiteral("1111"));
        addAdmin(QStringLiteral("2"), QStringLiteral("김근태"), QStringLiteral("E05003"), QStringLiteral("2222"));
        platform::settings::UserStore().setValue(QStringLiteral("LogPW"), QStringLiteral("1111"));
    }
    // empcd holds the password scrambled, so it is decoded with the key it was encoded with before
    // a test compares it.
    QString storedFor(const QString &id)
    {
        return modHyDroc::DecodeText(db().scalar(QStringLiteral("SELECT empcd FROM TMaster WHERE empid = ?"), {id}).toString(),
                                     modHyDroc::PasswordKey);
    }
    // The click runs the whole change, prompts included, before it returns. A test that wants the
    // question declined therefore calls prompts().answer(false) beforehand.
    void change(frmLPwdChg &w, const QString &oldPwd, const QString &newPwd, const QString &confirm)
    {
        type(&w, QStringLiteral("txtOldPwd"), oldPwd);
        type(&w, QStringLiteral("txtNewPwd"), newPwd);
        type(&w, QStringLiteral("txtPwdCon"), confirm);
        click(&w, QStringLiteral("cmdOK"));
    }
};

TEST_F(PwdChgTest, InputRules)
{
    struct Case {
        const char *oldPwd, *newPwd, *confirm;
        modPwdChg::Field focus;
        const char16_t *message;
    };
    using F = modPwdChg::Field;
    // The rows also fix which refusal wins. A blank box gives an empty message, not the one about
    // length. 111 is one short of 4, and the sixteen letters up to p are one over 15. abc against
    // abcd is refused for its length before the two are compared, and ABCD against abcd shows that
    // case counts.
    const std::vector<Case> cases{
        {"", "abcd", "abcd", F::Old, u""},
        {"1111", "  ", "abcd", F::New, u""},
        {"1111", "abcd", "", F::Confirm, u""},
        {"111", "abcd", "abcd", F::Old, u"이전암호를 4~15자 이내로 설정하십시오. "},
        {"1111", "abcdefghijklmnop", "abcdefghijklmnop", F::New, u"새암호를 4~15자 이내로 설정하십시오. "},
        {"1111", "abcd", "abc", F::Confirm, u"확인암호를 4~15자 이내로 설정하십시오. "},
        {"1111", "abcd", "ABCD", F::Confirm, u"새암호와 확인암호가 일치 하지 않습니다. 다시 입력하십시오."},
    };
    for (const Case &c : cases) {
        const auto refusal = modPwdChg::CheckInput(QString::fromLatin1(c.oldPwd), QString::fromLatin1(c.newPwd),
                                                   QString::fromLatin1(c.confirm));
        // Fatal, because the next two checks read through refusal.
        ASSERT_TRUE(refusal.has_value()) << c.oldPwd << "/" << c.newPwd << "/" << c.confirm;
        EXPECT_EQ(refusal->focus, c.focus);
        EXPECT_EQ(refusal->message, QString::fromUtf16(c.message));
    }
    // Exactly 4 and exactly what the login box holds, blanks around not counted.
    EXPECT_FALSE(modPwdChg::CheckInput(QStringLiteral(" 1111 "), QStringLiteral("abcdefghijklmno"),
                                       QStringLiteral("abcdefghijklmno  ")));
    // The default PIN, which no Portico server login takes, on terminal family 50 only, where the
    // administrator's password is his server login too.
    const auto family = qScopeGuard([was = modMain::DeviceCode] { modMain::DeviceCode = was; });
    // 5001 must count as family 50 by its first two characters. The blank before 7395 in the new
    // password must not hide the default PIN.
    for (const char *model : {"30", "5001"}) {
        modMain::DeviceCode = QLatin1String(model);
        const auto refusal =
            modPwdChg::CheckInput(QStringLiteral("1111"), QStringLiteral(" 7395"), QStringLiteral("7395"));
        // string_view compares the characters; == between a const char pointer and a literal would
        // compare addresses.
        const bool server = model == std::string_view("5001");
        EXPECT_EQ(refusal ? refusal->message : QString(), server ? modHyDroc::DefaultPinText : QString()) << model;
    }
}

TEST_F(PwdChgTest, ChangesOnlyTheLoggedInAdministratorAndTheHandOverFollows)
{
    frmLPwdChg w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("관리자(1)님의 암호변경 "));
    platform::testing::grabToPng(&w, QStringLiteral("frmLPwdChg"));
    // The blanks around the new password are dropped before it is compared and stored, so it
    // matches the bare newpass1 in the confirmation.
    change(w, QStringLiteral("1111"), QStringLiteral(" newpass1 "), QStringLiteral("newpass1"));
    EXPECT_EQ(prompts().texts(), (QStringList{QStringLiteral("새로운 암호로 변경 하시겠습니까"),
                                              QStringLiteral("이전암호를 새암호로 수정 하였습니다. ")}));
    EXPECT_EQ(prompts().entries().back().title, w.windowTitle());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(storedFor(QStringLiteral("1")), QStringLiteral("newpass1"));
    EXPECT_EQ(storedFor(QStringLiteral("2")), QStringLiteral("2222"));
    // Both copies of the password have to move with the row; one left at 1111 would no longer
    // match what Login takes.
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("newpass1"));
    EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("LogPW")), QStringLiteral("newpass1"));

    // The next login takes only the new password.
    EXPECT_EQ(modLogin::Login(modMain::CompCode, QStringLiteral("1"), QStringLiteral("1111")),
              modLogin::Outcome::WrongPassword);
    EXPECT_EQ(modLogin::Login(modMain::CompCode, QStringLiteral("1"), QStringLiteral("newpass1")),
              modLogin::Outcome::LoggedIn);
}

// Typed as a person types it: a password the data file cannot keep as typed (U+1F400 at the sixth place) or
// the server's login cannot prepare is refused with its reason, and the old one still logs in; one
// the server's set-up takes, up to what the login box holds, is stored as typed and logs in.
TEST_F(PwdChgTest, ThePasswordIsStoredAsTypedOrRefusedBeforeAnythingChanges)
{
    // A character beyond the basic plane takes two QChar units. In four U+1F400 the sixth unit is
    // the low half DC00, at the edge of its range, and seven U+1D400 put the same half there.
    // U+1F600 has DE00, well inside, so the file keeps it and the server's rule refuses it
    // instead. Counted as characters or as units (4 or 8, 7 or 14) these lie within 4 to 15, so
    // length is not the reason. The last row is exactly 15 long.
    const struct {
        QString password;
        QString refusal;   // empty: changed
    } cases[] = {
        {QStringLiteral("🐀🐀🐀🐀"), platform::input::loginPasswordFaultText(platform::input::LoginPasswordFault::FileCannotHold)},
        {QStringLiteral("😀😀😀😀"),
         platform::input::loginPasswordFaultText(platform::input::LoginPasswordFault::ServerCannotPrepare)},
        {QStringLiteral("𝐀𝐀𝐀𝐀𝐀𝐀𝐀"), platform::input::loginPasswordFaultText(platform::input::LoginPasswordFault::FileCannotHold)},
        {QStringLiteral("Abcdefgh1234567"), QString()},
    };
    // What the next round types as the old password: it moves on after a change and stays after a
    // refusal.
    QString current = QStringLiteral("1111");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        frmLPwdChg w;
        platform::testing::typeComposed(w.findChild<QLineEdit *>(QStringLiteral("txtOldPwd")), current);
        for (const char *box : {"txtNewPwd", "txtPwdCon"}) {
            auto *edit = w.findChild<QLineEdit *>(QLatin1String(box));
            platform::testing::typeComposed(edit, c.password);
            // Makes sure the box kept the text whole, since a cut one would put another password
            // to the test.
            ASSERT_EQ(edit->text(), c.password);
        }
        platform::testing::clickButton(w.findChild<QPushButton *>(QStringLiteral("cmdOK")));
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(prompts().lastText(), c.refusal);
            EXPECT_EQ(storedFor(QStringLiteral("1")), current);
        } else {
            EXPECT_EQ(prompts().lastText(), QStringLiteral("이전암호를 새암호로 수정 하였습니다. "));
            EXPECT_EQ(storedFor(QStringLiteral("1")), c.password);
            current = c.password;
        }
        // After a refusal this is the old password, after a change the new one, so a row altered
        // halfway would show either way.
        EXPECT_EQ(modLogin::Login(modMain::CompCode, QStringLiteral("1"), current), modLogin::Outcome::LoggedIn);
    }
    // The choice of a first password holds to the same rule.
    for (const auto &c : cases) {
        // Must give the same text as the dialog gave, or no refusal where the dialog made the
        // change.
        const auto refused = modLogin::CheckChosenPassword(QStringLiteral("7395"), c.password, c.password);
        EXPECT_EQ(refused ? refused->message : QString(), c.refusal) << c.password.toStdString();
    }
}

// Every character the rule takes, at each of the scrambler's six places, comes back from the file
// as it was typed; one that does not is refused for that. Every character of the basic plane (the
// control characters, refused before, aside), and
// each pair beyond it whose low half lies at either edge of its range (where a shift leaves it).
TEST_F(PwdChgTest, EveryPasswordTheRuleTakesComesBackFromTheFileAsTyped)
{
    std::vector<QString> typed;
    for (int place = 0; place < 6; ++place) {
        // Puts part in place of one of seven letters: at place 5 the text is aaaaa, part, a. A
        // surrogate pair makes it eight units long, because one unit is swapped for two.
        const auto at = [&](const QString &part) {
            QString text = QStringLiteral("aaaaaaa");
            return text.replace(place, 1, part);
        };
        // char32_t lets code reach 0x10000 and end the loop, where a char16_t would wrap to 0.
        // Surrogate halves are skipped because alone they are no characters; the next loop adds
        // them in pairs.
        for (char32_t code = 1; code < 0x10000; ++code)
            if ((code < 0xD800 || code > 0xDFFF) && QChar(char16_t(code)).category() != QChar::Other_Control)
                typed.push_back(at(QString(QChar(char16_t(code)))));
        // All 1024 high halves meet the four lowest and the four highest low halves, which makes
        // 8192 pairs for a place.
        for (char16_t high = 0xD800; high <= 0xDBFF; ++high)
            for (char16_t low : {0xDC00, 0xDC01, 0xDC02, 0xDC03, 0xDFFC, 0xDFFD, 0xDFFE, 0xDFFF}) {
                const QChar pair[] = {QChar(high), QChar(low)};
                typed.push_back(at(QString(pair, 2)));
            }
    }
    // The texts pass through a real column, because storing may alter what encoding alone would
    // keep. A temporary table leaves TMaster untouched and goes with the connection.
    db().exec(QStringLiteral("CREATE TEMP TABLE kept (num INTEGER PRIMARY KEY, empcd TEXT)"));
    {
        // More than 400,000 rows go in, and one transaction spares a commit for each. num is the
        // index into typed, by which the read below finds the original again.
        platform::db::Transaction tx(db());
        for (std::size_t i = 0; i < typed.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO kept VALUES (?, ?)"),
                      {qint64(i), modHyDroc::EncodeText(typed[i], modHyDroc::PasswordKey)});
        tx.commit();
    }
    int lost = 0, refusedAsLost = 0;
    for (const auto &row : db().rows(QStringLiteral("SELECT num, empcd FROM kept ORDER BY num"))) {
        const QString &password = typed[std::size_t(row.integer(QStringLiteral("num")))];
        // A password that comes back whole is passed over even if the rule refuses it: the test
        // demands that no lost password is accepted, not that all others are.
        if (modHyDroc::DecodeText(row.text(QStringLiteral("empcd")), modHyDroc::PasswordKey) == password)
            continue;
        ++lost;
        const auto fault = platform::input::loginPasswordFault(password);
        EXPECT_NE(fault, platform::input::LoginPasswordFault::None) << password.toStdString();
        refusedAsLost += fault == platform::input::LoginPasswordFault::FileCannotHold;
    }
    // With nothing lost, the checks in the loop would not have run and the comparison below would
    // hold as 0 == 0.
    EXPECT_GT(lost, 0) << "the sweep reaches the places where the scrambler leaves the text";
    EXPECT_EQ(refusedAsLost, lost) << "each is refused for the file, not for another reason";
}

TEST_F(PwdChgTest, AStoreThatCannotBeWrittenDoesNotHideTheChange)
{
    // A file stands where the per-user store's folder belongs.
    const QString folder = QFileInfo(QSettings(QStringLiteral("Horalux"), QStringLiteral("Horalux")).fileName()).absolutePath();
    // The folder has to go first, since a file cannot be created under a name that a folder holds.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    frmLPwdChg w;
    change(w, QStringLiteral("1111"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
    // Removed before the checks, so that a failing one does not leave the file in the way of later
    // tests.
    QFile::remove(folder);
    // Fatal because entries 1 and 2 are read next. The three are the question, the success and the
    // store's failure, in that order.
    ASSERT_EQ(prompts().texts().size(), 3) << prompts().texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(prompts().texts()[1], QStringLiteral("이전암호를 새암호로 수정 하였습니다. "));
    EXPECT_TRUE(prompts().texts()[2].startsWith(QStringLiteral("암호는 변경되었습니다."))) << "the store's failure, apart";
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(storedFor(QStringLiteral("1")), QStringLiteral("newpass1"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("newpass1"));
}

TEST_F(PwdChgTest, AWrongOldPasswordIsToldAfterTheQuestion)
{
    frmLPwdChg w;
    // 9999 meets the length rule, so the question is asked first, and the difference from the
    // stored 1111 comes out after the yes.
    change(w, QStringLiteral("9999"), QStringLiteral("abcd"), QStringLiteral("abcd"));
    EXPECT_EQ(prompts().texts(), (QStringList{QStringLiteral("새로운 암호로 변경 하시겠습니까"),
                                              QStringLiteral("이전 암호가 틀렸습니다. 다시 입력하십시오. ")}));
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(storedFor(QStringLiteral("1")), QStringLiteral("1111"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("1111"));

    prompts().clear();
    // Declines the next question alone: the last change of this test goes through without another
    // call.
    prompts().answer(false);
    change(w, QStringLiteral("1111"), QStringLiteral("abcd"), QStringLiteral("abcd"));
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("새로운 암호로 변경 하시겠습니까")});
    EXPECT_EQ(storedFor(QStringLiteral("1")), QStringLiteral("1111"));

    // The same password again is accepted and stored again.
    change(w, QStringLiteral("1111"), QStringLiteral("1111"), QStringLiteral("1111"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("이전암호를 새암호로 수정 하였습니다. "));
    EXPECT_EQ(storedFor(QStringLiteral("1")), QStringLiteral("1111"));
}

TEST_F(PwdChgTest, EmptyBoxesTakeTheFocusSilently)
{
    frmLPwdChg w;
    w.show();
    // The confirmation is empty too, but the new password is checked before it and so gets the
    // focus.
    change(w, QStringLiteral("1111"), QString(), QString());
    EXPECT_TRUE(prompts().entries().empty());
    EXPECT_EQ(w.focusWidget(), child<QLineEdit>(&w, QStringLiteral("txtNewPwd")));
}

} // namespace
