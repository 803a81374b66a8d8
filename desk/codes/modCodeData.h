// The code catalogue: categories and groups (TBodCode) and the codes of each group (TCode),
// with the numbering, name and use rules of both, and the copy of a renamed department's or
// position's name into the employee rows.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>
#include <vector>

namespace modCodeData {

struct Category {
    QString bod;    // one letter
    QString name;
};

struct Group {
    QString code;   // three characters: letter and two digits, the mcode of its codes
    QString name;
    bool inUse = true;
};

struct Code {
    QString code;   // six characters: mcode and scode
    QString name;
    bool fixed = false;
    bool inUse = true;
    QString spkey;
};

// A save refused: its message and whether it is an error (else a notice).
struct Refusal {
    QString message;
    bool error = true;
    bool windowTitle = true;   // false: the box carries the program's title
};

// The result of a save: the new number on success, or the refusal.
struct SaveResult {
    std::optional<Refusal> refusal;
    QString number;   // the group code or the item number that was written
    bool ok() const { return !refusal.has_value(); }
};

// Categories in use, in catalogue order.
std::vector<Category> Categories(platform::db::Connection &conn);
// Groups in use of one category, by group code.
std::vector<Group> Groups(platform::db::Connection &conn, const QString &bod);
// Every code of a group, in use or not, whatever its workplace, by item number.
std::vector<Code> Codes(platform::db::Connection &conn, const QString &mcode);

// The catalogue may be changed only from workplace 1.
bool CatalogueEditable(const QString &compCode);
QString CatalogueLockedMessage();

// Adds a group under the category: the next two-digit number after the highest one.
// Refused when the name exists in the category or the category already holds group 99.
SaveResult AddGroup(platform::db::Connection &conn, const QString &bod, const QString &name, int isview);
// Renames a group and sets its use flag; refused when another row of the catalogue has the name.
SaveResult ChangeGroup(platform::db::Connection &conn, const QString &groupCode, const QString &name, int isview);

// Adds a code to a group: the next three-digit number after the highest one in any workplace.
// Refused when the name exists in the group for this workplace, or item 999 is taken.
SaveResult AddCode(platform::db::Connection &conn, const QString &compCode, const QString &mcode,
                   const QString &name, const QString &spkey, int isview);

// Changes a code's name, abbreviation and use flag. A new name of a department (E01) or
// position (E02) is copied into every employee row holding the code, in the same
// transaction. Refused for a department rename under the outside terminal system (model
// codes beginning with "7"), for taking a fixed code out of use, and for a name that any
// other code carries.
SaveResult ChangeCode(platform::db::Connection &conn, const QString &code, const QString &oldName,
                      const QString &name, const QString &spkey, int isview, const QString &deviceCode);

QString DuplicateCodeNameMessage();

} // namespace modCodeData
