// The Portico stand-in's network side: accepts links and answers one request line at a time.
#pragma once

#include "portico/server/serverstate.h"

#include <QHostAddress>
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace portico::server {

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(ServerState &state, QObject *parent = nullptr);
    // Listens on address:port (port 0: a free one); false with the reason when it cannot.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    void accept();
    void serve(QTcpSocket *socket);

    ServerState &m_state;
    QTcpServer *m_server;
};

} // namespace portico::server
