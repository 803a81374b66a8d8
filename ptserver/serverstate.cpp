#include "ptserver/serverstate.h"

#include "portico/protocol.h"
#include "ptserver/arguments.h"
#include "ptserver/scramserver.h"
#include "platform/files/replacingfile.h"
#include "platform/input/pin.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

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

// An earlier server kept a password as "pbkdf2-sha256$ROUNDS$SALT$KEY" (salt and key in base
// 64): its KEY is PBKDF2-HMAC-SHA256 of the password's bytes as typed, 32 bytes, which is SCRAM's
// salted password for that salt and rounds, so the verifier follows from it without the password.
// SCRAM salts the password after SASLprep, which changes some (full-width letters, compatibility
// jamo, a no-break space): the verifier is marked unprepared, the client is told so at the login
// and derives from the password as typed, and then sets a verifier of today's making. Empty for
// text that is not such a hash.
secrets::Verifier verifierOfHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool roundsOk = false;
    const int rounds = parts.value(1).toInt(&roundsOk);
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256") || !roundsOk || rounds <= 0)
        return {};
    const secrets::Verifier verifier = secrets::verifierOfSalted(QByteArray::fromBase64(parts[3].toLatin1()),
                                                                 QByteArray::fromBase64(parts[2].toLatin1()), rounds);
    return verifier.isWellFormed(1, std::numeric_limits<int>::max()) ? verifier : secrets::Verifier{};
}

// The PIN terminals give a user nobody chose a password for: it opens no server account.
using platform::input::DefaultPin;
const QString DefaultPinText =
    QStringLiteral("기본 PIN(7395)은 서버 암호로 사용할 수 없습니다. 다른 암호를 입력 하십시오.");

const QString AdministratorWithoutPasswordText = QStringLiteral("관리자는 암호가 있어야 합니다. 암호를 입력 하십시오.");
const QString NoNewPasswordText = QStringLiteral("새 암호가 없습니다. 새 암호를 입력 하십시오.");

const QString KeyVerifier = QStringLiteral("verifier");
const QString KeyPasswordHash = QStringLiteral("passwordHash");   // an earlier server's
const QString KeyLoginSecret = QStringLiteral("loginSecret");

const QString KeyUser = QStringLiteral("user");
const QString KeyNode = QStringLiteral("node");
const QString KeyPassword = QStringLiteral("password");

const QString ReaderRefusalText = QStringLiteral("로그인한 사용자는 단말기 상태와 인증기록을 읽는 일만 할 수 있습니다.");
// A request about another's record where the operation reaches only one's own (a password
// change, a log reader's read of a record): whatever the user's level, this is what stops it.
const QString OwnRecordRefusalText =
    QStringLiteral("이 일은 로그인한 사용자 자신의 기록에만 할 수 있습니다. 다른 사용자의 기록은 다룰 수 없습니다.");
const QString ManagerRefusalText =
    QStringLiteral("로그인한 사용자는 관리자가 아닌 사용자의 등록, 수정, 삭제와 지문 관리만 할 수 있습니다. "
                   "단말기의 마스터는 관리자만 다룹니다.");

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

