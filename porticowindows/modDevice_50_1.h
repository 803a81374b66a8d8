// Horadesk's road to the Portico server of family 50: the program-wide client, connecting and
// logging in, node tests, removing a retired or deleted employee from the nodes and the server,
// reading the server's users into the employee tables and downloading access logs into
// TEHistory. The windows show the messages these routines return.
#pragma once

#include "core/modError.h"
#include "terminals/transferProgress.h"
#include "portico/client.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace modDevice_50_1 {

// ---- The program-wide client ----------------------------------------------------------------

using ClientFactory = std::function<std::unique_ptr<portico::Client>()>;
// The default makes a TCP client whose time-out is the settings' connection time-out.
void SetClientFactory(ClientFactory factory);
void CreateServerObjects();
// Disconnects and releases the client.
void ReleaseServerObjects();
// The client, or nullptr before CreateServerObjects.
portico::Client *Server();
// The client; throws std::runtime_error before CreateServerObjects.
portico::Client &server();
// Whether the client exists, is connected and logged in.
bool IsLoggedIn();

// What a change on the server came to: ok, or not with the message telling why.
struct Outcome {
    bool ok = true;
    QString message;
};

// ---- Connecting -------------------------------------------------------------------------------

// KeyNotKept: a server answered at the confirmed address, but the PC keeps no key for it yet and
// nothing was sent; the client's seenServerKey holds the key it showed.
enum class ConnectResult { Connected, NotSetUp, LinkLost, Failed, KeyNotKept };
struct ConnectOutcome {
    ConnectResult result = ConnectResult::Failed;
    qint32 error = 0;
};
// Connects the client (created when missing) to the confirmed server address
// (modError::ConfirmedServerAddress) and to the key kept with it (modError::ConfirmedServerKey)
// alone: every connection of the programs goes this way. Throws std::invalid_argument when the
// port is not a number.
ConnectOutcome Connect();
// The key the server at address shows, read over a link of its own that sends nothing after the
// handshake (the program-wide client is left as it is); empty, with error set (when given), when
// nothing answered there with a key. Throws std::invalid_argument when the port is not a number.
QByteArray SeenServerKey(const modError::ServerAddress &address, qint32 *error = nullptr);
// A lower administrator's connect while the PC keeps no key for the server: nothing was sent.
inline const QString KeyNotKeptText = QStringLiteral(
    "이 PC에는 Portico 서버의 키가 아직 확인되어 있지 않아 서버에 아무것도 보내지 않았습니다. 전체관리자가 이 PC에서 "
    "한 번 서버에 연결하여 서버의 키(지문)를 확인하여야 연결할 수 있습니다. 전체관리자에게 요청 하십시오. ");
// A server that showed the key seen, another than the one kept: told as unproven, naming both
// fingerprints, and how a new key is taken. Rich text for the message box: the fingerprints, in
// lines of whole groups, and the command each in a block of their own in fixedFamily (the
// fixed-width type the key question shows them in), so that the two line up group under group as
// the server PC prints them; every other word is escaped text.
QString KeyDiffersText(const QByteArray &kept, const QByteArray &seen, const QString &fixedFamily);
// Logs in with modMain::UserId and modMain::UserPwd (mode 2), or first with the password the server
// still holds for him (RememberServerPassword); true when the login state is 1. withPrevious, when
// given, tells whether the login took that password: his change is then still to be carried
// (CarryOwnPassword). A login with UserPwd forgets the previous one: the server holds it no more.
bool Login(bool *withPrevious = nullptr);
// Logs in as modMain::UserId with previous, the password the server still holds for him by his
// word; true when the login state is 1, and previous is then remembered (RememberServerPassword).
bool LoginWithPrevious(const QString &previous);
// empid changed his own password from previous, and the change has not reached the server yet:
// until a carry of his number goes through, his logins of this run try previous first. Kept in
// memory only.
void RememberServerPassword(const QString &empid, const QString &previous);
// Forgets what RememberServerPassword keeps, as the program's end does.
void ForgetServerPasswords();
// Whether a change of modMain::UserId's own number waits for the server (modServerCarry): when
// his login is refused, the server may still hold the password he had before. Throws
// platform::db::DbError.
bool OwnChangeKept();
// His own change of password carried over the client's login as modMain::UserId (made with the
// password the server still held): the server takes the password Horadesk holds for him now
// (setOwnPassword, which any login may ask), and his logins no longer try the previous one. He is
// kept for the server no longer when the server then gives him what Horadesk does; a change of his
// rights that his own login cannot make waits for the next all-rights connect. Not ok when nothing
// was carried, with the server's refusal (empty when Horadesk holds no password the server takes:
// the default PIN). Throws platform::db::DbError.
Outcome CarryOwnPassword();

