// The look at the working file around each commit, on every road the file layer judges the file
// by: a local disk; the share's road (the file judged as on a network file system, by its names,
// size and header read through to the file), made on the local disk by the connection's seam; and
// a real FUSE mount (bindfs, taken as a share by its file system), where the other program changes
// the file in the folder under the mount, as another machine writes the server's file, past the
// cache of the mount's client. Each case of a table runs on each road.
#include "platform/db/damage.h"
#include "platform/db/filelayer.h"
#include "platform/db/run.h"
#include "platform/db/schema.h"
#include "platform/db/tests/otherhand.h"
#include "platform/db/tests/testrun.h"
#include "platform/testing/sharing.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::db;
using dbtest::batchesOf;
using dbtest::copyOver;
using dbtest::moveOver;
using dbtest::TestRun;
using platform::testing::FuseView;

namespace {

// RememberingShare: the share's road through a client that keeps the largest size it knew of the
// file while a write holds it, even asked afresh (some clients do so of a file another PC cut short).
enum class Road { LocalDisk, ShareRoad, FuseMount, RememberingShare };

std::string roadName(Road road)
{
    static const char *const names[] = {"LocalDisk", "ShareRoad", "FuseMount", "RememberingShare"};
    return names[int(road)];
}

// The folder the program opens its files in, and the folder the other program changes them in:
// the same on a local disk and on the share's road, the folder under the mount on a FUSE mount.
class OnARoad {
protected:
    // False (with why) when the road cannot be taken here.
    bool enter(Road road, std::string &why)
    {
        m_road = road;
        m_program = m_hands = m_dir.path();
        if (road != Road::FuseMount)
            return true;
        m_hands = m_dir.path() + QStringLiteral("/server");
        m_program = m_dir.path() + QStringLiteral("/client");
        QDir().mkpath(m_hands);
        QDir().mkpath(m_program);
        m_view = std::make_unique<FuseView>(m_hands, m_program);
        why = m_view->why;
        return m_view->mounted();
    }
    void leave() { m_view.reset(); }

    Road road() const { return m_road; }
    // The file name as the program opens it, and as the other program reaches it.
    QString file(const QString &name) const { return m_program + QLatin1Char('/') + name; }
    QString hands(const QString &name) const { return m_hands + QLatin1Char('/') + name; }
    // Opens the program's connection on name, judged as this road judges it.
    void open(Connection &conn, const QString &name) const
    {
        conn.setShareRoad(m_road == Road::ShareRoad || m_road == Road::RememberingShare,
                          m_road == Road::RememberingShare);
        conn.open(file(name), 1);
    }
    // A table t and the runs' marks, with a first row.
    static void makeTables(Connection &conn)
    {
        conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT, b BLOB);") +
                        createTableSql(*findTable(QStringLiteral("TRunMark"))));
        conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('in the backup')"));
    }
    // A backup of the file taken now, beside it in the other program's folder; the file then takes
    // another commit that keeps its size, so the backup is another version of the same size.
    QString backupOf(Connection &conn, const QString &name) const
    {
        const QString backup = hands(name + QStringLiteral(".backup"));
        EXPECT_TRUE(QFile::copy(hands(name), backup));
        conn.exec(QStringLiteral("UPDATE t SET s = 'after the backup' WHERE k = 1"));
        EXPECT_EQ(QFileInfo(hands(name)).size(), QFileInfo(backup).size());
        return backup;
    }

private:
    QTemporaryDir m_dir;
    Road m_road = Road::LocalDisk;
    QString m_program, m_hands;
    std::unique_ptr<FuseView> m_view;
};

class CommitLook : public OnARoad, public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        std::string why;
        if (!enter(GetParam(), why))
            GTEST_SKIP() << why;
    }
    void TearDown() override { leave(); }
};

INSTANTIATE_TEST_SUITE_P(EachRoad, CommitLook, ::testing::Values(Road::LocalDisk, Road::ShareRoad, Road::FuseMount),
                         [](const ::testing::TestParamInfo<Road> &info) { return roadName(info.param); });

// A commit of rows by each way a program writes: a Transaction, a statement outside one, a run's
// last batch carrying rows, and a run's last commit carrying only its mark (its last batch was full).
enum class Writer { Transaction, Statement, Run, MarkOnlyLastCommit };

std::string writerName(Writer writer)
{
    static const char *const names[] = {"Transaction", "Statement", "Run", "MarkOnlyLastCommit"};
    return names[int(writer)];
}

