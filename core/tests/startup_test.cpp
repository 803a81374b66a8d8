// The start sequence with its dialogs replaced: one instance, settings repaired, database
// missing or unreachable, first run, login, main window.
#include "core/modAddComp.h"
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modTransper_Att.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "core/startup.h"
#include "core/tests/core_fixture.h"
#include "core/ui/frmSystem.h"
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/settings/settings.h"
#include "platform/testing/oldschema.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::settings::IniFile;

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        coretest::resetProgramValues();
        hooks.inform = [this](const QString &text) { messages << text; };
        hooks.serverDialog = [this] { ++serverDialogs; };
        hooks.firstRun = [this] {
            ++firstRuns;
            modAddComp::Input in{QStringLiteral("00001"), QStringLiteral("본사"), 25, true, QStringLiteral("1000"),
                                 QStringLiteral("1234")};
            modAddComp::Save(in, QStringLiteral("30"));
            return true;
        };
        hooks.login = [this] {
            ++logins;
            modMain::UserId = QStringLiteral("1000");
        };
        hooks.openMainWindow = [this] { ++mainWindows; };
    }
    void TearDown() override
    {
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        coretest::resetProgramValues();
    }

    QString ini(const QString &section, const QString &key) { return IniFile().read(section, key); }

    // The program ended; its next start finds name confirmed (port 7331) and saved as the server.
    void startAgainConfirmedAt(const QString &name)
    {
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        coretest::resetProgramValues();
        IniFile().write(QStringLiteral("SERVER"), {{QStringLiteral("S_Name"), name},
                                                   {modError::ConfirmedNameKey, name},
                                                   {modError::ConfirmedPortKey, QStringLiteral("7331")}});
    }

    // A start while another PC holds the local file (its upgrade, its repair of the schema, its
    // work) ends with that cause, told, never with the server dialog or the login. hold(file, other)
    // makes that PC's hold; the start's busy time-out is a second.
    void expectEndedByAnotherPc(const std::function<void(const QString &file, platform::db::Connection &other)> &hold,
                                const QString &told = UpgradeElsewhereText)
    {
        const QString file = modMain::LocalDatabasePath();
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_EQ(modError::WriteIni(QStringLiteral("SERVER"), QStringLiteral("S_Time"), QStringLiteral("1")), 0);
        platform::db::Connection upgrading;
        hold(file, upgrading);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
        EXPECT_EQ(messages, QStringList{told});
        EXPECT_EQ(serverDialogs, 0);
        EXPECT_EQ(logins, 0);
    }
    inline static const QString UpgradeElsewhereText =
        QStringLiteral("다른 PC에서 데이터 파일을 새 버전으로 바꾸고 있습니다. 잠시 기다린 후 프로그램을 다시 실행 하십시오.");

    platform::testing::TempHome home;
    startup::Hooks hooks;
    QStringList messages;
    int serverDialogs = 0, firstRuns = 0, logins = 0, mainWindows = 0;
};

