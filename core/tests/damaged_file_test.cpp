// A damaged working file at the start: told before anything is written into it, with the newest
// backup that checks whole, also when only an earlier backup's whole check saw the damage; a hot
// journal played back before the file is judged, and the whole check after it; a suspicion held
// until a whole check clears it, and then told once; the restore offered by the start, after which
// the file opens as before.
#include "core/backupLineage.h"
#include "core/modAddComp.h"
#include "core/modDamage.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "core/startup.h"
#include "core/tests/core_fixture.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/files/privatefiles.h"
#include "platform/testing/damagedfile.h"
#include "platform/testing/testing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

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
            if (answers.empty())
                return restoreAnswer;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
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

    // The wait of a start's long steps that hands the whole checks to check and plays a journal
    // back where it is called.
    static modDamage::LongCheck checksTo(std::function<platform::db::FileCheck(const QString &, const modDamage::WholeCheck &)> check)
    {
        return [check = std::move(check)](const QString &why, const QString &, const modDamage::WholeCheck &step) {
            return why == modDamage::JournalPlaybackText ? step({}) : check(why, step);
        };
    }
    // A start of the program, as after the program ended.
    startup::Result start()
    {
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        return startup::run(hooks);
    }
    // A backup made now (whole, while the file is) in the backup folder (or in dir), its time set
    // days ago.
    QString backup(const QString &name, int daysAgo, const QString &dir = QString())
    {
        const QString into = dir.isEmpty() ? folder : dir;
        const modTstData::Result made = modTstData::BackupDatabase(into, name);
        EXPECT_TRUE(made.ok) << made.reason.toStdString();
        QFile copy(into + name);
        copy.open(QIODevice::ReadWrite);
        copy.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime);
        return QDir::cleanPath(into + name);
    }
    // A copy of the file at from as name in the backup folder, given identity and number, with
    // the work mark of who planted it.
    QString plant(const QString &from, const QString &name, const QString &identity, qint64 number, const QString &mark)
    {
        const QString planted = QDir::cleanPath(folder + name);
        EXPECT_TRUE(QFile::copy(from, planted));
        platform::db::Connection copy;
        copy.openCopy(planted, false);
        copy.exec(QStringLiteral("UPDATE TDbIdentity SET ident = ?1"), {identity});
        copy.exec(QStringLiteral("UPDATE TLOption SET A1 = ?1 WHERE code = ?2"), {number, modTstData::BackupNumberCode});
        copy.exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T97', ?1, 'work')"), {mark});
        return planted;
    }
    static qint64 numberOf(const QString &copy) { return modTstData::ReadBackupContents(copy).number.value_or(-1); }
    static QString identity() { return platform::db::databaseIdentity(modMain::DbConn()); }
    // A login dated as the PC's clock gave it, and a code that marks the work done since.
    static void work(const QString &loggedAt, const QString &mark)
    {
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TLog (compcode, login, logdate) VALUES ('00001', 'AT', ?1)"),
                               {loggedAt});
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T97', ?1, 'work')"), {mark});
    }
    static int marked(const QString &mark)
    {
        return modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE mcode = 'T97' AND scode = ?1"), {mark})
            .toInt();
    }
    // A backup as an earlier build made it: without a backup number.
    QString earlierBuildCopy(const QString &name)
    {
        const QString copy = backup(name, 0);
        platform::db::Connection file;
        file.openCopy(copy, false);
        file.exec(QStringLiteral("DELETE FROM TLOption WHERE code = ?1"), {modTstData::BackupNumberCode});
        return copy;
    }
    static std::vector<QString> newestFirst()
    {
        std::vector<QString> order;
        for (const modTstData::Backup &copy : modTstData::BackupsNewestFirst(modTstData::BackupFolders()))
            order.push_back(QDir::cleanPath(copy.file.path));
        return order;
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
    std::deque<bool> answers;   // answered in turn before restoreAnswer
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
// what to restore, having written nothing into the file, and every later start tells it without
// writing.
TEST_F(DamagedFile, ABrokenIndexFoundByABackupIsToldAtEveryLaterStart)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakIndexEntry(dbPath(), "T99A0025"));
    ASSERT_TRUE(platform::db::startCheck(dbPath()).whole()) << "only the whole check sees it";
    ASSERT_EQ(start(), startup::Result::Running);
    logins = 0;

    const QByteArray before = fileBytes(dbPath());
    const modTstData::Result exitBackup = modTstData::BackupDatabase(folder, QStringLiteral("2026010200_MX.db"));
    EXPECT_EQ(fileBytes(dbPath()), before) << "nothing is written into it, not even a backup number";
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

