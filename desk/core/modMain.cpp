#include "desk/core/modMain.h"

#include "platform/db/schema.h"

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

bool OpenDatabase()
{
    CloseDatabase();
    lastCode = 0;
    lastMessage.clear();
    bool ok = false;
    const int timeout = ConnTimeout.toInt(&ok);
    try {
        platform::db::openDatabase(DbConn(), DbPath, ok && timeout > 0 ? timeout : 5);
        return true;
    } catch (const platform::db::DbError &e) {
        lastCode = e.code();
        lastMessage = e.message();
        return false;
    }
}

void CloseDatabase() { DbConn().close(); }

int LastOpenErrorCode() { return lastCode; }
QString LastOpenErrorMessage() { return lastMessage; }

} // namespace modMain
