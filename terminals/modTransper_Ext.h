// Imports from the outside terminal database of family 71 (departments, positions, users,
// terminals and logs over modMain::ExtConn()), and the one routine that saves an imported
// person, whichever source the person comes from.
#pragma once

#include "terminals/transferProgress.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <vector>

namespace modTransper_Att {

// Inserts the code group+item with name, or renames it when it exists (whatever the workplace).
// Throws platform::db::DbError.
void SaveCodeName(const QString &group, const QString &item, const QString &name);

// "E01" + the department number in three digits (at least; 1200 stays 1200).
QString DepartmentCode(qint64 number);
QString PositionCode(qint64 number);

// A password is usable when it is digits only.
bool IsNumberPassword(const QString &password);

// One person of an outside system or terminal.
struct ImportedPerson {
    QString empid;
    QString name;
    QString password;   // empty: none
    int level = 0;      // 0 employee; 1 or 2 administrator levels; any other non-zero an administrator without a level code
    QString date;       // registration date as text or stamp; stored "yyyy-mm-dd"
    QString staff, staffName, station, statName;
};

// Saves a person in one transaction: level 0 into Temp as a waiting employee (isview 2), any
// other level into TMaster. A new employee gets the default PIN "7395" unless the password is
// digits; a new administrator row gets no password that logs in
// (modTransper_Att::InsertImportedAdministrator): an all-rights administrator gives it one in
// 관리자 관리. A known person gets the password (when digits, and not while his administrator row
// awaits its password), the name (when given) and the department and position (each when code
// and name are both given); nothing else changes, so a retired employee stays retired. An
// administrator row beyond the rights of the importing administrator (modMain::UserId) is
// neither added nor changed (modTransper_Att::ImportMayWriteAdministrator). True when it added
// an administrator row. Throws platform::db::DbError.
bool SaveImportedEmployee(const ImportedPerson &person);
// What SaveImportedEmployee did with a person: refused him (an administrator row beyond the
// importing administrator's rights: nothing written), saved him, or added his administrator row.
enum class ImportedSave { Refused, Saved, AddedAdministrator };
// SaveImportedEmployee, telling a refusal apart from a save. Throws platform::db::DbError.
ImportedSave SaveImportedPerson(const ImportedPerson &person);

// A person of a terminal's user list (registered: a moment as text, empty when the terminal's is
// none, which stores today) saved as SaveImportedEmployee does, with its result. Throws
// platform::db::DbError.
bool SaveTerminalPerson(const QString &number, const QString &password, int level, const QString &registered);

// Inserts the Temp row of a new waiting employee; the stored password is returned.
QString InsertEmployee(const QString &compCode, const ImportedPerson &person);

// ---- The outside database --------------------------------------------------------------------

// Asks the outside system to refresh its database before an import; true when it did. The
// default reports success; the outside system's library installs its own.
using TerminalDbRefresher = std::function<bool(const QString &dataSource)>;
void SetTerminalDbRefresher(TerminalDbRefresher refresher);
bool RefreshTerminalDb();
inline const QString RefreshFailedText = QStringLiteral(
    "단말기가 연결되어 있지 않거나, ODBC가 설정 되어 있지 않습니다. \r\n일부 자료를 가져 올 수 없습니다.  ");

// Marks the outside user taken (N_ISUSE 1). Throws platform::odbc::OdbcError.
void MarkUserImported(const QString &empid);

// How a long import reports: its size, each row done, and a person whose save failed (the
// import goes on with the next; that person stays untaken and comes again next time).
struct ImportProgress {
    std::function<void(int total)> setTotal;
    std::function<void(int done)> setDone;
    std::function<void(const std::exception &)> saveFailed;
    // A user without a number (by name): never saved, and offered again next time.
    std::function<void(const QString &name)> noNumber;
    // A new administrator row saved (it awaits its password).
    std::function<void()> administratorAdded;
};

// The one line that reports the users left out for want of a number; empty when there were none.
QString NoNumberText(const QStringList &names);

// Imports the untaken T_User rows: administrators (mode 1, N_GRADE 0, as level 1) or employees
// (mode 0, every row but number 0, with departments and positions, which are saved as codes
// first). Opens ExtConn when it is closed and closes it at the end. Returns the people saved.
// A person whose row the database refuses is reported through progress and stays untaken; a
// user without a number is reported and skipped. An outside failure throws
// platform::odbc::OdbcError, any other failure of this database platform::db::DbError; people
// saved before it stay saved and marked.
int ImportUsersFromTerminalDb(const ImportProgress &progress, int mode);

// The start-up load: the outside system's refresh (a failure is not shown), the administrators,
// the employees, then the terminals of T_ACU. A pass that fails in the outside database is
// reported through outsideFailed (the first such failure only) and the next pass runs; a failure
// of this program's database ends the load with platform::db::DbError.
void LoadFromTerminalDb(const ImportProgress &administrators, const ImportProgress &employees,
                        const std::function<void(const std::exception &)> &outsideFailed);

// Imports the untaken T_Log rows of the terminals registered with kind recordType (none
// registered: nothing is read) in time order into TEHistory, marking each 1 when stored and 2
// when not; a punch already in TEHistory is not stored again, so two imports at once store each
// row once. A user id stored as bytes counts by its characters. handled receives the rows handled
// so far; bar, when given, runs over the rows read; counts, when given, what became of them.
// Returns the number of rows handled.
struct LogImportCounts {
    int fresh = 0;    // punches no earlier import had stored
    int failed = 0;   // rows not stored (no moment or person, or refused): marked 2
};
int ImportLogsFromTerminalDb(const std::function<void(int handled)> &handled, int recordType,
                             desk::TransferProgress *bar = nullptr, LogImportCounts *counts = nullptr);

// Registers every T_ACU row as a terminal (kept kind, outside name), in one transaction.
// Throws platform::odbc::OdbcError or platform::db::DbError.
void ImportTerminalsFromTerminalDb();
// The same where an outside database is reachable; without one nothing happens and nothing is
// reported. A failure of this database throws platform::db::DbError.
void RefreshTerminalsFromTerminalDb();

// One user of the outside database as the synchronisation window lists it.
struct OutsideUser {
    QString empid;
    QString name;
    QString regDate;   // "yyyy-mm-dd"
    int taken = 0;     // N_ISUSE
    int grade = 0;
    qint64 department = 0;
    qint64 position = 0;
};

// The outside users that are not administrators (with everyGrade, every user whatever its
// N_GRADE): every one (choice 0), the untaken (1) or the taken (2). Opens ExtConn when it is
// closed. Throws platform::odbc::OdbcError.
std::vector<OutsideUser> ListTerminalDbUsers(int choice, bool everyGrade = false);

// How an outside user's N_GRADE is read. Horadesk's window: 0 is an administrator (level 1),
// any other an employee with his department and position. Horaenrol's window: N_GRADE is the
// level (0 employee, 1 and 2 administrators), without department or position.
enum class OutsideUserRule { GradeZeroIsAdministrator, GradeIsLevel };

// Saves the chosen users by rule and marks the untaken among them taken. A user without a number
// or whose row is refused is reported through progress and stays untaken; the rest go on. Returns
// the people saved. Throws platform::odbc::OdbcError, or platform::db::DbError for any failure
// of this database but a refusal.
int ImportChosenUsers(const std::vector<OutsideUser> &chosen, OutsideUserRule rule, const ImportProgress &progress);

} // namespace modTransper_Att
