/*
 * Runs the ODBC layer against a real driver, with an SQLite file standing in for the outside
 * database. The fixture defines a data source under a fresh name and connects to it before each
 * test body. The tests then check values going in and out, row counts, errors, and the data-source
 * files themselves. The environment variables and the driver manager's memory are shared by the
 * whole process, so the tests depend on unique source names to stay independent of each other.
 */
#include "platform/odbc/odbc.h"
#include "platform/odbc/sqlitesource.h"
#include "platform/testing/testing.h"

#include <QFile>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::odbc::Connection;
using platform::odbc::OdbcError;

namespace {

class OdbcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ASSERT macros leave SetUp at the first failure, so no connection is tried without a
        // folder and a defined source.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(platform::odbc::useSqliteDataSource(m_dir.path(), m_source,
                                                        m_dir.filePath(QStringLiteral("outside.db"))))
            << "the SQLite ODBC driver is not installed";
        m_conn.open(QStringLiteral("DSN=%1;UID=;PWD=").arg(m_source));
    }

    // GoogleTest builds a new fixture object for each test, so each test gets its own name.
    const QString m_source = platform::odbc::uniqueSourceName(QStringLiteral("Outside"));

    // Declared before m_conn and so destroyed after it: the folder with the database file outlives
    // the connection.
    QTemporaryDir m_dir;
    Connection m_conn;
};

TEST_F(OdbcTest, BoundValuesComeBackWithTheirTypes)
{
    m_conn.exec(QStringLiteral("create table t(id integer, name text, amount real, stamp datetime, note text)"));
    // Each of these characters takes three bytes in UTF-8, so the text is 3000 characters but 9000
    // bytes in that encoding.
    const QString longText(3000, QChar(u'가'));
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so an id cut to 32 bits
    // would show. The quote and semicolon in the name would break the statement if the value were
    // pasted into the SQL.
    m_conn.exec(QStringLiteral("insert into t values(?,?,?,?,?)"),
                {qint64(3000000000LL), QStringLiteral("O'Brien; drop table t --"), 2.5,
                 QStringLiteral("2024-02-29 23:59:59"), QVariant()});
    m_conn.exec(QStringLiteral("insert into t values(?,?,?,?,?)"), {7, longText, 0.0, QString(), QStringLiteral("")});

    // Ordered by id, the row inserted second (7) comes back as rows[0] and the one inserted first
    // (3000000000) as rows[1].
    const auto rows = m_conn.rows(QStringLiteral("select * from t order by id"));
    ASSERT_EQ(2u, rows.size());
    // The column was created as "id"; asking for "ID" checks that case does not matter.
    EXPECT_EQ(7, rows[0].integer(QStringLiteral("ID")));
    EXPECT_EQ(longText, rows[0].text(QStringLiteral("name")));   // longer than one read buffer
    EXPECT_FALSE(rows[0].isNull(QStringLiteral("note")));        // empty text is not null
    EXPECT_EQ(3000000000LL, rows[1].value(0).toLongLong());
    EXPECT_EQ(QStringLiteral("O'Brien; drop table t --"), rows[1].text(QStringLiteral("name")));
    EXPECT_DOUBLE_EQ(2.5, rows[1].value(QStringLiteral("amount")).toDouble());
    // The first 19 characters are the date and time to the second; anything after them is not
    // compared.
    EXPECT_EQ(QStringLiteral("2024-02-29 23:59:59"), rows[1].text(QStringLiteral("stamp")).left(19));
    EXPECT_TRUE(rows[1].isNull(QStringLiteral("note")));
    EXPECT_THROW(rows[1].value(QStringLiteral("missing")), OdbcError);
}

TEST_F(OdbcTest, ChangesReportTheirRowCountAndScalarsTheFirstValue)
{
    m_conn.exec(QStringLiteral("create table t(id integer, flag integer)"));
    for (int i = 1; i <= 4; ++i)
        m_conn.exec(QStringLiteral("insert into t values(?,0)"), {i});
    // Of the ids 1 to 4, only 3 and 4 are greater than 2, so two rows change and the count below
    // finds the same two.
    EXPECT_EQ(2, m_conn.exec(QStringLiteral("update t set flag=1 where id>?"), {2}));
    EXPECT_EQ(2, m_conn.scalar(QStringLiteral("select count(*) from t where flag=?"), {1}).toInt());
    EXPECT_TRUE(m_conn.scalar(QStringLiteral("select id from t where id=?"), {99}).isNull());

    // One statement runs again with new values.
    auto statement = m_conn.prepare(QStringLiteral("select count(*) from t where id<=?"));
    // The counts equal the limits because the ids start at 1 without gaps: limit 1 finds one row,
    // limit 3 finds three. The second execute() comes after a single next(), without reading the
    // first result to its end.
    for (int limit : {1, 3}) {
        statement.bindAll({limit});
        statement.execute();
        ASSERT_TRUE(statement.next());
        EXPECT_EQ(limit, statement.value(0).toInt());
    }
}

