#include "core/startup.h"

#include "core/modCdLt.h"
#include "core/modDamage.h"
#include "core/modError.h"
#include "core/modLogin.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/modTstData.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/files/checkedfolder.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/net/hostinfo.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace startup {

namespace {

// The descriptor of the instance lock, -1 while none is held.
int &lockFd()
{
    static int fd = -1;
    return fd;
}

bool sameFile(int fd, const platform::files::CheckedFolder &folder, const QByteArray &name)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::fstatat(folder.descriptor(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Puts a new lock file in place of whatever else has its name in folder (the rename replaces a
// link, not what it points to); -1 when the folder cannot take a file.
int replaceLockFile(const platform::files::CheckedFolder &folder, const QByteArray &name)
{
    const QByteArray fresh = QFile::encodeName(platform::files::temporaryNameFor(QFile::decodeName(name)));
    const int fd = ::openat(folder.descriptor(), fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
    if (fd < 0)
        return -1;
    // Held before it has its name, so that no program's leftover sweep takes it meanwhile.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
    if (::renameat(folder.descriptor(), fresh.constData(), folder.descriptor(), name.constData()) != 0) {
        ::unlinkat(folder.descriptor(), fresh.constData(), 0);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The programs' own folders in the program folder, each holding personal data: the database, the
// backups, workbooks and the default photo, the terminals' downloads.
const char *const OwnFolders[] = {"Data", "BACKUP", "Files", "LogFile"};

// The programs' own folder name of the program folder home, opened through it as it stands: a
// link or another user's folder there refused, the user's own closed to others. Not open when it
// is missing or refused; *refusal says which.
platform::files::CheckedFolder ownFolder(const platform::files::CheckedFolder &home, const char *name,
                                         platform::files::Refusal *refusal)
{
    using platform::files::CheckedFolder;
    return home.folder(QLatin1String(name), CheckedFolder::Missing::Stays, CheckedFolder::Loose::Closed, refusal);
}

// A backup folder the settings name, apart from the program's own: one the user chose, which may
// hold other things and be shared, held as the backups reach it (modTstData::OpenBackupFolder);
// not open otherwise.
platform::files::CheckedFolder chosenBackupFolder()
{
    const QString chosen = modTstData::BackupFolder();
    platform::files::Refusal refusal;
    if (QDir::cleanPath(chosen) == QDir::cleanPath(modTstData::DefaultBackupFolder()))
        return {};
    return modTstData::OpenBackupFolder(chosen, platform::files::CheckedFolder::Missing::Stays, &refusal);
}

// What the start refuses to use as it stands in the program folder home, before anything reads
// it: the settings file; the programs' own folders (a link or another user's; the user's own
// closed to others); the files the database engine and its layer open in Data/ (a link or
// another user's). A file or folder that is missing, or one of the user's own the start cannot
// read, is left to the step that uses it.
platform::files::Refusal refusedInProgramFolder(const platform::files::CheckedFolder &home)
{
    using platform::files::CheckedFolder;
    using platform::files::Refusal;
    const auto refusedFile = [](const CheckedFolder &folder, const QString &name) {
        Refusal refusal;
        const int fd = folder.openFile(name, O_RDONLY, &refusal);
        if (fd >= 0)
            ::close(fd);
        return refusal.why == Refusal::Why::Link || refusal.why == Refusal::Why::NotOwn ? refusal : Refusal{};
    };
    if (const Refusal settings = platform::settings::refusedSettingsFile(home); settings.refused())
        return settings;
    Refusal refusal;
    CheckedFolder data;
    for (const char *name : OwnFolders) {
        CheckedFolder folder = ownFolder(home, name, &refusal);
        if (!folder.isOpen() && refusal.why != Refusal::Why::Failed && refusal.why != Refusal::Why::WrongKind)
            return refusal;
        if (QLatin1String(name) == QLatin1String("Data"))
            data = std::move(folder);
    }
    if (!data.isOpen())
        return {};
    const QString database = QFileInfo(modMain::LocalDatabasePath()).fileName();
    for (const char *ending : {"", "-journal", "-wal", ".lock", ".damaged", ".backups"})
        if (const Refusal file = refusedFile(data, database + QLatin1String(ending)); file.refused())
            return file;
    return {};
}

// Why a file cannot be written in folder, found by writing a small one there.
QString writeFailureCause(const QString &folder)
{
    const int failure = platform::files::folderWriteFailure(folder);
    switch (failure) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("디스크 공간이 부족합니다");
    case EROFS:
        return QStringLiteral("읽기 전용 디스크입니다");
    case EACCES:
    case EPERM:
        return QStringLiteral("폴더에 쓸 권한이 없습니다(읽기 전용 폴더)");
    case 0:
        return QStringLiteral("잠금 파일을 만들 수 없습니다");
    default:
        return QString::fromLocal8Bit(std::strerror(failure));
    }
}

} // namespace

InstanceCheck checkSingleInstance(const QString &program)
{
    if (lockFd() >= 0)
        return {true, QString()};
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder home = platform::settings::openProgramFolder(&refusal);
    if (!home.isOpen() || (refusal = refusedInProgramFolder(home)).refused())
        return {false, ProgramFolderRefusedText.arg(platform::settings::refusedText(refusal))};
    const QString path = home.pathOf(program + QStringLiteral(".lock"));
    const QString folder = home.path();
    const QByteArray name = QFile::encodeName(program + QStringLiteral(".lock"));
    // The lock is the system's lock on the file, which goes with the process that holds it: what
    // the file holds, or a program that died holding it, keeps no start out. Another start may
    // put a new file in place meanwhile: the lock counts only on the file the name still names.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = platform::files::openLockFile(home.descriptor(), QFile::decodeName(name));
        struct stat st {};
        if (fd < 0 && ::fstatat(home.descriptor(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                return {false, LockIsFolderText.arg(path)};
            if (S_ISREG(st.st_mode) && st.st_uid != ::geteuid() && !home.onShare())
                return {false, LockOfAnotherUserText.arg(path)};
        }
        if (fd < 0)
            fd = replaceLockFile(home, name);
        if (fd < 0) {
            // Nothing runs: the lock file could not be written. Say where and why, so the person
            // frees the disk or fixes the folder instead of looking for a program that is not there.
            return {false, UnwritableFolderText.arg(folder, writeFailureCause(folder))};
        }
        // Another user's lock file (made while the folder was open to him) he could hold for ever,
        // and every start would take him for a running copy. A share shows its own owners.
        if (!home.onShare() && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
            ::close(fd);
            return {false, LockOfAnotherUserText.arg(path)};
        }
        // One an earlier build made with the umask's rights: nobody else opens it to hold it.
        if (!home.onShare() && (st.st_mode & 077))
            ::fchmod(fd, 0600);
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int failure = errno;
            ::close(fd);
            if (failure == EWOULDBLOCK)
                return {false, SecondInstanceText};
            return {false, UnwritableFolderText.arg(folder, QString::fromLocal8Bit(std::strerror(failure)))};
        }
        if (!sameFile(fd, home, name)) {
            ::close(fd);
            continue;
        }
        // The holder's process number, for a person who looks; a folder that cannot take even
        // that (a full disk) would fail the program's first write a moment later.
        const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, holder.constData(), size_t(holder.size()), 0) != holder.size() ||
            ::fsync(fd) != 0) {
            ::close(fd);
            return {false, UnwritableFolderText.arg(folder, writeFailureCause(folder))};
        }
        lockFd() = fd;
        return {true, QString()};
    }
    return {false, SecondInstanceText};
}

namespace {

// The name corrected in this start's server dialog whose database is open, until a login confirms it.
QString &correctedName()
{
    static QString name;
    return name;
}

// The database file of a server name: empty, so that no file is opened, when the name holds a path.
QString databasePathOf(const QString &server)
{
    if (modError::ServerNameHoldsPath(server))
        return QString();   // a folder, not a PC
    if (platform::net::isThisMachine(server))
        return modMain::LocalDatabasePath();
    return QStringLiteral("/mnt/") + server + QStringLiteral("/Hora-050101/Horalux.db");
}

QString &correctedFileRefusal()
{
    static QString text;
    return text;
}

// The database opened at the confirmed address is the office's: the PC keeps its identity (the
// first time, or anew after a restore or a change of the confirmed address). A settings file that
// cannot be written keeps what it held; the next start tries again.
void keepConfirmedIdentity()
{
    try {
        const QString identity = platform::db::databaseIdentity(modMain::DbConn());
        if (!identity.isEmpty() && identity != modError::ConfirmedDatabaseIdentity())
            modError::KeepConfirmedDatabaseIdentity(identity);
    } catch (const platform::settings::WriteError &) {
    } catch (const platform::db::DbError &) {
        // Read at the next start; the start goes on with the file it opened.
    }
}

// Why the file at path, at the corrected name, is not opened; empty when it may be the database
// this PC confirmed. A PC that keeps an identity opens only a file holding it (one that is not
// there opens nothing anyway); a file that cannot be read now opens nothing either.
QString correctedFileFault(const QString &path, const QString &corrected)
{
    const QString kept = modError::ConfirmedDatabaseIdentity();
    if (kept.isEmpty() || !QFileInfo::exists(path))
        return QString();
    const std::optional<QString> identity = platform::db::databaseIdentityAt(path);
    if (!identity)
        return UnreadableDatabaseText.arg(corrected);
    if (*identity != kept)
        return ForeignDatabaseText.arg(corrected, modError::ConfirmedServerAddress().name);
    return QString();
}

// The second attempt of the start, after its server dialog: a name saved there opens its own file
// for this start, an existing one only, so that nobody makes a new file, and so a new set of
// administrators, by typing a name; the login decides whether it stays (SettleCorrectedServer).
void openAfterServerDialog(bool saved)
{
    const QString corrected = modError::SettingsServerAddress().name;
    if (!saved || !StartTriesSavedName(corrected)) {
        modMain::OpenDatabase();
        return;
    }
    modMain::DbPath = databasePathOf(corrected);
    if (const QString fault = correctedFileFault(modMain::DbPath, corrected); !fault.isEmpty()) {
        correctedFileRefusal() = fault;
        return;
    }
    if (modMain::OpenDatabase(false))
        correctedName() = corrected;
}

QString &restoreNote()
{
    static QString text;
    return text;
}

// The copy at its path as the backup folders list it: its size and when it was written.
modTstData::BackupFile backupFileAt(const QString &copy)
{
    const QFileInfo info(copy);
    return {copy, info.size(), info.lastModified()};
}

// When a backup was made, as the copy tells it.
QString madeText(const QString &copy) { return modTstData::BackupMomentText(backupFileAt(copy)); }

// The copy the person chooses to restore after told: the one named, or, where what the copies
// record cannot tell which is newest, each in turn, every question naming them all with what each
// holds. Empty when every one was declined.
QString chooseRestore(const QString &told, const QStringList &backups,
                      const std::function<bool(const QString &)> &askRestore)
{
    if (backups.size() == 1)
        return askRestore(told + modDamage::RestoreNowText.arg(backups.front(), madeText(backups.front())))
                   ? backups.front()
                   : QString();
    QStringList holds;
    for (const QString &copy : backups)
        holds << modTstData::BackupHoldsText(backupFileAt(copy), modTstData::ReadBackupContents(copy));
    for (qsizetype i = 0; i < backups.size(); ++i) {
        const QString next = i + 1 < backups.size() ? modDamage::RestoreNextText : QString();
        if (askRestore(told + modDamage::RestoreWhichText.arg(holds.join(QLatin1Char('\n')), backups[i]) + next))
            return backups[i];
    }
    return QString();
}

// Opens the working file at the confirmed name. One found damaged is not opened: the person is
// asked whether to restore the newest backup that checks whole (when there is one; each in turn
// when what they record cannot tell which is newest), told when it was made, that later work is
// not in it and that the damaged file is kept; the program's restore holds the file against runs
// on other PCs, counts the restore for them and moves the damaged file aside, which RestoreNote()
// then tells.
void openWorkingFile(const std::function<bool(const QString &)> &askRestore)
{
    try {
        modMain::OpenDatabase();
    } catch (const platform::db::DamagedFileError &e) {
        const QStringList backups = e.backups();
        if (backups.isEmpty() || !askRestore)
            throw;
        const QString told = QString::fromStdString(e.what());
        const QString copy = chooseRestore(told, backups, askRestore);
        if (copy.isEmpty())
            throw platform::db::DamagedFileError(QString(), backups);
        const QString made = madeText(copy);
        const modTstData::Result result = modTstData::RestoreDatabase(modMain::DbPath, copy, true);
        // Put back, but not opened now: that is what is told, alone.
        if (!result.ok && result.replaced)
            throw platform::db::DamagedFileError(result.reason, QStringList());
        if (!result.ok)
            throw platform::db::DamagedFileError(
                told + QStringLiteral("\n\n데이터가 정상적으로 복원 되지 않았습니다. \n") + result.reason, backups);
        restoreNote() = modDamage::RestoredText.arg(copy, made, result.kept);
    }
}

} // namespace

bool StartTriesSavedName(const QString &name)
{
    return name != modError::ConfirmedServerAddress().name && !modError::ServerNameHoldsPath(name);
}

bool OpenDatabaseOrAskServer(const std::function<void()> &serverDialog,
                             const std::function<bool(const QString &)> &askRestore)
{
    correctedName().clear();
    correctedFileRefusal().clear();
    restoreNote().clear();
    modDamage::TakeCheckNote();   // what an earlier open left untold belongs to no start
    if (!modMain::DbConn().isOpen())
        openWorkingFile(askRestore);
    if (!modMain::DbConn().isOpen()) {
        const int saves = modError::ServerSettingsSaves();
        serverDialog();
        if (!modMain::DbConn().isOpen())
            openAfterServerDialog(modError::ServerSettingsSaves() != saves);
    }
    if (modMain::DbConn().isOpen() && correctedName().isEmpty())
        keepConfirmedIdentity();
    return modMain::DbConn().isOpen();
}

QString CorrectedFileRefusal() { return correctedFileRefusal(); }

QString RestoreNote() { return restoreNote(); }

QString CorrectedServerNote()
{
    if (correctedName().isEmpty())
        return QString();
    return CorrectedForThisStartText.arg(correctedName(), modError::ConfirmedServerAddress().name);
}

QString CorrectedServerName() { return correctedName(); }

QString CorrectedServerRefusal()
{
    if (correctedName().isEmpty() || (modCdLt::HasCompany() && modLogin::MasterCheck()))
        return QString();
    return NoAdministratorAtCorrectedText.arg(correctedName(), modError::ConfirmedServerAddress().name);
}

Settlement SettleCorrectedServer(const QString &userId)
{
    if (correctedName().isEmpty())
        return {};
    const modError::ServerAddress confirmed = modError::ConfirmedServerAddress();
    const QString corrected = correctedName();
    const QString today = modError::DateText(QDate::currentDate());
    if (userId.trimmed().isEmpty()
        || modTransper_Att::CurrentLevel(modMain::DbConn(), userId.trimmed(), today) != modTransper_Att::AllRightsLevel)
        return {false, LowerLoginAtCorrectedText.arg(corrected, confirmed.name)};
    correctedName().clear();
    // The name is the database's; the port the passwords go to waits for his next connect's question.
    try {
        modError::ConfirmServerAddress({corrected, confirmed.port});
        keepConfirmedIdentity();
    } catch (const platform::settings::WriteError &e) {
        return {true, QString::fromUtf8(e.what())};
    }
    return {};
}

void releaseInstanceLock()
{
    if (lockFd() >= 0)
        ::close(lockFd());
    lockFd() = -1;
}

void ResolveDatabasePath()
{
    // Anybody at the login window can change the settings' name; the file whose administrators
    // let people in is the one an all-rights administrator confirmed.
    modMain::DbPath = databasePathOf(modError::ConfirmedServerAddress().name);
}

void TightenPersonalFiles()
{
    // Written by earlier versions, or by hand, with the umask's rights; a failure here leaves the
    // file as it was and the start goes on, as it always could. Every folder is reached through
    // the checked program folder and listed through its own descriptor, and every file opened in
    // it without following a link: a link or another user's folder at a folder's name, or a link
    // at a file's, is passed over, never followed into what it leads to.
    const auto tightenIn = [](const platform::files::CheckedFolder &folder, const std::function<bool(const QString &)> &holdsData) {
        for (const QString &name : folder.fileNames())
            if (holdsData(name))
                folder.keepPrivate(name);
    };
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder home = platform::settings::openProgramFolder(&refusal);
    if (home.isOpen())
        for (const char *name : OwnFolders)
            tightenIn(ownFolder(home, name, &refusal), [](const QString &) { return true; });
    // A backup folder the settings name may be one the user keeps other things in (his home, a
    // shared folder): only our copies in it (by their names and what they hold) are tightened, not
    // the folder.
    const QString chosen = modTstData::BackupFolder();
    tightenIn(chosenBackupFolder(), [&](const QString &name) { return modTstData::IsProgramCopy(chosen + name); });
}

void RemoveLeftovers()
{
    // The program folder and its folders hold the programs' files alone; the backup folder the
    // settings name may be any folder of the user's. Each is swept only once it is checked as the
    // start checks it: what lies behind a link or in another user's folder is not the programs'.
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder home = platform::settings::openProgramFolder(&refusal);
    if (home.isOpen()) {
        platform::files::removeLeftovers(home.path(), true);
        for (const char *name : OwnFolders)
            if (const platform::files::CheckedFolder folder = ownFolder(home, name, &refusal); folder.isOpen())
                platform::files::removeLeftovers(folder.path(), true);
    }
    if (const platform::files::CheckedFolder chosen = chosenBackupFolder(); chosen.isOpen())
        platform::files::removeLeftovers(chosen.path());
}

void LoadAliases()
{
    const auto term = [](const char *key, const char *fallback) {
        const QString v = modError::ReadIni(QStringLiteral("Alias"), QLatin1String(key));
        return v.isEmpty() ? QString::fromUtf8(fallback) : v;
    };
    modMain::AliasOvertime = term("Alias0", "잔업");
    modMain::AliasNight = term("Alias1", "심야");
    modMain::AliasHoliday = term("Alias2", "특근");
    modMain::AliasAdvance = term("Alias5", "가지급금");
    modMain::AliasMutualAid = term("Alias6", "상조회비");
    modMain::AliasOtherDeduction = term("Alias7", "기타공제");
    modMain::AliasHolidayOvertime = modMain::AliasHoliday.left(1) + modMain::AliasOvertime.left(1);
}

Result run(const Hooks &hooks)
{
    if (const InstanceCheck instance = checkSingleInstance(); !instance.held) {
        hooks.inform(instance.refusal);
        return Result::Ended;
    }
    try {
        modMain::Proceed = true;
        modMain::DialogOk = true;
        modError::LoadServerSettings(QStringLiteral("SERVER"));
        ResolveDatabasePath();
        TightenPersonalFiles();
        RemoveLeftovers();
        if (!OpenDatabaseOrAskServer(hooks.serverDialog, hooks.askRestore)) {
            const QString refusal = CorrectedFileRefusal();
            hooks.inform(!refusal.isEmpty()
                             ? refusal
                             : NoServerText + QString::number(modMain::LastOpenErrorCode()) + QLatin1Char(']'));
            return Result::Ended;
        }
        if (const QString note = modDamage::TakeCheckNote(); !note.isEmpty())
            hooks.inform(note);
        if (const QString note = RestoreNote(); !note.isEmpty())
            hooks.inform(note);
        if (const QString refusal = CorrectedServerRefusal(); !refusal.isEmpty()) {
            hooks.inform(refusal);
            return Result::Ended;
        }
        if (const QString note = CorrectedServerNote(); !note.isEmpty())
            hooks.inform(note);
        LoadAliases();
        if (!modCdLt::HasCompany()) {
            modMain::DialogOk = hooks.firstRun();
            if (!modMain::DialogOk)
                return Result::Ended;
        }
        try {
            modMain::DeviceCode = modCdLt::GetTerminalModelCode();
        } catch (const platform::db::DbError &e) {
            modMain::DeviceCode.clear();
            if (hooks.showError)
                hooks.showError(e);
        }
        hooks.login();
        if (modMain::UserId.isEmpty())
            return Result::Ended;
        if (const Settlement settled = SettleCorrectedServer(modMain::UserId); !settled.message.isEmpty()) {
            hooks.inform(settled.message);
            if (!settled.goesOn)
                return Result::Ended;
        }
        modMain::Today = modError::DateText(QDate::currentDate());
        if (const QString notice = modTransper_Att::TakeAdministratorNotices(modMain::DbConn(), modMain::UserId,
                                                                                modMain::Today);
            !notice.isEmpty())
            hooks.inform(notice);
        const QDateTime now = QDateTime::currentDateTime();
        modMain::LoginTime = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        hooks.openMainWindow();
        return Result::Running;
    } catch (const std::exception &e) {
        if (const QString told = FailureText(e); !told.isEmpty())
            hooks.inform(told);
    }
    return Result::Ended;
}

QString FailureText(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const platform::db::DbError *>(&error))
        return platform::db::personText(*db);
    // A damaged file's text is empty when the question of the restore told it already.
    return QString::fromStdString(error.what());
}

} // namespace startup
