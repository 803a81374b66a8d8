/*
 * Wraps GnuTLS in a channel that touches no socket: its owner hands in received bytes, calls
 * advance(), and takes the outgoing bytes away to write them. ServerKey turns a PEM private key
 * into a self-signed certificate with credentials for the server side, while the client side
 * compares the SHA-256 of the shown public key with the kept one. Input waits in m_in, decrypted
 * data in m_plain and output in m_out; a channel that has failed stays failed. The fingerprint
 * functions turn such a hash into text that people can compare, and back.
 */
#include "portico/tlslink.h"

#include <QStringList>

namespace portico::tls {

// Groups of four capital hex digits: bytes 1a 2b 3c give "1A2B 3C", and the 32 bytes of a SHA-256
// give 16 groups. An empty fingerprint gives empty text.
QString fingerprintText(const QByteArray &fingerprint)
{
    const QString hex = QString::fromLatin1(fingerprint.toHex().toUpper());
    QString text;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += hex.mid(i, 4);
    }
    return text;
}

QString fingerprintLines(const QByteArray &fingerprint, const QString &lineBreak)
{
    const QStringList groups = fingerprintText(fingerprint).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (groups.isEmpty())
        return QString();
    // Rounded up, so an odd group goes to the first line: 16 groups split into 8 and 8, 5 into 3
    // and 2. A single group leaves the second line empty.
    const qsizetype half = (groups.size() + 1) / 2;
    return groups.mid(0, half).join(QLatin1Char(' ')) + lineBreak + groups.mid(half).join(QLatin1Char(' '));
}

// Takes either case and skips spaces and colons, so text from fingerprintText() reads back.
// Another character gives an empty result, and that includes the line break fingerprintLines() may
// put in.
QByteArray fingerprintFrom(const QString &text)
{
    QString hex;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(':'))
            continue;
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return {};
        hex += c;
    }
    // 64 digits are the 32 bytes of a SHA-256; a shorter or longer text is refused whole, not cut
    // or padded.
    if (hex.size() != 64)
        return {};
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace portico::tls

#include <gnutls/abstract.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <cerrno>
#include <cstring>

