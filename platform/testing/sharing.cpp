#include "platform/testing/sharing.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform::testing {

namespace {
constexpr unsigned long kFuseMagic = 0x65735546UL;
}

FuseView::FuseView(const QString &from, const QString &at, bool asShare)
{
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    if (::access("/dev/fuse", R_OK | W_OK) != 0 || bindfs.isEmpty()) {
        why = "no /dev/fuse or no bindfs here";
        return;
    }
    const QStringList options = asShare ? QStringList{QStringLiteral("--multithreaded"),
                                                      QStringLiteral("--enable-lock-forwarding"),
                                                      QStringLiteral("-o"), QStringLiteral("direct_io,entry_timeout=0.2,attr_timeout=0.2")}
                                        : QStringList();
    QProcess mount;
    mount.start(bindfs, options + QStringList{from, at});
    if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
        why = "bindfs could not mount: " + mount.readAllStandardError().toStdString();
        return;
    }
    struct statfs fs {};
    if (::statfs(QFile::encodeName(at).constData(), &fs) != 0 || static_cast<unsigned long>(fs.f_type) != kFuseMagic) {
        why = "the mount is no FUSE view";
        return;
    }
    m_at = at;
}

FuseView::~FuseView()
{
    if (m_at.isEmpty())
        return;
    for (const char *tool : {"fusermount", "fusermount3"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!found.isEmpty() && QProcess::execute(found, {QStringLiteral("-u"), QStringLiteral("-z"), m_at}) == 0)
            return;
    }
    ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
}

// ---- The journal a share's client remembers ------------------------------------------------

namespace {

// The client's state, shared by every connection's files (PCs in threads of their own). The layer
// stays registered once made: the engine's layers above it may have taken it as theirs.
struct Client {
    std::mutex mutex;
    bool active = false;
    QByteArray database;    // the file as the engine names it, once opened; its journal beside it
    QByteArray canonical;   // the file asked for, to know it when the engine opens it
    std::chrono::milliseconds memory{0};
    std::optional<std::chrono::steady_clock::time_point> since;   // a journal remembered since
    std::thread::id deleter;   // the PC whose commit deleted it, whose own client knows
    ino_t remembered = 0;      // the file put at the name for it
    int missed = 0;
    // The main files that hold their exclusive lock with a journal beside them: letting go of it,
    // their commit deleted that journal.
    std::set<sqlite3_file *> committing;
};

Client &client()
{
    static Client c;
    return c;
}

sqlite3_vfs *g_base = nullptr;
const sqlite3_io_methods *g_engine = nullptr;
sqlite3_io_methods g_methods{};

QByteArray journalOf(const QByteArray &database) { return database + "-journal"; }

// What the engine's own layer takes as a journal that exists: a file with a byte or more.
bool exists(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && st.st_size > 0;
}

// Takes the file put at the name for the remembered journal away, and only that one: a PC whose own
// client knows the name is gone may have made its next transaction's journal there meanwhile.
void forget(Client &c)
{
    struct stat st {};
    const QByteArray journal = journalOf(c.database);
    if (c.remembered != 0 && ::stat(journal.constData(), &st) == 0 && st.st_ino == c.remembered)
        ::unlink(journal.constData());
    // Once taken away, the number may be the next file's.
    c.remembered = 0;
}

// The name as the client still shows it, from now on, to the PCs but deleter: a file of one zero
// byte, which no rollback would take.
void rememberAt(Client &c, std::thread::id deleter)
{
    const QByteArray journal = journalOf(c.database);
    const int fd = ::open(journal.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char zero = 0;
    struct stat st {};
    const bool written = ::pwrite(fd, &zero, 1, 0) == 1 && ::fstat(fd, &st) == 0;
    ::close(fd);
    c.remembered = st.st_ino;
    if (written) {
        c.since = std::chrono::steady_clock::now();
        c.deleter = deleter;
    }
}

int lockFile(sqlite3_file *file, int level)
{
    const int rc = g_engine->xLock(file, level);
    Client &c = client();
    const std::lock_guard<std::mutex> lock(c.mutex);
    if (rc == SQLITE_OK && level == SQLITE_LOCK_EXCLUSIVE && c.active && exists(journalOf(c.database)) && !c.since)
        c.committing.insert(file);
    return rc;
}

int unlockFile(sqlite3_file *file, int level)
{
    const int rc = g_engine->xUnlock(file, level);
    Client &c = client();
    const std::lock_guard<std::mutex> lock(c.mutex);
    if (c.committing.erase(file) > 0 && c.active && !c.since && !exists(journalOf(c.database)))
        rememberAt(c, std::this_thread::get_id());
    return rc;
}

int openFile(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *out)
{
    Client &c = client();
    {
        const std::lock_guard<std::mutex> lock(c.mutex);
        // The PC whose commit deleted it makes its next journal as a new file, as it would on the share.
        if (c.active && name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE) && c.since &&
            c.deleter == std::this_thread::get_id() && QByteArray(name) == journalOf(c.database))
            forget(c);
        if (c.active && name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && c.since && c.deleter != std::this_thread::get_id() &&
            QByteArray(name) == journalOf(c.database)) {
            if (std::chrono::steady_clock::now() - *c.since < c.memory) {
                ++c.missed;
                file->pMethods = nullptr;
                errno = ENOENT;
                return SQLITE_CANTOPEN;
            }
            // The client learnt that the name is gone.
            forget(c);
            c.since.reset();
        }
    }
    const int rc = g_base->xOpen(g_base, name, file, flags, out);
    if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return rc;
    const std::lock_guard<std::mutex> lock(c.mutex);
    if (c.database.isEmpty() && QFileInfo(QFile::decodeName(name)).canonicalFilePath().toUtf8() == c.canonical)
        c.database = QByteArray(name);
    if (QByteArray(name) == c.database) {
        g_engine = file->pMethods;
        g_methods = *g_engine;
        g_methods.xLock = lockFile;
        g_methods.xUnlock = unlockFile;
        file->pMethods = &g_methods;
    }
    return rc;
}

// The layer, made once: named as the engine's own unix layers are, so that the file layer above
// still reads the files through their descriptors.
sqlite3_vfs *clientLayer()
{
    static sqlite3_vfs *const layer = [] {
        g_base = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = *g_base;
        vfs.zName = "unix-remembering-client";
        vfs.xOpen = openFile;
        return &vfs;
    }();
    return layer;
}

} // namespace

