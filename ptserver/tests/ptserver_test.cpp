// ptserver on its own PC: its command line, the password --setup takes, and the files of its state
// folder (the key, the state, the lock) as a local user other than its owner may leave them.
#include "portico/tcpclient.h"
#include "portico/tlslink.h"
#include "platform/files/checkedfolder.h"
#include "ptserver/serverkey.h"
#include "ptserver/serverstate.h"
#include "ptserver/setuppassword.h"
#include "ptserver/testing/serverprocess.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace portico;

// Named, not anonymous: the joined build puts this file in one unit with the other server tests.
namespace ptservertest {

const QString ServerProgram = QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver");

// A uid no account of the test machine has: another local user.
constexpr uid_t OtherUser = 12345;

QByteArray native(const QString &path) { return QFile::encodeName(path); }

int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PtserverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    QString path(const QString &relative) const { return m_home.filePath(relative); }
    QString folder() const { return path(QStringLiteral("SERVER")); }
    QString statePath() const { return path(QStringLiteral("SERVER/ptserver.json")); }
    QString keyPath() const { return path(QStringLiteral("SERVER/ptserver.key")); }
    QString lockPath() const { return path(QStringLiteral("SERVER/ptserver.lock")); }

    ProgramRun run(const QStringList &args, const QByteArray &input = {}) const
    {
        return runServer(ServerProgram, m_home.path(), args, input);
    }
    // The server of home set up with administrator 900 and password.
    void setUp900(const QByteArray &password)
    {
        const ProgramRun setUp = run({QStringLiteral("--setup"), QStringLiteral("900")}, password + '\n');
        ASSERT_EQ(0, setUp.exitCode) << setUp.err.toStdString();
    }
    // The login state a login as 900 with password reaches on the server of home.
    int loginAs900(const QString &password)
    {
        LocalServer server;
        if (!server.start(ServerProgram, m_home.path())) {
            ADD_FAILURE() << server.errorText().toStdString();
            return -1;
        }
        TcpClient client(3000);
        client.setServerKey(server.fingerprint());
        client.connectTo(QStringLiteral("127.0.0.1"), server.port());
        client.login(QStringLiteral("900"), password, 2);
        return client.loginState();
    }

    QTemporaryDir m_home;
};

// ---- The command line ---------------------------------------------------------------------------

struct BadLine {
    std::vector<const char *> args;
    const char *told;     // what the refusal says, the value it names included
    const char *unshown;  // what it must not show (a password typed where it does not belong)
};

class PtserverBadLineTest : public PtserverTest, public ::testing::WithParamInterface<BadLine> {};

// A command line ptserver does not take ends with what is wrong and the usage (status 1), and
// changes nothing: not even the state folder is made.
TEST_P(PtserverBadLineTest, IsRefusedWithItsValueAndTheUsageAndChangesNothing)
{
    QStringList args;
    for (const char *arg : GetParam().args)
        args << QString::fromUtf8(arg);
    const ProgramRun refused = run(args, "s3cret-9\n");
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_FALSE(refused.served);
    EXPECT_TRUE(refused.err.contains(QString::fromUtf8(GetParam().told))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String("usage: ptserver"))) << refused.err.toStdString();
    if (*GetParam().unshown) {
        EXPECT_FALSE(refused.err.contains(QString::fromUtf8(GetParam().unshown))) << refused.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

const char *const Stamp = "2024-03-01 08:30:00";

INSTANTIATE_TEST_SUITE_P(
    Lines, PtserverBadLineTest,
    ::testing::Values(
        BadLine{{"--port", "0", "--port", "7000"}, "--port is given twice", ""},
        BadLine{{"--port", "70000"}, "--port 70000: not a whole number from 0 to 65535", ""},
        BadLine{{"--port", "-1"}, "--port -1", ""},
        BadLine{{"--login-delay", "abc"}, "--login-delay abc", ""},
        BadLine{{"--max-links", "0"}, "--max-links 0", ""},
        BadLine{{"--setup"}, "--setup takes ADMIN [--nodes N]", ""},
        BadLine{{"--setup", "900", "1234"}, "no password on its command line", "1234"},
        BadLine{{"--setup", "900", "6182", "abc"}, "no password on its command line", "6182"},
        BadLine{{"--setup", "900", "--nodes", "3", "pw"}, "no password on its command line", "pw"},
        BadLine{{"--setup", "900", "--nodes", "abc"}, "--nodes abc: not a whole number from 0 to 100", ""},
        BadLine{{"--setup", "900", "--nodes"}, "--nodes : not a whole number", ""},
        BadLine{{"--setup", "900", "--nodes", "2", "--nodes", "3"}, "--nodes is given twice", ""},
        BadLine{{"--log", "abc", "1001", Stamp, "x"}, "NODE abc", ""},
        BadLine{{"--log", "0", "1001", Stamp, "1"}, "NODE 0", ""},
        BadLine{{"--log", "2", "1001", Stamp, "x"}, "KEY x", ""},
        BadLine{{"--log", "2", "10a1", Stamp, "1"}, "USER 10a1", ""},
        BadLine{{"--log", "2", "1001", "soon", "1"}, "soon: not a time", ""},
        BadLine{{"--log", "2", "1001", Stamp, "1", "more"}, "--log takes NODE USER", ""},
        BadLine{{"--fingerprint", "--port"}, "--fingerprint takes nothing more", ""},
        BadLine{{"--help", "me"}, "--help takes nothing more", ""}));

// A port the settings hold that no port can be is refused with its value, not served on what is
// left of it after a cut to 16 bits, and before anything is made.
TEST_F(PtserverTest, APortOfTheSettingsOutOfRangeIsRefusedWithItsValue)
{
    for (const char *port : {"70000", "-1", "7o00"}) {
        QFile ini(path(QStringLiteral("Horalux.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[SERVER]\nS_Name=127.0.0.1\nS_Port=") + port + "\n");
        ini.close();
        const ProgramRun refused = run({});
        EXPECT_FALSE(refused.served) << port;
        EXPECT_EQ(1, refused.exitCode) << port;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("S_Port %1 ").arg(QLatin1String(port)))) << refused.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder())) << port;
    }
}

