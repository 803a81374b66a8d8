/*
 * Turns client operations into JSON lines sent through a TLS channel over a blocking socket, and
 * the answer lines back into values. connectTo() builds the socket and the channel, runs the
 * handshake and sends a greeting; login() then runs a SCRAM exchange in two round trips; the
 * operations go through call(), which rests on exchange(). m_error and m_text hold the latest
 * outcome, and a caller needs them to tell an empty result from a failed call. Bytes are carried
 * by hand between socket and channel: received() takes them in, advance() works on them, flush()
 * writes what the channel produced.
 */
#include "portico/tcpclient.h"

#include "portico/operations.h"
#include "portico/protocol.h"
#include "portico/secrets.h"
#include "platform/input/loginpassword.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <limits>

namespace portico {

using namespace protocol;

namespace {

// A failed call yields an undefined value, whose toArray() is empty, so the list is empty too. An
// item that is no object reaches from as an empty object.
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

// The part travels as its enum number in decimal text, so renumbering NodePart would change what
// goes over the link.
QString partName(NodePart part)
{
    return QString::number(int(part));
}

} // namespace

TcpClient::TcpClient(int timeoutMs) : m_timeout(timeoutMs) {}

TcpClient::~TcpClient() = default;

// Records success as well: exchange() passes the answer's own code and text here, and 0 means no
// error.
void TcpClient::fail(qint32 error, const QString &text)
{
    m_error = error;
    m_text = text;
}

// Both layers must be up: a connected socket does not count while its handshake is unfinished or
// its channel has failed. It reads the state last seen and does no I/O, so a peer that has gone
// may come to light only in the next exchange.
bool TcpClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_channel &&
           m_channel->state() == tls::Channel::State::Open;
}

void TcpClient::unproven(const QString &more)
{
    // Aborting drops the bytes still queued for the peer and leaves the socket unconnected, so
    // disconnect() has nothing to wait for.
    if (m_socket)
        m_socket->abort();
    disconnect();
    fail(ErrServerUnproven, ServerUnprovenText + more);
}

// Closes by abort() alone, so it does not wait on a peer that has stopped answering. Both pointers
// are null afterwards: a caller must not touch the socket or the channel again, and the next
// request ends in ErrLinkDown.
void TcpClient::broken(const QString &text)
{
    fail(ErrLinkBroken, text);
    m_loginState = 0;
    m_userId.clear();
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    m_channel.reset();
}

// Needs both the channel and the socket. write() may only queue the bytes; the later waits on the
// socket push them out.
void TcpClient::flush()
{
    if (const QByteArray out = m_channel->takeOutgoing(); !out.isEmpty())
        m_socket->write(out);
}

