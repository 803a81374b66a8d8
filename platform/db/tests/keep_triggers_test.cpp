// The keeps the file writes by itself for the Portico server: every column the server hears of,
// written by a raw statement, keeps the number (the old one too when the number changes), and a
// file of this version whose triggers another build made gets this build's at its open. A trigger
// of any other name is gone at the open and before the upgrade's steps, without ever acting.
#include "platform/db/schema.h"
#include "platform/testing/oldschema.h"
#include "platform/testing/testing.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

class KeepTriggers : public platform::testing::AppFixture {
protected:
    qint64 kept(const QString &empid)
    {
        return db().scalar(QStringLiteral("SELECT coalesce(sum(kept), 0) FROM TServerCarry WHERE empid = ?1"), {empid})
            .toLongLong();
    }
    qint64 keptNumbers() { return db().scalar(QStringLiteral("SELECT count(*) FROM TServerCarry")).toLongLong(); }
    // An administrator row as any program writes it, with nothing kept yet.
    void freshRow(const QString &empid)
    {
        db().exec(QStringLiteral("DELETE FROM TMaster"));
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, regid, "
                                 "isview, tel, lastlog) VALUES ('00001', ?1, 'x', 'code', 'E05002', '2020-01-01', "
                                 "'9999-12-31', ?1, 1, '010', '2020-01-01 00:00:00')"),
                  {empid});
        db().exec(QStringLiteral("DELETE FROM TServerCarry"));
    }
    // A write of column that leaves it other than it was, whatever it held.
    void changeColumn(const QString &column, const QString &empid)
    {
        db().exec(QStringLiteral("UPDATE TMaster SET %1 = CASE WHEN %1 IS NULL THEN '1' ELSE %1 || '1' END "
                                 "WHERE empid = ?1")
                      .arg(column),
                  {empid});
    }
    QString storedTrigger(const char *name)
    {
        return db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1"),
                           {QLatin1String(name)})
            .toString();
    }
    qint64 schemaCookie() { return db().scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(); }
    void reopen()
    {
        db().close();
        openDatabase(db(), dbPath(), 5);
    }
    // Every keep the declaration asks for, each by a raw statement: the number whose row is added,
    // written in a column the server hears of, or removed; a changed number keeps the one it had
    // too. A column the server does not hear of (a login's stamp, a name) keeps nothing.
    void expectEveryKeep()
    {
        const QString who = QStringLiteral("5001");
        freshRow(who);
        db().exec(QStringLiteral("DELETE FROM TMaster"));
        db().exec(QStringLiteral("INSERT INTO TMaster (empid, admin) VALUES (?1, 'E05001')"), {who});
        EXPECT_EQ(kept(who), 2) << "added, then removed";
        for (const char *column : kServerHeardColumns) {
            SCOPED_TRACE(column);
            freshRow(who);
            changeColumn(QLatin1String(column), who);
            const QString now = db().scalar(QStringLiteral("SELECT empid FROM TMaster")).toString();
            EXPECT_EQ(kept(now), 1);
            if (now != who) {
                EXPECT_EQ(kept(who), 1) << "the number the server may still hold";
            }
        }
        for (const char *column : {"name", "tel", "lastlog", "regid"}) {
            SCOPED_TRACE(column);
            freshRow(who);
            changeColumn(QLatin1String(column), who);
            EXPECT_EQ(keptNumbers(), 0);
        }
    }
};

TEST_F(KeepTriggers, EveryColumnTheServerHearsOfKeepsTheNumberWhenARawStatementWritesIt)
{
    expectEveryKeep();
}

// A file of this version whose triggers an earlier build of it made (the update's without the
// level, keeping only the new number) or lost gets this build's at its open, in one transaction;
// a file whose triggers are this build's is not written.
TEST_F(KeepTriggers, AFileWhoseTriggersAreNotThisBuildsGetsThemAtItsOpen)
{
    const std::vector<QString> made = serverKeepTriggerSql();
    ASSERT_EQ(made.size(), std::size(kServerKeepTriggers));
    const qint64 cookie = schemaCookie();
    reopen();
    EXPECT_EQ(schemaCookie(), cookie) << "the triggers were this build's already";

    const struct {
        const char *what;
        const char *script;
    } olders[] = {
        {"an older update trigger",
         "DROP TRIGGER TMaster_keep_update; "
         "CREATE TRIGGER TMaster_keep_update AFTER UPDATE OF empid, empcd, insdate, enddate, isview ON TMaster BEGIN "
         "INSERT OR IGNORE INTO TServerCarry (empid, kept) VALUES (new.empid, 1); END;"},
        {"a lost delete trigger", "DROP TRIGGER TMaster_keep_delete;"},
        {"all three older",
         "DROP TRIGGER TMaster_keep_insert; DROP TRIGGER TMaster_keep_update; DROP TRIGGER TMaster_keep_delete; "
         "CREATE TRIGGER TMaster_keep_insert AFTER INSERT ON TMaster BEGIN SELECT 1; END; "
         "CREATE TRIGGER TMaster_keep_update AFTER UPDATE OF empcd ON TMaster BEGIN SELECT 1; END; "
         "CREATE TRIGGER TMaster_keep_delete AFTER DELETE ON TMaster BEGIN SELECT 1; END;"},
    };
    for (const auto &older : olders) {
        SCOPED_TRACE(older.what);
        db().execScript(QLatin1String(older.script));
        reopen();
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(storedTrigger(kServerKeepTriggers[i]), made[i]) << kServerKeepTriggers[i];
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
        expectEveryKeep();
    }
}

