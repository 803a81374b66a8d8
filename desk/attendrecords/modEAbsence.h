// Days off and absences: the TEAttend rows whose day-off or absence flag is set, listed with a
// count per reason, registered over a period for chosen employees, changed and deleted.
#pragma once

#include "desk/attendcalc/modDutyCell.h"
#include "platform/db/run.h"

#include <QString>

#include <vector>

namespace modEAbsence {

// The kind of a registered day; its number is the position of the kind lists.
enum class Kind { None = 0, DayOff = 1, Absence = 2 };

// "휴무", "결근" or, for a row with neither flag, "정근".
QString KindText(int holdate, int mindate);

struct ListFilter {
    QString from;       // "yyyy-mm-dd", both days included
    QString to;
    QString staff;      // six-character codes; empty for all
    QString service;
    Kind kind = Kind::None;
    QString reason;     // exact reason; empty for all
    QString name;       // part of the employee's name, taken literally; empty for all
};

struct Entry {
    QString empid;
    QString name;
    QString staffname;
    QString attdate;
    QString kindText;
    QString attetc;
};

struct ReasonCount {
    QString reason;
    int days = 0;
};

// The current day-off and absence rows of employees in the register, by date, then by the
// length of the number and the number. Throws DbError.
std::vector<Entry> List(const platform::db::Reader &db, const ListFilter &filter);
// The same rows counted per reason, in reason order.
std::vector<ReasonCount> Totals(const platform::db::Reader &db, const ListFilter &filter);

// Deletes every TEAttend row of the employee on the day, whatever its kind; returns the rows
// deleted.
int DeleteDay(platform::db::Connection &conn, const QString &empid, const QString &day);

// ---- registration over a period ----

struct Skip {
    QString day;    // empty when the employee as a whole was skipped
    QString text;
};

struct Registration {
    QString empid;
    QString hireDate;   // "yyyy-mm-dd"
    QString from;       // the period, both days included
    QString to;
    Kind kind = Kind::DayOff;
    QString reason;
};

// What one employee's registration did. day is the day in progress, so that a caller that
// catches a failure can name it.
struct RegistrationRun {
    int written = 0;
    std::vector<Skip> skips;
    QString day;
};

// A registration over many employees, on conn: a long run (platform::db::BatchRun) that holds the
// file from its making, so that a file put in its place stops it rather than taking the
// employees after while those before are gone with the file replaced. Each employee is one row
// of the run, all or nothing, and the employees are committed in batches.
class PeriodRegistration : private platform::db::Run<PeriodRegistration> {
public:
    static constexpr char RunName[] = "absence registration";
    static constexpr char RunTitle[] = "휴무등록";

    // options: the run's batches. Throws platform::db::RunStopped while a restore holds the file,
    // DbError.
    explicit PeriodRegistration(platform::db::Connection &conn, platform::db::RunOptions options = {});
    // Adds a day-off or absence row for every day of the period from the hire date on, skipping
    // days that hold any row ("근무기록 존재"); a hire date after the period gives one skip
    // "입사일자 확인". On a failure (DbError, platform::db::RunStopped when the file was replaced
    // under the run, or std::invalid_argument for a hire date that is no date) nothing of the
    // employee stays and written is 0.
    void add(const Registration &request, RegistrationRun &run);
    // Ends the run: the open batch committed as the run's last. When that fails, the employees
    // of the batch are undone in the ledger (every employee of the run when the file was replaced
    // under it, and stopped then tells the stop) and failure tells the failure's remark.
    void end(QString &failure, std::optional<QString> &stopped);
    // What the run counted (days), kept and undid: the one place the window reads its count and
    // the employees a failure took back.
    using Run::ledger;

private:
    platform::db::Connection &m_conn;
};

// ---- one employee's days ----

struct Day {
    QString attdate;
    QString kindText;   // "휴무", "결근" or empty
    QString attetc;
};

// The employee's name, empty when the register has no such employee.
QString EmployeeName(platform::db::Connection &conn, const QString &empid);
// The employee's current day-off and absence rows of the period, by date.
std::vector<Day> EmployeeDays(platform::db::Connection &conn, const QString &empid, const QString &from,
                              const QString &to);
// Rewrites the employee's row of the day as a day off or an absence with the reason, its minutes
// set to 0; false when the day has no row.
bool ChangeDay(platform::db::Connection &conn, const QString &empid, const QString &day, Kind kind,
               const QString &reason);

} // namespace modEAbsence
