#include "core/tests/admin_fixture.h"
#include "core/tests/onAShare.h"

#include "core/modTransper_Att.h"
#include "core/modTstData.h"
#include "core/startup.h"
#include "desk/frame/ui/frmLBackUp.h"
#include "desk/frame/ui/frmLCloseLoad.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/files/privatefiles.h"
#include "platform/testing/damagedfile.h"
#include "platform/settings/settings.h"
#include "platform/ui/grid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::testing::fileMode;

class BackupTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // Only the main connection may hold the working file, as in the running program.
        db().close();
        folder = modTstData::DefaultBackupFolder();
        QDir().mkpath(folder);
        setMarker(QStringLiteral("before"));
    }
    void setMarker(const QString &name)
    {
        modMain::DbConn().exec(QStringLiteral("DELETE FROM TLHoliday"));
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TLHoliday (name, insdate, defday) VALUES (?, '2026-05-05', 0)"),
                               {name});
    }
    QString marker() { return modMain::DbConn().scalar(QStringLiteral("SELECT name FROM TLHoliday")).toString(); }
    QStringList names()
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A file of name in the backup folder: a copy of the working file as the programs make one when
    // named as one, so that it is taken for the programs' own; any other file holds a byte.
    void touch(const QString &name)
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(modTstData::IsBackupName(name) ? copyBytes() : QByteArray("x"));
    }
    // The bytes of a copy the programs made of the working file as it is now, made once.
    QByteArray copyBytes()
    {
        if (m_copyBytes.isEmpty()) {
            const QString made = folder + QStringLiteral("1999010100_MX.db");
            EXPECT_TRUE(modTstData::BackupDatabase(folder, QFileInfo(made).fileName()).ok);
            m_copyBytes = platform::testing::fileBytes(made);
            QFile::remove(made);
        }
        return m_copyBytes;
    }
    QByteArray m_copyBytes;

    QString folder;
};

TEST_F(BackupTest, BackupListAndRestoreRoundTrip)
{
    const QString name = modTstData::ManualBackupName();
    EXPECT_EQ(name, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MH.db"));
    const auto result = modTstData::BackupDatabase(folder, name);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(names(), QStringList{name});   // no temporary file left behind
    EXPECT_TRUE(modTstData::CheckDatabaseFile(folder + name).isEmpty());
    EXPECT_TRUE(modMain::DbConn().isOpen());

    // A second backup on the same day replaces the first.
    setMarker(QStringLiteral("second"));
    ASSERT_TRUE(modTstData::BackupDatabase(folder, name).ok);
    EXPECT_EQ(names(), QStringList{name});

    setMarker(QStringLiteral("after"));
    // A copy kept read-only restores as well.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + name).constData(), 0400), 0);
    const std::uint64_t restoresBefore = platform::db::ShareFile(modMain::DbPath).restores();
    const auto restored = modTstData::RestoreDatabase(modMain::DbPath, folder + name);
    ASSERT_TRUE(restored.ok) << restored.reason.toStdString();
    // Counted in the side file, so a run elsewhere stops rather than carrying on against it.
    EXPECT_EQ(platform::db::ShareFile(modMain::DbPath).restores(), restoresBefore + 1);
    ASSERT_TRUE(modMain::DbConn().isOpen());
    EXPECT_EQ(marker(), QStringLiteral("second"));
    EXPECT_EQ(QDir(QFileInfo(modMain::DbPath).absolutePath()).entryList({QStringLiteral(".*restore*")}, QDir::Files | QDir::Hidden),
              QStringList());
    // The restored file takes changes as before.
    setMarker(QStringLiteral("later"));
    EXPECT_EQ(marker(), QStringLiteral("later"));
}

// The database, its journal and its copies hold every password, PIN, card and resident number:
// under the usual umask they are still the user's alone, and so are their folders.
TEST_F(BackupTest, TheDatabaseItsJournalAndItsCopiesAreTheUsersAlone)
{
    const platform::testing::UmaskScope usual(022);
    modMain::CloseDatabase();
    const QString data = QFileInfo(modMain::LocalDatabasePath()).absolutePath();
    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    modMain::DbPath = modMain::LocalDatabasePath();

    ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
    EXPECT_EQ(fileMode(data), 0700u);
    EXPECT_EQ(fileMode(modMain::DbPath), 0600u);
    {
        platform::db::Transaction tx(modMain::DbConn());
        setMarker(QStringLiteral("journal"));
        ASSERT_TRUE(QFileInfo::exists(modMain::DbPath + QStringLiteral("-journal")));
        EXPECT_EQ(fileMode(modMain::DbPath + QStringLiteral("-journal")), 0600u);
    }
    modTstData::PruneBackups(folder);
    EXPECT_EQ(fileMode(folder), 0700u);
    const QString name = modTstData::ManualBackupName();
    ASSERT_TRUE(modTstData::BackupDatabase(folder, name).ok);
    EXPECT_EQ(fileMode(folder + name), 0600u);
}

// Files and folders left more open by an earlier version are tightened at start; in a backup
// folder of the user's choosing only the copies are the program's to change.
TEST_F(BackupTest, TheStartTightensWhatItFindsMoreOpen)
{
    const QString chosen = homePath() + QStringLiteral("/chosen/");
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_EQ(modTstData::SetBackupFolder(chosen), QString());
    const QByteArray copyMade = copyBytes();
    const auto make = [](const QString &path, mode_t mode) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    };
    const struct {
        QString path;
        mode_t before;
        mode_t after;
    } cases[] = {
        {modMain::LocalDatabasePath(), 0644, 0600},
        {modMain::LocalDatabasePath() + QStringLiteral("-journal"), 0644, 0600},
        {platform::settings::programPath(QStringLiteral("Data")), 0755, 0700},
        {folder + QStringLiteral("2025010100_MX.db"), 0644, 0600},
        {folder, 0755, 0700},
        {platform::settings::programPath(QStringLiteral("Files/근무집계.xlsx")), 0664, 0600},
        {platform::settings::programPath(QStringLiteral("Files")), 0775, 0700},
        {platform::settings::programPath(QStringLiteral("LogFile/20250101.txt")), 0644, 0600},
        {chosen + QStringLiteral("2025010200_MH.db"), 0644, 0600},
        {chosen + QStringLiteral("notes.txt"), 0644, 0644},
        {chosen, 0755, 0755},   // the user's own folder: only our copies in it
    };
    for (const auto &c : cases) {
        if (!QFileInfo(c.path).isDir() && modTstData::IsBackupName(QFileInfo(c.path).fileName())) {
            // A copy the programs made, as only those are tightened in a folder the user chose.
            QFile copy(c.path);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(copyMade);
            copy.close();
            ::chmod(QFile::encodeName(c.path).constData(), c.before);
        } else if (!QFileInfo(c.path).isDir())
            make(c.path, c.before);
        else
            ::chmod(QFile::encodeName(c.path).constData(), c.before);
    }
    startup::TightenPersonalFiles();
    for (const auto &c : cases)
        EXPECT_EQ(fileMode(c.path), c.after) << c.path.toStdString();
}

TEST_F(BackupTest, ABackupIntoAMissingFolderFailsAndLeavesNothing)
{
    const auto result = modTstData::BackupDatabase(folder + QStringLiteral("missing"), modTstData::ExitBackupName());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(marker(), QStringLiteral("before"));
}

