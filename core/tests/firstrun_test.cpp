// The first-run set-up: workplace, administrator and installation row together or not at all,
// the input refusals, and the window.
#include "core/modAddComp.h"
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modTransper_Att.h"
#include "core/tests/core_fixture.h"
#include "core/ui/frmAddComp.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using modAddComp::Field;

// Drives the first-run set-up at three levels: modAddComp::Save directly, modAddComp::Check on its
// own, and the frmAddComp window with typed fields and answered prompts. Results are read back
// from the TLOffice, TMaster and TInitLoad tables, the settings file, the per-user store and the
// modMain::DialogOk flag. The failure tests block one step of the saving and then look for traces
// of the others.
class FirstRun : public coretest::CoreFixture {
protected:
    // The table name is joined into the SQL because a name cannot be bound as a parameter, so pass
    // literals only.
    int count(const char *table) { return db().scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(); }
    QString ini(const char *section, const char *key)
    {
        return platform::settings::IniFile().read(QLatin1String(section), QLatin1String(key));
    }
    // In order: workplace code, workplace name, closing day, whether to create the administrator,
    // administrator id and password. GoogleTest builds a new fixture for each test, so a test may
    // change a field without affecting the next.
    modAddComp::Input input{QStringLiteral("00003"), QStringLiteral("본사"), 25, true, QStringLiteral("1000"),
                            QStringLiteral("1234")};
};

TEST_F(FirstRun, SaveWritesWorkplaceAdministratorAndInstallationRowTogether)
{
    // A login other than the new administrator's 1000 is stored first, so the last check can tell
    // a kept value from one that Save wrote.
    platform::settings::UserStore(QStringLiteral("Horalux")).setValue(QStringLiteral("LogID"), QStringLiteral("77"));
    modAddComp::Save(input, QStringLiteral("30"));
    const auto office = db().rows(QStringLiteral("select code, name, paydate, isview from TLOffice")).front();
    EXPECT_EQ(office.text(QStringLiteral("code")), QStringLiteral("00003"));
    EXPECT_EQ(office.integer(QStringLiteral("paydate")), 25);
    EXPECT_EQ(office.integer(QStringLiteral("isview")), 1);
    const auto admin =
        db().rows(QStringLiteral("select compcode, name, admin, empcd, firstrun from TMaster where empid='1000'")).front();
    EXPECT_EQ(admin.text(QStringLiteral("compcode")), QStringLiteral("00003"));
    EXPECT_EQ(admin.integer(QStringLiteral("firstrun")), 1) << "no later upgrade takes it for an import's row";
    EXPECT_EQ(admin.text(QStringLiteral("name")), QStringLiteral("Master"));
    EXPECT_EQ(admin.text(QStringLiteral("admin")), QStringLiteral("E05001"));
    // The password is not stored as typed; it has to be decoded before it can be compared with the
    // input.
    EXPECT_EQ(modHyDroc::DecodeText(admin.text(QStringLiteral("empcd")), QStringLiteral("qj")), QStringLiteral("1234"));
    const auto init = db().rows(QStringLiteral("select comcode, dummy1, mechine from TInitLoad")).front();
    // TLOffice keeps the code as text with its leading zeros, while comcode is read as a number,
    // so "00003" becomes 3 here.
    EXPECT_EQ(init.integer(QStringLiteral("comcode")), 3);
    EXPECT_EQ(init.text(QStringLiteral("dummy1")), QStringLiteral("본사"));
    // The second argument of Save ends up in this column.
    EXPECT_EQ(init.text(QStringLiteral("mechine")), QStringLiteral("30"));
    EXPECT_TRUE(modMain::DialogOk);
    EXPECT_EQ(ini("VERSION", "V_Name"), QStringLiteral("Horalux"));
    EXPECT_FALSE(ini("VERSION", "V_Vers").isEmpty());
    EXPECT_EQ(ini("LOGID", "V_Vers"), QStringLiteral("1000"));
    EXPECT_EQ(platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("LogID")), QStringLiteral("77"))
        << "the saved login stays when an administrator was created";
}