namespace portico::tls {

namespace {

// TLS 1.3 and nothing older, without resumption: every link makes its own handshake.
constexpr const char *Priorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3";
// The largest record's plaintext.
constexpr size_t RecordBytes = 16384;
// Received bytes already taken into records are dropped from the buffer once this many.
constexpr qsizetype CompactAt = 64 * 1024;

QString errorOf(int code)
{
    return QString::fromUtf8(gnutls_strerror(code));
}

// An empty result means the hash failed. Callers must not take it for a fingerprint, and
// verifyPeer() refuses a peer that has none.
QByteArray sha256(const void *data, size_t size)
{
    QByteArray digest(32, Qt::Uninitialized);
    if (gnutls_hash_fast(GNUTLS_DIG_SHA256, data, size, digest.data()) != 0)
        return {};
    return digest;
}

// Hashes the DER form of the public key alone, not the certificate, so a new certificate made from
// the same key keeps its fingerprint. fromPem() relies on this, as it makes a certificate each
// time.
QByteArray publicKeyFingerprint(gnutls_pubkey_t key)
{
    gnutls_datum_t der{};
    if (gnutls_pubkey_export2(key, GNUTLS_X509_FMT_DER, &der) != 0)
        return {};
    const QByteArray fingerprint = sha256(der.data, der.size);
    gnutls_free(der.data);
    return fingerprint;
}

} // namespace

QByteArray keyFingerprintOfCertificate(const QByteArray &der)
{
    gnutls_x509_crt_t crt = nullptr;
    gnutls_pubkey_t key = nullptr;
    QByteArray fingerprint;
    // The cast is there because gnutls_datum_t holds a non-const pointer; the import only reads
    // the bytes. The datum does not own them, so der must outlive its use.
    const gnutls_datum_t datum{reinterpret_cast<unsigned char *>(const_cast<char *>(der.constData())),
                               unsigned(der.size())};
    // Each step runs only if those before it succeeded. The handles start as null, so the cleanup
    // below releases just what was made, and a failure leaves the fingerprint empty.
    if (gnutls_x509_crt_init(&crt) == 0 && gnutls_x509_crt_import(crt, &datum, GNUTLS_X509_FMT_DER) == 0 &&
        gnutls_pubkey_init(&key) == 0 && gnutls_pubkey_import_x509(key, crt, 0) == 0)
        fingerprint = publicKeyFingerprint(key);
    if (key)
        gnutls_pubkey_deinit(key);
    if (crt)
        gnutls_x509_crt_deinit(crt);
    return fingerprint;
}

// ---- The server's key -----------------------------------------------------------------------------

struct ServerKey::Handles {
    gnutls_x509_privkey_t key = nullptr;
    gnutls_x509_crt_t certificate = nullptr;
    gnutls_certificate_credentials_t credentials = nullptr;
    // Null marks a handle that was never made, so this also cleans up after a fromPem() that
    // stopped halfway.
    ~Handles()
    {
        if (credentials)
            gnutls_certificate_free_credentials(credentials);
        if (certificate)
            gnutls_x509_crt_deinit(certificate);
        if (key)
            gnutls_x509_privkey_deinit(key);
    }
};

ServerKey::ServerKey() : m_handles(std::make_unique<Handles>()) {}
// Defined after Handles because unique_ptr needs the complete type to delete it.
ServerKey::~ServerKey() = default;

// Makes a new P-256 key and returns it as unencrypted PKCS #8 text, which the caller must
// therefore keep secret. Empty when a step fails.
QByteArray ServerKey::makePem()
{
    gnutls_x509_privkey_t key = nullptr;
    gnutls_datum_t pem{};
    QByteArray text;
    if (gnutls_x509_privkey_init(&key) == 0 &&
        gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0) == 0 &&
        gnutls_x509_privkey_export2_pkcs8(key, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN, &pem) == 0)
        text = QByteArray(reinterpret_cast<const char *>(pem.data), qsizetype(pem.size));
    if (pem.data) {
        // This buffer holds the private key in the clear, so it is overwritten before it is freed.
        // The returned text is a separate copy and is not affected.
        std::memset(pem.data, 0, pem.size);
        gnutls_free(pem.data);
    }
    if (key)
        gnutls_x509_privkey_deinit(key);
    return text;
}

// rc carries the first failure down the chain: each step runs only while it is 0, so the error
// text belongs to the step that failed. On failure the half-made object frees its handles and
// nullptr is returned; error may be null.
std::shared_ptr<ServerKey> ServerKey::fromPem(const QByteArray &pem, QString *error)
{
    std::shared_ptr<ServerKey> made(new ServerKey);
    Handles &h = *made->m_handles;
    const gnutls_datum_t datum{reinterpret_cast<unsigned char *>(const_cast<char *>(pem.constData())),
                               unsigned(pem.size())};
    int rc = gnutls_x509_privkey_init(&h.key);
    if (rc == 0)
        rc = gnutls_x509_privkey_import2(h.key, &datum, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN);
    // A certificate of the key's own making: the client trusts the key by its fingerprint, so
    // nothing else in it counts, and it never runs out.
    const unsigned char serial[] = {1};
    if (rc == 0)
        rc = gnutls_x509_crt_init(&h.certificate);
    if (rc == 0)
        rc = gnutls_x509_crt_set_version(h.certificate, 3);
    if (rc == 0)
        rc = gnutls_x509_crt_set_serial(h.certificate, serial, sizeof serial);
    if (rc == 0)
        rc = gnutls_x509_crt_set_dn(h.certificate, "CN=ptserver", nullptr);
    if (rc == 0)
        rc = gnutls_x509_crt_set_activation_time(h.certificate, 0);
    if (rc == 0)
        rc = gnutls_x509_crt_set_expiration_time(h.certificate, GNUTLS_X509_NO_WELL_DEFINED_EXPIRATION);
    if (rc == 0)
        rc = gnutls_x509_crt_set_key(h.certificate, h.key);
    // Signing follows the setters because the signature covers the version, serial, name, times
    // and key. Passing the certificate as its own issuer makes it self-signed.
    if (rc == 0)
        rc = gnutls_x509_crt_sign2(h.certificate, h.certificate, h.key, GNUTLS_DIG_SHA256, 0);
    if (rc == 0)
        rc = gnutls_certificate_allocate_credentials(&h.credentials);
    if (rc == 0)
        rc = gnutls_certificate_set_x509_key(h.credentials, &h.certificate, 1, h.key);
    gnutls_datum_t der{};
    if (rc == 0)
        rc = gnutls_x509_crt_export2(h.certificate, GNUTLS_X509_FMT_DER, &der);
    if (rc != 0) {
        if (error)
            *error = errorOf(rc);
        return nullptr;
    }
    // The client runs the same function on the certificate it is shown, so both sides get the same
    // value for one key.
    made->m_fingerprint = keyFingerprintOfCertificate(QByteArray(reinterpret_cast<const char *>(der.data), qsizetype(der.size)));
    gnutls_free(der.data);
    return made;
}

