// Download of 100,000 authentication records from the simulated terminal and their import into
// TEHistory, against plain SQLite inserts of the same rows in one transaction measured in the
// same run. The import should stay within three times the plain inserts.
#include "core/modMain.h"
#include "terminals/modDevice_30_1.h"
#include "vexcom/client/vexclient.h"
#include "vexcom/sim/simport.h"

#include "bench/measure.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

namespace {

// At 40,000 records a day these span three days: today and the two before it.
constexpr int kRecords = 100000;

// Takes the import's progress calls and does nothing, so no display work counts in the import's
// time.
class NoProgress : public desk::TransferProgress {
public:
    void showStep(int) override {}
    void startBar(int) override {}
    void advanceBar() override {}
};

// The rows the import writes, inserted through the engine's own interface in one transaction.
void plainInserts(const QString &file)
{
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    sqlite3 *db = modMain::DbConn().handle();
    // Without the surrounding transaction SQLite would commit each row by itself, and the baseline
    // would measure commits instead of inserts.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) values(?1,?2,?3,?4,?5,?6)",
                       -1, &st, nullptr);
    // The bound leaves out a trailing piece shorter than one record.
    for (qsizetype i = 0; i + qsizetype(sizeof(TimeLogRecord)) <= bytes.size(); i += qsizetype(sizeof(TimeLogRecord))) {
        TimeLogRecord r;
        // Copied out because the byte array promises no alignment for a TimeLogRecord.
        std::memcpy(&r, bytes.constData() + i, sizeof r);
        const QDateTime at = modDevice_30_1::DecodePackedDateTime(r.moment);
        const QByteArray id = QByteArray::number(r.userId);
        const QByteArray day = at.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        const QByteArray time = at.time().toString(QStringLiteral("hh:mm:ss")).toLatin1();
        // SQLite takes its own copy of each text, since bindings outlast the reset while these
        // byte arrays end with the pass.
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, modDevice_30_1::MapFunctionKey(r.functionKey));
        sqlite3_bind_int(st, 5, 0);
        sqlite3_bind_text(st, 6, "3", 1, SQLITE_STATIC);
        sqlite3_step(st);
        // The statement must be reset before its parameters can be bound again; each pass
        // overwrites all six, so none carries over.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

// Each pass downloads the log to Log.txt, then times the import and the plain inserts from that
// same file, with TEHistory emptied before each.
void BM_DownloadAndImport(benchmark::State &state)
{
    // Declared first and so destroyed last: the folder, with the database and Log.txt in it,
    // outlives the port.
    QTemporaryDir home;
    qputenv("HORALUX_HOME", QFile::encodeName(home.path()));
    modMain::DbPath = modMain::LocalDatabasePath();
    if (!modMain::OpenDatabase()) {
        state.SkipWithError("no database");
        return;
    }
    vexsim::SimulatedPort port;
    const QDate today = QDate::currentDate();
    port.with([&](vexsim::Terminal &t) {
        std::vector<TimeLogRecord> records;
        records.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            // Two seconds apart, so a day's last record falls at 39,999 * 2 = 79,998 seconds,
            // 22:13:18, still inside its day. Record 99,999 lands two days back at 11:06:38.
            const QDateTime at = QDateTime(today.addDays(-(i / 40000)), QTime(0, 0)).addSecs(i % 40000 * 2);
            records.push_back({1000 + i % 500, std::int16_t(1 + i % 4), 0,
                               vexsim::packMoment(at.date().year(), at.date().month(), at.date().day(),
                                                  at.time().hour(), at.time().minute(), at.time().second())});
        }
        t.loadLog(0, records);
    });
    if (vexclient::VEX_OpenPort() != 0) {
        state.SkipWithError("the simulated terminal did not answer");
        return;
    }
    const QString file = home.filePath(QStringLiteral("Log.txt"));
    // Five days back is wider than the three days the records cover, so the range drops none of
    // them.
    const DateParts from {today.addDays(-5).year(), today.addDays(-5).month(), today.addDays(-5).day()};
    const DateParts to {today.year(), today.month(), today.day()};
    double download = 0, import = 0, plain = 0;
    std::int64_t records = 0;
    NoProgress progress;
    for (auto _ : state) {
        std::int32_t count = 0;
        auto start = std::chrono::steady_clock::now();
        if (vexclient::VEX_GetTimeLog(from, to, file, count) != 0 || count != kRecords) {
            state.SkipWithError("download failed");
            break;
        }
        download += benchmeasure::secondsSince(start);

        // Emptied before the clock starts, so the deletion is not timed and rows from an earlier
        // pass do not weigh on this one.
        modMain::DbConn().exec(QStringLiteral("delete from TEHistory"));
        start = std::chrono::steady_clock::now();
        const auto result = modDevice_30_1::ImportTimeLogFile(progress, file, count, 3, 0);
        import += benchmeasure::secondsSince(start);
        if (result.stored != kRecords) {
            state.SkipWithError("import incomplete");
            break;
        }

        modMain::DbConn().exec(QStringLiteral("delete from TEHistory"));
        start = std::chrono::steady_clock::now();
        plainInserts(file);
        plain += benchmeasure::secondsSince(start);
        // Counted only once all three steps have succeeded.
        records += count;
    }
    vexclient::VEX_ClosePort();
    modMain::CloseDatabase();
    qunsetenv("HORALUX_HOME");
    // A failure in the first pass leaves nothing to divide by; the port and database are already
    // closed by then.
    if (records == 0)
        return;
    state.SetItemsProcessed(records);
    state.counters["download_records_per_s"] = double(records) / download;
    state.counters["import_records_per_s"] = double(records) / import;
    state.counters["plain_insert_records_per_s"] = double(records) / plain;
    // A ratio of times, so higher means a slower import: 6 seconds against 2 gives 3, the limit.
    state.counters["import_to_plain_ratio"] = import / plain;
}
// The reported time per pass includes the deletions; the counters above do not.
BENCHMARK(BM_DownloadAndImport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
