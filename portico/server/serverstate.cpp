#include "portico/server/serverstate.h"

#include "portico/client/protocol.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace portico::server {

using namespace portico::protocol;

namespace {

Reply ok(const QJsonValue &result = QJsonValue())
{
    QJsonObject answer{{QStringLiteral("error"), 0}, {QStringLiteral("text"), QString()}};
    if (!result.isNull() && !result.isUndefined())
        answer.insert(QStringLiteral("result"), result);
    return {answer, false};
}

Reply refuse(qint32 error, const QString &text)
{
    return {{{QStringLiteral("error"), double(error)}, {QStringLiteral("text"), text}}, false};
}

// Connected nodes and those with a user-count error or a time restriction take user operations.
bool reachable(const Node &node)
{
    return node.status == 0 || node.status == 8 || node.status == 9;
}

bool hasAdministrator(const std::map<QString, UserRecord> &users)
{
    return std::any_of(users.begin(), users.end(), [](const auto &u) { return u.second.user.level == 1; });
}

// Passwords are kept as "pbkdf2-sha256$ROUNDS$SALT$KEY" (salt and key in base 64), a fresh
// random salt per password.
const QString PasswordScheme = QStringLiteral("pbkdf2-sha256");
constexpr int PasswordRounds = 20000;
constexpr int PasswordKeyBytes = 32;

QByteArray derivePasswordKey(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              PasswordKeyBytes);
}

QString hashPassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringList{PasswordScheme, QString::number(PasswordRounds), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derivePasswordKey(password, salt, PasswordRounds).toBase64())}
        .join(QLatin1Char('$'));
}

// Whether typed is the password of the stored hash; a user without a password takes only an
// empty one. Every byte of the key is compared, whatever the first difference.
bool passwordMatches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool roundsOk = false;
    const int rounds = parts.value(1).toInt(&roundsOk);
    if (parts.size() != 4 || parts[0] != PasswordScheme || !roundsOk || rounds <= 0)
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray key = derivePasswordKey(typed, QByteArray::fromBase64(parts[2].toLatin1()), rounds);
    if (expected.size() != key.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ expected[i]);
    return difference == 0;
}

// Whether typed is the password of a user who may log in with it (an administrator, a log reader
// or a user manager); one without a password never logs in. One key is derived whoever the number belongs
// to (an administrator, another user, nobody), so the time of the answer does not tell the
// numbers that log in from the rest.
bool administratorPasswordMatches(const UserRecord *user, const QString &typed)
{
    static const QString standIn = hashPassword(QStringLiteral("-"));
    const bool logsIn = user && (user->user.level == 1 || user->user.logReader || user->user.userManager);
    const bool hashed = logsIn && !user->passwordHash.isEmpty();
    const bool matches = passwordMatches(hashed ? user->passwordHash : standIn, typed);
    return hashed && matches;
}

const QString AdministratorWithoutPasswordText = QStringLiteral("관리자는 암호가 있어야 합니다. 암호를 입력 하십시오.");

const QString KeyPasswordHash = QStringLiteral("passwordHash");

const QString KeyUser = QStringLiteral("user");
const QString KeyNode = QStringLiteral("node");
const QString KeyPassword = QStringLiteral("password");

// An administrator's login holds until his expiry date: a retire puts the retire date there, so
// the day itself already counts as ended. No date: no end.
bool holdsAdministration(const User &user, const QDate &today)
{
    return user.level == 1 && (!user.expiry.isValid() || user.expiry > today);
}

// A log reader's login holds as an administrator's does, and lets him read the nodes and the
// access logs only.
bool holdsLogReading(const User &user, const QDate &today)
{
    return user.level != 1 && user.logReader && (!user.expiry.isValid() || user.expiry > today);
}

// A user manager's login holds as a log reader's does.
bool holdsUserManaging(const User &user, const QDate &today)
{
    return user.level != 1 && user.userManager && (!user.expiry.isValid() || user.expiry > today);
}

// What a log reader may ask once logged in: the nodes (to see that they work), the logs (those of
// the nodes his mark names) and his own record (so that a client can tell what he holds).
bool logReadersRequest(const QString &op, const QString &self, const QJsonObject &request)
{
    return op == QLatin1String("nodes") || op == QLatin1String("readNode") || op == QLatin1String("logs") ||
           (op == QLatin1String("loadUser") && request.value(KeyUser).toString() == self);
}

