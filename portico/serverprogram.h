// Finding and starting the Portico server program of this suite (ptserver): next to the running
// program, or in the program folder's SERVER/.
#pragma once

#include <QString>

namespace portico {

// The server program: beside the running program first, then in programFolder/SERVER/;
// empty when neither holds it.
QString serverProgramPath(const QString &programFolder);

// Starts the server program without waiting for it; false when it is missing or did not start.
bool startServerProgram(const QString &programFolder);

} // namespace portico
