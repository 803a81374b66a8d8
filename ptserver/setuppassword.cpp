#include "ptserver/setuppassword.h"

#include "platform/input/loginpassword.h"
#include "portico/client.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace portico::server {

// Every password the login box sends, the client logs in with.
static_assert(platform::input::LoginPasswordLength <= MaxPasswordLength);

namespace {

// What the signal handlers below read: the terminal whose echo is off (-1: none), its settings as
// found and while quiet, whether the quiet ones stand on it now, and the prompt now asked with the
// descriptor it goes to. Set before the handlers are put in place.
volatile sig_atomic_t g_terminal = -1;
volatile sig_atomic_t g_echoOff = 0;
struct termios g_before {};
struct termios g_quiet {};
// The settings as found were read in the background, where they are those of whoever holds the
// terminal (a shell's line editor): they are read again once the process holds it.
volatile sig_atomic_t g_beforeReadAgain = 0;
// Counts the settings read: a change asked with settings read before is asked again.
volatile sig_atomic_t g_settingsRead = 0;
volatile sig_atomic_t g_prompts = -1;
std::atomic<const QByteArray *> g_prompt{nullptr};

// The signals handled while the echo is off: those that end the process, those that stop it (from
// its terminal, or its job control), and the one that continues it.
constexpr std::array<int, 8> HandledSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

// The handlers run only calls that are safe in a signal handler, and keep errno as they found it.

// Whether the process may change terminal now: it is in the terminal's foreground, or the terminal
// is not its controlling one, where no job control takes it away.
bool inForeground(int terminal)
{
    const pid_t foreground = ::tcgetpgrp(terminal);
    return foreground < 0 || foreground == ::getpgrp();
}

// The terminal's settings as found, and the same with the echo off (the line end still shown).
bool readSettings(int terminal)
{
    if (::tcgetattr(terminal, &g_before) != 0)
        return false;
    g_quiet = g_before;
    g_quiet.c_lflag &= tcflag_t(~ECHO);
    g_quiet.c_lflag |= ECHONL;
    g_settingsRead = g_settingsRead + 1;
    return true;
}

// The terminal's settings as found, while ours stand on it and it is ours: a job in the
// background leaves the settings of whoever holds the terminal alone.
void putTerminalBack()
{
    const int terminal = g_terminal;
    if (terminal >= 0 && g_echoOff && inForeground(terminal)) {
        ::tcsetattr(terminal, TCSANOW, &g_before);
        g_echoOff = 0;
    }
}

// The echo off again, once the process holds its terminal in the foreground: continued in the
// background it leaves the terminal alone, and its next read stops it (SIGTTIN) until it is brought
// back. Whatever was typed while the echo was on is dropped.
void echoOffAgain()
{
    const int terminal = g_terminal;
    if (terminal < 0)
        return;
    if (!inForeground(terminal)) {
        g_echoOff = 0;
        return;
    }
    if (g_beforeReadAgain && readSettings(terminal))
        g_beforeReadAgain = 0;
    g_echoOff = 1;
    ::tcsetattr(terminal, TCSAFLUSH, &g_quiet);
}

extern "C" void restoreEchoAndEnd(int signal)
{
    putTerminalBack();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A stop: the terminal goes back as it was for whoever takes it meanwhile (a shell puts the echo on
// for itself), the process stops as it would have without this handler, and once it runs again the
// echo is off again before anything more is read. In an orphaned process group the system does not
// stop it, and the echo goes off again at once.
extern "C" void stopWithTheEchoBack(int signal)
{
    const int saved = errno;
    putTerminalBack();
    struct sigaction stop {};
    struct sigaction ours {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(signal, &stop, &ours);
    sigset_t only;
    sigset_t mask;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);                                  // held while this handler blocks it,
    ::pthread_sigmask(SIG_UNBLOCK, &only, &mask);     // and taken here: the process stops
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(signal, &ours, nullptr);
    echoOffAgain();
    errno = saved;
}

// Continued (after any stop, SIGSTOP's too): the echo off again, and the prompt again, as what was
// typed of the line before the stop is gone.
extern "C" void continueWithTheEchoOff(int)
{
    const int saved = errno;
    echoOffAgain();
    const QByteArray *prompt = g_prompt.load();
    if (g_echoOff && prompt && g_prompts >= 0) {
        const ssize_t put = ::write(g_prompts, prompt->constData(), size_t(prompt->size()));
        static_cast<void>(put);   // a prompt that cannot be shown changes nothing of the reading
    }
    errno = saved;
}

// The handler of signal while the echo is off.
void (*handlerOf(int signal))(int)
{
    switch (signal) {
    case SIGCONT:
        return continueWithTheEchoOff;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
        return stopWithTheEchoBack;
    default:
        return restoreEchoAndEnd;
    }
}

// The terminal in with its echo off (the line end still shown) for as long as it lives, whatever
// signals come meanwhile.
class EchoOff {
public:
    explicit EchoOff(int in)
    {
        if (!readSettings(in))
            return;
        g_beforeReadAgain = !inForeground(in);
        g_terminal = in;
        // Each handler runs with all of them blocked, so that none runs inside another.
        sigemptyset(&m_ours);
        for (const int signal : HandledSignals)
            sigaddset(&m_ours, signal);
        for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
            struct sigaction handler {};
            handler.sa_handler = handlerOf(HandledSignals[i]);
            handler.sa_mask = m_ours;
            handler.sa_flags = SA_RESTART;
            ::sigaction(HandledSignals[i], &handler, &m_before[i]);
        }
        // Counted as off before it is: a stop that comes between the change and the count would
        // otherwise leave the echo off for the shell. Started in the background, the change waits
        // (stopped by SIGTTOU) until the process is brought to the foreground, and is then made
        // again from the settings read there (the change that waited holds a copy of the earlier).
        g_echoOff = 1;
        sig_atomic_t made = 0;
        do {
            made = g_settingsRead;
            m_off = ::tcsetattr(in, TCSAFLUSH, &g_quiet) == 0;
        } while (m_off && made != g_settingsRead);
        if (!m_off)
            g_echoOff = 0;
    }
    ~EchoOff()
    {
        if (g_terminal < 0)
            return;
        // No handler of ours runs from here on: a signal that comes meanwhile is taken once the
        // terminal is back and the handlers found are in place again.
        sigset_t mask;
        ::pthread_sigmask(SIG_BLOCK, &m_ours, &mask);
        putTerminalBack();
        g_terminal = -1;
        g_echoOff = 0;
        g_beforeReadAgain = 0;
        g_prompt = nullptr;
        g_prompts = -1;
        for (std::size_t i = 0; i < HandledSignals.size(); ++i)
            ::sigaction(HandledSignals[i], &m_before[i], nullptr);
        ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;
    bool isOff() const { return m_off; }

    // Asks with prompt at the descriptor prompts, which a continued read asks again.
    void ask(int prompts, const QByteArray &prompt);

private:
    std::array<struct sigaction, HandledSignals.size()> m_before{};
    sigset_t m_ours{};
    bool m_off = false;
    // The prompts asked, each kept while a handler may read it.
    std::array<QByteArray, 2> m_prompts;
    std::size_t m_asked = 0;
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

void EchoOff::ask(int prompts, const QByteArray &prompt)
{
    QByteArray &kept = m_prompts[m_asked++ % m_prompts.size()];
    kept = prompt;
    g_prompts = prompts;
    g_prompt = &kept;
    writeAll(prompts, kept);
}

// One line of in, without its line end: read a byte at a time, so that nothing after it is
// taken from the input, and never more than MaxPasswordBytes of it. Nothing, with the reason, when
// the input ends before any byte of it, or it is too long.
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

// Why the programs' login could never send password whole; empty when it sends it as it is.
QString unsendable(const QString &password)
{
    using platform::input::LoginPasswordFault;
    if (!password.isEmpty() && password.size() < platform::input::LoginPasswordShortest)
        return QStringLiteral("the password is shorter than %1 characters, the fewest Horadesk's 관리자 관리 gives an "
                              "administrator, so no Horadesk window could give him this password again")
            .arg(platform::input::LoginPasswordShortest);
    switch (platform::input::loginPasswordFault(password)) {
    case LoginPasswordFault::TooLong:
        return QStringLiteral("the password is longer than %1 characters, the most Horadesk's login box holds")
            .arg(platform::input::LoginPasswordLength);
    case LoginPasswordFault::BlankAtAnEnd:
        return QStringLiteral("the password begins or ends with a blank (a space, a full-width space or the like), "
                              "which Horadesk's login leaves out");
    case LoginPasswordFault::LineBreak:
        return QStringLiteral("the password holds a line or paragraph separator, which Horadesk's login box leaves out");
    case LoginPasswordFault::Control:
        return QStringLiteral("the password holds a control character, which no login takes");
    case LoginPasswordFault::FileCannotHold:
        return QStringLiteral("the password holds a character at a place where Horadesk's data file cannot keep it, "
                              "so no Horadesk window could give the administrator this password");
    // The set-up's own verifier refuses it in the words every window uses.
    case LoginPasswordFault::ServerCannotPrepare:
    case LoginPasswordFault::None:
        break;
    }
    return QString();
}

// The password line as the password, whole; nothing, with the reason, for one whose verifier would
// be of another password or none, or that the programs' login could never send.
std::optional<QString> passwordOf(const QByteArray &line, QString *error)
{
    // The verifier is made from a string that ends at its first NUL: "\0abc" would set up the
    // empty password.
    if (line.contains('\0')) {
        *error = QStringLiteral("the password holds a NUL byte, which would cut it short there");
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString password = utf8(line);
    if (utf8.hasError()) {
        *error = QStringLiteral("the password is not UTF-8 text (a terminal or an input in another encoding): "
                                "the client sends passwords in UTF-8, so give it in UTF-8");
        return std::nullopt;
    }
    if (std::any_of(password.begin(), password.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        *error = QStringLiteral("the password holds a control character (a tab, an escape or the like), "
                                "which no login takes");
        return std::nullopt;
    }
    // The administrator logs in through the programs' login box: a password it cannot send whole
    // would be set up for nobody.
    if (const QString why = unsendable(password); !why.isEmpty()) {
        *error = why + QStringLiteral(": the login could never send it whole, so nothing is set up");
        return std::nullopt;
    }
    return password;
}

} // namespace

std::optional<QString> readSetupPassword(int in, int prompts, const QString &prompt, QString *error)
{
    if (!::isatty(in)) {
        const auto line = readPasswordLine(in, error);
        return line ? passwordOf(*line, error) : std::nullopt;
    }
    EchoOff quiet(in);
    if (!quiet.isOff()) {
        *error = QStringLiteral("cannot turn the terminal's echo off: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    // What is left of a refused line (past its cap) or typed after it is dropped, not left for the
    // shell to read as a command once the set-up has ended.
    const auto refuse = [&] {
        ::tcflush(in, TCIFLUSH);
        return std::nullopt;
    };
    // Each prompt comes only once the echo is off: nothing typed after it is shown.
    quiet.ask(prompts, prompt.toLocal8Bit() + ": ");
    const auto first = readPasswordLine(in, error);
    if (!first)
        return refuse();
    const auto password = passwordOf(*first, error);
    if (!password)
        return refuse();
    quiet.ask(prompts, QByteArrayLiteral("The same password again: "));
    const auto second = readPasswordLine(in, error);
    if (!second)
        return refuse();
    if (*first != *second) {
        *error = QStringLiteral("the two passwords typed differ; nothing is changed");
        return refuse();
    }
    return password;
}

} // namespace portico::server