class CommitLookOfEachWriter : public OnARoad, public ::testing::TestWithParam<std::tuple<Road, Writer>> {
protected:
    void SetUp() override
    {
        std::string why;
        if (!enter(std::get<0>(GetParam()), why))
            GTEST_SKIP() << why;
    }
    void TearDown() override { leave(); }
    Writer writer() const { return std::get<1>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(EachRoad, CommitLookOfEachWriter,
                         ::testing::Combine(::testing::Values(Road::LocalDisk, Road::ShareRoad, Road::FuseMount),
                                            ::testing::Values(Writer::Transaction, Writer::Statement, Writer::Run,
                                                              Writer::MarkOnlyLastCommit)),
                         [](const ::testing::TestParamInfo<std::tuple<Road, Writer>> &info) {
                             return roadName(std::get<0>(info.param)) + "_" + writerName(std::get<1>(info.param));
                         });

// How the other program puts another file at the working file's name, or leaves it none.
enum class Replaced {
    CopiedOver,           // a backup of the same size, another version, copied over in place
    CopiedTimesPutBack,   // the same, its time of modification put back as it was (one clock tick)
    CutShort,             // its own bytes cut short, as a copy of itself stopped half way
    MovedOver,            // a backup moved over the name
    MovedAway,            // moved away, nothing put at the name
};

bool replace(Replaced how, const QString &target, const QString &backup)
{
    switch (how) {
    case Replaced::CopiedOver:
        return copyOver(target, backup);
    case Replaced::CopiedTimesPutBack: {
        struct stat before;
        if (::stat(QFile::encodeName(target).constData(), &before) != 0 || !copyOver(target, backup))
            return false;
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
    }
    case Replaced::CutShort:
        return ::truncate(QFile::encodeName(target).constData(), QFileInfo(target).size() / 2) == 0;
    case Replaced::MovedOver:
        return moveOver(target, backup);
    case Replaced::MovedAway:
        return dbtest::moveAway(target);
    }
    return false;
}

const QString kWrite = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                      "INSERT INTO t (s, b) SELECT 'written', randomblob(1000) FROM n");

// Runs write by writer, the seam's moment armed (committing) just before the commit that matters.
// Rethrows what the write threw; checks inside a run that a stop counted nothing.
void writeBy(Writer writer, Connection &w, bool &committing, const QString &write = kWrite)
{
    switch (writer) {
    case Writer::Transaction: {
        Transaction tx(w);
        w.exec(write);
        committing = true;
        tx.commit();
        return;
    }
    case Writer::Statement:
        committing = true;
        w.exec(write);
        return;
    case Writer::Run:
    case Writer::MarkOnlyLastCommit: {
        // Every row a batch of its own: the last commit then carries only the mark.
        RunOptions options = writer == Writer::Run ? RunOptions() : batchesOf(1);
        options.beforeCommit = [&](int, bool last) { committing = last; };
        TestRun run(w, options);
        try {
            run.row([&] { w.exec(write); });
            run.finish();
        } catch (const RunStopped &) {
            EXPECT_EQ(run.ledger().kept(), 0) << "the run counted work the file lacks";
            throw;
        }
        return;
    }
    }
}

// Writes by writer (its commit marked by committing), expecting the commit told lost: a run stops
// with the restore's words, a save says that what it saved into the file at path may be lost.
void expectToldLost(Writer writer, Connection &w, bool &committing, const QString &path)
{
    const bool inRun = writer == Writer::Run || writer == Writer::MarkOnlyLastCommit;
    try {
        writeBy(writer, w, committing);
        ADD_FAILURE() << "told done";
    } catch (const RunStopped &e) {
        EXPECT_TRUE(inRun);
        EXPECT_EQ(e.message().toStdString(), restoredRunText().toStdString());
    } catch (const DbError &e) {
        EXPECT_FALSE(inRun) << e.message().toStdString();
        EXPECT_EQ(e.message().toStdString(), replacedInCommitText(path).toStdString());
    }
}

// Runs save by writer (a Transaction, or a row of a run), begin as the transaction or each batch of
// the run is about to open, expecting it refused for the replaced file at path: outside a run in a
// replaced file's words, inside a run as the run's stop, which counts nothing.
void expectRefusedAsReplaced(Writer writer, Connection &w, const QString &path, const std::function<void()> &save,
                             const std::function<void()> &begin = [] {})
{
    try {
        if (writer == Writer::Transaction) {
            begin();
            Transaction tx(w);
            save();
            tx.commit();
        } else {
            RunOptions options;
            options.beforeBatch = [&](int) { begin(); };
            TestRun run(w, options);
            try {
                run.row(save);
                run.finish();
            } catch (const RunStopped &) {
                EXPECT_EQ(run.ledger().kept(), 0);
                throw;
            }
        }
        ADD_FAILURE() << "saved into a replaced file";
    } catch (const RunStopped &e) {
        EXPECT_EQ(writer, Writer::Run);
        EXPECT_EQ(e.message().toStdString(), restoredRunText().toStdString());
    } catch (const DbError &e) {
        EXPECT_EQ(writer, Writer::Transaction);
        EXPECT_TRUE(e.isReplaced()) << e.message().toStdString();
        EXPECT_EQ(e.message().toStdString(), replacedFileText(path).toStdString());
    }
}

// A backup put in the working file's place while the commit itself writes the file (after the look
// before the commit, which found nothing), at each step of the commit: before its first write of the
// file, after it, before its sync and after it. The commit is never told done: outside a run the
// write fails as a file replaced while it saved (network class), inside a run the run stops with the
// restore's text and counts nothing; the file is remembered as suspect, a backup moved over the name
// is left to the byte, and the connection writes nothing more until it is opened again. Each look of
// the layer is what finds one of the cases: the name (moved over or away after the writes), the size
// (cut short before the first write), the header read through to the file before the first write
// and after the writes (a copy of the same size, its time put back or not, where the file system's
// times say nothing).
TEST_P(CommitLookOfEachWriter, ACommitReplacedWhileItWritesIsNeverToldDone)
{
    struct Moment {
        const char *what;
        WriteStep step;
    };
    const Moment moments[] = {{"before the first write", WriteStep::BeforeWrite},
                              {"after the first write", WriteStep::AfterWrite},
                              {"before the sync", WriteStep::BeforeSync},
                              {"after the sync", WriteStep::AfterSync}};
    const std::pair<const char *, Replaced> ways[] = {{"copied over", Replaced::CopiedOver},
                                                      {"copied over, its time put back", Replaced::CopiedTimesPutBack},
                                                      {"cut short", Replaced::CutShort},
                                                      {"moved over", Replaced::MovedOver},
                                                      {"moved away", Replaced::MovedAway}};
    const bool inRun = writer() == Writer::Run || writer() == Writer::MarkOnlyLastCommit;
    int n = 0;
    for (const auto &[how, replaced] : ways)
        for (const Moment &moment : moments) {
            // Through a share's client the size is asked afresh before the first write and after
            // the writes only (asking at each write would cost a round trip to the server): a cut
            // between two writes that the later writes make up again shows to no look there.
            if (road() == Road::FuseMount && replaced == Replaced::CutShort && moment.step == WriteStep::AfterWrite)
                continue;
            SCOPED_TRACE(std::string(how) + ", " + moment.what);
            const QString name = QStringLiteral("c%1.db").arg(++n);
            Connection w;
            open(w, name);
            makeTables(w);
            const QString backup = backupOf(w, name);
            const QByteArray backupBytes = platform::testing::fileBytes(backup);
            // The seam puts the backup in place at the commit of the write only.
            bool committing = false;
            int done = 0;
            w.setWriteSeam([&](WriteStep step, int count) {
                if (committing && step == moment.step && count == 1) {
                    committing = false;
                    done += replace(replaced, hands(name), backup) ? 1 : 100;
                }
            });
            try {
                writeBy(writer(), w, committing);
                ADD_FAILURE() << "told done";
            } catch (const RunStopped &e) {
                EXPECT_TRUE(inRun);
                EXPECT_EQ(e.message().toStdString(), restoredRunText().toStdString());
            } catch (const DbError &e) {
                EXPECT_FALSE(inRun) << e.message().toStdString();
                EXPECT_TRUE(e.isReplaced());
                EXPECT_EQ(e.kind(), DbError::Kind::Network);
                EXPECT_EQ(e.message().toStdString(), replacedInCommitText(file(name)).toStdString());
            }
            EXPECT_EQ(done, 1);
            EXPECT_FALSE(w.inTransaction());
            EXPECT_TRUE(damageMarkSuspect(file(name))) << "the file was not remembered as suspect";
            EXPECT_TRUE(w.mustReopen());
            EXPECT_THROW(w.exec(QStringLiteral("INSERT INTO t (s) VALUES ('after')")), DbError);
            w.close();
            if (replaced == Replaced::MovedOver) {
                EXPECT_TRUE(platform::testing::fileBytes(hands(name)) == backupBytes) << "the backup was written to";
            }
        }
}

// Whether the file at path checks whole, read by a connection of its own.
QString integrityOf(const QString &path)
{
    Connection reader;
    reader.openCopy(path, true);
    return reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

// A backup put over the working file while a write is under way (inside its open transaction), by
// a copy in place (of the same size, another version) or a move over the name (or the file moved
// away with nothing put at its name), and the write's commit: by a Transaction, by a statement
// outside one (its first row changed before the backup came), and by a run's batch. The commit is
// refused and rolled back, outside a run as a replaced file that names the file, inside a run as
// the run's stop for a replaced file; the file at the name is the backup to the byte and checks
// whole (the file moved away holds nothing of the write). The write goes on well past the
// connection's page cache after the backup came, so pages it would spill into the file before the
// commit show.
TEST_P(CommitLook, ACommitGoesOnlyIntoTheFileItsTransactionBeganIn)
{
    const std::pair<const char *, Replaced> ways[] = {
        {"copied over", Replaced::CopiedOver}, {"moved over", Replaced::MovedOver}, {"moved away", Replaced::MovedAway}};
    const std::pair<const char *, Writer> writers[] = {
        {"a transaction", Writer::Transaction}, {"a statement", Writer::Statement}, {"a run", Writer::Run}};
    int n = 0;
    for (const auto &[how, replaced] : ways)
        for (const auto &[by, writer] : writers) {
            SCOPED_TRACE(std::string(how) + ", " + by);
            const QString name = QStringLiteral("w%1.db").arg(++n);
            Connection w;
            open(w, name);
            // A cache far smaller than the write, so a page spilled before the commit would show.
            w.execScript(QStringLiteral("PRAGMA cache_size = -1000"));
            makeTables(w);
            const QString backup = backupOf(w, name);
            const QByteArray backupBytes = platform::testing::fileBytes(backup);

            struct Put {
                Replaced how;
                QString target, source;
                int done = 0;
            } put{replaced, hands(name), backup};
            // put_backup(), called by the write's second row, after its first was changed.
            sqlite3_create_function(
                w.handle(), "put_backup", 0, SQLITE_UTF8, &put,
                [](sqlite3_context *context, int, sqlite3_value **) {
                    auto *p = static_cast<Put *>(sqlite3_user_data(context));
                    p->done += replace(p->how, p->target, p->source) ? 1 : 100;
                    sqlite3_result_null(context);
                },
                nullptr, nullptr);
            const QString write = QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO t (s, b) SELECT CASE WHEN i = 2 THEN put_backup() ELSE 'written' END, randomblob(1000) "
                "FROM n");
            bool committing = false;
            try {
                writeBy(writer, w, committing, write);
                ADD_FAILURE() << "committed into a replaced file";
            } catch (const RunStopped &e) {
                EXPECT_EQ(writer, Writer::Run);
                EXPECT_EQ(e.message().toStdString(), restoredRunText().toStdString());
            } catch (const DbError &e) {
                EXPECT_NE(writer, Writer::Run) << e.message().toStdString();
                EXPECT_TRUE(e.isReplaced()) << e.message().toStdString();
                EXPECT_EQ(e.kind(), DbError::Kind::Network);
                EXPECT_EQ(e.message().toStdString(), replacedFileText(file(name)).toStdString());
            }
            EXPECT_EQ(put.done, 1);
            EXPECT_FALSE(w.inTransaction());
            EXPECT_FALSE(damageMark(file(name)).has_value()) << "a refused commit wrote into a file";
            w.close();
            if (replaced == Replaced::MovedAway) {
                Connection away;
                away.openCopy(dbtest::awayFrom(hands(name)), true);
                EXPECT_EQ(away.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1)
                    << "committed into the file moved away";
                continue;
            }
            EXPECT_TRUE(platform::testing::fileBytes(hands(name)) == backupBytes) << "the backup was written to";
            EXPECT_EQ(integrityOf(hands(name)).toStdString(), "ok");
        }
}

// A commit whose writes were left alone is told done and leaves no suspicion, however the seam
// watches it; another connection's commit between two of ours is no change under our writes.
TEST_P(CommitLook, ACommitLeftAloneIsToldDoneAndLeavesNoSuspicion)
{
    const QString name = QStringLiteral("alone.db");
    Connection conn, other;
    open(conn, name);
    makeTables(conn);
    int steps = 0;
    conn.setWriteSeam([&](WriteStep, int) { ++steps; });
    open(other, name);
    for (int k = 2; k <= 4; ++k) {
        {
            Transaction tx(conn);
            conn.exec(QStringLiteral("INSERT INTO t (k, b) VALUES (?1, randomblob(20000))"), {k * 100});
            EXPECT_NO_THROW(tx.commit());
        }
        EXPECT_NO_THROW(conn.exec(QStringLiteral("UPDATE t SET s = 'x' WHERE k = ?1"), {k * 100}));
        other.exec(QStringLiteral("INSERT INTO t (k) VALUES (?1)"), {-k});
        TestRun run(conn, batchesOf(2));
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(run.row([&] { conn.exec(QStringLiteral("INSERT INTO t (s) VALUES ('run')")); }));
        EXPECT_NO_THROW(run.finish());
        EXPECT_EQ(run.ledger().kept(), 2);
    }
    EXPECT_GT(steps, 0) << "the seam saw no write";
    EXPECT_FALSE(damageMark(file(name)).has_value());
    EXPECT_FALSE(conn.mustReopen());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 13);
}

