// The system's schema as data: every table declared once, from which the CREATE statements
// and the schema checks in the tests are made.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform::db {

enum class ColumnType { Text, Integer, Real, Blob };

// The schema version that a new file gets; PRAGMA user_version records it. Every table, column
// and index of the declaration says the version it came in, and the upgrade has a step for each
// version up to this one (checked where the steps are listed).
inline constexpr int kSchemaVersion = 8;
constexpr int schemaVersion() { return kSchemaVersion; }

// A column as a table lists it, without the versions of its life: those are given where the
// column is declared (Column, columnsSince).
struct ColumnShape {
    const char *name;
    ColumnType type;
    const char *defaultValue = nullptr;   // SQL literal ("''", "0", "'9999-12-31'") or nullptr
    bool notNull = false;
};

// A column with the version whose file first has it and, once a later version's step drops it,
// that version. The first has no default: a column appended to a table says the version that adds
// it, never taking its table's first version by omission. A column added after its table's own
// version is appended by its version's step (ALTER TABLE ... ADD COLUMN): it is listed after the
// columns of earlier versions, is no key and has a constant default (or none), as the engine
// requires of an added column. A column that a step drops stays declared, so that a file of any
// earlier version can be made from the declaration; no index may still hold it then.
struct Column : ColumnShape {
    Column(int sinceVersion, const ColumnShape &shape, int untilVersion = 0)
        : ColumnShape(shape), sinceVersion(sinceVersion), untilVersion(untilVersion)
    {
    }
    int sinceVersion;       // the version whose step adds it, or its table's version
    int untilVersion;       // the version whose step drops it; 0 while it is kept
};

// The columns a table came with, or a later version added, all of that version.
std::vector<Column> columnsSince(int version, std::initializer_list<ColumnShape> shapes);
std::vector<Column> columnsSince(int version, const std::vector<ColumnShape> &shapes);

