/*
 * Runs the built server program against a temporary home folder and checks what its clients see,
 * mostly as error numbers. A test usually writes a JSON state file, starts the server, connects
 * through TcpClient and reads lastError or loginState after a call; some then read the state file
 * or restart the server on the same folder. RawLink speaks the line protocol directly where a test
 * needs a chosen source address, requests sent without waiting, or sight of the link closing. The
 * order is fixed: state is written before the start, and a link is made and logged in before
 * requests that need rights.
 */
#include "portico/client/localserver.h"
#include "portico/client/tcpclient.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>

#include <sys/stat.h>

using namespace portico;

namespace {

// The macro is joined to the path while compiling, so it has to be a string literal, and the
// server must already be built in that folder when the tests run.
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

// Google Test makes a new fixture object for each test, so no state file, server or login carries
// over from one test to the next.
class PorticoTest : public ::testing::Test {
protected:
    // A temporary folder that could not be made ends the test here, before a server is started on
    // an empty path.
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    // Call it before startServer, since the server reads its state when it starts. The file is
    // closed when this function returns, so a server started afterwards finds the text complete. A
    // failed ASSERT in this or another helper leaves just the helper; the test that called it goes
    // on.
    void writeState(const QString &json)
    {
        // The folder does not exist yet in a fresh home, and opening a file for writing does not
        // create it.
        QDir().mkpath(m_home.filePath(QStringLiteral("SERVER")));
        QFile file(m_home.filePath(QStringLiteral("SERVER/ptserver.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toUtf8());
    }
    void writeSetUpState(const QString &faults = QStringLiteral("{}"))
    {
        // The placeholder stands outside quotes in the JSON, so faults must be a whole JSON
        // object. With the default {} no operation is told to fail.
        writeState(QString::fromUtf8(SetUpState).replace(QStringLiteral("%FAULTS%"), faults));
    }
    void startServer(const QStringList &args = {})
    {
        // The server gets the temporary folder as its home and keeps its state in SERVER below it,
        // so starting again after a stop picks up what the earlier run saved.
        ASSERT_TRUE(m_server.start(ServerProgram, m_home.path(), args)) << m_server.errorText().toStdString();
    }
    // Needs a running server whose state holds administrator 900 with password 1234. It may be
    // called again in one test: connecting anew replaces the client's link, which is needed after
    // a restart.
    void connectAsAdmin()
    {
        // The port is asked of the running server at the time of the call, so the helper also
        // holds after a restart.
        m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
        m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        // A loginState of 1 means logged in and 0 means not; the tests below read it in the same
        // way.
        ASSERT_EQ(1, m_client.loginState());
    }

    // Declared first and so destroyed last: the folder outlasts the server and client objects that
    // work with it.
    QTemporaryDir m_home;
    LocalServer m_server;
    TcpClient m_client{3000};
};

// Follows one server from no state file, through open set-up requests and its first administrator,
// to a restart that must still know him.
TEST_F(PorticoTest, AServerNeverSetUpIsSetUpByTheFirstAdministratorAndThenLogsHimIn)
{
    // No state was written, and a missing file counts as a server that has never been set up.
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // The link is made all the same: the error comes from the server's answer to hello, and the
    // requests that follow go over this link without a login.
    EXPECT_EQ(ErrNotSetUp, m_client.lastError());

    ServerSettings settings;
    settings.fingersPerUser = 3;
    m_client.saveServerSettings(settings);
    ASSERT_EQ(0, m_client.lastError());
    // Settings and users below administrator do not set the server up: a new link still finds
    // it open for the first-run wizard.
    User visitor;
    visitor.id = QStringLiteral("901");
    // Level 1 is an administrator. With level 3 the user is stored, but the server still holds no
    // administrator and so is not set up.
    visitor.level = 3;
    m_client.addUser(visitor);
    ASSERT_EQ(0, m_client.lastError());
    // A link of its own is needed because the set-up state is told in the answer to hello, when
    // connecting.
    TcpClient second(3000);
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
    // This date stands for no end. The same user refused a moment ago with an end one year away is
    // now taken, which shows that the date alone was the reason.
    admin.expiry = QDate(9999, 12, 31);
    m_client.addUser(admin);
    ASSERT_EQ(0, m_client.lastError());

    // Once an administrator exists, nothing goes without a login.
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // Connecting succeeds now, while the next call is refused: hello needs no login, listing the
    // users does.
    EXPECT_EQ(0, m_client.lastError());
    m_client.users();
    EXPECT_EQ(ErrNotLoggedIn, m_client.lastError());
    m_client.login(QStringLiteral("900"), QStringLiteral("9999"), 2);
    EXPECT_EQ(ErrLoginRefused, m_client.lastError());
    EXPECT_EQ(0, m_client.loginState());
    m_client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(1, m_client.loginState());
    // Saved before any administrator existed, the 3 must have stayed in force through the set-up.
    EXPECT_EQ(3, m_client.serverSettings().fingersPerUser);

    // The state outlives the server.
    m_server.stop();
    // The second run starts from the file the first one left, so the login and the name read below
    // come from disk.
    startServer();
    connectAsAdmin();
    EXPECT_EQ(QStringLiteral("Master"), m_client.loadUser(QStringLiteral("900")).name);
}

// The faults text goes into the state file as it is; error is the number the client must then
// report for its connect.
struct LinkCase {
    const char *faults;
    qint32 error;
};

// Takes the fixture's helpers and adds the parameter, so one test body runs once for each
// LinkCase.
class PorticoLinkTest : public PorticoTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PorticoLinkTest, AConnectFailsWithTheNumberOfItsCause)
{
    writeSetUpState(QString::fromUtf8(GetParam().faults));
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(GetParam().error, m_client.lastError()) << m_client.lastErrorText().toStdString();
    // A bare number such as 5 must also come with some text, so that a caller has something to
    // show.
    EXPECT_FALSE(m_client.lastErrorText().isEmpty());
}

// The faults are JSON text, so the first number is written out instead of named. A fault with
// ErrLinkBroken's number makes the server drop the link in place of an answer, whereas 5 is sent
// as the answer's error and must reach lastError unchanged.
INSTANTIATE_TEST_SUITE_P(Faults, PorticoLinkTest,
                         ::testing::Values(LinkCase{R"({"hello": 536936708})", ErrLinkBroken},
                                           LinkCase{R"({"hello": 5})", 5}));

// Tells two failures apart: a peer that takes the link but stays silent, and a port where nothing
// listens.
TEST_F(PorticoTest, NoServerListeningIsALinkDownAndASilentServerABrokenLink)
{
    QTcpServer silent;
    // Nothing here accepts a connection. The system completes it from the listen queue, so the
    // client connects and then waits for an answer to hello that does not come.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Read before the close below, because a closed QTcpServer reports port 0.
    const quint16 port = silent.serverPort();
    // A short time-out keeps the wait for the silent server to about 200 ms instead of the 3000
    // used elsewhere.
    TcpClient quick(200);
    quick.connectTo(QStringLiteral("127.0.0.1"), port);   // accepted, never answered
    EXPECT_EQ(ErrLinkBroken, quick.lastError());
    silent.close();
    quick.connectTo(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(ErrLinkDown, quick.lastError());
    // A request on a client whose connect failed reports the same error again, not an empty
    // success.
    quick.users();
    EXPECT_EQ(ErrLinkDown, quick.lastError());
}

TEST_F(PorticoTest, NodesAndUsersFollowTheServersRules)
{
    // The fault touches modifyUser alone; loading, adding and deleting users work as usual in this
    // test.
    writeSetUpState(QStringLiteral(R"({"modifyUser": 4660})"));
    startServer();
    connectAsAdmin();

    const auto holding = m_client.nodesHoldingUser(QStringLiteral("1001"));
    // Nodes 1, 2 and 3 list user 1001 and node 4 has no users, so three come back. They come in
    // order of their number: index 0 is node 1, where he is master, and index 2 is node 3 with its
    // extended status 2.
    ASSERT_EQ(3u, holding.size());
    EXPECT_TRUE(holding[0].master);
    EXPECT_EQ(2, holding[2].statusExt);
    EXPECT_EQ(4u, m_client.nodes().size());

    // An unreachable node takes no user operation; a node with users is not deleted.
    m_client.addUserToNode(4, QStringLiteral("1001"), false);
    // Node 4 has status 3. Node 3, out of synchronisation but with status 0, is not treated so:
    // its users are read further down.
    EXPECT_EQ(ErrNodeUnreachable, m_client.lastError());
    m_client.deleteNode(1);
    EXPECT_EQ(ErrNodeHasUsers, m_client.lastError());
    m_client.removeUserFromNode(2, QStringLiteral("1001"));
    EXPECT_EQ(0, m_client.lastError());
    // User 1001 is gone from node 2 alone: nodes 1 and 3 still hold him, one entry each, which
    // makes the 2.
    EXPECT_EQ(2u, m_client.usersOfNode(1).size() + m_client.usersOfNode(3).size());

    // Numbers of the wrong length and twice the same number are refused.
    User u;
    // Five digits against the userIdLength of 4 in the state. Administrator 900, with three
    // digits, was loaded from the file and logs in, so the length is checked when a user is added.
    u.id = QStringLiteral("12345");
    m_client.addUser(u);
    EXPECT_EQ(ErrUserIdLength, m_client.lastError());
    u.id = QStringLiteral("1001");
    m_client.addUser(u);
    EXPECT_EQ(ErrUserExists, m_client.lastError());
    // A refusal switched on in the state file.
    m_client.modifyUser(m_client.loadUser(QStringLiteral("1001")));
    // The number is the one planted for modifyUser. The loadUser inside the call went through, so
    // the error belongs to the change itself.
    EXPECT_EQ(4660, m_client.lastError());

    // Settings never written read as the node's defaults; written ones come back.
    EXPECT_EQ(40, m_client.readNodeSettings(1, NodePart::Sensor).value(sensor::Brightness));
    // Just one value is written. The other options must keep reading as defaults, so DoorOpenTime
    // comes back as 9 and DoorOpenWarning still as 10.
    m_client.writeNodeSettings(1, NodePart::Options, {{option::DoorOpenTime, 9}});
    const NodeValues options = m_client.readNodeSettings(1, NodePart::Options);
    EXPECT_EQ(9, options.value(option::DoorOpenTime));
    EXPECT_EQ(10, options.value(option::DoorOpenWarning));
    m_client.readNodeSettings(4, NodePart::Options);
    EXPECT_EQ(ErrNodeUnreachable, m_client.lastError());

    // Nodes 1 and 3 still hold the user here. His deletion is not refused for that, and takes him
    // off those nodes as well.
    m_client.deleteUser(QStringLiteral("1001"));
    EXPECT_EQ(0, m_client.lastError());
    EXPECT_TRUE(m_client.nodesHoldingUser(QStringLiteral("1001")).empty());
    m_client.loadUser(QStringLiteral("1001"));
    EXPECT_EQ(ErrNoSuchUser, m_client.lastError());
}

// Starts from an open file with typed passwords and follows it through conversion, a new user, a
// change and a restart.
TEST_F(PorticoTest, TheStateFileIsItsOwnersAndKeepsPasswordsOnlyAsSaltedHashes)
{
    writeSetUpState();   // passwords in plain text, as an older server wrote them
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    // The file is made readable to group and others on purpose: the owner-only mode checked later
    // must then come from the server, not from how the test wrote the file.
    QFile::setPermissions(statePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    startServer();
    // Reads the file anew at each call. A file that cannot be opened gives an empty text, in which
    // a search for a password finds nothing; the count of hashes below is what shows that there
    // was text to search.
    const auto stateText = [&] {
        QFile file(statePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Converted on start, before any request.
    EXPECT_FALSE(stateText().contains(QStringLiteral("\"password\"")));
    // One hash for each of the two users in the state; both had a password.
    EXPECT_EQ(2, stateText().count(QStringLiteral("\"passwordHash\": \"pbkdf2-sha256$")));

    connectAsAdmin();
    User u;
    u.id = QStringLiteral("2002");
    u.level = 1;
    u.password = QStringLiteral("86420975");
    m_client.addUser(u);
    ASSERT_EQ(0, m_client.lastError());
    // The client never gets a password back, nor its hash in that place: the field is empty even
    // though one is stored.
    EXPECT_TRUE(m_client.loadUser(QStringLiteral("2002")).password.isEmpty());
    // A user read and written back without a password keeps his own.
    User read = m_client.loadUser(QStringLiteral("2002"));
    // The user was read with an empty password and goes back that way. An empty password in a
    // change means keep the stored one; if it meant none, the login as 2002 after the restart
    // would fail.
    read.name = QStringLiteral("새이름");
    m_client.modifyUser(read);
    ASSERT_EQ(0, m_client.lastError());

    const QString text = stateText();
    EXPECT_FALSE(text.contains(QStringLiteral("86420975")));
    EXPECT_FALSE(text.contains(QStringLiteral("\"password\"")));
    // QFile::permissions also reports what the current user may do. The mask leaves just the nine
    // owner, group and other bits, which must be exactly read and write for the owner.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner,
              QFile::permissions(statePath) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::WriteOther | QFile::ExeOther));
    // The folder needs the owner's execute bit too, without which the file inside could not be
    // opened.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
              QFile::permissions(m_home.filePath(QStringLiteral("SERVER"))) &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));

    // The hash is what the login is checked against, after a restart as before it.
    m_server.stop();
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // 8642097 is the right password short of its last digit. User 1001 gives his right password
    // and still stays out, since he is no administrator. The logins share one link, so a failed
    // one after a success must bring loginState back to 0.
    for (const auto &[id, password, state] : {std::tuple{"2002", "86420975", 1}, std::tuple{"2002", "8642097", 0},
                                              std::tuple{"900", "1234", 1}, std::tuple{"1001", "55", 0}}) {
        m_client.login(QString::fromLatin1(id), QString::fromLatin1(password), 2);
        EXPECT_EQ(state, m_client.loginState()) << id << ' ' << password;
    }
}

// A node can be known to the server, with state and users, before an administrator registers it.
// Registering must add the name without losing what was known.
TEST_F(PorticoTest, ANodeTheServerSeesIsRegisteredOnceAndKeepsItsStateAndUsers)
{
    // Node 5 is the one merely seen: it has no name but does have a status, an address and a user.
    // Node 1 is the registered one to compare with.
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
        // Node 5 was registered just above and node 1 in the state file; both are refused in the
        // same way.
        node.id = id;
        m_client.registerNode(node);
        EXPECT_EQ(ErrNodeExists, m_client.lastError()) << id;
    }
    // The object still carries the name given to node 5, so two nodes may share a name; it is the
    // number that must be new.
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
    // Of the three records, 2024-03-01 08:59:59 lies one second before the start and drops out.
    // 2024-03-02 09:00:00 lies inside, and 2024-03-03 00:00:00 equals the end and is kept, which
    // leaves two.
    const auto logs = m_client.logs(QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDateTime(QDate(2024, 3, 3), QTime(0, 0)));
    ASSERT_EQ(2u, logs.size());
    EXPECT_EQ(2, logs[0].nodeId);
    EXPECT_EQ(QDateTime(QDate(2024, 3, 3), QTime(0, 0)), logs[1].time);
    EXPECT_EQ(QStringLiteral("1001"), logs[1].userId);
}

// Covers the program's one-shot commands: they work on the state folder while it is free and are
// refused while a server holds it.
TEST_F(PorticoTest, TheCommandLineSetsTheServerUpAndAddsRecordsButNeverBesideARunningServer)
{
    QString errors;
    // Runs the program once to its end and returns its exit code. What it wrote to standard error
    // replaces errors, so read that before the next run.
    const auto run = [&](const QStringList &args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The same home folder that startServer uses, so that the commands and the server share
        // one state.
        env.insert(QStringLiteral("HORALUX_HOME"), m_home.path());
        process.setProcessEnvironment(env);
        process.start(ServerProgram, args);
        EXPECT_TRUE(process.waitForFinished(10000));
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    };
    // A record for node 2 and user 1001. It is used three times: before the server runs, while it
    // runs, and after it has stopped.
    const QStringList logOn2 = {QStringLiteral("--log"), QStringLiteral("2"), QStringLiteral("1001"),
                                QStringLiteral("2024-03-01 08:30:00"), QStringLiteral("1")};
    EXPECT_NE(0, run({QStringLiteral("--setup"), QStringLiteral("../x"), QStringLiteral("1234")}));
    // The 3 asks for three connected nodes, the ones counted and found unregistered below.
    EXPECT_EQ(0, run({QStringLiteral("--setup"), QStringLiteral("900"), QStringLiteral("1234"), QStringLiteral("3")}));
    EXPECT_EQ(0, run(logOn2));
    // The time is no date, so the program must end with an error and add no record.
    EXPECT_NE(0, run({QStringLiteral("--log"), QStringLiteral("2"), QStringLiteral("1001"), QStringLiteral("soon"),
                      QStringLiteral("1")}));
    startServer();

    // While it runs, its state folder is its own: a second server does not start, and a record
    // or an administrator added beside it, which its next change would lose, is refused.
    const QString running = QStringLiteral("a server is running on ") + m_home.filePath(QStringLiteral("SERVER"));
    // Port 0 lets the system pick a free port, so the second server cannot fail over a port in
    // use; what stops it is the folder held by the first. The message is checked for each command,
    // because an exit code alone would not tell the reason.
    for (const QStringList &args : {QStringList{QStringLiteral("--port"), QStringLiteral("0")}, logOn2,
                                    QStringList{QStringLiteral("--setup"), QStringLiteral("901"), QStringLiteral("1")}}) {
        EXPECT_NE(0, run(args)) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(errors.contains(running)) << errors.toStdString();
    }
    connectAsAdmin();
    const auto nodes = m_client.nodes();
    ASSERT_EQ(3u, nodes.size());
    EXPECT_FALSE(nodes[0].registered);   // connected, waiting for the administrator to register it
    // Just 900: the refused set-up of 901 left nothing behind.
    EXPECT_EQ(1u, m_client.users().size());
    const QDateTime march1(QDate(2024, 3, 1), QTime(0, 0));
    const auto logs = m_client.logs(march1, march1.addDays(1));
    // The command ran twice so far, but the run beside the server was refused, so a single record
    // exists.
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ(2, logs[0].nodeId);

    // Once it has stopped, the command line works on the folder again.
    m_server.stop();
    EXPECT_EQ(0, run(logOn2));
    startServer();
    connectAsAdmin();
    // The record added after the stop equals the first in every field and is kept as a second one;
    // equal records are not merged.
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
    // The expiry stays at the default of User. The server takes that even from a first
    // administrator, so it counts as no end date.
    User admin;
    admin.id = QStringLiteral("2002");
    admin.level = 1;
    admin.password = QStringLiteral("86420975");
    return admin;
}

// A date as the state file writes it, counted from today: day(-1) is yesterday. Tests that use it
// do not grow stale as fixed dates would.
QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

// What may end an administrator's rights, done through the client.
struct RightsChange {
    const char *name;
    // Takes any Client and a user's number, so the same change can be made to the administrator
    // himself or to another. The outcome is read from that client's lastError.
    std::function<void(Client &, const QString &)> apply;
};
// The order matters: one test picks entry 0 as the deletion and entry 1 as the demotion by index.
const RightsChange RightsChanges[] = {
    {"deleted", [](Client &c, const QString &id) { c.deleteUser(id); }},
    {"demoted", [](Client &c, const QString &id) {
         // Reading first and changing one field keeps the rest of the user as it was, his password
         // included, because it comes back empty and empty means unchanged.
         User u = c.loadUser(id);
         u.level = 2;
         c.modifyUser(u);
     }},
    {"expired today, as a retire leaves him", [](Client &c, const QString &id) {
         User u = c.loadUser(id);
         // Today is already too late, since an administrator can log in only before his expiry
         // date.
         u.expiry = QDate::currentDate();
         c.modifyUser(u);
     }},
};

// The rule counts administrators who can log in now, not users of level 1, and it covers deletion,
// demotion and an end date alike.
TEST_F(PorticoTest, TheLastAdministratorWhoCanLogInIsNeitherDeletedNorDemotedNorExpired)
{
    writeState(QString::fromUtf8(AdministratorsState));
    startServer();
    connectAsAdmin();
    // 800 is expired: 900 is the last who can log in.
    for (const RightsChange &change : RightsChanges) {
        SCOPED_TRACE(change.name);
        // A refusal leaves 900 as he was, so the next change in the list starts from the same
        // state.
        change.apply(m_client, QStringLiteral("900"));
        EXPECT_EQ(ErrLastAdministrator, m_client.lastError());
        EXPECT_TRUE(m_client.lastErrorText().contains(QStringLiteral("마지막 관리자"))) << m_client.lastErrorText().toStdString();
    }
    // Nor is he given an end date that will come: only the one that stands for none.
    for (const QDate &end : {QDate::currentDate().addDays(1), QDate(2099, 12, 31), QDate(9999, 12, 31)}) {
        // Read anew for each date. Tomorrow and 2099 are both refused although he could log in
        // today: a last administrator may have no end that will come at all.
        User u = m_client.loadUser(QStringLiteral("900"));
        u.expiry = end;
        m_client.modifyUser(u);
        // Just the 9999 date gives 0, and it is the one found stored below.
        EXPECT_EQ(end.year() == 9999 ? 0 : ErrLastAdministrator, m_client.lastError()) << end.toString().toStdString();
    }
    const User kept = m_client.loadUser(QStringLiteral("900"));
    EXPECT_EQ(1, kept.level);
    EXPECT_EQ(QDate(9999, 12, 31), kept.expiry);
    // The server stays set up and closed to strangers.
    TcpClient stranger(3000);
    // Connecting without ErrNotSetUp shows that the server still counts as set up, and the refused
    // list that it did not fall back to open set-up.
    stranger.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    EXPECT_EQ(0, stranger.lastError());
    stranger.users();
    EXPECT_EQ(ErrNotLoggedIn, stranger.lastError());

    // With a second administrator either of them may go; changes to others were never held up.
    User second = secondAdministrator();
    // An end tomorrow still lets him log in today, so 2002 counts and 900 is no longer the last.
    // He may have an end date because another administrator without one exists.
    second.expiry = QDate::currentDate().addDays(1);
    m_client.addUser(second);
    ASSERT_EQ(0, m_client.lastError());
    for (const char *id : {"800", "1001"}) {
        m_client.deleteUser(QString::fromLatin1(id));
        EXPECT_EQ(0, m_client.lastError()) << id;
    }
    // 900 demotes himself over his own link. It is allowed because 2002 remains, and it costs this
    // link its rights.
    RightsChanges[1].apply(m_client, QStringLiteral("900"));
    EXPECT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
    RightsChanges[0].apply(m_client, QStringLiteral("2002"));
    // The login is checked before the rule on the last administrator. Otherwise deleting 2002, by
    // now the last one, would have given ErrLastAdministrator.
    EXPECT_EQ(ErrNotLoggedIn, m_client.lastError());   // 900 was demoted: his link lost its rights
}

// The exception to the rule on the last administrator: a first-run wizard whose later step fails
// can undo its set-up, but just over the same link and straight away.
TEST_F(PorticoTest, TheLinkThatSetTheServerUpMayTakeItsAdministratorBackOnlyBeforeAnythingElse)
{
    startServer();
    const User admin = secondAdministrator();
    // Adds the administrator on an open server, logs in as him and stores a fingerprint. These
    // steps do not use up the right to take him back, as the first deletion below shows.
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
    next.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // With its one administrator gone the server is again as before its set-up, seen from another
    // link.
    EXPECT_EQ(ErrNotSetUp, next.lastError());

    setUp();
    // A request that merely reads is enough to end the exception; the same deletion that worked
    // above is then refused.
    m_client.users();
    m_client.deleteUser(admin.id);
    EXPECT_EQ(ErrLastAdministrator, m_client.lastError());
}

TEST_F(PorticoTest, AnAdministratorLogsInOnlyBeforeHisExpiryDate)
{
    // The three expiry dates are yesterday, today and tomorrow. Administrator 900 has none, so the
    // server is set up whatever becomes of the others.
    writeState(QStringLiteral(R"({"users": [{"id": "900", "level": 1, "password": "1234"},
        {"id": "701", "level": 1, "password": "1111", "expiry": "%1"},
        {"id": "702", "level": 1, "password": "1111", "expiry": "%2"},
        {"id": "703", "level": 1, "password": "1111", "expiry": "%3"}]})")
                   .arg(day(-1), day(0), day(1)));
    startServer();
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // Just 703, whose date is tomorrow, gets in; on the expiry day itself 702 is already refused.
    for (const auto &[id, state] : {std::pair{"701", 0}, std::pair{"702", 0}, std::pair{"703", 1}}) {
        m_client.login(QString::fromLatin1(id), QStringLiteral("1111"), 2);
        EXPECT_EQ(state, m_client.loginState()) << id;
        if (state == 0) {
            // The password was right, so the answer names the expiry and not a refused login.
            EXPECT_EQ(ErrLoginExpired, m_client.lastError()) << id;
            EXPECT_TRUE(m_client.lastErrorText().contains(QStringLiteral("만기일자"))) << id;
        }
    }
}

