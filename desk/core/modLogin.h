// The login of an administrator against TMaster and the login log TLog: what the login window
// DravikInfo does behind its buttons, callable without the window.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace modLogin {

// One entry of the login window's workplace list (a TInitLoad row).
struct Workplace {
    QString name;
    qint64 number = 0;
};
// Every TInitLoad row, ordered by name.
std::vector<Workplace> Workplaces();

// The five-digit workplace code of a workplace number: zero-padded, or its last five digits.
QString WorkplaceCode(qint64 number);

// True when TMaster holds at least one row, false when it holds none. A failure to count throws
// platform::db::DbError: only an empty table may offer a first administrator.
bool MasterCheck();

// Adds the first administrator of an installation: number and password are the workplace
// code, name "Master", all rights, valid from today. Refuses with std::runtime_error carrying
// modTransper_Att::AdministratorExistsText, writing nothing, when TMaster holds a row by then
// (asked inside the write's transaction). Throws platform::db::DbError.
void CreateFirstAdministrator(const QString &compCode);

enum class Outcome { LoggedIn, WrongPassword, NoAccount };

// The results written into TLog.login.
inline const QString LoggedInCode = QStringLiteral("AT");
inline const QString WrongPasswordCode = QStringLiteral("SF");
inline const QString NoAccountCode = QStringLiteral("IF");

// Looks the typed number up among the administrators valid today (whatever the workplace),
// compares the typed password (both trimmed; letter case counts) with the stored one (a row an
// import added logs in nobody until 관리자 관리 gives it a password), and
// writes the TLog row of the attempt under compCode. On success it fills the program-wide
// values of the logged-in administrator (modMain::UserId, UserPwd, UserName, UserLevel,
// UserLevelName, LastLogin, CompCode, DialogOk), saves LogID and LogPW in the per-user store and
// stamps TMaster.lastlog, all before the "AT" row. A refusal is handed to announce first (the
// window shows its message there), and its "IF" or "SF" row is written once announce returns,
// so the row carries the moment the user closed the message. Throws platform::db::DbError.
using Announce = std::function<void(Outcome)>;
Outcome Login(const QString &compCode, const QString &typedId, const QString &typedPassword,
              const Announce &announce = {});

// Adds one TLog row: the workplace, this machine's host name and first IPv4 address, the
// program's version text, the result code and the administrator number.
void WriteLog(const QString &compCode, const QString &result, const QString &account);

// "R/I VO=" followed by the program version.
QString VersionText();

// Saves values of the login that just succeeded in the per-user store. A store that cannot be
// written does not stop the login (the registration program then asks for its own); StoreFailure()
// then holds the message naming the store's file, for the login window to show.
void SaveLoginValues(const QString &application, const std::vector<std::pair<QString, QString>> &values);
// The message of the last login's failed save; empty when it was saved.
QString StoreFailure();

// The number of the last administrator who logged in (the per-user setting LogID).
QString LastLoginId();

} // namespace modLogin
