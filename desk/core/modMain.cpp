#include "desk/core/modMain.h"

#include "desk/core/modDamage.h"
#include "platform/db/schema.h"
#include "platform/files/privatefiles.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QFileInfo>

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

QString LocalDatabasePath() { return platform::settings::programPath(QStringLiteral("Data/Horalux.db")); }

namespace {

// What the first run wrote in this PC's settings: the number of the administrator it made.
platform::db::UpgradeContext upgradeContext()
{
    const platform::settings::IniFile ini;
    platform::db::UpgradeContext context;
    if (ini.read(QStringLiteral("LOGID"), QStringLiteral("V_Name")) == ProductName)
        context.firstRunAdministrator = ini.read(QStringLiteral("LOGID"), QStringLiteral("V_Vers")).trimmed();
    return context;
}

} // namespace

bool OpenDatabase(bool createLocal)
{
    CloseDatabase();
    lastCode = 0;
    lastMessage.clear();
    const QFileInfo file(DbPath);
    const bool local = QDir::cleanPath(file.absoluteFilePath()) == QDir::cleanPath(LocalDatabasePath());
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
    if (file.exists())
        modDamage::RefuseDamagedFile(DbPath);
    bool ok = false;
    const int timeout = ConnTimeout.toInt(&ok);
    try {
        platform::db::openDatabase(DbConn(), DbPath, ok && timeout > 0 ? timeout : 5,
                                   local ? platform::db::Connection::Place::Local
                                         : platform::db::Connection::Place::Share,
                                   upgradeContext());
        return true;
    } catch (const platform::db::DbError &e) {
        lastCode = e.code();
        lastMessage = platform::db::personText(e);
        return false;
    }
}

void CloseDatabase() { DbConn().close(); }

int LastOpenErrorCode() { return lastCode; }
QString LastOpenErrorMessage() { return lastMessage; }

} // namespace modMain
