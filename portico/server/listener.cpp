#include "portico/server/listener.h"

#include "portico/client/protocol.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <climits>

namespace portico::server {

namespace {

// Descriptors the server needs besides its links: the standard streams, the listening socket,
// the event loop's own, the state folder's lock and the state file's write.
constexpr int ReservedDescriptors = 16;
// After a failed accept, the wait before the next try when no link closes first.
constexpr int AcceptRetryMs = 1000;

// The links the process can hold before it runs out of descriptors.
int descriptorRoom()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    return std::max(1, int(std::min<rlim_t>(limit.rlim_cur, INT_MAX)) - ReservedDescriptors);
}

// The address a peer's links are counted under. An IPv6 host commonly holds a whole /64, so its
// links count together; an IPv4 peer reached through IPv6 counts as its IPv4 address.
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

void drop(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

Listener::Listener(ServerState &state, const LinkLimits &limits, QObject *parent)
    : QObject(parent), m_state(state), m_limits(limits), m_maxLinks(std::min(limits.maxLinks, descriptorRoom())),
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
    while (m_links < m_maxLinks) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        const QString address = addressKey(socket->peerAddress());
        int &fromAddress = m_linksByAddress[address];
        if (fromAddress >= m_limits.maxLinksPerAddress) {
            drop(socket);
            continue;
        }
        ++fromAddress;
        ++m_links;
        // What the link sends beyond one line's worth stays with the sender until it is read.
        socket->setReadBufferSize(MaxLineBytes + 1);
        auto link = std::make_shared<Link>(Link{socket, new QTimer(socket), {}, false});
        link->session.address = address;
        link->idle->setSingleShot(true);
        connect(link->idle, &QTimer::timeout, socket, [socket] { drop(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, address] { linkClosed(address); });
        connect(socket, &QTcpSocket::readyRead, this, [this, link] { serve(link); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, link] { serve(link); });
        restartIdle(*link);
    }
    // Past the limit new links wait in the system's queue until one closes.
    if (m_links >= m_maxLinks)
        m_server->pauseAccepting();
}

void Listener::acceptFailed()
{
    m_server->pauseAccepting();
    QTimer::singleShot(AcceptRetryMs, this, [this] {
        if (m_links < m_maxLinks) {
            m_server->resumeAccepting();
            accept();
        }
    });
}

void Listener::linkClosed(const QString &address)
{
    --m_links;
    if (const auto it = m_linksByAddress.find(address); it != m_linksByAddress.end() && --it->second <= 0)
        m_linksByAddress.erase(it);
    m_server->resumeAccepting();
    accept();
}

void Listener::restartIdle(Link &link)
{
    const qint64 ms = link.session.loggedIn ? m_limits.idleAfterLoginMs : m_limits.idleBeforeLoginMs;
    link.idle->start(int(std::min<qint64>(ms, INT_MAX)));
}

void Listener::serve(const std::shared_ptr<Link> &link)
{
    QTcpSocket *socket = link->socket;
    // A peer that leaves a line's worth of answers unread gets no further answers until it reads.
    while (!link->answerHeld && socket->bytesToWrite() <= MaxLineBytes && socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
        const Reply reply = m_state.handle(link->session, request);
        restartIdle(*link);
        if (reply.dropLink) {
            drop(socket);
            return;
        }
        if (reply.delayMs <= 0) {
            socket->write(protocol::line(reply.answer));
            continue;
        }
        // The peer waits for the server now: its silence does not count until the answer goes.
        link->answerHeld = true;
        link->idle->stop();
        QTimer::singleShot(reply.delayMs, socket, [this, link, answer = reply.answer] {
            link->socket->write(protocol::line(answer));
            link->answerHeld = false;
            restartIdle(*link);
            serve(link);
        });
    }
    // A full buffer without a line end is a line past the limit.
    if (!socket->canReadLine() && socket->bytesAvailable() > MaxLineBytes)
        drop(socket);
}

} // namespace portico::server
