// A damaged working file at the start: told before anything is written into it, with the newest
// backup that checks whole, also when only an earlier backup's whole check saw the damage; a hot
// journal played back before the file is judged, and the whole check after it; a suspicion held
// until a whole check clears it, and then told once; the restore offered by the start, after which
// the file opens as before.
#include "core/modAddComp.h"
#include "core/modDamage.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "core/startup.h"
#include "core/tests/core_fixture.h"
#include "platform/db/damage.h"
#include "platform/testing/damagedfile.h"
#include "platform/testing/testing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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
        modDamage::SetLongCheck(nullptr);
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
    // The damaged files the start's restores kept aside.
    QStringList keptAside() const
    {
        return QDir(home.file(QStringLiteral("Data"))).entryList({QStringLiteral("Horalux.db.손상-*")}, QDir::Files, QDir::Name);
    }
    // The moment the start's question gives for a backup.
    static QString madeText(const QString &backup)
    {
        return modTstData::BackupMomentText({backup, QFileInfo(backup).size(), QFileInfo(backup).lastModified()});
    }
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
// shows its progress, before anything writes: found whole, the memory goes, the start tells once
// whose work of when may be lost or mixed and the backup to go back to, and goes on; the next start
// says nothing. Found damaged, it is told as damage is, and the mark then holds the file's stamp,
// so that the next start refuses the unchanged file without checking it whole again.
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

    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("근무계산")));
    const QString when = platform::db::suspectWrite(dbPath()).when;
    ASSERT_FALSE(when.isEmpty());
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(messages, QStringList{modDamage::ClearedSuspicionText.arg(when, QStringLiteral("근무계산"))
                                    + modDamage::ClearedBackupText.arg(whole)});
    EXPECT_EQ(wholeChecks, 1);
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_TRUE(messages.isEmpty()) << "told once: " << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(wholeChecks, 1);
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
}

// A suspect file whose whole check cannot be made at this start (another PC holds the file busy,
// the share answers an error) is neither opened nor offered a restore: the start says it could not
// check it now, and the suspicion stays for the next start.
TEST_F(DamagedFile, ASuspectFileThatCannotBeCheckedNowStaysClosedAndSuspect)
{
    backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    const QString busy = QStringLiteral("데이터 파일이 잠겨 있습니다");
    modDamage::SetLongCheck([&](const std::function<platform::db::FileCheck()> &) {
        return platform::db::FileCheck{platform::db::FileCheck::State::Unknown, busy};
    });
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), platform::db::SaveWriting));
    restoreAnswer = true;
    for (int startNo = 1; startNo <= 2; ++startNo) {
        SCOPED_TRACE(startNo);
        expectRefusedUnwritten(modDamage::SuspectUncheckedText.arg(dbPath(), busy));
        EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(platform::db::damageMarkSuspect(dbPath()));
        EXPECT_TRUE(keptAside().isEmpty());
    }
}

// A PC killed in a commit left its journal beside the file, and a backup was put at the name
// meanwhile: the start plays the journal back under the write lock before it judges the file (the
// open would play it back after any check), checks the file whole, tells what the journal made of
// the backup as damage and offers the newest whole backup; restored, the start goes on.
TEST_F(DamagedFile, AJournalLeftBesideABackupPutAtTheNameIsPlayedBackAndToldAsDamage)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    // The work after the backup spreads the table over pages the backup uses otherwise.
    {
        platform::db::Transaction tx(modMain::DbConn());
        for (int i = 1; i <= 400; ++i)
            modMain::DbConn().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T98', ?1, 'after the backup')"),
                                   {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'))});
        tx.commit();
    }
    modMain::CloseDatabase();
    const QByteArray journal = platform::testing::unfinishedJournal(
        dbPath(), QStringLiteral("UPDATE TCode SET name = 'killed in its commit' WHERE mcode IN ('T98', 'T99')"));
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_TRUE(QFile::remove(dbPath()));
    ASSERT_TRUE(QFile::copy(whole, dbPath()));
    ASSERT_TRUE(platform::testing::putJournal(dbPath(), journal));
    const QByteArray backupBytes = fileBytes(whole);

    restoreAnswer = true;
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{toldStart(whole) + modDamage::RestoreNowText.arg(whole, madeText(whole))});
    const QStringList kept = keptAside();
    ASSERT_EQ(kept, QStringList{kept.value(0)}) << "kept without a journal: it was played back";
    const QString aside = home.file(QStringLiteral("Data/") + kept.front());
    EXPECT_NE(fileBytes(aside), backupBytes) << "the journal was not played back";
    EXPECT_TRUE(platform::db::wholeCheck(aside).damaged());
    EXPECT_EQ(messages, QStringList{modDamage::RestoredText.arg(whole, madeText(whole), aside)});
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(platform::db::wholeCheck(dbPath()).whole());
}

