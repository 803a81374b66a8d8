// The file holds only the schema this build declares for its version: whatever another hand made of
// it is put back at the open and, while a PC runs, before that PC's next write; what cannot be put
// back without losing rows refuses the file, naming it. Planted objects never act.
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/testing/oldschema.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform::db;

namespace {

// A schema change as another hand makes it: a connection of its own, without this build's checks.
void plant(const QString &path, const char *script)
{
    Connection other;
    other.open(path);
    other.execScript(QString::fromUtf8(script));
}

QString fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

class SchemaPutBack : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // 1001 is an administrator, 1002 one whose change waits for the server.
        db().execScript(QStringLiteral(
            "INSERT INTO TMaster (compcode, empid, name, empcd, choosecd, admin, insdate, enddate, regid, isview) VALUES "
            "('00001', '1001', 'a', '0123', NULL, 'E05002', '2020-01-01', '9999-12-31', '900', 1), "
            "('00001', '1002', 'b', '0456', 'x', 'E05003', '2020-01-01', '9999-12-31', '900', 1); "
            "DELETE FROM TServerCarry; INSERT INTO TServerCarry (empid, kept) VALUES ('1002', 3); "
            "INSERT INTO TEmpCareer (empid, name, etc) VALUES ('1001', 'a', 'kept'), ('1001', 'a', 'kept too');"));
        db().close();
        QFile::copy(dbPath(), template_());
    }
    QString template_() const { return dbPath() + QStringLiteral(".template"); }
    // The file as SetUp left it, again.
    void fresh()
    {
        db().close();
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(template_(), dbPath()));
    }
    // That file as the build of version left it.
    void freshOfVersion(int version)
    {
        fresh();
        Connection conn;
        conn.open(dbPath());
        platform::testing::makeOldVersion(conn, version);
    }

    // The rows the tables a plant touches hold, in order, with their stored types.
    std::string rows()
    {
        std::string all;
        for (const char *sql : {"SELECT empid, empcd, typeof(empcd), choosecd, admin, rowid FROM TMaster ORDER BY empid",
                                "SELECT empid, kept, typeof(kept) FROM TServerCarry ORDER BY empid",
                                "SELECT rowid, empid, etc FROM TEmpCareer ORDER BY rowid",
                                "SELECT count(*) FROM TLog"}) {
            for (const Row &row : db().rows(QLatin1String(sql))) {
                for (int i = 0; i < row.size(); ++i)
                    all += row.value(i).toString().toStdString() + "|";
                all += "\n";
            }
        }
        return all;
    }
    // Writes of every kind a program makes of the administrators, then the rows: an administrator
    // added as an import adds one (no chosen password), one deleted, one changed, a login's log row.
    std::string act()
    {
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, regid, "
                                 "isview) VALUES ('00001', '7001', 'new', '0455', 'E05002', '2020-01-01', '9999-12-31', "
                                 "'7001', 1)"));
        {
            Transaction tx(db());
            db().exec(QStringLiteral("DELETE FROM TMaster WHERE empid = '1001'"));
            db().exec(QStringLiteral("UPDATE TMaster SET admin = 'E05002' WHERE empid = '1002'"));
            tx.commit();
        }
        db().exec(QStringLiteral("INSERT INTO TLog (compcode, login, logacc) VALUES ('00001', 'AT', '1002')"));
        return rows();
    }
    // A table of some size (TEmpCareer, rows of about a kilobyte) to which an administrator's tool
    // then added a column, as happens: the open makes it anew with every row.
    static void careersWithAnAddedColumn(const QString &path, qint64 bytes)
    {
        Connection conn;
        conn.open(path);
        conn.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                 "INSERT INTO TEmpCareer (empid, name, etc) SELECT i, 'a', hex(randomblob(500)) FROM n"),
                  {bytes / 1000});
        conn.execScript(QStringLiteral("ALTER TABLE TEmpCareer ADD COLUMN note TEXT"));
    }
    static std::string careers(Connection &conn)
    {
        return conn.scalar(QStringLiteral("SELECT count(*) || '/' || sum(length(etc)) || '/' || max(rowid) FROM TEmpCareer"))
            .toString()
            .toStdString();
    }
    QStringList triggers()
    {
        QStringList names;
        for (const Row &row : db().rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name")))
            names << row.text(QStringLiteral("name"));
        return names;
    }
};

