/*
 * Plays a server on the loopback interface from one thread. A poll loop takes links, undoes TLS
 * where the script asks for it, cuts the plain text into lines and writes a reply to each line.
 * The reply is made here from the script or, when relaying, fetched from the real server over a
 * second TLS session kept for that link. The loop fills the records under one mutex, and the
 * test's thread gets copies of them under the same mutex.
 */
#include "ptserver/testing/impostor.h"

#include "portico/secrets.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <map>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace portico {

namespace {

// The man in the middle's own link to the server.
struct Upstream {
    // Stays -1 until open() has a socket, so the destructor closes nothing that was never opened.
    int fd = -1;
    std::unique_ptr<tls::Channel> channel;

    ~Upstream()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Sends what the channel has and waits up to ms for the server's bytes.
    void pump(int ms)
    {
        // The channel works on byte buffers alone, so whatever it has queued, handshake records
        // included, reaches the socket only here.
        const QByteArray out = channel->takeOutgoing();
        (void)!::write(fd, out.constData(), size_t(out.size()));
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                channel->received(QByteArray(buffer, n));
        }
        // Has the channel work on what was just read; the loops in open() and ask() then look at
        // its state and its plain text.
        channel->advance(1 << 20);
    }
    bool open(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return false;
        channel = tls::Channel::client({});
        // The client speaks first in TLS, so advance(0) comes before pump() to give it something
        // to send. At most 100 rounds of 30 ms wait for the server, about 3 seconds.
        for (int i = 0; i < 100 && channel->state() == tls::Channel::State::Handshaking; ++i) {
            channel->advance(0);
            pump(30);
        }
        return channel->state() == tls::Channel::State::Open;
    }
    // The server's answer line to line; empty when none came.
    QByteArray ask(const QByteArray &line)
    {
        channel->send(line);
        for (int i = 0; i < 100 && !channel->plaintext().contains('\n') &&
                        channel->state() == tls::Channel::State::Open;
             ++i)
            pump(30);
        // This is a reference into the channel: removing the line here consumes it, and bytes
        // after its newline stay for the next ask(). From "a\nb" it returns "a\n" and leaves "b".
        QByteArray &plain = channel->plaintext();
        const qsizetype end = plain.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray answer = plain.left(end + 1);
        plain.remove(0, end + 1);
        return answer;
    }
};

} // namespace

Impostor::Impostor(const Script &script)
    : m_script(script), m_key(tls::ServerKey::fromPem(tls::ServerKey::makePem(), nullptr))
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_fd, 8);
    // The bind named port 0, so the system chose a free port; this reads back which.
    socklen_t size = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Started last, because serve() uses the socket and the key at once. A client may connect as
    // soon as the constructor returns.
    m_thread = std::thread([this] { serve(); });
}

Impostor::~Impostor()
{
    // The loop sees the flag after a poll of at most 50 ms, once the work in hand is done. The
    // listening socket is closed only after the join, since the loop still polls it until then.
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
}

QByteArray Impostor::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<QJsonObject> Impostor::afterLogin() const
{
    std::lock_guard lock(m_mutex);
    return m_afterLogin;
}

QByteArray Impostor::fingerprint() const
{
    return m_key->fingerprint();
}

std::vector<QJsonObject> Impostor::requests() const
{
    // Only the copy is made under the lock; parsing happens outside it, so the serving thread is
    // not held up. A line that is not a JSON object still takes its place, as an empty object.
    QByteArray plain;
    {
        std::lock_guard lock(m_mutex);
        plain = m_plain;
    }
    std::vector<QJsonObject> parsed;
    for (const QByteArray &line : plain.split('\n'))
        if (!line.isEmpty())
            parsed.push_back(QJsonDocument::fromJson(line).object());
    return parsed;
}

