// A kept file is on the disk before it takes the target's name: a crash right after the rename
// must not leave an empty or half-written file where the earlier good one was.
//
// This program stands in for the system's fsync, fdatasync and rename, passing each call on, to
// see which files were flushed before they were renamed; at a rename it can also act as another
// user who swaps his own file in under the name about to be renamed.
#include "platform/files/replacingfile.h"
#include "platform/testing/testing.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> watching{false};
std::mutex seen;
std::set<std::pair<dev_t, ino_t>> flushed;
// Each rename while watching: its new name and whether the file had been flushed.
std::vector<std::pair<std::string, bool>> renames;

// Another program's leftover sweep, run in the folder of a file a writer locks (the next
// sweepsAtLock times) or renames (while sweepAtRename).
std::atomic<int> sweepsAtLock{0};
std::atomic<bool> sweepAtRename{false};
thread_local bool sweeping = false;

// While set, the next rename onto this name first finds another file under the name it renames.
std::mutex swapping;
QByteArray swapBeforeRenameTo;

void sweepBeside(const QString &path)
{
    if (sweeping)
        return;
    sweeping = true;
    platform::files::removeLeftovers(QFileInfo(path).absolutePath());
    sweeping = false;
}

void noteFlush(int fd)
{
    struct stat st {};
    if (watching && ::fstat(fd, &st) == 0) {
        const std::lock_guard lock(seen);
        flushed.insert({st.st_dev, st.st_ino});
    }
}

} // namespace

extern "C" int fsync(int fd)
{
    noteFlush(fd);
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    noteFlush(fd);
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int flock(int fd, int operation) __THROW
{
    // The writer's own descriptor is the one open for writing.
    if (sweepsAtLock > 0 && !sweeping && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR) {
        --sweepsAtLock;
        sweepBeside(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
    }
    return int(::syscall(SYS_flock, fd, operation));
}

extern "C" int rename(const char *from, const char *to) __THROW
{
    using Rename = int (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (sweepAtRename)
        sweepBeside(QFile::decodeName(from));
    {
        const std::lock_guard lock(swapping);
        if (!swapBeforeRenameTo.isEmpty() && swapBeforeRenameTo == to) {
            swapBeforeRenameTo.clear();
            const QByteArray theirs = QByteArray(from) + ".theirs";
            const int fd = ::open(theirs.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) {
                (void)!::write(fd, "theirs", 6);
                (void)!::fchown(fd, platform::testing::OtherUserId, platform::testing::OtherUserId);
                ::close(fd);
                next(theirs.constData(), from);
            }
        }
    }
    struct stat st {};
    if (watching && ::lstat(from, &st) == 0) {
        const std::lock_guard lock(seen);
        renames.emplace_back(to, flushed.count({st.st_dev, st.st_ino}) > 0);
    }
    return next(from, to);
}

namespace {

struct SyncCase {
    const char *name;
    mode_t folderMode;      // the user's own folder, or a group's (the file is made elsewhere)
    bool workOnOtherDisk;
};

void PrintTo(const SyncCase &c, std::ostream *os) { *os << c.name; }

// The case's folder, and its work folder on another disk when the case asks for one.
class KeptFileSync : public ::testing::TestWithParam<SyncCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), GetParam().folderMode), 0);
        if (GetParam().workOnOtherDisk && !work.isValid())
            GTEST_SKIP() << "needs a second disk";
    }
    QString workFolder() const { return GetParam().workOnOtherDisk ? work.path() : QString(); }

    QTemporaryDir dir, work{QStringLiteral("/dev/shm/horalux-work-XXXXXX")};
};

TEST_P(KeptFileSync, TheFileIsFlushedBeforeItTakesTheName)
{
    const QString target = dir.path() + QStringLiteral("/Horalux.INI");
    {
        const std::lock_guard lock(seen);
        flushed.clear();
        renames.clear();
    }
    watching = true;
    ReplacingFile file(target, workFolder());
    const bool saved = file.open() && file.write("[SERVER]\n") && file.commit();
    watching = false;
    ASSERT_TRUE(saved) << file.error().toStdString();

    const std::lock_guard lock(seen);
    int intoPlace = 0;
    for (const auto &[to, wasFlushed] : renames) {
        if (QFile::decodeName(to.c_str()) == target) {
            ++intoPlace;
            EXPECT_TRUE(wasFlushed) << "renamed over the target before its data reached the disk";
        }
    }
    EXPECT_EQ(intoPlace, 1);
}

// Another program of the user's sweeps the folders for leftovers while a file is being made and
// while it is renamed into place: the file being written is no leftover, and the save goes through.
TEST_P(KeptFileSync, ASweepMeanwhileLeavesTheFileBeingWritten)
{
    ReplacingFile file(dir.path() + QStringLiteral("/Horalux.INI"), workFolder());
    sweepsAtLock = 1;
    ASSERT_TRUE(file.open()) << file.error().toStdString();
    sweepsAtLock = 1;
    sweepAtRename = true;
    const bool saved = file.write("[SERVER]\n") && file.commit();
    sweepAtRename = false;
    sweepsAtLock = 0;
    ASSERT_TRUE(saved) << file.error().toStdString();
    EXPECT_EQ(platform::testing::fileBytes(dir.path() + QStringLiteral("/Horalux.INI")), "[SERVER]\n");
}

// Between the writer's last look at its file and the rename, another user swaps his own file in
// under the name: the rename puts his file at the target, and the save says it failed rather than
// reporting his file as the one saved.
TEST_P(KeptFileSync, AFileSwappedInBeforeTheRenameIsNotReportedSaved)
{
    const QString target = dir.path() + QStringLiteral("/Horalux.INI");
    ReplacingFile file(target, workFolder());
    ASSERT_TRUE(file.open() && file.write("[SERVER]\n")) << file.error().toStdString();
    {
        const std::lock_guard lock(swapping);
        swapBeforeRenameTo = QFile::encodeName(target);
    }
    const bool saved = file.commit();
    {
        const std::lock_guard lock(swapping);
        ASSERT_TRUE(swapBeforeRenameTo.isEmpty()) << "the file was never renamed onto the target";
    }
    ASSERT_EQ(platform::testing::fileBytes(target), "theirs");
    EXPECT_FALSE(saved);
    EXPECT_EQ(file.error(), platform::files::saveFailedText(target));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFileSync,
                         ::testing::Values(SyncCase{"beside_the_target", 0700, false},
                                           SyncCase{"made_in_the_work_folder", 02775, false},
                                           SyncCase{"copied_from_another_disk", 02775, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
