// The start's check held to its budget by either of its stops; a hot journal played back before
// the file is judged, and a journal that is not hot left alone; the mark beside a damaged file: any
// mark at its name counts, it holds the file's stamp so that an unchanged file is refused without
// another whole check, and a suspicion holds when it came and whose write it was.
#include "platform/db/damage.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/tests/testrun.h"
#include "platform/testing/damagedfile.h"
#include "platform/testing/testing.h"

#include <QDateTime>
#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace platform::db;

namespace {

using Steady = std::chrono::steady_clock;

// Adds a page that nothing uses at the end of the file at path, counted in its header: a fault that
// the structural check finds only after it has been through every table and index.
bool addUnusedPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(100);
    const qint64 pageSize = qint64(quint8(header.at(16))) << 8 | quint8(header.at(17));
    const quint32 pages = quint32(quint8(header.at(28))) << 24 | quint32(quint8(header.at(29))) << 16
                          | quint32(quint8(header.at(30))) << 8 | quint8(header.at(31));
    const quint32 more = pages + 1;
    const char count[4] = {char(more >> 24), char(more >> 16), char(more >> 8), char(more)};
    return file.seek(28) && file.write(count, 4) == 4 && file.seek(qint64(pages) * pageSize)
           && file.write(QByteArray(int(pageSize), '\0')) == pageSize;
}

class StartCheck : public ::testing::Test {
protected:
    // A whole file whose table takes the check some time to read (its rows' required column checked
    // row by row, between the engine's steps), and a copy with a fault at the very end: a check
    // that reaches the end finds it, one stopped early does not.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        whole = folder->path() + QStringLiteral("/whole.db");
        damaged = folder->path() + QStringLiteral("/damaged.db");
        Connection conn;
        conn.open(whole, 1);
        conn.execScript(QStringLiteral("CREATE TABLE big (k INTEGER PRIMARY KEY, s TEXT NOT NULL); CREATE INDEX big_s ON big (s);"));
        Transaction tx(conn);
        for (int i = 0; i < 60000; ++i)
            conn.exec(QStringLiteral("INSERT INTO big (s) VALUES (?1)"), {QStringLiteral("row %1 of a long table").arg(i)});
        tx.commit();
        conn.close();
        ASSERT_TRUE(QFile::copy(whole, damaged));
        ASSERT_TRUE(addUnusedPage(damaged));
    }
    static void TearDownTestSuite() { delete folder; }

    static inline QTemporaryDir *folder = nullptr;
    static inline QString whole, damaged;
};

// Reaching the end, the check finds the fault; at its budget either stop ends it, each alone: the
// watch's interrupt (a clock that never moves, so that only the watch, at a budget of nothing, can
// stop it), and the engine's look at the clock between its steps (a clock past the budget after
// its first reading, with a budget the watch would never reach). Stopped, what it read is whole.
// While it lives, every database file opened through the engine's default layer reads each page
// a millisecond late: a check of a file of a few hundred pages then takes far longer than a small
// budget.
class SlowDisk {
public:
    SlowDisk()
    {
        base = sqlite3_vfs_find(nullptr);
        layer = *base;
        layer.zName = "slow-disk";
        layer.xOpen = [](sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *out) {
            const int rc = base->xOpen(base, name, file, flags, out);
            if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
                engine = file->pMethods;
                slowMethods = *engine;
                slowMethods.xRead = [](sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return engine->xRead(f, buffer, amount, offset);
                };
                file->pMethods = &slowMethods;
            }
            return rc;
        };
        sqlite3_vfs_register(&layer, 1);
    }
    ~SlowDisk()
    {
        sqlite3_vfs_register(base, 1);
        sqlite3_vfs_unregister(&layer);
    }
    SlowDisk(const SlowDisk &) = delete;
    SlowDisk &operator=(const SlowDisk &) = delete;

private:
    static inline sqlite3_vfs *base = nullptr;
    static inline const sqlite3_io_methods *engine = nullptr;
    static inline sqlite3_io_methods slowMethods{};
    sqlite3_vfs layer{};
};