// ---- One link's session ---------------------------------------------------------------------------

struct Channel::Handles {
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t own = nullptr;   // the client's (it shows no certificate)
    // The session goes first, since it only points to the credentials and they must outlast it.
    ~Handles()
    {
        if (session)
            gnutls_deinit(session);
        if (own)
            gnutls_certificate_free_credentials(own);
    }
};

Channel::Channel() : m_handles(std::make_unique<Handles>()) {}
Channel::~Channel() = default;

// Returns a channel even when the setup fails: it is then Failed with its error text, and
// advance() reports that without touching the session. An empty kept means that no key is known
// yet.
std::unique_ptr<Channel> Channel::client(const QByteArray &kept)
{
    std::unique_ptr<Channel> channel(new Channel);
    channel->m_kept = kept;
    Handles &h = *channel->m_handles;
    int rc = gnutls_init(&h.session, GNUTLS_CLIENT | GNUTLS_NONBLOCK | GNUTLS_NO_TICKETS);
    if (rc == 0)
        rc = gnutls_certificate_allocate_credentials(&h.own);
    if (rc == 0)
        rc = gnutls_credentials_set(h.session, GNUTLS_CRD_CERTIFICATE, h.own);
    // This replaces a check against certificate authorities, which a self-signed certificate would
    // not pass. Without it the handshake would accept whatever certificate is shown.
    if (rc == 0)
        gnutls_session_set_verify_function(h.session, [](gnutls_session_t session) { return verifyPeer(session); });
    if (rc == 0)
        rc = gnutls_priority_set_direct(h.session, Priorities, nullptr);
    if (rc != 0) {
        channel->fail(rc);
        return channel;
    }
    channel->attach();
    return channel;
}

std::unique_ptr<Channel> Channel::server(std::shared_ptr<ServerKey> key)
{
    std::unique_ptr<Channel> channel(new Channel);
    // The session only points to the key's credentials, so the channel holds a share of the key to
    // keep them alive.
    channel->m_key = std::move(key);
    Handles &h = *channel->m_handles;
    int rc = channel->m_key ? gnutls_init(&h.session, GNUTLS_SERVER | GNUTLS_NONBLOCK | GNUTLS_NO_TICKETS)
                            : GNUTLS_E_INSUFFICIENT_CREDENTIALS;
    if (rc == 0)
        rc = gnutls_credentials_set(h.session, GNUTLS_CRD_CERTIFICATE, channel->m_key->m_handles->credentials);
    if (rc == 0)
        rc = gnutls_priority_set_direct(h.session, Priorities, nullptr);
    if (rc != 0) {
        channel->fail(rc);
        return channel;
    }
    // The client is asked for no certificate, which fits the empty credentials that client() sets.
    gnutls_certificate_server_set_request(h.session, GNUTLS_CERT_IGNORE);
    channel->attach();
    return channel;
}

