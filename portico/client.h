// The client side of the Portico terminal network: the server holds the users, the terminals
// (nodes) and their access logs, and both programs reach it only through this interface.
// Every call leaves lastError() (0 success) and lastErrorText(); a refusal throws nothing.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <vector>

namespace portico {

// Error numbers the callers test.
inline constexpr qint32 ErrNotSetUp = 0x3001000D;      // the server has not been set up yet
inline constexpr qint32 ErrLinkDown = 0x20010101;      // no link to the server
inline constexpr qint32 ErrLinkBroken = 0x20010104;    // the link broke or the server stopped answering
// What answered at the address could not prove that it is the server: it showed another key than
// the one kept (the text then names both fingerprints after ServerUnprovenText), or does not hold
// the password's verifier. The link was closed and nothing further was sent on it.
inline constexpr qint32 ErrServerUnproven = 0x20010105;
inline const QString ServerUnprovenText = QStringLiteral(
    "연결한 상대가 Portico 서버임을 증명하지 못하였습니다. 서버 주소에서 다른 프로그램이 응답하고 있을 수 "
    "있으므로 연결을 끊었습니다. 서버 주소와 서버 프로그램을 확인 하십시오. ");
// A login whose password the login's preparation (SASLprep) refuses: the server was not asked to
// judge it, and nothing says it is not the server (ErrBadRequest).
inline const QString PasswordUnpreparedText = QStringLiteral(
    "암호에 서버 로그인에 쓸 수 없는 문자가 있어 서버에 로그인할 수 없습니다. 암호 변경에서 다른 암호로 바꾸십시오. ");
// Client side: a server answered, but this PC keeps no key for it; nothing was sent
// (seenServerKey() holds the key it showed).
inline constexpr qint32 ErrServerKeyNotKept = 0x20010106;
// Refusals of the server; callers show the text that comes with them.
inline constexpr qint32 ErrNotLoggedIn = 0x30010001;
inline constexpr qint32 ErrLoginRefused = 0x30010002;
inline constexpr qint32 ErrLoginExpired = 0x30010003;   // the right password, but the expiry date has come
// A login the server did not check, right or wrong: the checks of wrong passwords for that number
// are spent for now (its answer was held back on the link).
inline constexpr qint32 ErrLoginHeld = 0x30010004;
// A request the logged-in user may not make: a log reader asks only for the nodes, the logs and
// his own record.
inline constexpr qint32 ErrNotPermitted = 0x30010005;
inline constexpr qint32 ErrNoSuchUser = 0x30020001;
inline constexpr qint32 ErrUserExists = 0x30020002;
inline constexpr qint32 ErrUserIdLength = 0x30020003;   // a user number not all digits, or of the wrong length
inline constexpr qint32 ErrTooManyFingers = 0x30020004;
// The server keeps at least one administrator who can log in: his deletion, demotion or expiry
// is refused.
inline constexpr qint32 ErrLastAdministrator = 0x30020005;
inline constexpr qint32 ErrNoSuchNode = 0x30030001;
inline constexpr qint32 ErrNodeExists = 0x30030002;
inline constexpr qint32 ErrNodeHasUsers = 0x30030003;
inline constexpr qint32 ErrNodeUnreachable = 0x30030004;
inline constexpr qint32 ErrBadRequest = 0x30040001;
inline constexpr qint32 ErrFieldTooLong = 0x30040002;   // a field past MaxFieldLength, or fingerprint data past its size
// The longest user number, name, password, node name or description the server takes, in characters.
inline constexpr int MaxFieldLength = 64;
// The longest password the client logs in with or sets, in characters as QString counts them (one
// beyond the basic plane counts two): a longer one is refused before anything is sent. The
// programs' login box holds fewer (platform/input/loginpassword.h), and ptserver's set-up holds its
// administrator's password to that box.
inline constexpr int MaxPasswordLength = MaxFieldLength;
inline constexpr qint32 ErrStateNotSaved = 0x30040003;  // the server could not write the change; it is undone

// Node states: 0 connected (out of synchronisation when its extended status is above 1);
// 8 user-count error and 9 time restricted still take user operations; others are unreachable.
struct Node {
    int id = 0;
    QString name;
    QString description;
    int status = 0;
    int statusExt = 0;
    QString ipAddress;
    QString firmware;
    bool master = false;   // in a list of the nodes holding one user: that user is a master there
    // The server sees a node on its network before anyone registers it; registering names it.
    bool registered = true;
};

// Privilege levels: 1 administrator, 2 user, 3 visitor.
struct User {
    QString id;
    QString name;
    int groupId = 0;
    int level = 2;
    // The password to set (addUser, modifyUser; empty keeps the stored one). It never crosses the
    // link: the client sends the server its verifier, and the server never hands one out.
    QString password;
    qint32 card = 0;        // facility code * 16777216 + card number; 0 for none
    int authMode = 1;
    QDate expiry;
    QDateTime registered;
    bool master = false;    // in a list of one node's users: a master of that node
    // A user below level 1 who may log in to read the nodes and the access logs, and nothing else.
    bool logReader = false;
    // The nodes whose access logs a log reader reads, in ascending order: the server keeps the
    // other nodes' logs from him. None for a mark an earlier server kept without nodes.
    std::vector<int> logNodes;
    // A user below level 1 who may log in to register, change and delete the users that are
    // neither administrators nor marked, and keep their fingerprints and their place on the nodes.
    bool userManager = false;
};

struct Group {
    int id = 0;
    QString name;
};

struct LogRecord {
    int nodeId = 0;
    QDateTime time;
    QString userId;
    int funcKey = 0;
};

// Server-wide settings the first-run wizard writes.
struct ServerSettings {
    int fingersPerUser = 2;
    int userIdLength = 0;    // 0: any length
    int level11 = 0;         // 1:1 security level
    int level1N = 0;         // 1:N security level
    int encryption = 0;
    int extra1 = 0, extra2 = 1, extra3 = 0;
    QString extraText;
};

// A node's settings by part: the sensor settings and the node options, each value by name.
enum class NodePart { Basic = 2, Sensor = 3, Options = 4 };
using NodeValues = QMap<QString, int>;

// The names of a node's settings and the values a node has until they are written.
namespace option {
inline const QString WarningBeep = QStringLiteral("warningBeep");         // 0 off, 1 on
inline const QString VoiceGuide = QStringLiteral("voiceGuide");           // 0 off, 1 on
inline const QString LogSaving = QStringLiteral("logSaving");             // 0 off, 1 on
inline const QString RfCard = QStringLiteral("rfCard");                   // 0 off, 1 on
inline const QString FunctionKeys = QStringLiteral("functionKeys");       // 1 on, 2 off
inline const QString DoorOpenTime = QStringLiteral("doorOpenTime");       // seconds
inline const QString DoorOpenWarning = QStringLiteral("doorOpenWarning"); // seconds
inline const QString CommTimeLimit = QStringLiteral("commTimeLimit");     // seconds
inline const QString AuthMode = QStringLiteral("authMode");               // 2 terminal, 3 server
inline const QString Language = QStringLiteral("language");               // 1 Korean
inline const QString Encryption = QStringLiteral("encryption");           // 1 DES
inline const QString Extra1 = QStringLiteral("extra1");
inline const QString Extra2 = QStringLiteral("extra2");
} // namespace option
namespace sensor {
inline const QString Brightness = QStringLiteral("brightness");
inline const QString Contrast = QStringLiteral("contrast");
inline const QString Gain = QStringLiteral("gain");
inline const QString Level11 = QStringLiteral("level11");
inline const QString Level1N = QStringLiteral("level1N");
inline const QString FingerTimeout = QStringLiteral("fingerTimeout");     // seconds
inline const QString ResidualCheck = QStringLiteral("residualCheck");     // 0 off, 1 on
} // namespace sensor
NodeValues defaultNodeOptions();
NodeValues defaultSensorSettings();

struct SyncResult {
    int synced = 0;
    int failed = 0;
};

class Client {
public:
    virtual ~Client() = default;

