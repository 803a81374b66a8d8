// A small layer over the ODBC driver manager: one connection by data source, statements with
// bound parameters, rows read by column name or index, and one error type.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::odbc {

// Every failure the driver manager or the driver reports: the five-character state, the
// driver's native code and its message.
class OdbcError : public std::runtime_error {
public:
    OdbcError(const QString &state, int nativeCode, const QString &message);
    QString state() const { return m_state; }
    int nativeCode() const { return m_native; }
    QString message() const { return m_message; }

private:
    QString m_state;
    int m_native;
    QString m_message;
};

// A row copied out of a result of the outside database (platform::db::Row is the working
// database's, with that layer's error). Column names compare without regard to case.
class OdbcRow {
public:
    QVariant value(const QString &name) const;
    QVariant value(int index) const { return m_values.at(index); }
    QString text(const QString &name) const { return value(name).toString(); }
    qint64 integer(const QString &name) const { return value(name).toLongLong(); }
    bool isNull(const QString &name) const { return value(name).isNull(); }
    bool has(const QString &name) const;
    int size() const { return int(m_values.size()); }

    std::vector<QString> names;
    std::vector<QVariant> m_values;
};

class Connection;

// One statement with positional parameters ("?"). Values: QString (text), QByteArray (text bytes
// passed unchanged), integers, double, bool (as an integer) and a null QVariant. Integer columns
// read as qint64, real columns as double, everything else (dates included) as text, except a
// text whose bytes are no UTF-8, which reads as those bytes (QByteArray); SQL NULL as a null QVariant.
class Statement {
public:
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    Statement(const Statement &) = delete;

    Statement &bindAll(const std::vector<QVariant> &values);
    // Runs the statement; a query can then be read with next(). Returns the rows changed
    // (-1 when the driver does not say). Throws OdbcError.
    long long execute();
    // Steps to the next row of the result; false when it is exhausted.
    bool next();
    int columnCount() const { return int(m_names.size()); }
    QString columnName(int index) const { return m_names.at(index); }
    QVariant value(int index) const { return m_row.at(index); }
    QVariant value(const QString &name) const;
    OdbcRow row() const;

private:
    friend class Connection;
    explicit Statement(Connection &conn, const QString &sql);
    void describe();

    Connection *m_conn;
    void *m_stmt = nullptr;
    std::vector<QVariant> m_params;
    std::vector<QString> m_names;
    std::vector<short> m_types;
    std::vector<QVariant> m_row;
};

// The connection to one data source.
class Connection {
public:
    enum class State { Closed, Open };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Connects with a full connection string ("DSN=name;UID=;PWD="); the time-out in seconds
    // bounds the login. Throws OdbcError; on failure the connection stays closed.
    void open(const QString &connectionString, int timeoutSeconds = 5);
    // Closes the connection; never throws.
    void close() noexcept;
    State state() const { return m_dbc ? State::Open : State::Closed; }
    bool isOpen() const { return m_dbc != nullptr; }

    Statement prepare(const QString &sql);
    long long exec(const QString &sql, const std::vector<QVariant> &params = {});
    std::vector<OdbcRow> rows(const QString &sql, const std::vector<QVariant> &params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const std::vector<QVariant> &params = {});

private:
    friend class Statement;
    void *m_env = nullptr;
    void *m_dbc = nullptr;
};

} // namespace platform::odbc
