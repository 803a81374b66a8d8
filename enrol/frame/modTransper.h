// People and terminals copied from outside sources into the database: a person read from a
// terminal or from the outside terminal database becomes a waiting employee or an
// administrator (or the stored one is brought up to date), and a terminal gets its row.
#pragma once

#include <QString>

namespace modTransper {

// The ODBC data source of the outside terminal database as this program reaches it.
inline const QString OutsideDataSource = QStringLiteral("Horalux");

// Stores one person: a new one as a waiting employee (level 0), with the default PIN when the
// password is empty or not a number, or as an administrator (any other level) with no password
// that logs in until 관리자 관리 gives him one (modTransper_Att::InsertImportedAdministrator),
// registered on the date part of registered ("yyyy-mm-dd[ hh:mm:ss]"); an existing one gets a
// numeric password (not while his administrator row awaits its password) and a non-empty name,
// nothing else. An administrator row beyond the rights of the importing administrator
// (modMain::UserId) is neither added nor changed (modTransper_Att::ImportMayWriteAdministrator).
// Uses modMain::CompCode. True when it added an administrator row. Throws platform::db::DbError.
bool SaveImportedEmployee(const QString &empId, const QString &name, const QString &password, int level,
                          const QString &registered);

// Adds the Temp row of a new waiting employee (paytype E04001, service E06001, sex "남", regid
// the number itself). A password that is not a number is stored as the default PIN.
void InsertEmployee(const QString &compCode, const QString &empId, const QString &name, const QString &adminCode,
                    const QString &password, const QString &registered);

// SaveTerminal, which the Portico windows of both programs call, is in portico/windows/terminalRow.h.

} // namespace modTransper
