#include "platform/db/schema.h"

#include "platform/db/schemarepair.h"
#include "platform/db/schemawork.h"
#include "platform/db/sharing.h"
#include "platform/files/replacingfile.h"

#include <QDate>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

namespace platform::db {

namespace {

const char *typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Integer:
        return "INTEGER";
    case ColumnType::Real:
        return "REAL";
    case ColumnType::Blob:
        return "BLOB";
    }
    return "TEXT";
}

} // namespace

const Table *findTable(const QString &name)
{
    for (const Table &t : schemaTables()) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

bool columnInVersion(const Table &table, const Column &column, int version)
{
    return std::max(table.sinceVersion, column.sinceVersion) <= version
           && (column.untilVersion == 0 || version < column.untilVersion);
}

std::vector<Column> columnsSince(int version, std::initializer_list<ColumnShape> shapes)
{
    return columnsSince(version, std::vector<ColumnShape>(shapes));
}

std::vector<Column> columnsSince(int version, const std::vector<ColumnShape> &shapes)
{
    std::vector<Column> columns;
    for (const ColumnShape &shape : shapes)
        columns.emplace_back(version, shape);
    return columns;
}

namespace {

// Appends a column's definition to sql: every open compares the file with the declaration made
// so, hence one buffer and no string of its own for each part.
void appendColumnSql(QString &sql, const Column &c)
{
    sql += QLatin1String(c.name);
    sql += QLatin1Char(' ');
    sql += QLatin1String(typeName(c.type));
    if (c.notNull)
        sql += QLatin1String(" NOT NULL");
    if (c.defaultValue) {
        sql += QLatin1String(" DEFAULT ");
        sql += QString::fromUtf8(c.defaultValue);
    }
}

// Appends names, separated by commas.
void appendNames(QString &sql, const std::vector<const char *> &names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += QLatin1String(names[i]);
    }
}

QString columnSql(const Column &c)
{
    QString def;
    appendColumnSql(def, c);
    return def;
}

// Versions 1 to 3 named an index by its place in its table's list ("ix_TEHistory_4"), so a
// changed list would have left an old index under a name the file then seemed to have.
constexpr int kIndexesNamedByColumnsSince = 4;

} // namespace

QString createTableSql(const Table &table, int version)
{
    QString sql;
    sql.reserve(qsizetype(64 + 40 * table.columns.size()));
    sql += QLatin1String("CREATE TABLE ");
    sql += QLatin1String(table.name);
    sql += QLatin1String(" (\n  ");
    const QLatin1String between(",\n  ");
    bool first = true;
    for (const Column &c : table.columns) {
        if (!columnInVersion(table, c, version))
            continue;
        if (!std::exchange(first, false))
            sql += between;
        appendColumnSql(sql, c);
    }
    if (!table.primaryKey.empty()) {
        if (!first)
            sql += between;
        sql += QLatin1String("PRIMARY KEY (");
        appendNames(sql, table.primaryKey);
        sql += QLatin1Char(')');
    }
    sql += QLatin1String("\n)");
    return sql;
}

QString indexName(const Table &table, const Index &index, bool unique)
{
    QString name = unique ? QStringLiteral("ux_") : QStringLiteral("ix_");
    name += QLatin1String(table.name);
    for (const char *column : index.columns) {
        const qsizetype at = name.size() + 1;
        name += QLatin1Char('_');
        name += QLatin1String(column);
        // "moddate desc" names the index "..._moddate_desc".
        for (qsizetype i = at; i < name.size(); ++i)
            if (name[i] == QLatin1Char(' '))
                name[i] = QLatin1Char('_');
    }
    return name;
}