// Each plant, made by another hand on a file of this version, is put back at the next open: the
// file is as declared, every row is there, and the program's writes after it leave the rows they
// leave in a file never planted.
TEST_F(SchemaPutBack, APlantedObjectIsPutBackAtTheOpenAndNeverActs)
{
    const struct {
        const char *what;
        const char *script;
    } plants[] = {
        {"a column whose conflict clause swallows every keep",
         "CREATE TABLE carried AS SELECT * FROM TServerCarry; DROP TABLE TServerCarry; "
         "CREATE TABLE TServerCarry (empid TEXT NOT NULL, kept INTEGER NOT NULL DEFAULT 1, "
         "held TEXT NOT NULL ON CONFLICT IGNORE, PRIMARY KEY (empid)); "
         "INSERT INTO TServerCarry (empid, kept, held) SELECT empid, kept, 'x' FROM carried; DROP TABLE carried;"},
        {"a default password of its own for new administrators",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'choosecd TEXT', "
         "'choosecd TEXT DEFAULT ''0455''') WHERE name = 'TMaster'; PRAGMA writable_schema = OFF;"},
        {"a column's type that takes a password for a number",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'empcd TEXT', 'empcd INTEGER') "
         "WHERE name = 'TMaster'; PRAGMA writable_schema = OFF;"},
        {"a table with a collation and a check of its own",
         "CREATE TABLE careers AS SELECT * FROM TEmpCareer; DROP TABLE TEmpCareer; "
         "CREATE TABLE TEmpCareer (empid TEXT COLLATE NOCASE, name TEXT, insdate TEXT, enddate TEXT, etc TEXT "
         "DEFAULT '' CHECK (etc <> 'x'), regid TEXT); INSERT INTO TEmpCareer SELECT * FROM careers; DROP TABLE careers;"},
        {"a unique index that refuses a second keep", "CREATE UNIQUE INDEX planted ON TServerCarry (kept);"},
        {"a declared index made over", "DROP INDEX ix_TLog_logdate; CREATE INDEX ix_TLog_logdate ON TLog (logacc) "
                                       "WHERE logacc = 'x';"},
        {"a view and a trigger through it",
         "CREATE VIEW masters AS SELECT empid, admin FROM TMaster; CREATE TRIGGER raise INSTEAD OF UPDATE ON masters "
         "BEGIN UPDATE TMaster SET admin = 'E05001'; END;"},
        {"a trigger that keeps a deleted administrator",
         "CREATE TRIGGER stay BEFORE DELETE ON TMaster BEGIN SELECT RAISE(IGNORE); END;"},
        {"a keep trigger of the declared name made over",
         "DROP TRIGGER TMaster_keep_delete; CREATE TRIGGER TMaster_keep_delete AFTER DELETE ON TMaster BEGIN SELECT 1; "
         "END;"},
        {"a table of its own, empty", "CREATE TABLE planted (x TEXT);"},
    };
    fresh();
    openDatabase(db(), dbPath(), 5);
    const std::string before = rows();
    const std::string after = act();

    for (const auto &p : plants) {
        SCOPED_TRACE(p.what);
        fresh();
        plant(dbPath(), p.script);
        openDatabase(db(), dbPath(), 5);
        EXPECT_EQ(schemaDifferences(db()), QStringList());
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(act(), after);
        // Once put back, the next open finds nothing to write.
        const qint64 cookie = db().scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
        db().close();
        openDatabase(db(), dbPath(), 5);
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(), cookie);
    }
}

