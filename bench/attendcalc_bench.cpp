// Attendance processing and calculation, each beside a plain SQLite baseline measured in the same
// run that makes the same writes batched the same way (a savepoint per row or employee, a commit
// per 1,000 of them):
//  - history processing of 124,000 and 400,000 punches (1,000 employees, 31 or 100 days, four
//    punches a day) against inserting and updating the same day and outing rows and marking every
//    history row on a file with the same indexes (target: within 2 times; the process's peak
//    memory the same at both sizes, within 10%, when each size runs in a process of its own);
//  - the work-time calculation of 40 days for 1,000 employees against writing the same minute
//    columns of the 40,000 day rows (target: within 2 times), once by the calculation alone and
//    once through its window, offscreen, as an administrator runs it: search, tick all, "실행";
//  - on a file holding a year (core/tests/yearfile.h), as an office's file is: the work-time calculation
//    of the year's last 41 days, and the processing of a week's queue (24,000 punches: six days of
//    1,000 employees), each against the same writes made raw on a copy of the same file (target:
//    within 2 times).
// Each prints both sides' absolute times, their ratio and the process's peak memory (peak_rss_mb).
#include "bench/measure.h"
#include "bench/rawsqlite.h"
#include "bench/sharefolder.h"
#include "core/tests/workdatabase.h"
#include "core/tests/yearfile.h"
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyCell.h"
#include "desk/attendcalc/ui/frmEDutyCell.h"
#include "core/modMain.h"
#include "desk/queue/processors.h"
#include "platform/db/schema.h"
#include "platform/ui/prompter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kEmployees = 1000;
constexpr int kCalcDays = 40;
constexpr int kBatch = 1000;

struct NullSink : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

using benchraw::Raw;

// The batching of the program's runs.
struct RawBatch : benchraw::RawBatch {
    explicit RawBatch(sqlite3 *db) : benchraw::RawBatch(db, kBatch) {}
};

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
    benchwork::addDayShift(db, kEmployees, [](int e) { return QString::number(100000 + e); });
    tx.commit();
}

QString dayText(int i) { return QDate(2026, 3, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd")); }

// The punches of a day: arrival, going out, return and departure, minutes apart by employee.
const char *const kTimes[] = {"08:5%1:00", "12:0%1:00", "12:5%1:00", "18:0%1:00"};
const int kKeys[] = {16, 18, 19, 17};

QString punchTime(int p, int e) { return QString::fromLatin1(kTimes[p]).arg(e % 10); }

// The punches of days days from day first on, unprocessed.
void addPunches(platform::db::Connection &db, int first, int days)
{
    platform::db::Transaction tx(db);
    auto st = db.prepare(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                                        "values (?1, ?2, ?3, ?4, 0)"));
    for (int d = first; d < first + days; ++d) {
        for (int e = 0; e < kEmployees; ++e) {
            for (int p = 0; p < 4; ++p) {
                st.bindAll({QString::number(100000 + e), dayText(d), punchTime(p, e), kKeys[p]});
                st.execute();
                st.reset();
            }
        }
    }
    tx.commit();
}

// The writes history processing makes for days of the punches of addPunches from day first on,
// whose history rows are numbered from firstNum, in its order (by time), batched as it batches
// them: every index the schema declares, those the writes need for the run's lookups and the
// queue among them, is kept up by them.
double historyWrites(sqlite3 *h, int first, int days, qint64 firstNum, double &cpu)
{
    Raw arrive(h, "insert into TEAttend (attid, attpart, attdate, atttime, moddate, bccid) "
                  "values (?1, '11', ?2, ?3, ?4, '')");
    Raw leave(h, "update TEAttend set enddate=?2, endtime=?3, endpart='21' where num=?1");
    Raw goOut(h, "insert into TESalDuty (attid, outpart, outdate, outtime, funcode, moddate, bccid) "
                 "values (?1, '31', ?2, ?3, 18, ?2, '')");
    Raw comeBack(h, "update TESalDuty set attid=?2, inspart='41', insdate=?3, instime=?4, funcode=19, moddate=?3, "
                    "bccid='' where num=?1");
    Raw mark(h, "update TEHistory set attoption=?2, etc=?3, isview=1 where num=?1 and isview=0");
    const QByteArray texts[] = {QStringLiteral("출근기록 정상처리(O)").toUtf8(), QStringLiteral("외출기록 정상처리(O)").toUtf8(),
                                QStringLiteral("복귀기록 정상처리(O)").toUtf8(), QStringLiteral("퇴근기록 정상처리(O)").toUtf8()};
    const int codes[] = {11, 31, 41, 21};
    std::vector<qint64> dayRow(kEmployees), outing(kEmployees);
    RawBatch batch(h);
    const double cpuStart = benchmeasure::cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int d = 0; d < days; ++d) {
        const QByteArray date = dayText(first + d).toUtf8();
        for (int p = 0; p < 4; ++p) {
            for (int e = 0; e < kEmployees; ++e) {
                const QByteArray empid = QByteArray::number(100000 + e), time = punchTime(p, e).toUtf8();
                const qint64 num = firstNum + (qint64(d) * kEmployees + e) * 4 + p;
                batch.row([&] {
                    switch (p) {
                    case 0:
                        arrive.text(1, empid).text(2, date).text(3, time).text(4, date + ' ' + time).run();
                        dayRow[e] = sqlite3_last_insert_rowid(h);
                        break;
                    case 1:
                        goOut.text(1, empid).text(2, date).text(3, time).run();
                        outing[e] = sqlite3_last_insert_rowid(h);
                        break;
                    case 2:
                        comeBack.integer(1, outing[e]).text(2, empid).text(3, date).text(4, time).run();
                        break;
                    default:
                        leave.integer(1, dayRow[e]).text(2, date).text(3, time).run();
                        break;
                    }
                    mark.integer(1, num).integer(2, codes[p]).text(3, texts[p]).run();
                });
            }
        }
    }
    batch.finish();
    cpu = benchmeasure::cpuSeconds() - cpuStart;
    return benchmeasure::secondsSince(start);
}

