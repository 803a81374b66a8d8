// The server's side of one SCRAM-SHA-256-PLUS login (GNU SASL), bound to the link's TLS session:
// the challenge to the client's first message, then the check of the client's proof and the
// signature that proves the server.
#pragma once

#include "portico/secrets.h"

#include <QString>

#include <optional>

struct Gsasl_session;

namespace portico::server {

class ScramServer {
public:
    // The exchange checks against verifier (a stand-in one for a number that does not log in),
    // and takes only a client bound to channelBinding (the link's tls-exporter value).
    ScramServer(const secrets::Verifier &verifier, const QByteArray &channelBinding);
    ~ScramServer();
    ScramServer(const ScramServer &) = delete;
    ScramServer &operator=(const ScramServer &) = delete;

    // The server-first challenge to the client-first message of userId; nothing for a message
    // that is not one, names another user or is not bound to the link.
    std::optional<QString> challenge(const QString &first, const QString &userId);
    // Whether the client-final message proves the password; signature then holds the server-final
    // message, which proves the server to the client.
    bool proves(const QString &final, QString *signature);
    const secrets::Verifier &verifier() const { return m_verifier; }

private:
    secrets::Verifier m_verifier;
    Gsasl_session *m_session = nullptr;
    QByteArray m_challenge;
    bool m_answered = false;
};

} // namespace portico::server