// The compare reads what a stored CREATE statement means: blanks, comments, the case of keywords
// and names and an "IF NOT EXISTS" say nothing, and every word, quote or literal that changes a
// column or the table is a difference. Each case edits the statement sqlite_master keeps.
TEST_F(SchemaPutBack, AStoredStatementIsTakenByWhatItMeans)
{
    const struct {
        const char *table, *from, *to;
        bool same;
    } edits[] = {
        {"TServerCarry", "empid TEXT NOT NULL,\n  kept", "empid text not null,kept", true},
        {"TServerCarry", "NOT NULL,", "NOT NULL /* the number */ , -- kept\n", true},
        {"TServerCarry", "PRIMARY KEY (empid)", "primary key(EMPID)", true},
        {"ix_TLog_logdate", "INDEX ix_TLog_logdate", "INDEX IF NOT EXISTS ix_TLog_logdate", true},
        {"TServerCarry", "empid TEXT NOT NULL", "empid TEXT \"NOT\" NULL", false},
        {"TServerCarry", "empid TEXT NOT NULL", "empid TEXT NOT NULL ON CONFLICT IGNORE", false},
        {"TServerCarry", "empid TEXT NOT NULL", "empid TEXT NOT NULL COLLATE NOCASE", false},
        {"TServerCarry", "DEFAULT 1", "DEFAULT 1 CHECK (kept < 0)", false},
        {"TServerCarry", "DEFAULT 1", "DEFAULT 10", false},
        {"TServerCarry", "DEFAULT 1", "DEFAULT '1'", false},
        {"TServerCarry", "kept INTEGER", "kept INT", false},
        {"TServerCarry", "PRIMARY KEY (empid)", "PRIMARY KEY (empid) ON CONFLICT REPLACE", false},
        {"TServerCarry", "(empid)\n)", "(empid)\n) WITHOUT ROWID", false},
        {"TMaster", "DEFAULT '9999-12-31'", "DEFAULT '9999-12-30'", false},
        {"ix_TLog_logdate", "(logdate)", "(logdate) WHERE logdate > ''", false},
        {"ix_TLog_logdate", "(logdate)", "(logdate DESC)", false},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(std::string(e.table) + ": " + e.to);
        fresh();
        {
            Connection other;
            other.open(dbPath());
            other.execScript(QStringLiteral("PRAGMA writable_schema = ON"));
            ASSERT_EQ(other.exec(QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, ?2, ?3) WHERE name = ?1 "
                                                "AND instr(sql, ?2) > 0"),
                                 {QLatin1String(e.table), QString::fromUtf8(e.from), QString::fromUtf8(e.to)}),
                      1);
        }
        Connection look;
        look.open(dbPath());
        // A changed index is one the declaration does not hold, and the declared one is missing.
        const QString name = QLatin1String(e.table);
        const QStringList differs = name.startsWith(QLatin1Char('T'))
                                        ? QStringList{QStringLiteral("테이블 %1: 이 프로그램이 만드는 것과 다름").arg(name)}
                                        : QStringList{QStringLiteral("인덱스 %1: 이 프로그램에 없는 것").arg(name),
                                                      QStringLiteral("인덱스 %1: 없음").arg(name)};
        EXPECT_EQ(schemaDifferences(look), e.same ? QStringList() : differs);
    }
}

// What cannot be put back without losing rows refuses the file, naming every such difference, and
// leaves it as it was.
TEST_F(SchemaPutBack, WhatCannotBePutBackWithoutLosingRowsRefusesTheFileNamingIt)
{
    const struct {
        const char *what;
        const char *script;
        QStringList named;
    } plants[] = {
        {"a table of its own with rows, beside a trigger that could go",
         "CREATE TABLE planted (x TEXT); INSERT INTO planted VALUES ('a'); CREATE TRIGGER t AFTER INSERT ON TLog BEGIN "
         "SELECT 1; END;",
         {QStringLiteral("테이블 planted: 이 프로그램에 없는 테이블에 자료가 있음")}},
        {"a declared table gone", "DROP TABLE TFingers;", {QStringLiteral("테이블 TFingers: 없음")}},
        {"rows the declared key refuses",
         "CREATE TABLE carried AS SELECT * FROM TServerCarry; DROP TABLE TServerCarry; "
         "CREATE TABLE TServerCarry (empid TEXT, kept INTEGER DEFAULT 1); "
         "INSERT INTO TServerCarry SELECT * FROM carried; INSERT INTO TServerCarry VALUES ('1002', 1); DROP TABLE carried;",
         {QStringLiteral("테이블 TServerCarry: 이 프로그램이 만드는 모양으로 옮길 수 없는 자료가 있음(같은 자료가 이미 "
                         "등록되어 있어 저장할 수 없습니다)")}},
        {"rows a declared unique index refuses",
         "DROP INDEX ux_TEAttend_attid_attdate; INSERT INTO TEAttend (attid, attdate) VALUES ('1', '2026-03-02'), "
         "('1', '2026-03-02');",
         {QStringLiteral("인덱스 ux_TEAttend_attid_attdate: 같은 자료가 여러 행에 있어 만들 수 없음")}},
    };
    for (const auto &p : plants) {
        SCOPED_TRACE(p.what);
        fresh();
        plant(dbPath(), p.script);
        const QString bytes = fileBytes(dbPath());
        try {
            openDatabase(db(), dbPath(), 5);
            ADD_FAILURE() << "opened";
        } catch (const SchemaRefused &e) {
            EXPECT_EQ(e.differences(), p.named);
            EXPECT_TRUE(e.message().contains(dbPath())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(p.named.front())) << e.message().toStdString();
        }
        EXPECT_FALSE(db().isOpen());
        EXPECT_EQ(fileBytes(dbPath()), bytes) << "written";
    }
}