// A PC that reaches the office's file through a link at the database name, on the local disk and on
// the share's road: the damage is remembered beside the file the link leads to, which every PC
// opens, and the start's restore puts the backup in place of that file and keeps the damaged one
// with its journal beside it. The link stays as it was; nothing of the file's lies beside it.
class StartThroughALink : public DamagedFile, public ::testing::WithParamInterface<bool> {};

TEST_P(StartThroughALink, TheStartsRestorePutsTheBackupInPlaceOfTheFileTheLinkLeadsTo)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    QTemporaryDir office, mount;
    const QString file = office.filePath(QStringLiteral("Horalux.db")), link = mount.filePath(QStringLiteral("Horalux.db"));
    ASSERT_TRUE(QFile::rename(dbPath(), file));
    ASSERT_TRUE(QFile::link(file, link));
    const auto unshare = qScopeGuard([] { platform::files::takeAsShareForTesting(QString()); });
    if (GetParam())
        platform::files::takeAsShareForTesting(office.path());
    modMain::DbPath = link;
    ASSERT_TRUE(platform::testing::breakTable(file, QStringLiteral("TCode")));
    const QByteArray broken = fileBytes(file), journal = QByteArray(512, '\0') + QByteArray("left by a write cut short");
    ASSERT_TRUE(platform::testing::putJournal(file, journal));
    const auto besideLink = [&] { return QDir(mount.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const auto open = [this] { return startup::OpenDatabaseOrAskServer([this] { ++serverDialogs; }, hooks.askRestore); };
    const QString question = modDamage::StartDamagedText.arg(link, whole) + modDamage::RestoreNowText.arg(whole, madeText(whole));

    EXPECT_THROW(open(), platform::db::DamagedFileError);
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".damaged"))) << "remembered where every PC finds it";
    EXPECT_EQ(besideLink(), QStringList{QStringLiteral("Horalux.db")});

    restoreAnswer = true;
    questions.clear();
    EXPECT_TRUE(open());
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file) << "the link stays as it was";
    EXPECT_EQ(besideLink(), QStringList{QStringLiteral("Horalux.db")});
    const QStringList kept = QDir(office.path()).entryList({QStringLiteral("Horalux.db.손상-*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(kept.last(), kept.first() + QStringLiteral("-journal"));
    EXPECT_EQ(fileBytes(office.filePath(kept.first())), broken);
    EXPECT_EQ(fileBytes(office.filePath(kept.last())), journal);
    EXPECT_EQ(startup::RestoreNote(), modDamage::RestoredText.arg(whole, madeText(whole), office.filePath(kept.first())));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".damaged")));
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE mcode = 'T99'")).toInt(), 40);
    modMain::CloseDatabase();
    EXPECT_TRUE(platform::db::wholeCheck(file).whole());
}

INSTANTIATE_TEST_SUITE_P(Roads, StartThroughALink, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "share" : "local_disk"); });

