// The monthly pay calculation of 250, 1,000 and 4,000 employees with 20 attendance days each,
// against a plain read of the same inputs in the same run: the ratio says how much the
// calculation and its writes cost beyond reading what it needs (target: within 2 times), and the
// cost per employee at each size against that at 250 says whether the run grows in line with the
// employees (target: linear). The plain read is raw SQLite, with none of the program's layers:
// the columns the run reads of the register, the pay rules, the pay bases and the year's
// allowances, each employee's pay records (one statement per employee, as the run reads them),
// and the period's day rows in the order the run sums them. The run is the calculation dialog's:
// one transaction over every employee. Times are processor times, each side's the fastest of its
// rounds, so that other programs on a busy machine move neither side much; the peak is the
// process's resident high-water mark.
#include "bench/measure.h"
#include "bench/rawsqlite.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "desk/paycalc/modPayCalc.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using benchraw::Raw;

constexpr int kDays = 20;
constexpr int kSmallest = 250;
const QString kMonth = QStringLiteral("2026-02-01");

void fill(platform::db::Connection &db, int employees)
{
    platform::db::Transaction tx(db);
    db.exec(QStringLiteral("insert into TLOffice(code,name,paydate,isview) values('00001','본사',25,1)"));
    db.exec(QStringLiteral("insert into TEPaySet(paytype,service,insdate,dfttime,overate,etcrate,sptrate,sptoverate,"
                           "sptallrate,foodpay,abslog,latlog,earlog) values('E04001','E06001','2020-01-01',8,150,50,150,"
                           "200,250,5000,1,1,1)"));
    db.exec(QStringLiteral("insert into TBonusCode(compcode,insdate,boncode1,bonus1) values('00001','2026-01-01','00001','직책수당')"));
    auto emp = db.prepare(QStringLiteral("insert into Temp(compcode,empid,name,staff,paytype,service,insdate,isview) "
                                         "values('00001',?,?,'E01001','E04001','E06001','2020-01-01',1)"));
    auto base = db.prepare(QStringLiteral("insert into TESaleSet(empid,insdate,salepay,datepay,timepay,option1,option4) "
                                          "values(?,'2020-01-01',2500000,100000,12500,1,3)"));
    auto bonus = db.prepare(QStringLiteral("insert into TEBonus(empid,insdate,boncode1,bonus1) values(?,'2026-01-01','00001',50000)"));
    auto attend = db.prepare(QStringLiteral("insert into TEAttend(attid,attdate,jobtime,ovetime,etctime,lattime) values(?,?,480,?,?,?)"));
    for (int e = 0; e < employees; ++e) {
        const QString id = QString::number(100000 + e);
        emp.reset();
        emp.bindAll({id, QStringLiteral("사원%1").arg(e)}).execute();
        base.reset();
        base.bindAll({id}).execute();
        bonus.reset();
        bonus.bindAll({id}).execute();
        for (int d = 0; d < kDays; ++d) {
            attend.reset();
            attend.bindAll({id, QStringLiteral("2026-02-%1").arg(d + 1, 2, 10, QLatin1Char('0')), (e + d) % 90, d % 3 * 30,
                             d % 7 == 0 ? 5 : 0})
                .execute();
        }
    }
    tx.commit();
}

// Reads every input the calculation reads, once, plainly, in one read transaction as the run
// reads in its one transaction. The day rows are read as the run reads them, each employee's in
// date order through the register: read in date order through the date index instead, the rows
// of a month lie scattered over the table, and once the table outgrows the engine's page cache
// each row costs a page read of its own.
qint64 readInputs(sqlite3 *db, const modPayCalc::MonthContext &c, const std::vector<QByteArray> &ids)
{
    const QByteArray nextStart = c.nextStart.toUtf8();
    const QByteArray start = c.period.start.toUtf8(), end = c.period.end.toUtf8();
    const QByteArray year = c.payMonth.left(4).toUtf8();
    const QByteArray yearStart = year + "-01-01", yearEnd = year + "-12-31";
    // The employee's records up to the later of the next period's start and the pay month's end.
    const QByteArray recordsBefore =
        std::max(nextStart, modError::DateText(modError::ParseDate(c.payMonth).addMonths(1)).toUtf8());
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    qint64 touched = Raw(db, "select empid,compcode,paytype,service,insdate,enddate from Temp").read();
    touched += Raw(db, "select paytype,service,dfttime,overate,etcrate,sptrate,sptoverate,sptallrate,foodpay,"
                       "abslog,latlog,earlog from TEPaySet where insdate<?")
                   .text(1, nextStart)
                   .read();
    touched += Raw(db, "select empid,salepay,datepay,timepay,option1,option2,option3,option4 from TESaleSet "
                       "where insdate<?")
                   .text(1, nextStart)
                   .read();
    touched += Raw(db, "select empid,boncode1,bonus1,boncode2,bonus2,boncode3,bonus3,boncode4,bonus4,boncode5,bonus5,"
                       "boncode6,bonus6,boncode7,bonus7,boncode8,bonus8 from TEBonus where insdate>=? and insdate<=?")
                   .text(1, yearStart)
                   .text(2, yearEnd)
                   .read();
    Raw records(db, "select num,clsdate,insdate,mintax1,mintax2,mintax3,mintax4,mintax5,minpay1,minpay2,minpay3 "
                    "from TEIncome where empid=? and insdate<?");
    records.text(2, recordsBefore);
    for (const QByteArray &id : ids)
        touched += records.text(1, id).read();
    touched += Raw(db, "select a.attid,spatime,alptime,jobtime,gostime,alltime,ovetime,etctime,lattime,eartime,"
                       "holdate,mindate,plstime from Temp e cross join TEAttend a on a.attid=e.empid "
                       "where a.attdate>=? and a.attdate<=?")
                   .text(1, start)
                   .text(2, end)
                   .read();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return touched;
}

