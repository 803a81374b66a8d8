/*
 * Does the password and key work of a Portico login: SCRAM through GNU SASL, key agreement and
 * sealing through nettle. A password becomes a Verifier (salt, rounds and two derived keys), which
 * can be kept as JSON and later compared with a typed password. ScramClient needs its calls in the
 * order first(), answer(), proves(), and keeps the messages for transcript(). loginKey() mixes a
 * server key, an agreed secret and such a transcript into a key for seal() and open(); setUpKey()
 * makes one without a password. Failures come back as empty values, nullopt or false.
 */
#include "portico/client/secrets.h"

#include <QRandomGenerator>

#include <gsasl.h>
#include <nettle/chacha-poly1305.h>
#include <nettle/curve25519.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>

#include <algorithm>
#include <vector>

namespace portico::secrets {

namespace {

constexpr int NonceBytes = CHACHA_POLY1305_NONCE_SIZE;
constexpr int TagBytes = CHACHA_POLY1305_DIGEST_SIZE;
constexpr qsizetype MinSaltBytes = 8;
constexpr qsizetype MaxSaltBytes = 64;

// These names are shared by the writing and the reading side (toJson() and verifierFrom(), seal()
// and open()); changing one makes verifiers already stored unreadable.
const QString KeySalt = QStringLiteral("salt");
const QString KeyIterations = QStringLiteral("iterations");
const QString KeyStored = QStringLiteral("storedKey");
const QString KeyServer = QStringLiteral("serverKey");
const QString KeyNonce = QStringLiteral("nonce");
const QString KeyBox = QStringLiteral("box");

// Bytes of base 64 from the wire or the state file; nothing for text that is not base 64.
std::optional<QByteArray> fromBase64(const QJsonValue &value)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A value that is no string turns into an empty text, which decodes without error, so the type
    // is tested too. An empty string does pass, as zero bytes: callers must check the length.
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
    // The first "i=" field decides: "r=abc,s=c2FsdA==,i=4096" gives 4096, and "i=many" gives 0.
    for (const QByteArray &field : challenge.split(','))
        if (field.startsWith("i=")) {
            bool ok = false;
            const int rounds = field.mid(2).toInt(&ok);
            return ok ? rounds : 0;
        }
    return 0;
}

} // namespace

// The caller sets the range of rounds. The exact key sizes matter to isPasswordOf(), which
// compares KeyBytes bytes.
bool Verifier::isWellFormed(int minIterations, int maxIterations) const
{
    return salt.size() >= MinSaltBytes && salt.size() <= MaxSaltBytes && iterations >= minIterations &&
           iterations <= maxIterations && storedKey.size() == KeyBytes && serverKey.size() == KeyBytes;
}

Verifier verifierOf(const QString &password, const QByteArray &salt, int iterations)
{
    char salted[GSASL_HASH_MAX_SIZE], client[GSASL_HASH_MAX_SIZE], server[GSASL_HASH_MAX_SIZE],
        stored[GSASL_HASH_MAX_SIZE];
    // Rounds are tested before the cast to unsigned, which would turn -1 into a huge count. The
    // buffers have room for the library's largest hash; only the first KeyBytes of each key are
    // kept.
    if (iterations <= 0 ||
        gsasl_scram_secrets_from_password(GSASL_HASH_SHA256, password.toUtf8().constData(), unsigned(iterations),
                                          salt.constData(), size_t(salt.size()), salted, client, server,
                                          stored) != GSASL_OK)
        return {};
    return {salt, iterations, QByteArray(stored, KeyBytes), QByteArray(server, KeyBytes)};
}

Verifier makeVerifier(const QString &password)
{
    return verifierOf(password, randomBytes(SaltBytes), Iterations);
}