// Must run before the first gnutls_handshake(). The session keeps this as a raw pointer, so the
// channel must stay at one address; client() and server() make it on the heap for that.
void Channel::attach()
{
    gnutls_session_t session = m_handles->session;
    gnutls_session_set_ptr(session, this);
    gnutls_transport_set_ptr(session, this);
    gnutls_transport_set_push_function(
        session, [](gnutls_transport_ptr_t self, const void *data, size_t size) -> ssize_t { return push(self, data, size); });
    gnutls_transport_set_pull_function(
        session, [](gnutls_transport_ptr_t self, void *data, size_t size) -> ssize_t { return pull(self, data, size); });
    gnutls_transport_set_pull_timeout_function(
        session, [](gnutls_transport_ptr_t self, unsigned ms) { return pullTimeout(self, ms); });
}

void Channel::fail(int code)
{
    m_state = State::Failed;
    // The first text is kept, as it names the cause; later failures are often only its
    // consequences.
    if (m_errorText.isEmpty())
        m_errorText = errorOf(code);
}

// GnuTLS calls this during the handshake, and a non-zero result ends it. The first certificate in
// the list is the peer's own, and the others are ignored. m_seen is stored before the comparison,
// so a refused key can still be shown to the user.
int Channel::verifyPeer(void *session)
{
    auto *self = static_cast<Channel *>(gnutls_session_get_ptr(static_cast<gnutls_session_t>(session)));
    unsigned count = 0;
    const gnutls_datum_t *peers = gnutls_certificate_get_peers(static_cast<gnutls_session_t>(session), &count);
    self->m_seen = peers && count > 0
                       ? keyFingerprintOfCertificate(QByteArray(reinterpret_cast<const char *>(peers[0].data),
                                                                qsizetype(peers[0].size)))
                       : QByteArray();
    // With no key kept the handshake goes on, so that the key shown is one the server holds; the
    // link then sends nothing (see client()).
    return !self->m_seen.isEmpty() && (self->m_kept.isEmpty() || self->m_seen == self->m_kept) ? 0 : -1;
}

// Only queues the bytes; they stay in m_out until the owner calls takeOutgoing() and writes them.
long Channel::push(void *self, const void *data, size_t size)
{
    static_cast<Channel *>(self)->m_out.append(static_cast<const char *>(data), qsizetype(size));
    return long(size);
}

long Channel::pull(void *self, void *data, size_t size)
{
    auto *channel = static_cast<Channel *>(self);
    const qsizetype available = channel->m_in.size() - channel->m_inAt;
    if (available <= 0) {
        // EAGAIN tells GnuTLS to come back later. Returning 0 instead would mean that the peer had
        // closed the connection.
        gnutls_transport_set_errno(channel->m_handles->session, EAGAIN);
        return -1;
    }
    // Fewer bytes than asked for are fine: with 5 wanted and 3 here, 3 are given and GnuTLS asks
    // again for the rest.
    const qsizetype taken = std::min<qsizetype>(available, qsizetype(size));
    std::memcpy(data, channel->m_in.constData() + channel->m_inAt, size_t(taken));
    channel->m_inAt += taken;
    return long(taken);
}

// Answers at once and ignores the time given, because waiting is the work of whoever owns the
// socket.
int Channel::pullTimeout(void *self, unsigned)
{
    const auto *channel = static_cast<Channel *>(self);
    return channel->m_in.size() > channel->m_inAt ? 1 : 0;
}