// What a user manager may ask once logged in: the users, their fingerprints and their place on
// the nodes (no node's master), with the nodes and the settings to read; never a node's or the
// server's set-up.
bool userManagersRequest(const QString &op)
{
    static const QSet<QString> ops = {
        QStringLiteral("settings"),    QStringLiteral("nodes"),        QStringLiteral("readNode"),
        QStringLiteral("nodesOfUser"), QStringLiteral("usersOfNode"),  QStringLiteral("groups"),
        QStringLiteral("users"),       QStringLiteral("loadUser"),     QStringLiteral("fingerprint"),
        QStringLiteral("addUser"),     QStringLiteral("modifyUser"),   QStringLiteral("deleteUser"),
        QStringLiteral("storeFingerprint"), QStringLiteral("addUserToNode"), QStringLiteral("removeUserFromNode")};
    return ops.contains(op);
}

// A user who gives a login: an administrator, a log reader or a user manager.
bool marked(const User &user)
{
    return user.level == 1 || user.logReader || user.userManager;
}

// No date, or the date that stands for none: an end that never comes.
bool endless(const QDate &expiry)
{
    return !expiry.isValid() || expiry >= QDate(9999, 12, 31);
}

// Fingerprint data as the server keeps it: at most fingers templates in base 64, separated by
// ';', none larger than MaxTemplateBytes.
bool fingerprintFits(const QString &data, int fingers)
{
    const QStringList templates = data.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (templates.size() > fingers)
        return false;
    return std::all_of(templates.begin(), templates.end(), [](const QString &t) {
        if (t.size() > (MaxTemplateBytes + 2) / 3 * 4)
            return false;
        const auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return decoded && decoded.decoded.size() <= MaxTemplateBytes;
    });
}

// The name of the first value that is not a setting of the part (given by its defaults) or not a
// whole number from 0 to MaxNodeValue; empty when all are.
QString badNodeValue(const QJsonObject &values, const NodeValues &part)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const double value = it.value().toDouble(-1);
        if (!part.contains(it.key()) || !it.value().isDouble() || value < 0 || value > MaxNodeValue ||
            value != double(qint64(value)))
            return it.key().left(MaxFieldLength);
    }
    return QString();
}

// Operations that change nothing: their answers never lead to a write of the state file.
bool readsOnly(const QString &op)
{
    static const QSet<QString> reads = {
        QStringLiteral("hello"),     QStringLiteral("login"),       QStringLiteral("settings"),
        QStringLiteral("nodes"),     QStringLiteral("nodesOfUser"), QStringLiteral("readNode"),
        QStringLiteral("readNodeSettings"), QStringLiteral("usersOfNode"), QStringLiteral("users"),
        QStringLiteral("loadUser"),  QStringLiteral("fingerprint"), QStringLiteral("groups"),
        QStringLiteral("logs")};
    return reads.contains(op);
}

// The caption of the first field of the request longer than the server takes; empty when
// every field fits. Fingerprint data and node settings have checks of their own.
QString overlongField(const QJsonObject &request)
{
    const QJsonObject user = request.value(KeyUser).toObject();
    const QJsonObject node = request.value(KeyNode).toObject();
    const std::pair<QJsonValue, QString> fields[] = {
        {request.value(KeyUser), QStringLiteral("사원번호")}, {request.value(KeyPassword), QStringLiteral("암호")},
        {user.value(QStringLiteral("id")), QStringLiteral("사원번호")},
        {user.value(QStringLiteral("name")), QStringLiteral("사원이름")},
        {user.value(KeyPassword), QStringLiteral("암호")},
        {node.value(QStringLiteral("name")), QStringLiteral("단말기이름")},
        {node.value(QStringLiteral("desc")), QStringLiteral("단말기설명")}};
    for (const auto &[value, caption] : fields)
        if (value.isString() && value.toString().size() > MaxFieldLength)
            return caption;
    return QString();
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The most fingerprint templates one user holds when the settings name no number: ten fingers.
constexpr int MaxFingers = 10;

} // namespace

bool writeStateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The state holds every password hash: the file and its folder are the server owner's alone,
    // and a full disk leaves the earlier file whole.
    const QString folder = QFileInfo(path).absolutePath();
    if (!platform::files::makePrivateFolder(folder) || !platform::files::tighten(folder)) {
        *error = platform::files::saveFailedText(path);
        return false;
    }
    return platform::files::replaceFileWith(path, bytes, error);
}

bool ServerState::load(const QString &path, QString *error)
{
    m_path = path;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        if (!read(file.readAll(), error))
            return false;
    }
    m_saved = serialized();
    return true;
}

