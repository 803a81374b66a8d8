// The channel every Portico link runs in: TLS 1.3 (GnuTLS) over byte buffers, so that the server
// keeps its event-driven sockets and the client its blocking waits. The server shows a key pair
// it made at its set-up; the client knows it by the SHA-256 fingerprint of its public key.
#pragma once

#include <QByteArray>
#include <QString>

namespace portico::tls {

// A fingerprint as people compare it: 64 upper-case hex digits in groups of four separated by spaces.
QString fingerprintText(const QByteArray &fingerprint);
// The same in two lines of eight whole groups, joined by lineBreak: a window or a message shows it
// without breaking a group, and two fingerprints shown so line up group under group.
QString fingerprintLines(const QByteArray &fingerprint, const QString &lineBreak = QStringLiteral("\n"));
// The reverse; empty for text that is not one (spaces and colons ignored, case ignored).
QByteArray fingerprintFrom(const QString &text);

} // namespace portico::tls

#include <memory>

namespace portico::tls {

// The server's key pair (ECDSA P-256) and the self-signed certificate it shows at every
// handshake, issued afresh from the key at each start: the fingerprint belongs to the key alone.
class ServerKey {
public:
    ~ServerKey();
    ServerKey(const ServerKey &) = delete;
    ServerKey &operator=(const ServerKey &) = delete;

    // A new key pair, as PEM of its private key.
    static QByteArray makePem();
    // The key of pem (as makePem gives it); null with the reason for text that is not one.
    static std::shared_ptr<ServerKey> fromPem(const QByteArray &pem, QString *error);
    QByteArray fingerprint() const { return m_fingerprint; }

private:
    friend class Channel;
    ServerKey();
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    QByteArray m_fingerprint;
};

// One side of one link's TLS 1.3 session over byte buffers: what arrives from the peer goes in
// with received(), what is to go to it comes out of takeOutgoing(). No call blocks: each does
// what the bytes at hand allow.
class Channel {
public:
    enum class State { Handshaking, Open, Failed };

    // The client's side: it completes the handshake only with a server that shows the key of
    // fingerprint kept (none kept: with no server); seenKey() holds the key it showed.
    static std::unique_ptr<Channel> client(const QByteArray &kept);
    static std::unique_ptr<Channel> server(std::shared_ptr<ServerKey> key);
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    // Bytes from the peer, in the order they came.
    void received(const QByteArray &bytes);
    // Goes on with the handshake, then opens the records that have fully arrived into
    // plaintext(), until it holds at least maxPlain bytes. The state after.
    State advance(qsizetype maxPlain);
    State state() const { return m_state; }
    // Bytes received and not yet taken into a record.
    qsizetype pendingBytes() const { return m_in.size() - m_inAt; }
    // The opened plaintext; the caller takes what it consumes from it.
    QByteArray &plaintext() { return m_plain; }
    // Seals plain for the peer (once open); false when the channel has failed.
    bool send(const QByteArray &plain);
    QByteArray takeOutgoing();

    // The fingerprint of the key the server showed (client side; empty before its certificate).
    QByteArray seenKey() const { return m_seen; }
    // The tls-exporter channel binding of the open session (32 bytes); empty before.
    QByteArray channelBinding() const;
    // Why the channel failed, for the log and the tests.
    QString errorText() const { return m_errorText; }

private:
    Channel();
    // Hands the session this channel's buffers.
    void attach();
    void fail(int code);
    static int verifyPeer(void *session);
    static long push(void *self, const void *data, size_t size);
    static long pull(void *self, void *data, size_t size);
    static int pullTimeout(void *self, unsigned ms);

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::shared_ptr<ServerKey> m_key;
    State m_state = State::Handshaking;
    QByteArray m_in;
    qsizetype m_inAt = 0;
    QByteArray m_out;
    QByteArray m_plain;
    QByteArray m_kept;
    QByteArray m_seen;
    QString m_errorText;
};

// SHA-256 of the SubjectPublicKeyInfo of the certificate in der; empty for one that is not one.
QByteArray keyFingerprintOfCertificate(const QByteArray &der);

} // namespace portico::tls