// What changes a file's times, rights, owner or links and not a byte of it, while a save or a run's
// batch holds the write lock: inside the open transaction, between the commit's writes, after its
// sync. No commit is refused or told lost, nothing is remembered as suspect, every row is counted
// and in the file.
TEST_P(CommitLook, AChangeOfTimesRightsOwnerOrLinksIsNoWrite)
{
    const auto at = [](const QString &path) { return QFile::encodeName(path); };
    const std::vector<std::pair<const char *, std::function<bool(const QString &)>>> changes{
        {"touch", [&](const QString &p) { return ::utimensat(AT_FDCWD, at(p).constData(), nullptr, 0) == 0; }},
        {"touch -a",
         [&](const QString &p) {
             const struct timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
             return ::utimensat(AT_FDCWD, at(p).constData(), times, 0) == 0;
         }},
        {"chmod to its own mode",
         [&](const QString &p) {
             struct stat st;
             return ::stat(at(p).constData(), &st) == 0 && ::chmod(at(p).constData(), st.st_mode & 07777) == 0;
         }},
        {"chown to its own owner",
         [&](const QString &p) {
             struct stat st;
             return ::stat(at(p).constData(), &st) == 0 && ::chown(at(p).constData(), st.st_uid, st.st_gid) == 0;
         }},
        {"a hard link made and removed",
         [&](const QString &p) {
             const QByteArray link = at(p + QStringLiteral(".link"));
             return ::link(at(p).constData(), link.constData()) == 0 && ::unlink(link.constData()) == 0;
         }},
        {"its times put 2 s forward, as a share's server does",
         [&](const QString &p) {
             struct stat st;
             if (::stat(at(p).constData(), &st) != 0)
                 return false;
             struct timespec times[2] = {st.st_mtim, st.st_mtim};
             times[0].tv_sec += 2;
             times[1].tv_sec += 2;
             return ::utimensat(AT_FDCWD, at(p).constData(), times, 0) == 0;
         }},
    };
    struct Moment {
        const char *what;
        bool inTransaction;
        WriteStep step;   // with the first of its kind in the commit
    };
    const Moment moments[] = {{"in the open transaction", true, WriteStep::BeforeWrite},
                              {"between the commit's writes", false, WriteStep::AfterWrite},
                              {"after the commit's sync", false, WriteStep::AfterSync}};
    int n = 0;
    for (const auto &[what, change] : changes) {
        const QString name = QStringLiteral("t%1.db").arg(++n);
        Connection w;
        open(w, name);
        makeTables(w);
        int rows = 1;
        for (const Moment &moment : moments)
            for (const Writer writer : {Writer::Transaction, Writer::Run}) {
                SCOPED_TRACE(std::string(what) + ", " + moment.what + ", " + writerName(writer));
                bool committing = false;
                int done = 0;
                const auto make = [&] { done += change(hands(name)) ? 1 : 100; };
                w.setWriteSeam([&](WriteStep step, int count) {
                    if (committing && step == moment.step && count == 1) {
                        committing = false;
                        make();
                    }
                });
                const QString write = QStringLiteral("INSERT INTO t (s, b) SELECT 'written', randomblob(1000) FROM "
                                                     "(SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3)");
                try {
                    if (writer == Writer::Transaction) {
                        Transaction tx(w);
                        w.exec(write);
                        if (moment.inTransaction)
                            make();
                        w.exec(write);
                        committing = !moment.inTransaction;
                        tx.commit();
                    } else {
                        RunOptions options;
                        options.beforeCommit = [&](int, bool last) { committing = last && !moment.inTransaction; };
                        TestRun run(w, options);
                        run.row([&] { w.exec(write); });
                        run.row([&] {
                            if (moment.inTransaction)
                                make();
                            w.exec(write);
                        });
                        run.finish();
                        EXPECT_EQ(run.ledger().kept(), 2);
                    }
                } catch (const DbError &e) {
                    ADD_FAILURE() << "refused: " << e.message().toStdString();
                }
                rows += 6;
                EXPECT_EQ(done, 1);
                EXPECT_FALSE(w.mustReopen());
                EXPECT_FALSE(damageMark(file(name)).has_value()) << "remembered as suspect";
                EXPECT_EQ(w.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), rows);
            }
        w.setWriteSeam({});
    }
}