// The writes of history processing on a new file holding only the punches of days days.
double historyBaseline(int days, double &cpu)
{
    BenchDb fresh;
    addPunches(fresh.conn, 0, days);
    return historyWrites(fresh.conn.handle(), 0, days, 1, cpu);
}

void BM_HistoryProcessing(benchmark::State &state)
{
    const int days = int(state.range(0));
    const int rounds = int(state.range(1));
    for (auto _ : state) {
        // The fastest of the rounds of each side counts: the machine's other work only adds time.
        double processing = 1e9, processingCpu = 1e9, baseline = 1e9, baselineCpu = 1e9;
        int handled = 0;
        for (int round = 0; round < rounds; ++round) {
            {
                BenchDb fresh;
                addSettings(fresh.conn);
                addPunches(fresh.conn, 0, days);
                const double cpuStart = benchmeasure::cpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                NullSink sink;
                handled = modAtdCals::ApplyHistory(fresh.conn, sink, 0);
                processing = std::min(processing, benchmeasure::secondsSince(start));
                processingCpu = std::min(processingCpu, benchmeasure::cpuSeconds() - cpuStart);
            }
            double cpu = 0;
            baseline = std::min(baseline, historyBaseline(days, cpu));
            baselineCpu = std::min(baselineCpu, cpu);
        }
        state.counters["punches"] = handled;
        benchmeasure::reportSides(state, "processing", processing, processingCpu, baseline, baselineCpu);
        state.counters["peak_rss_mb"] = benchmeasure::peakMegabytes();
        state.SetIterationTime(processing);
    }
}

// 40 days of 1,000 employees, arriving between 08:50 and 09:09 and leaving after 19:00.
void addDays(platform::db::Connection &db)
{
    platform::db::Transaction tx(db);
    auto st = db.prepare(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, "
                                        "endpart, moddate) values (?1, ?2, ?3, '11', ?2, ?4, '21', ?2 || ' ' || ?3)"));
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

// The numbers of each employee's day rows from day first to day last, in date order: the rows the
// calculation writes.
using DayRows = std::vector<std::vector<qint64>>;
DayRows dayRows(platform::db::Connection &db, const QString &first, const QString &last)
{
    DayRows rows(kEmployees);
    auto st = db.prepare(QStringLiteral("select attid, num from TEAttend where attdate between ?1 and ?2 "
                                        "order by attid, attdate"));
    st.bindAll({first, last});
    while (st.next())
        rows.at(st.integer(0) - 100000).push_back(st.integer(1));
    return rows;
}

