// The database layer: one SQLite connection, bound statements, rows, transactions, one error type.
#pragma once

#include "platform/db/schemacheck.h"

#include <QString>
#include <QVariant>
#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

// Every failure of the engine, with its code and message. kind() sorts it for the error box.
class DbError : public std::runtime_error {
public:
    enum class Kind { Network, Server, General, Held };

    DbError(int code, int extendedCode, const QString &message);

    int code() const { return m_code; }
    int extendedCode() const { return m_extended; }
    QString message() const { return m_message; }
    // Network: lost file, I/O failure, cannot open, a full disk (which ends a change as a lost
    // file does, and says what it is: isDiskFull()), a file replaced under a write (isReplaced()).
    // Server: refused access, not a database. Held: the file held by another PC or program past
    // the connection's wait (isHeld()); the connection itself is sound and stays open.
    // General: everything else.
    Kind kind() const;
    // Another connection (another PC, another program) held the file past this one's wait: what
    // the statement was to do is not done, what was committed before stays.
    bool isHeld() const;
    // The disk (or the file's room on it) is full; the message is then diskFullText() of the file.
    bool isDiskFull() const;
    // A constraint refused the row (unique key, not null, check, a trigger's refusal): a
    // per-row outcome a caller may report and go on from. Every other error ends the change.
    bool isRefusal() const;
    // A second row for a unique key: a refusal the caller may turn into its own message.
    bool isUniqueViolation() const;
    // A write refused because the file or its folder is read-only (a server-class failure); the
    // message is then readOnlyText() of the file.
    bool isReadOnly() const;
    // A write refused because the file at the connection's path is no longer the file its
    // transaction began in (copied over in place or moved over the name): nothing of it was written.
    // Outside a run it is the network class (the connection is reopened on the file now at the
    // name), and the message is replacedFileText() of the file.
    bool isReplaced() const;

private:
    int m_code;
    int m_extended;
    QString m_message;
};

// A long run stopped for its file's sake: a restore holds the file, the file was replaced under
// the run, or the run cannot be seen by a restore. The message (general class) says what to do;
// the run keeps what it committed.
class RunStopped : public DbError {
public:
    // A restore (running elsewhere, or the file replaced under the run), or the side file that
    // lets a restore see the run cannot be opened.
    enum class Cause { Restore, SideFile };
    explicit RunStopped(const QString &reason, Cause cause = Cause::Restore);
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

// What a run stopped because its file was replaced under it says (a restore, a copy): what it
// wrote went with the file that was replaced, so none of it is in the file now, and the whole
// selection must be run again. The one text of that stop, wherever a window tells it.
QString restoredRunText();

// "데이터 파일에 쓸 수 없습니다(읽기 전용): <path>", what a write refused by a read-only database
// file or folder says wherever it is shown.
QString readOnlyText(const QString &path);
// "디스크 공간이 부족하여 데이터 파일에 쓸 수 없습니다: <path>", what a write that found the disk
// full says wherever it is shown.
QString diskFullText(const QString &path);
// "데이터베이스가 다른 사용자에 의해 잠겨 있습니다", what a statement says that waited past the busy
// time-out for a lock another connection holds.
QString lockedText();
// What a person is told of such a statement (personText() of it): the file is in use by another
// PC or program, the work that waited is not done while what was saved before stays, and to try
// again once the other is done. Never told as a network failure.
QString heldText();
// "저장하는 중에 데이터 파일이 다른 파일로 바뀌어 아무것도 저장하지 않았습니다: <path> ...", what a
// write refused because the file at its name was replaced meanwhile says outside a run.
QString replacedFileText(const QString &path);
// "저장하는 중에 데이터 파일이 다른 파일로 바뀌어(복사되거나 옮겨져) 저장한 내용이 없어졌을 수 있습니다:
// <path> ...", what a write says outside a run when the look after its commit's writes found the
// file at its name replaced while they were made: the engine committed, but not (or not only) into
// the file now at the name, which is remembered as suspect.
QString replacedInCommitText(const QString &path);
// What an engine result code (with its extended code when known) means, in Korean words.
QString resultText(int code, int extendedCode = 0);
// The error in words a person can read: the layer's own message when it wrote one (a full disk,
// a read-only file, a stopped run; these start in Korean), else resultText() of its codes. The
// engine's own words are English and name nothing a person knows.
QString personText(const DbError &error);

// Where a write transaction reaches the working file: a seam for tests (Connection::setWriteSeam).
// BeforeWriteLock: as the engine, holding its shared lock, asks for the write lock.
enum class WriteStep { BeforeWrite, AfterWrite, BeforeSync, AfterSync, BeforeWriteLock };

class Connection;
class Conditions;
class ShareFile;
class RunMark;

namespace detail {
struct StatementCache;
class CommitGuard;
// What a statement does, by its first keyword: changes rows, changes the schema, or something else
// (a read, a pragma, a vacuum, transaction control). Told once as the statement is prepared.
enum class StatementKind : unsigned char { Other, ChangesRows, ChangesSchema };
}

// One prepared statement. Parameters are numbered from 1 or named (":name").
// Values: QString (text), integers, double (real), QByteArray (blob), a null QVariant (null).
// When it goes out of scope its connection keeps it, reset and unbound, for the next prepare()
// of the same text.
class Statement {
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    Statement &bind(int index, const QVariant &value);
    // Values of a known type, as bind() binds them, without a QVariant on the way: for a statement
    // a run binds many times.
    Statement &bindInteger(int index, qint64 value);
    Statement &bindReal(int index, double value);
    Statement &bindText(int index, const QString &value);
    Statement &bind(const QString &name, const QVariant &value);
    Statement &bindAll(std::initializer_list<QVariant> values);
    Statement &bindAll(const std::vector<QVariant> &values);
    // Binds the values of conditions under their numbers or, in the named form, their names.
    Statement &bind(const Conditions &conditions);