// The fastest of a side's rounds.
double fastest(const std::vector<double> &rounds) { return *std::min_element(rounds.begin(), rounds.end()); }

// The processor time per employee at the smallest size, for the sizes after it in the same run.
struct PerEmployee {
    double calc = 0, read = 0;
};
PerEmployee &smallest()
{
    static PerEmployee perEmployee;
    return perEmployee;
}

void BM_MonthlyPay(benchmark::State &state)
{
    const int employees = int(state.range(0));
    QTemporaryDir home;
    qputenv("HORALUX_HOME", home.path().toUtf8());
    modMain::DbPath = modMain::LocalDatabasePath();
    if (!modMain::OpenDatabase()) {
        state.SkipWithError("database");
        return;
    }
    platform::db::Connection &db = modMain::DbConn();
    fill(db, employees);
    const auto context = modPayCalc::monthContext(kMonth);
    QStringList ids;
    std::vector<QByteArray> rawIds;
    for (int e = 0; e < employees; ++e) {
        ids << QString::number(100000 + e);
        rawIds.push_back(ids.back().toUtf8());
    }

    std::vector<double> calcSeconds, readSeconds, calcWall, readWall;
    for (auto _ : state) {
        // Every round is a month's first calculation, as a run usually is: no records to update.
        db.exec(QStringLiteral("delete from TEIncome"));
        const double t0 = benchmeasure::cpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readInputs(db.handle(), context, rawIds));
        const double t1 = benchmeasure::cpuSeconds();
        const auto w1 = std::chrono::steady_clock::now();
        {
            modPayCalc::PayRun run(kMonth, QStringLiteral("admin"));
            for (const QString &id : ids) {
                if (!run.calculate(id).isEmpty())
                    std::abort();
            }
            run.finish();
        }
        const double t2 = benchmeasure::cpuSeconds();
        const auto w2 = std::chrono::steady_clock::now();
        readSeconds.push_back(t1 - t0);
        calcSeconds.push_back(t2 - t1);
        readWall.push_back(std::chrono::duration<double>(w1 - w0).count());
        calcWall.push_back(std::chrono::duration<double>(w2 - w1).count());
    }
    const double calc = fastest(calcSeconds);
    const double read = fastest(readSeconds);
    state.counters["employees"] = employees;
    state.counters["calc_cpu_ms"] = 1000.0 * calc;
    state.counters["read_cpu_ms"] = 1000.0 * read;
    state.counters["ratio_to_reading_inputs"] = calc / read;
    // The wall clock as well: the run's one commit waits for the disk, which processor time leaves out.
    state.counters["wall_ratio"] = fastest(calcWall) / fastest(readWall);
    // Linear growth keeps each side's time per employee where it was at the smallest size.
    const PerEmployee perEmployee{calc / employees, read / employees};
    if (employees == kSmallest) {
        smallest() = perEmployee;
    } else if (smallest().calc > 0) {
        state.counters["calc_per_employee_vs_250"] = perEmployee.calc / smallest().calc;
        state.counters["read_per_employee_vs_250"] = perEmployee.read / smallest().read;
    }
    state.counters["peak_mb"] = benchmeasure::peakMegabytes();
    modMain::CloseDatabase();
}
BENCHMARK(BM_MonthlyPay)
    ->Arg(kSmallest)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseRealTime();

} // namespace