// The work a connection is made for. A server login gives its user the server's powers: an
// administrator's (level 1) everything, a log reader's the nodes and the access logs of the nodes
// his mark names, a user manager's the users who are neither administrators nor marked.
enum class ServerWork {
    Logs,    // the log download: every level whose menus open one (desk::menus::levelDownloadsLogs)
    Users,   // the users and their fingerprints: every level whose menus open the personnel work
             // (desk::menus::levelManagesUsers)
    Setup,   // the nodes, the server's set-up and the rights of its administrators: all rights only
};
// Whether the logged-in user (modMain::UserId) may do work on the server by his Horadesk level as
// it stands today (modTransper_Att::CurrentLevel; anyone while the file holds no administrator),
// checked afresh at each connect so that a demotion, retire or delete made since the login holds.
// Throws platform::db::DbError.
bool ServerWorkAllowed(ServerWork work = ServerWork::Setup);
// The rule, told whenever a level is refused.
inline const QString ServerRightsText = QStringLiteral(
    "Portico 서버 작업은 Horadesk 관리자 권한 안에서만 할 수 있습니다. 인증기록 가져오기는 근태 또는 식수 메뉴를 "
    "사용하는 관리자가, 사원과 지문 관리는 인사 메뉴를 사용하는 관리자가(관리자가 아닌 사원만), 단말기와 서버 "
    "설정은 전체관리자만 할 수 있습니다. 현재 로그인한 관리자의 권한으로는 이 작업을 할 수 없습니다. ");
inline const QString AskAllRightsText = QStringLiteral(
    "Portico 서버의 초기설정이 되어 있지 않습니다. 서버 초기설정은 전체관리자만 할 수 있습니다. "
    "전체관리자에게 요청 하십시오. ");
// Why a login that went through is not used: the server still gives the user more than his
// Horadesk level (its administrator, or a log reading or user work the level no longer holds),
// and would not lower him.
inline const QString ServerHoldsMoreText = QStringLiteral(
    "Portico 서버에는 현재 로그인한 관리자에게 Horadesk 권한보다 많은 서버 권한(서버관리자, 인증기록 읽기 또는 사원 "
    "관리)이 아직 남아 있으며 서버가 이를 낮추지 않았습니다. "
    "Horadesk 권한보다 많은 서버 권한으로는 연결하지 않습니다. 전체관리자가 서버에 연결하면 서버 권한이 Horadesk "
    "권한에 맞게 낮아집니다. ");
// A login whose server rights could not be read is not used either.
inline const QString RightsUnreadText =
    QStringLiteral("Portico 서버에서 현재 로그인한 관리자의 서버 권한을 확인하지 못하였습니다. ");