    // Steps to the next row; false when the result is exhausted. Throws DbError on failure.
    bool next();
    // Runs the statement to its end and returns the number of rows it changed.
    int execute();
    // Resets the statement so it can be bound and run again (bindings are cleared).
    void reset();
    // Resets the statement to run again with the values bound so far, so that a statement run
    // many times binds its unchanging values once.
    void rewind();

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString &name) const;   // -1 when the result has no such column

    // Column values of the current row, by 0-based index or by name (case-insensitive).
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    QString text(int index) const;
    QString text(const QString &name) const;
    // Whether the column holds text equal to text, compared without making a string of it: a
    // reader of many rows keeps the string it already has when a value repeats.
    bool textEquals(int index, const QString &text) const;
    qint64 integer(int index) const;
    qint64 integer(const QString &name) const;
    double real(int index) const;
    double real(const QString &name) const;
    QByteArray blob(const QString &name) const;
    bool isNull(int index) const;
    // The value is held as a whole number (not as text, real, blob or null).
    bool isInteger(int index) const;
    // Columns first .. first + count - 1 (count at most 64) as whole numbers, for a reader of
    // many rows: the value of each column that holds a whole number goes to values[i]; the
    // result has bit i set for each column that holds anything else (null, real, text, blob),
    // whose values[i] is 0 and which the caller reads by value().
    quint64 integers(int first, int count, qint64 *values) const;
    // The column as the engine's arithmetic and sums take it: a whole number (also text that
    // spells one) gives Whole with it in whole; any other value but null gives Other with the
    // number the engine reads from it in real (a real, or what text begins with); real holds
    // the value as a real for Whole too.
    enum class NumberKind { Null, Whole, Other };
    NumberKind number(int index, qint64 &whole, double &real) const;
    bool isNull(const QString &name) const;

private:
    friend class Connection;
    friend class Reader;
    Statement(Connection *conn, sqlite3_stmt *stmt, std::shared_ptr<detail::StatementCache> cache, QString sql,
              detail::StatementKind kind);
    // One step, as next() takes it once any schema check is done.
    bool step();
    // A write statement outside a transaction, whose connection checks the schema before writes:
    // run in a transaction of its own, so that the check comes first under the write lock.
    bool stepInOwnTransaction();
    int requireColumn(const QString &name) const;
    void check(int rc) const;
    // Hands the statement back to its connection's cache, or finalizes it when the connection
    // was closed meanwhile.
    void release() noexcept;

    Connection *m_conn = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::shared_ptr<detail::StatementCache> m_cache;
    QString m_sql;
    detail::StatementKind m_kind = detail::StatementKind::Other;
};