// A journal played back at the start is followed by the whole check, not the short one: a broken
// index entry, which only the whole check sees, is told as damage and remembered.
TEST_F(DamagedFile, AfterAJournalIsPlayedBackADamageOnlyTheWholeCheckSeesIsTold)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    // The journal holds the table's pages, not the index's, as they are.
    const QByteArray journal = platform::testing::unfinishedJournal(
        dbPath(), QStringLiteral("UPDATE TCode SET name = 'killed in its commit' WHERE mcode = 'T99'"));
    ASSERT_TRUE(platform::testing::breakIndexEntry(dbPath(), "T99A0025"));
    ASSERT_TRUE(platform::db::startCheck(dbPath()).whole()) << "only the whole check sees it";
    ASSERT_TRUE(platform::testing::putJournal(dbPath(), journal));
    hooks.askRestore = nullptr;

    messages.clear();
    EXPECT_EQ(start(), startup::Result::Ended);
    EXPECT_EQ(messages, QStringList{toldStart(whole)});
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_TRUE(platform::db::damageMark(dbPath()).has_value());
    EXPECT_FALSE(platform::db::damageMarkSuspect(dbPath()));
}

// A suspect file with a journal beside it is not refused for good: the journal is played back and
// the file checked whole; whole, the suspicion is told once and the start goes on.
TEST_F(DamagedFile, ASuspectFileWithAJournalBesideItIsCheckedNotRefused)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    const QByteArray journal = platform::testing::unfinishedJournal(
        dbPath(), QStringLiteral("UPDATE TCode SET name = 'killed in its commit' WHERE mcode = 'T99'"));
    ASSERT_TRUE(platform::testing::putJournal(dbPath(), journal));
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("일괄등록")));
    const QString when = platform::db::suspectWrite(dbPath()).when;
    hooks.askRestore = nullptr;

    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(messages, QStringList{modDamage::ClearedSuspicionText.arg(when, QStringLiteral("일괄등록"))
                                    + modDamage::ClearedBackupText.arg(whole)});
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE name = 'x'")).toInt(), 40);
}

// A damage the start could not remember beside the file (its disk would take nothing) is damage to
// the start's own restore all the same: the damaged file is moved aside and kept, not written over.
TEST_F(DamagedFile, TheStartsRestoreKeepsADamagedFileItCouldNotRemember)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    const QByteArray broken = fileBytes(dbPath());
    std::optional<platform::testing::FileSizeLimit> full;
    full.emplace(16);
    hooks.askRestore = [&](const QString &text) {
        questions << text;
        EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value()) << "the damage was remembered after all";
        full.reset();
        return true;
    };
    EXPECT_EQ(start(), startup::Result::Running);
    full.reset();
    ASSERT_EQ(questions.size(), 1);
    const QStringList kept = keptAside();
    ASSERT_EQ(kept.size(), 1) << "the damaged file was written over";
    EXPECT_EQ(fileBytes(home.file(QStringLiteral("Data/") + kept.front())), broken);
    EXPECT_TRUE(platform::db::wholeCheck(dbPath()).whole());
}

// The newest backup is the one of the newest day its name gives, and of one day the one whose
// records go furthest; a day after today in a name (a PC whose clock ran ahead, a name given by
// hand) is not taken over what the copy records, nor told as the day it was made.
TEST_F(DamagedFile, TheNewestBackupGoesByItsNamesDayUnlessThatIsToComeThenByItsRecords)
{
    const QDate today(2026, 12, 14);
    const auto copyRecording = [&](const QString &name, const QString &newest) {
        modMain::DbConn().exec(QStringLiteral("DELETE FROM TLog"));
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TLog (compcode, login, logdate) VALUES ('00001', 'AT', ?1)"),
                               {newest});
        return backup(name, 0);
    };
    // Made in this order, each copy's file written now: only names and records tell them apart.
    const QString named5th = copyRecording(QStringLiteral("2026120500_MH.db"), QStringLiteral("2026-12-05 17:00:00"));
    const QString named10th = copyRecording(QStringLiteral("2026121000_MH.db"), QStringLiteral("2026-12-01 09:00:00"));
    const QString morning = copyRecording(QStringLiteral("2026121300_MX.db"), QStringLiteral("2026-12-13 09:00:00"));
    const QString evening = copyRecording(QStringLiteral("2026121300_MH.db"), QStringLiteral("2026-12-13 18:00:00"));
    const QString ahead = copyRecording(QStringLiteral("2027121300_MX.db"), QStringLiteral("2026-12-12 10:00:00"));
    const QString todays = copyRecording(QStringLiteral("2026121400_MH.db"), QStringLiteral("2026-12-14 08:30:00"));

    std::vector<QString> order;
    for (const modTstData::BackupFile &copy : modDamage::BackupsNewestFirst(today))
        order.push_back(QDir::cleanPath(copy.path));
    EXPECT_EQ(order, (std::vector<QString>{todays, evening, morning, ahead, named10th, named5th}));
    EXPECT_EQ(modTstData::BackupMomentText({ahead, QFileInfo(ahead).size(), QFileInfo(ahead).lastModified()}, today),
              QStringLiteral("2026-12-12 10:00"));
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