// The minute columns of the day rows from day first to day last emptied, outside the time taken:
// the engine leaves a page as it is when a row is written over with what it holds, so a round that
// finds the minutes already worked out would write nothing.
void clearMinutes(platform::db::Connection &db, const QString &first, const QString &last)
{
    db.exec(QStringLiteral("update TEAttend set timekey='', alptime=0, jobtime=0, gostime=0, lattime=0, eartime=0, "
                           "ovetime=0, alltime=0, etctime=0, spatime=0, plstime=0 where attdate between ?1 and ?2"),
            {first, last});
}

// The same minute columns of every day row of rows written, a savepoint per employee.
double calculationBaseline(sqlite3 *h, const DayRows &rows, double *cpu = nullptr)
{
    Raw write(h, "update TEAttend set timekey=?3, alptime=?4, jobtime=?5, gostime=?6, lattime=?7, eartime=?8, "
                 "ovetime=?9, alltime=?10, etctime=?11, spatime=?12, plstime=?13 where attid=?1 and num=?2");
    const QByteArray key("E07001");
    RawBatch batch(h);
    const double cpuStart = benchmeasure::cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int e = 0; e < kEmployees; ++e) {
        const QByteArray empid = QByteArray::number(100000 + e);
        batch.row([&] {
            for (const qint64 num : rows[e]) {
                write.text(1, empid).integer(2, num).text(3, key);
                for (int c = 4; c <= 13; ++c)
                    write.integer(c, c + e % 7);
                write.run();
            }
        });
    }
    batch.finish();
    if (cpu)
        *cpu = benchmeasure::cpuSeconds() - cpuStart;
    return benchmeasure::secondsSince(start);
}

// Each side runs kRounds times on the same rows, alternately, their minutes emptied before each;
// the fastest round of each counts, as the machine's other work only ever adds time.
constexpr int kRounds = 5;

void BM_WorkTimeCalculation(benchmark::State &state)
{
    for (auto _ : state) {
        BenchDb fresh;
        platform::db::Connection &db = fresh.conn;
        addSettings(db);
        addDays(db);
        const QString first = dayText(0), last = dayText(kCalcDays - 1);
        const DayRows rows = dayRows(db, first, last);
        double calculation = 1e9, baseline = 1e9;
        int calculated = 0;
        for (int round = 0; round < kRounds; ++round) {
            clearMinutes(db, first, last);
            const auto start = std::chrono::steady_clock::now();
            calculated = 0;
            {
                modDutyCell::DutyCalc run(db, first, last, 0);
                for (int e = 0; e < kEmployees; ++e)
                    calculated += run.GetCal(QString::number(100000 + e)).result;
                run.end();
            }
            calculation = std::min(calculation, benchmeasure::secondsSince(start));
            clearMinutes(db, first, last);
            baseline = std::min(baseline, calculationBaseline(db.handle(), rows));
        }
        state.counters["employees"] = calculated;
        state.counters["days"] = kEmployees * kCalcDays;
        state.counters["calculation_s"] = calculation;
        state.counters["baseline_s"] = baseline;
        state.counters["ratio"] = calculation / baseline;
        state.counters["peak_rss_mb"] = benchmeasure::peakMegabytes();
        state.SetIterationTime(calculation);
    }
}

// The program folder of the window run: the working database of modMain, with the employees
// listed in Temp as well as set up and given their 40 days.
class CalcWindowDatabase {
public:
    CalcWindowDatabase()
    {
        qputenv("HORALUX_HOME", m_home.path().toUtf8());
        modMain::DbPath = modMain::LocalDatabasePath();
        if (!modMain::OpenDatabase())
            std::abort();
        auto &db = modMain::DbConn();
        addSettings(db);
        addDays(db);
        platform::db::Transaction tx(db);
        auto st = db.prepare(QStringLiteral("insert into Temp (compcode, empid, name, staff, staffname, service, "
                                            "insdate, isview) values ('00001', ?1, ?2, 'E01001', '관리부', 'E06001', "
                                            "'2025-01-02', 1)"));
        for (int e = 0; e < kEmployees; ++e) {
            st.bindAll({QString::number(100000 + e), QStringLiteral("사원%1").arg(e)});
            st.execute();
            st.reset();
        }
        tx.commit();
    }
    ~CalcWindowDatabase() { modMain::CloseDatabase(); }

private:
    QTemporaryDir m_home;
};

