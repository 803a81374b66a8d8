#include "porticowindows/modDevice_50_1.h"

#include "portico/tlslink.h"
#include "terminals/peopleImport.h"

#include "core/menu_rights.h"
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "terminals/history.h"
#include "terminals/modTransper_Ext.h"
#include "platform/db/schema.h"
#include "platform/settings/settings.h"
#include "portico/operations.h"
#include "portico/tcpclient.h"
#include "platform/input/stored.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <stdexcept>

namespace modDevice_50_1 {

namespace {

std::unique_ptr<portico::Client> &client()
{
    static std::unique_ptr<portico::Client> instance;
    return instance;
}

ClientFactory &factory()
{
    static ClientFactory installed;
    return installed;
}

QString withError(const QString &text, qint32 error)
{
    return text + QStringLiteral(" [") + QString::number(error) + QLatin1Char(']');
}

} // namespace

void SetClientFactory(ClientFactory f)
{
    factory() = std::move(f);
}

namespace {

std::unique_ptr<portico::Client> newClient()
{
    if (factory())
        return factory()();
    bool ok = false;
    const int seconds = modMain::ConnTimeout.trimmed().toInt(&ok);
    return std::make_unique<portico::TcpClient>((ok && seconds > 0 ? seconds : 5) * 1000);
}

int portOf(const modError::ServerAddress &address)
{
    // A number beyond the range would reach the link cut to 16 bits: another port altogether.
    if (const QString refusal = modError::ServerPortRefusal(address.port); !refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    return address.port.trimmed().toInt();
}

} // namespace

void CreateServerObjects()
{
    client() = newClient();
}

void ReleaseServerObjects()
{
    if (client())
        client()->disconnect();
    client().reset();
}

portico::Client *Server()
{
    return client().get();
}

portico::Client &server()
{
    if (!client())
        throw std::runtime_error("Portico 서버 연결이 준비되지 않았습니다.");
    return *client();
}

bool IsLoggedIn()
{
    return client() && client()->isConnected() && client()->loginState() == 1;
}

ConnectOutcome Connect()
{
    // A password goes only where an all-rights administrator has confirmed.
    const modError::ServerAddress address = modError::ConfirmedServerAddress();
    const int port = portOf(address);
    if (!client())
        CreateServerObjects();
    // ... and only to the key kept with that address: with none, nothing is sent at all.
    client()->setServerKey(modError::ConfirmedServerKey());
    client()->connectTo(address.name, port);
    const qint32 error = client()->lastError();
    if (error == 0)
        return {ConnectResult::Connected, 0};
    if (error == portico::ErrServerKeyNotKept)
        return {ConnectResult::KeyNotKept, error};
    if (error == portico::ErrNotSetUp)
        return {ConnectResult::NotSetUp, error};
    if (IsLinkError(error))
        return {ConnectResult::LinkLost, error};
    return {ConnectResult::Failed, error};
}

QByteArray SeenServerKey(const modError::ServerAddress &address, qint32 *error)
{
    const int port = portOf(address);
    const std::unique_ptr<portico::Client> probe = newClient();
    probe->setServerKey({});
    probe->connectTo(address.name, port);
    const qint32 failure = probe->lastError();
    const QByteArray seen = failure == portico::ErrServerKeyNotKept ? probe->seenServerKey() : QByteArray();
    probe->disconnect();
    if (error)
        *error = seen.isEmpty() ? (failure != 0 ? failure : portico::ErrServerUnproven) : 0;
    return seen;
}

QString KeyDiffersText(const QByteArray &kept, const QByteArray &seen, const QString &fixedFamily)
{
    const auto paragraph = [](const QString &text) { return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"); };
    const auto fixed = [&](const QString &text) {
        QString family = fixedFamily;
        family.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        return QStringLiteral("<pre style=\"font-family:'%1', monospace\">").arg(family.toHtmlEscaped())
               + text.toHtmlEscaped() + QStringLiteral("</pre>");
    };
    const QString lineBreak = QStringLiteral("\n");
    return paragraph(portico::ServerUnprovenText.trimmed()) + paragraph(QStringLiteral("이 PC에 보관된 서버 키의 지문:"))
           + fixed(portico::tls::fingerprintLines(kept, lineBreak))
           + paragraph(QStringLiteral("연결한 상대가 보인 키의 지문:")) + fixed(portico::tls::fingerprintLines(seen, lineBreak))
           + paragraph(QStringLiteral("아무것도 보내지 않았습니다. 서버 PC를 바꾸었거나 서버의 키를 새로 만들었다면, 서버 PC에서 "
                                      "아래 명령이 보여주는 지문을 전체관리자가 서버설정에서 확인하여야 새 키로 연결됩니다. "
                                      "그렇지 않다면 서버를 흉내 내는 다른 프로그램일 수 있으니 서버관리자에게 알리십시오."))
           + fixed(QStringLiteral("ptserver --fingerprint"));
}

namespace {

// The password the server still holds for a number whose own change of password has not reached
// it yet, kept in memory for this run alone.
std::map<QString, QString> &previousPasswords()
{
    static std::map<QString, QString> passwords;
    return passwords;
}

} // namespace

void RememberServerPassword(const QString &empid, const QString &previous)
{
    if (!previous.isEmpty())
        previousPasswords()[empid] = previous;
}

void ForgetServerPasswords()
{
    previousPasswords().clear();
}

bool Login(bool *withPrevious)
{
    if (withPrevious)
        *withPrevious = false;
    // His own change of password that has not reached the server yet: the server still takes the
    // previous one (another PC may have carried it since, and the new one is tried then).
    if (const auto previous = previousPasswords().find(modMain::UserId); previous != previousPasswords().end()) {
        server().login(modMain::UserId, previous->second, 2);
        if (server().loginState() == 1) {
            if (withPrevious)
                *withPrevious = true;
            return true;
        }
    }
    server().login(modMain::UserId, modMain::UserPwd, 2);
    if (server().loginState() != 1)
        return false;
    // The server takes his new password already (another PC carried it): the previous one would
    // only count there as a wrong password at each later login.
    previousPasswords().erase(modMain::UserId);
    return true;
}

bool LoginWithPrevious(const QString &previous)
{
    server().login(modMain::UserId, previous, 2);
    if (server().loginState() != 1)
        return false;
    RememberServerPassword(modMain::UserId, previous);
    return true;
}

bool ServerWorkAllowed(ServerWork work)
{
    auto &conn = modMain::DbConn();
    const QString today = modError::DateText(QDate::currentDate());
    if (modTransper_Att::HoldsAllRights(conn, modMain::UserId, today))
        return true;
    const QString level = modTransper_Att::CurrentLevel(conn, modMain::UserId, today);
    switch (work) {
    case ServerWork::Logs:
        return desk::menus::levelDownloadsLogs(level);
    case ServerWork::Users:
        return desk::menus::levelManagesUsers(level);
    case ServerWork::Setup:
        break;
    }
    return false;
}

QString SessionRefusal()
{
    if (modTransper_Att::HoldsAllRights(modMain::DbConn(), modMain::UserId, modError::DateText(QDate::currentDate())))
        return QString();
    const portico::User self = server().loadUser(modMain::UserId);
    if (server().lastError() != 0)
        return RightsUnreadText + withError(server().lastErrorText(), server().lastError());
    // What Horadesk gives him now; a mark it would add, or a node it would add to his reading, is
    // no excess. The server's own table of who reaches what tells the two apart.
    portico::User given = self;
    if (!MatchHoradeskRights(given))
        return QString();
    return portico::ops::reachesBeyond(self, given, QDate::currentDate()) ? ServerHoldsMoreText : QString();
}

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// What the server hears of empid's administrator row valid today: its level and the password
// Horadesk holds for it. Read through the declaration of the columns the server hears of
// (platform::db::kServerHeardColumns) and no other, the ones the file keeps for the server at every
// write: what decides a number's server rights cannot change unkept.
struct Heard {
    QString level;                    // empty: no administrator row valid today
    std::optional<QString> password;  // nothing for a row awaiting its password, an empty one or the default PIN
};

Heard heardToday(const QString &empid)
{
    const QString today = modError::DateText(QDate::currentDate());
    const auto rows = db().rows(platform::db::serverHeardRowSql(), {empid});
    if (rows.empty())
        return {};
    const auto &row = rows.front();
    const QVariant isview = row.value(QStringLiteral("isview"));
    const QVariant from = row.value(QStringLiteral("insdate"));
    const QVariant to = row.value(QStringLiteral("enddate"));
    if (isview.isNull() || isview.toLongLong() < 1 || from.isNull() || from.toString() > today || to.isNull()
        || to.toString() < today)
        return {};
    Heard heard{row.text(QStringLiteral("admin")), std::nullopt};
    const QString empcd = row.text(QStringLiteral("empcd"));
    if (row.value(QStringLiteral("empcd")).isNull() || modTransper_Att::AwaitsPassword(empcd))
        return heard;
    // The default PIN, which an empty box stores, is known to everybody: no server account takes it.
    const QString password = modHyDroc::DecodeText(empcd, modHyDroc::PasswordKey);
    if (!password.isEmpty() && password != modHyDroc::DefaultPin)
        heard.password = password;
    return heard;
}

// The password Horadesk holds for empid's administrator row valid today, as his login takes it;
// nothing for a row awaiting its password, an empty one or none.
std::optional<QString> horadeskPassword(const QString &empid) { return heardToday(empid).password; }

bool marked(const portico::User &user)
{
    return user.logReader || user.userManager;
}

// The log mark of a level below all rights: a log reader when his menus open a log download, who
// reads the logs of the nodes registered (TMechine) with the kinds those menus serve, and of no
// other node, as his download keeps only those.
void giveLogMark(portico::User &user, const QString &level)
{
    const QList<int> kinds = desk::menus::levelLogKinds(level);
    user.logReader = !kinds.isEmpty();
    user.logNodes.clear();
    for (const int kind : kinds)
        for (const qint64 node : modTransper_Att::TerminalIdFilter(kind))
            if (node > 0 && node <= std::numeric_limits<int>::max())
                user.logNodes.push_back(int(node));
    std::sort(user.logNodes.begin(), user.logNodes.end());
    user.logNodes.erase(std::unique(user.logNodes.begin(), user.logNodes.end()), user.logNodes.end());
}

} // namespace

bool MatchHoradeskRights(portico::User &user)
{
    const Heard heard = heardToday(user.id);
    QString level = heard.level;
    if (level == modTransper_Att::AllRightsLevel)
        return false;
    // A mark goes to the server only with the password Horadesk holds for the number, so that no
    // password chosen elsewhere ever logs in with it: a number without one gets none.
    const std::optional<QString> password = heard.password;
    if (!password)
        level.clear();
    const portico::User before = user;
    if (user.level == 1)
        user.level = 2;
    giveLogMark(user, level);
    user.userManager = desk::menus::levelManagesUsers(level);
    if (marked(user))
        user.password = *password;
    return user.level != before.level || user.logReader != before.logReader || user.logNodes != before.logNodes ||
           user.userManager != before.userManager;
}

namespace {

// The numbers Horadesk holds or held as administrators: a TMaster row in any state (current,
// ended or withdrawn). The server's other users (its own administrators, those another client
// added, numbers Horadesk knows as plain employees) are left as the server has them. Read once
// for the whole list of server users, which holds every employee.
QSet<QString> heldAsAdministrators()
{
    QSet<QString> held;
    for (const auto &row : db().rows(QStringLiteral("select empid from TMaster")))
        held.insert(row.text(QStringLiteral("empid")));
    return held;
}

// The carry of empid that read times went through: he is kept no longer (unless another change
// was kept since), and the password his own change left behind is no longer the server's.
void carried(const QString &empid, qint64 times)
{
    modServerCarry::Carried(db(), empid, times);
    previousPasswords().erase(empid);
}

// A server administrator whom Horadesk holds with all rights logs in there with the password
// Horadesk holds for him (none for the default PIN or a row awaiting its password): true when
// user.password now carries it.
bool withAdministratorPassword(portico::User &user)
{
    if (user.level != 1)
        return false;
    const Heard heard = heardToday(user.id);
    const std::optional<QString> password = heard.password;
    if (heard.level != modTransper_Att::AllRightsLevel)
        return false;
    if (password)
        user.password = *password;
    return password.has_value();
}

QString statusText(const portico::Client &s)
{
    return QStringLiteral("Portico 상태를 확인 하십시오. [") + s.lastErrorText() + QLatin1Char(']');
}

// CarryRightsOf, the keeping of empid read as times before anything else: a carry that went
// through ends the keeping it read.
Outcome carryRightsOf(const QString &empid, qint64 times)
{
    portico::Client &s = server();
    portico::User user = s.loadUser(empid);
    if (s.lastError() == portico::ErrNoSuchUser) {
        // Unknown to the server: an account only when his Horadesk level needs one.
        user = portico::User();
        user.id = empid;
        user.name = db().scalar(QStringLiteral("select name from TMaster where empid = ?1"), {empid}).toString();
        if (!MatchHoradeskRights(user)) {
            carried(empid, times);
            return {};
        }
        s.addUser(user);
    } else if (s.lastError() == 0 && (MatchHoradeskRights(user) || marked(user) || withAdministratorPassword(user))) {
        // A login the server gives him is written again with the password Horadesk holds now.
        s.modifyUser(user);
    }
    if (s.lastError() != 0)
        return {false, statusText(s)};
    carried(empid, times);
    return {};
}

} // namespace

bool OwnChangeKept()
{
    return modServerCarry::TimesKept(db(), modMain::UserId) > 0;
}

Outcome CarryOwnPassword()
{
    portico::Client &s = server();
    const QString empid = modMain::UserId;
    const qint64 times = modServerCarry::TimesKept(db(), empid);
    // The default PIN, which opens no server login, is never sent.
    const std::optional<QString> password = horadeskPassword(empid);
    if (!password)
        return {false, QString()};
    s.setOwnPassword(*password);
    if (s.lastError() != 0)
        return {false, statusText(s)};
    previousPasswords().erase(empid);
    portico::User self = s.loadUser(empid);
    if (s.lastError() == 0 && !MatchHoradeskRights(self))
        modServerCarry::Carried(db(), empid, times);
    return {};
}

QString CarryWithdrawnRights()
{
    portico::Client &s = server();
    const auto users = s.users();
    if (s.lastError() != 0)
        return withError(s.lastErrorText(), s.lastError());
    const auto kept = modServerCarry::Kept(db());
    const auto isKept = [&](const QString &empid) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto &k) { return k.first == empid; });
    };
    const QSet<QString> administrators = heldAsAdministrators();
    QStringList failed;
    for (portico::User user : users) {
        if (isKept(user.id) || !administrators.contains(user.id) || !MatchHoradeskRights(user))
            continue;
        s.modifyUser(user);
        if (s.lastError() != 0)
            failed << QStringLiteral("%1 (%2)").arg(user.id, s.lastErrorText());
    }
    // What could not be carried when it was made, whatever Horadesk still holds of the number.
    for (const auto &[empid, times] : kept) {
        if (const Outcome outcome = carryRightsOf(empid, times); !outcome.ok)
            failed << QStringLiteral("%1 (%2)").arg(empid, s.lastErrorText());
    }
    if (failed.isEmpty())
        return QString();
    return QStringLiteral("Horadesk의 관리자 권한을 Portico 서버에 반영하지 못하였습니다: ") + failed.join(QStringLiteral(", "));
}