// Rights are looked up again at each request, not kept from the login, so a change made over one
// link reaches a link that is already open.
TEST_F(PorticoTest, ALinkLosesItsRightsOnTheNextRequestOnceItsAdministratorLosesThem)
{
    writeState(QString::fromUtf8(AdministratorsState));
    startServer();
    connectAsAdmin();
    for (const RightsChange &change : RightsChanges) {
        SCOPED_TRACE(change.name);
        const User admin = secondAdministrator();
        // Clears what the round before left: after the demotion and the expiry 2002 still exists,
        // and adding him again would give ErrUserExists. In the first round there is nobody to
        // delete, and that error is overwritten by the next call.
        m_client.deleteUser(admin.id);
        m_client.addUser(admin);
        ASSERT_EQ(0, m_client.lastError());
        TcpClient other(3000);
        other.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        other.login(admin.id, admin.password, 2);
        ASSERT_EQ(1, other.loginState());
        // Shows that the link had its rights just before the change, so that the refusal below is
        // due to the change.
        other.users();
        ASSERT_EQ(0, other.lastError());

        change.apply(m_client, admin.id);
        ASSERT_EQ(0, m_client.lastError()) << m_client.lastErrorText().toStdString();
        other.deleteUser(QStringLiteral("1001"));
        EXPECT_EQ(ErrNotLoggedIn, other.lastError());
        // The client learns of the loss from the refused request and gives up its own logged-in
        // state too.
        EXPECT_EQ(0, other.loginState());
        other.users();
        EXPECT_EQ(ErrNotLoggedIn, other.lastError());
        m_client.loadUser(QStringLiteral("1001"));
        EXPECT_EQ(0, m_client.lastError());   // the refused deletion changed nothing
    }
}