TEST_F(Startup, FreshMachineCreatesTheDatabaseRunsFirstRunLoginAndMainWindow)
{
    EXPECT_EQ(startup::run(hooks), startup::Result::Running);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ini(QStringLiteral("SERVER"), QStringLiteral("S_Name")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QStringLiteral("7331"));
    EXPECT_EQ(ini(QStringLiteral("SERVER"), QStringLiteral("S_Time")), QStringLiteral("5"));
    EXPECT_EQ(modMain::DbPath, home.file(QStringLiteral("Data/Horalux.db")));
    EXPECT_TRUE(QFile::exists(modMain::DbPath));
    EXPECT_EQ((std::tuple{serverDialogs, firstRuns, logins, mainWindows}), (std::tuple{0, 1, 1, 1}));
    EXPECT_EQ(modMain::DeviceCode, QStringLiteral("30"));
    EXPECT_EQ(modMain::Today, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(modMain::LoginTime.time().msec(), 0);

    // The next start finds the workplace and skips the set-up.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    EXPECT_EQ(startup::run(hooks), startup::Result::Running);
    EXPECT_EQ(firstRuns, 1);
}

TEST_F(Startup, AnUnreadableModelCodeIsReportedAndTheLoginFollows)
{
    QStringList errors;
    hooks.showError = [&](const platform::db::DbError &e) { errors << e.message(); };
    hooks.firstRun = [this] {
        ++firstRuns;
        modMain::DbConn().exec(QStringLiteral("insert into TLOffice(code, name, paydate) values('00001','본사',0)"));
        modMain::DbConn().exec(QStringLiteral("drop table TInitLoad"));
        return true;
    };
    EXPECT_EQ(startup::run(hooks), startup::Result::Running);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(modMain::DeviceCode.isEmpty());
    EXPECT_EQ((std::tuple{logins, mainWindows}), (std::tuple{1, 1}));
    EXPECT_TRUE(messages.isEmpty()) << "the start goes on without the message that ends it";
}

// What the start says of a folder or file of the program folder it does not use as it stands.
QString refusedInFolder(platform::files::Refusal::Why why, const QString &path)
{
    return startup::ProgramFolderRefusedText.arg(platform::settings::refusedText({why, path, 0}));
}

// Another holder of the instance lock, as a running program holds it.
int holdLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(Startup, SecondInstanceIsRefused)
{
    const QString lockPath = platform::settings::programPath(QStringLiteral("Horadesk.lock"));
    ASSERT_TRUE(startup::checkSingleInstance().held);
    EXPECT_EQ(holdLock(lockPath), -1) << "the lock is held for the life of the process";
    startup::releaseInstanceLock();

    const int other = holdLock(lockPath);   // another Horadesk holds it now
    ASSERT_GE(other, 0);
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ(messages, QStringList{startup::SecondInstanceText});
    EXPECT_EQ(logins + serverDialogs, 0);
    EXPECT_TRUE(modMain::ServerName.isEmpty()) << "nothing else happens";
    ::close(other);
}

// Another process holds the lock: a real second start, refused as today; once that process has
// ended, without a word about its lock, the next start runs.
TEST_F(Startup, ASecondProcessIsTheRunningInstance)
{
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const QString lockPath = platform::settings::programPath(QStringLiteral("Horadesk.lock"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char ok = holdLock(lockPath) >= 0 ? 'y' : 'n';
        char wait = 0;
        if (::write(ready[1], &ok, 1) == 1)
            (void)!::read(done[0], &wait, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(startup::checkSingleInstance().refusal, startup::SecondInstanceText);
    ::write(done[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(startup::checkSingleInstance().held);
    startup::releaseInstanceLock();
}

// Nothing runs, and the lock file's name holds something left behind: a file the start takes
// over whatever it holds, or, for a folder, a message that names it.
TEST_F(Startup, ALockFileLeftBehindIsTakenOverOrNamed)
{
    const QString lockPath = platform::settings::programPath(QStringLiteral("Horadesk.lock"));
    const QByteArray name = QFile::encodeName(lockPath);
    const auto write = [&](const QByteArray &content, QFile::Permissions modes) {
        QFile f(lockPath);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size() && f.setPermissions(modes);
    };
    const QFile::Permissions ownerRw = QFile::ReadOwner | QFile::WriteOwner;
    // A file of the user's that a link left at the lock's name points to is never written.
    const QString ours = platform::settings::programPath(QStringLiteral("ours.txt"));
    const QByteArray kept("the user's own file\n");
    {
        QFile f(ours);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(kept) == kept.size());
    }
    const std::vector<std::pair<const char *, std::function<bool()>>> leftovers{
        {"empty", [&] { return write(QByteArray(), ownerRw); }},
        {"another host's dead process", [&] { return write("4242\nHoradesk\nother-host\n", ownerRw); }},
        {"unreadable", [&] { return write("1\n", {}); }},
        {"dangling link", [&] { return ::symlink("/nonexistent/Horadesk.lock", name.constData()) == 0; }},
        {"link to a file of the user's",
         [&] { return ::symlink(QFile::encodeName(ours).constData(), name.constData()) == 0; }},
    };
    for (const auto &[what, leave] : leftovers) {
        SCOPED_TRACE(what);
        ::unlink(name.constData());
        ASSERT_TRUE(leave());
        platform::testing::FileModesBind modes;
        const startup::InstanceCheck check = startup::checkSingleInstance();
        EXPECT_TRUE(check.held) << check.refusal.toStdString();
        EXPECT_EQ(holdLock(lockPath), -1) << "the lock taken over is the one the name names";
        startup::releaseInstanceLock();
        EXPECT_EQ(platform::testing::fileBytes(ours), kept);
    }

    ::unlink(name.constData());
    ASSERT_TRUE(QDir().mkpath(lockPath));
    const startup::InstanceCheck folder = startup::checkSingleInstance();
    EXPECT_FALSE(folder.held);
    EXPECT_EQ(folder.refusal, startup::LockIsFolderText.arg(lockPath));
    QDir().rmdir(lockPath);
}

// A program folder left open to other users (by an earlier build or by hand), and what another
// local user may have left in it meanwhile: his link in place of Data/, BACKUP/, Files/ or
// LogFile/ (to a folder of the office user's), his own folder there, his settings file, his
// database or its journal in the office's Data/, his lock file (held by him). The start closes the
// folder (it is the user's) and refuses each by name before anything in it is read: nothing of his
// is opened, nothing goes into his folder, and nothing is listed or tightened through his link.
// With nothing of his there, the start runs in the folder it closed.
TEST_F(Startup, WhatAnotherUserLeftInAnOpenProgramFolderIsRefusedByName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    using platform::files::Refusal;
    using platform::testing::OtherUserId;
    const QString folder = platform::settings::programFolder();
    const auto at = [&](const char *relative) { return folder + QLatin1Char('/') + QLatin1String(relative); };
    QTemporaryDir hisFolder;
    const QByteArray his = QFile::encodeName(hisFolder.path());
    ASSERT_EQ(::chown(his.constData(), OtherUserId, OtherUserId), 0);
    // His own file at path, made by him.
    const auto hisFile = [](const QString &path) {
        return platform::testing::asOtherUser([name = QFile::encodeName(path)] {
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
            const bool ok = fd >= 0 && ::write(fd, "[LOGID]\r\nV_Vers=7779\r\n", 23) == 23;
            return ::close(fd) == 0 && ok;
        });
    };
    const auto openData = [&] {
        return QDir().mkpath(at("Data")) && ::chmod(QFile::encodeName(at("Data")).constData(), 0777) == 0;
    };
    // A folder of the office user's elsewhere, with a file other users may read.
    QTemporaryDir mineFolder;
    const QString mine = mineFolder.filePath(QStringLiteral("kept.db"));
    QFile(mine).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mineFolder.path()).constData(), 0755), 0);
    int heldByHim = -1;
    struct Case {
        std::string what;
        std::function<bool()> leave;
        QString told;
    };
    std::vector<Case> cases{
        {"his link in place of Data/",
         [&] {
             return platform::testing::asOtherUser(
                 [data = QFile::encodeName(at("Data")), &his] { return ::symlink(his.constData(), data.constData()) == 0; });
         },
         refusedInFolder(Refusal::Why::Link, at("Data"))},
        {"his own Data/",
         [&] {
             return platform::testing::asOtherUser(
                 [data = QFile::encodeName(at("Data"))] { return ::mkdir(data.constData(), 0777) == 0; });
         },
         refusedInFolder(Refusal::Why::NotOwn, at("Data"))},
        {"his settings file", [&] { return hisFile(at("Horalux.INI")); },
         refusedInFolder(Refusal::Why::NotOwn, at("Horalux.INI"))},
        {"his database in the office's Data/", [&] { return openData() && hisFile(at("Data/Horalux.db")); },
         refusedInFolder(Refusal::Why::NotOwn, at("Data/Horalux.db"))},
        {"his journal beside the office's database",
         [&] { return openData() && hisFile(at("Data/Horalux.db-journal")); },
         refusedInFolder(Refusal::Why::NotOwn, at("Data/Horalux.db-journal"))},
        {"his lock file, held",
         [&] {
             heldByHim = hisFile(at("Horadesk.lock")) ? holdLock(at("Horadesk.lock")) : -1;
             return heldByHim >= 0;
         },
         startup::LockOfAnotherUserText.arg(at("Horadesk.lock"))},
        {"nothing of his", [] { return true; }, QString()},
    };
    // The programs' other folders: his link there, leading to the office user's folder, and his
    // own folder there.
    for (const char *name : {"BACKUP", "Files", "LogFile"}) {
        const QByteArray place = QFile::encodeName(at(name));
        cases.push_back({std::string("his link in place of ") + name + '/',
                         [place, to = QFile::encodeName(mineFolder.path())] {
                             return platform::testing::asOtherUser(
                                 [&] { return ::symlink(to.constData(), place.constData()) == 0; });
                         },
                         refusedInFolder(Refusal::Why::Link, at(name))});
        cases.push_back({std::string("his own ") + name + '/',
                         [place] {
                             return platform::testing::asOtherUser([&] { return ::mkdir(place.constData(), 0777) == 0; });
                         },
                         refusedInFolder(Refusal::Why::NotOwn, at(name))});
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        coretest::resetProgramValues();
        messages.clear();
        logins = 0;
        for (const char *left : {"Data", "BACKUP", "Files", "LogFile", "Horalux.INI", "Horadesk.lock"}) {
            if (QFileInfo(at(left)).isDir() && !QFileInfo(at(left)).isSymLink())
                QDir(at(left)).removeRecursively();
            else
                QFile::remove(at(left));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        ASSERT_TRUE(c.leave());

        const startup::Result result = startup::run(hooks);
        if (heldByHim >= 0)
            ::close(heldByHim);
        heldByHim = -1;
        EXPECT_EQ(platform::testing::fileMode(folder), 0700u) << "the user's own folder is closed";
        EXPECT_TRUE(QDir(hisFolder.path()).isEmpty()) << "nothing goes into his folder";
        EXPECT_EQ(platform::testing::fileMode(mine), 0644u) << "nothing is tightened through his link";
        EXPECT_EQ(QDir(mineFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("kept.db")});
        if (c.told.isEmpty()) {
            EXPECT_EQ(result, startup::Result::Running);
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(modMain::DbPath, at("Data/Horalux.db"));
        } else {
            EXPECT_EQ(result, startup::Result::Ended);
            EXPECT_EQ(messages, QStringList{c.told});
            EXPECT_EQ(logins, 0);
        }
    }
}

class StartBelowFolders : public Startup, public ::testing::WithParamInterface<platform::testing::FolderWay> {};

// An office user whose program folder lies below folders he only passes through (the system's,
// which he may enter but not list, as a machine's /home), or that his own group may write (a
// umask of 002): the start runs there. A folder on the way that another user may change is
// refused by name before anything is read or made: the missing program folder stays missing.
TEST_P(StartBelowFolders, RunsWhereNoOtherUserCanChangeAFolderOnTheWay)
{
    const std::optional<platform::testing::Account> user = platform::testing::accountWithOwnGroup();
    if (::geteuid() != 0 || !user)
        GTEST_SKIP() << "only the superuser can act as a user with a group of his own";
    QTemporaryDir root;
    const platform::testing::LaidOutWay way = platform::testing::layOut(root.path(), GetParam(), *user);
    ASSERT_FALSE(way.programFolder.isEmpty());

    const std::optional<QByteArray> told = platform::testing::runAs(*user, [&] {
        platform::testing::useProgramFolderOf(way);
        const bool running = startup::run(hooks) == startup::Result::Running;
        return (running ? QByteArray("running") : QByteArray("ended")) + '|' + messages.join(QLatin1Char('|')).toUtf8();
    });
    ASSERT_TRUE(told);
    if (way.refused.isEmpty()) {
        EXPECT_EQ(*told, QByteArray("running|"));
        EXPECT_TRUE(QFileInfo::exists(way.programFolder + QStringLiteral("/Data/Horalux.db")));
    } else {
        EXPECT_EQ(*told, "ended|" + refusedInFolder(platform::files::Refusal::Why::OpenToOthers, way.refused).toUtf8());
        EXPECT_FALSE(QFileInfo::exists(way.programFolder));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StartBelowFolders, ::testing::ValuesIn(platform::testing::foldersOnTheWay()),
                         [](const auto &info) { return platform::testing::testName(info.param.name); });

// The start's tightening of what earlier builds left open goes through no link: one at the name of
// a programs' own folder, at a file's name in one, or at the name of the backup folder the
// settings name leaves the office user's folder it leads to, and every file there, as it was.
TEST_F(Startup, TheTighteningFollowsNoLink)
{
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath(QStringLiteral("2025010100_MX.db"));
    QFile(kept).open(QIODevice::WriteOnly);
    const auto linkTo = [](const QString &target, const QString &link) {
        return QDir().mkpath(QFileInfo(link).absolutePath())
               && ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
    };
    const auto at = [](const char *relative) { return platform::settings::programPath(QLatin1String(relative)); };
    const QString chosen = home.file(QStringLiteral("chosen"));
    const struct {
        const char *what;
        std::function<bool()> leave;
    } cases[] = {
        {"a link at Data/", [&] { return linkTo(elsewhere.path(), at("Data")); }},
        {"a link at BACKUP/", [&] { return linkTo(elsewhere.path(), at("BACKUP")); }},
        {"a link at Files/", [&] { return linkTo(elsewhere.path(), at("Files")); }},
        {"a link at LogFile/", [&] { return linkTo(elsewhere.path(), at("LogFile")); }},
        {"a link at a file in BACKUP/", [&] { return linkTo(kept, at("BACKUP/2025010100_MX.db")); }},
        {"a link at the chosen backup folder",
         [&] { return linkTo(elsewhere.path(), chosen) && modTstData::SetBackupFolder(chosen).isEmpty(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *left : {"Data", "BACKUP", "Files", "LogFile"})
            QFile::remove(at(left)) || QDir(at(left)).removeRecursively();
        QFile::remove(chosen);
        ASSERT_EQ(modTstData::SetBackupFolder(QString()), QString());
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0644), 0);
        ASSERT_TRUE(c.leave());

        startup::TightenPersonalFiles();
        EXPECT_EQ(platform::testing::fileMode(kept), 0644u);
        EXPECT_EQ(platform::testing::fileMode(elsewhere.path()), 0755u);
    }
}

// The start's sweep, in every folder it visits: a person's hidden files that only look like
// temporary names stay whatever they hold, and what the programs' killed writes left goes. An
// earlier build's database copy is taken for the programs' own in their folders only; a backup
// folder the settings name may hold anything of the user's.
TEST_F(Startup, TheSweepTakesOnlyWhatTheProgramsLeftInEachFolder)
{
    const QString chosen = home.file(QStringLiteral("내 백업"));
    ASSERT_EQ(modTstData::SetBackupFolder(chosen), QString());
    struct Folder {
        QString path;
        bool programsOwn;
    };
    std::vector<Folder> folders{{platform::settings::programFolder(), true}, {chosen, false}};
    for (const char *name : {"Data", "BACKUP", "Files", "LogFile"})
        folders.push_back({platform::settings::programPath(QLatin1String(name)), true});
    const QByteArray database = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
    const struct {
        const char *name;
        QByteArray bytes;
        bool goesFromProgramsFolders, goesFromChosenFolder;
    } shapes[] = {
        {".profile.~abcdef", "export LANG=ko_KR.UTF-8\n", false, false},
        {".notes.txt.~backup.txt", "memo\n", false, false},
        {".notes.db.~backup.db", "not a database\n", false, false},
        // A database of the person's own under the earlier shape, named for no ".db" file.
        {".places.sqlite.~Ab12Cd.sqlite", database, false, false},
        {".places.sqlite.~Ab12Cd.sqlite-journal", "journal", false, false},
        {".zshrc.backup", "bindkey -e\n", false, false},
        {".2026051200_MH.db.~hx-Ab12Cd34Ef.db", database, true, true},
        {".2026051200_MH.db.~hx-Ab12Cd34Ef.db-journal", "journal", true, true},
        {".근무기록.xlsx.~hx-Ab12Cd34Ef.xlsx", "PK", true, true},
        {".2026051200_MX.db.~Ab12Cd.db", database, true, false},
        {".2026051200_MX.db.~Ab12Cd.db-journal", "journal", true, false},
    };
    for (const Folder &folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder.path));
        for (const auto &shape : shapes) {
            QFile f(folder.path + QLatin1Char('/') + QString::fromUtf8(shape.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(shape.bytes) == shape.bytes.size());
        }
    }

    startup::RemoveLeftovers();

    for (const Folder &folder : folders)
        for (const auto &shape : shapes) {
            const QString path = folder.path + QLatin1Char('/') + QString::fromUtf8(shape.name);
            const bool goes = folder.programsOwn ? shape.goesFromProgramsFolders : shape.goesFromChosenFolder;
            EXPECT_EQ(QFileInfo::exists(path), !goes) << path.toStdString();
        }
}

// Nothing runs, but the program folder cannot take the lock file: the message names the folder and
// the cause instead of a running instance.
TEST_F(Startup, AProgramFolderThatCannotBeWrittenIsNamedNotTakenForARunningInstance)
{
    const QString folder = platform::settings::programFolder();
    {
        // Read-only (for root too, while the override is dropped).
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
        platform::testing::FileModesBind bind;
        EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(folder) && messages[0].contains(QStringLiteral("권한"))) << messages[0].toStdString();
    EXPECT_EQ(logins, 0);

    // A full disk.
    messages.clear();
    platform::testing::SmallDisk disk(folder, 16 << 10);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    disk.fill();
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    disk.unmount();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(folder) && messages[0].contains(QStringLiteral("디스크 공간"))) << messages[0].toStdString();
    EXPECT_EQ(logins, 0);
}

// A program folder named relative to where the program started is that folder for the whole run:
// the local database is made in it, not looked for on a server.
TEST_F(Startup, ARelativeProgramFolderIsTakenFromWhereTheProgramStarted)
{
    const QString started = home.file(QStringLiteral("start"));
    ASSERT_TRUE(QDir().mkpath(started));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started));
    qputenv("HORALUX_HOME", "office/../office/home");
    const startup::Result result = startup::run(hooks);
    QDir::setCurrent(before);
    EXPECT_EQ(result, startup::Result::Running);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(modMain::DbPath, started + QStringLiteral("/office/home/Data/Horalux.db"));
    EXPECT_TRUE(QFile::exists(modMain::DbPath));
    EXPECT_EQ(platform::settings::programFolder(), started + QStringLiteral("/office/home"));
}

