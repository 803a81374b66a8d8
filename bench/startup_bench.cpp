// The start's open of a working database of 8,000 employees with a year of attendance (a day row
// per employee and day: 2.9 million rows, some 530 MB, more than the 340 MB of a large office's
// file), with the check that looks for a damaged file before anything is written, beside the open
// without it (the open as the build before made it), measured in the same run. Both sides are timed
// on a file the system has in its cache, as at a start after the file was used; the counters are
// the median wall times, the added milliseconds and the ratio (target: the start no more than a
// few tenths of a second slower, whatever the file's size). For scale it also prints what the
// engine's complete checks cost on the same file (quick_check and integrity_check).
// With HORALUX_BENCH_FILE=<path>/Data/Horalux.db, the file is made there once and taken again by
// later runs.
#include "bench/measure.h"
#include "bench/rawsqlite.h"
#include "bench/workdatabase.h"
#include "desk/core/modMain.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/settings/settings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kEmployees = 8000;
constexpr int kDays = 365;

using benchraw::Raw;

// Fills the open working database with the year of attendance, in one transaction.
void fillYear(sqlite3 *h)
{
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
    Raw day(h, "insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, endpart, moddate, timekey, "
               "jobtime, ovetime, lattime, bccid) values (?1, ?2, '08:57:00', '11', ?2, '18:04:00', '21', ?2, "
               "'E07001', 480, ?3, ?4, 'B01')");
    const QDate first(2025, 1, 1);
    for (int d = 0; d < kDays; ++d) {
        const QByteArray date = first.addDays(d).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        for (int e = 0; e < kEmployees; ++e) {
            const QByteArray emp = QByteArray::number(100000 + e);
            day.text(1, emp).text(2, date).integer(3, (e + d) % 90).integer(4, (e * 7 + d) % 11).run();
        }
    }
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
}

// The program folder whose working database the benchmark opens: made and filled once.
class YearDatabase {
public:
    YearDatabase()
    {
        const QByteArray kept = qgetenv("HORALUX_BENCH_FILE");
        m_path = kept.isEmpty() ? m_home.path() + QStringLiteral("/Data/Horalux.db") : QString::fromLocal8Bit(kept);
        qputenv("HORALUX_HOME", QFileInfo(QFileInfo(m_path).absolutePath()).absolutePath().toUtf8());
        modMain::DbPath = m_path;
        if (QFileInfo(m_path).size() > (100 << 20))
            return;
        QFile::remove(m_path);
        if (!modMain::OpenDatabase())
            std::abort();
        fillYear(modMain::DbConn().handle());
        modMain::CloseDatabase();
    }
    QString path() const { return m_path; }
    qint64 bytes() const { return QFileInfo(m_path).size(); }

private:
    QTemporaryDir m_home;
    QString m_path;
};

YearDatabase &yearDatabase()
{
    static YearDatabase db;
    return db;
}

// The median wall seconds of a step over rounds tries, after one untimed try that brings the file
// into the system's cache.
template <class Step>
double medianSeconds(int rounds, Step &&step)
{
    step();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(benchmeasure::secondsSince(start));
    }
    return benchmeasure::median(times);
}

// The start's open with its check, beside the open without it.
void StartOpen(benchmark::State &state)
{
    YearDatabase &db = yearDatabase();
    for (auto _ : state) {
        const double before = medianSeconds(9, [&] {
            platform::db::Connection conn;
            platform::db::openDatabase(conn, db.path(), 5);
        });
        const double now = medianSeconds(9, [&] {
            if (!modMain::OpenDatabase())
                std::abort();
            modMain::CloseDatabase();
        });
        const double check = medianSeconds(9, [&] { benchmark::DoNotOptimize(platform::db::startCheck(db.path())); });
        state.counters["file_mb"] = double(db.bytes()) / 1e6;
        state.counters["open_before_ms"] = before * 1e3;
        state.counters["open_now_ms"] = now * 1e3;
        state.counters["added_ms"] = (now - before) * 1e3;
        state.counters["check_ms"] = check * 1e3;
        state.counters["ratio"] = now / before;
    }
}
BENCHMARK(StartOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the engine's complete checks cost on the same file, for scale.
void CompleteChecks(benchmark::State &state)
{
    YearDatabase &db = yearDatabase();
    for (auto _ : state) {
        const auto pragma = [&](const char *sql) {
            return medianSeconds(3, [&] {
                platform::db::Connection conn;
                conn.openCopy(db.path(), true);
                benchmark::DoNotOptimize(conn.scalar(QString::fromLatin1(sql)));
            });
        };
        state.counters["quick_check_ms"] = pragma("PRAGMA quick_check") * 1e3;
        state.counters["integrity_check_ms"] = pragma("PRAGMA integrity_check") * 1e3;
    }
}
BENCHMARK(CompleteChecks)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
