// A data source over an SQLite file, for trying the outside-database import without the outside
// system and for the tests: the driver and data-source definitions are written into files that
// the driver manager is then pointed at (ODBCSYSINI, ODBCINI) for this process.
//
// The driver manager reads the folder of the driver definitions once per process, and keeps what
// it found for a data source name (also that it found none) for the rest of the process: a
// process that defines data sources one after another gives each a name nothing in the process
// looked up before (uniqueSourceName), or it gets the old answer.
#pragma once

#include <QString>

namespace platform::odbc {

// The SQLite ODBC driver library on this machine; empty when it is not installed.
QString sqliteDriverPath();

// Writes folder/odbc.ini defining data source dsn on databaseFile, and the SQLite driver into the
// odbcinst.ini of a folder this process keeps until it ends, and points this process's driver
// manager at them. False when the driver is missing or a file cannot be written; each file is
// then whole, the old one or the new one.
bool useSqliteDataSource(const QString &folder, const QString &dsn, const QString &databaseFile);

// stem followed by a number no earlier call in this process gave.
QString uniqueSourceName(const QString &stem);

} // namespace platform::odbc