TEST_F(StartCheck, EitherStopEndsTheCheckAtItsBudget)
{
    const Steady::time_point start = Steady::now();
    std::atomic<int> looks = 0;
    const CheckClock frozen = [&] { return ++looks, start; };
    const CheckClock pastAfterFirstLook = [&] { return looks++ == 0 ? start : start + std::chrono::hours(2); };
    const struct {
        const char *name;
        const QString &file;
        std::chrono::milliseconds budget;
        CheckClock clock;
        bool damaged, partial;
    } cases[] = {
        {"damaged, to the end", damaged, std::chrono::hours(1), frozen, true, false},
        {"damaged, the watch", damaged, std::chrono::milliseconds(30), frozen, false, true},
        {"whole, to the end", whole, std::chrono::hours(1), frozen, false, false},
        {"whole, the engine's look", whole, std::chrono::hours(1), pastAfterFirstLook, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        looks = 0;
        // The watch's case reads from a slow disk: its time comes while the check runs, however
        // late the machine lets the watch start.
        std::optional<SlowDisk> slow;
        if (c.budget < std::chrono::seconds(1))
            slow.emplace();
        const FileCheck check = startCheck(c.file, c.budget, c.clock);
        EXPECT_EQ(check.damaged(), c.damaged) << check.finding.toStdString();
        EXPECT_EQ(check.partial, c.partial);
        EXPECT_EQ(check.whole(), !c.damaged);
        EXPECT_GT(looks.load(), 0) << "the clock is read";
    }
}

// The whole check finds what the engine's own integrity_check finds, made in parts: a whole file
// passes every part; a page that no table nor the free list holds is found by the structure part,
// which no table's own check covers; an index entry that names no row passes the structure and is
// found by its table's part. How far it is moves with the pages it reads, each page a step, from
// none to all for a whole file; a damaged part ends the check short of all.
TEST(WholeCheck, FindsWhatTheEnginesOwnCheckFindsTellingHowFarItIs)
{
    const struct {
        const char *name;
        std::function<bool(const QString &)> damage;
    } cases[] = {
        {"a whole file", nullptr},
        {"a page no table nor the free list holds", addUnusedPage},
        {"an index entry that names no row", [](const QString &path) { return platform::testing::breakIndexEntry(path, "K0100"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString db = dir.path() + QStringLiteral("/Horalux.db");
        {
            Connection conn;
            conn.open(db, 1);
            conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT); CREATE INDEX ix_t_s ON t (s); "
                                           "CREATE TABLE u (x TEXT);"));
            Transaction tx(conn);
            for (int i = 0; i < 2000; ++i)
                conn.exec(QStringLiteral("INSERT INTO t (s) VALUES (?1)"), {QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))});
            tx.commit();
        }
        if (c.damage) {
            ASSERT_TRUE(c.damage(db));
        }
        QString engine;
        qint64 pages = 0;
        {
            Connection conn;
            conn.openCopy(db, true);
            engine = conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
            pages = conn.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        }
        std::vector<std::pair<int, int>> told;
        const FileCheck found = wholeCheck(db, [&](int done, int total) { told.emplace_back(done, total); });
        EXPECT_EQ(found.whole(), engine == QStringLiteral("ok")) << engine.toStdString();
        EXPECT_EQ(found.damaged(), c.damage != nullptr) << found.finding.toStdString();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front().first, 0);
        for (std::size_t i = 1; i < told.size(); ++i) {
            EXPECT_GT(told[i].first, told[i - 1].first) << "step " << i;
            EXPECT_LE(told[i].first, told[i].second) << "step " << i;
        }
        if (found.whole()) {
            EXPECT_EQ(told.back().first, told.back().second) << "all checked";
            EXPECT_GE(qint64(told.size()), pages) << "a step for each page read";
        } else {
            EXPECT_LT(told.back().first, told.back().second);
        }
    }
}

