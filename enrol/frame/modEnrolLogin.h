// The login of Horaenrol: an administrator valid today, whatever his workplace or level, checked
// against TMaster; every attempt is written to the login log. Callable without the window.
#pragma once

#include "core/modCdLt.h"
#include "core/modLogin.h"

#include <QString>

#include <vector>

namespace modEnrolLogin {

// The current workplaces (TLOffice rows with isview 1) by name: text the name, number the code.
std::vector<modCdLt::ComboEntry> Workplaces();

// The administrator a number and password name, without any record of the attempt: the
// number is looked up among the administrators whose isview is 1 or more and whose validity
// (insdate to enddate) holds today, and the password (both trimmed; letter case counts) is
// compared with the stored one; a row an import added logs in nobody until 관리자 관리 gives it
// a password (modTransper_Att::PasswordOpensLogin), and a row whose old password opens only the
// choice of a new one gives MustChoosePassword. empId and name are those of the row found (also on
// a wrong password). Throws platform::db::DbError.
struct Match {
    modLogin::Outcome outcome = modLogin::Outcome::NoAccount;
    QString empId;
    QString name;
};
Match Check(const QString &typedId, const QString &typedPassword);

// The login: Check, and the TLog row of the attempt under compCode (none for MustChoosePassword,
// which sets nothing: the login made after the choice writes its row). On success it fills modMain::UserId, UserPwd, UserName and CompCode, saves the
// number as this program's LogID (application "Veltoris") and stamps TMaster.lastlog, before the
// "AT" row. A refusal is handed to announce before its "IF" or "SF" row is written. Throws
// platform::db::DbError.
modLogin::Outcome Login(const QString &compCode, const QString &typedId, const QString &typedPassword,
                        const modLogin::Announce &announce = {});

// The number last logged in to this program on this machine.
QString LastLoginId();

// "지문등록 관리모드 ( Ver. major.minor.x)".
QString VersionLine();

} // namespace modEnrolLogin

#include "core/modPwdChg.h"

namespace modEnrolLogin {

// Horaenrol's password change: 3 to 12 characters, the password of the employee record under the
// administrator's number (the login's own password in TMaster stays).
const modPwdChg::Policy &PasswordPolicy();

} // namespace modEnrolLogin
