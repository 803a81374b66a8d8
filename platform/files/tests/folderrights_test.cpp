// Who besides the user may change names in a folder, as every reader of a folder's rights takes
// it: the walk to a checked folder, a checked folder refused when loose, a kept file made beside
// its target or in the user's work folder, and a link followed only in a private folder. A group
// of the user's own is no other user; a group holding another, an access list, or a group nobody
// can tell is.
#include "platform/files/checkedfolder.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using platform::files::CheckedFolder;
using platform::files::Refusal;

// The accounts of a machine where the clerk has a group of his own and shares others.
const QByteArray PlantedPasswd = "root:x:0:0:root:/root:/bin/sh\n"
                                 "clerk:x:5001:5001::/home/clerk:/bin/sh\n"
                                 "colleague:x:5002:5002::/home/colleague:/bin/sh\n";
const QByteArray PlantedGroup = "root:x:0:\n"
                                "clerk:x:5001:\n"
                                "colleague:x:5002:\n"
                                "office:x:5003:clerk,colleague\n"
                                "clerks:x:5004:clerk\n"
                                "admins:x:5005:clerk,root\n"
                                "ghosts:x:5006:clerk,gone\n";
constexpr platform::testing::Account Clerk{5001, 5001};
// An access list: the owner's, the group's and another user's (the colleague's) right to write.
const QByteArray ColleagueWrites = [] {
    QByteArray list;
    const auto add = [&list](quint16 tag, quint16 rights, quint32 id) {
        list.append(reinterpret_cast<const char *>(&tag), 2).append(reinterpret_cast<const char *>(&rights), 2);
        list.append(reinterpret_cast<const char *>(&id), 4);
    };
    const quint32 version = 2;
    list.append(reinterpret_cast<const char *>(&version), 4);
    add(0x01, 7, quint32(-1));   // the owner
    add(0x02, 7, 5002);          // the colleague
    add(0x04, 7, quint32(-1));   // the group
    add(0x10, 7, quint32(-1));   // the mask
    add(0x20, 5, quint32(-1));   // every other user
    return list;
}();

struct WayCase {
    const char *name;
    bool system;   // the folder is the system's (root's), else the clerk's
    unsigned mode;
    unsigned group;
    bool accessList;   // with ColleagueWrites
    // Whether the walk refuses it as a folder on the way (others may change the clerk's names).
    bool refusedOnTheWay;
    // Where a kept file whose target is in the folder is made: "beside" the target (nobody else
    // may add a name there), "apart" in the clerk's work folder, or "refused" (anybody may rename
    // the files of others there).
    const char *keptFile;
};

void PrintTo(const WayCase &c, std::ostream *os) { *os << c.name; }

class FolderRule : public ::testing::TestWithParam<WayCase> {
protected:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    platform::testing::UmaskScope m_umask{0};
    QTemporaryDir m_dir;
};

