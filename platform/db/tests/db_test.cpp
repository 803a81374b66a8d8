#include "platform/db/damage.h"
#include "platform/db/run.h"
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/testing/sharing.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/db/tests/otherhand.h"
#include "platform/db/tests/testrun.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace platform::db;

namespace {

using dbtest::batchesOf;
using dbtest::copyOver;
using dbtest::moveOver;
using dbtest::TestRun;

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/t.db");
        conn.open(path, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT, r REAL, b BLOB)"));
        conn.execScript(createTableSql(*findTable(QStringLiteral("TRunMark"))));   // for the batch runs
    }
    QTemporaryDir dir;
    QString path;
    Connection conn;
};

TEST_F(DbTest, ValuesRoundTripThroughBoundParameters)
{
    const QString tricky = QStringLiteral("홍길동's \"quoted\"; DROP TABLE t; --");
    const QByteArray bytes("\x00\x01\xff", 3);
    conn.exec(QStringLiteral("INSERT INTO t (k, s, r, b) VALUES (?1, ?2, ?3, ?4)"), {7, tricky, 2.5, bytes});
    conn.exec(QStringLiteral("INSERT INTO t (k, s) VALUES (:k, :s)"), {});  // unbound parameters read as null

    Statement st = conn.prepare(QStringLiteral("SELECT k, s, r, b FROM t WHERE s = ?1"));
    st.bind(1, tricky);
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.integer(QStringLiteral("K")), 7);
    EXPECT_EQ(st.text(QStringLiteral("s")), tricky);
    EXPECT_DOUBLE_EQ(st.real(2), 2.5);
    EXPECT_EQ(st.blob(QStringLiteral("b")), bytes);
    EXPECT_FALSE(st.next());

    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t WHERE s IS NULL")).toInt(), 1);
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT s FROM t WHERE k = -1")).isNull());
}

// Text, whole numbers and nulls are read straight from the engine: every kind of value must
// read as its QVariant would.
TEST_F(DbTest, DirectReadsAgreeWithTheValueOfEveryKind)
{
    const std::vector<QVariant> values{QVariant(qint64(-42)), QVariant(qint64(9000000000LL)),
                                       QStringLiteral("홍길동"), QStringLiteral("0012"), QString(), QVariant(),
                                       QVariant(2.5), QVariant(QByteArray("7"))};
    for (const QVariant &v : values) {
        SCOPED_TRACE(v.toString().toStdString());
        Statement st = conn.prepare(QStringLiteral("SELECT ?1"));
        st.bind(1, v);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), st.value(0).toString());
        EXPECT_EQ(st.integer(0), st.value(0).toLongLong());
        EXPECT_EQ(st.isNull(0), !st.value(0).isValid());
        EXPECT_EQ(st.isInteger(0), st.value(0).typeId() == QMetaType::LongLong);
        EXPECT_EQ(st.textEquals(0, st.text(0)), st.value(0).typeId() == QMetaType::QString);
        EXPECT_FALSE(st.textEquals(0, st.text(0) + QLatin1Char('x')));
        qint64 whole = -1;
        EXPECT_EQ(st.integers(0, 1, &whole), st.isInteger(0) ? 0u : 1u);
        EXPECT_EQ(whole, st.isInteger(0) ? st.integer(0) : 0);
    }
}

// A typed bind stores what bind() stores for the same value: kind and value alike (a null text
// is the empty text, not a null).
TEST_F(DbTest, TypedBindsStoreWhatTheVariantBindStores)
{
    const std::vector<std::pair<QVariant, std::function<void(Statement &)>>> cases{
        {QVariant(qint64(-9000000000LL)), [](Statement &st) { st.bindInteger(1, -9000000000LL); }},
        {QVariant(0), [](Statement &st) { st.bindInteger(1, 0); }},
        {QVariant(true), [](Statement &st) { st.bindInteger(1, true); }},
        {QVariant(913.5), [](Statement &st) { st.bindReal(1, 913.5); }},
        {QVariant(QStringLiteral("홍길동")), [](Statement &st) { st.bindText(1, QStringLiteral("홍길동")); }},
        {QVariant(QString()), [](Statement &st) { st.bindText(1, QString()); }},
        {QVariant(QStringLiteral("")), [](Statement &st) { st.bindText(1, QStringLiteral("")); }},
        {QVariant(QStringLiteral("12")), [](Statement &st) { st.bindText(1, QStringLiteral("12")); }},
    };
    const QString sql = QStringLiteral("SELECT typeof(?1) || ':' || quote(?1)");
    for (const auto &[value, typed] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        Statement byVariant = conn.prepare(sql);
        byVariant.bind(1, value);
        ASSERT_TRUE(byVariant.next());
        Statement byType = conn.prepare(sql);
        typed(byType);
        ASSERT_TRUE(byType.next());
        EXPECT_EQ(byType.text(0), byVariant.text(0));
        // Run again after a rewind, the statement keeps its value.
        byType.rewind();
        ASSERT_TRUE(byType.next());
        EXPECT_EQ(byType.text(0), byVariant.text(0));
    }
}