TEST_F(FirstRun, AFailureLeavesNothingBehind)
{
    // The installation row's insert fails after the workplace's and the administrator's.
    db().exec(QStringLiteral("alter table TInitLoad rename to TInitLoadMoved"));
    EXPECT_THROW(modAddComp::Save(input, QStringLiteral("30")), platform::db::DbError);
    // The table gets its name back before the counts, since counting a missing table would itself
    // fail.
    db().exec(QStringLiteral("alter table TInitLoadMoved rename to TInitLoad"));
    EXPECT_EQ(count("TLOffice"), 0);
    EXPECT_EQ(count("TInitLoad"), 0);
    EXPECT_EQ(count("TMaster"), 0);
    // The flag and the settings file must also stay untouched, not just the tables: callers would
    // otherwise see a finished set-up without its rows.
    EXPECT_FALSE(modMain::DialogOk);
    EXPECT_TRUE(ini("VERSION", "V_Name").isEmpty());
}

// A folder stands where the settings file's lock goes: the set-up saves nothing, says which folder
// is in the way, and once it is gone the same 등록 saves the whole set-up.
TEST_F(FirstRun, AFolderAtTheSettingsLockSavesNothingAndIsNamed)
{
    const QString lock = platform::settings::iniPath() + QStringLiteral(".lock");
    // A plain file at this path would make mkpath fail, so it goes first; if there is none, remove
    // just returns false.
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkpath(lock));
    frmAddComp w;
    platform::testing::showActive(&w);
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtSearch1")), QStringLiteral("00001"));
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtSearch2")), QStringLiteral("Head office"));
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtempPw")), QStringLiteral("4321"));
    auto *save = w.findChild<QPushButton *>(QStringLiteral("cmdSave"));
    // Saving asks a question first, so it needs a yes to reach the blocked lock. The refusal is
    // then the last prompt shown.
    prompts().setDefaultAnswer(true);
    platform::testing::clickButton(save);
    EXPECT_TRUE(prompts().lastText().contains(platform::settings::lockIsFolderText(lock))) << prompts().lastText().toStdString();
    for (const char *table : {"TLOffice", "TMaster", "TInitLoad"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_FALSE(modMain::DialogOk);
    // The window is not accepted, so the same window with its typed fields serves for the second
    // try below.
    EXPECT_NE(w.result(), QDialog::Accepted);

    ASSERT_TRUE(QDir(lock).removeRecursively());
    // Old prompts are dropped so that the text printed on a failure belongs to the second click.
    prompts().clear();
    platform::testing::clickButton(save);
    EXPECT_EQ(w.result(), QDialog::Accepted) << prompts().lastText().toStdString();
    EXPECT_EQ(count("TLOffice"), 1);
    EXPECT_EQ(count("TMaster"), 1);
    // The id was never typed in this test; it is the 1000 that the window fills in itself.
    EXPECT_EQ(ini("LOGID", "V_Vers"), QStringLiteral("1000"));
}

TEST_F(FirstRun, WithAdministratorsOnlyTheWorkplaceAndTheSavedLoginIsForgotten)
{
    platform::settings::UserStore(QStringLiteral("Horalux")).setValue(QStringLiteral("LogID"), QStringLiteral("77"));
    input.createAdmin = false;
    modAddComp::Save(input, QStringLiteral("50"));
    EXPECT_EQ(count("TMaster"), 0);
    EXPECT_EQ(count("TLOffice"), 1);
    EXPECT_TRUE(ini("LOGID", "V_Name").isEmpty());
    // The 77 stored above must be gone, the opposite of the case where Save creates an
    // administrator.
    EXPECT_TRUE(platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("LogID")).isEmpty());
    // Without a new administrator the message stops after its first sentence and names no id or
    // password.
    EXPECT_EQ(modAddComp::DoneMessage(input), QStringLiteral("초기설정이 정상적으로 처리 되었습니다. "));
}

