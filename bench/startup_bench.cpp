// The start's open of a working database with a year of attendance (a day row per employee and
// day), with the check that looks for a damaged file before anything is written, beside the open
// without it (the open as the build before made it), measured in the same run, on three files:
// 15 employees (about 1 MB), 600 (about 40 MB) and 8,000 (2.9 million rows, some 530 MB, more than
// the 340 MB of a large office's file). Both sides are timed on a file the system has in its cache,
// as at a start after the file was used. StartOpen's counters are the median wall times, the
// added milliseconds and the ratio (target: the start no more than a few tenths of a second
// slower, whatever the file's size). StartCheck times the start's check alone, the open and close
// of the file included, over 25 tries: its median and worst wall time (target: within its 150 ms
// budget, kStartCheckBudget, every time) and how many of the tries checked the file whole. For
// scale, CompleteChecks prints what the engine's complete checks cost on the same files.
// WholeCheckOfAYear times the whole check a start makes after a journal was played back (or on a
// suspect file) on the year's file of the runs' benchmarks (core/tests/yearfile.h, some 400 MB), beside
// the engine's own integrity_check of the same file with its default cache, in wall and processor
// time (target: no more than the engine's own check). StartAfterAJournal times the whole start
// after a program was killed in a commit on the year's file, with the memory it takes.
// With HORALUX_BENCH_DIR=<folder>, the files are made there once (<folder>/<employees>/Data/
// Horalux.db) and taken again by later runs.
#include "bench/measure.h"
#include "bench/rawsqlite.h"
#include "core/tests/workdatabase.h"
#include "core/tests/yearfile.h"
#include "core/modMain.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/settings/settings.h"
#include "platform/testing/damagedfile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kDays = 365;

using benchraw::Raw;

// Fills the open working database with the year of attendance, in one transaction.
void fillYear(sqlite3 *h, int employees)
{
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
    Raw day(h, "insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, endpart, moddate, timekey, "
               "jobtime, ovetime, lattime, bccid) values (?1, ?2, '08:57:00', '11', ?2, '18:04:00', '21', ?2, "
               "'E07001', 480, ?3, ?4, 'B01')");
    const QDate first(2025, 1, 1);
    for (int d = 0; d < kDays; ++d) {
        const QByteArray date = first.addDays(d).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        for (int e = 0; e < employees; ++e) {
            const QByteArray emp = QByteArray::number(100000 + e);
            day.text(1, emp).text(2, date).integer(3, (e + d) % 90).integer(4, (e * 7 + d) % 11).run();
        }
    }
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
}

// The program folder whose working database the benchmark opens: made and filled once.
class YearDatabase {
public:
    explicit YearDatabase(int employees)
    {
        const QByteArray kept = qgetenv("HORALUX_BENCH_DIR");
        const QString home = kept.isEmpty() ? m_home.path() : QString::fromLocal8Bit(kept) + QLatin1Char('/') + QString::number(employees);
        m_path = home + QStringLiteral("/Data/Horalux.db");
        QDir().mkpath(home + QStringLiteral("/Data"));
        use();
        const QString made = m_path + QStringLiteral(".made");
        if (QFileInfo::exists(made))
            return;
        QFile::remove(m_path);
        if (!modMain::OpenDatabase())
            std::abort();
        fillYear(modMain::DbConn().handle(), employees);
        modMain::CloseDatabase();
        QFile(made).open(QIODevice::WriteOnly);
    }
    // Makes this the program folder and the working file of the opens that follow.
    void use() const
    {
        qputenv("HORALUX_HOME", QFileInfo(QFileInfo(m_path).absolutePath()).absolutePath().toUtf8());
        modMain::DbPath = m_path;
    }
    QString path() const { return m_path; }
    qint64 bytes() const { return QFileInfo(m_path).size(); }

private:
    QTemporaryDir m_home;
    QString m_path;
};

