// The Portico stand-in's network side: accepts links and answers one request line at a time.
#pragma once

#include "portico/server/serverstate.h"

#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace portico::server {

// The longest request line a link may send, in bytes; a longer one drops the link.
inline constexpr qint64 MaxLineBytes = 1024 * 1024;

// How many links the server keeps and how long a link may stay silent. A silent link is one that
// sends no complete line: it is closed after idleBeforeLoginMs until it has logged in, after
// idleAfterLoginMs once it has. The time an answer is held back is not the link's silence.
struct LinkLimits {
    int maxLinks = 64;
    int maxLinksPerAddress = 8;
    qint64 idleBeforeLoginMs = 60 * 1000;
    qint64 idleAfterLoginMs = 8 * 60 * 60 * 1000;
};

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(ServerState &state, const LinkLimits &limits = {}, QObject *parent = nullptr);
    // Listens on address:port (port 0: a free one); false with the reason when it cannot.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    struct Link {
        QTcpSocket *socket;
        QTimer *idle;
        Session session;
        bool answerHeld = false;   // the link's answer is held back; its next lines wait
    };

    void accept();
    // A failed accept (no descriptor left): nothing more is accepted until a link closes, or a
    // moment has passed when none is open.
    void acceptFailed();
    void linkClosed(const QString &address);
    // Answers the complete lines the link has sent, up to an answer held back or until the peer
    // has read what is waiting for it.
    void serve(const std::shared_ptr<Link> &link);
    void restartIdle(Link &link);

    ServerState &m_state;
    LinkLimits m_limits;
    int m_maxLinks;   // the limit above, lowered to what the descriptors allow
    QTcpServer *m_server;
    int m_links = 0;
    std::map<QString, int> m_linksByAddress;
};

} // namespace portico::server