TEST_F(BackupTest, ADamagedOrForeignCopyLeavesTheWorkingFileUntouched)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("good.db")).ok);
    QFile good(folder + QStringLiteral("good.db"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();

    // Cut short, overwritten in the middle, not a database, and a database of something else.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(QStringLiteral("cut.db"), bytes.left(bytes.size() / 2));
    QByteArray scribbled = bytes;
    for (int i = 4096; i < 4096 + 2048 && i < scribbled.size(); ++i)
        scribbled[i] = char(0x5a);
    write(QStringLiteral("scribbled.db"), scribbled);
    write(QStringLiteral("text.db"), "not a database at all");
    {
        platform::db::Connection other;
        other.open(folder + QStringLiteral("other.db"));
        other.exec(QStringLiteral("CREATE TABLE t (x)"));
    }

    // A good copy, but made by a newer program: this one could not open it once restored.
    write(QStringLiteral("newer.db"), bytes);
    {
        platform::db::Connection newer;
        newer.open(folder + QStringLiteral("newer.db"));
        newer.execScript(QStringLiteral("PRAGMA user_version = %1").arg(platform::db::schemaVersion() + 1));
    }

    setMarker(QStringLiteral("working"));
    for (const char *name : {"cut.db", "scribbled.db", "text.db", "other.db", "absent.db", "newer.db"}) {
        const auto result = modTstData::RestoreDatabase(modMain::DbPath, folder + QLatin1String(name));
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(result.reason.startsWith(QStringLiteral("복원 파일을 사용할 수 없습니다: ") + folder +
                                             QLatin1String(name)))
            << result.reason.toStdString();
        ASSERT_TRUE(modMain::DbConn().isOpen()) << name;
        EXPECT_EQ(marker(), QStringLiteral("working")) << name;
    }
    EXPECT_TRUE(modTstData::CheckDatabaseFile(folder + QStringLiteral("newer.db")).contains(QStringLiteral("프로그램을 새 버전으로 바꾸십시오")));
}

// A backup folder the settings name may be one other users can write (a shared temporary
// folder): a link another user plants at the copy's temporary name gets nothing written through
// it, and a copy of his, or a link of his to one, is neither listed nor restored.
TEST_F(BackupTest, AFolderOthersCanWriteGivesThemNothingAndTakesNothingOfTheirs)
{
    QTemporaryDir own, shared;
    const QString victim = own.filePath(QStringLiteral("private.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString dir = shared.path() + QLatin1Char('/');
    ASSERT_TRUE(modTstData::BackupDatabase(own.path(), QStringLiteral("theirs.db")).ok);
    QFile good(own.filePath(QStringLiteral("theirs.db")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = good.readAll();

    const QString name = modTstData::ManualBackupName();
    const QByteArray to = QFile::encodeName(victim), tempName = QFile::encodeName(dir + QLatin1Char('.') + name + QStringLiteral(".tmp")),
                     foreign = QFile::encodeName(dir + QStringLiteral("20260101_00_MX.db")),
                     linked = QFile::encodeName(dir + QStringLiteral("20260102_00_MX.db")),
                     linkedTo = QFile::encodeName(own.filePath(QStringLiteral("theirs.db")));
    const bool planted = platform::testing::asOtherUser([&] {
        const int fd = ::open(foreign.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return ::symlink(to.constData(), tempName.constData()) == 0 && ::symlink(linkedTo.constData(), linked.constData()) == 0
               && fd >= 0 && ::write(fd, goodBytes.constData(), size_t(goodBytes.size())) == goodBytes.size() && ::close(fd) == 0;
    });
    if (!planted)
        GTEST_SKIP() << "needs root to act as another user";

    setMarker(QStringLiteral("working"));
    const auto result = modTstData::BackupDatabase(dir, name);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own"));

    const auto listed = modTstData::ListBackups(dir);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, dir + name);
    for (const QByteArray &planted : {foreign, linked}) {
        const auto restored = modTstData::RestoreDatabase(modMain::DbPath, QFile::decodeName(planted));
        EXPECT_FALSE(restored.ok) << planted.constData();
        ASSERT_TRUE(modMain::DbConn().isOpen());
        EXPECT_EQ(marker(), QStringLiteral("working")) << planted.constData();
    }
}

struct SharedBackupFolderCase {
    const char *name;
    mode_t mode;   // a group's folder (the other user's group) or a shared temporary folder
};

void PrintTo(const SharedBackupFolderCase &c, std::ostream *os) { *os << c.name; }

class BackupInASharedFolder : public BackupTest, public ::testing::WithParamInterface<SharedBackupFolderCase> {};

// Another user of the folder puts, beside every name that appears there, a journal that would roll
// the file back into his own database, and takes every temporary name: each backup, by hand or at
// exit, is still this database, and so is what its restore brings back, his journal unapplied.
TEST_P(BackupInASharedFolder, EveryCopyAndEveryRestoreIsThisDatabase)
{
    QTemporaryDir own, shared;
    ASSERT_TRUE(modTstData::BackupDatabase(own.path(), QStringLiteral("his.db")).ok);
    const QString his = own.filePath(QStringLiteral("his.db"));
    {
        platform::db::Connection conn;
        conn.open(his, 5, false);
        conn.exec(QStringLiteral("UPDATE TLHoliday SET name = 'his'"));
    }
    const QString dir = shared.path() + QLatin1Char('/');
    ASSERT_EQ(::chown(QFile::encodeName(shared.path()).constData(), 0, platform::testing::OtherUserId), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), GetParam().mode), 0);
    platform::testing::Intruder him(shared.path(), platform::testing::hotJournalOf(his),
                                    platform::testing::fileBytes(his));
    if (!him.started())
        GTEST_SKIP() << "needs root to act as another user";

    ASSERT_EQ(modTstData::SetBackupFolder(dir), QString());
    for (int round = 0; round < 4; ++round) {
        const QString made = QStringLiteral("copy %1").arg(round);
        setMarker(made);
        const QString name = round < 3 ? QStringLiteral("2026010%1_MH.db").arg(round) : modTstData::ExitBackupName();
        if (round < 3) {
            const auto result = modTstData::BackupDatabase(dir, name);
            ASSERT_TRUE(result.ok) << result.reason.toStdString();
        } else {
            frmLCloseLoad exit;
            exit.GetProcess();
            ASSERT_TRUE(prompts().texts().isEmpty()) << prompts().lastText().toStdString();
        }
        setMarker(QStringLiteral("working"));
        const QByteArray copy = platform::testing::fileBytes(dir + name);
        const auto restored = modTstData::RestoreDatabase(modMain::DbPath, dir + name);
        ASSERT_TRUE(restored.ok) << restored.reason.toStdString();
        EXPECT_EQ(marker(), made);
        EXPECT_EQ(platform::testing::fileBytes(dir + name), copy) << "a journal beside the copy was applied";
    }
    EXPECT_GT(him.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupInASharedFolder,
                         ::testing::Values(SharedBackupFolderCase{"group_folder", 02775},
                                           SharedBackupFolderCase{"shared_temporary_folder", 01777}),
                         [](const auto &info) { return std::string(info.param.name); });

// What another local user leaves where the backups are: his link or his own folder at BACKUP/ (the
// program folder left open to him), his copy and a link among the copies, a link at the backup
// folder the settings name, a folder on its way that he may change. Nothing is listed, offered or
// deleted through any of it, nothing of his is taken for a copy, and no backup goes where no list
// would find it: the backup says why. The user's own copies beside his are listed and thinned.
TEST_F(BackupTest, BackupsAreListedThinnedAndWrittenOnlyWhereNoOtherUserLeadsThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    using platform::files::Refusal;
    using platform::testing::OtherUserId;
    const QString program = platform::settings::programFolder();
    const QString backupFolder = program + QStringLiteral("/BACKUP");
    const auto asHim = [](const std::function<bool()> &work) { return platform::testing::asOtherUser(work); };
    const auto symlinked = [](const QString &to, const QString &at) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
    };
    // The user's 61 copies, one a day, in folder: thinning takes the 29 oldest.
    const QByteArray bytes = copyBytes();
    const auto ownCopies = [&](const QString &in) {
        QStringList paths;
        for (int i = 0; i < 61; ++i) {
            paths << in + QLatin1Char('/') + QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MX.db");
            QFile copy(paths.back());
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
                return QStringList();
        }
        return paths;
    };
    struct Case {
        std::string what;
        bool chosen;       // the folder the settings name, not BACKUP/
        Refusal::Why why;  // None: the folder is used
    };
    const std::vector<Case> cases{
        {"his link in place of BACKUP/", false, Refusal::Why::Link},
        {"his own BACKUP/", false, Refusal::Why::NotOwn},
        {"his copy and a link among the copies in BACKUP/", false, Refusal::Why::None},
        {"a link at the chosen folder", true, Refusal::Why::Link},
        {"his copy and his link in a chosen folder shared with him", true, Refusal::Why::None},
        {"a chosen folder below one he may change", true, Refusal::Why::OpenToOthers},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir elsewhere, above;
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
        QFile::remove(backupFolder) || QDir(backupFolder).removeRecursively();
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0700), 0);
        ASSERT_EQ(modTstData::SetBackupFolder(QString()), QString());
        QString dir = backupFolder, refusedAt = backupFolder;
        QStringList own, planted;   // planted: what he left among the copies, as names in dir
        if (c.what == "his link in place of BACKUP/" || c.what == "his own BACKUP/") {
            ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0777), 0);
            const bool link = c.why == Refusal::Why::Link;
            ASSERT_TRUE(asHim([&] {
                return link ? symlinked(elsewhere.path(), backupFolder)
                            : ::mkdir(QFile::encodeName(backupFolder).constData(), 0777) == 0;
            }));
            own = ownCopies(link ? elsewhere.path() : backupFolder);
        } else if (c.what == "a link at the chosen folder") {
            dir = refusedAt = homePath() + QStringLiteral("/chosen");
            ASSERT_TRUE(symlinked(elsewhere.path(), dir));
            own = ownCopies(elsewhere.path());
        } else if (c.what == "a chosen folder below one he may change") {
            ASSERT_EQ(::chmod(QFile::encodeName(above.path()).constData(), 0777), 0);
            refusedAt = above.path();
            dir = above.path() + QStringLiteral("/backups");
            ASSERT_TRUE(QDir().mkdir(dir));
            own = ownCopies(dir);
        } else {
            if (c.chosen) {
                dir = above.path();
                ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 01777), 0);
            } else {
                // Open to him while he plants, as an earlier build left it.
                ASSERT_TRUE(QDir().mkdir(dir));
                ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 01777), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0711), 0);
            }
            own = ownCopies(dir);
            // His copy and his link to one of the user's elsewhere, named as the oldest copies are.
            const QString hisCopy = dir + QStringLiteral("/2025010100_MX.db"), hisLink = dir + QStringLiteral("/2025010200_MX.db");
            QFile(elsewhere.filePath(QStringLiteral("kept.db"))).open(QIODevice::WriteOnly);
            ASSERT_TRUE(asHim([&] {
                const int fd = ::open(QFile::encodeName(hisCopy).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                return fd >= 0 && ::close(fd) == 0 && symlinked(elsewhere.filePath(QStringLiteral("kept.db")), hisLink);
            }));
            if (!c.chosen) {
                ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0700), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0700), 0);
            }
            planted << hisCopy << hisLink;
        }
        ASSERT_EQ(own.size(), 61);
        if (c.chosen) {
            ASSERT_EQ(modTstData::SetBackupFolder(dir), QString());
        }
        const bool used = c.why == Refusal::Why::None;
        // The copies as the list names them: in the folder as configured.
        QStringList listedAs;
        for (const QString &copy : own)
            listedAs << dir + QLatin1Char('/') + QFileInfo(copy).fileName();

        QStringList listed;
        for (const modTstData::BackupFile &copy : modTstData::ListBackups(dir + QLatin1Char('/')))
            listed << QDir::cleanPath(copy.path);
        EXPECT_EQ(listed, used ? listedAs : QStringList());
        QStringList offered;
        for (const modTstData::Backup &copy : modTstData::BackupsNewestFirst(modTstData::BackupFolders()))
            offered << QDir::cleanPath(copy.file.path);
        for (const QString &path : planted + (used ? QStringList() : listedAs))
            EXPECT_FALSE(offered.contains(path)) << path.toStdString();

        EXPECT_EQ(modTstData::PruneBackups(dir + QLatin1Char('/')), used ? 29 : 0);
        EXPECT_EQ(std::count_if(own.begin(), own.end(), [](const QString &copy) { return QFileInfo::exists(copy); }),
                  used ? 32 : 61);
        for (const QString &path : planted)
            EXPECT_TRUE(QFileInfo(path).isSymLink() || QFileInfo(path).isFile()) << "his is not thinned: " << path.toStdString();
        EXPECT_TRUE(planted.isEmpty() || QFileInfo::exists(elsewhere.filePath(QStringLiteral("kept.db"))));

        const QString name = QStringLiteral("2027010100_MH.db");
        const modTstData::Result made = modTstData::BackupDatabase(dir + QLatin1Char('/'), name);
        if (used) {
            EXPECT_TRUE(made.ok) << made.reason.toStdString();
        } else {
            EXPECT_FALSE(made.ok);
            EXPECT_EQ(made.reason, modTstData::BackupFolderRefusedText.arg(platform::settings::refusedText({c.why, refusedAt, 0})));
            EXPECT_FALSE(QFileInfo::exists(dir + QLatin1Char('/') + name)) << "written where no list finds it";
        }
        ASSERT_EQ(::chmod(QFile::encodeName(above.path()).constData(), 0700), 0);
        QFile::remove(homePath() + QStringLiteral("/chosen"));
    }
}