// Empty when the logged-in user's server record gives him no more than his Horadesk level (no
// node's logs beyond those his level reads either), else ServerHoldsMoreText (RightsUnreadText
// with the server's words when the record can't be read). Asked right after the login. Throws
// platform::db::DbError.
QString SessionRefusal();
// Brings the server record of user (as the server lists it) to the rights Horadesk gives his
// number today: one who is not an all-rights administrator there is no administrator (level 1
// becomes 2), reads the logs exactly when his level downloads them, of the nodes registered with
// the kinds his menus serve (attendance, meals or both), and manages users exactly when his level
// manages them. A mark goes only with the password Horadesk holds for the number: a number without
// one (a row awaiting its password, or one holding the default PIN, which everybody knows) gets
// none, and a user left with a mark gets that password in user.password, so a write of him carries
// both. True when his level or marks changed. Throws platform::db::DbError.
bool MatchHoradeskRights(portico::User &user);
// Carries the rights of Horadesk to the server, logged in as an all-rights administrator: every
// server user whom Horadesk holds or held as an administrator (a TMaster row in any state) gets
// MatchHoradeskRights, and every number kept for the server (modServerCarry) gets CarryRightsOf,
// whatever Horadesk still holds of it. Any other server user (the server's own administrators,
// those another client added, a number Horadesk knows only as an employee) is left as the server
// has him. Empty when all went through, else the message naming each number the server kept with
// its reason. Throws platform::db::DbError.
QString CarryWithdrawnRights();
// Why a save's rights (or a password) did not reach the server: the server keeps the old ones
// until the next connect of an all-rights administrator, which carries the change kept in the file.
QString RightsNotCarriedText(const QString &empid);

// What to tell when the connect failed with error (a program that is not the server among them).
QString ConnectFailedText(qint32 error);
inline const QString PasswordRefusedText = QStringLiteral("관리자 암호가 맞지 않습니다. 다시 확인 하십시오. ");
// A lower administrator whose level does work on the server, refused by the server: it holds
// no account or no such right for him yet, or another password. Saving him in 관리자 관리 gives
// him both with his Horadesk password.
inline const QString LogReaderRefusedText = QStringLiteral(
    "Portico 서버가 로그인을 거부하였습니다. 서버에 이 관리자의 계정이나 권한(인증기록 읽기 또는 사원 관리)이 아직 "
    "없거나, 서버에 등록된 암호가 Horadesk 암호와 다릅니다. 전체관리자에게 관리자 관리에서 이 관리자를 다시 저장하도록 "
    "요청 하십시오. 저장하면 서버 계정과 권한이 Horadesk 암호로 서버에 반영됩니다(서버에 연결할 수 없으면 "
    "전체관리자가 다음에 서버에 연결할 때 반영됩니다). ");
// A lower administrator's connect that failed while 서버설정 names another address than the one
// an all-rights administrator confirmed: the connect went to the confirmed one.
QString AddressAwaitsConfirmationText(const QString &settingsName, const QString &settingsPort,
                                      const QString &confirmedName, const QString &confirmedPort);
// An all-rights administrator, logged in to Horadesk with his password, refused by the server.
inline const QString ServerPasswordDiffersText = QStringLiteral(
    "Portico 서버가 로그인을 거부하였습니다. 서버에 등록된 암호(또는 서버관리자 권한)가 Horadesk 암호와 다릅니다. "
    "서버 암호를 아는 다른 전체관리자가 사원별 지문등록관리에서 이 관리자를 Horadesk 암호로 저장하거나, 서버 PC에서 "
    "서버 프로그램을 멈추고 ptserver --setup 관리자번호 로 암호를 다시 정하십시오. ");
inline const QString LoginHeldText =
    QStringLiteral("잘못된 암호가 반복되어 서버가 응답을 잠시 보류하였습니다. 잠시 후 다시 시도 하십시오. ");
// What to tell when the login failed with error: that what answered could not prove itself the
// server, the server's own words for an expired administrator, the hold-back after repeated wrong
// passwords, else a refused password.
QString LoginRefusedText(qint32 error, const QString &serverText);
inline const QString ReconnectQuestion = QStringLiteral(
    "서버와의 통신에 문제가 있습니다. 데이터 전송 중 에러가 발생 했습니다. \r\n\r\n재연결 하시겠습니까? ");