// A row copied out of a result, for callers that collect a whole result.
class Row {
public:
    QVariant value(const QString &name) const;
    QVariant value(int index) const { return m_values.at(index); }
    QString text(const QString &name) const { return value(name).toString(); }
    qint64 integer(const QString &name) const { return value(name).toLongLong(); }
    double real(const QString &name) const { return value(name).toDouble(); }
    int size() const { return int(m_values.size()); }

    std::vector<QString> names;
    std::vector<QVariant> m_values;
};

// The one connection to a database file. A connection, with its statements, belongs to the one
// thread that opened it: the engine takes no lock of its own on it (opened without the full
// mutex), so a second thread opens a connection of its own.
class Connection {
public:
    enum class State { Closed, Open };
    // Where the file lies. Every PC runs the file in the rollback journal: the journal mode is
    // stored in the file, and the write-ahead log needs shared memory on one host, so one PC in WAL
    // would put every PC of the share on it.
    enum class Place { Local, Share };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (creating when missing; a local file is made for the user alone, and its journal
    // takes its rights) the file in the rollback journal with full syncs, no foreign
    // keys, busy time-out in seconds. A file on a share that is still in the write-ahead log after
    // the switch (another program holds it so) is refused: writing it over the network would
    // corrupt it. Throws DbError; on failure the connection stays closed.
    void open(const QString &path, int busyTimeoutSeconds = 5, bool create = true, Place place = Place::Local);
    // Opens an existing file that is not the working database (a copy under check) as it is:
    // no journal switch, no schema step; readOnly never writes to it. layer names the engine's file
    // layer it is read through (the engine's default when null). Throws DbError.
    void openCopy(const QString &path, bool readOnly, int busyTimeoutSeconds = 2, const char *layer = nullptr);
    void close();
    State state() const { return m_db ? State::Open : State::Closed; }
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    int busyTimeoutSeconds() const { return m_timeout; }

    // A statement of sql: a cached one when the same text was prepared before and is not in use,
    // else a newly prepared one. Throws DbError.
    Statement prepare(const QString &sql);
    // Runs one statement with the given parameters and returns the rows it changed.
    int exec(const QString &sql, std::initializer_list<QVariant> params = {});
    int exec(const QString &sql, const std::vector<QVariant> &params);
    // Runs a query and returns every row.
    std::vector<Row> rows(const QString &sql, std::initializer_list<QVariant> params = {});
    std::vector<Row> rows(const QString &sql, const std::vector<QVariant> &params);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> params = {});
    QVariant scalar(const QString &sql, const std::vector<QVariant> &params);
    // Runs several statements without parameters (schema scripts only).
    void execScript(const QString &sql);

    qint64 lastInsertId() const;
    bool inTransaction() const;
    bool tableExists(const QString &table);
    // The journal mode the file runs in, in lower case ("delete", "wal").
    QString journalMode();

