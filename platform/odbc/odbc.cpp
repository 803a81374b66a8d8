#include "platform/odbc/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <string>

namespace platform::odbc {

namespace {

QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, QString *state, int *native)
{
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR sqlState[6] = {};
        SQLINTEGER nativeCode = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, sqlState, &nativeCode, text,
                                           SQLSMALLINT(sizeof text), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (record == 1) {
            *state = QString::fromLatin1(reinterpret_cast<const char *>(sqlState));
            *native = int(nativeCode);
        }
        messages << QString::fromUtf8(reinterpret_cast<const char *>(text)).trimmed();
    }
    return messages.join(QLatin1Char('\n'));
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char *what)
{
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    QString state = QStringLiteral("HY000");
    int native = 0;
    QString message = handle ? diagnostics(handleType, handle, &state, &native) : QString();
    if (message.isEmpty())
        message = QString::fromLatin1(what) + QStringLiteral(" failed");
    throw OdbcError(state, native, message);
}

bool isIntegerType(SQLSMALLINT type)
{
    return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT ||
           type == SQL_BIT;
}

bool isRealType(SQLSMALLINT type)
{
    return type == SQL_DOUBLE || type == SQL_FLOAT || type == SQL_REAL || type == SQL_NUMERIC ||
           type == SQL_DECIMAL;
}

} // namespace

OdbcError::OdbcError(const QString &state, int nativeCode, const QString &message)
    : std::runtime_error((QStringLiteral("[") + state + QStringLiteral("] ") + message).toStdString()),
      m_state(state), m_native(nativeCode), m_message(message)
{
}

// ---- OdbcRow --------------------------------------------------------------------------------

QVariant OdbcRow::value(const QString &name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    throw OdbcError(QStringLiteral("42S22"), 0, QStringLiteral("no column ") + name);
}

bool OdbcRow::has(const QString &name) const
{
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- Statement ------------------------------------------------------------------------------

Statement::Statement(Connection &conn, const QString &sql) : m_conn(&conn)
{
    if (!conn.m_dbc)
        throw OdbcError(QStringLiteral("08003"), 0, QStringLiteral("the connection is not open"));
    SQLHANDLE stmt = SQL_NULL_HANDLE;
    check(SQLAllocHandle(SQL_HANDLE_STMT, conn.m_dbc, &stmt), SQL_HANDLE_DBC, conn.m_dbc, "SQLAllocHandle");
    m_stmt = stmt;
    const QByteArray text = sql.toUtf8();
    check(SQLPrepare(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())), SQLINTEGER(text.size())),
          SQL_HANDLE_STMT, stmt, "SQLPrepare");
}

Statement::Statement(Statement &&other) noexcept
    : m_conn(other.m_conn), m_stmt(other.m_stmt), m_params(std::move(other.m_params)),
      m_names(std::move(other.m_names)), m_types(std::move(other.m_types)), m_row(std::move(other.m_row))
{
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

Statement &Statement::bindAll(const std::vector<QVariant> &values)
{
    m_params = values;
    return *this;
}

long long Statement::execute()
{
    SQLHANDLE stmt = m_stmt;
    SQLFreeStmt(stmt, SQL_CLOSE);
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    // The buffers must stay where they are until SQLExecute has read them.
    std::vector<std::string> texts(m_params.size());
    std::vector<long long> integers(m_params.size());
    std::vector<double> reals(m_params.size());
    std::vector<SQLLEN> lengths(m_params.size());
    for (size_t i = 0; i < m_params.size(); ++i) {
        const QVariant &v = m_params[i];
        const SQLUSMALLINT number = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        if (v.isNull()) {
            lengths[i] = SQL_NULL_DATA;
            rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lengths[i]);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::Short || v.typeId() == QMetaType::Bool) {
            integers[i] = v.toLongLong();
            lengths[i] = 0;
            rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &integers[i], 0,
                                  &lengths[i]);
        } else if (v.typeId() == QMetaType::Double) {
            reals[i] = v.toDouble();
            lengths[i] = 0;
            rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reals[i], 0, &lengths[i]);
        } else {
            texts[i] = v.typeId() == QMetaType::QByteArray ? v.toByteArray().toStdString() : v.toString().toStdString();
            lengths[i] = SQLLEN(texts[i].size());
            rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  SQLULEN(std::max<size_t>(1, texts[i].size())), 0, texts[i].data(),
                                  SQLLEN(texts[i].size()), &lengths[i]);
        }
        check(rc, SQL_HANDLE_STMT, stmt, "SQLBindParameter");
    }
    check(SQLExecute(stmt), SQL_HANDLE_STMT, stmt, "SQLExecute");
    describe();
    SQLLEN count = -1;
    if (m_names.empty())
        SQLRowCount(stmt, &count);
    return count;
}

