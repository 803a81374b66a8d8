// Kept files in folders other users can write (a group's folder, a shared temporary folder):
// nobody else gets the bytes or swaps the file, and a killed write leaves nothing that lasts.
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using platform::files::ReplacingFile;
using platform::testing::OtherUserId;

namespace {

using platform::testing::fileBytes;

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Files put in by the other user, in a plain system call (it runs in his forked process).
bool putFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    return fd >= 0 && ::close(fd) == 0;
}

struct SharedFolderCase {
    const char *name;
    mode_t mode;          // the group's folder (its group is the other user's), or a shared one
    bool workOnOtherDisk; // the user's work folder on another disk than the shared folder
};

void PrintTo(const SharedFolderCase &c, std::ostream *os) { *os << c.name; }

class KeptFileInASharedFolder : public ::testing::TestWithParam<SharedFolderCase> {};

// The writer reopens the temporary file by its name, as the workbook, PDF and database writers
// do, while the other user acts on every name that appears in the folder.
TEST_P(KeptFileInASharedFolder, NobodyElseGetsTheBytesOrPlantsAJournal)
{
    const SharedFolderCase &c = GetParam();
    QTemporaryDir shared, work(QStringLiteral("/dev/shm/horalux-work-XXXXXX"));
    const QString folder = shared.path();
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, OtherUserId), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
    QString workFolder;
    if (c.workOnOtherDisk) {
        struct stat a {}, b {};
        if (!work.isValid() || ::stat(QFile::encodeName(work.path()).constData(), &a) != 0
            || ::stat(QFile::encodeName(folder).constData(), &b) != 0 || a.st_dev == b.st_dev)
            GTEST_SKIP() << "needs a second disk";
        workFolder = work.path();
    }
    platform::testing::Intruder him(folder, "his journal", "his own");
    if (!him.started())
        GTEST_SKIP() << "needs root to act as another user";

    const QString target = folder + QStringLiteral("/근무기록.xlsx");
    const QByteArray ours = "the user's workbook";
    for (int round = 0; round < 3; ++round) {
        ReplacingFile file(target, workFolder);
        ASSERT_TRUE(file.open()) << file.error().toStdString();
        const QByteArray temp = QFile::encodeName(file.tempPath());
        EXPECT_FALSE(file.tempPath().startsWith(folder + QLatin1Char('/')));
        ASSERT_TRUE(writeBytes(file.tempPath(), ours));
        EXPECT_FALSE(platform::testing::asOtherUser([&] {
            return putFile(temp + "-journal") || ::rename(temp.constData(), (temp + ".taken").constData()) == 0;
        })) << "the other user reached the temporary file";
        const bool saved = file.commit();
        // From another disk the file passes through a new name in the folder, which he may take:
        // the save is then refused, the bytes staying in the user's own file.
        if (!c.workOnOtherDisk) {
            ASSERT_TRUE(saved) << file.error().toStdString();
        }
        if (saved) {
            EXPECT_EQ(fileBytes(target), ours);
        }
    }
    him.stop();
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.ownerId() == OtherUserId) {
            EXPECT_NE(fileBytes(info.filePath()), ours) << info.fileName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFileInASharedFolder,
                         ::testing::Values(SharedFolderCase{"group_folder", 02775, false},
                                           SharedFolderCase{"shared_temporary_folder", 01777, false},
                                           SharedFolderCase{"group_folder_work_on_other_disk", 02775, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Without a run-time folder the user's work folder is named in the shared temporary folder, where
// another user may have made a folder or a link of that name first (open to all, a link to his
// folder, a link to one of the user's or the system's folders): the file is then made in a new
// folder of the user's alone, which goes with it, the save goes through, and nothing is made
// where his folder or link leads.
TEST(KeptFileInASharedFolder, AnotherUsersFolderUnderOurWorkFolderNameIsPassedOver)
{
    QTemporaryDir shared, tmp, elsewhere;
    const QByteArray folder = QFile::encodeName(shared.path()), tmpFolder = QFile::encodeName(tmp.path()),
                     elsewhereFolder = QFile::encodeName(elsewhere.path());
    ASSERT_EQ(::chown(folder.constData(), 0, OtherUserId), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    ASSERT_EQ(::chmod(tmpFolder.constData(), 01777), 0);
    ASSERT_EQ(::chmod(elsewhereFolder.constData(), 0755), 0);
    const QByteArray ours = tmpFolder + "/Horalux-" + QByteArray::number(::geteuid()), his = tmpFolder + "/his";
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmpdir = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tmpFolder);
    const QString target = shared.path() + QStringLiteral("/근무기록.xlsx");
    struct Squat {
        const char *name;
        std::function<bool()> make;
        QByteArray leadsTo;   // the folder his squat leads to
    };
    const Squat squats[] = {
        {"folder open to all", [&] { return ::mkdir(ours.constData(), 0777) == 0 && ::chmod(ours.constData(), 0777) == 0; },
         ours},
        {"link to his folder",
         [&] { return ::mkdir(his.constData(), 0755) == 0 && ::symlink(his.constData(), ours.constData()) == 0; }, his},
        {"link to the user's or the system's folder",
         [&] { return ::symlink(elsewhereFolder.constData(), ours.constData()) == 0; }, elsewhereFolder},
    };
    const auto changed = [](const QByteArray &path) {
        struct stat st {};
        ::stat(path.constData(), &st);
        return std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    };
    for (const Squat &squat : squats) {
        if (::unlink(ours.constData()) != 0)
            QDir(QFile::decodeName(ours)).removeRecursively();
        if (!platform::testing::asOtherUser(squat.make)) {
            ADD_FAILURE() << squat.name << ": needs root to act as another user";
            break;
        }
        const auto before = changed(squat.leadsTo);
        const QStringList there = QDir(QFile::decodeName(squat.leadsTo)).entryList(QDir::AllEntries | QDir::Hidden);
        ReplacingFile file(target);
        ASSERT_TRUE(file.open()) << squat.name << ": " << file.error().toStdString();
        const QString work = QFileInfo(file.tempPath()).absolutePath();
        EXPECT_EQ(QFileInfo(work).ownerId(), ::geteuid()) << squat.name;
        EXPECT_EQ(platform::testing::fileMode(work), 0700u) << squat.name;
        ASSERT_TRUE(file.write(squat.name)) << squat.name;
        ASSERT_TRUE(file.commit()) << squat.name << ": " << file.error().toStdString();
        EXPECT_EQ(fileBytes(target), QByteArray(squat.name));
        EXPECT_FALSE(QFileInfo::exists(work)) << squat.name << ": the one-off folder stays";
        EXPECT_EQ(changed(squat.leadsTo), before) << squat.name << ": a file was made where his squat leads";
        EXPECT_EQ(QDir(QFile::decodeName(squat.leadsTo)).entryList(QDir::AllEntries | QDir::Hidden), there) << squat.name;
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmpdir);
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
}

// What a killed write left is removed by the next write into the folder; a write under way, the
// files of other users and of other names are kept, a person's hidden files that only look like
// temporary names among them.
TEST(KeptFileLeftovers, TheNextWriteRemovesWhatAKilledWriteLeft)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(platform::testing::killedWhileWriting(4096, [&] {
        ReplacingFile killed(folder + QStringLiteral("report.pdf"));
        if (killed.open())
            killed.write(QByteArray(1 << 16, 'x'));
    }));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(left.front().startsWith(QStringLiteral(".report.pdf.~"))) << left.front().toStdString();

    ReplacingFile live(folder + QStringLiteral("live.xlsx"));
    ASSERT_TRUE(live.open());
    const QString liveName = QFileInfo(live.tempPath()).fileName();
    const QString theirs = QStringLiteral(".근무기록.xlsx.~hx-Ab12Cd34Ef.xlsx"), own = QStringLiteral(".notes.txt"),
                  link = QStringLiteral(".a.txt.~hx-Ab12Cd34Ef.txt");
    QStringList persons{own,
                        QStringLiteral(".zshrc.backup"),
                        QStringLiteral(".profile.~abcdef"),
                        QStringLiteral(".notes.txt.~backup.txt"),
                        QStringLiteral(".report.pdf.~hx-Ab1.pdf"),
                        QStringLiteral(".report.pdf.~hx-Ab12Cd34Ef.txt")};
    // A leftover of an earlier build, whose mark was shorter: not told apart from a person's own
    // file outside the programs' folders.
    const QString earlier = QStringLiteral(".report.pdf.~Ab12Cd.pdf");
    for (const QString &name : persons + QStringList{theirs, earlier})
        ASSERT_TRUE(writeBytes(folder + name, "kept"));
    ASSERT_EQ(::chown(QFile::encodeName(folder + theirs).constData(), OtherUserId, OtherUserId), 0);
    ASSERT_TRUE(QFile::link(folder + own, folder + link));

    ASSERT_TRUE(platform::files::replaceFileWith(folder + QStringLiteral("next.txt"), "next"));
    QStringList expected = persons + QStringList{liveName, theirs, link, earlier, QStringLiteral("next.txt")};
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    EXPECT_EQ(platform::files::removeLeftovers(dir.path()), 0);

    ASSERT_TRUE(live.commit());

    // In a folder of the programs' own, an earlier build's database copy goes too, with its
    // journal; a file of the earlier shape that holds no database may be a person's and stays.
    QTemporaryDir programs;
    const QString copy = QStringLiteral(".Horalux.db.~Ab12Cd.db"), notACopy = QStringLiteral(".notes.db.~backup.db"),
                  settings = QStringLiteral("Horalux.INI");
    ASSERT_TRUE(writeBytes(programs.filePath(copy), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')));
    for (const QString &name : {copy + QStringLiteral("-journal"), notACopy, earlier, settings})
        ASSERT_TRUE(writeBytes(programs.filePath(name), "x"));
    EXPECT_EQ(platform::files::removeLeftovers(programs.path(), true), 2);
    QStringList kept{notACopy, earlier, settings};
    kept.sort();
    EXPECT_EQ(QDir(programs.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
}

// On a share a writer on another PC may not show its hold here: only what a killed write left more
// than an hour ago is removed there, what it left a moment ago is kept as being written.
TEST(KeptFileLeftovers, OnAShareOnlyWhatWasLeftAnHourAgoIsRemoved)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // A share from the start: the second write's own sweep keeps what the first left.
    platform::files::takeAsShareForTesting(dir.path());
    for (const char *name : {"old.pdf", "new.pdf"}) {
        ASSERT_TRUE(platform::testing::killedWhileWriting(4096, [&] {
            ReplacingFile killed(folder + QLatin1String(name));
            if (killed.open())
                killed.write(QByteArray(1 << 16, 'x'));
        }));
    }
    QString old, recent;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        (name.contains(QStringLiteral("old.pdf")) ? old : recent) = folder + name;
    const struct timeval twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    const bool aged = !old.isEmpty() && ::utimes(QFile::encodeName(old).constData(), twoHoursAgo) == 0;
    const int removed = platform::files::removeLeftovers(dir.path());
    platform::files::takeAsShareForTesting(QString());
    ASSERT_TRUE(aged) << "the first leftover did not outlast the second write";
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(QFileInfo::exists(old)) << "left two hours ago";
    EXPECT_TRUE(QFileInfo::exists(recent)) << "left a moment ago";
    // Off the share, no hold is all it takes.
    EXPECT_EQ(platform::files::removeLeftovers(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(recent));
}

} // namespace
