/*
 * Derives, stores and checks SCRAM-SHA-256 verifiers and runs the client's side of a login through
 * GNU SASL. A verifier comes about in one of two ways: verifierOf lets the library prepare the
 * password, while saltedUnprepared and verifierOfSalted work from its bytes as typed; the
 * unprepared flag records which, and the check must follow it. Failures come back as empty values,
 * so callers test for emptiness. ScramClient steps one session through first, answer and proves in
 * that order, each refusing when the step before it failed.
 */
#include "portico/secrets.h"

#include <QRandomGenerator>

#include <gnutls/crypto.h>
#include <gsasl.h>

#include <algorithm>
#include <vector>

namespace portico::secrets {

namespace {

constexpr qsizetype MinSaltBytes = 8;
constexpr qsizetype MaxSaltBytes = 64;

const QString KeySalt = QStringLiteral("salt");
const QString KeyIterations = QStringLiteral("iterations");
const QString KeyStored = QStringLiteral("storedKey");
const QString KeyServer = QStringLiteral("serverKey");
const QString KeyUnprepared = QStringLiteral("unprepared");

// Whether a and b hold the same bytes, in a time that does not tell where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Equal bytes XOR to 0 and OR keeps any bit once set, so a single differing pair leaves this
    // nonzero to the end. Leaving the loop early would show by its time where the first difference
    // lies.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Bytes of base 64 from the wire or the state file; nothing for text that is not base 64.
std::optional<QByteArray> fromBase64(const QJsonValue &value)
{
    // Without the abort option the decoder would skip characters that are not base 64 and return
    // the rest as if it were whole.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A value that is not a string turns into empty text, which decodes without error, so its type
    // is checked as well. A true empty string passes here and is left to isWellFormed.
    if (!value.isString() || !decoded)
        return std::nullopt;
    return decoded.decoded;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The rounds a server-first challenge names ("i=..."); 0 when it names none that can be read.
int roundsOf(const QByteArray &challenge)
{
    // For "r=abc,s=AAAA,i=20000" this gives 20000.
    for (const QByteArray &field : challenge.split(','))
        if (field.startsWith("i=")) {
            bool ok = false;
            const int rounds = field.mid(2).toInt(&ok);
            return ok ? rounds : 0;
        }
    return 0;
}

} // namespace

bool Verifier::isWellFormed(int minIterations, int maxIterations) const
{
    // Both ends of each range count: by default 20000 and 100000 rounds pass and 19999 do not. The
    // keys must be exactly 32 bytes, so an empty Verifier fails.
    return salt.size() >= MinSaltBytes && salt.size() <= MaxSaltBytes && iterations >= minIterations &&
           iterations <= maxIterations && storedKey.size() == KeyBytes && serverKey.size() == KeyBytes;
}

Verifier verifierOf(const QString &password, const QByteArray &salt, int iterations)
{
    char salted[GSASL_HASH_MAX_SIZE], client[GSASL_HASH_MAX_SIZE], server[GSASL_HASH_MAX_SIZE],
        stored[GSASL_HASH_MAX_SIZE];
    // The rounds are checked before the cast, which would turn -1 into over four billion rounds.
    if (iterations <= 0 ||
        gsasl_scram_secrets_from_password(GSASL_HASH_SHA256, password.toUtf8().constData(), unsigned(iterations),
                                          salt.constData(), size_t(salt.size()), salted, client, server,
                                          stored) != GSASL_OK)
        return {};
    // The buffers have room for the library's largest hash; SHA-256 fills only the first 32 bytes.
    // The salted password and client key are left out, since either would be enough to log in.
    return {salt, iterations, QByteArray(stored, KeyBytes), QByteArray(server, KeyBytes)};
}

Verifier makeVerifier(const QString &password)
{
    return verifierOf(password, randomBytes(SaltBytes), Iterations);
}

Verifier verifierOfSalted(const QByteArray &saltedPassword, const QByteArray &salt, int iterations)
{
    char client[GSASL_HASH_MAX_SIZE], server[GSASL_HASH_MAX_SIZE], stored[GSASL_HASH_MAX_SIZE];
    // The library reads a full hash length from the pointer, so the size is checked first; this
    // also catches the empty result of a failed saltedUnprepared. The salt and rounds are only
    // recorded and must be those the salted password was made with.
    if (saltedPassword.size() != KeyBytes ||
        gsasl_scram_secrets_from_salted_password(GSASL_HASH_SHA256, saltedPassword.constData(), client, server,
                                                 stored) != GSASL_OK)
        return {};
    return {salt, iterations, QByteArray(stored, KeyBytes), QByteArray(server, KeyBytes), true};
}

QByteArray saltedUnprepared(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray bytes = password.toUtf8();
    // The datum only points into bytes, which therefore has to be a named variable that outlives
    // the derivation.
    const gnutls_datum_t key{reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData())), unsigned(bytes.size())};
    const gnutls_datum_t saltDatum{reinterpret_cast<unsigned char *>(const_cast<char *>(salt.constData())),
                                   unsigned(salt.size())};
    QByteArray salted(KeyBytes, Qt::Uninitialized);
    if (iterations <= 0 || gnutls_pbkdf2(GNUTLS_MAC_SHA256, &key, &saltDatum, unsigned(iterations), salted.data(),
                                         size_t(salted.size())) != 0)
        return {};
    return salted;
}

bool isPasswordOf(const Verifier &verifier, const QString &password)
{
    const Verifier typed = verifier.unprepared
                               ? verifierOfSalted(saltedUnprepared(password, verifier.salt, verifier.iterations),
                                                  verifier.salt, verifier.iterations)
                               : verifierOf(password, verifier.salt, verifier.iterations);
    // An empty verifier has 0 rounds, so the derivation fails and typed is empty too; without the
    // first test two empty keys would compare equal and any password would match.
    return !typed.isEmpty() && sameBytes(typed.storedKey, verifier.storedKey);
}

