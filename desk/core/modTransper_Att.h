// Administrator rows written outside the administrator screen: the first run, the login
// window's offer of a first administrator, and imports from terminals.
#pragma once

#include "platform/db/db.h"

#include <QString>

namespace modTransper_Att {

// Adds one TMaster row: workplace compCode, number empId, name, level (a TCode code such as
// "E05001"), the password scrambled under the password key, valid from validFrom
// ("yyyy-mm-dd") with no end, regid the number itself. A password that is not a number is
// stored as the default PIN "7395"; the result is the password actually stored. Does not
// test whether the number exists. Throws platform::db::DbError.
QString InsertAdministrator(const QString &compCode, const QString &empId, const QString &name,
                            const QString &level, const QString &password, const QString &validFrom);

// Takes the administrator rights of empId away for actingUserId: his TMaster row is hidden
// (isview 0) and ends the day before today, or earlier when it already ended so. The row stays
// for its history; the login refuses it. Nothing happens without a row. Runs in the caller's
// transaction, if any. Refuses with std::runtime_error carrying WithdrawalRefusal's text, before
// anything changes, when that is not empty. Windows ask WithdrawalRefusal first to say so; asked
// again here, inside the transaction that holds the write lock, it also stops two PCs ending the
// last two all-rights administrators at once. Throws platform::db::DbError.
void WithdrawAdministrator(const QString &empId, const QString &actingUserId);

// The level that alone may manage the administrators.
inline const QString AllRightsLevel = QStringLiteral("E05001");
// Why the last all-rights administrator cannot go: without him nobody can manage the
// administrators any more.
inline const QString LastAllRightsText =
    QStringLiteral("전체관리자 정보는 한 명 이상 존재하여야 합니다. 다시 확인 하십시오. ");
// Why an account beyond the acting administrator's own rights stays: levelName is the name of
// the account's level (its code when the level has no name).
QString HigherAccountText(const QString &empId, const QString &levelName);
// True when empId is an all-rights administrator who can log in on today ("yyyy-mm-dd") and no
// other all-rights administrator can log in on today without an end ("9999-12-31"): the others'
// logins would all run out, and with them the last way to manage the administrators.
// Throws platform::db::DbError.
bool IsLastAllRightsAdministrator(platform::db::Connection &conn, const QString &empId, const QString &today);
// The level of the administrator empId can log in as on today: the admin of his current row
// valid on today, empty when he has none. Throws platform::db::DbError.
QString CurrentLevel(platform::db::Connection &conn, const QString &empId, const QString &today);
// Why actingUserId may not take empId's administrator rights away today (a retire or deletion of
// the person, or a save below the administrator level): HigherAccountText when the number holds a
// current account (isview 1 or more, whatever its dates) whose level the acting administrator's
// current level does not cover (desk::menus::levelCovers), LastAllRightsText when he is the last
// all-rights administrator who can log in; empty when allowed. Throws platform::db::DbError.
QString WithdrawalRefusal(const QString &empId, const QString &actingUserId);
// Whether an import from a terminal or an outside database by actingUserId may add empId as an
// administrator of level, or change the administrator row empId holds: the acting
// administrator's current level covers level and every current account of the number. An
// import never gives or changes rights beyond the importer's own. Throws platform::db::DbError.
bool ImportMayWriteAdministrator(const QString &empId, const QString &level, const QString &actingUserId);

} // namespace modTransper_Att
