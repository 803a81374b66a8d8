// People and terminals copied from outside sources into the database: a person read from a
// terminal or from the outside terminal database becomes a waiting employee or an
// administrator (or the stored one is brought up to date), and a terminal gets its row.
#pragma once

#include <QString>

namespace modTransper {

// The ODBC data source of the outside terminal database as this program reaches it.
inline const QString OutsideDataSource = QStringLiteral("Horalux");

// Stores one person as modTransper_Att::SaveImportedEmployee does (registered: "yyyy-mm-dd",
// a time after it allowed). True when it added an administrator row. Throws platform::db::DbError.
bool SaveImportedEmployee(const QString &empId, const QString &name, const QString &password, int level,
                          const QString &registered);

// The terminal row the Portico windows of both programs keep is terminalRow::SaveTerminal
// (porticowindows/terminalRow.h).

} // namespace modTransper