// A killed backup leaves its temporary copy (in the backup folder, or in the program folder when
// the backup folder is one others can write): no list shows it, and the next start removes it.
TEST_F(BackupTest, WhatAKilledBackupLeftGoesAtTheNextStart)
{
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString program = platform::settings::programFolder();
    const auto hidden = [](const QString &where) {
        return QDir(where).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(QStringLiteral("^\\.")));
    };
    const QStringList before = hidden(program);
    modMain::CloseDatabase();
    for (const QString &into : {folder, shared.path() + QLatin1Char('/')})
        ASSERT_TRUE(platform::testing::killedWhileWriting(
            16 * 1024, [&] { modTstData::BackupDatabase(into, QStringLiteral("killed.db")); }));
    ASSERT_TRUE(modMain::OpenDatabase());
    EXPECT_FALSE(hidden(folder).isEmpty());
    EXPECT_GT(hidden(program).size(), before.size());
    EXPECT_TRUE(modTstData::ListBackups(folder).empty());
    EXPECT_TRUE(QDir(shared.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::System));

    startup::RemoveLeftovers();
    EXPECT_EQ(hidden(folder), QStringList());
    EXPECT_EQ(hidden(program), before);
}

struct FullDiskCase {
    const char *name;
    const char *mode;   // the user's own folder (the copy is made in it) or one others can write
                        // (the copy is made in the program folder and copied over)
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class BackupOntoAFullDisk : public BackupTest, public ::testing::WithParamInterface<FullDiskCase> {};

// A backup folder on a full disk: the backup says so, naming that disk and the room a copy takes,
// leaves nothing behind there or in the program folder (no copy, no journal of one), and once
// exactly that room is made the same backup goes through.
TEST_P(BackupOntoAFullDisk, NamesTheDiskAndTheRoomAndLeavesNothing)
{
    const qint64 working = QFileInfo(modMain::DbPath).size();
    QTemporaryDir small;
    const platform::testing::SmallDisk disk(small.path(), working + (2 << 20), QByteArray("mode=") + GetParam().mode);
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small disk of its own";
    const QString filler = small.filePath(QStringLiteral("filler"));
    disk.fill(QStringLiteral("filler"), 4096);
    const auto everything = [](const QString &where) {
        return QDir(where).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    const QString program = platform::settings::programFolder();
    const QStringList programBefore = everything(program);
    setMarker(QStringLiteral("kept"));

    const QString name = modTstData::ManualBackupName();
    const auto result = modTstData::BackupDatabase(small.path(), name);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("디스크 공간이 부족하여 백업 파일을 만들지 못했습니다. 백업 폴더가 "
                                                        "있는 디스크(") + small.path() + QStringLiteral(")에 ")))
        << result.reason.toStdString();
    EXPECT_EQ(everything(small.path()), QStringList{QStringLiteral("filler")});
    EXPECT_EQ(everything(program), programBefore);
    EXPECT_EQ(marker(), QStringLiteral("kept"));

