#include "platform/db/db.h"

#include "platform/db/filelayer.h"
#include "platform/db/schemawork.h"
#include "platform/db/sharing.h"
#include "platform/files/privatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <list>
#include <optional>
#include <thread>
#include <utility>

namespace platform::db {

DbError::DbError(int code, int extendedCode, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code), m_extended(extendedCode), m_message(message)
{
}

DbError::Kind DbError::kind() const
{
    switch (m_code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Held;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_FULL:
        return Kind::Network;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:
        return Kind::Server;
    default:
        return Kind::General;
    }
}

namespace {
// A closed connection (never opened, or lost after a failed reopen) is a lost file to the error
// box: the network class, which shows its message and reopens.
DbError notOpen()
{
    return DbError(SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("database is not open"));
}
} // namespace

bool DbError::isRefusal() const { return m_code == SQLITE_CONSTRAINT; }

bool DbError::isReadOnly() const { return m_code == SQLITE_READONLY; }

bool DbError::isDiskFull() const { return m_code == SQLITE_FULL; }

bool DbError::isHeld() const { return kind() == Kind::Held; }

// The engine's own refusal of a write into a moved file carries the same extended code.
bool DbError::isReplaced() const { return m_extended == SQLITE_READONLY_DBMOVED; }

QString replacedFileText(const QString &path)
{
    return QStringLiteral("저장하는 중에 데이터 파일이 다른 파일로 바뀌어(복사되거나 옮겨져) 아무것도 저장하지 "
                          "않았습니다: %1 지금 그 이름에 있는 데이터 파일의 내용을 확인한 뒤 다시 저장 하십시오.")
        .arg(path);
}

QString replacedInCommitText(const QString &path)
{
    return QStringLiteral("저장하는 중에 데이터 파일이 다른 파일로 바뀌어(복사되거나 옮겨져) 저장한 내용이 없어졌을 수 "
                          "있습니다: %1 지금 그 이름에 있는 데이터 파일의 내용을 확인한 뒤 다시 저장 하십시오.")
        .arg(path);
}

QString diskFullText(const QString &path)
{
    return QStringLiteral("디스크 공간이 부족하여 데이터 파일에 쓸 수 없습니다: %1").arg(path);
}

QString lockedText() { return QStringLiteral("데이터베이스가 다른 사용자에 의해 잠겨 있습니다"); }

QString heldText()
{
    return QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 기다렸지만 차례가 오지 않았습니다. "
                          "기다리던 작업은 하지 않았습니다(저장하려던 내용은 저장되지 않았고, 그 전에 저장한 내용은 "
                          "그대로 있습니다). 다른 PC나 프로그램의 작업이 끝난 뒤 다시 하십시오.");
}

QString readOnlyText(const QString &path)
{
    return QStringLiteral("데이터 파일에 쓸 수 없습니다(읽기 전용): %1").arg(path);
}

QString resultText(int code, int extendedCode)
{
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        if (extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY)
            return QStringLiteral("같은 자료가 이미 등록되어 있어 저장할 수 없습니다");
        if (extendedCode == SQLITE_CONSTRAINT_NOTNULL)
            return QStringLiteral("반드시 있어야 할 값이 비어 있어 저장할 수 없습니다");
        return QStringLiteral("자료가 저장 조건에 맞지 않아 저장할 수 없습니다");
    case SQLITE_FULL:
        return QStringLiteral("디스크 공간이 부족합니다");
    case SQLITE_IOERR:
        return QStringLiteral("디스크에 읽거나 쓸 수 없습니다");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("파일에 쓸 권한이 없습니다");
    case SQLITE_CANTOPEN:
        return QStringLiteral("파일을 열 수 없습니다");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("데이터 파일이 손상되었거나 데이터 파일이 아닙니다");
    case SQLITE_TOOBIG:
        return QStringLiteral("자료가 너무 커서 저장할 수 없습니다");
    case SQLITE_NOMEM:
        return QStringLiteral("메모리가 부족합니다");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("작업이 중단되었습니다");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return QStringLiteral("자료의 형식이 맞지 않습니다");
    default:
        return QStringLiteral("데이터 파일의 자료를 처리할 수 없습니다");
    }
}

QString personText(const DbError &error)
{
    const QString message = error.message();
    const char16_t first = message.isEmpty() ? 0 : message.front().unicode();
    const bool own = first >= 0xAC00 && first <= 0xD7A3;
    // The file held past the wait says so whole, whichever step of the engine met the holder.
    if (error.isHeld() && (!own || message == lockedText()))
        return heldText();
    if (own)
        return message;
    return resultText(error.code(), error.extendedCode());
}

