// The channel and the login as each side holds them to: only TLS 1.3, a record that does not check
// ends the channel, and the client takes a login only with the server's proof of its verifier
// from a challenge of rounds within its bounds.
#include "portico/client.h"
#include "portico/secrets.h"
#include "portico/tcpclient.h"
#include "portico/tlslink.h"
#include "ptserver/scramserver.h"
#include "ptserver/testing/impostor.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>

using namespace portico;

namespace {

// A TLS peer of GnuTLS's own, over byte buffers, offering only the versions its priorities name:
// a server shows a self-signed certificate of the key in pem, a client takes any certificate.
class PlainTlsPeer {
public:
    PlainTlsPeer(bool server, const char *priorities, const QByteArray &pem)
    {
        gnutls_certificate_allocate_credentials(&m_credentials);
        if (server) {
            const gnutls_datum_t datum{reinterpret_cast<unsigned char *>(const_cast<char *>(pem.constData())),
                                       unsigned(pem.size())};
            const unsigned char serial[] = {7};
            gnutls_x509_privkey_init(&m_key);
            gnutls_x509_privkey_import2(m_key, &datum, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN);
            gnutls_x509_crt_init(&m_certificate);
            gnutls_x509_crt_set_version(m_certificate, 3);
            gnutls_x509_crt_set_serial(m_certificate, serial, sizeof serial);
            gnutls_x509_crt_set_dn(m_certificate, "CN=peer", nullptr);
            gnutls_x509_crt_set_activation_time(m_certificate, 0);
            gnutls_x509_crt_set_expiration_time(m_certificate, GNUTLS_X509_NO_WELL_DEFINED_EXPIRATION);
            gnutls_x509_crt_set_key(m_certificate, m_key);
            gnutls_x509_crt_sign2(m_certificate, m_certificate, m_key, GNUTLS_DIG_SHA256, 0);
            gnutls_certificate_set_x509_key(m_credentials, &m_certificate, 1, m_key);
        }
        gnutls_init(&m_session, (server ? GNUTLS_SERVER : GNUTLS_CLIENT) | GNUTLS_NONBLOCK);
        gnutls_credentials_set(m_session, GNUTLS_CRD_CERTIFICATE, m_credentials);
        EXPECT_EQ(0, gnutls_priority_set_direct(m_session, priorities, nullptr)) << priorities;
        gnutls_transport_set_ptr(m_session, this);
        gnutls_transport_set_push_function(m_session, [](gnutls_transport_ptr_t self, const void *data, size_t size) {
            static_cast<PlainTlsPeer *>(self)->m_out.append(static_cast<const char *>(data), qsizetype(size));
            return ssize_t(size);
        });
        gnutls_transport_set_pull_function(m_session, [](gnutls_transport_ptr_t self, void *data, size_t size) {
            auto *peer = static_cast<PlainTlsPeer *>(self);
            if (peer->m_in.isEmpty()) {
                gnutls_transport_set_errno(peer->m_session, EAGAIN);
                return ssize_t(-1);
            }
            const qsizetype taken = std::min<qsizetype>(peer->m_in.size(), qsizetype(size));
            std::memcpy(data, peer->m_in.constData(), size_t(taken));
            peer->m_in.remove(0, taken);
            return ssize_t(taken);
        });
    }
    ~PlainTlsPeer()
    {
        gnutls_deinit(m_session);
        gnutls_certificate_free_credentials(m_credentials);
        if (m_certificate)
            gnutls_x509_crt_deinit(m_certificate);
        if (m_key)
            gnutls_x509_privkey_deinit(m_key);
    }
    PlainTlsPeer(const PlainTlsPeer &) = delete;
    PlainTlsPeer &operator=(const PlainTlsPeer &) = delete;

