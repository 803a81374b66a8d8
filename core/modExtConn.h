// The connection to the outside terminal database of family 71: an ODBC data source whose
// users, departments, positions, terminals and logs the imports read. Opened and closed around
// each use by its callers.
#pragma once

#include "platform/odbc/odbc.h"

#include <QString>

namespace modMain {

// The data source Horadesk reads, with an empty user and password.
inline const QString ExtDataSource = QStringLiteral("Sodecu_ZUPXE");
// The data source this program opens and asks the outside system to refresh: ExtDataSource
// unless the program sets its own at start-up.
extern QString ExtSourceName;

platform::odbc::Connection &ExtConn();

// Opens ExtConn on ExtSourceName with the ConnTimeout; never throws. On failure the connection
// stays closed and the first outside query fails with its own error;
// LastExtOpenError() tells why.
void OpenExtDatabase();
// Closes ExtConn; never throws.
void CloseExtDatabase();
QString LastExtOpenError();

} // namespace modMain