// Two counts are at work: one per link, which holds from the sixth wrong password on, and one per
// address, which holds from the eleventh within a minute whatever link it comes from.
TEST_F(PorticoTest, RepeatedWrongPasswordsHoldTheAnswersBackOnTheirOwnLinksAndSaySo)
{
    constexpr int Delay = 150;
    writeState(QString::fromUtf8(AdministratorsState));
    startServer({QStringLiteral("--login-delay"), QString::number(Delay)});
    const QString held = QStringLiteral("보류");
    // Times the whole call, the password check included, so the result is compared with lower
    // bounds alone: a slow machine makes a login longer, not shorter.
    const auto timedLogin = [](TcpClient &client, const char *password) {
        QElapsedTimer timer;
        timer.start();
        client.login(QStringLiteral("900"), QString::fromLatin1(password), 2);
        return timer.elapsed();
    };

    // On one link: five wrong passwords are answered at once, the sixth and what follows wait.
    TcpClient link(5000);
    link.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    for (int attempt = 1; attempt <= 5; ++attempt) {
        timedLogin(link, "0000");
        EXPECT_EQ(ErrLoginRefused, link.lastError());
        EXPECT_FALSE(link.lastErrorText().contains(held)) << attempt;
    }
    // The waits double: the sixth attempt takes at least 150 ms, the seventh 300 and the eighth
    // 600.
    EXPECT_GE(timedLogin(link, "0000"), Delay);
    EXPECT_EQ(ErrLoginHeld, link.lastError());
    EXPECT_TRUE(link.lastErrorText().contains(held)) << link.lastErrorText().toStdString();
    EXPECT_GE(timedLogin(link, "0000"), 2 * Delay);   // growing
    // The right password waits as well, so a quick answer gives nothing away; it still logs in.
    EXPECT_GE(timedLogin(link, "1234"), 4 * Delay);
    EXPECT_EQ(1, link.loginState());

    // From one address, ten wrong passwords within a minute on any links hold back the next
    // answer, here on a link that sent only three.
    TcpClient fresh(5000);
    fresh.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // The count goes on from the seven wrong passwords of the first link, so these are the eighth
    // to tenth from this address. The right one in between did not clear the count; if it had, the
    // eleventh below would be answered at once.
    for (int attempt = 8; attempt <= 10; ++attempt) {
        timedLogin(fresh, "0000");
        EXPECT_EQ(ErrLoginRefused, fresh.lastError()) << attempt;
    }
    EXPECT_GE(timedLogin(fresh, "0000"), Delay);
    EXPECT_EQ(ErrLoginHeld, fresh.lastError());
}