// ---- The password of --setup ----------------------------------------------------------------------

// Off a terminal, the password is the first line of standard input (a "\r\n" line end taken as
// "\n"); what follows it is not read as part of it, and an input that ends first sets nothing up.
TEST_F(PtserverTest, TheSetUpTakesThePasswordFromTheFirstLineOfItsInput)
{
    const ProgramRun none = run({QStringLiteral("--setup"), QStringLiteral("900")});
    EXPECT_EQ(1, none.exitCode);
    EXPECT_TRUE(none.err.contains(QLatin1String("no password came"))) << none.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(statePath()));

    const ProgramRun setUp =
        run({QStringLiteral("--setup"), QStringLiteral("900"), QStringLiteral("--nodes"), QStringLiteral("1")},
            "s3cret-9\r\nsecond line\n");
    ASSERT_EQ(0, setUp.exitCode) << setUp.err.toStdString();
    EXPECT_EQ(1, loginAs900(QStringLiteral("s3cret-9")));
    EXPECT_EQ(0, loginAs900(QStringLiteral("s3cret-9\r")));
    EXPECT_EQ(0, loginAs900(QStringLiteral("second line")));
}

// What the terminal shows of a run of ptserver on a pseudo-terminal, to which each of typed is
// typed once the terminal shows the prompt before it; the run's status, or -1.
struct TerminalRun {
    QByteArray shown;
    int status = -1;
};

// Reads the terminal at master into shown until it shows until (empty: until it ends).
bool readTerminal(int master, QByteArray &shown, const QByteArray &until)
{
    for (;;) {
        if (!until.isEmpty() && shown.contains(until))
            return true;
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0)
            return false;
        char block[256];
        const ssize_t got = ::read(master, block, sizeof block);
        if (got <= 0)   // EIO once the program has ended and closed its side
            return until.isEmpty();
        shown.append(block, got);
    }
}

// ptserver's command line and environment (its program folder home) as execve takes them: made
// before a fork, so that the child only execs.
class ServerExec {
public:
    ServerExec(const QString &home, const QStringList &args)
        : m_environment{"HORALUX_HOME=" + home.toStdString(), "LANG=C.UTF-8"}
    {
        m_words.push_back(ServerProgram.toStdString());
        for (const QString &arg : args)
            m_words.push_back(arg.toStdString());
        for (std::string &word : m_words)
            m_argv.push_back(word.data());
        m_argv.push_back(nullptr);
        for (std::string &entry : m_environment)
            m_envp.push_back(entry.data());
        m_envp.push_back(nullptr);
    }
    ServerExec(const ServerExec &) = delete;
    ServerExec &operator=(const ServerExec &) = delete;
    void exec() { ::execve(m_argv[0], m_argv.data(), m_envp.data()); }

private:
    std::vector<std::string> m_words;
    std::vector<std::string> m_environment;
    std::vector<char *> m_argv;
    std::vector<char *> m_envp;
};

TerminalRun runOnTerminal(const QString &home, const QStringList &args,
                          const std::vector<std::pair<QByteArray, QByteArray>> &promptsAndTyped)
{
    ServerExec server(home, args);

    TerminalRun run;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0)
        return run;
    if (child == 0) {
        server.exec();
        ::_exit(127);
    }
    bool followed = true;
    for (const auto &[prompt, typed] : promptsAndTyped) {
        followed = followed && readTerminal(master, run.shown, prompt);
        if (followed) {
            EXPECT_EQ(typed.size(), ::write(master, typed.constData(), size_t(typed.size())));
        }
    }
    readTerminal(master, run.shown, QByteArray());
    ::close(master);
    int status = 0;
    if (!followed)
        ::kill(child, SIGKILL);
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status) && followed)
        run.status = WEXITSTATUS(status);
    return run;
}