// The folder "way", as the table lays it out, with the clerk's own folder below it: each reader
// run as the clerk says what it makes of "way", and all of them count another user only where
// one may change names there.
TEST_P(FolderRule, EveryReaderCountsOnlyAnotherUserWhoMayChangeNames)
{
    const WayCase &c = GetParam();
    if (!platform::testing::accountsCanBePlanted())
        GTEST_SKIP() << "a child process may not see an account database of its own here";
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("way/Horalux"))) && QDir().mkpath(path(QStringLiteral("work"))));
    const QByteArray way = QFile::encodeName(path(QStringLiteral("way")));
    for (const char *his : {"way/Horalux", "work"}) {
        const QByteArray at = QFile::encodeName(path(QLatin1String(his)));
        ASSERT_EQ(::chown(at.constData(), Clerk.uid, Clerk.group), 0);
        ASSERT_EQ(::chmod(at.constData(), 0700), 0);
    }
    ASSERT_EQ(::chown(way.constData(), c.system ? 0 : Clerk.uid, c.group), 0);
    ASSERT_EQ(::chmod(way.constData(), c.mode), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
    if (c.accessList && ::setxattr(way.constData(), "system.posix_acl_access", ColleagueWrites.constData(),
                                   size_t(ColleagueWrites.size()), 0) != 0)
        GTEST_SKIP() << "this file system keeps no access lists";

    const QString work = path(QStringLiteral("work"));
    const auto keptFileIn = [&](const QString &folder) {
        platform::files::ReplacingFile file(folder + QStringLiteral("/kept.txt"), work);
        const QString madeIn = file.open() ? QFileInfo(file.tempPath()).absolutePath() : file.failedFolder();
        return madeIn == folder ? QByteArray("beside") : madeIn == work ? QByteArray("apart") : QByteArray("refused");
    };
    const std::optional<QByteArray> told =
        platform::testing::runAsWithAccounts(Clerk, PlantedPasswd, PlantedGroup, [&] {
            Refusal refusal;
            const bool passed = CheckedFolder::open(path(QStringLiteral("way/Horalux")), CheckedFolder::Missing::Made,
                                                    CheckedFolder::Loose::Closed, &refusal)
                                    .isOpen();
            QByteArray said = passed ? "passed" : QFile::encodeName(refusal.path) + ' ' + QByteArray::number(int(refusal.why));
            said += platform::files::isPrivateFolder(path(QStringLiteral("way"))) ? "|private" : "|open";
            said += '|' + keptFileIn(path(QStringLiteral("way")));
            said += '|' + keptFileIn(path(QStringLiteral("way/Horalux")));
            if (!c.system) {
                const bool taken = CheckedFolder::open(path(QStringLiteral("way")), CheckedFolder::Missing::Stays,
                                                       CheckedFolder::Loose::Refused, &refusal)
                                       .isOpen();
                said += taken ? "|taken" : "|refused";
            }
            return said;
        });
    ASSERT_TRUE(told);

    const bool nobodyElse = QLatin1String(c.keptFile) == QLatin1String("beside");
    QByteArray expected =
        c.refusedOnTheWay ? way + ' ' + QByteArray::number(int(Refusal::Why::OpenToOthers)) : QByteArray("passed");
    expected += nobodyElse ? "|private" : "|open";
    expected += '|' + QByteArray(c.keptFile);
    // Below it, the clerk's own folder keeps his names as long as the way does.
    expected += c.refusedOnTheWay ? "|apart" : "|beside";
    if (!c.system)
        expected += nobodyElse ? "|taken" : "|refused";
    EXPECT_EQ(*told, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderRule,
    ::testing::Values(
        WayCase{"the system's, he may only enter it", true, 0711, 0, false, false, "beside"},
        WayCase{"the system's, its group may write, his own", true, 0771, 5001, false, false, "beside"},
        WayCase{"his, its group may write, his own", false, 0775, 5001, false, false, "beside"},
        WayCase{"his, its group may write, naming him alone", false, 0775, 5004, false, false, "beside"},
        WayCase{"his, its group may write, naming him and the system", false, 0775, 5005, false, false, "beside"},
        WayCase{"his, its group may write, naming another", false, 0775, 5003, false, true, "apart"},
        WayCase{"his, its group may write, another's own", false, 0775, 5002, false, true, "apart"},
        WayCase{"the system's, its group may write, another's own", true, 0771, 5002, false, true, "apart"},
        WayCase{"his, its group may write, naming one no account answers to", false, 0775, 5006, false, true, "apart"},
        WayCase{"his, its group may write, one the machine does not know", false, 0775, 5007, false, true, "apart"},
        WayCase{"his, its group his own, an access list letting another write", false, 0775, 5001, true, true, "apart"},
        WayCase{"his, all may write", false, 0777, 5001, false, true, "refused"},
        WayCase{"his, all may write, with the sticky bit", false, 01777, 5001, false, false, "apart"}),
    [](const auto &info) { return platform::testing::testName(info.param.name); });

} // namespace
