// Kept files in folders other users can write (a group's folder, a shared temporary folder):
// nobody else gets the bytes or swaps the file, and a killed write leaves nothing that lasts.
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
// another user may have made a folder of that name first (open to all, a link): the file is then
// made in a new folder of the user's alone, which goes with it, and the save goes through.
TEST(KeptFileInASharedFolder, AnotherUsersFolderUnderOurWorkFolderNameIsPassedOver)
{
    QTemporaryDir shared, tmp;
    const QByteArray folder = QFile::encodeName(shared.path()), tmpFolder = QFile::encodeName(tmp.path());
    ASSERT_EQ(::chown(folder.constData(), 0, OtherUserId), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02775), 0);
    ASSERT_EQ(::chmod(tmpFolder.constData(), 01777), 0);
    const QByteArray ours = tmpFolder + "/Horalux-" + QByteArray::number(::geteuid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmpdir = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tmpFolder);
    const QString target = shared.path() + QStringLiteral("/근무기록.xlsx");
    const std::pair<const char *, std::function<bool()>> squats[] = {
        {"folder open to all", [&] { return ::mkdir(ours.constData(), 0777) == 0 && ::chmod(ours.constData(), 0777) == 0; }},
        {"link to his folder", [&] { return ::symlink(tmpFolder.constData(), ours.constData()) == 0; }},
    };
    for (const auto &[squat, make] : squats) {
        QDir(QFile::decodeName(ours)).removeRecursively();
        ::unlink(ours.constData());
        if (!platform::testing::asOtherUser(make)) {
            ADD_FAILURE() << squat << ": needs root to act as another user";
            break;
        }
        ReplacingFile file(target);
        ASSERT_TRUE(file.open()) << squat << ": " << file.error().toStdString();
        const QString work = QFileInfo(file.tempPath()).absolutePath();
        EXPECT_EQ(QFileInfo(work).ownerId(), ::geteuid()) << squat;
        EXPECT_EQ(platform::testing::fileMode(work), 0700u) << squat;
        ASSERT_TRUE(file.write(squat)) << squat;
        ASSERT_TRUE(file.commit()) << squat << ": " << file.error().toStdString();
        EXPECT_EQ(fileBytes(target), QByteArray(squat));
        EXPECT_FALSE(QFileInfo::exists(work)) << squat << ": the one-off folder stays";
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

    // In a folder of the programs' own, the earlier build's leftover and its journal go too.
    QTemporaryDir programs;
    const QString journal = earlier + QStringLiteral("-journal"), settings = QStringLiteral("Horalux.INI");
    for (const QString &name : {earlier, journal, settings})
        ASSERT_TRUE(writeBytes(programs.filePath(name), "x"));
    EXPECT_EQ(platform::files::removeLeftovers(programs.path(), true), 2);
    EXPECT_EQ(QDir(programs.path()).entryList(QDir::Files | QDir::Hidden), QStringList{settings});
}

} // namespace