    const QRegularExpressionMatch named = QRegularExpression(QStringLiteral("(\\d+) MB 이상의 빈 공간")).match(result.reason);
    ASSERT_TRUE(named.hasMatch()) << result.reason.toStdString();
    const qint64 missing = (named.captured(1).toLongLong() << 20) - QStorageInfo(small.path()).bytesAvailable();
    ASSERT_TRUE(QFile::resize(filler, std::max<qint64>(0, QFileInfo(filler).size() - missing)));
    const auto again = modTstData::BackupDatabase(small.path(), name);
    ASSERT_TRUE(again.ok) << again.reason.toStdString();
    EXPECT_EQ(everything(small.path()), (QStringList{name, QStringLiteral("filler")}));
    EXPECT_TRUE(modTstData::CheckDatabaseFile(small.filePath(name)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupOntoAFullDisk,
                         ::testing::Values(FullDiskCase{"own_folder", "0700"}, FullDiskCase{"shared_folder", "1777"}),
                         [](const auto &info) { return std::string(info.param.name); });

// On a disk with less room than the working file, a backup stopped by another program holding
// the file says the file is in use, not that the disk is full.
TEST_F(BackupTest, ABackupOfAHeldFileOnATightDiskNamesTheHolderNotTheDisk)
{
    const qint64 working = QFileInfo(modMain::DbPath).size();
    QTemporaryDir small;
    const platform::testing::SmallDisk disk(small.path(), working + (2 << 20), "mode=0700");
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small disk of its own";
    disk.fill(QStringLiteral("filler"), 4096);
    ASSERT_LT(QStorageInfo(small.path()).bytesAvailable(), working);
    modMain::CloseDatabase();
    platform::db::Connection other;
    other.open(modMain::DbPath);
    other.execScript(QStringLiteral("BEGIN EXCLUSIVE;"));
    const auto result = modTstData::BackupDatabase(small.path(), modTstData::ManualBackupName());
    other.execScript(QStringLiteral("COMMIT;"));
    ASSERT_TRUE(modMain::OpenDatabase());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.contains(QStringLiteral("디스크 공간"))) << result.reason.toStdString();
    EXPECT_TRUE(result.reason.contains(platform::db::heldText())) << result.reason.toStdString();
    EXPECT_FALSE(result.reason.contains(QStringLiteral("locked"))) << "the engine's English stays out";
}

// Held by another program, the data file is what the backup names as in use; the copy, which
// nothing stopped, is neither blamed nor left behind.
TEST_F(BackupTest, ABackupOfAHeldFileNamesTheDataFileInUse)
{
    platform::db::Connection other;
    other.open(modMain::DbPath);
    other.execScript(QStringLiteral("BEGIN EXCLUSIVE;"));
    // Refused at once rather than after the settings' wait for a busy file.
    sqlite3_busy_timeout(modMain::DbConn().handle(), 0);
    const auto result = modTstData::BackupDatabase(folder, modTstData::ManualBackupName());
    other.execScript(QStringLiteral("COMMIT;"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다: ") + modMain::DbPath))
        << result.reason.toStdString();
    EXPECT_FALSE(result.reason.contains(QStringLiteral("백업 파일"))) << result.reason.toStdString();
    EXPECT_TRUE(names().isEmpty()) << names().join(u' ').toStdString();
}

// The copy fits on the disk, the side file's count does not: the restore is refused, saying so,
// and the working file stays as it was.
TEST_F(BackupTest, ARestoreThatCannotCountItselfNamesTheCause)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("copy.db")).ok);
    const qint64 copySize = QFileInfo(folder + QStringLiteral("copy.db")).size();
    QTemporaryDir small;
    platform::testing::SmallDisk disk(small.path(), copySize * 3 + (1 << 20), "mode=0700");
    if (!disk.mounted())
        GTEST_SKIP() << "needs a small disk of its own";
    const QString working = modMain::DbPath, onSmall = small.filePath(QStringLiteral("Horalux.db"));
    modMain::CloseDatabase();
    ASSERT_TRUE(QFile::copy(working, onSmall));
    modMain::DbPath = onSmall;
    ASSERT_TRUE(modMain::OpenDatabase());
    setMarker(QStringLiteral("working"));
    {
        // Filled up, then room made for the copy alone.
        QFile filler(small.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        ASSERT_TRUE(filler.resize(filler.size() - (copySize + 4095) / 4096 * 4096));
    }
    const auto result = modTstData::RestoreDatabase(modMain::DbPath, folder + QStringLiteral("copy.db"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("데이터 파일을 복원할 수 없습니다: ") + onSmall +
                                         QStringLiteral(".lock (디스크 공간이 부족하여 복원 기록을 남길 수 없습니다")))
        << result.reason.toStdString();
    ASSERT_TRUE(modMain::DbConn().isOpen());
    EXPECT_EQ(marker(), QStringLiteral("working"));
    modMain::CloseDatabase();
    modMain::DbPath = working;
    disk.unmount();
    ASSERT_TRUE(modMain::OpenDatabase());
}

// The disk fills up while the copy's pages go into the working file: the engine rolls the file
// back, and the message says in Korean what failed and on which file, not only the engine's words.
TEST_F(BackupTest, ARestoreThatMeetsAFullDiskSaysWhatFailedOnWhichFile)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("copy.db")).ok);
    const qint64 copySize = QFileInfo(folder + QStringLiteral("copy.db")).size();
    // A working file larger than the copy: its journal outgrows the room the copy itself fits in.
    setMarker(QString(200000, QLatin1Char('w')));
    modTstData::Result result;
    {
        platform::testing::FileSizeLimit full(copySize + 1024);
        result = modTstData::RestoreDatabase(modMain::DbPath, folder + QStringLiteral("copy.db"));
    }
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("데이터 파일에 복원 자료를 쓸 수 없습니다: ") + modMain::DbPath +
                                         QStringLiteral(" (디스크")))
        << result.reason.toStdString();
    ASSERT_TRUE(modMain::DbConn().isOpen());
    EXPECT_EQ(marker(), QString(200000, QLatin1Char('w')));
}