// No clock tells which backup is newer: a copy made first is offered after one made later,
// whatever their names and the moments they record say. A PC whose clock ran a year ahead logged
// in and made the exit copy, whose name and login lie a year ahead (and every later copy holds that
// login too), and another PC logged in and made the later copy; or, in one session, the clock was
// set back a day before the later copy. The start offers the copy made last, alone, and puts the
// later work back.
struct ClockCase {
    const char *name;
    const char *firstCopy, *firstLogin;   // as the PC's clock gave them
    const char *laterCopy, *laterLogin;   // no login before the later copy when null
};
void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }
class BackupsAndClocks : public DamagedFile, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(BackupsAndClocks, TheCopyMadeLastIsOfferedAloneAndPutBack)
{
    const ClockCase &c = GetParam();
    work(QString::fromLatin1(c.firstLogin), QStringLiteral("before the first copy"));
    const QString first = backup(QString::fromLatin1(c.firstCopy), 0);
    if (c.laterLogin)
        work(QString::fromLatin1(c.laterLogin), QStringLiteral("after the first copy"));
    else
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T97', 'after the first copy', 'work')"));
    const QString later = backup(QString::fromLatin1(c.laterCopy), 0);
    EXPECT_EQ(newestFirst(), (std::vector<QString>{later, first}));

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    restoreAnswer = true;
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{toldStart(later) + modDamage::RestoreNowText.arg(later, madeText(later))});
    EXPECT_EQ(marked(QStringLiteral("after the first copy")), 1) << "the later work is back";
}

