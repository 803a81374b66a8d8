// The model-30 operations against the simulated terminal.
#include "vexcom/client/vexclient.h"
#include "vexcom/sim/simport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

using vexsim::packMoment;

// The simulated port is a member, so it stands before SetUp searches for a terminal and goes only
// after TearDown has closed the link. A failed open in SetUp is fatal, so no test body runs
// without a link.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(vexclient::VEX_OpenPort(), 0); }
    void TearDown() override { vexclient::VEX_ClosePort(); }

    // Runs f on the simulated terminal through the port and hands back its result by value, so a
    // test can set the terminal up or keep a snapshot to compare with later.
    template <class F>
    auto terminal(F f) { return port.with(f); }

    // Reads a whole download back as records. The checks are EXPECT, since ASSERT can't be used in
    // a function that returns a value; a file that fails to open therefore yields an empty vector
    // after the failure is noted.
    template <class Record>
    static std::vector<Record> records(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size() % qsizetype(sizeof(Record)), 0);
        std::vector<Record> out(std::size_t(bytes.size()) / sizeof(Record));
        std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(Record));
        return out;
    }

    vexsim::SimulatedPort port;
    QTemporaryDir dir;
};

// Setting the unit number must change words[0] alone, so the record is captured before and after
// and its other three words and eight shorts are compared.
TEST_F(ClientTest, UnitNumberIsTheFirstWordOfTheSystemInformation)
{
    // 99 differs from the expected 1, so a call that returned 0 without writing the number would
    // be caught.
    std::int32_t unit = 99;
    ASSERT_EQ(vexclient::VEX_GetUnitId(unit), 0);
    EXPECT_EQ(unit, 1);

    const SysInfoRecord before = terminal([](vexsim::Terminal &t) { return t.sysInfo; });
    ASSERT_EQ(vexclient::VEX_SetUnitId(12), 0);
    const SysInfoRecord after = terminal([](vexsim::Terminal &t) { return t.sysInfo; });
    EXPECT_EQ(after.words[0], 12);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(after.words[i], before.words[i]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after.shorts[i], before.shorts[i]);
    ASSERT_EQ(vexclient::VEX_GetUnitId(unit), 0);
    EXPECT_EQ(unit, 12);

    // A negative number is a valid answer, not an error: the call still returns 0 and passes -1
    // through.
    terminal([](vexsim::Terminal &t) { t.sysInfo.words[0] = -1; });
    ASSERT_EQ(vexclient::VEX_GetUnitId(unit), 0);
    EXPECT_EQ(unit, -1);
}

// Users sit on and one second beside each end of the period, so an exclusive comparison or one
// that ignores the seconds would change the kept list.
TEST_F(ClientTest, UserPeriodKeepsTheUsersRegisteredWithinBothEnds)
{
    struct Case {
        std::int32_t id;
        std::uint32_t registered;
        bool kept;
    };
    const std::vector<Case> cases = {
        {1, packMoment(2006, 3, 15, 0, 0, 0), false},   // a second before the start
        {2, packMoment(2006, 3, 15, 0, 0, 1), true},    // the start itself
        {3, packMoment(2006, 4, 1, 12, 0, 0), true},
        {4, packMoment(2006, 5, 1, 9, 30, 0), true},    // the end itself
        {5, packMoment(2006, 5, 1, 9, 30, 1), false},   // a second after the end
        {6, packMoment(2006, 0, 1, 0, 0, 0), false},    // month 0: no moment at all
    };
    terminal([&](vexsim::Terminal &t) {
        for (const Case &c : cases) {
            vexsim::Person p;
            p.record.userId = c.id;
            p.record.registered = c.registered;
            t.users.push_back(p);
        }
    });

    const QString path = dir.filePath(QStringLiteral("Use_1.txt"));
    std::int32_t count = -1;
    // The period runs from 2006-03-15 00:00:01 to 2006-05-01 09:30:00. Users 1 and 5 miss it by
    // one second, and user 6 has a month that doesn't unpack, which leaves 2, 3 and 4 in the
    // terminal's order.
    ASSERT_EQ(vexclient::VEX_GetUserInfoPeriod({2006, 3, 15}, {0, 0, 1}, {2006, 5, 1}, {9, 30, 0}, path, count), 0);
    std::vector<std::int32_t> kept;
    for (const TerminalUserRecord &r : records<TerminalUserRecord>(path))
        kept.push_back(r.userId);
    EXPECT_EQ(kept, (std::vector<std::int32_t> {2, 3, 4}));
    EXPECT_EQ(count, 3);
    // The intermediate file with the whole user list must be gone once the filtered file is
    // written.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".all")));

    // A start before the terminal's first year takes everyone with a valid moment.
    ASSERT_EQ(vexclient::VEX_GetUserInfoPeriod({1996, 3, 15}, {0, 0, 1}, {2026, 1, 1}, {0, 0, 0}, path, count), 0);
    // Users 1 to 5 count now. User 6 still doesn't, because a moment that fails to unpack is
    // dropped before it is compared with the period.
    EXPECT_EQ(count, 5);
}