// One run through the window: search, tick every employee and click "실행" (the scripted
// prompter says yes to the question); the click is timed. Aborts unless all were calculated.
double windowRun(double &cpu)
{
    platform::ui::ScriptedPrompterGuard answersYes;
    frmEDutyCell window;
    window.show();
    QApplication::processEvents();
    window.dtInsdate->setDate(QDate(2026, 3, 1));
    window.dtEnddate->setDate(QDate(2026, 3, 1).addDays(kCalcDays - 1));
    window.cmdOk->click();
    window.chkAll->click();
    const double cpuStart = benchmeasure::cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    window.cmdActive->click();
    const double wall = benchmeasure::secondsSince(start);
    cpu = benchmeasure::cpuSeconds() - cpuStart;
    if (window.lblCount1->text() != QString::number(kEmployees))
        std::abort();
    return wall;
}

void BM_WorkTimeCalculationThroughWindow(benchmark::State &state)
{
    for (auto _ : state) {
        CalcWindowDatabase data;
        const DayRows rows = dayRows(modMain::DbConn(), dayText(0), dayText(kCalcDays - 1));
        double calculation = 1e9, calculationCpu = 1e9, baseline = 1e9, baselineCpu = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            double cpu = 0;
            clearMinutes(modMain::DbConn(), dayText(0), dayText(kCalcDays - 1));
            calculation = std::min(calculation, windowRun(cpu));
            calculationCpu = std::min(calculationCpu, cpu);
            clearMinutes(modMain::DbConn(), dayText(0), dayText(kCalcDays - 1));
            baseline = std::min(baseline, calculationBaseline(modMain::DbConn().handle(), rows, &cpu));
            baselineCpu = std::min(baselineCpu, cpu);
        }
        state.counters["employees"] = kEmployees;
        state.counters["days"] = kEmployees * kCalcDays;
        benchmeasure::reportSides(state, "window", calculation, calculationCpu, baseline, baselineCpu);
        state.SetIterationTime(calculation);
    }
}

// A copy of the year's file (core/tests/yearfile.h) in a folder of its own, opened: on the local disk,
// or on a share's road (the folder seen through a FUSE view playing a share's client).
struct YearCopy {
    QTemporaryDir dir;
    std::unique_ptr<benchshare::ShareFolder> share;
    platform::db::Connection conn;
    explicit YearCopy(bool onShare = false)
    {
        const QString name = QStringLiteral("Horalux.db");
        if (onShare) {
            share = std::make_unique<benchshare::ShareFolder>();
            if (!share->mounted()) {
                std::fprintf(stderr, "no share's road here: %s\n", share->why().c_str());
                std::exit(1);
            }
        }
        benchyear::copyYear(share ? share->localPath(name) : dir.filePath(name));
        platform::db::openDatabase(conn, share ? share->sharedPath(name) : dir.filePath(name), 5);
    }
};