// Skips the slow derivation by starting from its result. Salt and iterations are only copied into
// the verifier and do not affect the keys.
Verifier verifierOfSalted(const QByteArray &saltedPassword, const QByteArray &salt, int iterations)
{
    char client[GSASL_HASH_MAX_SIZE], server[GSASL_HASH_MAX_SIZE], stored[GSASL_HASH_MAX_SIZE];
    if (saltedPassword.size() != KeyBytes ||
        gsasl_scram_secrets_from_salted_password(GSASL_HASH_SHA256, saltedPassword.constData(), client, server,
                                                 stored) != GSASL_OK)
        return {};
    return {salt, iterations, QByteArray(stored, KeyBytes), QByteArray(server, KeyBytes)};
}

bool isPasswordOf(const Verifier &verifier, const QString &password)
{
    const Verifier typed = verifierOf(password, verifier.salt, verifier.iterations);
    // The equal sizes guarantee that the comparison stays within both keys. memeql_sec takes the
    // same time wherever the keys differ, so timing does not tell how much of a key matched.
    return !typed.isEmpty() && typed.storedKey.size() == verifier.storedKey.size() &&
           memeql_sec(typed.storedKey.constData(), verifier.storedKey.constData(), size_t(KeyBytes));
}

QJsonObject toJson(const Verifier &verifier)
{
    return {{KeySalt, base64(verifier.salt)},
            {KeyIterations, verifier.iterations},
            {KeyStored, base64(verifier.storedKey)},
            {KeyServer, base64(verifier.serverKey)}};
}

Verifier verifierFrom(const QJsonObject &json, int minIterations, int maxIterations)
{
    const auto salt = fromBase64(json.value(KeySalt));
    const auto stored = fromBase64(json.value(KeyStored));
    const auto server = fromBase64(json.value(KeyServer));
    if (!salt || !stored || !server)
        return {};
    // Missing or non-numeric rounds read as 0, which a minIterations of 1 or more refuses.
    Verifier verifier{*salt, json.value(KeyIterations).toInt(), *stored, *server};
    return verifier.isWellFormed(minIterations, maxIterations) ? verifier : Verifier{};
}

// One library handle serves the whole process: made at the first call, released at exit, and null
// when the library could not start, which ScramClient's constructor tests.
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
    static const Library library;
    return library.handle;
}

int step(Gsasl_session *session, const QByteArray &input, QByteArray *output)
{
    char *given = nullptr;
    size_t length = 0;
    const int rc = gsasl_step(session, input.constData(), size_t(input.size()), &given, &length);
    // The library allocates its reply, so it is copied before being freed. The output is emptied
    // when there is no reply, leaving no message of an earlier step behind.
    if (output)
        *output = given ? QByteArray(given, qsizetype(length)) : QByteArray();
    gsasl_free(given);
    return rc;
}

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, size_t(key.size()), reinterpret_cast<const uint8_t *>(key.constData()));
    hmac_sha256_update(&ctx, size_t(message.size()), reinterpret_cast<const uint8_t *>(message.constData()));
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t *>(digest.data()));
    return digest;
}

QByteArray randomBytes(int count)
{
    // Rounds up to whole 32-bit words and drops the surplus: 13 bytes take (13 + 3) / 4 = 4 words,
    // 16 bytes, of which the first 13 are returned. The system generator is used because keys,
    // salts and nonces must be unpredictable.
    std::vector<quint32> words(size_t(count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), count);
}

// ---- The client's side of a login ---------------------------------------------------------------

ScramClient::ScramClient(const QString &userId, const QString &password)
{
    // A failed start leaves the session null; the constructor reports nothing, and the failure
    // shows as an empty first().
    if (!sasl() || gsasl_client_start(sasl(), Mechanism, &m_session) != GSASL_OK) {
        m_session = nullptr;
        return;
    }
    gsasl_property_set(m_session, GSASL_AUTHID, userId.toUtf8().constData());
    gsasl_property_set(m_session, GSASL_PASSWORD, password.toUtf8().constData());
}

