// Every family of exported functions against the simulated terminal.
#include "sim_fixture.h"

#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace vextest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Apart from the arguments, the fields are fixed, so two calls with the same arguments give
// byte-identical records. Tests rely on this: they rebuild a record with person() and compare it
// by memcmp with one that went over the line.
TerminalUserRecord person(std::int32_t id, std::int16_t level, std::int16_t finger, std::int16_t password)
{
    TerminalUserRecord r {};
    r.userId = id;
    r.registered = pack(2006, 3, 15, 8, 30, 45);
    r.value = 77;
    r.level = level;
    r.fingerprintFlag = finger;
    r.passwordFlag = password;
    // Copies just the eight characters; the literal's terminating zero is left out.
    std::memcpy(r.password, "12345678", 8);
    return r;
}

// The seed shifts the whole pattern: byte i is seed + i modulo 256, so with seed 3 data[0] is 3
// and data[253] wraps to 0. Blocks from different seeds differ at every position, which shows up a
// block returned for the wrong person.
FingerprintBlock fingerprint(std::uint8_t seed)
{
    FingerprintBlock b {};
    b.first = 0x01020304;
    b.second = -7;
    for (int i = 0; i < 800; ++i)
        b.data[i] = std::uint8_t(seed + i);
    return b;
}

using Call = std::int32_t (*)();

} // namespace

class Commands : public TerminalTest {};

// Runs each call alone and compares the full list of commands the terminal received. An expected
// list that starts with 1 and goes on means the call checks the link first; a single other number
// means it sends its command straight away. A new pre-check, a dropped one or an extra exchange
// all fail here.
TEST_F(Commands, LinkCheckFirstOnlyWhereTheCommandWantsIt)
{
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        Call call;
        std::vector<std::uint32_t> commands;
    };
    // The variables the lambdas use are static because a captureless lambda can name a static
    // local but not an automatic one.
    static DateParts date {2006, 3, 15};
    static TimeParts time {8, 30, 45};
    static std::int32_t a, b, c;
    static OptionPair pair {3, 4};
    static SysInfoRecord info {};
    static DeviceInfoRecord deviceInfo {};
    static FingerprintBlock block {};
    // Order matters, since the rows share these variables and one terminal. gettime, sysinfo and
    // getoption fill the variables that settime, setsysinfo and setoption then send back, so the
    // setters run with values the terminal itself supplied.
    const Case cases[] = {
        {"fw", [] { return VEX_GetFwVersion(&a); }, {4}},
        {"boot", [] { return VEX_GetBootVersion(&a); }, {1, 48}},
        {"gettime", [] { return VEX_GetTime(&date, &time); }, {5}},
        {"settime", [] { return VEX_SetTime(&date, &time); }, {6}},
        {"sysinfo", [] { return VEX_GetSysInfo(&info); }, {1, 50}},
        {"setsysinfo", [] { return VEX_SetSysInfo(&info); }, {1, 51}},
        {"usercount", [] { return VEX_GetUserCount(&a, &b); }, {1, 7}},
        {"mastercount", [] { return VEX_GetMasterCount(&a, &b); }, {1, 8}},
        {"deleteuser", [] { return VEX_DeleteUser(9); }, {16}},
        {"deleteallusers", [] { return VEX_DeleteAllUser(); }, {19}},
        {"deleteallmasters", [] { return VEX_DeleteAllMaster(); }, {20}},
        {"deletealllogs", [] { return VEX_DeleteAllTimeLog(); }, {18}},
        {"init", [] { return VEX_InitDevice(); }, {15}},
        {"getoption", [] { return VEX_GetOption(&pair); }, {21}},
        {"setoption", [] { return VEX_SetOption(&pair); }, {22}},
        {"integration", [] { return VEX_SetIntegration(5); }, {1, 59}},
        {"erasefw", [] { return VEX_EraseFirmware(); }, {1, 38}},
        {"eraseproduct", [] { return VEX_EraseProductInfo(); }, {1, 49}},
        {"writedevice", [] { return VEX_WriteDeviceInfo(&deviceInfo); }, {1, 61}},
        {"readdevice", [] { return VEX_ReadDeviceInfo(&deviceInfo); }, {1, 62}},
        {"writemanufacture", [] { return VEX_WriteManufactureDate(1, 2, 3); }, {1, 63}},
        {"readmanufacture", [] { return VEX_ReadManufactureDate(&a, &b, &c); }, {1, 64}},
        {"keypad", [] { return VEX_TestKeypad(); }, {1, 81}},
        {"flash", [] { return VEX_TestFlash(); }, {1, 82}},
        {"initflash", [] { return VEX_InitFlash(); }, {1, 83}},
        {"check", [] { return VEX_CheckConnection(); }, {1}},
        {"fingerprint", [] { return VEX_GetFingerPrintData(0, 1, &block); }, {1, 11}},
    };
    // Inside the loop c is the table row and hides the static integer c; the readmanufacture
    // lambda still writes to the integer.
    for (const Case &c : cases) {
        // Without this, commands() would also hold the requests of the earlier rows and the exact
        // comparison below would fail.
        device->clearRequests();
        const std::int32_t result = c.call();
        // The fingerprint row may return 1, because this test puts nobody with id 1 and a
        // fingerprint on the terminal. The command is still sent, and that is what the row checks.
        EXPECT_TRUE(result == 0 || (std::strcmp(c.name, "fingerprint") == 0 && result == 1)) << c.name;
        EXPECT_EQ(device->commands(), c.commands) << c.name;
    }
}

