// ptserver: the Portico server stand-in. Holds users, terminals (nodes) and access logs in the
// program folder's SERVER/ptserver.json and answers the Portico client on S_Name/S_Port of
// Horalux.INI (section SERVER).
//
//   ptserver [--port N] [--login-delay MS] [--max-links N] [--max-links-per-address N]
//            [--login-within MS] [--idle-before-login MS] [--idle-after-login MS] [--fixed-clock MS]
//                                            serve (port 0: any free port, named on the first line);
//                                            the login delay holds back the answer to a login the
//                                            server did not check; the next three bound the links it
//                                            keeps; a fixed clock stands the login budgets' time at
//                                            MS, so that no budget refills (for tests)
//   ptserver --setup ADMIN PASSWORD [NODES]  set the server up with its first administrator and
//                                            NODES connected terminals (default 2), then end
//   ptserver --log NODE USER "yyyy-mm-dd hh:mm:ss" KEY
//                                            add one access record, then end
//   ptserver --fingerprint                   print the fingerprint of the server's key, then end
//
// The server's key pair is SERVER/ptserver.key, made by the first of these to find none.
// One process at a time works on a state folder: it holds SERVER/ptserver.lock while it runs.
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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString Usage = QStringLiteral(
    "usage: ptserver [--port N] [--login-delay MS] [--max-links N] [--max-links-per-address N] "
    "[--login-within MS] [--idle-before-login MS] [--idle-after-login MS] [--fixed-clock MS]");

int fail(const QString &text)
{
    std::fprintf(stderr, "ptserver: %s\n", text.toLocal8Bit().constData());
    return 1;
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
    const QString statePath = platform::settings::programPath(QStringLiteral("SERVER/ptserver.json"));

    if (const QString refused = lockStateFolder(QFileInfo(statePath).absolutePath()); !refused.isEmpty())
        return fail(refused);

    portico::server::ServerState state;
    QString error;
    if (!state.load(statePath, &error))
        return fail(statePath + QStringLiteral(": ") + error);
    // Passwords an earlier server kept (as typed, or as a hash) do not stay on disk a moment longer.
    if (state.converted() && !state.save(&error))
        return fail(error);

    // The key every link's handshake shows: made at the set-up, kept ever after.
    const auto key = portico::server::loadServerKey(
        platform::settings::programPath(QStringLiteral("SERVER/ptserver.key")), &error);
    if (!key)
        return fail(error);
    if (args.value(0) == QLatin1String("--fingerprint")) {
        std::printf("%s\n", portico::tls::fingerprintText(key->fingerprint()).toLatin1().constData());
        return 0;
    }

    if (args.value(0) == QLatin1String("--setup")) {
        if (args.size() < 3)
            return fail(QStringLiteral("usage: ptserver --setup ADMIN PASSWORD [NODES]"));
        if (const QString fault = state.setUp(args.at(1), args.at(2), args.size() > 3 ? args.at(3).toInt() : 2);
            !fault.isEmpty())
            return fail(args.at(1) + QStringLiteral(": ") + fault);
        return state.save(&error) ? 0 : fail(error);
    }
    if (args.value(0) == QLatin1String("--log")) {
        const QDateTime time = portico::protocol::stampFrom(args.value(3));
        if (args.size() < 5 || !time.isValid())
            return fail(QStringLiteral("usage: ptserver --log NODE USER \"yyyy-mm-dd hh:mm:ss\" KEY"));
        state.addLog({args.at(1).toInt(), time, args.at(2), args.at(4).toInt()});
        return state.save(&error) ? 0 : fail(error);
    }

    QString host = platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Name")).trimmed();
    bool portOk = false;
    int port = platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Port")).trimmed().toInt(&portOk);
    if (!portOk)
        port = 7331;
    if (const qsizetype at = args.indexOf(QStringLiteral("--port")); at >= 0)
        port = args.value(at + 1).toInt();
    constexpr qint64 Day = 24 * 60 * 60 * 1000;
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
    if (!delay || !maxLinks || !perAddress || !loginWithin || !idleBefore || !idleAfter || !fixedClock)
        return fail(Usage);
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
    std::fflush(stdout);
    return app.exec();
}