QString indexNameIn(const Table &table, const Index &index, bool unique, int version)
{
    if (version >= kIndexesNamedByColumnsSince)
        return indexName(table, index, unique);
    // Its place among the indexes of its kind that those versions declared.
    int place = 0;
    for (const Index &i : unique ? table.uniqueIndexes : table.indexes) {
        if (i.sinceVersion < kIndexesNamedByColumnsSince)
            ++place;
        if (&i == &index)
            break;
    }
    return (unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + QLatin1String(table.name) + QLatin1Char('_') +
           QString::number(place);
}

QString createIndexSql(const Table &table, const Index &index, bool unique, int version)
{
    // One buffer, as createTableSql: every open compares the file with the statements made so.
    QString sql;
    sql.reserve(128);
    sql += unique ? QLatin1String("CREATE UNIQUE INDEX IF NOT EXISTS ") : QLatin1String("CREATE INDEX IF NOT EXISTS ");
    sql += indexNameIn(table, index, unique, version);
    sql += QLatin1String(" ON ");
    sql += QLatin1String(table.name);
    sql += QLatin1String(" (");
    appendNames(sql, index.columns);
    sql += QLatin1Char(')');
    return sql;
}

namespace {

// Calls work(index, unique) for every declared index of t.
template <class Work>
void forEachIndex(const Table &t, Work work)
{
    for (bool unique : {false, true}) {
        for (const Index &index : unique ? t.uniqueIndexes : t.indexes)
            work(index, unique);
    }
}

bool hasColumn(Connection &conn, const Table &t, const Column &c)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"),
                       {QLatin1String(t.name), QLatin1String(c.name)})
               .toInt() > 0;
}

} // namespace

void applyDeclaredStep(Connection &conn, const std::vector<Table> &tables, int version)
{
    for (const Table &t : tables) {
        if (t.sinceVersion > version)
            continue;
        if (t.sinceVersion == version) {
            conn.execScript(createTableSql(t, version));
        } else {
            for (const Column &c : t.columns) {
                if (c.sinceVersion == version && !hasColumn(conn, t, c))
                    conn.execScript(
                        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(t.name), columnSql(c)));
            }
            // The indexes the version drops, or names anew.
            forEachIndex(t, [&](const Index &index, bool unique) {
                const QString before = indexNameIn(t, index, unique, version - 1);
                if (index.inVersion(version - 1)
                    && (!index.inVersion(version) || before != indexNameIn(t, index, unique, version)))
                    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ") + before);
            });
            // The columns it drops, once no index holds them.
            for (const Column &c : t.columns) {
                if (c.untilVersion == version && hasColumn(conn, t, c))
                    conn.execScript(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                        .arg(QLatin1String(t.name), QLatin1String(c.name)));
            }
        }
        forEachIndex(t, [&](const Index &index, bool unique) {
            if (index.inVersion(version))
                conn.execScript(createIndexSql(t, index, unique, version));
        });
    }
}

namespace {

bool isPositionalName(const QString &name, const QString &table)
{
    for (const QLatin1String prefix : {QLatin1String("ix_"), QLatin1String("ux_")}) {
        const QString head = prefix + table + QLatin1Char('_');
        if (!name.startsWith(head, Qt::CaseInsensitive) || name.size() == head.size())
            continue;
        bool number = false;
        name.mid(head.size()).toInt(&number);
        if (number)
            return true;
    }
    return false;
}

// 4, before the declaration's part: every index under a name by place is dropped, those of
// tables the declaration does not know too.
void dropPositionalIndexes(Connection &conn, const UpgradeContext &)
{
    for (const Row &index : conn.rows(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                                                     "AND sql IS NOT NULL"))) {
        const QString name = index.text(QStringLiteral("name"));
        if (!isPositionalName(name, index.text(QStringLiteral("tbl_name"))))
            continue;
        // The name comes from the file, its table's part too: quoted, it names an index and no more.
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        conn.execScript(QStringLiteral("DROP INDEX \"") + quoted + QLatin1Char('"'));
    }
}

// 4, after the declaration's part: unprocessed repeats that earlier programs stored are marked,
// so processing counts each punch once; processed rows stay as they are. The same punch as the
// download tells it: terminal, person, date, time and key; looked for among the person's rows of
// the day (a busy minute may hold hundreds of people's punches).
void markRepeatedHistory(Connection &conn, const UpgradeContext &)
{
    conn.exec(QStringLiteral("UPDATE TEHistory SET attoption = ?1, etc = ?2, isview = 1 WHERE isview = 0 AND EXISTS ("
                             "SELECT 1 FROM TEHistory e WHERE e.empid = TEHistory.empid "
                             "AND e.hisdate = TEHistory.hisdate AND +e.histime = TEHistory.histime "
                             "AND e.funckey = TEHistory.funckey AND e.hardno = TEHistory.hardno "
                             "AND e.num < TEHistory.num)"),
              {kRepeatedHistoryRow, kRepeatedHistoryText});
}

