// Large list screens, offscreen, each beside its own query run raw in the same run:
//  - the authentication history of a month with 100,000 records (1,000 employees, 100 a month);
//  - the period duty list of 1,000 employees over 31 days (31,000 day rows and a subtotal for
//    each employee).
// The screen's time covers what "검색" does: the logic module's queries and the filling of the
// grid (the period list also counts the absence reasons of the period beside it). The baseline
// prepares the same statements with sqlite3 and reads every column of every row as text.
// Targets ("ratio"): the history list within 2 times its baseline, the period list within 2.5
// times. The peak is the process's resident high-water mark.
#include "bench/measure.h"
#include "desk/attendrecords/ui/frmEAHistoryList.h"
#include "desk/attendscreens/modDutyRows.h"
#include "desk/attendscreens/ui/frmEGabDuty.h"
#include "desk/core/modMain.h"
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

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 31;
constexpr int kRecordsPerEmployee = 100;

double secondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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

// Each side's median round: on a shared machine a round that another program slowed moves it least.
void report(benchmark::State &state, const std::vector<double> &screenRounds, const std::vector<double> &rawRounds,
            int rows)
{
    const double screen = benchmeasure::median(screenRounds);
    const double raw = benchmeasure::median(rawRounds);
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
        auto start = std::chrono::steady_clock::now();
        screen.GetData(0);
        screenTime.push_back(secondsSince(start));
        start = std::chrono::steady_clock::now();
        rows = rawQuery(modMain::DbConn().handle(), sql,
                        {QStringLiteral("0"), QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01")});
        rawTime.push_back(secondsSince(start));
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
        auto start = std::chrono::steady_clock::now();
        screen.GetData();
        screenTime.push_back(secondsSince(start));
        start = std::chrono::steady_clock::now();
        rows = rawQuery(modMain::DbConn().handle(), sql, period);
        rawQuery(modMain::DbConn().handle(), reasons, period);
        rawTime.push_back(secondsSince(start));
    }
    if (rows != kEmployees * kDays || grid->maxRows() != rows + kEmployees)
        state.SkipWithError("the list and the raw query disagree");
    report(state, screenTime, rawTime, rows);
}
BENCHMARK(BM_PeriodDutyList)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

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