    // Connection and login. lastError() after connectTo is 0 when connected, ErrNotSetUp for a
    // server never set up (connected all the same, for the first-run wizard), ErrLinkDown or
    // ErrLinkBroken when the link failed, ErrServerUnproven or ErrServerKeyNotKept when the server's
    // key is not the one kept (nothing is sent then). loginState() is 1 once logged in, which takes a server
    // that proves it holds the password's verifier: one that cannot ends the login with
    // ErrServerUnproven (also a right password whose expiry date has come, ErrLoginExpired, is
    // told only by a server that proves it).
    virtual void connectTo(const QString &host, int port) = 0;
    virtual void login(const QString &userId, const QString &password, int mode) = 0;
    virtual int loginState() const = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    virtual qint32 lastError() const = 0;
    virtual QString lastErrorText() const = 0;
    // The server's key this PC keeps, as the SHA-256 fingerprint of its public key (32 bytes);
    // empty: none kept, and a connect then sends nothing after the TLS handshake.
    virtual void setServerKey(const QByteArray &fingerprint) { (void)fingerprint; }
    // The fingerprint of the key the other side showed at the last connect; empty when no TLS
    // handshake reached that far.
    virtual QByteArray seenServerKey() const { return {}; }

    virtual ServerSettings serverSettings() = 0;
    virtual void saveServerSettings(const ServerSettings &settings) = 0;