bool TcpClient::handshake()
{
    m_channel = tls::Channel::client(m_keptKey);
    // One deadline covers all rounds, so a server that sends a few bytes at a time cannot stretch
    // the handshake: with 5000 ms allowed and 3200 used, the next wait gets at most 1800.
    QDeadlineTimer deadline(m_timeout);
    for (;;) {
        // The limit of 0 lets the handshake run but reads no application data. Output is flushed
        // before the wait below, because the client speaks first and the server would otherwise
        // have nothing to answer.
        const tls::Channel::State state = m_channel->advance(0);
        flush();
        // Copied in each round because the failure paths destroy the channel, while
        // seenServerKey() must still be able to tell which key was shown.
        m_seenKey = m_channel->seenKey();
        if (state == tls::Channel::State::Open)
            break;
        if (state == tls::Channel::State::Failed) {
            // Another key than the one kept: whoever answers is not this PC's server.
            if (!m_seenKey.isEmpty() && !m_keptKey.isEmpty() && m_seenKey != m_keptKey) {
                const QString lineBreak = QStringLiteral("\r\n");
                unproven(QStringLiteral("\r\n\r\n이 PC에 보관된 서버 키의 지문:\r\n%1\r\n연결한 상대가 보인 키의 지문:\r\n%2")
                             .arg(tls::fingerprintLines(m_keptKey, lineBreak), tls::fingerprintLines(m_seenKey, lineBreak)));
                return false;
            }
            // No key differing from a kept one was shown here: the handshake failed before a
            // certificate came, or for another reason, so this counts as a link failure and not as
            // an unproven server.
            broken(QStringLiteral("서버와 보안 연결을 맺지 못하였습니다. 서버 주소와 서버 프로그램을 확인 하십시오. (") +
                   m_channel->errorText() + QLatin1Char(')'));
            return false;
        }
        // A wait that returns false does not end the handshake while unread bytes are there; they
        // are read below first. The floor of 1 covers a deadline that runs out between the two
        // tests.
        if (deadline.hasExpired() ||
            (!m_socket->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))) &&
             m_socket->bytesAvailable() == 0)) {
            broken(QStringLiteral("서버의 응답이 없습니다."));
            return false;
        }
        m_channel->received(m_socket->readAll());
    }
    // A server this PC keeps no key for: nothing goes to it until its key is confirmed.
    if (m_keptKey.isEmpty()) {
        // The link goes down before the greeting is sent. m_seenKey outlives it, so the caller can
        // still show the key and hand it to setServerKey() once it is confirmed.
        m_socket->abort();
        disconnect();
        fail(ErrServerKeyNotKept,
             QStringLiteral("이 PC에는 서버의 키가 보관되어 있지 않아 서버에 아무것도 보내지 않았습니다. 서버가 보인 키의 "
                            "지문은 %1 입니다. 모든 권한을 가진 관리자가 서버설정에서 이 지문을 확인해야 연결할 수 "
                            "있습니다.")
                 .arg(tls::fingerprintText(m_seenKey)));
        return false;
    }
    return true;
}

void TcpClient::connectTo(const QString &host, int port)
{
    disconnect();
    m_seenKey.clear();
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, quint16(port));
    // quint16 wraps, 65537 becoming 1, so the range is tested on the original int, and a port
    // outside 1 to 65535 is refused without waiting.
    if (port <= 0 || port > 65535 || !m_socket->waitForConnected(m_timeout)) {
        fail(ErrLinkDown, QStringLiteral("서버에 연결할 수 없습니다. (") + m_socket->errorString() + QLatin1Char(')'));
        m_socket.reset();
        return;
    }
    if (!handshake())
        return;
    // The answer to the greeting sets the error, so lastError() after connectTo() tells whether
    // the server accepted it.
    exchange(QLatin1String(ops::Hello.name));
}

