// The system's schema as data: every table declared once, from which the CREATE statements
// and the schema checks in the tests are made.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace platform::db {

enum class ColumnType { Text, Integer, Real, Blob };

struct Column {
    const char *name;
    ColumnType type;
    const char *defaultValue = nullptr;   // SQL literal ("''", "0", "'9999-12-31'") or nullptr
    bool notNull = false;
};

// An index, named from its table and columns (indexName): an index whose columns change gets
// a new name, so a file's old index is never taken for the new one.
struct Index {
    Index(std::initializer_list<const char *> columns, int sinceVersion = 1)
        : columns(columns), sinceVersion(sinceVersion)
    {
    }
    std::vector<const char *> columns;   // a column may carry its order: "moddate desc"
    int sinceVersion = 1;                // the schema version whose upgrade step creates it
};

struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> primaryKey;   // empty: the table has SQLite's rowid only
    int sinceVersion = 1;                   // the upgrade step of this version creates it
    std::vector<Index> indexes = {};
    // Natural keys of tables whose row key is a row number: a second row with the same
    // values fails instead of leaving two rows that the screens cannot tell apart.
    std::vector<Index> uniqueIndexes = {};
};

// "ix_<table>_<columns>", "ux_" for a unique index: ix_TEHistory_btype_hisdate_histime,
// ix_TEAttend_attid_moddate_desc.
QString indexName(const Table &table, const Index &index, bool unique);

// A file whose schema version is newer than schemaVersion(): a later program made it, and this
// one would write it without knowing its rules. what() is the message for the user.
class NewerSchemaError : public std::runtime_error {
public:
    NewerSchemaError(int fileVersion, int programVersion);
    int fileVersion() const { return m_file; }
    int programVersion() const { return m_program; }

private:
    int m_file;
    int m_program;
};

// The result that the version-4 step gives an unprocessed history row repeating an earlier
// row's terminal, person, date, time and key: an earlier program stored a re-download's
// repeats, and processing must count each punch once. Not a success for the attendance lists
// (last digit not 1) nor a meal for the meal lists (90 or above).
constexpr int kRepeatedHistoryRow = 92;
inline const QString kRepeatedHistoryText = QStringLiteral("중복기록");

// The schema version that a new file gets; PRAGMA user_version records it.
int schemaVersion();

// Every table of the system.
const std::vector<Table> &schemaTables();
const Table *findTable(const QString &name);

// CREATE TABLE text of one table.
QString createTableSql(const Table &table);

// Opens the database file; when it is new (user_version 0 and no tables) creates every table
// and the shipped rows in one transaction, when it is older brings it up (upgradeSchema). A file
// newer than the program is closed unwritten by NewerSchemaError. Throws DbError.
void openDatabase(Connection &conn, const QString &path, int busyTimeoutSeconds,
                  Connection::Place place = Connection::Place::Local);

// Brings a file of an older schema version up to schemaVersion() by the step of each later
// version in turn, each in a transaction of its own that also sets user_version: a step cut
// short leaves the file at the version before it, and the next open does it again. A step that
// another PC did meanwhile is passed over.
void upgradeSchema(Connection &conn, int fromVersion);

// Creates every table and the shipped rows (the caller's file must be empty).
void createSchema(Connection &conn);

// The rows that ship with a new database: code groups, codes, postal codes.
void insertShippedRows(Connection &conn);

} // namespace platform::db
