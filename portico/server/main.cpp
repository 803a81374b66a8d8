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
//   ptserver --setup ADMIN PASSWORD [NODES]  set the server up with its first administrator and
//                                            NODES connected terminals (default 2), then end
//   ptserver --log NODE USER "yyyy-mm-dd hh:mm:ss" KEY
//                                            add one access record, then end
//   ptserver --fingerprint                   print the fingerprint of the server's key, then end;
//                                            it only reads the key, beside a running server too
//   ptserver --help                          print the usage, then end
//
// The server's key pair is SERVER/ptserver.key, made by the first start or --setup to find none,
// which print its fingerprint. One process at a time changes a state folder: a server, --setup
// and --log hold SERVER/ptserver.lock while they run, and each first makes the state folder, the
// state file and the key file its owner's alone where it finds them open to others.
#include "portico/client/protocol.h"
#include "portico/server/listener.h"
#include "portico/server/serverkey.h"
#include "portico/server/serverstate.h"
#include "platform/files/privatefiles.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace tls = portico::tls;

const char *const Usage =
    "usage: ptserver [--port N] [--login-delay MS] [--max-links N] [--max-links-per-address N]\n"
    "                [--login-within MS] [--idle-before-login MS] [--idle-after-login MS] [--fixed-clock MS]\n"
    "                                             serve\n"
    "       ptserver --setup ADMIN PASSWORD [NODES]\n"
    "                                             set the server up, then end\n"
    "       ptserver --log NODE USER \"yyyy-mm-dd hh:mm:ss\" KEY\n"
    "                                             add one access record, then end\n"
    "       ptserver --fingerprint                print the fingerprint of the server's key, then end\n"
    "       ptserver --help                       print this, then end\n";

// The options of a server's start, each with its value.
const char *const ServeOptions[] = {"--port",       "--login-delay",       "--max-links",        "--max-links-per-address",
                                    "--login-within", "--idle-before-login", "--idle-after-login", "--fixed-clock"};

int fail(const QString &text)
{
    std::fprintf(stderr, "ptserver: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// A command line it does not take: the usage, and nothing started.
int usageFault(const QString &text)
{
    std::fprintf(stderr, "ptserver: %s\n%s", text.toLocal8Bit().constData(), Usage);
    return 1;
}

// The first argument that is not a server's option with a value; empty when all are.
QString unknownServeOption(const QStringList &args)
{
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const auto known = std::find_if(std::begin(ServeOptions), std::end(ServeOptions),
                                        [&](const char *option) { return args[i] == QLatin1String(option); });
        if (known == std::end(ServeOptions) || i + 1 >= args.size())
            return args[i];
    }
    return QString();
}

// The line that names the key's fingerprint, for the administrator to compare with what a PC shows.
void printFingerprint(const tls::ServerKey &key, bool made)
{
    std::printf("ptserver: key fingerprint %s%s\n", tls::fingerprintText(key.fingerprint()).toLatin1().constData(),
                made ? " (a new key, made now)" : "");
}

// Takes the state folder's lock for the rest of the process's life. The system lets go of it when
// the process ends, however it ends, so no stale lock is ever left. Empty when taken, else why not.
QString lockStateFolder(const QString &folder)
{
    if (!platform::files::makePrivateFolder(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    const QString path = folder + QStringLiteral("/ptserver.lock");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return QString();   // the descriptor stays open: the lock lasts as long as the process
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK)
        return QStringLiteral("a server is running on %1; stop it first, so that no change is lost").arg(folder);
    return QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(cause)));
}