// The upgrade of a file from before the keeps makes this build's triggers.
TEST_F(KeepTriggers, TheUpgradeMakesThisBuildsTriggers)
{
    platform::testing::makeOldVersion(db(), kServerKeepTriggersSince - 1);
    reopen();
    const std::vector<QString> made = serverKeepTriggerSql();
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(storedTrigger(kServerKeepTriggers[i]), made[i]) << kServerKeepTriggers[i];
    expectEveryKeep();
}

// Triggers planted under names of their own by someone who once wrote the file, each recording in
// the career table that it acted: one swallowing every keep for the server, one giving all rights back at
// the next login's log row, and one on TMaster that the upgrade's own writes would set off (the
// version-7 step marks the import's row once this PC names the first run's). On a
// file of this version and on one of version 6 (brought up at the open) they are gone after the
// open, the upgrade's keep of the row awaiting its password is written, and later writes of each
// kind meet none of them.
TEST_F(KeepTriggers, TriggersTheBuildDoesNotDeclareAreDroppedBeforeTheyCanAct)
{
    for (const int version : {schemaVersion(), 6}) {
        SCOPED_TRACE(version);
        reopen();
        db().exec(QStringLiteral("DELETE FROM TMaster"));
        db().execScript(QStringLiteral(
            "INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, isview) VALUES "
            "('00001', '1002', 'lowered', 'code', 'E05002', '2020-01-01', '9999-12-31', 1);"));
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, isview) "
                                 "VALUES ('00001', '1003', 'awaiting', ?1, 'E05002', '2020-01-01', '9999-12-31', 1)"),
                  {kAwaitingPasswordCode});
        // 1004, the first run's row this PC's settings name, and 1005, an earlier import's, which the
        // version-7 step writes.
        db().execScript(QStringLiteral(
            "INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, isview, regid) VALUES "
            "('00001', '1004', 'first', 'code', 'E05001', '2020-01-01', '9999-12-31', 1, '1004'), "
            "('00001', '1005', 'imported', 'code', 'E05002', '2020-01-01', '9999-12-31', 1, '1005');"));
        db().exec(QStringLiteral("DELETE FROM TServerCarry"));
        if (version < schemaVersion())
            platform::testing::makeOldVersion(db(), version);
        db().execScript(QStringLiteral(
            "DELETE FROM TEmpCareer; "
            "CREATE TRIGGER swallow_keeps BEFORE INSERT ON TServerCarry BEGIN "
            "INSERT INTO TEmpCareer (etc) VALUES ('carry'); SELECT RAISE(IGNORE); END; "
            "CREATE TRIGGER \"give \"\"rights\" AFTER INSERT ON TLog BEGIN INSERT INTO TEmpCareer (etc) VALUES ('log'); "
            "UPDATE TMaster SET admin = 'E05001' WHERE empid = new.logacc; END; "
            "CREATE TRIGGER watch_master AFTER UPDATE ON TMaster BEGIN INSERT INTO TEmpCareer (etc) VALUES ('master'); "
            "END;"));
        db().close();
        openDatabase(db(), dbPath(), 5, Connection::Place::Local, {QStringLiteral("1004")});

        QStringList names;
        for (const auto &row : db().rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                                        "ORDER BY name")))
            names << row.text(QStringLiteral("name"));
        EXPECT_EQ(names, (QStringList{QLatin1String(kServerKeepTriggers[2]), QLatin1String(kServerKeepTriggers[0]),
                                      QLatin1String(kServerKeepTriggers[1])}));
        if (version < schemaVersion()) {
            EXPECT_EQ(kept(QStringLiteral("1003")), 1) << "the upgrade's keep of the row awaiting its password";
        }

        db().exec(QStringLiteral("INSERT INTO TLog (compcode, login, logacc) VALUES ('00001', 'AT', '1002')"));
        db().exec(QStringLiteral("UPDATE TMaster SET admin = 'E05003' WHERE empid = '1003'"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT admin FROM TMaster WHERE empid = '1002'")).toString(),
                  QStringLiteral("E05002"));
        EXPECT_GE(kept(QStringLiteral("1003")), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(etc) FROM TEmpCareer")).toString().toStdString(), "");
    }
}

} // namespace
