// Kept files and the files of personal data: written whole or not at all, and the user's alone
// whatever the umask.
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::testing::fileMode;

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Every case runs under the usual umask, which would leave new files readable by everybody.
class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    platform::testing::UmaskScope m_umask;
    QTemporaryDir m_dir;
};

TEST_F(PrivateFiles, NewFoldersAndFilesAreTheUsersAlone)
{
    ASSERT_TRUE(platform::files::makePrivateFolder(path(QStringLiteral("a/b/c"))));
    for (const char *folder : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(fileMode(path(QString::fromLatin1(folder))), 0700u) << folder;
    ASSERT_TRUE(platform::files::createPrivateFile(path(QStringLiteral("a/b/c/Horalux.db"))));
    EXPECT_EQ(fileMode(path(QStringLiteral("a/b/c/Horalux.db"))), 0600u);

    // What exists stays as it is: a folder the user chose, a file with content.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("mine"))));
    ::chmod(QFile::encodeName(path(QStringLiteral("mine"))).constData(), 0755);
    writeFile(path(QStringLiteral("mine/kept.db")), "data", 0644);
    EXPECT_TRUE(platform::files::makePrivateFolder(path(QStringLiteral("mine"))));
    EXPECT_TRUE(platform::files::createPrivateFile(path(QStringLiteral("mine/kept.db"))));
    EXPECT_EQ(fileMode(path(QStringLiteral("mine"))), 0755u);
    EXPECT_EQ(fileMode(path(QStringLiteral("mine/kept.db"))), 0644u);
    QFile kept(path(QStringLiteral("mine/kept.db")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("data"));

    // A file where a folder should be is a failure, not a success.
    writeFile(path(QStringLiteral("plain")), "x", 0600);
    EXPECT_FALSE(platform::files::makePrivateFolder(path(QStringLiteral("plain/sub"))));
}

// The probe of a folder says why it takes no file, and leaves nothing behind where it can write.
TEST_F(PrivateFiles, AFolderWriteProbeNamesTheFailureAndLeavesNothing)
{
    EXPECT_EQ(platform::files::folderWriteFailure(path(QString())), 0);
    EXPECT_TRUE(QDir(path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(platform::files::folderWriteFailure(path(QStringLiteral("missing"))), ENOENT);
    writeFile(path(QStringLiteral("plain")), "x", 0600);
    EXPECT_EQ(platform::files::folderWriteFailure(path(QStringLiteral("plain"))), ENOTDIR);
}

TEST_F(PrivateFiles, TighteningTakesOnlyOtherUsersRights)
{
    const struct {
        const char *name;
        bool folder;
        mode_t before;
        mode_t after;
    } cases[] = {{"open.db", false, 0644, 0600}, {"shared.xlsx", false, 0666, 0600}, {"group.pdf", false, 0640, 0600},
                 {"private.txt", false, 0600, 0600}, {"readonly.db", false, 0444, 0400}, {"script", false, 0755, 0700},
                 {"BACKUP", true, 0755, 0700},      {"Files", true, 0777, 0700},       {"Data", true, 0700, 0700}};
    for (const auto &c : cases) {
        const QString p = path(QString::fromLatin1(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkdir(p));
            ::chmod(QFile::encodeName(p).constData(), c.before);
        } else {
            writeFile(p, "x", c.before);
        }
        EXPECT_TRUE(platform::files::tighten(p)) << c.name;
        EXPECT_EQ(fileMode(p), c.after) << c.name;
    }
    EXPECT_TRUE(platform::files::tighten(path(QStringLiteral("missing")))) << "nothing to do is no failure";

    // Another user's file is his to keep as he chose (tests run as root, who can give it away).
    const QString theirs = path(QStringLiteral("theirs.db"));
    writeFile(theirs, "x", 0644);
    if (::geteuid() == 0 && ::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0) {
        EXPECT_TRUE(platform::files::tighten(theirs));
        EXPECT_EQ(fileMode(theirs), 0644u);
    }
    EXPECT_FALSE(platform::files::onShare(path(QStringLiteral("open.db"))));
}

} // namespace
