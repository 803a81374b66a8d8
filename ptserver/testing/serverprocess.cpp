/*
 * Runs the server program as a child process in two ways, with its home passed in the environment.
 * runServer() serves runs that should end: it feeds the input, gathers the output and returns one
 * result. LocalServer keeps its child running between start() and stop(), and learns the port from
 * what the child prints. Both rely on the words "listening on" in that output.
 */
#include "ptserver/testing/serverprocess.h"

#include "ptserver/serverkey.h"
#include "ptserver/serverstate.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace portico {

bool writeServerState(const QString &home, const QString &state, QString *error)
{
    // If the folder cannot be opened nothing is written, and error holds the reason of the step
    // that failed.
    const server::StateFolder folder = server::openStateFolder(home + QStringLiteral("/SERVER"), true, error);
    return folder && server::writeStateFile(*folder, server::StateFileName, state.toUtf8(), error);
}

ProgramRun runServer(const QString &program, const QString &home, const QStringList &args, const QByteArray &input,
                     const std::function<void()> &inChild)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORALUX_HOME"), home);
    process.setProcessEnvironment(env);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(program, args);
    ProgramRun run;
    // The untouched result says it: exit code -1, not served, no output.
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    // Takes effect once the input is written, and gives the program the end of its standard input.
    process.closeWriteChannel();
    // Each wait allows 10 seconds of silence, so a program that keeps printing may run longer than
    // that.
    while (process.state() == QProcess::Running && process.waitForReadyRead(10000)) {
        run.out += QString::fromLocal8Bit(process.readAllStandardOutput());
        // Searched in all the output so far, since the words may arrive split over two reads.
        if (run.out.contains(QLatin1String("listening on"))) {
            run.served = true;
            process.kill();
        }
    }
    process.waitForFinished(10000);
    run.out += QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A run killed above counts as a crash to QProcess, so it gives -1, as does one ended by a
    // signal; served tells the first case apart.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// Defined here, where QProcess is a complete type; the header only declares it, and the unique_ptr
// needs it whole to delete it.
LocalServer::LocalServer() = default;

LocalServer::~LocalServer()
{
    stop();
}

bool LocalServer::start(const QString &program, const QString &home, const QStringList &extraArgs)
{
    // Lets one object be started again: the earlier server is ended first.
    stop();
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORALUX_HOME"), home);
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixed-clock"),
                                          QStringLiteral("0")}
                                  + extraArgs);
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return false;
    }
    // The server names the address and port it took on its first line (an IPv6 address holds
    // colons of its own), and its key's fingerprint on the next.
    static const QRegularExpression listening(QStringLiteral("listening on .*:(\\d+)\\n.*fingerprint [^\\n]*\\n"));
    QByteArray output;
    while (m_process->waitForReadyRead(10000)) {
        output += m_process->readAllStandardOutput();
        // The pattern ends in a newline, so a half-received fingerprint line does not match yet.
        // From "listening on [::1]:4711" the greedy part runs to the last colon and captures 4711.
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            m_output = QString::fromUtf8(output);
            // The server made its key before it listened.
            const auto key = server::readServerKey(home + QStringLiteral("/SERVER/ptserver.key"), &m_error);
            // An unreadable key leaves the fingerprint empty and the reason in m_error, while
            // start() still returns true.
            m_fingerprint = key ? key->fingerprint() : QByteArray();
            return true;
        }
    }
    // Whatever the program printed becomes the reason. It is read before stop() destroys the
    // process, and stop() leaves m_error alone.
    m_error = QString::fromUtf8(output + m_process->readAllStandardOutput());
    stop();
    return false;
}

bool LocalServer::startWithState(const QString &program, const QString &home, const QString &state)
{
    return writeServerState(home, state, &m_error) && start(program, home);
}

void LocalServer::stop()
{
    if (m_process) {
        // Asks first and kills after 5 seconds; the last wait lets QProcess collect the ended
        // child before it is destroyed.
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(1000);
        m_process.reset();
    }
    m_port = 0;
    m_fingerprint.clear();
    m_output.clear();
}

} // namespace portico
