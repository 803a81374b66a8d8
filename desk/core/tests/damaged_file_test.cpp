// A damaged working file at the start: told before anything is written into it, with the newest
// backup that checks whole, also when only an earlier backup's whole check saw the damage; the
// restore offered by the start, after which the file opens as before.
#include "desk/core/modAddComp.h"
#include "desk/core/modDamage.h"
#include "desk/core/modMain.h"
#include "desk/core/modTstData.h"
#include "desk/core/startup.h"
#include "desk/core/tests/core_fixture.h"
#include "platform/db/damage.h"
#include "platform/testing/damagedfile.h"
#include "platform/testing/testing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using platform::testing::fileBytes;

class DamagedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        coretest::resetProgramValues();
        hooks.inform = [this](const QString &text) { messages << text; };
        hooks.serverDialog = [this] { ++serverDialogs; };
        hooks.firstRun = [] {
            modAddComp::Save({QStringLiteral("00001"), QStringLiteral("본사"), 25, true, QStringLiteral("1000"),
                              QStringLiteral("1234")},
                             QStringLiteral("30"));
            return true;
        };
        hooks.login = [this] {
            ++logins;
            modMain::UserId = QStringLiteral("1000");
        };
        hooks.openMainWindow = [] {};
        hooks.askRestore = [this](const QString &text) {
            questions << text;
            return restoreAnswer;
        };
        // The first start makes the file; codes of the test's own give an index entries to break.
        ASSERT_EQ(start(), startup::Result::Running);
        for (int i = 1; i <= 40; ++i)
            modMain::DbConn().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T99', ?1, 'x')"),
                                   {QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'))});
        folder = modTstData::DefaultBackupFolder();
        QDir().mkpath(folder);
        messages.clear();
        logins = 0;
    }
    void TearDown() override
    {
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        coretest::resetProgramValues();
    }

    // A start of the program, as after the program ended.
    startup::Result start()
    {
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        return startup::run(hooks);
    }
    // A backup made now (whole, while the file is), its time set days ago.
    QString backup(const QString &name, int daysAgo)
    {
        const modTstData::Result made = modTstData::BackupDatabase(folder, name);
        EXPECT_TRUE(made.ok) << made.reason.toStdString();
        QFile copy(folder + name);
        copy.open(QIODevice::ReadWrite);
        copy.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime);
        return QDir::cleanPath(folder + name);
    }
    QString dbPath() const { return home.file(QStringLiteral("Data/Horalux.db")); }
    QString toldStart(const QString &named) const { return modDamage::StartDamagedText.arg(dbPath(), named); }
    // A start refused for the damage: told as expected, no server asked, nobody logged in, and
    // not one byte of the file nor a journal beside it written.
    void expectRefusedUnwritten(const QString &told)
    {
        const QByteArray before = fileBytes(dbPath());
        messages.clear();
        EXPECT_EQ(start(), startup::Result::Ended);
        EXPECT_EQ(messages, QStringList{told});
        EXPECT_EQ((std::tuple{serverDialogs, logins}), (std::tuple{0, 0}));
        EXPECT_FALSE(modMain::DbConn().isOpen());
        EXPECT_EQ(fileBytes(dbPath()), before);
        EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    }

    platform::testing::TempHome home;
    startup::Hooks hooks;
    QString folder;
    QStringList messages, questions;
    bool restoreAnswer = false;
    int serverDialogs = 0, logins = 0;
};

// A broken table is seen by the start's own check, which names the newest backup that checks
// whole: a newer copy made of the damaged file is passed over, as is the backup named before once
// it changed, and without any whole copy the text says none was found. The finding is remembered
// for every later start.
TEST_F(DamagedFile, ABrokenTableIsToldAtTheStartWithTheNewestWholeBackupAndNothingWritten)
{
    const QString older = backup(QStringLiteral("2025123000_MX.db"), 5);
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    // A later copy of the damaged file, as a copy made by hand would be.
    ASSERT_TRUE(QFile::copy(dbPath(), folder + QStringLiteral("2026010300_MH.db")));
    hooks.askRestore = nullptr;

    expectRefusedUnwritten(toldStart(whole));
    EXPECT_TRUE(platform::db::damageMark(dbPath()).has_value());
    expectRefusedUnwritten(toldStart(whole));

    // The backup named before, spoilt since, is checked again and passed over.
    ASSERT_TRUE(QFile::remove(whole));
    ASSERT_TRUE(QFile::copy(dbPath(), whole));
    expectRefusedUnwritten(toldStart(older));
    ASSERT_TRUE(QFile::remove(older));
    expectRefusedUnwritten(modDamage::StartDamagedNoBackupText.arg(dbPath(), folder));
}

// A broken index passes the start's check; the exit backup's whole check finds it, says so and
// what to restore, and every later start tells it without writing.
TEST_F(DamagedFile, ABrokenIndexFoundByABackupIsToldAtEveryLaterStart)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakIndexEntry(dbPath(), "T99A0025"));
    ASSERT_TRUE(platform::db::startCheck(dbPath()).whole()) << "only the whole check sees it";
    ASSERT_EQ(start(), startup::Result::Running);
    logins = 0;

    const modTstData::Result exitBackup = modTstData::BackupDatabase(folder, QStringLiteral("2026010200_MX.db"));
    EXPECT_FALSE(exitBackup.ok);
    EXPECT_EQ(exitBackup.reason, QStringLiteral("백업 파일 검사에 실패하였습니다: 데이터 파일이 손상되었습니다\n")
                                     + modDamage::BackupFoundDamagedText.arg(dbPath(), whole));
    EXPECT_FALSE(modMain::DbConn().isOpen()) << "nothing more is written into it in this run";
    hooks.askRestore = nullptr;
    expectRefusedUnwritten(toldStart(whole));
    expectRefusedUnwritten(toldStart(whole));
}

// The start offers the backup it names: declined, the start ends having told it once; accepted,
// the program's restore puts the backup in place, the memory of the damage goes and the start
// goes on to the login, as every later start does.
TEST_F(DamagedFile, TheStartRestoresTheNamedBackupAndTheDamageIsForgotten)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    const QString question = toldStart(whole) + modDamage::RestoreNowText.arg(whole);

    const QByteArray before = fileBytes(dbPath());
    EXPECT_EQ(start(), startup::Result::Ended);
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(messages.isEmpty()) << "told once, in the question";
    EXPECT_EQ(fileBytes(dbPath()), before);

    restoreAnswer = true;
    questions.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    EXPECT_TRUE(platform::db::wholeCheck(dbPath()).whole());
    EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE mcode = 'T99'")).toInt(), 40);

    questions.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(logins, 2);
}

// What a check remembered stays until a whole check passes: a file mended by hand (a whole copy
// written over it) opens again, the memory gone.
TEST_F(DamagedFile, AFileThatChecksWholeAgainOpensAndIsForgotten)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    const QByteArray good = fileBytes(dbPath());
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    hooks.askRestore = nullptr;
    expectRefusedUnwritten(toldStart(whole));

    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
    file.close();
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
}

} // namespace