// A set-up that makes no administrator forgets the saved login of another file's administrator;
// when the per-user store cannot be written (a folder in its place), it saves nothing instead.
TEST_F(FirstRun, ASavedLoginThatCannotBeForgottenSavesNothing)
{
    const platform::settings::UserStore store(QStringLiteral("Horalux"));
    QFile::remove(store.path());
    // With a folder at the store's path no file can be written there, which makes forgetting the
    // login fail.
    ASSERT_TRUE(QDir().mkpath(store.path()));
    input.createAdmin = false;
    EXPECT_THROW(modAddComp::Save(input, QStringLiteral("50")), platform::settings::WriteError);
    // The failed store write must leave no rows either, so forgetting the login belongs to the
    // same all-or-nothing step as the inserts.
    for (const char *table : {"TLOffice", "TMaster", "TInitLoad"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_FALSE(modMain::DialogOk);
    QDir(store.path()).removeRecursively();
}

// Both first-administrator roads ask whether the file holds none before they write: when another
// PC set up its administrator in between, they add no all-rights account (the login window's
// would have the workplace code as its known password) and write nothing.
TEST_F(FirstRun, AnAdministratorAddedMeanwhileStopsTheFirstAdministrator)
{
    // Each entry pairs a label for the failure output with the call to try. The first lambda uses
    // the fixture's input by reference.
    const std::pair<const char *, std::function<void()>> roads[] = {
        {"workplace set-up", [&] { modAddComp::Save(input, QStringLiteral("30")); }},
        {"login window", [] { modLogin::CreateFirstAdministrator(QStringLiteral("00001")); }},
    };
    for (const auto &[road, write] : roads) {
        // Emptying the table gives each round exactly one administrator, 2000, whatever the round
        // before left.
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("insert into TMaster(empid, name, admin, insdate) values('2000', 'x', 'E05001', "
                                 "'2020-01-01')"));
        try {
            write();
            // Reached only when the call returns without throwing, which means that the existing
            // administrator did not stop it.
            ADD_FAILURE() << road << ": not refused";
        } catch (const platform::db::DbError &e) {
            // Database errors are caught ahead of the general runtime_error, so a failed statement
            // is reported as such and not taken for the refusal.
            ADD_FAILURE() << road << ": " << e.message().toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), modTransper_Att::AdministratorExistsText) << road;
        }
        // Joining all ids checks number and identity at once: a second account would make the text
        // longer than "2000".
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(empid) from TMaster")).toString(), QStringLiteral("2000"))
            << road;
        EXPECT_EQ(count("TLOffice"), 0) << road;
        EXPECT_EQ(count("TInitLoad"), 0) << road;
    }
}

// Check works on the Input alone, so this needs neither the fixture nor a database.
TEST(FirstRunCheck, Refusals)
{
    // The code needs five digits, so "1234" and "12a45" fail. Id "0100" and password "0123" fail
    // on their leading zero, "10" and "12" on their length. In the last row createAdmin is false,
    // so the asterisks in id and password pass unchecked.
    struct Case {
        const char *code, *id, *pw;
        bool createAdmin;
        Field field;
    } cases[] = {
        {"1234", "1000", "1234", true, Field::Code},
        {"12a45", "1000", "1234", true, Field::Code},
        {"00001", "0100", "1234", true, Field::AdminId},
        {"00001", "10", "1234", true, Field::AdminId},
        {"00001", "abc", "1234", true, Field::None},
        {"00001", "1000", "0123", true, Field::AdminPassword},
        {"00001", "1000", "12", true, Field::AdminPassword},
        {"00001", "1000", "abcd", true, Field::AdminPassword},
        {"00001", "**********", "**********", false, Field::None},
    };
    for (const auto &c : cases) {
        modAddComp::Input in{QLatin1String(c.code), QStringLiteral("본사"), 0, c.createAdmin, QLatin1String(c.id),
                             QLatin1String(c.pw)};
        const auto r = modAddComp::Check(in);
        EXPECT_EQ(r.field, c.field) << c.code << " " << c.id << " " << c.pw;
        EXPECT_EQ(r.ok(), c.field == Field::None);
    }
}

