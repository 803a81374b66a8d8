// The monthly pay calculation of 1,000 employees with 20 attendance days each, against a plain
// read of the same input rows (employees, pay rule, pay bases, allowances, earlier records and
// attendance) in the same run: the ratio says how much the calculation and its writes cost
// beyond reading what it needs (target: within 3 times). The run is the calculation dialog's:
// one transaction over every employee. Times are processor times, each side's the fastest of its
// rounds, so that other programs on a busy machine move neither side much; the peak is the
// process's resident high-water mark.
#include "bench/measure.h"
#include "desk/core/modMain.h"
#include "desk/paycalc/modPayCalc.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>


namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 20;
const QString kMonth = QStringLiteral("2026-02-01");

void fill(platform::db::Connection &db)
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
    for (int e = 0; e < kEmployees; ++e) {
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

// Reads every input row the calculation reads, once.
qint64 readInputs(platform::db::Connection &db, const modPayCalc::MonthContext &c)
{
    qint64 touched = 0;
    for (const char *sql : {"select compcode,paytype,service,insdate,enddate from Temp",
                            "select * from TEPaySet", "select * from TESaleSet", "select * from TEBonus",
                            "select * from TEIncome"}) {
        auto st = db.prepare(QLatin1String(sql));
        while (st.next())
            touched += st.columnCount();
    }
    auto st = db.prepare(QStringLiteral("select * from TEAttend where attdate>=? and attdate<=?"));
    st.bindAll({c.period.start, c.period.end});
    while (st.next())
        touched += st.columnCount();
    return touched;
}

void BM_MonthlyPay(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("HORALUX_HOME", home.path().toUtf8());
    modMain::DbPath = modMain::LocalDatabasePath();
    if (!modMain::OpenDatabase()) {
        state.SkipWithError("database");
        return;
    }
    platform::db::Connection &db = modMain::DbConn();
    fill(db);
    const auto context = modPayCalc::monthContext(kMonth);
    QStringList ids;
    for (int e = 0; e < kEmployees; ++e)
        ids << QString::number(100000 + e);

    std::vector<double> calcSeconds, readSeconds, calcWall, readWall;
    for (auto _ : state) {
        // Every round is a month's first calculation, as a run usually is: no records to update.
        db.exec(QStringLiteral("delete from TEIncome"));
        const double t0 = benchmeasure::cpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readInputs(db, context));
        const double t1 = benchmeasure::cpuSeconds();
        const auto w1 = std::chrono::steady_clock::now();
        {
            modPayCalc::PayRun run(kMonth, QStringLiteral("admin"));
            for (const QString &id : ids)
                benchmark::DoNotOptimize(run.calculate(id));
            run.finish();
        }
        const double t2 = benchmeasure::cpuSeconds();
        const auto w2 = std::chrono::steady_clock::now();
        readSeconds.push_back(t1 - t0);
        calcSeconds.push_back(t2 - t1);
        readWall.push_back(std::chrono::duration<double>(w1 - w0).count());
        calcWall.push_back(std::chrono::duration<double>(w2 - w1).count());
    }
    const double calc = *std::min_element(calcSeconds.begin(), calcSeconds.end());
    const double read = *std::min_element(readSeconds.begin(), readSeconds.end());
    state.counters["employees"] = kEmployees;
    state.counters["calc_cpu_ms"] = 1000.0 * calc;
    state.counters["read_cpu_ms"] = 1000.0 * read;
    state.counters["ratio_to_reading_inputs"] = calc / read;
    // The wall clock as well: the run's one commit waits for the disk, which processor time leaves out.
    state.counters["wall_ratio"] = *std::min_element(calcWall.begin(), calcWall.end()) /
                                   *std::min_element(readWall.begin(), readWall.end());
    state.counters["peak_mb"] = benchmeasure::peakMegabytes();
    modMain::CloseDatabase();
}
BENCHMARK(BM_MonthlyPay)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

} // namespace
