// The runs that register or settle days for ticked employees, each beside a plain SQLite baseline
// measured in the same run that makes the same writes batched the same way (a savepoint per
// employee, a commit per 1,000 of them):
//  - the batch registration (일괄등록: arrival and departure from the shift) of every day of the
//    period for each employee, against inserting the same day rows;
//  - the day-off registration (휴무등록) of the period, against inserting the same day rows;
//  - the outing settlement (외출 정산) of one interval a day, against writing the interval's
//    minutes and its day's outing minutes.
// At 1,000 and 8,000 employees for one day, and 1,000 employees for five and for a month of 31
// days (target: within 2 times of the baseline, and the time per employee-day the same at every
// size). Each prints both sides'
// wall and processor times and their ratios.
// With HORALUX_BENCH_DUMP=<folder>, each run's tables as it left them are written there
// (<run>-<employees>x<days>.txt), for the rows of two builds to be compared.
#include "bench/measure.h"
#include "bench/rawsqlite.h"
#include "core/tests/workdatabase.h"
#include "desk/attendcalc/modDutyAdd.h"
#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/modEGoesCalc.h"
#include "core/modMain.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kBatch = 1000;
constexpr int kFirstEmployee = 100000;
const QString kHired = QStringLiteral("2025-01-02");

using benchraw::Raw;

QString empid(int e) { return QString::number(kFirstEmployee + e); }
QString dayText(int d) { return QDate(2026, 3, 2).addDays(d).toString(QStringLiteral("yyyy-MM-dd")); }

// The program folder of one run: modMain's working database, the employees given a work setting
// with one 09:00-18:00 shift for every day of the week, and the outing unit of 10 minutes.
class RunDatabase {
public:
    explicit RunDatabase(int employees)
    {
        benchwork::openWorkDatabase(m_home);
        auto &db = modMain::DbConn();
        platform::db::Transaction tx(db);
        benchwork::addDayShift(db, employees, empid);
        db.exec(QStringLiteral("delete from TLOption where code = 'C'"));
        db.exec(QStringLiteral("insert into TLOption (code, A3, isview) values ('C', 10, 1)"));
        tx.commit();
    }
    ~RunDatabase() { modMain::CloseDatabase(); }
    sqlite3 *handle() { return modMain::DbConn().handle(); }

    // For the settlement: each day an arrival at 08:55 and one outing from 14:00 to 14:47.
    void addOutings(int employees, int days)
    {
        auto &db = modMain::DbConn();
        platform::db::Transaction tx(db);
        auto day = db.prepare(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, moddate) values "
                                             "(?1, ?2, '08:55:00', '11', ?2 || ' 08:55:00')"));
        auto out = db.prepare(QStringLiteral("insert into TESalDuty (attid, moddate, outdate, outtime, outpart, insdate, "
                                             "instime, inspart, funcode, defset) values (?1, ?2, ?2, '14:00:00', '31', "
                                             "?2, '14:47:00', '41', 19, 0)"));
        for (int e = 0; e < employees; ++e) {
            for (int d = 0; d < days; ++d) {
                for (auto *st : {&day, &out}) {
                    st->bindAll({empid(e), dayText(d)});
                    st->execute();
                    st->reset();
                }
            }
        }
        tx.commit();
    }

    // The tables a run writes, row by row, into the dump folder when one is asked for.
    void dump(const char *run, int employees, int days)
    {
        const QByteArray folder = qgetenv("HORALUX_BENCH_DUMP");
        if (folder.isEmpty())
            return;
        QFile file(QString::fromUtf8(folder) + QStringLiteral("/%1-%2x%3.txt").arg(QLatin1String(run)).arg(employees).arg(days));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        QTextStream text(&file);
        for (const char *table : {"TEAttend", "TESalDuty"}) {
            auto st = modMain::DbConn().prepare(QStringLiteral("select * from %1 order by num").arg(QLatin1String(table)));
            while (st.next()) {
                text << table;
                for (int c = 0; c < st.columnCount(); ++c)
                    text << '|' << st.value(c).toString();
                text << '\n';
            }
        }
    }

private:
    QTemporaryDir m_home;
};

// The fastest of rounds runs of each side counts, as the machine's other work only ever adds time.
struct Sides {
    double run = 1e9, runCpu = 1e9, baseline = 1e9, baselineCpu = 1e9;
};

// Times work, keeping the fastest wall and processor seconds.
void timeSide(double &wall, double &cpu, const std::function<void()> &work)
{
    const double cpuStart = benchmeasure::cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    wall = std::min(wall, benchmeasure::secondsSince(start));
    cpu = std::min(cpu, benchmeasure::cpuSeconds() - cpuStart);
}

void report(benchmark::State &state, const char *run, const Sides &sides, int employees, int days)
{
    state.counters["employees"] = employees;
    state.counters["days"] = days;
    state.counters["us_per_employee_day"] = sides.run * 1e6 / (double(employees) * days);
    benchmeasure::reportSides(state, run, sides.run, sides.runCpu, sides.baseline, sides.baselineCpu);
    state.SetIterationTime(sides.run);
}

// Times a run against its baseline over the rounds the sizes ask, each side on a database of its
// own that prepare readies; run gives how many employee-days it handled, which must be all.
template <class Prepare, class RunSide, class Baseline>
void measure(benchmark::State &state, const char *name, const char *dumpName, Prepare prepare, RunSide run,
             Baseline baseline)
{
    const int employees = int(state.range(0)), days = int(state.range(1)), rounds = int(state.range(2));
    for (auto _ : state) {
        Sides sides;
        for (int round = 0; round < rounds; ++round) {
            {
                RunDatabase data(employees);
                prepare(data, employees, days);
                int handled = 0;
                timeSide(sides.run, sides.runCpu, [&] { handled = run(employees, days); });
                if (handled != employees * days)
                    std::abort();
                data.dump(dumpName, employees, days);
            }
            RunDatabase data(employees);
            prepare(data, employees, days);
            timeSide(sides.baseline, sides.baselineCpu, [&] { baseline(data, employees, days); });
        }
        report(state, name, sides, employees, days);
    }
}