TEST_F(Startup, SettingsAreRepaired)
{
    IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("abc"));
    IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Time"), QStringLiteral("0"));
    IniFile().write(QStringLiteral("Alias"), QStringLiteral("Alias2"), QStringLiteral("휴일"));
    IniFile().write(QStringLiteral("Alias"), QStringLiteral("Alias0"), QString());
    EXPECT_EQ(startup::run(hooks), startup::Result::Running);
    EXPECT_EQ(ini(QStringLiteral("SERVER"), QStringLiteral("S_Name")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QStringLiteral("7331"));
    EXPECT_EQ(ini(QStringLiteral("SERVER"), QStringLiteral("S_Time")), QStringLiteral("0")) << "0 is numeric";
    EXPECT_EQ(modMain::AliasHoliday, QStringLiteral("휴일"));
    EXPECT_EQ(modMain::AliasOvertime, QStringLiteral("잔업"));
    EXPECT_EQ(modMain::AliasHolidayOvertime, QStringLiteral("휴잔"));
    EXPECT_EQ(modMain::AliasNight, QStringLiteral("심야"));
}

TEST_F(Startup, UnreachableServerShowsTheDialogOnceThenTheErrorNumber)
{
    IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("fileserver-not-here"));
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ(modMain::DbPath, QStringLiteral("/mnt/fileserver-not-here/Hora-050101/Horalux.db"));
    EXPECT_EQ(serverDialogs, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("서버에 접근할 수 없습니다. 서버를 확인 하십시오.[14]")});
    EXPECT_FALSE(QDir(QStringLiteral("/mnt/fileserver-not-here")).exists()) << "a share path is never created";
    EXPECT_EQ(logins, 0);
    // What a restore shows of it names the file in Korean words, not the engine's.
    EXPECT_EQ(modMain::LastOpenErrorMessage(), platform::db::resultText(14) + QStringLiteral(": ") + modMain::DbPath);
    EXPECT_FALSE(modMain::LastOpenErrorMessage().contains(QStringLiteral("unable")));
}