bool DbError::isUniqueViolation() const
{
    return m_extended == SQLITE_CONSTRAINT_UNIQUE || m_extended == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// ---- Statement cache --------------------------------------------------------

namespace detail {

// The idle prepared statements of one open connection, by their text, the least recently
// returned dropped first beyond kLimit. A statement in use belongs to its Statement alone and
// comes back here when that one is done, so no statement is ever handed out twice.
struct StatementCache {
    static constexpr int kLimit = 200;
    struct Entry {
        QString sql;
        sqlite3_stmt *stmt;
        StatementKind kind;
    };

    bool open = true;
    std::list<Entry> idle;   // the most recently returned first
    QHash<QString, std::list<Entry>::iterator> bySql;

    ~StatementCache() { clear(); }

    sqlite3_stmt *take(const QString &sql, StatementKind &kind)
    {
        const auto found = bySql.find(sql);
        if (found == bySql.end())
            return nullptr;
        sqlite3_stmt *stmt = found.value()->stmt;
        kind = found.value()->kind;
        idle.erase(found.value());
        bySql.erase(found);
        return stmt;
    }

    void give(const QString &sql, sqlite3_stmt *stmt, StatementKind kind)
    {
        // Reset and unbound, so a kept statement holds no read open and no old values.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!open || bySql.contains(sql)) {
            sqlite3_finalize(stmt);
            return;
        }
        idle.push_front({sql, stmt, kind});
        bySql.insert(sql, idle.begin());
        if (int(idle.size()) > kLimit) {
            bySql.remove(idle.back().sql);
            sqlite3_finalize(idle.back().stmt);
            idle.pop_back();
        }
    }

    void clear()
    {
        for (const Entry &e : idle)
            sqlite3_finalize(e.stmt);
        idle.clear();
        bySql.clear();
    }
};

} // namespace detail

// ---- Statement ------------------------------------------------------------

Statement::Statement(Connection *conn, sqlite3_stmt *stmt, std::shared_ptr<detail::StatementCache> cache, QString sql,
                     detail::StatementKind kind)
    : m_conn(conn), m_stmt(stmt), m_cache(std::move(cache)), m_sql(std::move(sql)), m_kind(kind)
{
}

Statement::Statement(Statement &&other) noexcept
    : m_conn(other.m_conn), m_stmt(other.m_stmt), m_cache(std::move(other.m_cache)), m_sql(std::move(other.m_sql)),
      m_kind(other.m_kind)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        release();
        m_conn = other.m_conn;
        m_stmt = other.m_stmt;
        m_cache = std::move(other.m_cache);
        m_sql = std::move(other.m_sql);
        m_kind = other.m_kind;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release() noexcept
{
    if (!m_stmt)
        return;
    if (m_cache && m_cache->open)
        m_cache->give(m_sql, m_stmt, m_kind);
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_cache.reset();
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_conn->fail(rc);
}

Statement &Statement::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(m_stmt, index));
        return *this;
    }
    switch (value.typeId()) {
    // The common integers without the generic conversion, which costs more than the bind.
    case QMetaType::Int:
        return bindInteger(index, *static_cast<const int *>(value.constData()));
    case QMetaType::LongLong:
        return bindInteger(index, *static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return bindInteger(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bindReal(index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    default:
        return bindText(index, value.toString());
    }
}

Statement &Statement::bindInteger(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement &Statement::bindReal(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement &Statement::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (index == 0)
        throw DbError(SQLITE_RANGE, SQLITE_RANGE, QStringLiteral("no parameter named %1").arg(name));
    return bind(index, value);
}

Statement &Statement::bindAll(std::initializer_list<QVariant> values)
{
    int i = 1;
    for (const QVariant &v : values)
        bind(i++, v);
    return *this;
}

Statement &Statement::bind(const Conditions &conditions)
{
    if (conditions.named()) {
        for (const auto &[name, value] : conditions.namedParams())
            bind(name, value);
        return *this;
    }
    int number = int(conditions.valuesBefore());
    for (const QVariant &v : conditions.params())
        bind(++number, v);
    return *this;
}

Statement &Statement::bindAll(const std::vector<QVariant> &values)
{
    int i = 1;
    for (const QVariant &v : values)
        bind(i++, v);
    return *this;
}

namespace {

using detail::StatementKind;

// What a statement does, by its first keyword (blanks and comments before it skipped).
StatementKind statementKind(const char *sql)
{
    const char *p = sql ? sql : "";
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    const char *start = p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))
        ++p;
    const QByteArray word = QByteArray(start, int(p - start)).toUpper();
    if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE" || word == "WITH")
        return StatementKind::ChangesRows;
    if (word == "CREATE" || word == "DROP" || word == "ALTER")
        return StatementKind::ChangesSchema;
    return StatementKind::Other;
}

} // namespace

bool Statement::next()
{
    Connection &conn = *m_conn;
    // The first step of a write outside a transaction, on a connection that checks the schema
    // before writes (the statement has no result columns, so it is done in that one step).
    if (m_kind != StatementKind::Other && conn.m_schemaCheck.on() && !conn.m_schemaCheck.running() &&
        !sqlite3_stmt_busy(m_stmt) && conn.m_db && sqlite3_get_autocommit(conn.m_db) && !sqlite3_stmt_readonly(m_stmt) &&
        sqlite3_column_count(m_stmt) == 0)
        return stepInOwnTransaction();
    return step();
}

bool Statement::step()
{
    const int rc = m_conn->stepStatement(m_stmt);
    m_conn->stopWaiting();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE && !m_conn->m_lostCommit) {
        if (m_kind == StatementKind::ChangesSchema && m_conn->m_schemaCheck.on() && !sqlite3_stmt_readonly(m_stmt))
            m_conn->ownSchemaChange();
        return false;
    }
    sqlite3_reset(m_stmt);
    m_conn->fail(rc);
}