bool ServerState::read(const QByteArray &bytes, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (!doc.isObject()) {
        *error = parse.errorString();
        return false;
    }
    m_nodes.clear();
    m_users.clear();
    m_groups.clear();
    m_logs.clear();
    m_faults.clear();
    const QJsonObject json = doc.object();
    m_settings = settingsFrom(json.value(QStringLiteral("settings")).toObject());
    for (const QJsonValue &v : json.value(QStringLiteral("nodes")).toArray()) {
        const QJsonObject o = v.toObject();
        NodeRecord record;
        record.node = nodeFrom(o);
        const QJsonObject users = o.value(QStringLiteral("users")).toObject();
        for (auto it = users.begin(); it != users.end(); ++it)
            record.users[it.key()] = it.value().toBool();
        record.sensor = valuesFrom(o.value(QStringLiteral("sensor")).toObject());
        record.options = valuesFrom(o.value(QStringLiteral("options")).toObject());
        m_nodes[record.node.id] = record;
    }
    for (const QJsonValue &v : json.value(QStringLiteral("users")).toArray()) {
        const QJsonObject o = v.toObject();
        UserRecord record{userFrom(o), o.value(QStringLiteral("fingerprint")).toString(),
                          o.value(KeyPasswordHash).toString()};
        // A password stored as typed (an older server's file) is hashed and the file rewritten.
        if (o.contains(KeyPassword)) {
            if (record.passwordHash.isEmpty())
                record.passwordHash = hashPassword(record.user.password);
            m_converted = true;
        }
        record.user.password.clear();
        m_users[record.user.id] = record;
    }
    for (const QJsonValue &v : json.value(QStringLiteral("groups")).toArray())
        m_groups.push_back(groupFrom(v.toObject()));
    for (const QJsonValue &v : json.value(QStringLiteral("logs")).toArray())
        m_logs.push_back(logFrom(v.toObject()));
    const QJsonObject faults = json.value(QStringLiteral("faults")).toObject();
    for (auto it = faults.begin(); it != faults.end(); ++it)
        m_faults[it.key()] = qint32(qint64(it.value().toDouble()));
    return true;
}

QJsonObject ServerState::toJson() const
{
    QJsonArray nodes, users, groups, logs;
    for (const auto &[id, record] : m_nodes) {
        QJsonObject o = portico::protocol::toJson(record.node);
        o.remove(QStringLiteral("master"));
        QJsonObject holders;
        for (const auto &[user, master] : record.users)
            holders.insert(user, master);
        o.insert(QStringLiteral("users"), holders);
        o.insert(QStringLiteral("sensor"), portico::protocol::toJson(record.sensor));
        o.insert(QStringLiteral("options"), portico::protocol::toJson(record.options));
        nodes.append(o);
    }
    for (const auto &[id, record] : m_users) {
        QJsonObject o = portico::protocol::toJson(record.user);
        o.remove(QStringLiteral("master"));
        o.remove(KeyPassword);
        o.insert(KeyPasswordHash, record.passwordHash);
        o.insert(QStringLiteral("fingerprint"), record.fingerprint);
        users.append(o);
    }
    for (const Group &g : m_groups)
        groups.append(portico::protocol::toJson(g));
    for (const LogRecord &r : m_logs)
        logs.append(portico::protocol::toJson(r));
    QJsonObject faults;
    for (const auto &[op, error] : m_faults)
        faults.insert(op, double(error));
    return {{QStringLiteral("settings"), portico::protocol::toJson(m_settings)},
            {QStringLiteral("nodes"), nodes},   {QStringLiteral("users"), users},
            {QStringLiteral("groups"), groups}, {QStringLiteral("logs"), logs},
            {QStringLiteral("faults"), faults}};
}

QByteArray ServerState::serialized() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

bool ServerState::save(QString *error)
{
    const QByteArray bytes = serialized();
    if (!write(bytes, error))
        return false;
    m_saved = bytes;
    return true;
}

bool ServerState::write(const QByteArray &bytes, QString *error)
{
    return m_path.isEmpty() || writeStateFile(m_path, bytes, error);
}

bool ServerState::isSetUp() const
{
    return hasAdministrator(m_users);
}

QString ServerState::setUp(const QString &adminId, const QString &adminPassword, int nodeCount)
{
    if (const QString fault = userIdFault(adminId); !fault.isEmpty())
        return fault;
    if (adminPassword.isEmpty())
        return AdministratorWithoutPasswordText;
    UserRecord &admin = m_users[adminId];
    admin.user.id = adminId;
    admin.user.name = QStringLiteral("Master");
    admin.user.level = 1;
    admin.passwordHash = hashPassword(adminPassword);
    admin.user.authMode = 2;
    admin.user.expiry = QDate(9999, 12, 31);   // no end: he may be the only one who can log in
    if (!admin.user.registered.isValid())
        admin.user.registered = QDateTime::currentDateTime();
    // The nodes are connected and seen by the server; registering them is the administrator's.
    for (int id = 1; id <= nodeCount; ++id) {
        NodeRecord &record = m_nodes[id];
        if (record.node.id == 0)
            record.node.registered = false;
        record.node.id = id;
        record.node.ipAddress = QStringLiteral("192.168.0.%1").arg(100 + id);
        record.node.firmware = QStringLiteral("1.0.0");
    }
    if (m_groups.empty())
        m_groups.push_back({1, QStringLiteral("기본그룹")});
    return QString();
}

