#include "platform/settings/settings.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::settings;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

TEST(IniFile, MissingFileSectionOrKeyReadsEmpty)
{
    platform::testing::TempHome home;
    IniFile ini;
    EXPECT_EQ(ini.path(), home.file(QStringLiteral("Horalux.INI")));
    EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_Name")), QString());
    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1")));
    EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("Other"), QStringLiteral("S_Name")), QString());
}

TEST(IniFile, CaseInsensitiveNamesAndWriteKeepsOtherLines)
{
    platform::testing::TempHome home;
    const QString path = home.file(QStringLiteral("Horalux.INI"));
    writeAll(path, "; comment\r\n[Server]\r\nS_Name=pc1\r\ns_port=7331\r\n\r\n[Alias]\r\nAlias0=사원\r\n");
    IniFile ini;
    EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_NAME")), QStringLiteral("pc1"));
    EXPECT_EQ(ini.read(QStringLiteral("alias"), QStringLiteral("alias0")), QStringLiteral("사원"));

    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("8000")));
    ASSERT_TRUE(ini.write(QStringLiteral("server"), QStringLiteral("S_Time"), QStringLiteral("5")));
    ASSERT_TRUE(ini.write(QStringLiteral("BACKUP"), QStringLiteral("B_PATH"), QStringLiteral("/백업")));
    EXPECT_EQ(QString::fromUtf8(readAll(path)),
              QStringLiteral("; comment\r\n[Server]\r\nS_Name=pc1\r\ns_port=8000\r\nS_Time=5\r\n\r\n"
                             "[Alias]\r\nAlias0=사원\r\n\r\n[BACKUP]\r\nB_PATH=/백업\r\n"));
}

TEST(IniFile, LongValuesArriveCutTo1023Bytes)
{
    platform::testing::TempHome home;
    IniFile ini;
    ini.write(QStringLiteral("S"), QStringLiteral("ascii"), QString(1500, QLatin1Char('a')));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("ascii")).size(), kMaxIniValueLength);
    // Korean syllables take three bytes: the cut never splits one.
    ini.write(QStringLiteral("S"), QStringLiteral("korean"), QString(400, QChar(0xAC00)));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("korean")), QString(341, QChar(0xAC00)));
}