    sqlite3 *handle() const { return m_db; }
    // A write was refused because the file the connection has open was moved away from its path
    // (another file, or none, stands there now), or a commit was found lost to a file replaced while
    // it wrote: the connection writes nothing more until it is opened again, which the program does
    // through its own open and its checks (setReopen).
    bool mustReopen() const;
    // The program's own open of its working file, which the connection runs (with no statement of
    // it under way) when a statement begins a read of the file between transactions and another
    // file stands at the path than the one open (moved over the name), or mustReopen(): every read
    // between transactions is of the file now at the name, one look at the name where it begins (a
    // statement run while another still reads, or inside a ReadSnapshot, reads that one's file).
    // What the open refuses should leave the connection closed; the statement then fails as on a
    // closed one. Without it (a copy, the layer's own tests) the connection goes on with the file
    // it has.
    void setReopen(std::function<void()> reopen);
    // Tests put another file in the connection's place at a step of a commit's writes: seam runs
    // before or after the n-th write or sync of the main file (n counted from 1 in each write
    // transaction), and before the write lock is taken (n 1). Kept across opens; the programs set
    // none.
    void setWriteSeam(std::function<void(WriteStep step, int n)> seam);
    // Tests make the file layer judge the working file as it does on a network file system or a
    // shared folder, wherever the file lies: by its names, its size and its header read through to
    // the file, its times of change saying nothing. With sizesRemembered, the share's client keeps
    // the largest size it knew of the file while a write holds it, even asked afresh, as some do of a
    // file another PC cut short. Kept across opens; the programs set none (the layer tells a share by
    // its file system).
    void setShareRoad(bool on, bool sizesRemembered = false);
    // The page cache of a connection while a long run works on it (BatchRun), in KB; outside a run
    // the connection keeps the engine's own (2 MB). A run's batch holds the pages it changed in
    // the cache until its commit and reads many of them again meanwhile: in the engine's 2 MB they
    // would push out the pages its reads need, and a batch of a thousand employees would commit
    // early, each commit waiting for its syncs.
    static constexpr int kRunCacheKb = 8192;
    // The run's page cache where the file lies on a share, in KB. There every page the cache lets go
    // of and reads again is a request to the server (on a local disk the system's cache answers
    // it): a batch's changed pages take most of kRunCacheKb, and the pages its reads come back to
    // would be read again and again.
    static constexpr int kShareRunCacheKb = 16384;
    // The pages the open transaction changed fill the run's page cache (runCacheKb(), past it by an
    // eighth): no clean page is left for reads, which would read the file again at every step. A
    // long run commits its batch early then rather than hold more memory, whatever the size of its
    // work; a batch of ordinary rows commits at its row count.
    bool dirtyPagesPastBound() const;
    [[noreturn]] void fail(int rc) const;
    // The side file through which the programs sharing the working file signal each other; null
    // for a copy, and when it cannot be opened (a read-only folder).
    ShareFile *share() const { return m_share.get(); }
    // Checks the file's schema before every write from now on (SchemaCheck; openDatabase starts
    // it, with the schema cookie at which it found the file as declared, or -1 for none). As a
    // write transaction begins, under its write lock, one read of the cookie (PRAGMA
    // schema_version) tells whether another connection changed the schema since the check last
    // passed or this connection's own statements last changed it; only then the file is put back
    // to the declaration (putBack: putBackSchema), inside that transaction, or the transaction is
    // refused (rolled back, nothing written). A write statement run outside a transaction is given a
    // transaction of its own for it. Closing the connection drops the check.
    void setSchemaCheck(qint64 checkedCookie, SchemaCheck::PutBack putBack);

private:
    friend class Statement;
    friend class BatchRun;
    friend class Transaction;
    friend class RunMark;
    friend class Reader;
    friend class detail::CommitGuard;
    // Waits for a busy file as the engine's own time-out does, saying meanwhile that a writer
    // waits, so a long run elsewhere lets go of the file for it.
    static int busyWait(void *connection, int count);
    // The wait of a long run for its next batch: said as a run's (a run elsewhere takes turns with
    // it, and does not take it for a save), in short steps, and never trying the file while a save
    // elsewhere waits for it. Up to the time-out, counted by the clock.
    int runWait(int count);
    // A statement's first step, or the read of the schema as one is prepared, met a file missing as
    // it was opened (rc): the journal of another PC's commit, deleted as that commit ended, which a
    // share's client still showed for a moment (as the engine looked whether the file needs a
    // rollback, or made its own journal at that name). The engine took back what it did, so again()
    // does it anew after each of the waits a busy file has, within the connection's wait; the last
    // result, within the connection's wait all told (m_waitUntil). Any other result is returned as it is.
    template <class Again>
    int pastVanishedFile(int rc, bool inTransaction, Again &&again);
    // sqlite3_prepare_v2, waiting out a file missing as the schema is read (pastVanishedFile).
    int prepareStatement(const char *sql, int bytes, sqlite3_stmt **stmt, const char **tail);
    // sqlite3_step, waiting out a file missing as the statement's first step opens it.
    int stepStatement(sqlite3_stmt *stmt);
    // A statement that waited is done: the wait is no longer signalled.
    void stopWaiting()
    {
        if (m_waiting)
            doneWaiting();
    }
    void doneWaiting();
    // The side file deleted meanwhile: signals go to, and are looked for on, the one at its path,
    // where the others meet (ShareFile::followPath).
    void followShare();