TEST_F(DbTest, ConditionsNumberTheirParametersInOrder)
{
    EXPECT_EQ(Conditions().whereClause(), QString());
    conn.exec(QStringLiteral("INSERT INTO t (k, s, r) VALUES (1, 'a%b', 1.5), (2, 'a%b', 2.5), (3, 'axb', 1.5)"));
    Conditions where;
    where.add(QStringLiteral("s like ?%1"), QStringLiteral("a%"));
    where.add(QStringLiteral("r<?%1"), 2.0);
    where.add(QStringLiteral("k<>?%1"), 9);
    EXPECT_EQ(where.whereClause(), QStringLiteral("where s like ?1 and r<?2 and k<>?3"));
    ASSERT_EQ(where.params().size(), 3u);
    const auto rows = conn.rows(QStringLiteral("SELECT k FROM t ") + where.whereClause() + QStringLiteral(" ORDER BY k"),
                                where.params());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer(QStringLiteral("k")), 1);
    EXPECT_EQ(rows[1].integer(QStringLiteral("k")), 3);

    // After a statement's own two values the conditions take ?3 and ?4.
    Conditions after = Conditions::following(2);
    after.add(QStringLiteral("s=?%1"), QStringLiteral("a%b"));
    after.add(QStringLiteral("k<>?%1"), 2);
    QString sql = QStringLiteral("SELECT group_concat(k) FROM t WHERE r>=?1 and r<=?2");
    std::vector<QVariant> params{1.0, 2.0};
    after.appendTo(sql, params);
    EXPECT_EQ(after.sql(), QStringLiteral("s=?3 and k<>?4"));
    EXPECT_EQ(conn.scalar(sql, params).toString(), QStringLiteral("1"));

    // Bound onto a prepared statement, they take the same numbers and leave its own two alone.
    Statement st = conn.prepare(QStringLiteral("SELECT group_concat(k) FROM t WHERE r>=?1 and r<=?2") +
                                after.andClause());
    st.bind(1, 1.0).bind(2, 2.0).bind(after);
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("1"));
}

TEST_F(DbTest, AContainsSearchTakesWildcardsLiterally)
{
    conn.exec(QStringLiteral("INSERT INTO t (k, s) VALUES (1, 'a%b'), (2, 'axb'), (3, 'a_b'), (4, 'a\\b'), (5, 'ab')"));
    struct Case {
        const char *text;
        const char *keys;
    };
    for (const Case &c : {Case{"%", "1"}, Case{"_", "3"}, Case{"\\", "4"}, Case{"a%", "1"}, Case{"b", "1,2,3,4,5"}}) {
        QStringList keys;
        for (const auto &row : conn.rows(QStringLiteral("SELECT k FROM t WHERE s like ?1 escape '\\' ORDER BY k"),
                                         {containsPattern(QString::fromLatin1(c.text))}))
            keys << QString::number(row.integer(QStringLiteral("k")));
        EXPECT_EQ(keys.join(u','), QString::fromLatin1(c.keys)) << c.text;
    }
}

TEST_F(DbTest, UnknownColumnAndBadSqlThrow)
{
    conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
    Statement st = conn.prepare(QStringLiteral("SELECT k FROM t"));
    ASSERT_TRUE(st.next());
    EXPECT_THROW(st.value(QStringLiteral("nope")), DbError);
    try {
        conn.exec(QStringLiteral("SELECT * FROM missing_table"));
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::General);
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing_table")));
    }
}