// A file on the local disk with a table t, whose next commit (marked committing) has another hand
// act once its first sync is done; the commit's writes of the file counted.
class CommitLookOnALocalDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.open(path, 1);
        w.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT, b BLOB)"));
    }
    // hand returns whether it did what it does.
    void afterTheSync(std::function<bool()> hand)
    {
        w.setWriteSeam([this, hand](WriteStep step, int count) {
            if (step == WriteStep::AfterWrite)
                writes = count;
            if (!committing || step != WriteStep::AfterSync || count != 1)
                return;
            committing = false;
            done += hand() ? 1 : 100;
        });
    }

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/p.db");
    Connection w;
    bool committing = false;
    int writes = 0, done = 0;
};

// On a local disk, where the file system keeps the time of modification as the writes happen, a
// moved time has the pages our commit wrote read back: another program's write that keeps the
// file's size and its header (pages of a backup written over ours in place, after the commit's
// writes) is no change of times alone, and the commit is never told done. On a share the times say
// nothing and the pages are not read back (each would cost a read over the network).
TEST_F(CommitLookOnALocalDisk, AWriteThatKeepsTheSizeAndTheHeaderIsStillAWrite)
{
    w.exec(QStringLiteral("INSERT INTO t (b) SELECT randomblob(1000) FROM (SELECT 1 UNION ALL SELECT 2)"));
    const QByteArray before = platform::testing::fileBytes(path);
    afterTheSync([&] {
        // Every page but the first as it was before the commit, the size and the header left alone.
        QFile file(path);
        const qint64 size = file.size();
        return file.open(QIODevice::ReadWrite) && file.seek(4096) && file.write(before.mid(4096)) > 0 &&
               file.size() == size;
    });
    try {
        Transaction tx(w);
        w.exec(QStringLiteral("UPDATE t SET b = randomblob(1000)"));
        committing = true;
        tx.commit();
        ADD_FAILURE() << "told done";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message().toStdString(), replacedInCommitText(path).toStdString());
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(damageMarkSuspect(path));
}