inline const QString NotSetUpText = QStringLiteral(
    "Portico 서버의 초기설정이 되어 있지 않습니다. 서버 초기설정을 먼저 하십시오. ");
// Whether a failed connection is worth starting the server program for.
bool IsLinkError(qint32 error);

// ---- Nodes ------------------------------------------------------------------------------------

// True when user operations can go to the node: connected and in step (extended status 0 or
// 1), or with a user-count error (8) or a time restriction (9).
bool IsNodeReady(int nodeId);

// ---- Employees on the server --------------------------------------------------------------------

// Deletes the user from every connected, synchronised node that holds it and sets the user's
// expiry date to date; the leaver keeps no server rights (no administrator, no marks). ok false: the server refused the change (message says why). ok true
// with a message: some nodes kept the user; the retirement goes on. A user the server does
// not know has nothing to change there.
Outcome RemoveUserFromNodes(const QString &empid, const QString &date);
// A re-entry: lifts the expiry date the retire set on the server. Not ok, with the message, when
// the server refused; ok when the server does not know the user.
Outcome SetUserRetireDate(const QString &empid, const QString &date);
// Deletes the user on the server; ok false with the message when the server refused.
Outcome DeleteServerUser(const QString &empid);
// CarryWithdrawnRights for one number, at once after Horadesk changed his rights or password: his
// record brought to MatchHoradeskRights (a mark written again with the password Horadesk holds; a
// server administrator who holds all rights in Horadesk gets that password too), or, when the
// server does not know him, the account his level needs (its mark, his name and password) added.
// ok when the server holds what Horadesk gives him, and then he is kept for the server no longer
// (unless another change was kept meanwhile); else the message. A failed read of his record is no
// "not on the server". Throws platform::db::DbError.
Outcome CarryRightsOf(const QString &empid);

// Saves every server user as an employee and, in mode 1, the server's administrators also as
// administrators: in batches, each user all or nothing (an administrator's two rows together).
// The two bars: administrators (maximum 10) and users. Returns the message to show when the
// server refused the list, else empty text. A failure of the database throws
// platform::db::DbError, the users saved before it kept.
struct UserProgress {
    std::function<void(int maximum)> setAdminMaximum, setUserMaximum;
    std::function<void()> adminDone, userDone;
    // A new administrator row saved (it awaits its password).
    std::function<void()> administratorAdded;
};
QString LoadServerUsers(const UserProgress &progress, int mode);

// Downloads the access logs of from..to (whole days) and stores those of nodes registered
// with kind recordType; the end date then becomes History_50. count is what the server
// reported for the period; message, when not empty, is to be shown: why nothing was fetched
// (failed: the nodes are not all usable, or the server could not give the logs), or that the
// records were stored but History_50 could not be written.
struct DownloadOutcome {
    int count = 0;
    int ofKind = 0;   // of count, the records of nodes registered with the kind
    int stored = 0;   // of those, the records no earlier download had stored
    bool failed = false;
    QString message;
};
DownloadOutcome DownloadAccessLogs(const QDate &from, const QDate &to, int recordType,
                                   desk::TransferProgress *progress = nullptr);

// The per-user setting that remembers the end of the last download that found records.
inline const QString HistoryKey = QStringLiteral("History_50");

} // namespace modDevice_50_1

namespace modDevice_50_2 {

// Empty when at least one node exists and every node is usable, else the message to show.
QString CheckNodes();

// Saves one server user (user: his record as the server lists it) through the shared import
// routine: level 0 as a waiting employee, level 1 as an "E05001" administrator (a new one
// awaiting his password). True when it added an administrator row. Throws platform::db::DbError.
bool ImportServerUser(const QString &empid, const portico::User &user, int level);

} // namespace modDevice_50_2
