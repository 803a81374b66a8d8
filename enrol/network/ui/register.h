// The Portico network windows: Horaenrol's and Horadesk's entries.
#pragma once

// Horaenrol: the model-50 enrolment window and the first-run wizard of the Portico connection.
// (Defined apart from Horadesk's entry, so Horadesk links none of Horaenrol's frame windows.)
void registerNetworkWindows();
// Horadesk: the node management window of family 50 and the first-run wizard.
void registerNetworkDeskScreens();
// Both: a server never set up is set up by the first-run wizard.
void installFirstRunWizard();
