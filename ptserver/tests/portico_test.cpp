#include "portico/operations.h"
#include "portico/protocol.h"
#include "portico/secrets.h"
#include "portico/tcpclient.h"
#include "portico/tlslink.h"
#include "ptserver/listener.h"
#include "ptserver/serverstate.h"
#include "ptserver/testing/impostor.h"
#include "ptserver/testing/relay.h"
#include "ptserver/testing/serverprocess.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

#include <sys/stat.h>

using namespace portico;

namespace {

const QString ServerProgram = QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver");

// A set-up server: administrator 900 (password 1234), user 1001 on nodes 1 to 3; node 3 is out
// of synchronisation (status 0, extended 2), node 4 unreachable (status 3).
const char *const SetUpState = R"({
  "setUp": true,
  "settings": {"fingersPerUser": 2, "userIdLength": 4},
  "users": [
    {"id": "900", "name": "관리자", "level": 1, "password": "1234"},
    {"id": "1001", "name": "오'브라이언", "level": 2, "password": "55", "registered": "2024-01-02 08:00:00"}
  ],
  "nodes": [
    {"id": 1, "name": "정문", "status": 0, "users": {"1001": true}},
    {"id": 2, "name": "후문", "status": 9, "users": {"1001": false}},
    {"id": 3, "name": "식당", "status": 0, "statusExt": 2, "users": {"1001": false}},
    {"id": 4, "name": "창고", "status": 3, "users": {}}
  ],
  "logs": [
    {"node": 2, "time": "2024-03-02 09:00:00", "user": "1001", "key": 2},
    {"node": 1, "time": "2024-03-01 08:59:59", "user": "1001", "key": 1},
    {"node": 1, "time": "2024-03-03 00:00:00", "user": "1001", "key": 1}
  ],
  "faults": %FAULTS%
})";

// state with each password written as the verifier a server of this build keeps, of the fewest
// rounds a client takes.
QString withVerifiers(const QString &state)
{
    static const QRegularExpression password(QStringLiteral(R"re("password": "([^"]*)")re"));
    QString result = state;
    for (QRegularExpressionMatch match = password.match(result); match.hasMatch(); match = password.match(result)) {
        const secrets::Verifier verifier =
            secrets::verifierOf(match.captured(1), secrets::randomBytes(secrets::SaltBytes), secrets::Iterations);
        result.replace(match.capturedStart(), match.capturedLength(),
                       QStringLiteral("\"verifier\": ") +
                           QString::fromUtf8(QJsonDocument(secrets::toJson(verifier)).toJson(QJsonDocument::Compact)));
    }
    return result;
}

class PorticoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    void writeState(const QString &json)
    {
        QString error;
        ASSERT_TRUE(writeServerState(m_home.path(), json, &error)) << error.toStdString();
    }
    void writeSetUpState(const QString &faults = QStringLiteral("{}"))
    {
        writeState(withVerifiers(QString::fromUtf8(SetUpState).replace(QStringLiteral("%FAULTS%"), faults)));
    }
    void startServer(const QStringList &args = {})
    {
        ASSERT_TRUE(m_server.start(ServerProgram, m_home.path(), args)) << m_server.errorText().toStdString();
        // This PC keeps the server's key, as a confirmed address does.
        m_client.setServerKey(m_server.fingerprint());
    }
    void connectAsAdmin()
    {
        m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
        m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        ASSERT_EQ(1, m_client.loginState());
    }

    QTemporaryDir m_home;
    LocalServer m_server;
    TcpClient m_client{3000};
};

TEST_F(PorticoTest, AServerNeverSetUpIsSetUpByTheFirstAdministratorAndThenLogsHimIn)
{
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(ErrNotSetUp, m_client.lastError());

    ServerSettings settings;
    settings.fingersPerUser = 3;
    m_client.saveServerSettings(settings);
    ASSERT_EQ(0, m_client.lastError());
    // Settings and users below administrator do not set the server up: a new link still finds
    // it open for the first-run wizard.
    User visitor;
    visitor.id = QStringLiteral("901");
    visitor.level = 3;
    m_client.addUser(visitor);
    ASSERT_EQ(0, m_client.lastError());
    TcpClient second(3000);
    second.setServerKey(m_server.fingerprint());
    second.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(ErrNotSetUp, second.lastError());
    User admin;
    admin.id = QStringLiteral("900");
    admin.name = QStringLiteral("Master");
    admin.level = 1;
    admin.password = QStringLiteral("1234");
    // The first administrator is also the last: no end date that would lock everyone out.
    admin.expiry = QDate::currentDate().addYears(1);
    m_client.addUser(admin);
    EXPECT_EQ(ErrLastAdministrator, m_client.lastError());
    admin.expiry = QDate(9999, 12, 31);
    m_client.addUser(admin);
    ASSERT_EQ(0, m_client.lastError());

    // Once an administrator exists, nothing goes without a login.
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(0, m_client.lastError());
    m_client.users();
    EXPECT_EQ(ErrNotLoggedIn, m_client.lastError());
    m_client.login(QStringLiteral("900"), QStringLiteral("9999"), 2);
    EXPECT_EQ(ErrLoginRefused, m_client.lastError());
    EXPECT_EQ(0, m_client.loginState());
    m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(1, m_client.loginState());
    EXPECT_EQ(3, m_client.serverSettings().fingersPerUser);

    // The state outlives the server.
    m_server.stop();
    startServer();
    connectAsAdmin();
    EXPECT_EQ(QStringLiteral("Master"), m_client.loadUser(QStringLiteral("900")).name);
}

struct LinkCase {
    const char *faults;
    qint32 error;
};

class PorticoLinkTest : public PorticoTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PorticoLinkTest, AConnectFailsWithTheNumberOfItsCause)
{
    writeSetUpState(QString::fromUtf8(GetParam().faults));
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(GetParam().error, m_client.lastError()) << m_client.lastErrorText().toStdString();
    EXPECT_FALSE(m_client.lastErrorText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PorticoLinkTest,
                         ::testing::Values(LinkCase{R"({"hello": 536936708})", ErrLinkBroken},
                                           LinkCase{R"({"hello": 5})", 5}));

TEST_F(PorticoTest, NoServerListeningIsALinkDownAndASilentServerABrokenLink)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const quint16 port = silent.serverPort();
    TcpClient quick(200);
    quick.setServerKey(m_server.fingerprint());
    quick.connectTo(QStringLiteral("127.0.0.1"), port);   // accepted, never answered
    EXPECT_EQ(ErrLinkBroken, quick.lastError());
    silent.close();
    quick.connectTo(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(ErrLinkDown, quick.lastError());
    quick.users();
    EXPECT_EQ(ErrLinkDown, quick.lastError());
}

TEST_F(PorticoTest, NodesAndUsersFollowTheServersRules)
{
    writeSetUpState(QStringLiteral(R"({"modifyUser": 4660})"));
    startServer();
    connectAsAdmin();

    const auto holding = m_client.nodesHoldingUser(QStringLiteral("1001"));
    ASSERT_EQ(3u, holding.size());
    EXPECT_TRUE(holding[0].master);
    EXPECT_EQ(2, holding[2].statusExt);
    EXPECT_EQ(4u, m_client.nodes().size());

    // An unreachable node takes no user operation; a node with users is not deleted.
    m_client.addUserToNode(4, QStringLiteral("1001"), false);
    EXPECT_EQ(ErrNodeUnreachable, m_client.lastError());
    m_client.deleteNode(1);
    EXPECT_EQ(ErrNodeHasUsers, m_client.lastError());
    m_client.removeUserFromNode(2, QStringLiteral("1001"));
    EXPECT_EQ(0, m_client.lastError());
    EXPECT_EQ(2u, m_client.usersOfNode(1).size() + m_client.usersOfNode(3).size());

    // Numbers of the wrong length and twice the same number are refused.
    User u;
    u.id = QStringLiteral("12345");
    m_client.addUser(u);
    EXPECT_EQ(ErrUserIdLength, m_client.lastError());
    u.id = QStringLiteral("1001");
    m_client.addUser(u);
    EXPECT_EQ(ErrUserExists, m_client.lastError());
    // A refusal switched on in the state file.
    m_client.modifyUser(m_client.loadUser(QStringLiteral("1001")));
    EXPECT_EQ(4660, m_client.lastError());

    // Settings never written read as the node's defaults; written ones come back.
    EXPECT_EQ(40, m_client.readNodeSettings(1, NodePart::Sensor).value(sensor::Brightness));
    m_client.writeNodeSettings(1, NodePart::Options, {{option::DoorOpenTime, 9}});
    const NodeValues options = m_client.readNodeSettings(1, NodePart::Options);
    EXPECT_EQ(9, options.value(option::DoorOpenTime));
    EXPECT_EQ(10, options.value(option::DoorOpenWarning));
    m_client.readNodeSettings(4, NodePart::Options);
    EXPECT_EQ(ErrNodeUnreachable, m_client.lastError());

    m_client.deleteUser(QStringLiteral("1001"));
    EXPECT_EQ(0, m_client.lastError());
    EXPECT_TRUE(m_client.nodesHoldingUser(QStringLiteral("1001")).empty());
    m_client.loadUser(QStringLiteral("1001"));
    EXPECT_EQ(ErrNoSuchUser, m_client.lastError());
}

// An earlier server's PBKDF2-SHA256 hash of password, as it wrote one.
QString earlierHash(const char *password)
{
    const QByteArray salt = secrets::randomBytes(16);
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray(password), salt, 20000, 32);
    return QStringLiteral("pbkdf2-sha256$20000$%1$%2").arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

TEST_F(PorticoTest, TheStateFileIsItsOwnersAndKeepsOnlyVerifiersAndBringsEarlierPasswordsToThem)
{
    // Both forms an earlier server kept: a password as typed, and a PBKDF2 hash. The default PIN
    // nobody chose logs in nobody.
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"},
        {"id": "901", "level": 1, "passwordHash": "%1"},
        {"id": "902", "level": 1, "password": "7395"},
        {"id": "1001", "level": 2, "password": "55", "logs": true, "logNodes": [1]},
        {"id": "1002", "level": 2, "passwordHash": "%2", "userManager": true}]})")
                   .arg(earlierHash("2580"), earlierHash("66")));
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    QFile::setPermissions(statePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    startServer();
    const auto stateText = [&] {
        QFile file(statePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Converted on start, before any request.
    for (const char *gone : {"\"password\"", "\"passwordHash\"", "\"1234\"", "\"2580\""})
        EXPECT_FALSE(stateText().contains(QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(4, stateText().count(QStringLiteral("\"storedKey\"")));   // none for 902

    connectAsAdmin();
    User u;
    u.id = QStringLiteral("2002");
    u.level = 1;
    u.password = QStringLiteral("86420975");
    m_client.addUser(u);
    ASSERT_EQ(0, m_client.lastError());
    // A user read and written back without a password keeps his own.
    User read = m_client.loadUser(QStringLiteral("2002"));
    read.name = QStringLiteral("새이름");
    m_client.modifyUser(read);
    ASSERT_EQ(0, m_client.lastError());

    const QString text = stateText();
    EXPECT_FALSE(text.contains(QStringLiteral("86420975")));
    EXPECT_EQ(5, text.count(QStringLiteral("\"storedKey\"")));
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFile::permissions(statePath) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::WriteOther | QFile::ExeOther));
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
              QFile::permissions(m_home.filePath(QStringLiteral("SERVER"))) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));

    // The verifier is what the login is checked against, after a restart as before it: every
    // level that logs in, with the password it had under the earlier server.
    m_server.stop();
    startServer();
    TcpClient fresh(3000);
    fresh.setServerKey(m_server.fingerprint());
    fresh.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    for (const auto &[id, password, state] :
         {std::tuple{"2002", "86420975", 1}, std::tuple{"2002", "8642097", 0}, std::tuple{"900", "1234", 1},
          std::tuple{"901", "2580", 1}, std::tuple{"901", "1234", 0}, std::tuple{"1001", "55", 1},
          std::tuple{"1002", "66", 1}, std::tuple{"1002", "55", 0}, std::tuple{"902", "7395", 0}}) {
        fresh.login(QString::fromLatin1(id), QString::fromLatin1(password), 2);
        EXPECT_EQ(state, fresh.loginState()) << id << ' ' << password;
        EXPECT_EQ(state == 1 ? 0 : ErrLoginRefused, fresh.lastError()) << id << ' ' << password;
    }
}

TEST_F(PorticoTest, ANodeTheServerSeesIsRegisteredOnceAndKeepsItsStateAndUsers)
{
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"}, {"id": "1001"}],
        "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {}},
                  {"id": 5, "status": 9, "ip": "10.0.0.5", "users": {"1001": true}}]})"));
    startServer();
    connectAsAdmin();
    const auto listed = m_client.nodes();
    ASSERT_EQ(2u, listed.size());
    EXPECT_TRUE(listed[0].registered);
    EXPECT_FALSE(listed[1].registered);

    Node node;
    node.id = 5;
    node.name = QStringLiteral("현관");
    node.description = QStringLiteral("1층");
    m_client.registerNode(node);
    ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
    const Node registered = m_client.readNode(5);
    EXPECT_TRUE(registered.registered);
    EXPECT_EQ(QStringLiteral("현관"), registered.name);
    EXPECT_EQ(QStringLiteral("1층"), registered.description);
    EXPECT_EQ(9, registered.status);
    EXPECT_EQ(QStringLiteral("10.0.0.5"), registered.ipAddress);
    EXPECT_EQ(1u, m_client.usersOfNode(5).size());

    // Only a node already registered is refused; an id never seen becomes a registered node.
    for (int id : {5, 1}) {
        node.id = id;
        m_client.registerNode(node);
        EXPECT_EQ(ErrNodeExists, m_client.lastError()) << id;
    }
    node.id = 7;
    m_client.registerNode(node);
    EXPECT_EQ(0, m_client.lastError());
    EXPECT_TRUE(m_client.readNode(7).registered);
}

TEST_F(PorticoTest, LogsOfAPeriodComeInTimeOrderWithBothEndsIncluded)
{
    writeSetUpState();
    startServer();
    connectAsAdmin();
    const auto logs = m_client.logs(QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDateTime(QDate(2024, 3, 3), QTime(0, 0)));
    ASSERT_EQ(2u, logs.size());
    EXPECT_EQ(2, logs[0].nodeId);
    EXPECT_EQ(QDateTime(QDate(2024, 3, 3), QTime(0, 0)), logs[1].time);
    EXPECT_EQ(QStringLiteral("1001"), logs[1].userId);
}