// At a terminal the password is asked for twice and not shown as it is typed; two that differ set
// nothing up.
TEST_F(PtserverTest, AtATerminalThePasswordIsTypedTwiceUnseen)
{
    const QStringList args{QStringLiteral("--setup"), QStringLiteral("900")};
    const QByteArray asked = "Password for administrator 900: ";
    const QByteArray again = "The same password again: ";

    const TerminalRun differ = runOnTerminal(m_home.path(), args, {{asked, "s3cret-9\n"}, {again, "s3cret-8\n"}});
    EXPECT_EQ(1, differ.status) << differ.shown.toStdString();
    EXPECT_TRUE(differ.shown.contains("the two passwords typed differ")) << differ.shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(statePath()));

    const TerminalRun typed = runOnTerminal(m_home.path(), args, {{asked, "s3cret-9\n"}, {again, "s3cret-9\n"}});
    EXPECT_EQ(0, typed.status) << typed.shown.toStdString();
    EXPECT_TRUE(typed.shown.contains(asked) && typed.shown.contains(again)) << typed.shown.toStdString();
    EXPECT_FALSE(typed.shown.contains("s3cret")) << typed.shown.toStdString();
    EXPECT_EQ(1, loginAs900(QStringLiteral("s3cret-9")));
}

enum class Job { InForeground, InBackground };

// ptserver run at a pseudo-terminal by a stand-in shell, as a shell runs a job: in a process group
// of its own, in the terminal's foreground, or in the background while the shell's line editor
// holds the terminal (no echo, no line editing). At each stop the shell takes the terminal back and
// puts it as a shell leaves it for a command (echo and line editing on), shows "stopped" and "fg",
// gives the terminal back and continues the job. Once the job has ended it takes the terminal back
// and shows how many typed bytes are left for it to read ("left N"). Each of typed is typed once
// the terminal shows the text before it (after a wait that comes to nothing, too); the shell's
// status is the job's, or -1.
TerminalRun runAsJob(const QString &home, const QStringList &args,
                     const std::vector<std::pair<QByteArray, QByteArray>> &shownAndTyped, Job job = Job::InForeground)
{
    const bool inForeground = job == Job::InForeground;
    // After the fork the shell and the job make only calls that are safe in a child of a program
    // that may run threads.
    ServerExec server(home, args);

    TerminalRun run;
    int master = -1;
    const pid_t shell = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (shell < 0)
        return run;
    if (shell == 0) {
        const auto say = [](const char *text) { static_cast<void>(::write(STDOUT_FILENO, text, std::strlen(text))); };
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGTTOU, &ignore, nullptr);   // the shell hands the terminal on from the background
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct termios own {};
        ::tcgetattr(STDIN_FILENO, &own);
        if (!inForeground) {
            struct termios editing = own;
            editing.c_lflag &= tcflag_t(~(ECHO | ICANON));
            ::tcsetattr(STDIN_FILENO, TCSANOW, &editing);
        }
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            if (inForeground)
                ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(SIGTTOU, &byDefault, nullptr);
            server.exec();
            ::_exit(127);
        }
        ::setpgid(job, job);
        if (inForeground)
            ::tcsetpgrp(STDIN_FILENO, job);
        int status = 0;
        while (::waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
            ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
            ::tcsetattr(STDIN_FILENO, TCSANOW, &own);
            say("stopped\nfg\n");
            ::tcsetpgrp(STDIN_FILENO, job);
            ::kill(-job, SIGCONT);
        }
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        int left = -1;
        ::ioctl(STDIN_FILENO, FIONREAD, &left);
        char told[24] = "left ";
        char *end = std::to_chars(told + 5, told + sizeof told - 2, left).ptr;
        *end++ = '\n';
        *end = '\0';
        say(told);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
    }
    bool followed = true;
    for (const auto &[shown, typed] : shownAndTyped) {
        followed = readTerminal(master, run.shown, shown) && followed;
        EXPECT_EQ(typed.size(), ::write(master, typed.constData(), size_t(typed.size())));
    }
    const bool ended = readTerminal(master, run.shown, QByteArray());
    ::close(master);   // hangs the terminal up: a shell still waiting, and its job, end
    int status = 0;
    if (::waitpid(shell, &status, 0) == shell && WIFEXITED(status) && followed && ended)
        run.status = WEXITSTATUS(status);
    return run;
}

// A stop with Ctrl-Z gives the shell its terminal as it was; once brought back, the echo is off
// again and the password is asked for anew (what was typed before the stop is gone), and nothing
// typed after it is shown.
TEST_F(PtserverTest, AStopAndContinueLeavesTheEchoOff)
{
    const QByteArray asked = "Password for administrator 900: ";
    const TerminalRun typed = runAsJob(m_home.path(), {QStringLiteral("--setup"), QStringLiteral("900")},
                                       {{asked, "s3c\x1a"},
                                        {"fg\r\n" + asked, "s3cret-9\n"},
                                        {"The same password again: ", "s3cret-9\n"}});
    EXPECT_EQ(0, typed.status) << typed.shown.toStdString();
    EXPECT_TRUE(typed.shown.contains("stopped")) << typed.shown.toStdString();
    EXPECT_FALSE(typed.shown.contains("s3c")) << typed.shown.toStdString();
    EXPECT_EQ(1, loginAs900(QStringLiteral("s3cret-9")));
}

