// The work-time calculation: for one employee and a period of day rows of one record kind,
// the shift of each day, the minute rules, rounding, the weekly-holiday and holiday-work
// credits and the day's outing minutes, stored into the row's minute columns. The dialog
// (ui/frmEDutyCell) picks the employees and shows the problems this reports.
#pragma once

#include "desk/attendcalc/querycache.h"
#include "platform/db/run.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace modDutyCell {

// The value rounded to a whole number of units: mode 0 to the nearest (a half to the even
// multiple), 1 down (towards zero), any other up. Unit 0 gives the value unchanged.
// attendcalc::CalcError when the result does not fit a minute column.
int GetMargine(qint64 value, int unit, int mode);

// The settings of a run, read once as the run is made: the rounding units A1..A4 and modes B1..B4
// of regular work, lateness, early leave and overtime (each 1 without a setting row; row T of
// TLOption in use), the shift-choice tolerance A6 + B6, the outing unit (row C), and the calendar
// of the period (the TLHoliday rows in use: date to day kind, 0 a holiday, any other value a
// declared working day).
struct CalcSettings {
    int A1 = 1, A2 = 1, A3 = 1, A4 = 1;
    int B1 = 1, B2 = 1, B3 = 1, B4 = 1;
    int A6 = 0, B6 = 0;
    int outingRule = 0;
    std::map<QString, int> calendar;
};

// A problem of one employee: the work date (empty when none applies) and its short text.
struct Problem {
    QString date;
    QString text;
};

// The shift row of a day, as the rules read it.
struct ShiftRow {
    int instime = 0, lunstime = 0, lunetime = 0, outtime = 0;
    int ovetime = 0, alltime = 0, etctime = 0, endtime = 0, evtime1 = 0, evtime2 = 0;
    int maxove = 0, maxall = 0, sgab = 0, egab = 0, time1 = 0, time2 = 0, time3 = 0;
    QString part, datetype, intergab;
};

// How an employee's calculation ended.
struct Outcome {
    int result = 0;   // 1 processed to the end, 0 no setting or stopped by an error
    std::vector<Problem> problems;
    // A lost connection: the engine's description, for the message box before reconnecting.
    std::optional<QString> networkError;
    // The run stopped (its file replaced under it, a full disk): the message; what the run's
    // ledger keeps stays calculated, the run goes no further. The employees a failure took back
    // are in the run's ledger (DutyCalc::ledger()).
    std::optional<QString> stopped;
};

// One run over a period: the rows of each employee are recalculated in one savepoint, and the
// employees are committed in batches (platform::db::BatchRun), so an employee is never split
// between two commits nor mixed with another PC's run; when an error stops an employee, the rows
// written before it stay written. The last batch is committed by finish() or when the run ends.
class DutyCalc : private platform::db::Run<DutyCalc> {
public:
    static constexpr char RunName[] = "work-time calculation";
    static constexpr char RunTitle[] = "근무계산";

    // Holds the file (its mark in it) and then reads the run's settings (CalcSettings) from it:
    // rows are never worked out with the settings of a file put in the run's place, which stops the
    // run instead. options: the run's batches. Throws platform::db::RunStopped while a restore
    // holds the file, DbError.
    DutyCalc(platform::db::Connection &conn, QString start, QString end, int recordKind,
             platform::db::RunOptions options = {});
    Outcome GetCal(const QString &empid);
    // What the run counted, kept and undid (platform::db::BatchLedger): the one place a window
    // reads its count and the employees a failure took back.
    using Run::ledger;
    // Commits the open batch. When that fails, the outcome lists its employees as undone, with
    // the failure as its problem (and networkError for a lost connection).
    Outcome finish();
    // Ends the run: as finish(), the open batch committed as the run's last, which takes the
    // run's mark in the file away with it.
    Outcome end();

private:
    const ShiftRow *shiftFor(const QString &code, const QString &timeKey, int weekday);
    void calculate(const QString &empid, Outcome &out, QString &lastDate);
    Outcome commitBatch(bool last);

    // Read once the run, its base, holds the file.
    platform::db::Connection &m_conn;
    attendcalc::QueryCache m_q;
    QString m_start;
    QString m_end;
    int m_recordKind;
    CalcSettings m_settings;
    std::map<std::tuple<QString, QString, int>, std::optional<ShiftRow>> m_shifts;
};

} // namespace modDutyCell