// Another hand changes the schema while a PC has the file open: the PC's next write, in a
// transaction or a statement of its own, meets the schema put back, or is refused with nothing of
// it written; its reads meanwhile are its own business.
TEST_F(SchemaPutBack, AChangeByAnotherHandWhileAPcRunsIsCheckedBeforeItsNextWrite)
{
    const char *planted = "CREATE TRIGGER stay BEFORE DELETE ON TMaster BEGIN SELECT RAISE(IGNORE); END; "
                          "CREATE TRIGGER swallow BEFORE INSERT ON TServerCarry BEGIN SELECT RAISE(IGNORE); END; "
                          "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'choosecd TEXT', "
                          "'choosecd TEXT DEFAULT ''0455''') WHERE name = 'TMaster'; PRAGMA writable_schema = OFF;";
    const auto gone = [&](const QString &empid) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE empid = ?1"), {empid}).toInt() == 0;
    };
    const auto kept = [&](const QString &empid) {
        return db().scalar(QStringLiteral("SELECT kept FROM TServerCarry WHERE empid = ?1"), {empid}).toInt();
    };
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "a statement of its own");
        fresh();
        openDatabase(db(), dbPath(), 5);
        plant(dbPath(), planted);
        // A pragma of the PC's own between says nothing of the schema another hand changed.
        db().execScript(QStringLiteral("PRAGMA cache_spill = OFF"));
        const QString remove = QStringLiteral("DELETE FROM TMaster WHERE empid = ?1");
        if (inTransaction) {
            Transaction tx(db());
            db().exec(remove, {QStringLiteral("1001")});
            tx.commit();
        } else {
            db().exec(remove, {QStringLiteral("1001")});
        }
        EXPECT_TRUE(gone(QStringLiteral("1001")));
        EXPECT_EQ(kept(QStringLiteral("1001")), 1) << "the delete kept for the server";
        EXPECT_EQ(triggers(), (QStringList{QStringLiteral("TMaster_keep_delete"), QStringLiteral("TMaster_keep_insert"),
                                           QStringLiteral("TMaster_keep_update")}));
        EXPECT_EQ(schemaDifferences(db()), QStringList());

        // Planted again after that write: the next one puts it back again.
        plant(dbPath(), planted);
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin) VALUES ('00001', '7001', "
                                 "'new', 'x', 'E05002')"));
        EXPECT_TRUE(db().scalar(QStringLiteral("SELECT choosecd FROM TMaster WHERE empid = '7001'")).isNull());
        EXPECT_EQ(kept(QStringLiteral("7001")), 1);

        // Planted again: a statement of its own that the connection keeps prepared meets it put back too.
        plant(dbPath(), planted);
        db().exec(remove, {QStringLiteral("7001")});
        EXPECT_TRUE(gone(QStringLiteral("7001")));
    }

    // What cannot be put back refuses the write, with nothing of it in the file.
    plant(dbPath(), "CREATE TABLE planted (x TEXT); INSERT INTO planted VALUES ('a');");
    EXPECT_THROW(db().exec(QStringLiteral("DELETE FROM TMaster WHERE empid = '1002'")), SchemaRefused);
    EXPECT_THROW(Transaction tx(db()), SchemaRefused);
    EXPECT_FALSE(gone(QStringLiteral("1002")));
    plant(dbPath(), "DROP TABLE planted;");
    db().exec(QStringLiteral("DELETE FROM TMaster WHERE empid = '1002'"));
    EXPECT_TRUE(gone(QStringLiteral("1002")));
}