TEST_F(PorticoTest, TheCommandLineSetsTheServerUpAndAddsRecordsButNeverBesideARunningServer)
{
    QString errors;
    const auto run = [&](const QStringList &args, const QByteArray &input = {}) {
        const portico::ProgramRun ran = portico::runServer(ServerProgram, m_home.path(), args, input);
        errors = ran.err;
        return ran.exitCode;
    };
    const QStringList logOn2 = {QStringLiteral("--log"), QStringLiteral("2"), QStringLiteral("1001"),
                                QStringLiteral("2024-03-01 08:30:00"), QStringLiteral("1")};
    EXPECT_NE(0, run({QStringLiteral("--setup"), QStringLiteral("../x")}, "1234\n"));
    EXPECT_EQ(0, run({QStringLiteral("--setup"), QStringLiteral("900"), QStringLiteral("--nodes"), QStringLiteral("3")},
                     "1234\n"));
    EXPECT_EQ(0, run(logOn2));
    EXPECT_NE(0, run({QStringLiteral("--log"), QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("soon"),
                      QStringLiteral("1")}));
    startServer();

    // While it runs, its state folder is its own: a second server does not start, and a record
    // or an administrator added beside it, which its next change would lose, is refused.
    const QString running = QStringLiteral("a server is running on ") + m_home.filePath(QStringLiteral("SERVER"));
    for (const QStringList &args : {QStringList{QStringLiteral("--port"), QStringLiteral("0")}, logOn2,
                                    QStringList{QStringLiteral("--setup"), QStringLiteral("901")}}) {
        EXPECT_NE(0, run(args, "1\n")) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(errors.contains(running)) << errors.toStdString();
    }
    connectAsAdmin();
    const auto nodes = m_client.nodes();
    ASSERT_EQ(3u, nodes.size());
    EXPECT_FALSE(nodes[0].registered);   // connected, waiting for the administrator to register it
    EXPECT_EQ(1u, m_client.users().size());
    const QDateTime march1(QDate(2024, 3, 1), QTime(0, 0));
    const auto logs = m_client.logs(march1, march1.addDays(1));
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(2, logs[0].nodeId);

    // Once it has stopped, the command line works on the folder again.
    m_server.stop();
    EXPECT_EQ(0, run(logOn2));
    startServer();
    connectAsAdmin();
    EXPECT_EQ(2u, m_client.logs(march1, march1.addDays(1)).size());
}

// Administrators 900 (password 1234, no expiry) and 800 (password 4321, expired long ago), and
// user 1001 below them.
const char *const AdministratorsState = R"({
  "settings": {"userIdLength": 0},
  "users": [
    {"id": "900", "level": 1, "password": "1234"},
    {"id": "800", "level": 1, "password": "4321", "expiry": "2020-01-01"},
    {"id": "1001", "level": 2, "password": "55"}
  ],
  "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {"1001": false, "900": true}}]
})";

// A second administrator, 2002 with password 86420975.
User secondAdministrator()
{
    User admin;
    admin.id = QStringLiteral("2002");
    admin.level = 1;
    admin.password = QStringLiteral("86420975");
    return admin;
}

QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

// What may end an administrator's rights, done through the client.
struct RightsChange {
    const char *name;
    std::function<void(Client &, const QString &)> apply;
};
const RightsChange RightsChanges[] = {
    {"deleted", [](Client &c, const QString &id) { c.deleteUser(id); }},
    {"demoted", [](Client &c, const QString &id) {
         User u = c.loadUser(id);
         u.level = 2;
         c.modifyUser(u);
     }},
    {"expired today, as a retire leaves him", [](Client &c, const QString &id) {
         User u = c.loadUser(id);
         u.expiry = QDate::currentDate();
         c.modifyUser(u);
     }},
};

TEST_F(PorticoTest, TheLastAdministratorWhoCanLogInIsNeitherDeletedNorDemotedNorExpired)
{
    writeState(withVerifiers(QString::fromUtf8(AdministratorsState)));
    startServer();
    connectAsAdmin();
    // 800 is expired: 900 is the last who can log in.
    for (const RightsChange &change : RightsChanges) {
        SCOPED_TRACE(change.name);
        change.apply(m_client, QStringLiteral("900"));
        EXPECT_EQ(ErrLastAdministrator, m_client.lastError());
        EXPECT_TRUE(m_client.lastErrorText().contains(QStringLiteral("마지막 관리자"))) << m_client.lastErrorText().toStdString();
    }
    // Nor is he given an end date that will come: only the one that stands for none.
    for (const QDate &end : {QDate::currentDate().addDays(1), QDate(2099, 12, 31), QDate(9999, 12, 31)}) {
        User u = m_client.loadUser(QStringLiteral("900"));
        u.expiry = end;
        m_client.modifyUser(u);
        EXPECT_EQ(end.year() == 9999 ? 0 : ErrLastAdministrator, m_client.lastError()) << end.toString().toStdString();
    }
    const User kept = m_client.loadUser(QStringLiteral("900"));
    EXPECT_EQ(1, kept.level);
    EXPECT_EQ(QDate(9999, 12, 31), kept.expiry);
    // The server stays set up and closed to strangers.
    TcpClient stranger(3000);
    stranger.setServerKey(m_server.fingerprint());
    stranger.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(0, stranger.lastError());
    stranger.users();
    EXPECT_EQ(ErrNotLoggedIn, stranger.lastError());

    // With a second administrator either of them may go; changes to others were never held up.
    User second = secondAdministrator();
    second.expiry = QDate::currentDate().addDays(1);
    m_client.addUser(second);
    ASSERT_EQ(0, m_client.lastError());
    for (const char *id : {"800", "1001"}) {
        m_client.deleteUser(QString::fromLatin1(id));
        EXPECT_EQ(0, m_client.lastError()) << id;
    }
    RightsChanges[1].apply(m_client, QStringLiteral("900"));
    EXPECT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
    RightsChanges[0].apply(m_client, QStringLiteral("2002"));
    EXPECT_EQ(ErrNotLoggedIn, m_client.lastError());   // 900 was demoted: his link lost its rights
}

TEST_F(PorticoTest, TheLinkThatSetTheServerUpMayTakeItsAdministratorBackOnlyBeforeAnythingElse)
{
    startServer();
    const User admin = secondAdministrator();
    const auto setUp = [&] {
        m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        m_client.addUser(admin);
        m_client.login(admin.id, admin.password, 2);
        m_client.storeFingerprintData(admin.id, QStringLiteral("AAAA"));
        ASSERT_EQ(0, m_client.lastError());
    };
    // A set-up whose later step failed: the server is open to the next set-up again.
    setUp();
    m_client.deleteUser(admin.id);
    EXPECT_EQ(0, m_client.lastError());
    TcpClient next(3000);
    next.setServerKey(m_server.fingerprint());
    next.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(ErrNotSetUp, next.lastError());

    setUp();
    m_client.users();
    m_client.deleteUser(admin.id);
    EXPECT_EQ(ErrLastAdministrator, m_client.lastError());
}

TEST_F(PorticoTest, AnAdministratorLogsInOnlyBeforeHisExpiryDate)
{
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"},
        {"id": "701", "level": 1, "password": "1111", "expiry": "%1"},
        {"id": "702", "level": 1, "password": "1111", "expiry": "%2"},
        {"id": "703", "level": 1, "password": "1111", "expiry": "%3"}]})")
                   .arg(day(-1), day(0), day(1)));
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    for (const auto &[id, state] : {std::pair{"701", 0}, std::pair{"702", 0}, std::pair{"703", 1}}) {
        m_client.login(QString::fromLatin1(id), QStringLiteral("1111"), 2);
        EXPECT_EQ(state, m_client.loginState()) << id;
        if (state == 0) {
            EXPECT_EQ(ErrLoginExpired, m_client.lastError()) << id;
            EXPECT_TRUE(m_client.lastErrorText().contains(QStringLiteral("만기일자"))) << id;
        }
    }
}

TEST_F(PorticoTest, ALinkLosesItsRightsOnTheNextRequestOnceItsAdministratorLosesThem)
{
    writeState(withVerifiers(QString::fromUtf8(AdministratorsState)));
    startServer();
    connectAsAdmin();
    for (const RightsChange &change : RightsChanges) {
        SCOPED_TRACE(change.name);
        const User admin = secondAdministrator();
        m_client.deleteUser(admin.id);
        m_client.addUser(admin);
        ASSERT_EQ(0, m_client.lastError());
        TcpClient other(3000);
        other.setServerKey(m_server.fingerprint());
        other.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        other.login(admin.id, admin.password, 2);
        ASSERT_EQ(1, other.loginState());
        other.users();
        ASSERT_EQ(0, other.lastError());

        change.apply(m_client, admin.id);
        ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
        other.deleteUser(QStringLiteral("1001"));
        EXPECT_EQ(ErrNotLoggedIn, other.lastError());
        EXPECT_EQ(0, other.loginState());
        other.users();
        EXPECT_EQ(ErrNotLoggedIn, other.lastError());
        m_client.loadUser(QStringLiteral("1001"));
        EXPECT_EQ(0, m_client.lastError());   // the refused deletion changed nothing
    }
}

// A log reader logs in with his password and reads the nodes, the logs of the nodes his mark
// names and his own record, nothing else; the other nodes' logs are left out of his answer, not
// refused. A mark an earlier server kept (no nodes named) reads no logs until it is written again.
// The mark lost, or a user without it, logs in as nobody.
TEST_F(PorticoTest, ALogReaderReadsTheNodesAndTheLogsOfHisNodesAndNothingElse)
{
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"},
        {"id": "1001", "level": 2, "password": "55", "logs": true, "logNodes": [3, 1]},
        {"id": "1002", "level": 3, "password": "55", "logs": true, "logNodes": [1], "expiry": "%1"},
        {"id": "1003", "level": 2, "password": "55", "logNodes": [1]},
        {"id": "1004", "level": 2, "logs": true},
        {"id": "1005", "level": 2, "password": "55", "logs": true}],
        "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {}}, {"id": 2, "name": "식당", "status": 0, "users": {}}],
        "logs": [{"node": 2, "time": "2024-03-01 07:00:00", "user": "1003", "key": 1},
                 {"node": 1, "time": "2024-03-01 08:00:00", "user": "1003", "key": 1}]})")
                   .arg(day(0)));
    startServer();
    connectAsAdmin();
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0)), to(QDate(2024, 3, 2), QTime(0, 0));
    EXPECT_EQ(2u, m_client.logs(from, to).size()) << "an administrator reads every node's";
    TcpClient reader(3000);
    reader.setServerKey(m_server.fingerprint());
    reader.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    for (const char *nobody : {"1002", "1003", "1004"}) {
        reader.login(QString::fromLatin1(nobody), QStringLiteral("55"), 2);
        EXPECT_NE(1, reader.loginState()) << nobody;
    }

    reader.login(QStringLiteral("1005"), QStringLiteral("55"), 2);
    ASSERT_EQ(1, reader.loginState()) << "an earlier server's mark still logs in";
    EXPECT_TRUE(reader.logs(from, to).empty());
    EXPECT_EQ(0, reader.lastError());

    reader.login(QStringLiteral("1001"), QStringLiteral("55"), 2);
    ASSERT_EQ(1, reader.loginState());
    EXPECT_EQ(2u, reader.nodes().size());
    reader.readNode(2);
    EXPECT_EQ(0, reader.lastError());
    const std::vector<LogRecord> read = reader.logs(from, to);
    EXPECT_EQ(0, reader.lastError());
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(1, read[0].nodeId);
    EXPECT_EQ((std::vector<int>{1, 3}), reader.loadUser(QStringLiteral("1001")).logNodes);
    EXPECT_EQ(0, reader.lastError()) << "his own record";
    User raised = m_client.loadUser(QStringLiteral("1003"));
    raised.level = 1;
    raised.password = QStringLiteral("55");
    User widened = m_client.loadUser(QStringLiteral("1001"));
    widened.logNodes = {1, 2};
    const std::vector<std::pair<const char *, std::function<void()>>> refused{
        {"the users", [&] { reader.users(); }},
        {"another's record", [&] { reader.loadUser(QStringLiteral("1003")); }},
        {"raise another", [&] { reader.modifyUser(raised); }},
        {"widen his own mark", [&] { reader.modifyUser(widened); }},
        {"delete a user", [&] { reader.deleteUser(QStringLiteral("1003")); }},
        {"the settings", [&] { reader.saveServerSettings(ServerSettings{}); }},
        {"put a user on a node", [&] { reader.addUserToNode(1, QStringLiteral("1003"), true); }},
    };
    for (const auto &[name, request] : refused) {
        request();
        EXPECT_EQ(ErrNotPermitted, reader.lastError()) << name;
    }
    EXPECT_EQ(2, m_client.loadUser(QStringLiteral("1003")).level);
    EXPECT_EQ((std::vector<int>{1, 3}), m_client.loadUser(QStringLiteral("1001")).logNodes);
    EXPECT_TRUE(m_client.usersOfNode(1).empty());

    User unmarked = m_client.loadUser(QStringLiteral("1001"));
    EXPECT_TRUE(unmarked.logReader);
    unmarked.logReader = false;
    m_client.modifyUser(unmarked);
    ASSERT_EQ(0, m_client.lastError());
    reader.nodes();
    EXPECT_EQ(ErrNotLoggedIn, reader.lastError());
}

// A user manager logs in and registers, changes and deletes the users who give no login, with
// their fingerprints and their place on the nodes; administrators, marked users, marks, masters,
// the nodes' and the server's set-up and the logs stay out of his reach.
TEST_F(PorticoTest, AUserManagerManagesOnlyTheUsersWhoGiveNoLogin)
{
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"},
        {"id": "1001", "level": 2, "password": "55", "userManager": true},
        {"id": "1002", "level": 2, "password": "55", "logs": true},
        {"id": "1003", "level": 2},
        {"id": "1005", "level": 2, "password": "55", "userManager": true, "expiry": "%1"}],
        "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {}}],
        "logs": [{"node": 1, "time": "2024-03-01 08:00:00", "user": "1003", "key": 1}]})")
                   .arg(day(0)));
    startServer();
    connectAsAdmin();
    TcpClient manager(3000);
    manager.setServerKey(m_server.fingerprint());
    manager.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    manager.login(QStringLiteral("1005"), QStringLiteral("55"), 2);
    EXPECT_NE(1, manager.loginState()) << "his end date has come";
    manager.login(QStringLiteral("1001"), QStringLiteral("55"), 2);
    ASSERT_EQ(1, manager.loginState());

    EXPECT_EQ(5u, manager.users().size());
    User hired;
    hired.id = QStringLiteral("1004");
    hired.name = QStringLiteral("신입");
    manager.addUser(hired);
    EXPECT_EQ(0, manager.lastError()) << manager.lastErrorText().toStdString();
    User ordinary = manager.loadUser(QStringLiteral("1003"));
    ordinary.name = QStringLiteral("바뀐이름");
    manager.modifyUser(ordinary);
    EXPECT_EQ(0, manager.lastError());
    manager.storeFingerprintData(QStringLiteral("1003"), QString());
    EXPECT_EQ(0, manager.lastError());
    manager.addUserToNode(1, QStringLiteral("1003"), false);
    EXPECT_EQ(0, manager.lastError());
    manager.removeUserFromNode(1, QStringLiteral("1003"));
    EXPECT_EQ(0, manager.lastError());
    manager.deleteUser(QStringLiteral("1004"));
    EXPECT_EQ(0, manager.lastError());

    User raised = ordinary;
    raised.level = 1;
    raised.password = QStringLiteral("55");
    User reader = ordinary;
    reader.logReader = true;
    User manages = hired;
    manages.userManager = true;
    User admin = manager.loadUser(QStringLiteral("900"));
    admin.password = QStringLiteral("0000");
    const std::vector<std::pair<const char *, std::function<void()>>> refused{
        {"raise to level 1", [&] { manager.modifyUser(raised); }},
        {"mark a log reader", [&] { manager.modifyUser(reader); }},
        {"add a user manager", [&] { manager.addUser(manages); }},
        {"change an administrator", [&] { manager.modifyUser(admin); }},
        {"delete a log reader", [&] { manager.deleteUser(QStringLiteral("1002")); }},
        {"an administrator's fingerprint", [&] { manager.storeFingerprintData(QStringLiteral("900"), QString()); }},
        {"put an administrator on a node", [&] { manager.addUserToNode(1, QStringLiteral("900"), false); }},
        {"a node's master", [&] { manager.addUserToNode(1, QStringLiteral("1003"), true); }},
        {"set a master", [&] { manager.setMasterOnNode(1, QStringLiteral("1003"), true); }},
        {"the server's settings", [&] { manager.saveServerSettings(ServerSettings{}); }},
        {"a node's settings", [&] { manager.writeNodeSettings(1, NodePart::Options, NodeValues{}); }},
        {"the logs", [&] { manager.logs(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 2), QTime(0, 0))); }},
    };
    for (const auto &[name, request] : refused) {
        request();
        EXPECT_EQ(ErrNotPermitted, manager.lastError()) << name;
    }
    EXPECT_EQ(2, m_client.loadUser(QStringLiteral("1003")).level);
    EXPECT_FALSE(m_client.loadUser(QStringLiteral("1003")).logReader);
    EXPECT_EQ(ErrNoSuchUser, (m_client.loadUser(QStringLiteral("1004")), m_client.lastError()));
    EXPECT_TRUE(m_client.usersOfNode(1).empty());
    TcpClient again(3000);
    again.setServerKey(m_server.fingerprint());
    again.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    again.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(1, again.loginState()) << "the administrator's password stayed";
}

