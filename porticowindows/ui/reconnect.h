// The reconnect question the terminal windows ask when they open after the server link broke.
#pragma once

#include <QtGlobal>

namespace modDevice_50_1 {

// Asks whether to connect to the server again (Yes is the default); on Yes starts the server
// program for the two link errors. Does not connect: the enrolment window's "서버연결 .." does.
void ReconnectServerPrompt(qint32 error);

} // namespace modDevice_50_1