// The confirmed server is gone and the start's 서버설정 names another: its file is opened for this
// start only when it is there (no new file, so no new administrators, comes of a name typed) ...
TEST_F(Startup, ACorrectedNameMakesNoNewDatabase)
{
    IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("fileserver-not-here"));
    hooks.serverDialog = [this] {
        ++serverDialogs;
        modMain::ServerName = QStringLiteral("localhost");
        modError::SaveServerSettings();
        startup::ResolveDatabasePath();
    };
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ(serverDialogs, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("서버에 접근할 수 없습니다. 서버를 확인 하십시오.[14]")});
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Data/Horalux.db"))));
    EXPECT_EQ(modError::ConfirmedServerAddress().name, QStringLiteral("fileserver-not-here"));
}

// ... and the login there settles it: an all-rights administrator of that file confirms the name
// (the next start opens it at once); a lower administrator's login, or none, leaves the confirmed
// address as it was, and the start ends. A name holding a path opens nothing.
TEST_F(Startup, ACorrectedNameIsConfirmedByAnAllRightsLoginAtItsDatabase)
{
    ASSERT_EQ(startup::run(hooks), startup::Result::Running);   // this PC's file, administrator 1000
    modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QStringLiteral("2000"), QStringLiteral("인사"),
                                         QStringLiteral("E05002"), QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    const QString gone = QStringLiteral("fileserver-not-here");
    const struct {
        const char *typed;    // in the start's 서버설정
        const char *login;    // empty: cancelled
        startup::Result result;
        QStringList told;
        QString confirmed;
    } cases[] = {
        {"127.0.0.1", "2000", startup::Result::Ended,
         {startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone),
          startup::LowerLoginAtCorrectedText.arg(QStringLiteral("127.0.0.1"), gone)},
         gone},
        {"127.0.0.1", "", startup::Result::Ended, {startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone)},
         gone},
        {"../tmp", "1000", startup::Result::Ended, {QStringLiteral("서버에 접근할 수 없습니다. 서버를 확인 하십시오.[14]")},
         gone},
        {"127.0.0.1", "1000", startup::Result::Running,
         {startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone)}, QStringLiteral("127.0.0.1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.login);
        startAgainConfirmedAt(gone);
        hooks.serverDialog = [this, typed = QLatin1String(c.typed)] {
            ++serverDialogs;
            modMain::ServerName = typed;
            modError::SaveServerSettings();
            startup::ResolveDatabasePath();
        };
        hooks.login = [this, id = QLatin1String(c.login)] {
            ++logins;
            if (!id.isEmpty())
                modLogin::Login(QStringLiteral("00001"), id, QStringLiteral("1234"));
        };
        messages.clear();
        EXPECT_EQ(startup::run(hooks), c.result);
        EXPECT_EQ(messages, c.told);
        EXPECT_EQ(modError::ConfirmedServerAddress(), (modError::ServerAddress{c.confirmed, QStringLiteral("7331")}));
    }
    EXPECT_EQ(modMain::DbPath, modMain::LocalDatabasePath());
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    const int dialogs = serverDialogs;
    EXPECT_EQ(startup::run(hooks), startup::Result::Running);
    EXPECT_EQ(serverDialogs, dialogs) << "the confirmed name opens at the next start";
}