// A link from a chosen address of this machine, speaking the line protocol by hand.
class RawLink {
public:
    RawLink(const char *from, int port)
    {
        m_socket.bind(QHostAddress(QString::fromLatin1(from)));
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        // A failed connect is not reported here; it shows later, when answer gives nothing.
        m_socket.waitForConnected(3000);
    }
    // Compact JSON has no line breaks, so the one appended ends the request; indented JSON would
    // be cut into several. The write merely fills a buffer, which is sent while a later call waits
    // on the socket, so many requests can be queued without reading an answer.
    void send(const QJsonObject &request) { m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n'); }
    void login(const char *id, const char *password)
    {
        send({{QStringLiteral("op"), QStringLiteral("login")},
              {QStringLiteral("user"), QString::fromLatin1(id)},
              {QStringLiteral("password"), QString::fromLatin1(password)}});
    }
    // The next answer; nothing when none came within ms or the link closed first.
    std::optional<QJsonObject> answer(int ms = 3000)
    {
        QElapsedTimer waited;
        waited.start();
        // Waits in steps of 20 ms so that a closed link or the end of ms is noticed soon. A line
        // that arrived before the link closed is still returned, since the buffer is asked once
        // more after the loop.
        while (!m_socket.canReadLine() && waited.elapsed() < ms && m_socket.state() == QAbstractSocket::ConnectedState)
            m_socket.waitForReadyRead(20);
        if (!m_socket.canReadLine())
            return std::nullopt;
        return QJsonDocument::fromJson(m_socket.readLine()).object();
    }
    // Throws away what arrives meanwhile, so read any answer that matters before calling it.
    bool closedWithin(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_socket.state() != QAbstractSocket::UnconnectedState && waited.elapsed() < ms) {
            // No event loop runs in these tests; this wait is what lets the socket notice that the
            // other end has closed.
            m_socket.waitForReadyRead(20);
            m_socket.readAll();
        }
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
};

qint32 errorOf(const QJsonObject &answer)
{
    // A missing error reads as 0, the number for success.
    return qint32(answer.value(QStringLiteral("error")).toDouble());
}

// The delay and the limit belong together: the limit tells whether the right password was answered
// without a wait, or with one that the client's time-out still allows.
struct AttackCase {
    const char *name;
    const char *attackerAddress;
    int loginDelay;
    int answeredWithinMs;   // the administrator's right password
};

class PorticoAttackTest : public PorticoTest, public ::testing::WithParamInterface<AttackCase> {};

// Holding back wrong passwords must not lock the administrator out. Other links keep the server
// busy with them while he logs in once.
TEST_P(PorticoAttackTest, TheRightPasswordIsAcceptedWhileWrongOnesArriveOnOtherLinks)
{
    const AttackCase &c = GetParam();
    writeState(QString::fromUtf8(AdministratorsState));
    startServer({QStringLiteral("--login-delay"), QString::number(c.loginDelay)});
    // Wrong passwords for the administrator's number, many at once on several links: the first
    // ten are answered at once, the rest are held back.
    std::vector<std::unique_ptr<RawLink>> attackers;
    // Four links with twelve guesses each make 48 requests. They are sent without waiting, so
    // guesses are still pending when the administrator comes.
    for (int i = 0; i < 4; ++i) {
        attackers.push_back(std::make_unique<RawLink>(c.attackerAddress, m_server.port()));
        for (int guess = 0; guess < 12; ++guess)
            attackers.back()->login("900", "0000");
    }
    // Takes answers from the links in turn, up to 10 ms at each, until one satisfies enough or ten
    // seconds have passed. An answer is used up when looked at, so the last check sees those left
    // over from the first.
    const auto untilAnswered = [&](const std::function<bool(const QJsonObject &)> &enough) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000)
            for (auto &attacker : attackers)
                if (const auto answer = attacker->answer(10); answer && enough(*answer))
                    return true;
        return false;
    };
    int answered = 0;
    // Waiting for ten answers makes sure that the limit for that address is reached before the
    // administrator tries.
    ASSERT_TRUE(untilAnswered([&](const QJsonObject &) { return ++answered == 10; }));

    TcpClient admin(3000);
    admin.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    ASSERT_EQ(0, admin.lastError());
    QElapsedTimer timer;
    // Started after the connect, so that the login alone is timed.
    timer.start();
    admin.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_EQ(1, admin.loginState()) << admin.lastErrorText().toStdString();
    EXPECT_LT(timer.elapsed(), c.answeredWithinMs);
    admin.users();
    EXPECT_EQ(0, admin.lastError());
    // The attack was held back all the while.
    EXPECT_TRUE(untilAnswered([](const QJsonObject &answer) { return errorOf(answer) == ErrLoginHeld; }));
}

