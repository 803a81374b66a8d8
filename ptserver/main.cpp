// ptserver: the Portico server stand-in. Holds users, terminals (nodes) and access logs in the
// program folder's SERVER/ptserver.json and answers the Portico client on S_Name/S_Port of
// Horalux.INI (section SERVER).
//
//   ptserver [--port N] [--login-delay MS] [--max-links N] [--max-links-per-address N]
//            [--login-within MS] [--idle-before-login MS] [--idle-after-login MS] [--fixed-clock MS]
//                                            serve (port 0: any free port, named on the first line,
//                                            the key's fingerprint on the second);
//                                            the login delay holds back the answer to a login the
//                                            server did not check; the next three bound the links it
//                                            keeps; a fixed clock stands the login budgets' time at
//                                            MS, so that no budget refills (for tests)
//   ptserver --setup ADMIN [--nodes N]       set the server up with its first administrator and
//                                            N connected terminals (default 2), then end; the
//                                            password is typed twice at the terminal, or is the
//                                            first line of standard input, never an argument; one
//                                            that could not be taken whole (a NUL, a control
//                                            character, bytes not UTF-8, longer than the client
//                                            logs in with) is refused and sets nothing up
//   ptserver --log NODE USER "yyyy-mm-dd hh:mm:ss" KEY
//                                            add one access record, then end
//   ptserver --fingerprint                   print the fingerprint of the server's key, then end;
//                                            it only reads the key, beside a running server too
//   ptserver --help                          print the usage, then end
//
// The server's key pair is SERVER/ptserver.key, made by the first start or --setup to find none,
// which print its fingerprint. One process at a time changes a state folder: a server, --setup
// and --log hold SERVER/ptserver.lock while they run, and each first makes the state folder, the
// state file and the key file its owner's alone where it finds them open to others. Before anything
// is read, the program folder and then SERVER/ are opened and checked (a link or another user's
// refused, the owner's own closed to others), and every file of SERVER/ is reached through the
// folder so opened.
#include "ptserver/commandline.h"
#include "ptserver/listener.h"
#include "ptserver/serverkey.h"
#include "ptserver/serverstate.h"
#include "ptserver/setuppassword.h"
#include "platform/files/checkedfolder.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

namespace tls = portico::tls;
using portico::server::CommandLine;

