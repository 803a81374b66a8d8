// The batch registration: for one employee and a period, the missing arrival and departure
// times of the day rows taken from the employee's shift, and the weekly-holiday credit on the
// weekly day off. The dialog (ui/frmEDutyAdd) picks the employees and lists the problems.
#pragma once

#include "desk/attendcalc/modDutyCell.h"
#include "desk/attendcalc/querycache.h"

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace modDutyAdd {

// Fill modes: the list index of "기록구분".
enum Mode { Arrival = 0, Departure = 1, Both = 2 };

struct FillOutcome {
    // The days handled and written: all of the period after no problem, those before the problem
    // (which stay written) after one, none after a failure that took the employee back.
    int days = 0;
    std::optional<QString> problem;        // "입사일자 확인", "개인설정 오류", "근무설정 오류", ...
    QString problemDate;                   // the day the problem is of (empty when none applies)
    std::optional<QString> networkError;   // a lost connection's description
    // The run stopped (its file replaced under it, a full disk): its message; the run goes no
    // further. What stays in the file, and the employees a failure took back, are the run's
    // ledger's (DutyFill::ledger()).
    std::optional<QString> stopped;
};

// One run over a period with a fill mode and the weekly-holiday option (1 adds the credit, in
// mode Both only). It holds the file from its making (platform::db::BatchRun) and then reads the
// shift-choice tolerance A6 + B6 of the attendance option set optionCode ("T" for the batch
// registration; both 0 when the set is missing) from it; each employee is one row of the run,
// all or nothing, and the employees are committed in batches. options: the run's batches.
class DutyFill : private platform::db::Run<DutyFill> {
public:
    static constexpr char RunName[] = "batch registration";
    static constexpr char RunTitle[] = "일괄등록";

    // Throws platform::db::RunStopped while a restore holds the file, DbError.
    DutyFill(platform::db::Connection &conn, const QString &optionCode, QString first, QString last, int mode,
             int weekly, platform::db::RunOptions options = {});
    // Fills the employee's days from the later of first and the hire date to last, each day
    // written before the next is read; the days written before a problem stay written.
    FillOutcome GetCal(const QString &empid, const QString &hireDate);
    // What the run counted (days), kept and undid: the one place a window reads its count and the
    // employees a failure took back.
    using Run::ledger;
    // Ends the run: the open batch committed as the run's last. When that fails, the outcome's
    // undone lists its employees, with the failure as its problem (and networkError for a lost
    // connection, stopped when the file was replaced under the commit).
    FillOutcome end();

private:
    void fill(const QString &empid, const QString &hireDate, QString &lastDate, int &counted);

    // Read once the run, its base, holds the file.
    platform::db::Connection &m_conn;
    attendcalc::QueryCache m_q;
    int m_A6 = 0, m_B6 = 0;
    QString m_first, m_last;
    int m_mode, m_weekly;
    // The start, lunch start, lunch end and end of the shifts read so far, by weekday, work code
    // and time code (none: no such shift).
    using ShiftKey = std::tuple<int, QString, QString>;
    std::map<ShiftKey, std::optional<std::array<int, 4>>> m_shifts;
};

} // namespace modDutyAdd