// The system's count of this process's resident memory, in KB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The whole check reads with a page cache of its own, which it fills on a file of some 40 MB whose
// index is looked up all over the file; once it is done the process holds no more than a little
// of it, in both forms of the check, rather than the pages the C library kept among its other
// blocks.
TEST(WholeCheck, HandsItsPageCacheBackOnceDone)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/Horalux.db");
    {
        Connection conn;
        conn.open(db, 1);
        conn.execScript(QStringLiteral(
            "CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT, pad TEXT); CREATE INDEX ix_t_s ON t (s);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
            "INSERT INTO t (s, pad) SELECT hex(randomblob(8)), hex(randomblob(50)) FROM n;"));
    }
    const long heldKb = 4 * 1024;
    {
        const long before = residentKb();
        ASSERT_TRUE(wholeCheck(db).whole());
        EXPECT_LT(residentKb() - before, heldKb) << "by path";
    }
    {
        Connection conn;
        conn.openCopy(db, true);
        conn.scalar(QStringLiteral("SELECT count(*) FROM t"));
        const long before = residentKb();
        ASSERT_TRUE(wholeCheck(conn).whole());
        EXPECT_LT(residentKb() - before, heldKb) << "on an open connection";
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong(), -2000) << "its own cache again";
    }
}

class HotJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dir.path() + QStringLiteral("/Horalux.db");
        Connection conn;
        conn.open(db, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT);"));
        Transaction tx(conn);
        for (int i = 0; i < 2000; ++i)
            conn.exec(QStringLiteral("INSERT INTO t (s) VALUES (?1)"), {QStringLiteral("row %1 as it was").arg(i)});
        tx.commit();
    }
    // How many rows hold what the change below writes.
    int changed()
    {
        Connection reader;
        reader.openCopy(db, true);
        return reader.scalar(QStringLiteral("SELECT count(*) FROM t WHERE s = 'changed'")).toInt();
    }
    // The change made and committed: the pages the journal of the same change holds as they were.
    void commitChange()
    {
        Connection conn;
        conn.openCopy(db, false);
        conn.exec(QString::fromLatin1(kChange));
    }

    static constexpr const char *kChange = "UPDATE t SET s = 'changed' WHERE k <= 300";
    QTemporaryDir dir;
    QString db;
};

