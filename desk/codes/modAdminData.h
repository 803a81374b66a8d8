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
};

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

// The current administrator with this number, password decoded; nothing when there is none.
std::optional<Admin> Load(platform::db::Connection &conn, const QString &empid);

// The rules on number and password that depend on the terminal family (the first two
// characters of the model code). The required fields are the caller's.
std::optional<Refusal> CheckInput(const Admin &admin, const QString &family);

// True when a row with this number exists, whatever its state.
bool Exists(platform::db::Connection &conn, const QString &empid);

// True when some current administrator other than empid is valid on today.
bool OtherValidExists(platform::db::Connection &conn, const QString &empid, const QString &today);

// The refusal of a save that would leave no administrator valid on today (the row being
// changed is the last valid one and its new dates end its validity), or no all-rights
// administrator valid on today (the row is the last such one and its new level or dates take
// that away, an end date other than NoEnd included). Nothing when allowed.
std::optional<Refusal> CheckKeepsValidAdmin(platform::db::Connection &conn, const Admin &admin,
                                            const QString &today);

// The message when the last valid administrator would go.
QString LastAdminMessage();

// What a save did: the refusal of CheckKeepsValidAdmin (nothing written then), or whether a
// row was added rather than changed.
struct SaveResult {
    std::optional<Refusal> refusal;
    bool added = false;
};

// Adds the administrator (compcode and regid as given) or changes the existing row with its
// number; an empty password is stored as the default PIN. The last-administrator check on today
// runs in the same transaction as the write, so no other save can slip between them. Throws
// DbError; on failure nothing is written.
SaveResult Save(platform::db::Connection &conn, const Admin &admin, const QString &compCode, const QString &userId,
                const QString &today);

// The refusal of deleting empid: no other administrator, or no all-rights administrator,
// would remain valid on today. Nothing when allowed.
std::optional<Refusal> CheckDelete(platform::db::Connection &conn, const QString &empid, const QString &today);

// Deletes the administrator unless CheckDelete refuses, in the same transaction; returns the
// refusal then.
// Throws DbError.
std::optional<Refusal> Delete(platform::db::Connection &conn, const QString &empid, const QString &today);

} // namespace modAdminData