INSTANTIATE_TEST_SUITE_P(Clocks, BackupsAndClocks,
                         ::testing::Values(ClockCase{"AYearAhead", "2027121300_MX.db", "2027-12-13 17:00:00",
                                                     "2026121400_MH.db", "2026-12-14 09:00:00"},
                                           ClockCase{"SetBackADay", "2026121400_MH.db", "2026-12-14 17:00:00",
                                                     "2026121300_MH.db", nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

// Copies an earlier build made carry no number. Where one's login log carries another's on, it is
// the newer; where two went separate ways (a row of the log taken back and another written in its
// place, as after a restore), the start names both with what each holds and offers each in turn,
// and the older copy both carry on is named by neither question.
TEST_F(DamagedFile, CopiesWhoseRecordsCannotTellTheirOrderAreEachOfferedWithWhatTheyHold)
{
    const auto punch = [](const QString &day) {
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TEHistory (empid, hisdate, histime) VALUES ('1', ?1, '09:00:00')"),
                               {day});
    };
    work(QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("older"));
    const QString older = earlierBuildCopy(QStringLiteral("2026120100_MX.db"));
    work(QStringLiteral("2026-12-10 09:00:00"), QStringLiteral("one way"));
    punch(QStringLiteral("2026-12-10"));
    const QString oneWay = earlierBuildCopy(QStringLiteral("2026121000_MX.db"));
    modMain::DbConn().exec(QStringLiteral("DELETE FROM TLog WHERE num = (SELECT max(num) FROM TLog)"));
    modMain::DbConn().exec(QStringLiteral("DELETE FROM TCode WHERE mcode = 'T97' AND scode = 'one way'"));
    work(QStringLiteral("2026-12-09 09:00:00"), QStringLiteral("other way"));
    punch(QStringLiteral("2026-12-11"));
    const QString otherWay = earlierBuildCopy(QStringLiteral("2026120900_MH.db"));
    EXPECT_EQ(newestFirst().back(), older);

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    answers = {false, true};
    EXPECT_EQ(start(), startup::Result::Running);
    ASSERT_EQ(questions.size(), 2);
    const QString told = toldStart(modDamage::NamedBackups({oneWay, otherWay}));
    for (const QString &question : questions) {
        EXPECT_TRUE(question.startsWith(told)) << question.toStdString();
        for (const QString &holds : {QStringLiteral("%1: ").arg(oneWay), QStringLiteral("마지막 출퇴근 기록 2026-12-10"),
                                     QStringLiteral("%1: ").arg(otherWay), QStringLiteral("마지막 출퇴근 기록 2026-12-11")})
            EXPECT_TRUE(question.contains(holds)) << holds.toStdString();
        EXPECT_FALSE(question.contains(older));
    }
    EXPECT_TRUE(questions[0].endsWith(QStringLiteral("지금 백업 파일 %1을(를) 복원하시겠습니까?").arg(oneWay)
                                      + modDamage::RestoreNextText));
    EXPECT_TRUE(questions[1].endsWith(QStringLiteral("지금 백업 파일 %1을(를) 복원하시겠습니까?").arg(otherWay)));
    EXPECT_EQ((std::tuple{marked(QStringLiteral("other way")), marked(QStringLiteral("one way"))}), (std::tuple{1, 0}));
}

// A restore of an older copy makes the file count past every copy it knows of: the copy made after
// it, which holds the work done since, is the newest, though the copies the restore replaced were
// made later and their logs went another way.
TEST_F(DamagedFile, ACopyMadeAfterARestoreIsNewerThanTheCopiesTheRestoreReplaced)
{
    work(QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("first"));
    const QString first = backup(QStringLiteral("2026120100_MH.db"), 0);
    work(QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("second"));
    backup(QStringLiteral("2026120200_MH.db"), 0);
    work(QStringLiteral("2026-12-03 09:00:00"), QStringLiteral("third"));
    backup(QStringLiteral("2026120300_MH.db"), 0);
    const modTstData::Result restored = modTstData::RestoreDatabase(dbPath(), first);
    ASSERT_TRUE(restored.ok) << restored.reason.toStdString();
    work(QStringLiteral("2026-12-04 09:00:00"), QStringLiteral("after the restore"));
    const QString after = backup(QStringLiteral("2026120400_MH.db"), 0);

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    restoreAnswer = true;
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{toldStart(after) + modDamage::RestoreNowText.arg(after, madeText(after))});
    EXPECT_EQ((std::tuple{marked(QStringLiteral("after the restore")), marked(QStringLiteral("third"))}), (std::tuple{1, 0}));
}

// A copy whose number cannot be read for a while (another program holds it past the wait) may be
// the newest: the restore stops and says so rather than count the file below it, and the file
// stays as it was.
TEST_F(DamagedFile, ARestoreThatCannotReadACopysNumberStopsRatherThanCountBelowIt)
{
    work(QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("first"));
    const QString first = backup(QStringLiteral("2026120100_MH.db"), 0);
    work(QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("second"));
    const QString held = backup(QStringLiteral("2026120200_MH.db"), 0);
    platform::db::Connection holder;
    holder.openCopy(held, false);
    holder.execScript(QStringLiteral("BEGIN EXCLUSIVE; UPDATE TCode SET name = name WHERE mcode = 'T97';"));

    const modTstData::Result restored = modTstData::RestoreDatabase(dbPath(), first);
    EXPECT_FALSE(restored.ok);
    EXPECT_TRUE(restored.reason.startsWith(QStringLiteral("복원 파일을 복사할 수 없습니다"))) << restored.reason.toStdString();
    holder.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(marked(QStringLiteral("second")), 1);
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
    QString why;
    modDamage::SetLongCheck(checksTo([&](const QString &told, const modDamage::WholeCheck &check) {
        ++wholeChecks;
        why = told;
        return check({});
    }));
    hooks.askRestore = nullptr;

    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("근무계산")));
    const QString when = platform::db::suspectWrite(dbPath()).when;
    ASSERT_FALSE(when.isEmpty());
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(messages, QStringList{modDamage::ClearedSuspicionText.arg(when, QStringLiteral("근무계산"))
                                    + modDamage::ClearedBackupText.arg(whole)});
    EXPECT_EQ(wholeChecks, 1);
    EXPECT_EQ(why, modDamage::SuspectCheckText.arg(when, QStringLiteral("근무계산")));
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
    modDamage::SetLongCheck(checksTo([&](const QString &, const modDamage::WholeCheck &) {
        return platform::db::FileCheck{platform::db::FileCheck::State::Unknown, busy};
    }));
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