TEST_F(FirstRun, WindowSavesWithTheChosenClosingDay)
{
    frmAddComp w;
    w.show();
    auto *code = w.findChild<QLineEdit *>(QStringLiteral("txtSearch1"));
    auto *name = w.findChild<QLineEdit *>(QStringLiteral("txtSearch2"));
    auto *days = w.findChild<QComboBox *>(QStringLiteral("cmbSearch1"));
    auto *id = w.findChild<QLineEdit *>(QStringLiteral("txtempID"));
    auto *pw = w.findChild<QLineEdit *>(QStringLiteral("txtempPw"));
    auto *save = w.findChild<QPushButton *>(QStringLiteral("cmdSave"));
    // findChild returns null for an unknown object name, so a renamed widget stops the test here
    // and not in a crash further down.
    ASSERT_TRUE(code && name && days && id && pw && save);
    EXPECT_EQ(id->text(), QStringLiteral("1000"));
    EXPECT_TRUE(id->isEnabled());
    // With at least two entries, the last one chosen below differs from the first.
    ASSERT_GT(days->count(), 1);
    EXPECT_FALSE(modMain::DialogOk);

    // QLineEdit::insert checks the whole result against the validator, so "1a" is turned down
    // completely and not even the 1 stays.
    code->insert(QStringLiteral("1a"));
    EXPECT_EQ(code->text(), QString()) << "letters cannot be typed";
    code->insert(QStringLiteral("123"));
    EXPECT_EQ(code->text(), QStringLiteral("123"));
    // Three digits may stand in the box while typing, but saving insists on five and stops with a
    // message.
    save->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("업장코드를 5자리 숫자로 입력 하십시오. "));
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("초기설정"));

    // setText replaces the "123" and, unlike insert, does not go through the validator.
    code->setText(QStringLiteral("00001"));
    // The spaces around the name must not reach the table; the check on TLOffice below expects it
    // trimmed.
    name->setText(QStringLiteral("  본사  "));
    pw->setText(QStringLiteral("4321"));
    days->setCurrentIndex(days->count() - 1);
    // The day comes from the entry's data, not its position or label, and must equal the saved
    // paydate.
    const qint64 closingDay = days->currentData().toLongLong();
    platform::testing::grabToPng(&w, QStringLiteral("frmAddComp"));
    // After a No the window stays usable, and the second click saves the same fields.
    prompts().answer(false);
    save->click();
    EXPECT_EQ(count("TLOffice"), 0) << "No to the question writes nothing";

    prompts().answer(true);
    save->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(modMain::DialogOk);
    // Since this run creates the administrator, the message goes on with the id and the password
    // to log in with.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("초기설정이 정상적으로 처리 되었습니다. \r\n프로그램 관리번호 : 1000\r\n"
                                                   "프로그램 관리암호 : 4321 로 로그인 인증하십시오. "));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from TLOffice")).toString(), QStringLiteral("본사"));
    EXPECT_EQ(db().scalar(QStringLiteral("select paydate from TLOffice")).toLongLong(), closingDay);
}

TEST_F(FirstRun, WindowWithAdministratorsLocksTheirBoxesAndCancelEnds)
{
    // The row must exist before the window is built: the boxes are checked straight after
    // construction, without showing it.
    db().exec(QStringLiteral("insert into TMaster(empid, name, admin) values('1000', 'x', 'E05001')"));
    frmAddComp w;
    auto *id = w.findChild<QLineEdit *>(QStringLiteral("txtempID"));
    auto *pw = w.findChild<QLineEdit *>(QStringLiteral("txtempPw"));
    // The asterisks are placeholders, not a real id or password; Check lets them pass as long as
    // no administrator is to be created.
    EXPECT_EQ(id->text(), QStringLiteral("**********"));
    EXPECT_EQ(pw->text(), QStringLiteral("**********"));
    EXPECT_FALSE(id->isEnabled() || pw->isEnabled());
    // Set to true beforehand so that the check below proves that cancelling clears the flag, and
    // does not just find it still false.
    modMain::DialogOk = true;
    w.findChild<QPushButton *>(QStringLiteral("cmdExt"))->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(modMain::DialogOk);
    EXPECT_EQ(count("TLOffice"), 0);
}

} // namespace