QJsonObject toJson(const Verifier &verifier)
{
    QJsonObject json{{KeySalt, base64(verifier.salt)},
                     {KeyIterations, verifier.iterations},
                     {KeyStored, base64(verifier.storedKey)},
                     {KeyServer, base64(verifier.serverKey)}};
    if (verifier.unprepared)
        json.insert(KeyUnprepared, true);
    return json;
}

Verifier verifierFrom(const QJsonObject &json, int minIterations, int maxIterations)
{
    const auto salt = fromBase64(json.value(KeySalt));
    const auto stored = fromBase64(json.value(KeyStored));
    const auto server = fromBase64(json.value(KeyServer));
    if (!salt || !stored || !server)
        return {};
    Verifier verifier{*salt, json.value(KeyIterations).toInt(), *stored, *server,
                      json.value(KeyUnprepared).toBool()};
    // Anything malformed becomes the empty Verifier, so callers need only isEmpty. Missing rounds
    // read as 0 and fail the default bounds.
    return verifier.isWellFormed(minIterations, maxIterations) ? verifier : Verifier{};
}

Gsasl *sasl()
{
    struct Library {
        Gsasl *handle = nullptr;
        Library()
        {
            if (gsasl_init(&handle) != GSASL_OK)
                handle = nullptr;
        }
        ~Library()
        {
            if (handle)
                gsasl_done(handle);
        }
    };
    // Started on the first call, once even with several threads, and ended at process exit. A
    // failed start is not tried again: later calls return null as well.
    static const Library library;
    return library.handle;
}

int step(Gsasl_session *session, const QByteArray &input, QByteArray *output)
{
    char *given = nullptr;
    size_t length = 0;
    const int rc = gsasl_step(session, input.constData(), size_t(input.size()), &given, &length);
    // Copied before the library's buffer is freed; a step that gives nothing empties output rather
    // than leaving its old content.
    if (output)
        *output = given ? QByteArray(given, qsizetype(length)) : QByteArray();
    gsasl_free(given);
    return rc;
}

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    QByteArray digest(KeyBytes, Qt::Uninitialized);
    if (gnutls_hmac_fast(GNUTLS_MAC_SHA256, key.constData(), size_t(key.size()), message.constData(),
                         size_t(message.size()), digest.data()) != 0)
        return {};
    return digest;
}

QByteArray randomBytes(int count)
{
    // Rounds up to whole 4-byte words: 10 bytes take 3 words, of which the last 2 bytes go unused.
    std::vector<quint32> words(size_t(count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), count);
}

// ---- The client's side of a login ---------------------------------------------------------------

ScramClient::ScramClient(const QString &userId, const QString &password, const QByteArray &channelBinding)
    : m_password(password)
{
    if (channelBinding.isEmpty() || !sasl() || gsasl_client_start(sasl(), Mechanism, &m_session) != GSASL_OK) {
        // A null session marks the login as unusable, and the other methods test for it. An empty
        // binding ends here because the mechanism cannot run without one.
        m_session = nullptr;
        return;
    }
    gsasl_property_set(m_session, GSASL_AUTHID, userId.toUtf8().constData());
    gsasl_property_set(m_session, GSASL_PASSWORD, password.toUtf8().constData());
    // The property takes base 64 text; the raw binding may hold zero bytes, which would cut a C
    // string short.
    gsasl_property_set(m_session, GSASL_CB_TLS_EXPORTER, channelBinding.toBase64().constData());
}

ScramClient::~ScramClient()
{
    if (m_session)
        gsasl_finish(m_session);
}

QString ScramClient::first()
{
    // The client speaks first, hence the empty input. The header test makes sure that the message
    // names the tls-exporter binding, and clearing m_first keeps answer from going on after a
    // failure.
    if (!m_session || step(m_session, QByteArray(), &m_first) != GSASL_NEEDS_MORE || !m_first.startsWith(BindingHeader))
        m_first.clear();
    return QString::fromUtf8(m_first);
}

std::optional<QString> ScramClient::answer(const QString &challenge, bool unprepared, int minIterations)
{
    const QByteArray text = challenge.toUtf8();
    const int rounds = roundsOf(text);
    // The rounds are judged before the library sees the challenge, as its step would already do
    // the hashing they ask for. A filled m_final means that this login has been answered.
    if (!m_session || m_first.isEmpty() || !m_final.isEmpty() || rounds < minIterations || rounds > MaxIterations)
        return std::nullopt;
    if (unprepared) {
        QByteArray salt;
        for (const QByteArray &field : text.split(','))
            if (field.startsWith("s="))
                salt = QByteArray::fromBase64(field.mid(2));
        const QByteArray salted = saltedUnprepared(m_password, salt, rounds);
        if (salt.isEmpty() || salted.isEmpty())
            return std::nullopt;
        // Set before the step, in the hex form the property takes, so that the library uses it
        // instead of deriving one from the prepared password.
        gsasl_property_set(m_session, GSASL_SCRAM_SALTED_PASSWORD, salted.toHex().constData());
    }
    // Success here is GSASL_NEEDS_MORE, since the server's signature is still to come.
    if (step(m_session, text, &m_final) != GSASL_NEEDS_MORE) {
        m_final.clear();
        return std::nullopt;
    }
    return QString::fromUtf8(m_final);
}

bool ScramClient::proves(const QString &signature)
{
    // The result is kept because a finished exchange cannot be stepped again.
    if (!m_proven && m_session && !m_final.isEmpty())
        m_proven = step(m_session, signature.toUtf8(), nullptr) == GSASL_OK;
    return m_proven;
}

} // namespace portico::secrets