Outcome CarryRightsOf(const QString &empid)
{
    return carryRightsOf(empid, modServerCarry::TimesKept(db(), empid));
}

QString RightsNotCarriedText(const QString &empid)
{
    return QStringLiteral("Horadesk에는 저장되었으나 Portico 서버에는 반영하지 못하였습니다. 서버에는 [%1]의 이전 권한과 "
                          "암호가 아직 그대로 있으며, 이 변경은 데이터 파일에 남아 전체관리자가 다음에 서버에 연결할 때 "
                          "서버에 반영됩니다. ")
        .arg(empid);
}

QString LoginRefusedText(qint32 error, const QString &serverText)
{
    if (error == portico::ErrServerUnproven)
        return portico::ServerUnprovenText;
    if (error == portico::ErrLoginExpired)
        return serverText;
    return error == portico::ErrLoginHeld ? LoginHeldText : PasswordRefusedText;
}

QString AddressAwaitsConfirmationText(const QString &settingsName, const QString &settingsPort,
                                      const QString &confirmedName, const QString &confirmedPort)
{
    return QStringLiteral("확인된 Portico 서버 주소(%1:%2)에 연결하지 못하였습니다. 서버설정의 새 주소(%3:%4)는 "
                          "전체관리자가 아직 확인하지 않아 사용하지 않습니다. 전체관리자가 로그인하여 서버에 연결하면서 새 "
                          "주소를 확인하면 그 주소로 연결됩니다. ")
        .arg(confirmedName, confirmedPort, settingsName, settingsPort);
}