void nothingMore(RunDatabase &, int, int) {}

// The day rows the batch registration writes in mode Both: arrival and departure of the shift.
void fillBaseline(RunDatabase &data, int employees, int days)
{
    sqlite3 *h = data.handle();
    Raw insert(h, "insert into TEAttend (attid, attdate, atttime, attpart, plstime, enddate, endtime, endpart, defset, "
                  "timekey, moddate) values (?1, ?2, '09:00:00', '11', 0, ?2, '18:00:00', '21', 0, 'E07001', ?3)");
    benchraw::RawBatch batch(h, kBatch);
    for (int e = 0; e < employees; ++e) {
        const QByteArray id = empid(e).toUtf8();
        batch.row([&] {
            for (int d = 0; d < days; ++d) {
                const QByteArray date = dayText(d).toUtf8();
                insert.text(1, id).text(2, date).text(3, date + " 09:00:00").run();
            }
        });
    }
    batch.finish();
}

void BM_BatchRegistration(benchmark::State &state)
{
    measure(state, "fill", "fill", nothingMore, [](int employees, int days) {
        modDutyAdd::DutyFill fill(modMain::DbConn(), QStringLiteral("T"), dayText(0), dayText(days - 1),
                                  modDutyAdd::Both, 0);
        int handled = 0;
        for (int e = 0; e < employees; ++e)
            handled += fill.GetCal(empid(e), kHired).days;
        return handled;
    }, fillBaseline);
}

// The day-off rows of the registration.
void dayOffBaseline(RunDatabase &data, int employees, int days)
{
    sqlite3 *h = data.handle();
    Raw insert(h, "insert into TEAttend (attid, attdate, atttime, attpart, holdate, mindate, defset, attetc, timekey, "
                  "moddate) values (?1, ?2, '00:00:00', '11', 1, 0, 1, ?3, '10', ?4)");
    const QByteArray reason = QStringLiteral("연차").toUtf8();
    benchraw::RawBatch batch(h, kBatch);
    for (int e = 0; e < employees; ++e) {
        const QByteArray id = empid(e).toUtf8();
        batch.row([&] {
            for (int d = 0; d < days; ++d) {
                const QByteArray date = dayText(d).toUtf8();
                insert.text(1, id).text(2, date).text(3, reason).text(4, date + " 00:00:01").run();
            }
        });
    }
    batch.finish();
}

void BM_DayOffRegistration(benchmark::State &state)
{
    measure(state, "dayoff", "dayoff", nothingMore, [](int employees, int days) {
        modEAbsence::PeriodRegistration registration(modMain::DbConn());
        modEAbsence::Registration request;
        request.hireDate = kHired;
        request.from = dayText(0);
        request.to = dayText(days - 1);
        request.kind = modEAbsence::Kind::DayOff;
        request.reason = QStringLiteral("연차");
        int written = 0;
        for (int e = 0; e < employees; ++e) {
            request.empid = empid(e);
            modEAbsence::RegistrationRun run;
            registration.add(request, run);
            written += run.written;
        }
        return written;
    }, dayOffBaseline);
}

// The interval's minutes and time code, and its day's outing minutes: 47 minutes by the unit.
void settlementBaseline(RunDatabase &data, int employees, int days)
{
    sqlite3 *h = data.handle();
    Raw interval(h, "update TESalDuty set jobtime = 40, timekey = 'E07001' where attid = ?1 and num = ?2");
    Raw day(h, "update TEAttend set gostime = case when holdate + mindate > 0 then 0 when jobtime + spatime < 40 then "
               "jobtime + spatime else 40 end where isview = 1 and attid = ?1 and attdate = ?2");
    benchraw::RawBatch batch(h, kBatch);
    qint64 num = 0;
    for (int e = 0; e < employees; ++e) {
        const QByteArray id = empid(e).toUtf8();
        batch.row([&] {
            for (int d = 0; d < days; ++d) {
                interval.text(1, id).integer(2, ++num).run();
                day.text(1, id).text(2, dayText(d).toUtf8()).run();
            }
        });
    }
    batch.finish();
}

void BM_OutingSettlement(benchmark::State &state)
{
    const auto outings = [](RunDatabase &data, int employees, int days) { data.addOutings(employees, days); };
    measure(state, "settlement", "outing", outings, [](int employees, int days) {
        modEGoesCalc::Settlement settlement;
        const QString from = dayText(0), to = dayText(days - 1);
        int settled = 0;
        for (int e = 0; e < employees; ++e) {
            const modEGoesCalc::Run run = settlement.settle(empid(e), from, to, 0);
            if (!run.problem.isEmpty())
                std::abort();
            settled += run.settled;
        }
        return settled;
    }, settlementBaseline);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({1000, 1, 3})->Args({8000, 1, 1})->Args({1000, 5, 1})->Args({1000, 31, 1});
    b->ArgNames({"employees", "days", "rounds"});
    b->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_BatchRegistration)->Apply(sizes);
BENCHMARK(BM_DayOffRegistration)->Apply(sizes);
BENCHMARK(BM_OutingSettlement)->Apply(sizes);

} // namespace