TEST_F(DbTest, FailedTransactionLeavesNothing)
{
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
        {
            Transaction inner(conn);   // a nested scope becomes a savepoint
            conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (2)"));
            inner.commit();
        }
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));   // duplicate key
        tx.commit();
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::General);
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

    {
        Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (3)"));
        {
            Transaction inner(conn);
            conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (4)"));
        }   // inner scope rolled back alone
        tx.commit();
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(k) FROM t")).toString(), QStringLiteral("3"));

    {
        Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (5)"));
        {
            Transaction middle(conn);
            conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (6)"));
            {
                Transaction inner(conn);
                conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (7)"));
                inner.commit();
            }
        }   // the middle scope takes what its inner scope committed with it
        tx.commit();
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(k) FROM t")).toString(), QStringLiteral("3,5"));
}

TEST_F(DbTest, TwoConnectionsSeeEachOthersCommits)
{
    Connection other;
    other.open(path, 1);
    conn.exec(QStringLiteral("INSERT INTO t (k, s) VALUES (1, '하나')"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT s FROM t WHERE k = 1")).toString(), QStringLiteral("하나"));
    other.exec(QStringLiteral("UPDATE t SET s = '둘' WHERE k = 1"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT s FROM t WHERE k = 1")).toString(), QStringLiteral("둘"));
}

TEST_F(DbTest, WriteAgainstLockedFileWaitsForTheTimeOutThenFails)
{
    Connection other;
    other.open(path, 1);
    Transaction holding(other);
    other.exec(QStringLiteral("INSERT INTO t (k) VALUES (9)"));

    QElapsedTimer timer;
    timer.start();
    try {
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (10)"));
        FAIL() << "write went through a held lock";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Held);
        EXPECT_TRUE(e.message().contains(QStringLiteral("잠겨")));
        EXPECT_EQ(personText(e), heldText());
    }
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(DbTest, CachedStatementsComeBackUnboundAndAreNeverSharedWhileInUse)
{
    const QString insert = QStringLiteral("INSERT INTO t (k, s) VALUES (?1, ?2)");
    conn.exec(insert, {1, QStringLiteral("하나")});
    conn.exec(insert, {2});   // the reused statement has forgotten '하나'
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT s FROM t WHERE k = 2")).isNull());

    // The same text prepared while the first cursor is open gets a statement of its own.
    const QString select = QStringLiteral("SELECT k FROM t ORDER BY k");
    Statement outer = conn.prepare(select);
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.integer(0), 1);
    {
        Statement inner = conn.prepare(select);
        ASSERT_TRUE(inner.next());
        EXPECT_EQ(inner.integer(0), 1);
        ASSERT_TRUE(inner.next());
        EXPECT_EQ(inner.integer(0), 2);
    }
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.integer(0), 2);
    EXPECT_FALSE(outer.next());

    // More texts than the cache keeps: each still runs.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT %1 + count(*) FROM t").arg(i)).toInt(), i + 2);

    // A statement alive when the connection closes is finalized, not kept, and the reopened
    // connection prepares afresh.
    {
        Statement stale = conn.prepare(select);
        ASSERT_TRUE(stale.next());
        conn.close();
    }
    conn.open(path, 1);
    EXPECT_EQ(conn.rows(select).size(), 2u);
}

TEST_F(DbTest, AStatementLeftInTheMiddleOfItsRowsHoldsNoLockOnceDone)
{
    // With the rollback journal an open read keeps every other writer out.
    conn.close();
    conn.open(path, 1);
    conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1), (2)"));
    {
        Statement st = conn.prepare(QStringLiteral("SELECT k FROM t"));
        ASSERT_TRUE(st.next());
    }
    Connection other;
    other.open(path, 1);
    EXPECT_NO_THROW(other.exec(QStringLiteral("INSERT INTO t (k) VALUES (3)")));
}

TEST_F(DbTest, BatchRunCommitsEveryBatchAndTheRowsBeforeAFailure)
{
    Connection reader;
    reader.open(path, 1);
    const auto committed = [&] { return reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); };
    const auto addRow = [&](BatchRun &run, int k) {
        run.beginRow();
        Transaction row(conn);
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k});
        conn.exec(QStringLiteral("UPDATE t SET s = 'done' WHERE k = ?1"), {k});
        row.commit();
        run.endRow();
    };
    try {
        TestRun run(conn, batchesOf(3));
        for (int k = 1; k <= 4; ++k)
            addRow(run, k);
        EXPECT_EQ(committed(), 3);   // the first batch; the fourth row waits for the next
        addRow(run, 1);               // fails on the key after nothing of it was written
        FAIL() << "a duplicate key went through";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRefusal());
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(committed(), 4);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t WHERE s = 'done'")).toInt(), 4);

    // A failure that rolled the engine's whole transaction back leaves nothing to commit.
    conn.execScript(QStringLiteral("CREATE TRIGGER give_up BEFORE INSERT ON t WHEN new.k = 9 "
                                   "BEGIN SELECT raise(rollback, 'gone'); END"));
    try {
        TestRun run(conn, batchesOf(10));
        addRow(run, 5);
        addRow(run, 9);
    } catch (const DbError &) {
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(committed(), 4);
}

TEST_F(DbTest, BatchRunUndoesARowNotTakenAndGoesOnAfterTheEngineDroppedItsBatch)
{
    Connection reader;
    reader.open(path, 1);
    TestRun run(conn, batchesOf(3));
    const auto add = [&](int k, bool take) {
        return run.row([&] {
            conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k});
            return take;
        });
    };
    // The batch is full with a row not taken: it is committed without that row.
    EXPECT_TRUE(add(1, true));
    EXPECT_TRUE(add(2, true));
    EXPECT_FALSE(add(3, false));
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT group_concat(k) FROM (SELECT k FROM t ORDER BY k)")).toString(),
              QStringLiteral("1,2"));
    conn.exec(QStringLiteral("DELETE FROM t"));
    EXPECT_FALSE(add(2, false));
    EXPECT_TRUE(add(3, true));

    // A failure the engine answered by rolling everything back takes the open batch with it; the
    // run's next row starts a new batch.
    conn.execScript(QStringLiteral("CREATE TRIGGER give_up BEFORE INSERT ON t WHEN new.k = 9 "
                                   "BEGIN SELECT raise(rollback, 'gone'); END"));
    EXPECT_THROW(add(9, true), DbError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_TRUE(add(4, true));
    run.commit();
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT group_concat(k) FROM (SELECT k FROM t ORDER BY k)")).toString(),
              QStringLiteral("4"));
}

// The programs sharing a file: a restore and a run hold each other off, a run that let go of a
// file restored meanwhile stops, and a writer kept waiting says so until its statement is done.
TEST_F(DbTest, ARunAndARestoreHoldEachOtherOffAndARestoredFileStopsTheRun)
{
    {
        TestRun run(conn, batchesOf(100));
        run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)")); });
        ShareFile restore(path);
        ASSERT_TRUE(restore.isOpen());
        EXPECT_FALSE(restore.holdForRestore());
    }
    {
        ShareFile restore(path);
        ASSERT_TRUE(restore.holdForRestore());   // the run has ended
        try {
            TestRun run(conn, batchesOf(100));
            FAIL() << "a run was made while the file was being restored";
        } catch (const RunStopped &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::General);
            EXPECT_TRUE(e.message().contains(QStringLiteral("복원")));
        }
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM TRunMark")).toInt(), 0);
    }

    // A restore that could not see the run (a file system without these locks) is still found
    // when the run has let go of the file: what it committed stays, nothing after is written.
    TestRun run(conn, batchesOf(100, std::chrono::milliseconds(0)));
    EXPECT_TRUE(run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (2)")); }));
    ShareFile other(path);
    ASSERT_TRUE(other.countRestore());
    for (int k : {3, 4})
        EXPECT_THROW(run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k}); }), DbError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(k) FROM (SELECT k FROM t ORDER BY k)")).toString(),
              QStringLiteral("1,2"));
}

