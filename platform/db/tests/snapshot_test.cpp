// A PC that only reads, between transactions: each read follows the file at the name, and a report
// read in several statements inside a ReadSnapshot reads one file, whatever is moved over the name
// meanwhile.
#include "platform/db/db.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform::db;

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