// The start's own 서버설정 saved with a corrected name: the start opens that name's file for this
// start and says so, and that is the one message; the dialog does not first say that the confirmed
// address stays in use. Opened from the login window, the same save says that it waits.
TEST_F(Startup, TheStartsServerDialogSavedWithACorrectedNameGivesOneTrueMessage)
{
    ASSERT_EQ(startup::run(hooks), startup::Result::Running);   // this PC's file, administrator 1000
    const QString gone = QStringLiteral("fileserver-not-here");
    platform::ui::ScriptedPrompterGuard prompts;
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "the start's dialog" : "the login window's dialog");
        startAgainConfirmedAt(gone);
        hooks.serverDialog = [this, atStart] {
            ++serverDialogs;
            frmSystem dialog(nullptr, atStart);
            platform::testing::typeKeys(dialog.findChild<QLineEdit *>(QStringLiteral("txtMainIP")),
                                        QStringLiteral("127.0.0.1"));
            platform::testing::clickButton(dialog.findChild<QPushButton *>(QStringLiteral("cmdSave")));
        };
        prompts->clear();
        messages.clear();
        EXPECT_EQ(startup::run(hooks), startup::Result::Running);
        const QString opened = startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone);
        const QStringList told =
            atStart ? QStringList{opened}
                    : QStringList{modError::AddressWaitsText({QStringLiteral("127.0.0.1"), QStringLiteral("7331")},
                                                             {gone, QStringLiteral("7331")}),
                                  opened};
        EXPECT_EQ(prompts->texts() + messages, told);
    }
}

