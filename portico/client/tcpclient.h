// The Portico client over TCP, speaking the line protocol of protocol.h. Calls block until the
// server answers or the time-out passes (a broken link, ErrLinkBroken).
#pragma once

#include "portico/client/client.h"

#include <QJsonObject>
#include <QJsonValue>

#include <memory>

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
    QString fingerprintData(const QString &userId) override;
    void storeFingerprintData(const QString &userId, const QString &data) override;

    std::vector<Group> groups() override;
    std::vector<LogRecord> logs(const QDateTime &from, const QDateTime &to) override;

private:
    // Sends one request and waits for its answer; the answer's "result", or undefined when the
    // call failed (lastError() says why).
    QJsonValue call(const QString &op, QJsonObject args = {});
    void fail(qint32 error, const QString &text);

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
    int m_timeout;
    qint32 m_error = 0;
    QString m_text;
    int m_loginState = 0;
};

} // namespace portico
