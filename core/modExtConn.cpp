/*
 * Keeps one ODBC connection for the whole process, with the text of its last failed open beside
 * it; a successful open clears that text.
 */
#include "core/modExtConn.h"

#include "core/modMain.h"

namespace modMain {

QString ExtSourceName = ExtDataSource;

namespace {
QString &lastError()
{
    static QString text;
    return text;
}
} // namespace

platform::odbc::Connection &ExtConn()
{
    static platform::odbc::Connection connection;
    return connection;
}

void OpenExtDatabase()
{
    bool ok = false;
    int timeout = ConnTimeout.trimmed().toInt(&ok);
    // Blank, non-numeric, zero or negative settings all fall back to 5.
    if (!ok || timeout <= 0)
        timeout = 5;
    try {
        ExtConn().open(QStringLiteral("DSN=") + ExtSourceName + QStringLiteral(";UID=;PWD="), timeout);
        lastError().clear();
    } catch (const platform::odbc::OdbcError &e) {
        lastError() = e.message();
        CloseExtDatabase();
    }
}

void CloseExtDatabase()
{
    ExtConn().close();
}

QString LastExtOpenError()
{
    return lastError();
}

} // namespace modMain