// The settings file of an office moving from its old system holds Korean in the old local code
// page: it reads as Korean, a write keeps every other line byte for byte and writes its own in the
// same code page. A file that is neither that nor UTF-8 is never rewritten.
TEST(IniFile, AFileInTheOldCodePageIsReadAndWrittenInItAndAnUnknownOneIsNotRewritten)
{
    platform::testing::TempHome home;
    IniFile ini;
    // 특근 and 본사 in the old code page.
    const QByteArray cp949 = "[Alias]\r\nAlias2=\xC6\xAF\xB1\xD9\r\n; \xBA\xBB\xBB\xE7\r\n[SERVER]\r\nS_Name=127.0.0.1\r\n";
    writeAll(ini.path(), cp949);
    EXPECT_EQ(ini.read(QStringLiteral("Alias"), QStringLiteral("Alias2")), QStringLiteral("특근"));
    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("본사")));
    EXPECT_EQ(readAll(ini.path()),
              QByteArray("[Alias]\r\nAlias2=\xC6\xAF\xB1\xD9\r\n; \xBA\xBB\xBB\xE7\r\n[SERVER]\r\nS_Name=\xBA\xBB\xBB\xE7\r\n"));
    EXPECT_EQ(ini.read(QStringLiteral("Alias"), QStringLiteral("Alias2")), QStringLiteral("특근"));

    const struct {
        const char *name;
        QByteArray bytes;
    } unknown[] = {
        {"UTF-16", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0", 12)},
        {"binary", QByteArray("\x00\x01\x02[S]\r\nK=\x00\xFF", 10)},
        {"neither UTF-8 nor the code page", QByteArray("[S]\r\nK=\xFF\xFE\xFD\r\n")},
    };
    // A value the old code page cannot hold is not written, and the failure names its characters.
    const QByteArray kept = readAll(ini.path());
    ASSERT_FALSE(ini.write(QStringLiteral("BACKUP"), QStringLiteral("B_PATH"), QStringLiteral("/home/René/백업😀/")));
    EXPECT_EQ(ini.failure(), QStringLiteral("설정 파일이 이전 한글 코드(CP949)로 되어 있어 이 값을 저장할 수 없습니다. "
                                            "저장할 수 없는 문자: é😀 (%1)").arg(ini.path()));
    EXPECT_EQ(readAll(ini.path()), kept);
    ASSERT_TRUE(ini.write(QStringLiteral("BACKUP"), QStringLiteral("B_PATH"), QStringLiteral("/home/백업/")));
    EXPECT_EQ(ini.failure(), QString());

    for (const auto &c : unknown) {
        writeAll(ini.path(), c.bytes);
        EXPECT_FALSE(ini.write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"))) << c.name;
        EXPECT_EQ(ini.failure(), writeFailedText(ini.path())) << c.name;
        EXPECT_EQ(readAll(ini.path()), c.bytes) << c.name;
    }
}

TEST(UserStore, ValuesLiveUnderTheApplicationName)
{
    platform::testing::TempHome home;
    UserStore product(QStringLiteral("Horalux"));
    UserStore desk(QStringLiteral("Horadesk"));
    product.setValue(QStringLiteral("LogID"), QStringLiteral("1001"));
    desk.setValue(QStringLiteral("MainLeft"), QStringLiteral("300"));
    EXPECT_EQ(product.value(QStringLiteral("LogID")), QStringLiteral("1001"));
    EXPECT_EQ(desk.value(QStringLiteral("LogID"), QStringLiteral("none")), QStringLiteral("none"));
    product.clearSection();
    EXPECT_EQ(product.value(QStringLiteral("LogID")), QString());
    EXPECT_EQ(desk.value(QStringLiteral("MainLeft")), QStringLiteral("300"));
}

TEST(IniFile, SeveralKeysInOneRewriteAndAFailedWriteIsReported)
{
    platform::testing::TempHome home;
    IniFile ini;
    ASSERT_TRUE(ini.write(QStringLiteral("Env"), {{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("0")}}));
    ASSERT_TRUE(ini.write(QStringLiteral("Env"), {{QStringLiteral("b"), QStringLiteral("1")}, {QStringLiteral("C"), QStringLiteral("2")}}));
    EXPECT_EQ(readAll(ini.path()), QByteArray("[Env]\r\nA=1\r\nB=1\r\nC=2\r\n"));

    // A path that cannot be written (here a folder stands where the file should be).
    QDir().mkpath(home.file(QStringLiteral("blocked.INI")));
    IniFile blocked(home.file(QStringLiteral("blocked.INI")));
    EXPECT_FALSE(blocked.write(QStringLiteral("Env"), QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_FALSE(blocked.write(QStringLiteral("Env"), {{QStringLiteral("A"), QStringLiteral("1")}}));
}

// A write that can't be completed (a full disk) or that starts from a file it can't read leaves
// the file as it was, byte for byte, and says it failed.
TEST(IniFile, AFailedWriteKeepsTheOldFileWhole)
{
    platform::testing::TempHome home;
    IniFile ini;
    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), {{QStringLiteral("S_Name"), QStringLiteral("pc1")},
                                                     {QStringLiteral("Memo"), QString(3000, QLatin1Char('a'))}}));
    const QByteArray before = readAll(ini.path());
    {
        platform::testing::FileSizeLimit full(4096);
        EXPECT_FALSE(ini.write(QStringLiteral("SERVER"), QStringLiteral("More"), QString(2000, QLatin1Char('b'))));
    }
    EXPECT_EQ(readAll(ini.path()), before);

    QFile::setPermissions(ini.path(), {});
    {
        platform::testing::FileModesBind modes;
        EXPECT_FALSE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("7331")));
        EXPECT_FALSE(ini.remove(QStringLiteral("SERVER"), QStringLiteral("S_Name")));
    }
    QFile::setPermissions(ini.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(ini.path()), before);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".Horalux")).isEmpty());
}

