// Administrator accounts (TMaster): the list by validity, one administrator's values, the
// input rules of the terminal families, and the writes that keep one valid administrator.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>
#include <vector>

namespace modAdminData {

// One line of the administrator list.
struct ListRow {
    QString empid;
    QString name;
    QString levelName;   // empty when the level has no code
};

// One administrator as the dialog shows it; the password is plain text.
struct Admin {
    QString empid;
    QString password;
    QString name;
    QString tel;
    QString email;
    QString insdate;   // "yyyy-mm-dd"
    QString enddate;   // "yyyy-mm-dd", "9999-12-31" for no end
    QString level;     // six-character code, "E05001" ...
    // An imported row that logs in nobody until it is given a password (password is empty then).
    bool awaitingPassword = false;
};

// What the password box of a row awaiting its password shows while it is empty.
inline const QString AwaitingPasswordText = QStringLiteral("암호 지정 필요 (로그인할 수 없음)");

// An administrator level offered by the dialog: item number within group E05 and its name.
struct Level {
    int item = 0;
    QString name;
};

// Which box a refusal points at.
enum class Field { Number, Password, Name, Dates, Level };

// An input refused: its message, the box to focus (none for the plain three-digit box),
// and whether the box carries the dialog's caption as its title.
struct Refusal {
    QString message;
    std::optional<Field> focus;
    bool dialogTitle = true;
};

inline const QString LevelGroup = QStringLiteral("E05");
inline const QString NoEnd = QStringLiteral("9999-12-31");

// The levels in use, by item number.
std::vector<Level> Levels(platform::db::Connection &conn);

// The six-character level code of an item number (1 gives "E05001").
QString LevelCode(int item);

// Administrators valid on today ("yyyy-mm-dd") when validOnes, else those not valid on it;
// ordered by the length of the number, then the number.
std::vector<ListRow> List(platform::db::Connection &conn, bool validOnes, const QString &today);

// The current administrator with this number, password decoded (empty, with awaitingPassword,
// for a row an import added that has no password yet); nothing when there is none.
std::optional<Admin> Load(platform::db::Connection &conn, const QString &empid);

// The rules on number and password that depend on the terminal family (the first two
// characters of the model code). The required fields are the caller's. On family 50 a level whose
// row gets or holds a Portico server login (HoldsServerLogin) needs a password of its own: an
// empty box (unless the row awaits its password, admin.awaitingPassword) is refused with
// ServerPasswordText, the default PIN with modHyDroc::DefaultPinText.
std::optional<Refusal> CheckInput(const Admin &admin, const QString &family);
inline const QString ServerPasswordText =
    QStringLiteral("이 관리권한에는 Portico 서버 로그인이 주어집니다. 서버 로그인에 쓰일 관리암호를 입력 하십시오. ");
// Whether a row of level gets a Portico server login or may hold one: every level whose menus hold
// a log download or the personnel work, and all rights, whom the server may hold as its
// administrator.
bool HoldsServerLogin(const QString &level);

// True when a row with this number exists, whatever its state.
bool Exists(platform::db::Connection &conn, const QString &empid);

// True when some current administrator other than empid is valid on today.
bool OtherValidExists(platform::db::Connection &conn, const QString &empid, const QString &today);

// The refusal of a save that would leave no administrator valid on today (the row being
// changed is the last valid one and its new dates end its validity), or no all-rights
// administrator who can log in without an end (modTransper_Att::LeavesNoAllRightsLogin).
// Nothing when allowed.
std::optional<Refusal> CheckKeepsValidAdmin(platform::db::Connection &conn, const Admin &admin,
                                            const QString &today);

// The message when the last valid administrator would go.
QString LastAdminMessage();

// Only an administrator whose current level is all rights manages the administrators (or anyone
// while the file holds none, the first run): one lowered on another PC since his window opened
// is refused with ActingRightsText. Nothing when allowed. Throws DbError.
std::optional<Refusal> CheckActing(platform::db::Connection &conn, const QString &actingUserId, const QString &today);
inline const QString ActingRightsText =
    QStringLiteral("관리자 관리는 전체관리자만 할 수 있습니다. 현재 로그인한 관리자의 권한이 바뀌었습니다. "
                   "다시 로그인 하십시오. ");

// What a save did: the refusal (nothing written then), or whether a row was added rather than
// changed. When the save gave the acting administrator's own row another password, the one it
// held before (which the Portico server still holds for his login) and the new one, which his
// login is to follow; both empty otherwise.
struct SaveResult {
    std::optional<Refusal> refusal;
    bool added = false;
    QString ownPasswordBefore;
    QString ownPassword;
};

// Adds the administrator (compcode and regid userId, the acting administrator) or changes the
// existing row with its number; an empty password is stored as the default PIN, except that a
// row awaiting its password keeps awaiting it. CheckActing for
// userId and the last-administrator check on today run in the same transaction as the write, so
// no other save can slip between them; so do the refusal of the default PIN for a row that gets
// or holds a Portico server login on family 50 (ServerPasswordText: a row that no longer awaits
// its password since it was loaded) and the keep of the number for the Portico server (which the
// file writes with the row), whose carry the caller starts once this returned; and, while the
// first-run decision waits, the refusal of a change by one of its candidates (or a row one of them
// made) that gives any row all rights it could not log in with before (a new all-rights row, a
// raise, dates that bring an ended or not yet started all-rights row back, a password for one
// awaiting it: modTransper_Att::GivesAllRights), gives another row a password, or lowers another candidate (a level not covering his, a later start
// or an earlier end: modTransper_Att::PendingCandidateRefusal). Throws DbError; on failure nothing
// is written.
SaveResult Save(platform::db::Connection &conn, const Admin &admin, const QString &compCode, const QString &userId,
                const QString &today);

// The refusal of deleting empid: no row under that number (NoSuchAdministratorText), or no other
// administrator, or no all-rights administrator, would remain valid on today. Nothing when allowed.
std::optional<Refusal> CheckDelete(platform::db::Connection &conn, const QString &empid, const QString &today);
inline const QString NoSuchAdministratorText =
    QStringLiteral("관리번호 [%1]은(는) 관리자 정보에 없습니다. 다시 확인 하십시오. ");

// Deletes the administrator unless CheckActing for actingUserId, CheckDelete or
// modTransper_Att::PendingCandidateRefusal refuses, in the same transaction, which also keeps the number for the Portico server (the file writes it with
// the delete); returns the refusal then (a row deleted on another PC meanwhile too: nothing is kept, as the
// server is lowered only for numbers Horadesk held). Throws DbError, with nothing deleted.
std::optional<Refusal> Delete(platform::db::Connection &conn, const QString &empid, const QString &actingUserId,
                              const QString &today);

} // namespace modAdminData
