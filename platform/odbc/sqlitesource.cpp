/*
 * Finds the SQLite ODBC driver, writes one ini file for the driver and one for the data source,
 * then sets the environment variables that lead the driver manager to them. The driver file goes
 * into a temporary folder shared by all calls, the data source file into the caller's folder. The
 * environment therefore follows the last call that succeeded, and a connection has to be opened
 * after that call.
 */
#include "platform/odbc/sqlitesource.h"

#include "platform/files/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>

#include <cstdlib>

namespace platform::odbc {

QString sqliteDriverPath()
{
    const QStringList roots = {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"), QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc"),
                               QStringLiteral("/usr/lib/odbc"), QStringLiteral("/usr/lib64/odbc"),
                               QStringLiteral("/usr/local/lib/odbc"), QStringLiteral("/usr/lib64"), QStringLiteral("/usr/lib")};
    for (const QString &root : roots) {
        const QString candidate = root + QStringLiteral("/libsqlite3odbc.so");
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

namespace {

// The folder of the driver definitions: the driver manager reads its name once per process, so it
// stays as long as the process, whichever folders the data sources come and go in.
const QTemporaryDir &driverFolder()
{
    static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("horalux-odbc-XXXXXX")));
    return folder;
}

} // namespace

bool useSqliteDataSource(const QString &folder, const QString &dsn, const QString &databaseFile)
{
    const QString driver = sqliteDriverPath();
    // Tested left to right: without a driver, neither the temporary folder nor the caller's folder
    // is created.
    if (driver.isEmpty() || !driverFolder().isValid() || !QDir().mkpath(folder))
        return false;
    const QString inst = QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\nSetup=%1\n").arg(driver);
    // arg() with two arguments fills both places in one pass, so a "%2" inside dsn stays as it is.
    // The path is made absolute so that it does not depend on the working directory.
    const QString ini = QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=5000\n")
                            .arg(dsn, QFileInfo(databaseFile).absoluteFilePath());
    if (!platform::files::replaceFileWith(driverFolder().filePath(QStringLiteral("odbcinst.ini")), inst.toUtf8()) ||
        !platform::files::replaceFileWith(folder + QStringLiteral("/odbc.ini"), ini.toUtf8()))
        return false;
    // Set only once both files are in place: a failed call leaves the variables as they were.
    qputenv("ODBCSYSINI", QFile::encodeName(driverFolder().path()));
    qputenv("ODBCINI", QFile::encodeName(folder + QStringLiteral("/odbc.ini")));
    return true;
}

QString uniqueSourceName(const QString &stem)
{
    static std::atomic<int> given{0};
    // One atomic step, so two threads cannot get the same number; a first call with "Outside"
    // gives "Outside1".
    return stem + QString::number(++given);
}

} // namespace platform::odbc