// A transaction whose changed pages spill into the file before its commit (as the schema's work
// lets them) writes pages again and again under one write lock (here some thousand times in all,
// as a long repair does): a page is judged by its last write. A moved time after such a commit,
// its content as written, is no write of another program.
TEST_F(CommitLookOnALocalDisk, APageWrittenTwiceIsJudgedByItsLastWrite)
{
    w.execScript(QStringLiteral("PRAGMA cache_spill = ON; PRAGMA cache_size = 10"));
    afterTheSync([&] {
        // The file's time put 2 s forward, not a byte changed.
        struct stat st;
        const QByteArray at = QFile::encodeName(path);
        if (::stat(at.constData(), &st) != 0)
            return false;
        struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        times[1].tv_sec += 2;
        return ::utimensat(AT_FDCWD, at.constData(), times, 0) == 0;
    });
    try {
        Transaction tx(w);
        w.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                              "INSERT INTO t (b) SELECT randomblob(1000) FROM n"));
        for (int pass = 0; pass < 150; ++pass)
            w.exec(QStringLiteral("UPDATE t SET b = randomblob(1000)"));
        committing = true;
        tx.commit();
    } catch (const DbError &e) {
        ADD_FAILURE() << "refused: " << e.message().toStdString();
    }
    const long long pages = w.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    EXPECT_GT(writes, 20 * pages) << "the pages were not written again and again";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(damageMark(path).has_value()) << "remembered as suspect";
    EXPECT_EQ(w.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 200);
}