QString ConnectFailedText(qint32 error)
{
    if (error == portico::ErrServerUnproven)
        return withError(portico::ServerUnprovenText, error);
    return withError(QStringLiteral("Portico 서버 연결에 실패하였습니다. "), error);
}

bool IsLinkError(qint32 error)
{
    return error == portico::ErrLinkDown || error == portico::ErrLinkBroken;
}

bool IsNodeReady(int nodeId)
{
    const portico::Node node = server().readNode(nodeId);
    if (server().lastError() != 0)
        return false;
    if (node.status == 0)
        return node.statusExt == 0 || node.statusExt == 1;
    return node.status == 8 || node.status == 9;
}

Outcome RemoveUserFromNodes(const QString &empid, const QString &date)
{
    portico::Client &s = server();
    const auto holding = s.nodesHoldingUser(empid);
    const bool listed = s.lastError() == 0;
    int removed = 0;
    if (listed)
        for (const portico::Node &node : holding)
            if (node.status == 0 && node.statusExt <= 1) {
                s.removeUserFromNode(node.id, empid);
                if (s.lastError() == 0)
                    ++removed;
            }
    portico::User user = s.loadUser(empid);
    if (s.lastError() == portico::ErrNoSuchUser)
        return {};
    if (s.lastError() == 0) {
        user.expiry = platform::input::storedDate(date);
        // He leaves his administrator rights in Horadesk now, whatever the date: the server too.
        if (user.level == 1)
            user.level = 2;
        user.logReader = false;
        user.logNodes.clear();
        user.userManager = false;
        s.modifyUser(user);
    }
    if (s.lastError() != 0)
        return {false, statusText(s)};
    if (listed && removed == int(holding.size()))
        return {};
    return {true, QStringLiteral("일부 단말기에서 사원정보가 삭제되지 않았습니다. \r\n"
                                 "사원별 지문정보관리에서 단말기 사원목록을 확인 하십시오. ")};
}