// Calls that need the terminal give 2 once the port is closed, while VEX_AddTimeLog has its own
// code, 3. Callers that treat 2 as the only sign of a missing link would overlook it.
TEST_F(Commands, WithoutAPortEveryTerminalCallIsNoLinkAndAddTimeLogIsThree)
{
    VEX_ClosePort();
    std::int32_t a = 0, b = 0;
    DateParts date {};
    TimeParts time {};
    TimeLogRecord log {};
    EXPECT_EQ(VEX_GetFwVersion(&a), 2);
    EXPECT_EQ(VEX_GetTime(&date, &time), 2);
    EXPECT_EQ(VEX_GetUserCount(&a, &b), 2);
    EXPECT_EQ(VEX_DeleteUser(1), 2);
    EXPECT_EQ(VEX_AddTimeLog(&log), 3);
    EXPECT_EQ(VEX_CheckConnection(), 2);
    // The requests are not cleared in this test, so this also requires that nothing was sent
    // before the port was closed.
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(Commands, DeviceInformationTimeAndOptions)
{
    // The lambda runs on the simulated terminal, and terminal() hands back what it returns. The
    // tests use it both to set state behind the library's back and to read what a command really
    // changed there.
    terminal([](vexsim::Terminal &t) {
        t.fwVersion = 0x0102;
        t.bootVersion = -3;
        t.options = {11, -12};
    });
    std::int32_t version = 0;
    ASSERT_EQ(VEX_GetFwVersion(&version), 0);
    EXPECT_EQ(version, 0x0102);
    ASSERT_EQ(VEX_GetBootVersion(&version), 0);
    EXPECT_EQ(version, -3);

    DateParts date {};
    TimeParts time {};
    ASSERT_EQ(VEX_GetTime(&date, &time), 0);
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 20060315);
    // Folds three fields into one number: 8 * 10000 + 30 * 100 + 45 = 83045. The hour has no
    // leading zero.
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 83045);
    const DateParts newDate {2024, 12, 31};
    const TimeParts newTime {23, 59, 58};
    ASSERT_EQ(VEX_SetTime(&newDate, &newTime), 0);
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.clock; }), pack(2024, 12, 31, 23, 59, 58));
    // The terminal's clock is read without range checks: year field 40 is 2040.
    terminal([](vexsim::Terminal &t) { t.clock = pack(2040, 1, 2, 3, 4, 5); });
    ASSERT_EQ(VEX_GetTime(&date, &time), 0);
    EXPECT_EQ(date.year, 2040);

    OptionPair pair {};
    ASSERT_EQ(VEX_GetOption(&pair), 0);
    EXPECT_EQ(pair.first, 11);
    EXPECT_EQ(pair.second, -12);
    const OptionPair next {7, 8};
    ASSERT_EQ(VEX_SetOption(&next), 0);
    // 7 * 10 + 8 = 78, so swapped values would give 87 and fail.
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.options.first * 10 + t.options.second; }), 78);
    ASSERT_EQ(VEX_SetIntegration(42), 0);
    // VEX_SetIntegration checks the link first, so its own request is the last one, not the only
    // one.
    EXPECT_EQ(device->requests().back().p1, 42);
    EXPECT_EQ(device->requests().back().p2, 0);
}

