/*
 * Changes the surroundings a test runs in and undoes the change when its scope ends. Scope objects
 * alter state the process or thread shares (environment, umask, resource limits, capabilities,
 * mounts, the prompter) in the constructor and put the old value back in the destructor, so nested
 * ones must end in reverse order. Work that must run as another user, or be killed, goes to a
 * forked child, because giving up root for good would spoil the test process. Children report
 * through a pipe or their exit status. The remaining helpers build test data or measure files and
 * widgets.
 */
#include "platform/testing/testing.h"

#include "platform/db/schema.h"
#include "platform/files/folderrights.h"
#include "platform/settings/settings.h"
#include "platform/ui/grid.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>

#include <linux/capability.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <pwd.h>

namespace platform::testing {

TempHome::TempHome()
{
    m_previous = qgetenv("HORALUX_HOME");
    qputenv("HORALUX_HOME", m_dir.path().toUtf8());
    platform::settings::UserStore(QStringLiteral("Horalux")).clearSection();
    platform::settings::UserStore(QStringLiteral("Horadesk")).clearSection();
    platform::settings::UserStore(QStringLiteral("Horaenrol")).clearSection();
    platform::settings::UserStore(QStringLiteral("Veltoris")).clearSection();
}

TempHome::~TempHome()
{
    // qgetenv reads an unset variable and an empty one alike, so either way the variable ends up
    // unset here.
    if (m_previous.isEmpty())
        qunsetenv("HORALUX_HOME");
    else
        qputenv("HORALUX_HOME", m_previous);
}

void AppFixture::SetUp()
{
    // The home comes first: dbPath() builds on it, and its Data folder must be there before the
    // database file is opened in it.
    m_home = std::make_unique<TempHome>();
    QDir().mkpath(m_home->file(QStringLiteral("Data")));
    m_db = std::make_unique<platform::db::Connection>();
    platform::db::openDatabase(*m_db, dbPath(), 5);
    m_prompter = std::make_unique<platform::ui::ScriptedPrompterGuard>();
}

void AppFixture::TearDown()
{
    // Reverse of SetUp: the connection goes before the temporary folder that holds its file is
    // removed.
    m_prompter.reset();
    m_db.reset();
    m_home.reset();
}

// umask() returns the mask it replaces, so one call both sets the new one and saves the old one.
UmaskScope::UmaskScope(unsigned mask) : m_previous(::umask(mode_t(mask))) {}

UmaskScope::~UmaskScope() { ::umask(mode_t(m_previous)); }

bool asOtherUser(const std::function<bool()> &work)
{
    // runAs carries bytes only, so true crosses the pipe as "done". False comes back as an empty
    // array and a child that failed as nothing; neither equals "done".
    return runAs({OtherUserId, OtherUserId}, [&work] { return work() ? QByteArray("done") : QByteArray(); })
           == QByteArray("done");
}

std::optional<Account> accountWithOwnGroup()
{
    // Gathered first: the group's reading walks the same account list.
    std::vector<Account> accounts;
    ::setpwent();
    // getpwent reuses its record on the next call, so the two ids are copied out of it.
    while (const passwd *account = ::getpwent())
        if (account->pw_uid != 0 && account->pw_uid != OtherUserId)
            accounts.push_back({account->pw_uid, account->pw_gid});
    ::endpwent();
    for (const Account &account : accounts)
        if (platform::files::groupHoldsOthers(account.group, account.uid) == false)
            return account;
    return std::nullopt;
}

bool becomeAccount(const Account &account)
{
    const gid_t group = account.group;
    // The groups change before the user id, as a process that is no longer root may not change
    // them. Real, effective and saved ids are all set, which leaves no way back to root.
    return ::setgroups(1, &group) == 0 && ::setresgid(group, group, group) == 0
           && ::setresuid(account.uid, account.uid, account.uid) == 0;
}

namespace {

// runAs, with asRoot run in the child before it becomes account: the child ends at once when
// it returns false.
std::optional<QByteArray> runInChild(const Account &account, const std::function<bool()> &asRoot,
                                     const std::function<QByteArray()> &work)
{
    int ends[2];
    if (::geteuid() != 0 || ::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // asRoot goes first because mounting needs the rights that becomeAccount gives up. An
        // empty asRoot is skipped.
        if ((asRoot && !asRoot()) || !becomeAccount(account))
            ::_exit(2);
        const QByteArray told = work();
        // A write to a pipe may take fewer bytes than offered: of 10 bytes with 4 taken, done is 4
        // and the next write offers the other 6.
        for (qsizetype done = 0; done < told.size();) {
            const ssize_t n = ::write(ends[1], told.constData() + done, size_t(told.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        // Nothing of this process's own ending runs: its temporary folders are the parent's.
        ::_exit(0);
    }
    ::close(ends[1]);
    // The parent reads to the end before it waits: a child with more to tell than the pipe holds
    // would block in write while the parent waited for it. The end arrives only once every writing
    // end is closed, hence the parent's own close just before.
    QByteArray told;
    char block[4096];
    for (ssize_t n; child > 0 && (n = ::read(ends[0], block, sizeof block)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        told.append(block, n);
    }
    ::close(ends[0]);
    if (child < 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Bytes count only with exit status 0, so a half-told result is dropped. An empty array from a
    // child that ended well is still a result, distinct from nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return told;
}

// Gives this process a mount namespace of its own that changes nothing of others', and mounts
// each file of files over the system's file of its name. False when a step is not permitted.
bool mountOwnFiles(const std::vector<std::pair<QByteArray, QByteArray>> &files)
{
    // A new namespace can start with mounts that still pass changes on to the one it was copied
    // from. Making the whole tree private stops that before the first file is mounted.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    // Nothing is unmounted later: the mounts vanish with the namespace when the child, its only
    // process, ends.
    for (const auto &[own, system] : files)
        if (::mount(own.constData(), system.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
    return true;
}

} // namespace

std::optional<QByteArray> runAs(const Account &account, const std::function<QByteArray()> &work)
{
    return runInChild(account, {}, work);
}

bool accountsCanBePlanted()
{
    // With no files, the child tries just the namespace and the private mounts. The work's empty
    // array still counts as a value, so has_value() tells whether those steps were permitted.
    return runInChild({OtherUserId, OtherUserId}, [] { return mountOwnFiles({}); }, [] { return QByteArray(); })
        .has_value();
}

std::optional<QByteArray> runAsWithAccounts(const Account &account, const QByteArray &passwd, const QByteArray &group,
                                            const std::function<QByteArray()> &work)
{
    // Must outlive the child, which mounts these files; runInChild returns only after the child
    // has ended.
    QTemporaryDir planted;
    std::vector<std::pair<QByteArray, QByteArray>> files;
    for (const auto &[name, text] : {std::pair{"passwd", passwd}, std::pair{"group", group}}) {
        QFile file(planted.filePath(QLatin1String(name)));
        // The account reads the files after root is given up, so everybody gets read permission.
        // Buffered text reaches the disk when file closes at the end of each round, before the
        // fork.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            return std::nullopt;
        files.push_back({QFile::encodeName(file.fileName()), QByteArray("/etc/") + name});
    }
    return runInChild(account, [&files] { return mountOwnFiles(files); }, work);
}

// GoogleTest finds this function by its argument's type and prints the case's words instead of the
// struct's raw bytes.
void PrintTo(const FolderWay &way, std::ostream *os) { *os << way.name; }

void useProgramFolderOf(const LaidOutWay &way)
{
    // For a program folder root/own/Horalux the per-user store becomes root/own/.config.
    qputenv("HORALUX_HOME", QFile::encodeName(way.programFolder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QFileInfo(way.programFolder).absolutePath() + QStringLiteral("/.config")));
}

std::string testName(const char *words)
{
    std::string name;
    // GoogleTest takes only letters, digits and underscores in a parameter's name: "the system's
    // folder" becomes "the_system_s_folder". The cast is needed because isalnum is undefined for
    // negative char values.
    for (const char *c = words; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

const std::vector<FolderWay> &foldersOnTheWay()
{
    using Group = FolderWay::Group;
    // Each row gives the words, the system folder's mode and group, the own folder's mode and
    // group, and the folder refused. Group write alone does not decide: his folder at 0775 passes
    // with his own group and is refused with a group that holds another user.
    static const std::vector<FolderWay> ways{
        {"the system's folder he may only enter", 0711, Group::System, 0700, Group::Own, ""},
        {"the system's folder he may enter and its group read", 0751, Group::System, 0700, Group::Own, ""},
        {"his folder his own group may write", 0711, Group::System, 0775, Group::Own, ""},
        {"the system's folder his own group may write", 0771, Group::Own, 0700, Group::Own, ""},
        {"his folder a group holding another user may write", 0711, Group::System, 0775, Group::Others, "own"},
        {"the system's folder a group holding another user may write", 0771, Group::Others, 0700, Group::Own, "system"},
        {"his folder all may write", 0711, Group::System, 0777, Group::Own, "own"},
    };
    return ways;
}

LaidOutWay layOut(const QString &root, const FolderWay &way, const Account &account)
{
    const auto groupOf = [&](FolderWay::Group group) -> gid_t {
        switch (group) {
        case FolderWay::Group::System:
            return 0;
        case FolderWay::Group::Own:
            return account.group;
        case FolderWay::Group::Others:
            break;
        }
        return OtherUserId;
    };
    // root itself plays the system's folder, and the account's folder is made inside it. The chmod
    // calls below set exact modes, whatever the umask left; the first step that fails ends the
    // chain and gives an empty result.
    const QString own = root + QStringLiteral("/own");
    QDir().mkpath(own);
    const QByteArray system = QFile::encodeName(root), his = QFile::encodeName(own);
    // Owners first: a change of owner takes the set-id bits a mode may hold.
    if (::chown(system.constData(), 0, groupOf(way.systemGroup)) != 0 || ::chmod(system.constData(), way.systemMode) != 0
        || ::chown(his.constData(), account.uid, groupOf(way.ownGroup)) != 0 || ::chmod(his.constData(), way.ownMode) != 0)
        return {};
    // Turns the case's word into a path: "own" gives the inner folder, "system" gives root, and ""
    // gives an empty string.
    const QString refused = QLatin1String(way.refused);
    return {own + QStringLiteral("/Horalux"),
            refused == QLatin1String("own") ? own : refused == QLatin1String("system") ? root : QString()};
}

Intruder::Intruder(const QString &folder, const QByteArray &journal, const QByteArray &own)
{
    int pipeFds[2];
    // An early return leaves m_child at -1, so started() is false and stop() gives 0.
    if (::geteuid() != 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    const QByteArray where = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        const int report = pipeFds[1];
        const auto put = [](const QByteArray &path, const QByteArray &bytes) {
            // O_EXCL makes the call fail when the name exists, and O_NOFOLLOW when it is a link,
            // so he only ever makes new files. With the umask at 0 they get mode 0666.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
            const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        ::umask(0);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        // The watch is added after root is given up, so OtherUserId must be able to read the
        // folder.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(OtherUserId, OtherUserId, OtherUserId) != 0
            || ::setresuid(OtherUserId, OtherUserId, OtherUserId) != 0 || watch < 0
            || ::inotify_add_watch(watch, where.constData(), IN_CREATE | IN_MOVED_TO) < 0)
            ::_exit(1);
        // Sent once the watch is in place: the constructor waits for this byte, so names made
        // after it returns are noticed.
        if (::write(report, "r", 1) != 1)
            ::_exit(1);
        // One read can bring several events, each followed by a name of event->len bytes, so the
        // loop below steps by both sizes. The buffer is aligned because it is read through
        // inotify_event pointers.
        alignas(inotify_event) char events[8192];
        for (;;) {
            const ssize_t n = ::read(watch, events, sizeof events);
            if (n <= 0)
                continue;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QByteArray name(event->len ? event->name : "");
                const QByteArray path = where + '/' + name;
                struct stat st {};
                // Keeps him from answering his own acts. The owner check covers files he made, but
                // a renamed file keeps its first owner, so ".taken" has to be known by its ending.
                if (name.isEmpty() || name.endsWith("-journal") || name.endsWith(".taken")
                    || ::lstat(path.constData(), &st) != 0 || st.st_uid == OtherUserId)
                    continue;
                const bool planted = put(path + "-journal", journal);
                // The rename must succeed first, since put refuses a name that exists. A new
                // ".tmp" thus leads to ".tmp-journal", ".tmp.taken" and a fresh ".tmp", reported
                // as two acts; a new "list.db" leads to one.
                const bool taken = name.startsWith('.') && ::rename(path.constData(), (path + ".taken").constData()) == 0
                                   && put(path, own);
                if ((planted && ::write(report, "a", 1) != 1) || (taken && ::write(report, "a", 1) != 1))
                    ::_exit(1);
            }
        }
    }
    ::close(pipeFds[1]);
    m_reports = pipeFds[0];
    char ready = 0;
    // Blocks until the child is ready or has ended. In the second case read returns 0, and the
    // child is reaped and the object left as not started.
    if (::read(m_reports, &ready, 1) == 1 && ready == 'r') {
        m_child = child;
        return;
    }
    ::waitpid(child, nullptr, 0);
    ::close(m_reports);
    m_reports = -1;
}

Intruder::~Intruder() { stop(); }

int Intruder::stop()
{
    // The child is killed and reaped before the pipe is drained: with its writing end gone, the
    // loop below meets an end after the last report. A second call finds both members at -1 and
    // returns the same count, so the destructor may follow an explicit stop().
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    if (m_reports >= 0) {
        char buffer[256];
        ssize_t n;
        while ((n = ::read(m_reports, buffer, sizeof buffer)) > 0)
            m_acts += int(std::count(buffer, buffer + n, 'a'));
        ::close(m_reports);
        m_reports = -1;
    }
    return m_acts;
}

QByteArray hotJournalOf(const QString &dbPath)
{
    const QByteArray db = fileBytes(dbPath);
    // The file's header takes 100 bytes; anything shorter, a missing file included, gives no
    // journal.
    if (db.size() < 100)
        return QByteArray();
    const auto byteAt = [&](int i) { return quint32(quint8(db.at(i))); };
    // The page size is stored as two bytes, high byte first: 0x10 0x00 is 4096. 65536 does not fit
    // in two bytes and is stored as 1.
    quint32 pageSize = (byteAt(16) << 8) | byteAt(17);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = quint32(db.size()) / pageSize;
    constexpr quint32 sector = 512, nonce = 0x5eed1e55;
    const auto bigEndian = [](QByteArray &out, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xff));
    };
    // The header: magic, records, checksum nonce, the size to roll back to, sector and page size.
    QByteArray journal = QByteArray::fromHex("d9d505f920a163d7");
    // Magic and five numbers take 8 + 5 * 4 = 28 bytes, and zeros fill the header up to one sector
    // of 512. The page count stands twice, as the number of records and as the size to roll back
    // to, because every page is recorded.
    for (quint32 v : {pages, nonce, pages, sector, pageSize})
        bigEndian(journal, v);
    journal.append(QByteArray(int(sector) - journal.size(), '\0'));
    for (quint32 page = 1; page <= pages; ++page) {
        const QByteArray data = db.mid(int((page - 1) * pageSize), int(pageSize));
        quint32 sum = nonce;
        // The checksum adds every 200th byte, counted back from the page's end, to the nonce. For
        // 4096-byte pages these are offsets 3896, 3696 and so on down to 96, 20 bytes in all.
        for (int i = int(pageSize) - 200; i > 0; i -= 200)
            sum += quint8(data.at(i));
        // A record is the page's number, counted from 1, its bytes and its checksum: 4104 bytes
        // for a 4096-byte page. A database of three such pages gives 512 + 3 * 4104 = 12824 bytes.
        bigEndian(journal, page);
        journal.append(data);
        bigEndian(journal, sum);
    }
    return journal;
}

bool killedWhileWriting(qint64 bytes, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The core limit of 0 keeps the kill from leaving a core file. The signal goes back to its
        // default because a child inherits an ignored one, as under FileSizeLimit, and would then
        // outlive the write. Only the child's limits change.
        rlimit none{0, 0}, limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_CORE, &none);
        std::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        work();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Work that stays within the limit ends with exit status 0 and gives false, as does death by
    // another signal.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

unsigned fileMode(const QString &path)
{
    struct stat st {};
    // The mask keeps the set-id and sticky bits along with the nine permission bits. stat follows
    // links, so a link gives its target's mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Past the limit the kernel would stop the process with SIGXFSZ; ignored, the write fails.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = qint64(limit.rlim_cur);
    // Only the soft limit moves. The hard one stays, so the destructor can raise the soft limit
    // again without special rights.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    // The limit is lifted before the signal's old handling returns; the other way round, a write
    // by another thread in between could end the process.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}

namespace {

// The calling thread's capability sets (the C library has no wrapper without libcap).
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    // Process id 0 means the calling thread. Version 3 splits each set into two 32-bit words,
    // hence the array of two.
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

FileModesBind::FileModesBind()
{
    __user_cap_data_struct data[2] {};
    if (!capabilities(data, false))
        return;
    m_previous[0] = data[0].effective;
    m_previous[1] = data[1].effective;
    // Both capabilities have numbers below 32 and so sit in the first word. Only the effective set
    // loses them; they stay permitted, which lets the destructor take them up again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    capabilities(data, true);
}

FileModesBind::~FileModesBind()
{
    __user_cap_data_struct data[2] {};
    // The sets are read afresh so that the permitted and inheritable ones are written back as they
    // stand and only the effective set changes.
    if (!capabilities(data, false))
        return;
    data[0].effective = m_previous[0];
    data[1].effective = m_previous[1];
    capabilities(data, true);
}

QString spokenName(QWidget *window, const QString &objectName)
{
    auto *control = window->findChild<QWidget *>(objectName);
    QAccessibleInterface *spoken = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    return spoken ? spoken->text(QAccessible::Name) : QString();
}

QString AppFixture::dbPath() const { return m_home->file(QStringLiteral("Data/Horalux.db")); }

QString grabToPng(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(HORALUX_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

bool showsWhole(const platform::ui::Grid &grid, int col, const QString &text)
{
    // With a frame margin of 2 the cell keeps 3 pixels on each side, so a column of 100 leaves 100
    // - 1 - 6 = 93 for the text.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.columnWidth(col) - 1 - 2 * margin >= grid.fontMetrics().horizontalAdvance(text);
}

bool labelsShowWhole(QWidget *window)
{
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // isVisibleTo asks whether the label would show if window did, so window itself need not
        // be on screen.
        if (!label->isVisibleTo(window))
            continue;
        const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
        if (!window->rect().contains(inWindow))
            return false;
        if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            return false;
    }
    return true;
}

namespace {

void showModalBox(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, QApplication::activeWindow());
    // Set before exec(), which blocks: the timer fires in the box's own event loop and closes it.
    // With box as its context, it cannot fire after the box is gone.
    QTimer::singleShot(0, &box, &QMessageBox::accept);
    box.exec();
}

} // namespace

// The guard hands a forwarding prompter to the service and keeps being the one that records.
class ModalForwarder : public platform::ui::Prompter {
public:
    explicit ModalForwarder(ModalPrompterGuard *guard) : m_guard(guard) {}
    void message(const QString &text, platform::ui::MessageIcon icon, const QString &title) override
    {
        m_guard->message(text, icon, title);
    }
    bool ask(const QString &text, const QString &title, bool defaultYes, platform::ui::MessageIcon icon) override
    {
        return m_guard->ask(text, title, defaultYes, icon);
    }

private:
    // Not owned. The guard's destructor takes the forwarder out of service, so the pointer is not
    // used past the guard's life.
    ModalPrompterGuard *m_guard;
};

ModalPrompterGuard::ModalPrompterGuard()
{
    // setPrompter takes ownership of what it is given, while the guard belongs to the test; hence
    // a separate forwarder. The prompter it returns is kept for the destructor to put back.
    m_previous = platform::ui::setPrompter(std::make_unique<ModalForwarder>(this));
}

ModalPrompterGuard::~ModalPrompterGuard() { platform::ui::setPrompter(std::move(m_previous)); }

void ModalPrompterGuard::message(const QString &text, platform::ui::MessageIcon, const QString &)
{
    // Recorded before the box opens, so code run by the box's event loop already finds the entry.
    shown.push_back({text, false});
    showModalBox(text);
}

std::string ModalPrompterGuard::texts() const
{
    QStringList out;
    // A message "Saved" followed by a question "Delete?" gives "Saved | ? Delete?".
    for (const Shown &s : shown)
        out << (s.question ? QStringLiteral("? ") : QString()) + s.text;
    return out.join(QStringLiteral(" | ")).toStdString();
}

bool ModalPrompterGuard::ask(const QString &text, const QString &, bool, platform::ui::MessageIcon)
{
    shown.push_back({text, true});
    showModalBox(text);
    return true;
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes, const QByteArray &options)
    : m_at(QFile::encodeName(folder))
{
    // 65536 bytes with the option "mode=0700" gives "size=65536,mode=0700".
    QByteArray all = "size=" + QByteArray::number(bytes);
    if (!options.isEmpty())
        all += ',' + options;
    m_mounted = ::mount("tmpfs", m_at.constData(), "tmpfs", 0, all.constData()) == 0;
}

void SmallDisk::fill(const QString &name, int block) const
{
    QFile filler(QFile::decodeName(m_at) + QLatin1Char('/') + name);
    // Unbuffered, so each write goes straight to the disk and a full one shows at that very write.
    // ASSERT_TRUE returns from the function on failure, which needs a void return type.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray bytes(block, 'x');
    // Ends at the first write that fails or is cut short. block must be above 0, as an empty write
    // would succeed forever.
    while (filler.write(bytes) == bytes.size()) {
    }
}

void SmallDisk::unmount()
{
    // MNT_DETACH takes the disk out of the folder tree even while files on it are open. Clearing
    // the flag makes a later call, such as the destructor's, do nothing.
    if (m_mounted)
        ::umount2(m_at.constData(), MNT_DETACH);
    m_mounted = false;
}

} // namespace platform::testing
