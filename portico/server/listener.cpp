#include "portico/server/listener.h"

#include "portico/client/protocol.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <memory>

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
        auto session = std::make_shared<Session>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] {
            while (socket->canReadLine()) {
                const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
                const Reply reply = m_state.handle(*session, request);
                if (reply.dropLink) {
                    socket->abort();
                    return;
                }
                if (reply.answer.value(QStringLiteral("error")).toInt() == 0 && !m_state.save())
                    std::fprintf(stderr, "ptserver: the state file cannot be written\n");
                socket->write(protocol::line(reply.answer));
            }
        });
    }
}

} // namespace portico::server