// In the first case the limit of 900 ms lies below a single delay of 1000, so one hold would fail
// it. In the second the delay is 100 ms and the limit equals the client's time-out, so a hold is
// allowed as long as it ends in time.
INSTANTIATE_TEST_SUITE_P(Attacks, PorticoAttackTest,
                         ::testing::Values(AttackCase{"FromAnotherAddress", "127.0.0.2", 1000, 900},   // not held
                                           // held there as well, but answered within the client's time-out
                                           AttackCase{"FromTheSameAddress", "127.0.0.1", 100, 3000}),
                         [](const auto &info) { return std::string(info.param.name); });

// If an unknown number were refused without the work of a password check, the quick answer would
// tell which numbers exist. The three kinds of number are timed and compared.
TEST_F(PorticoTest, APasswordCostsTheSameToCheckWhateverTheNumber)
{
    writeState(QString::fromUtf8(AdministratorsState));
    startServer();
    // An administrator, a user, a number nobody has: each on a link of its own, taken in turn so
    // that a busy moment of the machine weighs on all alike. Ten wrong passwords in all, so
    // nothing is held back.
    const char *const numbers[] = {"900", "1001", "7777"};
    std::vector<std::unique_ptr<TcpClient>> links;
    for (int i = 0; i < 3; ++i) {
        links.push_back(std::make_unique<TcpClient>(3000));
        links.back()->connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    }
    // One wrong password here and three rounds of three make ten, the most that are answered at
    // once from one address. This first link gets four, within its own five. Further rounds would
    // be held back and spoil the times.
    links[0]->login(QStringLiteral("7777"), QStringLiteral("0000"), 2);   // the first login sets up what each uses
    qint64 quickest[3] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                          std::numeric_limits<qint64>::max()};
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            links[i]->login(QString::fromLatin1(numbers[i]), QStringLiteral("0000"), 2);
            // The quickest of three rounds is kept, because other load on the machine can lengthen
            // a time but not shorten it.
            quickest[i] = std::min(quickest[i], timer.nsecsElapsed());
            EXPECT_EQ(ErrLoginRefused, links[i]->lastError()) << numbers[i];
        }
    // The others may be quicker than the administrator's check by a factor of four at most: if his
    // takes 40 ms, theirs must take at least 10. A check that is slower does not fail the test.
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(4 * quickest[i], quickest[0]) << numbers[i];
}