// Started in the background while the shell edits its own line, the set-up waits until it is
// brought to the foreground and reads the password there as the terminal is then set for it: with
// its line editing (a character erased is not in the password), the echo off.
TEST_F(PtserverTest, StartedInTheBackgroundThePasswordIsReadAsTheForegroundSetsTheTerminal)
{
    const QByteArray asked = "Password for administrator 900: ";
    const TerminalRun typed = runAsJob(m_home.path(), {QStringLiteral("--setup"), QStringLiteral("900")},
                                       {{"fg\r\n" + asked, "s3cret-8\x7f" "9\n"},
                                        {"The same password again: ", "s3cret-9\n"}},
                                       Job::InBackground);
    EXPECT_EQ(0, typed.status) << typed.shown.toStdString();
    EXPECT_FALSE(typed.shown.contains("s3c")) << typed.shown.toStdString();
    EXPECT_EQ(1, loginAs900(QStringLiteral("s3cret-9")));
}

// A line refused at the terminal takes with it what is left of it past the cap, and what was typed
// after it: the shell reads none of it as a command.
TEST_F(PtserverTest, ALineRefusedAtTheTerminalLeavesNothingForTheShell)
{
    const TerminalRun refused =
        runAsJob(m_home.path(), {QStringLiteral("--setup"), QStringLiteral("900")},
                 {{"Password for administrator 900: ", QByteArray(server::MaxPasswordBytes + 76, 'x') + "\necho leaked\n"}});
    EXPECT_EQ(1, refused.status) << refused.shown.toStdString();
    EXPECT_TRUE(refused.shown.contains("longer than 1024 bytes")) << refused.shown.toStdString();
    EXPECT_TRUE(refused.shown.contains("left 0\r\n")) << refused.shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(statePath()));
}

