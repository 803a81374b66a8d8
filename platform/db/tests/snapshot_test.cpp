// A PC that only reads, between transactions: each read follows the file at the name, and a report
// read in several statements inside a ReadSnapshot reads one file, whatever is moved over the name
// meanwhile.
#include "platform/db/db.h"
#include "platform/db/sharing.h"
#include "platform/testing/queryplan.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <type_traits>

using namespace platform::db;

// A report's reader comes from a snapshot alone: a report function that takes one cannot be called
// outside one read, nor keep a copy of it past the snapshot.
static_assert(!std::is_constructible_v<Reader, Connection &>);
static_assert(!std::is_copy_constructible_v<Reader> && !std::is_move_constructible_v<Reader>);
static_assert(std::is_convertible_v<ReadSnapshot &, const Reader &>);

namespace {

class ReadingPc : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/r.db");
        backup = path + QStringLiteral(".backup");
        conn.open(path, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k TEXT)"));
        conn.exec(QStringLiteral("INSERT INTO t VALUES ('backup')"));
        ASSERT_TRUE(QFile::copy(path, backup));
        conn.exec(QStringLiteral("UPDATE t SET k = 'working'"));
        // As the program opens its working file again.
        conn.setReopen([this] { conn.open(path, 1); });
    }
    QString read() { return conn.scalar(QStringLiteral("SELECT k FROM t")).toString(); }
    void moveBackupOverTheName()
    {
        ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(path).constData()), 0);
    }

    QTemporaryDir dir;
    QString path, backup;
    Connection conn;
};

TEST_F(ReadingPc, EachReadBetweenTransactionsFollowsTheName)
{
    EXPECT_EQ(read(), QStringLiteral("working"));
    moveBackupOverTheName();
    EXPECT_EQ(read(), QStringLiteral("backup"));
}

// The reads inside a snapshot are of the file at the name as it began, the first read after it is
// of the file now there.
TEST_F(ReadingPc, ASnapshotReadsOneFileAndTheReadAfterItFollowsTheName)
{
    {
        ReadSnapshot oneFile(conn);
        moveBackupOverTheName();
        EXPECT_EQ(read(), QStringLiteral("working"));
        EXPECT_EQ(read(), QStringLiteral("working")) << "a read inside the snapshot followed the name";
    }
    EXPECT_FALSE(conn.inTransaction()) << "the snapshot kept its read open";
    EXPECT_EQ(read(), QStringLiteral("backup"));
}

// A snapshot held past its hold lets go of the file between two statements and takes it again
// (others' commits get in there): the reads after it are still of the file it began on, whatever
// was moved over the name meanwhile.
TEST_F(ReadingPc, ASnapshotThatLetGoOfTheFileReadsTheOneItBeganOn)
{
    {
        ReadSnapshot oneFile(conn);
        EXPECT_EQ(oneFile.scalar(QStringLiteral("SELECT k FROM t")).toString(), QStringLiteral("working"));
        moveBackupOverTheName();
        std::this_thread::sleep_for(std::chrono::milliseconds(Turns::kHoldMs + 20));
        platform::testing::EngineWatch watch(conn);
        EXPECT_EQ(oneFile.scalar(QStringLiteral("SELECT k FROM t")).toString(), QStringLiteral("working"));
        EXPECT_EQ(watch.runs(QStringLiteral("COMMIT")), 1) << "the snapshot never let go of the file";
        EXPECT_EQ(oneFile.scalar(QStringLiteral("SELECT k FROM t")).toString(), QStringLiteral("working"));
    }
    EXPECT_FALSE(conn.inTransaction()) << "the snapshot kept its read open";
    EXPECT_EQ(read(), QStringLiteral("backup"));
}

// What a report prepares through its reader only reads: a write inside the snapshot's read would go
// in without the checks a transaction makes first, so it is refused and nothing of it is written.
TEST_F(ReadingPc, AReaderRefusesAWrite)
{
    {
        ReadSnapshot oneFile(conn);
        EXPECT_EQ(oneFile.scalar(QStringLiteral("SELECT k FROM t")).toString(), QStringLiteral("working"));
        EXPECT_THROW(oneFile.prepare(QStringLiteral("UPDATE t SET k = 'written'")), DbError);
    }
    EXPECT_EQ(read(), QStringLiteral("working"));
}

// Inside a transaction a snapshot adds nothing: its end neither commits nor ends the transaction.
TEST_F(ReadingPc, ASnapshotInsideATransactionLeavesItOpen)
{
    {
        Transaction tx(conn);
        conn.exec(QStringLiteral("INSERT INTO t VALUES ('not committed')"));
        {
            ReadSnapshot inside(conn);
            EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
        }
        EXPECT_TRUE(conn.inTransaction());
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

} // namespace
