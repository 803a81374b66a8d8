/*
 * Takes a database back to an earlier schema version in place, in one transaction committed at the
 * very end. Triggers and indexes go first; then each declared table is dropped, rebuilt or left as
 * it stands, and gets that version's indexes. The file's real columns, not its version number,
 * decide on a rebuild.
 */
#include "platform/testing/oldschema.h"

#include <QStringList>

namespace platform::testing {

using namespace platform::db;

namespace {

// The names of the columns a table of the file has, in order.
QStringList fileColumns(Connection &conn, const QString &table)
{
    QStringList names;
    for (const auto &row : conn.rows(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {table}))
        names << row.text(QStringLiteral("name"));
    return names;
}

// The table as that version had it, with its rows' values of the columns it had that the file
// has now (a column dropped since takes its default).
void rebuildAsVersion(Connection &conn, const Table &t, int version)
{
    const QString name = QLatin1String(t.name);
    const QString newer = QStringLiteral("newer_") + name;
    const QStringList now = fileColumns(conn, name);
    QStringList columns;
    // With a, b, c in that version and a, c, d in the file, a and c are copied, b takes its
    // default and d is lost.
    for (const Column &c : t.columns) {
        if (columnInVersion(t, c, version) && now.contains(QLatin1String(c.name), Qt::CaseInsensitive))
            columns << QLatin1String(c.name);
    }
    // Frees the name for the old form while the rows stay readable for the copy.
    conn.execScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name, newer));
    conn.execScript(createTableSql(t, version));
    conn.execScript(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                        .arg(name, columns.join(QStringLiteral(", ")), newer));
    conn.execScript(QStringLiteral("DROP TABLE ") + newer);
}

} // namespace

void makeOldVersion(Connection &conn, int version, const std::vector<Table> &tables)
{
    Transaction tx(conn);
    if (version < platform::db::kServerKeepTriggersSince)
        for (const char *trigger : platform::db::kServerKeepTriggers)
            conn.execScript(QStringLiteral("drop trigger if exists ") + QLatin1String(trigger));
    // Indexes SQLite makes for constraints have null sql and cannot be dropped. The others go
    // first because an index name is unique in the whole file and would clash below.
    for (const auto &index : conn.rows(QStringLiteral("select name from sqlite_master where type = 'index' "
                                                      "and sql is not null")))
        conn.execScript(QStringLiteral("drop index ") + index.text(QStringLiteral("name")));
    for (const Table &t : tables) {
        if (t.sinceVersion > version) {
            conn.execScript(QStringLiteral("drop table if exists ") + QLatin1String(t.name));
            continue;
        }
        QStringList columns;
        for (const Column &c : t.columns) {
            if (columnInVersion(t, c, version))
                columns << QLatin1String(c.name);
        }
        // Order and case count here: the same columns in another order also mean a rebuild.
        if (columns != fileColumns(conn, QLatin1String(t.name)))
            rebuildAsVersion(conn, t, version);
        for (bool unique : {false, true}) {
            for (const Index &index : unique ? t.uniqueIndexes : t.indexes) {
                if (index.inVersion(version))
                    conn.execScript(createIndexSql(t, index, unique, version));
            }
        }
    }
    // Part of the transaction, so the number and the tables change together.
    conn.execScript(QStringLiteral("pragma user_version = %1").arg(version));
    tx.commit();
}

} // namespace platform::testing