struct LinkCapCase {
    const char *name;
    QStringList args;
    int openFiles;          // the server's open-file limit; 0: as it is
    int filled;             // links from 127.0.0.2 that the server takes
    const char *nextFrom;   // one link more from there
    bool nextWaits;         // it waits until one closes; else it is closed at once
};

class PorticoLinkCapTest : public PorticoTest, public ::testing::WithParamInterface<LinkCapCase> {};

// Fills the server to its limit, tries one link more, then closes one and expects the newcomer to
// get in and log in.
TEST_P(PorticoLinkCapTest, MoreLinksThanTheCapAreNotServedAndANewAdministratorLinkIsOnceOneCloses)
{
    const LinkCapCase &c = GetParam();
    writeSetUpState();
    if (c.openFiles > 0) {
        const QString wrapper = m_home.filePath(QStringLiteral("limited-ptserver"));
        QFile script(wrapper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The limit is set in a shell and passes on to the server. With exec the server takes the
        // shell's place, so the process that was started is the server itself, and "$@" hands it
        // the arguments unchanged.
        script.write(QStringLiteral("#!/bin/sh\nulimit -n %1 && exec \"%2\" \"$@\"\n").arg(c.openFiles).arg(ServerProgram).toUtf8());
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // that is open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(m_server.start(wrapper, m_home.path(), c.args)) << m_server.errorText().toStdString();
    } else {
        startServer(c.args);
    }
    const QJsonObject hello{{QStringLiteral("op"), QStringLiteral("hello")}};
    std::vector<std::unique_ptr<RawLink>> links;
    for (int i = 0; i < c.filled; ++i) {
        links.push_back(std::make_unique<RawLink>("127.0.0.2", m_server.port()));
        links.back()->send(hello);
        // Waiting for each answer makes sure that the server has taken this link before the next
        // one comes, so the count is exact.
        ASSERT_TRUE(links.back()->answer()) << i;
    }
    auto next = std::make_unique<RawLink>(c.nextFrom, m_server.port());
    next->send(hello);
    if (c.nextWaits) {
        // The system may complete the connection while the server has not taken it, so waiting
        // shows as silence after hello and not as a failed connect.
        EXPECT_FALSE(next->answer(300));
    } else {
        // At the limit for one address the link is closed at once; leaving it waiting would say
        // nothing about other addresses, which the next lines check.
        EXPECT_TRUE(next->closedWithin(3000));
        RawLink elsewhere("127.0.0.1", m_server.port());   // another address is served all the same
        elsewhere.send(hello);
        EXPECT_TRUE(elsewhere.answer());
    }
    // Destroying the link closes its socket and frees one place on the server.
    links.front().reset();
    // A link that waited has already sent its hello, which is answered now without being sent
    // again.
    std::optional<QJsonObject> greeted = next->answer();
    // A link refused at once is tried again until the server has seen the other one close.
    for (int attempt = 0; !c.nextWaits && !greeted && attempt < 20; ++attempt) {
        next = std::make_unique<RawLink>(c.nextFrom, m_server.port());
        next->send(hello);
        greeted = next->answer(500);
    }
    ASSERT_TRUE(greeted);
    EXPECT_EQ(0, errorOf(*greeted));
    next->login("900", "1234");
    const auto loggedIn = next->answer();
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(0, errorOf(*loggedIn));
}

INSTANTIATE_TEST_SUITE_P(
    Caps, PorticoLinkCapTest,
    ::testing::Values(
        LinkCapCase{"InAll", {QStringLiteral("--max-links"), QStringLiteral("4")}, 0, 4, "127.0.0.1", true},
        // no descriptor left for a further link: it waits, and the server goes on serving
        LinkCapCase{"OpenFileLimit", {}, 24, 8, "127.0.0.1", true},
        LinkCapCase{"PerAddress", {QStringLiteral("--max-links-per-address"), QStringLiteral("4")}, 0, 4, "127.0.0.2", false}),
    [](const auto &info) { return std::string(info.param.name); });

struct IdleCase {
    const char *name;
    bool logIn;
    bool trickle;         // sends a line that never ends, a byte at a time
    // The least time the link must have stayed open, set below the server's limit, because the
    // server may begin counting a little before the test does.
    int stillOpenAfterMs;
};

class PorticoIdleTest : public PorticoTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(PorticoIdleTest, ALinkThatSendsNoCompleteLineIsClosed)
{
    const IdleCase &c = GetParam();
    writeSetUpState();
    // Limits in milliseconds, 300 before the login and 900 after it, far enough apart to tell
    // which of them closed the link.
    startServer({QStringLiteral("--idle-before-login"), QStringLiteral("300"), QStringLiteral("--idle-after-login"),
                 QStringLiteral("900")});
    RawLink link("127.0.0.1", m_server.port());
    link.send({{QStringLiteral("op"), QStringLiteral("hello")}});
    ASSERT_TRUE(link.answer());
    if (c.logIn) {
        link.login("900", "1234");
        ASSERT_EQ(0, errorOf(link.answer().value_or(QJsonObject{})));
    }
    // Started after the last complete exchange, the moment from which the link counts as silent.
    QElapsedTimer waited;
    waited.start();
    while (link.socket().state() != QAbstractSocket::UnconnectedState && waited.elapsed() < 5000) {
        // One byte about every 50 ms, much more often than the limit of 300. The link must close
        // all the same: it is a complete line that counts, not the arrival of bytes.
        if (c.trickle)
            link.socket().write("{");
        link.socket().waitForReadyRead(50);
    }
    EXPECT_EQ(QAbstractSocket::UnconnectedState, link.socket().state());
    // Closing too early is a failure as well. After a login 600 ms must pass, twice the limit that
    // holds before it.
    EXPECT_GE(waited.elapsed(), c.stillOpenAfterMs);
}

INSTANTIATE_TEST_SUITE_P(Idle, PorticoIdleTest,
                         ::testing::Values(IdleCase{"SilentBeforeLogin", false, false, 200},
                                           IdleCase{"ALineThatNeverEnds", false, true, 200},
                                           // kept longer than before the login
                                           IdleCase{"SilentAfterLogin", true, false, 600}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PorticoTest, ALinkWaitingForAHeldBackAnswerIsNotSilent)
{
    // The seventh wrong password waits twice the delay, longer than a silent link is kept.
    constexpr int Delay = 250;
    writeState(QString::fromUtf8(AdministratorsState));
    // The idle limit comes to 375 ms. The sixth answer is held for 250 and the seventh for 500, so
    // if the wait counted as silence the link would be closed before the seventh came.
    startServer({QStringLiteral("--login-delay"), QString::number(Delay), QStringLiteral("--idle-before-login"),
                 QString::number(Delay * 3 / 2)});
    RawLink link("127.0.0.1", m_server.port());
    for (int attempt = 1; attempt <= 7; ++attempt) {
        link.login("900", "0000");
        const auto answer = link.answer();
        ASSERT_TRUE(answer) << attempt;
        // Five are refused at once and the sixth and seventh come back as held, which confirms
        // that the long wait really took place.
        EXPECT_EQ(attempt <= 5 ? ErrLoginRefused : ErrLoginHeld, errorOf(*answer)) << attempt;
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
    // Two mebibytes without a line end, so the server has to give up on the length alone; waiting
    // for the end of the line would fill its memory.
    raw.write(QByteArray(2 * 1024 * 1024, 'x'));
    QElapsedTimer waited;
    waited.start();
    while (raw.state() != QAbstractSocket::UnconnectedState && waited.elapsed() < 10000)
        raw.waitForReadyRead(100);
    EXPECT_EQ(QAbstractSocket::UnconnectedState, raw.state());
    // The link is dropped without any answer, unlike an overlong field, which gets an error
    // number.
    EXPECT_TRUE(raw.readAll().isEmpty());

    // The server goes on serving; a line under the limit with a field past 64 characters is
    // refused, whether before the login or after it.
    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // 65 characters, one past the limit. The length is checked before the login itself, so the
    // answer is not a refused login.
    m_client.login(QString(65, QLatin1Char('9')), QStringLiteral("1234"), 2);
    EXPECT_EQ(ErrFieldTooLong, m_client.lastError());
    connectAsAdmin();
    User u = m_client.loadUser(QStringLiteral("1001"));
    // The limit counts characters, not bytes: 64 Korean letters take 192 bytes in UTF-8 and are
    // accepted. Name and password go past it one at a time, so that each is shown to be checked.
    for (const auto &[name, password, error] :
         {std::tuple{QString(65, QChar(u'가')), QString(), ErrFieldTooLong},
          std::tuple{QString(64, QChar(u'가')), QString(65, QLatin1Char('1')), ErrFieldTooLong},
          std::tuple{QString(64, QChar(u'가')), QString(64, QLatin1Char('1')), 0}}) {
        u.name = name;
        u.password = password;
        m_client.modifyUser(u);
        EXPECT_EQ(error, m_client.lastError()) << name.size() << ' ' << password.size();
    }
    // A success clears the text left by the refusals before it.
    EXPECT_TRUE(m_client.lastErrorText().isEmpty());
    EXPECT_EQ(64, m_client.loadUser(QStringLiteral("1001")).name.size());
}

// A fingerprint template of the given size, in base 64.
QString templateOf(int bytes)
{
    // Base 64 turns three bytes into four characters, rounded up, so 10001 and 10002 bytes both
    // give 13336. The server can tell them apart by the decoded size but not by the length of the
    // text.
    return QString::fromLatin1(QByteArray(bytes, '\x5a').toBase64());
}

// One request and the number it must end with. The cases run in turn on one server, so what an
// accepted one stores is there for those after it.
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

// The cases lie on both sides of a limit: 10001 bytes pass and 10002 do not, 0 and 9999 pass and
// -1 and 10000 do not. In the case of the template past its size the first template fits, so one
// bad part refuses the whole list.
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
    // The refused 10000 left no trace, so the default of 5 is still read.
    EXPECT_EQ(5, m_client.readNodeSettings(1, NodePart::Options).value(option::DoorOpenTime));
    EXPECT_EQ(9999, m_client.readNodeSettings(1, NodePart::Sensor).value(sensor::FingerTimeout));
}

// A file written again shows a new modification time (an inode number may come back).
struct FileMark {
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    // The defaulted comparison takes in both fields, and the compiler derives the inequality used
    // below from it.
    bool operator==(const FileMark &) const = default;
};

FileMark markOf(const QString &path)
{
    struct stat st {};
    // A file that cannot be examined gives a mark of zeros. Two such marks are equal, so a test
    // must first check that its starting mark is a real one.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Nanoseconds are needed because two writes can fall within the same second.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

TEST_F(PorticoTest, TheStateFileIsRewrittenOnlyWhenTheStateChanges)
{
    writeSetUpState();
    startServer();   // rewrites the file once, turning the typed passwords into hashes
    const QString statePath = m_home.filePath(QStringLiteral("SERVER/ptserver.json"));
    // Taken after the start has finished. Taken earlier, the rewrite that turns passwords into
    // hashes would look like a change caused by a request.
    const FileMark before = markOf(statePath);
    ASSERT_NE(0u, before.inode);

    m_client.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    // A wrong password is counted by the server but is no part of the saved state.
    m_client.login(QStringLiteral("900"), QStringLiteral("0000"), 2);
    connectAsAdmin();
    m_client.users();
    m_client.nodes();
    m_client.readNodeSettings(1, NodePart::Options);
    m_client.logs(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // Changes that change nothing, and refused ones.
    m_client.removeUserFromNode(1, QStringLiteral("1002"));
    EXPECT_EQ(0, m_client.lastError());
    // The user is written back as he was read. The call succeeds, yet nothing differs, so the file
    // stays untouched.
    m_client.modifyUser(m_client.loadUser(QStringLiteral("1001")));
    EXPECT_EQ(0, m_client.lastError());
    m_client.deleteUser(QStringLiteral("7777"));
    EXPECT_EQ(ErrNoSuchUser, m_client.lastError());
    // One comparison covers the whole run of requests above: if any of them had saved, the mark
    // would differ.
    EXPECT_EQ(before, markOf(statePath));

    Node renamed = m_client.readNode(1);
    renamed.name = QStringLiteral("새정문");
    // The counterpart: a real change must show in the mark, or the equality above would prove
    // nothing.
    m_client.writeNode(renamed);
    ASSERT_EQ(0, m_client.lastError());
    EXPECT_NE(before, markOf(statePath));
}

TEST_F(PorticoTest, AStateFileThatCannotBeWrittenKeepsTheOldOneWholeAndUndoesTheChange)
{
    writeSetUpState();
    // This first run turns the typed passwords into hashes and saves them. The limited run below
    // then has nothing to convert and can start without writing.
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
        // Started inside the block, so the server comes under the limit, while the test itself
        // goes on without it.
        startServer();
    }
    connectAsAdmin();
    User grown;
    grown.id = QStringLiteral("2002");
    // 64 letters of three bytes each are bound to make the new file larger than the old one, whose
    // size is the limit.
    grown.name = QString(64, QChar(u'가'));
    m_client.addUser(grown);
    EXPECT_EQ(ErrStateNotSaved, m_client.lastError());
    // The text names the file, so that whoever runs the server knows where there is no room.
    EXPECT_TRUE(m_client.lastErrorText().contains(statePath)) << m_client.lastErrorText().toStdString();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old file is compared byte for byte: a failed save must not leave it cut short or half
    // replaced.
    EXPECT_EQ(old, file.readAll());
    // Hidden files are listed too, so a half-written temporary file would be found whatever its
    // name. The lock file belongs there, as the server is still running.
    EXPECT_EQ((QStringList{QStringLiteral("ptserver.json"), QStringLiteral("ptserver.lock")}),
              QDir(m_home.filePath(QStringLiteral("SERVER"))).entryList(QDir::Files | QDir::Hidden, QDir::Name));
    // The server goes on, without the change it could not keep.
    m_client.loadUser(grown.id);
    // The change is undone in memory as well; otherwise the user would be served until the next
    // restart and then be gone.
    EXPECT_EQ(ErrNoSuchUser, m_client.lastError());
    // The two users of the state, and not the one that could not be saved.
    EXPECT_EQ(2u, m_client.users().size());
}

} // namespace