// The first-run administrator's row among the candidates: the one context names, or none when it
// names none of them (then the step cannot tell them apart).
bool namesCandidate(Connection &conn, const UpgradeContext &context)
{
    const QString named = context.firstRunAdministrator.trimmed();
    return !named.isEmpty()
           && conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE empid = ?1 AND ") + firstRunCandidateSql(),
                          {named})
                      .toInt()
                  > 0;
}

// The decision of 7 once the first-run administrator is known (firstRunAdministrator, or none
// among the candidates): the administrator rows that an earlier build's import made (their own
// number as regid) lose the login they came with, whatever its password (the default PIN, a
// terminal's own), as the rows imports make now: they wait for a password (kAwaitingPasswordCode).
// The first-run administrator (recorded in firstrun from now on) and rows saved in 관리자 관리 (the
// acting administrator in regid) keep theirs. Where no other all-rights login would remain, each
// current all-rights one of those rows keeps its old password in choosecd: it opens only the
// choice of a new one. The note tells the first all-rights login how many rows lost a login and
// still wait; an ended or removed row had none to lose.
void markImportedRows(Connection &conn, const QString &firstRunAdministrator)
{
    if (!firstRunAdministrator.isEmpty())
        conn.exec(QStringLiteral("UPDATE TMaster SET firstrun = 1 WHERE empid = ?1 AND coalesce(regid, '') = empid"),
                  {firstRunAdministrator});
    // ?1 the mark, ?2 today.
    const QString imported =
        QStringLiteral("(coalesce(regid, '') = empid AND coalesce(firstrun, 0) = 0 AND coalesce(empcd, '') <> ?1)");
    const QString allRightsToday =
        QStringLiteral("(admin = 'E05001' AND isview >= 1 AND insdate <= ?2 AND enddate >= ?2)");
    const QString hadALogin = QStringLiteral("(isview >= 1 AND enddate >= ?2)");
    const std::vector<QVariant> params{kAwaitingPasswordCode,
                                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
    const auto count = [&](const QString &where) {
        return conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE ") + where, params).toInt();
    };
    const bool othersLogIn =
        count(QStringLiteral("%1 AND coalesce(empcd, '') <> ?1 AND NOT %2").arg(allRightsToday, imported)) > 0;
    int lost = 0;
    if (!othersLogIn) {
        const QString choosing = QStringLiteral("%1 AND %2").arg(imported, allRightsToday);
        lost += count(choosing);
        conn.exec(QStringLiteral("UPDATE TMaster SET choosecd = empcd, empcd = ?1 WHERE ") + choosing, params);
    }
    lost += count(QStringLiteral("%1 AND %2").arg(imported, hadALogin));
    conn.exec(QStringLiteral("UPDATE TMaster SET empcd = ?1 WHERE ") + imported, {kAwaitingPasswordCode});

    // A note an earlier step left, not told yet, counted ended rows too: it is counted again.
    if (!conn.scalar(QStringLiteral("SELECT count FROM TAdminNotice WHERE kind = ?1"), {kAwaitingPasswordNotice}).isNull())
        conn.exec(QStringLiteral("UPDATE TAdminNotice SET count = ?2 WHERE kind = ?1"),
                  {kAwaitingPasswordNotice, count(QStringLiteral("coalesce(empcd, '') = ?1 AND ") + hadALogin)});
    else if (lost > 0)
        conn.exec(QStringLiteral("INSERT INTO TAdminNotice (kind, count) VALUES (?1, ?2)"), {kAwaitingPasswordNotice, lost});
}

// The keep of one number for the Portico server, as a trigger's statements write it (who: new.empid
// or old.empid; when: a condition on the row, or 1): counted on where it waits already.
QString keepStatements(const QString &who, const QString &when = QStringLiteral("1"))
{
    return QStringLiteral("UPDATE TServerCarry SET kept = kept + 1 WHERE empid = %1 AND (%2); "
                          "INSERT INTO TServerCarry (empid, kept) SELECT %1, 1 WHERE %1 IS NOT NULL AND (%2) "
                          "AND NOT EXISTS (SELECT 1 FROM TServerCarry WHERE empid = %1); ")
        .arg(who, when);
}

} // namespace

QString serverHeardRowSql()
{
    QStringList columns;
    for (const char *column : kServerHeardColumns)
        columns << QLatin1String(column);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM TMaster WHERE empid = ?1");
}