Outcome SetUserRetireDate(const QString &empid, const QString &)
{
    portico::Client &s = server();
    portico::User user = s.loadUser(empid);
    if (s.lastError() == portico::ErrNoSuchUser)
        return {};
    if (s.lastError() == 0) {
        // A re-entry lifts the end the retire set. The server ends a login on its expiry day, so
        // writing the re-entry date there would lock the person out on the day he comes back.
        user.expiry = QDate();
        s.modifyUser(user);
    }
    // A re-entry the server did not take would leave the person locked out there: it stops.
    if (s.lastError() != 0)
        return {false, statusText(s)};
    return {};
}

Outcome DeleteServerUser(const QString &empid)
{
    portico::Client &s = server();
    s.deleteUser(empid);
    if (s.lastError() == 0 || s.lastError() == portico::ErrNoSuchUser)
        return {};
    return {false, statusText(s)};
}

QString LoadServerUsers(const UserProgress &progress, int mode)
{
    portico::Client &s = server();
    const auto users = s.users();
    if (s.lastError() != 0)
        return withError(s.lastErrorText(), s.lastError());
    if (users.empty())
        return QString();
    if (progress.setAdminMaximum)
        progress.setAdminMaximum(10);
    if (progress.setUserMaximum)
        progress.setUserMaximum(int(users.size()));
    modTransper_Att::PeopleImport people;
    people.run([&] {
        // The list carries each user's whole record: nobody is asked for again.
        for (const portico::User &user : users) {
            const bool administrator = mode == 1 && user.level == 1;
            // An administrator is also an employee: both rows or neither.
            people.save([&] {
                if (administrator && modDevice_50_2::ImportServerUser(user.id, user, 1) && progress.administratorAdded)
                    progress.administratorAdded();
                modDevice_50_2::ImportServerUser(user.id, user, 0);
                return true;
            });
            if (administrator && progress.adminDone)
                progress.adminDone();
            if (progress.userDone)
                progress.userDone();
        }
    });
    return QString();
}

