#include "ptserver/listener.h"

#include "portico/protocol.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <map>

namespace portico::server {

namespace {

// Descriptors the server needs besides its links: the standard streams, the listening socket,
// the event loop's own, the state folder's lock and the state file's write.
constexpr int ReservedDescriptors = 16;
// After a failed accept, the wait before the next try when no link closes first.
constexpr int AcceptRetryMs = 1000;
// The bytes taken from a socket into its channel at a time (a few records).
constexpr qint64 ReadChunk = 64 * 1024;

// The links the process can hold before it runs out of descriptors.
int descriptorRoom()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    return std::max(1, int(std::min<rlim_t>(limit.rlim_cur, INT_MAX)) - ReservedDescriptors);
}

void drop(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

// An IPv6 host commonly holds a whole /64, so its links and guesses count together.
QString addressKey(const QHostAddress &peer)
{
    bool v4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ipv4).toString();
    Q_IPV6ADDR bytes = peer.toIPv6Address();
    std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

Listener::Listener(ServerState &state, std::shared_ptr<tls::ServerKey> key, const LinkLimits &limits, QObject *parent)
    : QObject(parent), m_state(state), m_key(std::move(key)), m_limits(limits), m_maxLinks(std::min(limits.maxLinks, descriptorRoom())),
      m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &Listener::accept);
    connect(m_server, &QTcpServer::acceptError, this, &Listener::acceptFailed);
}

bool Listener::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_server->listen(address, port))
        return true;
    *error = m_server->errorString();
    return false;
}

quint16 Listener::port() const
{
    return m_server->serverPort();
}

void Listener::accept()
{
    for (;;) {
        // Full of logged-in links: new links wait in the system's queue until one closes.
        if (int(m_links.size()) >= m_maxLinks && notLoggedIn() == 0) {
            m_server->pauseAccepting();
            return;
        }
        QTcpSocket *socket = m_server->nextPendingConnection();

        if (!socket)
            return;
        const QString address = addressKey(socket->peerAddress());
        makeRoomFor(address);
        // What the link sends beyond what its channel takes stays with the sender until it is read.
        socket->setReadBufferSize(ReadChunk);
        auto link = std::make_shared<Link>(
            Link{socket, new QTimer(socket), new QTimer(socket), tls::Channel::server(m_key), {}, false});
        link->session.address = address;
        link->idle->setSingleShot(true);
        link->loginDeadline->setSingleShot(true);
        connect(link->idle, &QTimer::timeout, socket, [socket] { drop(socket); });
        connect(link->loginDeadline, &QTimer::timeout, this, [this, link] { loginDue(link); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, raw = link.get()] { linkClosed(raw); });
        connect(socket, &QTcpSocket::readyRead, this, [this, link] { serve(link); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, link] { serve(link); });
        m_links.push_back(link);
        restartIdle(*link);
        link->loginDeadline->start(int(std::min<qint64>(m_limits.loginWithinMs, INT_MAX)));
        // A link that waited for its turn may have sent its lines already.
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, socket, [this, link] { serve(link); });
    }
}

int Listener::notLoggedIn(const QString &address) const
{
    return int(std::count_if(m_links.begin(), m_links.end(), [&](const auto &link) {
        return !link->session.loggedIn && (address.isEmpty() || link->session.address == address);
    }));
}

std::shared_ptr<Listener::Link> Listener::oldestNotLoggedIn(const QString &address) const
{
    QString from = address;
    if (from.isEmpty()) {
        std::map<QString, int> held;
        int most = 0;
        for (const auto &link : m_links)
            if (!link->session.loggedIn && ++held[link->session.address] > most) {
                most = held[link->session.address];
                from = link->session.address;
            }
    }
    for (const auto &link : m_links)
        if (!link->session.loggedIn && link->session.address == from)
            return link;
    return nullptr;
}

void Listener::makeRoomFor(const QString &address)
{
    const int notLoggedInShare = std::max(1, m_maxLinks / 2);
    for (;;) {
        std::shared_ptr<Link> leaving;
        if (notLoggedIn(address) >= m_limits.maxLinksPerAddress)
            leaving = oldestNotLoggedIn(address);
        else if (notLoggedIn() >= notLoggedInShare || int(m_links.size()) >= m_maxLinks)
            leaving = oldestNotLoggedIn(QString());
        if (!leaving)
            return;
        close(leaving);
    }
}

