// Settlement of outing and outside-duty intervals: for one employee, every interval of a kind
// in a period gets the minutes that fall inside the shift of its work day and the shift's time
// code, and the day's outing minutes follow.
#pragma once

#include "desk/attendcalc/modDutyCell.h"
#include "platform/db/run.h"

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace modEGoesCalc {

// The standard settings the settlement reads: the shift basis A6 and B6 of row 'T' (0 without
// the row) and the outing unit of row 'C'.
struct Basis {
    int a6 = 0;
    int b6 = 0;
    int unit = 0;
};

// The start, lunch start, lunch end and end of the shifts a run has read, by weekday, work code,
// time code and the date they are in force on (none: no such shift).
using ShiftKey = std::tuple<int, QString, QString, QString>;
using Shifts = std::map<ShiftKey, std::optional<std::array<int, 4>>>;

struct Run {
    int intervals = 0;      // intervals of the kind found in the period
    int settled = 0;        // of which settled
    // "개인설정 오류", "출근기록 없음" or "근무설정 오류", or the remark of a failure
    // (modError::FailureRemark); empty when none.
    QString problem;
    QString problemDay;     // work date of the problem (empty for "개인설정 오류")
    std::optional<QString> networkError;   // a lost connection's description
    // The run stopped for its file's sake (the file was replaced under it): its message. The
    // employees settled before stay settled; the run goes no further.
    std::optional<QString> stopped;
    // What the run counts for the employee: 1 when his settlement is in the run's batch (his
    // problem, if any, stopped it after what it settled before), 0 when a failure kept it out.
    // The run's count and the employees a failure took back are its ledger's.
    int counted = 0;
};

// One settlement over many employees, on modMain::DbConn(), as the outing-minute refresh runs:
// it holds the file from its making (platform::db::BatchRun) and then reads the standard settings
// from it, so that no interval is settled with the settings of a file put in the run's place,
// which stops the run instead. Each employee is one row of the run, all or nothing, and the
// employees are committed in batches.
class Settlement : private platform::db::Run<Settlement> {
public:
    static constexpr char RunName[] = "outing settlement";
    static constexpr char RunTitle[] = "외출 정산";

    // options: the run's batches. Throws platform::db::RunStopped while a restore holds the file,
    // DbError.
    explicit Settlement(platform::db::RunOptions options = {});

    const Basis &basis() const { return m_basis; }

    // Settles the employee's current intervals whose defset is kind and whose work date lies in
    // [from, to], in the order of go-out date and time. The work setting and shift definitions in
    // force on to serve the whole period. Stops at the first problem or failure; the intervals
    // settled before it stay settled, each together with its day's outing minutes.
    modEGoesCalc::Run settle(const QString &empid, const QString &from, const QString &to, int kind);
    // What the run counted, kept and undid: the one place a window reads its count and the
    // employees a failure took back.
    using platform::db::Run<Settlement>::ledger;
    // Ends the run: the open batch committed as the run's last. When that fails, undone lists its
    // employees, with the failure as the problem (and networkError for a lost connection,
    // stopped when the file was replaced under the commit).
    modEGoesCalc::Run end();

private:
    // Read once the run, its base, holds the file.
    Basis m_basis;

    // Each shift read once for the whole run, as the standard settings are.
    Shifts m_shifts;
};

} // namespace modEGoesCalc
