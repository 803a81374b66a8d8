// The Portico connection as the windows use it: connect and log in with the messages,
// the reconnect question and the first-run wizard's place.
#pragma once

#include <QString>

#include <functional>

namespace modDevice_50_1 {

// Connects and logs in; on any failure the user is told why and the result is false. Only a
// user ServerWorkAllowed lets through goes on: a server not yet set up goes to the first-run
// wizard (others are told to ask an all-rights administrator), a set-up one to the login, after
// which the rights Horadesk took away are carried to the server (CarryWithdrawnRights). A lost
// link goes to the reconnect question.
bool ConnectServer();
// ConnectServer unless the client is logged in already; a logged-in client is kept only while
// ServerWorkAllowed holds.
bool EnsureConnected();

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
