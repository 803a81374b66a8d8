// Start-up of the registration program: the hand-over from Horadesk, the login path, the model
// dispatch, and the ways the start ends.
#include "core/menu_rights.h"
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modPwdChg.h"
#include "core/modServerCarry.h"
#include "core/modDamage.h"
#include "core/modTransper_Att.h"
#include "core/modTstData.h"
#include "enrol/frame/enrolStart.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/tests/enrol_fixture.h"
#include "platform/db/schema.h"
#include "platform/testing/damagedfile.h"
#include "platform/testing/oldschema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using enrolStart::Family;

class EnrolStartTest : public enroltest::EnrolFixture {
protected:
    void SetUp() override
    {
        EnrolFixture::SetUp();
        desktest::clearLogin();
        modMain::CompCode.clear();
        modMain::DbPath.clear();
        modMain::CloseDatabase();
        hooks.inform = [this](const QString &text) { informed << text; };
        hooks.showError = [this](const platform::db::DbError &e) { informed << e.message(); };
        hooks.serverDialog = [this] { ++serverDialogs; };
        hooks.login = [this] {
            ++logins;
            if (loginSucceeds)
                modMain::UserId = QStringLiteral("900");
            else
                modMain::Proceed = false;
        };
        hooks.openWindow = [this](Family f) {
            opened.push_back(f);
            return f != Family::None;
        };
        // The start judges the hand-over's age at the test's moment, however long it takes.
        hooks.nowMs = [this] { return nowMs; };
    }

    // Horadesk's hand-over of workplace compCode, written ageMs before the start's moment.
    void handOver(const QString &compCode, qint64 ageMs = 0)
    {
        handOverStore.setValue(QStringLiteral("Horalux"), compCode);
        handOverStore.setValue(desk::menus::HandOverStampKey, QString::number(nowMs - ageMs));
    }

    qint64 nowMs = QDateTime::currentMSecsSinceEpoch();

    platform::settings::UserStore handOverStore {QStringLiteral("Horalux")};
    enrolStart::Hooks hooks;
    QStringList informed;
    int serverDialogs = 0;
    int logins = 0;
    bool loginSucceeds = true;
    std::vector<Family> opened;
};

TEST_F(EnrolStartTest, HandOverSkipsTheLoginAndIsConsumedOnce)
{
    setModel(QStringLiteral("3001"));
    handOver(QStringLiteral("00007"), desk::menus::HandOverLifetimeMs);   // as old as it may be
    handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("900"));
    handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("1234"));
    handOverStore.setValue(QStringLiteral("LogName"), QStringLiteral("김관리"));
    const qint64 logRows = count(QStringLiteral("select count(*) from TLog"));

    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(modMain::CompCode, QStringLiteral("00007"));
    EXPECT_EQ(modMain::UserId, QStringLiteral("900"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("1234"));
    EXPECT_EQ(modMain::UserName, QStringLiteral("김관리"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TLog")), logRows) << "no login row for a hand-over";
    EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString());
    EXPECT_EQ(handOverStore.value(QStringLiteral("LogID")), QStringLiteral("900")) << "the login values stay";
    EXPECT_EQ(opened, std::vector<Family> {Family::Model30});

    // The next start has no hand-over: it asks for a login.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    desktest::clearLogin();
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(logins, 1);
}

// The note of a password chosen while the first-run decision waited is told by Horaenrol's login as
// by Horadesk's, to an all-rights login other than the row it names, which leaves it in the file.
TEST_F(EnrolStartTest, TheNoteOfAPendingChoiceIsToldToAnotherAllRightsLogin)
{
    setModel(QStringLiteral("10"));
    addAdministrator(QStringLiteral("2002"), QStringLiteral("5678"), QStringLiteral("고른이"));
    db().exec(QStringLiteral("insert into TAdminNotice (kind, count) values (?1, 1)"),
              {modTransper_Att::kPendingChoiceNotice + QStringLiteral("2002")});
    const QString note = modTransper_Att::PendingChoicesNoticeText({QStringLiteral("2002")});
    bool told = false;
    for (const char *empid : {"2002", "900", "900"}) {
        SCOPED_TRACE(empid);
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        desktest::clearLogin();
        informed.clear();
        hooks.login = [empid] { modMain::UserId = QLatin1String(empid); };
        EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
        const bool toldNow = informed.contains(note);
        EXPECT_EQ(toldNow, std::string_view(empid) == "900" && !told) << informed.join(QLatin1Char('|')).toStdString();
        told = told || toldNow;
    }
    EXPECT_TRUE(told);
}

TEST_F(EnrolStartTest, HandOverWithoutNameLeavesTheNameEmpty)
{
    setModel(QStringLiteral("10"));
    handOver(QStringLiteral("00001"));
    handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("900"));
    handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("1234"));
    handOverStore.remove(QStringLiteral("LogName"));
    modMain::UserName = QStringLiteral("stale");
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(modMain::UserName, QString());
}