ScramClient::~ScramClient()
{
    if (m_session)
        gsasl_finish(m_session);
}

QString ScramClient::first()
{
    // Only a reply that expects a further message counts; otherwise the cleared text makes
    // answer() refuse as well.
    if (!m_session || step(m_session, QByteArray(), &m_first) != GSASL_NEEDS_MORE)
        m_first.clear();
    return QString::fromUtf8(m_first);
}

std::optional<QString> ScramClient::answer(const QString &challenge, int minIterations)
{
    m_challenge = challenge.toUtf8();
    const int rounds = roundsOf(m_challenge);
    // The rounds are checked before the step, since the library derives the password with as many
    // rounds as the challenge names: too many would stall the client, and too few are refused
    // before any proof of the password is handed out.
    if (!m_session || m_first.isEmpty() || rounds < minIterations || rounds > MaxIterations ||
        step(m_session, m_challenge, &m_final) != GSASL_NEEDS_MORE)
        return std::nullopt;
    // The library keeps the salted password it derived: the ServerKey follows from it.
    const QByteArray salted = QByteArray::fromHex(gsasl_property_fast(m_session, GSASL_SCRAM_SALTED_PASSWORD));
    // Only the ServerKey is wanted, so the salt may be empty. A salted password that is missing or
    // of the wrong length gives an empty key, and the login ends here.
    m_serverKey = verifierOfSalted(salted, QByteArray(), rounds).serverKey;
    if (m_serverKey.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(m_final);
}

bool ScramClient::proves(const QString &signature)
{
    // Needs the message answer() made. Once the signature has been accepted the result is kept,
    // and the finished session is not stepped again.
    if (!m_proven && m_session && !m_final.isEmpty())
        m_proven = step(m_session, signature.toUtf8(), nullptr) == GSASL_OK;
    return m_proven;
}

QByteArray ScramClient::transcript() const
{
    return transcriptOf(m_first, m_challenge, m_final);
}

// Both sides must join the same bytes in the same order: one differing byte gives another
// loginKey(), and open() then fails.
QByteArray transcriptOf(const QByteArray &first, const QByteArray &challenge, const QByteArray &final)
{
    return first + '\n' + challenge + '\n' + final;
}

// ---- Sealing ------------------------------------------------------------------------------------

KeyPair newKeyPair()
{
    // Any random bytes will do as the secret: nettle sets the bits the curve requires while
    // multiplying.
    KeyPair pair{randomBytes(CURVE25519_SIZE), QByteArray(CURVE25519_SIZE, Qt::Uninitialized)};
    curve25519_mul_g(reinterpret_cast<uint8_t *>(pair.publicKey.data()),
                     reinterpret_cast<const uint8_t *>(pair.secretKey.constData()));
    return pair;
}

QByteArray agree(const QByteArray &ownSecret, const QByteArray &peerPublic)
{
    // nettle reads a fixed number of bytes from each pointer, so a shorter key would be read past
    // its end.
    if (ownSecret.size() != CURVE25519_SIZE || peerPublic.size() != CURVE25519_SIZE)
        return {};
    QByteArray agreed(CURVE25519_SIZE, Qt::Uninitialized);
    curve25519_mul(reinterpret_cast<uint8_t *>(agreed.data()), reinterpret_cast<const uint8_t *>(ownSecret.constData()),
                   reinterpret_cast<const uint8_t *>(peerPublic.constData()));
    // A point of small order gives all zeros, whatever the other side's secret: no secret at all.
    if (std::all_of(agreed.begin(), agreed.end(), [](char byte) { return byte == 0; }))
        return {};
    return agreed;
}

// Both public keys are mixed in, client first, so the two sides must pass them in this order. The
// agreed secret must not be empty: hmac() would still return a key of full length.
QByteArray setUpKey(const QByteArray &agreed, const QByteArray &clientPublic, const QByteArray &serverPublic)
{
    return hmac(agreed, QByteArrayLiteral("portico set-up seal\n") + clientPublic + serverPublic);
}

QByteArray loginKey(const QByteArray &serverKey, const QByteArray &agreed, const QByteArray &transcript)
{
    // The length byte marks where the agreed secret ends and the transcript begins, so no two
    // different pairs give the same input. The label differs from the one in setUpKey(), which
    // keeps the two kinds of key apart.
    return hmac(serverKey, QByteArrayLiteral("portico login seal\n") + char(agreed.size()) + agreed + transcript);
}

QJsonObject seal(const QByteArray &key, const QByteArray &plain, const QByteArray &context)
{
    if (key.size() != CHACHA_POLY1305_KEY_SIZE)
        return {};
    // A fresh nonce for each box: using one twice under the same key would break the cipher. It is
    // not secret and travels beside the box.
    const QByteArray nonce = randomBytes(NonceBytes);
    chacha_poly1305_ctx ctx;
    chacha_poly1305_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    chacha_poly1305_set_nonce(&ctx, reinterpret_cast<const uint8_t *>(nonce.constData()));
    // The context is authenticated but not sent, so open() must be given the same bytes. nettle
    // wants it before the encryption and the digest last.
    chacha_poly1305_update(&ctx, size_t(context.size()), reinterpret_cast<const uint8_t *>(context.constData()));
    // The box is the encrypted text followed by the 16-byte tag: 20 bytes of plain text make a box
    // of 36.
    QByteArray box(plain.size() + TagBytes, Qt::Uninitialized);
    chacha_poly1305_encrypt(&ctx, size_t(plain.size()), reinterpret_cast<uint8_t *>(box.data()),
                            reinterpret_cast<const uint8_t *>(plain.constData()));
    chacha_poly1305_digest(&ctx, TagBytes, reinterpret_cast<uint8_t *>(box.data() + plain.size()));
    return {{KeyNonce, base64(nonce)}, {KeyBox, base64(box)}};
}

std::optional<QByteArray> open(const QByteArray &key, const QJsonObject &sealed, const QByteArray &context)
{
    const auto nonce = fromBase64(sealed.value(KeyNonce));
    const auto box = fromBase64(sealed.value(KeyBox));
    // A box of exactly the tag's size is valid and opens to empty bytes, which differs from
    // nullopt. A shorter one would make the length below negative.
    if (key.size() != CHACHA_POLY1305_KEY_SIZE || !nonce || nonce->size() != NonceBytes || !box ||
        box->size() < TagBytes)
        return std::nullopt;
    const qsizetype length = box->size() - TagBytes;
    chacha_poly1305_ctx ctx;
    chacha_poly1305_set_key(&ctx, reinterpret_cast<const uint8_t *>(key.constData()));
    chacha_poly1305_set_nonce(&ctx, reinterpret_cast<const uint8_t *>(nonce->constData()));
    chacha_poly1305_update(&ctx, size_t(context.size()), reinterpret_cast<const uint8_t *>(context.constData()));
    QByteArray plain(length, Qt::Uninitialized);
    chacha_poly1305_decrypt(&ctx, size_t(length), reinterpret_cast<uint8_t *>(plain.data()),
                            reinterpret_cast<const uint8_t *>(box->constData()));
    uint8_t tag[TagBytes];
    chacha_poly1305_digest(&ctx, TagBytes, tag);
    // The tag covers context and encrypted text, so it is known only after decrypting; until it
    // matches, the plain text must not leave this function.
    if (!memeql_sec(tag, box->constData() + length, TagBytes))
        return std::nullopt;
    return plain;
}

// Ties a sealed value to one operation and one user: sealed for "addUser\n1001", it does not open
// under "modifyUser\n1001".
QByteArray verifierContext(const QString &op, const QString &userId)
{
    return op.toUtf8() + '\n' + userId.toUtf8();
}

} // namespace portico::secrets
