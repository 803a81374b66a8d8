// The monthly pay calculation: one employee's pay of one pay month from the pay rule of the
// employee's pay type and employee type, the pay base, the yearly allowances, the deductions of
// the latest pay record and the attendance of the work period, stored as the employee's
// TEIncome row. computePay() is the arithmetic alone; a PayRun reads, computes and stores.
// Amounts are exact (payMoney::Tenths); the six totals are whole won, 64-bit.
#pragma once

#include "core/modCdLt.h"
#include "desk/paycalc/payMoney.h"
#include "platform/db/run.h"

#include <QString>

#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace modPayCalc {

using payMoney::Tenths;

// The pay rule in force (TEPaySet). foodpay is a 32-bit amount; the others are 16-bit values.
struct PayRule {
    qint64 dfttime = 0;
    qint64 overate = 0, etcrate = 0, sptrate = 0, sptoverate = 0, sptallrate = 0;
    qint64 foodpay = 0;
    qint64 abslog = 0, latlog = 0, earlog = 0;
};

// The employee's pay base in force (TESaleSet).
struct PayBase {
    qint64 salepay = 0, datepay = 0, timepay = 0;
    qint64 option1 = 0, option2 = 0, option3 = 0, option4 = 0;
};

// The attendance of the work period, summed over the employee's TEAttend rows.
struct AttendSums {
    qint64 alptime = 0, jobtime = 0, ovetime = 0, etctime = 0;
    qint64 spttime = 0, spotime = 0, spatime = 0;
    qint64 lattime = 0, eartime = 0;
    qint64 holdate = 0, mindate = 0, plsdate = 0;
    qint64 foodDays = 0;   // days that earn the meal amount under option1
    qint64 lateDays = 0;   // days with lateness, counted only when option4 is above 0
    qint64 attends = 0;    // days that are neither a day off nor an absence
};

// Everything the arithmetic needs of one employee and month.
struct PayInputs {
    QString paytype;                // six characters; its last three choose monthly, daily, hourly
    int periodDays = 0;             // 28 to 31
    int daysOutside = 0;            // days of the period before joining or after leaving
    PayRule rule;
    PayBase base;
    AttendSums attend;
    std::array<qint64, 8> bonus{};  // allowance amounts by catalogue slot, whole won
    std::array<Tenths, 5> mintax{}; // carried deductions
    std::array<Tenths, 3> minpay{};
};

// The figures of a pay record. Index 0 of ovepay and ovetime is unused so that ovepay[3] is
// the column ovepay3.
struct PayResult {
    qint64 workdate = 0;
    Tenths workpay = 0, foodpay = 0, monpay = 0;
    std::array<Tenths, 8> ovepay{};
    std::array<qint64, 10> ovetime{};
    std::array<qint64, 7> sumpay{};   // sumpay[1] .. sumpay[6], whole won
};

PayResult computePay(const PayInputs &in);

// The days of [periodStart, periodEnd] outside employment: before the joining date and after
// the leaving date (empty while employed). The joining and leaving days count as employed.
int daysOutsideEmployment(const QString &periodStart, const QString &periodEnd, const QString &joined,
                          const QString &left);

// The allowance catalogue of a calendar year (TBonusCode): codes and names by slot; all empty
// when the year has none.
struct BonusCatalogue {
    std::array<QString, 8> codes;
    std::array<QString, 8> names;
};
BonusCatalogue readCatalogue(int year);
// The slot (0 to 7) of code in the catalogue, or -1.
int slotOf(const BonusCatalogue &catalogue, const QString &code);

// What one run holds for every employee: the pay month, its work period and the allowance
// catalogue of the pay month's year.
struct MonthContext {
    QString payMonth;        // first day, "yyyy-mm-dd"
    modCdLt::Period period;  // work period, both ends inclusive
    QString nextStart;       // the day after the period
    BonusCatalogue catalogue;
};
// Reads the closing day of the first workplace and the catalogue. Throws DbError.
MonthContext monthContext(const QString &payMonth);