// A save or a run's batch whose transaction meets a backup copied over the file as it begins, at
// its first read of the file: a copy half made as it takes its shared lock (the file still empty)
// and done once it holds the write lock, whose first statement then finds no table at all; a copy
// done between its shared lock and its write lock (under which the engine read the file); a copy
// done once it holds the write lock; and one that holds a key the save adds, which the save's first
// statement meets as a row already there. Told as the replaced file it is, in the words of a
// replaced file at a commit, whichever statement meets it, with nothing written into the backup.
TEST_P(CommitLook, ATransactionMeetingACopyAsItBeginsIsToldAsAReplacedFile)
{
    enum class When { HalfMadeAtTheSharedLock, AtTheWriteLock, AfterTheWriteLock };
    struct Case {
        const char *what;
        When when;
        bool keyOnlyInTheCopy;
    };
    const Case cases[] = {{"a copy half made at the shared lock", When::HalfMadeAtTheSharedLock, false},
                          {"a copy done as the write lock is taken", When::AtTheWriteLock, false},
                          {"a copy done after the write lock", When::AfterTheWriteLock, false},
                          {"a copy holding a key the save adds", When::AfterTheWriteLock, true}};
    int n = 0;
    for (const Case &c : cases)
        for (const Writer writer : {Writer::Transaction, Writer::Run}) {
            SCOPED_TRACE(std::string(c.what) + ", " + writerName(writer));
            const QString name = QStringLiteral("b%1.db").arg(++n);
            Connection w;
            open(w, name);
            makeTables(w);
            w.exec(QStringLiteral("INSERT INTO t (s, b) SELECT 'row', randomblob(500) FROM (WITH RECURSIVE n(i) AS "
                                  "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) SELECT i FROM n)"));
            const QString backup = backupOf(w, name);
            w.exec(QStringLiteral("DELETE FROM t WHERE k = 7"));
            const QByteArray backupBytes = platform::testing::fileBytes(backup);
            // Opened anew, the connection holds none of the table's pages: its first statement reads them.
            w.close();
            open(w, name);
            struct Copy {
                QString target, source;
                bool armed = false;
                int done = 0;
            } copy{hands(name), backup};
            const auto finish = [&copy] {
                copy.armed = false;
                copy.done += copyOver(copy.target, copy.source) ? 1 : 100;
            };
            const auto begin = [&] {
                copy.armed = true;
                if (c.when == When::HalfMadeAtTheSharedLock)
                    QFile(copy.target).resize(0);
            };
            w.setWriteSeam([&](WriteStep step, int) {
                if (copy.armed && c.when == When::AtTheWriteLock && step == WriteStep::BeforeWriteLock)
                    finish();
            });
            // The copy is done once the transaction's BEGIN took the write lock.
            std::function<void(const QByteArray &)> afterStatement = [&](const QByteArray &sql) {
                if (copy.armed && sql == "BEGIN IMMEDIATE")
                    finish();
            };
            sqlite3_trace_v2(
                w.handle(), SQLITE_TRACE_PROFILE,
                [](unsigned, void *context, void *statement, void *) {
                    (*static_cast<std::function<void(const QByteArray &)> *>(context))(
                        QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
                    return 0;
                },
                &afterStatement);
            const auto save = [&] {
                if (c.keyOnlyInTheCopy)
                    w.exec(QStringLiteral("INSERT INTO t (k, s) VALUES (7, 'saved')"));
                for (int k = 1; k <= 300; k += 7)
                    w.exec(QStringLiteral("UPDATE t SET s = 'saved' WHERE k = ?1"), {k});
            };
            expectRefusedAsReplaced(writer, w, file(name), save, begin);
            sqlite3_trace_v2(w.handle(), 0, nullptr, nullptr);
            w.setWriteSeam({});
            EXPECT_EQ(copy.done, 1);
            EXPECT_FALSE(w.inTransaction());
            w.close();
            EXPECT_TRUE(platform::testing::fileBytes(hands(name)) == backupBytes) << "the backup was written to";
        }
}

// The working file reached through a symbolic link (Data/Horalux.db a link to the file elsewhere):
// a backup renamed over the link's name while a commit writes is found by the look after the
// writes, which looks at the name as given (the link as it stands now) besides the file written.
TEST_P(CommitLook, ABackupRenamedOverALinksNameIsFound)
{
    const std::pair<const char *, WriteStep> moments[] = {{"before the first write", WriteStep::BeforeWrite},
                                                          {"after the sync", WriteStep::AfterSync}};
    int n = 0;
    for (const auto &[when, moment] : moments)
        for (const Writer writer : {Writer::Transaction, Writer::MarkOnlyLastCommit}) {
            SCOPED_TRACE(std::string(when) + ", " + writerName(writer));
            const QString name = QStringLiteral("l%1.db").arg(++n);
            const QString real = name + QStringLiteral(".real");
            {
                Connection made;
                made.open(file(real), 1);
            }
            ASSERT_TRUE(QFile::link(real, hands(name)));
            Connection w;
            open(w, name);
            makeTables(w);
            const QString backup = hands(name + QStringLiteral(".backup"));
            ASSERT_TRUE(QFile::copy(hands(real), backup));
            const QByteArray backupBytes = platform::testing::fileBytes(backup);
            bool committing = false;
            int done = 0;
            w.setWriteSeam([&](WriteStep step, int count) {
                if (committing && step == moment && count == 1) {
                    committing = false;
                    done += moveOver(hands(name), backup) ? 1 : 100;
                }
            });
            expectToldLost(writer, w, committing, file(name));
            EXPECT_EQ(done, 1);
            EXPECT_TRUE(damageMarkSuspect(file(name)));
            w.close();
            EXPECT_FALSE(QFileInfo(hands(name)).isSymLink());
            EXPECT_TRUE(platform::testing::fileBytes(hands(name)) == backupBytes) << "the backup was written to";
        }
}

// A lost commit whose suspicion cannot be remembered beside the file (its mark's name taken by a
// folder) says so, naming where, for a save and for a run: the next start would not check the file.
TEST_P(CommitLook, ALostCommitWhoseSuspicionCannotBeKeptSaysSo)
{
    int n = 0;
    for (const Writer writer : {Writer::Transaction, Writer::Run}) {
        SCOPED_TRACE(writerName(writer));
        const QString name = QStringLiteral("u%1.db").arg(++n);
        Connection w;
        open(w, name);
        makeTables(w);
        const QString backup = backupOf(w, name);
        ASSERT_TRUE(QDir().mkpath(hands(name) + QStringLiteral(".damaged")));
        ASSERT_EQ(damageMarkPath(file(name)), file(name) + QStringLiteral(".damaged"));
        bool committing = false;
        w.setWriteSeam([&](WriteStep step, int count) {
            if (committing && step == WriteStep::AfterSync && count == 1) {
                committing = false;
                moveOver(hands(name), backup);
            }
        });
        const QString unkept = QStringLiteral(" 이 사실을 데이터 파일 옆에 기록하지 못하였습니다: %1 프로그램을 다시 시작하기 "
                                              "전에 데이터 파일을 검사 하십시오.")
                                   .arg(damageMarkPath(file(name)));
        try {
            writeBy(writer, w, committing);
            ADD_FAILURE() << "told done";
        } catch (const RunStopped &e) {
            EXPECT_EQ(e.message().toStdString(), (restoredRunText() + unkept).toStdString());
        } catch (const DbError &e) {
            EXPECT_EQ(e.message().toStdString(), (replacedInCommitText(file(name)) + unkept).toStdString());
        }
    }
}

// While it lives, the engine's own layer under the working files (the default one, named as the
// engine's unix layers are, so that the file layer still reads through their descriptors) lets a
// test act where the engine reads and writes a database file: beforeWrite runs just before each of
// its writes lands (after every look of the file layer at it), and once readsFail is set its reads
// fail as a share's client fails them on a file handle gone stale (the file moved over on the
// server).
class EngineHands {
public:
    EngineHands()
    {
        // The file layer takes the engine's layer it stands on as it is first used: this one's
        // would be gone after it.
        detail::guardLayerName();
        s_base = sqlite3_vfs_find(nullptr);
        m_layer = *s_base;
        m_layer.zName = "unix-engine-hands";
        m_layer.xOpen = [](sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *out) {
            const int rc = s_base->xOpen(s_base, name, file, flags, out);
            if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
                s_engine = file->pMethods;
                s_methods = *s_engine;
                s_methods.xRead = [](sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset) {
                    return readsFail ? SQLITE_IOERR_READ : s_engine->xRead(f, buffer, amount, offset);
                };
                s_methods.xWrite = [](sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset) {
                    if (beforeWrite)
                        beforeWrite(offset);
                    return s_engine->xWrite(f, buffer, amount, offset);
                };
                file->pMethods = &s_methods;
            }
            return rc;
        };
        sqlite3_vfs_register(&m_layer, 1);
    }
    ~EngineHands()
    {
        sqlite3_vfs_register(s_base, 1);
        sqlite3_vfs_unregister(&m_layer);
        beforeWrite = nullptr;
        readsFail = false;
    }
    EngineHands(const EngineHands &) = delete;
    EngineHands &operator=(const EngineHands &) = delete;

    static inline std::function<void(sqlite3_int64 offset)> beforeWrite;
    static inline bool readsFail = false;

private:
    static inline sqlite3_vfs *s_base = nullptr;
    static inline const sqlite3_io_methods *s_engine = nullptr;
    static inline sqlite3_io_methods s_methods{};
    sqlite3_vfs m_layer{};
};