// Under the rollback journal another program's open file is restored under it through the
// engine's locks: while it is inside a transaction the restore is refused; once it is idle the
// restore goes in and that program reads the restored data.
TEST_F(BackupTest, ARestoreWhileAnotherProgramHoldsTheFileIsRefusedOrSeenByIt)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("copy.db")).ok);
    setMarker(QStringLiteral("working"));
    platform::db::Connection other;
    other.open(modMain::DbPath);
    other.execScript(QStringLiteral("BEGIN; SELECT COUNT(*) FROM TLHoliday;"));
    auto result = modTstData::RestoreDatabase(modMain::DbPath, folder + QStringLiteral("copy.db"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.contains(QStringLiteral("사용 중"))) << result.reason.toStdString();
    ASSERT_TRUE(modMain::DbConn().isOpen());
    EXPECT_EQ(marker(), QStringLiteral("working"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT name FROM TLHoliday")).toString(), QStringLiteral("working"));

    other.execScript(QStringLiteral("COMMIT;"));
    result = modTstData::RestoreDatabase(modMain::DbPath, folder + QStringLiteral("copy.db"));
    EXPECT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(marker(), QStringLiteral("before"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT name FROM TLHoliday")).toString(), QStringLiteral("before"));
}

// Another program writing the working file (its write lock taken, its pages going in) is named
// as the program holding the working file; the copy chosen, which nothing held, is not blamed.
TEST_F(BackupTest, ARestoreWhileAnotherProgramWritesNamesTheWorkingFile)
{
    const QString copy = folder + QStringLiteral("2026010100_MH.db");
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QFileInfo(copy).fileName()).ok);
    setMarker(QStringLiteral("working"));
    platform::db::Connection other;
    other.open(modMain::DbPath);
    other.execScript(QStringLiteral("BEGIN EXCLUSIVE; UPDATE TLHoliday SET name = 'his';"));
    const auto result = modTstData::RestoreDatabase(modMain::DbPath, copy);
    other.execScript(QStringLiteral("ROLLBACK;"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다: ") + modMain::DbPath))
        << result.reason.toStdString();
    EXPECT_FALSE(result.reason.contains(copy)) << result.reason.toStdString();
    ASSERT_TRUE(modMain::DbConn().isOpen());
    EXPECT_EQ(marker(), QStringLiteral("working"));
}

// Once the checked copy took the working file's place, the restore is done, whatever the open
// afterwards meets: with the restored file held past the wait by another program, the person is
// told that the copy is in place, where the damaged file is kept, and to start again later, not
// that the restore failed nor that the file stayed as it was; the damage mark of the replaced file
// is gone, and the next open finds the copy.
TEST_F(BackupTest, ARestoreWhoseOpenAfterwardsIsHeldSaysTheCopyIsInPlace)
{
    const QString copy = folder + QStringLiteral("2026010100_MH.db");
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QFileInfo(copy).fileName()).ok);
    setMarker(QStringLiteral("damaged"));
    const QString working = modMain::DbPath;
    ASSERT_TRUE(platform::db::markDamaged(working, QStringLiteral("found by a check")));
    modMain::ConnTimeout = QStringLiteral("1");
    platform::db::Connection holder;
    const auto result = modTstData::RestoreDatabase(working, copy, true, [&] {
        // The checked copy, still under its passing name beside the file, taken by another program
        // as it takes the file's name.
        const QDir data(QFileInfo(working).absolutePath());
        const QStringList passing =
            data.entryList({QLatin1Char('.') + QFileInfo(working).fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(passing.size(), 1) << passing.join(u' ').toStdString();
        holder.openCopy(data.filePath(passing.front()), false);
        holder.execScript(QStringLiteral("BEGIN EXCLUSIVE;"));
    });
    holder.execScript(QStringLiteral("ROLLBACK;"));
    holder.close();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.replaced);
    const auto kept = modTstData::KeptDamagedFiles(working);
    ASSERT_EQ(kept.size(), 1u);
    const QString told = modTstData::RestoredNotOpenedText.arg(copy, working, QStringLiteral("%1"));
    EXPECT_TRUE(result.reason.startsWith(told.section(QStringLiteral("%1"), 0, 0))) << result.reason.toStdString();
    EXPECT_TRUE(result.reason.endsWith(QLatin1Char('\n') + modTstData::KeptAsideText.arg(kept.front().path)))
        << result.reason.toStdString();
    EXPECT_FALSE(result.reason.contains(QStringLiteral("그대로 있습니다"))) << result.reason.toStdString();
    EXPECT_FALSE(platform::db::damageMark(working).has_value());
    ASSERT_TRUE(modMain::OpenDatabase());
    EXPECT_EQ(marker(), QStringLiteral("before"));
}

// A backup needs nothing written into the working file first: on a full data disk, on a data disk
// this PC may only read, and while another PC holds a write, the copy is made at once from what
// the file holds, numbered past the copy before it, and checks whole. Where the file and the record
// beside it could learn the number, the next copy goes past it; where they could not, the next copy
// is never numbered below it.
TEST_F(BackupTest, ACopyIsMadeWheneverTheFileCanBeRead)
{
    struct Case {
        const char *name;
        bool learnt;   // the file's side could take the copy's number
    };
    for (const Case c : {Case{"a full data disk", false}, Case{"a read-only data disk", false},
                         Case{"another PC's long write", true}}) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString working = modMain::DbPath;
        QTemporaryDir small;
        platform::testing::SmallDisk disk(small.path(), QFileInfo(working).size() * 4 + (1 << 20), "mode=0700");
        if (!disk.mounted())
            GTEST_SKIP() << "needs a small disk of its own";
        const QString onSmall = small.filePath(QStringLiteral("Horalux.db"));
        modMain::CloseDatabase();
        ASSERT_TRUE(QFile::copy(working, onSmall));
        modMain::DbPath = onSmall;
        ASSERT_TRUE(modMain::OpenDatabase());
        const auto numberOf = [&](const char *name) {
            return modTstData::ReadBackupContents(folder + QLatin1String(name)).number.value_or(-1);
        };
        ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2026010100_MH.db")).ok);
        const qint64 before = numberOf("2026010100_MH.db");
        setMarker(QLatin1String(c.name));

        platform::db::Connection other;
        const std::string what = c.name;
        if (what == "a full data disk") {
            disk.fill();
        } else if (what == "a read-only data disk") {
            modMain::CloseDatabase();
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(small.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        } else {
            other.open(onSmall);
            other.execScript(QStringLiteral("BEGIN IMMEDIATE; UPDATE TLHoliday SET name = 'his';"));
        }
        QElapsedTimer took;
        took.start();
        const auto made = modTstData::BackupDatabase(folder, QStringLiteral("2026010200_MH.db"));
        EXPECT_LT(took.elapsed(), 2000) << "the file is not waited for";
        EXPECT_TRUE(made.ok) << made.reason.toStdString();
        EXPECT_EQ(numberOf("2026010200_MH.db"), before + 1);
        EXPECT_TRUE(modTstData::CheckDatabaseFile(folder + QStringLiteral("2026010200_MH.db")).isEmpty());
        {
            platform::db::Connection madeCopy;
            madeCopy.openCopy(folder + QStringLiteral("2026010200_MH.db"), true);
            EXPECT_EQ(madeCopy.scalar(QStringLiteral("SELECT name FROM TLHoliday")).toString(), QLatin1String(c.name));
        }

        if (other.isOpen())
            other.execScript(QStringLiteral("ROLLBACK;"));
        other.close();
        if (what == "a read-only data disk") {
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(small.path()).constData(), nullptr, MS_REMOUNT, nullptr), 0);
        }
        QFile::remove(small.filePath(QStringLiteral("filler")));
        if (!modMain::DbConn().isOpen()) {
            ASSERT_TRUE(modMain::OpenDatabase());
        }
        ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2026010300_MH.db")).ok);
        EXPECT_EQ(numberOf("2026010300_MH.db"), before + (c.learnt ? 2 : 1));

        modMain::CloseDatabase();
        modMain::DbPath = working;
        disk.unmount();
        ASSERT_TRUE(modMain::OpenDatabase());
    }
}

// On a share, with a colleague's PC saving every 20 ms: each backup is made at once and numbered
// past the one before, each copy checks whole, and every one of the colleague's saves goes through.
class BackupBesideAnotherPc : public BackupTest, public ::testing::WithParamInterface<coretest::ShareRoad> {
protected:
    void TearDown() override
    {
        share.leave(working);
        BackupTest::TearDown();
    }
    coretest::OnAShare share;
    QString working;
};

TEST_P(BackupBesideAnotherPc, EveryCopyIsMadeAndNumberedPastTheOneBefore)
{
    working = modMain::DbPath;
    std::string why;
    if (!share.enter(GetParam(), homePath(), working, why))
        GTEST_SKIP() << why;
    share.startOtherPc();
    qint64 before = 0;
    for (int day = 1; day <= 4; ++day) {
        const QString name = QDate(2026, 12, day).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MH.db");
        const auto made = modTstData::BackupDatabase(folder, name);
        ASSERT_TRUE(made.ok) << made.reason.toStdString();
        const qint64 number = modTstData::ReadBackupContents(folder + name).number.value_or(-1);
        EXPECT_GT(number, before) << name.toStdString();
        before = number;
        EXPECT_TRUE(modTstData::CheckDatabaseFile(folder + name).isEmpty());
    }
    share.expectOtherPcWentThrough();
}

INSTANTIATE_TEST_SUITE_P(Roads, BackupBesideAnotherPc,
                         ::testing::Values(coretest::ShareRoad::ShareRoad, coretest::ShareRoad::FuseMount),
                         [](const auto &info) { return coretest::shareRoadName(info.param); });

// The user's own SQLite files in the backup folder the settings name, named as he likes or as the
// programs name copies, are no copies: the exit step thins none of them, and the start leaves their
// rights as they were, while the programs' own copy there is thinned and tightened as before.
TEST_F(BackupTest, TheUsersOwnFilesInTheChosenFolderAreNoCopies)
{
    QTemporaryDir chosen;
    const QString dir = chosen.path() + QLatin1Char('/');
    ASSERT_EQ(modTstData::SetBackupFolder(dir), QString());
    QStringList his;
    for (int i = 0; i < 61; ++i) {
        his << dir + (i % 2 ? QStringLiteral("사진-%1.db").arg(i)
                            : QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MX.db"));
        platform::db::Connection file;
        file.open(his.back());
        file.execScript(QStringLiteral("CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('his');"));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(his.back()).constData(), 0640), 0);
    }
    const QString ours = dir + modTstData::ExitBackupName();
    {
        frmLCloseLoad exit;
        exit.GetProcess();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(ours).constData(), 0644), 0);
    startup::TightenPersonalFiles();
    for (const QString &file : his)
        EXPECT_EQ(QFileInfo::exists(file) ? fileMode(file) : 0u, 0640u) << file.toStdString();
    EXPECT_EQ(fileMode(ours), 0600u);
    QStringList listed;
    for (const modTstData::Backup &copy : modTstData::BackupsNewestFirst({dir}))
        listed << copy.file.path;
    EXPECT_EQ(listed, QStringList{ours});
}

// The damaged file a restore moves aside, with its journal, is the user's alone however open it
// was left, and takes a name of its own: an earlier restore's kept file of the same second (or of
// the next ones, should the restore take that long) is not written over.
TEST_F(BackupTest, ADamagedFileMovedAsideIsTheUsersAloneAndTakesANameOfItsOwn)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("copy.db")).ok);
    const QString working = modMain::DbPath;
    modMain::CloseDatabase();
    const QByteArray journal = QByteArray(512, '\0') + QByteArray("left by a write cut short");
    ASSERT_TRUE(platform::testing::putJournal(working, journal));
    for (const QString &file : {working, working + QStringLiteral("-journal")})
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    const QByteArray damaged = platform::testing::fileBytes(working);
    const QDateTime now = QDateTime::currentDateTime();
    std::map<QString, QByteArray> earlier;
    for (int s = 0; s <= 3; ++s) {
        const QString name = modTstData::KeptDamagedName(working, now.addSecs(s));
        earlier[name] = QStringLiteral("kept by an earlier restore, %1").arg(s).toUtf8();
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier[name]);
    }

    const auto result = modTstData::RestoreDatabase(working, folder + QStringLiteral("copy.db"), true);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(earlier.count(result.kept), 0u) << result.kept.toStdString();
    for (const auto &[name, bytes] : earlier)
        EXPECT_EQ(platform::testing::fileBytes(name), bytes) << name.toStdString();
    EXPECT_EQ(platform::testing::fileBytes(result.kept), damaged);
    EXPECT_EQ(platform::testing::fileBytes(result.kept + QStringLiteral("-journal")), journal);
    EXPECT_EQ(fileMode(result.kept), 0600u);
    EXPECT_EQ(fileMode(result.kept + QStringLiteral("-journal")), 0600u);
    EXPECT_EQ(modTstData::KeptDamagedFiles(working).size(), earlier.size() + 1) << "its journal is no kept file";
}