TEST_F(Commands, SystemAndDeviceInformationAndManufactureDate)
{
    SysInfoRecord info {};
    ASSERT_EQ(VEX_GetSysInfo(&info), 0);
    const SysInfoRecord expected = terminal([](vexsim::Terminal &t) { return t.sysInfo; });
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);

    SysInfoRecord changed = info;
    // The two bytes of 0x7F01 differ, and so do those of -100000 (0xFFFE7960) below, so a missing
    // or doubled byte swap changes the value. The second number also needs more than 16 bits and a
    // sign.
    changed.shorts[3] = 0x7F01;
    changed.words[2] = -100000;
    const SysInfoRecord copy = changed;
    ASSERT_EQ(VEX_SetSysInfo(&changed), 0);
    EXPECT_EQ(std::memcmp(&changed, &copy, sizeof copy), 0) << "the caller's record stays in host order";
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[2]; }), -100000);

    // refuseOn holds one command at a time. It stays at 50 through the device information exchange
    // below, which uses other commands, until 62 replaces it.
    terminal([](vexsim::Terminal &t) { t.behaviour.refuseOn = 50; });
    EXPECT_EQ(VEX_GetSysInfo(&info), 1) << "a reply without the record";

    DeviceInfoRecord written {};
    // The bytes run from 0xF0 to 0xFF at i = 15, then wrap to 0x00 and 0x01, so the record holds
    // both ends of the byte range.
    for (int i = 0; i < 18; ++i)
        written.bytes[i] = std::uint8_t(0xF0 + i);
    ASSERT_EQ(VEX_WriteDeviceInfo(&written), 0);
    DeviceInfoRecord read {};
    ASSERT_EQ(VEX_ReadDeviceInfo(&read), 0);
    EXPECT_EQ(std::memcmp(read.bytes, written.bytes, 18), 0);
    terminal([](vexsim::Terminal &t) { t.behaviour.refuseOn = 62; });
    EXPECT_EQ(VEX_ReadDeviceInfo(&read), 1) << "a reply without the 18 bytes";

    ASSERT_EQ(VEX_WriteManufactureDate(2006, 3, 15), 0);
    // Year and month share p1, the year in the upper 16 bits: 2006 * 65536 + 3 = 131465219. The
    // day travels alone in p2.
    EXPECT_EQ(device->requests().back().p1, 2006 * 65536 + 3);
    EXPECT_EQ(device->requests().back().p2, 15);
    std::int32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(VEX_ReadManufactureDate(&a, &b, &c), 0);
    EXPECT_EQ(a * 10000 + b * 100 + c, 20060315);
    EXPECT_EQ(VEX_EraseProductInfo(), 0);
    EXPECT_TRUE(terminal([](vexsim::Terminal &t) { return t.productInfoErased; }));
}

TEST_F(Commands, LineCarriesEveryByteValueBothWays)
{
    // Bytes a cooked tty would translate, swallow or act on: CR, LF, ^C, ^Z, XON, XOFF, DEL, 0xFF.
    DeviceInfoRecord special {};
    const std::uint8_t bytes[18] = {0x0D, 0x0A, 0x03, 0x1A, 0x11, 0x13, 0x7F, 0xFF, 0x00,
                                    0x04, 0x1C, 0x15, 0x17, 0x12, 0x16, 0x0F, 0x7E, 0x0D};
    std::memcpy(special.bytes, bytes, 18);
    ASSERT_EQ(VEX_WriteDeviceInfo(&special), 0);
    // Looks at the terminal's own copy before reading it back. A round trip alone would pass if
    // sending and receiving changed a byte in ways that cancel out.
    EXPECT_EQ(terminal([&](vexsim::Terminal &t) { return std::memcmp(t.deviceInfo.bytes, bytes, 18); }), 0);
    DeviceInfoRecord back {};
    ASSERT_EQ(VEX_ReadDeviceInfo(&back), 0);
    EXPECT_EQ(std::memcmp(back.bytes, bytes, 18), 0);

    // Byte i holds i modulo 256, so byte 300 holds 44. A lost or doubled byte shifts everything
    // after it, and the comparison stops at the first index that is off.
    terminal([](vexsim::Terminal &t) {
        for (std::size_t i = 0; i < t.image.size(); ++i)
            t.image[i] = std::uint8_t(i);
    });
    // The buffer has its own size constant, apart from the image size; only the first
    // VEX_IMAGE_SIZE bytes are compared.
    std::vector<std::uint8_t> image(VEX_IMAGE_BUFFER_SIZE);
    ASSERT_EQ(VEX_GetImage(image.data()), 0);
    for (std::size_t i = 0; i < VEX_IMAGE_SIZE; ++i)
        ASSERT_EQ(image[i], std::uint8_t(i)) << i;
}