DownloadOutcome DownloadAccessLogs(const QDate &from, const QDate &to, int recordType,
                                   desk::TransferProgress *progress)
{
    DownloadOutcome outcome;
    portico::Client &s = server();
    // A server that stopped answering is told as such: neither its nodes nor its logs are at fault.
    const auto failure = [&](const QString &text) {
        outcome.failed = true;
        outcome.message = IsLinkError(s.lastError()) ? ConnectFailedText(s.lastError()) : text;
        return outcome;
    };
    if (const QString nodes = modDevice_50_2::CheckNodes(); !nodes.isEmpty())
        return failure(nodes);
    const auto logs = s.logs(QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59)));
    if (s.lastError() != 0)
        return failure(withError(s.lastErrorText(), s.lastError()));
    outcome.count = int(logs.size());
    if (logs.empty())
        return outcome;
    const QList<qint64> wanted = modTransper_Att::TerminalIdFilter(recordType);
    if (progress)
        progress->startBar(outcome.count);
    qint64 inFile = 0;
    for (const portico::LogRecord &record : logs) {
        if (wanted.contains(qint64(record.nodeId))) {
            ++outcome.ofKind;
            bool fresh = false;
            const int result = modTransper_Att::InsertHistoryRecord(
                record.userId, record.time, modError::MealKeyToTerminalKey(record.funcKey), record.nodeId, recordType,
                &fresh);
            if (result == 1 && fresh)
                ++outcome.stored;
            if (result == 1 && progress)
                progress->stored(++inFile);
        }
        if (progress)
            progress->advanceBar();
    }
    // The records are stored; a date that can't be kept only means the next download starts earlier.
    const platform::settings::UserStore store(modMain::ProductName);
    if (!store.setValue(HistoryKey, to.toString(QStringLiteral("yyyy-MM-dd"))))
        outcome.message = store.writeFailedText();
    return outcome;
}

} // namespace modDevice_50_1

namespace modDevice_50_2 {

using modDevice_50_1::server;

namespace {

bool usable50(const portico::Node &node)
{
    return node.status == 0 || node.status == 8 || node.status == 9;
}

} // namespace

QString CheckNodes()
{
    const auto nodes = server().nodes();
    if (server().lastError() != 0)
        return QStringLiteral("단말기가 정상적으로 작동하지 않습니다. 다시 확인 하십시오. ");
    if (nodes.empty())
        return QStringLiteral("단말기가 설치 되어 있지 않습니다. 다시 확인 하십시오. ");
    for (const portico::Node &node : nodes)
        if (!usable50(node))
            return QStringLiteral("단말기가 정상적으로 연결 되어 있지 않습니다.");
    return QString();
}

bool ImportServerUser(const QString &empid, const portico::User &user, int level)
{
    modTransper_Att::ImportedPerson person;
    person.empid = empid;
    person.name = user.name;
    person.level = level;
    person.date = user.registered.isValid() ? user.registered.toString(QStringLiteral("yyyy-MM-dd"))
                                            : modError::DateText(QDate::currentDate());
    return modTransper_Att::SaveImportedEmployee(person);
}

} // namespace modDevice_50_2
