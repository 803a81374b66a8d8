// The Portico client over TCP, speaking the line protocol of protocol.h inside TLS 1.3 with the
// server whose key this PC keeps. Calls block until the server answers or the time-out passes (a
// broken link, ErrLinkBroken). No password crosses the link: the login is a SCRAM-SHA-256-PLUS
// exchange bound to the TLS link, in which the server proves itself too, and a password set for
// a user goes as its verifier.
#pragma once

#include "portico/client.h"
#include "portico/tlslink.h"

#include <QJsonObject>
#include <QJsonValue>

#include <memory>
#include <optional>

class QTcpSocket;

namespace portico {

class TcpClient : public Client {
public:
    // timeoutMs bounds the connect and every answer.
    explicit TcpClient(int timeoutMs = 5000);
    ~TcpClient() override;

    void connectTo(const QString &host, int port) override;
    void login(const QString &userId, const QString &password, int mode) override;
    int loginState() const override { return m_loginState; }
    void disconnect() override;
    bool isConnected() const override;
    qint32 lastError() const override { return m_error; }
    QString lastErrorText() const override { return m_text; }
    void setServerKey(const QByteArray &fingerprint) override { m_keptKey = fingerprint; }
    QByteArray seenServerKey() const override { return m_seenKey; }

    ServerSettings serverSettings() override;
    void saveServerSettings(const ServerSettings &settings) override;

    std::vector<Node> nodes() override;
    std::vector<Node> nodesHoldingUser(const QString &userId) override;
    Node readNode(int nodeId) override;
    NodeValues readNodeSettings(int nodeId, NodePart part) override;
    void writeNode(const Node &node) override;
    void writeNodeSettings(int nodeId, NodePart part, const NodeValues &values) override;
    void registerNode(const Node &node) override;
    void deleteNode(int nodeId) override;
    void addUserToNode(int nodeId, const QString &userId, bool master) override;
    void removeUserFromNode(int nodeId, const QString &userId) override;
    void setMasterOnNode(int nodeId, const QString &userId, bool master) override;
    SyncResult syncNodeUsers(int nodeId) override;

    std::vector<User> users() override;
    std::vector<User> usersOfNode(int nodeId) override;
    User loadUser(const QString &userId) override;
    void addUser(const User &user) override;
    void modifyUser(const User &user) override;
    void deleteUser(const QString &userId) override;
    void setOwnPassword(const QString &password) override;
    QString fingerprintData(const QString &userId) override;
    void storeFingerprintData(const QString &userId, const QString &data) override;

    std::vector<Group> groups() override;
    std::vector<LogRecord> logs(const QDateTime &from, const QDateTime &to) override;

private:
    // Sends one request and waits for its answer: the whole answer (lastError() and
    // lastErrorText() from it), or an empty object when the link failed.
    QJsonObject exchange(const QString &op, QJsonObject args = {});
    // exchange's "result", or undefined when the call failed (lastError() says why).
    QJsonValue call(const QString &op, QJsonObject args = {});
    void fail(qint32 error, const QString &text);
    // What answered could not prove itself the server: ErrServerUnproven (with more, when given,
    // after the usual text), and the link is closed.
    void unproven(const QString &more = QString());
    // The link failed or fell silent: ErrLinkBroken with text, and the link is closed.
    void broken(const QString &text);
    // The TLS handshake with the server whose key is kept; false, with the error set and the link
    // closed, when it did not complete with that key.
    bool handshake();
    // Sends what the channel has for the server.
    void flush();
    // The user as a request that sets him carries him: the password, when one is set, as a fresh
    // verifier of it.
    std::optional<QJsonObject> userRequest(const User &user);
    // A fresh verifier of password, as a request carries it; nothing, with the error set, when the
    // password is too long or one its characters cannot make.
    std::optional<QJsonObject> verifierOf(const QString &password);

    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<tls::Channel> m_channel;
    QByteArray m_keptKey;
    QByteArray m_seenKey;
    int m_timeout;
    qint32 m_error = 0;
    QString m_text;
    int m_loginState = 0;
    QString m_userId;   // whom the link is logged in as
};

} // namespace portico
