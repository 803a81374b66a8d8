#include "core/modMain.h"

#include "core/modDamage.h"
#include "core/modError.h"
#include "platform/db/schema.h"
#include "platform/files/privatefiles.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace modMain {

namespace {
int lastCode = 0;
QString lastMessage;
}

platform::db::Connection &DbConn()
{
    static platform::db::Connection conn;
    return conn;
}

platform::db::ReadSnapshot DbRead() { return platform::db::ReadSnapshot(DbConn()); }

void ReopenMovedFile()
{
    try {
        OpenDatabase(false);
    } catch (...) {
        CloseDatabase();
    }
}

QString LocalDatabasePath() { return platform::settings::programPath(QStringLiteral("Data/Horalux.db")); }

QString FirstRunAdministrator()
{
    const platform::settings::IniFile ini;
    if (ini.read(QStringLiteral("LOGID"), QStringLiteral("V_Name")) != ProductName)
        return QString();
    return ini.read(QStringLiteral("LOGID"), QStringLiteral("V_Vers")).trimmed();
}

namespace {

// The first-run administrator this PC saw decided in a database (section LOGID): the database's
// identity, and his number.
const QString SeenDatabaseKey = QStringLiteral("S_FirstRunDb");
const QString SeenAdministratorKey = QStringLiteral("S_FirstRunId");

// What the first run wrote in this PC's settings: the number of the administrator it made; where
// they name none, for the database this PC saw decided, the administrator decided there. The
// database is the one whose identity the file holds, or, for a file without one restored in place
// of a database (a backup from before the update), the database it replaced: the PC keeps the
// decision through a restore of an earlier backup.
platform::db::UpgradeContext upgradeContext(const QString &replacedDatabase)
{
    platform::db::UpgradeContext context;
    context.firstRunAdministrator = FirstRunAdministrator();
    const platform::settings::IniFile ini;
    const QString seen = ini.read(QStringLiteral("LOGID"), SeenAdministratorKey).trimmed();
    if (!context.firstRunAdministrator.isEmpty() || seen.isEmpty())
        return context;
    const std::optional<QString> identity = platform::db::databaseIdentityAt(DbPath);
    const QString seenIn = ini.read(QStringLiteral("LOGID"), SeenDatabaseKey).trimmed();
    if (identity
        && (*identity == seenIn || (identity->isEmpty() && !replacedDatabase.isEmpty() && replacedDatabase == seenIn)))
        context.firstRunAdministrator = seen;
    return context;
}

// Keeps the first-run administrator the open file has decided (no longer waiting for a PC that can
// tell him), with the database he was decided in. A settings file that cannot be written keeps what
// it held; the next open tries again.
void keepSeenDecision()
{
    try {
        const QString identity = platform::db::databaseIdentity(DbConn());
        const QString decided =
            DbConn()
                .scalar(QStringLiteral("SELECT empid FROM TMaster WHERE firstrun = 1 AND NOT EXISTS "
                                       "(SELECT 1 FROM TAdminNotice WHERE kind = ?1) ORDER BY empid LIMIT 1"),
                        {platform::db::kFirstRunUndecidedNotice})
                .toString()
                .trimmed();
        if (identity.isEmpty() || decided.isEmpty())
            return;
        const platform::settings::IniFile ini;
        if (ini.read(QStringLiteral("LOGID"), SeenAdministratorKey).trimmed() == decided
            && ini.read(QStringLiteral("LOGID"), SeenDatabaseKey).trimmed() == identity)
            return;
        modError::WriteIniKeys(QStringLiteral("LOGID"), {{SeenDatabaseKey, identity}, {SeenAdministratorKey, decided}});
    } catch (const platform::settings::WriteError &) {
    } catch (const platform::db::DbError &) {
    }
}

} // namespace

bool OpenDatabase(bool createLocal, const QString &replacedDatabase)
{
    CloseDatabase();
    lastCode = 0;
    lastMessage.clear();
    const QFileInfo file(DbPath);
    const platform::db::Connection::Place place = DbPlace();
    const bool local = place == platform::db::Connection::Place::Local;
    if (local && (createLocal || file.exists())) {
        platform::files::makePrivateFolder(file.absolutePath());
    } else if (!file.exists()) {
        // A missing shared file means the share is not there: creating an empty database in
        // its place would hide the real one.
        lastCode = 14;   // SQLITE_CANTOPEN
        lastMessage = platform::db::resultText(lastCode) + QStringLiteral(": ") + DbPath;
        return false;
    }
    // Looked at before anything (a journal's switch, an upgrade, a login) writes into it.
    modDamage::ClearedCheck cleared;
    if (file.exists())
        cleared = modDamage::RefuseDamagedFile(DbPath);
    bool ok = false;
    const int timeout = ConnTimeout.toInt(&ok);
    DbConn().setReopen(&ReopenMovedFile);
    try {
        platform::db::openDatabase(DbConn(), DbPath, ok && timeout > 0 ? timeout : 5, place,
                                   upgradeContext(replacedDatabase));
        modDamage::SettleCleared(DbPath, cleared);
        keepSeenDecision();
        return true;
    } catch (const platform::db::DbError &e) {
        // The file's own side, named: a schema that cannot be put back, a disk without the room its
        // repair needs, the file held past the wait by another PC or program. No server setting
        // would mend it, and the server dialog would blame the server.
        if (dynamic_cast<const platform::db::SchemaRefused *>(&e) || e.isDiskFull() || e.code() == SQLITE_BUSY
            || e.code() == SQLITE_LOCKED)
            throw;
        lastCode = e.code();
        lastMessage = platform::db::personText(e);
        return false;
    }
}

void CloseDatabase() { DbConn().close(); }

platform::db::Connection::Place DbPlace()
{
    return QDir::cleanPath(QFileInfo(DbPath).absoluteFilePath()) == QDir::cleanPath(LocalDatabasePath())
               ? platform::db::Connection::Place::Local
               : platform::db::Connection::Place::Share;
}

int LastOpenErrorCode() { return lastCode; }
QString LastOpenErrorMessage() { return lastMessage; }

} // namespace modMain