// The caption of the first field of the request longer than the server takes; empty when
// every field fits. Fingerprint data and node settings have checks of their own.
QString overlongField(const QJsonObject &request)
{
    const QJsonObject user = request.value(KeyUser).toObject();
    const QJsonObject node = request.value(KeyNode).toObject();
    const std::pair<QJsonValue, QString> fields[] = {
        {request.value(KeyUser), QStringLiteral("사원번호")},
        {user.value(QStringLiteral("id")), QStringLiteral("사원번호")},
        {user.value(QStringLiteral("name")), QStringLiteral("사원이름")},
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

bool writeStateFile(const platform::files::CheckedFolder &folder, const QString &name, const QByteArray &bytes,
                    QString *error)
{
    // The state holds every verifier: the file is the server owner's alone, and a full disk leaves
    // the earlier file whole.
    int cause = 0;
    if (folder.replaceFile(name, bytes, &cause))
        return true;
    *error = platform::files::saveFailedText(folder.pathOf(name)) + QStringLiteral(" (")
             + QString::fromLocal8Bit(std::strerror(cause)) + QLatin1Char(')');
    return false;
}

bool ServerState::load(StateFolder folder, QString *error)
{
    m_folder = std::move(folder);
    platform::files::Refusal refusal;
    const std::optional<QByteArray> bytes = m_folder->readFile(StateFileName, &refusal);
    if (bytes) {
        if (!read(*bytes, error)) {
            *error = m_folder->pathOf(StateFileName) + QStringLiteral(": ") + *error;
            return false;
        }
    } else if (refusal.missing()) {
        m_loginSecret = secrets::randomBytes(secrets::KeyBytes);
    } else {
        *error = refusalText(refusal);
        return false;
    }
    m_saved = serialized();
    return true;
}

bool ServerState::load(const QString &path, QString *error)
{
    StateFolder folder = openStateFolder(QFileInfo(path).absolutePath(), true, error);
    return folder && load(std::move(folder), error);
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
        // The state file is the server's own: a verifier of any rounds an earlier server used counts.
        UserRecord record{userFrom(o), o.value(QStringLiteral("fingerprint")).toString(),
                          secrets::verifierFrom(o.value(KeyVerifier).toObject(), 1, std::numeric_limits<int>::max())};
        // An earlier server's password, as a PBKDF2 hash or as typed, becomes its verifier and the
        // file is rewritten.
        if (o.contains(KeyPasswordHash) || o.contains(KeyPassword)) {
            if (record.verifier.isEmpty())
                record.verifier = o.contains(KeyPasswordHash) ? verifierOfHash(o.value(KeyPasswordHash).toString())
                                  : o.value(KeyPassword).toString().isEmpty()
                                      ? secrets::Verifier{}
                                      : secrets::makeVerifier(o.value(KeyPassword).toString());
            // A login whose earlier password is the default PIN nobody chose logs in nobody until
            // he is given one (--setup, or an administrator).
            if (logsInWithDefaultPin(record.user, record.verifier.isEmpty() ? std::nullopt
                                                                            : std::optional(record.verifier),
                                     nullptr))
                record.verifier = {};
            m_converted = true;
        }
        m_users[record.user.id] = record;
    }
    const auto secret = QByteArray::fromBase64Encoding(json.value(KeyLoginSecret).toString().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    m_loginSecret = secret ? secret.decoded : QByteArray();
    if (m_loginSecret.size() != secrets::KeyBytes) {
        m_loginSecret = secrets::randomBytes(secrets::KeyBytes);
        m_converted = true;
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
        if (!record.verifier.isEmpty())
            o.insert(KeyVerifier, secrets::toJson(record.verifier));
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
            {QStringLiteral("faults"), faults},
            {KeyLoginSecret, QString::fromLatin1(m_loginSecret.toBase64())}};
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
    return !m_folder || writeStateFile(*m_folder, StateFileName, bytes, error);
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
    if (adminPassword == DefaultPin)
        return DefaultPinText;
    // Nothing is set up with a verifier that is not made, or that the password does not open
    // (characters the login's preparation refuses): nobody could log in.
    const secrets::Verifier verifier = secrets::makeVerifier(adminPassword);
    if (verifier.isEmpty() || !secrets::isPasswordOf(verifier, adminPassword))
        return QStringLiteral("암호에 쓸 수 없는 문자가 있습니다. 다른 암호를 입력 하십시오.");
    UserRecord &admin = m_users[adminId];
    admin.user.id = adminId;
    admin.user.name = QStringLiteral("Master");
    admin.user.level = 1;
    admin.verifier = verifier;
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
        return refuse(ErrFieldTooLong, tooLongText(caption));
    const ops::Operation *operation = ops::find(op);
    if (!operation || !operation->keepsTakeBack)
        session.setUpAdministrator.clear();
    if (!operation)
        return refuse(ErrBadRequest, QStringLiteral("알 수 없는 요청입니다: ") + op);
    const Reply reply = dispatch(session, *operation, request);
    // Its entry says whether the operation changes anything: only then is the state written.
    if (reply.dropLink || reply.answer.value(QStringLiteral("error")).toDouble() != 0 || !operation->changes)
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

ops::Rights ServerState::rightsOf(const QString &id) const
{
    const auto it = m_users.find(id);
    return it == m_users.end() ? ops::Rights{} : ops::rightsOf(it->second.user, QDate::currentDate());
}

bool ServerState::readsLogsOf(const Session &session, int nodeId) const
{
    // Before the set-up nobody logs in, and the first-run wizard asks unasked.
    if (!session.loggedIn)
        return true;
    const ops::Reach reach = ops::reachOf(ops::Logs, rightsOf(session.userId));
    if (reach != ops::OwnLogNodes)
        return reach == ops::All;
    // A mark an earlier server kept names no nodes: it reads nothing until an administrator
    // writes the mark again.
    const std::vector<int> &nodes = m_users.at(session.userId).user.logNodes;
    return std::binary_search(nodes.begin(), nodes.end(), nodeId);
}

bool ServerState::isLastAdministrator(const QString &id) const
{
    const QDate today = QDate::currentDate();
    return rightsOf(id).administrator && std::none_of(m_users.begin(), m_users.end(), [&](const auto &u) {
               return u.first != id && ops::rightsOf(u.second.user, today).administrator;
           });
}

secrets::Verifier ServerState::loginVerifier(const QString &id) const
{
    const auto it = m_users.find(id);
    if (it != m_users.end() && marked(it->second.user) && !it->second.verifier.isEmpty())
        return it->second.verifier;
    // The same salt and rounds at every try, as a user's own: nothing tells a number that does not
    // log in from one that does before the proof.
    const QByteArray number = id.toUtf8();
    secrets::Verifier standIn{secrets::hmac(m_loginSecret, "salt\n" + number).left(secrets::SaltBytes),
                              secrets::Iterations, secrets::hmac(m_loginSecret, "stored\n" + number),
                              secrets::hmac(m_loginSecret, "server\n" + number)};
    // While some logins still have an earlier server's verifier, made without SASLprep, about as
    // many stand-ins say so as well, each always the same.
    const bool unpreparedLeft = std::any_of(m_users.begin(), m_users.end(), [](const auto &u) {
        return marked(u.second.user) && u.second.verifier.unprepared;
    });
    standIn.unprepared = unpreparedLeft && (secrets::hmac(m_loginSecret, "unprepared\n" + number).at(0) & 1);
    return standIn;
}

Reply ServerState::hello(Session &)
{
    return isSetUp() ? ok() : refuse(ErrNotSetUp, QStringLiteral("서버가 아직 설정되지 않았습니다."));
}

namespace {

Reply held(qint64 delayMs)
{
    Reply reply = refuse(ErrLoginHeld, QStringLiteral("잘못된 암호가 반복되어 서버가 응답을 %1초 보류하였습니다. "
                                                      "잠시 후 다시 시도 하십시오.")
                                           .arg(double(delayMs) / 1000.0));
    reply.answer.insert(QStringLiteral("delay"), double(delayMs));
    reply.delayMs = delayMs;
    return reply;
}

} // namespace

// A login takes two requests: "login" names the number and gets the challenge (the salt and
// rounds of his verifier), "loginProof" proves the password and gets the server's signature.
// Past the budget of checks neither looks at anything, right or wrong: the answer says so, and
// the link waits before it may ask again.
Reply ServerState::login(Session &session, const QString &id, const QString &first)
{
    session.loggedIn = false;
    session.userId.clear();
    session.pendingLogin.reset();
    if (!isSetUp())
        return refuse(ErrNotSetUp, QStringLiteral("서버가 아직 설정되지 않았습니다."));
    if (!m_guard.mayCheck(id, session.address, m_clock ? m_clock() : steadyMs()))
        return held(m_loginDelayMs);
    const secrets::Verifier verifier = loginVerifier(id);
    auto scram = std::make_shared<ScramServer>(verifier, session.channelBinding);
    const auto challenge = scram->challenge(first, id);
    if (!challenge)
        return refuse(ErrBadRequest, QStringLiteral("로그인 요청이 올바르지 않습니다. 서버와의 보안 연결에 묶인 "
                                                    "로그인만 받습니다."));
    session.pendingLogin = std::move(scram);
    session.pendingUserId = id;
    QJsonObject result{{QStringLiteral("challenge"), *challenge}};
    // A verifier an earlier server made without SASLprep: the client derives from the password
    // as typed.
    if (verifier.unprepared)
        result.insert(QStringLiteral("saslprep"), false);
    return ok(result);
}

Reply ServerState::loginProof(Session &session, const QString &final)
{
    const std::shared_ptr<ScramServer> scram = std::exchange(session.pendingLogin, nullptr);
    if (!scram)
        return refuse(ErrBadRequest, QStringLiteral("로그인 요청이 올바르지 않습니다."));
    const QString id = session.pendingUserId;
    const qint64 now = m_clock ? m_clock() : steadyMs();
    if (!m_guard.mayCheck(id, session.address, now))
        return held(m_loginDelayMs);
    const bool guessing = m_guard.isGuessing(session.address, now);
    QString signature;
    const bool proven = scram->proves(final, &signature);
    // Proven against the verifier the number still has: a stand-in never matches.
    const UserRecord *u = user(id);
    const bool matches = proven && u && u->verifier == scram->verifier();
    if (matches && rightsOf(id).any()) {
        m_guard.succeeded(session.address);
        session.loggedIn = true;
        session.userId = id;
        Reply reply = ok();
        reply.answer.insert(QStringLiteral("signature"), signature);
        return reply;
    }
    // A right password of an administrator whose time has ended is told as such only to an
    // address that is not guessing; to one that is, it reads as any wrong password.
    m_guard.failed(id, session.address, now, !matches);
    if (matches && !guessing) {
        Reply reply = refuse(ErrLoginExpired, QStringLiteral("사용 기간이 끝난 관리자입니다. 만기일자: ") +
                                                  u->user.expiry.toString(QStringLiteral("yyyy-MM-dd")));
        reply.answer.insert(QStringLiteral("signature"), signature);
        return reply;
    }
    return refuse(ErrLoginRefused, QStringLiteral("관리자 번호 또는 암호가 맞지 않습니다."));
}

std::optional<secrets::Verifier> ServerState::verifierIn(const QJsonObject &user, QString *refusal) const
{
    const QJsonValue given = user.value(KeyVerifier);
    if (given.isUndefined() && !user.contains(KeyPassword))
        return std::nullopt;
    // A verifier of today's making, with the rounds a client takes: never a password, never one
    // of fewer rounds nor one marked unprepared.
    secrets::Verifier verifier = secrets::verifierFrom(given.toObject(), secrets::Iterations);
    if (verifier.unprepared)
        verifier = {};
    if (verifier.isEmpty())
        *refusal = QStringLiteral("암호는 새 솔트로 만든 검증값으로만 받습니다. 프로그램을 확인 하십시오.");
    return verifier;
}

bool ServerState::logsInWithDefaultPin(const User &user, const std::optional<secrets::Verifier> &given,
                                       const UserRecord *before) const
{
    if (!marked(user))
        return false;
    // Only a verifier that becomes a login's is checked: a new one, or the one a user who gave no
    // login kept when he is made one. The terminals' own PIN of a user who gives none stays his.
    if (given)
        return secrets::isPasswordOf(*given, DefaultPin);
    return before && !marked(before->user) && !before->verifier.isEmpty() &&
           secrets::isPasswordOf(before->verifier, DefaultPin);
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

// What a handler reads of its request: the arguments that name no user. The user a request is
// about is read by the dispatcher alone, where the operation's entry says, and handed to the
// handler as its target; a handler has no other way to name one, so no operation can act on a
// user its reach check did not see.
class Arguments {
public:
    explicit Arguments(const QJsonObject &request) : m_request(request) {}
    // The argument of that key: request.value<"node">(). A key the protocol does not declare as
    // naming no user does not compile (arguments.h).
    template <arguments::Key key>
    QJsonValue value() const
    {
        constexpr std::string_view readable = arguments::readable<key>();
        return m_request.value(QLatin1String(readable.data(), qsizetype(readable.size())));
    }
    // The request's node number ("node").
    int node() const { return value<"node">().toInt(); }

private:
    const QJsonObject &m_request;
};
// A key of the handler's own choosing would let it read a user the check never saw.
template <typename View>
concept ReadsAnyKey = requires(const View &request, const QString &key) { request.value(key); };
static_assert(!ReadsAnyKey<Arguments>);

} // namespace

// The answer of each operation, one function each: the handler its line of the
// operations' list names (portico/operations.h). Who may call it, and whom it reaches, is
// that line's entry, which dispatch applies before the handler runs; a handler is handed the user
// the request is about (target, as the entry names him) and reads the rest of its request only
// for its work.
struct ServerState::Ops {
    using Handler = Reply (*)(ServerState &, Session &, const Arguments &, const ops::Named &);
#define PORTICO_HANDLER(entry, handler, ...) \
    static Reply handler(ServerState &, Session &, const Arguments &, const ops::Named &);
    PORTICO_OPERATIONS(PORTICO_HANDLER)
#undef PORTICO_HANDLER

    // Each operation's handler, at its entry's place in the list.
#define PORTICO_HANDLER(entry, handler, ...) &handler,
    static constexpr Handler Handlers[] = {PORTICO_OPERATIONS(PORTICO_HANDLER)};
#undef PORTICO_HANDLER
    static_assert(std::size(Handlers) == ops::Count);

    // Every node, or (of a user) those that hold him, with his master flag there.
    static Reply listNodes(ServerState &s, const QString *ofUser)
    {
        QJsonArray list;
        for (const auto &[id, record] : s.m_nodes) {
            Node n = record.node;
            if (ofUser) {
                auto held = record.users.find(*ofUser);
                if (held == record.users.end())
                    continue;
                n.master = held->second;
            }
            list.append(portico::protocol::toJson(n));
        }
        return ok(list);
    }

    // Operations on one node: the request's node must be there, and for most of them reachable.
    template <typename Work>
    static Reply onNode(ServerState &s, const Arguments &request, bool needsReach, Work work)
    {
        NodeRecord *record = s.node(request.node());
        if (!record)
            return noNode();
        if (needsReach && !reachable(record->node))
            return unreachable();
        return work(*record);
    }

    // Puts the target on the request's node, or (setMaster) changes the master flag of one it
    // holds.
    static Reply putUserOnNode(ServerState &s, const Arguments &request, const ops::Named &target, bool adds)
    {
        return onNode(s, request, true, [&](NodeRecord &record) {
            if (!s.user(target.id) || (!adds && !record.users.count(target.id)))
                return noUser();
            record.users[target.id] = target.makesMaster;
            return ok();
        });
    }
};

Reply ServerState::Ops::hello(ServerState &s, Session &session, const Arguments &, const ops::Named &)
{
    return s.hello(session);
}

Reply ServerState::Ops::login(ServerState &s, Session &session, const Arguments &request, const ops::Named &target)
{
    return s.login(session, target.id, request.value<"first">().toString());
}

Reply ServerState::Ops::loginProof(ServerState &s, Session &session, const Arguments &request, const ops::Named &)
{
    return s.loginProof(session, request.value<"final">().toString());
}

Reply ServerState::Ops::settings(ServerState &s, Session &, const Arguments &, const ops::Named &)
{
    return ok(portico::protocol::toJson(s.m_settings));
}

Reply ServerState::Ops::saveSettings(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    s.m_settings = settingsFrom(request.value<"settings">().toObject());
    if (s.m_groups.empty())
        s.m_groups.push_back({1, QStringLiteral("기본그룹")});
    return ok();
}

Reply ServerState::Ops::nodes(ServerState &s, Session &, const Arguments &, const ops::Named &)
{
    return listNodes(s, nullptr);
}

Reply ServerState::Ops::nodesOfUser(ServerState &s, Session &, const Arguments &, const ops::Named &target)
{
    return listNodes(s, &target.id);
}

Reply ServerState::Ops::registerNode(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    const Node n = nodeFrom(request.value<"node">().toObject());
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

Reply ServerState::Ops::writeNode(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    const Node n = nodeFrom(request.value<"node">().toObject());
    NodeRecord *record = s.node(n.id);
    if (!record)
        return noNode();
    if (!reachable(record->node))
        return unreachable();
    record->node.name = n.name;
    record->node.description = n.description;
    return ok();
}

Reply ServerState::Ops::usersOfNode(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    NodeRecord *record = s.node(request.node());
    if (!record)
        return noNode();
    QJsonArray list;
    for (const auto &[id, master] : record->users) {
        User u = s.m_users.count(id) ? s.m_users[id].user : User{};
        u.id = id;
        u.master = master;
        list.append(portico::protocol::toJson(u));
    }
    return ok(list);
}

Reply ServerState::Ops::readNode(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    return onNode(s, request, false, [](NodeRecord &record) { return ok(portico::protocol::toJson(record.node)); });
}

Reply ServerState::Ops::deleteNode(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    return onNode(s, request, false, [&](NodeRecord &record) {
        if (!record.users.empty())
            return refuse(ErrNodeHasUsers, QStringLiteral("사용자가 있는 단말기는 삭제할 수 없습니다."));
        s.m_nodes.erase(request.node());
        return ok();
    });
}

Reply ServerState::Ops::readNodeSettings(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    return onNode(s, request, true, [&](NodeRecord &record) {
        const bool sensor = request.value<"part">().toString() == QLatin1String("3");
        // What was never written reads as the node's own default.
        NodeValues values = sensor ? defaultSensorSettings() : defaultNodeOptions();
        for (auto [key, value] : (sensor ? record.sensor : record.options).asKeyValueRange())
            values.insert(key, value);
        return ok(portico::protocol::toJson(values));
    });
}

Reply ServerState::Ops::writeNodeSettings(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    return onNode(s, request, true, [&](NodeRecord &record) {
        const bool sensor = request.value<"part">().toString() == QLatin1String("3");
        const QJsonObject values = request.value<"values">().toObject();
        if (const QString bad = badNodeValue(values, sensor ? defaultSensorSettings() : defaultNodeOptions());
            !bad.isEmpty())
            return refuse(ErrBadRequest, QStringLiteral("단말기 설정값이 올바르지 않습니다: ") + bad);
        (sensor ? record.sensor : record.options) = valuesFrom(values);
        return ok();
    });
}

Reply ServerState::Ops::syncNode(ServerState &s, Session &, const Arguments &request, const ops::Named &)
{
    return onNode(s, request, true, [&](NodeRecord &record) {
        record.node.statusExt = 0;
        int synced = 0;
        for (const auto &[id, master] : record.users)
            synced += s.m_users.count(id) ? 1 : 0;
        return ok(QJsonObject{{QStringLiteral("synced"), synced},
                              {QStringLiteral("failed"), int(record.users.size()) - synced}});
    });
}

Reply ServerState::Ops::removeUserFromNode(ServerState &s, Session &, const Arguments &request, const ops::Named &target)
{
    return onNode(s, request, true, [&](NodeRecord &record) {
        record.users.erase(target.id);
        return ok();
    });
}

Reply ServerState::Ops::addUserToNode(ServerState &s, Session &, const Arguments &request, const ops::Named &target)
{
    return putUserOnNode(s, request, target, true);
}

Reply ServerState::Ops::setMaster(ServerState &s, Session &, const Arguments &request, const ops::Named &target)
{
    return putUserOnNode(s, request, target, false);
}

Reply ServerState::Ops::users(ServerState &s, Session &, const Arguments &, const ops::Named &)
{
    QJsonArray list;
    for (const auto &[id, record] : s.m_users)
        list.append(portico::protocol::toJson(record.user));
    return ok(list);
}

Reply ServerState::Ops::addUser(ServerState &s, Session &session, const Arguments &, const ops::Named &target)
{
    User u = target.made.value_or(User{});
    if (const QString fault = s.userIdFault(u.id); !fault.isEmpty())
        return refuse(ErrUserIdLength, fault);
    if (s.user(u.id))
        return refuse(ErrUserExists, QStringLiteral("이미 등록된 사원번호입니다."));
    // The first administrator is the last one too: an end date would lock everyone out then.
    if (!s.isSetUp() && u.level == 1 && !endless(u.expiry))
        return lastAdministrator();
    QString refusal;
    const auto verifier = s.verifierIn(target.madeAsSent, &refusal);
    if (!refusal.isEmpty())
        return refuse(ErrBadRequest, refusal);
    if (u.level == 1 && !verifier)
        return refuse(ErrBadRequest, AdministratorWithoutPasswordText);
    if (s.logsInWithDefaultPin(u, verifier, nullptr))
        return refuse(ErrBadRequest, DefaultPinText);
    if (!u.registered.isValid())
        u.registered = QDateTime::currentDateTime();
    const bool setsUp = !s.isSetUp();
    s.m_users[u.id] = UserRecord{u, QString(), verifier.value_or(secrets::Verifier{})};
    if (setsUp && s.isSetUp())
        session.setUpAdministrator = u.id;
    return ok();
}

Reply ServerState::Ops::modifyUser(ServerState &s, Session &, const Arguments &, const ops::Named &target)
{
    const User u = target.made.value_or(User{});
    UserRecord *record = s.user(u.id);
    if (!record)
        return noUser();
    // Nor is he given an end date that will come, unless he had that very one already.
    if (s.isLastAdministrator(u.id) && (!ops::rightsOf(u, QDate::currentDate()).administrator ||
                                        (!endless(u.expiry) && u.expiry != record->user.expiry)))
        return lastAdministrator();
    QString refusal;
    const auto verifier = s.verifierIn(target.madeAsSent, &refusal);
    if (!refusal.isEmpty())
        return refuse(ErrBadRequest, refusal);
    if (u.level == 1 && !verifier && record->verifier.isEmpty())
        return refuse(ErrBadRequest, AdministratorWithoutPasswordText);
    if (s.logsInWithDefaultPin(u, verifier, record))
        return refuse(ErrBadRequest, DefaultPinText);
    const QDateTime registered = record->user.registered;
    // No password in the request keeps the stored one: the server never hands it out, so a
    // user read, changed and written back arrives without it.
    if (verifier)
        record->verifier = *verifier;
    record->user = u;
    record->user.registered = registered;
    return ok();
}

// The logged-in user's own new password: his record alone (the operation's reach holds its target
// to it, and the record changed is the login's own), as a verifier as every password comes, never
// the default PIN.
Reply ServerState::Ops::setOwnPassword(ServerState &s, Session &session, const Arguments &request, const ops::Named &)
{
    UserRecord *record = s.user(session.userId);
    if (!record)
        return noUser();
    const QJsonObject own{{QStringLiteral("id"), session.userId}, {KeyVerifier, request.value<"verifier">()}};
    QString refusal;
    const auto verifier = s.verifierIn(own, &refusal);
    if (!refusal.isEmpty())
        return refuse(ErrBadRequest, refusal);
    if (!verifier)
        return refuse(ErrBadRequest, NoNewPasswordText);
    if (s.logsInWithDefaultPin(record->user, verifier, record))
        return refuse(ErrBadRequest, DefaultPinText);
    record->verifier = *verifier;
    return ok();
}

Reply ServerState::Ops::loadUser(ServerState &s, Session &, const Arguments &, const ops::Named &target)
{
    const UserRecord *record = s.user(target.id);
    return record ? ok(portico::protocol::toJson(record->user)) : noUser();
}

Reply ServerState::Ops::fingerprint(ServerState &s, Session &, const Arguments &, const ops::Named &target)
{
    const UserRecord *record = s.user(target.id);
    return record ? ok(record->fingerprint) : noUser();
}

Reply ServerState::Ops::storeFingerprint(ServerState &s, Session &, const Arguments &request, const ops::Named &target)
{
    UserRecord *record = s.user(target.id);
    if (!record)
        return noUser();
    const QString data = request.value<"data">().toString();
    if (s.m_settings.fingersPerUser > 0 &&
        data.split(QLatin1Char(';'), Qt::SkipEmptyParts).size() > s.m_settings.fingersPerUser)
        return refuse(ErrTooManyFingers, QStringLiteral("설정된 지문등록수보다 많은 지문입니다."));
    if (!fingerprintFits(data, MaxFingers))
        return refuse(ErrFieldTooLong, QStringLiteral("지문 데이터가 올바르지 않거나 너무 큽니다."));
    record->fingerprint = data;
    return ok();
}

Reply ServerState::Ops::deleteUser(ServerState &s, Session &session, const Arguments &, const ops::Named &target)
{
    const QString &userId = target.id;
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

Reply ServerState::Ops::groups(ServerState &s, Session &, const Arguments &, const ops::Named &)
{
    QJsonArray list;
    for (const Group &g : s.m_groups)
        list.append(portico::protocol::toJson(g));
    return ok(list);
}

// The period's logs that the login may read: what the others' nodes hold is left out, not
// refused, so that a reader's download takes his own nodes' logs.
Reply ServerState::Ops::logs(ServerState &s, Session &session, const Arguments &request, const ops::Named &)
{
    const QDateTime from = stampFrom(request.value<"from">().toString());
    const QDateTime to = stampFrom(request.value<"to">().toString());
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

Reply ServerState::dispatch(Session &session, const ops::Operation &op, const QJsonObject &request)
{
    // The user the request is about, read where the operation's entry says, and nowhere else: the
    // check and the handler both go by this one reading.
    const ops::Named target = ops::namedIn(op, request);
    if (!op.beforeLogin)
        if (std::optional<Reply> refused = refusal(session, op, target))
            return *refused;
    return Ops::Handlers[ops::positionOf(op)](*this, session, Arguments(request), target);
}

bool ServerState::mastersANode(const QString &id) const
{
    return std::any_of(m_nodes.begin(), m_nodes.end(), [&](const auto &n) {
        const auto held = n.second.users.find(id);
        return held != n.second.users.end() && held->second;
    });
}

std::optional<Reply> ServerState::refusal(Session &session, const ops::Operation &op, const ops::Named &named)
{
    // Until the first administrator exists the first-run wizard may set the server up unasked.
    if (!session.loggedIn)
        return isSetUp() ? std::optional(refuse(ErrNotLoggedIn, QStringLiteral("로그인되어 있지 않습니다.")))
                         : std::nullopt;
    // Rights are those the user holds now: one demoted, expired or deleted since his login has none.
    const ops::Rights rights = rightsOf(session.userId);
    if (!rights.any()) {
        session.loggedIn = false;
        return refuse(ErrNotLoggedIn, QStringLiteral("로그인한 관리자의 권한이 없어졌습니다. 다시 로그인 하십시오."));
    }
    bool reaches = false;
    const ops::Reach reach = ops::reachOf(op, rights);
    switch (reach) {
    case ops::None:
        break;
    case ops::All:
    case ops::OwnLogNodes:   // the logs of the other nodes are left out of the answer
        reaches = true;
        break;
    case ops::OwnRecord:
        reaches = named.id == session.userId;
        break;
    case ops::UnmarkedUsers: {
        // Neither as he stands nor as the request would make him may he give a login, and he is
        // nobody's master on any node, nor made one. A node may list a master the server holds no
        // record of: he is its master all the same.
        const UserRecord *target = user(named.id);
        reaches = !(target && marked(target->user)) && !mastersANode(named.id) &&
                  !(named.made && marked(*named.made)) && !named.makesMaster;
        break;
    }
    }
    if (reaches)
        return std::nullopt;
    if (reach == ops::OwnRecord)
        return refuse(ErrNotPermitted, OwnRecordRefusalText);
    return refuse(ErrNotPermitted, rights.userManager ? ManagerRefusalText : ReaderRefusalText);
}

} // namespace portico::server