    // Nodes: all the server knows, those holding one user, one node with its status.
    virtual std::vector<Node> nodes() = 0;
    virtual std::vector<Node> nodesHoldingUser(const QString &userId) = 0;
    virtual Node readNode(int nodeId) = 0;
    virtual NodeValues readNodeSettings(int nodeId, NodePart part) = 0;
    virtual void writeNode(const Node &node) = 0;   // name and description
    virtual void writeNodeSettings(int nodeId, NodePart part, const NodeValues &values) = 0;
    // Names a node that is not registered yet (one the server lists unregistered, or a new id)
    // and marks it registered; refused with ErrNodeExists for a node already registered.
    virtual void registerNode(const Node &node) = 0;
    virtual void deleteNode(int nodeId) = 0;        // refused while the node holds users
    virtual void addUserToNode(int nodeId, const QString &userId, bool master) = 0;
    virtual void removeUserFromNode(int nodeId, const QString &userId) = 0;
    virtual void setMasterOnNode(int nodeId, const QString &userId, bool master) = 0;
    // Clears the node's users and sends them again from the server's records.
    virtual SyncResult syncNodeUsers(int nodeId) = 0;

    // Users: all, those of one node, one by number.
    virtual std::vector<User> users() = 0;
    virtual std::vector<User> usersOfNode(int nodeId) = 0;
    virtual User loadUser(const QString &userId) = 0;
    virtual void addUser(const User &user) = 0;
    virtual void modifyUser(const User &user) = 0;
    virtual void deleteUser(const QString &userId) = 0;   // also from every node
    // The logged-in user's own new password, his login's record alone: any login may set it, and
    // the server refuses the default PIN as it does for every login. The link stays logged in.
    virtual void setOwnPassword(const QString &password) = 0;
    // Fingerprint data: the finger templates as text, separated by ';'; refused with
    // ErrTooManyFingers when it holds more fingers than the server's fingers per user.
    virtual QString fingerprintData(const QString &userId) = 0;
    virtual void storeFingerprintData(const QString &userId, const QString &data) = 0;

    virtual std::vector<Group> groups() = 0;

    // Access logs of a period, both ends included, in time order.
    virtual std::vector<LogRecord> logs(const QDateTime &from, const QDateTime &to) = 0;
};

} // namespace portico
