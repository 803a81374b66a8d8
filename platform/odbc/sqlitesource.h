// A data source over an SQLite file, for trying the outside-database import without the outside
// system and for the tests: the driver and data-source definitions are written into a folder
// that the driver manager is then pointed at (ODBCSYSINI, ODBCINI) for this process.
#pragma once

#include <QString>

namespace platform::odbc {

// The SQLite ODBC driver library on this machine; empty when it is not installed.
QString sqliteDriverPath();

// Writes folder/odbcinst.ini and folder/odbc.ini defining data source dsn on databaseFile, and
// points this process's driver manager at them. False when the driver is missing or a file
// cannot be written; each file is then whole, the old one or the new one.
bool useSqliteDataSource(const QString &folder, const QString &dsn, const QString &databaseFile);

} // namespace platform::odbc