// A whole check that cleared a suspicion keeps both the memory and what it has to tell until the
// file has opened: a start whose open fails after the check (a file of a newer version, here) loses
// neither, and the next start checks the file again and tells it once.
TEST_F(DamagedFile, ASuspicionClearedBeforeAFailedOpenIsToldAtTheNextStart)
{
    const QString whole = backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    const auto setVersion = [&](int version) {
        platform::db::Connection file;
        file.openCopy(dbPath(), false);
        file.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    };
    int wholeChecks = 0;
    modDamage::SetLongCheck(checksTo([&](const QString &, const modDamage::WholeCheck &check) {
        const platform::db::FileCheck found = check({});
        if (++wholeChecks == 1)
            setVersion(platform::db::schemaVersion() + 1);
        return found;
    }));
    hooks.askRestore = nullptr;
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("근무계산")));
    const QString when = platform::db::suspectWrite(dbPath()).when;

    EXPECT_EQ(start(), startup::Result::Ended);
    EXPECT_TRUE(platform::db::damageMarkSuspect(dbPath()));
    setVersion(platform::db::schemaVersion());
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(wholeChecks, 2);
    EXPECT_EQ(messages, QStringList{modDamage::ClearedSuspicionText.arg(when, QStringLiteral("근무계산"))
                                    + modDamage::ClearedBackupText.arg(whole)});
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
}

// What a whole check cleared is forgotten as the file opens only while the memory reads as the
// check found it: a suspicion another PC wrote in between (its commit met a replaced file) stays for
// the next start, which checks the file whole again and then forgets it.
TEST_F(DamagedFile, AMarkWrittenBetweenTheCheckAndTheOpenStays)
{
    modMain::CloseDatabase();
    modDamage::SetLongCheck([](const QString &, const QString &, const modDamage::WholeCheck &check) { return check({}); });
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("근무계산")));
    const modDamage::ClearedCheck cleared = modDamage::RefuseDamagedFile(dbPath());
    ASSERT_TRUE(cleared.mark.has_value());
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("another PC's commit met a replaced file"),
                                          QStringLiteral("급여계산")));
    const std::optional<QString> written = platform::db::damageMark(dbPath());
    modDamage::SettleCleared(dbPath(), cleared);
    EXPECT_EQ(platform::db::damageMark(dbPath()), written);

    const modDamage::ClearedCheck next = modDamage::RefuseDamagedFile(dbPath());
    EXPECT_EQ(next.mark, written);
    modDamage::SettleCleared(dbPath(), next);
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
}

// What a played-back journal made of the file is owed a whole check from the moment it was played
// back: the suspicion is written before the check begins, and a check this start cannot finish
// leaves it, so the next start checks the file whole before anything writes.
TEST_F(DamagedFile, AJournalPlayedBackLeavesTheFileSuspectUntilAWholeCheckEnds)
{
    backup(QStringLiteral("2026010100_MX.db"), 3);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::putJournal(
        dbPath(), platform::testing::unfinishedJournal(
                      dbPath(), QStringLiteral("UPDATE TCode SET name = 'killed in its commit' WHERE mcode = 'T99'"))));
    const QString busy = QStringLiteral("데이터 파일이 잠겨 있습니다");
    std::vector<bool> suspectAsChecked;
    QStringList whys;
    bool finish = false;
    modDamage::SetLongCheck(checksTo([&](const QString &why, const modDamage::WholeCheck &check) {
        suspectAsChecked.push_back(platform::db::damageMarkSuspect(dbPath()));
        whys << why;
        return finish ? check({}) : platform::db::FileCheck{platform::db::FileCheck::State::Unknown, busy};
    }));
    hooks.askRestore = nullptr;

    messages.clear();
    EXPECT_EQ(start(), startup::Result::Ended);
    EXPECT_EQ(messages, QStringList{modDamage::SuspectUncheckedText.arg(dbPath(), busy)});
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_TRUE(platform::db::damageMarkSuspect(dbPath()));
    finish = true;
    messages.clear();
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(suspectAsChecked, (std::vector<bool>{true, true}));
    ASSERT_EQ(whys.size(), 2);
    EXPECT_EQ(whys[0], modDamage::JournalCheckText) << "the box says what the check is for";
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE name = 'x'")).toInt(), 40);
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

