// For tests only: a program of another local user listening at the server's address. It speaks
// TLS with a key of its own (or, if told, the line protocol in clear), answers hello as the
// server does, and then whatever it can: a challenge of its own making to a login, and to the
// proof an answer the test chooses. It keeps every byte it receives and every request line it
// could read. It runs on a thread of its own, since the client's calls block the test's.
#pragma once

#include <QByteArray>
#include <QJsonObject>

#include "portico/secrets.h"
#include "portico/tlslink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace portico {

class Impostor {
public:
    struct Script {
        bool speaksTls = true;                // false: the line protocol in clear
        qint32 helloError = 0;                // ErrNotSetUp: it claims a server never set up
        // The answer to the login's proof: by default a login that went through, with a
        // signature it made up.
        QJsonObject proofAnswer;
        // Not 0: it is a man in the middle, which takes every request line out of its own TLS
        // session with the client and asks it of the server at 127.0.0.1:relayTo on a TLS
        // session of its own, answering what the server answers; after a login's proof it asks
        // for the users on its own.
        int relayTo = 0;
        // The rounds its challenge names.
        qint64 challengeRounds = secrets::Iterations;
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
    // The requests it could read so far, one JSON object each, in order.
    std::vector<QJsonObject> requests() const;
    // The fingerprint of the key it shows.
    QByteArray fingerprint() const;
    // As a man in the middle: the server's answers to the users it asked for after a login.
    std::vector<QJsonObject> afterLogin() const;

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
    QByteArray m_plain;   // what it could read of it
    std::vector<QJsonObject> m_afterLogin;
    std::shared_ptr<tls::ServerKey> m_key;
    std::thread m_thread;
};

} // namespace portico