// What a month's calculation reads once for all its employees: the register, the pay rules and
// pay bases in force, the year's allowance rows (TEBonus) and the period's attendance sums.
struct MonthInputs;

// The remark of a database failure (modError::FailureRemark).
QString remarkFor(const platform::db::DbError &error);

// One calculation run over many employees of a pay month, on modMain::DbConn(): a long run
// (platform::db::BatchRun) that holds the file from its making and then reads its month
// (monthContext: the closing day, the work period, the catalogue) from it, so that no record is
// worked out over the period of a file put in the run's place, which stops the run instead. The
// records are written in one batch that finish() commits, each employee all or nothing (its
// record is one statement), so a run costs one commit instead of one per employee; the run keeps
// the file meanwhile.
class PayRun : private platform::db::Run<PayRun> {
public:
    static constexpr char RunName[] = "pay run";
    static constexpr char RunTitle[] = "급여정산";

    // options: the run's seam for tests (its batches are the run's own). Throws
    // platform::db::RunStopped while a restore holds the file, DbError.
    PayRun(const QString &payMonth, QString userId, platform::db::RunOptions options = {});
    ~PayRun();   // commits what finish() did not, as finish() does
    PayRun(const PayRun &) = delete;
    PayRun &operator=(const PayRun &) = delete;

    // The month as the run read it.
    const MonthContext &context() const { return m_context; }

    // Calculates the employee's pay of the context's month and stores it (an insert, or a
    // rewrite of the month's record: one statement, all or nothing). Empty text when stored;
    // otherwise the remark of the refusal ("사원정보 오류", "급여설정 오류", "개인설정 오류",
    // "일반접속 오류") and nothing stored. A database failure rolls back this employee alone and
    // is thrown (remarkFor gives its remark); after a lost connection the employees stored before
    // it are committed first, so reopening the connection after it loses nothing. When the engine
    // gave up the whole transaction with the failure (or the commit failed), those employees are
    // undone instead, and takeUndone() names them. The month's inputs are read with the
    // first employee of each batch the run opens, which first checks that the file is still the
    // run's (platform::db::RunStopped when not: nothing of the employee is stored).
    QString calculate(const QString &empId);
    // Commits the employees stored since the last commit as the run's last batch. Throws DbError;
    // they are then undone.
    void finish();

    // The run's ledger: the employees it stored, which of them are in the file, and what a failure
    // took back; the window's count is read from it.
    using Run::ledger;

    // The employees whose stored records a failure undid, each with the remark of that failure,
    // since the last call: every employee of the run once the file was replaced under it.
    std::vector<platform::db::UndoneRow> takeUndone() { return batch().ledger().take().rows; }
    // The run's stop, once a file replaced under it stopped it: its message.
    const std::optional<QString> &stopped() const { return ledger().stopped(); }

private:
    // Read once the run, its base, holds the file.
    MonthContext m_context;
    QString m_userId;
    std::unique_ptr<MonthInputs> m_inputs;   // read in the open batch, dropped with it
};

} // namespace modPayCalc

namespace modPayCalc {

// The calculation dialog's employee list: the employees of the work period (employed and hired
// before its end, or retired on or after its start), without those whose record of the month is
// closed, filtered by calculation state and the employee's department, type, pay type and name.
enum class CalcState { All, Pending, Done };
struct CellFilter {
    CalcState state = CalcState::Pending;
    QString staff, service, paytype;   // six-character codes; empty: any
    QString name;                      // part of the name; empty: any
};
struct CellRow {
    QString empid, name, staffname;
};
std::vector<CellRow> employeesToCalculate(const MonthContext &context, const CellFilter &filter);

// The limits of a pay month chosen in the dialog, against the login date: empty text when it
// may be calculated, else the refusal to show.
QString checkPayMonth(const QString &payMonth, const QString &periodStart, const QString &today);

} // namespace modPayCalc