// A node's master is no user manager's to touch, whatever the client asks of him: his fingerprint,
// his PIN, his master flag, his place on the nodes, his record. What the user manager may change of
// a user who gives no login stays changed once the server has started again.
TEST_F(PorticoTest, AUserManagerLeavesANodesMasterAlone)
{
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"},
        {"id": "1001", "level": 2, "password": "55", "userManager": true},
        {"id": "1003", "level": 2, "fingerprint": "QUFBQQ=="},
        {"id": "1004", "level": 2, "name": "반장", "password": "4321", "fingerprint": "QUFBQQ=="}],
        "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {"1004": true, "1003": false}},
                  {"id": 2, "name": "후문", "status": 0, "users": {"1004": false}}]})"));
    startServer();
    // The verifier the state file keeps of his PIN.
    const auto pinOf1004 = [&] {
        QFile file(m_home.filePath(QStringLiteral("SERVER/ptserver.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue &user : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("users")).toArray())
            if (user.toObject().value(QStringLiteral("id")).toString() == QLatin1String("1004"))
                return user.toObject().value(QStringLiteral("verifier")).toObject();
        return QJsonObject();
    };
    const QJsonObject pinBefore = pinOf1004();
    ASSERT_FALSE(pinBefore.isEmpty());
    TcpClient manager(3000);
    manager.setServerKey(m_server.fingerprint());
    manager.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    manager.login(QStringLiteral("1001"), QStringLiteral("55"), 2);
    ASSERT_EQ(1, manager.loginState());
    User renamed = manager.loadUser(QStringLiteral("1004"));
    ASSERT_EQ(0, manager.lastError()) << "he reads every user";
    renamed.name = QStringLiteral("바뀐이름");
    User newPin = renamed;
    newPin.name = QStringLiteral("반장");
    newPin.password = QStringLiteral("9999");
    const std::vector<std::pair<const char *, std::function<void()>>> refused{
        {"read his fingerprint", [&] { manager.fingerprintData(QStringLiteral("1004")); }},
        {"replace his fingerprint", [&] { manager.storeFingerprintData(QStringLiteral("1004"), QStringLiteral("QkJCQg==")); }},
        {"set his PIN", [&] { manager.modifyUser(newPin); }},
        {"rename him", [&] { manager.modifyUser(renamed); }},
        {"clear his flag by putting him on the node again", [&] { manager.addUserToNode(1, QStringLiteral("1004"), false); }},
        {"clear his flag", [&] { manager.setMasterOnNode(1, QStringLiteral("1004"), false); }},
        {"take him off another node", [&] { manager.removeUserFromNode(2, QStringLiteral("1004")); }},
        {"delete him", [&] { manager.deleteUser(QStringLiteral("1004")); }},
    };
    for (const auto &[name, request] : refused) {
        request();
        EXPECT_EQ(ErrNotPermitted, manager.lastError()) << name;
    }
    manager.storeFingerprintData(QStringLiteral("1003"), QStringLiteral("QkJCQg=="));
    EXPECT_EQ(0, manager.lastError()) << manager.lastErrorText().toStdString();
    manager.removeUserFromNode(1, QStringLiteral("1003"));
    EXPECT_EQ(0, manager.lastError()) << manager.lastErrorText().toStdString();

    m_server.stop();
    startServer();
    connectAsAdmin();
    EXPECT_EQ(QStringLiteral("QUFBQQ=="), m_client.fingerprintData(QStringLiteral("1004")));
    EXPECT_EQ(QStringLiteral("반장"), m_client.loadUser(QStringLiteral("1004")).name);
    const std::vector<Node> held = m_client.nodesHoldingUser(QStringLiteral("1004"));
    ASSERT_EQ(2u, held.size());
    EXPECT_TRUE(held[0].master);
    EXPECT_FALSE(held[1].master);
    EXPECT_EQ(QStringLiteral("QkJCQg=="), m_client.fingerprintData(QStringLiteral("1003")));
    EXPECT_TRUE(m_client.nodesHoldingUser(QStringLiteral("1003")).empty());
    EXPECT_EQ(pinBefore, pinOf1004()) << "his PIN stayed";
}

qint32 errorOf(const QJsonObject &answer)
{
    return qint32(answer.value(QStringLiteral("error")).toDouble());
}

// A link from a chosen address of this machine, speaking the line protocol by hand inside its
// own TLS session (it takes whatever key the server shows).
class RawLink {
public:
    // From an IPv6 address the link goes to the IPv6 loopback, else to 127.0.0.1.
    RawLink(const QString &from, int port) : m_channel(tls::Channel::client({}))
    {
        const QHostAddress source(from);
        m_socket.bind(source);
        m_socket.connectToHost(source.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::LocalHostIPv6
                                                                                   : QHostAddress::LocalHost,
                               quint16(port));
        m_socket.waitForConnected(3000);
    }
    RawLink(const char *from, int port) : RawLink(QString::fromLatin1(from), port) {}
    // Plaintext sealed and sent now, the handshake first; when the server has not taken the link
    // yet, once the handshake is done.
    void sendPlain(const QByteArray &plain)
    {
        m_queued += plain;
        open(3000);
        sendQueued();
    }
    void send(const QJsonObject &request) { sendPlain(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n'); }
    // The first half of a login: the number, and the client's first message. Without a password
    // it is a guess, whose proof is made up: nothing is worked out between the challenge and it,
    // so the link is never silent for as long as a machine takes to work.
    void beginLogin(const char *id, const char *password = nullptr)
    {
        open(5000);
        m_scram = std::make_unique<secrets::ScramClient>(QString::fromLatin1(id),
                                                         QString::fromLatin1(password ? password : ""),
                                                         m_channel->channelBinding());
        m_guess = !password;
        send({{QStringLiteral("op"), QStringLiteral("login")},
              {QStringLiteral("user"), QString::fromLatin1(id)},
              {QStringLiteral("first"), m_scram->first()}});
    }
    // The second half: the proof for the challenge that came. The answer that ends the login (the
    // first half's when it was refused); nothing when none came.
    std::optional<QJsonObject> finishLogin()
    {
        const auto challenge = answer(5000);
        if (!challenge || errorOf(*challenge) != 0)
            return challenge;
        const QString sent =
            challenge->value(QStringLiteral("result")).toObject().value(QStringLiteral("challenge")).toString();
        const QString nonce = sent.section(QLatin1Char(','), 0, 0);   // "r=..."
        const auto final = m_guess ? std::optional(QStringLiteral("c=%1,%2,p=%3")
                                                       .arg(QString::fromLatin1(bindingField()), nonce,
                                                            QString::fromLatin1(QByteArray(32, '\0').toBase64())))
                                   : m_scram->answer(sent);
        send({{QStringLiteral("op"), QStringLiteral("loginProof")}, {QStringLiteral("final"), final.value_or(QString())}});
        return answer(5000);
    }
    std::optional<QJsonObject> login(const char *id, const char *password)
    {
        beginLogin(id, password);
        return finishLogin();
    }
    // The next answer; nothing when none came within ms or the link closed first.
    std::optional<QJsonObject> answer(int ms = 3000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!hasLine() && waited.elapsed() < ms && m_socket.state() == QAbstractSocket::ConnectedState &&
               m_channel->state() != tls::Channel::State::Failed)
            read(20);
        if (!hasLine())
            return std::nullopt;
        QByteArray &plain = m_channel->plaintext();
        const qsizetype end = plain.indexOf('\n');
        const QJsonObject answer = QJsonDocument::fromJson(plain.left(end)).object();
        plain.remove(0, end + 1);
        return answer;
    }
    bool closedWithin(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_socket.state() != QAbstractSocket::UnconnectedState && waited.elapsed() < ms)
            read(20);
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    // Waits up to ms for bytes and takes them into the channel.
    void read(int ms)
    {
        m_socket.waitForReadyRead(ms);
        m_channel->received(m_socket.readAll());
        m_channel->advance(std::numeric_limits<qsizetype>::max());
        if (const QByteArray out = m_channel->takeOutgoing(); !out.isEmpty())
            m_socket.write(out);
        sendQueued();
    }
    QTcpSocket &socket() { return m_socket; }
    tls::Channel &channel() { return *m_channel; }

private:
    bool hasLine() const { return m_channel->plaintext().contains('\n'); }
    void sendQueued()
    {
        if (m_channel->state() != tls::Channel::State::Open || m_queued.isEmpty())
            return;
        m_channel->send(std::exchange(m_queued, QByteArray()));
        m_socket.write(m_channel->takeOutgoing());
        m_socket.flush();
    }
    // The handshake, done within ms; false when it did not complete.
    bool open(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_channel->state() == tls::Channel::State::Handshaking && waited.elapsed() < ms &&
               m_socket.state() == QAbstractSocket::ConnectedState) {
            m_channel->advance(0);
            if (const QByteArray out = m_channel->takeOutgoing(); !out.isEmpty())
                m_socket.write(out);
            if (m_channel->state() != tls::Channel::State::Handshaking)
                break;
            read(20);
        }
        return m_channel->state() == tls::Channel::State::Open;
    }
    // The channel binding field of a client-final message ("c=" of the GS2 header and the binding).
    QByteArray bindingField() const
    {
        return (QByteArray(secrets::BindingHeader) + ',' + m_channel->channelBinding()).toBase64();
    }

    QTcpSocket m_socket;
    std::unique_ptr<tls::Channel> m_channel;
    QByteArray m_queued;
    std::unique_ptr<secrets::ScramClient> m_scram;
    bool m_guess = false;
};

// Loopback addresses from 127.0.0.<first> to 127.0.0.<last>.
QStringList loopbackRange(int first, int last)
{
    QStringList addresses;
    for (int i = first; i <= last; ++i)
        addresses << QStringLiteral("127.0.0.%1").arg(i);
    return addresses;
}

struct AttackCase {
    const char *name;
    QStringList attackers;
};

class PorticoAttackTest : public PorticoTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(PorticoAttackTest, TheAdministratorLogsInFromHisOwnAddressWhileOthersGuess)
{
    constexpr int Delay = 100;
    writeState(withVerifiers(QString::fromUtf8(AdministratorsState)));
    startServer({QStringLiteral("--login-delay"), QString::number(Delay)});
    // Wrong passwords for the administrator's number, a dozen on a link from each address, the
    // links guessing side by side.
    std::vector<std::unique_ptr<RawLink>> attackers;
    for (const QString &address : GetParam().attackers)
        attackers.push_back(std::make_unique<RawLink>(address, m_server.port()));
    // Past the budget they are answered unchecked, each after the hold-back on its own link.
    int held = 0;
    for (int guess = 0; guess < 12; ++guess) {
        for (auto &attacker : attackers)
            attacker->beginLogin("900");
        for (auto &attacker : attackers) {
            const auto answer = attacker->finishLogin();
            ASSERT_TRUE(answer) << guess;
            if (errorOf(*answer) == ErrLoginHeld) {
                ++held;
                EXPECT_EQ(Delay, answer->value(QStringLiteral("delay")).toInt());
                EXPECT_TRUE(answer->value(QStringLiteral("text")).toString().contains(QStringLiteral("보류")));
            } else {
                EXPECT_EQ(ErrLoginRefused, errorOf(*answer));
            }
        }
    }
    EXPECT_GT(held, 0);

    TcpClient admin(5000);   // the client's own time-out

    admin.setServerKey(m_server.fingerprint());
    admin.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    ASSERT_EQ(0, admin.lastError());
    admin.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(1, admin.loginState()) << admin.lastErrorText().toStdString();
    admin.users();
    EXPECT_EQ(0, admin.lastError());
}

INSTANTIATE_TEST_SUITE_P(Attacks, PorticoAttackTest,
                         ::testing::Values(AttackCase{"FromOneAddress", loopbackRange(2, 2)},
                                           AttackCase{"FromTenAddresses", loopbackRange(2, 11)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PorticoTest, APasswordCostsTheSameToCheckWhateverTheNumber)
{
    // Every verifier of the rounds a new one has, as the stand-in of a number that does not log in.
    writeState(QString::fromUtf8(AdministratorsState));
    startServer();
    // An administrator, a user, a number nobody has: each on a link of its own, taken in turn so
    // that a busy moment of the machine weighs on all alike. Ten wrong passwords in all, so
    // nothing is held back.
    const char *const numbers[] = {"900", "1001", "7777"};
    std::vector<std::unique_ptr<TcpClient>> links;
    for (int i = 0; i < 3; ++i) {
        links.push_back(std::make_unique<TcpClient>(3000));
        links.back()->setServerKey(m_server.fingerprint());
        links.back()->connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    }
    links[0]->login(QStringLiteral("7777"), QStringLiteral("0000"), 2);   // the first login sets up what each uses
    qint64 quickest[3] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                          std::numeric_limits<qint64>::max()};
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            links[i]->login(QString::fromLatin1(numbers[i]), QStringLiteral("0000"), 2);
            quickest[i] = std::min(quickest[i], timer.nsecsElapsed());
            EXPECT_EQ(ErrLoginRefused, links[i]->lastError()) << numbers[i];
        }
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(4 * quickest[i], quickest[0]) << numbers[i];
}

struct LinkCapCase {
    const char *name;
    QStringList args;
    int openFiles;          // the server's open-file limit; 0: as it is
    const char *listenOn;   // S_Name of the settings; null: none
    QStringList strangers;  // links that said hello and hold on, one from each address in turn
    int links;
    QString administrator;  // where the administrator comes from, after the strangers
};

class PorticoLinkCapTest : public PorticoTest, public ::testing::WithParamInterface<LinkCapCase> {};

TEST_P(PorticoLinkCapTest, StrangersHoldingLinksKeepNoAdministratorOut)
{
    const LinkCapCase &c = GetParam();
    writeSetUpState();
    if (c.listenOn) {
        QFile ini(m_home.filePath(QStringLiteral("Horalux.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[SERVER]\nS_Name=%1\n").arg(QString::fromLatin1(c.listenOn)).toUtf8());
    }
    if (c.openFiles > 0) {
        const QString wrapper = m_home.filePath(QStringLiteral("limited-ptserver"));
        QFile script(wrapper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nulimit -n %1 && exec \"%2\" \"$@\"\n").arg(c.openFiles).arg(ServerProgram).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(m_server.start(wrapper, m_home.path(), c.args)) << m_server.errorText().toStdString();
    } else {
        startServer(c.args);
    }
    const QJsonObject hello{{QStringLiteral("op"), QStringLiteral("hello")}};
    std::vector<std::unique_ptr<RawLink>> strangers;
    for (int i = 0; i < c.links; ++i) {
        strangers.push_back(std::make_unique<RawLink>(c.strangers[i % c.strangers.size()], m_server.port()));
        strangers.back()->send(hello);
        ASSERT_TRUE(strangers.back()->answer()) << i;
    }

    // The administrator's link takes the place of the oldest stranger's and logs in within the
    // client's time-out.
    RawLink admin(c.administrator, m_server.port());
    admin.send(hello);
    const auto greeted = admin.answer(5000);
    ASSERT_TRUE(greeted);
    EXPECT_EQ(0, errorOf(*greeted));
    const auto loggedIn = admin.login("900", "1234");
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(0, errorOf(*loggedIn));
    EXPECT_TRUE(strangers.front()->closedWithin(3000));
    strangers.back()->send(hello);   // the newest stranger is still served
    EXPECT_TRUE(strangers.back()->answer());
}

INSTANTIATE_TEST_SUITE_P(
    Caps, PorticoLinkCapTest,
    ::testing::Values(
        // the server's own limits: 64 links from 8 addresses, 8 from each
        LinkCapCase{"EightAddressesFillTheCap", {}, 0, nullptr, loopbackRange(2, 9), 64, QStringLiteral("127.0.0.1")},
        LinkCapCase{"TheAdministratorsOwnAddressAtItsLimit", {}, 0, nullptr, {QStringLiteral("127.0.0.1")}, 8,
                    QStringLiteral("127.0.0.1")},
        LinkCapCase{"OverIPv6", {}, 0, "::1", {QStringLiteral("::1")}, 8, QStringLiteral("::1")},
        LinkCapCase{"ManyAddressesInAll", {QStringLiteral("--max-links"), QStringLiteral("16")}, 0, nullptr,
                    loopbackRange(2, 50), 49, QStringLiteral("127.0.0.1")},
        // no descriptor for more than 8 links
        LinkCapCase{"OpenFileLimit", {}, 24, nullptr, loopbackRange(2, 3), 8, QStringLiteral("127.0.0.1")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PorticoTest, PastTheCapOfLoggedInLinksANewLinkWaitsUntilOneCloses)
{
    writeSetUpState();
    startServer({QStringLiteral("--max-links"), QStringLiteral("4")});
    std::vector<std::unique_ptr<RawLink>> links;
    for (int i = 0; i < 4; ++i) {
        links.push_back(std::make_unique<RawLink>("127.0.0.2", m_server.port()));
        ASSERT_EQ(0, errorOf(links.back()->login("900", "1234").value_or(QJsonObject{}))) << i;
    }
    RawLink next("127.0.0.1", m_server.port());
    next.send({{QStringLiteral("op"), QStringLiteral("hello")}});
    EXPECT_FALSE(next.answer(300));
    links.front().reset();
    const auto greeted = next.answer();
    ASSERT_TRUE(greeted);
    EXPECT_EQ(0, errorOf(*greeted));
}

struct IdleCase {
    const char *name;
    bool logIn;
    const char *sends;    // what the link sends every 50 ms
    int stillOpenAfterMs;
    bool fromConnect = false;   // the server counts from the link's connect, not its last line
};

class PorticoIdleTest : public PorticoTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(PorticoIdleTest, ALinkThatSendsNoCompleteLineIsClosed)
{
    const IdleCase &c = GetParam();
    writeSetUpState();
    startServer({QStringLiteral("--idle-before-login"), QStringLiteral("300"), QStringLiteral("--idle-after-login"),
                 QStringLiteral("900"), QStringLiteral("--login-within"), QStringLiteral("700")});
    // Started before the step the server counts from: a slow machine can only make the link
    // look kept longer, never shorter.
    QElapsedTimer waited;
    waited.start();
    RawLink link("127.0.0.1", m_server.port());
    if (!c.fromConnect)
        waited.restart();
    link.send({{QStringLiteral("op"), QStringLiteral("hello")}});
    ASSERT_TRUE(link.answer());
    if (c.logIn) {
        waited.restart();
        ASSERT_EQ(0, errorOf(link.login("900", "1234").value_or(QJsonObject{})));
    }
    while (link.socket().state() != QAbstractSocket::UnconnectedState && waited.elapsed() < 10000) {
        link.sendPlain(c.sends);
        link.read(50);
    }
    EXPECT_EQ(QAbstractSocket::UnconnectedState, link.socket().state());
    EXPECT_GE(waited.elapsed(), c.stillOpenAfterMs);
}

INSTANTIATE_TEST_SUITE_P(Idle, PorticoIdleTest,
                         ::testing::Values(IdleCase{"SilentBeforeLogin", false, "", 200},
                                           IdleCase{"ALineThatNeverEnds", false, "{", 200},
                                           // complete lines, but no login within its time
                                           IdleCase{"ChattyWithoutLogin", false, "{\"op\": \"hello\"}\n", 600, true},
                                           // kept longer than before the login
                                           IdleCase{"SilentAfterLogin", true, "", 600}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PorticoTest, ALinkWaitingForAHeldBackAnswerIsNotSilent)
{
    // A held answer waits longer than a silent link is kept.
    constexpr int Delay = 400;
    writeState(withVerifiers(QString::fromUtf8(AdministratorsState)));
    startServer({QStringLiteral("--login-delay"), QString::number(Delay), QStringLiteral("--idle-before-login"),
                 QString::number(Delay / 2)});
    RawLink link("127.0.0.1", m_server.port());
    // The budget leaves this address ten checks; the eleventh guess is held.
    for (int attempt = 1; attempt <= 11; ++attempt) {
        const auto answer = link.login("900", nullptr);
        ASSERT_TRUE(answer) << attempt;
        EXPECT_EQ(attempt <= 10 ? ErrLoginRefused : ErrLoginHeld, errorOf(*answer)) << attempt;
    }
    // Once answered, the silence counts again.
    EXPECT_TRUE(link.closedWithin(3000));
}

TEST_F(PorticoTest, AnOverlongLineDropsItsLinkAndOverlongFieldsAreRefused)
{
    writeSetUpState();
    startServer();
    QTcpSocket raw;
    raw.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_server.port()));
    ASSERT_TRUE(raw.waitForConnected(3000));
    raw.write(QByteArray(2 * 1024 * 1024, 'x'));
    QElapsedTimer waited;
    waited.start();
    while (raw.state() != QAbstractSocket::UnconnectedState && waited.elapsed() < 10000)
        raw.waitForReadyRead(100);
    EXPECT_EQ(QAbstractSocket::UnconnectedState, raw.state());
    EXPECT_TRUE(raw.readAll().isEmpty());

    // The server goes on serving; a line under the limit with a field past 64 characters is
    // refused, whether before the login or after it.
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    m_client.login(QString(65, QLatin1Char('9')), QStringLiteral("1234"), 2);
    EXPECT_EQ(ErrFieldTooLong, m_client.lastError());
    connectAsAdmin();
    User u = m_client.loadUser(QStringLiteral("1001"));
    for (const auto &[name, password, error] :
         {std::tuple{QString(65, QChar(u'가')), QString(), ErrFieldTooLong},
          std::tuple{QString(64, QChar(u'가')), QString(65, QLatin1Char('1')), ErrFieldTooLong},
          std::tuple{QString(64, QChar(u'가')), QString(64, QLatin1Char('1')), 0}}) {
        u.name = name;
        u.password = password;
        m_client.modifyUser(u);
        EXPECT_EQ(error, m_client.lastError()) << name.size() << ' ' << password.size();
    }
    EXPECT_TRUE(m_client.lastErrorText().isEmpty());
    EXPECT_EQ(64, m_client.loadUser(QStringLiteral("1001")).name.size());
}

// A fingerprint template of the given size, in base 64.
QString templateOf(int bytes)
{
    return QString::fromLatin1(QByteArray(bytes, '\x5a').toBase64());
}

struct SizeCase {
    const char *name;
    std::function<void(Client &)> request;
    qint32 error;
};

User userNumbered(const char *id)
{
    User u;
    u.id = QString::fromLatin1(id);
    return u;
}

const SizeCase SizeCases[] = {
    {"a number that leaves its folder", [](Client &c) { c.addUser(userNumbered("../x")); }, ErrUserIdLength},
    {"a number with a line break", [](Client &c) { c.addUser(userNumbered("10\n1")); }, ErrUserIdLength},
    {"a number of digits", [](Client &c) { c.addUser(userNumbered("1002")); }, 0},
    {"a template past its size",
     [](Client &c) { c.storeFingerprintData(QStringLiteral("1001"), templateOf(10001) + QLatin1Char(';') + templateOf(10002)); },
     ErrFieldTooLong},
    {"a template not in base 64", [](Client &c) { c.storeFingerprintData(QStringLiteral("1001"), QStringLiteral("A*B=")); },
     ErrFieldTooLong},
    {"two templates of the largest size",
     [](Client &c) { c.storeFingerprintData(QStringLiteral("1001"), templateOf(10001) + QLatin1Char(';') + templateOf(400)); },
     0},
    {"a node setting of another name",
     [](Client &c) { c.writeNodeSettings(1, NodePart::Options, {{QString(64, QLatin1Char('k')), 1}}); }, ErrBadRequest},
    {"a sensor setting in the options", [](Client &c) { c.writeNodeSettings(1, NodePart::Options, {{sensor::Gain, 1}}); },
     ErrBadRequest},
    {"a node setting past four digits", [](Client &c) { c.writeNodeSettings(1, NodePart::Options, {{option::DoorOpenTime, 10000}}); },
     ErrBadRequest},
    {"a node setting below zero", [](Client &c) { c.writeNodeSettings(1, NodePart::Sensor, {{sensor::Gain, -1}}); },
     ErrBadRequest},
    {"node settings in range",
     [](Client &c) { c.writeNodeSettings(1, NodePart::Sensor, {{sensor::Gain, 0}, {sensor::FingerTimeout, 9999}}); }, 0},
};

TEST_F(PorticoTest, UserNumbersFingerprintsAndNodeSettingsKeepToTheirSizes)
{
    writeSetUpState();
    startServer();
    connectAsAdmin();
    for (const SizeCase &c : SizeCases) {
        c.request(m_client);
        EXPECT_EQ(c.error, m_client.lastError()) << c.name << ": " << m_client.lastErrorText().toStdString();
    }
    // What was refused was not kept.
    EXPECT_EQ(3u, m_client.users().size());
    EXPECT_EQ(templateOf(10001) + QLatin1Char(';') + templateOf(400), m_client.fingerprintData(QStringLiteral("1001")));
    EXPECT_EQ(5, m_client.readNodeSettings(1, NodePart::Options).value(option::DoorOpenTime));
    EXPECT_EQ(9999, m_client.readNodeSettings(1, NodePart::Sensor).value(sensor::FingerTimeout));
}

// A file written again shows a new modification time (an inode number may come back).
struct FileMark {
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileMark &) const = default;
};

FileMark markOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TEST_F(PorticoTest, TheStateFileIsRewrittenOnlyWhenTheStateChanges)
{
    writeSetUpState();
    startServer();   // rewrites the file once, turning the typed passwords into hashes
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    const FileMark before = markOf(statePath);
    ASSERT_NE(0u, before.inode);

    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    m_client.login(QStringLiteral("900"), QStringLiteral("0000"), 2);
    connectAsAdmin();
    m_client.users();
    m_client.nodes();
    m_client.readNodeSettings(1, NodePart::Options);
    m_client.logs(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // Changes that change nothing, and refused ones.
    m_client.removeUserFromNode(1, QStringLiteral("1002"));
    EXPECT_EQ(0, m_client.lastError());
    m_client.modifyUser(m_client.loadUser(QStringLiteral("1001")));
    EXPECT_EQ(0, m_client.lastError());
    m_client.deleteUser(QStringLiteral("7777"));
    EXPECT_EQ(ErrNoSuchUser, m_client.lastError());
    EXPECT_EQ(before, markOf(statePath));

    Node renamed = m_client.readNode(1);
    renamed.name = QStringLiteral("새정문");
    m_client.writeNode(renamed);
    ASSERT_EQ(0, m_client.lastError());
    EXPECT_NE(before, markOf(statePath));
}

TEST_F(PorticoTest, AStateFileThatCannotBeWrittenKeepsTheOldOneWholeAndUndoesTheChange)
{
    writeSetUpState();
    startServer();
    m_server.stop();
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    QFile file(statePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    {
        // The server runs as on a disk with room for no more than the file it has.
        platform::testing::FileSizeLimit full(old.size());
        startServer();
    }
    connectAsAdmin();
    User grown;
    grown.id = QStringLiteral("2002");
    grown.name = QString(64, QChar(u'가'));
    m_client.addUser(grown);
    EXPECT_EQ(ErrStateNotSaved, m_client.lastError());
    EXPECT_TRUE(m_client.lastErrorText().contains(statePath)) << m_client.lastErrorText().toStdString();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(old, file.readAll());
    EXPECT_EQ((QStringList{QStringLiteral("ptserver.json"), QStringLiteral("ptserver.key"), QStringLiteral("ptserver.lock")}),
              QDir(m_home.filePath(QStringLiteral("SERVER"))).entryList(QDir::Files | QDir::Hidden, QDir::Name));
    // The server goes on, without the change it could not keep.
    m_client.loadUser(grown.id);
    EXPECT_EQ(ErrNoSuchUser, m_client.lastError());
    EXPECT_EQ(2u, m_client.users().size());
}

// ---- A program at the address that is not the server ---------------------------------------------

struct ImpostorCase {
    const char *name;
    Impostor::Script script;
    qint32 error;   // what the connect ends with
};

class PorticoImpostorTest : public PorticoTest, public ::testing::WithParamInterface<ImpostorCase> {};

// Another local user listens at the server's address while the server is away, with a key of his
// own or none. Whatever he would answer, nothing reaches him: no request line, no password, no
// verifier; the client says that what answered could not prove itself the server, naming the key
// kept and the key shown, and is neither connected nor logged in.
TEST_P(PorticoImpostorTest, AProgramAtTheAddressWithAnotherKeyGetsNothing)
{
    writeSetUpState();   // the real server, administrator 900 with password 1234
    startServer();
    Impostor impostor(GetParam().script);
    TcpClient client(3000);
    client.setServerKey(m_server.fingerprint());
    client.connectTo(QStringLiteral("127.0.0.1"), impostor.port());
    EXPECT_EQ(GetParam().error, client.lastError()) << client.lastErrorText().toStdString();
    if (GetParam().error == ErrServerUnproven) {
        EXPECT_TRUE(client.lastErrorText().startsWith(ServerUnprovenText));
        EXPECT_TRUE(client.lastErrorText().contains(tls::fingerprintLines(m_server.fingerprint(), QStringLiteral("\r\n"))));
        EXPECT_TRUE(client.lastErrorText().contains(tls::fingerprintLines(impostor.fingerprint(), QStringLiteral("\r\n"))));
        EXPECT_EQ(impostor.fingerprint(), client.seenServerKey());
    }
    EXPECT_FALSE(client.isConnected());
    client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(0, client.loginState());
    User second = secondAdministrator();
    client.addUser(second);
    EXPECT_EQ(ErrLinkDown, client.lastError());

    EXPECT_EQ(1, impostor.links());
    const QByteArray received = impostor.received();
    for (const char *secret : {"1234", "86420975", "\"900\"", "\"op\"", "\"password\"", "\"verifier\"", "storedKey"})
        EXPECT_FALSE(received.contains(secret)) << secret;
    for (const QJsonObject &request : impostor.requests())
        EXPECT_FALSE(request.contains(QStringLiteral("op")));
}

INSTANTIATE_TEST_SUITE_P(
    Impostors, PorticoImpostorTest,
    ::testing::Values(
        ImpostorCase{"AnsweringSuccess", {}, ErrServerUnproven},
        ImpostorCase{"AnsweringRefusal",
                     {true, 0, {{QStringLiteral("error"), double(ErrLoginRefused)}, {QStringLiteral("text"), QString()}}},
                     ErrServerUnproven},
        ImpostorCase{"AnsweringNotSetUp", {true, ErrNotSetUp, {}}, ErrServerUnproven},
        ImpostorCase{"InClear", {false, 0, {}}, ErrLinkBroken}),
    [](const auto &info) { return std::string(info.param.name); });

// A PC that keeps no key for the server sends it nothing, and tells the key it saw; a server whose
// key changed is refused until this PC keeps the new one.
TEST_F(PorticoTest, AServerIsReachedOnlyWithTheKeyThisPcKeeps)
{
    writeSetUpState();
    startServer();
    const QByteArray first = m_server.fingerprint();
    ASSERT_EQ(32, first.size());
    EXPECT_EQ(first, tls::fingerprintFrom(tls::fingerprintText(first)));
    EXPECT_EQ(first, tls::fingerprintFrom(tls::fingerprintText(first).toLower().replace(QLatin1Char(' '), QLatin1Char(':'))));
    EXPECT_TRUE(tls::fingerprintFrom(QStringLiteral("12AB")).isEmpty());

    Impostor listener;
    TcpClient unkept(3000);
    unkept.connectTo(QStringLiteral("127.0.0.1"), listener.port());
    EXPECT_EQ(ErrServerKeyNotKept, unkept.lastError());
    EXPECT_TRUE(unkept.lastErrorText().contains(tls::fingerprintText(listener.fingerprint())));
    EXPECT_EQ(listener.fingerprint(), unkept.seenServerKey());
    EXPECT_FALSE(unkept.isConnected());
    EXPECT_TRUE(listener.requests().empty());
    unkept.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(ErrServerKeyNotKept, unkept.lastError());
    EXPECT_EQ(first, unkept.seenServerKey());

    // The same key after a restart; a new one after the key file went.
    m_server.stop();
    startServer();
    EXPECT_EQ(first, m_server.fingerprint());
    m_server.stop();
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("SERVER/ptserver.key"))));
    LocalServer renewed;
    ASSERT_TRUE(renewed.start(ServerProgram, m_home.path())) << renewed.errorText().toStdString();
    ASSERT_NE(first, renewed.fingerprint());
    EXPECT_EQ(QFile::ReadUser | QFile::WriteUser,
              QFile::permissions(m_home.filePath(QStringLiteral("SERVER/ptserver.key"))) & 0x0FFF);
    m_client.setServerKey(first);
    m_client.connectTo(QStringLiteral("127.0.0.1"), renewed.port());
    EXPECT_EQ(ErrServerUnproven, m_client.lastError());
    EXPECT_EQ(renewed.fingerprint(), m_client.seenServerKey());
    m_client.setServerKey(m_client.seenServerKey());
    m_client.connectTo(QStringLiteral("127.0.0.1"), renewed.port());
    ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
    m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(1, m_client.loginState());

    // ptserver --fingerprint prints the key's fingerprint.
    renewed.stop();
    QProcess print;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORALUX_HOME"), m_home.path());
    print.setProcessEnvironment(env);
    print.start(ServerProgram, {QStringLiteral("--fingerprint")});
    ASSERT_TRUE(print.waitForFinished(10000));
    EXPECT_EQ(0, print.exitCode());
    EXPECT_EQ(tls::fingerprintText(m_client.seenServerKey()) + QLatin1Char('\n'), QString::fromLatin1(print.readAllStandardOutput()));
}

// ---- The server's key on its own PC ---------------------------------------------------------------

ProgramRun runServerProgram(const QString &home, const QStringList &args)
{
    return runServer(ServerProgram, home, args);
}

// What a folder holds: each file's name, mode, time of change and bytes.
QStringList folderHolds(const QString &folder)
{
    QStringList held;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(info.filePath());
        held << QStringLiteral("%1 %2 %3 %4")
                    .arg(info.fileName())
                    .arg(int(info.permissions()), 0, 16)
                    .arg(info.lastModified().toMSecsSinceEpoch())
                    .arg(QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll().toBase64() : QByteArray()));
    }
    return held;
}