// A line break in a value would end the key's line early and start a line of its own.
TEST(IniFile, LineBreaksInAValueAreWrittenAsBlanks)
{
    platform::testing::TempHome home;
    IniFile ini;
    ASSERT_TRUE(ini.write(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("one\r\n[X]\nB=2\tthree")));
    EXPECT_EQ(ini.keys(QStringLiteral("S")), QStringList {QStringLiteral("A")});
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("A")), QStringLiteral("one  [X] B=2 three"));
    ASSERT_TRUE(ini.write(QStringLiteral("S"), {{QStringLiteral("A"), QStringLiteral("x\ny")}, {QStringLiteral("C"), QStringLiteral("z\rw")}}));
    EXPECT_EQ(readAll(ini.path()), QByteArray("[S]\r\nA=x y\r\nC=z w\r\n"));
}

// Horadesk and Horaenrol share the file: two writers at once each keep the other's keys.
TEST(IniFile, TwoWritersAtOnceKeepEveryKey)
{
    platform::testing::TempHome home;
    constexpr int kKeys = 150;
    const auto writer = [](const QString &prefix, bool *allWritten) {
        const IniFile ini;
        for (int i = 0; i < kKeys; ++i)
            *allWritten = ini.write(QStringLiteral("SHARED"), prefix + QString::number(i), QString::number(i)) && *allWritten;
    };
    bool deskWrote = true, enrolWrote = true;
    std::thread desk(writer, QStringLiteral("Desk"), &deskWrote);
    std::thread enrol(writer, QStringLiteral("Enrol"), &enrolWrote);
    desk.join();
    enrol.join();
    EXPECT_TRUE(deskWrote && enrolWrote);
    const QStringList keys = IniFile().keys(QStringLiteral("SHARED"));
    EXPECT_EQ(keys.size(), 2 * kKeys);
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_TRUE(keys.contains(QStringLiteral("Desk%1").arg(i))) << i;
        EXPECT_TRUE(keys.contains(QStringLiteral("Enrol%1").arg(i))) << i;
    }
}

// A link planted at the lock's name in the program folder: the write creates nothing where the
// link points and fails, leaving the settings file as it was.
TEST(IniFile, ALinkAtTheLockNameIsNotFollowed)
{
    platform::testing::TempHome home;
    QTemporaryDir elsewhere;
    IniFile ini;
    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("pc1")));
    const QByteArray before = readAll(ini.path());
    const QString pointed = elsewhere.filePath(QStringLiteral("made"));
    QFile::remove(ini.path() + QStringLiteral(".lock"));
    ASSERT_TRUE(QFile::link(pointed, ini.path() + QStringLiteral(".lock")));
    EXPECT_FALSE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("7331")));
    EXPECT_FALSE(QFileInfo::exists(pointed));
    EXPECT_EQ(readAll(ini.path()), before);
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Under umask 000 the program folder the program makes (with its missing parents), the settings
// file and its lock are the user's alone; a program folder anybody may change keeps no settings,
// and the write says that is why.
TEST(IniFile, TheProgramFolderIsMadePrivateAndALooseOneIsNamedAsTheCause)
{
    platform::testing::TempHome home;
    const QString folder = home.file(QStringLiteral("new/Horalux"));
    const QByteArray before = qgetenv("HORALUX_HOME");
    qputenv("HORALUX_HOME", QFile::encodeName(folder));
    {
        const platform::testing::UmaskScope open(0);
        IniFile ini;
        ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("pc1")))
            << ini.failure().toStdString();
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(home.file(QStringLiteral("new"))), 0700u);
        EXPECT_EQ(modeOf(ini.path()), 0600u);
        EXPECT_EQ(modeOf(ini.path() + QStringLiteral(".lock")), 0600u);

        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        EXPECT_FALSE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("7331")));
        EXPECT_TRUE(ini.failure().startsWith(writeFailedText(ini.path()))) << ini.failure().toStdString();
        EXPECT_TRUE(ini.failure().contains(QStringLiteral("다른 사용자가 파일을 바꿀 수 있는 폴더입니다: ") + folder))
            << ini.failure().toStdString();
        EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QString());
    }
    qputenv("HORALUX_HOME", before);
}

