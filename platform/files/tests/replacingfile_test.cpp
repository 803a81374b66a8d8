// A kept file is written beside its target and takes the target's place whole: it is the user's
// alone, keeping the owner's own rights of the earlier file (a read-only one stays read-only), and a write that is not committed leaves the earlier
// file and nothing of itself.
#include "platform/files/replacingfile.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using platform::files::ReplacingFile;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The permission bits as a listing shows them (0640 for rw-r-----).
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Holds the process's file creation mask for the length of a test.
class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

struct PermissionCase {
    const char *name;
    std::optional<mode_t> earlier; // the mode of the file already there; nothing: a new file
    mode_t expected;
};

void PrintTo(const PermissionCase &c, std::ostream *os) { *os << c.name; }

class KeptFilePermissions : public ::testing::TestWithParam<PermissionCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(KeptFilePermissions, TheNewFileKeepsTheOwnersRightsOfTheEarlierOne)
{
    const PermissionCase &c = GetParam();
    const Umask mask(022);
    const QString target = m_dir.filePath(QStringLiteral("근무기록.xlsx"));
    if (c.earlier) {
        ASSERT_TRUE(writeFile(target, "earlier"));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), *c.earlier), 0);
    }

    ReplacingFile file(target);
    ASSERT_TRUE(file.open()) << file.error().toStdString();
    ASSERT_TRUE(writeFile(file.tempPath(), "report"));
    ASSERT_TRUE(file.commit()) << file.error().toStdString();

    EXPECT_EQ(contentsOf(target), QByteArray("report"));
    EXPECT_EQ(modeOf(target), c.expected);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("근무기록.xlsx")});
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFilePermissions,
                         ::testing::Values(PermissionCase{"new_file_is_the_users_alone", std::nullopt, 0600},
                                           PermissionCase{"owner_only_stays_owner_only", 0600, 0600},
                                           PermissionCase{"group_rights_dropped", 0640, 0600},
                                           PermissionCase{"open_to_all_closed", 0666, 0600},
                                           PermissionCase{"read_only_stays_read_only", 0444, 0400}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KeptFile, AWriteNotCommittedLeavesTheEarlierFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(writeFile(target, "earlier"));
    {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(writeFile(file.tempPath(), "cut short"));
    }
    EXPECT_EQ(contentsOf(target), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});
}

// A temporary copy the database engine wrote (a backup's, a restore's) and that is then dropped
// leaves nothing: not the copy, nor the engine's journal and write-ahead files beside it, whether
// it was made beside the target or in the work folder.
TEST(KeptFile, ADroppedCopyLeavesNoneOfTheEnginesFiles)
{
    for (const mode_t folderMode : {mode_t(0700), mode_t(02775)}) {
        SCOPED_TRACE(folderMode);
        QTemporaryDir dir, work;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), folderMode), 0);
        ReplacingFile copy(dir.filePath(QStringLiteral("2026051200_MH.db")), work.path());
        ASSERT_TRUE(copy.open()) << copy.error().toStdString();
        for (const char *engines : {"", "-journal", "-wal", "-shm"})
            ASSERT_TRUE(writeFile(copy.tempPath() + QLatin1String(engines), "written by the engine"));
        copy.discard();
        for (const QString &folder : {dir.path(), work.path()})
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList())
                << folder.toStdString();
    }
}

TEST(KeptFile, AFileReachedThroughALinkIsReplacedWhereTheLinkPoints)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("settings/Horalux.INI"));
    const QString link = dir.filePath(QStringLiteral("Horalux.INI"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("settings"))));
    ASSERT_TRUE(writeFile(real, "earlier"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(platform::files::replaceFileWith(link, "later"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(real), QByteArray("later"));
}

// Another user plants a link at the name a kept file is saved under (names are dates, easy to
// guess), in a folder he can write: the save replaces the link or is refused, naming the folder;
// the file the link points at, any file of the user's, is never written.
struct PlantedLinkCase {
    const char *name;
    mode_t folderMode;   // a shared temporary folder, or another user's folder open to all
    bool foreignFolder;
};

void PrintTo(const PlantedLinkCase &c, std::ostream *os) { *os << c.name; }

class PlantedLink : public ::testing::TestWithParam<PlantedLinkCase> {};

TEST_P(PlantedLink, NothingOutsideTheFolderIsWritten)
{
    const PlantedLinkCase &c = GetParam();
    QTemporaryDir own, shared;
    const QString victim = own.filePath(QStringLiteral("Horalux.db"));
    ASSERT_TRUE(writeFile(victim, "the user's own"));
    const QString folder = shared.path();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
    if (c.foreignFolder) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), platform::testing::OtherUserId,
                          platform::testing::OtherUserId), 0);
    }
    const QString target = folder + QStringLiteral("/20260512.txt");
    const QByteArray from = QFile::encodeName(victim), at = QFile::encodeName(target);
    if (!platform::testing::asOtherUser([&] { return ::symlink(from.constData(), at.constData()) == 0; }))
        GTEST_SKIP() << "needs root to act as another user";

    QString error;
    const bool saved = platform::files::replaceFileWith(target, "exported", &error);

    EXPECT_EQ(contentsOf(victim), QByteArray("the user's own"));
    if (saved) {
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(contentsOf(target), QByteArray("exported"));
    } else {
        EXPECT_TRUE(error.contains(folder)) << error.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("20260512.txt")});
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLink,
                         ::testing::Values(PlantedLinkCase{"shared_temporary_folder", 01777, false},
                                           PlantedLinkCase{"another_users_folder_open_to_all", 0777, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