QByteArray Impostor::answer(const QJsonObject &request) const
{
    const QString op = request.value(QStringLiteral("op")).toString();
    // Success with no text is the starting point; the branches add to it or replace the error.
    QJsonObject answer{{QStringLiteral("error"), 0}, {QStringLiteral("text"), QString()}};
    if (op == QLatin1String("hello")) {
        answer.insert(QStringLiteral("error"), double(m_script.helloError));
    } else if (op == QLatin1String("login")) {
        // A challenge of its own: the client's nonce and more, a salt and rounds it made up.
        QString nonce;
        // From "n,,n=900,r=abc" this takes "abc". The challenge then says "r=abcimpostor", because
        // a SCRAM client expects the server's nonce to begin with its own.
        for (const QString &field : request.value(QStringLiteral("first")).toString().split(QLatin1Char(',')))
            if (field.startsWith(QLatin1String("r=")))
                nonce = field.mid(2);
        answer.insert(QStringLiteral("result"),
                      QJsonObject{{QStringLiteral("challenge"),
                                   QStringLiteral("r=%1impostor,s=%2,i=%3")
                                       .arg(nonce, QString::fromLatin1(secrets::randomBytes(16).toBase64()))
                                       .arg(m_script.challengeRounds)}});
    } else if (op == QLatin1String("loginProof")) {
        // The script's object replaces the whole answer, error and text included.
        if (!m_script.proofAnswer.isEmpty())
            return QJsonDocument(m_script.proofAnswer).toJson(QJsonDocument::Compact) + '\n';
        // Random bytes in the form of a SCRAM server-final message: no verifier stands behind
        // them.
        answer.insert(QStringLiteral("signature"),
                      QStringLiteral("v=") + QString::fromLatin1(secrets::randomBytes(32).toBase64()));
    } else {
        answer.insert(QStringLiteral("result"), QJsonValue(QJsonArray()));
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n';
}

void Impostor::serve()
{
    // Slot 0 stays the listening socket. A closed link keeps its slot with descriptor -1, which
    // poll ignores, so indexes hold while new links are appended.
    std::vector<pollfd> fds{{m_fd, POLLIN, 0}};
    struct Peer {
        std::unique_ptr<tls::Channel> channel;
        // Plain text still waiting for its newline.
        QByteArray lines;
        std::unique_ptr<Upstream> upstream;
    };
    std::map<int, Peer> peers;
    while (!m_stop) {
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            if (i == 0) {
                const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                fds.push_back({fd, POLLIN, 0});
                peers[fd].channel = m_script.speaksTls ? tls::Channel::server(m_key) : nullptr;
                if (m_script.relayTo > 0) {
                    peers[fd].upstream = std::make_unique<Upstream>();
                    peers[fd].upstream->open(m_script.relayTo);
                }
                ++m_links;
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                // The entry goes before the descriptor is closed, as the system may give the same
                // number to a later link. Erasing it also closes the link to the real server, if
                // there is one.
                peers.erase(fds[i].fd);
                ::close(fds[i].fd);
                fds[i].fd = -1;
                continue;
            }
            Peer &peer = peers[fds[i].fd];
            QByteArray plain(buffer, n);
            if (peer.channel) {
                peer.channel->received(plain);
                peer.channel->advance(1 << 20);
                plain = std::exchange(peer.channel->plaintext(), QByteArray());
                // Sent even when no request line has come, since the handshake's own records leave
                // this way.
                const QByteArray out = peer.channel->takeOutgoing();
                (void)!::write(fds[i].fd, out.constData(), size_t(out.size()));
            }
            {
                // m_received takes the bytes as they crossed the wire, m_plain what was opened
                // from them; in clear the two are the same.
                std::lock_guard lock(m_mutex);
                m_received.append(buffer, n);
                m_plain.append(plain);
            }
            peer.lines.append(plain);
            // One read may hold several lines or part of one: "a\nb\nc" gives two replies and
            // keeps "c" for the next read.
            for (qsizetype end = peer.lines.indexOf('\n'); end >= 0; end = peer.lines.indexOf('\n')) {
                const QJsonObject request = QJsonDocument::fromJson(peer.lines.left(end)).object();
                QByteArray reply = peer.upstream ? peer.upstream->ask(peer.lines.left(end + 1)) : answer(request);
                peer.lines.remove(0, end + 1);
                if (peer.upstream && request.value(QStringLiteral("op")).toString() == QLatin1String("loginProof")) {
                    // Asked on the session that has just carried the login, and recorded before
                    // the client gets its reply, so afterLogin() already holds the answer when the
                    // client's login returns. The lock is taken only after the network wait.
                    const QByteArray users = peer.upstream->ask(R"({"op":"users"})" "\n");
                    std::lock_guard lock(m_mutex);
                    m_afterLogin.push_back(QJsonDocument::fromJson(users).object());
                }
                if (peer.channel) {
                    peer.channel->send(reply);
                    reply = peer.channel->takeOutgoing();
                }
                (void)!::write(fds[i].fd, reply.constData(), size_t(reply.size()));
            }
        }
    }
    // Slot 0 is left to the destructor.
    for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].fd >= 0)
            ::close(fds[i].fd);
}

} // namespace portico
