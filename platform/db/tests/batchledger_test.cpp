// A run's ledger as its batches settle it: what it counts is what the file holds of the run, after
// a failed commit, a lost connection, a failure that took the open batch back and a stop for a
// file replaced under the run; and a run can be made only as a kind of run.
#include "platform/db/run.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <type_traits>
#include <vector>

#include "platform/db/tests/testrun.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace platform::db;

namespace {

using LedgerRun = dbtest::TestRun;

// Nothing but Run makes the key to BatchRun's constructor: a class deriving from BatchRun
// directly cannot build its base.
static_assert(!std::is_default_constructible_v<BatchRun::Key>);
static_assert(std::is_constructible_v<LedgerRun, Connection &>);

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/t.db");
        conn.open(path, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, b BLOB)"));
        conn.execScript(createTableSql(*findTable(QStringLiteral("TRunMark"))));
        reader.open(path, 1);
    }
    // Row id of run, counted as count: a row of its own in t, large enough that its batch's
    // commit grows the file.
    int add(LedgerRun &run, const QString &id, int count = 1)
    {
        return run.batch().row(id, [&] {
            conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (?1, zeroblob(20000))"), {id});
            return count;
        });
    }
    // A row of run whose work fails with the engine's code (by a function the row calls), before
    // it wrote anything.
    void failWith(LedgerRun &run, const QString &id, int code)
    {
        sqlite3_create_function(conn.handle(), "fail_now", 0, SQLITE_UTF8, reinterpret_cast<void *>(qintptr(code)),
                                [](sqlite3_context *context, int, sqlite3_value **) {
                                    sqlite3_result_error_code(context, int(qintptr(sqlite3_user_data(context))));
                                },
                                nullptr, nullptr);
        EXPECT_THROW(run.batch().row(id, [&] {
            conn.exec(QStringLiteral("SELECT fail_now()"));
            return 1;
        }),
                     DbError);
    }
    QStringList inFile()
    {
        QStringList keys;
        for (const Row &r : reader.rows(QStringLiteral("SELECT k FROM t ORDER BY k")))
            keys << r.value(0).toString();
        return keys;
    }
    static QStringList ids(const Undone &undone)
    {
        QStringList out;
        for (const UndoneRow &r : undone.rows)
            out << r.id + QLatin1Char(':') + r.remark;
        return out;
    }
    static RunOptions batchesOf(int rows)
    {
        RunOptions options;
        options.batchRows = rows;
        options.hold = std::chrono::hours(1);
        return options;
    }

    QTemporaryDir dir;
    QString path;
    Connection conn;
    Connection reader;
};

// A commit that fails (the file cannot grow: the engine tells an I/O failure) takes its batch's rows
// off the count and names them; the rows committed before stay counted.
// A committed row is held only where a window names it (a key, and a count): a row without a key is
// a count once committed, so a run of many such rows holds no more than its open batch; a keyed row
// that counted nothing is named when its batch is taken back, as what the run told of it was read
// in that batch.
TEST(Ledger, HoldsCommittedRowsOnlyWhereAWindowNamesThem)
{
    BatchLedger ledger;
    ledger.stored(QStringLiteral("a"), 2);
    ledger.stored(QString(), 1);
    ledger.stored(QStringLiteral("b"), 0);
    ledger.committed();
    EXPECT_EQ(ledger.kept(), 3);
    EXPECT_EQ(ledger.takeCommitted(), std::vector<QString>{QStringLiteral("a")});

    ledger.stored(QStringLiteral("c"), 0);
    ledger.stored(QStringLiteral("d"), 1);
    EXPECT_EQ(ledger.open(), 1);
    ledger.undoOpen(QStringLiteral("x"));
    const Undone open = ledger.take();
    EXPECT_EQ(open.rows, (std::vector<UndoneRow>{{QStringLiteral("c"), QStringLiteral("x")},
                                                 {QStringLiteral("d"), QStringLiteral("x")}}));
    EXPECT_EQ(open.count, 1);

    ledger.undoAll(QStringLiteral("r"), QStringLiteral("stopped"));
    const Undone all = ledger.take();
    EXPECT_EQ(all.rows, (std::vector<UndoneRow>{{QStringLiteral("a"), QStringLiteral("r")}}));
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(ledger.kept(), 0);
}

// A run's stop tells its first cause: what comes after it (another stop, a file found replaced as
// the run stops) does not put its words in the first one's place.
TEST(Ledger, AStopKeepsItsFirstCause)
{
    BatchLedger stoppedTwice;
    stoppedTwice.stop(QStringLiteral("disk full"));
    stoppedTwice.stop(QStringLiteral("side file"));
    ASSERT_TRUE(stoppedTwice.stopped());
    EXPECT_EQ(*stoppedTwice.stopped(), QStringLiteral("disk full"));

    BatchLedger thenReplaced;
    thenReplaced.stop(QStringLiteral("disk full"));
    thenReplaced.undoAll(QStringLiteral("r"), QStringLiteral("replaced"));
    ASSERT_TRUE(thenReplaced.stopped());
    EXPECT_EQ(*thenReplaced.stopped(), QStringLiteral("disk full"));
}