void ServerState::addLog(const LogRecord &record)
{
    m_logs.push_back(record);
}

NodeRecord *ServerState::node(int id)
{
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? nullptr : &it->second;
}

UserRecord *ServerState::user(const QString &id)
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &it->second;
}

Reply ServerState::handle(Session &session, const QJsonObject &request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    if (auto fault = m_faults.find(op); fault != m_faults.end()) {
        if (fault->second == ErrLinkBroken)
            return {{}, true};
        return refuse(fault->second, QStringLiteral("서버가 요청을 거부하였습니다."));
    }
    if (const QString caption = overlongField(request); !caption.isEmpty())
        return refuse(ErrFieldTooLong, QStringLiteral("%1은(는) %2자를 넘을 수 없습니다.").arg(caption).arg(MaxFieldLength));
    const Reply reply = dispatch(session, op, request);
    if (reply.dropLink || reply.answer.value(QStringLiteral("error")).toDouble() != 0 || readsOnly(op))
        return reply;
    const QByteArray changed = serialized();
    if (changed == m_saved)
        return reply;
    QString error;
    if (write(changed, &error)) {
        m_saved = changed;
        return reply;
    }
    // What the file does not hold is not kept: the answer and the state agree with the disk.
    std::fprintf(stderr, "ptserver: %s\n", error.toLocal8Bit().constData());
    QString ignored;
    read(m_saved, &ignored);
    return refuse(ErrStateNotSaved, QStringLiteral("서버의 상태를 저장할 수 없어 변경하지 않았습니다. ") + error);
}

bool ServerState::isValidAdministrator(const QString &id) const
{
    const auto it = m_users.find(id);
    return it != m_users.end() && holdsAdministration(it->second.user, QDate::currentDate());
}

bool ServerState::isValidLogReader(const QString &id) const
{
    const auto it = m_users.find(id);
    return it != m_users.end() && holdsLogReading(it->second.user, QDate::currentDate());
}

bool ServerState::isValidUserManager(const QString &id) const
{
    const auto it = m_users.find(id);
    return it != m_users.end() && holdsUserManaging(it->second.user, QDate::currentDate());
}

QString ServerState::lowerLoginRefusal(const QString &id, const QString &op, const QJsonObject &request) const
{
    if (isValidLogReader(id) && logReadersRequest(op, id, request))
        return QString();
    if (!isValidUserManager(id))
        return QStringLiteral("로그인한 사용자는 단말기 상태와 인증기록을 읽는 일만 할 수 있습니다.");
    const QString refusal = QStringLiteral(
        "로그인한 사용자는 관리자가 아닌 사용자의 등록, 수정, 삭제와 지문 관리만 할 수 있습니다.");
    if (!userManagersRequest(op))
        return refusal;
    // The user asked about, as he stands and as the request would make him: neither may give a login.
    const QJsonValue asked = request.value(QStringLiteral("user"));
    const QString target = asked.isObject() ? asked.toObject().value(QStringLiteral("id")).toString() : asked.toString();
    if (const auto it = m_users.find(target); it != m_users.end() && marked(it->second.user) &&
                                              op != QLatin1String("loadUser") && op != QLatin1String("nodesOfUser"))
        return refusal;
    if (asked.isObject() && marked(portico::protocol::userFrom(asked.toObject())))
        return refusal;
    if (request.value(QStringLiteral("master")).toBool())
        return refusal;
    return QString();
}

bool ServerState::readsLogsOf(const Session &session, int nodeId) const
{
    // Before the set-up nobody logs in, and the first-run wizard asks unasked.
    if (!session.loggedIn || isValidAdministrator(session.userId))
        return true;
    const auto it = m_users.find(session.userId);
    if (it == m_users.end() || !holdsLogReading(it->second.user, QDate::currentDate()))
        return false;
    const std::vector<int> &nodes = it->second.user.logNodes;
    return std::binary_search(nodes.begin(), nodes.end(), nodeId);
}

bool ServerState::isLastAdministrator(const QString &id) const
{
    return isValidAdministrator(id) && std::none_of(m_users.begin(), m_users.end(), [&](const auto &u) {
               return u.first != id && holdsAdministration(u.second.user, QDate::currentDate());
           });
}

