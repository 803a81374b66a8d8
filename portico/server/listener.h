// The Portico stand-in's network side: accepts links and answers one request line at a time.
#pragma once

#include "portico/server/serverstate.h"

#include <QHostAddress>
#include <QObject>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace portico::server {

// The longest request line a link may send, in bytes; a longer one drops the link.
inline constexpr qint64 MaxLineBytes = 1024 * 1024;

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(ServerState &state, QObject *parent = nullptr);
    // Listens on address:port (port 0: a free one); false with the reason when it cannot.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    struct Link {
        QTcpSocket *socket;
        Session session;
        bool answerHeld = false;   // the link's answer is held back; its next lines wait
    };

    void accept();
    // Answers the complete lines the link has sent, up to an answer held back.
    void serve(const std::shared_ptr<Link> &link);

    ServerState &m_state;
    QTcpServer *m_server;
};

} // namespace portico::server