// A backup moved over the working file's name while a save or a run's batch is open, where the
// share's client then fails every read of the file it had open (its handle gone stale), so that the
// engine rolls the whole transaction back by itself: told as the replaced file it met (outside a
// run a refused save that names the file, inside a run the run's stop), never as a failed disk, and
// nothing of it reaches the backup.
TEST_P(CommitLook, ATransactionTheEngineRolledBackForAReplacedFileIsToldAsOne)
{
    int n = 0;
    for (const Writer writer : {Writer::Transaction, Writer::Run}) {
        SCOPED_TRACE(writerName(writer));
        const QString name = QStringLiteral("r%1.db").arg(++n);
        const EngineHands engine;
        Connection w;
        open(w, name);
        makeTables(w);
        w.exec(QStringLiteral("INSERT INTO t (s, b) SELECT 'row', randomblob(800) FROM (WITH RECURSIVE n(i) AS "
                              "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) SELECT i FROM n)"));
        const QString backup = hands(name + QStringLiteral(".backup"));
        ASSERT_TRUE(QFile::copy(hands(name), backup));
        const QByteArray backupBytes = platform::testing::fileBytes(backup);
        // Opened anew, the connection holds none of the table's pages: the save reads them.
        w.close();
        open(w, name);
        const auto save = [&] {
            w.exec(QStringLiteral("UPDATE t SET s = 'saved' WHERE k = 1"));
            ASSERT_TRUE(moveOver(hands(name), backup));
            EngineHands::readsFail = true;
            w.exec(QStringLiteral("UPDATE t SET s = 'saved' WHERE length(b) > 0"));
        };
        expectRefusedAsReplaced(writer, w, file(name), save);
        EngineHands::readsFail = false;
        EXPECT_FALSE(w.inTransaction());
        w.close();
        EXPECT_TRUE(platform::testing::fileBytes(hands(name)) == backupBytes) << "the backup was written to";
    }
}

// Another program's write into the file while a commit writes it (a backup copied over it as the
// commit's first write of it is about to land), after which its name cannot be looked at (a link
// that leads to itself stands there): the look after the writes cannot look at the name, but what
// its looks at the commit's own writes found holds, and the commit is never told done.
TEST_P(CommitLook, ACommitWrittenOverIsToldLostThoughItsNameCannotBeLookedAt)
{
    const QString name = QStringLiteral("n.db");
    Connection w;
    open(w, name);
    makeTables(w);
    const QString backup = backupOf(w, name);
    bool committing = false;
    int done = 0;
    w.setWriteSeam([&](WriteStep step, int count) {
        if (!committing || count != 1)
            return;
        if (step == WriteStep::BeforeWrite)
            done += copyOver(hands(name), backup) ? 1 : 100;
        if (step == WriteStep::AfterSync) {
            committing = false;
            done += dbtest::moveAway(hands(name)) && QFile::link(name, hands(name)) ? 1 : 100;
        }
    });
    expectToldLost(Writer::Transaction, w, committing, file(name));
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(w.mustReopen());
    EXPECT_TRUE(damageMarkSuspect(file(name))) << "the file was not remembered as suspect";
}

class FirstWriteLook : public OnARoad, public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        std::string why;
        if (!enter(GetParam(), why))
            GTEST_SKIP() << why;
    }
    void TearDown() override { leave(); }
};

INSTANTIATE_TEST_SUITE_P(EachRoad, FirstWriteLook,
                         ::testing::Values(Road::LocalDisk, Road::ShareRoad, Road::RememberingShare, Road::FuseMount),
                         [](const ::testing::TestParamInfo<Road> &info) { return roadName(info.param); });

// A backup shorter than the file copied over it in place as the commit's first write of it is about
// to land, after every look before that write: the write puts the commit's own header over the
// backup's, and the commit's later writes make the file its whole size again, so neither the header
// nor the size after the writes shows it. The file is looked at afresh right after that first
// write, its last block read through to the file, where a share's client asked afresh still gives
// the size it knew: the commit is never told done, for a save and a run, and the file is remembered
// as suspect.
TEST_P(FirstWriteLook, AShorterCopyLandingAsTheFirstWriteLandsIsNeverToldDone)
{
    int n = 0;
    for (const Writer writer : {Writer::Transaction, Writer::Run}) {
        SCOPED_TRACE(writerName(writer));
        const QString name = QStringLiteral("f%1.db").arg(++n);
        const EngineHands engine;
        Connection w;
        open(w, name);
        makeTables(w);
        const QString backup = hands(name + QStringLiteral(".backup"));
        ASSERT_TRUE(QFile::copy(hands(name), backup));
        w.exec(QStringLiteral("INSERT INTO t (s, b) SELECT 'after the backup', randomblob(1000) FROM "
                              "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) SELECT i FROM n)"));
        ASSERT_LT(QFileInfo(backup).size(), QFileInfo(hands(name)).size());
        bool committing = false;
        int done = 0;
        EngineHands::beforeWrite = [&](sqlite3_int64 offset) {
            if (committing && offset == 0) {
                committing = false;
                done += copyOver(hands(name), backup) ? 1 : 100;
            }
        };
        expectToldLost(writer, w, committing, file(name));
        EngineHands::beforeWrite = nullptr;
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(damageMarkSuspect(file(name))) << "the file was not remembered as suspect";
    }
}

