// Two PCs at work on one file on a share: each waits its turn within its connection's wait and goes
// through, whatever the other does meanwhile. On the share's road (the file judged as on a share)
// the client of the share still shows for a moment the journal that the other PC's commit deleted;
// on a real share two FUSE views of one folder are the two PCs' clients (their locks forwarded to
// the folder, their reads and writes past the page cache).
#include "platform/db/run.h"
#include "platform/db/schema.h"
#include "platform/db/tests/testrun.h"
#include "platform/testing/sharing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace platform::db;
using dbtest::batchesOf;
using dbtest::TestRun;
using platform::testing::AnotherPc;
using platform::testing::FuseView;
using platform::testing::RememberedJournals;
using namespace std::chrono_literals;

namespace {

// A table t of rows to work on, with the runs' marks.
void makeTables(Connection &conn)
{
    conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT); CREATE TABLE other (k INTEGER "
                                   "PRIMARY KEY, s TEXT);") +
                    createTableSql(*findTable(QStringLiteral("TRunMark"))));
}

// A new file of those tables at path.
void makeFile(const QString &path)
{
    Connection made;
    made.open(path, 1);
    makeTables(made);
}

int rowsOf(Connection &conn, const char *table)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt();
}

// How a PC's work meets the file: a save, a statement outside a transaction, a read, the journal
// a save makes at its first write, and a run's batch.
struct Way {
    const char *name;
    // Does the work on conn; remember puts the journal of a commit gone by at its name where the
    // work must meet it. What it wrote is checked by the caller.
    std::function<void(Connection &conn, const std::function<void()> &remember)> work;
    int rows;   // the rows of t it adds
};

const std::vector<Way> &ways()
{
    static const std::vector<Way> all = {
        {"a save",
         [](Connection &c, const std::function<void()> &remember) {
             remember();
             Transaction tx(c);
             c.exec(QStringLiteral("INSERT INTO t (s) VALUES ('saved')"));
             tx.commit();
         },
         1},
        {"a statement outside a transaction",
         [](Connection &c, const std::function<void()> &remember) {
             remember();
             c.exec(QStringLiteral("INSERT INTO t (s) VALUES ('statement')"));
         },
         1},
        {"a script",
         [](Connection &c, const std::function<void()> &remember) {
             remember();
             c.execScript(QStringLiteral("INSERT INTO t (s) VALUES ('script'); INSERT INTO t (s) VALUES ('script');"));
         },
         2},
        {"a read",
         [](Connection &c, const std::function<void()> &remember) {
             remember();
             EXPECT_GE(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
         },
         0},
        {"the journal a save makes",
         [](Connection &c, const std::function<void()> &remember) {
             Transaction tx(c);
             remember();
             c.exec(QStringLiteral("INSERT INTO t (s) VALUES ('journal')"));
             tx.commit();
         },
         1},
        {"a run's batch",
         [](Connection &c, const std::function<void()> &remember) {
             RunOptions options = batchesOf(1);
             options.beforeBatch = [&](int) { remember(); };
             TestRun run(c, options);
             for (int i = 0; i < 3; ++i)
                 run.row([&] { c.exec(QStringLiteral("INSERT INTO t (s) VALUES ('run')")); });
             run.finish();
             EXPECT_EQ(run.ledger().kept(), 3);
         },
         3},
    };
    return all;
}

// The journal of another PC's commit met wherever a PC's work begins to read or write the file,
// still shown by the share's client for a moment and missing when it is opened: the work waits it
// out within the connection's wait and goes through, each row once. One the client shows past the
// wait fails the work as a file that cannot be opened, nothing of it done.
TEST(VanishedJournal, IsWaitedOutWithinTheConnectionsWait)
{
    for (const Way &way : ways()) {
        SCOPED_TRACE(way.name);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/p.db");
        makeFile(path);
        RememberedJournals client(path, 40ms);
        Connection conn;
        conn.setShareRoad(true);
        conn.open(path, 1);
        const int before = rowsOf(conn, "t");
        EXPECT_NO_THROW(way.work(conn, [&] { client.remember(); }));
        EXPECT_GT(client.missed(), 0) << "the work met no journal";
        EXPECT_EQ(rowsOf(conn, "t"), before + way.rows);
        EXPECT_FALSE(conn.inTransaction());
    }
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/p.db");
    makeFile(path);
    RememberedJournals client(path, 1h);
    Connection conn;
    conn.open(path, 1);
    client.remember();
    try {
        Transaction tx(conn);
        ADD_FAILURE() << "a journal missing past the wait was taken";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
        EXPECT_EQ(e.kind(), DbError::Kind::Network);
    }
}

// A journal the share's client shows past the wait while another PC reads the file now and then:
// the engine waits for that PC within each try, and all of it, every try and every wait, ends with
// the connection's wait as the clock measures it.
TEST(VanishedJournal, AJournalShownPastTheWaitFailsWithinTheWait)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/p.db");
    makeFile(path);
    RememberedJournals client(path, 1h);
    Connection conn;
    conn.open(path, 1);
    client.remember();
    // The other PC's client has heard that the journal is gone: it reads past it, for 300 ms at a
    // time with 10 ms between.
    std::atomic<bool> stop = false;
    std::thread other([&] {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, "unix");
        while (!stop) {
            sqlite3_exec(h, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(300ms);
            sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
            std::this_thread::sleep_for(10ms);
        }
        sqlite3_close(h);
    });
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('x')")), DbError);
    const auto took = std::chrono::steady_clock::now() - start;
    stop = true;
    other.join();
    EXPECT_GT(client.missed(), 1) << "the journal was tried again";
    EXPECT_LT(took, 2s) << "a wait of 1 s took " << std::chrono::duration<double>(took).count() << " s";
}