int fail(const QString &text)
{
    std::fprintf(stderr, "ptserver: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// A command line it does not take: the usage, and nothing started.
int usageFault(const QString &text)
{
    std::fprintf(stderr, "ptserver: %s\n%s", text.toLocal8Bit().constData(), portico::server::Usage);
    return 1;
}

// The line that names the key's fingerprint, for the administrator to compare with what a PC shows.
void printFingerprint(const tls::ServerKey &key, bool made)
{
    std::printf("ptserver: key fingerprint %s%s\n", tls::fingerprintText(key.fingerprint()).toLatin1().constData(),
                made ? " (a new key, made now)" : "");
}

// The port the settings name (7331 where they name none); nothing when theirs is not a port.
std::optional<int> settingsPort(QString *text)
{
    *text = platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Port")).trimmed();
    if (text->isEmpty())
        return 7331;
    bool ok = false;
    const int port = text->toInt(&ok);
    return ok && port >= 0 && port <= 65535 ? std::optional(port) : std::nullopt;
}

// Sets state up with the command line's administrator, the password asked for now, and its nodes.
// Empty when done, else why not.
QString setUp(portico::server::ServerState &state, const CommandLine &line)
{
    const QString &admin = line.administrator;
    if (const QString fault = state.userIdFault(admin); !fault.isEmpty())
        return admin + QStringLiteral(": ") + fault;
    QString error;
    const auto password = portico::server::readSetupPassword(
        STDIN_FILENO, STDERR_FILENO, QStringLiteral("Password for administrator %1").arg(admin), &error);
    if (!password)
        return error;
    if (const QString fault = state.setUp(admin, *password, line.nodes); !fault.isEmpty())
        return admin + QStringLiteral(": ") + fault;
    return QString();
}

// Serves state with key on port until the process is ended.
int serve(portico::server::ServerState &state, const std::shared_ptr<tls::ServerKey> &key, bool madeKey,
          const CommandLine &line, int port)
{
    state.setLoginDelay(line.loginDelayMs);
    if (line.fixedClockMs)
        state.setClock([at = *line.fixedClockMs] { return at; });
    // The address of this PC that the settings name; any other name serves on every address.
    const QString host = platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Name")).trimmed();
    QHostAddress address(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    if (address.isNull())
        address = QHostAddress::Any;

    QString error;
    portico::server::Listener listener(state, key, line.limits);
    if (!listener.listen(address, quint16(port), &error) &&
        !(address != QHostAddress::Any && listener.listen(QHostAddress::Any, quint16(port), &error)))
        return fail(error);
    std::printf("ptserver: listening on %s:%u\n", address.toString().toLocal8Bit().constData(), unsigned(listener.port()));
    printFingerprint(*key, madeKey);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Past a file-size limit the state file's write is to fail and be reported, not end the server.
    std::signal(SIGXFSZ, SIG_IGN);

    QString error;
    const auto line = portico::server::readCommandLine(app.arguments().mid(1), &error);
    if (!line)
        return usageFault(error);
    if (line->act == CommandLine::Act::Help) {
        std::printf("%s", portico::server::Usage);
        return 0;
    }

    // The program folder, checked before anything in it is read (its settings, its state folder),
    // and the settings file, which is refused rather than read as none when it is not this user's.
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder home = platform::settings::openProgramFolder(&refusal);
    if (!home.isOpen() || (refusal = platform::settings::refusedSettingsFile(home)).refused())
        return fail(portico::server::refusalText(refusal));

    // Only reads the key, as a start reads it: no lock, so it answers beside a running server, and
    // it never makes one.
    if (line->act == CommandLine::Act::Fingerprint) {
        const auto key = portico::server::readProgramFolderKey(home, &error);
        if (!key)
            return fail(error);
        std::printf("%s\n", tls::fingerprintText(key->fingerprint()).toLatin1().constData());
        return 0;
    }

    // A port the settings hold that no port can be is refused before anything is touched.
    std::optional<int> port = line->port;
    if (line->act == CommandLine::Act::Serve && !port) {
        QString portText;
        port = settingsPort(&portText);
        if (!port)
            return fail(QStringLiteral("S_Port %1 of section SERVER in Horalux.INI is not a port (0 to 65535)").arg(portText));
    }

    // The state and the key are the owner's alone, however an earlier hand left them: the folder
    // before its lock file is made in it, its files once the lock is held. From here on nothing
    // in it is reached by its name: a folder swapped in at the name meanwhile gets nothing.
    const portico::server::StateFolder folder = portico::server::openStateFolder(home, true, &error);
    if (!folder)
        return fail(error);
    if (const QString refused = portico::server::lockStateFolder(*folder); !refused.isEmpty())
        return fail(refused);
    for (const QString &name : {portico::server::StateFileName, portico::server::KeyFileName})
        if (!portico::server::keepOwnersOnly(*folder, name, &error))
            return fail(error);

    portico::server::ServerState state;
    if (!state.load(folder, &error))
        return fail(error);
    // Passwords an earlier server kept (as typed, or as a hash) do not stay on disk a moment longer.
    if (state.converted() && !state.save(&error))
        return fail(error);

    if (line->act == CommandLine::Act::Log) {
        // A record of a number no user of this server can have is refused as the set-up refuses it.
        if (const QString fault = state.userIdFault(line->log.userId); !fault.isEmpty())
            return fail(QStringLiteral("USER %1: %2").arg(line->log.userId, fault));
        state.addLog(line->log);
        return state.save(&error) ? 0 : fail(error);
    }

    if (line->act == CommandLine::Act::SetUp)
        if (const QString fault = setUp(state, *line); !fault.isEmpty())
            return fail(fault);

    // The key every link's handshake shows: made at the set-up, kept ever after.
    bool madeKey = false;
    const auto key = portico::server::loadServerKey(*folder, &error, &madeKey);
    if (!key)
        return fail(error);

    if (line->act == CommandLine::Act::SetUp) {
        if (madeKey)
            printFingerprint(*key, true);
        return state.save(&error) ? 0 : fail(error);
    }

    return serve(state, key, madeKey, *line, *port);
}