// The layer wraps only the file a connection opens as its working file: a file attached to it (or
// written by VACUUM INTO through it) goes to the engine's layer as it is, and a second connection's
// working file is wrapped as its own.
TEST(FileLayer, WrapsOnlyTheWorkingFileOfEachConnection)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/main.db");
    const QString attached = dir.path() + QStringLiteral("/attached.db");
    Connection conn, second;
    conn.open(path, 1);
    conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY)"));
    conn.exec(QStringLiteral("ATTACH DATABASE ?1 AS aux"), {attached});
    conn.execScript(QStringLiteral("CREATE TABLE aux.a (k INTEGER PRIMARY KEY); INSERT INTO aux.a VALUES (1)"));
    second.open(attached, 1);
    EXPECT_NE(detail::fileWatchOf(conn.handle()), nullptr);
    EXPECT_EQ(detail::fileWatchOf(conn.handle(), "aux"), nullptr) << "an attached file is wrapped";
    EXPECT_NE(detail::fileWatchOf(second.handle()), nullptr) << "a second connection's working file is not wrapped";
    const QString vacuumed = dir.path() + QStringLiteral("/vacuumed.db");
    conn.exec(QStringLiteral("VACUUM main INTO ?1"), {vacuumed});
    EXPECT_EQ(integrityOf(vacuumed).toStdString(), "ok");
    EXPECT_FALSE(damageMark(path).has_value());
}

// The file systems a file may be shared through (network file systems, virtual machines' shared
// folders) are judged by content alone; a local disk's file system keeps the times as it writes.
TEST(FileLayer, NetworkAndSharedFolderFileSystemsAreTakenAsShares)
{
    const std::pair<const char *, unsigned long> shared[] = {
        {"NFS", 0x6969UL},         {"CIFS", 0xFF534D42UL}, {"SMB2", 0xFE534D42UL},   {"SMB", 0x517BUL},
        {"FUSE", 0x65735546UL},    {"9p", 0x01021997UL},   {"vboxsf", 0x786F4256UL}, {"Ceph", 0x00C36400UL},
        {"AFS", 0x5346414FUL},     {"kAFS", 0x6B414653UL}, {"Coda", 0x73757245UL},   {"vmhgfs", 0xBACBACBCUL},
        {"prl_fs", 0x7C7C6673UL},  {"Lustre", 0x0BD00BD0UL}};
    for (const auto &[what, type] : shared)
        EXPECT_TRUE(detail::sharedFileSystem(type)) << what;
    const std::pair<const char *, unsigned long> local[] = {
        {"ext4", 0xEF53UL}, {"tmpfs", 0x01021994UL}, {"btrfs", 0x9123683EUL}, {"xfs", 0x58465342UL}};
    for (const auto &[what, type] : local)
        EXPECT_FALSE(detail::sharedFileSystem(type)) << what;
}

// What a commit's look reads back is judged by the digest of each page's last write: a page written
// again, at once or after others, counts once, by that last write; and every byte of a page counts
// in its digest, wherever it falls among the 8-byte words the digest takes four at a time, and in
// the bytes of a write of no whole word.
TEST(FileLayer, APageIsJudgedByItsLastWriteAndEveryByteOfIt)
{
    constexpr int kPage = 4096;
    const auto bytes = [](char fill) { return QByteArray(kPage, fill); };
    const auto digestOf = [&](const QByteArray &page) {
        detail::WrittenPages one;
        one.note(page.constData(), kPage, 0);
        return one.last().front().digest;
    };
    const struct {
        const char *what;
        std::vector<std::pair<long long, char>> writes;   // page, fill
        std::vector<std::pair<long long, char>> judged;
    } cases[] = {
        {"each page once", {{1, 'a'}, {2, 'b'}, {5, 'c'}}, {{1, 'a'}, {2, 'b'}, {5, 'c'}}},
        {"a page written twice in a row", {{1, 'a'}, {3, 'b'}, {3, 'c'}}, {{1, 'a'}, {3, 'c'}}},
        {"a page written again after others", {{1, 'a'}, {2, 'b'}, {1, 'c'}, {4, 'd'}}, {{1, 'c'}, {2, 'b'}, {4, 'd'}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        detail::WrittenPages pages;
        for (const auto &[page, fill] : c.writes)
            pages.note(bytes(fill).constData(), kPage, page * kPage);
        std::vector<std::pair<long long, std::uint64_t>> judged, expected;
        for (const detail::WrittenPages::Page &p : pages.last())
            judged.emplace_back(p.number, p.digest);
        for (const auto &[page, fill] : c.judged)
            expected.emplace_back(page, digestOf(bytes(fill)));
        EXPECT_EQ(judged, expected);
    }

    const QByteArray page = bytes('p');
    for (int at = 160; at < 192; ++at) {
        QByteArray other = page;
        other[at] = 'q';
        EXPECT_NE(digestOf(other), digestOf(page)) << "a byte at " << at << " left out";
    }
    // A write of no whole word: its last bytes count too.
    detail::WrittenPages odd, oddOther;
    odd.note(page.constData(), 37, 8192);
    QByteArray other = page;
    other[36] = 'q';
    oddOther.note(other.constData(), 37, 8192);
    ASSERT_EQ(odd.odd.size(), 1u);
    EXPECT_NE(odd.odd.front().digest, oddOther.odd.front().digest);
}

} // namespace