// A version-8 file whose first-run decision waits, with triggers planted to act on the decision's
// writes: one raising another candidate to all rights, one keeping a candidate's default PIN, one
// swallowing the note. The open drops them before the decision, which is made as in a clean file.
TEST_F(SchemaPutBack, AWaitingFirstRunDecisionMeetsNoPlantedTrigger)
{
    fresh();
    plant(dbPath(),
          "INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, regid, isview) VALUES "
          "('00001', '1000', 'first', 'code', 'E05001', '2020-01-01', '9999-12-31', '1000', 1), "
          "('00001', '2003', 'imported', 'code', 'E05002', '2020-01-01', '9999-12-31', '2003', 1), "
          "('00001', '7778', 'imported', '0000', 'E05001', '2020-01-01', '9999-12-31', '7778', 1); "
          "INSERT INTO TAdminNotice (kind, count) VALUES ('firstRunUndecided', 0); "
          "CREATE TRIGGER raise AFTER UPDATE ON TMaster BEGIN UPDATE TMaster SET admin = 'E05001' WHERE empid = '2003'; "
          "END; "
          "CREATE TRIGGER pin AFTER UPDATE OF empcd ON TMaster WHEN new.empid = '7778' BEGIN "
          "UPDATE TMaster SET empcd = old.empcd, choosecd = NULL WHERE empid = '7778'; END; "
          "CREATE TRIGGER quiet BEFORE INSERT ON TAdminNotice BEGIN SELECT RAISE(IGNORE); END;");
    openDatabase(db(), dbPath(), 5, Connection::Place::Local, {QStringLiteral("1000")});

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT admin FROM TMaster WHERE empid = '2003'")).toString(),
              QStringLiteral("E05002"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT empcd FROM TMaster WHERE empid = '7778'")).toString(),
              kAwaitingPasswordCode);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT firstrun FROM TMaster WHERE empid = '1000'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TAdminNotice WHERE kind = ?1"), {kAwaitingPasswordNotice})
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TAdminNotice WHERE kind = ?1"), {kFirstRunUndecidedNotice})
                  .toInt(),
              0);
    EXPECT_EQ(schemaDifferences(db()), QStringList());
}

// The file of each earlier version, as that version shipped it (held to its record elsewhere), is
// what the compare expects of that version: nothing to put back before its upgrade. A version
// before the keeps has no keep trigger.
TEST_F(SchemaPutBack, TheFileOfEachVersionIsAsThatVersionDeclares)
{
    for (int version = 1; version <= kSchemaVersion; ++version) {
        SCOPED_TRACE(version);
        freshOfVersion(version);
        Connection conn;
        conn.open(dbPath());
        EXPECT_EQ(schemaDifferences(conn), QStringList());
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(),
                  version < kServerKeepTriggersSince ? 0 : int(std::size(kServerKeepTriggers)));
    }
}

// The address space this process has mapped (VmSize), in bytes; 0 when it cannot be read.
qint64 mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("VmSize:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return size.hasMatch() ? size.captured(1).toLongLong() << 10 : 0;
}