// The checked copy cannot take the name once the damaged file is aside (something took the name
// meanwhile), and the damaged file cannot go back there either: the restore fails saying where the
// damaged file is.
TEST_F(BackupTest, ARestoreWhoseCopyCannotTakeTheNameSaysWhereTheDamagedFileIs)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("copy.db")).ok);
    const QString working = modMain::DbPath;
    const QByteArray damaged = platform::testing::fileBytes(working);
    const auto result = modTstData::RestoreDatabase(working, folder + QStringLiteral("copy.db"), true,
                                                    [&] { ASSERT_TRUE(QDir().mkdir(working)); });
    EXPECT_FALSE(result.ok);
    const auto kept = modTstData::KeptDamagedFiles(working);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(result.kept, kept.front().path);
    EXPECT_TRUE(result.reason.endsWith(QLatin1Char('\n') + modTstData::KeptAsideText.arg(kept.front().path)))
        << result.reason.toStdString();
    EXPECT_EQ(platform::testing::fileBytes(kept.front().path), damaged);
    ASSERT_TRUE(QDir().rmdir(working));
    ASSERT_TRUE(QFile::rename(kept.front().path, working));
    ASSERT_TRUE(modMain::OpenDatabase());
}

TEST_F(BackupTest, PruningKeepsThirtyTwoOfMoreThanSixty)
{
    struct Case {
        int copies;
        int deleted;
    };
    for (const Case c : {Case{60, 0}, Case{61, 29}, Case{70, 38}}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (int i = 0; i < c.copies; ++i)
            touch(QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MX.") +
                  (i % 2 ? QStringLiteral("db") : QStringLiteral("DB")));
        touch(QStringLiteral("00000000_notes.txt"));
        EXPECT_EQ(modTstData::PruneBackups(folder), c.deleted) << c.copies;
        const auto left = modTstData::ListBackups(folder);
        ASSERT_EQ(int(left.size()), c.copies - c.deleted);
        // The oldest went first.
        EXPECT_EQ(QFileInfo(left.front().path).fileName().left(8),
                  QDate(2026, 1, 1).addDays(c.deleted).toString(QStringLiteral("yyyyMMdd")));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("00000000_notes.txt")));
    }
    // A copy made after the clock was set back a year is named before every other one, and is the
    // newest all the same.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < 61; ++i)
        touch(QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00_MX.db"));
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2025010100_MX.db")).ok);
    EXPECT_EQ(modTstData::PruneBackups(folder), 30);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("2025010100_MX.db")));

    QDir(folder).removeRecursively();
    modTstData::PruneBackups(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(BackupTest, TheExitStepPrunesAndWritesTheDaysCopyOnce)
{
    QDir(folder).removeRecursively();
    modTstData::SetBackupFolder(folder);
    for (int run = 0; run < 2; ++run) {
        setMarker(run == 0 ? QStringLiteral("first exit") : QStringLiteral("second exit"));
        frmLCloseLoad w;
        w.GetProcess();
    }
    EXPECT_EQ(names(), QStringList{modTstData::ExitBackupName()});
    platform::db::Connection copy;
    copy.open(folder + modTstData::ExitBackupName(), 5, false);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT name FROM TLHoliday")).toString(), QStringLiteral("second exit"));
}

TEST_F(BackupTest, AnExitWithoutACopySaysSo)
{
    // The backup folder's place is taken by a plain file: no copy can be written.
    QDir(folder).removeRecursively();
    QFile blocker(QDir::cleanPath(folder));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frmLCloseLoad w;
    w.GetProcess();
    ASSERT_EQ(prompts().texts().size(), 1);
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("데이터가 정상적으로 백업 되지 않았습니다.")));
    EXPECT_TRUE(prompts().lastText().contains(folder)) << prompts().lastText().toStdString();
}

class BackupWindowTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        frmLBackUp::PickOpenPath = [this](QWidget *) { return openPath; };
        frmLBackUp::PickSavePath = [this](QWidget *, const QString &) { return savePath; };
    }
    void TearDown() override
    {
        frmLBackUp::PickOpenPath = nullptr;
        frmLBackUp::PickSavePath = nullptr;
        BackupTest::TearDown();
    }
    QString openPath;
    QString savePath;
};