bool Statement::stepInOwnTransaction()
{
    Connection &conn = *m_conn;
    std::optional<Transaction> tx;
    {
        // The statement was prepared on the file open now: beginning, the connection is not opened
        // anew on another file at the name (the transaction refuses a replaced file instead).
        const bool reopening = std::exchange(conn.m_reopening, true);
        const auto restore = qScopeGuard([&] { conn.m_reopening = reopening; });
        tx.emplace(conn);
    }
    const bool row = step();   // none: the statement has no result columns
    tx->commit();
    return row;
}

int Statement::execute()
{
    while (next()) {
    }
    return sqlite3_changes(m_conn->handle());
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::rewind() { sqlite3_reset(m_stmt); }

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

int Statement::columnIndex(const QString &name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Statement::requireColumn(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DbError(SQLITE_RANGE, SQLITE_RANGE, QStringLiteral("no column named %1").arg(name));
    return index;
}

QVariant Statement::value(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
                                          sqlite3_column_bytes(m_stmt, index)));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, index);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::value(const QString &name) const { return value(requireColumn(name)); }

// Text, whole numbers and nulls, the columns of the long lists and runs, are read straight from
// the engine; other types take the QVariant conversion.
QString Statement::text(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
                                 sqlite3_column_bytes(m_stmt, index));
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_stmt, index));
    case SQLITE_NULL:
        return QString();
    default:
        return value(index).toString();
    }
}
QString Statement::text(const QString &name) const { return text(requireColumn(name)); }
bool Statement::textEquals(int index, const QString &text) const
{
    if (sqlite3_column_type(m_stmt, index) != SQLITE_TEXT)
        return false;
    const char *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    return QAnyStringView::equal(QUtf8StringView(utf8, sqlite3_column_bytes(m_stmt, index)), text);
}
qint64 Statement::integer(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, index);
    case SQLITE_NULL:
        return 0;
    default:
        return value(index).toLongLong();
    }
}
qint64 Statement::integer(const QString &name) const { return integer(requireColumn(name)); }
double Statement::real(int index) const { return value(index).toDouble(); }
double Statement::real(const QString &name) const { return value(name).toDouble(); }
QByteArray Statement::blob(const QString &name) const { return value(name).toByteArray(); }
bool Statement::isNull(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }
bool Statement::isInteger(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_INTEGER; }
bool Statement::isNull(const QString &name) const { return isNull(requireColumn(name)); }
quint64 Statement::integers(int first, int count, qint64 *values) const
{
    quint64 others = 0;
    for (int i = 0; i < count; ++i) {
        // One look-up of the column's value for its type and its number.
        sqlite3_value *value = sqlite3_column_value(m_stmt, first + i);
        if (sqlite3_value_type(value) == SQLITE_INTEGER) {
            values[i] = sqlite3_value_int64(value);
        } else {
            values[i] = 0;
            others |= quint64(1) << i;
        }
    }
    return others;
}

Statement::NumberKind Statement::number(int index, qint64 &whole, double &real) const
{
    sqlite3_value *column = sqlite3_column_value(m_stmt, index);
    switch (sqlite3_value_type(column)) {
    case SQLITE_NULL:
        return NumberKind::Null;
    case SQLITE_INTEGER:
        whole = sqlite3_value_int64(column);
        real = double(whole);
        return NumberKind::Whole;
    case SQLITE_FLOAT:
        real = sqlite3_value_double(column);
        return NumberKind::Other;
    default:
        break;
    }
    // Text or a blob: the engine's own numeric affinity on a copy of the value, as a sum applies it.
    sqlite3_value *copy = sqlite3_value_dup(column);
    if (!copy)
        throw DbError(SQLITE_NOMEM, SQLITE_NOMEM, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
    const bool isWhole = sqlite3_value_numeric_type(copy) == SQLITE_INTEGER;
    if (isWhole) {
        whole = sqlite3_value_int64(copy);
        real = double(whole);
    } else {
        real = sqlite3_value_double(copy);
    }
    sqlite3_value_free(copy);
    return isWhole ? NumberKind::Whole : NumberKind::Other;
}

// ---- Row ------------------------------------------------------------------

QVariant Row::value(const QString &name) const
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    }
    throw DbError(SQLITE_RANGE, SQLITE_RANGE, QStringLiteral("no column named %1").arg(name));
}