// Copies in the backup folder that are not the file's own: another office's file (another
// identity, more backups made, a higher number, an older name), and one planted with a number the
// file never gave. The damaged start names each for what it is and never offers it: it offers the
// file's own newest copy, which puts this office's work back, and the list puts them last.
struct ApartCase {
    const char *name;
    const char *plantedName;
    bool ownIdentity;
    qint64 number;
    const QString *namedAs;
};
void PrintTo(const ApartCase &c, std::ostream *os) { *os << c.name; }
class CopiesNotTheFilesOwn : public DamagedFile, public ::testing::WithParamInterface<ApartCase> {};

TEST_P(CopiesNotTheFilesOwn, AreNamedApartAndTheFilesOwnCopyIsPutBack)
{
    const ApartCase &c = GetParam();
    work(QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("this office's"));
    const QString own = backup(QStringLiteral("2026120100_MH.db"), 0);
    const QString planted = plant(own, QLatin1String(c.plantedName), c.ownIdentity ? identity() : QStringLiteral("another office"),
                                  c.number, QStringLiteral("planted"));
    const QString ours = identity();
    const std::vector<modTstData::Backup> listed = modTstData::BackupsNewestFirst(modTstData::BackupFolders());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(QDir::cleanPath(listed.back().file.path), planted);
    EXPECT_EQ(listed.back().kind, c.ownIdentity ? modTstData::CopyKind::Suspect : modTstData::CopyKind::Foreign);

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    restoreAnswer = true;
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{toldStart(own) + modDamage::SetApartText.arg(QStringLiteral("%1(%2)").arg(planted, *c.namedAs))
                                     + modDamage::RestoreNowText.arg(own, madeText(own))});
    EXPECT_EQ((std::tuple{marked(QStringLiteral("this office's")), marked(QStringLiteral("planted")), identity()}),
              (std::tuple{1, 0, ours}));
}

