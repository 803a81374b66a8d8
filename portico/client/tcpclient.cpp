/*
 * Turns client calls into request lines on a blocking TCP socket and reads one line back as the
 * answer to each. The typed methods build the arguments, call() takes the result out of the
 * answer, and exchange() beneath them writes, waits and keeps the error. connectTo() has to come
 * first, since it agrees the secret from which the set-up key is made; login() then gives the key
 * that takes over the sealing of verifiers. Errors are neither thrown nor returned: exchange()
 * overwrites m_error and m_text with every answer, so a caller reads lastError() before making the
 * next call.
 */
#include "portico/client/tcpclient.h"

#include "portico/client/operations.h"
#include "portico/client/protocol.h"
#include "portico/client/secrets.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

namespace portico {

using namespace protocol;

namespace {

// A failed call arrives here as undefined, whose toArray() is empty, so an empty list means either
// no items or an error; lastError() tells them apart.
template <typename T, typename F>
std::vector<T> listFrom(const QJsonValue &value, F from)
{
    std::vector<T> items;
    for (const QJsonValue &item : value.toArray())
        items.push_back(from(item.toObject()));
    return items;
}

// The password never reaches the server, which checks the length of every other field: the
// client checks its length as the server would.
const QString PasswordCaption = QStringLiteral("암호");
const QString NotConnectedText = QStringLiteral("서버에 연결되어 있지 않습니다.");

// The operation's name on the link, from its entry in the operations' list.
QString nameOf(const ops::Operation &op)
{
    return QLatin1String(op.name);
}

// The part travels as its enum value in decimal text, so renumbering NodePart changes what goes
// over the link.
QString partName(NodePart part)
{
    return QString::number(int(part));
}

} // namespace

TcpClient::TcpClient(int timeoutMs) : m_timeout(timeoutMs) {}

// Defined here because the header only forward-declares QTcpSocket, and unique_ptr needs the
// complete type to delete it.
TcpClient::~TcpClient() = default;

// Records success as well: exchange() passes the answer's own code and text, so a 0 clears the
// previous error.
void TcpClient::fail(qint32 error, const QString &text)
{
    m_error = error;
    m_text = text;
}

bool TcpClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// abort() drops the socket at once, without flushing unsent bytes to a peer that failed its proof;
// disconnect() then forgets the login and the keys.
void TcpClient::unproven()
{
    if (m_socket)
        m_socket->abort();
    disconnect();
    fail(ErrServerUnproven, ServerUnprovenText);
}

void TcpClient::connectTo(const QString &host, int port)
{
    disconnect();
    m_socket = std::make_unique<QTcpSocket>();
    // Bytes left over from an earlier link would otherwise be read as the answer to hello.
    m_buffer.clear();
    m_socket->connectToHost(host, quint16(port));
    if (port <= 0 || port > 65535 || !m_socket->waitForConnected(m_timeout)) {
        // The text comes from the socket, so it is built before the reset destroys it.
        fail(ErrLinkDown, QStringLiteral("서버에 연결할 수 없습니다. (") + m_socket->errorString() + QLatin1Char(')'));
        m_socket.reset();
        return;
    }
    const secrets::KeyPair pair = secrets::newKeyPair();
    const QJsonObject answer =
        exchange(QLatin1String(ops::Hello.name), {{QStringLiteral("key"), QString::fromLatin1(pair.publicKey.toBase64())}});
    // ErrNotSetUp goes on to the key agreement, because a server before its set-up takes verifiers
    // sealed with the set-up key. The code stays in lastError() for the caller to see.
    if (m_error != 0 && m_error != ErrNotSetUp)
        return;
    // The server's half of the link's key: a program that gives none is not the server.
    const QByteArray serverPublic = QByteArray::fromBase64(answer.value(QStringLiteral("key")).toString().toLatin1());
    m_agreed = secrets::agree(pair.secretKey, serverPublic);
    if (m_agreed.isEmpty()) {
        unproven();
        return;
    }
    m_setUpKey = secrets::setUpKey(m_agreed, pair.publicKey, serverPublic);
}

// Takes two round trips: the first message brings the challenge, the final message brings the
// server's signature. The login state is set only after both sides have shown what they hold.
void TcpClient::login(const QString &userId, const QString &password, int mode)
{
    // Cleared before anything can fail, so an unsuccessful attempt leaves no earlier login in
    // force on this side.
    m_loginState = 0;
    m_loginKey.clear();
    m_userId.clear();
    if (password.size() > MaxFieldLength) {
        fail(ErrFieldTooLong, tooLongText(PasswordCaption));
        return;
    }
    secrets::ScramClient scram(userId, password);
    const QJsonObject challenge = call(QLatin1String(ops::Login.name), {{QStringLiteral("user"), userId},
                                                                         {QStringLiteral("mode"), mode},
                                                                         {QStringLiteral("first"), scram.first()}})
                                      .toObject();
    if (m_error != 0)
        return;
    const auto final = scram.answer(challenge.value(QStringLiteral("challenge")).toString());
    if (!final) {
        unproven();
        return;
    }
    // exchange() rather than call(), because the signature lies beside "result" in the answer and
    // is needed under ErrLoginExpired too, where call() would give undefined.
    const QJsonObject answer = exchange(QLatin1String(ops::LoginProof.name), {{QStringLiteral("final"), *final}});
    // A server that took the password proves that it holds its verifier; only then is the login
    // (or the news that its time has ended) the server's.
    if (m_error != 0 && m_error != ErrLoginExpired)
        return;
    if (!scram.proves(answer.value(QStringLiteral("signature")).toString())) {
        unproven();
        return;
    }
    // An expired login with a good signature ends here with ErrLoginExpired still set and the
    // state at 0.
    if (m_error == 0) {
        m_loginState = 1;
        // Needs scram after answer(), which is when its ServerKey and transcript exist.
        m_loginKey = secrets::loginKey(scram.serverKey(), m_agreed, scram.transcript());
        m_userId = userId;
    }
}

// May be called twice or with no link. It leaves m_error alone, so the reason for closing a link
// outlasts the closing.
void TcpClient::disconnect()
{
    m_loginState = 0;
    m_userId.clear();
    m_agreed.clear();
    m_setUpKey.clear();
    m_loginKey.clear();
    if (m_socket) {
        // Queued bytes get up to 100 ms to leave; the state is looked at first because the socket
        // may already be closed.
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(100);
        m_socket.reset();
    }
}

// Requests carry no number to match answers by, so one is outstanding at a time and the next line
// read is taken as its answer.
QJsonObject TcpClient::exchange(const QString &op, QJsonObject args)
{
    if (!m_socket) {
        fail(ErrLinkDown, NotConnectedText);
        return {};
    }
    args.insert(QStringLiteral("op"), op);
    m_socket->write(line(args));
    QDeadlineTimer deadline(m_timeout);
    int newline = -1;
    for (;;) {
        // Read before waiting: the answer may already be here, and waitForReadyRead() waits for
        // new data only.
        m_buffer += m_socket->readAll();
        newline = int(m_buffer.indexOf('\n'));
        // One deadline covers the whole answer, so pieces that trickle in do not restart it: with
        // 5000 ms and a first piece after 3000, about 2000 remain.
        if (newline >= 0 || deadline.hasExpired())
            break;
        // False on a time-out and when the server closed the link.
        if (!m_socket->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            // The last bytes may have come in just before the link closed, so they are still
            // searched for a full line.
            m_buffer += m_socket->readAll();
            newline = int(m_buffer.indexOf('\n'));
            break;
        }
    }
    if (newline < 0) {
        fail(ErrLinkBroken, QStringLiteral("서버의 응답이 없습니다."));
        m_loginState = 0;
        m_loginKey.clear();
        // The link is given up rather than kept, since an answer that came late would be taken for
        // the next request's.
        m_socket->abort();
        m_socket.reset();
        return {};
    }
    const QByteArray answerLine = m_buffer.left(newline);
    // The newline goes too: for {"error":0} it stands at 11, so 11 bytes are the answer and 12 are
    // removed. Bytes after it stay for the next read.
    m_buffer.remove(0, newline + 1);
    const QJsonObject answer = QJsonDocument::fromJson(answerLine).object();
    fail(qint32(answer.value(QStringLiteral("error")).toDouble()), answer.value(QStringLiteral("text")).toString());
    // The server ends a login whose user lost his rights; the client follows it.
    if (m_error == ErrNotLoggedIn) {
        m_loginState = 0;
        m_loginKey.clear();
    }
    return answer;
}

// Undefined turns into an empty object, array or string in the typed methods, which therefore
// return default values after an error.
QJsonValue TcpClient::call(const QString &op, QJsonObject args)
{
    const QJsonObject answer = exchange(op, std::move(args));
    return m_error == 0 ? answer.value(QStringLiteral("result")) : QJsonValue(QJsonValue::Undefined);
}

// makeVerifier() draws a new salt, so the same password gives a different verifier each time.
std::optional<QJsonObject> TcpClient::sealedVerifier(const QString &op, const QString &userId, const QString &password)
{
    if (password.size() > MaxFieldLength) {
        fail(ErrFieldTooLong, tooLongText(PasswordCaption));
        return std::nullopt;
    }
    // Sealed as the server opens it: with the login's key once logged in, before that with the
    // link's own (which the server takes only before its set-up).
    const QByteArray key = m_loginState == 1 ? m_loginKey : m_setUpKey;
    // The socket is checked besides the key because the set-up key stays in place when exchange()
    // drops a broken link.
    if (!m_socket || key.isEmpty()) {
        fail(ErrLinkDown, NotConnectedText);
        return std::nullopt;
    }
    const QByteArray verifier =
        QJsonDocument(secrets::toJson(secrets::makeVerifier(password))).toJson(QJsonDocument::Compact);
    // The context must name the same operation and user as the request that carries the box, or it
    // will not open.
    return secrets::seal(key, verifier, secrets::verifierContext(op, userId));
}

std::optional<QJsonObject> TcpClient::userRequest(const QString &op, const User &user)
{
    QJsonObject json = toJson(user);
    // Without a password the request has no verifier at all, and needs no key.
    if (user.password.isEmpty())
        return json;
    const auto sealed = sealedVerifier(op, user.id, user.password);
    if (!sealed)
        return std::nullopt;
    json.insert(QStringLiteral("verifier"), *sealed);
    return json;
}

ServerSettings TcpClient::serverSettings()
{
    return settingsFrom(call(nameOf(ops::Settings)).toObject());
}

void TcpClient::saveServerSettings(const ServerSettings &settings)
{
    // The result is not used; as with the other writing methods, lastError() alone tells the
    // outcome.
    call(nameOf(ops::SaveSettings), {{QStringLiteral("settings"), toJson(settings)}});
}

std::vector<Node> TcpClient::nodes()
{
    return listFrom<Node>(call(nameOf(ops::Nodes)), nodeFrom);
}

std::vector<Node> TcpClient::nodesHoldingUser(const QString &userId)
{
    return listFrom<Node>(call(nameOf(ops::NodesOfUser), {{QStringLiteral("user"), userId}}), nodeFrom);
}

Node TcpClient::readNode(int nodeId)
{
    return nodeFrom(call(nameOf(ops::ReadNode), {{QStringLiteral("node"), nodeId}}).toObject());
}

NodeValues TcpClient::readNodeSettings(int nodeId, NodePart part)
{
    return valuesFrom(call(nameOf(ops::ReadNodeSettings),
                           {{QStringLiteral("node"), nodeId}, {QStringLiteral("part"), partName(part)}})
                          .toObject());
}

void TcpClient::writeNode(const Node &node)
{
    call(nameOf(ops::WriteNode), {{QStringLiteral("node"), toJson(node)}});
}

void TcpClient::writeNodeSettings(int nodeId, NodePart part, const NodeValues &values)
{
    call(nameOf(ops::WriteNodeSettings), {{QStringLiteral("node"), nodeId},
                                               {QStringLiteral("part"), partName(part)},
                                               {QStringLiteral("values"), toJson(values)}});
}

void TcpClient::registerNode(const Node &node)
{
    call(nameOf(ops::RegisterNode), {{QStringLiteral("node"), toJson(node)}});
}

void TcpClient::deleteNode(int nodeId)
{
    call(nameOf(ops::DeleteNode), {{QStringLiteral("node"), nodeId}});
}

void TcpClient::addUserToNode(int nodeId, const QString &userId, bool master)
{
    call(nameOf(ops::AddUserToNode),
         {{QStringLiteral("node"), nodeId}, {QStringLiteral("user"), userId}, {QStringLiteral("master"), master}});
}

void TcpClient::removeUserFromNode(int nodeId, const QString &userId)
{
    call(nameOf(ops::RemoveUserFromNode), {{QStringLiteral("node"), nodeId}, {QStringLiteral("user"), userId}});
}

void TcpClient::setMasterOnNode(int nodeId, const QString &userId, bool master)
{
    call(nameOf(ops::SetMaster),
         {{QStringLiteral("node"), nodeId}, {QStringLiteral("user"), userId}, {QStringLiteral("master"), master}});
}

SyncResult TcpClient::syncNodeUsers(int nodeId)
{
    // Counts missing from the result read as 0, so a failed call gives {0, 0}, the same as a node
    // with nothing to do.
    const QJsonObject result = call(nameOf(ops::SyncNode), {{QStringLiteral("node"), nodeId}}).toObject();
    return {result.value(QStringLiteral("synced")).toInt(), result.value(QStringLiteral("failed")).toInt()};
}

std::vector<User> TcpClient::users()
{
    return listFrom<User>(call(nameOf(ops::Users)), userFrom);
}

std::vector<User> TcpClient::usersOfNode(int nodeId)
{
    return listFrom<User>(call(nameOf(ops::UsersOfNode), {{QStringLiteral("node"), nodeId}}), userFrom);
}

User TcpClient::loadUser(const QString &userId)
{
    return userFrom(call(nameOf(ops::LoadUser), {{QStringLiteral("user"), userId}}).toObject());
}

void TcpClient::addUser(const User &user)
{
    // One name serves both the sealing and the request, which keeps the verifier's context in step
    // with what is sent.
    const QString op = nameOf(ops::AddUser);
    if (const auto json = userRequest(op, user))
        call(op, {{QStringLiteral("user"), *json}});
}

void TcpClient::modifyUser(const User &user)
{
    const QString op = nameOf(ops::ModifyUser);
    // When sealing fails nothing is sent, and the error set by sealedVerifier() stays for the
    // caller.
    if (const auto json = userRequest(op, user))
        call(op, {{QStringLiteral("user"), *json}});
}

void TcpClient::deleteUser(const QString &userId)
{
    call(nameOf(ops::DeleteUser), {{QStringLiteral("user"), userId}});
}

void TcpClient::setOwnPassword(const QString &password)
{
    const QString op = nameOf(ops::SetOwnPassword);
    QJsonObject args{{QStringLiteral("user"), m_userId}};
    // No password sends none, which the server refuses as it refuses any request that sets none.
    if (!password.isEmpty()) {
        // Bound to the user of the proven login, the same number that goes in "user".
        const auto sealed = sealedVerifier(op, m_userId, password);
        if (!sealed)
            return;
        args.insert(QStringLiteral("verifier"), *sealed);
    }
    call(op, args);
}

QString TcpClient::fingerprintData(const QString &userId)
{
    // Empty after an error as well as for empty data.
    return call(nameOf(ops::Fingerprint), {{QStringLiteral("user"), userId}}).toString();
}

void TcpClient::storeFingerprintData(const QString &userId, const QString &data)
{
    call(nameOf(ops::StoreFingerprint), {{QStringLiteral("user"), userId}, {QStringLiteral("data"), data}});
}

std::vector<Group> TcpClient::groups()
{
    return listFrom<Group>(call(nameOf(ops::Groups)), groupFrom);
}

std::vector<LogRecord> TcpClient::logs(const QDateTime &from, const QDateTime &to)
{
    return listFrom<LogRecord>(
        call(nameOf(ops::Logs), {{QStringLiteral("from"), stampText(from)}, {QStringLiteral("to"), stampText(to)}}),
        logFrom);
}

} // namespace portico