// However long the line of the input, no more than the cap of it is read: an endless input is
// refused once the cap is past, not held in memory till it ends.
TEST_F(PtserverTest, ThePasswordLineIsReadNoFurtherThanItsCap)
{
    QTemporaryFile input;
    ASSERT_TRUE(input.open());
    ASSERT_EQ((1 << 20) + 1, input.write(QByteArray(1 << 20, 'a') + '\n'));
    ASSERT_TRUE(input.flush());
    const int in = ::open(native(input.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    QString error;
    EXPECT_FALSE(server::readSetupPassword(in, -1, QStringLiteral("Password"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("longer than 1024 bytes"))) << error.toStdString();
    EXPECT_EQ(server::MaxPasswordBytes + 1, ::lseek(in, 0, SEEK_CUR));
    ::close(in);
}

struct PasswordLine {
    const char *name;
    QByteArray line;       // the first line of the input, its line end included
    const char *refusal;   // what the refusal says; null: taken, and logs in as the password of the line
};

void PrintTo(const PasswordLine &line, std::ostream *os) { *os << line.name; }

class PtserverPasswordLineTest : public PtserverTest, public ::testing::WithParamInterface<PasswordLine> {};

// The password of the input is taken whole, or refused with the reason (status 1) and nothing is
// set up: a part cut at a NUL, one the client could never log in with, or one with no verifier that
// opens it would otherwise leave the administrator with a password nobody typed, or none.
TEST_P(PtserverPasswordLineTest, IsTakenWholeOrRefusedWithItsReason)
{
    const PasswordLine &line = GetParam();
    const ProgramRun setUp = run({QStringLiteral("--setup"), QStringLiteral("900")}, line.line);
    if (!line.refusal) {
        ASSERT_EQ(0, setUp.exitCode) << setUp.err.toStdString();
        EXPECT_EQ(1, loginAs900(QString::fromUtf8(line.line.chopped(1))));
        return;
    }
    EXPECT_EQ(1, setUp.exitCode);
    EXPECT_TRUE(setUp.err.contains(QString::fromUtf8(line.refusal))) << setUp.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(statePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PtserverPasswordLineTest,
    ::testing::Values(
        PasswordLine{"NulInside", QByteArray("s3cret\0-9\n", 10), "holds a NUL byte"},
        PasswordLine{"NulFirst", QByteArray("\0s3cret-9\n", 10), "holds a NUL byte"},
        PasswordLine{"Tab", "s3c\tret-9\n", "holds a control character"},
        PasswordLine{"NextLineControl", "s3cret\xC2\x85-9\n", "holds a control character"},
        PasswordLine{"EucKr", "\xB0\xA1\xB3\xAA\xB4\xD9-9\n", "is not UTF-8"},
        PasswordLine{"CutSequenceAtTheEnd", "s3cret-\xEA\xB0\n", "is not UTF-8"},
        PasswordLine{"Empty", "\n", "관리자는 암호가 있어야 합니다"},
        // 관리자 관리 gives no fewer than three: a shorter one no window could give again.
        PasswordLine{"TwoCharacters", "ab\n", "shorter than 3 characters"},
        PasswordLine{"ThreeCharacters", "abc\n", nullptr},
        PasswordLine{"PrivateUse", "s3cret-\xEE\x80\x80\n", "암호에 쓸 수 없는 문자가 있습니다"},
        PasswordLine{"SixteenHangul", QByteArray("\xEA\xB0\x80").repeated(16) + '\n', "longer than 15 characters"},
        // Counted as the login box counts: one character beyond the basic plane fills two places.
        PasswordLine{"FifteenPlacesBeyondTheBasicPlane", QByteArray("\xF0\xA0\x80\x81").repeated(7) + "a\n", nullptr},
        // The same length, but the file's scrambled form of U+20000 at the sixth place is no text.
        PasswordLine{"BeyondTheBasicPlaneWhereTheFileCannotKeepIt", QByteArray("\xF0\xA0\x80\x80").repeated(7) + "a\n",
                     "Horadesk's data file cannot keep it"},
        PasswordLine{"SixteenPlacesBeyondTheBasicPlane", QByteArray("\xF0\xA0\x80\x80").repeated(7) + "ab\n",
                     "longer than 15 characters"}),
    [](const ::testing::TestParamInfo<PasswordLine> &info) { return std::string(info.param.name); });

// A login whose password the login's own preparation refuses says so: the server at the address is
// the one whose key was kept, and nothing tells the administrator that another program answers.
TEST_F(PtserverTest, ALoginThePasswordsPreparationRefusesSaysSoNotThatAStrangerAnswers)
{
    setUp900("s3cret-9");
    LocalServer server;
    ASSERT_TRUE(server.start(ServerProgram, m_home.path())) << server.errorText().toStdString();
    TcpClient client(3000);
    client.setServerKey(server.fingerprint());
    client.connectTo(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_EQ(0, client.lastError()) << client.lastErrorText().toStdString();
    client.login(QStringLiteral("900"), QStringLiteral("😀😀😀😀"), 2);
    EXPECT_EQ(0, client.loginState());
    EXPECT_EQ(portico::ErrBadRequest, client.lastError());
    EXPECT_EQ(portico::PasswordUnpreparedText, client.lastErrorText());
    // The right password still logs in on the next link.
    TcpClient next(3000);
    next.setServerKey(server.fingerprint());
    next.connectTo(QStringLiteral("127.0.0.1"), server.port());
    next.login(QStringLiteral("900"), QStringLiteral("s3cret-9"), 2);
    EXPECT_EQ(1, next.loginState()) << next.lastErrorText().toStdString();
}

// What another local user reads of a set-up waiting for its password in the process list: its
// command line, which names the administrator and holds no password.
TEST_F(PtserverTest, AnotherUserReadsNoPasswordInTheProcessList)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can read as another user";
    QProcess setUp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORALUX_HOME"), m_home.path());
    setUp.setProcessEnvironment(env);
    setUp.start(ServerProgram, {QStringLiteral("--setup"), QStringLiteral("900")});
    ASSERT_TRUE(setUp.waitForStarted(10000));

    // Read as the other user, in a child of his own, while the set-up waits for its input.
    const QByteArray cmdline = "/proc/" + QByteArray::number(setUp.processId()) + "/cmdline";
    int pipeEnds[2];
    ASSERT_EQ(0, ::pipe(pipeEnds));
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        ::close(pipeEnds[0]);
        if (::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)
            ::_exit(2);
        const int fd = ::open(cmdline.constData(), O_RDONLY);
        if (fd < 0)
            ::_exit(3);
        char block[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, block, sizeof block)) > 0)
            if (::write(pipeEnds[1], block, size_t(got)) != got)
                ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray seen;
    char block[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], block, sizeof block)) > 0)
        seen.append(block, got);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(native(ServerProgram) + QByteArray("\0--setup\0900\0", 13), seen);

    setUp.write("s3cret-9\n");
    setUp.closeWriteChannel();
    ASSERT_TRUE(setUp.waitForFinished(10000));
    EXPECT_EQ(0, setUp.exitCode()) << setUp.readAllStandardError().toStdString();
    EXPECT_EQ(1, loginAs900(QStringLiteral("s3cret-9")));
}

// ---- The state folder's files -----------------------------------------------------------------------

// Whatever rights the group or other users hold on the state folder or the state file, the
// start's closing of them (openStateFolder, keepOwnersOnly) takes them all away; the owner's own
// stay as they are.
TEST_F(PtserverTest, EveryRightOfOthersIsTakenFromWhatTheServerKeeps)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const auto &[file, mode, kept] : {std::tuple{"folder", 0705, 0700}, std::tuple{"folder", 0750, 0700},
                                           std::tuple{"folder", 0702, 0700}, std::tuple{"file", 0604, 0600},
                                           std::tuple{"file", 0640, 0600}, std::tuple{"file", 0602, 0600},
                                           std::tuple{"file", 0460, 0400}, std::tuple{"file", 0600, 0600}}) {
        const bool isFolder = std::string_view(file) == "folder";
        const QString at = isFolder ? folder() : statePath();
        if (!isFolder)
            QFile(at).open(QIODevice::WriteOnly);
        ASSERT_EQ(0, ::chmod(native(at).constData(), mode_t(mode)));
        QString error;
        const server::StateFolder opened = server::openStateFolder(folder(), false, &error);
        ASSERT_TRUE(opened) << error.toStdString();
        if (!isFolder) {
            EXPECT_TRUE(server::keepOwnersOnly(*opened, server::StateFileName, &error)) << error.toStdString();
        }
        EXPECT_EQ(kept, modeOf(at)) << file << ' ' << std::oct << mode;
    }
}