// The fingerprint an administrator compares is at hand while the server runs: the server prints it
// at every start (saying when it made the key then), and `--fingerprint` prints the running
// server's beside it, taking no lock and changing nothing. A folder without a key gets none
// made, and --help or an unknown option starts nothing.
TEST_F(PorticoTest, TheFingerprintIsReadBesideARunningServerAndNoKeyIsMadeForIt)
{
    const QString folder = m_home.filePath(QStringLiteral("SERVER"));
    const QString keyPath = m_home.filePath(QStringLiteral("SERVER/ptserver.key"));
    const ProgramRun none = runServerProgram(m_home.path(), {QStringLiteral("--fingerprint")});
    EXPECT_NE(0, none.exitCode);
    EXPECT_TRUE(none.err.contains(QLatin1String("no key")) && none.err.contains(keyPath)) << none.err.toStdString();
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing made";

    const ProgramRun help = runServerProgram(m_home.path(), {QStringLiteral("--help")});
    EXPECT_EQ(0, help.exitCode);
    EXPECT_TRUE(help.out.startsWith(QLatin1String("usage: ptserver"))) << help.out.toStdString();
    for (const QStringList &args : {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("-h")},
                                    QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--login-delay")},
                                    QStringList{QStringLiteral("--fingerprint"), QStringLiteral("--port")}}) {
        const ProgramRun unknown = runServerProgram(m_home.path(), args);
        EXPECT_NE(0, unknown.exitCode) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(unknown.err.contains(QLatin1String("usage: ptserver"))) << unknown.err.toStdString();
    }
    EXPECT_FALSE(help.served);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing started, nothing made";

    writeSetUpState();
    startServer();
    const QString shown = tls::fingerprintText(m_server.fingerprint());
    EXPECT_TRUE(m_server.output().contains(QStringLiteral("fingerprint %1 (a new key").arg(shown)))
        << m_server.output().toStdString();
    const QStringList before = folderHolds(folder);
    const ProgramRun beside = runServerProgram(m_home.path(), {QStringLiteral("--fingerprint")});
    EXPECT_EQ(0, beside.exitCode) << beside.err.toStdString();
    EXPECT_EQ(shown + QLatin1Char('\n'), beside.out);
    EXPECT_EQ(before, folderHolds(folder));
    connectAsAdmin();   // the server serves on, undisturbed

    m_server.stop();
    startServer();
    EXPECT_TRUE(m_server.output().contains(QStringLiteral("fingerprint %1\n").arg(shown))) << m_server.output().toStdString();
}

