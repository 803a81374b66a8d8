// The Portico stand-in's network side: accepts links and answers one request line at a time.
#pragma once

#include "portico/tlslink.h"
#include "ptserver/serverstate.h"

#include <QHostAddress>
#include <QObject>

#include <list>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace portico::server {

// The longest request line a link may send, in bytes of plaintext; a longer one drops the link.
inline constexpr qint64 MaxLineBytes = 1024 * 1024;

// How many links the server keeps and how long a link may stay without logging in or silent.
// Links not logged in may hold half of maxLinks, and maxLinksPerAddress from one address; a new
// link past either limit, or past maxLinks, takes the place of the oldest link not logged in
// (of its own address for the limit per address, else of the address holding the most). A link
// on a set-up server that has not logged in within loginWithinMs is closed whatever it sends. A
// silent link is one that sends no complete line: it is closed after idleBeforeLoginMs until it
// has logged in, after idleAfterLoginMs once it has. The time an answer is held back is not the
// link's silence. A link whose TLS handshake has not completed is one not logged in.
struct LinkLimits {
    int maxLinks = 64;
    int maxLinksPerAddress = 8;
    qint64 loginWithinMs = 10 * 1000;
    qint64 idleBeforeLoginMs = 60 * 1000;
    qint64 idleAfterLoginMs = 8 * 60 * 60 * 1000;
};

// The address a peer's links and guesses are counted under: an IPv4 address (one reached
// through IPv6 as well), or the /64 an IPv6 address lies in, written "prefix::/64".
QString addressKey(const QHostAddress &peer);

class Listener : public QObject {
    Q_OBJECT
public:
    // Every link runs in TLS 1.3 with key's certificate.
    Listener(ServerState &state, std::shared_ptr<tls::ServerKey> key, const LinkLimits &limits = {},
             QObject *parent = nullptr);
    // Listens on address:port (port 0: a free one); false with the reason when it cannot.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

private:
    struct Link {
        QTcpSocket *socket;
        QTimer *idle;
        QTimer *loginDeadline;
        std::unique_ptr<tls::Channel> channel;
        Session session;
        bool answerHeld = false;   // the link's answer is held back; its next lines wait
    };

    void accept();
    // Closes links not logged in until one more from address keeps to the limits.
    void makeRoomFor(const QString &address);
    // The oldest link not logged in from address, or, when address is empty, of the address that
    // holds the most such links; null when there is none.
    std::shared_ptr<Link> oldestNotLoggedIn(const QString &address) const;
    int notLoggedIn(const QString &address = QString()) const;
    void close(const std::shared_ptr<Link> &link);
    // A failed accept (no descriptor left): nothing more is accepted until a link closes, or a
    // moment has passed when none is open.
    void acceptFailed();
    void linkClosed(const Link *link);
    // Answers the complete lines the link has sent, up to an answer held back or until the peer
    // has read what is waiting for it.
    void serve(const std::shared_ptr<Link> &link);
    // Takes what the link has sent into its channel until the channel holds a complete line or
    // a line's worth of plaintext, or has nothing more to read; sends what the channel has for
    // the peer. False when the channel failed (the link is to be dropped).
    bool pump(Link &link);
    // Sends answer on the link's channel.
    void answer(Link &link, const QJsonObject &answer);
    void restartIdle(Link &link);
    // Closes a link of a set-up server that is not logged in when its time to log in is over.
    void loginDue(const std::shared_ptr<Link> &link);

    ServerState &m_state;
    std::shared_ptr<tls::ServerKey> m_key;
    LinkLimits m_limits;
    int m_maxLinks;   // the limit above, lowered to what the descriptors allow
    QTcpServer *m_server;
    std::list<std::shared_ptr<Link>> m_links;   // oldest first
};

} // namespace portico::server
