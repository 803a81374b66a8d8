/*
 * Runs one SCRAM exchange through a GNU SASL session primed with the user's verifier and the
 * link's channel binding. The constructor prepares the session, challenge takes the client's first
 * message, and proves then takes its final one. Each step is taken at most once, so a new login
 * needs a new object.
 */
#include "ptserver/scramserver.h"

#include <gsasl.h>

namespace portico::server {

namespace {

void setBase64(Gsasl_session *session, Gsasl_property property, const QByteArray &bytes)
{
    gsasl_property_set(session, property, bytes.toBase64().constData());
}

} // namespace

ScramServer::ScramServer(const secrets::Verifier &verifier, const QByteArray &channelBinding) : m_verifier(verifier)
{
    // A null session marks an exchange that could not start; challenge and proves both test for it
    // and refuse, so the constructor reports no error itself.
    if (channelBinding.isEmpty() || !secrets::sasl() || gsasl_server_start(secrets::sasl(), secrets::Mechanism, &m_session) != GSASL_OK) {
        m_session = nullptr;
        return;
    }
    // The library asks for nothing further: what it would ask the application for is here.
    gsasl_property_set(m_session, GSASL_SCRAM_ITER, QByteArray::number(verifier.iterations).constData());
    setBase64(m_session, GSASL_SCRAM_SALT, verifier.salt);
    setBase64(m_session, GSASL_SCRAM_STOREDKEY, verifier.storedKey);
    setBase64(m_session, GSASL_SCRAM_SERVERKEY, verifier.serverKey);
    setBase64(m_session, GSASL_CB_TLS_EXPORTER, channelBinding);
}

ScramServer::~ScramServer()
{
    if (m_session)
        gsasl_finish(m_session);
}

std::optional<QString> ScramServer::challenge(const QString &first, const QString &userId)
{
    const QByteArray message = first.toUtf8();
    // A client that does not bind its login to the link is refused, whatever else it offers.
    if (!m_session || !m_challenge.isEmpty() || !message.startsWith(secrets::BindingHeader))
        return std::nullopt;
    const int rc = secrets::step(m_session, message, &m_challenge);
    // The name is known once the step has parsed the message. It must equal userId, because the
    // caller picked the verifier by that number.
    const char *named = gsasl_property_fast(m_session, GSASL_AUTHID);
    if (rc != GSASL_NEEDS_MORE || !named || QString::fromUtf8(named) != userId)
        return std::nullopt;
    return QString::fromUtf8(m_challenge);
}

bool ScramServer::proves(const QString &final, QString *signature)
{
    if (!m_session || m_challenge.isEmpty() || m_answered)
        return false;
    // Set before the step, so a wrong proof uses up the exchange as well.
    m_answered = true;
    QByteArray output;
    const int rc = secrets::step(m_session, final.toUtf8(), &output);
    if (signature)
        *signature = QString::fromUtf8(output);
    return rc == GSASL_OK;
}

} // namespace portico::server