// An index, named from its table and columns (indexName): an index whose columns change gets
// a new name, so a file's old index is never taken for the new one. An index that a later
// version found redundant stays declared, with the version whose step dropped it, so that a
// file of any earlier version can be made from the declaration.
struct Index {
    Index(std::initializer_list<const char *> columns, int sinceVersion = 1, int untilVersion = 0)
        : columns(columns), sinceVersion(sinceVersion), untilVersion(untilVersion)
    {
    }
    // Whether a file of that version has the index.
    bool inVersion(int version) const
    {
        return sinceVersion <= version && (untilVersion == 0 || version < untilVersion);
    }
    std::vector<const char *> columns;   // a column may carry its order: "moddate desc"
    int sinceVersion = 1;                // the schema version whose upgrade step creates it
    int untilVersion = 0;                // the version whose step drops it; 0 while it is kept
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

// Whether a file of that version has the column: its table and the column came, and no step has
// dropped the column.
bool columnInVersion(const Table &table, const Column &column, int version);

// "ix_<table>_<columns>", "ux_" for a unique index: ix_TEHistory_btype_hisdate_histime,
// ix_TEAttend_attid_moddate_desc.
QString indexName(const Table &table, const Index &index, bool unique);
// The name a file of that version gives the index (one of table's lists): before version 4 an
// index was named by its place among its table's indexes of its kind ("ix_TEHistory_4").
QString indexNameIn(const Table &table, const Index &index, bool unique, int version);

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

// An upgrade that could not finish for a cause on the file's own side: its disk has not the room
// the upgrade needs, or another PC holds the file while it brings it to the new version. The file
// is kept at the version before the step that stopped; the message says whether that is the
// version it had (steps before it may have been made). what() is the message for the user; no server setting
// would help.
class UpgradeError : public std::runtime_error {
public:
    enum class Cause { DiskFull, AnotherUpgrading };
    UpgradeError(Cause cause, const QString &message);
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// The result that the version-4 step gives an unprocessed history row repeating an earlier
// row's terminal, person, date, time and key: an earlier program stored a re-download's
// repeats, and processing must count each punch once. Not a success for the attendance lists
// (last digit not 1) nor a meal for the meal lists (90 or above).
constexpr int kRepeatedHistoryRow = 92;
inline const QString kRepeatedHistoryText = QStringLiteral("중복기록");

// From version 6 an administrator row that an import made awaits a password: its password column
// holds kAwaitingPasswordCode, the mark the programs give a row an import adds, which no login
// opens (the scramble of a fixed text; the programs' scrambler lies above this layer, and a test
// holds the two to it). The version-7 step brings the rows an earlier build's import made under
// that rule, whatever password they came with.
inline const QString kAwaitingPasswordCode = QChar(0x1F) + QStringLiteral(":7=8");
// The kind of the TAdminNotice row that the version-7 step leaves when it took logins away: its
// count is how many current rows lost theirs and still wait.
inline const QString kAwaitingPasswordNotice = QStringLiteral("awaitingPassword");

// The kind of the TAdminNotice row that says the version-7 step could not tell the first run's row
// among the rows that may be an earlier import's (firstRunCandidateSql): none of them was marked,
// and none logs in with its stored password until a PC whose settings name one of them decides
// (decideFirstRun), at its next open of the file.
inline const QString kFirstRunUndecidedNotice = QStringLiteral("firstRunUndecided");
// The condition, over TMaster's columns, of a row that may be the first run's or an earlier build's
// import's: its own number as regid, not marked as the first run's and not awaiting a password.
QString firstRunCandidateSql();
// Whether the file waits for the first run's row to be told (kFirstRunUndecidedNotice) and empId's
// row is one of the rows it may be: None when not; Waits when it is; Alone when, besides, the row
// holds all rights on today ("yyyy-mm-dd") and no all-rights row outside the candidates can log in
// then (so that nobody could give passwords: the row's own opens only the choice of a new one).
// Throws DbError.
enum class FirstRunWait { None, Waits, Alone };
FirstRunWait firstRunWaitFor(Connection &conn, const QString &empId, const QString &today);

// What an upgrade is told that the file itself may not hold.
// The version from which the file keeps, by itself, every change of an administrator row's
// password, level, dates or state for the Portico server (triggers on TMaster writing TServerCarry
// in the change's own statement): no road of any program can change those without the keep.
inline constexpr int kServerKeepTriggersSince = 8;
// The names of those triggers.
inline constexpr const char *kServerKeepTriggers[] = {"TMaster_keep_insert", "TMaster_keep_update",
                                                       "TMaster_keep_delete"};
// The columns of an administrator row (TMaster) that the Portico server hears of: his number, his
// password, level, dates and state. Declared once, for both sides of the rule: the keep triggers
// are made from it (a write of any of them keeps the number, and a changed number keeps the old
// one too), and what Horadesk gives the server of a number is read through serverHeardRowSql
// alone, which selects these columns and no other. A column added here is kept without a second
// edit; a column the server's rule reads without it here cannot be read.
inline constexpr const char *kServerHeardColumns[] = {"empid", "empcd", "admin", "insdate", "enddate", "isview"};
// SELECT of kServerHeardColumns of the TMaster row of the number ?1.
QString serverHeardRowSql();
// The CREATE TRIGGER statements of kServerKeepTriggers, in that order, as this build makes them
// and as sqlite_master keeps their text.
std::vector<QString> serverKeepTriggerSql();
// The triggers a file of version holds as this build makes them, by name: the keep triggers from
// kServerKeepTriggersSince on, none before.
std::vector<std::pair<QString, QString>> declaredTriggers(int version);

// A file whose schema differs from what this build declares for its version in a way that cannot
// be put back without losing rows: what() names each difference (differences()). Nothing
// of the put-back was written, and nothing is written into the file while it stays so.
class SchemaRefused : public DbError {
public:
    SchemaRefused(const QString &path, const QStringList &differences);
    const QStringList &differences() const { return m_differences; }

private:
    QStringList m_differences;
};

// What differs between the schema of conn's file and what this build declares for the file's
// version (PRAGMA user_version), one line each, naming the object and what is wrong with it; empty
// when the file holds exactly the declared tables (with their columns, types, defaults, keys and
// constraints, compared as the stored CREATE statement says them), indexes and triggers, no view,
// and no other object but the engine's own. A file without a version that holds tables (one
// rebuilt from a dump of its statements and rows, which keeps no version) lacks its version: the
// line names the version whose whole schema it holds, or says it holds none, followed by where it
// differs from the nearest one. Throws DbError.
QStringList schemaDifferences(Connection &conn);

namespace detail {
// Of the versions 1 to schemaVersion() whose declared schema a file without a version holds
// (holds), the earliest, 0 for none: where two versions declared the same schema, the steps after
// the earlier are each safe to redo, while a step passed over would leave undone what it does to
// the rows.
int earliestVersionHolding(const std::function<bool(int version)> &holds);
} // namespace detail

// The schema cookie of conn's file when its schema is as declared for its version, read in the same
// statement as the schema; -1 when it is not. Throws DbError.
qint64 declaredSchemaCookie(Connection &conn);

struct UpgradeContext {
    // The number of the administrator whom this PC's first run made (its settings keep it): his
    // row is no import's, whatever password he chose. Empty when this PC's settings do not say.
    // The step of 7 takes it only when it names a candidate row (firstRunCandidateSql); otherwise
    // it leaves the decision to a PC that can tell.
    QString firstRunAdministrator;
};

// When the file waits for its first run's row and context names one of the candidate rows: the
// decision the version-7 step would have made, in one transaction taken under the write lock
// (another PC may have made it meanwhile). openDatabase calls it at every open. Throws DbError.
void decideFirstRun(Connection &conn, const UpgradeContext &context);
// Tests of PCs that decide at once: called once, by the next decideFirstRun that has read that the
// file waits, before it takes the write lock, so that another PC can decide in between.
void pauseBeforeFirstRunLock(std::function<void()> pause);

// The database's identity (TDbIdentity), empty for a file before version 8. Throws DbError.
QString databaseIdentity(Connection &conn);
// The identity of the database file at path, read without changing it: empty when the file has
// none (a file before version 8, or one that is no database); nothing when it could not be read
// now (busy, an I/O failure). Throws nothing.
std::optional<QString> databaseIdentityAt(const QString &path);

// Every table of the system.
const std::vector<Table> &schemaTables();
const Table *findTable(const QString &name);

// CREATE TABLE text of one table, with the columns a file of that version has.
QString createTableSql(const Table &table, int version = kSchemaVersion);
// CREATE INDEX text of one of table's indexes, under its name in that version.
QString createIndexSql(const Table &table, const Index &index, bool unique, int version = kSchemaVersion);

// Opens the database file. Before anything reads or writes its rows, its schema is compared with
// what this build declares for its version (one read of sqlite_master) and put back where it
// differs (putBackSchema), which from then on is checked again whenever another connection changed
// the schema, before each write transaction of conn. Then, when the file is new (user_version 0 and
// no tables) every table and the shipped rows are created in one transaction; when it is older it
// is brought up (upgradeSchema, told context); the first run's decision waiting in the file is made
// where context can (decideFirstRun). A file newer than the program is closed unwritten by
// NewerSchemaError, one whose schema cannot be put back by SchemaRefused; an upgrade that
// stops on a full disk, or on the file held past the busy time-out by another PC, throws
// UpgradeError, as does a file held past the time-out at open while the side file says another PC
// upgrades it. Held past the time-out otherwise, it throws a DbError (busy) saying that another PC
// repairs its schema (the side file says so) or that another PC or program is using the file; a
// repair without the room it needs, a DbError that isDiskFull() naming the room. Throws DbError
// otherwise.
void openDatabase(Connection &conn, const QString &path, int busyTimeoutSeconds,
                  Connection::Place place = Connection::Place::Local, const UpgradeContext &context = {});

// What a full disk's message says of the file's version: that it is as it was (nowVersion the
// version the upgrade began from), or the version the steps made before the stop brought it to.
QString upgradeStoppedText(int fromVersion, int nowVersion);

// The room the rest of the upgrade of conn's file may need beside it, in whole megabytes rounded
// up (at least one): what a disk that stopped the upgrade is told to make (roomNeededText).
qint64 upgradeRoomMb(Connection &conn);

// Brings a file of an older schema version up to schemaVersion() by the step of each later
// version in turn, each in a transaction of its own that also sets user_version: a step cut
// short leaves the file at the version before it, and the next open does it again. A step that
// another PC did meanwhile is passed over. The side file says meanwhile that an upgrade is under
// way (ShareFile::setUpgrading). context is what the steps are told beside the file.
void upgradeSchema(Connection &conn, int fromVersion, const UpgradeContext &context = {});

// What the declaration gives the step of version: the tables of that version with their columns
// and indexes, the columns it adds to older tables, the indexes it drops or renames, the columns
// it drops, the indexes it adds. What the file has already is left as it is. Runs inside the caller's transaction.
// tables is the declaration (schemaTables(), or a test's own). Throws DbError.
void applyDeclaredStep(Connection &conn, const std::vector<Table> &tables, int version);

// Creates every table and the shipped rows (the caller's file must be empty).
void createSchema(Connection &conn);

// The rows that ship with a new database: code groups, codes, postal codes.
void insertShippedRows(Connection &conn);

} // namespace platform::db
