// Horaenrol's Portico network windows.
#pragma once

// The model-50 enrolment window, the first-run wizard of the Portico connection and the carry of a
// change kept for the server (a password chosen at the start). (Apart from the shared windows'
// entry, so Horadesk links none of Horaenrol's windows.)
void registerNetworkWindows();
