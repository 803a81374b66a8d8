// What proves a login on the Portico link without the password crossing it: the SCRAM-SHA-256
// verifier the server keeps and the client's side of the exchange (GNU SASL), bound to the link's
// TLS session by its tls-exporter channel binding.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct Gsasl;
struct Gsasl_session;

namespace portico::secrets {

// The mechanism both sides speak: SCRAM-SHA-256 bound to the TLS link, whose client-first
// message starts with this header.
inline constexpr const char *Mechanism = "SCRAM-SHA-256-PLUS";
inline constexpr const char *BindingHeader = "p=tls-exporter,";
// Rounds of PBKDF2 of a new verifier, and the fewest a client takes in a challenge or the server
// in a verifier set for a user (the stand-in verifiers use them, as an earlier build's hashes
// did): fewer would make a stolen verifier cheap to guess from. More than MaxIterations would let
// a stranger make the other side work for nothing.
inline constexpr int Iterations = 20000;
inline constexpr int MaxIterations = 100000;
inline constexpr int SaltBytes = 16;
inline constexpr int KeyBytes = 32;

// The SCRAM-SHA-256 verifier of a password: its salt and rounds, StoredKey and ServerKey. It
// checks a login and lets the server prove itself, and gives the password only to guessing.
struct Verifier {
    QByteArray salt;
    int iterations = 0;
    QByteArray storedKey;
    QByteArray serverKey;

    // Made by an earlier server from the password as typed, without SASLprep: the client then
    // derives the salted password from the password's own bytes.
    bool unprepared = false;

    bool isEmpty() const { return storedKey.isEmpty(); }
    // A salt, rounds and keys of the sizes a verifier has.
    bool isWellFormed(int minIterations = Iterations, int maxIterations = MaxIterations) const;
    friend bool operator==(const Verifier &, const Verifier &) = default;
};

// A fresh verifier of password: a new random salt, Iterations rounds.
Verifier makeVerifier(const QString &password);
// The verifier of password for that salt and rounds.
Verifier verifierOf(const QString &password, const QByteArray &salt, int iterations);
// The verifier of a salted password (PBKDF2-HMAC-SHA256 of the password, 32 bytes), as an earlier
// server kept it (marked unprepared).
Verifier verifierOfSalted(const QByteArray &saltedPassword, const QByteArray &salt, int iterations);
// Whether password is the verifier's, by its own salt and rounds.
bool isPasswordOf(const Verifier &verifier, const QString &password);

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes as they are (no SASLprep), 32 bytes.
QByteArray saltedUnprepared(const QString &password, const QByteArray &salt, int iterations);

// The verifier's salt, rounds and keys (and, for the state file, whether it is unprepared).
QJsonObject toJson(const Verifier &verifier);
// Empty when json is not a well-formed verifier.
Verifier verifierFrom(const QJsonObject &json, int minIterations = Iterations, int maxIterations = MaxIterations);

// The process's GNU SASL handle; null when the library could not start.
Gsasl *sasl();
// One step of a GNU SASL exchange: its result code, and in output (when given) what it gives to
// send.
int step(Gsasl_session *session, const QByteArray &input, QByteArray *output);
// HMAC-SHA256 of message under key.
QByteArray hmac(const QByteArray &key, const QByteArray &message);
QByteArray randomBytes(int count);

// The client's side of one login: the first message, the answer to the server's challenge, and
// the check of the server's signature, which only a server that holds the verifier and ends the
// same TLS session (channelBinding, its tls-exporter value) can give.
class ScramClient {
public:
    ScramClient(const QString &userId, const QString &password, const QByteArray &channelBinding);
    ~ScramClient();
    ScramClient(const ScramClient &) = delete;
    ScramClient &operator=(const ScramClient &) = delete;

    // The client-first message; empty when the library failed or there is no binding.
    QString first();
    // The client-final message for the server-first challenge; nothing for a challenge that is
    // not one (fewer rounds than minIterations or more than MaxIterations, another nonce). For an
    // unprepared verifier the salted password comes from the password as typed. Only tests of the
    // server's own rules take fewer rounds than Iterations.
    std::optional<QString> answer(const QString &challenge, bool unprepared = false, int minIterations = Iterations);
    // Whether signature (server-final) proves that the server holds the password's verifier.
    bool proves(const QString &signature);

private:
    Gsasl_session *m_session = nullptr;
    QString m_password;
    QByteArray m_first, m_final;
    bool m_proven = false;
};

} // namespace portico::secrets