// The first round trip sends the user, the mode and SCRAM's first message and brings the
// challenge; the second sends the final message and brings the server's signature. m_loginState is
// cleared at the start and becomes 1 only after that signature is verified, so an early return
// leaves nobody logged in.
void TcpClient::login(const QString &userId, const QString &password, int mode)
{
    m_loginState = 0;
    m_userId.clear();
    if (password.size() > MaxPasswordLength) {
        fail(ErrFieldTooLong, tooLongText(PasswordCaption));
        return;
    }
    if (!isConnected()) {
        fail(ErrLinkDown, NotConnectedText);
        return;
    }
    // The login is bound to this TLS link: relayed onto another, it fails.
    const QByteArray binding = m_channel->channelBinding();
    // Without a binding the proof would not be tied to this link, so the login stops before
    // anything about the user is sent.
    if (binding.isEmpty()) {
        broken(QStringLiteral("서버와의 보안 연결에 로그인을 묶을 수 없습니다."));
        return;
    }
    // One object has to see the whole exchange, because SCRAM's later messages build on the
    // earlier ones.
    secrets::ScramClient scram(userId, password, binding);
    const QJsonObject challenge = call(QLatin1String(ops::Login.name), {{QStringLiteral("user"), userId},
                                                                         {QStringLiteral("mode"), mode},
                                                                         {QStringLiteral("first"), scram.first()}})
                                      .toObject();
    if (m_error != 0)
        return;
    // A verifier an earlier server made from the password without SASLprep takes the password
    // as typed.
    const bool unprepared = challenge.value(QStringLiteral("saslprep")).toBool(true) == false;
    // unprepared is true only for an explicit false: an answer without the field, or with a value
    // that is not boolean, means a prepared password.
    const auto final = scram.answer(challenge.value(QStringLiteral("challenge")).toString(), unprepared);
    if (!final) {
        // The password's own preparation failed: the server is not in question.
        if (!unprepared && !platform::input::serverPreparesPassword(password)) {
            if (m_socket)
                m_socket->abort();
            disconnect();
            fail(ErrBadRequest, PasswordUnpreparedText);
            return;
        }
        // The password is not to blame here, so a challenge that could not be answered counts
        // against whoever sent it.
        unproven();
        return;
    }
    // exchange() and not call(), since the signature stands beside "result" in the answer and is
    // needed even with ErrLoginExpired, where call() would return undefined.
    const QJsonObject answer = exchange(QLatin1String(ops::LoginProof.name), {{QStringLiteral("final"), *final}});
    // A server that took the password proves that it holds its verifier; only then is the login
    // (or the news that its time has ended) the server's.
    if (m_error != 0 && m_error != ErrLoginExpired)
        return;
    if (!scram.proves(answer.value(QStringLiteral("signature")).toString())) {
        unproven();
        return;
    }
    // The one error that can remain is ErrLoginExpired, now proven to come from the server; it is
    // left for the caller and m_loginState stays 0.
    if (m_error != 0)
        return;
    // Both are set before the step below, because setOwnPassword() names the user from m_userId.
    m_loginState = 1;
    m_userId = userId;
    // That verifier is replaced by one of today's making while the password is at hand; the
    // login stands whatever comes of it, and the next login tries again.
    if (unprepared && !secrets::makeVerifier(password).isEmpty()) {
        // This overwrites m_error and m_text, so the login's own text is put back with error 0. If
        // the link broke or the server ended the login meanwhile, m_loginState is 0 and the newer
        // error stands.
        setOwnPassword(password);
        if (m_loginState == 1)
            fail(0, answer.value(QStringLiteral("text")).toString());
    }
}

// Leaves the error, m_keptKey and m_seenKey alone, so an earlier failure can still be read.
// Calling it with nothing open does no harm.
void TcpClient::disconnect()
{
    m_loginState = 0;
    m_userId.clear();
    m_channel.reset();
    if (m_socket) {
        m_socket->disconnectFromHost();
        // The socket may still be writing queued bytes; they get at most 100 ms before it is
        // destroyed. The state is tested first because an unconnected socket has no disconnection
        // to wait for.
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(100);
        m_socket.reset();
    }
}

// One request is under way at a time, and the first line to arrive is taken as its answer, with no
// number to match them. That is why a time-out must give up the link: a late answer would
// otherwise be read as the answer to the next request.
QJsonObject TcpClient::exchange(const QString &op, QJsonObject args)
{
    if (!m_socket || !m_channel) {
        fail(ErrLinkDown, NotConnectedText);
        return {};
    }
    args.insert(QStringLiteral("op"), op);
    if (!m_channel->send(line(args))) {
        broken(QStringLiteral("서버와의 보안 연결이 끊어졌습니다. (") + m_channel->errorText() + QLatin1Char(')'));
        return {};
    }
    flush();
    QDeadlineTimer deadline(m_timeout);
    qsizetype newline = -1;
    for (;;) {
        // With no limit on the plaintext, whatever has arrived is decrypted. An answer may span
        // records: one of 20000 bytes needs two, as a record carries at most 16384.
        const tls::Channel::State state = m_channel->advance(std::numeric_limits<qsizetype>::max());
        flush();
        newline = m_channel->plaintext().indexOf('\n');
        if (newline >= 0 || state == tls::Channel::State::Failed || deadline.hasExpired())
            break;
        // False on a time-out and when the server closed the link.
        const bool more = m_socket->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        // Read before more is tested, since the server may have answered and then closed the link.
        // The extra advance() below picks such an answer out of the last bytes.
        m_channel->received(m_socket->readAll());
        if (!more) {
            m_channel->advance(std::numeric_limits<qsizetype>::max());
            newline = m_channel->plaintext().indexOf('\n');
            break;
        }
    }
    // A record that does not open was changed, replayed or put in on the way: nothing that came
    // with it is taken, and the link is given up.
    if (newline < 0 || m_channel->state() == tls::Channel::State::Failed) {
        // The peer's orderly TLS close also makes the channel Failed. In the other case the
        // channel still works, but the time passed or the socket closed before a whole line came.
        if (m_channel->state() == tls::Channel::State::Failed)
            broken(QStringLiteral("서버와 주고받은 내용이 도중에 바뀌었거나 연결이 끊어져 연결을 끊었습니다. (") +
                   m_channel->errorText() + QLatin1Char(')'));
        else
            broken(QStringLiteral("서버의 응답이 없습니다."));
        return {};
    }
    // This is the channel's own buffer, so the line must be removed along with its newline: with
    // the newline at 20, 20 bytes are the answer and 21 go. What follows stays for the next
    // exchange().
    QByteArray &plain = m_channel->plaintext();
    const QByteArray answerLine = plain.left(newline);
    plain.remove(0, newline + 1);
    const QJsonObject answer = QJsonDocument::fromJson(answerLine).object();
    fail(qint32(answer.value(QStringLiteral("error")).toDouble()), answer.value(QStringLiteral("text")).toString());
    // The server ends a login whose user lost his rights; the client follows it.
    if (m_error == ErrNotLoggedIn)
        m_loginState = 0;
    return answer;
}