    // Goes on with the handshake: 0 once complete, below 0 once failed, GNUTLS_E_AGAIN meanwhile.
    int step()
    {
        if (m_result == GNUTLS_E_AGAIN || m_result == GNUTLS_E_INTERRUPTED)
            m_result = gnutls_handshake(m_session);
        return m_result;
    }
    void received(const QByteArray &bytes) { m_in.append(bytes); }
    QByteArray takeOutgoing() { return std::exchange(m_out, QByteArray()); }

private:
    gnutls_session_t m_session = nullptr;
    gnutls_certificate_credentials_t m_credentials = nullptr;
    gnutls_x509_privkey_t m_key = nullptr;
    gnutls_x509_crt_t m_certificate = nullptr;
    QByteArray m_in, m_out;
    int m_result = GNUTLS_E_AGAIN;
};

// Passes the bytes each side has for the other until neither has any left.
void pump(tls::Channel &channel, PlainTlsPeer &peer)
{
    for (int round = 0; round < 50; ++round) {
        channel.advance(0);
        const QByteArray toPeer = channel.takeOutgoing();
        peer.received(toPeer);
        peer.step();
        const QByteArray toChannel = peer.takeOutgoing();
        channel.received(toChannel);
        if (toPeer.isEmpty() && toChannel.isEmpty())
            break;
    }
    channel.advance(0);
}

void pump(tls::Channel &client, tls::Channel &server)
{
    for (int round = 0; round < 50; ++round) {
        client.advance(1 << 20);
        const QByteArray toServer = client.takeOutgoing();
        server.received(toServer);
        server.advance(1 << 20);
        const QByteArray toClient = server.takeOutgoing();
        client.received(toClient);
        if (toServer.isEmpty() && toClient.isEmpty())
            break;
    }
}

struct VersionCase {
    const char *name;
    const char *priorities;   // what the other side offers
    bool opens;
};
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }

class ChannelVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Whichever side the other is, the channel opens with a peer that speaks TLS 1.3 and with none
// that offers only older versions.
TEST_P(ChannelVersionTest, OnlyTlsOnePointThreeOpensTheChannelOnEitherSide)
{
    const QByteArray pem = tls::ServerKey::makePem();
    const auto key = tls::ServerKey::fromPem(pem, nullptr);
    ASSERT_TRUE(key);
    {
        SCOPED_TRACE("the client's side, with a server that offers it");
        PlainTlsPeer server(true, GetParam().priorities, pem);
        const auto client = tls::Channel::client(key->fingerprint());
        pump(*client, server);
        EXPECT_EQ(GetParam().opens, client->state() == tls::Channel::State::Open) << client->errorText().toStdString();
        EXPECT_EQ(GetParam().opens, server.step() == 0);
    }
    {
        SCOPED_TRACE("the server's side, with a client that offers it");
        PlainTlsPeer client(false, GetParam().priorities, QByteArray());
        const auto server = tls::Channel::server(key);
        pump(*server, client);
        EXPECT_EQ(GetParam().opens, server->state() == tls::Channel::State::Open) << server->errorText().toStdString();
        EXPECT_EQ(GetParam().opens, client.step() == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ChannelVersionTest,
                         ::testing::Values(VersionCase{"Tls13", "NORMAL:-VERS-ALL:+VERS-TLS1.3", true},
                                           VersionCase{"Tls12", "NORMAL:-VERS-ALL:+VERS-TLS1.2", false},
                                           VersionCase{"Tls12AndOlder",
                                                       "NORMAL:-VERS-ALL:+VERS-TLS1.2:+VERS-TLS1.1:+VERS-TLS1.0", false}),
                         [](const auto &info) { return std::string(info.param.name); });

class ChannelRecordTest : public ::testing::TestWithParam<bool> {};

// A record whose check fails (a byte of it changed on the way) ends the channel where it arrives:
// nothing of it is opened, the channel is failed rather than open with the record skipped, and
// nothing that comes after it, sound or not, is taken; nor does that side send again.
TEST_P(ChannelRecordTest, ARecordThatDoesNotCheckEndsTheChannel)
{
    const bool toClient = GetParam();
    const auto key = tls::ServerKey::fromPem(tls::ServerKey::makePem(), nullptr);
    ASSERT_TRUE(key);
    const auto client = tls::Channel::client(key->fingerprint());
    const auto server = tls::Channel::server(key);
    pump(*client, *server);
    ASSERT_EQ(tls::Channel::State::Open, client->state());
    ASSERT_EQ(tls::Channel::State::Open, server->state());
    tls::Channel &sender = toClient ? *server : *client;
    tls::Channel &receiver = toClient ? *client : *server;

    ASSERT_TRUE(sender.send("{\"op\":\"hello\"}\n"));
    QByteArray record = sender.takeOutgoing();
    record[record.size() - 1] = char(record[record.size() - 1] ^ 0x01);   // the record's tag
    receiver.received(record);
    EXPECT_EQ(tls::Channel::State::Failed, receiver.advance(std::numeric_limits<qsizetype>::max()));
    ASSERT_TRUE(sender.send("{\"op\":\"users\"}\n"));
    receiver.received(sender.takeOutgoing());
    EXPECT_EQ(tls::Channel::State::Failed, receiver.advance(std::numeric_limits<qsizetype>::max()));
    EXPECT_TRUE(receiver.plaintext().isEmpty());
    EXPECT_FALSE(receiver.send("x"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelRecordTest, ::testing::Values(true, false),
                         [](const auto &info) { return std::string(info.param ? "ToClient" : "ToServer"); });

// ---- The client's side of the login -------------------------------------------------------------

// The client's first message and the nonce it chose.
struct ClientFirst {
    QString message;
    QString nonce;
};
ClientFirst firstOf(secrets::ScramClient &client)
{
    ClientFirst first{client.first(), QString()};
    for (const QString &field : first.message.split(QLatin1Char(',')))
        if (field.startsWith(QLatin1String("r=")))
            first.nonce = field.mid(2);
    return first;
}

QString challengeOf(const QString &nonce, qint64 rounds)
{
    return QStringLiteral("r=%1server,s=%2,i=%3")
        .arg(nonce, QString::fromLatin1(secrets::randomBytes(secrets::SaltBytes).toBase64()))
        .arg(rounds);
}

// The client answers a challenge of rounds from its own (the floor) to the ceiling, and refuses
// one outside them at once: the ceiling keeps a stranger's challenge from holding it in its hash.
TEST(ScramClientTest, AChallengeIsAnsweredOnlyWithinItsRoundsAndAboveThemRefusedAtOnce)
{
    const QByteArray binding = secrets::randomBytes(32);
    const auto answered = [&](qint64 rounds) {
        secrets::ScramClient client(QStringLiteral("900"), QStringLiteral("1234"), binding);
        const ClientFirst first = firstOf(client);
        EXPECT_FALSE(first.nonce.isEmpty());
        return client.answer(challengeOf(first.nonce, rounds)).has_value();
    };
    EXPECT_TRUE(answered(secrets::Iterations));
    EXPECT_FALSE(answered(secrets::Iterations - 1));
    EXPECT_TRUE(answered(secrets::MaxIterations));
    // Only past these would a missing ceiling make the client hash on for minutes.
    ASSERT_FALSE(answered(secrets::MaxIterations + 1));
    QElapsedTimer timer;
    timer.start();
    for (const qint64 rounds : {qint64(std::numeric_limits<int>::max()), qint64(1) << 31, qint64(1) << 32})
        EXPECT_FALSE(answered(rounds)) << rounds;
    EXPECT_LT(timer.elapsed(), 1000);
}

struct SignatureCase {
    const char *name;
    const char *signature;   // the server-final message; empty: the server's own
};
void PrintTo(const SignatureCase &c, std::ostream *os) { *os << c.name; }

class ScramSignatureTest : public ::testing::TestWithParam<SignatureCase> {};

// Only the server-final message of the server that holds the verifier proves it: one that says
// the exchange failed ("e=..."), a made-up signature or none does not.
TEST_P(ScramSignatureTest, OnlyTheServersOwnSignatureProvesIt)
{
    const QByteArray binding = secrets::randomBytes(32);
    const secrets::Verifier verifier = secrets::makeVerifier(QStringLiteral("1234"));
    server::ScramServer server(verifier, binding);
    secrets::ScramClient client(QStringLiteral("900"), QStringLiteral("1234"), binding);
    const auto challenge = server.challenge(client.first(), QStringLiteral("900"));
    ASSERT_TRUE(challenge);
    const auto final = client.answer(*challenge);
    ASSERT_TRUE(final);
    QString signature;
    ASSERT_TRUE(server.proves(*final, &signature));
    const QString given = *GetParam().signature ? QString::fromLatin1(GetParam().signature) : signature;
    EXPECT_EQ(!*GetParam().signature, client.proves(given)) << given.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, ScramSignatureTest,
    ::testing::Values(SignatureCase{"TheServers", ""}, SignatureCase{"InvalidProof", "e=invalid-proof"},
                      SignatureCase{"OtherError", "e=other-error"},
                      SignatureCase{"MadeUp", "v=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="},
                      SignatureCase{"None", "v="}, SignatureCase{"Nothing", "x"}),
    [](const auto &info) { return std::string(info.param.name); });

struct LoginAnswerCase {
    const char *name;
    Impostor::Script script;
};
void PrintTo(const LoginAnswerCase &c, std::ostream *os) { *os << c.name; }

class ClientLoginTest : public ::testing::TestWithParam<LoginAnswerCase> {};

// A program whose key this PC was made to keep, without the server's verifier behind it: however
// it answers the login (success with a signature it cannot make, or one that says the exchange
// failed, an ended administrator's news, a challenge of too many rounds), the client tells it as
// unproven, closes the link and sends nothing more; it never counts as logged in.
TEST_P(ClientLoginTest, ALoginIsTakenOnlyWithTheServersProof)
{
    Impostor impostor(GetParam().script);
    TcpClient client(3000);
    client.setServerKey(impostor.fingerprint());
    client.connectTo(QStringLiteral("127.0.0.1"), impostor.port());
    ASSERT_EQ(0, client.lastError()) << client.lastErrorText().toStdString();
    QElapsedTimer timer;
    timer.start();
    client.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(0, client.loginState());
    EXPECT_EQ(ErrServerUnproven, client.lastError()) << client.lastErrorText().toStdString();
    EXPECT_FALSE(client.isConnected());
    client.users();
    EXPECT_EQ(ErrLinkDown, client.lastError());
    QStringList asked;
    for (const QJsonObject &request : impostor.requests())
        asked << request.value(QStringLiteral("op")).toString();
    const bool tooManyRounds = GetParam().script.challengeRounds > secrets::MaxIterations;
    EXPECT_EQ(tooManyRounds ? QStringList({QStringLiteral("hello"), QStringLiteral("login")})
                            : QStringList({QStringLiteral("hello"), QStringLiteral("login"), QStringLiteral("loginProof")}),
              asked);
}

Impostor::Script answering(qint32 error, const QString &signature)
{
    Impostor::Script script;
    script.proofAnswer = {{QStringLiteral("error"), double(error)}, {QStringLiteral("text"), QString()}};
    if (!signature.isNull())
        script.proofAnswer.insert(QStringLiteral("signature"), signature);
    return script;
}

Impostor::Script challenging(qint64 rounds)
{
    Impostor::Script script;
    script.challengeRounds = rounds;
    return script;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClientLoginTest,
    ::testing::Values(LoginAnswerCase{"MadeUpSignature", {}},
                      LoginAnswerCase{"FailedExchange", answering(0, QStringLiteral("e=invalid-proof"))},
                      LoginAnswerCase{"NoSignature", answering(0, QString())},
                      LoginAnswerCase{"EndedWithMadeUpSignature",
                                      answering(ErrLoginExpired, QStringLiteral("v=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="))},
                      LoginAnswerCase{"TooManyRounds", challenging(secrets::MaxIterations + 1)}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
