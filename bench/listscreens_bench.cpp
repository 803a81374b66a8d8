// Large list screens, offscreen, each beside its own query run raw in the same run:
//  - the authentication history of a month with 100,000 records (1,000 employees, 100 a month);
//  - the period duty list of 1,000 employees over 31 days (31,000 day rows and a subtotal for
//    each employee).
// The screen's time covers what "검색" does: the logic module's queries and the filling of the
// grid (the period list also counts the absence reasons of the period beside it). The baseline
// prepares the same statements with sqlite3 and reads every column of every row as text.
// Both sides are timed in processor time, each side's fastest round counting. Targets ("ratio"):
// each list within 2 times its baseline. The peak is the process's resident high-water mark;
// the period list also reports the heap a shown row keeps ("bytes_per_row"), and a second
// search of a history window already showing 100,000 rows reports its resident peak beside the
// first search's (the old rows are let go before the new ones are read, so the two are alike).
#include "bench/measure.h"
#include "desk/attendrecords/ui/frmEAHistoryList.h"
#include "desk/attendscreens/modDutyRows.h"
#include "desk/attendscreens/ui/frmEGabDuty.h"
#include "core/modMain.h"
#include "platform/db/db.h"
#include "platform/ui/grid.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QThreadPool>

#include <algorithm>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 31;
constexpr int kRecordsPerEmployee = 100;

// Processor seconds that run() takes.
template <class Run>
double cpuTimeOf(Run run)
{
    const double start = benchmeasure::cpuSeconds();
    run();
    return benchmeasure::cpuSeconds() - start;
}

// Bytes the heap has handed out and not taken back, on every arena.
double heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// The resident high-water mark (VmHWM of /proc/self/status) in megabytes.
double residentPeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return double(std::strtol(line.c_str() + 6, nullptr, 10)) / 1024.0;
    }
    return -1;
}

