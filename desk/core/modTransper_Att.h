// Administrator rows written outside the administrator screen: the first run, the login
// window's offer of a first administrator, and imports from terminals.
#pragma once

#include <QString>

namespace modTransper_Att {

// Adds one TMaster row: workplace compCode, number empId, name, level (a TCode code such as
// "E05001"), the password scrambled under the password key, valid from validFrom
// ("yyyy-mm-dd") with no end, regid the number itself. A password that is not a number is
// stored as the default PIN "7395"; the result is the password actually stored. Does not
// test whether the number exists. Throws platform::db::DbError.
QString InsertAdministrator(const QString &compCode, const QString &empId, const QString &name,
                            const QString &level, const QString &password, const QString &validFrom);

// Takes the administrator rights of empId away: his TMaster row is hidden (isview 0) and ends
// the day before today, or earlier when it already ended so. The row stays for its history;
// the login refuses it. Nothing happens without a row. Runs in the caller's transaction, if any.
// Throws platform::db::DbError.
void WithdrawAdministrator(const QString &empId);

} // namespace modTransper_Att