// The file keeps every number whose administrator row is added, removed, or written with one of
// the columns the server hears of (kServerHeardColumns), in the statement that writes the row: a
// write that cannot keep writes nothing. A statement that sets those columns keeps the number even
// when it leaves them as they were: a save of the row asks its carry again. A changed number keeps
// the number it had too, which the server may still hold.
std::vector<QString> serverKeepTriggerSql()
{
    QStringList heard;
    for (const char *column : kServerHeardColumns)
        heard << QLatin1String(column);
    return {QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON TMaster BEGIN %2END")
                .arg(QLatin1String(kServerKeepTriggers[0]), keepStatements(QStringLiteral("new.empid"))),
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON TMaster BEGIN %3%4END")
                .arg(QLatin1String(kServerKeepTriggers[1]), heard.join(QStringLiteral(", ")),
                     keepStatements(QStringLiteral("new.empid")),
                     keepStatements(QStringLiteral("old.empid"), QStringLiteral("old.empid IS NOT new.empid"))),
            QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON TMaster BEGIN %2END")
                .arg(QLatin1String(kServerKeepTriggers[2]), keepStatements(QStringLiteral("old.empid")))};
}

std::vector<std::pair<QString, QString>> declaredTriggers(int version)
{
    std::vector<std::pair<QString, QString>> declared;
    if (version < kServerKeepTriggersSince)
        return declared;
    const std::vector<QString> made = serverKeepTriggerSql();
    for (size_t i = 0; i < made.size(); ++i)
        declared.emplace_back(QLatin1String(kServerKeepTriggers[i]), made[i]);
    return declared;
}

namespace {

// The keep triggers, in a file that has none (a new one, or the step of their version, which
// begins with the file as its version before declares it).
void createServerKeepTriggers(Connection &conn)
{
    for (const auto &[name, sql] : declaredTriggers(kServerKeepTriggersSince))
        conn.execScript(sql);
}

// The file keeps its administrators' changes for the server by itself (part of the step of
// version 8:  createServerKeepTriggers). The rows that wait for a password are kept once: the step of
// version 7 took their login before any keep was written, and the server may still give them one.
void keepAdministratorChangesInTheFile(Connection &conn, const UpgradeContext &)
{
    createServerKeepTriggers(conn);
    conn.exec(QStringLiteral("UPDATE TMaster SET empcd = empcd WHERE empcd = ?1"), {kAwaitingPasswordCode});
}

// 7, after the declaration's part: the rows an earlier build's import made are told from the first
// run's by the number this PC's settings keep, and only when it names one of the rows that may be
// either (the file itself does not say which of them the first run made; another PC, or a restore
// of an earlier backup elsewhere, may carry the step). A PC that cannot tell marks none of them and
// leaves the decision to one that can (kFirstRunUndecidedNotice, decideFirstRun). A file without
// such rows has nothing to tell.
void markImportedAdministrators(Connection &conn, const UpgradeContext &context)
{
    const bool anyCandidate =
        conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE ") + firstRunCandidateSql()).toInt() > 0;
    if (!anyCandidate || namesCandidate(conn, context)) {
        markImportedRows(conn, anyCandidate ? context.firstRunAdministrator.trimmed() : QString());
        return;
    }
    conn.exec(QStringLiteral("INSERT OR REPLACE INTO TAdminNotice (kind, count) VALUES (?1, 0)"),
              {kFirstRunUndecidedNotice});
}

// The file's identity, which no earlier version had (part of the step of version 8).
void giveIdentity(Connection &conn, const UpgradeContext &)
{
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TDbIdentity")).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO TDbIdentity (ident) VALUES (?1)"),
                  {QUuid::createUuid().toString(QUuid::WithoutBraces)});
}

// 8, after the declaration's part: the file's identity, and the keeps the file writes by itself.
void upgradeTo8(Connection &conn, const UpgradeContext &context)
{
    giveIdentity(conn, context);
    keepAdministratorChangesInTheFile(conn, context);
}

// The step of a version: what the declaration gives that version (applyDeclaredStep), with work
// of its own before and after.
struct UpgradeStep {
    int version;
    void (*before)(Connection &, const UpgradeContext &) = nullptr;
    void (*after)(Connection &, const UpgradeContext &) = nullptr;
};

