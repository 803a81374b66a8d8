// Attendance processing and calculation at the size of a month of a large workplace, each
// beside a plain SQLite baseline measured in the same run:
//  - history processing of 124,000 punches (1,000 employees, 31 days, 4 punches a day) against
//    inserting and updating as many rows, one transaction per row (target: at most 0.5 times,
//    the rows being committed in batches of 1,000);
//  - the work-time calculation of 40 days for 1,000 employees against reading the same rows
//    (target: the 40,000 days well under a second).
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyCell.h"
#include "desk/core/processors.h"
#include "platform/db/schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>
#include <QTime>

#include <chrono>

namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 31;
constexpr int kCalcDays = 40;

struct NullSink : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void step(sqlite3_stmt *st)
{
    if (sqlite3_step(st) != SQLITE_DONE)
        std::abort();
    sqlite3_reset(st);
}

// A new database file in a temporary folder.
struct BenchDb {
    QTemporaryDir dir;
    platform::db::Connection conn;
    BenchDb() { platform::db::openDatabase(conn, dir.filePath(QStringLiteral("Horalux.db")), 5); }
};

// Every employee with a work setting and one 09:00-18:00 shift for every weekday.
void addSettings(platform::db::Connection &db)
{
    platform::db::Transaction tx(db);
    db.exec(QStringLiteral("insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, lunetime, "
                           "outtime, ovetime, alltime, etctime, endtime, maxove, maxall, part) values ('E07001', "
                           "'E07001', '1234567', '2026-01-01', 540, 720, 780, 1080, 1080, 1320, 1320, 1800, 240, 480, "
                           "'Y')"));
    auto st = db.prepare(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                                        "values (?1, '2026-01-01', 'E07001', 'E07001', 0, '10', '10000')"));
    for (int e = 0; e < kEmployees; ++e) {
        st.bindAll({QString::number(100000 + e)});
        st.execute();
        st.reset();
    }
    tx.commit();
}

QString dayText(int i) { return QDate(2026, 3, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd")); }

void BM_HistoryProcessing(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb fresh;
        platform::db::Connection &db = fresh.conn;
        addSettings(db);
        {
            platform::db::Transaction tx(db);
            auto st = db.prepare(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                                                "values (?1, ?2, ?3, ?4, 0)"));
            const char *times[] = {"08:5%1:00", "12:0%1:00", "12:5%1:00", "18:0%1:00"};
            const int keys[] = {16, 18, 19, 17};
            for (int d = 0; d < kDays; ++d) {
                for (int e = 0; e < kEmployees; ++e) {
                    for (int p = 0; p < 4; ++p) {
                        st.bindAll({QString::number(100000 + e), dayText(d),
                                    QString::fromLatin1(times[p]).arg(e % 10), keys[p]});
                        st.execute();
                        st.reset();
                    }
                }
            }
            tx.commit();
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        NullSink sink;
        const int handled = modAtdCals::ApplyHistory(db, sink, 0);
        const double processing = seconds(start);

        state.PauseTiming();
        // Baseline: as many inserts and updates, one transaction per row, prepared once.
        BenchDb baseDb;
        platform::db::Connection &base = baseDb.conn;
        base.exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey) values ('1', "
                                 "'2026-03-01', '08:00:00', 16)"));
        sqlite3 *h = base.handle();
        sqlite3_stmt *begin = nullptr, *commit = nullptr, *insert = nullptr, *update = nullptr;
        sqlite3_prepare_v2(h, "BEGIN IMMEDIATE", -1, &begin, nullptr);
        sqlite3_prepare_v2(h, "COMMIT", -1, &commit, nullptr);
        sqlite3_prepare_v2(h, "insert into TESalDuty (attid, moddate, outdate, outtime) values (?1, ?2, ?2, '08:00:00')",
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(h, "update TEHistory set attoption=?1, isview=1 where num=1", -1, &update, nullptr);
        const auto baseStart = std::chrono::steady_clock::now();
        for (int i = 0; i < handled; ++i) {
            step(begin);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, "2026-03-01", -1, SQLITE_STATIC);
            step(insert);
            sqlite3_bind_int(update, 1, i);
            step(update);
            step(commit);
        }
        const double baseline = seconds(baseStart);
        for (sqlite3_stmt *s : {begin, commit, insert, update})
            sqlite3_finalize(s);
        state.counters["punches"] = handled;
        state.counters["processing_s"] = processing;
        state.counters["baseline_s"] = baseline;
        state.counters["ratio"] = processing / baseline;
        state.ResumeTiming();
    }
}

void BM_WorkTimeCalculation(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchDb fresh;
        platform::db::Connection &db = fresh.conn;
        addSettings(db);
        {
            platform::db::Transaction tx(db);
            auto st = db.prepare(QStringLiteral(
                "insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, endpart, moddate) "
                "values (?1, ?2, ?3, '11', ?2, ?4, '21', ?2 || ' ' || ?3)"));
            for (int e = 0; e < kEmployees; ++e) {
                for (int d = 0; d < kCalcDays; ++d) {
                    st.bindAll({QString::number(100000 + e), dayText(d),
                                QTime(8, 50).addSecs(60 * (e % 20)).toString(QStringLiteral("hh:mm:ss")),
                                QStringLiteral("19:%1:00").arg(e % 60, 2, 10, QLatin1Char('0'))});
                    st.execute();
                    st.reset();
                }
            }
            tx.commit();
        }
        const QString first = dayText(0), last = dayText(kCalcDays - 1);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        modDutyCell::DutyCalc run(db, modDutyCell::CalcSettings{}, first, last, 0);
        int calculated = 0;
        for (int e = 0; e < kEmployees; ++e)
            calculated += run.GetCal(QString::number(100000 + e)).result;
        const double calculation = seconds(start);

        state.PauseTiming();
        // Baseline: the same day rows read per employee.
        const auto baseStart = std::chrono::steady_clock::now();
        auto st = db.prepare(QStringLiteral("select num, attdate, atttime, enddate, endtime, mindate, holdate from "
                                            "TEAttend where isview=1 and defset=0 and attid=?1 and attdate>=?2 and "
                                            "attdate<=?3 order by attdate, num"));
        qint64 rows = 0;
        for (int e = 0; e < kEmployees; ++e) {
            st.bindAll({QString::number(100000 + e), first, last});
            while (st.next())
                rows += st.text(1).size() > 0;
            st.reset();
        }
        const double baseline = seconds(baseStart);
        state.counters["employees"] = calculated;
        state.counters["days"] = double(rows);
        state.counters["calculation_s"] = calculation;
        state.counters["baseline_s"] = baseline;
        state.counters["ratio"] = calculation / baseline;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_HistoryProcessing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WorkTimeCalculation)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
