// The system's schema as data: every table declared once, from which the CREATE statements
// and the schema checks in the tests are made.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <vector>

namespace platform::db {

enum class ColumnType { Text, Integer, Real, Blob };

struct Column {
    const char *name;
    ColumnType type;
    const char *defaultValue = nullptr;   // SQL literal ("''", "0", "'9999-12-31'") or nullptr
    bool notNull = false;
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> primaryKey;   // empty: the table has SQLite's rowid only
    int sinceVersion = 1;
    std::vector<std::vector<const char *>> indexes = {};
    // Natural keys of tables whose row key is a row number: a second row with the same
    // values fails instead of leaving two rows that the screens cannot tell apart.
    std::vector<std::vector<const char *>> uniqueIndexes = {};
};

// The schema version that a new file gets; PRAGMA user_version records it.
int schemaVersion();

// Every table of the system.
const std::vector<Table> &schemaTables();
const Table *findTable(const QString &name);

// CREATE TABLE text of one table.
QString createTableSql(const Table &table);

// Opens the database file; when it is new (user_version 0 and no tables) creates every table
// and the shipped rows in one transaction. Throws DbError.
void openDatabase(Connection &conn, const QString &path, int busyTimeoutSeconds,
                  Connection::Place place = Connection::Place::Local);

// Brings a file of an older schema version up to schemaVersion() in one transaction.
void upgradeSchema(Connection &conn, int fromVersion);

// Creates every table and the shipped rows (the caller's file must be empty).
void createSchema(Connection &conn);

// The rows that ship with a new database: code groups, codes, postal codes.
void insertShippedRows(Connection &conn);

} // namespace platform::db
