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
    EXPECT_EQ(exitBackup.reason, modDamage::BackupFoundDamagedText.arg(dbPath(), whole)) << "the damage, once";
    EXPECT_FALSE(modMain::DbConn().isOpen()) << "nothing more is written into it in this run";
    hooks.askRestore = nullptr;
    expectRefusedUnwritten(toldStart(whole));
    expectRefusedUnwritten(toldStart(whole));
}

// The start offers the backup it names, saying when it was made, that later work is not in it and
// that the damaged file is kept: declined, the start ends having told it once; accepted, the
// damaged file and the journal beside it are moved aside (private, named with when), the backup
// takes the name with no journal of the other file applied, the memory of the damage goes, the
// start says what it restored and where the damaged file went, and goes on to the login.
TEST_F(DamagedFile, TheStartRestoresTheNamedBackupKeepingTheDamagedFile)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    const QString made = modTstData::BackupMomentText({whole, QFileInfo(whole).size(), QFileInfo(whole).lastModified()});
    ASSERT_TRUE(made.startsWith(QStringLiteral("2026-01-01"))) << made.toStdString();
    const QString question = toldStart(whole) + modDamage::RestoreNowText.arg(whole, made);

    const QByteArray before = fileBytes(dbPath());
    EXPECT_EQ(start(), startup::Result::Ended);
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(messages.isEmpty()) << "told once, in the question";
    EXPECT_EQ(fileBytes(dbPath()), before);

    // A journal beside the damaged file (its own, or one a replaced file left) is never applied
    // to the backup that takes its place.
    const QByteArray journal("a journal that is not the backup's", 34);
    {
        QFile file(dbPath() + QStringLiteral("-journal"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journal);
    }
    restoreAnswer = true;
    questions.clear();
    const QDateTime asked = QDateTime::currentDateTime();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{question});
    const QStringList kept = QDir(home.file(QStringLiteral("Data")))
                                 .entryList({QStringLiteral("Horalux.db.손상-*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
    const QString aside = home.file(QStringLiteral("Data/") + kept.first());
    EXPECT_EQ(kept.last(), kept.first() + QStringLiteral("-journal"));
    EXPECT_LE(std::abs(QDateTime::fromString(kept.first().section(QLatin1Char('-'), 1), QStringLiteral("yyyyMMdd-hhmmss"))
                           .secsTo(asked)),
              2)
        << kept.first().toStdString();
    EXPECT_EQ(fileBytes(aside), before);
    EXPECT_EQ(fileBytes(aside + QStringLiteral("-journal")), journal);
    EXPECT_EQ(platform::testing::fileMode(aside) & 0777, 0600);
    EXPECT_EQ(messages, QStringList{modDamage::RestoredText.arg(whole, made, aside)});
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    EXPECT_TRUE(platform::db::wholeCheck(dbPath()).whole());
    EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE mcode = 'T99'")).toInt(), 40);

    questions.clear();
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(logins, 2);
}

// The newest backup is the one whose own day is newest: an old copy put into the folder today is
// passed over for yesterday's, whatever their files' times say; without a whole backup nothing
// is asked, and the damage is told with the folder looked in.
TEST_F(DamagedFile, TheNewestBackupIsTheOneOfTheNewestDayAndWithoutOneNothingIsAsked)
{
    // What the copies record: a login of a day after every named one.
    modMain::DbConn().exec(QStringLiteral("INSERT INTO TLog (compcode, login, logdate) VALUES ('00001', 'AT', ?1)"),
                           {QStringLiteral("2026-12-20 10:00:00")});
    const QString yesterday = backup(QStringLiteral("2026121300_MH.db"), 1);
    const QString old = backup(QStringLiteral("2026110100_MH.db"), 0);
    const QString undated = backup(QStringLiteral("copy.db"), 0);
    {
        QFile copy(old);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        copy.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    std::vector<QString> order;
    for (const modTstData::BackupFile &copy : modDamage::BackupsNewestFirst())
        order.push_back(QDir::cleanPath(copy.path));
    // The undated copy is as new as its newest record.
    EXPECT_EQ(order, (std::vector<QString>{undated, yesterday, old}));
    ASSERT_TRUE(QFile::remove(undated));
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    EXPECT_EQ(start(), startup::Result::Ended);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().startsWith(toldStart(yesterday))) << questions.front().toStdString();

    questions.clear();
    messages.clear();
    for (const QString &copy : {yesterday, old})
        ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(start(), startup::Result::Ended);
    EXPECT_TRUE(questions.isEmpty()) << "no question names no backup: " << questions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages, QStringList{modDamage::StartDamagedNoBackupText.arg(dbPath(), folder)});
}

// A file a commit remembered as suspect is checked whole at every start, through the wait that
// shows its progress, before anything writes: found whole, the memory goes and the start goes on;
// found damaged, it is told as damage is, and the mark then holds the file's stamp, so that the
// next start refuses the unchanged file without checking it whole again.
TEST_F(DamagedFile, ASuspectFileIsCheckedWholeAtEveryStartUntilItChecksWhole)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    int wholeChecks = 0;
    modDamage::SetLongCheck([&](const std::function<platform::db::FileCheck()> &check) {
        ++wholeChecks;
        return check();
    });
    hooks.askRestore = nullptr;

    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote")));
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(wholeChecks, 1);
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    modMain::CloseDatabase();
    logins = 0;

    ASSERT_TRUE(platform::testing::breakIndexEntry(dbPath(), "T99A0025"));
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote")));
    ASSERT_TRUE(platform::db::startCheck(dbPath()).whole()) << "only the whole check sees it";
    wholeChecks = 0;
    expectRefusedUnwritten(toldStart(whole));
    EXPECT_EQ(wholeChecks, 1);
    EXPECT_FALSE(platform::db::damageMarkSuspect(dbPath()));
    expectRefusedUnwritten(toldStart(whole));
    EXPECT_EQ(wholeChecks, 1) << "the unchanged damaged file is not checked whole again";
    modDamage::SetLongCheck(nullptr);
}

// A mark this PC cannot read (another user's; a folder stands for it, as the superuser reads any
// file) is a mark: the file is checked whole, not only by the start's short check, and a damage
// only the whole check sees keeps it closed.
TEST_F(DamagedFile, AMarkThatCannotBeReadKeepsTheDamagedFileClosed)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakIndexEntry(dbPath(), "T99A0025"));
    ASSERT_TRUE(QDir().mkdir(platform::db::damageMarkPath(dbPath())));
    hooks.askRestore = nullptr;
    expectRefusedUnwritten(toldStart(whole));
    ASSERT_TRUE(QDir().rmdir(platform::db::damageMarkPath(dbPath())));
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