// One step per version after the first; what each version brought is written above
// schemaTables() in schema_tables.cpp.
constexpr UpgradeStep kUpgradeSteps[] = {
    {2},
    {3},
    {4, dropPositionalIndexes, markRepeatedHistory},
    {5},
    {6},
    {7, nullptr, markImportedAdministrators},
    {8, nullptr, upgradeTo8},
};

constexpr bool stepsReachSchemaVersion()
{
    int version = 1;
    for (const UpgradeStep &step : kUpgradeSteps) {
        if (step.version != ++version)
            return false;
    }
    return version == kSchemaVersion;
}
static_assert(stepsReachSchemaVersion(), "one upgrade step for every version from 2 to kSchemaVersion");

int fileVersion(Connection &conn) { return conn.scalar(QStringLiteral("PRAGMA user_version")).toInt(); }

void setFileVersion(Connection &conn, int version)
{
    conn.execScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace

QString firstRunCandidateSql()
{
    return QStringLiteral("(coalesce(regid, '') = empid AND coalesce(firstrun, 0) = 0 AND coalesce(empcd, '') <> '%1')")
        .arg(kAwaitingPasswordCode);
}

FirstRunWait firstRunWaitFor(Connection &conn, const QString &empId, const QString &today)
{
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE empid = ?1 AND ") + firstRunCandidateSql()
                        + QStringLiteral(" AND EXISTS (SELECT 1 FROM TAdminNotice WHERE kind = ?2)"),
                    {empId.trimmed(), kFirstRunUndecidedNotice})
            .toInt()
        == 0)
        return FirstRunWait::None;
    const QString allRightsToday =
        QStringLiteral("admin = 'E05001' AND isview >= 1 AND insdate <= ?1 AND enddate >= ?1");
    const bool allRights =
        conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE empid = ?2 AND ") + allRightsToday,
                    {today, empId.trimmed()})
            .toInt()
        > 0;
    const bool othersLogIn =
        conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE %1 AND coalesce(empcd, '') <> ?2 AND NOT %3")
                        .arg(allRightsToday, firstRunCandidateSql()),
                    {today, kAwaitingPasswordCode})
            .toInt()
        > 0;
    return allRights && !othersLogIn ? FirstRunWait::Alone : FirstRunWait::Waits;
}

namespace {

bool firstRunUndecided(Connection &conn)
{
    return !conn.scalar(QStringLiteral("SELECT count FROM TAdminNotice WHERE kind = ?1"), {kFirstRunUndecidedNotice})
                .isNull();
}

} // namespace

namespace {
// Set by a test on one thread while PCs of other threads open files: taken under its lock.
struct LockPause {
    std::mutex lock;
    std::function<void()> pause;
};
LockPause &firstRunLockPause()
{
    static LockPause pause;
    return pause;
}
} // namespace

void pauseBeforeFirstRunLock(std::function<void()> pause)
{
    LockPause &hook = firstRunLockPause();
    const std::lock_guard<std::mutex> held(hook.lock);
    hook.pause = std::move(pause);
}

void decideFirstRun(Connection &conn, const UpgradeContext &context)
{
    if (!firstRunUndecided(conn) || !namesCandidate(conn, context))
        return;
    std::function<void()> pause;
    {
        LockPause &hook = firstRunLockPause();
        const std::lock_guard<std::mutex> held(hook.lock);
        pause = std::exchange(hook.pause, nullptr);
    }
    if (pause)
        pause();
    Transaction tx(conn);
    // No object of the schema that this build does not declare acts on the decision's writes.
    putBackSchema(conn);
    // Read again under the write lock: another PC may have decided meanwhile.
    if (!firstRunUndecided(conn) || !namesCandidate(conn, context))
        return;
    markImportedRows(conn, context.firstRunAdministrator.trimmed());
    conn.exec(QStringLiteral("DELETE FROM TAdminNotice WHERE kind = ?1"), {kFirstRunUndecidedNotice});
    tx.commit();
}

QString databaseIdentity(Connection &conn)
{
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'TDbIdentity'"))
            .toInt()
        == 0)
        return QString();
    return conn.scalar(QStringLiteral("SELECT ident FROM TDbIdentity LIMIT 1")).toString();
}

std::optional<QString> databaseIdentityAt(const QString &path)
{
    try {
        Connection conn;
        conn.openCopy(path, true);
        return databaseIdentity(conn);
    } catch (const DbError &e) {
        // A file that is no database holds no identity; anything else only could not be read now.
        if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT)
            return QString();
        return std::nullopt;
    }
}