// A file placed at a corrected name, with an all-rights administrator of its own, is not the office's
// database this PC confirmed (kept at its first open): it opens nothing and is not written, and the
// start says why, whether it holds an identity of its own or none (a file of an earlier version).
// The office's own file at that name opens for this start, saying so, and an all-rights login of
// it keeps the name.
TEST_F(Startup, ACorrectedNameOpensOnlyTheDatabaseThisPcConfirmed)
{
    ASSERT_EQ(startup::run(hooks), startup::Result::Running);   // this PC's file, administrator 1000
    const QString own = platform::db::databaseIdentity(modMain::DbConn());
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(ini(QStringLiteral("SERVER"), modError::ConfirmedDatabaseKey), own) << "kept at the first open";
    const QString file = modMain::LocalDatabasePath();
    const QString aside = file + QStringLiteral(".office");
    const QString gone = QStringLiteral("fileserver-not-here");
    hooks.login = [this] {
        ++logins;
        modLogin::Login(QStringLiteral("00001"), QStringLiteral("1000"), QStringLiteral("1234"));
    };
    hooks.serverDialog = [this] {
        ++serverDialogs;
        modMain::ServerName = QStringLiteral("127.0.0.1");
        modError::SaveServerSettings();
        startup::ResolveDatabasePath();
    };
    const auto startAtGoneServer = [&] {
        startAgainConfirmedAt(gone);
        messages.clear();
        logins = 0;
        return startup::run(hooks);
    };
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    ASSERT_TRUE(QFile::rename(file, aside));
    for (const int version : {platform::db::schemaVersion(), 7}) {
        SCOPED_TRACE(version);
        {
            platform::db::Connection planted;
            platform::db::openDatabase(planted, file, 5);
            planted.exec(QStringLiteral("insert into TLOffice(code, name) values('00001', '남의 사업장')"));
            planted.exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, regid, firstrun) "
                                        "values('00001', '1000', 'x', ?1, 'E05001', '2020-01-01', '1000', 1)"),
                         {modHyDroc::EncodeText(QStringLiteral("1234"), modHyDroc::PasswordKey)});
            if (version < platform::db::schemaVersion())
                platform::testing::makeOldVersion(planted, version);
        }
        const QByteArray before = platform::testing::fileBytes(file);
        EXPECT_EQ(startAtGoneServer(), startup::Result::Ended);
        EXPECT_EQ(messages, QStringList{startup::ForeignDatabaseText.arg(QStringLiteral("127.0.0.1"), gone)});
        EXPECT_EQ(logins, 0);
        EXPECT_FALSE(modMain::DbConn().isOpen());
        EXPECT_EQ(platform::testing::fileBytes(file), before) << "the planted file is not written";
        EXPECT_EQ(modError::ConfirmedServerAddress().name, gone);
        EXPECT_EQ(ini(QStringLiteral("SERVER"), modError::ConfirmedDatabaseKey), own);
        ASSERT_TRUE(QFile::remove(file));
    }
    ASSERT_TRUE(QFile::rename(aside, file));
    {
        // The office's own file while another program writes it: it cannot be read to tell, so it
        // opens nothing and the start says so, not that it is another office's file.
        platform::db::Connection writer;
        writer.openCopy(file, false);
        writer.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
        EXPECT_EQ(startAtGoneServer(), startup::Result::Ended);
        EXPECT_EQ(messages, QStringList{startup::UnreadableDatabaseText.arg(QStringLiteral("127.0.0.1"))});
        EXPECT_FALSE(modMain::DbConn().isOpen());
        writer.execScript(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(startAtGoneServer(), startup::Result::Running);
    EXPECT_EQ(messages, QStringList{startup::CorrectedForThisStartText.arg(QStringLiteral("127.0.0.1"), gone)});
    EXPECT_EQ(modError::ConfirmedServerAddress().name, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini(QStringLiteral("SERVER"), modError::ConfirmedDatabaseKey), own);
}

// The name changed at the login window and never confirmed: the next start opens the confirmed
// server's file (this PC's here) and lets in its administrators, not those of the new name's.
TEST_F(Startup, AnUnconfirmedNameDoesNotPickTheDatabaseAtTheNextStart)
{
    ASSERT_EQ(startup::run(hooks), startup::Result::Running);
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    modMain::ServerName = QStringLiteral("fileserver");
    modError::SaveServerSettings();

    EXPECT_EQ(startup::run(hooks), startup::Result::Running);
    EXPECT_EQ(modMain::ServerName, QStringLiteral("fileserver"));
    EXPECT_EQ(modMain::DbPath, home.file(QStringLiteral("Data/Horalux.db")));
    EXPECT_EQ((std::tuple{serverDialogs, firstRuns, logins}), (std::tuple{0, 1, 2}));
}

// A name holding a path leads to no file, whether a settings file of an earlier build holds it
// (its address stands as confirmed) or the confirmed pair does: a database planted in the folder
// it names through /mnt/.. is not opened, nor is any other.
TEST_F(Startup, ANameHoldingAPathOpensNoDatabase)
{
    const QString planted = home.file(QStringLiteral("planted/Hora-050101/Horalux.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
    {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, planted, 1);
    }
    const QString name = QStringLiteral("..") + home.path() + QStringLiteral("/planted");
    ASSERT_TRUE(QFile::exists(QStringLiteral("/mnt/") + name + QStringLiteral("/Hora-050101/Horalux.db")));
    const struct {
        const char *what;
        platform::settings::KeyValues keys;
    } cases[] = {
        {"earlier build's file", {{QStringLiteral("S_Name"), name}}},
        {"confirmed pair",
         {{QStringLiteral("S_Name"), QStringLiteral("127.0.0.1")},
          {modError::ConfirmedNameKey, name},
          {modError::ConfirmedPortKey, QStringLiteral("7331")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(platform::settings::iniPath());
        IniFile().write(QStringLiteral("SERVER"), c.keys);
        messages.clear();
        EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
        EXPECT_TRUE(modMain::DbPath.isEmpty());
        EXPECT_EQ(messages, QStringList{QStringLiteral("서버에 접근할 수 없습니다. 서버를 확인 하십시오.[14]")});
        EXPECT_EQ((std::tuple{firstRuns, logins}), (std::tuple{0, 0}));
        EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Data/Horalux.db"))));
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
    }
}

TEST_F(Startup, CancellingFirstRunOrLoginEndsSilently)
{
    hooks.firstRun = [this] {
        ++firstRuns;
        return false;
    };
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ((std::tuple{firstRuns, logins, mainWindows}), (std::tuple{1, 0, 0}));

    startup::releaseInstanceLock();
    SetUp();
    hooks.login = [this] { ++logins; };
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ((std::tuple{logins, mainWindows}), (std::tuple{1, 0}));
    EXPECT_TRUE(messages.isEmpty());
}

// The start of a file an earlier build left with an import-made administrator row: the first
// all-rights login is told that the row waits for a password, the next one is not.
TEST_F(Startup, TheFirstAllRightsLoginAfterTheUpgradeIsToldWhichRowsWaitForAPassword)
{
    ASSERT_EQ(startup::run(hooks), startup::Result::Running);
    modMain::DbConn().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, regid) "
                                          "values('00001', '2001', 'x', ?1, 'E05001', '2020-01-01', '2001')"),
                           {modHyDroc::EncodeText(modHyDroc::DefaultPin, modHyDroc::PasswordKey)});
    platform::testing::makeOldVersion(modMain::DbConn(), 5);
    hooks.login = [] { modLogin::Login(QStringLiteral("00001"), QStringLiteral("1000"), QStringLiteral("1234")); };
    for (const QStringList &told : {QStringList{modTransper_Att::AwaitingPasswordsNoticeText(1)}, QStringList{}}) {
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        messages.clear();
        EXPECT_EQ(startup::run(hooks), startup::Result::Running);
        EXPECT_EQ(messages, told);
    }
}

TEST_F(Startup, ADatabaseFileThatIsNotADatabaseEndsWithItsErrorNumber)
{
    QDir().mkpath(home.file(QStringLiteral("Data")));
    QFile f(home.file(QStringLiteral("Data/Horalux.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ(serverDialogs, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("서버에 접근할 수 없습니다. 서버를 확인 하십시오.[26]"));
}

TEST_F(Startup, AFileOfANewerProgramEndsTheStartWithBothVersionsAndIsNotWritten)
{
    const QString file = modMain::LocalDatabasePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        platform::db::Connection newer;
        platform::db::openDatabase(newer, file, 5);
        newer.execScript(QStringLiteral("PRAGMA user_version = %1").arg(platform::db::schemaVersion() + 1));
    }
    const QByteArray before = platform::testing::fileBytes(file);
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    EXPECT_EQ(messages, QStringList{QStringLiteral("데이터 파일의 버전(%1)이 프로그램의 버전(%2)보다 새롭습니다. "
                                                   "프로그램을 새 버전으로 바꾸십시오.")
                                        .arg(platform::db::schemaVersion() + 1)
                                        .arg(platform::db::schemaVersion())});
    EXPECT_EQ(serverDialogs, 0) << "another server would not make the file older";
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(modMain::DbConn().isOpen());
    EXPECT_EQ(platform::testing::fileBytes(file), before);
}

// A file whose schema another hand changed beyond what can be put back without losing rows ends the
// start naming what differs, never with the server dialog, and is not written.
TEST_F(Startup, AFileWhoseSchemaCannotBePutBackEndsTheStartNamingItAndIsNotWritten)
{
    const QString file = modMain::LocalDatabasePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        platform::db::Connection made;
        platform::db::openDatabase(made, file, 5);
    }
    {
        platform::db::Connection other;
        other.open(file);
        other.execScript(QStringLiteral("CREATE TABLE planted (x TEXT); INSERT INTO planted VALUES ('a'); "
                                        "CREATE TRIGGER t AFTER INSERT ON TLog BEGIN SELECT 1; END;"));
    }
    const QByteArray before = platform::testing::fileBytes(file);
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("데이터 파일의 구조가 이 프로그램이 만드는 구조와 달라")))
        << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains(QStringLiteral("테이블 planted: 이 프로그램에 없는 테이블에 자료가 있음")));
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(modMain::DbConn().isOpen());
    EXPECT_EQ(platform::testing::fileBytes(file), before);
}