// The pages of the database at from put in place of those of the file at to through the engine's
// own backup, as any program could: the side file is not told.
void copyPages(const QString &to, const QString &from)
{
    Connection target, source;
    target.open(to, 5);
    source.open(from, 5);
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
    sqlite3_backup_finish(backup);
}

// A copy of the file taken while a run goes on and put back after the run committed more: the
// run stops at its next batch with the restore's message, and the file is the copy, with the
// batch the run had committed when it was taken.
TEST_F(DbTest, ARunStopsAtItsNextBatchWhenAnyProgramPutAnotherFileInItsPlace)
{
    const QString copy = dir.path() + QStringLiteral("/copy.db");
    TestRun run(conn, batchesOf(2));
    const auto add = [&](int k) { run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k}); }); };
    add(1);
    add(2);
    copyPages(copy, path);
    add(3);
    add(4);
    copyPages(path, copy);
    try {
        add(5);
        FAIL() << "the run went on in a file put in its place";
    } catch (const RunStopped &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::General);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다.")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(k) FROM (SELECT k FROM t ORDER BY k)")).toString(),
              QStringLiteral("1,2"));
}

// A copy over the file in place whose header is the file's own (the same file, as a tool that
// pads what it copies leaves it) but whose size is not: the look before the commit finds it by the
// size, the one check beside the name where the header tells nothing. The commit is refused with
// nothing written, and the copy stays as it was, to the byte.
TEST_F(DbTest, ACopyOverTheFileWithItsOwnHeaderIsFoundByItsSize)
{
    conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (1, randomblob(5000))"));
    const QByteArray padded = platform::testing::fileBytes(path) + QByteArray(4096, '\0');
    const QString copy = path + QStringLiteral(".padded");
    {
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(padded) == padded.size());
    }
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (2, randomblob(5000))"));
        ASSERT_TRUE(copyOver(path, copy));
        tx.commit();
        ADD_FAILURE() << "committed into a file copied over";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message().toStdString(), replacedFileText(path).toStdString());
    }
    EXPECT_TRUE(platform::testing::fileBytes(path) == padded) << "the copy was written to";
}

// A file moved over the name before a write began: the engine's file is not the one at the name,
// and the write is refused at once, by a Transaction as it begins, by a statement as the engine
// refuses it (told as the same replaced file, not as a read-only one).
TEST_F(DbTest, AWriteIntoAFileMovedAwayIsRefusedAsAReplacedFile)
{
    const QString backup = path + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(path, backup));
    conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
    ASSERT_TRUE(moveOver(path, backup));
    for (const auto &write : std::vector<std::function<void()>>{
             [&] { Transaction tx(conn); },
             [&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (2)")); }}) {
        try {
            write();
            ADD_FAILURE() << "wrote into the file moved away";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isReplaced()) << e.message().toStdString();
            EXPECT_EQ(e.message().toStdString(), replacedFileText(path).toStdString());
        }
        EXPECT_FALSE(conn.inTransaction());
    }
    EXPECT_TRUE(platform::testing::fileBytes(path) == platform::testing::fileBytes(backup));
}

// What another connection commits between two transactions of ours (as another PC's save does)
// is no replacement: each transaction is judged by the file as it began.
TEST_F(DbTest, AnotherConnectionsCommitBetweenOurTransactionsIsNoReplacement)
{
    Connection other;
    other.open(path, 1);
    for (int k = 1; k <= 3; ++k) {
        {
            Transaction tx(conn);
            conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k * 10});
            EXPECT_NO_THROW(tx.commit());
        }
        other.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k * 10 + 1});
        EXPECT_NO_THROW(conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k * 10 + 2}));
        other.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k * 10 + 3});
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 12);
}

