// For tests only: a program of another local user listening at the server's address. It answers
// hello as the server does, with a key of its own, and then whatever it can: a challenge of its
// own making to a login, and to the proof an answer the test chooses. It keeps every byte it
// receives. It runs on a thread of its own, since the client's calls block the test's.
#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace portico {

class Impostor {
public:
    struct Script {
        bool givesKey = true;                 // hello carries a public key, as the server's does
        qint32 helloError = 0;                // ErrNotSetUp: it claims a server never set up
        // The answer to the login's proof: by default a login that went through, with a
        // signature it made up.
        QJsonObject proofAnswer;
    };
    explicit Impostor(const Script &script);
    Impostor() : Impostor(Script{}) {}
    ~Impostor();
    Impostor(const Impostor &) = delete;
    Impostor &operator=(const Impostor &) = delete;

    int port() const { return m_port; }
    // How many links it took.
    int links() const { return m_links; }
    // Every byte received so far, on all links.
    QByteArray received() const;
    // The requests received so far, one JSON object each, in order.
    std::vector<QJsonObject> requests() const;

private:
    void serve();
    QByteArray answer(const QJsonObject &request) const;

    Script m_script;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_links{0};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

} // namespace portico