// An administrator's tool added a column to a table far larger than the page cache: the open makes
// the table anew in a process whose address space may grow by less than the table, so a repair that
// held the table's pages in memory until its commit would fail there.
TEST_F(SchemaPutBack, ARepairOfALargeTableKeepsItsMemoryWithinThePageCache)
{
    constexpr qint64 kTable = 32 << 20;
    constexpr qint64 kGrowth = 16 << 20;
    fresh();
    careersWithAnAddedColumn(dbPath(), kTable);
    Connection before;
    before.open(dbPath());
    const std::string rows = careers(before);
    before.close();
    ASSERT_GT(mappedBytes(), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{rlim_t(mappedBytes() + kGrowth), rlim_t(mappedBytes() + kGrowth)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        try {
            Connection conn;
            openDatabase(conn, dbPath(), 5);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the repair did not finish within the memory it was given";
    Connection after;
    after.open(dbPath());
    EXPECT_EQ(schemaDifferences(after), QStringList());
    EXPECT_EQ(careers(after), rows);
}

// The repair says through the side file, while it writes, that the file's schema is being repaired
// (a PC that finds the file held as it opens it tells so), and no longer once it is done.
TEST_F(SchemaPutBack, ARepairSaysThroughTheSideFileThatItIsUnderWay)
{
    fresh();
    careersWithAnAddedColumn(dbPath(), 6 << 20);
    ShareFile other(dbPath());
    ASSERT_TRUE(other.isOpen());
    int said = 0;
    db().setWriteSeam([&](WriteStep step, int) {
        if (step == WriteStep::BeforeWrite && other.othersRepairing())
            ++said;
    });
    openDatabase(db(), dbPath(), 5);
    db().setWriteSeam({});
    EXPECT_GT(said, 0);
    EXPECT_FALSE(other.othersRepairing());
    EXPECT_EQ(schemaDifferences(db()), QStringList());
}

// A disk without the room the repair needs (the new copy of the rows and the journal's copy of the
// old table): the open says so before it writes anything, naming the disk and the room to
// make, and the file stays as it was; with that much room the next open repairs it.
TEST_F(SchemaPutBack, ARepairWithoutTheRoomItNeedsSaysSoBeforeItWrites)
{
    fresh();
    const QString folder = dbPath() + QStringLiteral(".disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::testing::SmallDisk small(folder, 32 << 20);
    if (!small.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    const QString file = folder + QStringLiteral("/Horalux.db");
    ASSERT_TRUE(QFile::copy(dbPath(), file));
    careersWithAnAddedColumn(file, 6 << 20);
    Connection look;
    look.open(file);
    const std::string rows = careers(look);
    look.close();
    // Room for the new copy of the table, not for the journal's copy of the old one too.
    const QString filler = folder + QStringLiteral("/filler");
    small.fill();
    ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - (7 << 20)));
    const QByteArray before = platform::testing::fileBytes(file);

    Connection conn;
    int writes = 0;
    conn.setWriteSeam([&](WriteStep step, int) { writes += step == WriteStep::BeforeWrite ? 1 : 0; });
    QString message;
    try {
        openDatabase(conn, file, 5);
        ADD_FAILURE() << "opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isDiskFull()) << e.message().toStdString();
        message = e.message();
    }
    EXPECT_EQ(writes, 0) << "written before the room was asked";
    EXPECT_EQ(platform::testing::fileBytes(file), before);
    EXPECT_TRUE(message.startsWith(QStringLiteral("디스크 공간이 부족하여 데이터 파일의 구조를 되돌리지 못했습니다. 데이터 "
                                                  "파일이 있는 디스크(") + folder + QStringLiteral(")에 ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(" MB 이상의 빈 공간을 만든 후 다시 실행 하십시오. 데이터 파일은 그대로 "
                                                "있습니다.")))
        << message.toStdString();

    // The room named, made by shortening the filler: enough.
    const qint64 named = QRegularExpression(QStringLiteral("(\\d+) MB")).match(message).captured(1).toLongLong() << 20;
    const qint64 missing = named - QStorageInfo(folder).bytesAvailable();
    ASSERT_TRUE(QFile::resize(filler, std::max<qint64>(0, QFileInfo(filler).size() - missing)));
    Connection again;
    try {
        openDatabase(again, file, 5);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    if (again.isOpen()) {
        EXPECT_EQ(schemaDifferences(again), QStringList());
        EXPECT_EQ(careers(again), rows);
    }
    again.close();
    small.unmount();
}

// What a repair takes beside the file as it makes a table anew, measured: the journal at its
// largest and the file's growth, and the room it asks for (twice the table's pages in an earlier
// build). The table and its indexes are journaled once as the table aside is dropped; the new rows
// take the file's free pages first; the indexes are made anew on the pages the table aside freed.
struct RepairTaken {
    qint64 journal = 0;
    qint64 growth = 0;
    qint64 need() const { return journal + growth; }
};

RepairTaken repairOf(const QString &path)
{
    RepairTaken taken;
    const qint64 before = QFileInfo(path).size();
    Connection conn;
    conn.setWriteSeam([&](WriteStep, int) {
        taken.journal = std::max(taken.journal, QFileInfo(path + QStringLiteral("-journal")).size());
        taken.growth = std::max(taken.growth, QFileInfo(path).size() - before);
    });
    openDatabase(conn, path, 5);
    EXPECT_EQ(schemaDifferences(conn), QStringList());
    return taken;
}

// A disk whose free room lies between what the repair takes (an eighth more) and twice the table's
// pages: the repair is made, every row kept. Told before it writes, the room it asks is no less than it takes: a disk
// with a megabyte less than it takes is refused before any write, the file as it was. Punches whose
// indexes outweigh their rows (as a year's history does), in a file without free pages and in one
// with free pages the new rows take, and wide rows without an index.
TEST_F(SchemaPutBack, ARepairAsksTheRoomItTakes)
{
    const struct {
        const char *what;
        const char *fill;
        const char *alter;
        bool beyondTwiceTheTable;   // what it takes is no less than twice the table's pages
    } cases[] = {
        {"punches, their indexes outweighing their rows",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
         "INSERT INTO TEHistory (empid, hisdate, histime, funckey, btype, hardno) SELECT 1000 + i % 300, "
         "date('2025-01-01', '+' || (i / 330) || ' days'), time(i % 86400, 'unixepoch'), 16, i % 3, '1' FROM n",
         "ALTER TABLE TEHistory ADD COLUMN note TEXT", false},
        {"punches, in a file with free pages",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
         "INSERT INTO TEHistory (empid, hisdate, histime, funckey, btype, hardno) SELECT 1000 + i % 300, "
         "date('2025-01-01', '+' || (i / 330) || ' days'), time(i % 86400, 'unixepoch'), 16, i % 3, '1' FROM n; "
         "CREATE TABLE filler (b BLOB); INSERT INTO filler SELECT randomblob(3000000) FROM "
         "(SELECT 1 UNION ALL SELECT 2); DROP TABLE filler",
         "ALTER TABLE TEHistory ADD COLUMN note TEXT", false},
        {"wide rows without an index",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
         "INSERT INTO TEmpCareer (empid, name, etc) SELECT i, 'a', hex(randomblob(500)) FROM n",
         "ALTER TABLE TEmpCareer ADD COLUMN note TEXT", true},
    };
    const QString folder = dbPath() + QStringLiteral(".disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        plant(dbPath(), c.fill);
        plant(dbPath(), c.alter);
        const QString table = QString::fromLatin1(c.alter).section(QLatin1Char(' '), 2, 2);
        Connection look;
        look.open(dbPath());
        const std::string rows = look.scalar(QStringLiteral("SELECT count(*) || '/' || total(rowid) FROM ") + table)
                                     .toString().toStdString();
        const qint64 twiceTheTable =
            2 * look.scalar(QStringLiteral("SELECT sum(pgsize) FROM dbstat('main', 1) WHERE name IN "
                                           "(SELECT name FROM sqlite_master WHERE tbl_name = ?1)"), {table})
                    .toLongLong();
        look.close();
        const QString measured = dbPath() + QStringLiteral(".measured");
        QFile::remove(measured);
        ASSERT_TRUE(QFile::copy(dbPath(), measured));
        const RepairTaken taken = repairOf(measured);
        std::cout << c.what << ": file " << QFileInfo(dbPath()).size() << ", journal " << taken.journal
                  << ", growth " << taken.growth << ", twice the table " << twiceTheTable << '\n';
        if (!c.beyondTwiceTheTable)
            ASSERT_LT(taken.need() + taken.need() / 8, twiceTheTable) << "the case shows nothing";

        const struct {
            qint64 free;
            bool repaired;
        } rooms[] = {{taken.need() - (1 << 20), false}, {taken.need() + taken.need() / 8, true}};
        for (const auto &room : rooms) {
            SCOPED_TRACE(room.free);
            platform::testing::SmallDisk small(folder, QFileInfo(dbPath()).size() + twiceTheTable + (16 << 20));
            if (!small.mounted())
                GTEST_SKIP() << "mounting a small file system is not permitted here";
            const QString file = folder + QStringLiteral("/Horalux.db");
            ASSERT_TRUE(QFile::copy(dbPath(), file));
            const QString filler = folder + QStringLiteral("/filler");
            small.fill();
            ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - (room.free - QStorageInfo(folder).bytesAvailable())));
            const QByteArray before = platform::testing::fileBytes(file);
            Connection conn;
            int writes = 0;
            conn.setWriteSeam([&](WriteStep step, int) { writes += step == WriteStep::BeforeWrite ? 1 : 0; });
            QString refusal;
            try {
                openDatabase(conn, file, 5);
            } catch (const DbError &e) {
                refusal = e.message();
            }
            if (room.repaired) {
                EXPECT_EQ(refusal.toStdString(), "");
                if (conn.isOpen())
                    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) || '/' || total(rowid) FROM ") + table)
                                  .toString().toStdString(), rows);
            } else {
                EXPECT_TRUE(refusal.startsWith(QStringLiteral("디스크 공간이 부족하여"))) << refusal.toStdString();
                EXPECT_EQ(writes, 0) << "written before the room was asked";
                EXPECT_EQ(platform::testing::fileBytes(file), before);
            }
            conn.close();
            small.unmount();
        }
    }
}

