#include "platform/db/schema.h"

#include <QStringList>

#include <iterator>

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

QString createTableSql(const Table &table)
{
    QStringList parts;
    for (const Column &c : table.columns) {
        QString def = QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(typeName(c.type));
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        if (c.defaultValue)
            def += QStringLiteral(" DEFAULT ") + QString::fromUtf8(c.defaultValue);
        parts << def;
    }
    if (!table.primaryKey.empty()) {
        QStringList keys;
        for (const char *k : table.primaryKey)
            keys << QLatin1String(k);
        parts << QStringLiteral("PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE ") + QLatin1String(table.name) + QStringLiteral(" (\n  ") +
           parts.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
}

namespace {

QString joinColumns(const std::vector<const char *> &columns)
{
    QStringList cols;
    for (const char *c : columns)
        cols << QLatin1String(c);
    return cols.join(QStringLiteral(", "));
}

void createIndex(Connection &conn, const Table &t, const Index &index, bool unique)
{
    conn.execScript(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(t, index, unique),
                             QLatin1String(t.name), joinColumns(index.columns)));
}

// The declared indexes of a table that wanted(index) selects; one the file has already is kept.
template <class Wanted>
void createIndexes(Connection &conn, const Table &t, Wanted wanted)
{
    for (const Index &index : t.indexes) {
        if (wanted(index))
            createIndex(conn, t, index, false);
    }
    for (const Index &index : t.uniqueIndexes) {
        if (wanted(index))
            createIndex(conn, t, index, true);
    }
}

// What the declaration says came with version: its new tables with their indexes, and its new
// indexes of older tables.
void createAddedIn(Connection &conn, int version)
{
    for (const Table &t : schemaTables()) {
        if (t.sinceVersion == version) {
            conn.execScript(createTableSql(t));
            createIndexes(conn, t, [&](const Index &i) { return i.sinceVersion <= version; });
        } else if (t.sinceVersion < version) {
            createIndexes(conn, t, [&](const Index &i) { return i.sinceVersion == version; });
        }
    }
}

// Versions 1 to 3 named an index by its place in its table's list ("ix_TEHistory_4"), so a
// changed list would have left an old index under a name the file then seemed to have.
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

// 2: one attendance row per employee and work date, kept by a unique index.
void addDayRowKey(Connection &conn) { createAddedIn(conn, 2); }

// 3: the latest outing, an employee's latest day row and the shift in force read in index order.
void addLookupIndexes(Connection &conn) { createAddedIn(conn, 3); }

// 4: every index under its name by columns, without the ones the wider indexes of version 3 made
// redundant (TEAttend and TESalDuty on attid, moddate; TETimeSet on code, timecode) and with the
// history queue in key order without isview, which moved every punch's entry when it was marked.
// Unprocessed repeats that earlier programs stored are marked, so processing counts each punch
// once; processed rows stay as they are.
void nameIndexesByColumns(Connection &conn)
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
    createAddedIn(conn, 4);
    for (const Table &t : schemaTables()) {
        if (t.sinceVersion < 4)
            createIndexes(conn, t, [](const Index &i) { return i.sinceVersion < 4; });
    }
    // The same punch as the download tells it: terminal, person, date, time and key; looked for
    // among the person's rows of the day (a busy minute may hold hundreds of people's punches).
    conn.exec(QStringLiteral("UPDATE TEHistory SET attoption = ?1, etc = ?2, isview = 1 WHERE isview = 0 AND EXISTS ("
                             "SELECT 1 FROM TEHistory e WHERE e.empid = TEHistory.empid "
                             "AND e.hisdate = TEHistory.hisdate AND +e.histime = TEHistory.histime "
                             "AND e.funckey = TEHistory.funckey AND e.hardno = TEHistory.hardno "
                             "AND e.num < TEHistory.num)"),
              {kRepeatedHistoryRow, kRepeatedHistoryText});
}

struct UpgradeStep {
    int version;
    void (*run)(Connection &);
};

// One step per version after the first; the last is schemaVersion().
constexpr UpgradeStep kUpgradeSteps[] = {
    {2, addDayRowKey},
    {3, addLookupIndexes},
    {4, nameIndexesByColumns},
};

int fileVersion(Connection &conn) { return conn.scalar(QStringLiteral("PRAGMA user_version")).toInt(); }

void setFileVersion(Connection &conn, int version)
{
    conn.execScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace

QString indexName(const Table &table, const Index &index, bool unique)
{
    QString name = (unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + QLatin1String(table.name);
    for (const char *column : index.columns)
        name += QLatin1Char('_') + QString::fromLatin1(column).replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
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

void createSchema(Connection &conn)
{
    Transaction tx(conn);
    for (const Table &t : schemaTables()) {
        conn.execScript(createTableSql(t));
        createIndexes(conn, t, [](const Index &) { return true; });
    }
    insertShippedRows(conn);
    setFileVersion(conn, schemaVersion());
    tx.commit();
}

void upgradeSchema(Connection &conn, int fromVersion)
{
    static_assert(std::size(kUpgradeSteps) > 0);
    Q_ASSERT(kUpgradeSteps[std::size(kUpgradeSteps) - 1].version == schemaVersion());
    for (const UpgradeStep &step : kUpgradeSteps) {
        if (step.version <= fromVersion)
            continue;
        Transaction tx(conn);
        // Read again under the write lock: another PC opening the same file may have done it.
        if (fileVersion(conn) >= step.version)
            continue;
        step.run(conn);
        setFileVersion(conn, step.version);
        tx.commit();
    }
}

void openDatabase(Connection &conn, const QString &path, int busyTimeoutSeconds, Connection::Place place)
{
    conn.open(path, busyTimeoutSeconds, true, place);
    try {
        const int version = fileVersion(conn);
        if (version > schemaVersion())
            throw NewerSchemaError(version, schemaVersion());
        const int tables = conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt();
        if (version == 0 && tables == 0)
            createSchema(conn);
        else if (version < schemaVersion())
            upgradeSchema(conn, version);
    } catch (...) {
        conn.close();
        throw;
    }
}

} // namespace platform::db