void Listener::close(const std::shared_ptr<Link> &link)
{
    m_links.remove(link);
    drop(link->socket);
}

void Listener::acceptFailed()
{
    // Out of descriptors: a link not logged in makes room at once.
    if (const auto leaving = oldestNotLoggedIn(QString())) {
        close(leaving);
        accept();
        return;
    }
    m_server->pauseAccepting();
    QTimer::singleShot(AcceptRetryMs, this, [this] {
        if (int(m_links.size()) < m_maxLinks) {
            m_server->resumeAccepting();
            accept();
        }
    });
}

void Listener::linkClosed(const Link *link)
{

    m_links.remove_if([link](const auto &open) { return open.get() == link; });
    m_server->resumeAccepting();
    accept();
}

void Listener::loginDue(const std::shared_ptr<Link> &link)
{
    if (link->session.loggedIn)
        return;
    // Before the set-up there is nobody to log in as: the first-run wizard works without.
    if (!m_state.isSetUp()) {
        link->loginDeadline->start(int(std::min<qint64>(m_limits.loginWithinMs, INT_MAX)));
        return;
    }
    close(link);
}

void Listener::restartIdle(Link &link)
{
    const qint64 ms = link.session.loggedIn ? m_limits.idleAfterLoginMs : m_limits.idleBeforeLoginMs;
    link.idle->start(int(std::min<qint64>(ms, INT_MAX)));
}

bool Listener::pump(Link &link)
{
    tls::Channel &channel = *link.channel;
    for (;;) {
        const tls::Channel::State state = channel.advance(MaxLineBytes + 1);
        if (const QByteArray out = channel.takeOutgoing(); !out.isEmpty())
            link.socket->write(out);
        if (state == tls::Channel::State::Failed)
            return false;
        const QByteArray &plain = channel.plaintext();
        if (plain.contains('\n') || plain.size() > MaxLineBytes || link.socket->bytesAvailable() == 0)
            return true;
        channel.received(link.socket->read(ReadChunk));
    }
}

void Listener::serve(const std::shared_ptr<Link> &link)
{
    QTcpSocket *socket = link->socket;
    // Every byte goes through the channel: a handshake that fails, a record that does not open
    // (bytes changed, replayed or put in on the way) drops the link.
    if (!pump(*link)) {
        drop(socket);
        return;
    }
    // The login is bound to the link's own TLS session.
    if (link->session.channelBinding.isEmpty() && link->channel->state() == tls::Channel::State::Open)
        link->session.channelBinding = link->channel->channelBinding();
    QByteArray &plain = link->channel->plaintext();
    // A peer that leaves a line's worth of answers unread gets no further answers until it reads.
    while (!link->answerHeld && socket->bytesToWrite() <= MaxLineBytes) {
        qsizetype newline = plain.indexOf('\n');
        if (newline < 0) {
            if (!pump(*link)) {
                drop(socket);
                return;
            }
            newline = plain.indexOf('\n');
            if (newline < 0)
                break;
        }
        const QJsonObject request = QJsonDocument::fromJson(plain.left(newline + 1)).object();
        plain.remove(0, newline + 1);
        const Reply reply = m_state.handle(link->session, request);
        restartIdle(*link);
        // A link that lost its login has its time to log in again; one logged in has no deadline.
        if (link->session.loggedIn)
            link->loginDeadline->stop();
        else if (!link->loginDeadline->isActive())
            link->loginDeadline->start(int(std::min<qint64>(m_limits.loginWithinMs, INT_MAX)));
        if (reply.dropLink) {
            drop(socket);
            return;
        }
        if (reply.delayMs <= 0) {
            answer(*link, reply.answer);
            continue;
        }
        // The peer waits for the server now: its silence does not count until the answer goes.
        link->answerHeld = true;
        link->idle->stop();
        QTimer::singleShot(reply.delayMs, socket, [this, link, answer = reply.answer] {
            this->answer(*link, answer);
            link->answerHeld = false;
            restartIdle(*link);
            serve(link);
        });
    }
    // A line's worth of plaintext without a line end is a line past the limit.
    if (!plain.contains('\n') && plain.size() > MaxLineBytes)
        drop(socket);
}

void Listener::answer(Link &link, const QJsonObject &answer)
{
    if (!link.channel->send(protocol::line(answer))) {
        drop(link.socket);
        return;
    }
    link.socket->write(link.channel->takeOutgoing());
}

} // namespace portico::server