TEST_F(EnrolStartTest, EndingPaths)
{
    // No model code: the message, and the hand-over is gone all the same.
    db().exec(QStringLiteral("delete from TInitLoad"));
    handOver(QStringLiteral("00001"));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList {enrolStart::NoModelText});
    EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString());

    // A cancelled login ends without a message and opens nothing.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    informed.clear();
    setModel(QStringLiteral("30"));
    loginSucceeds = false;
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_TRUE(informed.isEmpty());
    EXPECT_TRUE(opened.empty());

    // A family without a window: the start runs to its end and the program ends.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    loginSucceeds = true;
    setModel(QStringLiteral("40"));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(opened, std::vector<Family> {Family::None});
}

TEST_F(EnrolStartTest, HandOverThatNamesNoValidAdministratorShowsTheLogin)
{
    setModel(QStringLiteral("30"));
    addAdministrator(QStringLiteral("901"), QStringLiteral("5555"), QStringLiteral("퇴직자"), QStringLiteral("E05001"),
                     QStringLiteral("2000-01-01"), QStringLiteral("2001-12-31"));
    addAdministrator(QStringLiteral("902"), QStringLiteral("6666"), QStringLiteral("숨김"), QStringLiteral("E05001"),
                     QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31"), 0);
    // Written by hand: no LogID, an unknown one, a wrong or missing password, an administrator
    // whose validity ended, one withdrawn.
    const struct {
        const char *id;
        const char *password;
    } cases[] = {{nullptr, "1234"}, {"", "1234"}, {"777", "1234"}, {"900", "12345"}, {"900", nullptr},
                 {"901", "5555"},   {"902", "6666"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id ? c.id : "(none)") + "/" + (c.password ? c.password : "(none)"));
        handOver(QStringLiteral("00001"));
        handOverStore.remove(QStringLiteral("LogID"));
        handOverStore.remove(QStringLiteral("LogPW"));
        if (c.id)
            handOverStore.setValue(QStringLiteral("LogID"), QString::fromUtf8(c.id));
        if (c.password)
            handOverStore.setValue(QStringLiteral("LogPW"), QString::fromUtf8(c.password));
        const int before = logins;
        EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
        EXPECT_EQ(logins, before + 1) << "the login window shows";
        EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString());
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        desktest::clearLogin();
    }
}

// A start refused as a second instance takes the hand-over with it; so does one that comes too
// late, or whose moment is missing or still to come: the next start by hand shows the login.
TEST_F(EnrolStartTest, AHandOverServesOnlyTheStartItWasWrittenFor)
{
    setModel(QStringLiteral("30"));
    handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("900"));
    handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("1234"));
    {
        // Another Horaenrol holds the system's lock on the file.
        const int other = ::open(QFile::encodeName(platform::settings::programPath(QStringLiteral("Horaenrol.lock"))).constData(),
                                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        handOver(QStringLiteral("00001"));
        EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
        EXPECT_EQ(informed, QStringList {startup::SecondInstanceText});
        ::close(other);
    }
    modMain::CloseDatabase();
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(logins, 1) << "the start by hand after a refused one";

    const struct {
        const char *what;
        std::optional<qint64> ageMs;   // nullopt: no moment written
    } cases[] = {{"too late", desk::menus::HandOverLifetimeMs + 1}, {"from the future", -1}, {"no moment", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        desktest::clearLogin();
        handOver(QStringLiteral("00001"), c.ageMs.value_or(0));
        if (!c.ageMs)
            handOverStore.remove(desk::menus::HandOverStampKey);
        const int before = logins;
        EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
        EXPECT_EQ(logins, before + 1);
        EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString());
        EXPECT_EQ(handOverStore.value(desk::menus::HandOverStampKey), QString());
    }
}