RememberedJournals::RememberedJournals(const QString &dbPath, std::chrono::milliseconds memory)
{
    sqlite3_vfs *layer = clientLayer();
    {
        Client &c = client();
        const std::lock_guard<std::mutex> lock(c.mutex);
        c.active = true;
        c.database.clear();
        c.canonical = QFileInfo(dbPath).canonicalFilePath().toUtf8();
        c.memory = memory;
        c.since.reset();
        c.missed = 0;
        c.committing.clear();
    }
    sqlite3_vfs_register(layer, 1);
}

RememberedJournals::~RememberedJournals()
{
    sqlite3_vfs_register(g_base, 1);
    Client &c = client();
    const std::lock_guard<std::mutex> lock(c.mutex);
    if (c.since)
        forget(c);
    c.active = false;
    c.since.reset();
    c.committing.clear();
}

void RememberedJournals::remember()
{
    Client &c = client();
    const std::lock_guard<std::mutex> lock(c.mutex);
    // A name already remembered for a commit of a PC here is remembered anew for one elsewhere; a
    // journal of a transaction under way is left alone.
    struct stat st {};
    const bool journal = ::stat(journalOf(c.database).constData(), &st) == 0 && st.st_size > 1;
    if (!c.database.isEmpty() && !journal)
        rememberAt(c, std::thread::id());
}

int RememberedJournals::missed() const
{
    Client &c = client();
    const std::lock_guard<std::mutex> lock(c.mutex);
    return c.missed;
}

// ---- Another PC ------------------------------------------------------------------------------

AnotherPc::AnotherPc(std::function<void(platform::db::Connection &)> open,
                     std::function<void(platform::db::Connection &)> save, std::chrono::milliseconds pause)
{
    m_thread = std::thread([this, open = std::move(open), save = std::move(save), pause] {
        const auto failed = [this](const QString &what) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failures << what;
        };
        platform::db::Connection conn;
        try {
            open(conn);
        } catch (const std::exception &e) {
            failed(QStringLiteral("open: ") + QString::fromUtf8(e.what()));
            m_atWork = true;
            return;
        }
        while (!m_stop) {
            try {
                platform::db::Transaction tx(conn);
                save(conn);
                tx.commit();
                ++m_saved;
            } catch (const std::exception &e) {
                failed(QString::fromUtf8(e.what()));
            }
            m_atWork = true;
            std::this_thread::sleep_for(pause);
        }
    });
    // The other PC is at work before the caller's run begins: a short run would otherwise end
    // before the other PC saved anything beside it.
    while (!m_atWork)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AnotherPc::~AnotherPc() { stop(); }

int AnotherPc::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_saved;
}

QStringList AnotherPc::failures() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_failures;
}

// ---- A PC holding the file -------------------------------------------------------------------

HoldingPc::HoldingPc(const QString &path, std::chrono::seconds wait) : m_path(path), m_wait(wait) {}

HoldingPc::~HoldingPc() { release(); }

void HoldingPc::take()
{
    m_thread = std::thread([this] {
        platform::db::Connection conn;
        try {
            conn.open(m_path, int(m_wait.count()), false);
            platform::db::Transaction tx(conn);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_release; });
        } catch (const std::exception &e) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = QString::fromUtf8(e.what());
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    });
}

bool HoldingPc::held()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_held || m_done; });
    return m_held;
}

void HoldingPc::release()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

QString HoldingPc::failure() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

} // namespace platform::testing
