// Finding and starting the Portico server program of this suite (ptserver): next to the running
// program, or in the program folder's SERVER/.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace portico {

// The server program: beside the running program first, then in programFolder/SERVER/;
// empty when neither holds it.
QString serverProgramPath(const QString &programFolder);

// Starts the server program without waiting for it; false when it is missing or did not start.
bool startServerProgram(const QString &programFolder);

// A server program run by the caller (tests, demonstrations): started on a free port of this
// machine with its state in home/SERVER, stopped when the object goes.
class LocalServer {
public:
    LocalServer();
    ~LocalServer();
    // Starts program with HORALUX_HOME=home and waits until it listens; false on failure
    // (errorText() says why).
    bool start(const QString &program, const QString &home, const QStringList &extraArgs = {});
    // Writes state as the server's state file home/SERVER/ptserver.json, then starts as above.
    bool startWithState(const QString &program, const QString &home, const QString &state);
    void stop();
    int port() const { return m_port; }
    QString errorText() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace portico