// Nothing runs, but the program folder is read-only: the folder is named, not a running copy,
// and the hand-over is spent.
TEST_F(EnrolStartTest, AReadOnlyProgramFolderIsNamedNotTakenForARunningInstance)
{
    setModel(QStringLiteral("30"));
    handOver(QStringLiteral("00001"));
    const QString folder = platform::settings::programFolder();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    {
        platform::testing::FileModesBind bind;
        EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed[0].contains(folder) && informed[0] != startup::SecondInstanceText) << informed[0].toStdString();
    EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString());
}

// A program folder left open to other users: another user's lock file, which he holds, and his
// settings file are refused with their paths, not taken for a running copy nor read; the folder,
// the user's own, is closed to others.
TEST_F(EnrolStartTest, AnotherUsersLockOrSettingsFileIsRefusedByName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    setModel(QStringLiteral("30"));
    const QString folder = platform::settings::programFolder();
    const QString lock = folder + QStringLiteral("/Horaenrol.lock");
    const QString settings = folder + QStringLiteral("/Horalux.INI");
    const struct {
        QString his;
        QString told;
    } cases[] = {
        {lock, startup::LockOfAnotherUserText.arg(lock)},
        {settings, startup::ProgramFolderRefusedText.arg(
                       platform::settings::refusedText({platform::files::Refusal::Why::NotOwn, settings, 0}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.his.toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const int held = ::open(QFile::encodeName(c.his).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::fchown(held, platform::testing::OtherUserId, platform::testing::OtherUserId), 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        informed.clear();
        EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
        ::close(held);
        ASSERT_TRUE(QFile::remove(c.his));
        EXPECT_EQ(informed, QStringList{c.told});
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(platform::testing::fileMode(folder), 0700u);
    }
}

class EnrolStartBelowFolders : public EnrolStartTest,
                               public ::testing::WithParamInterface<platform::testing::FolderWay> {};

// An office user whose program folder, with his office's file in it, lies below folders he only
// passes through (the system's, which he may enter but not list), or that his own group may write
// (a umask of 002): the start runs to its window. A folder on the way that another user may change
// is refused by name before anything is read or made: the missing program folder stays missing.
TEST_P(EnrolStartBelowFolders, RunsWhereNoOtherUserCanChangeAFolderOnTheWay)
{
    const std::optional<platform::testing::Account> user = platform::testing::accountWithOwnGroup();
    if (::geteuid() != 0 || !user)
        GTEST_SKIP() << "only the superuser can act as a user with a group of his own";
    setModel(QStringLiteral("30"));
    QTemporaryDir root;
    const platform::testing::LaidOutWay way = platform::testing::layOut(root.path(), GetParam(), *user);
    ASSERT_FALSE(way.programFolder.isEmpty());
    if (way.refused.isEmpty()) {
        const QString data = way.programFolder + QStringLiteral("/Data");
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(dbPath(), data + QStringLiteral("/Horalux.db")));
        for (const QString &his : {way.programFolder, data, data + QStringLiteral("/Horalux.db")})
            ASSERT_EQ(::chown(QFile::encodeName(his).constData(), user->uid, user->group), 0);
    }

    const std::optional<QByteArray> told = platform::testing::runAs(*user, [&] {
        platform::testing::useProgramFolderOf(way);
        const bool running = enrolStart::run(hooks) == enrolStart::Result::Running;
        return (running ? QByteArray("running") : QByteArray("ended")) + '|' + informed.join(QLatin1Char('|')).toUtf8();
    });
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, way.refused.isEmpty()
                         ? QByteArray("running|")
                         : "ended|" + startup::ProgramFolderRefusedText
                                          .arg(platform::settings::refusedText(
                                              {platform::files::Refusal::Why::OpenToOthers, way.refused, 0}))
                                          .toUtf8());
    if (!way.refused.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(way.programFolder));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, EnrolStartBelowFolders, ::testing::ValuesIn(platform::testing::foldersOnTheWay()),
                         [](const auto &info) { return platform::testing::testName(info.param.name); });

TEST_F(EnrolStartTest, UnreachableDatabaseOffersTheServerDialogOnceAndWritesNoSettings)
{
    platform::settings::writeIni(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("nohost.invalid"));
    handOver(QStringLiteral("00001"));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(serverDialogs, 1);
    EXPECT_EQ(informed, QStringList {enrolStart::NoServerText});
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QString());
    EXPECT_EQ(modMain::ServerPort, QStringLiteral("7331"));
    EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString()) << "a failed start leaves no hand-over";
}