void Statement::describe()
{
    m_names.clear();
    m_types.clear();
    m_row.clear();
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(m_stmt, &columns), SQL_HANDLE_STMT, m_stmt, "SQLNumResultCols");
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeCol(m_stmt, c, name, SQLSMALLINT(sizeof name), &nameLength, &type, &size, &digits, &nullable),
              SQL_HANDLE_STMT, m_stmt, "SQLDescribeCol");
        m_names.push_back(QString::fromUtf8(reinterpret_cast<const char *>(name)));
        m_types.push_back(type);
    }
}

bool Statement::next()
{
    if (m_names.empty())
        return false;
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_STMT, m_stmt, "SQLFetch");
    m_row.assign(m_names.size(), QVariant());
    for (size_t i = 0; i < m_names.size(); ++i) {
        const SQLUSMALLINT column = SQLUSMALLINT(i + 1);
        SQLLEN indicator = 0;
        if (isIntegerType(m_types[i])) {
            long long number = 0;
            check(SQLGetData(m_stmt, column, SQL_C_SBIGINT, &number, 0, &indicator), SQL_HANDLE_STMT, m_stmt, "SQLGetData");
            if (indicator != SQL_NULL_DATA)
                m_row[i] = QVariant(qint64(number));
            continue;
        }
        if (isRealType(m_types[i])) {
            double number = 0;
            check(SQLGetData(m_stmt, column, SQL_C_DOUBLE, &number, 0, &indicator), SQL_HANDLE_STMT, m_stmt, "SQLGetData");
            if (indicator != SQL_NULL_DATA)
                m_row[i] = QVariant(number);
            continue;
        }
        // Text in pieces: each call fills the buffer and ends it with a zero byte.
        QByteArray bytes;
        char buffer[1024];
        for (;;) {
            const SQLRETURN got = SQLGetData(m_stmt, column, SQL_C_CHAR, buffer, SQLLEN(sizeof buffer), &indicator);
            if (got == SQL_NO_DATA)
                break;
            check(got, SQL_HANDLE_STMT, m_stmt, "SQLGetData");
            if (indicator == SQL_NULL_DATA)
                break;
            const bool more = got == SQL_SUCCESS_WITH_INFO &&
                              (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer));
            bytes.append(buffer, more ? int(sizeof buffer - 1) : int(indicator));
            if (!more)
                break;
        }
        if (indicator != SQL_NULL_DATA) {
            // Bytes that are no UTF-8 are kept as they are, so that they can be bound back to
            // find their row: a text made of them would match nothing.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8(bytes);
            m_row[i] = utf8.hasError() ? QVariant(bytes) : QVariant(text);
        }
    }
    return true;
}

QVariant Statement::value(const QString &name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_row.at(i);
    throw OdbcError(QStringLiteral("42S22"), 0, QStringLiteral("no column ") + name);
}

OdbcRow Statement::row() const
{
    OdbcRow r;
    r.names = m_names;
    r.m_values = m_row;
    return r;
}

// ---- Connection -----------------------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &connectionString, int timeoutSeconds)
{
    close();
    SQLHANDLE env = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw OdbcError(QStringLiteral("HY001"), 0, QStringLiteral("the ODBC driver manager cannot be started"));
    SQLHANDLE dbc = SQL_NULL_HANDLE;
    try {
        check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
              env, "SQLSetEnvAttr");
        check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle");
        const SQLULEN timeout = SQLULEN(std::max(0, timeoutSeconds));
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
        const QByteArray text = connectionString.toUtf8();
        check(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData())),
                               SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
    } catch (...) {
        if (dbc)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw;
    }
    m_env = env;
    m_dbc = dbc;
}

void Connection::close() noexcept
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
}

Statement Connection::prepare(const QString &sql)
{
    return Statement(*this, sql);
}

long long Connection::exec(const QString &sql, const std::vector<QVariant> &params)
{
    Statement s = prepare(sql);
    s.bindAll(params);
    return s.execute();
}

std::vector<OdbcRow> Connection::rows(const QString &sql, const std::vector<QVariant> &params)
{
    Statement s = prepare(sql);
    s.bindAll(params);
    s.execute();
    std::vector<OdbcRow> result;
    while (s.next())
        result.push_back(s.row());
    return result;
}

QVariant Connection::scalar(const QString &sql, const std::vector<QVariant> &params)
{
    Statement s = prepare(sql);
    s.bindAll(params);
    s.execute();
    return s.next() ? s.value(0) : QVariant();
}

} // namespace platform::odbc