// A journal is hot as the engine tells it, and only a hot one is played back, under the write lock,
// taking the file back to before the change whose commit it outlived; none, an empty one, one whose
// header is still zeroed, one whose header holds no page (nothing to put back: no whole check is
// owed), and the journal of a transaction another connection has under way (it
// holds the write lock, also with its header written) are left as they are, and so is the file.
// Where the name is a link to the file in another folder (a share's file), the engine's journal is
// the one beside the link's target: that one is played back, and one beside the link is none.
TEST_F(HotJournal, OnlyAHotJournalIsPlayedBackIntoTheFile)
{
    using State = JournalRollback::State;
    const QByteArray hot = platform::testing::unfinishedJournal(db, QString::fromLatin1(kChange));
    const QByteArray zeroed = platform::testing::unfinishedJournal(db, QString::fromLatin1(kChange), true);
    // The header alone (its sector, whose size the header gives): the lock is granted with no page
    // to put back, as when the commit that wrote the journal ended between the look and the lock.
    const QByteArray headerAlone = hot.left(qFromBigEndian<quint32>(hot.constData() + 20));
    ASSERT_NE(hot.left(1), QByteArray(1, '\0'));
    ASSERT_EQ(zeroed.left(1), QByteArray(1, '\0'));
    commitChange();
    const struct {
        const char *name;
        QByteArray journal;   // none when null
        const char *underWay;  // a connection holds a transaction of its own, syncing so or not
        State state;
        bool throughLink = false;   // the name looked at is a link to the file
        bool besideLink = false;    // the journal lies beside that link, not beside the file
    } cases[] = {
        {"no journal", QByteArray(), nullptr, State::None},
        {"an empty journal", QByteArray(""), nullptr, State::None},
        {"a journal whose header is zeroed", zeroed, nullptr, State::None},
        {"a journal whose header holds no page", headerAlone, nullptr, State::None},
        {"a transaction under way, its header zeroed", QByteArray(), "FULL", State::None},
        {"a transaction under way, its header written", QByteArray(), "OFF", State::None},
        {"a hot journal", hot, nullptr, State::RolledBack},
        {"a hot journal beside the file a link at the name leads to", hot, nullptr, State::RolledBack, true},
        {"a journal beside a link at the name, none beside its file", hot, nullptr, State::None, true, true},
    };
    QTemporaryDir linkDir;
    const QString link = linkDir.path() + QStringLiteral("/Horalux.db");
    ASSERT_TRUE(QFile::link(db, link));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString journal = (c.besideLink ? link : db) + QStringLiteral("-journal");
        QFile::remove(db + QStringLiteral("-journal"));
        QFile::remove(link + QStringLiteral("-journal"));
        if (!c.journal.isNull()) {
            ASSERT_TRUE(platform::testing::putJournal(c.besideLink ? link : db, c.journal));
        }
        sqlite3 *other = nullptr;
        if (c.underWay) {
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            const QByteArray begin = QByteArray("PRAGMA synchronous = ") + c.underWay
                                     + "; BEGIN IMMEDIATE; UPDATE t SET s = 'another' WHERE k > 1900";
            ASSERT_EQ(sqlite3_exec(other, begin.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_EQ(platform::testing::fileBytes(journal).left(1) == QByteArray(1, '\0'), *c.underWay == 'F');
        }
        const QByteArray before = platform::testing::fileBytes(db), journalBefore = platform::testing::fileBytes(journal);
        EXPECT_EQ(rollBackHotJournal(c.throughLink ? link : db, std::chrono::milliseconds(0)).state, c.state);
        if (c.state == State::RolledBack) {
            EXPECT_FALSE(QFile::exists(journal));
            EXPECT_EQ(changed(), 0) << "the pages as they were before the change";
        } else {
            EXPECT_EQ(platform::testing::fileBytes(db), before);
            // The engine clears away a journal that held nothing once it has the lock.
            if (c.journal != headerAlone) {
                EXPECT_EQ(platform::testing::fileBytes(journal), journalBefore);
            }
        }
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
    }
}

// Another program reading the file keeps the write lock from the playback: the journal is held,
// saying why, and neither it nor the file is touched; once the reader is done it is played back.
TEST_F(HotJournal, AJournalThatCannotBePlayedBackNowIsHeldUntouched)
{
    const QByteArray hot = platform::testing::unfinishedJournal(db, QString::fromLatin1(kChange));
    commitChange();
    Connection reader;
    reader.openCopy(db, true);
    reader.execScript(QStringLiteral("BEGIN; SELECT count(*) FROM t;"));
    ASSERT_TRUE(platform::testing::putJournal(db, hot));
    const QByteArray before = platform::testing::fileBytes(db);

    const JournalRollback held = rollBackHotJournal(db, std::chrono::milliseconds(0));
    EXPECT_EQ(held.state, JournalRollback::State::Held);
    EXPECT_FALSE(held.why.isEmpty());
    EXPECT_EQ(platform::testing::fileBytes(db), before);
    EXPECT_EQ(platform::testing::fileBytes(db + QStringLiteral("-journal")), hot);

    reader.execScript(QStringLiteral("COMMIT;"));
    reader.close();
    EXPECT_EQ(rollBackHotJournal(db, std::chrono::milliseconds(0)).state, JournalRollback::State::RolledBack);
    EXPECT_EQ(changed(), 0);
}

// A journal that a share's client still shows after another PC's commit deleted it is missing as
// the engine opens it, whatever bytes the client shows: there is nothing to play back, nothing is
// held, and neither it nor the file is touched.
TEST_F(HotJournal, AJournalMissingAsItIsOpenedIsNothingToPlayBack)
{
    const QByteArray hot = platform::testing::unfinishedJournal(db, QString::fromLatin1(kChange));
    commitChange();
    platform::testing::RememberedJournals client(db, std::chrono::hours(1));
    {
        Connection seen;   // the client has the file open
        seen.openCopy(db, true);
        seen.scalar(QStringLiteral("SELECT count(*) FROM t"));
    }
    client.remember();
    ASSERT_TRUE(platform::testing::putJournal(db, hot));
    const QByteArray before = platform::testing::fileBytes(db);

    const JournalRollback found = rollBackHotJournal(db, std::chrono::milliseconds(300));
    EXPECT_EQ(found.state, JournalRollback::State::None) << found.why.toStdString();
    EXPECT_GT(client.missed(), 0);
    EXPECT_EQ(platform::testing::fileBytes(db), before);
    EXPECT_EQ(platform::testing::fileBytes(db + QStringLiteral("-journal")), hot);
}

class DamageMark : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = dir.path() + QStringLiteral("/Horalux.db");
        Connection conn;
        conn.open(db, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY)"));
    }
    QTemporaryDir dir;
    QString db;
};