// The key file, the state file and their folder found open to other users at a start are the
// owner's alone before anything is served from them; one that is not his to close is refused,
// named, and nothing starts.
TEST_F(PorticoTest, AKeyLeftOpenToOthersIsClosedAtTheStartOrRefused)
{
    writeSetUpState();
    startServer();
    const QByteArray fingerprint = m_server.fingerprint();
    m_server.stop();
    const QString folder = m_home.filePath(QStringLiteral("SERVER"));
    const QString keyPath = m_home.filePath(QStringLiteral("SERVER/ptserver.key"));
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    ASSERT_EQ(0, ::chmod(QFile::encodeName(keyPath).constData(), 0644));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(statePath).constData(), 0644));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0755));
    startServer();
    EXPECT_EQ(0600, modeOf(keyPath));
    EXPECT_EQ(0600, modeOf(statePath));
    EXPECT_EQ(0700, modeOf(folder));
    EXPECT_EQ(fingerprint, m_server.fingerprint());
    m_server.stop();

    // Another user's key, open to all: not this server's to close, nor to serve.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(keyPath).constData(), 0644));
    if (::geteuid() != 0 || ::chown(QFile::encodeName(keyPath).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "only the superuser can give the key to another user";
    const ProgramRun refused = runServerProgram(m_home.path(), {QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_FALSE(refused.served);
    EXPECT_NE(0, refused.exitCode);
    EXPECT_TRUE(refused.err.contains(keyPath)) << refused.err.toStdString();
    EXPECT_EQ(0644, modeOf(keyPath));

    // Closed to others, another user's key is still not this server's: neither served nor printed.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(keyPath).constData(), 0600));
    for (const QStringList &args : {QStringList{QStringLiteral("--port"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--fingerprint")}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ProgramRun run = runServerProgram(m_home.path(), args);
        EXPECT_FALSE(run.served);
        EXPECT_NE(0, run.exitCode);
        EXPECT_TRUE(run.err.contains(keyPath)) << run.err.toStdString();
    }
}

// ---- Someone on the way between the client and the server -------------------------------------

const QDateTime LogsFrom(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime LogsTo(QDate(2024, 3, 31), QTime(23, 59, 59));

class PorticoRelayTest : public PorticoTest {
protected:
    void SetUp() override
    {
        PorticoTest::SetUp();
        writeSetUpState();
        startServer();
        m_relay = std::make_unique<Relay>(m_server.port());
    }
    void connectThroughRelay()
    {
        m_client.connectTo(QStringLiteral("127.0.0.1"), m_relay->port());
        ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
    }
    // The server's users and logs as a link of its own reads them.
    std::pair<QStringList, int> serverHolds()
    {
        TcpClient direct(3000);
        direct.setServerKey(m_server.fingerprint());
        direct.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        direct.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        QStringList users;
        for (const User &u : direct.users())
            users << u.id + QLatin1Char('/') + u.name + QLatin1Char('/') + QString::number(u.level);
        return {users, int(direct.logs(LogsFrom, LogsTo).size())};
    }

    std::unique_ptr<Relay> m_relay;
};

// A relay that only forwards and records: the link works through it, and nothing it recorded
// reads as what crossed it (no password, number, name, request or login message); played again
// on a link of its own, what it recorded changes nothing.
TEST_F(PorticoRelayTest, ARelayThatRecordsReadsNothingAndItsRecordingReplaysNothing)
{
    connectThroughRelay();
    m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    ASSERT_EQ(1, m_client.loginState());
    EXPECT_EQ(3u, m_client.logs(LogsFrom, LogsTo).size());
    User u = m_client.loadUser(QStringLiteral("1001"));
    u.name = QStringLiteral("바뀐이름");
    u.password = QStringLiteral("86420975");
    m_client.modifyUser(u);
    ASSERT_EQ(0, m_client.lastError());
    m_client.disconnect();

    const QByteArray recorded = m_relay->recorded(Relay::Way::ToServer) + m_relay->recorded(Relay::Way::ToClient);
    ASSERT_GT(recorded.size(), 1000);
    // Each long enough that random bytes hold it by chance once in many thousand runs at most.
    for (const QByteArray &clear : {QByteArray("1234"), QByteArray("86420975"), QByteArray("\"900\""), QByteArray("\"1001\""),
                                    QByteArray("\"op\""), QByteArray("login"), QByteArray("n=900,r="),
                                    QByteArray("storedKey"), QStringLiteral("관리자").toUtf8(),
                                    QStringLiteral("바뀐이름").toUtf8(), QByteArray("2024-03")})
        EXPECT_FALSE(recorded.contains(clear)) << clear.toStdString();

    // The name set back, then the client's recorded bytes sent again on a link of their own.
    const auto before = serverHolds();
    connectAsAdmin();
    u.name = QStringLiteral("원래이름");
    u.password.clear();
    m_client.modifyUser(u);
    ASSERT_EQ(0, m_client.lastError());
    const auto restored = serverHolds();
    ASSERT_NE(before, restored);
    RawLink replay("127.0.0.1", m_server.port());
    replay.socket().write(m_relay->recorded(Relay::Way::ToServer));
    EXPECT_TRUE(replay.closedWithin(5000));
    EXPECT_EQ(restored, serverHolds());
}

enum class Touch { FlipToClient, FlipToServer, RepeatToClient, RepeatToServer, InjectToClient, InjectToServer };

struct RelayCase {
    const char *name;
    Touch touch;
    bool atLogin;   // else on a logged-in link, at a log download
};

class PorticoRelayTouchTest : public PorticoRelayTest, public ::testing::WithParamInterface<RelayCase> {};

// Whatever the relay changes, repeats or puts in, at the login or after it: the request or answer
// it touched is not taken and is told as a broken link (never as success, never with what the
// relay made of it), the link ends, and the server holds what it held.
TEST_P(PorticoRelayTouchTest, EveryRequestOrAnswerARelayTouchesIsRefusedAndTold)
{
    const RelayCase &c = GetParam();
    const auto before = serverHolds();
    connectThroughRelay();
    if (!c.atLogin) {
        m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        ASSERT_EQ(1, m_client.loginState());
    }
    const Relay::Way way = c.touch == Touch::FlipToClient || c.touch == Touch::RepeatToClient ||
                                   c.touch == Touch::InjectToClient
                               ? Relay::Way::ToClient
                               : Relay::Way::ToServer;
    switch (c.touch) {
    case Touch::FlipToClient:
    case Touch::FlipToServer:
        m_relay->flipNext(way);
        break;
    case Touch::RepeatToClient:
    case Touch::RepeatToServer:
        m_relay->repeatNext(way);
        break;
    case Touch::InjectToClient:
        // An answer of its own, in clear: the login went through, or a log download of its making.
        m_relay->inject(way, R"({"error":0,"text":"","result":[{"node":1,"time":"2024-03-01 07:55:00","user":"1001","key":1}]})"
                             "\n");
        break;
    case Touch::InjectToServer:
        // A request of its own, in clear, and the bytes of one the client sent before.
        m_relay->inject(way, R"({"op":"deleteUser","user":"1001"})" "\n" +
                                 m_relay->recorded(Relay::Way::ToServer).right(64));
        break;
    }
    // A piece sent twice may come after the call took the first, which is the true one: the
    // second is then refused at the next call.
    const bool repeated = c.touch == Touch::RepeatToClient || c.touch == Touch::RepeatToServer;
    bool wentThrough = false;
    if (c.atLogin) {
        m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        wentThrough = m_client.loginState() == 1;
    } else {
        const std::vector<LogRecord> logs = m_client.logs(LogsFrom, LogsTo);
        wentThrough = m_client.lastError() == 0;
        EXPECT_EQ(wentThrough ? 3u : 0u, logs.size());
    }
    if (wentThrough) {
        ASSERT_TRUE(repeated);
        m_client.users();
    }
    EXPECT_EQ(ErrLinkBroken, m_client.lastError()) << m_client.lastErrorText().toStdString();
    EXPECT_FALSE(m_client.isConnected());
    m_client.users();
    EXPECT_EQ(ErrLinkDown, m_client.lastError());
    EXPECT_EQ(before, serverHolds());
}

INSTANTIATE_TEST_SUITE_P(Touches, PorticoRelayTouchTest,
                         ::testing::Values(RelayCase{"AChallengeChanged", Touch::FlipToClient, true},
                                           RelayCase{"ALoginChanged", Touch::FlipToServer, true},
                                           RelayCase{"AChallengeRepeated", Touch::RepeatToClient, true},
                                           RelayCase{"ALoginRepeated", Touch::RepeatToServer, true},
                                           RelayCase{"ALoginAnswerMadeUp", Touch::InjectToClient, true},
                                           RelayCase{"ARequestPutInBeforeTheLogin", Touch::InjectToServer, true},
                                           RelayCase{"ALogDownloadChanged", Touch::FlipToClient, false},
                                           RelayCase{"ARequestChanged", Touch::FlipToServer, false},
                                           RelayCase{"ALogDownloadRepeated", Touch::RepeatToClient, false},
                                           RelayCase{"ARequestRepeated", Touch::RepeatToServer, false},
                                           RelayCase{"ALogDownloadMadeUp", Touch::InjectToClient, false},
                                           RelayCase{"ARequestPutInAfterTheLogin", Touch::InjectToServer, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A man in the middle that ends the client's TLS with a key of its own (one this PC was made to
// keep) and asks the server on a TLS link of its own: the login, bound to the client's session,
// fails at the server, and the man in the middle holds no logged-in link.
TEST_F(PorticoTest, ALoginRelayedBetweenTwoTlsLinksFails)
{
    writeSetUpState();
    startServer();
    Impostor::Script script;
    script.relayTo = m_server.port();
    Impostor middle(script);
    m_client.setServerKey(middle.fingerprint());
    m_client.connectTo(QStringLiteral("127.0.0.1"), middle.port());
    ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
    m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(0, m_client.loginState());
    EXPECT_EQ(ErrLoginRefused, m_client.lastError()) << m_client.lastErrorText().toStdString();
    const auto after = middle.afterLogin();
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(ErrNotLoggedIn, errorOf(after.front()));
}

// A converted server state: an earlier build hashed the password's bytes as typed, which SCRAM
// would take only after SASLprep. Each account logs in with its password, is given a verifier of
// today's making at that login, and logs in with it from then on.
TEST_F(PorticoTest, ConvertedAccountsLogInWithPasswordsSaslprepChanges)
{
    const struct {
        const char *id;
        QString password;
    } accounts[] = {
        {"901", QStringLiteral("ＡＢＣ１２３４")},                       // full-width letters and digits
        {"902", QStringLiteral("ㄱㄴㄷ1234")},                           // compatibility jamo
        {"903", QStringLiteral("pass") + QChar(0x00A0) + QStringLiteral("word")},   // a no-break space
        {"904", QStringLiteral("2580")},                                 // one SASLprep leaves alone
    };
    QStringList users;
    for (const auto &a : accounts)
        users << QStringLiteral(R"({"id": "%1", "level": 1, "passwordHash": "%2"})")
                     .arg(QString::fromLatin1(a.id), earlierHash(a.password.toUtf8().constData()));
    writeState(QStringLiteral(R"({"users": [%1]})").arg(users.join(QLatin1Char(','))));
    startServer();
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    const auto unprepared = [&] {
        QFile file(statePath);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("\"unprepared\"")) : -1;
    };
    EXPECT_EQ(4, unprepared());
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    ASSERT_EQ(0, m_client.lastError());
    for (int round = 0; round < 2; ++round)
        for (const auto &a : accounts) {
            SCOPED_TRACE(std::string(a.id) + (round == 0 ? " converted" : " made anew"));
            m_client.login(QString::fromLatin1(a.id), a.password + QLatin1Char('x'), 2);
            EXPECT_EQ(ErrLoginRefused, m_client.lastError());
            m_client.login(QString::fromLatin1(a.id), a.password, 2);
            EXPECT_EQ(1, m_client.loginState());
            EXPECT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
        }
    EXPECT_EQ(0, unprepared());
}

// The client answers no challenge of fewer rounds than it makes itself: a state file's verifier of
// one round does not log in, and the client never sends a proof for it.
TEST_F(PorticoTest, TheClientRefusesAChallengeOfFewerRoundsThanItsOwn)
{
    const secrets::Verifier one = secrets::verifierOf(QStringLiteral("1234"), secrets::randomBytes(16), 1);
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "verifier": %1}]})")
                   .arg(QString::fromUtf8(QJsonDocument(secrets::toJson(one)).toJson(QJsonDocument::Compact))));
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    ASSERT_EQ(0, m_client.lastError());
    m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(0, m_client.loginState());
    EXPECT_NE(0, m_client.lastError());
    EXPECT_FALSE(m_client.isConnected());
}

// ---- The server's rules run in this process, on a clock the test moves ---------------------------

// A stored password derived in a single round, so that a test may check thousands of them.
QString quickHash(const char *password)
{
    const QByteArray salt("0123456789abcdef");
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray(password), salt, 1, 32);
    return QStringLiteral("pbkdf2-sha256$1$%1$%2").arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// A whole login on session, as the client makes it, taking verifiers of any rounds: the answer
// that ends it.
QJsonObject loginIn(server::ServerState &state, server::Session &session, const QString &id, const QString &password)
{
    // The link's TLS session, as the listener hands it over.
    if (session.channelBinding.isEmpty())
        session.channelBinding = secrets::randomBytes(32);
    secrets::ScramClient scram(id, password, session.channelBinding);
    const QJsonObject challenge = state.handle(session, {{QStringLiteral("op"), QStringLiteral("login")},
                                                         {QStringLiteral("user"), id},
                                                         {QStringLiteral("first"), scram.first()}})
                                      .answer;
    if (errorOf(challenge) != 0)
        return challenge;
    const QJsonObject result = challenge.value(QStringLiteral("result")).toObject();
    const auto final = scram.answer(result.value(QStringLiteral("challenge")).toString(),
                                    !result.value(QStringLiteral("saslprep")).toBool(true), 1);
    return state.handle(session, {{QStringLiteral("op"), QStringLiteral("loginProof")},
                                  {QStringLiteral("final"), final.value_or(QString())}})
        .answer;
}

class ServerRulesTest : public ::testing::Test {
protected:
    // Administrators 900 (password 1234) and 800 (4321, expired), 700 (level 1 from an older
    // server, without a password) and user 1001 (no password).
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        const QString state = QStringLiteral(R"({"users": [
            {"id": "900", "level": 1, "passwordHash": "%1"},
            {"id": "800", "level": 1, "passwordHash": "%2", "expiry": "2020-01-01"},
            {"id": "700", "level": 1},
            {"id": "1001", "level": 2}]})")
                                  .arg(quickHash("1234"), quickHash("4321"));
        QString error;
        ASSERT_TRUE(writeServerState(m_home.path(), state, &error)) << error.toStdString();
        ASSERT_TRUE(m_state.load(m_home.filePath(QStringLiteral("SERVER/ptserver.json")), &error)) << error.toStdString();
        m_state.setClock([this] { return m_now; });
    }
    QJsonObject request(server::Session &session, const QJsonObject &json) { return m_state.handle(session, json).answer; }
    QJsonObject login(server::Session &session, const QString &id, const QString &password)
    {
        return loginIn(m_state, session, id, password);
    }
    QJsonObject login(const QString &address, const QString &id, const QString &password)
    {
        server::Session session;
        session.address = address;
        return login(session, id, password);
    }
    qint32 loginError(const QString &address, const char *id, const char *password)
    {
        return errorOf(login(address, QString::fromLatin1(id), QString::fromLatin1(password)));
    }

    QTemporaryDir m_home;
    server::ServerState m_state;
    qint64 m_now = 0;
};

TEST_F(ServerRulesTest, CheckedGuessesAtOneNumberStayWithinTheBoundAcrossAllAddresses)
{
    // An hour of guessing at 900: each second a guess from each of 49 addresses, and one from an
    // address never seen before every ten seconds.
    const QStringList attackers = loopbackRange(2, 50);
    constexpr qint64 Hour = 60 * 60 * 1000;
    int checked = 0;
    int fresh = 0;
    for (m_now = 0; m_now < Hour; m_now += 1000) {
        QStringList from = attackers;
        if (m_now % 10000 == 0) {
            ++fresh;
            from << QStringLiteral("10.%1.%2.1").arg(fresh / 256).arg(fresh % 256);
        }
        for (const QString &address : from) {
            const qint32 error = loginError(address, "900", "0000");
            ASSERT_TRUE(error == ErrLoginRefused || error == ErrLoginHeld) << error;
            checked += error == ErrLoginRefused ? 1 : 0;
        }
        if (m_now % (5 * 60 * 1000) == 0 && m_now > 0) {
            SCOPED_TRACE(m_now);
            // The right password from an address that guessed is held like any guess, unchecked.
            EXPECT_EQ(ErrLoginHeld, loginError(attackers.front(), "900", "1234"));
            // From the administrator's own address it logs in at once.
            EXPECT_EQ(0, loginError(QStringLiteral("127.0.0.1"), "900", "1234"));
        }
    }
    const int bound = server::PerNumberChecks.capacity + int(Hour / server::PerNumberChecks.intervalMs);
    EXPECT_LE(checked, bound);
    EXPECT_LE(bound, 2200);
    // Guessing is slowed, not stopped for everyone.
    EXPECT_GT(checked, bound / 2);
}

struct ExpiryCase {
    const char *name;
    bool guessedBefore;   // the address sent a wrong password first
    const char *password;
    qint32 error;
};

class ServerExpiryTest : public ServerRulesTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(ServerExpiryTest, AnEndedAdministratorsRightPasswordIsToldOnlyToAnAddressThatIsNotGuessing)
{
    const ExpiryCase &c = GetParam();
    const QString address = QStringLiteral("127.0.0.9");
    if (c.guessedBefore) {
        ASSERT_EQ(ErrLoginRefused, loginError(address, "800", "0000"));
    }
    const QJsonObject wrong = login(QStringLiteral("127.0.0.8"), QStringLiteral("800"), QStringLiteral("0000"));
    const QJsonObject answer = login(address, QStringLiteral("800"), QString::fromLatin1(c.password));
    EXPECT_EQ(c.error, errorOf(answer));
    if (c.error == ErrLoginExpired)
        EXPECT_TRUE(answer.value(QStringLiteral("text")).toString().contains(QStringLiteral("2020-01-01")));
    else
        EXPECT_EQ(wrong, answer);   // nothing tells it from a wrong password
}

INSTANTIATE_TEST_SUITE_P(Expiry, ServerExpiryTest,
                         ::testing::Values(ExpiryCase{"RightFromAFreshAddress", false, "4321", ErrLoginExpired},
                                           ExpiryCase{"RightFromAGuessingAddress", true, "4321", ErrLoginRefused},
                                           ExpiryCase{"Wrong", false, "0000", ErrLoginRefused}),
                         [](const auto &info) { return std::string(info.param.name); });

// A password's verifier as a client makes it: a fresh salt, and rounds (by default the client's).
QJsonObject verifierJson(const char *password, int rounds = secrets::Iterations)
{
    return secrets::toJson(
        secrets::verifierOf(QString::fromLatin1(password), secrets::randomBytes(secrets::SaltBytes), rounds));
}

// A user written with a password, as the client sends him: with the verifier of it, if any.
QJsonObject userSetting(const char *id, int level, const char *password)
{
    User u;
    u.id = QString::fromLatin1(id);
    u.level = level;
    QJsonObject json = protocol::toJson(u);
    if (*password)
        json.insert(QStringLiteral("verifier"), verifierJson(password));
    return json;
}

TEST_F(ServerRulesTest, NoAdministratorIsWithoutAPasswordAndAPasswordComesOnlyAsAVerifierOfTodaysMaking)
{
    // One stored without a password by an older server does not log in, with none or any.
    for (const char *password : {"", "0000"})
        EXPECT_EQ(ErrLoginRefused, loginError(QStringLiteral("127.0.0.1"), "700", password)) << password;

    server::Session session;
    session.address = QStringLiteral("127.0.0.1");
    ASSERT_EQ(0, errorOf(login(session, QStringLiteral("900"), QStringLiteral("1234"))));
    // A password for a user of level 2 is not needed: only how it comes can refuse it.
    QJsonObject inClear = userSetting("1001", 2, "");
    inClear.insert(QStringLiteral("password"), QStringLiteral("2468"));
    QJsonObject fewRounds = userSetting("1001", 2, "");
    fewRounds.insert(QStringLiteral("verifier"), verifierJson("2468", secrets::Iterations - 1));
    QJsonObject unprepared = userSetting("1001", 2, "");
    QJsonObject marked = verifierJson("2468");
    marked.insert(QStringLiteral("unprepared"), true);
    unprepared.insert(QStringLiteral("verifier"), marked);
    const struct {
        const char *name;
        const char *op;
        QJsonObject user;
        qint32 error;
    } cases[] = {
        {"an administrator without", "addUser", userSetting("2002", 1, ""), ErrBadRequest},
        {"an administrator with", "addUser", userSetting("2002", 1, "5678"), 0},
        {"keeps his password", "modifyUser", userSetting("2002", 1, ""), 0},
        {"made one without", "modifyUser", userSetting("1001", 1, ""), ErrBadRequest},
        {"the password in clear", "modifyUser", inClear, ErrBadRequest},
        {"a verifier of fewer rounds than a client makes", "modifyUser", fewRounds, ErrBadRequest},
        {"a verifier marked as an earlier server's", "modifyUser", unprepared, ErrBadRequest},
        // The default PIN opens no login, but stays a terminal user's own PIN.
        {"an administrator with the default PIN", "modifyUser", userSetting("1001", 1, "7395"),
         ErrBadRequest},
        {"a user with the default PIN", "modifyUser", userSetting("1001", 2, "7395"), 0},
        {"made one with the PIN he has", "modifyUser", userSetting("1001", 1, ""), ErrBadRequest},
        {"made one with", "modifyUser", userSetting("1001", 1, "2468"), 0},
    };
    for (const auto &c : cases) {
        const QJsonObject answer =
            request(session, {{QStringLiteral("op"), QString::fromLatin1(c.op)}, {QStringLiteral("user"), c.user}});
        EXPECT_EQ(c.error, errorOf(answer)) << c.name;
    }
    EXPECT_EQ(0, loginError(QStringLiteral("127.0.0.1"), "2002", "5678"));
    EXPECT_EQ(0, loginError(QStringLiteral("127.0.0.1"), "1001", "2468"));
    EXPECT_EQ(QString(), m_state.setUp(QStringLiteral("600"), QStringLiteral("1"), 0));
    EXPECT_FALSE(m_state.setUp(QStringLiteral("601"), QString(), 0).isEmpty());
    EXPECT_FALSE(m_state.setUp(QStringLiteral("602"), QStringLiteral("7395"), 0).isEmpty());
}

// A request of setOwnPassword for the record of id: the new password's verifier; none for an empty
// password.
QJsonObject ownPassword(const QString &id, const char *password)
{
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("setOwnPassword")}, {QStringLiteral("user"), id}};
    if (*password)
        request.insert(QStringLiteral("verifier"), verifierJson(password));
    return request;
}