TEST_F(EnrolStartTest, AFileOfANewerProgramEndsTheStartWithBothVersionsAndIsNotWritten)
{
    db().execScript(QStringLiteral("PRAGMA user_version = %1").arg(platform::db::schemaVersion() + 1));
    db().close();
    const QByteArray before = platform::testing::fileBytes(dbPath());
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList {QStringLiteral("데이터 파일의 버전(%1)이 프로그램의 버전(%2)보다 새롭습니다. "
                                                    "프로그램을 새 버전으로 바꾸십시오.")
                                         .arg(platform::db::schemaVersion() + 1)
                                         .arg(platform::db::schemaVersion())});
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(platform::testing::fileBytes(dbPath()), before);
}

// A damaged file is told by Horaenrol's start in Horadesk's words, through the same open, with
// the backup to restore, and nothing is written into it.
TEST_F(EnrolStartTest, ADamagedFileIsToldWithTheBackupToRestoreAndIsNotWritten)
{
    const QString folder = modTstData::DefaultBackupFolder();
    QDir().mkpath(folder);
    db().close();
    modMain::DbPath = dbPath();
    ASSERT_TRUE(modMain::OpenDatabase());
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2026010100_MX.db")).ok);
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath(), QStringLiteral("TCode")));
    const QByteArray before = platform::testing::fileBytes(dbPath());
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList{modDamage::StartDamagedText.arg(
                            dbPath(), QDir::cleanPath(folder + QStringLiteral("2026010100_MX.db")))});
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(platform::testing::fileBytes(dbPath()), before);

    // Accepted, the same restore keeps the damaged file aside, and the start says so and goes on
    // (to the terminal model, which this file does not name).
    informed.clear();
    QStringList asked;
    hooks.askRestore = [&](const QString &text) { return asked << text, true; };
    startup::releaseInstanceLock();
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    ASSERT_EQ(asked.size(), 1);
    const QStringList kept =
        QDir(QFileInfo(dbPath()).absolutePath()).entryList({QStringLiteral("Horalux.db.손상-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(platform::testing::fileBytes(QFileInfo(dbPath()).absolutePath() + QLatin1Char('/') + kept.front()), before);
    ASSERT_EQ(informed.size(), 2);
    EXPECT_TRUE(informed.front().endsWith(kept.front() + QStringLiteral("(으)로 옮겨 두었습니다.")))
        << informed.front().toStdString();
    EXPECT_EQ(informed.mid(1), QStringList{enrolStart::NoModelText});
}

// A suspicion Horaenrol's start clears by the whole check is told there once, as Horadesk's start
// tells it.
TEST_F(EnrolStartTest, ASuspicionTheStartClearsIsToldOnce)
{
    db().close();
    modMain::DbPath = dbPath();
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("사용자 가져오기")));
    const QString when = platform::db::suspectWrite(dbPath()).when;
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    ASSERT_EQ(informed.size(), 2) << informed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(informed.front().startsWith(modDamage::ClearedSuspicionText.arg(when, QStringLiteral("사용자 가져오기"))))
        << informed.front().toStdString();
    EXPECT_EQ(informed.mid(1), QStringList{enrolStart::NoModelText});

    informed.clear();
    startup::releaseInstanceLock();
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList{enrolStart::NoModelText});
}