// A lock file another local user made (here one the superuser gives to a second uid) is not held
// and not waited for: the write names it. One of the user's own that an earlier build left open to
// others is closed. Held by another program past the wait, the write names the lock file too.
TEST(IniFile, ALockFileOfAnotherUserOrHeldPastTheWaitIsNamed)
{
    platform::testing::TempHome home;
    const QString lock = IniFile().path() + QStringLiteral(".lock");
    const QByteArray native = QFile::encodeName(lock);
    const int made = ::open(native.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(made, 0);
    ::fchmod(made, 0644);
    ::close(made);
    ASSERT_TRUE(IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("pc1")));
    EXPECT_EQ(modeOf(lock), 0600u) << "an own lock left open to others";

    const int held = ::open(native.constData(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    IniFile waiting(IniFile().path(), std::chrono::milliseconds(20));
    EXPECT_FALSE(waiting.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("7331")));
    EXPECT_EQ(waiting.failure(), lockHeldText(lock));
    ::close(held);

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the lock file to another user needs the superuser";
    ASSERT_EQ(::chown(native.constData(), 12345, 12345), 0);
    for (const IniFile &ini : {IniFile(), IniFile(IniFile().path(), std::chrono::milliseconds(20))}) {
        EXPECT_FALSE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("7331")));
        EXPECT_EQ(ini.failure(), lockOfAnotherUserText(lock));
        EXPECT_FALSE(ini.remove(QStringLiteral("SERVER"), QStringLiteral("S_Name")));
        EXPECT_EQ(ini.failure(), lockOfAnotherUserText(lock));
    }
    EXPECT_EQ(IniFile().read(QStringLiteral("SERVER"), QStringLiteral("S_Name")), QStringLiteral("pc1"));
}

// A settings file that is not the user's own (another user's, put there while the folder was open
// to him, or a link) is read as none and never written through or over: the write names it.
TEST(IniFile, ASettingsFileOfAnotherUserOrALinkIsReadAsNoneAndNotReplaced)
{
    platform::testing::TempHome home;
    QTemporaryDir elsewhere;
    const QString pointed = elsewhere.filePath(QStringLiteral("his.INI"));
    const QByteArray his = "[SERVER]\r\nS_Name=his-pc\r\n";
    writeAll(pointed, his);
    struct Planted {
        const char *what;
        bool needsRoot;
        std::function<bool(const QString &)> put;
        platform::files::Refusal::Why why;
    };
    const Planted planted[] = {
        {"a link", false, [&](const QString &at) { return QFile::link(pointed, at); },
         platform::files::Refusal::Why::Link},
        {"another user's file", true,
         [&](const QString &at) {
             writeAll(at, his);
             return ::chown(QFile::encodeName(at).constData(), platform::testing::OtherUserId,
                            platform::testing::OtherUserId)
                    == 0;
         },
         platform::files::Refusal::Why::NotOwn},
    };
    for (const Planted &p : planted) {
        SCOPED_TRACE(p.what);
        if (p.needsRoot && ::geteuid() != 0)
            continue;   // only the superuser can give the file to another user
        IniFile ini;
        QFile::remove(ini.path());
        ASSERT_TRUE(p.put(ini.path()));
        const QByteArray before = readAll(ini.path());
        EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_Name")), QString());
        EXPECT_FALSE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("7331")));
        EXPECT_EQ(ini.failure(), writeFailedText(ini.path()) + QStringLiteral(" (")
                                     + refusedText({p.why, ini.path(), 0}) + QLatin1Char(')'));
        EXPECT_EQ(readAll(ini.path()), before);
        EXPECT_EQ(readAll(pointed), his);
        EXPECT_EQ(QFileInfo(ini.path()).isSymLink(), p.why == platform::files::Refusal::Why::Link);
    }
}