// Every login sets his own password, and only his own: it comes as a verifier, never as the
// default PIN, and from then on the old one is refused and the
// new one logs in with the rights he had.
TEST_F(ServerRulesTest, ALoginSetsHisOwnPasswordAndNoOneElses)
{
    server::Session administrator;
    administrator.address = QStringLiteral("127.0.0.1");
    ASSERT_EQ(0, errorOf(login(administrator, QStringLiteral("900"), QStringLiteral("1234"))));
    QJsonObject reader = userSetting("1001", 2, "2468");
    reader.insert(QStringLiteral("logs"), true);
    ASSERT_EQ(0, errorOf(request(administrator, {{QStringLiteral("op"), QStringLiteral("modifyUser")},
                                                 {QStringLiteral("user"), reader}})));
    const struct {
        const char *id, *before, *other, *otherHas;
    } logins[] = {{"900", "1234", "1001", "2468"}, {"1001", "2468", "900", "5678"}};
    for (const auto &l : logins) {
        const QString id = QString::fromLatin1(l.id);
        SCOPED_TRACE(l.id);
        server::Session session;
        session.address = QStringLiteral("127.0.0.1");
        ASSERT_EQ(0, errorOf(login(session, id, QString::fromLatin1(l.before))));
        QJsonObject inClear = ownPassword(id, "");
        inClear.insert(QStringLiteral("password"), QStringLiteral("5678"));
        const struct {
            const char *name;
            QJsonObject request;
            qint32 error;
        } cases[] = {
            {"another's record", ownPassword(QString::fromLatin1(l.other), "5678"), ErrNotPermitted},
            {"none", ownPassword(id, ""), ErrBadRequest},
            {"in clear", inClear, ErrBadRequest},
            {"the default PIN", ownPassword(id, "7395"), ErrBadRequest},
            {"his own", ownPassword(id, "5678"), 0},
        };
        for (const auto &c : cases)
            EXPECT_EQ(c.error, errorOf(request(session, c.request))) << c.name;
        EXPECT_EQ(ErrLoginRefused, loginError(QStringLiteral("127.0.0.1"), l.id, l.before));
        EXPECT_EQ(0, loginError(QStringLiteral("127.0.0.1"), l.id, "5678"));
        EXPECT_EQ(0, errorOf(request(session, {{QStringLiteral("op"), QStringLiteral("loadUser")},
                                               {QStringLiteral("user"), id}})))
            << "the link that set it stays logged in";
        EXPECT_EQ(0, loginError(QStringLiteral("127.0.0.1"), l.other, l.otherHas)) << "the other's stays his";
    }
}