Reply ServerState::login(Session &session, const QJsonObject &request)
{
    session.loggedIn = false;
    session.userId.clear();
    if (!isSetUp())
        return refuse(ErrNotSetUp, QStringLiteral("서버가 아직 설정되지 않았습니다."));
    const qint64 now = m_clock ? m_clock() : steadyMs();
    const QString id = request.value(KeyUser).toString();
    // Past the budget of checks the password is not looked at, right or wrong: the answer says
    // so, and the link waits before it may ask again.
    if (!m_guard.mayCheck(id, session.address, now)) {
        Reply reply = refuse(ErrLoginHeld, QStringLiteral("잘못된 암호가 반복되어 서버가 응답을 %1초 보류하였습니다. "
                                                          "잠시 후 다시 시도 하십시오.")
                                               .arg(double(m_loginDelayMs) / 1000.0));
        reply.answer.insert(QStringLiteral("delay"), double(m_loginDelayMs));
        reply.delayMs = m_loginDelayMs;
        return reply;
    }
    const bool guessing = m_guard.isGuessing(session.address, now);
    const UserRecord *u = user(id);
    const bool matches = administratorPasswordMatches(u, request.value(KeyPassword).toString());
    if (matches && (isValidAdministrator(id) || isValidLogReader(id) || isValidUserManager(id))) {
        m_guard.succeeded(session.address);
        session.loggedIn = true;
        session.userId = id;
        return ok();
    }
    // A right password of an administrator whose time has ended is told as such only to an
    // address that is not guessing; to one that is, it reads as any wrong password.
    m_guard.failed(id, session.address, now, !matches);
    if (matches && !guessing)
        return refuse(ErrLoginExpired, QStringLiteral("사용 기간이 끝난 관리자입니다. 만기일자: ") +
                                           u->user.expiry.toString(QStringLiteral("yyyy-MM-dd")));
    return refuse(ErrLoginRefused, QStringLiteral("관리자 번호 또는 암호가 맞지 않습니다."));
}

