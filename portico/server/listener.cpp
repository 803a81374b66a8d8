#include "portico/server/listener.h"

#include "portico/client/protocol.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace portico::server {

Listener::Listener(ServerState &state, QObject *parent) : QObject(parent), m_state(state), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &Listener::accept);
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
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // What the link sends beyond one line's worth stays with the sender until it is read.
        socket->setReadBufferSize(MaxLineBytes + 1);
        auto link = std::make_shared<Link>(Link{socket, {}, false});
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, link] { serve(link); });
    }
}

void Listener::serve(const std::shared_ptr<Link> &link)
{
    QTcpSocket *socket = link->socket;
    while (!link->answerHeld && socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
        const Reply reply = m_state.handle(link->session, request);
        if (reply.dropLink) {
            socket->abort();
            return;
        }
        if (reply.delayMs <= 0) {
            socket->write(protocol::line(reply.answer));
            continue;
        }
        link->answerHeld = true;
        QTimer::singleShot(reply.delayMs, socket, [this, link, answer = reply.answer] {
            link->socket->write(protocol::line(answer));
            link->answerHeld = false;
            serve(link);
        });
    }
    // A full buffer without a line end is a line past the limit.
    if (!socket->canReadLine() && socket->bytesAvailable() > MaxLineBytes)
        socket->abort();
}

} // namespace portico::server