    // A long run begins or ends on the connection (BatchRun, which may nest): while one works, the
    // page cache is the run's (runCacheKb()), also after a reopen; when the last ends it is what the
    // first found again.
    void beginRunCache();
    void endRunCache();
    // The run's page cache for the file open now, in KB: kShareRunCacheKb on a share, else kRunCacheKb.
    int runCacheKb() const;
    // Sets the page cache straight on the engine, with no look at the file: size as the engine's
    // PRAGMA cache_size takes it (pages, or KB when negative).
    void setCacheSize(qint64 size);

    // Opens the file with the engine's flags through the file layer named layer (the engine's own
    // when null); throws DbError and leaves the connection closed.
    void openFile(const QString &path, int flags, int busyTimeoutSeconds, const char *layer = nullptr);

    // Runs the program's reopen (setReopen) unless a statement still reads the file open.
    void reopenFile();
    // In the write transaction just begun, before anything of it: when the schema moved
    // (m_schemaCheck.moved), the file is put back to the declaration (m_schemaCheck.putBack). A
    // put-back may make a table anew, which the engine must be free to write into the file before
    // its commit, as the upgrade's steps do (SchemaWork): the engine takes that only as a
    // transaction begins, so one that began without it runs the put-back in a transaction of its
    // own, begun so and committed, and is begun again after it, on the same file.
    void checkSchemaBeforeWrite();
    // A statement of this connection changed the schema: the cookie it left is the connection's own,
    // kept once its transaction commits.
    void ownSchemaChange();

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_timeout = 5;
    // Prepared statements not in use, by their text; emptied when the connection closes.
    std::shared_ptr<detail::StatementCache> m_cache;
    std::unique_ptr<ShareFile> m_share;
    bool m_waiting = false;
    // Set by a long run while it begins a batch: its waits are a run's (runWait).
    bool m_waitAsRun = false;
    std::chrono::steady_clock::time_point m_waitSince;
    // While a statement waits out a vanished file (pastVanishedFile): when its wait ends, on the
    // steady clock, for its own tries and for every wait of the engine's busy handling within them,
    // whose counts start anew at each lock the engine asks for.
    std::optional<std::chrono::steady_clock::time_point> m_waitUntil;

    // The guard of the connection's commits (commitguard.h), for the connection's whole life.
    std::unique_ptr<detail::CommitGuard> m_guard;
    std::function<void()> m_reopen;
    bool m_reopening = false;
    // Runs working on the connection with their page cache (beginRunCache), and the page cache the
    // first of them found (setCacheSize; 0 when it could not be read).
    int m_runCaches = 0;
    qint64 m_cacheSizeBeforeRuns = 0;
    // Runs working on the connection (RunMark): a refused write stops the run.
    int m_runs = 0;
    // The check of the file's schema before each write (setSchemaCheck).
    SchemaCheck m_schemaCheck;
    // The title of the run working on the connection (BatchRun sets it), which a commit found lost
    // names in the suspicion it leaves beside the file; empty outside a run (a save).
    QString m_writing;
};

// The conditions of a where clause, each with its value as a numbered parameter (?1, ?2, ...),
// joined by "and". A fragment holds %1 where its parameter's number goes: "e.staff=?%1".
class Conditions {
public:
    Conditions() = default;
    // Values bound by name instead, for statements whose other values are bound by name: a
    // fragment's "?%1" becomes ":<namePrefix><n>".
    explicit Conditions(QString namePrefix) : m_prefix(std::move(namePrefix)) {}
    // Conditions for a statement that already has valuesBefore values ("?" or "?N"): their
    // numbers follow on, so appendTo can add them to its text and values.
    static Conditions following(std::size_t valuesBefore);

    void add(const QString &fragment, const QVariant &value);
    // A condition without a value, such as "m.login = 'AT'".
    void add(const QString &fragment);
    // "<column> like ?N escape '\'" matching values that contain text as typed: LIKE's
    // wildcards in the text match only themselves.
    void addContains(const QString &column, const QString &text);
    // "where a and b ..."; empty without conditions.
    QString whereClause() const;
    // The conditions joined by "and", without "where"; empty without conditions.
    const QString &sql() const { return m_sql; }
    // " and <conditions> "; empty without conditions.
    QString andClause() const;
    // Appends andClause() to sql and the values to params (numbered form).
    void appendTo(QString &sql, std::vector<QVariant> &params) const;
    const std::vector<QVariant> &params() const { return m_params; }
    bool named() const { return !m_prefix.isEmpty(); }
    std::size_t valuesBefore() const { return m_before; }
    // The parameters with their names (":<namePrefix><n>"); only in the named form.
    std::vector<std::pair<QString, QVariant>> namedParams() const;

private:
    QString m_prefix;
    std::size_t m_before = 0;
    QString m_sql;
    std::vector<QVariant> m_params;
};