// A login is checked against what the server holds when its proof comes, and only one bound to its
// link is taken: a proof against a verifier the user changed meanwhile fails; a user who gives no
// login is challenged only with the stand-in, so that his terminals' right PIN answers exactly as
// a wrong one does; a first message without the link's tls-exporter binding is refused.
TEST_F(ServerRulesTest, ALoginIsCheckedAgainstTheVerifierHeldNowAndBoundToItsLink)
{
    server::Session changer;
    changer.address = QStringLiteral("127.0.0.1");
    ASSERT_EQ(0, errorOf(login(changer, QStringLiteral("900"), QStringLiteral("1234"))));
    server::Session late;
    late.address = QStringLiteral("127.0.0.2");
    late.channelBinding = secrets::randomBytes(32);
    secrets::ScramClient scram(QStringLiteral("900"), QStringLiteral("1234"), late.channelBinding);
    const QJsonObject challenge = request(late, {{QStringLiteral("op"), QStringLiteral("login")},
                                                 {QStringLiteral("user"), QStringLiteral("900")},
                                                 {QStringLiteral("first"), scram.first()}});
    ASSERT_EQ(0, errorOf(challenge));
    ASSERT_EQ(0, errorOf(request(changer, ownPassword(QStringLiteral("900"), "5678"))));
    const QJsonObject result = challenge.value(QStringLiteral("result")).toObject();
    const auto final = scram.answer(result.value(QStringLiteral("challenge")).toString(),
                                    !result.value(QStringLiteral("saslprep")).toBool(true), 1);
    ASSERT_TRUE(final);
    const QJsonObject proof = request(late, {{QStringLiteral("op"), QStringLiteral("loginProof")},
                                             {QStringLiteral("final"), *final}});
    EXPECT_EQ(ErrLoginRefused, errorOf(proof));
    EXPECT_FALSE(proof.contains(QStringLiteral("signature")));
    EXPECT_FALSE(late.loggedIn);

    // A terminal user's PIN, tried first from an address that is not guessing.
    ASSERT_EQ(0, errorOf(request(changer, {{QStringLiteral("op"), QStringLiteral("modifyUser")},
                                           {QStringLiteral("user"), userSetting("1001", 2, "2468")}})));
    const QJsonObject right = login(QStringLiteral("127.0.0.3"), QStringLiteral("1001"), QStringLiteral("2468"));
    const QJsonObject wrong = login(QStringLiteral("127.0.0.3"), QStringLiteral("1001"), QStringLiteral("1357"));
    EXPECT_EQ(ErrLoginRefused, errorOf(right));
    EXPECT_EQ(wrong, right);

    for (const char *header : {"n,,", "y,,", "p=tls-unique,,"}) {
        server::Session unbound;
        unbound.channelBinding = secrets::randomBytes(32);
        const QJsonObject answer = request(unbound, {{QStringLiteral("op"), QStringLiteral("login")},
                                                     {QStringLiteral("user"), QStringLiteral("900")},
                                                     {QStringLiteral("first"), QString::fromLatin1(header) +
                                                                                   QStringLiteral("n=900,r=abcdefghijkl")}});
        EXPECT_EQ(ErrBadRequest, errorOf(answer)) << header;
    }
}

// ---- Who reaches what: every operation for every level ----------------------------------------------