TEST_F(ClientTest, DelegatedOperationsFillTheirFilesAndOutArguments)
{
    terminal([](vexsim::Terminal &t) {
        // Of these two entries only the one of 14 March lies in the days 13 to 15 March asked for
        // below; the one of 20 March shows that the range is applied.
        t.loadLog(0, {{7, 2, 0, packMoment(2006, 3, 14, 8, 0, 0)}, {8, 1, 0, packMoment(2006, 3, 20, 8, 0, 0)}});
        vexsim::Person master;
        master.record.userId = 900;
        master.record.level = 1;
        t.masters.push_back(master);
        vexsim::Person withFinger;
        withFinger.record.userId = 5;
        FingerprintBlock block {};
        block.data[0] = 0xAB;
        withFinger.finger = block;
        t.users.push_back(withFinger);
        t.fwVersion = 123;
    });

    std::int32_t count = 0;
    const QString logPath = dir.filePath(QStringLiteral("Log_1.txt"));
    ASSERT_EQ(vexclient::VEX_GetTimeLog({2006, 3, 13}, {2006, 3, 15}, logPath, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(records<TimeLogRecord>(logPath).at(0).userId, 7);

    const QString masterPath = dir.filePath(QStringLiteral("Use_2.txt"));
    ASSERT_EQ(vexclient::VEX_GetAllMasterInfo(masterPath, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(records<TerminalUserRecord>(masterPath).at(0).userId, 900);

    FingerprintBlock block {};
    EXPECT_EQ(vexclient::VEX_GetFingerPrintData(0, 5, block), 0);
    EXPECT_EQ(block.data[0], 0xAB);
    // Nobody with number 6 was added, so the answer is 1, no fingerprint, and not a lost link.
    EXPECT_EQ(vexclient::VEX_GetFingerPrintData(0, 6, block), 1);

    std::int32_t version = 0;
    ASSERT_EQ(vexclient::VEX_GetFwVersion(version), 0);
    EXPECT_EQ(version, 123);
    EXPECT_EQ(vexclient::VEX_CheckConnection(), 0);
}

// The downloads hold people's numbers, cards and PINs: under the usual umask a new LogFile/ and
// every file a download writes there are the user's alone.
TEST_F(ClientTest, ANewDownloadFolderAndItsFilesAreTheUsersAlone)
{
    terminal([](vexsim::Terminal &t) {
        t.loadLog(0, {{7, 2, 0, packMoment(2006, 3, 14, 8, 0, 0)}});
        vexsim::Person user;
        user.record.userId = 5;
        user.record.registered = packMoment(2006, 3, 14, 8, 0, 0);
        t.users.push_back(user);
        t.masters.push_back(user);
    });
    // With this mask ordinary creation would give 0755 for a folder and 0644 for a file, so the
    // stricter modes checked below can't come from the mask. The mask belongs to the whole process
    // and has to be put back; the checks in between are EXPECT so that a failure doesn't leave the
    // test before that.
    const mode_t previous = ::umask(022);
    const QString folder = dir.filePath(QStringLiteral("LogFile"));
    std::int32_t count = 0;
    // This first call also makes the folder, while the file itself appears only when the download
    // writes it.
    const QString log = vexclient::NewDownloadPath(folder, QStringLiteral("Log"));
    EXPECT_EQ(vexclient::VEX_GetTimeLog({2006, 3, 13}, {2006, 3, 15}, log, count), 0);
    const QString masters = vexclient::NewDownloadPath(folder, QStringLiteral("Use"));
    EXPECT_EQ(vexclient::VEX_GetAllMasterInfo(masters, count), 0);
    const QString users = folder + QStringLiteral("/Use_period.txt");
    EXPECT_EQ(vexclient::VEX_GetUserInfoPeriod({2006, 1, 1}, {0, 0, 1}, {2006, 12, 31}, {23, 59, 59}, users, count), 0);
    ::umask(previous);

    // Gives the permission bits, or 0 when the path can't be examined, so a missing file fails the
    // comparison instead of passing unnoticed.
    const auto mode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(mode(folder), 0700u);
    for (const QString &file : {log, masters, users})
        EXPECT_EQ(mode(file), 0600u) << file.toStdString();
}

// Stands outside the fixture, whose SetUp demands a terminal. The environment variable points the
// port search at an empty folder and is removed at the end so that later tests don't inherit it.
TEST(ClientNoTerminal, OpeningFindsNothingInAnEmptyPortFolder)
{
    QTemporaryDir empty;
    qputenv("VEXCOM_PORT_DIR", QFile::encodeName(empty.path()));
    EXPECT_NE(vexclient::VEX_OpenPort(), 0);
    std::int32_t unit = 5;
    EXPECT_EQ(vexclient::VEX_GetUnitId(unit), 2);
    // A call that finds no link leaves the caller's number as it was.
    EXPECT_EQ(unit, 5);
    EXPECT_NE(vexclient::VEX_SetUnitId(3), 0);
    qunsetenv("VEXCOM_PORT_DIR");
}

// The terminal found last on a port, then no port there at all: the text names that port as
// missing and the other ports the search tried, without it.
TEST(ClientNoTerminal, TheMissingPortIsNotNamedAmongTheOtherPorts)
{
    // The rows cover both ends of the search (3 and 64), their neighbours, where one side shrinks
    // to a single port written without a range, and a port in the middle that splits the range in
    // two.
    const struct {
        int com;
        const char *others;
    } cases[] = {
        {3, "COM4 ~ COM64"},
        {4, "COM3, COM5 ~ COM64"},
        {17, "COM3 ~ COM16, COM18 ~ COM64"},
        {63, "COM3 ~ COM62, COM64"},
        {64, "COM3 ~ COM63"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.com);
        {
            // The inner block ends the simulated port before the next search, so the library has
            // opened this COM number once and then finds it gone.
            vexsim::SimulatedPort port(c.com);
            ASSERT_EQ(vexclient::VEX_OpenPort(), 0);
            vexclient::VEX_ClosePort();
        }
        QTemporaryDir empty;
        qputenv("VEXCOM_PORT_DIR", QFile::encodeName(empty.path()));
        EXPECT_NE(vexclient::VEX_OpenPort(), 0);
        // The expected path joins the new empty folder to the earlier COM number: what carries
        // over from the successful open is the number, not the old folder.
        EXPECT_EQ(vexclient::PortFailureText(),
                  QStringLiteral("포트 %1/COM%2 이(가) 없고, 다른 포트(%3)도 없습니다. 단말기가 연결된 포트를 확인 "
                                 "하십시오.")
                      .arg(empty.path())
                      .arg(c.com)
                      .arg(QLatin1String(c.others)));
        qunsetenv("VEXCOM_PORT_DIR");
    }
}

// The moment is passed in, so the names are predictable and all the calls fall in the same second.
TEST(ClientFiles, DownloadNamesCarryTheMomentAndNeverRepeat)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("LogFile"));
    const QDateTime now(QDate(2026, 3, 12), QTime(9, 30, 15));
    const QString first = vexclient::NewDownloadPath(folder, QStringLiteral("Log"), now);
    EXPECT_EQ(first, folder + QStringLiteral("/Log_20260312093015.txt"));
    // Asking for a name creates no file, so the test makes an empty one; its existence is what
    // pushes the next name to _2.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = vexclient::NewDownloadPath(folder, QStringLiteral("Log"), now);
    EXPECT_EQ(second, folder + QStringLiteral("/Log_20260312093015_2.txt"));
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(vexclient::NewDownloadPath(folder, QStringLiteral("Log"), now),
              folder + QStringLiteral("/Log_20260312093015_3.txt"));
    // The prefix is part of the name that is checked, so another prefix in the same second starts
    // without a number.
    EXPECT_EQ(vexclient::NewDownloadPath(folder, QStringLiteral("Use"), now),
              folder + QStringLiteral("/Use_20260312093015.txt"));
}

} // namespace
