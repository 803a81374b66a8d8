// What proves a login on the Portico link without the password crossing it: the SCRAM-SHA-256
// verifier the server keeps, the client's side of the exchange (GNU SASL), and the keys that
// seal the verifiers a client sets (nettle: X25519, HMAC-SHA256, ChaCha20-Poly1305).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

struct Gsasl;
struct Gsasl_session;

namespace portico::secrets {

// The mechanism both sides speak.
inline constexpr const char *Mechanism = "SCRAM-SHA-256";
// Rounds of PBKDF2 of a new verifier, and the rounds either side takes: fewer would make a
// stolen verifier or a sniffed exchange cheap to guess from, more would let a stranger make the
// other side work for nothing.
inline constexpr int Iterations = 20000;
inline constexpr int MinIterations = 4096;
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

    bool isEmpty() const { return storedKey.isEmpty(); }
    // A salt, rounds and keys of the sizes a verifier has.
    bool isWellFormed(int minIterations = MinIterations, int maxIterations = MaxIterations) const;
    friend bool operator==(const Verifier &, const Verifier &) = default;
};

// A fresh verifier of password: a new random salt, Iterations rounds.
Verifier makeVerifier(const QString &password);
// The verifier of password for that salt and rounds.
Verifier verifierOf(const QString &password, const QByteArray &salt, int iterations);
// The verifier of a salted password (PBKDF2-HMAC-SHA256 of the password, 32 bytes), as an earlier
// server kept it.
Verifier verifierOfSalted(const QByteArray &saltedPassword, const QByteArray &salt, int iterations);
// Whether password is the verifier's, by its own salt and rounds.
bool isPasswordOf(const Verifier &verifier, const QString &password);

QJsonObject toJson(const Verifier &verifier);
// Empty when json is not a well-formed verifier.
Verifier verifierFrom(const QJsonObject &json, int minIterations = MinIterations, int maxIterations = MaxIterations);

// The process's GNU SASL handle; null when the library could not start.
Gsasl *sasl();
// One step of a GNU SASL exchange: its result code, and in output (when given) what it gives to
// send.
int step(Gsasl_session *session, const QByteArray &input, QByteArray *output);
// HMAC-SHA256 of message under key.
QByteArray hmac(const QByteArray &key, const QByteArray &message);
QByteArray randomBytes(int count);

// The client's side of one login: the first message, the answer to the server's challenge, and
// the check of the server's signature, which only a server that holds the verifier can give.
class ScramClient {
public:
    ScramClient(const QString &userId, const QString &password);
    ~ScramClient();
    ScramClient(const ScramClient &) = delete;
    ScramClient &operator=(const ScramClient &) = delete;

    // The client-first message; empty when the library failed.
    QString first();
    // The client-final message for the server-first challenge; nothing for a challenge that is
    // not one (its rounds outside minIterations..MaxIterations, another nonce).
    std::optional<QString> answer(const QString &challenge, int minIterations = MinIterations);
    // Whether signature (server-final) proves that the server holds the password's verifier.
    bool proves(const QString &signature);
    // After answer: the verifier's ServerKey, and the exchange as both sides hold it.
    QByteArray serverKey() const { return m_serverKey; }
    QByteArray transcript() const;

private:
    Gsasl_session *m_session = nullptr;
    QByteArray m_first, m_challenge, m_final;
    QByteArray m_serverKey;
    bool m_proven = false;
};

// The exchange both sides hold: the client's first, the server's challenge, the client's final.
QByteArray transcriptOf(const QByteArray &first, const QByteArray &challenge, const QByteArray &final);

// ---- Sealing ------------------------------------------------------------------------------------

// An X25519 key pair for one link.
struct KeyPair {
    QByteArray secretKey;
    QByteArray publicKey;
};
KeyPair newKeyPair();
// The secret both ends of a link hold after swapping the public halves; empty for a public half
// that is not one (its size, or a point that gives no secret).
QByteArray agree(const QByteArray &ownSecret, const QByteArray &peerPublic);

// The key that seals a link's secrets before a login: from the agreed secret and both public
// halves. It keeps them from a listener, not from whoever answers at the address.
QByteArray setUpKey(const QByteArray &agreed, const QByteArray &clientPublic, const QByteArray &serverPublic);
// The key that seals a link's secrets after a proven login: from the verifier's ServerKey, the
// link's agreed secret (empty for none) and the login's transcript. Only the two ends hold it.
QByteArray loginKey(const QByteArray &serverKey, const QByteArray &agreed, const QByteArray &transcript);

// plain sealed under key (ChaCha20-Poly1305, a random nonce), bound to context: {nonce, box}.
QJsonObject seal(const QByteArray &key, const QByteArray &plain, const QByteArray &context);
// What seal sealed, when key and context are the same; nothing otherwise.
std::optional<QByteArray> open(const QByteArray &key, const QJsonObject &sealed, const QByteArray &context);
// The context a user's sealed verifier is bound to: the operation and the user's number, so that
// it serves no other request.
QByteArray verifierContext(const QString &op, const QString &userId);

} // namespace portico::secrets