// An upgrade that cannot finish for a cause on this side ends the start with that cause, never
// with the server dialog.
TEST_F(Startup, AnUpgradeHeldByAnotherPcEndsTheStartWithItsCauseAndNoServerDialog)
{
    expectEndedByAnotherPc([](const QString &file, platform::db::Connection &upgrading) {
        {
            platform::db::Connection older;
            platform::db::openDatabase(older, file, 5);
            platform::testing::makeOldVersion(older, platform::db::schemaVersion() - 1);
        }
        upgrading.open(file, 1);
        upgrading.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    });
}

// Another PC's upgrade holds the file whole while it writes, so the start cannot even read the
// file's version: the side file says why, and the start says so instead of asking for a server.
TEST_F(Startup, AnUpgradeHoldingTheWholeFileAtOpenEndsTheStartWithItsCauseAndNoServerDialog)
{
    expectEndedByAnotherPc([](const QString &file, platform::db::Connection &upgrading) {
        platform::db::openDatabase(upgrading, file, 1);
        ASSERT_NE(upgrading.share(), nullptr);
        upgrading.share()->setUpgrading(true);
        upgrading.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    });
}

// Another PC repairs the file's schema (it holds the file whole while its writes spill), or holds
// the write lock past the wait while this start has a schema to put back: the start says which,
// not that the server cannot be reached.
TEST_F(Startup, AFileHeldByAnotherPcsRepairOrWorkEndsTheStartWithItsCauseAndNoServerDialog)
{
    expectEndedByAnotherPc(
        [](const QString &file, platform::db::Connection &repairing) {
            platform::db::openDatabase(repairing, file, 1);
            ASSERT_NE(repairing.share(), nullptr);
            repairing.share()->setRepairing(true, QStringLiteral("PC-B"));
            repairing.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
        },
        QStringLiteral("다른 PC에서 데이터 파일의 구조를 되돌리고 있습니다. 잠시 기다린 후 프로그램을 다시 실행 하십시오."));
    startup::releaseInstanceLock();
    messages.clear();
    expectEndedByAnotherPc(
        [](const QString &file, platform::db::Connection &writing) {
            platform::db::openDatabase(writing, file, 1);
            writing.execScript(QStringLiteral("ALTER TABLE TEmpCareer ADD COLUMN note TEXT; BEGIN IMMEDIATE"));
        },
        QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 열지 못했습니다. 데이터 파일은 그대로 있습니다. "
                       "잠시 기다린 후 프로그램을 다시 실행 하십시오."));
}