// A failure the engine answered by rolling the whole transaction back, met outside the run's rows
// (a read of the caller's between two rows, whose failure the caller kept to itself), took the open
// batch with it: whatever comes next, the next row or a commit, those rows are undone and never
// counted as kept, and the ledger's count is what the file holds.
TEST_F(LedgerTest, ABatchTheEngineTookBackOutsideTheRowsIsUndone)
{
    conn.execScript(QStringLiteral("CREATE TRIGGER give_up BEFORE INSERT ON t WHEN new.k = 'y' "
                                   "BEGIN SELECT raise(rollback, 'gone'); END"));
    enum class Next { Row, Commit };
    for (const Next next : {Next::Row, Next::Commit}) {
        SCOPED_TRACE(next == Next::Row ? "the next row" : "a commit");
        conn.exec(QStringLiteral("DELETE FROM t"));
        LedgerRun run(conn, batchesOf(100));
        add(run, QStringLiteral("a"));
        run.batch().commit();
        add(run, QStringLiteral("b"));
        EXPECT_THROW(conn.exec(QStringLiteral("INSERT INTO t (k) VALUES ('y')")), DbError);
        ASSERT_FALSE(conn.inTransaction());
        if (next == Next::Commit)
            run.batch().commit();
        add(run, QStringLiteral("c"));
        run.batch().commit();
        EXPECT_EQ(inFile(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        EXPECT_EQ(run.batch().ledger().kept(), 2);
        EXPECT_EQ(ids(run.batch().ledger().take()), QStringList{QStringLiteral("b:네트워크 오류")});
    }
}

TEST_F(LedgerTest, AFailedCommitTakesItsBatchOffTheCount)
{
    LedgerRun run(conn, batchesOf(100));
    add(run, QStringLiteral("a"), 2);
    run.batch().commit();
    add(run, QStringLiteral("b"), 3);
    add(run, QStringLiteral("c"), 4);
    EXPECT_EQ(run.batch().ledger().open(), 7);
    {
        platform::testing::FileSizeLimit full(QFileInfo(path).size());
        EXPECT_THROW(run.batch().commit(), DbError);
    }
    const Undone undone = run.batch().ledger().take();
    EXPECT_EQ(ids(undone), (QStringList{QStringLiteral("b:네트워크 오류"), QStringLiteral("c:네트워크 오류")}));
    EXPECT_EQ(undone.count, 7);
    EXPECT_EQ(run.batch().ledger().kept(), 2);
    EXPECT_EQ(inFile(), QStringList{QStringLiteral("a")});
    EXPECT_FALSE(run.batch().ledger().stopped());
}

// A lost connection is settled as it happens, before the caller reopens: the open batch is
// committed then, its rows counted as kept. A failure that takes the open batch back later names
// only the rows of that batch, never those committed before it.
TEST_F(LedgerTest, ALostConnectionSettlesTheOpenBatchAtOnceAndACommittedBatchLeavesTheList)
{
    LedgerRun run(conn, batchesOf(100));
    add(run, QStringLiteral("a"));
    add(run, QStringLiteral("b"));
    failWith(run, QStringLiteral("x"), SQLITE_IOERR);
    EXPECT_FALSE(run.batch().batchOpen());
    EXPECT_EQ(inFile(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(run.batch().ledger().kept(), 2);
    EXPECT_TRUE(run.batch().ledger().take().rows.empty());

    add(run, QStringLiteral("c"));
    conn.execScript(QStringLiteral("CREATE TRIGGER give_up BEFORE INSERT ON t WHEN new.k = 'y' "
                                   "BEGIN SELECT raise(rollback, 'gone'); END"));
    EXPECT_THROW(add(run, QStringLiteral("y")), DbError);
    const Undone undone = run.batch().ledger().take();
    EXPECT_EQ(ids(undone), QStringList{QStringLiteral("c:일반접속 오류")});
    EXPECT_EQ(undone.count, 1);
    EXPECT_EQ(run.batch().ledger().kept(), 2);
}

// A file replaced under the run (its mark gone) stops it at its next batch: everything the run
// counted went with the file it was written to, committed or not, and the stop is the ledger's.
TEST_F(LedgerTest, AFileReplacedUnderTheRunUndoesAllItCounted)
{
    RunOptions options = batchesOf(2);
    options.beforeBatch = [&](int batch) {
        if (batch == 3)
            reader.exec(QStringLiteral("DELETE FROM TRunMark"));
    };
    LedgerRun run(conn, options);
    for (const char *id : {"a", "b", "c", "d"})
        add(run, QLatin1String(id));
    EXPECT_EQ(run.batch().ledger().kept(), 4);
    EXPECT_THROW(add(run, QStringLiteral("e")), RunStopped);
    const Undone undone = run.batch().ledger().take();
    EXPECT_EQ(undone.count, 4);
    EXPECT_EQ(ids(undone), (QStringList{QStringLiteral("a:데이터 파일 복원으로 중단"), QStringLiteral("b:데이터 파일 복원으로 중단"),
                                        QStringLiteral("c:데이터 파일 복원으로 중단"), QStringLiteral("d:데이터 파일 복원으로 중단")}));
    EXPECT_EQ(run.batch().ledger().kept(), 0);
    ASSERT_TRUE(run.batch().ledger().stopped());
    EXPECT_EQ(*run.batch().ledger().stopped(), restoredRunText());
}

} // namespace