// Whatever stands at the mark's name is a mark, also one nobody can read (the superuser reads any
// file, so a folder and a pipe stand for another user's mark): a PC that cannot read it must not
// take the file as unmarked and write into it after the short check.
TEST_F(DamageMark, AMarkThatCannotBeReadIsStillAMark)
{
    EXPECT_FALSE(damageMark(db).has_value());
    ASSERT_TRUE(QDir().mkdir(damageMarkPath(db)));
    EXPECT_EQ(damageMark(db), QString());
    ASSERT_TRUE(QDir().rmdir(damageMarkPath(db)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(damageMarkPath(db)).constData(), 0600), 0);
    EXPECT_EQ(damageMark(db), QString()) << "read without waiting for a writer";
    EXPECT_FALSE(damageMarkSuspect(db));
    EXPECT_FALSE(damagedFileUnchanged(db)) << "a mark without a stamp is judged by the whole check";
}

// The mark holds the damaged file's stamp: unchanged, the file is refused without another whole
// check; once written, it is judged again. A suspicion holds it too, and says it is one.
TEST_F(DamageMark, TheMarkHoldsTheFilesStampUntilTheFileIsWritten)
{
    ASSERT_TRUE(markDamaged(db, QStringLiteral("row 3 missing from index")));
    EXPECT_TRUE(damagedFileUnchanged(db));
    EXPECT_FALSE(damageMarkSuspect(db));
    EXPECT_TRUE(damageMark(db)->contains(QStringLiteral("row 3 missing from index")));
    {
        Connection conn;
        conn.open(db, 1);
        conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (1)"));
    }
    EXPECT_FALSE(damagedFileUnchanged(db));

    ASSERT_TRUE(markSuspect(db, QStringLiteral("replaced while a commit wrote")));
    EXPECT_TRUE(damageMarkSuspect(db));
    EXPECT_TRUE(damagedFileUnchanged(db));
    ASSERT_TRUE(clearDamageMark(db));
    EXPECT_FALSE(damageMark(db).has_value());
}

// A commit lost to a file moved over the name while it wrote names what wrote it in the suspicion
// it leaves, with when: a run by its title, anything else as a save.
TEST_F(DamageMark, ALostCommitRemembersWhoseWriteItWasAndWhen)
{
    {
        Connection conn;
        conn.open(db, 1);
        conn.execScript(createTableSql(*findTable(QStringLiteral("TRunMark"))));
    }
    const QString backup = db + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(db, backup));
    const auto lose = [&](Connection &conn, const std::function<void()> &write) {
        bool committing = false;
        conn.setWriteSeam([&](WriteStep step, int n) {
            if (committing && step == WriteStep::AfterWrite && n == 1) {
                committing = false;
                QFile::remove(db + QStringLiteral(".new"));
                ASSERT_TRUE(QFile::copy(backup, db + QStringLiteral(".new")));
                ASSERT_EQ(::rename(QFile::encodeName(db + QStringLiteral(".new")).constData(), QFile::encodeName(db).constData()), 0);
            }
        });
        try {
            committing = true;
            write();
            ADD_FAILURE() << "told done";
        } catch (const std::exception &) {
        }
    };
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "a run" : "a save");
        ASSERT_TRUE(clearDamageMark(db));
        Connection conn;
        conn.open(db, 1);
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (run) {
            dbtest::TestRun testRun(conn);
            lose(conn, [&] {
                testRun.row([&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (10)")); });
                testRun.finish();
            });
        } else {
            lose(conn, [&] { conn.exec(QStringLiteral("INSERT INTO t (k) VALUES (10)")); });
        }
        const SuspectWrite lost = suspectWrite(db);
        EXPECT_TRUE(damageMarkSuspect(db));
        EXPECT_EQ(lost.writing.toStdString(), run ? std::string(dbtest::TestRun::RunTitle) : SaveWriting.toStdString());
        EXPECT_GE(lost.when.toStdString(), before.toStdString());
        EXPECT_LE(lost.when, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
}

} // namespace
