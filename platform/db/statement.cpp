// A prepared statement: its values bound, its steps, the columns of its rows read.
#include "platform/db/db.h"
#include "platform/db/commitguard.h"
#include "platform/db/dbdetail.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <utility>

namespace platform::db {

using detail::StatementKind;

// Takes over stmt: from here release() gives it back or finalizes it. sql is kept because it is
// what the cache is handed with the statement when it goes back.
Statement::Statement(Connection *conn, sqlite3_stmt *stmt, std::shared_ptr<detail::StatementCache> cache, QString sql,
                     detail::StatementKind kind)
    : m_conn(conn), m_stmt(stmt), m_cache(std::move(cache)), m_sql(std::move(sql)), m_kind(kind)
{
}

// Clearing the other's handle is what moves the ownership; the rest of what is left there no
// longer matters, since release() stops at a null handle.
Statement::Statement(Statement &&other) noexcept
    : m_conn(other.m_conn), m_stmt(other.m_stmt), m_cache(std::move(other.m_cache)), m_sql(std::move(other.m_sql)),
      m_kind(other.m_kind)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this test a self-assignment would release the statement and then copy back its own
    // null handle.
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

// Runs from the destructor and from a move assignment. The shared cache object outlives its
// closing as long as a statement holds it, so its open flag can still be asked here; once it is
// closed the statement is finalized instead. The handle is cleared at the end, so a second call
// does nothing.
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

// For the bind calls, whose one good answer is SQLITE_OK. A step answers SQLITE_ROW or SQLITE_DONE
// and is judged in step() instead.
void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_conn->fail(rc);
}

// Chooses the engine's type from the variant's; index counts from 1. An invalid or null variant
// binds NULL, but a null QString inside a variant is not a null variant in Qt 6: it goes on to
// bindText() and is stored as empty text.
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
        // SQLITE_TRANSIENT makes the engine copy the bytes before the call returns, which it must,
        // as bytes ends with this block. An empty array still has a non-null constData(), so it
        // binds a blob of length zero and not NULL.
        check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    default:
        // Whatever has no case above is stored as the text QVariant makes of it, a QDate as its
        // ISO form.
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
    // The copy is needed here too, utf8 being local. The length is passed, so the engine does not
    // stop at a zero byte inside the text.
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
    return *this;
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    // The name carries its prefix as written in the SQL (":id", not "id"). Index 0 is the engine's
    // answer for a name the statement does not have, never a real parameter.
    const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (index == 0)
        throw DbError(SQLITE_RANGE, SQLITE_RANGE, QStringLiteral("no parameter named %1").arg(name));
    return bind(index, value);
}

// The values go to parameters 1, 2 and on. One too many fails with the engine's range error
// through check(); one too few leaves the last parameters as they were, NULL unless bound before.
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
    // Positional conditions go on after the values that stand before them: with valuesBefore() at
    // 2 the first one is bound to parameter 3. Those earlier values are bound by the caller.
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

namespace detail {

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

} // namespace detail

// A statement takes the plain step when it is already under way, when a transaction is open
// (autocommit off) or when it only reads, as a WITH that selects does. So does a write that
// returns rows (INSERT ... RETURNING): it needs more than one step, and the commit after the first
// would come too early.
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
    // Comes before the result is looked at, so a row, the end and a failure all end the wait.
    m_conn->stopWaiting();
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE is not enough: when the guard found the commit lost, the step goes down the
    // failure path below, with rc still SQLITE_DONE.
    if (rc == SQLITE_DONE && !m_conn->m_guard->commitFoundLost()) {
        if (m_kind == StatementKind::ChangesSchema && m_conn->m_schemaCheck.on() && !sqlite3_stmt_readonly(m_stmt))
            m_conn->ownSchemaChange();
        return false;
    }
    // Ends the failed run before the error is raised, so the statement keeps no read open and can
    // be stepped again. Its bound values stay.
    sqlite3_reset(m_stmt);
    m_conn->fail(rc);
}

// Begins, steps once and commits. When step() throws, the commit is skipped and tx is left to its
// destructor.
bool Statement::stepInOwnTransaction()
{
    Connection &conn = *m_conn;
    // Optional, so that it can be begun inside the block, where the flag is set, and still live on
    // past it for the step and the commit.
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

// Steps to the end, dropping any rows. The engine's count is that of the connection's last INSERT,
// UPDATE or DELETE, so after a SELECT or a CREATE it still tells of an earlier statement.
int Statement::execute()
{
    while (next()) {
    }
    return sqlite3_changes(m_conn->handle());
}

// The engine's reset keeps the bound values, hence the second call: a parameter not bound again is
// NULL and not a leftover. rewind() is for running again with the same values.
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

// Compares without regard to case and takes the first match, so of two columns of one name the
// later is reached only by index. Each look-up by name walks the columns again; a loop over many
// rows does better to keep the index.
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

// Follows the type of the stored value in this row, not the column's declared type, so one column
// may give different variant types from row to row. NULL gives an invalid variant, which bind()
// turns back into NULL.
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
        // For a blob of length zero the engine gives a null pointer; with size 0 this makes an
        // empty array, still a valid variant and so distinct from NULL.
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
// Exact, case included, and made without building a QString. Only stored text can match: a whole
// number 5 does not equal "5" here, though text() would return "5" for it.
bool Statement::textEquals(int index, const QString &text) const
{
    if (sqlite3_column_type(m_stmt, index) != SQLITE_TEXT)
        return false;
    const char *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    return QAnyStringView::equal(QUtf8StringView(utf8, sqlite3_column_bytes(m_stmt, index)), text);
}
// NULL reads as 0, so only isNull() tells the two apart. Text goes through QVariant: "12" gives
// 12, "abc" gives 0.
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
// Reads count neighbouring columns at once and returns a bit for each that held no whole number.
// With first 2, count 3 and the columns 7, NULL, 9, values becomes 7, 0, 9 and the result is 2
// (bit 1). count must not pass 64, the bits of the result, and values needs room for count
// numbers.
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

// Null leaves both outputs untouched, Whole sets both, Other sets real alone, so whole may be read
// only after Whole. The text "12" is Whole, "1.5" is Other with 1.5, "abc" is Other with 0.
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
    // The conversion changes the value it is asked of, hence the copy: the row's own column keeps
    // its type for later reads. Only text is converted; a blob stays Other even when its bytes
    // spell a whole number.
    const bool isWhole = sqlite3_value_numeric_type(copy) == SQLITE_INTEGER;
    if (isWhole) {
        whole = sqlite3_value_int64(copy);
        real = double(whole);
    } else {
        real = sqlite3_value_double(copy);
    }
    // The copy belongs to this method, and nothing between its making and this line throws.
    sqlite3_value_free(copy);
    return isWhole ? NumberKind::Whole : NumberKind::Other;
}

// names and m_values run in step, one entry a column. As in Statement, case is ignored, the first
// match wins, and an unknown name throws instead of passing for NULL.
QVariant Row::value(const QString &name) const
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    }
    throw DbError(SQLITE_RANGE, SQLITE_RANGE, QStringLiteral("no column named %1").arg(name));
}

} // namespace platform::db
