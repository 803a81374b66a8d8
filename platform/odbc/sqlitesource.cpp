#include "platform/odbc/sqlitesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool writeFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

bool useSqliteDataSource(const QString &folder, const QString &dsn, const QString &databaseFile)
{
    const QString driver = sqliteDriverPath();
    if (driver.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString inst = QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%1\nSetup=%1\n").arg(driver);
    const QString ini = QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=5000\n")
                            .arg(dsn, QFileInfo(databaseFile).absoluteFilePath());
    if (!writeFile(folder + QStringLiteral("/odbcinst.ini"), inst) || !writeFile(folder + QStringLiteral("/odbc.ini"), ini))
        return false;
    qputenv("ODBCSYSINI", QFile::encodeName(folder));
    qputenv("ODBCINI", QFile::encodeName(folder + QStringLiteral("/odbc.ini")));
    return true;
}

} // namespace platform::odbc