// One request of each operation, about node 1 and user 1004, who gives no login.
QJsonObject sampleRequest(const QString &op)
{
    const QJsonObject unmarked{{QStringLiteral("id"), QStringLiteral("1004")}, {QStringLiteral("level"), 2}};
    static const std::map<QString, QJsonObject> arguments{
        {QStringLiteral("hello"), {}},
        {QStringLiteral("login"), {{QStringLiteral("user"), QStringLiteral("1004")}, {QStringLiteral("first"), QStringLiteral("n,,n=1004,r=abc")}}},
        {QStringLiteral("loginProof"), {{QStringLiteral("final"), QStringLiteral("c=biws,r=abc,p=AAAA")}}},
        {QStringLiteral("settings"), {}},
        {QStringLiteral("saveSettings"), {{QStringLiteral("settings"), QJsonObject{}}}},
        {QStringLiteral("nodes"), {}},
        {QStringLiteral("nodesOfUser"), {{QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("readNode"), {{QStringLiteral("node"), 1}}},
        {QStringLiteral("registerNode"), {{QStringLiteral("node"), QJsonObject{{QStringLiteral("id"), 9}}}}},
        {QStringLiteral("writeNode"), {{QStringLiteral("node"), QJsonObject{{QStringLiteral("id"), 1}}}}},
        {QStringLiteral("deleteNode"), {{QStringLiteral("node"), 2}}},
        {QStringLiteral("readNodeSettings"), {{QStringLiteral("node"), 1}, {QStringLiteral("part"), QStringLiteral("4")}}},
        {QStringLiteral("writeNodeSettings"),
         {{QStringLiteral("node"), 1}, {QStringLiteral("part"), QStringLiteral("4")}, {QStringLiteral("values"), QJsonObject{}}}},
        {QStringLiteral("syncNode"), {{QStringLiteral("node"), 1}}},
        {QStringLiteral("usersOfNode"), {{QStringLiteral("node"), 1}}},
        {QStringLiteral("addUserToNode"), {{QStringLiteral("node"), 1}, {QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("removeUserFromNode"), {{QStringLiteral("node"), 1}, {QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("setMaster"), {{QStringLiteral("node"), 1}, {QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("users"), {}},
        {QStringLiteral("loadUser"), {{QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("setOwnPassword"), {{QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("addUser"),
         {{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("1005")}, {QStringLiteral("level"), 2}}}}},
        {QStringLiteral("modifyUser"), {{QStringLiteral("user"), unmarked}}},
        {QStringLiteral("deleteUser"), {{QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("fingerprint"), {{QStringLiteral("user"), QStringLiteral("1004")}}},
        {QStringLiteral("storeFingerprint"), {{QStringLiteral("user"), QStringLiteral("1004")}, {QStringLiteral("data"), QString()}}},
        {QStringLiteral("groups"), {}},
        {QStringLiteral("logs"),
         {{QStringLiteral("from"), QStringLiteral("2024-03-01 00:00:00")}, {QStringLiteral("to"), QStringLiteral("2024-03-02 00:00:00")}}},
    };
    QJsonObject request = arguments.at(op);
    request.insert(QStringLiteral("op"), op);
    return request;
}

// What each level reaches, as the server's documentation promises it: 'Y' the whole operation,
// 'N' refused, 'U' only users who give no login (the sample's user is one), 'O' his own record
// only (the sample's user is another's), 'L' the logs of the nodes his mark names. Operations
// before a login are open to every link.
struct Reaches {
    const char *op;
    char administrator, logReader, userManager;
};
const Reaches Promised[] = {
    {"settings", 'Y', 'N', 'Y'},          {"saveSettings", 'Y', 'N', 'N'},     {"nodes", 'Y', 'Y', 'Y'},
    {"nodesOfUser", 'Y', 'N', 'Y'},       {"readNode", 'Y', 'Y', 'Y'},         {"registerNode", 'Y', 'N', 'N'},
    {"writeNode", 'Y', 'N', 'N'},         {"deleteNode", 'Y', 'N', 'N'},       {"readNodeSettings", 'Y', 'N', 'N'},
    {"writeNodeSettings", 'Y', 'N', 'N'}, {"syncNode", 'Y', 'N', 'N'},         {"usersOfNode", 'Y', 'N', 'Y'},
    {"addUserToNode", 'Y', 'N', 'U'},     {"removeUserFromNode", 'Y', 'N', 'U'}, {"setMaster", 'Y', 'N', 'N'},
    {"users", 'Y', 'N', 'Y'},             {"loadUser", 'Y', 'O', 'Y'},         {"setOwnPassword", 'O', 'O', 'O'},
    {"addUser", 'Y', 'N', 'U'},
    {"modifyUser", 'Y', 'N', 'U'},        {"deleteUser", 'Y', 'N', 'U'},       {"fingerprint", 'Y', 'N', 'U'},
    {"storeFingerprint", 'Y', 'N', 'U'},  {"groups", 'Y', 'N', 'Y'},           {"logs", 'Y', 'L', 'N'},
};

class OperationsWalk : public ::testing::Test {
protected:
    // Administrator 900, log reader 1001 of node 1, user manager 1002, 1003 with both marks, user
    // 1004 who gives no login; nodes 1 and 2 with a log each. Verifiers of one round: the walk
    // logs in some hundred times.
    static QString state(bool setUp)
    {
        const auto verifier = [](const char *password) {
            return QString::fromUtf8(
                QJsonDocument(secrets::toJson(secrets::verifierOf(QString::fromLatin1(password), "walk-salt-bytes!", 1)))
                    .toJson(QJsonDocument::Compact));
        };
        return QStringLiteral(R"({"users": [
            {"id": "900", "level": %1, "verifier": %2},
            {"id": "1001", "level": 2, "logs": true, "logNodes": [1], "verifier": %2},
            {"id": "1002", "level": 2, "userManager": true, "verifier": %2},
            {"id": "1003", "level": 2, "logs": true, "logNodes": [1], "userManager": true, "verifier": %2},
            {"id": "1004", "level": 2}],
            "nodes": [{"id": 1, "status": 0, "users": {"1004": false}}, {"id": 2, "status": 0, "users": {}}],
            "logs": [{"node": 1, "time": "2024-03-01 08:00:00", "user": "1004", "key": 1},
                     {"node": 2, "time": "2024-03-01 09:00:00", "user": "1004", "key": 1}]})")
            .arg(setUp ? 1 : 2)
            .arg(verifier("1234"));
    }
    // A fresh server from state, and a link logged in as id (none: not logged in).
    QJsonObject ask(bool setUp, const char *id, const QJsonObject &request)
    {
        QString error;
        EXPECT_TRUE(writeServerState(m_home.path(), state(setUp), &error)) << error.toStdString();
        server::ServerState server;
        EXPECT_TRUE(server.load(m_home.filePath(QStringLiteral("SERVER/ptserver.json")), &error)) << error.toStdString();
        server::Session session;
        session.address = QStringLiteral("127.0.0.1");
        if (id) {
            EXPECT_EQ(0, errorOf(loginIn(server, session, QString::fromLatin1(id), QStringLiteral("1234")))) << id;
        }
        return server.handle(session, request).answer;
    }
    static bool refused(const QJsonObject &answer)
    {
        return errorOf(answer) == ErrNotPermitted || errorOf(answer) == ErrNotLoggedIn;
    }

    QTemporaryDir m_home;
};

// The promise for op; null for an operation the documentation promises nothing of.
const Reaches *promisedFor(const ops::Operation &op)
{
    const auto it = std::find_if(std::begin(Promised), std::end(Promised),
                                 [&](const Reaches &r) { return std::string_view(r.op) == op.name; });
    return it == std::end(Promised) ? nullptr : it;
}

TEST_F(OperationsWalk, EveryOperationReachesWhatEachLevelIsPromised)
{
    // Every operation the server knows is walked, and each promise is of one it knows.
    for (const Reaches &r : Promised)
        EXPECT_NE(nullptr, ops::find(QString::fromLatin1(r.op))) << r.op;
    const QDate today = QDate::currentDate();
    for (const ops::Operation &entry : ops::all()) {
        const ops::Operation *op = &entry;
        const QString name = QString::fromLatin1(op->name);
        SCOPED_TRACE(op->name);
        const QJsonObject request = sampleRequest(name);
        // Before the set-up every link reaches everything; afterwards only a login does.
        EXPECT_FALSE(refused(ask(false, nullptr, request)));
        EXPECT_EQ(!op->beforeLogin, errorOf(ask(true, nullptr, request)) == ErrNotLoggedIn);
        if (op->beforeLogin)
            continue;
        const Reaches *promised = promisedFor(*op);
        ASSERT_NE(nullptr, promised);
        const struct {
            const char *id;
            char reach;
        } levels[] = {{"900", promised->administrator},
                      {"1001", promised->logReader},
                      {"1002", promised->userManager},
                      // both marks: the wider of the two
                      {"1003", promised->userManager != 'N' ? promised->userManager : promised->logReader}};
        for (const auto &level : levels) {
            SCOPED_TRACE(level.id);
            const bool reached = level.reach != 'N' && level.reach != 'O';
            const QJsonObject answer = ask(true, level.id, request);
            EXPECT_EQ(!reached, refused(answer));
            // A refusal says what stopped it: another's record where only one's own is reached,
            // whatever the level; else the reach of the level's mark.
            const QString told = answer.value(QStringLiteral("text")).toString();
            if (level.reach == 'O') {
                EXPECT_EQ(told, QStringLiteral("이 일은 로그인한 사용자 자신의 기록에만 할 수 있습니다. 다른 사용자의 "
                                               "기록은 다룰 수 없습니다."));
            } else if (level.reach == 'N') {
                EXPECT_TRUE(told.startsWith(level.id == std::string_view("1001")
                                                ? QStringLiteral("로그인한 사용자는 단말기 상태와 인증기록을")
                                                : QStringLiteral("로그인한 사용자는 관리자가 아닌 사용자의")))
                    << told.toStdString();
            }
            // The client reads the same entry: a login it reaches nothing with is refused there too.
            User user;
            user.level = QLatin1String(level.id) == QLatin1String("900") ? 1 : 2;
            user.logReader = level.id == std::string_view("1001") || level.id == std::string_view("1003");
            user.userManager = level.id == std::string_view("1002") || level.id == std::string_view("1003");
            EXPECT_EQ(level.reach == 'N', ops::reachOf(*op, ops::rightsOf(user, today)) == ops::None);
        }
    }
}

TEST_F(OperationsWalk, AScopedReachStopsAtItsScope)
{
    const QJsonObject own{{QStringLiteral("op"), QStringLiteral("loadUser")}, {QStringLiteral("user"), QStringLiteral("1001")}};
    EXPECT_EQ(0, errorOf(ask(true, "1001", own))) << "a log reader's own record";
    const QJsonArray logs = ask(true, "1001", sampleRequest(QStringLiteral("logs"))).value(QStringLiteral("result")).toArray();
    ASSERT_EQ(1, logs.size()) << "a log reader's logs: those of his nodes";
    EXPECT_EQ(1, logs[0].toObject().value(QStringLiteral("node")).toInt());
    EXPECT_EQ(2, ask(true, "900", sampleRequest(QStringLiteral("logs"))).value(QStringLiteral("result")).toArray().size());

    // A user manager reaches no user who gives a login, makes nobody one, and no node's master.
    QJsonObject aboutAdministrator = sampleRequest(QStringLiteral("deleteUser"));
    aboutAdministrator.insert(QStringLiteral("user"), QStringLiteral("900"));
    QJsonObject makesReader = sampleRequest(QStringLiteral("modifyUser"));
    makesReader.insert(QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("1004")},
                                                           {QStringLiteral("level"), 2},
                                                           {QStringLiteral("logs"), true}});
    QJsonObject master = sampleRequest(QStringLiteral("addUserToNode"));
    master.insert(QStringLiteral("master"), true);
    QJsonObject readsAdministrator = sampleRequest(QStringLiteral("loadUser"));
    readsAdministrator.insert(QStringLiteral("user"), QStringLiteral("900"));
    for (const QJsonObject &request : {aboutAdministrator, makesReader, master})
        EXPECT_EQ(ErrNotPermitted, errorOf(ask(true, "1002", request))) << request.value(QStringLiteral("op")).toString().toStdString();
    EXPECT_EQ(0, errorOf(ask(true, "1002", readsAdministrator))) << "he reads every user";
}

// ---- Whom a reach that stops at some users reaches, and what the state file holds after each change -------

// op's request about the user id: the user where op's
// entry says the request names him (asRead: him as an administrator reads him, empty for a number
// nobody holds), and what the request gives him such that it changes what the server holds when
// the entry says it changes anything.
QJsonObject requestAbout(const ops::Operation &op, const QString &id, QJsonObject asRead)
{
    if (&op == &ops::SetOwnPassword)
        return ownPassword(id, "5678");
    QJsonObject request = sampleRequest(QString::fromLatin1(op.name));
    const std::pair<const ops::Operation *, QJsonObject> changes[] = {
        {&ops::SaveSettings, {{QStringLiteral("settings"), QJsonObject{{QStringLiteral("fingersPerUser"), 3}}}}},
        {&ops::WriteNode, {{QStringLiteral("node"), QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("새정문")}}}}},
        {&ops::DeleteNode, {{QStringLiteral("node"), 3}}},
        {&ops::WriteNodeSettings, {{QStringLiteral("values"), QJsonObject{{option::WarningBeep, 0}}}}},
        {&ops::AddUserToNode, {{QStringLiteral("node"), 3}}},
        {&ops::SetMaster, {{QStringLiteral("master"), true}}},
        {&ops::StoreFingerprint, {{QStringLiteral("data"), QStringLiteral("QkJCQg==")}}},
    };
    for (const auto &[changing, arguments] : changes)
        if (changing == &op)
            for (auto it = arguments.begin(); it != arguments.end(); ++it)
                request.insert(it.key(), it.value());
    switch (op.target) {
    case ops::Target::None:
        break;
    case ops::Target::UserOnNode:
        if (!request.contains(QStringLiteral("master")))
            request.insert(QStringLiteral("master"), false);
        [[fallthrough]];
    case ops::Target::UserNumber:
        request.insert(QStringLiteral("user"), id);
        break;
    case ops::Target::UserAsMade:
        if (asRead.isEmpty())
            asRead = {{QStringLiteral("id"), id}, {QStringLiteral("level"), 2}};
        asRead.insert(QStringLiteral("name"), QStringLiteral("바뀐이름"));
        request.insert(QStringLiteral("user"), asRead);
        break;
    }
    return request;
}

class ReachWalk : public ::testing::Test {
protected:
    // Administrators 900 and 901, log readers 1001 and 1011, user managers 1002 and 1012; 1004 and
    // 1014 give no login, but 1014 is node 2's master. Everyone but 1014 is on node 1 (out of step),
    // and each has a fingerprint; node 3 holds nobody, and node 4 lists 1015 as its master, of whom
    // the server holds no record. Verifiers of one round: the walk logs in some hundred times.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        const QString verifier = QString::fromUtf8(
            QJsonDocument(secrets::toJson(secrets::verifierOf(QStringLiteral("1234"), "walk-salt-bytes!", 1)))
                .toJson(QJsonDocument::Compact));
        m_state = QStringLiteral(R"({"settings": {"fingersPerUser": 2},
            "users": [
            {"id": "900", "level": 1, "verifier": %1, "fingerprint": "QUFBQQ=="},
            {"id": "901", "level": 1, "verifier": %1, "fingerprint": "QUFBQQ=="},
            {"id": "1001", "level": 2, "logs": true, "logNodes": [1], "verifier": %1, "fingerprint": "QUFBQQ=="},
            {"id": "1011", "level": 2, "logs": true, "logNodes": [1], "verifier": %1, "fingerprint": "QUFBQQ=="},
            {"id": "1002", "level": 2, "userManager": true, "verifier": %1, "fingerprint": "QUFBQQ=="},
            {"id": "1012", "level": 2, "userManager": true, "verifier": %1, "fingerprint": "QUFBQQ=="},
            {"id": "1004", "level": 2, "fingerprint": "QUFBQQ=="},
            {"id": "1014", "level": 2, "fingerprint": "QUFBQQ=="}],
            "nodes": [{"id": 1, "status": 0, "statusExt": 1, "users": {"900": false, "901": false, "1001": false,
                       "1011": false, "1002": false, "1012": false, "1004": false, "1014": false}},
                      {"id": 2, "status": 0, "users": {"1014": true}},
                      {"id": 3, "status": 0, "users": {}},
                      {"id": 4, "status": 0, "users": {"1015": true}}],
            "logs": [{"node": 1, "time": "2024-03-01 08:00:00", "user": "1004", "key": 1}]})")
                      .arg(verifier);
    }
    // A server of that state, with an administrator's link (900) and the link of id.
    struct Server {
        server::ServerState state;
        server::Session administrator, login;
    };
    std::unique_ptr<Server> start(const char *id)
    {
        auto server = std::make_unique<Server>();
        QString error;
        EXPECT_TRUE(writeServerState(m_home.path(), m_state, &error)) << error.toStdString();
        EXPECT_TRUE(server->state.load(statePath(), &error)) << error.toStdString();
        for (auto [session, who] : {std::pair{&server->administrator, "900"}, std::pair{&server->login, id}}) {
            session->address = QStringLiteral("127.0.0.1");
            EXPECT_EQ(0, errorOf(loginIn(server->state, *session, QString::fromLatin1(who), QStringLiteral("1234")))) << who;
        }
        return server;
    }
    QString statePath() const { return m_home.filePath(QStringLiteral("SERVER/ptserver.json")); }
    // What the state file holds now.
    QByteArray onDisk() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the server holds, as its file holds it once written.
    QByteArray held(server::ServerState &state)
    {
        QString error;
        EXPECT_TRUE(state.save(&error)) << error.toStdString();
        return onDisk();
    }
    // What an administrator's link reads of every user: the users, and each one's fingerprint and
    // nodes with his master flag there.
    static QJsonObject readBack(Server &server)
    {
        const auto ask = [&](const QString &op, const QString &id = QString()) {
            return server.state.handle(server.administrator, {{QStringLiteral("op"), op}, {QStringLiteral("user"), id}})
                .answer.value(QStringLiteral("result"));
        };
        QJsonObject seen{{QStringLiteral("users"), ask(QString::fromLatin1(ops::Users.name))}};
        for (const QJsonValue &user : seen.value(QStringLiteral("users")).toArray()) {
            const QString id = user.toObject().value(QStringLiteral("id")).toString();
            seen.insert(QStringLiteral("fingerprint ") + id, ask(QString::fromLatin1(ops::Fingerprint.name), id));
            seen.insert(QStringLiteral("nodes ") + id, ask(QString::fromLatin1(ops::NodesOfUser.name), id));
        }
        return seen;
    }

    QTemporaryDir m_home;
    QString m_state;
};

// For every reach that stops at some users, each kind of user, named where the operation's entry
// says: the user inside the reach is reached, and a marked one (log reader, user manager, level 1)
// or a node's master (with a record or without) is refused with nothing changed, as an
// administrator's link reads it back.
TEST_F(ReachWalk, AReachThatStopsAtSomeUsersReachesThoseAndNoOther)
{
    // Marked users and a node's masters.
    const QStringList outside{QStringLiteral("1011"), QStringLiteral("1012"), QStringLiteral("901"), QStringLiteral("1014"),
                              QStringLiteral("1015")};
    int walked = 0;
    for (const ops::Operation &op : ops::all()) {
        const Reaches *promised = promisedFor(op);
        if (!promised)
            continue;
        const std::pair<const char *, char> logins[] = {
            {"900", promised->administrator}, {"1001", promised->logReader}, {"1002", promised->userManager}};
        for (const auto &[login, reach] : logins) {
            if (reach != 'U' && reach != 'O')
                continue;
            // 'U': users who give no login and master no node (a new number for addUser); 'O': his own.
            const QString inside = reach == 'O'                 ? QString::fromLatin1(login)
                                   : &op == &ops::AddUser ? QStringLiteral("1005")
                                                                : QStringLiteral("1004");
            // His own reaches no other, not even one who gives no login.
            const QStringList others = reach == 'O' ? outside + QStringList{QStringLiteral("1004")} : outside;
            for (const QString &target : QStringList{inside} + others) {
                SCOPED_TRACE(std::string(op.name) + " by " + login + " about " + target.toStdString());
                ++walked;
                const auto server = start(login);
                const QJsonObject asRead =
                    server->state.handle(server->administrator, {{QStringLiteral("op"), QStringLiteral("loadUser")},
                                                                 {QStringLiteral("user"), target}})
                        .answer.value(QStringLiteral("result"))
                        .toObject();
                const QJsonObject before = readBack(*server);
                const QByteArray heldBefore = held(server->state);
                const QJsonObject answer =
                    server->state.handle(server->login, requestAbout(op, target, asRead)).answer;
                if (target == inside) {
                    EXPECT_EQ(0, errorOf(answer)) << answer.value(QStringLiteral("text")).toString().toStdString();
                    if (op.changes) {
                        EXPECT_NE(heldBefore, held(server->state)) << "his change is made";
                    } else {
                        EXPECT_FALSE(answer.value(QStringLiteral("result")).toVariant().toString().isEmpty() &&
                                     answer.value(QStringLiteral("result")).toObject().isEmpty())
                            << "what he asked is read";
                    }
                } else {
                    EXPECT_EQ(ErrNotPermitted, errorOf(answer));
                    EXPECT_EQ(before, readBack(*server));
                    EXPECT_EQ(heldBefore, held(server->state));
                }
            }
        }
    }
    EXPECT_LT(0, walked);
}

// An operation's change is in the state file when it is answered, so a server started again serves
// it: the server writes after every operation whose entry says it changes anything, and each of
// them, asked to change something, does.
TEST_F(ReachWalk, EveryChangeIsInTheStateFileWhenItIsAnswered)
{
    for (const ops::Operation &op : ops::all()) {
        SCOPED_TRACE(op.name);
        const auto server = start("900");
        const QByteArray before = held(server->state);
        const QJsonObject answer =
            server->state.handle(server->administrator,
                                 requestAbout(op, &op == &ops::AddUser ? QStringLiteral("1005")
                                                  : &op == &ops::SetOwnPassword ? QStringLiteral("900")
                                                                                : QStringLiteral("1004"),
                                              {}))
                .answer;
        if (!op.beforeLogin) {
            EXPECT_EQ(0, errorOf(answer)) << answer.value(QStringLiteral("text")).toString().toStdString();
        }
        const QByteArray written = onDisk();
        EXPECT_EQ(held(server->state), written) << "what the server holds is what its file holds";
        EXPECT_EQ(op.changes, written != before) << "it changes what the server holds exactly when its entry says so";
    }
}

TEST(Operations, ALoginReachesBeyondAnotherWhereAnyOperationGivesItMore)
{
    const auto user = [](int level, bool logReader, std::vector<int> nodes, bool userManager, QDate expiry = {}) {
        User u;
        u.level = level;
        u.logReader = logReader;
        u.logNodes = std::move(nodes);
        u.userManager = userManager;
        u.expiry = expiry;
        return u;
    };
    const QDate today = QDate::currentDate();
    const struct {
        const char *name;
        User held, given;
        bool beyond;
    } cases[] = {
        {"an administrator given a log reader", user(1, false, {}, false), user(2, true, {1}, false), true},
        {"a log reader of more nodes", user(2, true, {1, 3}, false), user(2, true, {1}, false), true},
        {"a log reader of fewer nodes", user(2, true, {1}, false), user(2, true, {1, 3}, false), false},
        {"a log reader given user management", user(2, true, {1}, false), user(2, false, {}, true), true},
        {"a user manager given both marks", user(2, false, {}, true), user(2, true, {1}, true), false},
        {"both marks given user management", user(2, true, {1}, true), user(2, false, {}, true), true},
        {"an administrator whose time has ended", user(1, false, {}, false, today), user(2, false, {}, false), false},
        {"the same", user(2, true, {2}, true), user(2, true, {2}, true), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.beyond, ops::reachesBeyond(c.held, c.given, today)) << c.name;
}

// An unknown number is challenged as a known one is: a salt of the same size and the same rounds,
// the same each time and after a restart, and it fails only at the proof.
TEST_F(OperationsWalk, AnUnknownNumberIsChallengedAsAKnownOneAndFailsAtTheProof)
{
    QString error;
    ASSERT_TRUE(writeServerState(m_home.path(), QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"}]})"),
                                 &error));
    const auto challenge = [&](const char *id) {
        server::ServerState server;
        EXPECT_TRUE(server.load(m_home.filePath(QStringLiteral("SERVER/ptserver.json")), &error));
        EXPECT_TRUE(server.save(&error));   // the earlier password converted, and the server's secret kept
        server::Session session;
        session.channelBinding = secrets::randomBytes(32);
        const QJsonObject answer = server.handle(session, {{QStringLiteral("op"), QStringLiteral("login")},
                                                           {QStringLiteral("user"), QString::fromLatin1(id)},
                                                           {QStringLiteral("first"), QStringLiteral("p=tls-exporter,,n=%1,r=abc").arg(QString::fromLatin1(id))}})
                                       .answer;
        // "r=nonce,s=salt,i=rounds": the salt and rounds
        const QStringList fields =
            answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("challenge")).toString().split(QLatin1Char(','));
        return std::pair{QByteArray::fromBase64(fields.value(1).mid(2).toLatin1()), fields.value(2)};
    };
    const auto known = challenge("900");
    const auto unknown = challenge("7777");
    EXPECT_EQ(known.first.size(), unknown.first.size());
    EXPECT_EQ(known.second, unknown.second);
    EXPECT_EQ(QStringLiteral("i=%1").arg(secrets::Iterations), unknown.second);
    EXPECT_EQ(unknown, challenge("7777")) << "the same after a restart";
    EXPECT_NE(unknown.first, challenge("7778").first);

    server::ServerState server;
    ASSERT_TRUE(server.load(m_home.filePath(QStringLiteral("SERVER/ptserver.json")), &error));
    server::Session session;
    EXPECT_EQ(ErrLoginRefused, errorOf(loginIn(server, session, QStringLiteral("7777"), QStringLiteral("1234"))));
}

TEST(AddressKey, AnIPv6PeerCountsByItsSixtyFourBitPrefix)
{
    const struct {
        const char *peer;
        const char *key;
    } cases[] = {
        {"2001:db8:1:2::5", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:9", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::5", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"::ffff:127.0.0.2", "127.0.0.2"},
        {"127.0.0.2", "127.0.0.2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromLatin1(c.key), server::addressKey(QHostAddress(QString::fromLatin1(c.peer)))) << c.peer;
}

} // namespace