// A link at the name of the state folder or the state file, even one the server's own user made
// to a folder or file of his own, is refused with its name: nothing is started, the place it
// points at keeps its mode, and no state is written through it.
TEST_F(PtserverTest, ALinkOfTheOwnersOwnAtTheStateFolderOrStateFileIsRefused)
{
    setUp900("1234");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString otherFolder = elsewhere.filePath(QStringLiteral("SERVER"));
    const QString otherState = elsewhere.filePath(QStringLiteral("state.json"));

    // The state file: a link to a file of the same user, open to all.
    QFile other(otherState);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(contentOf(statePath()));
    other.close();
    ASSERT_EQ(0, ::chmod(native(otherState).constData(), 0644));
    const QByteArray held = contentOf(otherState);
    ASSERT_TRUE(QFile::remove(statePath()));
    ASSERT_EQ(0, ::symlink(native(otherState).constData(), native(statePath()).constData()));
    for (const QStringList &args : {QStringList{QStringLiteral("--port"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--log"), QStringLiteral("1"), QStringLiteral("1001"),
                                                QString::fromLatin1(Stamp), QStringLiteral("1")}}) {
        const ProgramRun refused = run(args);
        EXPECT_FALSE(refused.served);
        EXPECT_EQ(1, refused.exitCode);
        EXPECT_TRUE(refused.err.contains(statePath())) << refused.err.toStdString();
        EXPECT_EQ(0644, modeOf(otherState));
        EXPECT_EQ(held, contentOf(otherState));
    }

    // The state folder: a link to a folder of the same user, open to all.
    ASSERT_TRUE(QFile::remove(statePath()));
    ASSERT_TRUE(QDir().rename(folder(), otherFolder));
    ASSERT_EQ(0, ::chmod(native(otherFolder).constData(), 0755));
    ASSERT_EQ(0, ::symlink(native(otherFolder).constData(), native(folder()).constData()));
    const QStringList before = QDir(otherFolder).entryList(QDir::Files);
    for (const QStringList &args : {QStringList{QStringLiteral("--port"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--fingerprint")}}) {
        const ProgramRun refused = run(args);
        EXPECT_FALSE(refused.served);
        EXPECT_EQ(1, refused.exitCode);
        EXPECT_TRUE(refused.err.contains(folder() + QLatin1Char(' '))) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        EXPECT_EQ(0755, modeOf(otherFolder));
        EXPECT_EQ(before, QDir(otherFolder).entryList(QDir::Files));
    }
}

// The key is read by one road for a start and for --fingerprint: a key swapped for a link, or for
// another user's file, between the folder's check and the file's open is refused, never read.
TEST_F(PtserverTest, AKeySwappedBetweenTheCheckAndTheOpenIsRefused)
{
    setUp900("1234");
    QString error;
    const auto own = server::readServerKey(keyPath(), &error);
    ASSERT_TRUE(own) << error.toStdString();

    QTemporaryDir elsewhere;
    const QString otherKey = elsewhere.filePath(QStringLiteral("other.key"));
    QFile other(otherKey);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(tls::ServerKey::makePem());
    other.close();
    ASSERT_EQ(0, ::chmod(native(otherKey).constData(), 0600));
    const QString aside = path(QStringLiteral("own.key"));
    ASSERT_TRUE(QFile::rename(keyPath(), aside));

    struct Swap {
        const char *name;
        bool needsRoot;
        std::function<void(const QString &, const QString &)> put;   // (other key, key path)
    };
    const Swap swaps[] = {
        {"a link", false,
         [](const QString &from, const QString &to) { ASSERT_EQ(0, ::symlink(native(from).constData(), native(to).constData())); }},
        {"another user's file", true,
         [](const QString &from, const QString &to) {
             ASSERT_TRUE(QFile::copy(from, to));
             ASSERT_EQ(0, ::chmod(native(to).constData(), 0600));
             ASSERT_EQ(0, ::chown(native(to).constData(), OtherUser, OtherUser));
         }},
        {"a file open to others", false,
         [](const QString &from, const QString &to) {
             ASSERT_TRUE(QFile::copy(from, to));
             ASSERT_EQ(0, ::chmod(native(to).constData(), 0644));
         }},
    };
    for (const Swap &swap : swaps) {
        SCOPED_TRACE(swap.name);
        if (swap.needsRoot && ::geteuid() != 0)
            continue;
        ASSERT_TRUE(QFile::copy(aside, keyPath()));
        bool swapped = false;
        const auto read = server::readServerKey(keyPath(), &error, [&] {
            QFile::remove(keyPath());
            swap.put(otherKey, keyPath());
            swapped = true;
        });
        EXPECT_TRUE(swapped);
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.contains(keyPath())) << error.toStdString();
        ASSERT_TRUE(QFile::remove(keyPath()));
    }
    ASSERT_TRUE(QFile::rename(aside, keyPath()));
    const auto again = server::readServerKey(keyPath(), &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(own->fingerprint(), again->fingerprint());
}

// A state folder of another user's holds no key of this server's: --fingerprint prints none from
// it, as a start serves none.
TEST_F(PtserverTest, TheFingerprintIsNotReadThroughAnotherUsersFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give the folder to another user";
    setUp900("1234");
    ASSERT_EQ(0, ::chown(native(folder()).constData(), OtherUser, OtherUser));
    for (const QStringList &args : {QStringList{QStringLiteral("--port"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--fingerprint")}}) {
        const ProgramRun refused = run(args);
        EXPECT_FALSE(refused.served);
        EXPECT_EQ(1, refused.exitCode);
        EXPECT_TRUE(refused.err.contains(folder() + QLatin1Char(' '))) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    }
}

// A lock file another local user made in the state folder (while it was open to him), and holds,
// is refused with its path at every start: never taken for a running server. The server's own
// lock file is private, as the state it guards.
TEST_F(PtserverTest, ALockFileOfAnotherUserIsRefusedWithItsPath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    setUp900("1234");
    const int held = ::open(native(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, ::fchmod(held, 0644));
    ASSERT_EQ(0, ::fchown(held, OtherUser, OtherUser));
    ASSERT_EQ(0, ::flock(held, LOCK_EX | LOCK_NB));
    for (const QStringList &args :
         {QStringList{QStringLiteral("--port"), QStringLiteral("0")},
          QStringList{QStringLiteral("--log"), QStringLiteral("1"), QStringLiteral("1001"), QString::fromLatin1(Stamp),
                      QStringLiteral("1")}}) {
        const ProgramRun refused = run(args);
        EXPECT_FALSE(refused.served);
        EXPECT_EQ(1, refused.exitCode);
        EXPECT_TRUE(refused.err.contains(lockPath())) << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QLatin1String("a server is running"))) << refused.err.toStdString();
    }
    const ProgramRun asked = run({QStringLiteral("--setup"), QStringLiteral("901")}, "5555\n");
    EXPECT_EQ(1, asked.exitCode);
    EXPECT_TRUE(asked.err.contains(lockPath())) << asked.err.toStdString();
    ::close(held);

    // The owner's own lock file, left open to others by an earlier hand, is closed as it is taken.
    ASSERT_EQ(0, ::chown(native(lockPath()).constData(), ::geteuid(), ::getegid()));
    const ProgramRun served = run({QStringLiteral("--port"), QStringLiteral("0")});
    EXPECT_TRUE(served.served) << served.err.toStdString();
    EXPECT_EQ(0600, modeOf(lockPath()));
}

// A program folder left open to other users (by an earlier build or by hand), and what another
// local user may have put in it meanwhile: his link in place of SERVER/ (to a folder of his), his
// own SERVER/, his settings file. Each act that reads the folder refuses it by name (status 1)
// before anything is read or made there: his folder keeps its mode and gets nothing. With nothing
// of his there, the set-up runs and the program folder, the server's owner's, is closed to others.
TEST_F(PtserverTest, WhatAnotherUserLeftInAnOpenProgramFolderIsRefusedByName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    QTemporaryDir hisFolder;
    const QByteArray his = native(hisFolder.path());
    ASSERT_EQ(0, ::chown(his.constData(), OtherUser, OtherUser));
    ASSERT_EQ(0, ::chmod(his.constData(), 0755));
    const QString settings = path(QStringLiteral("Horalux.INI"));
    const struct {
        const char *what;
        std::function<void()> leave;
        QString named;   // what the refusal names; none for a set-up that runs
    } cases[] = {
        {"his link in place of SERVER/",
         [&] {
             ASSERT_EQ(0, ::symlink(his.constData(), native(folder()).constData()));
             ASSERT_EQ(0, ::lchown(native(folder()).constData(), OtherUser, OtherUser));
         },
         folder()},
        {"his own SERVER/",
         [&] {
             ASSERT_TRUE(QDir().mkdir(folder()));
             ASSERT_EQ(0, ::chown(native(folder()).constData(), OtherUser, OtherUser));
         },
         folder()},
        {"his settings file",
         [&] {
             QFile ini(settings);
             ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
             ini.write("[SERVER]\nS_Name=0.0.0.0\nS_Port=7\n");
             ini.close();
             ASSERT_EQ(0, ::chown(native(settings).constData(), OtherUser, OtherUser));
         },
         settings},
        {"nothing of his", [] {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settings);
        QFile::remove(folder());
        QDir(folder()).removeRecursively();
        ASSERT_EQ(0, ::chmod(native(m_home.path()).constData(), 0777));
        c.leave();
        if (HasFatalFailure())
            return;
        const ProgramRun setUp = run({QStringLiteral("--setup"), QStringLiteral("900")}, "s3cret-9\n");
        const ProgramRun fingerprint = run({QStringLiteral("--fingerprint")});
        EXPECT_EQ(0700, modeOf(m_home.path()));
        EXPECT_TRUE(QDir(hisFolder.path()).isEmpty());
        EXPECT_EQ(0755, modeOf(hisFolder.path()));
        if (c.named.isEmpty()) {
            EXPECT_EQ(0, setUp.exitCode) << setUp.err.toStdString();
            EXPECT_EQ(0, fingerprint.exitCode) << fingerprint.err.toStdString();
            EXPECT_EQ(0700, modeOf(folder()));
            continue;
        }
        for (const ProgramRun &refused : {setUp, fingerprint}) {
            EXPECT_EQ(1, refused.exitCode);
            EXPECT_TRUE(refused.err.contains(c.named + QLatin1Char(' '))) << refused.err.toStdString();
            EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        }
    }
}

class PtserverBelowFolders : public PtserverTest, public ::testing::WithParamInterface<platform::testing::FolderWay> {};

// A server owner whose program folder lies below folders he only passes through (the system's,
// which he may enter but not list), or that his own group may write (a umask of 002): the set-up
// and the fingerprint run there. A folder on the way that another user may change is refused
// with its path (status 1) before anything is made below it: the missing program folder stays
// missing.
TEST_P(PtserverBelowFolders, RunsWhereNoOtherUserCanChangeAFolderOnTheWay)
{
    const std::optional<platform::testing::Account> owner = platform::testing::accountWithOwnGroup();
    if (::geteuid() != 0 || !owner)
        GTEST_SKIP() << "only the superuser can act as a user with a group of his own";
    const platform::testing::LaidOutWay way = platform::testing::layOut(m_home.path(), GetParam(), *owner);
    ASSERT_FALSE(way.programFolder.isEmpty());
    // A copy he can run, wherever this build lies: the program links no library of the build.
    const QString program = path(QStringLiteral("ptserver"));
    ASSERT_TRUE(QFile::copy(ServerProgram, program));
    const auto asOwner = [owner = *owner] {
        if (!platform::testing::becomeAccount(owner))
            ::_exit(126);
    };
    const ProgramRun setUp =
        runServer(program, way.programFolder, {QStringLiteral("--setup"), QStringLiteral("900")}, "s3cret-9\n", asOwner);
    const ProgramRun fingerprint = runServer(program, way.programFolder, {QStringLiteral("--fingerprint")}, {}, asOwner);
    if (way.refused.isEmpty()) {
        EXPECT_EQ(0, setUp.exitCode) << setUp.err.toStdString();
        EXPECT_EQ(0, fingerprint.exitCode) << fingerprint.err.toStdString();
        EXPECT_EQ(0700, modeOf(way.programFolder + QStringLiteral("/SERVER")));
        return;
    }
    for (const ProgramRun &refused : {setUp, fingerprint}) {
        EXPECT_EQ(1, refused.exitCode);
        EXPECT_TRUE(refused.err.contains(way.refused + QStringLiteral(" lets other users change"))) << refused.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(way.programFolder));
}

INSTANTIATE_TEST_SUITE_P(Ways, PtserverBelowFolders, ::testing::ValuesIn(platform::testing::foldersOnTheWay()),
                         [](const auto &info) { return platform::testing::testName(info.param.name); });

// ptserver's set-up with the state folder swapped for a link to another folder between the
// folder's check and its use (the seam between openStateFolder and what follows it, in main's
// order): the lock, the state and the key all go into the folder checked, none into the other
// one, and the folder put back holds the set-up whole. (The lock stays held to the end of this
// test program, as it does to the end of a server.)
TEST_F(PtserverTest, AStateFolderSwappedForALinkAfterItsCheckGetsNothingOfTheSetUp)
{
    QTemporaryDir elsewhere;
    QString error;
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder home = platform::files::CheckedFolder::open(
        m_home.path(), platform::files::CheckedFolder::Missing::Made, platform::files::CheckedFolder::Loose::Closed,
        &refusal);
    ASSERT_TRUE(home.isOpen());
    const server::StateFolder checked = server::openStateFolder(home, true, &error);
    ASSERT_TRUE(checked) << error.toStdString();

    const QString aside = path(QStringLiteral("aside"));
    ASSERT_TRUE(QDir().rename(folder(), aside));
    ASSERT_EQ(0, ::symlink(native(elsewhere.path()).constData(), native(folder()).constData()));

    EXPECT_EQ(server::lockStateFolder(*checked), QString());
    for (const QString &name : {server::StateFileName, server::KeyFileName})
        EXPECT_TRUE(server::keepOwnersOnly(*checked, name, &error)) << error.toStdString();
    server::ServerState state;
    ASSERT_TRUE(state.load(checked, &error)) << error.toStdString();
    EXPECT_EQ(state.setUp(QStringLiteral("900"), QStringLiteral("s3cret-9"), 2), QString());
    bool made = false;
    const auto key = server::loadServerKey(*checked, &error, &made);
    ASSERT_TRUE(key) << error.toStdString();
    EXPECT_TRUE(made);
    ASSERT_TRUE(state.save(&error)) << error.toStdString();

    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    for (const QString &name : {server::StateFileName, server::KeyFileName, server::LockFileName})
        EXPECT_EQ(0600, modeOf(aside + QLatin1Char('/') + name)) << name.toStdString();

    ASSERT_TRUE(QFile::remove(folder()));
    ASSERT_TRUE(QDir().rename(aside, folder()));
    server::ServerState again;
    ASSERT_TRUE(again.load(statePath(), &error)) << error.toStdString();
    EXPECT_TRUE(again.isSetUp());
    const auto kept = server::readServerKey(keyPath(), &error);
    ASSERT_TRUE(kept) << error.toStdString();
    EXPECT_EQ(key->fingerprint(), kept->fingerprint());
}

} // namespace ptservertest
