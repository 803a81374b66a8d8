// The programs' own folders opened and checked once and used through their descriptor: what
// another user may leave on the way or at the name is refused by name, the user's own folder is
// closed to others, and a folder swapped at its name after the check gets nothing.
#include "platform/files/checkedfolder.h"
#include "platform/files/privatefiles.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::files::CheckedFolder;
using platform::files::Refusal;
using platform::testing::fileMode;
using platform::testing::OtherUserId;
using Why = Refusal::Why;

QByteArray native(const QString &path) { return QFile::encodeName(path); }

class CheckedFolderTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    void makeFolder(const QString &relative, mode_t mode) const
    {
        ASSERT_TRUE(QDir().mkpath(path(relative)));
        ASSERT_EQ(::chmod(native(path(relative)).constData(), mode), 0);
    }
    void giveAway(const QString &relative) const
    {
        ASSERT_EQ(::lchown(native(path(relative)).constData(), OtherUserId, OtherUserId), 0);
    }
    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }

protected:
    platform::testing::UmaskScope m_umask{0};
    QTemporaryDir m_dir;
};

struct FolderCase {
    const char *name;
    bool needsRoot;
    std::function<void(CheckedFolderTest &)> leave;
    const char *opened;   // the folder opened, under the test's folder
    CheckedFolder::Loose loose;
    Why why;
    const char *named;    // the folder the refusal names
    unsigned modeAfter;   // of the folder opened, when it is one
};

void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.name; }

class FolderAsItStands : public CheckedFolderTest, public ::testing::WithParamInterface<FolderCase> {};

// The folder at its name, and every folder on the way to it, as another user or an earlier hand
// may have left them: opened (the user's own closed to others) or refused naming the folder.
TEST_P(FolderAsItStands, IsOpenedOrRefusedByName)
{
    const FolderCase &c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    c.leave(*this);
    if (HasFatalFailure())
        return;
    Refusal refusal;
    const CheckedFolder folder = CheckedFolder::open(path(QString::fromUtf8(c.opened)), CheckedFolder::Missing::Made,
                                                     c.loose, &refusal);
    EXPECT_EQ(folder.isOpen(), c.why == Why::None);
    EXPECT_EQ(int(refusal.why), int(c.why));
    if (c.why != Why::None) {
        EXPECT_EQ(refusal.path, path(QString::fromUtf8(c.named)));
    }
    if (c.modeAfter) {
        EXPECT_EQ(fileMode(path(QString::fromUtf8(c.opened))), c.modeAfter);
    }
}