// ---- Connection -----------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::fail(int rc) const
{
    // A commit the look after its writes found lost is told so, whatever the statement's own end.
    if (m_lostCommit)
        failLostCommit();
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
    // A commit refused by the guard, the engine's own refusal of a write into a moved file, and
    // any failure of a write transaction into a file replaced under it (the pages it read were
    // another file's, or none: a schema read from a copy half made names no table) are one
    // refusal, whichever statement of the transaction meets it; a row's refusal by a constraint
    // too, as it was judged on pages of another file.
    if (std::exchange(m_replaced, false) || extended == SQLITE_READONLY_DBMOVED ||
        (m_baseline.taken && fileReplaced()))
        failReplaced();
    QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        message = lockedText();
    // The engine's own words name neither the cause in the user's language nor the file.
    if ((rc & 0xff) == SQLITE_READONLY)
        message = readOnlyText(m_path);
    if ((rc & 0xff) == SQLITE_FULL)
        message = diskFullText(m_path);
    throw DbError(rc & 0xff, extended, message);
}

void Connection::openFile(const QString &path, int flags, int busyTimeoutSeconds, const char *layer)
{
    close();
    sqlite3 *db = nullptr;
    int rc = SQLITE_OK;
    {
        // Through the guard layer, the file opened is the connection's working file, which the layer
        // watches; what the connection opens through it later (attached files) it does not.
        std::optional<detail::WorkingFileOpen> working;
        if (layer == detail::guardLayerName())
            working.emplace();
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, layer);
    }
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw DbError(rc & 0xff, extended, message + QStringLiteral(": ") + path);
    }
    m_db = db;
    m_path = path;
    m_timeout = busyTimeoutSeconds;
    m_cache = std::make_shared<detail::StatementCache>();
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_timeout * 1000);
}