// A disk without the room the repair of the file's schema needs ends the start with the room to
// make, not with the server dialog.
TEST_F(Startup, ARepairWithoutRoomOnItsDiskEndsTheStartWithTheRoomToMake)
{
    const QString file = modMain::LocalDatabasePath();
    const QString data = QFileInfo(file).absolutePath();
    ASSERT_TRUE(QDir().mkpath(data));
    platform::testing::SmallDisk small(data, 16 << 20, "mode=0700");
    if (!small.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, file, 1);
        conn.execScript(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                                       "INSERT INTO TEmpCareer (empid, etc) SELECT i, hex(randomblob(500)) FROM n; "
                                       "ALTER TABLE TEmpCareer ADD COLUMN note TEXT"));
    }
    small.fill();
    EXPECT_EQ(startup::run(hooks), startup::Result::Ended);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("디스크 공간이 부족하여 데이터 파일의 구조를 되돌리지 "
                                                           "못했습니다. 데이터 파일이 있는 디스크(")))
        << messages.front().toStdString();
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(logins, 0);
}

} // namespace

// The server PC opens its own file while a PC on the share has it open, in both orders: both run
// the rollback journal, both can write, and the file never gets a write-ahead log.
TEST_F(Startup, AShareClientAndTheServerPcOnOneFileBothRunTheRollbackJournal)
{
    const QString local = modMain::LocalDatabasePath();
    const QString share = home.file(QStringLiteral("mnt/server/Hora-050101"));
    QDir().mkpath(QFileInfo(share).absolutePath());
    modMain::DbPath = local;
    ASSERT_TRUE(modMain::OpenDatabase());
    ASSERT_TRUE(QFile::link(QFileInfo(local).absolutePath(), share));
    const QString sharedFile = share + QStringLiteral("/Horalux.db");

    const auto write = [](platform::db::Connection &conn, const QString &name) {
        conn.exec(QStringLiteral("insert into TCode(mcode,scode,name) values('T99',?1,?1)"), {name});
    };
    for (bool serverFirst : {true, false}) {
        SCOPED_TRACE(serverFirst ? "server PC first" : "share client first");
        modMain::CloseDatabase();
        platform::db::Connection client;
        if (serverFirst) {
            ASSERT_TRUE(modMain::OpenDatabase());
        }
        platform::db::openDatabase(client, sharedFile, 1, platform::db::Connection::Place::Share);
        if (!serverFirst) {
            ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
        }
        write(modMain::DbConn(), serverFirst ? QStringLiteral("s1") : QStringLiteral("s2"));
        write(client, serverFirst ? QStringLiteral("c1") : QStringLiteral("c2"));
        EXPECT_EQ(modMain::DbConn().journalMode(), QStringLiteral("delete"));
        EXPECT_EQ(client.journalMode(), QStringLiteral("delete"));
        EXPECT_FALSE(QFile::exists(local + QStringLiteral("-wal")));
    }
    EXPECT_EQ(modMain::DbConn().scalar(QStringLiteral("select count(*) from TCode where mcode='T99'")).toInt(), 4);

    // A program that holds the file in the write-ahead log keeps a share client from writing, which
    // is told as a file another program uses.
    modMain::CloseDatabase();
    platform::db::Connection walHolder;
    walHolder.openCopy(local, false);
    walHolder.execScript(QStringLiteral("PRAGMA journal_mode = WAL; SELECT count(*) FROM TCode;"));
    modMain::DbPath = sharedFile;
    EXPECT_THROW(modMain::OpenDatabase(), platform::db::DbError);
    EXPECT_FALSE(modMain::DbConn().isOpen());
}