// The undefined value turns into an empty object, array or string in the conversions below, so the
// operations need no error check of their own.
QJsonValue TcpClient::call(const QString &op, QJsonObject args)
{
    const QJsonObject answer = exchange(op, std::move(args));
    return m_error == 0 ? answer.value(QStringLiteral("result")) : QJsonValue(QJsonValue::Undefined);
}

// Sends nothing itself. On nullopt the caller must stop without a request, so that the error set
// here stays the last one.
std::optional<QJsonObject> TcpClient::verifierOf(const QString &password)
{
    if (password.size() > MaxPasswordLength) {
        fail(ErrFieldTooLong, tooLongText(PasswordCaption));
        return std::nullopt;
    }
    const secrets::Verifier verifier = secrets::makeVerifier(password);
    if (verifier.isEmpty()) {
        fail(ErrBadRequest, QStringLiteral("암호에 쓸 수 없는 문자가 있습니다. 다른 암호를 입력 하십시오."));
        return std::nullopt;
    }
    return secrets::toJson(verifier);
}

// An empty password is no failure: the request goes out without a "verifier". nullopt is kept for
// a password that was given but cannot be used.
std::optional<QJsonObject> TcpClient::userRequest(const User &user)
{
    QJsonObject json = toJson(user);
    if (user.password.isEmpty())
        return json;
    const auto verifier = verifierOf(user.password);
    if (!verifier)
        return std::nullopt;
    json.insert(QStringLiteral("verifier"), *verifier);
    return json;
}

// After a failure this is whatever settingsFrom() makes of an empty object, so lastError() must be
// read before the result is used or saved back.
ServerSettings TcpClient::serverSettings()
{
    return settingsFrom(call(nameOf(ops::Settings)).toObject());
}

void TcpClient::saveServerSettings(const ServerSettings &settings)
{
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

// A failed call gives 0 and 0, just as a sync with nothing to count would; lastError() tells them
// apart.
SyncResult TcpClient::syncNodeUsers(int nodeId)
{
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
    const QString op = nameOf(ops::AddUser);
    // Without a usable password no request is sent, and the error from verifierOf() is what the
    // caller sees.
    if (const auto json = userRequest(user))
        call(op, {{QStringLiteral("user"), *json}});
}

void TcpClient::modifyUser(const User &user)
{
    const QString op = nameOf(ops::ModifyUser);
    if (const auto json = userRequest(user))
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
        const auto verifier = verifierOf(password);
        if (!verifier)
            return;
        args.insert(QStringLiteral("verifier"), *verifier);
    }
    call(op, args);
}

QString TcpClient::fingerprintData(const QString &userId)
{
    return call(nameOf(ops::Fingerprint), {{QStringLiteral("user"), userId}}).toString();
}

// The data passes as an opaque string, neither decoded nor checked here.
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
