// The start's check held to its budget by either of its stops, and the mark beside a damaged file:
// any mark at its name counts, and it holds the file's stamp so that an unchanged file is refused
// without another whole check.
#include "platform/db/damage.h"
#include "platform/db/db.h"
#include "platform/testing/damagedfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>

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
        {"damaged, the watch", damaged, std::chrono::milliseconds(0), frozen, false, true},
        {"whole, to the end", whole, std::chrono::hours(1), frozen, false, false},
        {"whole, the engine's look", whole, std::chrono::hours(1), pastAfterFirstLook, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        looks = 0;
        const FileCheck check = startCheck(c.file, c.budget, c.clock);
        EXPECT_EQ(check.damaged(), c.damaged) << check.finding.toStdString();
        EXPECT_EQ(check.partial, c.partial);
        EXPECT_EQ(check.whole(), !c.damaged);
        EXPECT_GT(looks.load(), 0) << "the clock is read";
    }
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

} // namespace