YearDatabase &yearDatabase(int employees)
{
    static std::map<int, std::unique_ptr<YearDatabase>> made;
    auto &db = made[employees];
    if (!db)
        db = std::make_unique<YearDatabase>(employees);
    db->use();
    return *db;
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
    YearDatabase &db = yearDatabase(int(state.range(0)));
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
BENCHMARK(StartOpen)->Arg(15)->Arg(600)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start's check alone, the open and close of the file included: its median and worst wall
// time over 25 tries, its processor time, and how many tries checked the whole file.
void StartCheck(benchmark::State &state)
{
    YearDatabase &db = yearDatabase(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::db::startCheck(db.path()));
        std::vector<double> times;
        int whole = 0;
        const double cpuBefore = benchmeasure::cpuSeconds();
        for (int i = 0; i < 25; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const platform::db::FileCheck check = platform::db::startCheck(db.path());
            times.push_back(benchmeasure::secondsSince(start));
            if (check.whole() && !check.partial)
                ++whole;
        }
        state.counters["file_mb"] = double(db.bytes()) / 1e6;
        state.counters["check_median_ms"] = benchmeasure::median(times) * 1e3;
        state.counters["check_worst_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
        state.counters["check_cpu_ms"] = (benchmeasure::cpuSeconds() - cpuBefore) / 25 * 1e3;
        state.counters["checked_whole_of_25"] = whole;
    }
}
BENCHMARK(StartCheck)->Arg(15)->Arg(150)->Arg(300)->Arg(450)->Arg(600)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the engine's complete checks cost on the same file, for scale.
void CompleteChecks(benchmark::State &state)
{
    YearDatabase &db = yearDatabase(int(state.range(0)));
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
BENCHMARK(CompleteChecks)->Arg(15)->Arg(600)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start's whole check on the year's file beside the engine's own integrity_check, each the
// median of three tries after one that brings the file into the system's cache.
void WholeCheckOfAYear(benchmark::State &state)
{
    const QString &path = benchyear::yearFile();
    const auto timed = [](const auto &step, double &cpu) {
        std::vector<double> cpus;
        const double wall = medianSeconds(3, [&] {
            const double before = benchmeasure::cpuSeconds();
            step();
            cpus.push_back(benchmeasure::cpuSeconds() - before);
        });
        cpu = benchmeasure::median(cpus);
        return wall;
    };
    for (auto _ : state) {
        double engineCpu = 0, checkCpu = 0;
        const double engine = timed(
            [&] {
                sqlite3 *db = nullptr;
                if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                    std::abort();
                {
                    Raw check(db, "PRAGMA integrity_check");
                    benchmark::DoNotOptimize(check.read());
                }
                sqlite3_close_v2(db);
            },
            engineCpu);
        const double check = timed([&] { benchmark::DoNotOptimize(platform::db::wholeCheck(path)); }, checkCpu);
        state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
        state.counters["engine_s"] = engine;
        state.counters["check_s"] = check;
        state.counters["engine_cpu_s"] = engineCpu;
        state.counters["check_cpu_s"] = checkCpu;
        state.counters["ratio"] = check / engine;
        state.counters["cpu_ratio"] = checkCpu / engineCpu;
    }
}
BENCHMARK(WholeCheckOfAYear)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start after a program was killed in a commit, on a copy of the year's file: the hot journal
// of a change of a month's day rows played back, the whole check, and the open, as
// modMain::OpenDatabase makes them, in wall and processor time, with the memory the start takes
// beyond what the process held before it (its own peak, VmHWM over VmRSS before), the median of
// three starts.
void StartAfterAJournal(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    const QString path = home + QStringLiteral("/Data/Horalux.db");
    QDir().mkpath(home + QStringLiteral("/Data"));
    qputenv("HORALUX_HOME", home.toUtf8());
    const QString change = QStringLiteral("UPDATE TEAttend SET jobtime = jobtime + 1 WHERE attdate < '2025-04-01'");
    for (auto _ : state) {
        std::vector<double> walls, cpus, own;
        for (int round = 0; round < 3; ++round) {
            QFile::remove(path);
            QFile::remove(platform::db::damageMarkPath(path));
            benchyear::copyYear(path);
            const QByteArray journal = platform::testing::unfinishedJournal(path, change);
            {
                platform::db::Connection conn;
                conn.openCopy(path, false);
                conn.exec(change);
            }
            if (journal.isEmpty() || !platform::testing::putJournal(path, journal))
                std::abort();
            modMain::DbPath = path;
            benchmeasure::resetResidentPeak();
            const long before = benchmeasure::statusKilobytes("VmRSS:");
            const double cpuBefore = benchmeasure::cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            if (!modMain::OpenDatabase())
                std::abort();
            walls.push_back(benchmeasure::secondsSince(start));
            cpus.push_back(benchmeasure::cpuSeconds() - cpuBefore);
            own.push_back(double(benchmeasure::statusKilobytes("VmHWM:") - before) / 1024.0);
            modMain::CloseDatabase();
            if (QFileInfo::exists(path + QStringLiteral("-journal")) || platform::db::damageMark(path))
                std::abort();
        }
        state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
        state.counters["journal_mb"] = double(platform::testing::unfinishedJournal(path, change).size()) / 1e6;
        state.counters["start_s"] = benchmeasure::median(walls);
        state.counters["start_cpu_s"] = benchmeasure::median(cpus);
        state.counters["own_mb"] = benchmeasure::median(own);
    }
}
BENCHMARK(StartAfterAJournal)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