NewerSchemaError::NewerSchemaError(int fileVersion, int programVersion)
    : std::runtime_error(QStringLiteral("데이터 파일의 버전(%1)이 프로그램의 버전(%2)보다 새롭습니다. 프로그램을 새 "
                                        "버전으로 바꾸십시오.")
                             .arg(fileVersion)
                             .arg(programVersion)
                             .toStdString()),
      m_file(fileVersion), m_program(programVersion)
{
}

UpgradeError::UpgradeError(Cause cause, const QString &message)
    : std::runtime_error(message.toStdString()), m_cause(cause)
{
}

// The room the rest of an upgrade may need beside the file, in bytes. A step's journal
// keeps at most the pages the file had when the step began, so a step that only adds needs no more
// than the file's size. The step that names the indexes by their columns drops and rebuilds every
// index of a file that the steps before it have grown: its journal keeps every old index page while
// the new indexes take pages of their own, so before it twice the file's size is asked for (a file
// of that version measured 1.3 to 1.4 times its size).
static qint64 upgradeRoom(Connection &conn)
{
    const qint64 bytes = conn.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
                         conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    return fileVersion(conn) < kIndexesNamedByColumnsSince ? 2 * bytes : bytes;
}

qint64 upgradeRoomMb(Connection &conn) { return platform::files::wholeMegabytes(upgradeRoom(conn)); }

namespace {

bool isBusy(const DbError &e) { return e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED; }

UpgradeError anotherUpgrading()
{
    return UpgradeError(UpgradeError::Cause::AnotherUpgrading,
                        QStringLiteral("다른 PC에서 데이터 파일을 새 버전으로 바꾸고 있습니다. 잠시 기다린 후 "
                                       "프로그램을 다시 실행 하십시오."));
}

} // namespace

QString upgradeStoppedText(int fromVersion, int nowVersion)
{
    if (nowVersion <= fromVersion)
        return QStringLiteral("데이터 파일은 그대로 있습니다.");
    return QStringLiteral("데이터 파일은 버전 %1에서 버전 %2까지 바뀌었고, 나머지는 다음 실행 때 바뀝니다.")
        .arg(fromVersion)
        .arg(nowVersion);
}

namespace {

// The decision of the first-run administrator where this PC can make it; a file held by another
// PC's work waits for the next open.
void decideFirstRunUnlessHeld(Connection &conn, const UpgradeContext &context)
{
    try {
        decideFirstRun(conn, context);
    } catch (const DbError &e) {
        if (!isBusy(e))
            throw;
    }
}

// What an upgrade stopped by a full disk tells: the room to make and the version the file holds.
// That version is read from the file once the failed write's transaction is gone (a step whose
// commit failed after its journal went is in the file all the same); where the file cannot be
// read now, the last step this open saw committed names it.
UpgradeError upgradeStoppedByFullDisk(Connection &conn, int fromVersion, int committed)
{
    int now = committed;
    qint64 room = QFileInfo(conn.path()).size();
    try {
        if (conn.inTransaction())
            conn.exec(QStringLiteral("ROLLBACK"));
        now = fileVersion(conn);
        room = upgradeRoom(conn);
    } catch (const DbError &) {
    }
    const QString folder = QFileInfo(conn.path()).absolutePath();
    return UpgradeError(UpgradeError::Cause::DiskFull,
                        platform::files::roomNeededText(QStringLiteral("데이터 파일을 새 버전으로 바꾸지 못했습니다"),
                                                        QStringLiteral("데이터 파일이"), folder, room)
                            + QLatin1Char(' ') + upgradeStoppedText(fromVersion, now));
}

void upgradeSteps(Connection &conn, int fromVersion, const UpgradeContext &context, int &committed);

// The upgrade's failures whose cause is the file's own side, named for what they are, wherever in
// the upgrade they come: a step's own writes, its version, its commit, or the decision of the
// first-run administrator that ends it.
void upgradeNamingItsCause(Connection &conn, int fromVersion, const UpgradeContext &context)
{
    int committed = fromVersion;
    try {
        upgradeSteps(conn, fromVersion, context, committed);
        decideFirstRunUnlessHeld(conn, context);
    } catch (const DbError &e) {
        if (e.isDiskFull())
            throw upgradeStoppedByFullDisk(conn, fromVersion, committed);
        // The file is older than the program and held past the time-out: another PC of this
        // build is bringing it up.
        if (isBusy(e))
            throw anotherUpgrading();
        throw;
    }
}

} // namespace

