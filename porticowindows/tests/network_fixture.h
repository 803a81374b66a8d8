// Fixture of the Portico network tests: a Portico stand-in with its own state, the program's
// client pointed at it, and a database with two departments and one employee type.
#pragma once

#include "core/tests/desk_fixture.h"
#include "porticowindows/modDevice_50_1.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "platform/ui/grid.h"
#include "portico/tcpclient.h"
#include "ptserver/testing/serverprocess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <ostream>
#include <tuple>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QString; a failed comparison then shows the text itself.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace networktest {

// Joins the test database, the program's client and a server process. SetUp starts no server: a
// test calls startServer with the nodes and faults it needs, and then connect, or ConnectServer
// itself when the outcome of the connection is what it checks.
class NetworkFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        ASSERT_TRUE(m_serverHome.isValid());
        desktest::pointAtPorticoStandIn();
        // The program makes its clients through this factory, so the tests go over a real TCP
        // connection.
        modDevice_50_1::SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
        // Clears both code groups first, so that they hold exactly the three rows inserted below.
        db().exec(QStringLiteral("delete from TCode where mcode in ('E01','E06')"));
        for (const auto &[group, code, name] : {std::tuple{"E01", "001", "총무부"}, std::tuple{"E01", "002", "생산부"},
                                                std::tuple{"E06", "001", "정규직"}})
            db().exec(QStringLiteral("insert into TCode(compcode,mcode,scode,name,isview) values('00001',?,?,?,1)"),
                      {QString::fromLatin1(group), QString::fromLatin1(code), QString::fromUtf8(name)});
    }
    void TearDown() override
    {
        // The client objects go before the server stops. The factory and the wizard hook outlive a
        // test, so both are emptied here and the next test does not inherit them.
        modDevice_50_1::ReleaseServerObjects();
        modDevice_50_1::ForgetServerPasswords();
        modDevice_50_1::SetClientFactory({});
        modDevice_50_1::SetFirstRunWizard({});
        m_server.stop();
        DeskFixture::TearDown();
    }

    // With setUp false the server has no users and is not set up, which leads a connection to the
    // first-run wizard. The nodes and faults are JSON put in as they are; a fault names a call and
    // the error it returns, as in {"addUser": 4660}.
    void startServer(const QString &nodes, bool setUp = true, const QString &faults = QStringLiteral("{}"))
    {
        // All four values go through one arg() call, which does not search inserted text for
        // further markers.
        const QString state = QStringLiteral(R"({"setUp": %1, "settings": {"fingersPerUser": 2, "userIdLength": 4},
            "users": %2, "nodes": %3, "faults": %4})")
                                  .arg(setUp ? QStringLiteral("true") : QStringLiteral("false"),
                                       setUp ? QStringLiteral(R"([{"id": "900", "name": "관리자", "level": 1, "password": "1234"},
                                                                  {"id": "1001", "name": "가", "level": 2},
                                                                  {"id": "1002", "name": "나", "level": 2},
                                                                  {"id": "1003", "name": "다", "level": 2}])")
                                             : QStringLiteral("[]"),
                                       nodes, faults);
        ASSERT_TRUE(m_server.startWithState(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_serverHome.path(), state))
            << m_server.errorText().toStdString();
        // The port and the fingerprint are known once the server runs, so the program is pointed
        // at it last.
        desktest::useLocalServer(m_server.port(), m_server.fingerprint());
    }
    void connect()
    {
        ASSERT_TRUE(modDevice_50_1::ConnectServer()) << prompts().lastText().toStdString();
    }
    portico::Client &server() { return modDevice_50_1::server(); }
    // Adds an administrator of the server (level 1) with password over the client logged in, as a
    // client that is not Horadesk may.
    void addServerAdministrator(const QString &id, const QString &name, const QString &password)
    {
        portico::User administrator;
        administrator.id = id;
        administrator.name = name;
        administrator.level = 1;
        administrator.password = password;
        server().addUser(administrator);
        ASSERT_EQ(0, server().lastError()) << server().lastErrorText().toStdString();
    }
    // An isview of 0 makes a retired employee. The department and employee type are among the
    // codes SetUp inserts.
    void addEmployee(const QString &id, const QString &name, int isview = 1)
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,paytype,service,insdate,isview) "
                                 "values('00001',?,?,'E01001','총무부','E04001','E06001','2020-01-01',?)"),
                  {id, name, isview});
    }

    // Declared before the server, so it is destroyed after it and the process does not lose its
    // directory while running.
    QTemporaryDir m_serverHome;
    portico::LocalServer m_server;
};

// Node 1 ready with user 1001 (a master); node 2 out of step; node 3 unreachable; node 4 with a
// user-count error, which still takes users.
inline const QString Nodes = QStringLiteral(R"([
    {"id": 1, "name": "정문", "status": 0, "users": {"1001": true}},
    {"id": 2, "name": "후문", "status": 0, "statusExt": 2, "users": {"1002": false}},
    {"id": 3, "name": "창고", "status": 3, "users": {}},
    {"id": 4, "name": "식당", "status": 8, "users": {}}])");

} // namespace networktest