// The work-time calculation of the year's last 41 days on one copy of the year's file, against the
// same minute columns written raw on another, alternately.
void BM_WorkTimeCalculationOnYear(benchmark::State &state)
{
    constexpr int kDays = 41;
    const QString first = benchyear::dayText(benchyear::kDays - kDays), last = benchyear::dayText(benchyear::kDays - 1);
    for (auto _ : state) {
        YearCopy run, raw;
        const DayRows rows = dayRows(raw.conn, first, last);
        double calculation = 1e9, calculationCpu = 1e9, baseline = 1e9, baselineCpu = 1e9;
        int calculated = 0;
        for (int round = 0; round < kRounds; ++round) {
            clearMinutes(run.conn, first, last);
            clearMinutes(raw.conn, first, last);
            const double cpuStart = benchmeasure::cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            calculated = 0;
            {
                modDutyCell::DutyCalc calc(run.conn, first, last, 0);
                for (int e = 0; e < kEmployees; ++e)
                    calculated += calc.GetCal(QString::number(100000 + e)).result;
                calc.end();
            }
            calculation = std::min(calculation, benchmeasure::secondsSince(start));
            calculationCpu = std::min(calculationCpu, benchmeasure::cpuSeconds() - cpuStart);
            double cpu = 0;
            baseline = std::min(baseline, calculationBaseline(raw.conn.handle(), rows, &cpu));
            baselineCpu = std::min(baselineCpu, cpu);
        }
        if (calculated != kEmployees)
            std::abort();
        state.counters["employees"] = calculated;
        state.counters["days"] = kEmployees * kDays;
        benchmeasure::reportSides(state, "calculation", calculation, calculationCpu, baseline, baselineCpu);
        state.counters["peak_rss_mb"] = benchmeasure::peakMegabytes();
        state.SetIterationTime(calculation);
    }
}

// A week's queue (six days of four punches of 1,000 employees: 24,000) processed on a copy of the
// year's file, against the same writes made raw on another copy; each round on copies of its own.
void BM_HistoryQueueOnYear(benchmark::State &state)
{
    constexpr int kQueueDays = 6;
    const int rounds = int(state.range(0));
    for (auto _ : state) {
        double processing = 1e9, processingCpu = 1e9, baseline = 1e9, baselineCpu = 1e9;
        int handled = 0;
        for (int round = 0; round < rounds; ++round) {
            {
                YearCopy run;
                addPunches(run.conn, 0, kQueueDays);
                const double cpuStart = benchmeasure::cpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                NullSink sink;
                handled = modAtdCals::ApplyHistory(run.conn, sink, 0);
                processing = std::min(processing, benchmeasure::secondsSince(start));
                processingCpu = std::min(processingCpu, benchmeasure::cpuSeconds() - cpuStart);
            }
            YearCopy raw;
            addPunches(raw.conn, 0, kQueueDays);
            double cpu = 0;
            baseline = std::min(baseline, historyWrites(raw.conn.handle(), 0, kQueueDays, benchyear::kYearPunches + 1, cpu));
            baselineCpu = std::min(baselineCpu, cpu);
        }
        if (handled != kQueueDays * kEmployees * 4)
            std::abort();
        state.counters["punches"] = handled;
        benchmeasure::reportSides(state, "processing", processing, processingCpu, baseline, baselineCpu);
        state.counters["peak_rss_mb"] = benchmeasure::peakMegabytes();
        state.SetIterationTime(processing);
    }
}

// The week's queue of BM_HistoryQueueOnYear processed on a copy of the year's file on a share's
// road, against the same processing on a copy on the local disk; the two take turns at going first.
void BM_HistoryQueueOnYearOnShare(benchmark::State &state)
{
    constexpr int kQueueDays = 6;
    const int rounds = int(state.range(0));
    for (auto _ : state) {
        double onShare = 1e9, local = 1e9;
        for (int round = 0; round < rounds; ++round) {
            for (const bool share : {round % 2 == 1, round % 2 == 0}) {
                YearCopy run(share);
                addPunches(run.conn, 0, kQueueDays);
                const auto start = std::chrono::steady_clock::now();
                NullSink sink;
                if (modAtdCals::ApplyHistory(run.conn, sink, 0) != kQueueDays * kEmployees * 4)
                    std::abort();
                double &fastest = share ? onShare : local;
                fastest = std::min(fastest, benchmeasure::secondsSince(start));
            }
        }
        state.counters["share_s"] = onShare;
        state.counters["local_s"] = local;
        state.counters["share_to_local_ratio"] = onShare / local;
        state.SetIterationTime(onShare);
    }
}

BENCHMARK(BM_HistoryProcessing)
    ->Args({31, 3})
    ->Args({100, 1})
    ->ArgNames({"days", "rounds"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();
BENCHMARK(BM_WorkTimeCalculation)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WorkTimeCalculationThroughWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WorkTimeCalculationOnYear)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_HistoryQueueOnYear)->Arg(3)->ArgName("rounds")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_HistoryQueueOnYearOnShare)->Arg(2)->ArgName("rounds")->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

} // namespace
