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

// Takes the administrator rights of empId away: his TMaster row is hidden (isview 0) and ends
// the day before today, or earlier when it already ended so. The row stays for its history;
// the login refuses it. Nothing happens without a row. Runs in the caller's transaction, if any.
// Refuses (KeepLastAllRightsAdministrator) to withdraw the last all-rights administrator.
// Throws platform::db::DbError.
void WithdrawAdministrator(const QString &empId);

// The level that alone may manage the administrators.
inline const QString AllRightsLevel = QStringLiteral("E05001");
// Why the last all-rights administrator cannot go: without him nobody can manage the
// administrators any more.
inline const QString LastAllRightsText =
    QStringLiteral("전체관리자 정보는 한 명 이상 존재하여야 합니다. 다시 확인 하십시오. ");
// True when empId is an all-rights administrator who can log in on today ("yyyy-mm-dd") and no
// other all-rights administrator can. Throws platform::db::DbError.
bool IsLastAllRightsAdministrator(platform::db::Connection &conn, const QString &empId, const QString &today);
// Why empId's administrator rights cannot be withdrawn today (a retire or deletion of the person):
// LastAllRightsText when he is the last all-rights administrator who can log in, else empty.
// Throws platform::db::DbError.
QString WithdrawalRefusal(const QString &empId);
// Throws std::runtime_error with LastAllRightsText when empId is the last all-rights
// administrator who can log in. Windows ask WithdrawalRefusal first to say so before anything
// changes; a change that ends his rights calls this inside its transaction, which holds the write
// lock, so two PCs ending the last two such administrators at once cannot both go through.
void KeepLastAllRightsAdministrator(const QString &empId);

} // namespace modTransper_Att