// A file as the engine's shell rebuilds it from a dump of another (".dump | sqlite3"): the same
// statements and rows, in the dump's order, and no version number, which a dump does not carry.
void rebuildFromDump(const QString &from, const QString &to)
{
    QFile::remove(to);
    Connection dumped;
    dumped.open(to);
    dumped.exec(QStringLiteral("ATTACH DATABASE ?1 AS dumped"), {from});
    dumped.execScript(QStringLiteral("PRAGMA synchronous = OFF; BEGIN"));
    for (const Row &o : dumped.rows(QStringLiteral("SELECT type, name, sql FROM dumped.sqlite_master WHERE sql IS NOT "
                                                   "NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY "
                                                   "type <> 'table', rowid"))) {
        dumped.execScript(o.text(QStringLiteral("sql")));
        if (o.text(QStringLiteral("type")) == QLatin1String("table"))
            dumped.execScript(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM dumped.\"%1\"")
                                  .arg(o.text(QStringLiteral("name"))));
    }
    dumped.execScript(QStringLiteral("COMMIT; DETACH DATABASE dumped"));
}

// Where versions declare one schema (a step that changes only rows), a file without a version
// that holds it is taken as the earliest of them: the steps after it run again, none is passed over.
TEST(VersionHeld, TheEarliestVersionWhoseSchemaAFileHoldsIsTaken)
{
    const struct {
        std::vector<int> holding;
        int taken;
    } cases[] = {{{}, 0}, {{3}, 3}, {{5, 6}, 5}, {{2, 3, kSchemaVersion}, 2}, {{kSchemaVersion}, kSchemaVersion}};
    for (const auto &c : cases) {
        const int taken = detail::earliestVersionHolding([&](int version) {
            return std::find(c.holding.begin(), c.holding.end(), version) != c.holding.end();
        });
        EXPECT_EQ(taken, c.taken) << ::testing::PrintToString(c.holding);
    }
}

