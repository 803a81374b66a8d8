#include "platform/db/schema.h"

#include <QStringList>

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

// The declared indexes of a table; with ifMissing an index the file has already is kept.
void createIndexes(Connection &conn, const Table &t, bool ifMissing)
{
    const QString create = ifMissing ? QStringLiteral("CREATE %1INDEX IF NOT EXISTS ") : QStringLiteral("CREATE %1INDEX ");
    int n = 0;
    for (const auto &index : t.indexes) {
        conn.execScript(create.arg(QString()) + QStringLiteral("ix_%1_%2 ON %1 (%3)")
                                                    .arg(QLatin1String(t.name))
                                                    .arg(++n)
                                                    .arg(joinColumns(index)));
    }
    n = 0;
    for (const auto &index : t.uniqueIndexes) {
        conn.execScript(create.arg(QStringLiteral("UNIQUE ")) + QStringLiteral("ux_%1_%2 ON %1 (%3)")
                                                                   .arg(QLatin1String(t.name))
                                                                   .arg(++n)
                                                                   .arg(joinColumns(index)));
    }
}

} // namespace

void createSchema(Connection &conn)
{
    Transaction tx(conn);
    for (const Table &t : schemaTables()) {
        conn.execScript(createTableSql(t));
        createIndexes(conn, t, false);
    }
    insertShippedRows(conn);
    conn.execScript(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion()));
    tx.commit();
}

void upgradeSchema(Connection &conn, int fromVersion)
{
    Transaction tx(conn);
    // Version 2: one attendance row per employee and work date, kept by a unique index.
    // Version 3: indexes that deliver the history queue and the latest outing in order.
    if (fromVersion < 3) {
        for (const Table &t : schemaTables())
            createIndexes(conn, t, true);
    }
    conn.execScript(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion()));
    tx.commit();
}

void openDatabase(Connection &conn, const QString &path, int busyTimeoutSeconds, Connection::Place place)
{
    conn.open(path, busyTimeoutSeconds, true, place);
    try {
        const int version = conn.scalar(QStringLiteral("PRAGMA user_version")).toInt();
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
