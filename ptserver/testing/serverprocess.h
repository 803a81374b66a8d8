// Tests and demonstrations run ptserver as a process of their own: on a free port of this
// machine, with its state in a program folder they choose.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

namespace portico {

// Writes state (the JSON of a state file) as home/SERVER/ptserver.json through the server's own
// state writer; false with the reason.
bool writeServerState(const QString &home, const QString &state, QString *error);

// What a run of the server program that should end did.
struct ProgramRun {
    int exitCode = -1;
    bool served = false;   // it started serving instead of ending
    QString out, err;
};

// Runs program with HORALUX_HOME=home and args, input on its standard input (which then ends),
// until it ends, or until it names where it listens (then it is stopped): a command line that
// should end never holds the caller. inChild, when given, runs in the new process before the
// program does (to give up root for another user, say): plain system calls only.
ProgramRun runServer(const QString &program, const QString &home, const QStringList &args, const QByteArray &input = {},
                     const std::function<void()> &inChild = {});

// A server program run by the caller: started on a free port of this machine with its state in
// home/SERVER, stopped when the object goes.
class LocalServer {
public:
    LocalServer();
    ~LocalServer();
    // Starts program with HORALUX_HOME=home and waits until it listens; false on failure
    // (errorText() says why). The login budgets' clock stands still (--fixed-clock): what a test
    // judges of them does not hang on how fast the machine runs it.
    bool start(const QString &program, const QString &home, const QStringList &extraArgs = {});
    // Writes state as with writeServerState, then starts as above.
    bool startWithState(const QString &program, const QString &home, const QString &state);
    void stop();
    int port() const { return m_port; }
    // The running server's key fingerprint (SHA-256 of its public key), read after start.
    QByteArray fingerprint() const { return m_fingerprint; }
    // What the server printed up to the line with its key's fingerprint.
    QString output() const { return m_output; }
    QString errorText() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QByteArray m_fingerprint;
    QString m_output;
    QString m_error;
};

} // namespace portico