// A mark that a killed run left is cleared by the next run that finds no other run on the file;
// a run that starts beside another leaves the other's mark, and each run takes its own away.
TEST_F(DbTest, MarksOfKilledRunsAreClearedOnlyWhenNoOtherRunHoldsTheFile)
{
    const auto marks = [&] { return conn.scalar(QStringLiteral("SELECT count(*) FROM TRunMark")).toInt(); };
    conn.exec(QStringLiteral("INSERT INTO TRunMark (token) VALUES ('killed')"));
    Connection other;
    other.open(path, 1);
    {
        TestRun first(conn, batchesOf(1));
        EXPECT_TRUE(first.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)")); }));
        EXPECT_EQ(marks(), 1);
        other.exec(QStringLiteral("INSERT INTO TRunMark (token) VALUES ('killed meanwhile')"));
        TestRun second(other, batchesOf(1));
        EXPECT_TRUE(second.row([&] { other.exec(QStringLiteral("INSERT INTO t (k) VALUES (2)")); }));
        EXPECT_EQ(marks(), 3);
        EXPECT_TRUE(first.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (3)")); }));
    }
    EXPECT_EQ(marks(), 1);
}

// A run holds its file from its making, before it reads anything, and its mark is in it: a
// restore is refused, and a file put in its place before a batch of rows (at the seam the run is
// given) stops that batch, the first as any later one.
TEST_F(DbTest, ARunHoldsItsFileFromItsMakingAndStopsAtTheBatchAfterAnotherIsPutInItsPlace)
{
    const QString copy = dir.path() + QStringLiteral("/copy.db");
    copyPages(copy, path);
    for (const int replacedBefore : {1, 2}) {
        SCOPED_TRACE(replacedBefore);
        conn.exec(QStringLiteral("DELETE FROM t"));
        std::vector<int> batches;
        RunOptions options = batchesOf(1);
        options.beforeBatch = [&](int batch) {
            batches.push_back(batch);
            if (batch == replacedBefore)
                copyPages(path, copy);
        };
        TestRun run(conn, options);
        ShareFile restore(path);
        ASSERT_TRUE(restore.isOpen());
        EXPECT_FALSE(restore.holdForRestore());
        const auto add = [&](int k) { run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {k}); }); };
        if (replacedBefore == 2)
            add(1);
        EXPECT_THROW(add(2), RunStopped);
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(int(batches.size()), replacedBefore);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0) << "the file put in its place";
    }
}

// The mark is written as the run is made, in a commit of its own, and then rides in the run's
// batches: it is in the file until the run's last batch takes it away, and only a run whose last
// batch was full (or that had no rows) removes it by a statement of its own.
TEST_F(DbTest, TheRunMarkIsWrittenAndRemovedInsideTheRunsBatches)
{
    int commits = 0;
    sqlite3_commit_hook(
        conn.handle(),
        [](void *count) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &commits);
    Connection reader;
    reader.open(path, 1);
    const auto marks = [&] { return reader.scalar(QStringLiteral("SELECT count(*) FROM TRunMark")).toInt(); };
    struct Case {
        int rows;
        int commits;
        std::vector<int> marksAfterEachRow;
    };
    const Case cases[] = {{5, 3, {1, 1, 1, 1, 1}}, {2, 2, {1, 1}}, {6, 4, {1, 1, 1, 1, 1, 1}}, {0, 2, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        commits = 0;
        std::vector<int> seen;
        {
            TestRun run(conn, batchesOf(3));
            EXPECT_EQ(commits, 1);
            EXPECT_EQ(marks(), 1);
            for (int k = 0; k < c.rows; ++k) {
                EXPECT_TRUE(run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('row')")); }));
                seen.push_back(marks());
            }
            run.finish();
            EXPECT_EQ(marks(), 0);
        }
        EXPECT_EQ(seen, c.marksAfterEachRow);
        EXPECT_EQ(commits, c.commits);
    }
    sqlite3_commit_hook(conn.handle(), nullptr, nullptr);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 13);
}

// Unseen, a run would let a restore elsewhere replace the file under it: it does not start.
TEST_F(DbTest, ARunThatCannotOpenItsSideFileSaysSoAndDoesNotStart)
{
    const QString file = dir.path() + QStringLiteral("/other.db");
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".lock")));
    Connection c;
    c.open(file, 1);
    c.execScript(createTableSql(*findTable(QStringLiteral("TRunMark"))) + QStringLiteral("; CREATE TABLE t (k)"));
    try {
        TestRun run(c, batchesOf(10));
        FAIL() << "the run started unseen";
    } catch (const RunStopped &e) {
        EXPECT_TRUE(e.message().contains(file + QStringLiteral(".lock"))) << e.message().toStdString();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM TRunMark")).toInt(), 0);
}