TEST_F(OdbcTest, FailuresThrowWithTheDriversStateAndLeaveNothingOpen)
{
    // A try block instead of EXPECT_THROW, because the state and message of the exception are
    // examined too.
    try {
        m_conn.exec(QStringLiteral("select * from no_such_table"));
        FAIL() << "a query on a missing table ran";
    } catch (const OdbcError &e) {
        EXPECT_FALSE(e.state().isEmpty());
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table"))) << e.message().toStdString();
    }
    Connection other;
    EXPECT_THROW(other.open(QStringLiteral("DSN=NoSuchSource;UID=;PWD=")), OdbcError);
    EXPECT_EQ(Connection::State::Closed, other.state());
    // Using a connection that never opened must also end in an OdbcError.
    EXPECT_THROW(other.exec(QStringLiteral("select 1")), OdbcError);
    m_conn.close();
    EXPECT_FALSE(m_conn.isOpen());
}

// Writing the data-source files onto a full disk fails and leaves each file as it was.
TEST_F(OdbcTest, DataSourceFilesStayWholeWhenTheDiskIsFull)
{
    // SetUp has already defined a source, so the variable names the folder that holds
    // odbcinst.ini.
    const QString driverFolder = QFile::decodeName(qgetenv("ODBCSYSINI"));
    const auto contents = [&] {
        QByteArray both;
        for (const QString &path : {driverFolder + QStringLiteral("/odbcinst.ini"), m_dir.filePath(QStringLiteral("odbc.ini"))}) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            both += f.readAll() + '|';
        }
        return both;
    };
    // The inner block that follows ends the limit's lifetime before the files are read again. Both
    // files need more than 16 bytes, and a rewritten odbc.ini would name "Other", which the
    // comparison would reveal.
    const QByteArray before = contents();
    {
        platform::testing::FileSizeLimit full(16);
        EXPECT_FALSE(platform::odbc::useSqliteDataSource(m_dir.path(), QStringLiteral("Other"),
                                                         m_dir.filePath(QStringLiteral("other.db"))));
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(qgetenv("ODBCINI"), QFile::encodeName(m_dir.filePath(QStringLiteral("odbc.ini"))));
}

// The driver manager keeps what it found for a data source name, and the folder of the driver
// definitions, for the life of the process: a source defined after another, in a folder of its
// own after the first one's folder is gone, is opened on its own database.
TEST_F(OdbcTest, EachDataSourceOfAProcessOpensItsOwnDatabase)
{
    // This table marks the first database: a later connection that finds it has been given the
    // wrong file.
    m_conn.exec(QStringLiteral("create table first_source(id integer)"));
    m_conn.close();
    for (int i = 0; i < 2; ++i) {
        // Declared before conn, so the connection is gone before this folder is deleted at the end
        // of the pass.
        QTemporaryDir next;
        const QString source = platform::odbc::uniqueSourceName(QStringLiteral("Outside"));
        ASSERT_TRUE(platform::odbc::useSqliteDataSource(next.path(), source, next.filePath(QStringLiteral("next.db"))));
        // The first source's folder disappears after the new source is defined but before it is
        // opened; on the second pass it is already gone.
        m_dir.remove();
        EXPECT_TRUE(QFile::exists(QFile::decodeName(qgetenv("ODBCSYSINI")) + QStringLiteral("/odbcinst.ini")));
        Connection conn;
        conn.open(QStringLiteral("DSN=%1;UID=;PWD=").arg(source));
        EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from sqlite_master where name='first_source'")).toInt(), 0);
        // Fails if the second pass lands on the first pass's database, where t already exists.
        conn.exec(QStringLiteral("create table t(id integer)"));
        conn.close();
    }
}

} // namespace
