// For tests only: a relay on the way between a client and the server, as someone on the network
// would put one. It forwards the bytes of each link both ways and keeps them; on the test's word
// it changes one byte of the next piece that passes, sends the next piece twice, or puts bytes of
// its own into the link. It knows no key: it sees only what crosses the wire. It runs on a thread
// of its own, since the client's calls block the test's.
#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

namespace portico {

class Relay {
public:
    enum class Way { ToServer, ToClient };

    // Relays every link it takes to the server at 127.0.0.1:serverPort.
    explicit Relay(int serverPort);
    ~Relay();
    Relay(const Relay &) = delete;
    Relay &operator=(const Relay &) = delete;

    int port() const { return m_port; }
    // Every byte that went the way, on all links so far.
    QByteArray recorded(Way way) const;
    // The next piece that goes the way has one byte changed in its middle.
    void flipNext(Way way);
    // The next piece that goes the way is sent twice.
    void repeatNext(Way way);
    // Sends bytes the way on the last link, now.
    void inject(Way way, const QByteArray &bytes);

private:
    void serve();

    int m_fd = -1;
    int m_port = 0;
    int m_serverPort = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_recorded[2];
    bool m_flip[2] = {false, false};
    bool m_repeat[2] = {false, false};
    int m_lastFd[2] = {-1, -1};   // where each way writes on the last link
    std::thread m_thread;
};

} // namespace portico
