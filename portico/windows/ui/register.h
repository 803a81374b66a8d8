// The Portico network windows that Horadesk and Horaenrol both show.
#pragma once

// Horadesk: the node management window of family 50 and the first-run wizard.
void registerNetworkDeskScreens();
// Both programs: a server never set up is set up by the first-run wizard.
void installFirstRunWizard();
