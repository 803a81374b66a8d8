// ptserver: the Portico server stand-in. Holds users, terminals (nodes) and access logs in the
// program folder's SERVER/ptserver.json and answers the Portico client on S_Name/S_Port of
// Horalux.INI (section SERVER).
//
//   ptserver [--port N] [--login-delay MS]   serve (port 0: any free port, named on the first line);
//                                            MS: the first hold-back after repeated wrong passwords
//   ptserver --setup ADMIN PASSWORD [NODES]  set the server up with its first administrator and
//                                            NODES connected terminals (default 2), then end
//   ptserver --log NODE USER "yyyy-mm-dd hh:mm:ss" KEY
//                                            add one access record, then end
#include "portico/client/protocol.h"
#include "portico/server/listener.h"
#include "portico/server/serverstate.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <csignal>
#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "ptserver: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Past a file-size limit the state file's write is to fail and be reported, not end the server.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList args = app.arguments().mid(1);
    const QString statePath = platform::settings::programPath(QStringLiteral("SERVER/ptserver.json"));

    portico::server::ServerState state;
    QString error;
    if (!state.load(statePath, &error))
        return fail(statePath + QStringLiteral(": ") + error);
    // Passwords an older server stored as typed do not stay on disk a moment longer.
    if (state.converted() && !state.save(&error))
        return fail(error);

    if (args.value(0) == QLatin1String("--setup")) {
        if (args.size() < 3)
            return fail(QStringLiteral("usage: ptserver --setup ADMIN PASSWORD [NODES]"));
        state.setUp(args.at(1), args.at(2), args.size() > 3 ? args.at(3).toInt() : 2);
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
    if (const qsizetype at = args.indexOf(QStringLiteral("--login-delay")); at >= 0) {
        bool delayOk = false;
        const qint64 delay = args.value(at + 1).toLongLong(&delayOk);
        if (!delayOk || delay < 0 || delay > 60000)
            return fail(QStringLiteral("usage: ptserver [--port N] [--login-delay MS]"));
        state.setLoginDelay(delay);
    }
    // The address of this PC that the settings name; any other name serves on every address.
    QHostAddress address(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    if (address.isNull())
        address = QHostAddress::Any;

    portico::server::Listener listener(state);
    if (!listener.listen(address, quint16(port), &error) &&
        !(address != QHostAddress::Any && listener.listen(QHostAddress::Any, quint16(port), &error)))
        return fail(error);
    std::printf("ptserver: listening on %s:%u\n", address.toString().toLocal8Bit().constData(), unsigned(listener.port()));
    std::fflush(stdout);
    return app.exec();
}
