// What a long run's room for other PCs costs: a run of batched rows on one file alone, against
// the same run that never lets go of the file (the pause's share of a single PC's run), and the
// time another connection's one-row save waits while one or two such runs go on (its 95th
// percentile and its longest).
#include "bench/measure.h"
#include "platform/db/run.h"
#include "platform/db/schema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;
using platform::db::BatchRun;

// The run measured: a kind of run of its own, as every run is one.
class BenchRun : public platform::db::Run<BenchRun> {
public:
    static constexpr char RunName[] = "bench run";
    static constexpr char RunTitle[] = "측정 작업";
    BenchRun(platform::db::Connection &conn, platform::db::RunOptions options) : Run(conn, std::move(options)) {}
};
using platform::db::Connection;

constexpr int kRows = 400000;

QString freshFile(const QTemporaryDir &dir, int round)
{
    const QString path = dir.path() + QStringLiteral("/run%1.db").arg(round);
    Connection conn;
    conn.open(path, 30);
    // A run writes its mark into the file it works on.
    conn.execScript(platform::db::createTableSql(*platform::db::findTable(QStringLiteral("TRunMark"))) +
                    QStringLiteral("; CREATE TABLE q (k INTEGER PRIMARY KEY, d TEXT, n INTEGER, done INTEGER DEFAULT 0);"
                                   "CREATE INDEX q_d ON q (d, n);"
                                   "CREATE TABLE saved (k INTEGER PRIMARY KEY, at TEXT)"));
    return path;
}

// One row's work as a processor does it: a write and a conditional mark, in the row's savepoint.
double longRun(const QString &path, milliseconds hold)
{
    Connection conn;
    conn.open(path, 30);
    const auto start = steady_clock::now();
    platform::db::RunOptions options;
    options.hold = hold;
    BenchRun run(conn, options);
    for (int i = 0; i < kRows; ++i) {
        run.row([&] {
            conn.exec(QStringLiteral("INSERT INTO q (d, n) VALUES (?1, ?2)"),
                      {QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), i});
            conn.exec(QStringLiteral("UPDATE q SET done = 1 WHERE k = ?1 AND done = 0"), {conn.lastInsertId()});
        });
    }
    run.commit();
    return duration<double>(steady_clock::now() - start).count();
}

// The run as the programs make it, against the same run holding the file throughout.
void BM_PauseShareOfALongRunAlone(benchmark::State &state)
{
    QTemporaryDir dir;
    std::vector<double> ratios, paused, held;
    int round = 0;
    for (auto _ : state) {
        // The first run of a pair is the slower by a few percent whichever it is: the two take
        // turns at going first.
        const bool pausesFirst = round % 4 == 0;
        double withPauses = 0, throughout = 0;
        for (const bool pauses : {pausesFirst, !pausesFirst})
            (pauses ? withPauses : throughout) =
                longRun(freshFile(dir, ++round), pauses ? milliseconds(BatchRun::kHoldMs) : milliseconds(hours(1)));
        paused.push_back(withPauses);
        held.push_back(throughout);
        ratios.push_back(withPauses / throughout);
        state.SetIterationTime(withPauses);
    }
    state.counters["run_s"] = benchmeasure::median(paused);
    state.counters["held_throughout_s"] = benchmeasure::median(held);
    state.counters["ratio"] = benchmeasure::median(ratios);
}
BENCHMARK(BM_PauseShareOfALongRunAlone)->UseManualTime()->Iterations(7)->Unit(benchmark::kSecond);

// Another PC saves one row every 200 ms while one long run, or two on two more PCs, go on; each
// save's wait is measured.
void BM_SaveWhileLongRunsGoOn(benchmark::State &state)
{
    const int runs = int(state.range(0));
    QTemporaryDir dir;
    std::vector<double> waits;
    double runSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        const QString path = freshFile(dir, ++round);
        std::atomic<int> running{runs};
        std::thread other([&] {
            Connection conn;
            conn.open(path, 30);
            while (running > 0) {
                const auto start = steady_clock::now();
                conn.exec(QStringLiteral("INSERT INTO saved (at) VALUES ('x')"));
                waits.push_back(duration<double>(steady_clock::now() - start).count());
                std::this_thread::sleep_for(milliseconds(200));
            }
        });
        std::vector<std::thread> more;
        for (int i = 1; i < runs; ++i)
            more.emplace_back([&] {
                longRun(path, milliseconds(BatchRun::kHoldMs));
                --running;
            });
        runSeconds = longRun(path, milliseconds(BatchRun::kHoldMs));
        --running;
        for (std::thread &t : more)
            t.join();
        other.join();
        state.SetIterationTime(runSeconds);
    }
    std::sort(waits.begin(), waits.end());
    state.counters["saves"] = double(waits.size());
    state.counters["p95_wait_s"] = waits.empty() ? 0 : waits[std::min(waits.size() - 1, waits.size() * 95 / 100)];
    state.counters["max_wait_s"] = waits.empty() ? 0 : waits.back();
    state.counters["run_s"] = runSeconds;
}
BENCHMARK(BM_SaveWhileLongRunsGoOn)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