enum class Road { ShareRoad, FuseMount };

class TwoPcs : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        const QString server = m_dir.path() + QStringLiteral("/server");
        QDir().mkpath(server);
        m_path = m_other = server + QStringLiteral("/h.db");
        makeFile(m_path);
        if (GetParam() == Road::ShareRoad) {
            m_client = std::make_unique<RememberedJournals>(m_path, 30ms);
            return;
        }
        for (const char *pc : {"/pc1", "/pc2"}) {
            QDir().mkpath(m_dir.path() + QLatin1String(pc));
            m_views.push_back(std::make_unique<FuseView>(server, m_dir.path() + QLatin1String(pc), true));
            if (!m_views.back()->mounted())
                GTEST_SKIP() << m_views.back()->why;
        }
        m_path = m_dir.path() + QStringLiteral("/pc1/h.db");
        m_other = m_dir.path() + QStringLiteral("/pc2/h.db");
    }
    void TearDown() override
    {
        m_views.clear();
        m_client.reset();
    }
    void open(Connection &conn, const QString &path, int waitSeconds = 5) const
    {
        conn.setShareRoad(GetParam() == Road::ShareRoad);
        conn.open(path, waitSeconds, false, Connection::Place::Share);
    }

    QTemporaryDir m_dir;
    QString m_path, m_other;
    std::unique_ptr<RememberedJournals> m_client;
    std::vector<std::unique_ptr<FuseView>> m_views;
};

INSTANTIATE_TEST_SUITE_P(EachRoad, TwoPcs, ::testing::Values(Road::ShareRoad, Road::FuseMount),
                         [](const ::testing::TestParamInfo<Road> &info) {
                             return std::string(info.param == Road::ShareRoad ? "ShareRoad" : "FuseMount");
                         });

// While the other PC saves again and again, this PC's saves, statements, reads and a run of several
// batches (reading its next rows between them) go through, each row once, and so does every save
// of the other PC.
TEST_P(TwoPcs, EachWaitsItsTurnAndGoesThrough)
{
    Connection conn;
    open(conn, m_path);
    AnotherPc other([this](Connection &c) { open(c, m_other); },
                    [](Connection &c) { c.exec(QStringLiteral("INSERT INTO other (s) VALUES ('other')")); }, 20ms);
    int rows = 0;
    for (int round = 0; round < 2; ++round)
        for (const Way &way : ways()) {
            SCOPED_TRACE(way.name);
            EXPECT_NO_THROW(way.work(conn, [] {}));
            rows += way.rows;
        }
    const auto runOverPages = [&] {
        TestRun run(conn, batchesOf(3));
        for (int page = 0; page < 4; ++page) {
            std::vector<qint64> keys;
            for (const Row &row : conn.rows(QStringLiteral("SELECT k FROM t WHERE s <> 'done' ORDER BY k LIMIT 3")))
                keys.push_back(row.integer(QStringLiteral("k")));
            for (const qint64 k : keys)
                run.row([&] { conn.exec(QStringLiteral("UPDATE t SET s = 'done' WHERE k = ?1"), {k}); });
        }
        run.finish();
        EXPECT_EQ(run.ledger().kept(), 12);
    };
    EXPECT_NO_THROW(runOverPages());
    const int saved = other.stop();
    EXPECT_EQ(other.failures().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_GT(saved, 0);
    EXPECT_EQ(rowsOf(conn, "t"), rows);
    EXPECT_EQ(rowsOf(conn, "other"), saved);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t WHERE s = 'done'")).toInt(), 12);
    if (m_client) {
        EXPECT_GT(m_client->missed(), 0) << "no PC met the other's journal";
    }
}

// A report read in one snapshot for three times the other PC's wait, in statements of a moment
// each: every save of the other PC, which waits a second at most, goes through beside it, and the
// report reads the same figures of the rows it reads from its first statement to its last.
TEST_P(TwoPcs, ALongReportLetsTheOtherPcsSavesIn)
{
    Connection conn;
    open(conn, m_path);
    conn.exec(QStringLiteral("INSERT INTO t (s) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < 500) SELECT 'row ' || i FROM n"));
    AnotherPc other([this](Connection &c) { open(c, m_other, 1); },
                    [](Connection &c) { c.exec(QStringLiteral("INSERT INTO other (s) VALUES ('other')")); }, 20ms);
    const auto until = std::chrono::steady_clock::now() + 3s;
    int statements = 0;
    {
        ReadSnapshot report(conn);
        while (std::chrono::steady_clock::now() < until) {
            EXPECT_EQ(report.scalar(QStringLiteral("SELECT sum(length(s)) FROM t")).toInt(), 500 * 4 + 9 + 90 * 2 + 401 * 3);
            // A statement of some length, as a report's grouping over a month is.
            report.scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "100000) SELECT count(*) FROM n, t WHERE t.k = 1"));
            statements += 2;
        }
    }
    const int saved = other.stop();
    EXPECT_EQ(other.failures().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_GT(saved, 0);
    EXPECT_GE(statements, 4);
    EXPECT_EQ(rowsOf(conn, "other"), saved);
}

} // namespace