TEST_F(Commands, PortLeftInOddSettingsByAnotherProgramStillCarriesEveryByte)
{
    // Upper-case folding, stripping to seven bits, CR/LF translation, flow control and
    // line editing: whatever the last program left on the port, the next open undoes it.
    VEX_ClosePort();
    // Opens the tty directly, as a separate program would. O_NOCTTY keeps it from becoming the
    // controlling terminal of the test process.
    const int fd = ::open(device->slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio {};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    // The flags are added to the current settings, so whatever else the port had stays as it was.
    tio.c_iflag |= IUCLC | ISTRIP | INLCR | ICRNL | IXON | IXOFF;
    tio.c_oflag |= OPOST | OLCUC | ONLCR | OCRNL;
    tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
    ::close(fd);
    // The settings belong to the tty and not to the descriptor, so they outlast the close above
    // and are what VEX_OpenPort finds.
    ASSERT_EQ(VEX_OpenPort(), 0);

    DeviceInfoRecord written {};
    // With the settings left in place, these bytes would change: sending would turn 'm' into 'M',
    // receiving would turn 'A' into 'a', and stripping to seven bits would make 0xC1 into 0x41 and
    // 0xFF into 0x7F.
    const std::uint8_t bytes[18] = {'A', 'Z', 'm', 0x0D, 0x0A, 0x03, 0x11, 0x13, 0x7F,
                                    0x80, 0xC1, 0xFF, 0x00, 0x1A, 0x04, 0x7E, 0x0D, 0x0A};
    std::memcpy(written.bytes, bytes, 18);
    ASSERT_EQ(VEX_WriteDeviceInfo(&written), 0);
    EXPECT_EQ(terminal([&](vexsim::Terminal &t) { return std::memcmp(t.deviceInfo.bytes, bytes, 18); }), 0);
    DeviceInfoRecord read {};
    ASSERT_EQ(VEX_ReadDeviceInfo(&read), 0);
    EXPECT_EQ(std::memcmp(read.bytes, bytes, 18), 0);
}

TEST_F(Commands, UsersAndMastersDownloadFindAndCount)
{
    terminal([](vexsim::Terminal &t) {
        for (int id : {10, 20, 30})
            t.users.push_back({person(id, 0, 0, 1), std::nullopt, 0});
        t.masters.push_back({person(500, 2, 0, 0), std::nullopt, 0});
    });
    std::int32_t first = 0, second = 0;
    ASSERT_EQ(VEX_GetUserCount(&first, &second), 0);
    EXPECT_EQ(first, 3);
    // The second number is the terminal's capacity, here the default userCapacity, not a count of
    // anything stored.
    EXPECT_EQ(second, 3000);
    ASSERT_EQ(VEX_GetMasterCount(&first, &second), 0);
    EXPECT_EQ(first, 1);

    const std::string path = dir->file("Use_users.txt");
    // Starts at a value no list can have, so a call that returns 0 without setting the count is
    // noticed.
    std::int32_t count = -1;
    ASSERT_EQ(VEX_GetAllUserInfo(path.c_str(), &count), 0);
    EXPECT_EQ(count, 3);
    const Bytes file = readFile(path);
    // The file is the bare 24-byte records one after another, with no header: 3 * 24 = 72 bytes.
    // Record n therefore starts at n * 24, and offset 24 below is the second person, id 20.
    ASSERT_EQ(file.size(), 3u * 24u);
    TerminalUserRecord second_record {};
    std::memcpy(&second_record, file.data() + 24, 24);
    const TerminalUserRecord expected = person(20, 0, 0, 1);
    EXPECT_EQ(std::memcmp(&second_record, &expected, 24), 0);

    const std::string masters = dir->file("masters.txt");
    ASSERT_EQ(VEX_GetAllMasterInfo(masters.c_str(), &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(readFile(masters).size(), 24u);

    TerminalUserRecord found {};
    ASSERT_EQ(VEX_GetUserInfo(30, &found), 0);
    EXPECT_EQ(found.userId, 30);
    EXPECT_EQ(VEX_GetUserInfo(31, &found), 1);
    EXPECT_EQ(device->commands().back(), 9u) << "the whole list came before the refusal";
    ASSERT_EQ(VEX_GetMasterInfo(500, &found), 0);
    EXPECT_EQ(found.level, 2);
}

TEST_F(Commands, EmptyListGivesAnEmptyFileAndNoReplyLeavesItEmpty)
{
    const std::string path = dir->file("users.txt");
    // Old contents make the check meaningful: an empty list must cut the file to nothing, not
    // leave the 100 bytes in place.
    writeFile(path, Bytes(100, 1));
    std::int32_t count = -1;
    ASSERT_EQ(VEX_GetAllUserInfo(path.c_str(), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(readFile(path).empty());
    TerminalUserRecord found {};
    EXPECT_EQ(VEX_GetUserInfo(1, &found), 1);

    // The administrators' list has the short (5 s) time-out.
    writeFile(path, Bytes(100, 1));
    terminal([](vexsim::Terminal &t) { t.behaviour.silentOn = 10; });
    count = -1;
    {
        vextest::ShortSeconds seconds(100);   // five seconds last 500 ms here, ten would last 1 s
        vextest::LongestWait wait;
        std::int32_t result = -1;
        const long long ms = elapsedMs([&] { result = VEX_GetAllMasterInfo(path.c_str(), &count); });
        EXPECT_EQ(result, 2);
        // The lower limit shows that the call really waited its five shortened seconds, with 5 ms
        // allowed for timing. The upper limit on the longest wait below rules out the ten-second
        // time-out, which would last 1000 ms here.
        EXPECT_GE(ms, 495);
        // The first read of a wait asks for what is left of it: all of it, less the moment
        // between the wait's start and that read.
        EXPECT_LE(wait.ms(), 500);
        EXPECT_GT(wait.ms(), 250);
    }
    // A failed download leaves the caller's count alone, but not the file: it is emptied even
    // though no list arrived. Callers can't count on keeping an earlier download after a failure.
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(fileExists(path));
    EXPECT_TRUE(readFile(path).empty());

    EXPECT_EQ(VEX_GetAllUserInfo((dir->path() + "/missing/folder/x").c_str(), &count), 1);
    EXPECT_EQ(device->commands().back(), 1u) << "the list command is not sent when the file can't be made";
}

TEST_F(Commands, ReplyThatAnnouncesMoreRecordsThanItCarriesIsRefused)
{
    terminal([](vexsim::Terminal &t) {
        t.users.push_back({person(1, 0, 0, 0), std::nullopt, 0});
        // The reply announces 1001 records and carries one. The call gives 1, not the 2 of a lost
        // link, and the one record that did arrive is not written either.
        t.behaviour.inflateCountBy = 1000;
    });
    const std::string path = dir->file("users.txt");
    std::int32_t count = -1;
    EXPECT_EQ(VEX_GetAllUserInfo(path.c_str(), &count), 1);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(readFile(path).empty());
    TerminalUserRecord found {};
    // User 1 really is in the reply, yet the search refuses it: a list whose count doesn't fit its
    // payload is not used in part.
    EXPECT_EQ(VEX_GetUserInfo(1, &found), 1);
}

TEST_F(Commands, AddSendsFlagsAndPayloadWithoutTouchingTheCallersRecords)
{
    // finger and password go into the record and flag is the third argument of VEX_AddUser; flags
    // and payload are the p1 and payload size expected in the request.
    struct Case {
        std::int16_t finger;
        std::int16_t password;
        std::int32_t flag;
        std::int32_t flags;
        std::size_t payload;
    };
    // The expected p1 adds 1 for a nonzero password flag, 2 for a nonzero fingerprint flag and 4
    // for a nonzero third argument, so {2, 1, 9} gives 1 + 2 + 4 = 7. The payload is the 24-byte
    // record, plus the 808-byte block only when the fingerprint flag is exactly 1: 832.
    const Case cases[] = {
        {1, 0, 0, 2, 832}, {0, 5, 0, 1, 24}, {0, 0, 1, 4, 24}, {2, 1, 9, 7, 24}, // flag 2 sends no block
    };
    for (const Case &c : cases) {
        const TerminalUserRecord record = person(100, 0, c.finger, c.password);
        const FingerprintBlock block = fingerprint(3);
        // The library gets pointers to the caller's own records. Comparing with copies taken
        // beforehand shows that preparing the request leaves the originals as they were.
        const TerminalUserRecord recordCopy = record;
        const FingerprintBlock blockCopy = block;
        device->clearRequests();
        // A null block is fine unless the flag asks for one: it is never read.
        ASSERT_EQ(VEX_AddUser(&record, c.finger == 1 ? &block : nullptr, c.flag), 0);
        const vexsim::Frame sent = device->requests().back();
        EXPECT_EQ(sent.command, 13u);
        EXPECT_EQ(sent.p1, c.flags);
        EXPECT_EQ(sent.payload.size(), c.payload);
        EXPECT_EQ(std::memcmp(&record, &recordCopy, sizeof record), 0);
        EXPECT_EQ(std::memcmp(&block, &blockCopy, sizeof block), 0);
        EXPECT_EQ(device->commands(), std::vector<std::uint32_t> {13}) << "no link check before adding";
    }
    const FingerprintBlock sentBlock = fingerprint(3);
    // The block sent with flag 1 comes back unchanged through the fingerprint read.
    const TerminalUserRecord withFinger = person(200, 1, 1, 1);
    ASSERT_EQ(VEX_AddMaster(&withFinger, &sentBlock, 0), 0);
    FingerprintBlock read {};
    ASSERT_EQ(VEX_GetFingerPrintData(1, 200, &read), 0);
    EXPECT_EQ(std::memcmp(&read, &sentBlock, sizeof read), 0);
    EXPECT_EQ(device->requests().back().p2, 1) << "the kind goes as p2";
    EXPECT_EQ(VEX_GetFingerPrintData(1, 100, &read), 1) << "no fingerprint";
    // A plain user's fingerprint is asked for with kind 0, his level.
    const TerminalUserRecord user = person(300, 0, 1, 0);
    // Seed 9 instead of 3, so an answer with the master's block from above would fail the
    // comparison.
    const FingerprintBlock userBlock = fingerprint(9);
    ASSERT_EQ(VEX_AddUser(&user, &userBlock, 0), 0);
    ASSERT_EQ(VEX_GetFingerPrintData(0, 300, &read), 0);
    EXPECT_EQ(std::memcmp(&read, &userBlock, sizeof read), 0);
    EXPECT_EQ(VEX_AddUser(&withFinger, nullptr, 0), 1) << "a block is required with fingerprint flag 1";

    terminal([](vexsim::Terminal &t) { t.behaviour.refuseOn = 13; });
    EXPECT_EQ(VEX_AddUser(&withFinger, &sentBlock, 0), 1);
}

// A return of 0 from VEX_DeleteUser tells only that the exchange took place, not that anyone was
// removed. VEX_DeleteMaster does report an unknown id, with 1.
TEST_F(Commands, DeletingUsersIgnoresTheReplyButMastersReadTheRefusal)
{
    terminal([](vexsim::Terminal &t) {
        t.users.push_back({person(1, 0, 0, 0), std::nullopt, 0});
        t.masters.push_back({person(2, 1, 0, 0), std::nullopt, 0});
    });
    EXPECT_EQ(VEX_DeleteUser(99), 0) << "reply p1 0 still counts as done";
    EXPECT_EQ(VEX_DeleteUser(1), 0);
    EXPECT_EQ(VEX_DeleteMaster(99), 1);
    EXPECT_EQ(VEX_DeleteMaster(2), 0);
    // This is what proves that user 1 is gone, since VEX_DeleteUser gave 0 for the unknown id 99
    // as well.
    EXPECT_TRUE(terminal([](vexsim::Terminal &t) { return t.users.empty() && t.masters.empty(); }));
    EXPECT_EQ(VEX_TestFlash(), 0);
    terminal([](vexsim::Terminal &t) { t.flashTestPasses = false; });
    EXPECT_EQ(VEX_TestFlash(), 1);
}

TEST_F(Commands, NullArgumentsAreRefusedWithoutTalkingToTheTerminal)
{
    EXPECT_EQ(VEX_GetFwVersion(nullptr), 1);
    EXPECT_EQ(VEX_GetTime(nullptr, nullptr), 1);
    EXPECT_EQ(VEX_GetOption(nullptr), 1);
    EXPECT_EQ(VEX_AddUser(nullptr, nullptr, 0), 1);
    EXPECT_EQ(VEX_GetAllUserInfo(nullptr, nullptr), 1);
    EXPECT_EQ(VEX_GetImage(nullptr), 1);
    EXPECT_EQ(VEX_UpgradeFirmware(nullptr, nullptr), 1);
    // Not even a link check goes out, though VEX_GetAllUserInfo normally starts with one:
    // arguments are tested before the first exchange.
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(Commands, BrokenRepliesFailTheCallQuickly)
{
    std::int32_t version = 0;
    terminal([](vexsim::Terminal &t) {
        t.behaviour.noiseBytes = 40;
        t.fwVersion = 9;
    });
    ASSERT_EQ(VEX_GetFwVersion(&version), 0) << "noise before the frame is skipped";
    EXPECT_EQ(version, 9);

    struct Case {
        const char *name;
        void (*set)(vexsim::Behaviour &);
    };
    const Case cases[] = {
        {"header sum", [](vexsim::Behaviour &b) { b.badHeaderSumOn = 4; }},
        {"absurd length", [](vexsim::Behaviour &b) { b.absurdLengthOn = 4; }},
    };
    for (const Case &c : cases) {
        // Assigning {} clears every earlier setting, the 40 noise bytes included, and yields a
        // reference that set then changes. Each case therefore runs with exactly one fault.
        terminal([&](vexsim::Terminal &t) { c.set(t.behaviour = {}); });
        // Set again for each case, so the check below shows that a failed call doesn't write to
        // the caller's variable.
        version = -1;
        std::int32_t result = 0;
        const long long ms = elapsedMs([&] { result = VEX_GetFwVersion(&version); });
        EXPECT_EQ(result, 2) << c.name;
        EXPECT_EQ(version, -1) << c.name;
        EXPECT_LT(ms, 2500) << c.name << " ends the wait at once, not after 5 s";
    }

    // Only the reply to command 50 is spoiled. The link check that VEX_GetSysInfo sends first
    // still succeeds, so the 2 comes from the payload sum.
    terminal([](vexsim::Terminal &t) { t.behaviour = {}; t.behaviour.badPayloadSumOn = 50; });
    SysInfoRecord info {};
    EXPECT_EQ(VEX_GetSysInfo(&info), 2);
    terminal([](vexsim::Terminal &t) { t.behaviour = {}; });
    EXPECT_EQ(VEX_CheckConnection(), 0) << "the next exchange purges what the broken one left";
}

TEST_F(Commands, RandomBytesNeverHangPastTheTimeOut)
{
    vextest::ShortSeconds seconds(100);   // the five-second wait lasts half a second here
    terminal([](vexsim::Terminal &t) { t.behaviour.garbageOn = vexsim::kAnyCommand; });
    for (int i = 0; i < 3; ++i) {
        std::int32_t result = 0;
        const long long ms = elapsedMs([&] { result = VEX_CheckConnection(); });
        EXPECT_EQ(result, 2);
        // The shortened wait of 500 ms plus two seconds of slack for a busy machine; random bytes
        // must not keep extending the wait.
        EXPECT_LT(ms, 500 + 2000);
    }
    // Noise still on its way when the terminal calms down can spoil one more exchange;
    // each request purges what came before, so the link recovers.
    terminal([](vexsim::Terminal &t) { t.behaviour = {}; });
    int attempts = 0;
    // attempts goes up only after a failed check. Success at the first try leaves it at 0, and
    // five failures in a row bring it to 5, which ends the loop and fails the expectation below.
    while (VEX_CheckConnection() != 0 && ++attempts < 5) {
    }
    EXPECT_LT(attempts, 5);
}

TEST_F(Commands, CheckConnectionWantsTheLinkReplyCommand)
{
    // The reply is well formed but carries 1 in its command field instead of the default 161. That
    // alone makes the check fail with 2, as if nothing had answered.
    terminal([](vexsim::Terminal &t) { t.behaviour.linkReply = 1; });
    EXPECT_EQ(VEX_CheckConnection(), 2);
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(VEX_GetUserCount(&a, &b), 2) << "a failed pre-check ends the call";
    // The last request is still the link check, so the count command 7 was never sent.
    EXPECT_EQ(device->commands().back(), 1u);
}
