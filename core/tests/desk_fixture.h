// Base of the Horadesk tests that work through the program's main connection: modMain's connection
// opened on the fixture's new database before each test and closed after it, and the ways a window
// test finds and drives controls by object name. Each area's fixture derives from it and sets the
// logged-in user and the other program-wide values its tests expect; a value that must be in place
// before the connection opens (the connection time-out) is set before calling SetUp here.
#pragma once

#include "core/modError.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "platform/db/schema.h"
#include "platform/testing/oldschema.h"
#include "platform/testing/testing.h"

#include <QAbstractButton>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <thread>
#include <utility>

namespace desktest {

// Every row the queries give, one text a row with its values joined by '|', in the queries' order:
// what two runs wrote, compared as a whole.
inline QStringList rowsOf(platform::db::Connection &conn, std::initializer_list<const char *> queries)
{
    QStringList out;
    for (const char *sql : queries) {
        for (const auto &r : conn.rows(QLatin1String(sql))) {
            QStringList parts;
            for (int i = 0; i < r.size(); ++i)
                parts << r.value(i).toString();
            out << parts.join(u'|');
        }
    }
    return out;
}

// A long run's options that run hook on the run's thread as the run is about to open its first
// batch of rows, having read what it starts from.
inline platform::db::RunOptions atFirstBatch(std::function<void()> hook)
{
    platform::db::RunOptions options;
    options.beforeBatch = [hook = std::move(hook)](int batch) {
        if (batch == 1)
            hook();
    };
    return options;
}

// Puts the pages of the database at source in place of those of the file at target through the
// engine's own backup, as a program other than ours restoring a copy would: the side file is not
// told. Waits for the file as a writer does (saying that it waits). Fails the test when it cannot.
inline void replacePages(const QString &target, const QString &source)
{
    platform::db::Connection to, from;
    to.open(target, 30);
    from.openCopy(source, true);
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    ASSERT_NE(backup, nullptr);
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        // The engine's backup asks the busy handler only for the first lock; it is asked again here.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(5);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    ASSERT_EQ(rc, SQLITE_DONE);
}

// Waits until condition holds, twenty seconds at most (the caller's assertions tell the rest).
inline void waitFor(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Runs run(conn) over the file at path on a connection of its own, in a thread, and once started()
// holds puts the pages of the copy at copy in the file's place as another program would
// (replacePages). The message of the stop the run met; nothing when it went on to its end.
inline std::optional<QString> runWhileAnotherProgramRestores(const QString &path, const QString &copy,
                                                             const std::function<bool()> &started,
                                                             const std::function<void(platform::db::Connection &)> &run)
{
    std::optional<QString> stopped;
    std::thread worker([&] {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, path, 30);
        try {
            run(conn);
        } catch (const platform::db::RunStopped &e) {
            stopped = e.message();
        }
    });
    waitFor(started);
    replacePages(path, copy);
    worker.join();
    return stopped;
}

// Forgets the logged-in user.
inline void clearLogin()
{
    modMain::UserId.clear();
    modMain::UserPwd.clear();
    modMain::UserName.clear();
    modMain::UserLevel.clear();
    modMain::UserLevelName.clear();
    modMain::LastLogin.clear();
}

// Horadesk's settings for the Portico stand-in on this machine, logged in as its administrator 900.
inline void pointAtPorticoStandIn()
{
    modMain::DeviceCode = QStringLiteral("5001");
    modMain::CompCode = QStringLiteral("00001");
    modMain::ServerName = QStringLiteral("127.0.0.1");
    modMain::UserId = QStringLiteral("900");
    modMain::UserPwd = QStringLiteral("1234");
}

// Points the programs at a Portico server on this machine's port whose key has fingerprint, kept
// as an all-rights administrator's confirmation keeps it.
inline void useLocalServer(int port, const QByteArray &fingerprint)
{
    modMain::ServerPort = QString::number(port);
    modError::KeepServerKey(fingerprint);
}

// Gives modMain::UserId a current administrator row of level (unless he has one), as a login
// leaves him: imports and withdrawals act within his rights.
inline void actAsAdministrator(const QString &level = modTransper_Att::AllRightsLevel)
{
    if (modMain::DbConn().scalar(QStringLiteral("select count(*) from TMaster where empid=?1"), {modMain::UserId}).toInt() == 0) {
        modTransper_Att::InsertAdministrator(modMain::CompCode, modMain::UserId, QStringLiteral("관리자"), level,
                                             QStringLiteral("1234"), QStringLiteral("2000-01-01"));
        // The server holds him as he is: nothing of his row waits for it.
        modMain::DbConn().exec(QStringLiteral("delete from TServerCarry where empid=?1"), {modMain::UserId});
    }
}

// Base is the fixture underneath: AppFixture, or one of its descendants with set-up of its own.
template <typename Base = platform::testing::AppFixture>
class DeskFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        modMain::DbPath = this->dbPath();
        ASSERT_TRUE(modMain::OpenDatabase());
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        Base::TearDown();
    }

    // The first column of the first row of sql, as a number.
    qint64 count(const QString &sql, std::initializer_list<QVariant> params = {})
    {
        return this->db().scalar(sql, params).toLongLong();
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    // A copy of the database file as it stands (with no change open), for a run to compare with.
    QString copyOfDatabase()
    {
        const QString copy = this->dbPath() + QStringLiteral(".copy");
        EXPECT_TRUE(QFile::copy(this->dbPath(), copy));
        return copy;
    }

    // Makes the file one that an earlier schema version left, with the rows it holds, and opens it
    // again as the program does: the upgrade runs on the program's connection.
    void reopenAsVersion(int version)
    {
        platform::testing::makeOldVersion(this->db(), version);
        this->db().close();
        modMain::CloseDatabase();
        ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
        platform::db::openDatabase(this->db(), this->dbPath(), 5);
    }

    // The child of w with that object name; a missing one fails the test (and gives null).
    template <typename T = QWidget>
    static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    template <typename T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        return child<T>(w, QString::fromLatin1(name));
    }
    static void click(QWidget *w, const QString &name) { child<QAbstractButton>(w, name)->click(); }
    static void click(QWidget *w, const char *name) { click(w, QString::fromLatin1(name)); }
    static void type(QWidget *w, const QString &name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
    static void type(QWidget *w, const char *name, const QString &text) { type(w, QString::fromLatin1(name), text); }
};

} // namespace desktest
