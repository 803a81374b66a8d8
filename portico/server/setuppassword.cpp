#include "portico/server/setuppassword.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <termios.h>
#include <unistd.h>

namespace portico::server {

namespace {

// The terminal's settings while its echo is off, for a signal's handler to put back.
int g_quietTerminal = -1;
struct termios g_terminalBefore {};

const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreEchoAndEnd(int signal)
{
    if (g_quietTerminal >= 0)
        ::tcsetattr(g_quietTerminal, TCSANOW, &g_terminalBefore);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The terminal in with its echo off (the line end still shown) for as long as it lives.
class EchoOff {
public:
    explicit EchoOff(int in)
    {
        if (::tcgetattr(in, &g_terminalBefore) != 0)
            return;
        struct sigaction handler {};
        handler.sa_handler = restoreEchoAndEnd;
        sigemptyset(&handler.sa_mask);
        for (int i = 0; i < int(std::size(EndingSignals)); ++i)
            ::sigaction(EndingSignals[i], &handler, &m_before[i]);
        g_quietTerminal = in;
        struct termios quiet = g_terminalBefore;
        quiet.c_lflag &= tcflag_t(~ECHO);
        quiet.c_lflag |= ECHONL;
        m_off = ::tcsetattr(in, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (g_quietTerminal < 0)
            return;
        ::tcsetattr(g_quietTerminal, TCSANOW, &g_terminalBefore);
        g_quietTerminal = -1;
        for (int i = 0; i < int(std::size(EndingSignals)); ++i)
            ::sigaction(EndingSignals[i], &m_before[i], nullptr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;
    bool isOff() const { return m_off; }

private:
    struct sigaction m_before[std::size(EndingSignals)] {};
    bool m_off = false;
};

void writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += put;
    }
}

// One line of in, without its line end: read a byte at a time, so that nothing after it is
// taken from the input. Nothing, with the reason, when the input ends before any byte of it, or
// it is too long.
std::optional<QByteArray> readPasswordLine(int in, QString *error)
{
    QByteArray line;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(in, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = QStringLiteral("cannot read the password: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        if (got == 0 && line.isEmpty()) {
            *error = QStringLiteral("no password came: the input ended first");
            return std::nullopt;
        }
        if (got == 0 || c == '\n')
            break;
        if (line.size() == MaxPasswordBytes) {
            *error = QStringLiteral("the password is longer than %1 bytes").arg(MaxPasswordBytes);
            return std::nullopt;
        }
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

std::optional<QString> readSetupPassword(int in, int prompts, const QString &prompt, QString *error)
{
    if (!::isatty(in)) {
        const auto line = readPasswordLine(in, error);
        return line ? std::optional(QString::fromLocal8Bit(*line)) : std::nullopt;
    }
    EchoOff quiet(in);
    if (!quiet.isOff()) {
        *error = QStringLiteral("cannot turn the terminal's echo off: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    // Each prompt comes only once the echo is off: nothing typed after it is shown.
    writeAll(prompts, prompt.toLocal8Bit() + ": ");
    const auto first = readPasswordLine(in, error);
    if (!first)
        return std::nullopt;
    writeAll(prompts, QByteArrayLiteral("The same password again: "));
    const auto second = readPasswordLine(in, error);
    if (!second)
        return std::nullopt;
    if (*first != *second) {
        *error = QStringLiteral("the two passwords typed differ; nothing is changed");
        return std::nullopt;
    }
    return QString::fromLocal8Bit(*first);
}

} // namespace portico::server