TEST_F(BackupWindowTest, BacksUpListsRestoresAndDeletes)
{
    QDir(folder).removeRecursively();
    frmLBackUp w;
    // No B_PATH: the default folder is created and written.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("BACKUP"), QStringLiteral("B_PATH")), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    auto *grid = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"));
    EXPECT_EQ(grid->maxRows(), 0);
    EXPECT_EQ(child<QLabel>(&w, QStringLiteral("lblSize"))->text(), QStringLiteral("0.00 M"));
    EXPECT_FALSE(child<QAbstractButton>(&w, QStringLiteral("cmdDel"))->isEnabled());

    click(&w, QStringLiteral("cmdSave"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터를 정상적으로 백업하였습니다. "));
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(2, 1), folder + modTstData::ManualBackupName());
    EXPECT_TRUE(grid->text(3, 1).endsWith(QStringLiteral(" M")));
    EXPECT_TRUE(child<QAbstractButton>(&w, QStringLiteral("cmdDel"))->isEnabled());
    platform::testing::grabToPng(&w, QStringLiteral("frmLBackUp"));

    // The working file itself cannot be its own copy, in any letter case.
    openPath = modMain::DbPath.left(modMain::DbPath.size() - 3) + QStringLiteral(".DB");
    click(&w, QStringLiteral("cmdFile"));
    click(&w, QStringLiteral("cmdMod"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("같은 파일을 백업 복구 하실 수 없습니다. 다시 확인 하십시오. "));

    // A file of another kind is refused.
    for (const char *bad : {"/tmp/copy.mdb", "/tmp/copy"}) {
        openPath = QString::fromLatin1(bad);
        click(&w, QStringLiteral("cmdFile"));
        EXPECT_EQ(prompts().lastText(), QStringLiteral("복원 파일 형식이 맞지 않습니다. 다시 확인 하십시오. "));
    }

    emit grid->doubleClickedAt(2, 1);
    EXPECT_TRUE(child<QAbstractButton>(&w, QStringLiteral("cmdMod"))->isEnabled());
    setMarker(QStringLiteral("changed"));
    prompts().answer(false);
    click(&w, QStringLiteral("cmdMod"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터가 정상적으로 복원 되지 않았습니다. "));
    EXPECT_EQ(marker(), QStringLiteral("changed"));

    click(&w, QStringLiteral("cmdMod"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터를 정상적으로 복원하였습니다."));
    EXPECT_EQ(marker(), QStringLiteral("before"));

    click(&w, QStringLiteral("cmdDel"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("삭제 할 백업파일이 선택되지 않았습니다. 다시 확인 하십시오. "));
    emit grid->clickedAt(2, 1);
    EXPECT_EQ(grid->backColor(2, 1), QColor(240, 240, 240));
    click(&w, QStringLiteral("cmdDel"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터 파일[ 1 / 1 ]이 정상적으로 삭제하였습니다. "));
    EXPECT_EQ(grid->maxRows(), 0);
    EXPECT_FALSE(child<QAbstractButton>(&w, QStringLiteral("cmdDel"))->isEnabled());
}

// A damage the clerk's own backup finds is told in the backup's box first and once; what the next
// window's read meets on the connection closed for it is told by the damage alone, not as a lost
// connection first. The window's restore then keeps the damaged file aside and says where.
TEST_F(BackupWindowTest, ADamageTheBackupFindsIsToldFirstAndOnce)
{
    for (int i = 1; i <= 40; ++i)
        modMain::DbConn().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T99', ?1, 'x')"),
                               {QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'))});
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2026010100_MX.db")).ok);
    const QString dbPath = modMain::DbPath;
    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakIndexEntry(dbPath, "T99A0025"));
    ASSERT_TRUE(modMain::OpenDatabase()) << "the start's check does not see a broken index entry";
    const QString damaged = QStringLiteral("데이터 파일이 손상되었습니다");

    frmLBackUp w;
    click(&w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompts().lastText().startsWith(damaged + QStringLiteral(": ") + dbPath)) << prompts().lastText().toStdString();
    EXPECT_EQ(prompts().lastText().count(damaged), 1) << prompts().lastText().toStdString();
    EXPECT_FALSE(modMain::DbConn().isOpen());

    prompts().clear();
    try {
        modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode"));
        ADD_FAILURE() << "read from a closed connection";
    } catch (const platform::db::DbError &e) {
        EXPECT_FALSE(modError::ShowError(e));
    }
    ASSERT_EQ(prompts().texts().size(), 1) << prompts().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts().lastText().startsWith(damaged + QStringLiteral(": ") + dbPath)) << prompts().lastText().toStdString();
    EXPECT_FALSE(modMain::DbConn().isOpen());

    const QByteArray broken = platform::testing::fileBytes(dbPath);
    auto *grid = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"));
    ASSERT_EQ(grid->maxRows(), 1);
    emit grid->doubleClickedAt(2, 1);
    click(&w, QStringLiteral("cmdMod"));
    const QStringList kept = QDir(QFileInfo(dbPath).absolutePath()).entryList({QStringLiteral("Horalux.db.손상-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString aside = QFileInfo(dbPath).absolutePath() + QLatin1Char('/') + kept.front();
    EXPECT_EQ(prompts().lastText(),
              QStringLiteral("데이터를 정상적으로 복원하였습니다.\n손상된 데이터 파일은 %1(으)로 옮겨 두었습니다.").arg(aside));
    EXPECT_EQ(platform::testing::fileBytes(aside), broken);
    EXPECT_TRUE(modMain::DbConn().isOpen());
    EXPECT_TRUE(platform::db::wholeCheck(dbPath).whole());
    EXPECT_FALSE(platform::db::damageMark(dbPath).has_value());
}

// The damaged files restores kept are listed where the backups are, with their size and time, for
// the clerk to find again; a restore closes the windows open on the file it replaced (they show
// what it no longer holds), saying so, and the list then shows the file it kept.
TEST_F(BackupWindowTest, KeptDamagedFilesAreListedAndARestoreClosesTheWindowsOpenOnTheFile)
{
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2026010100_MX.db")).ok);
    const QString dbPath = modMain::DbPath;
    const QString earlier = modTstData::KeptDamagedName(dbPath, QDateTime(QDate(2026, 11, 2), QTime(9, 30, 5)));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2500000, 'd'));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 11, 2), QTime(9, 12, 40)), QFileDevice::FileModificationTime));
        QFile journal(earlier + QStringLiteral("-journal"));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    }
    frmMain frame;
    auto *screen = new QWidget;
    screen->setWindowTitle(QStringLiteral("일일별 근무관리"));
    QMdiSubWindow *sub = frame.mdiArea()->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    const QPointer<QWidget> open(screen);

    frmLBackUp w(&frame);
    auto *kept = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread2"));
    ASSERT_EQ(kept->maxRows(), 1);
    EXPECT_EQ(kept->text(1, 1), earlier);
    EXPECT_EQ(kept->text(2, 1), QStringLiteral("2.50 M"));
    EXPECT_EQ(kept->text(3, 1), QStringLiteral("2026-11-02 09:12:40"));

    modMain::CloseDatabase();
    ASSERT_TRUE(platform::testing::breakTable(dbPath, QStringLiteral("TCode")));
    ASSERT_TRUE(platform::db::markDamaged(dbPath, QStringLiteral("Tree 9 page 9: btreeInitPage() returns error code 11")));
    emit child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"))->doubleClickedAt(2, 1);
    click(&w, QStringLiteral("cmdMod"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto keptNow = modTstData::KeptDamagedFiles(dbPath);
    ASSERT_EQ(keptNow.size(), 2u);
    const QString aside = keptNow.back().path;
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터를 정상적으로 복원하였습니다.\n")
                                        + modTstData::KeptAsideText.arg(aside) + QLatin1Char('\n')
                                        + frmLBackUp::ClosedForRestoreText);
    EXPECT_TRUE(open.isNull()) << "a window showing the replaced file stayed open";
    ASSERT_EQ(kept->maxRows(), 2);
    EXPECT_EQ(kept->text(1, 2), aside);

    // With no window open the box has nothing to say of windows.
    emit child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"))->doubleClickedAt(2, 1);
    click(&w, QStringLiteral("cmdMod"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터를 정상적으로 복원하였습니다."));
}

// The list shows the copies newest first, as the start offers them, by the number each holds: the
// copy of a PC whose clock ran a year ahead, and one made after the clock was set back a day, take
// their places by when they were made, not by their names.
TEST_F(BackupWindowTest, TheListShowsTheCopiesNewestFirstByTheNumberEachHolds)
{
    const QStringList made{QStringLiteral("2026121400_MH.db"), QStringLiteral("2027121300_MX.db"),
                           QStringLiteral("2026121300_MH.db")};
    for (const QString &name : made)
        ASSERT_TRUE(modTstData::BackupDatabase(folder, name).ok) << name.toStdString();
    frmLBackUp w;
    auto *grid = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"));
    QStringList shown;
    for (int row = 1; row <= grid->maxRows(); ++row)
        shown << QFileInfo(grid->text(2, row)).fileName();
    EXPECT_EQ(shown, (QStringList{made[2], made[1], made[0]}));
}

// A restore through the window gives no login rights the working file does not give: each row is
// (empid, level, start, end, password) as the working file and as the copy hold it.
class RestoreRights : public BackupWindowTest {
protected:
    struct Admin {
        const char *empid, *level;
        QString from, to;
        const char *password, *regid;
    };
    void put(const std::vector<Admin> &rows)
    {
        auto &conn = modMain::DbConn();
        platform::db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM TMaster"));
        for (const Admin &a : rows)
            conn.exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, regid) "
                                     "VALUES ('00001', ?1, 'x', ?2, ?3, ?4, ?5, ?6)"),
                      {QLatin1String(a.empid), modHyDroc::EncodeText(QLatin1String(a.password), modHyDroc::PasswordKey),
                       QLatin1String(a.level), a.from, a.to, QLatin1String(a.regid)});
        tx.commit();
    }
    // Every TMaster row as "empid level end password".
    QStringList rows()
    {
        QStringList out;
        for (const auto &r : modMain::DbConn().rows(QStringLiteral("SELECT empid, admin, enddate, empcd FROM TMaster "
                                                                   "ORDER BY empid")))
            out << QStringList{r.text(QStringLiteral("empid")), r.text(QStringLiteral("admin")),
                               r.text(QStringLiteral("enddate")),
                               modHyDroc::DecodeText(r.text(QStringLiteral("empcd")), modHyDroc::PasswordKey)}
                       .join(QLatin1Char(' '));
        return out;
    }
    // The window's restore of the copy, asked by empid: the box it ends with.
    QString restoreAs(const char *empid)
    {
        modMain::UserId = QLatin1String(empid);
        frmLBackUp w;
        openPath = folder + QStringLiteral("rights.db");
        click(&w, QStringLiteral("cmdFile"));
        click(&w, QStringLiteral("cmdMod"));
        return prompts().lastText();
    }
    // Puts copy in the working file, backs it up, then puts now: the state the restores meet.
    void plant(const std::vector<Admin> &copy, const std::vector<Admin> &now)
    {
        put(copy);
        ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("rights.db")).ok);
        put(now);
    }
    const QString restored = QStringLiteral("데이터를 정상적으로 복원하였습니다.");
    const QString failed = QStringLiteral("데이터가 정상적으로 복원 되지 않았습니다. \n");
    const QString lasting = QStringLiteral("9999-12-31");
};

// 1000 made 2003 all rights, the copy was made, then 1000 lowered him and changed his own password.
// Neither 2003 nor a row he made may put that copy back; 1000 may, and the copy's rows are then
// the file's.
TEST_F(RestoreRights, NoLoginRaisesHisLineThroughACopy)
{
    const QString from = QStringLiteral("2020-01-01");
    const std::vector<Admin> copy = {{"1000", "E05001", from, lasting, "1234", "1000"},
                                     {"2003", "E05001", from, lasting, "2003", "1000"},
                                     {"2004", "E05003", from, lasting, "2004", "2003"}};
    const std::vector<Admin> now = {{"1000", "E05001", from, lasting, "5678", "1000"},
                                    {"2003", "E05003", from, lasting, "2003", "1000"},
                                    {"2004", "E05003", from, lasting, "2004", "2003"},
                                    {"2005", "E05003", from, lasting, "2005", "1000"}};
    plant(copy, now);
    const QStringList working = rows();
    const QStringList copied{QStringLiteral("1000 E05001 9999-12-31 1234"), QStringLiteral("2003 E05001 9999-12-31 2003"),
                             QStringLiteral("2004 E05003 9999-12-31 2004")};
    const struct {
        const char *who;
        QString told;
    } asks[] = {
        {"2003", failed + modTransper_Att::RestoreRaisesText(QStringLiteral("2003"))},
        {"2004", failed + modTransper_Att::RestoreRaisesText(QStringLiteral("2003"))},
        {"2005", restored},   // nobody of his line gains: the lower level's restore stays as it was
    };
    for (const auto &a : asks) {
        SCOPED_TRACE(a.who);
        put(now);
        EXPECT_EQ(restoreAs(a.who), a.told);
        EXPECT_EQ(rows(), a.told == restored ? copied : working);
    }
    put(now);
    EXPECT_EQ(restoreAs("1000"), restored);
    EXPECT_EQ(rows(), copied);
}

// While the first-run decision waits, the candidate 7779 puts back no copy in which a row logs in
// with all rights that cannot now (7770, ended since); an all-rights row no candidate made does.
TEST_F(RestoreRights, ACandidateRestoresNoAllRightsLoginBeforeTheDecision)
{
    const QString from = QStringLiteral("2020-01-01");
    const QString yesterday = day(-1);
    plant({{"1000", "E05001", from, lasting, "1234", "1000"},
           {"7779", "E05001", from, lasting, "7779", "7779"},
           {"3000", "E05001", from, lasting, "3333", "1000"},
           {"7770", "E05001", from, lasting, "5151", "3000"}},
          {{"1000", "E05001", from, lasting, "1234", "1000"},
           {"7779", "E05001", from, lasting, "7779", "7779"},
           {"3000", "E05001", from, lasting, "3333", "1000"},
           {"7770", "E05001", from, yesterday, "5151", "3000"}});
    modMain::DbConn().exec(QStringLiteral("INSERT INTO TAdminNotice (kind, count) VALUES (?1, 0)"),
                           {platform::db::kFirstRunUndecidedNotice});
    ASSERT_TRUE(modTransper_Att::IsPendingCandidate(modMain::DbConn(), QStringLiteral("7779")));
    EXPECT_EQ(restoreAs("7779"), failed + modTransper_Att::PendingRestoreText);
    EXPECT_TRUE(rows().contains(QStringLiteral("7770 E05001 %1 5151").arg(yesterday)));

    EXPECT_EQ(restoreAs("3000"), restored);
    EXPECT_TRUE(rows().contains(QStringLiteral("7770 E05001 9999-12-31 5151")));
}

struct LinkedNameCase {
    const char *name;
    bool damaged;   // found damaged (its mark written): the restore keeps it aside
    bool share;     // the office's file on the share's road
};

void PrintTo(const LinkedNameCase &c, std::ostream *os) { *os << c.name; }

class RestoreThroughALink : public BackupWindowTest, public ::testing::WithParamInterface<LinkedNameCase> {};

// A PC that reaches the office's file through a link at the database name: the window's restore
// puts the copy in place of the file the link leads to, which every PC opens, and the link stays
// as it was. A damaged file is kept aside beside that file with its journal, the mark that told it
// lies and goes there, and the list shows the kept file; nothing of the file's lies beside the link.
TEST_P(RestoreThroughALink, TheFileTheLinkLeadsToIsRestoredAndTheLinkStays)
{
    const LinkedNameCase &c = GetParam();
    ASSERT_TRUE(modTstData::BackupDatabase(folder, QStringLiteral("2026010100_MX.db")).ok);
    QTemporaryDir office, mount;
    const QString file = office.filePath(QStringLiteral("Horalux.db")), link = mount.filePath(QStringLiteral("Horalux.db"));
    modMain::CloseDatabase();
    ASSERT_TRUE(QFile::rename(modMain::DbPath, file));
    ASSERT_TRUE(QFile::link(file, link));
    const auto unshare = qScopeGuard([] { platform::files::takeAsShareForTesting(QString()); });
    if (c.share)
        platform::files::takeAsShareForTesting(office.path());
    const auto besideLink = [&] { return QDir(mount.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    modMain::DbPath = link;
    ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
    setMarker(QStringLiteral("working"));
    const QByteArray journal = QByteArray(512, '\0') + QByteArray("left by a write cut short");
    if (c.damaged) {
        modMain::CloseDatabase();
        ASSERT_TRUE(platform::testing::breakTable(file, QStringLiteral("TCode")));
        ASSERT_TRUE(platform::db::markDamaged(link, QStringLiteral("Tree 9 page 9: btreeInitPage() returns error code 11")));
        EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".damaged"))) << "the mark lies where every PC finds it";
        ASSERT_TRUE(platform::testing::putJournal(file, journal));
    }
    EXPECT_EQ(besideLink(), QStringList{QStringLiteral("Horalux.db")});
    const QByteArray before = platform::testing::fileBytes(file);

    frmLBackUp w;
    emit child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"))->doubleClickedAt(2, 1);
    click(&w, QStringLiteral("cmdMod"));
    const auto kept = modTstData::KeptDamagedFiles(link);
    const QString told = QStringLiteral("데이터를 정상적으로 복원하였습니다.");
    if (c.damaged) {
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(QFileInfo(kept.front().path).absolutePath(), office.path());
        EXPECT_EQ(prompts().lastText(), told + QLatin1Char('\n') + modTstData::KeptAsideText.arg(kept.front().path));
        EXPECT_EQ(platform::testing::fileBytes(kept.front().path), before);
        EXPECT_EQ(platform::testing::fileBytes(kept.front().path + QStringLiteral("-journal")), journal);
        auto *keptList = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread2"));
        ASSERT_EQ(keptList->maxRows(), 1);
        EXPECT_EQ(keptList->text(1, 1), kept.front().path);
    } else {
        EXPECT_EQ(prompts().lastText(), told);
        EXPECT_TRUE(kept.empty());
    }
    ASSERT_TRUE(modMain::DbConn().isOpen());
    EXPECT_EQ(marker(), QStringLiteral("before"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file) << "the link stays as it was";
    EXPECT_EQ(besideLink(), QStringList{QStringLiteral("Horalux.db")});
    EXPECT_FALSE(platform::db::damageMark(link).has_value());
    EXPECT_TRUE(platform::db::wholeCheck(file).whole());
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreThroughALink,
                         ::testing::Values(LinkedNameCase{"whole_local", false, false},
                                           LinkedNameCase{"damaged_local", true, false},
                                           LinkedNameCase{"whole_share", false, true},
                                           LinkedNameCase{"damaged_share", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BackupWindowTest, TheFolderButtonChangesTheBackupFolder)
{
    frmLBackUp w;
    const QString other = homePath() + QStringLiteral("/elsewhere/");
    QDir().mkpath(other);
    savePath = other + QStringLiteral("2026031114_MH.db");
    w.FileDown();
    EXPECT_EQ(w.backupFolder(), other);
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("BACKUP"), QStringLiteral("B_PATH")), other);
    EXPECT_FALSE(QFile::exists(savePath));   // only the folder was chosen
    click(&w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(QFile::exists(other + modTstData::ManualBackupName()));

    // A folder that cannot take a copy is refused with a message; the folder stays.
    const QString plain = homePath() + QStringLiteral("/plain");
    QFile blocker(plain);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    savePath = plain + QStringLiteral("/2026031114_MH.db");
    prompts().clear();
    w.FileDown();
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("백업 폴더에 쓸 수 없습니다: ") + plain + QLatin1Char('/')});
    EXPECT_EQ(w.backupFolder(), other);

    // A link in place of the folder is refused, naming it: no list would show what went through it.
    const QString linked = homePath() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(other, linked));
    savePath = linked + QStringLiteral("/2026031114_MH.db");
    prompts().clear();
    w.FileDown();
    EXPECT_EQ(prompts().texts(), QStringList{modTstData::BackupFolderRefusedText.arg(platform::settings::refusedText(
                                     {platform::files::Refusal::Why::Link, linked, 0}))});
    EXPECT_EQ(w.backupFolder(), other);

    // A choice the settings file cannot keep holds for this run, and the user is told.
    const QString third = homePath() + QStringLiteral("/third/");
    QDir().mkpath(third);
    const QString ini = platform::settings::iniPath();
    QFile::remove(ini);
    QDir().mkpath(ini);
    savePath = third + QStringLiteral("2026031114_MH.db");
    prompts().clear();
    w.FileDown();
    EXPECT_EQ(w.backupFolder(), third);
    ASSERT_EQ(prompts().texts().size(), 1);
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("설정 파일에 쓸 수 없습니다: ") + ini));
    QDir(ini).removeRecursively();
}

} // namespace