void createSchema(Connection &conn)
{
    Transaction tx(conn);
    for (const Table &t : schemaTables()) {
        conn.execScript(createTableSql(t));
        forEachIndex(t, [&](const Index &index, bool unique) {
            if (index.inVersion(kSchemaVersion))
                conn.execScript(createIndexSql(t, index, unique));
        });
    }
    insertShippedRows(conn);
    createServerKeepTriggers(conn);
    giveIdentity(conn, {});
    setFileVersion(conn, schemaVersion());
    tx.commit();
}

namespace {

// The steps after fromVersion; committed follows the version the file has reached.
void upgradeSteps(Connection &conn, int fromVersion, const UpgradeContext &context, int &committed)
{
    const SchemaWork work(conn, SchemaWork::Kind::Upgrade);
    for (const UpgradeStep &step : kUpgradeSteps) {
        if (step.version <= fromVersion)
            continue;
        Transaction tx(conn);
        // Read again under the write lock: another PC opening the same file may have done it.
        const int version = fileVersion(conn);
        if (version >= step.version) {
            committed = step.version;
            continue;
        }
        // The schema as the file's version declares it: an object it does not declare would act
        // inside the step's own writes (another PC may have changed it since the last step).
        putBackSchema(conn);
        if (step.before)
            step.before(conn, context);
        applyDeclaredStep(conn, schemaTables(), step.version);
        if (step.after)
            step.after(conn, context);
        setFileVersion(conn, step.version);
        tx.commit();
        committed = step.version;
    }
}

} // namespace

void upgradeSchema(Connection &conn, int fromVersion, const UpgradeContext &context)
{
    int committed = fromVersion;
    upgradeSteps(conn, fromVersion, context, committed);
}

void openDatabase(Connection &conn, const QString &path, int busyTimeoutSeconds, Connection::Place place,
                  const UpgradeContext &context)
{
    try {
        conn.open(path, busyTimeoutSeconds, true, place);
        if (const int version = fileVersion(conn); version > schemaVersion())
            throw NewerSchemaError(version, schemaVersion());
        // The schema before anything reads or writes the rows: read once without a lock, as nearly
        // every open finds it as declared; where it is not, put back (or refused) under the write
        // lock. From now on every write transaction of conn checks it again once another
        // connection changed it.
        const qint64 checked = declaredSchemaCookie(conn);
        conn.setSchemaCheck(checked, putBackSchema);
        if (checked < 0) {
            Transaction tx(conn);
            tx.commit();
        }
        const int version = fileVersion(conn);
        const int tables = conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt();
        if (version == 0 && tables == 0)
            createSchema(conn);
        else if (version < schemaVersion())
            upgradeNamingItsCause(conn, version, context);
        else
            decideFirstRunUnlessHeld(conn, context);
    } catch (const DbError &e) {
        conn.close();
        if (!isBusy(e))
            throw;
        // Held past the time-out, even before its version could be read: another PC's upgrade or
        // repair of the schema may hold the file whole while it writes, and says so in the side
        // file; otherwise another PC or program works on it. Told as such, never as a server out
        // of reach. A refusal in the layer's own words (a share's file kept in the write-ahead log
        // by another program) keeps them.
        const ShareFile side(path);
        if (side.othersUpgrading())
            throw anotherUpgrading();
        if (side.othersRepairing())
            throw DbError(e.code(), e.extendedCode(),
                          (side.repairOnThisPc() ? QStringLiteral("이 PC의 다른 프로그램에서")
                                                 : QStringLiteral("다른 PC에서"))
                              + QStringLiteral(" 데이터 파일의 구조를 되돌리고 있습니다. 잠시 기다린 후 프로그램을 "
                                               "다시 실행 하십시오."));
        if (e.message() == lockedText())
            throw DbError(e.code(), e.extendedCode(),
                          QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 열지 못했습니다. 데이터 파일은 "
                                         "그대로 있습니다. 잠시 기다린 후 프로그램을 다시 실행 하십시오."));
        throw;
    } catch (...) {
        conn.close();
        throw;
    }
}

} // namespace platform::db
