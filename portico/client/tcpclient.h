// The Portico client over TCP, speaking the line protocol of protocol.h. Calls block until the
// server answers or the time-out passes (a broken link, ErrLinkBroken). No password crosses the
// link: the login is a SCRAM-SHA-256 exchange in which the server proves itself too, and a
// password set for a user goes as its verifier, sealed with a key only the two ends hold.
#pragma once

#include "portico/client/client.h"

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
    // What answered could not prove itself the server: ErrServerUnproven, and the link is closed.
    void unproven();
    // The user as a request that sets him carries him: the password, when one is set, as its
    // verifier sealed with the link's key for op.
    std::optional<QJsonObject> userRequest(const QString &op, const User &user);
    // The verifier of password, sealed with the link's key for op and userId; nothing, with the
    // error set, when the password is too long or the link holds no key.
    std::optional<QJsonObject> sealedVerifier(const QString &op, const QString &userId, const QString &password);

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
    // The secret agreed with the server at hello and the key it gives, which seals a verifier
    // before a login; the key of the proven login, which seals them after it.
    QByteArray m_agreed;
    QByteArray m_setUpKey;
    QByteArray m_loginKey;
    int m_timeout;
    qint32 m_error = 0;
    QString m_text;
    int m_loginState = 0;
    QString m_userId;   // whom the link is logged in as
};

} // namespace portico