void Channel::received(const QByteArray &bytes)
{
    // Used bytes are dropped when none are left unread or 65536 have been used, which spares
    // moving the rest on each call. With 65536 of 70000 used, the remaining 4464 move to the
    // front, and m_inAt must return to 0 with them.
    if (m_inAt >= CompactAt || m_inAt == m_in.size()) {
        m_in.remove(0, m_inAt);
        m_inAt = 0;
    }
    m_in.append(bytes);
}

// Goes as far as the bytes at hand allow and never waits. maxPlain is tested before each record,
// so it is a threshold and not a strict cap: m_plain can end up to 16383 bytes above it.
Channel::State Channel::advance(qsizetype maxPlain)
{
    gnutls_session_t session = m_handles->session;
    if (m_state == State::Handshaking) {
        const int rc = gnutls_handshake(session);
        if (rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED)
            return m_state;
        if (rc < 0) {
            // A code that is not fatal, such as a warning alert, leaves the state at Handshaking,
            // and the next call resumes there.
            if (gnutls_error_is_fatal(rc))
                fail(rc);
            return m_state;
        }
        // Checked again once the server proved that it holds the key it showed.
        if (!m_key && (m_seen.isEmpty() || (!m_kept.isEmpty() && m_seen != m_kept))) {
            fail(GNUTLS_E_CERTIFICATE_ERROR);
            return m_state;
        }
        m_state = State::Open;
    }
    char buffer[RecordBytes];
    // Warnings in a row that bring no data: a peer that sends only those is given up on, so that
    // no link holds the other side in this loop.
    int warnings = 0;
    while (m_state == State::Open && m_plain.size() < maxPlain) {
        const ssize_t rc = gnutls_record_recv(session, buffer, sizeof buffer);
        if (rc > 0) {
            warnings = 0;
            m_plain.append(buffer, qsizetype(rc));
        } else if (rc == 0) {
            // 0 is the peer's orderly close and has no error code, so the text is set directly.
            // Data already in m_plain stays readable.
            m_errorText = QStringLiteral("the peer closed the channel");
            m_state = State::Failed;
        } else if (rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED) {
            break;
        } else if (gnutls_error_is_fatal(int(rc)) || ++warnings > 16) {
            // Reached by a fatal error or by the 17th warning in a row; data in between starts the
            // count again.
            fail(int(rc));
        } else if (pendingBytes() == 0 && gnutls_record_check_pending(session) == 0) {
            // After a harmless code with nothing left to read, the loop stops until more arrives.
            // With input still pending it goes on, so that input does not sit until the next
            // received().
            break;
        }
    }
    return m_state;
}

// Cuts the text into records: 40000 bytes go as 16384, 16384 and 7232. True means they are
// encrypted into m_out, not that they were sent, so takeOutgoing() has to follow. Empty text makes
// no record and succeeds.
bool Channel::send(const QByteArray &plain)
{
    if (m_state != State::Open)
        return false;
    qsizetype at = 0;
    while (at < plain.size()) {
        const ssize_t rc = gnutls_record_send(m_handles->session, plain.constData() + at,
                                              size_t(std::min<qsizetype>(plain.size() - at, RecordBytes)));
        // The push never refuses, so every record goes out whole.
        if (rc < 0) {
            fail(int(rc));
            return false;
        }
        at += rc;
    }
    return true;
}

QByteArray Channel::takeOutgoing()
{
    // Emptied in the same step as it is handed over, so no byte is written twice.
    return std::exchange(m_out, QByteArray());
}

// The TLS exporter derives these bytes from the session, so both ends of one link get the same
// value and another link gets a different one. Empty before the handshake is done or on failure,
// and login() does not go on without it.
QByteArray Channel::channelBinding() const
{
    if (m_state != State::Open)
        return {};
    gnutls_datum_t binding{};
    if (gnutls_session_channel_binding(m_handles->session, GNUTLS_CB_TLS_EXPORTER, &binding) != 0)
        return {};
    const QByteArray bytes(reinterpret_cast<const char *>(binding.data), qsizetype(binding.size));
    gnutls_free(binding.data);
    return bytes;
}

} // namespace portico::tls