// The store keeps the last login's password: only its owner may read it.
TEST(UserStore, FolderAndFileAreTheUsersAloneAndAFailedWriteIsReported)
{
    platform::testing::TempHome home;
    UserStore product(QStringLiteral("Horalux"));
    ASSERT_TRUE(product.setValues({{QStringLiteral("LogID"), QStringLiteral("1001")}, {QStringLiteral("LogPW"), QStringLiteral("secret")}}));
    const QString file = product.path();
    const QString folder = QFileInfo(file).absolutePath();
    // Qt's owner bits are 0x7000; group and other are 0x0070 and 0x0007.
    EXPECT_EQ(QFile::permissions(file) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFile::permissions(folder) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(product.value(QStringLiteral("LogPW")), QStringLiteral("secret"));

    // A file standing where the store's folder belongs: the write fails and says so.
    QDir(folder).removeRecursively();
    writeAll(folder, "not a folder");
    EXPECT_FALSE(product.setValue(QStringLiteral("LogID"), QStringLiteral("1002")));
    QFile::remove(folder);
}

// The store's file keeps the layout Qt's settings class reads and writes: a file an earlier build
// wrote reads back the same, and what the store writes reads back the same through that class.
TEST(UserStore, ValuesReadAndWriteInTheLayoutOfQtsSettingsFile)
{
    platform::testing::TempHome home;
    const QStringList values = {QStringLiteral("2026-03-12"), QStringLiteral("관리자 홍길동"), QStringLiteral("a,b;c=d"),
                                QStringLiteral("  blanks  "), QStringLiteral("\"quoted\" back\\slash"),
                                QStringLiteral("@at"), QStringLiteral("tab\there\nline1f"), QString()};
    int n = 0;
    for (const QString &value : values) {
        const QString app = QStringLiteral("Compat%1").arg(n++);
        UserStore store(app);
        {
            QSettings earlier(store.path(), QSettings::IniFormat);
            earlier.setValue(QStringLiteral("Settings/Earlier"), value);
        }
        EXPECT_EQ(store.value(QStringLiteral("Earlier"), QStringLiteral("none")), value) << value.toStdString();
        ASSERT_TRUE(store.setValue(QStringLiteral("Ours"), value));
        EXPECT_EQ(store.value(QStringLiteral("Ours")), value) << value.toStdString();
        EXPECT_EQ(store.value(QStringLiteral("Earlier")), value) << value.toStdString();
        const QSettings reader(store.path(), QSettings::IniFormat);
        EXPECT_EQ(reader.value(QStringLiteral("Settings/Ours")).toString(), value) << value.toStdString();
    }
}

// A nearly full disk: the store's write fails, says so, and leaves the file as it was.
TEST(UserStore, AFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    QTemporaryDir mount;
    const QByteArray point = QFile::encodeName(mount.path());
    platform::testing::SmallDisk disk(mount.path(), 64 << 10);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", point);
    {
        UserStore store(QStringLiteral("Horalux"));
        ASSERT_TRUE(store.setValues({{QStringLiteral("LogID"), QStringLiteral("1001")}, {QStringLiteral("LogPW"), QStringLiteral("secret")}}));
        const QByteArray before = readAll(store.path());
        // Everything but a few bytes taken.
        disk.fill(QStringLiteral("filler"), 1024);

        EXPECT_FALSE(store.setValue(QStringLiteral("LogName"), QString(2000, QChar(0xAC00))));
        EXPECT_EQ(readAll(store.path()), before);
        EXPECT_EQ(store.value(QStringLiteral("LogPW")), QStringLiteral("secret"));
        EXPECT_TRUE(store.writeFailedText().contains(store.path()));
    }
    qputenv("XDG_CONFIG_HOME", previousConfig);
}

} // namespace
