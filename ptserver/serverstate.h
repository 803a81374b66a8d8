// What the Portico stand-in server knows (its set-up, settings, nodes with their users, server
// users, groups, access logs and the faults it has been told to show) and how it answers one
// request. Kept in one JSON file and written back after every change.
#pragma once

#include "portico/client.h"
#include "portico/operations.h"
#include "portico/secrets.h"
#include "ptserver/loginguard.h"
#include "ptserver/serverkey.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace portico::server {

struct NodeRecord {
    Node node;
    std::map<QString, bool> users;   // user number -> master on this node
    NodeValues sensor;
    NodeValues options;
};

// The user's password is never kept: user.password stays empty and verifier holds its SCRAM
// verifier (empty for a user without a password).
struct UserRecord {
    User user;
    QString fingerprint;
    secrets::Verifier verifier;
};

class ScramServer;

// One client's link: where it comes from, logged in or not, and as whom.
struct Session {
    QString address;   // the peer's address as the server counts it (see addressKey)
    bool loggedIn = false;
    QString userId;
    // The first administrator, added by this link to a server not set up before: a set-up whose
    // later steps fail may take him back (log in, store his fingerprint, delete him), but only
    // before the link asks anything else.
    QString setUpAdministrator;
    // The tls-exporter channel binding of the link's TLS session, which a login must be bound to.
    QByteArray channelBinding;
    // A login whose challenge went out and whose proof has not come yet.
    std::shared_ptr<ScramServer> pendingLogin;
    QString pendingUserId;
};

// The answer to one request, whether the link is to be dropped instead of answering, and how
// long to hold the answer back (milliseconds; a login the server did not check).
struct Reply {
    QJsonObject answer;
    bool dropLink = false;
    qint64 delayMs = 0;
};

// The longest user number, in digits: the longest employee number the settings offer.
inline constexpr int MaxUserIdDigits = 15;
// The largest fingerprint template, in bytes: the largest the capture makes.
inline constexpr int MaxTemplateBytes = 10001;
// The largest value of a node setting: its field on the terminal holds four digits.
inline constexpr int MaxNodeValue = 9999;

// Writes bytes as the file name of the state folder (checked already), readable by its owner
// only, through the folder's descriptor. A failed write leaves the old file as it was; false with
// the reason.
bool writeStateFile(const platform::files::CheckedFolder &folder, const QString &name, const QByteArray &bytes,
                    QString *error);

class ServerState {
public:
    // Reads the state file (StateFileName) of folder, where every later save goes; a missing file
    // is a server that has never been set up. The file is opened in the folder without following
    // a link, and only a regular file of this user's is read. False with the reason when the file
    // is refused or cannot be read. Passwords an earlier server kept (as typed, or as a PBKDF2
    // hash) become verifiers on the way; converted() then asks for a save.
    bool load(StateFolder folder, QString *error);
    // The same for the state file at path, its folder opened as openStateFolder(path) opens it,
    // made when missing (for tests, which name the file).
    bool load(const QString &path, QString *error);
    bool converted() const { return m_converted; }
    // Writes the state file readable by its owner only (its folder likewise). A failed write
    // leaves the old file as it was; false with the reason.
    bool save(QString *error);

    // Answers one request. A change is written to the state file before the answer; when that
    // fails the change is undone and refused with ErrStateNotSaved.
    Reply handle(Session &session, const QJsonObject &request);

    // How long the answer to a login the server did not check is held back on its link.
    void setLoginDelay(qint64 ms) { m_loginDelayMs = ms; }
    // The steady clock (milliseconds) the login budgets run on; tests pass their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Set up once it holds an administrator: until then hello answers ErrNotSetUp and the
    // first-run wizard may work without a login.
    bool isSetUp() const;

    // Empty when id may become a user number (digits only, as many as the settings ask, at most
    // MaxUserIdDigits), else the reason in Korean.
    QString userIdFault(const QString &id) const;

    // Set-up from the command line: the first administrator and a number of connected nodes.
    // Empty when done, else the reason in Korean, nothing changed (an administrator needs a
    // password, not the default PIN, whose verifier is made and checked to open it).
    QString setUp(const QString &adminId, const QString &adminPassword, int nodeCount);
    void addLog(const LogRecord &record);

private:
    // The answer of each operation, found with its rights (serverstate.cpp).
    struct Ops;
    // Reads the user request is about where op's entry says, once, checks op's reach with him and
    // hands him to op's handler as its target.
    Reply dispatch(Session &session, const ops::Operation &op, const QJsonObject &request);
    // The refusal of op for the link, by the rights its user holds now and the user the request
    // names (named, read where op's entry says); nothing when it may go on.
    std::optional<Reply> refusal(Session &session, const ops::Operation &op, const ops::Named &named);
    Reply hello(Session &session);
    // The first half of a login of the number id, with the client's first message.
    Reply login(Session &session, const QString &id, const QString &first);
    // The second half, with the client's final message.
    Reply loginProof(Session &session, const QString &final);
    // The verifier a login of id is checked against: his own when he may log in with one, else a
    // stand-in from the server's secret that looks the same and never matches (a user who gives no
    // login is never checked against his own: his terminals' PIN is nobody's to try here).
    secrets::Verifier loginVerifier(const QString &id) const;
    // The verifier a request sets for its user: none asked (nothing), refused (the reason in
    // refusal), or the one it carries.
    std::optional<secrets::Verifier> verifierIn(const QJsonObject &user, QString *refusal) const;
    // Whether user, kept with given (his new verifier; none keeps before's), would log in with the
    // default PIN: no server login takes it.
    bool logsInWithDefaultPin(const User &user, const std::optional<secrets::Verifier> &given,
                              const UserRecord *before) const;
    NodeRecord *node(int id);
    UserRecord *user(const QString &id);
    // The rights id holds today (none for a number the server does not know).
    ops::Rights rightsOf(const QString &id) const;
    // Whether the login of session may read the access logs of the node, by its reach of the logs.
    bool readsLogsOf(const Session &session, int nodeId) const;
    // Whether the user is the master of any node.
    bool mastersANode(const QString &id) const;
    // Whether the user is the only valid administrator, so that no change may end his rights.
    bool isLastAdministrator(const QString &id) const;
    QJsonObject toJson() const;
    QByteArray serialized() const;
    // Replaces everything the state file holds with what bytes hold; false with the reason.
    bool read(const QByteArray &bytes, QString *error);
    bool write(const QByteArray &bytes, QString *error);

    // Where the state file is kept; none for a state that is not saved (tests).
    StateFolder m_folder;
    bool m_converted = false;
    // The secret the stand-in verifiers of numbers that do not log in are made from.
    QByteArray m_loginSecret;
    ServerSettings m_settings;
    std::map<int, NodeRecord> m_nodes;
    std::map<QString, UserRecord> m_users;
    std::vector<Group> m_groups;
    std::vector<LogRecord> m_logs;
    // Operation -> error number it answers with (ErrLinkBroken: the link is dropped).
    std::map<QString, qint32> m_faults;
    // What the state file holds now: a change is written only when it differs, and is undone
    // from it when the write fails.
    QByteArray m_saved;

    // Which logins are checked: failed checks per number and for all numbers are bounded, with
    // room kept for addresses that are not guessing.
    LoginGuard m_guard;
    std::function<qint64()> m_clock;
    qint64 m_loginDelayMs = 1000;
};

} // namespace portico::server
