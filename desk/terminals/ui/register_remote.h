// The screens and hooks of the remote terminal roads: the Portico server (family 50) and the
// outside terminal database (families 11 and 71).
#pragma once

void registerRemoteTerminalScreens();
// The carry of a change of rights or of a password to the Portico server right after its save
// (modServerCarry::SetCarrier), part of registerRemoteTerminalScreens.
void installServerCarry();