// Horaenrol takes its database as Horadesk does: from the confirmed server name, never from a
// name changed at a login window and not confirmed, nor from one that holds a path (a file
// planted in the folder it names through /mnt/.. stays closed).
TEST_F(EnrolStartTest, TheDatabaseFollowsTheConfirmedNameOnly)
{
    setModel(QStringLiteral("30"));
    const QString planted = homePath() + QStringLiteral("/planted/Hora-050101/Horalux.db");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
    ASSERT_TRUE(QFile::copy(dbPath(), planted));
    const QString pathName = QStringLiteral("..") + homePath() + QStringLiteral("/planted");
    const struct {
        const char *what;
        platform::settings::KeyValues keys;
        bool opens;
    } cases[] = {
        {"unconfirmed name",
         {{QStringLiteral("S_Name"), QStringLiteral("fileserver")},
          {modError::ConfirmedNameKey, QStringLiteral("127.0.0.1")},
          {modError::ConfirmedPortKey, QStringLiteral("7331")}},
         true},
        {"a path in an earlier build's file", {{QStringLiteral("S_Name"), pathName}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        informed.clear();
        QFile::remove(platform::settings::iniPath());
        platform::settings::IniFile().write(QStringLiteral("SERVER"), c.keys);
        EXPECT_EQ(enrolStart::run(hooks), c.opens ? enrolStart::Result::Running : enrolStart::Result::Ended);
        EXPECT_EQ(modMain::DbPath, c.opens ? dbPath() : QString());
        EXPECT_EQ(informed, c.opens ? QStringList() : QStringList {enrolStart::NoServerText});
    }
    EXPECT_EQ(logins, 1) << "only the confirmed server's file reached the login";
}

// The confirmed server is gone and the start's 서버설정 names this PC: its file opens for this start,
// and only a login typed there by one of its all-rights administrators confirms the name; a lower
// one ends the start and leaves the confirmed address, and a hand-over is not taken there.
TEST_F(EnrolStartTest, ACorrectedNameIsConfirmedByAnAllRightsLoginAtItsDatabase)
{
    setModel(QStringLiteral("30"));
    addAdministrator(QStringLiteral("950"), QStringLiteral("1234"), QStringLiteral("인사"), QStringLiteral("E05002"));
    const QString gone = QStringLiteral("fileserver-not-here");
    hooks.serverDialog = [this] {
        ++serverDialogs;
        modMain::ServerName = QStringLiteral("127.0.0.1");
        modError::SaveServerSettings();
        startup::ResolveDatabasePath();
    };
    const struct {
        const char *login;
        enrolStart::Result result;
        QStringList told;
        QString confirmed;
    } cases[] = {
        {"950", enrolStart::Result::Ended,
         {startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone),
          startup::LowerLoginAtCorrectedText.arg(QStringLiteral("127.0.0.1"), gone)},
         gone},
        {"900", enrolStart::Result::Running, {startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone)},
         QStringLiteral("127.0.0.1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        desktest::clearLogin();
        informed.clear();
        platform::settings::IniFile().write(QStringLiteral("SERVER"), {{QStringLiteral("S_Name"), gone},
                                                                       {modError::ConfirmedNameKey, gone},
                                                                       {modError::ConfirmedPortKey, QStringLiteral("7331")}});
        handOver(QStringLiteral("00001"));
        handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("900"));
        handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("1234"));
        const int before = logins;
        hooks.login = [this, id = QLatin1String(c.login)] {
            ++logins;
            modEnrolLogin::Login(QStringLiteral("00001"), id, QStringLiteral("1234"));
        };
        EXPECT_EQ(enrolStart::run(hooks), c.result);
        EXPECT_EQ(logins, before + 1) << "the login window, not the hand-over";
        EXPECT_EQ(informed, c.told);
        EXPECT_EQ(modError::ConfirmedServerAddress(), (modError::ServerAddress{c.confirmed, QStringLiteral("7331")}));
        EXPECT_EQ(opened.size(), c.result == enrolStart::Result::Running ? 1u : 0u);
    }

    // Another office's file placed there, with an all-rights row of its own: refused as Horadesk does.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    desktest::clearLogin();
    informed.clear();
    const QString path = modMain::LocalDatabasePath();
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".office")));
    {
        platform::db::Connection planted;
        platform::db::openDatabase(planted, path, 5);
        planted.exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate) "
                                    "values('00001', '900', 'x', ?1, 'E05001', '2020-01-01')"),
                     {modHyDroc::EncodeText(QStringLiteral("1234"), modHyDroc::PasswordKey)});
    }
    platform::settings::IniFile().write(QStringLiteral("SERVER"), {{QStringLiteral("S_Name"), gone},
                                                                   {modError::ConfirmedNameKey, gone},
                                                                   {modError::ConfirmedPortKey, QStringLiteral("7331")}});
    const int before = logins;
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList{startup::ForeignDatabaseText.arg(QStringLiteral("127.0.0.1"), gone)});
    EXPECT_EQ(logins, before);
    EXPECT_EQ(modError::ConfirmedServerAddress().name, gone);
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".office"), path));
}