TEST_F(DbTest, AWriterKeptWaitingSaysSoUntilItGetsIn)
{
    ASSERT_NE(conn.share(), nullptr);
    conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_FALSE(conn.share()->othersWaiting());
    std::atomic<bool> saved{false};
    // The writer waits far longer than a loaded machine takes to start it and let it knock.
    std::thread writer([&] {
        Connection other;
        other.open(path, 60);
        other.exec(QStringLiteral("INSERT INTO t (k) VALUES (10)"));
        saved = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!conn.share()->othersWaiting() && waited.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(conn.share()->othersWaiting());
    EXPECT_FALSE(saved);
    conn.exec(QStringLiteral("COMMIT"));
    writer.join();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(conn.share()->othersWaiting());
}

// A file that cannot grow (the engine's page limit stands in for a full disk) fails the write
// with the full-disk code, as a full disk does, named for what it is; the rows before stay.
TEST_F(DbTest, AFullDiskIsToldAsSuchNamingTheFile)
{
    conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
    conn.execScript(QStringLiteral("PRAGMA max_page_count = ") + conn.scalar(QStringLiteral("PRAGMA page_count")).toString());
    try {
        conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (2, zeroblob(100000))"));
        FAIL() << "a file without room took a row";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isDiskFull());
        EXPECT_EQ(e.kind(), DbError::Kind::Network);
        EXPECT_EQ(e.message(), QStringLiteral("디스크 공간이 부족하여 데이터 파일에 쓸 수 없습니다: ") + path);
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(k) FROM t")).toString(), QStringLiteral("1"));
}

// Two long runs and a saver on one file, each on a connection of its own as on three PCs. Each
// run's batch records its hold, so the saver counts the holds committed while it waited: the hold
// under way when it came, never the other run's after it as well. The runs take turns meanwhile.
TEST_F(DbTest, TwoLongRunsLetASaveInAfterTheHoldUnderWay)
{
    conn.execScript(QStringLiteral("CREATE TABLE holds (run INTEGER, hold INTEGER, PRIMARY KEY (run, hold));"
                                   "CREATE TABLE saved (k INTEGER PRIMARY KEY)"));
    std::atomic<bool> over{false};
    const auto longRun = [&](int id) {
        Connection own;
        own.open(path, 60);
        TestRun run(own, batchesOf(1000000, std::chrono::milliseconds(30)));
        int hold = 0;
        while (!over) {
            const bool starts = !run.batchOpen();
            hold += starts ? 1 : 0;
            run.row([&] {
                if (starts)
                    own.exec(QStringLiteral("INSERT INTO holds (run, hold) VALUES (?1, ?2)"), {id, hold});
                own.exec(QStringLiteral("INSERT INTO t (s) VALUES ('row')"));
            });
        }
        run.commit();
    };
    std::thread first(longRun, 1), second(longRun, 2);

    Connection saver;
    saver.open(path, 60);
    const QString holdsSql = QStringLiteral("SELECT count(*) FROM holds");
    while (saver.scalar(holdsSql).toInt() < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<int> holdsWaited;
    for (int i = 0; i < 40; ++i) {
        const int before = saver.scalar(holdsSql).toInt();
        Transaction save(saver);
        holdsWaited.push_back(saver.scalar(holdsSql).toInt() - before);
        saver.exec(QStringLiteral("INSERT INTO saved DEFAULT VALUES"));
        save.commit();
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 7 * 3));
    }
    over = true;
    first.join();
    second.join();

    const auto behind = [&](int holds) {
        return std::count_if(holdsWaited.begin(), holdsWaited.end(), [&](int n) { return n > holds; });
    };
    EXPECT_LE(behind(1), 2) << "saves that waited for more than the hold under way";
    EXPECT_EQ(behind(2), 0) << "saves that waited for more than two holds";
    for (int id : {1, 2})
        EXPECT_GE(conn.scalar(QStringLiteral("SELECT count(*) FROM holds WHERE run = ?1"), {id}).toInt(), 10) << id;
}

// The side file deleted under a run (by hand, by a clean-up, by a program that makes it anew): the
// run meets savers and restores on the one at the path. A saver whose connection was opened before
// the deletion and one whose opening made the side file anew both say there that they wait, and
// the run's pauses let each in; a restore there is refused once the run went on, and one holding
// a side file made after the run's last batch stops the run at its next batch, which keeps what
// it committed. A side file that cannot be opened again stops the run too, naming it.
TEST_F(DbTest, ARunMeetsSaversAndRestoresOnASideFileMadeAnewAfterItsDeletion)
{
    conn.execScript(QStringLiteral("CREATE TABLE saved (k INTEGER PRIMARY KEY)"));
    const QString side = path + QStringLiteral(".lock");
    const auto count = [&](const QString &table) {
        return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    };
    Connection openedBefore;
    openedBefore.open(path, 60);
    // No hold at all: every row ends its batch with a pause.
    TestRun run(conn, batchesOf(1000000, std::chrono::milliseconds(0)));
    const auto add = [&](const std::function<void()> &meanwhile) {
        run.row([&] {
            conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('row')"));
            meanwhile();
        });
    };
    add([] {});
    ASSERT_TRUE(QFile::remove(side));
    Connection openedAfter;
    openedAfter.open(path, 60);
    ShareFile atPath(path);

    for (Connection *saver : {&openedBefore, &openedAfter}) {
        SCOPED_TRACE(saver == &openedBefore ? "opened before" : "opened after");
        int letIn = 0;
        constexpr int kRounds = 3;
        for (int round = 0; round < kRounds; ++round) {
            const int before = count(QStringLiteral("saved"));
            std::thread save;
            add([&] {
                // Handed to this thread alone until it is joined.
                save = std::thread([saver] { saver->exec(QStringLiteral("INSERT INTO saved DEFAULT VALUES")); });
                QElapsedTimer waited;
                waited.start();
                while (!atPath.othersWaiting() && waited.elapsed() < 3000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                EXPECT_TRUE(atPath.othersWaiting()) << "the saver's wait was not said on the side file at the path";
                // Past its first short tries, the saver tries the file every 100 ms: the run's gap
                // alone would rarely let it in, only a pause that waits for it does.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            });
            letIn += count(QStringLiteral("saved")) > before ? 1 : 0;
            save.join();
        }
        EXPECT_EQ(letIn, kRounds) << "pauses that let the waiting saver in";
    }

    EXPECT_FALSE(ShareFile(path).holdForRestore()) << "a restore got the side file the run went on with";
    const int committed = count(QStringLiteral("t"));
    ASSERT_TRUE(QFile::remove(side));
    {
        ShareFile restore(path);
        ASSERT_TRUE(restore.holdForRestore());
        try {
            add([] {});
            FAIL() << "the run went on while a restore held the side file at the path";
        } catch (const RunStopped &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다.")))
                << e.message().toStdString();
        }
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(QStringLiteral("t")), committed);

    TestRun next(conn, batchesOf(1000000, std::chrono::milliseconds(0)));
    EXPECT_TRUE(next.row([&] { conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('next')")); }));
    ASSERT_TRUE(QFile::remove(side));
    ASSERT_TRUE(QDir().mkpath(side));
    try {
        next.row([&] { conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('unseen')")); });
        FAIL() << "the run went on unseen";
    } catch (const RunStopped &e) {
        EXPECT_TRUE(e.message().contains(side)) << e.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("t")), committed + 1);
}

// The side file deleted under a run and made by nobody since: the run makes it anew at the path at
// its next batch, so a restore that comes then is refused there at once, not only once some other
// program happened to make it.
TEST_F(DbTest, ARunMakesItsDeletedSideFileAnewAtItsNextBatch)
{
    const QString side = path + QStringLiteral(".lock");
    TestRun run(conn, batchesOf(1000000, std::chrono::milliseconds(0)));
    const auto add = [&] { run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('row')")); }); };
    add();
    ASSERT_TRUE(QFile::remove(side));
    add();
    EXPECT_TRUE(QFileInfo(side).isFile()) << "the run did not make its side file anew";
    EXPECT_FALSE(ShareFile(path).holdForRestore()) << "a restore got the side file of a run under way";
    run.commit();
}

// A run that lets go of the file waits for the savers first, then for a run waiting for its next
// batch: a run that begins to wait while a save is let in still gets its turn before this run's
// next batch. The waiters say so on the side file as other PCs would.
TEST_F(DbTest, ARunLetsWaitingSavesInFirstAndThenAWaitingRun)
{
    TestRun run(conn, batchesOf(1000000, std::chrono::milliseconds(0)));
    std::atomic<bool> runLetIn{false};
    std::thread waiters;
    run.row([&] {
        conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('first')"));
        // Handed to this thread alone until it is joined.
        waiters = std::thread([&] {
            using std::chrono::milliseconds;
            ShareFile saver(path), otherRun(path);
            saver.setWaiting(true, ShareFile::Waiter::Save);
            std::this_thread::sleep_for(milliseconds(60));
            otherRun.setWaiting(true, ShareFile::Waiter::Run);
            std::this_thread::sleep_for(milliseconds(100));
            saver.setWaiting(false);
            std::this_thread::sleep_for(milliseconds(150));
            runLetIn = true;
            otherRun.setWaiting(false);
        });
        // The saver is waiting before this batch ends.
        QElapsedTimer waited;
        waited.start();
        while (!conn.share()->othersWaiting() && waited.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    run.row([&] {
        EXPECT_TRUE(runLetIn) << "the next batch began before the waiting run got its turn";
        conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('next')"));
    });
    waiters.join();
    run.commit();
}

// The side file is written (the restore count) and locked: a name beside the file that another
// user put there as a second name of one of ours, a link to it, or a pipe, is never taken for it.
TEST(DbShareFile, ASideFileNameThatIsNoFileOfItsOwnIsNotOpened)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/t.db");
    const QString side = db + QStringLiteral(".lock");
    const QString ours = dir.path() + QStringLiteral("/ours");
    const QByteArray content("the user's own file");
    const std::vector<std::pair<const char *, std::function<bool()>>> planted{
        {"second name",
         [&] { return ::link(QFile::encodeName(ours).constData(), QFile::encodeName(side).constData()) == 0; }},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(side).constData(), 0666) == 0; }},
        {"link",
         [&] { return ::symlink(QFile::encodeName(ours).constData(), QFile::encodeName(side).constData()) == 0; }},
    };
    for (const auto &[what, plant] : planted) {
        SCOPED_TRACE(what);
        QFile::remove(side);
        {
            QFile file(ours);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        ASSERT_TRUE(plant());
        ShareFile share(db);
        EXPECT_FALSE(share.isOpen());
        EXPECT_FALSE(share.countRestore());
        Connection conn;
        conn.open(db, 1);
        EXPECT_EQ(conn.share(), nullptr);
        EXPECT_EQ(platform::testing::fileBytes(ours), content);
    }
}

TEST(DbOpen, NotADatabaseIsAServerClassErrorAndLeavesTheConnectionClosed)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/junk.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Connection conn;
    try {
        conn.open(path, 1);
        FAIL() << "opened a file that is not a database";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Server);
    }
    EXPECT_EQ(conn.state(), Connection::State::Closed);

    try {
        conn.open(dir.path() + QStringLiteral("/no/such/folder/x.db"), 1);
        FAIL() << "opened a path in a missing folder";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Network);
    }

    // A closed connection is a lost file to the error box, which then reopens.
    for (const auto &use : std::vector<std::function<void()>>{
             [&] { conn.prepare(QStringLiteral("select 1")); }, [&] { conn.execScript(QStringLiteral("select 1")); }}) {
        try {
            use();
            FAIL() << "a closed connection ran a statement";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Network);
        }
    }
}

} // namespace

TEST(DbOpen, AWriteToAReadOnlyFileOrFolderIsRefusedNamingTheFile)
{
    struct Case {
        const char *what;
        QFile::Permissions file;
        QFile::Permissions folder;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const Case cases[] = {
        {"read-only file", QFile::ReadOwner, owner},
        {"read-only folder", QFile::ReadOwner | QFile::WriteOwner, QFile::ReadOwner | QFile::ExeOwner},
        {"both", QFile::ReadOwner, QFile::ReadOwner | QFile::ExeOwner},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Data");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Horalux.db");
        {
            Connection conn;
            conn.open(path, 1, true);
            conn.exec(QStringLiteral("create table t(k integer)"));
        }
        QFile::setPermissions(path, c.file);
        QFile::setPermissions(folder, c.folder);
        {
            platform::testing::FileModesBind modes;
            Connection conn;
            conn.open(path, 1);
            EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
            try {
                conn.exec(QStringLiteral("insert into t values (1)"));
                ADD_FAILURE() << "wrote into a read-only database";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isReadOnly());
                EXPECT_EQ(e.kind(), DbError::Kind::Server);
                EXPECT_EQ(e.message(), QStringLiteral("데이터 파일에 쓸 수 없습니다(읽기 전용): ") + path);
            }
        }
        QFile::setPermissions(folder, owner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A commit that finds the disk full, whether its journal does not fit or the file's growth after
// it, is told as a full disk and leaves the rows as they were, on the local disk and through a
// share (a FUSE view of the small disk), where the journal's writes go gathered; once there is
// room again the same commit goes in.
TEST(FullDiskCommit, IsToldAsAFullDiskAndLeavesTheRowsAsTheyWere)
{
    struct Case {
        const char *name;
        qint64 roomLeft;   // bytes left free on the disk before the commit
        const char *change;
    };
    const Case cases[] = {
        {"the journal does not fit", 100 << 10, "UPDATE t SET b = zeroblob(3900)"},
        {"the file's growth does not fit", 300 << 10,
         "INSERT INTO t (b) SELECT zeroblob(4000) FROM t WHERE k <= 150"},
    };
    for (const bool share : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(share ? "share: " : "local disk: ") + c.name);
            QTemporaryDir dir;
            const QString disk = dir.path() + QStringLiteral("/disk"), view = dir.path() + QStringLiteral("/view");
            QDir().mkpath(disk);
            QDir().mkpath(view);
            platform::testing::SmallDisk small(disk, 2 << 20);
            if (!small.mounted())
                GTEST_SKIP() << "no tmpfs could be mounted here";
            std::unique_ptr<platform::testing::FuseView> fuse;
            if (share) {
                fuse = std::make_unique<platform::testing::FuseView>(disk, view, true);
                if (!fuse->mounted())
                    GTEST_SKIP() << fuse->why;
            }
            const QString folder = share ? view : disk;
            {
                Connection conn;
                conn.open(folder + QStringLiteral("/t.db"), 1);
                conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, b BLOB)"));
                conn.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                         "INSERT INTO t (k, b) SELECT i, zeroblob(4000) FROM n"));
                const QString before = conn.scalar(QStringLiteral("SELECT count(*) || ' ' || sum(length(b)) FROM t")).toString();
                struct statvfs fs {};
                ASSERT_EQ(::statvfs(QFile::encodeName(disk).constData(), &fs), 0);
                QFile filler(disk + QStringLiteral("/filler"));
                ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'x');
                for (qint64 left = qint64(fs.f_bavail) * qint64(fs.f_frsize) - c.roomLeft; left > 0; left -= block.size())
                    ASSERT_EQ(filler.write(block), block.size());
                filler.close();
                try {
                    conn.exec(QString::fromLatin1(c.change));
                    FAIL() << "a full disk took the commit";
                } catch (const DbError &e) {
                    EXPECT_TRUE(e.isDiskFull()) << e.message().toStdString();
                    EXPECT_FALSE(e.isReplaced()) << e.message().toStdString();
                }
                EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) || ' ' || sum(length(b)) FROM t")).toString(), before);
                EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
                ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
                conn.exec(QString::fromLatin1(c.change));
                EXPECT_NE(conn.scalar(QStringLiteral("SELECT count(*) || ' ' || sum(length(b)) FROM t")).toString(), before);
            }
            Connection again;
            again.open(folder + QStringLiteral("/t.db"), 1);
            EXPECT_EQ(again.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
    }
}

// A disk that fills while a transaction's pages spill into the file is told as a full disk, on
// the local disk as on a share's road: never as a file replaced under the write, and the rows
// committed before stay.
TEST(FullDiskSpill, IsToldAsAFullDiskAndKeepsTheRowsBefore)
{
    for (const bool shareRoad : {false, true}) {
        SCOPED_TRACE(shareRoad ? "share road" : "local disk");
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/disk");
        QDir().mkpath(folder);
        platform::testing::SmallDisk disk(folder, 2 << 20);
        if (!disk.mounted())
            GTEST_SKIP() << "no tmpfs could be mounted here";
        const QString path = folder + QStringLiteral("/t.db");
        Connection conn;
        conn.setShareRoad(shareRoad);
        conn.open(path, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, b BLOB)"));
        conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (1, zeroblob(1000))"));
        conn.execScript(QStringLiteral("PRAGMA cache_size = 20"));   // pages spill into the file as they go
        try {
            Transaction tx(conn);
            for (int k = 2; k < 10000; ++k)
                conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (?1, zeroblob(4000))"), {k});
            tx.commit();
            FAIL() << "a full disk took every row";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isDiskFull()) << e.message().toStdString();
            EXPECT_FALSE(e.isReplaced()) << e.message().toStdString();
        }
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT group_concat(k) FROM t")).toString(), QStringLiteral("1"));
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }
}