using Loose = CheckedFolder::Loose;
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderAsItStands,
    ::testing::Values(
        FolderCase{"missing, made for the user alone", false, [](auto &) {}, "new/Horalux", Loose::Closed, Why::None, "",
                   0700},
        FolderCase{"the user's own, open to all", false, [](auto &t) { t.makeFolder(QStringLiteral("Horalux"), 0777); },
                   "Horalux", Loose::Closed, Why::None, "", 0700},
        FolderCase{"the user's own, open to all, not to be closed", false,
                   [](auto &t) { t.makeFolder(QStringLiteral("Horalux"), 0777); }, "Horalux", Loose::Refused,
                   Why::OpenToOthers, "Horalux", 0777},
        FolderCase{"the user's own, readable by others, not to be closed", false,
                   [](auto &t) { t.makeFolder(QStringLiteral("Horalux"), 0755); }, "Horalux", Loose::Refused, Why::None,
                   "", 0755},
        FolderCase{"a link of the user's own to a folder of his", false,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("real"), 0755);
                       ASSERT_EQ(::symlink("real", native(t.path(QStringLiteral("Horalux"))).constData()), 0);
                   },
                   "Horalux", Loose::Closed, Why::Link, "Horalux", 0},
        FolderCase{"a file at the name", false, [](auto &t) { t.writeFile(QStringLiteral("Horalux"), "x"); }, "Horalux",
                   Loose::Closed, Why::WrongKind, "Horalux", 0},
        FolderCase{"another user's folder", true,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("Horalux"), 0700);
                       t.giveAway(QStringLiteral("Horalux"));
                   },
                   "Horalux", Loose::Closed, Why::NotOwn, "Horalux", 0700},
        FolderCase{"under a folder open to all", false,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("open/Horalux"), 0700);
                       t.makeFolder(QStringLiteral("open"), 0777);
                   },
                   "open/Horalux", Loose::Closed, Why::OpenToOthers, "open", 0700},
        FolderCase{"under a folder open to all with the sticky bit", false,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("tmp/Horalux"), 0700);
                       t.makeFolder(QStringLiteral("tmp"), 01777);
                   },
                   "tmp/Horalux", Loose::Closed, Why::None, "", 0700},
        FolderCase{"under another user's folder", true,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("his/Horalux"), 0700);
                       t.giveAway(QStringLiteral("his"));
                   },
                   "his/Horalux", Loose::Closed, Why::NotOwn, "his", 0700},
        FolderCase{"through a link on the way to a folder open to all", false,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("open/Horalux"), 0700);
                       t.makeFolder(QStringLiteral("open"), 0777);
                       ASSERT_EQ(::symlink("open", native(t.path(QStringLiteral("way"))).constData()), 0);
                   },
                   "way/Horalux", Loose::Closed, Why::OpenToOthers, "open", 0700},
        FolderCase{"through a link on the way, both the user's", false,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("real/Horalux"), 0700);
                       t.makeFolder(QStringLiteral("real"), 0755);
                       ASSERT_EQ(::symlink(native(t.path(QStringLiteral("real"))).constData(),
                                           native(t.path(QStringLiteral("way"))).constData()),
                                 0);
                   },
                   "way/Horalux", Loose::Closed, Why::None, "", 0700},
        FolderCase{"through another user's link in a folder with the sticky bit", true,
                   [](auto &t) {
                       t.makeFolder(QStringLiteral("real/Horalux"), 0700);
                       t.makeFolder(QStringLiteral("tmp"), 01777);
                       ASSERT_EQ(::symlink("../real", native(t.path(QStringLiteral("tmp/way"))).constData()), 0);
                       t.giveAway(QStringLiteral("tmp/way"));
                   },
                   "tmp/way/Horalux", Loose::Closed, Why::NotOwn, "tmp/way", 0700}),
    [](const auto &info) {
        std::string name;
        for (const char *c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A share shows its own owners and rights: another uid's folder open to all is used as it is.
TEST_F(CheckedFolderTest, AShareKeepsItsOwnersAndRights)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    makeFolder(QStringLiteral("share/Horalux"), 0777);
    giveAway(QStringLiteral("share/Horalux"));
    platform::files::takeAsShareForTesting(path(QStringLiteral("share")));
    Refusal refusal;
    const CheckedFolder folder = CheckedFolder::open(path(QStringLiteral("share/Horalux")), CheckedFolder::Missing::Stays,
                                                     CheckedFolder::Loose::Closed, &refusal);
    platform::files::takeAsShareForTesting(QString());
    EXPECT_TRUE(folder.isOpen()) << int(refusal.why);
    EXPECT_EQ(fileMode(path(QStringLiteral("share/Horalux"))), 0777u);
}

// A file in the folder is taken only when it is a regular file of the user's own: a link (never
// followed), another user's file or a pipe is refused by name, and a missing one is told apart.
TEST_F(CheckedFolderTest, AFileIsTakenOnlyWhenItIsTheUsersOwnRegularFile)
{
    makeFolder(QStringLiteral("Horalux"), 0700);
    writeFile(QStringLiteral("elsewhere"), "not this folder's");
    writeFile(QStringLiteral("Horalux/own"), "own");
    ASSERT_EQ(::symlink("../elsewhere", native(path(QStringLiteral("Horalux/link"))).constData()), 0);
    ASSERT_EQ(::mkfifo(native(path(QStringLiteral("Horalux/pipe"))).constData(), 0600), 0);
    writeFile(QStringLiteral("Horalux/his"), "his");
    const bool root = ::geteuid() == 0;
    if (root)
        giveAway(QStringLiteral("Horalux/his"));
    Refusal refusal;
    const CheckedFolder folder = CheckedFolder::open(path(QStringLiteral("Horalux")), CheckedFolder::Missing::Stays,
                                                     CheckedFolder::Loose::Closed, &refusal);
    ASSERT_TRUE(folder.isOpen());

    EXPECT_EQ(folder.readFile(QStringLiteral("own"), &refusal), std::optional<QByteArray>("own"));
    const struct {
        const char *name;
        Why why;
    } refused[] = {{"link", Why::Link}, {"pipe", Why::WrongKind}, {"his", root ? Why::NotOwn : Why::None}};
    for (const auto &r : refused) {
        if (r.why == Why::None)
            continue;
        EXPECT_FALSE(folder.readFile(QString::fromLatin1(r.name), &refusal)) << r.name;
        EXPECT_EQ(int(refusal.why), int(r.why)) << r.name;
        EXPECT_EQ(refusal.path, path(QStringLiteral("Horalux/") + QLatin1String(r.name)));
        EXPECT_EQ(int(folder.keepPrivate(QString::fromLatin1(r.name)).why), int(r.why)) << r.name;
    }
    EXPECT_FALSE(folder.readFile(QStringLiteral("none"), &refusal));
    EXPECT_TRUE(refusal.missing());
    EXPECT_FALSE(folder.keepPrivate(QStringLiteral("none")).refused());

    // The user's own file left open to others is closed; the owner's own rights stay.
    ASSERT_EQ(::chmod(native(path(QStringLiteral("Horalux/own"))).constData(), 0464), 0);
    EXPECT_FALSE(folder.keepPrivate(QStringLiteral("own")).refused());
    EXPECT_EQ(fileMode(path(QStringLiteral("Horalux/own"))), 0400u);
}

// The folder is swapped at its name after it was checked (here: moved aside and a link to
// another folder put in its place): every read, write, new file and new folder still goes to
// the folder checked, and the other folder gets nothing.
TEST_F(CheckedFolderTest, AFolderSwappedAfterItsCheckIsNotTheOneUsed)
{
    makeFolder(QStringLiteral("Horalux"), 0700);
    makeFolder(QStringLiteral("his"), 0777);
    writeFile(QStringLiteral("Horalux/settings"), "own");
    Refusal refusal;
    const CheckedFolder folder = CheckedFolder::open(path(QStringLiteral("Horalux")), CheckedFolder::Missing::Stays,
                                                     CheckedFolder::Loose::Closed, &refusal);
    ASSERT_TRUE(folder.isOpen());

    ASSERT_TRUE(QDir().rename(path(QStringLiteral("Horalux")), path(QStringLiteral("aside"))));
    ASSERT_EQ(::symlink("his", native(path(QStringLiteral("Horalux"))).constData()), 0);
    writeFile(QStringLiteral("his/settings"), "his");

    EXPECT_EQ(folder.readFile(QStringLiteral("settings"), &refusal), std::optional<QByteArray>("own"));
    EXPECT_TRUE(folder.replaceFile(QStringLiteral("state"), "kept"));
    const int made = folder.openFile(QStringLiteral("lock"), O_RDWR | O_CREAT, &refusal);
    EXPECT_GE(made, 0);
    ::close(made);
    EXPECT_TRUE(folder.folder(QStringLiteral("Data"), CheckedFolder::Missing::Made, CheckedFolder::Loose::Closed,
                              &refusal)
                    .isOpen());

    EXPECT_EQ(platform::testing::fileBytes(path(QStringLiteral("aside/state"))), QByteArray("kept"));
    EXPECT_EQ(fileMode(path(QStringLiteral("aside/state"))), 0600u);
    EXPECT_EQ(fileMode(path(QStringLiteral("aside/lock"))), 0600u);
    EXPECT_EQ(fileMode(path(QStringLiteral("aside/Data"))), 0700u);
    EXPECT_EQ(QDir(path(QStringLiteral("his"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("settings")});
    EXPECT_EQ(fileMode(path(QStringLiteral("his"))), 0777u);
}

// A replacement that cannot be written whole (a full disk) leaves the file as it was and no
// temporary file beside it; one that is written keeps the owner's own rights of the file it
// replaces, nobody else's.
TEST_F(CheckedFolderTest, AReplacementIsWholeOrLeavesTheFileAsItWas)
{
    makeFolder(QStringLiteral("Horalux"), 0700);
    writeFile(QStringLiteral("Horalux/state"), "before");
    ASSERT_EQ(::chmod(native(path(QStringLiteral("Horalux/state"))).constData(), 0644), 0);
    Refusal refusal;
    const CheckedFolder folder = CheckedFolder::open(path(QStringLiteral("Horalux")), CheckedFolder::Missing::Stays,
                                                     CheckedFolder::Loose::Closed, &refusal);
    ASSERT_TRUE(folder.isOpen());
    {
        platform::testing::FileSizeLimit full(4096);
        int error = 0;
        EXPECT_FALSE(folder.replaceFile(QStringLiteral("state"), QByteArray(8192, 'x'), &error));
        EXPECT_NE(error, 0);
    }
    EXPECT_EQ(platform::testing::fileBytes(path(QStringLiteral("Horalux/state"))), QByteArray("before"));
    EXPECT_EQ(QDir(path(QStringLiteral("Horalux"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("state")});
    EXPECT_TRUE(folder.replaceFile(QStringLiteral("state"), "after"));
    EXPECT_EQ(platform::testing::fileBytes(path(QStringLiteral("Horalux/state"))), QByteArray("after"));
    EXPECT_EQ(fileMode(path(QStringLiteral("Horalux/state"))), 0600u);
}

} // namespace