// An all-rights row an earlier import made, where no other all-rights login remained at the upgrade:
// handed over with its old password, it chooses a new one before any window opens (Horadesk's saved
// login takes it, and once he is taken over the Portico server, which holds the old one, is to hear
// of it); an abandoned choice opens nothing.
TEST_F(EnrolStartTest, AHandedOverOldPasswordChoosesANewOneFirst)
{
    setModel(QStringLiteral("5001"));
    QStringList carried;
    modServerCarry::SetCarrier([&carried](const QString &empId, const QString &previous) {
        carried << empId + u'/' + previous + u'/' + modMain::UserId + u'/' + modMain::UserPwd;
    });
    const auto carrier = qScopeGuard([] { modServerCarry::SetCarrier({}); });
    db().exec(QStringLiteral("update TMaster set isview = 0 where empid = '900'"));
    db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, regid) "
                             "values('00001', '2001', '가져옴', ?1, 'E05001', '2020-01-01', '2001')"),
              {modHyDroc::EncodeText(QStringLiteral("4321"), modHyDroc::PasswordKey)});
    platform::testing::makeOldVersion(db(), 5);
    for (const bool chooses : {false, true}) {
        SCOPED_TRACE(chooses);
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        desktest::clearLogin();
        opened.clear();
        handOver(QStringLiteral("00001"));
        handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("2001"));
        handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("4321"));
        QStringList asked;
        hooks.choosePassword = [&](const QString &empId, const QString &old) -> std::optional<QString> {
            asked << empId + QLatin1Char('/') + old;
            EXPECT_TRUE(opened.empty());
            if (!chooses)
                return std::nullopt;
            EXPECT_TRUE(modLogin::ChooseFirstPassword(modMain::DbConn(), empId, old, QStringLiteral("5678")));
            return QStringLiteral("5678");
        };
        const int before = logins;
        EXPECT_EQ(enrolStart::run(hooks), chooses ? enrolStart::Result::Running : enrolStart::Result::Ended);
        EXPECT_EQ(asked, QStringList{QStringLiteral("2001/4321")});
        EXPECT_EQ(logins, before);
        EXPECT_EQ(opened.size(), chooses ? 1u : 0u);
    }
    EXPECT_EQ(modMain::UserId, QStringLiteral("2001"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("5678"));
    EXPECT_EQ(handOverStore.value(QStringLiteral("LogPW")), QStringLiteral("5678"));
    EXPECT_EQ(carried, QStringList{QStringLiteral("2001/4321/2001/5678")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid='2001'")), 1) << "waits for the server";
    EXPECT_EQ(modEnrolLogin::Check(QStringLiteral("2001"), QStringLiteral("4321")).outcome, modLogin::Outcome::WrongPassword);
    EXPECT_TRUE(informed.isEmpty()) << informed.join(u'|').toStdString();

    // A saved login that cannot take the new password is told, as after 암호 변경; the start goes on.
    db().exec(QStringLiteral("update TMaster set empcd = ?1, choosecd = ?2 where empid = '2001'"),
              {modTransper_Att::AwaitingPasswordCode(), modHyDroc::EncodeText(QStringLiteral("4321"), modHyDroc::PasswordKey)});
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    desktest::clearLogin();
    handOver(QStringLiteral("00001"));
    handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("2001"));
    handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("4321"));
    const QString folder = QFileInfo(handOverStore.path()).absolutePath();
    hooks.choosePassword = [&](const QString &empId, const QString &old) -> std::optional<QString> {
        // A file stands where the per-user store's folder belongs.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        EXPECT_TRUE(modLogin::ChooseFirstPassword(modMain::DbConn(), empId, old, QStringLiteral("5678")));
        return QStringLiteral("5678");
    };
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    QFile::remove(folder);
    EXPECT_EQ(informed, QStringList{modPwdChg::StoreFailedText});
}

TEST(EnrolDispatch, FamilyOfModelCode)
{
    const std::pair<const char *, Family> cases[] = {
        {"10", Family::Scanner}, {"1001", Family::Scanner}, {"30", Family::Model30}, {"3099", Family::Model30},
        {"71", Family::Model30}, {"50", Family::Model50},  {"11", Family::None},     {"40", Family::None},
        {"72", Family::None},    {"20", Family::None}};
    for (const auto &[code, family] : cases)
        EXPECT_EQ(enrolStart::FamilyOf(QString::fromLatin1(code)), family) << code;
    EXPECT_THROW(enrolStart::FamilyOf(QStringLiteral("AB")), std::invalid_argument);
}

} // namespace