// A file rebuilt from a dump has no version: whose whole schema is one version's is that version,
// and the open brings it up from there with every row; one that holds no version's schema is
// refused unwritten, naming the version it lacks and where it differs from the nearest one.
TEST_F(SchemaPutBack, AFileWithoutAVersionIsTheVersionWhoseWholeSchemaItHolds)
{
    const QString dumped = dbPath() + QStringLiteral(".dumped");
    for (int version = 1; version <= kSchemaVersion; ++version) {
        SCOPED_TRACE(version);
        freshOfVersion(version);
        rebuildFromDump(dbPath(), dumped);
        Connection conn;
        conn.open(dumped);
        ASSERT_EQ(conn.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 0);
        EXPECT_EQ(schemaDifferences(conn),
                  QStringList{QStringLiteral("데이터 파일의 버전: 없음(구조는 버전 %1의 구조와 같음)").arg(version)});
        conn.close();
        openDatabase(db(), dumped, 5);
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        EXPECT_EQ(schemaDifferences(db()), QStringList());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(empid) FROM (SELECT empid FROM TMaster ORDER BY empid)"))
                      .toString(),
                  QStringLiteral("1001,1002"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TEmpCareer")).toInt(), 2);
        db().close();
    }

    // A dump of a file whose table a tool changed is no version's.
    fresh();
    plant(dbPath(), "ALTER TABLE TEmpCareer ADD COLUMN note TEXT;");
    rebuildFromDump(dbPath(), dumped);
    const QByteArray bytes = platform::testing::fileBytes(dumped);
    try {
        openDatabase(db(), dumped, 5);
        ADD_FAILURE() << "opened";
    } catch (const SchemaRefused &e) {
        EXPECT_EQ(e.differences(),
                  (QStringList{QStringLiteral("데이터 파일의 버전: 없음(구조가 이 프로그램의 버전 1~%1 중 어느 것과도 "
                                              "같지 않음)")
                                   .arg(kSchemaVersion),
                               QStringLiteral("버전 %1에 비해 테이블 TEmpCareer: 이 프로그램이 만드는 것과 다름")
                                   .arg(kSchemaVersion)}));
    }
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(platform::testing::fileBytes(dumped), bytes);
}

} // namespace