void Connection::open(const QString &path, int busyTimeoutSeconds, bool create, Place place)
{
    // The engine would make a new file with the umask's rights, and its journal after it: the
    // file holds personal data, so it is made for the user alone before the engine opens it.
    if (create && place == Place::Local && !QFileInfo::exists(path))
        platform::files::createPrivateFile(path);
    openFile(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
             busyTimeoutSeconds > 0 ? busyTimeoutSeconds : 5, detail::guardLayerName());
    auto share = std::make_unique<ShareFile>(path);
    if (share->isOpen()) {
        m_share = std::move(share);
        sqlite3_busy_handler(m_db, &Connection::busyWait, this);
    }
    try {
        // Reading the schema checks that the file is a database at all.
        // No cache spill: a transaction's changed pages stay out of the file until its commit, so a
        // save or a run's batch refused for a replaced file has written nothing into it. They are
        // held in the page cache meanwhile, above its size when they are more, so a long run commits
        // its batch early once they fill its cache (dirtyPagesPastBound). Only the upgrade lets the
        // engine write them into the file before its commit, so that its memory stays flat whatever
        // the file's size; should the file be replaced meanwhile, the look after its writes finds it.
        execScript(QStringLiteral("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; "
                                  "PRAGMA cache_spill = OFF; SELECT count(*) FROM sqlite_master;"));
        // A run that goes on after the connection was opened again keeps its cache.
        if (m_runCaches > 0)
            setCacheSize(-kRunCacheKb);
        const bool rollbackJournal = journalMode() == QLatin1String("delete");
        if (place == Place::Share && !rollbackJournal)
            throw DbError(SQLITE_BUSY, SQLITE_BUSY,
                          QStringLiteral("데이터베이스 파일이 다른 프로그램에서 WAL 방식으로 열려 있어 공유 폴더에서는 쓸 수 "
                                         "없습니다: ") + path);
        m_checkHeader = rollbackJournal;
        guardFile();
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openCopy(const QString &path, bool readOnly, int busyTimeoutSeconds, const char *layer)
{
    openFile(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
             busyTimeoutSeconds > 0 ? busyTimeoutSeconds : 2, layer);
}

int Connection::busyWait(void *connection, int count)
{
    // The engine's own time-out sleeps these steps, then 100 ms at a time.
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int totals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int steps = int(std::size(delays));
    auto *conn = static_cast<Connection *>(connection);
    conn->followShare();
    if (conn->m_waitAsRun)
        return conn->runWait(count);
    const int timeout = conn->m_timeout * 1000;
    int delay = delays[std::min(count, steps - 1)];
    const int prior = count < steps ? totals[count] : totals[steps - 1] + delay * (count - (steps - 1));
    if (prior + delay > timeout) {
        delay = timeout - prior;
        if (delay <= 0)
            return 0;
    }
    if (conn->m_waitUntil) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*conn->m_waitUntil - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        delay = int(std::min<qint64>(delay, left.count()));
    }
    if (!conn->m_waiting && conn->m_share) {
        conn->m_share->setWaiting(true);
        conn->m_waiting = true;
    }
    sqlite3_sleep(delay);
    return 1;
}

int Connection::runWait(int count)
{
    using namespace std::chrono;
    // Short steps: the run that holds the file waits for this one to get in before it goes on.
    constexpr milliseconds step(10);
    const auto now = steady_clock::now();
    if (count == 0)
        m_waitSince = now;
    auto deadline = m_waitSince + seconds(m_timeout);
    if (m_waitUntil)
        deadline = std::min(deadline, *m_waitUntil);
    if (now >= deadline)
        return 0;
    if (!m_waiting && m_share) {
        m_share->setWaiting(true, ShareFile::Waiter::Run);
        m_waiting = true;
    }
    std::this_thread::sleep_for(std::min<steady_clock::duration>(step, deadline - now));
    while (m_share && m_share->othersWaiting(ShareFile::Waiter::Save) && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
    return 1;
}

template <class Again>
int Connection::pastVanishedFile(int rc, bool inTransaction, Again &&again)
{
    // The engine took back what it did and nothing else: the transaction it ran in is still open,
    // or it ran in none. The whole of it is bounded by one wait, which the engine's busy handling
    // within each try cannot start anew.
    if ((rc & 0xff) != SQLITE_CANTOPEN)
        return rc;
    const bool outermost = !m_waitUntil;
    if (outermost)
        m_waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeout);
    const auto ended = qScopeGuard([&] {
        if (outermost)
            m_waitUntil.reset();
    });
    for (int count = 0; (rc & 0xff) == SQLITE_CANTOPEN && sqlite3_system_errno(m_db) == ENOENT &&
                        inTransaction != bool(sqlite3_get_autocommit(m_db));
         ++count) {
        if (!busyWait(this, count))
            break;
        rc = again();
    }
    return rc;
}

int Connection::stepStatement(sqlite3_stmt *stmt)
{
    // A file missing as it is opened is met at a statement's first step (a lock taken, a journal
    // looked at or made), in a transaction of the connection or in none.
    const bool first = !sqlite3_stmt_busy(stmt);
    const bool inTransaction = !sqlite3_get_autocommit(m_db);
    const int rc = sqlite3_step(stmt);
    if ((rc & 0xff) != SQLITE_CANTOPEN || !first) [[likely]]
        return rc;
    return pastVanishedFile(rc, inTransaction, [stmt] {
        sqlite3_reset(stmt);
        return sqlite3_step(stmt);
    });
}

int Connection::prepareStatement(const char *sql, int bytes, sqlite3_stmt **stmt, const char **tail)
{
    const bool inTransaction = !sqlite3_get_autocommit(m_db);
    const int rc = sqlite3_prepare_v2(m_db, sql, bytes, stmt, tail);
    if ((rc & 0xff) != SQLITE_CANTOPEN) [[likely]]
        return rc;
    // Reading the schema, the engine met the file missing.
    const int again = pastVanishedFile(rc, inTransaction, [&] { return sqlite3_prepare_v2(m_db, sql, bytes, stmt, tail); });
    stopWaiting();
    return again;
}

void Connection::doneWaiting()
{
    m_waiting = false;
    if (m_share)
        m_share->setWaiting(false);
}

void Connection::followShare()
{
    if (m_share)
        m_share->followPath();   // one that cannot be opened is no worse than the deleted one
}

void Connection::close()
{
    if (m_cache) {
        // Statements still in use are finalized when their holders are done with them.
        m_cache->open = false;
        m_cache->clear();
        m_cache.reset();
    }
    if (m_db) {
        // The file may outlive the connection (a statement still held): its watch tells it nothing.
        if (detail::FileWatch *watch = detail::fileWatchOf(m_db)) {
            watch->lost = nullptr;
            watch->seam = nullptr;
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_share.reset();
    m_schemaCheck.stop();
    m_waiting = false;
    m_guarded = false;
    m_baseline.taken = false;
    m_replaced = false;
    m_mustReopen = false;
    m_lostCommit = false;
}

Statement Connection::prepare(const QString &sql)
{
    if (!m_db)
        throw notOpen();
    // Between transactions every read transaction reads the file now at the name: one look at the
    // name where a statement begins one. A statement run while another still reads (its rows
    // under way) reads in that one's transaction, the file it began on; so does every statement
    // inside a transaction or a ReadSnapshot.
    if (m_reopen && !m_reopening && sqlite3_get_autocommit(m_db) &&
        (m_mustReopen || (sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_NONE && otherFileAtName())))
        reopenFile();
    StatementKind kind = StatementKind::Other;
    if (sqlite3_stmt *cached = m_cache->take(sql, kind))
        return Statement(this, cached, m_cache, sql, kind);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = prepareStatement(utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    return Statement(this, stmt, m_cache, sql, statementKind(utf8.constData()));
}

int Connection::exec(const QString &sql, std::initializer_list<QVariant> params)
{
    return prepare(sql).bindAll(params).execute();
}

int Connection::exec(const QString &sql, const std::vector<QVariant> &params)
{
    return prepare(sql).bindAll(params).execute();
}

namespace {
// Every row of a statement, and the first column of its first row (null without one): for the
// connection's reads and a snapshot's alike.
std::vector<Row> rowsOf(Statement st, const std::vector<QVariant> &params)
{
    st.bindAll(params);
    std::vector<Row> result;
    std::vector<QString> names;
    for (int i = 0; i < st.columnCount(); ++i)
        names.push_back(st.columnName(i));
    while (st.next()) {
        Row row;
        row.names = names;
        row.m_values.reserve(names.size());
        for (int i = 0; i < int(names.size()); ++i)
            row.m_values.push_back(st.value(i));
        result.push_back(std::move(row));
    }
    return result;
}

QVariant scalarOf(Statement st, const std::vector<QVariant> &params)
{
    st.bindAll(params);
    if (st.next())
        return st.value(0);
    return QVariant();
}
} // namespace

std::vector<Row> Connection::rows(const QString &sql, std::initializer_list<QVariant> params)
{
    return rows(sql, std::vector<QVariant>(params));
}

std::vector<Row> Connection::rows(const QString &sql, const std::vector<QVariant> &params)
{
    return rowsOf(prepare(sql), params);
}

QVariant Connection::scalar(const QString &sql, std::initializer_list<QVariant> params)
{
    return scalar(sql, std::vector<QVariant>(params));
}

QVariant Connection::scalar(const QString &sql, const std::vector<QVariant> &params)
{
    return scalarOf(prepare(sql), params);
}

void Connection::execScript(const QString &sql)
{
    if (!m_db)
        throw notOpen();
    const QByteArray utf8 = sql.toUtf8();
    // Statement by statement, as the engine's own script runner goes, each prepared and stepped as a
    // Statement is: a file missing as one begins is waited for.
    int rc = SQLITE_OK;
    for (const char *next = utf8.constData(); rc == SQLITE_OK && next && *next;) {
        sqlite3_stmt *stmt = nullptr;
        rc = prepareStatement(next, -1, &stmt, &next);
        if (rc != SQLITE_OK || !stmt)
            continue;   // a failure, or only blanks and comments left
        int step = stepStatement(stmt);
        while (step == SQLITE_ROW)
            step = sqlite3_step(stmt);
        rc = step == SQLITE_DONE ? SQLITE_OK : step;
        sqlite3_finalize(stmt);
    }
    stopWaiting();
    if (rc != SQLITE_OK || m_lostCommit)
        fail(rc);
    // Scripts are this program's own schema statements: in a transaction, under its write lock, or
    // one that is a schema statement (a pragma's script outside one says nothing of the schema).
    if (m_schemaCheck.on() && (inTransaction() || statementKind(utf8.constData()) == StatementKind::ChangesSchema))
        ownSchemaChange();
}

void Connection::setSchemaCheck(qint64 checkedCookie) { m_schemaCheck.start(checkedCookie); }

void Connection::checkSchemaBeforeWrite()
{
    if (!m_schemaCheck.due(*this))
        return;
    if (scalar(QStringLiteral("PRAGMA cache_spill")).toLongLong() != 0) {
        m_schemaCheck.putBack(*this);
        return;
    }
    // The transaction just begun has written nothing. Between its end and its new start the
    // connection stays on the file it has open: a file replaced meanwhile is refused as the
    // transaction begins again.
    const bool reopening = std::exchange(m_reopening, true);
    const auto restore = qScopeGuard([&] { m_reopening = reopening; });
    exec(QStringLiteral("ROLLBACK"));
    m_schemaCheck.transactionEnded(false);
    {
        const SchemaWork repair(*this, SchemaWork::Kind::Repair);
        Transaction own(*this);
        own.commit();
    }
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_schemaCheck.transactionBegins();
    if (!beginWrite())
        failReplaced();   // the caller's transaction rolls it back
    // Another hand may have changed the schema again since.
    checkSchemaBeforeWrite();
}

void Connection::ownSchemaChange()
{
    if (!m_schemaCheck.on() || !m_db)
        return;
    // The statement just done was of the file open now: its cookie is read there.
    const bool reopening = std::exchange(m_reopening, true);
    const auto restore = qScopeGuard([&] { m_reopening = reopening; });
    qint64 cookie = -1;
    try {
        cookie = scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
    } catch (const DbError &) {
        // Unread: the next write checks the schema.
    }
    m_schemaCheck.ownChange(cookie, inTransaction());
}

qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

bool Connection::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void Connection::setReopen(std::function<void()> reopen) { m_reopen = std::move(reopen); }

void Connection::reopenFile()
{
    // A statement still reading the file open goes on with it; the next one after it opens anew.
    for (sqlite3_stmt *st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st))
            return;
    struct Reopening {
        bool &flag;
        explicit Reopening(bool &f) : flag(f) { flag = true; }
        ~Reopening() { flag = false; }
    } reopening(m_reopening);
    const std::function<void()> reopen = m_reopen;
    reopen();
    if (!m_db)
        throw notOpen();
}

bool Connection::dirtyPagesPastBound() const
{
    if (!m_db)
        return false;
    // The cache holds what it was given and, with no spill, every page a transaction changed
    // beyond that: past its size, the changed pages are what grows. The bound is the run's cache as
    // set, also where the engine set its cache back to its own (a schema read anew does).
    constexpr qint64 cacheBytes = qint64(kRunCacheKb) * 1024;
    int used = 0, highest = 0;
    if (sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) != SQLITE_OK)
        return false;
    return used > cacheBytes + cacheBytes / 8;
}

void Connection::setCacheSize(qint64 size)
{
    if (m_db)
        sqlite3_exec(m_db, QByteArray("PRAGMA cache_size = " + QByteArray::number(size)).constData(), nullptr, nullptr,
                     nullptr);
}

void Connection::beginRunCache()
{
    if (m_runCaches++ > 0)
        return;
    m_cacheSizeBeforeRuns = 0;
    if (!m_db)
        return;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        m_cacheSizeBeforeRuns = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    setCacheSize(-kRunCacheKb);
}

void Connection::endRunCache()
{
    if (--m_runCaches == 0 && m_cacheSizeBeforeRuns != 0)
        setCacheSize(m_cacheSizeBeforeRuns);
}

bool Connection::tableExists(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QString Connection::journalMode()
{
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

// ---- ReadSnapshot -----------------------------------------------------------

Statement Reader::prepare(const QString &sql) const
{
    between();
    Statement st = m_conn.prepare(sql);
    // Inside the snapshot's BEGIN a write would go in without the checks a Transaction makes first.
    if (!sqlite3_stmt_readonly(st.m_stmt))
        throw DbError(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("a report's read would write: ") + sql);
    return st;
}

std::vector<Row> Reader::rows(const QString &sql, std::initializer_list<QVariant> params) const
{
    return rows(sql, std::vector<QVariant>(params));
}

std::vector<Row> Reader::rows(const QString &sql, const std::vector<QVariant> &params) const
{
    return rowsOf(prepare(sql), params);
}

QVariant Reader::scalar(const QString &sql, std::initializer_list<QVariant> params) const
{
    return scalar(sql, std::vector<QVariant>(params));
}

QVariant Reader::scalar(const QString &sql, const std::vector<QVariant> &params) const
{
    return scalarOf(prepare(sql), params);
}

void Reader::begin(bool followName) const
{
    Connection &conn = m_conn;
    // BEGIN looks at the name (prepare) unless told not to, and the first read takes the shared
    // lock at once, on that file: the reads inside are of the file the snapshot began on.
    const bool reopening = std::exchange(conn.m_reopening, conn.m_reopening || !followName);
    const auto restore = qScopeGuard([&] { conn.m_reopening = reopening; });
    conn.exec(QStringLiteral("BEGIN"));
    m_open = true;
    try {
        conn.scalar(QStringLiteral("PRAGMA schema_version"));
    } catch (...) {
        end();
        throw;
    }
    m_heldSince = m_lookedAt = std::chrono::steady_clock::now();
}

void Reader::end() const noexcept
{
    Connection &conn = m_conn;
    if (!std::exchange(m_open, false) || !conn.isOpen() || !conn.inTransaction())
        return;
    try {
        conn.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Ending a read writes nothing: whatever kept it open goes with the rollback, or with the
        // connection's close.
        sqlite3_exec(conn.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Reader::between() const
{
    using namespace std::chrono;
    // Looking for waiting writers asks the side file (the server, on a share): a report of many
    // short statements asks every few milliseconds at most.
    constexpr milliseconds lookEvery(5);
    if (!m_open)
        return;
    const auto now = steady_clock::now();
    if (now - m_heldSince < milliseconds(Turns::kHoldMs)) {
        if (now - m_lookedAt < lookEvery)
            return;
        m_lookedAt = now;
        const ShareFile *share = m_conn.share();
        if (!share || !share->othersWaiting(ShareFile::Waiter::Save))
            return;
    }
    sqlite3 *db = m_conn.handle();
    if (!db || sqlite3_get_autocommit(db)) {
        m_open = false;   // ended otherwise (a failure rolled it back): nothing to let go of
        return;
    }
    // A statement still reading (its rows under way) holds the read where it is.
    for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return;
    end();
    // A writer that said it waits gets in before the read goes on; one that could not say so and
    // is at its commit keeps the next read waiting for it (the engine's own order).
    if (const ShareFile *share = m_conn.share())
        share->waitForWaiters({ShareFile::Waiter::Save}, steady_clock::now() + milliseconds(Turns::kPauseMs));
    begin(false);
}

ReadSnapshot::ReadSnapshot(Connection &conn) : Reader(conn)
{
    if (!conn.isOpen() || conn.inTransaction())
        return;
    begin(true);
}

ReadSnapshot::~ReadSnapshot() { end(); }

// ---- Transaction ------------------------------------------------------------

// Every savepoint has the same name: scopes nest strictly, so the latest savepoint of that name
// is always the innermost scope's, and the few statement texts stay in the statement cache.
Transaction::Transaction(Connection &conn) : m_conn(conn)
{
    if (conn.inTransaction()) {
        m_savepoint = QStringLiteral("sp");
        conn.exec(QStringLiteral("SAVEPOINT sp"));
    } else {
        // IMMEDIATE takes the write lock now, so a busy file waits here, before any change.
        try {
            conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError &e) {
            // A copy over the file under way as the transaction begins shows to the engine as a
            // damaged file, or as no database: told as the replaced file it is.
            if ((e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB) && conn.changedUnderTheEngine())
                conn.failReplaced();
            throw;
        }
        conn.m_schemaCheck.transactionBegins();
        // The file as the transaction begins, under the write lock: its commit goes into this
        // file only. One moved away already would take the whole transaction.
        if (!conn.beginWrite()) {
            try {
                conn.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // Rolled back when the connection closes.
            }
            conn.failReplaced();
        }
        // The schema another connection changed is checked before anything of this transaction.
        try {
            conn.checkSchemaBeforeWrite();
        } catch (...) {
            try {
                conn.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // Rolled back when the connection closes.
            }
            conn.m_schemaCheck.transactionEnded(false);
            throw;
        }
    }
}

Transaction::~Transaction()
{
    if (m_done || !m_conn.isOpen())
        return;
    try {
        if (m_savepoint.isEmpty()) {
            m_conn.m_schemaCheck.transactionEnded(false);
            if (m_conn.inTransaction())
                m_conn.exec(QStringLiteral("ROLLBACK"));
        } else {
            m_conn.exec(QStringLiteral("ROLLBACK TO sp"));
            m_conn.exec(QStringLiteral("RELEASE sp"));
        }
    } catch (...) {
        // A failed rollback leaves SQLite to roll back when the connection closes.
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_conn.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp"));
    m_done = true;
    if (m_savepoint.isEmpty())
        m_conn.m_schemaCheck.transactionEnded(true);
}

RunStopped::RunStopped(const QString &reason, Cause cause)
    : DbError(SQLITE_ABORT, SQLITE_ABORT, reason), m_cause(cause)
{
}

QString restoredRunText()
{
    return QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다. 이 작업에서 처리한 자료는 복원되기 "
                          "전의 데이터 파일과 함께 없어졌으며 복원된 데이터 파일에는 없습니다. 선택한 자료 전체를 "
                          "처음부터 다시 실행 하십시오.");
}

void Conditions::add(const QString &fragment, const QVariant &value)
{
    m_params.push_back(value);
    if (m_prefix.isEmpty()) {
        add(fragment.arg(m_before + m_params.size()));
        return;
    }
    QString named = fragment;
    named.replace(QStringLiteral("?%1"), QLatin1Char(':') + m_prefix + QStringLiteral("%1"));
    add(named.arg(m_params.size()));
}

Conditions Conditions::following(std::size_t valuesBefore)
{
    Conditions c;
    c.m_before = valuesBefore;
    return c;
}

QString Conditions::andClause() const
{
    return m_sql.isEmpty() ? QString() : QStringLiteral(" and ") + m_sql + QLatin1Char(' ');
}

void Conditions::appendTo(QString &sql, std::vector<QVariant> &params) const
{
    sql += andClause();
    params.insert(params.end(), m_params.begin(), m_params.end());
}

std::vector<std::pair<QString, QVariant>> Conditions::namedParams() const
{
    std::vector<std::pair<QString, QVariant>> out;
    for (std::size_t i = 0; i < m_params.size(); ++i)
        out.emplace_back(QLatin1Char(':') + m_prefix + QString::number(i + 1), m_params[i]);
    return out;
}

void Conditions::add(const QString &fragment)
{
    if (!m_sql.isEmpty())
        m_sql += QStringLiteral(" and ");
    m_sql += fragment;
}

void Conditions::addContains(const QString &column, const QString &text)
{
    add(column + QStringLiteral(" like ?%1 escape '\\'"), containsPattern(text));
}

QString containsPattern(const QString &text)
{
    QString pattern = text;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

QString Conditions::whereClause() const { return m_sql.isEmpty() ? QString() : QStringLiteral("where ") + m_sql; }

} // namespace platform::db
