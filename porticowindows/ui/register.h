// The Portico network windows that Horadesk and Horaenrol both show.
#pragma once

// Horadesk: the node management window of family 50 and the first-run wizard.
void registerNetworkDeskScreens();
// Both programs: a server never set up is set up by the first-run wizard.
void installFirstRunWizard();
// Both programs: a change of rights or of a password committed with its keep for the Portico server
// is carried there at once (modServerCarry's carrier, modDevice_50_1::CarryToServer).
void installServerCarry();
// Both programs: an all-rights administrator's save of 서버설정 shows him the server's key to compare
// and keeps it with the address (modDevice_50_1::AskServerKey).
void installServerKeyQuestion();
