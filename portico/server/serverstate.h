// What the Portico stand-in server knows (its set-up, settings, nodes with their users, server
// users, groups, access logs and the faults it has been told to show) and how it answers one
// request. Kept in one JSON file and written back after every change.
#pragma once

#include "portico/client/client.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <map>

namespace portico::server {

struct NodeRecord {
    Node node;
    std::map<QString, bool> users;   // user number -> master on this node
    NodeValues sensor;
    NodeValues options;
};

// The user's password is never kept as typed: user.password stays empty and passwordHash holds
// its salted derivation (empty for a user without a password).
struct UserRecord {
    User user;
    QString fingerprint;
    QString passwordHash;
};

// One client's link: logged in or not.
struct Session {
    bool loggedIn = false;
};

// The answer to one request, and whether the link is to be dropped instead of answering.
struct Reply {
    QJsonObject answer;
    bool dropLink = false;
};

class ServerState {
public:
    // Reads the state file; a missing file is a server that has never been set up. False with
    // the reason when the file cannot be read. Passwords stored as typed by an older server are
    // turned into hashes on the way; converted() then asks for a save.
    bool load(const QString &path, QString *error);
    bool converted() const { return m_converted; }
    // Writes the state file readable by its owner only (its folder likewise).
    bool save() const;

    Reply handle(Session &session, const QJsonObject &request);

    // Set-up from the command line: the first administrator and a number of connected nodes.
    void setUp(const QString &adminId, const QString &adminPassword, int nodeCount);
    void addLog(const LogRecord &record);

private:
    Reply dispatch(Session &session, const QString &op, const QJsonObject &request);
    NodeRecord *node(int id);
    UserRecord *user(const QString &id);
    QJsonObject toJson() const;

    // Set up once it holds an administrator: until then hello answers ErrNotSetUp and the
    // first-run wizard may work without a login.
    bool isSetUp() const;

    QString m_path;
    bool m_converted = false;
    ServerSettings m_settings;
    std::map<int, NodeRecord> m_nodes;
    std::map<QString, UserRecord> m_users;
    std::vector<Group> m_groups;
    std::vector<LogRecord> m_logs;
    // Operation -> error number it answers with (ErrLinkBroken: the link is dropped).
    std::map<QString, qint32> m_faults;
};

} // namespace portico::server
