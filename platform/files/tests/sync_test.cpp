// A kept file is on the disk before it takes the target's name: a crash right after the rename
// must not leave an empty or half-written file where the earlier good one was.
//
// This program stands in for the system's fsync, fdatasync and rename, passing each call on, to
// see which files were flushed before they were renamed.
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
    if (sweepAtRename)
        sweepBeside(QFile::decodeName(from));
    struct stat st {};
    if (watching && ::lstat(from, &st) == 0) {
        const std::lock_guard lock(seen);
        renames.emplace_back(to, flushed.count({st.st_dev, st.st_ino}) > 0);
    }
    using Rename = int (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}

namespace {

struct SyncCase {
    const char *name;
    mode_t folderMode;      // the user's own folder, or a group's (the file is made elsewhere)
    bool workOnOtherDisk;
};

void PrintTo(const SyncCase &c, std::ostream *os) { *os << c.name; }

class KeptFileSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(KeptFileSync, TheFileIsFlushedBeforeItTakesTheName)
{
    const SyncCase &c = GetParam();
    QTemporaryDir dir, work(QStringLiteral("/dev/shm/horalux-work-XXXXXX"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folderMode), 0);
    if (c.workOnOtherDisk && !work.isValid())
        GTEST_SKIP() << "needs a second disk";
    const QString target = dir.path() + QStringLiteral("/Horalux.INI");
    {
        const std::lock_guard lock(seen);
        flushed.clear();
        renames.clear();
    }
    watching = true;
    ReplacingFile file(target, c.workOnOtherDisk ? work.path() : QString());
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
    const SyncCase &c = GetParam();
    QTemporaryDir dir, work(QStringLiteral("/dev/shm/horalux-work-XXXXXX"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folderMode), 0);
    if (c.workOnOtherDisk && !work.isValid())
        GTEST_SKIP() << "needs a second disk";
    ReplacingFile file(dir.path() + QStringLiteral("/Horalux.INI"), c.workOnOtherDisk ? work.path() : QString());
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

INSTANTIATE_TEST_SUITE_P(Cases, KeptFileSync,
                         ::testing::Values(SyncCase{"beside_the_target", 0700, false},
                                           SyncCase{"made_in_the_work_folder", 02775, false},
                                           SyncCase{"copied_from_another_disk", 02775, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