// A LIKE pattern (escape character '\') for values that contain text literally: "%", "_" and
// "\" in text are escaped. Use with "like ? escape '\'".
QString containsPattern(const QString &text);

// The statements of one report or list read in several statements (the employees, then a
// statement for each of them). Only a ReadSnapshot is one, so a report function that takes a
// Reader cannot be called but inside one read of one file: a report that forgot to hold one does
// not compile. Every statement it prepares reads; one that would write is refused (a write belongs
// in a Transaction, which checks the file and the schema first).
class Reader {
public:
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // As the connection's own, inside the snapshot's read. Throws DbError, also for a statement
    // that would write.
    Statement prepare(const QString &sql) const;
    std::vector<Row> rows(const QString &sql, std::initializer_list<QVariant> params = {}) const;
    std::vector<Row> rows(const QString &sql, const std::vector<QVariant> &params) const;
    QVariant scalar(const QString &sql, std::initializer_list<QVariant> params = {}) const;
    QVariant scalar(const QString &sql, const std::vector<QVariant> &params) const;
    // The connection the snapshot holds, for a helper that reads through a connection: while the
    // snapshot is held every read on it is of the snapshot's file.
    Connection &connection() const { return m_conn; }

private:
    friend class ReadSnapshot;
    explicit Reader(Connection &conn) : m_conn(conn) {}

    // Begins the read (followName: on the file now at the name; else on the file open).
    void begin(bool followName) const;
    // Ends the read the snapshot began, if it is still open; throws nothing.
    void end() const noexcept;
    // As a statement of the report is about to be prepared: once the read has been held for
    // Turns::kHoldMs, or a writer elsewhere says it waits, and no statement is still reading, the
    // read is let go of, those that wait are let in, and it is begun again on the same file.
    void between() const;

    Connection &m_conn;
    // The read the snapshot began is open; since when, and when waiting writers were last looked for.
    mutable bool m_open = false;
    mutable std::chrono::steady_clock::time_point m_heldSince;
    mutable std::chrono::steady_clock::time_point m_lookedAt;
};

// The reads of one report or list made in several statements, all of one file: the one at the
// name as the snapshot begins, even when another file is moved over the name meanwhile (between
// snapshots each read follows the name otherwise). The snapshot reads in short read transactions:
// it keeps a shared lock, which keeps other PCs' commits waiting, for Turns::kHoldMs at most, and
// less when a writer says it waits, then lets go between two statements and takes the same file
// again, so no save or run waits for a long report past its wait (a statement's own length aside).
// What another PC commits in such a pause is in the statements read after it. Hold it around the
// reading alone, never across a question, a window or the event loop (a report that is handed one
// as a temporary, report(snapshot, ...), holds it for the call alone). For reads only; inside a
// transaction (or a snapshot) already open it adds nothing.
class ReadSnapshot : public Reader {
public:
    // Begins the read on the file now at the name. Throws DbError.
    explicit ReadSnapshot(Connection &conn);
    // Ends the read (letting go of the shared lock); throws nothing.
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;
};

// Commits on commit(); rolls back in the destructor otherwise, on every way out.
// Nested scopes become savepoints, so a helper that opens its own scope composes.
// The outermost scope notes the file it begins in: its commit goes into that file only, and is
// refused (rolled back, nothing written) when the file at the connection's path was replaced
// meanwhile (a DbError that isReplaced(), RunStopped inside a run). The constructor refuses so
// at once when the file at the path is already another one than the connection has open, and runs
// the connection's schema check (Connection::checkSchemaBeforeWrite) before anything of the
// transaction.
class Transaction {
public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_conn;
    QString m_savepoint;   // empty for the outermost scope
    bool m_done = false;
};

} // namespace platform::db
