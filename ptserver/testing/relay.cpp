/*
 * Copies bytes between pairs of loopback sockets in one poll loop, a pair for each link. A piece
 * is whatever one read returns: it is recorded, changed if a flip is armed, written to the other
 * end, and written again if a repeat is armed. The test arms these from its own thread under the
 * mutex the loop holds while it forwards, so injected bytes fall between pieces and not inside
 * one.
 */
#include "ptserver/testing/relay.h"

#include <map>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace portico {

namespace {

// Binds to port 0, so the system picks a free port, and hands the choice back through port.
int listenOnLoopback(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(fd, 8);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

int connectToLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const QByteArray &bytes)
{
    // A write may take only part: if 4 of 10 bytes go, the next starts at offset 4 with 6 left.
    // The first failure ends it without a word to the caller.
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

} // namespace

Relay::Relay(int serverPort) : m_serverPort(serverPort)
{
    m_fd = listenOnLoopback(&m_port);
    m_thread = std::thread([this] { serve(); });
}

Relay::~Relay()
{
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
}

QByteArray Relay::recorded(Way way) const
{
    std::lock_guard lock(m_mutex);
    return m_recorded[int(way)];
}

void Relay::flipNext(Way way)
{
    std::lock_guard lock(m_mutex);
    // A flag, not a count: two calls before a piece passes still change one piece.
    m_flip[int(way)] = true;
}

void Relay::repeatNext(Way way)
{
    std::lock_guard lock(m_mutex);
    m_repeat[int(way)] = true;
}

void Relay::inject(Way way, const QByteArray &bytes)
{
    // The loop closes descriptors under this mutex, so the one checked here cannot be closed
    // before the write. With no link there is nothing to send to, and injected bytes are not
    // recorded.
    std::lock_guard lock(m_mutex);
    if (m_lastFd[int(way)] >= 0)
        writeAll(m_lastFd[int(way)], bytes);
}

void Relay::serve()
{
    // Each link is a pair of descriptors: the client's and the server's, each forwarding to the other.
    std::vector<pollfd> fds{{m_fd, POLLIN, 0}};
    std::map<int, int> peer;                       // descriptor -> the other end
    std::map<int, Way> way;                        // descriptor -> the way what it reads goes
    while (!m_stop) {
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        // Taken before the loop appends links, so the new entries wait for the next poll.
        const size_t count = fds.size();
        for (size_t i = 0; i < count; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            if (i == 0) {
                const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                // Connected before anything is registered: if the server refuses, the client's end
                // is closed and no trace of the link remains.
                const int server = connectToLoopback(m_serverPort);
                if (server < 0) {
                    ::close(client);
                    continue;
                }
                peer[client] = server;
                peer[server] = client;
                way[client] = Way::ToServer;
                way[server] = Way::ToClient;
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
                std::lock_guard lock(m_mutex);
                // Holds where a way writes, not where it reads: bytes to the server go out on the
                // server's descriptor.
                m_lastFd[int(Way::ToServer)] = server;
                m_lastFd[int(Way::ToClient)] = client;
                continue;
            }
            const int fd = fds[i].fd;
            char buffer[16384];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                // One end gone: the other goes too.
                const int other = peer[fd];
                std::lock_guard lock(m_mutex);
                // Both ends are marked -1, so a pending event of the other end is skipped later in
                // this same pass.
                for (pollfd &p : fds)
                    if (p.fd == fd || p.fd == other)
                        p.fd = -1;
                for (int &last : m_lastFd)
                    if (last == fd || last == other)
                        last = -1;
                ::close(fd);
                ::close(other);
                continue;
            }
            QByteArray piece(buffer, n);
            const int w = int(way[fd]);
            std::lock_guard lock(m_mutex);
            // Recorded before any change, so recorded() shows what the sender sent, without the
            // flipped byte or the second copy.
            m_recorded[w].append(piece);
            // Reading the flag also disarms it. Flipping the lowest bit makes the byte differ
            // whatever it was: in a piece of 5 bytes, index 2 goes from 0x41 to 0x40.
            if (std::exchange(m_flip[w], false))
                piece[piece.size() / 2] = char(piece[piece.size() / 2] ^ 0x01);
            writeAll(peer[fd], piece);
            // With a flip armed as well, both copies carry the changed byte.
            if (std::exchange(m_repeat[w], false))
                writeAll(peer[fd], piece);
        }
    }
    for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].fd >= 0)
            ::close(fds[i].fd);
}

} // namespace portico
