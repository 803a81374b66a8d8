// The Portico connection as the windows use it: connect and log in with the messages,
// the reconnect question and the first-run wizard's place.
#pragma once

#include "core/modError.h"
#include "porticowindows/modDevice_50_1.h"

#include <QString>

#include <functional>
#include <optional>

namespace modDevice_50_1 {

// Connects and logs in for work; on any failure the user is told why and the result is false.
// The address is the confirmed one (ConfirmServerChange first). A server not yet set up goes to
// the first-run wizard (others are told to ask an all-rights administrator); a server the PC keeps
// no key for shows an all-rights administrator its key to compare and keep (frmServerKey), and is
// sent nothing for anybody else (KeyNotKeptText); a server showing another key than the one kept is
// told as unproven with both fingerprints (KeyDiffersText); on a set-up one only
// a user ServerWorkAllowed lets through logs in (a refused login while a change of his own waits
// for the server asks him once for the password the server still holds, whose login carries his
// change: CarryOwnPassword), and the login is kept only while the server gives
// him no more than Horadesk does (SessionRefusal): one the server still holds as its administrator
// is lowered to his Horadesk level and logs in again, or is refused when the server keeps him. An
// all-rights administrator's login then carries the rights of Horadesk to the server
// (CarryWithdrawnRights), and his refused login is told as a server password that differs from
// his Horadesk one. A lost link goes to the reconnect question; a failed connect of anybody but
// an all-rights administrator while the settings name an unconfirmed address is told so instead
// (AddressAwaitingConfirmation).
bool ConnectServer(ServerWork work = ServerWork::Setup);
// AddressAwaitsConfirmationText for the logged-in user when the settings name another address than
// the confirmed one and he is not the all-rights administrator who would be asked to confirm it;
// else empty. Throws platform::db::DbError.
QString AddressAwaitingConfirmation();
// 서버설정's question when an all-rights administrator confirms address by saving it: the key the
// server there shows, for him to compare (frmServerKey, with the key kept until now when the address
// is the confirmed one and the key another). The key to keep when he accepts it (asked nothing when
// it is the one kept already); nothing when he cancels, and then nothing is to be saved; empty when
// no server there showed a key (told KeyUnreadText unless the address keeps one): the address is
// saved and its key asked at the next all-rights connect. Throws std::invalid_argument for a port
// that is not a number.
std::optional<QByteArray> AskServerKey(const modError::ServerAddress &address);
QString KeyUnreadText(const modError::ServerAddress &address);
// The main window's connect command: ConnectServer for the least work the level has, the log
// download when its menus hold one, else the user work.
bool ConnectForOwnWork();
// ConnectServer unless the client is logged in already; a logged-in client is kept only while
// ServerWorkAllowed holds for work.
bool EnsureConnected(ServerWork work = ServerWork::Setup);

// When the settings name another server than the confirmed one: an all-rights administrator is
// asked, with both addresses named, whether his password may go to the new one (No, the default,
// keeps the confirmed one and leaves the change waiting); anybody else goes on with the confirmed
// one. Throws platform::db::DbError and platform::settings::WriteError.
void ConfirmServerChange();
QString ServerChangeQuestion(const modError::ServerAddress &confirmed, const modError::ServerAddress &changed);

// The carry of a change just committed with its keep (modServerCarry's carrier of both programs):
// the rights and password of empid as Horadesk has just set them go to the server at once. An
// all-rights administrator carries any number's (CarryRightsOf, or the connect it makes first,
// which carries every number kept: CarryWithdrawnRights); anybody carries his own change of
// password, previousPassword being the one the server still holds, which his logins of this run
// try first (RememberServerPassword): logged in with it, he sets his new one there himself
// (CarryOwnPassword). The keep ends once carried; when that cannot be done the user is told that
// the server keeps the old rights and password (RightsNotCarriedText) until a carry goes through.
void CarryToServer(const QString &empid, const QString &previousPassword);

// Offers to start the server program again after a lost link (No is the default); starts it
// only for the two link errors. Does not connect.
void ReconnectPrompt(qint32 error);

// Starts the server program; the default looks beside Horadesk and in the program folder's SERVER/.
using ServerStarter = std::function<bool()>;
void SetServerStarter(ServerStarter starter);

// The first-run wizard of the Portico network: true when it set the server up (and left the
// administrator to log in with in modMain::UserId and modMain::UserPwd). Until the wizard is
// built, the default tells the user that the server is not set up and gives false.
using FirstRunWizard = std::function<bool()>;
void SetFirstRunWizard(FirstRunWizard wizard);

} // namespace modDevice_50_1