// The whole number after name, fallback when name is absent; nothing when it is not a number
// from least to most.
std::optional<qint64> numberOption(const QStringList &args, const QString &name, qint64 fallback, qint64 least,
                                   qint64 most)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    bool ok = false;
    const qint64 value = args.value(at + 1).toLongLong(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Past a file-size limit the state file's write is to fail and be reported, not end the server.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    const QString statePath = platform::settings::programPath(QStringLiteral("SERVER/ptserver.json"));
    const QString keyPath = platform::settings::programPath(QStringLiteral("SERVER/ptserver.key"));
    const QString stateFolder = QFileInfo(statePath).absolutePath();

    if (command == QLatin1String("--help")) {
        std::printf("%s", Usage);
        return 0;
    }
    // Only reads the key: no lock, so it answers beside a running server, and it never makes one.
    if (command == QLatin1String("--fingerprint")) {
        if (args.size() > 1)
            return usageFault(QStringLiteral("--fingerprint takes nothing more"));
        QString error;
        const auto key = portico::server::readServerKey(keyPath, &error);
        if (!key)
            return fail(error);
        std::printf("%s\n", tls::fingerprintText(key->fingerprint()).toLatin1().constData());
        return 0;
    }
    const QDateTime logTime = portico::protocol::stampFrom(args.value(3));
    if (command == QLatin1String("--setup")) {
        if (args.size() < 3)
            return usageFault(QStringLiteral("--setup takes ADMIN PASSWORD [NODES]"));
    } else if (command == QLatin1String("--log")) {
        if (args.size() < 5 || !logTime.isValid())
            return usageFault(QStringLiteral("--log takes NODE USER \"yyyy-mm-dd hh:mm:ss\" KEY"));
    } else if (const QString unknown = unknownServeOption(args); !unknown.isEmpty()) {
        return usageFault(QStringLiteral("unknown option, or one without its value: %1").arg(unknown));
    }

    // The state and the key are the owner's alone, however an earlier hand left them: the folder
    // before its lock file is made in it, its files once the lock is held.
    QString error;
    if (!portico::server::keepOwnersOnly(stateFolder, &error))
        return fail(error);
    if (const QString refused = lockStateFolder(stateFolder); !refused.isEmpty())
        return fail(refused);
    for (const QString &path : {statePath, keyPath})
        if (!portico::server::keepOwnersOnly(path, &error))
            return fail(error);

    portico::server::ServerState state;
    if (!state.load(statePath, &error))
        return fail(statePath + QStringLiteral(": ") + error);
    // Passwords an earlier server kept (as typed, or as a hash) do not stay on disk a moment longer.
    if (state.converted() && !state.save(&error))
        return fail(error);

    if (command == QLatin1String("--log")) {
        state.addLog({args.at(1).toInt(), logTime, args.at(2), args.at(4).toInt()});
        return state.save(&error) ? 0 : fail(error);
    }

    if (command == QLatin1String("--setup"))
        if (const QString fault = state.setUp(args.at(1), args.at(2), args.size() > 3 ? args.at(3).toInt() : 2);
            !fault.isEmpty())
            return fail(args.at(1) + QStringLiteral(": ") + fault);

    // The key every link's handshake shows: made at the set-up, kept ever after.
    bool madeKey = false;
    const auto key = portico::server::loadServerKey(keyPath, &error, &madeKey);
    if (!key)
        return fail(error);

    if (command == QLatin1String("--setup")) {
        if (madeKey)
            printFingerprint(*key, true);
        return state.save(&error) ? 0 : fail(error);
    }

    QString host = platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Name")).trimmed();
    bool portOk = false;
    int port = platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Port")).trimmed().toInt(&portOk);
    if (!portOk)
        port = 7331;
    constexpr qint64 Day = 24 * 60 * 60 * 1000;
    const auto givenPort = numberOption(args, QStringLiteral("--port"), port, 0, 65535);
    const portico::server::LinkLimits defaults;
    const auto delay = numberOption(args, QStringLiteral("--login-delay"), 1000, 0, 60000);
    const auto maxLinks = numberOption(args, QStringLiteral("--max-links"), defaults.maxLinks, 1, 100000);
    const auto perAddress =
        numberOption(args, QStringLiteral("--max-links-per-address"), defaults.maxLinksPerAddress, 1, 100000);
    const auto loginWithin = numberOption(args, QStringLiteral("--login-within"), defaults.loginWithinMs, 1, Day);
    const auto idleBefore =
        numberOption(args, QStringLiteral("--idle-before-login"), defaults.idleBeforeLoginMs, 1, Day);
    const auto idleAfter = numberOption(args, QStringLiteral("--idle-after-login"), defaults.idleAfterLoginMs, 1, Day);
    const auto fixedClock = numberOption(args, QStringLiteral("--fixed-clock"), -1, 0, Day);
    if (!givenPort || !delay || !maxLinks || !perAddress || !loginWithin || !idleBefore || !idleAfter || !fixedClock)
        return usageFault(QStringLiteral("an option's value is not a number it takes"));
    port = int(*givenPort);
    state.setLoginDelay(*delay);
    if (*fixedClock >= 0)
        state.setClock([at = *fixedClock] { return at; });
    const portico::server::LinkLimits limits{int(*maxLinks), int(*perAddress), *loginWithin, *idleBefore, *idleAfter};
    // The address of this PC that the settings name; any other name serves on every address.
    QHostAddress address(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    if (address.isNull())
        address = QHostAddress::Any;

    portico::server::Listener listener(state, key, limits);
    if (!listener.listen(address, quint16(port), &error) &&
        !(address != QHostAddress::Any && listener.listen(QHostAddress::Any, quint16(port), &error)))
        return fail(error);
    std::printf("ptserver: listening on %s:%u\n", address.toString().toLocal8Bit().constData(), unsigned(listener.port()));
    printFingerprint(*key, madeKey);
    std::fflush(stdout);
    return app.exec();
}
