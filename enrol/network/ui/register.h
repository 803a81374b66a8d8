// Horaenrol's Portico network windows.
#pragma once

// The model-50 enrolment window and the first-run wizard of the Portico connection. (Apart from
// the shared windows' entry, so Horadesk links none of Horaenrol's windows.)
void registerNetworkWindows();
