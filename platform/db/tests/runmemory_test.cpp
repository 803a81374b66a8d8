// A long run's memory: its batch keeps the pages it changed in the page cache until its commit
// (nothing spills into the file before it), so a batch of large rows commits early once they fill
// the run's cache, and the cache stays within that bound however much the batch would hold.
#include "platform/db/run.h"
#include "platform/db/schema.h"

#include "platform/db/tests/testrun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

using namespace platform::db;

namespace {

qint64 cacheUsed(const Connection &conn)
{
    int used = 0, unused = 0;
    sqlite3_db_status(conn.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &unused, 0);
    return used;
}

// On a local disk, and on a share's road, where the run's cache is the larger one of a share's.
class RunMemory : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(EachRoad, RunMemory, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "ShareRoad" : "LocalDisk"; });

TEST_P(RunMemory, ABatchPastTheRunsCacheCommitsEarlyAndTheCacheStaysWithinIt)
{
    const bool onShare = GetParam();
    QTemporaryDir dir;
    Connection conn;
    conn.setShareRoad(onShare);
    conn.open(dir.path() + QStringLiteral("/m.db"), 1);
    conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, b BLOB);") +
                    createTableSql(*findTable(QStringLiteral("TRunMark"))));
    const QVariant cacheBefore = conn.scalar(QStringLiteral("PRAGMA cache_size"));

    // Three times the bound, in rows of 64 KB, all in one batch by its row count.
    const int cacheKb = onShare ? Connection::kShareRunCacheKb : Connection::kRunCacheKb;
    const qint64 bound = qint64(cacheKb) * 1024 * 9 / 8;
    constexpr int kRowBytes = 64 * 1024;
    const int rows = int(3 * bound / kRowBytes);
    RunOptions options;
    options.batchRows = rows + 1;
    options.hold = std::chrono::hours(1);
    int batches = 0;
    options.beforeBatch = [&](int batch) { batches = batch; };
    qint64 peak = 0;
    {
        dbtest::TestRun run(conn, options);
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong(), -cacheKb);
        for (int i = 0; i < rows; ++i) {
            run.batch().row([&] { conn.exec(QStringLiteral("INSERT INTO t (b) VALUES (randomblob(?1))"), {kRowBytes}); });
            peak = std::max(peak, cacheUsed(conn));
        }
        run.batch().finish();
    }
    EXPECT_LE(peak, bound + 2 * kRowBytes) << "the batch held its pages past the run's cache";
    // Early, but only once the changed pages fill the cache the run has.
    EXPECT_GE(batches, 3);
    EXPECT_LE(batches, 4);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), rows);
    EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA cache_size")), cacheBefore) << "the run's cache outlived the run";
}

} // namespace
