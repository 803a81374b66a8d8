// What ptserver is asked to do, read from its command line: every word checked, so that a line it
// does not take starts nothing and changes nothing.
#pragma once

#include "portico/client.h"
#include "ptserver/listener.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace portico::server {

// The connected nodes --setup makes when --nodes does not say, and the most it makes.
inline constexpr int DefaultSetUpNodes = 2;
inline constexpr int MostSetUpNodes = 100;

struct CommandLine {
    enum class Act { Serve, SetUp, Log, Fingerprint, Help };
    Act act = Act::Serve;

    // --setup: the first administrator, and how many connected nodes.
    QString administrator;
    int nodes = DefaultSetUpNodes;

    // --log: the record to add.
    LogRecord log;

    // Serving: the port when given (else the settings'), how long a login the server did not check
    // waits for its answer, the links kept, and a clock that stands still (for tests).
    std::optional<int> port;
    qint64 loginDelayMs = 1000;
    LinkLimits limits;
    std::optional<qint64> fixedClockMs;
};

// ptserver's usage, as --help prints it.
extern const char *const Usage;

// What args (the words after the program's name) ask for; nothing, with what is wrong in one line
// (the value it names included, a password excepted), when they ask for nothing ptserver takes:
// an unknown option, an option given twice or without its value, a value that is not a whole
// number in the option's range, a word too many, or a password (which is never taken here).
std::optional<CommandLine> readCommandLine(const QStringList &args, QString *fault);

} // namespace portico::server