QString ServerState::userIdFault(const QString &id) const
{
    if (id.isEmpty() || !std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("사원번호는 숫자로만 입력하십시오.");
    if (id.size() > MaxUserIdDigits || (m_settings.userIdLength > 0 && id.size() != m_settings.userIdLength))
        return QStringLiteral("사원번호의 자리수가 맞지 않습니다.");
    return QString();
}

namespace {

Reply noNode() { return refuse(ErrNoSuchNode, QStringLiteral("등록되지 않은 단말기입니다.")); }
Reply noUser() { return refuse(ErrNoSuchUser, QStringLiteral("등록되지 않은 사용자입니다.")); }
Reply unreachable() { return refuse(ErrNodeUnreachable, QStringLiteral("단말기와 통신할 수 없습니다.")); }
Reply lastAdministrator()
{
    return refuse(ErrLastAdministrator, QStringLiteral("서버의 마지막 관리자는 삭제하거나 권한을 낮추거나 만료시킬 수 없습니다."));
}

QString userOf(const QJsonObject &request) { return request.value(KeyUser).toString(); }
int nodeOf(const QJsonObject &request) { return request.value(KeyNode).toInt(); }

} // namespace

// The answer of each operation past the login, one function each, found by the operation's name.
struct ServerState::Ops {
    using Handler = Reply (*)(ServerState &, Session &, const QJsonObject &);

    static const std::map<QString, Handler> &table()
    {
        static const std::map<QString, Handler> handlers = {
            {QStringLiteral("settings"), settings},
            {QStringLiteral("saveSettings"), saveSettings},
            {QStringLiteral("nodes"), nodes},
            {QStringLiteral("nodesOfUser"), nodesOfUser},
            {QStringLiteral("registerNode"), registerNode},
            {QStringLiteral("writeNode"), writeNode},
            {QStringLiteral("usersOfNode"), usersOfNode},
            {QStringLiteral("readNode"), readNode},
            {QStringLiteral("deleteNode"), deleteNode},
            {QStringLiteral("readNodeSettings"), readNodeSettings},
            {QStringLiteral("writeNodeSettings"), writeNodeSettings},
            {QStringLiteral("syncNode"), syncNode},
            {QStringLiteral("removeUserFromNode"), removeUserFromNode},
            {QStringLiteral("addUserToNode"), addUserToNode},
            {QStringLiteral("setMaster"), setMaster},
            {QStringLiteral("users"), users},
            {QStringLiteral("addUser"), addUser},
            {QStringLiteral("modifyUser"), modifyUser},
            {QStringLiteral("loadUser"), loadUser},
            {QStringLiteral("fingerprint"), fingerprint},
            {QStringLiteral("storeFingerprint"), storeFingerprint},
            {QStringLiteral("deleteUser"), deleteUser},
            {QStringLiteral("groups"), groups},
            {QStringLiteral("logs"), logs},
        };
        return handlers;
    }

    static Reply settings(ServerState &s, Session &, const QJsonObject &) { return ok(portico::protocol::toJson(s.m_settings)); }

    static Reply saveSettings(ServerState &s, Session &, const QJsonObject &request)
    {
        s.m_settings = settingsFrom(request.value(QStringLiteral("settings")).toObject());
        if (s.m_groups.empty())
            s.m_groups.push_back({1, QStringLiteral("기본그룹")});
        return ok();
    }

    // Every node, or (ofUser) those that hold the request's user, with his master flag there.
    static Reply listNodes(ServerState &s, const QJsonObject &request, bool ofUser)
    {
        const QString userId = userOf(request);
        QJsonArray list;
        for (const auto &[id, record] : s.m_nodes) {
            Node n = record.node;
            if (ofUser) {
                auto held = record.users.find(userId);
                if (held == record.users.end())
                    continue;
                n.master = held->second;
            }
            list.append(portico::protocol::toJson(n));
        }
        return ok(list);
    }
    static Reply nodes(ServerState &s, Session &, const QJsonObject &request) { return listNodes(s, request, false); }
    static Reply nodesOfUser(ServerState &s, Session &, const QJsonObject &request) { return listNodes(s, request, true); }

    static Reply registerNode(ServerState &s, Session &, const QJsonObject &request)
    {
        const Node n = nodeFrom(request.value(KeyNode).toObject());
        if (n.id <= 0)
            return refuse(ErrBadRequest, QStringLiteral("단말기 번호가 올바르지 않습니다."));
        if (NodeRecord *seen = s.node(n.id)) {
            if (seen->node.registered)
                return refuse(ErrNodeExists, QStringLiteral("이미 등록된 단말기입니다."));
            // A node the server sees keeps its state, address and users; it gets its name.
            seen->node.name = n.name;
            seen->node.description = n.description;
            seen->node.registered = true;
            return ok();
        }
        s.m_nodes[n.id].node = n;
        s.m_nodes[n.id].node.registered = true;
        return ok();
    }

    static Reply writeNode(ServerState &s, Session &, const QJsonObject &request)
    {
        const Node n = nodeFrom(request.value(KeyNode).toObject());
        NodeRecord *record = s.node(n.id);
        if (!record)
            return noNode();
        if (!reachable(record->node))
            return unreachable();
        record->node.name = n.name;
        record->node.description = n.description;
        return ok();
    }

    static Reply usersOfNode(ServerState &s, Session &, const QJsonObject &request)
    {
        NodeRecord *record = s.node(nodeOf(request));
        if (!record)
            return noNode();
        QJsonArray list;
        for (const auto &[id, master] : record->users) {
            User u = s.m_users.count(id) ? s.m_users[id].user : User{};
            u.id = id;
            u.master = master;
            u.password.clear();
            list.append(portico::protocol::toJson(u));
        }
        return ok(list);
    }

    // Operations on one node: the request's node must be there, and for most of them reachable.
    using NodeWork = Reply (*)(ServerState &, NodeRecord &, const QJsonObject &);
    static Reply onNode(ServerState &s, const QJsonObject &request, bool needsReach, NodeWork work)
    {
        NodeRecord *record = s.node(nodeOf(request));
        if (!record)
            return noNode();
        if (needsReach && !reachable(record->node))
            return unreachable();
        return work(s, *record, request);
    }

    static Reply readNode(ServerState &s, Session &, const QJsonObject &request)
    {
        return onNode(s, request, false, [](ServerState &, NodeRecord &record, const QJsonObject &) {
            return ok(portico::protocol::toJson(record.node));
        });
    }

    static Reply deleteNode(ServerState &s, Session &, const QJsonObject &request)
    {
        return onNode(s, request, false, [](ServerState &state, NodeRecord &record, const QJsonObject &r) {
            if (!record.users.empty())
                return refuse(ErrNodeHasUsers, QStringLiteral("사용자가 있는 단말기는 삭제할 수 없습니다."));
            state.m_nodes.erase(nodeOf(r));
            return ok();
        });
    }

    static Reply readNodeSettings(ServerState &s, Session &, const QJsonObject &request)
    {
        return onNode(s, request, true, [](ServerState &, NodeRecord &record, const QJsonObject &r) {
            const bool sensor = r.value(QStringLiteral("part")).toString() == QLatin1String("3");
            // What was never written reads as the node's own default.
            NodeValues values = sensor ? defaultSensorSettings() : defaultNodeOptions();
            for (auto [key, value] : (sensor ? record.sensor : record.options).asKeyValueRange())
                values.insert(key, value);
            return ok(portico::protocol::toJson(values));
        });
    }

    static Reply writeNodeSettings(ServerState &s, Session &, const QJsonObject &request)
    {
        return onNode(s, request, true, [](ServerState &, NodeRecord &record, const QJsonObject &r) {
            const bool sensor = r.value(QStringLiteral("part")).toString() == QLatin1String("3");
            const QJsonObject values = r.value(QStringLiteral("values")).toObject();
            if (const QString bad = badNodeValue(values, sensor ? defaultSensorSettings() : defaultNodeOptions());
                !bad.isEmpty())
                return refuse(ErrBadRequest, QStringLiteral("단말기 설정값이 올바르지 않습니다: ") + bad);
            (sensor ? record.sensor : record.options) = valuesFrom(values);
            return ok();
        });
    }

    static Reply syncNode(ServerState &s, Session &, const QJsonObject &request)
    {
        return onNode(s, request, true, [](ServerState &state, NodeRecord &record, const QJsonObject &) {
            record.node.statusExt = 0;
            int synced = 0;
            for (const auto &[id, master] : record.users)
                synced += state.m_users.count(id) ? 1 : 0;
            return ok(QJsonObject{{QStringLiteral("synced"), synced},
                                  {QStringLiteral("failed"), int(record.users.size()) - synced}});
        });
    }

    static Reply removeUserFromNode(ServerState &s, Session &, const QJsonObject &request)
    {
        return onNode(s, request, true, [](ServerState &, NodeRecord &record, const QJsonObject &r) {
            record.users.erase(userOf(r));
            return ok();
        });
    }

    // Adds the request's user to the node, or (setMaster) changes the master flag of one it holds.
    static Reply putUserOnNode(ServerState &s, const QJsonObject &request, bool adds)
    {
        return onNode(s, request, true, adds ? NodeWork(putUser<true>) : NodeWork(putUser<false>));
    }
    template <bool Adds>
    static Reply putUser(ServerState &state, NodeRecord &record, const QJsonObject &r)
    {
        const QString userId = userOf(r);
        if (!state.user(userId))
            return noUser();
        if (Adds || record.users.count(userId))
            record.users[userId] = r.value(QStringLiteral("master")).toBool();
        else
            return noUser();
        return ok();
    }
    static Reply addUserToNode(ServerState &s, Session &, const QJsonObject &request) { return putUserOnNode(s, request, true); }
    static Reply setMaster(ServerState &s, Session &, const QJsonObject &request) { return putUserOnNode(s, request, false); }

    static Reply users(ServerState &s, Session &, const QJsonObject &)
    {
        QJsonArray list;
        for (const auto &[id, record] : s.m_users) {
            User u = record.user;
            u.password.clear();
            list.append(portico::protocol::toJson(u));
        }
        return ok(list);
    }

    static Reply addUser(ServerState &s, Session &session, const QJsonObject &request)
    {
        User u = userFrom(request.value(KeyUser).toObject());
        if (const QString fault = s.userIdFault(u.id); !fault.isEmpty())
            return refuse(ErrUserIdLength, fault);
        if (s.user(u.id))
            return refuse(ErrUserExists, QStringLiteral("이미 등록된 사원번호입니다."));
        // The first administrator is the last one too: an end date would lock everyone out then.
        if (!s.isSetUp() && u.level == 1 && !endless(u.expiry))
            return lastAdministrator();
        if (u.level == 1 && u.password.isEmpty())
            return refuse(ErrBadRequest, AdministratorWithoutPasswordText);
        if (!u.registered.isValid())
            u.registered = QDateTime::currentDateTime();
        const QString hash = hashPassword(u.password);
        u.password.clear();
        const bool setsUp = !s.isSetUp();
        s.m_users[u.id] = UserRecord{u, QString(), hash};
        if (setsUp && s.isSetUp())
            session.setUpAdministrator = u.id;
        return ok();
    }

    static Reply modifyUser(ServerState &s, Session &, const QJsonObject &request)
    {
        const User u = userFrom(request.value(KeyUser).toObject());
        UserRecord *record = s.user(u.id);
        if (!record)
            return noUser();
        // Nor is he given an end date that will come, unless he had that very one already.
        if (s.isLastAdministrator(u.id) && (!holdsAdministration(u, QDate::currentDate()) ||
                                            (!endless(u.expiry) && u.expiry != record->user.expiry)))
            return lastAdministrator();
        if (u.level == 1 && u.password.isEmpty() && record->passwordHash.isEmpty())
            return refuse(ErrBadRequest, AdministratorWithoutPasswordText);
        const QDateTime registered = record->user.registered;
        // No password in the request keeps the stored one: the server never hands it out, so a
        // user read, changed and written back arrives without it.
        if (!u.password.isEmpty())
            record->passwordHash = hashPassword(u.password);
        record->user = u;
        record->user.password.clear();
        record->user.registered = registered;
        return ok();
    }

    static Reply loadUser(ServerState &s, Session &, const QJsonObject &request)
    {
        const UserRecord *record = s.user(userOf(request));
        return record ? ok(portico::protocol::toJson(record->user)) : noUser();
    }

    static Reply fingerprint(ServerState &s, Session &, const QJsonObject &request)
    {
        const UserRecord *record = s.user(userOf(request));
        return record ? ok(record->fingerprint) : noUser();
    }

    static Reply storeFingerprint(ServerState &s, Session &, const QJsonObject &request)
    {
        UserRecord *record = s.user(userOf(request));
        if (!record)
            return noUser();
        const QString data = request.value(QStringLiteral("data")).toString();
        if (s.m_settings.fingersPerUser > 0 &&
            data.split(QLatin1Char(';'), Qt::SkipEmptyParts).size() > s.m_settings.fingersPerUser)
            return refuse(ErrTooManyFingers, QStringLiteral("설정된 지문등록수보다 많은 지문입니다."));
        if (!fingerprintFits(data, MaxFingers))
            return refuse(ErrFieldTooLong, QStringLiteral("지문 데이터가 올바르지 않거나 너무 큽니다."));
        record->fingerprint = data;
        return ok();
    }

    static Reply deleteUser(ServerState &s, Session &session, const QJsonObject &request)
    {
        const QString userId = userOf(request);
        if (!s.user(userId))
            return noUser();
        if (s.isLastAdministrator(userId) && userId != session.setUpAdministrator)
            return lastAdministrator();
        session.setUpAdministrator.clear();
        s.m_users.erase(userId);
        for (auto &[id, n] : s.m_nodes)
            n.users.erase(userId);
        return ok();
    }

    static Reply groups(ServerState &s, Session &, const QJsonObject &)
    {
        QJsonArray list;
        for (const Group &g : s.m_groups)
            list.append(portico::protocol::toJson(g));
        return ok(list);
    }

    // The period's logs that the login may read: what the others' nodes hold is left out, not
    // refused, so that a reader's download takes his own nodes' logs.
    static Reply logs(ServerState &s, Session &session, const QJsonObject &request)
    {
        const QDateTime from = stampFrom(request.value(QStringLiteral("from")).toString());
        const QDateTime to = stampFrom(request.value(QStringLiteral("to")).toString());
        std::vector<LogRecord> found;
        for (const LogRecord &r : s.m_logs)
            if (r.time >= from && r.time <= to && s.readsLogsOf(session, r.nodeId))
                found.push_back(r);
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.time < b.time; });
        QJsonArray list;
        for (const LogRecord &r : found)
            list.append(portico::protocol::toJson(r));
        return ok(list);
    }
};