// Starts the resident high-water mark again from the resident size now, after handing the free
// memory back, so that what a step takes shows as its own peak.
void resetResidentPeak()
{
    QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString empid(int e) { return QString::number(100000 + e); }
QString marchDay(int d) { return QDate(2026, 3, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd")); }

// Employees in ten departments, their month of punches and of day rows.
void fillDatabase(platform::db::Connection &db)
{
    platform::db::Transaction tx(db);
    auto emp = db.prepare(QStringLiteral(
        "insert into Temp(compcode, empid, name, staff, staffname, statname, insdate, isview, sex, paytype, service, "
        "regid) values('00001', ?1, ?2, ?3, ?4, '사원', '2025-01-02', 1, '남', 'E04002', 'E06001', 'admin')"));
    for (int e = 0; e < kEmployees; ++e) {
        emp.bindAll({empid(e), QStringLiteral("사원%1").arg(e), QStringLiteral("E010%1").arg(10 + e % 10),
                     QStringLiteral("부서%1").arg(e % 10)});
        emp.execute();
        emp.reset();
    }
    auto hist = db.prepare(QStringLiteral("insert into TEHistory(empid, hisdate, histime, hardno, funckey, btype, "
                                          "attoption, etc) values(?1, ?2, ?3, '1', 16, 0, '11', '정상')"));
    for (int e = 0; e < kEmployees; ++e) {
        for (int i = 0; i < kRecordsPerEmployee; ++i) {
            hist.bindAll({empid(e), marchDay(i % kDays),
                          QStringLiteral("%1:%2:00").arg(8 + i / kDays, 2, 10, QLatin1Char('0')).arg(e % 60, 2, 10,
                                                                                                     QLatin1Char('0'))});
            hist.execute();
            hist.reset();
        }
    }
    auto day = db.prepare(QStringLiteral(
        "insert into TEAttend(attid, attdate, atttime, attpart, moddate, enddate, endtime, timekey, lattime, jobtime, "
        "ovetime, attetc, isview) values(?1, ?2, '08:50:00', '11', ?2, ?2, '18:10:00', '11', ?3, 480, 10, ?4, 1)"));
    for (int e = 0; e < kEmployees; ++e) {
        for (int d = 0; d < kDays; ++d) {
            day.bindAll({empid(e), marchDay(d), (e + d) % 7 == 0 ? 5 : 0,
                         (e + d) % 29 == 0 ? QStringLiteral("연차") : QString()});
            day.execute();
            day.reset();
        }
    }
    tx.commit();
}

// Runs sql raw and reads every column of every row as text; returns the rows read.
int rawQuery(sqlite3 *h, const QString &sql, const QStringList &texts)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(h, utf8.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    std::vector<QByteArray> bound;
    for (int i = 0; i < texts.size(); ++i) {
        bound.push_back(texts[i].toUtf8());
        sqlite3_bind_text(st, i + 1, bound.back().constData(), -1, SQLITE_TRANSIENT);
    }
    int rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (const unsigned char *t = sqlite3_column_text(st, c))
                bytes += size_t(t[0]);
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void setMonth(QWidget *screen)
{
    screen->findChild<QDateEdit *>(QStringLiteral("dtInsdate"))->setDate(QDate(2026, 3, 1));
    screen->findChild<QDateEdit *>(QStringLiteral("dtEnddate"))->setDate(QDate(2026, 3, 31));
}

// Each side's fastest round: on a shared machine the others are the ones another program slowed.
void report(benchmark::State &state, const std::vector<double> &screenRounds, const std::vector<double> &rawRounds,
            int rows)
{
    const double screen = *std::min_element(screenRounds.begin(), screenRounds.end());
    const double raw = *std::min_element(rawRounds.begin(), rawRounds.end());
    state.counters["peak_mb"] = benchmark::Counter(benchmeasure::peakMegabytes());
    state.counters["screen_ms"] = benchmark::Counter(screen * 1000);
    state.counters["raw_ms"] = benchmark::Counter(raw * 1000);
    state.counters["ratio"] = benchmark::Counter(screen / raw);
    state.counters["rows"] = benchmark::Counter(rows);
}

void BM_AuthenticationHistoryList(benchmark::State &state)
{
    frmEAHistoryList screen;
    setMonth(&screen);
    auto *grid = screen.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"));
    const QString sql = QStringLiteral(
        "select m.num, m.empid, n.name, n.staffname, m.hisdate, m.histime, m.hardno, m.funckey, m.attoption, m.etc "
        "from TEHistory m inner join Temp n on m.empid = n.empid where m.btype = ?1 and m.hisdate >= ?2 and "
        "m.hisdate < ?3 order by m.hisdate, m.histime, m.num");
    // One untimed round first, so that neither side pays for a cold cache.
    screen.GetData(0);
    rawQuery(modMain::DbConn().handle(), sql,
             {QStringLiteral("0"), QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01")});
    std::vector<double> screenTime;
    std::vector<double> rawTime;
    int rows = 0;
    for (auto _ : state) {
        screenTime.push_back(cpuTimeOf([&] { screen.GetData(0); }));
        rawTime.push_back(cpuTimeOf([&] {
            rows = rawQuery(modMain::DbConn().handle(), sql,
                            {QStringLiteral("0"), QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01")});
        }));
    }
    if (grid->maxRows() != rows || rows != kEmployees * kRecordsPerEmployee)
        state.SkipWithError("the list and the raw query disagree");
    report(state, screenTime, rawTime, rows);
}
BENCHMARK(BM_AuthenticationHistoryList)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

void BM_PeriodDutyList(benchmark::State &state)
{
    frmEGabDuty screen;
    setMonth(&screen);
    auto *grid = screen.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"));
    const QString sql = QStringLiteral("select e.empid, e.name, e.staffname, ") + modDutyRows::RecordColumns() +
                        QStringLiteral(" from Temp e inner join TEAttend a on a.attid = e.empid where a.isview = 1 "
                                       "and a.attdate >= ?1 and a.attdate <= ?2 order by e.staffname, "
                                       "length(e.empid), e.empid, a.attdate, a.num");
    const QString reasons = QStringLiteral(
        "select e.staffname as staffname, a.attetc as reason, count(*) as days from TEAttend a inner join Temp e on "
        "e.empid = a.attid where a.isview = 1 and a.attdate >= ?1 and a.attdate <= ?2 and a.attetc <> '' group by "
        "e.staffname, a.attetc order by e.staffname, a.attetc");
    const QStringList period{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31")};
    screen.GetData();
    rawQuery(modMain::DbConn().handle(), sql, period);
    rawQuery(modMain::DbConn().handle(), reasons, period);
    std::vector<double> screenTime;
    std::vector<double> rawTime;
    int rows = 0;
    for (auto _ : state) {
        screenTime.push_back(cpuTimeOf([&] { screen.GetData(); }));
        rawTime.push_back(cpuTimeOf([&] {
            rows = rawQuery(modMain::DbConn().handle(), sql, period);
            rawQuery(modMain::DbConn().handle(), reasons, period);
        }));
    }
    if (rows != kEmployees * kDays || grid->maxRows() != rows + kEmployees)
        state.SkipWithError("the list and the raw query disagree");
    report(state, screenTime, rawTime, rows);
    // What a shown list keeps: the heap of a new window's first search, per grid row.
    {
        frmEGabDuty fresh;
        setMonth(&fresh);
        QThreadPool::globalInstance()->waitForDone();
        const double before = heapInUse();
        fresh.GetData();
        QThreadPool::globalInstance()->waitForDone();
        const double shown = heapInUse() - before;
        const int gridRows = fresh.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"))->maxRows();
        state.counters["bytes_per_row"] = benchmark::Counter(shown / gridRows);
    }
}
BENCHMARK(BM_PeriodDutyList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// "검색" pressed twice in one history window of 100,000 records: the resident peak of each
// search, measured from the resident size before it. The second starts with the first list
// shown; its peak stays near the first's when the old rows go before the new ones are read.
void BM_RepeatedHistorySearch(benchmark::State &state)
{
    double first = 0;
    double second = 0;
    double held = 0, secondAboveHeld = 0;
    int rows = 0;
    for (auto _ : state) {
        frmEAHistoryList screen;
        setMonth(&screen);
        auto *search = screen.findChild<QPushButton *>(QStringLiteral("cmdOK"));
        resetResidentPeak();
        const double before = benchmeasure::statusKilobytes("VmRSS:") / 1024.0;
        search->click();
        first = residentPeakMegabytes();
        resetResidentPeak();
        const double holding = benchmeasure::statusKilobytes("VmRSS:") / 1024.0;
        search->click();
        second = residentPeakMegabytes();
        held = holding - before;
        secondAboveHeld = second - holding;
        rows = screen.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"))->maxRows();
    }
    if (rows != kEmployees * kRecordsPerEmployee)
        state.SkipWithError("the list is incomplete");
    state.counters["first_peak_mb"] = benchmark::Counter(first);
    state.counters["second_peak_mb"] = benchmark::Counter(second);
    state.counters["second_over_first_mb"] = benchmark::Counter(second - first);
    // What the second search takes above the list it holds as it starts, as a share of that list
    // (a second copy of the list would be 1).
    state.counters["held_list_mb"] = benchmark::Counter(held);
    state.counters["second_above_held_ratio"] = benchmark::Counter(held > 0 ? secondAboveHeld / held : 0);
    state.counters["rows"] = benchmark::Counter(rows);
}
BENCHMARK(BM_RepeatedHistorySearch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    QTemporaryDir config;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HORALUX_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    modMain::UserId = QStringLiteral("admin");
    modMain::DeviceCode = QStringLiteral("30");
    modMain::Today = QStringLiteral("2026-03-10");
    modMain::DbPath = modMain::LocalDatabasePath();
    if (!modMain::OpenDatabase())
        return 1;
    fillDatabase(modMain::DbConn());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    modMain::CloseDatabase();
    return 0;
}
