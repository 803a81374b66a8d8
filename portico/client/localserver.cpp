/*
 * Locates the ptserver executable and runs it in one of two ways: detached, to live on without the
 * caller, or as a child process that LocalServer owns and ends. For the child, start() asks for
 * port 0, reads standard output until a line names the port taken, and keeps that number for
 * port(). startWithState() first puts a state file in place, and stop() ends the child and sets
 * the port back to 0.
 */
#include "portico/client/localserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace portico {

namespace {
const QString ProgramName = QStringLiteral("ptserver");
} // namespace

QString serverProgramPath(const QString &programFolder)
{
    const QStringList candidates = {QCoreApplication::applicationDirPath() + QLatin1Char('/') + ProgramName,
                                    programFolder + QStringLiteral("/SERVER/") + ProgramName};
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // A folder of that name or a file without execute permission is passed over, and the next
        // candidate gets its turn.
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

bool startServerProgram(const QString &programFolder)
{
    const QString program = serverProgramPath(programFolder);
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

LocalServer::LocalServer() = default;

LocalServer::~LocalServer()
{
    stop();
}

bool LocalServer::start(const QString &program, const QString &home, const QStringList &extraArgs)
{
    // An earlier child is ended first, so one object never runs two servers.
    stop();
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORALUX_HOME"), home);
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArgs);
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return false;
    }
    // The server names the port it took on its first line.
    static const QRegularExpression listening(QStringLiteral("listening on [^:]+:(\\d+)"));
    QByteArray output;
    // The line may come in pieces, so the output is gathered and searched whole after each read.
    // Each wait has its own 10 seconds.
    while (m_process->waitForReadyRead(10000)) {
        output += m_process->readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    // Read before stop() destroys the process: whatever the server printed becomes the error text.
    m_error = QString::fromUtf8(output + m_process->readAllStandardOutput());
    stop();
    return false;
}

bool LocalServer::startWithState(const QString &program, const QString &home, const QString &state)
{
    QDir().mkpath(home + QStringLiteral("/SERVER"));
    QFile file(home + QStringLiteral("/SERVER/ptserver.json"));
    const QByteArray bytes = state.toUtf8();
    // A short write or a failed flush would start the server on a cut-off state.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        m_error = file.errorString();
        return false;
    }
    file.close();
    return start(program, home);
}

void LocalServer::stop()
{
    if (m_process) {
        m_process->terminate();
        // A server that ignores the request to end for 5 seconds is killed.
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(1000);
        m_process.reset();
    }
    m_port = 0;
}

} // namespace portico