INSTANTIATE_TEST_SUITE_P(Plants, CopiesNotTheFilesOwn,
                         ::testing::Values(ApartCase{"AnotherOfficesFile", "2025010100_MX.db", false, 500,
                                                     &modTstData::ForeignCopyText},
                                           ApartCase{"ANumberTheFileNeverGave", "2026121500_MH.db", true, 999999,
                                                     &modTstData::SuspectCopyText}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two PCs of one file, each keeping its copies in its own folder. PC A restored its older copy and
// worked on, and made a backup after that or not. A damaged start on PC A offers the newest state
// it holds: the backup since, or the copy it put back, never the copy the restore replaced. PC B,
// whose copies were all made before, offers none of them: it names the copy that holds the later
// state (the record beside the file tells it), and offers that once it is brought into its folder.
struct TwoPcCase {
    const char *name;
    bool backupAfterRestore;
    bool onPcB;
};
void PrintTo(const TwoPcCase &c, std::ostream *os) { *os << c.name; }
class TwoPcs : public DamagedFile, public ::testing::WithParamInterface<TwoPcCase> {};

TEST_P(TwoPcs, TheLaterStateIsOfferedOrNamedNeverACopyMadeBeforeIt)
{
    const TwoPcCase &c = GetParam();
    const QString pcA = home.file(QStringLiteral("PC-A/")), pcB = home.file(QStringLiteral("PC-B/"));
    ASSERT_TRUE(QDir().mkpath(pcA) && QDir().mkpath(pcB));
    ASSERT_EQ(modTstData::SetBackupFolder(pcB), QString());
    work(QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("b1"));
    backup(QStringLiteral("2026120100_MX.db"), 0, pcB);
    ASSERT_EQ(modTstData::SetBackupFolder(pcA), QString());
    work(QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("a1"));
    const QString a1 = backup(QStringLiteral("2026120200_MX.db"), 0, pcA);
    work(QStringLiteral("2026-12-03 09:00:00"), QStringLiteral("a2"));
    backup(QStringLiteral("2026120300_MX.db"), 0, pcA);
    const modTstData::Result restored = modTstData::RestoreDatabase(dbPath(), a1);
    ASSERT_TRUE(restored.ok) << restored.reason.toStdString();
    work(QStringLiteral("2026-12-04 09:00:00"), QStringLiteral("after the restore"));
    const QString latest = c.backupAfterRestore ? backup(QStringLiteral("2026120400_MX.db"), 0, pcA) : a1;
    if (c.onPcB) {
        ASSERT_EQ(modTstData::SetBackupFolder(pcB), QString());
    }

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    restoreAnswer = true;
    QString offered = latest;
    if (c.onPcB) {
        const modTstData::BackupRecord record = modTstData::ReadBackupRecord(dbPath());
        expectRefusedUnwritten(modDamage::StartDamagedElsewhereText.arg(dbPath(), latest, record.pc, record.when,
                                                                      modTstData::BackupFolders().join(QStringLiteral(", "))));
        EXPECT_TRUE(questions.isEmpty());
        offered = QDir::cleanPath(pcB + QStringLiteral("2026121000_MX.db"));
        ASSERT_TRUE(QFile::copy(latest, offered));
    }
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{toldStart(offered) + modDamage::RestoreNowText.arg(offered, madeText(offered))});
    EXPECT_EQ((std::tuple{marked(QStringLiteral("a1")), marked(QStringLiteral("a2")), marked(QStringLiteral("after the restore"))}),
              (std::tuple{1, 0, c.backupAfterRestore ? 1 : 0}));
}

INSTANTIATE_TEST_SUITE_P(Pcs, TwoPcs,
                         ::testing::Values(TwoPcCase{"PcANoBackupSince", false, false}, TwoPcCase{"PcABackupSince", true, false},
                                           TwoPcCase{"PcBNoBackupSince", false, true}, TwoPcCase{"PcBBackupSince", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The file put back by other means than the programs' restore: an old copy copied over it, or its
// pages written over in place as an older build restored. Its own number is then below its later
// copies', but the next backup is numbered past them all the same: the next damaged start offers
// it and puts the work since back, and thinning a full folder keeps it.
class PutBackByHand : public DamagedFile, public ::testing::WithParamInterface<bool> {};

TEST_P(PutBackByHand, LaterCopiesAreNumberedPastTheCopiesBefore)
{
    work(QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("first"));
    const QString first = backup(QStringLiteral("2026120100_MX.db"), 0);
    work(QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("second"));
    const QString second = backup(QStringLiteral("2026120200_MX.db"), 0);
    modMain::CloseDatabase();
    if (GetParam()) {
        ASSERT_TRUE(QFile::remove(dbPath()) && QFile::copy(first, dbPath()));
    } else {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fileBytes(first));
    }
    ASSERT_EQ(start(), startup::Result::Running);
    ASSERT_EQ(marked(QStringLiteral("second")), 0);
    work(QStringLiteral("2026-12-03 09:00:00"), QStringLiteral("after the put back"));
    const QString after = backup(QStringLiteral("2026120300_MX.db"), 0);
    EXPECT_GT(numberOf(after), numberOf(second));

    // A full folder of copies of the state before the put back, named later than it.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(QFile::copy(second, folder + QDate(2026, 12, 10).addDays(i).toString(QStringLiteral("yyyyMMdd"))
                                            + QStringLiteral("00_MH.db")));
    EXPECT_EQ(modTstData::PruneBackups(folder), 31);
    EXPECT_TRUE(QFileInfo::exists(after));

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    restoreAnswer = true;
    EXPECT_EQ(start(), startup::Result::Running);
    EXPECT_EQ(questions, QStringList{toldStart(after) + modDamage::RestoreNowText.arg(after, madeText(after))});
    EXPECT_EQ((std::tuple{marked(QStringLiteral("after the put back")), marked(QStringLiteral("second"))}), (std::tuple{1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Roads, PutBackByHand, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? std::string("CopiedOver") : std::string("WrittenInPlace"); });

} // namespace