Reply ServerState::dispatch(Session &session, const QString &op, const QJsonObject &request)
{
    if (op != QLatin1String("login") && op != QLatin1String("storeFingerprint") && op != QLatin1String("deleteUser"))
        session.setUpAdministrator.clear();
    if (op == QLatin1String("hello"))
        return isSetUp() ? ok() : refuse(ErrNotSetUp, QStringLiteral("서버가 아직 설정되지 않았습니다."));
    if (op == QLatin1String("login"))
        return login(session, request);
    // Rights are those the user holds now: one demoted, expired or deleted since his login has none.
    if (session.loggedIn && !isValidAdministrator(session.userId)) {
        if (!isValidLogReader(session.userId) && !isValidUserManager(session.userId)) {
            session.loggedIn = false;
            return refuse(ErrNotLoggedIn, QStringLiteral("로그인한 관리자의 권한이 없어졌습니다. 다시 로그인 하십시오."));
        }
        if (const QString refusal = lowerLoginRefusal(session.userId, op, request); !refusal.isEmpty())
            return refuse(ErrNotPermitted, refusal);
    }
    // Until the first administrator exists the first-run wizard may set the server up unasked.
    if (!session.loggedIn && isSetUp())
        return refuse(ErrNotLoggedIn, QStringLiteral("로그인되어 있지 않습니다."));
    const auto &handlers = Ops::table();
    if (const auto handler = handlers.find(op); handler != handlers.end())
        return handler->second(*this, session, request);
    return refuse(ErrBadRequest, QStringLiteral("알 수 없는 요청입니다: ") + op);
}

} // namespace portico::server
