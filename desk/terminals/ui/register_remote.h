// The screens and hooks of the remote terminal roads: the Portico server (family 50) and the
// outside terminal database (families 11 and 71).
#pragma once

void registerRemoteTerminalScreens();
