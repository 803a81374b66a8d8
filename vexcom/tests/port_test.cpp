// Port search: stored index first, COM3 to COM64, silent and wrong terminals skipped.
#include "sim_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

using namespace vextest;

namespace {

// Counts the entries of /proc/self/fd. The iterator's own descriptor is counted too, so the number
// is one too high each time; only the difference between two calls means anything.
int openDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

} // namespace

// Stored indexes are one below the COM number: COM7 is index 6, COM3 is index 2. PortDir starts
// each test at index 2, so the first search has to walk up from COM3 to find COM7.
TEST(PortSearch, TriesTheStoredIndexBeforeTheLowerPorts)
{
    PortDir dir;
    vexsim::Device seventh, third;
    seventh.linkAs(dir.path(), 7);
    ASSERT_EQ(VEX_OpenPort(), 0);
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 6);
    EXPECT_EQ(VEX_ClosePort(), 0);
    // Closing a port that is already closed is no error; the fixtures rely on this, since PortDir
    // closes again when it ends.
    EXPECT_EQ(VEX_ClosePort(), 0);

    // Linked only after the first search: had COM3 been there earlier, that search would have
    // stopped at it and stored index 2 instead of 6.
    third.linkAs(dir.path(), 3);
    seventh.clearRequests();
    ASSERT_EQ(VEX_OpenPort(), 0);
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 6);
    EXPECT_TRUE(third.requests().empty());
    // One link check, command 1, is all the search sends to the port it accepts.
    EXPECT_EQ(seventh.commands(), std::vector<std::uint32_t> {1});

    // Once the stored port is gone the search starts again at COM3.
    VEX_ClosePort();
    ::unlink(dir.file("COM7").c_str());
    // Index 6 is tried first and fails because its link is gone, and the walk from COM3 then finds
    // the third terminal and replaces the stored index with 2.
    ASSERT_EQ(VEX_OpenPort(), 0);
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 2);
    EXPECT_EQ(VEX_CheckConnection(), 0);
}

TEST(PortSearch, NeverProbesCom1Com2OrBeyondCom64AndLeavesNothingOpen)
{
    PortDir dir;
    vexsim::Device first, second, beyond;
    first.linkAs(dir.path(), 1);
    second.linkAs(dir.path(), 2);
    beyond.linkAs(dir.path(), 65);
    // Taken after the devices are linked, so whatever they hold open is in both counts and a
    // difference can only come from the search.
    const int before = openDescriptors();
    EXPECT_EQ(VEX_OpenPort(), 1);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(vexcom::TerminalPort::instance().isOpen());
    // With no port open the check gives 2, the same result other calls give for a terminal that
    // does not answer.
    EXPECT_EQ(VEX_CheckConnection(), 2);
    EXPECT_TRUE(first.requests().empty());
    EXPECT_TRUE(second.requests().empty());
    EXPECT_TRUE(beyond.requests().empty());
}

TEST(PortSearch, FindsTheLastPortCom64)
{
    PortDir dir;
    vexsim::Device last;
    last.linkAs(dir.path(), 64);
    ASSERT_EQ(VEX_OpenPort(), 0);
    // COM64 is index 63, the upper end of the search; COM65 in the test before lies just past it.
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 63);
}

TEST(PortSearch, SkipsATerminalThatAnswersTheLinkCheckWrongly)
{
    PortDir dir;
    vexsim::Device wrong, right;
    // The terminal answers, but with a link value the search does not accept, so an answer alone
    // is not enough to choose a port.
    wrong.with([](vexsim::Terminal &t) { t.behaviour.linkReply = 5; });
    wrong.linkAs(dir.path(), 3);
    right.linkAs(dir.path(), 4);
    ASSERT_EQ(VEX_OpenPort(), 0);
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 3);
    // The wrong terminal is asked once and then left: no second link check and no other command
    // reaches it.
    EXPECT_EQ(wrong.commands(), std::vector<std::uint32_t> {1});
}

TEST(PortSearch, WrongAnswerOnlyFindsNothingAndClosesThePort)
{
    PortDir dir;
    vexsim::Device wrong;
    wrong.with([](vexsim::Terminal &t) { t.behaviour.linkReply = 160; });
    wrong.linkAs(dir.path(), 3);
    const int before = openDescriptors();
    EXPECT_EQ(VEX_OpenPort(), 1);
    // The port did open before its answer was rejected, so an equal count shows that the search
    // closed it again.
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 2);
}

// COM3 opens but stays silent, COM4 does not exist and costs no wait, and COM5 answers, which
// gives index 4. The wait is 5 protocol seconds of 40 ms, so 200 ms.
TEST(PortSearch, SilentPortCostsTheFiveSecondLinkCheckThenTheSearchGoesOn)
{
    vextest::ShortSeconds seconds(40);   // the five seconds last 200 ms here
    PortDir dir;
    vexsim::Device silent, right;
    silent.with([](vexsim::Terminal &t) { t.behaviour.silent = true; });
    silent.linkAs(dir.path(), 3);
    right.linkAs(dir.path(), 5);
    int result = -1;
    const long long ms = elapsedMs([&] { result = VEX_OpenPort(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(vexcom::TerminalPort::instance().storedIndex(), 4);
    // The lower bound leaves 5 ms for rounding. The upper one lies below five real seconds, so it
    // fails if the shortened second is not used, yet leaves room for a busy machine.
    EXPECT_GE(ms, 195);
    EXPECT_LT(ms, 4000);
}

TEST(PortSearch, ZeroSecondTimeOutWaitsAFifthOfASecond)
{
    PortDir dir;
    vexsim::Device silent;
    silent.with([](vexsim::Terminal &t) { t.behaviour.silent = true; });
    silent.linkAs(dir.path(), 3);
    // Opened directly, because VEX_OpenPort would drop a port that fails the link check, and a
    // silent terminal fails it.
    ASSERT_TRUE(vexcom::TerminalPort::instance().OpenComPort(2));
    vexcom::TerminalPacket packet;
    packet.command = 4;
    bool answered = true;
    vextest::LongestWait wait;
    const long long ms = elapsedMs([&] { answered = vexcom::TerminalPort::instance().exchange(packet, 0); });
    EXPECT_FALSE(answered);
    EXPECT_GE(ms, 195);
    // The two bounds look at the longest wait a single read asked for: no more than the 200 ms
    // allowed, yet more than half of it, so the time is not spent in many short polls. Machine
    // load cannot change these numbers.
    EXPECT_LE(wait.ms(), 200);
    EXPECT_GT(wait.ms(), 100);
}

TEST(PortSearch, NamesFollowThePortFolderOrTheSerialDevices)
{
    {
        // The inner block ends the PortDir, which unsets VEXCOM_PORT_DIR, so the checks after it
        // see the serial device names.
        PortDir dir;
        EXPECT_EQ(vexcom::TerminalPort::pathForIndex(2), dir.path() + "/COM3");
        EXPECT_EQ(vexcom::TerminalPort::pathForIndex(9), dir.path() + "/COM10");
    }
    // The two forms number differently: index 2 is COM3 in a port folder but ttyS2 among the
    // devices, which use the index itself.
    EXPECT_EQ(vexcom::TerminalPort::pathForIndex(2), "/dev/ttyS2");
    EXPECT_EQ(vexcom::TerminalPort::pathForIndex(63), "/dev/ttyS63");
}

TEST(PortSearch, FailedOpenKeepsTheErrorWithThePort)
{
    PortDir dir;
    EXPECT_FALSE(vexcom::TerminalPort::instance().OpenComPort(2));
    EXPECT_EQ(vexcom::TerminalPort::instance().lastError(), ENOENT);
    // An ordinary file can be opened but has no terminal settings, so the failure comes after the
    // open; the port must still end up closed.
    writeFile(dir.file("COM3"), {1, 2, 3}); // not a tty
    EXPECT_FALSE(vexcom::TerminalPort::instance().OpenComPort(2));
    EXPECT_EQ(vexcom::TerminalPort::instance().lastError(), ENOTTY);
    EXPECT_FALSE(vexcom::TerminalPort::instance().isOpen());
}

// A search that finds no terminal gives the caller the system's reason: a port that is there but
// cannot be opened before the ports that are not there, nothing when a port opened but stayed
// silent, and nothing once a port is open.
TEST(PortSearch, AFailedSearchTellsTheSystemsReason)
{
    PortDir dir;
    vexcom::TerminalPort::instance().setStoredIndex(2);
    char text[128] = "unchanged";
    EXPECT_EQ(VEX_OpenPort(), 1);
    // The return value is the system's error number and the buffer receives its text.
    EXPECT_EQ(VEX_LastPortError(text, sizeof text), ENOENT);
    EXPECT_STREQ(text, std::strerror(ENOENT));
    EXPECT_EQ(VEX_LastPortName(text, sizeof text), std::int32_t(dir.file("COM3").size()));
    // Every port is missing here, so no error outranks another and the name kept is that of the
    // first port tried.
    EXPECT_EQ(std::string(text), dir.file("COM3")) << "the first port tried";

    writeFile(dir.file("COM9"), {1, 2, 3}); // there, but no serial line
    EXPECT_EQ(VEX_OpenPort(), 1);
    // A null buffer of size 0 is accepted by a caller that wants only the number.
    EXPECT_EQ(VEX_LastPortError(nullptr, 0), ENOTTY);
    EXPECT_EQ(VEX_LastPortName(text, sizeof text), std::int32_t(dir.file("COM9").size()));
    // COM9 is reported although COM3 to COM8 failed before it: ENOTTY on a port that exists
    // outranks ENOENT on those that do not.
    EXPECT_EQ(std::string(text), dir.file("COM9")) << "the port that is there";
    char shortText[5] = "xxxx";
    EXPECT_EQ(VEX_LastPortError(shortText, sizeof shortText), ENOTTY);
    // A buffer of five bytes gets four characters and the terminating zero; the text is cut, and
    // the error number is still returned in full.
    EXPECT_EQ(std::string(shortText), std::string(std::strerror(ENOTTY)).substr(0, 4));

    ::unlink(dir.file("COM9").c_str());
    vexsim::Device silent;
    silent.with([](vexsim::Terminal &t) { t.behaviour.silent = true; });
    silent.linkAs(dir.path(), 4);
    // The link check on the silent port now lasts 5 x 20 = 100 ms.
    vexcom::TerminalPort::instance().setSecondMs(20);
    EXPECT_EQ(VEX_OpenPort(), 1);
    // The port object is shared by the whole process, so the real second has to be put back or
    // later waits would run short.
    vexcom::TerminalPort::instance().setSecondMs(1000);
    // One port that opened is enough to clear the reason, even though the other ports of the range
    // were missing.
    EXPECT_EQ(VEX_LastPortError(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(VEX_LastPortName(text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    vexsim::Device answering;
    answering.linkAs(dir.path(), 5);
    ASSERT_EQ(VEX_OpenPort(), 0);
    EXPECT_EQ(VEX_LastPortError(text, sizeof text), 0);
    VEX_ClosePort();
}

// Checked from both sides: dlsym proves that each listed name can be reached, and the comparison
// with nm proves that nothing beyond the list is exported. A new public function therefore has to
// be added to the list and to the count.
TEST(SharedLibrary, ExportsTheVexFunctionsAndHidesEverythingElse)
{
    void *lib = dlopen(HORALUX_BINARY_DIR "/bin/libvexcom.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const char *names[] = {
        "VEX_OpenPort", "VEX_ClosePort", "VEX_CheckConnection", "VEX_GetFwVersion", "VEX_GetBootVersion",
        "VEX_GetTime", "VEX_SetTime", "VEX_GetSysInfo", "VEX_SetSysInfo", "VEX_MakeRegTime", "VEX_ExtractRegTime",
        "VEX_GetUserCount", "VEX_GetMasterCount", "VEX_GetAllUserInfo", "VEX_GetAllMasterInfo", "VEX_GetUserInfo",
        "VEX_GetMasterInfo", "VEX_AddUser", "VEX_AddMaster", "VEX_DeleteUser", "VEX_DeleteMaster",
        "VEX_DeleteAllUser", "VEX_DeleteAllMaster", "VEX_InitDevice", "VEX_GetFingerPrintData", "VEX_GetImage",
        "VEX_GetTimeLog", "VEX_GetTimeLogWithProgress", "VEX_AddTimeLog", "VEX_DeleteAllTimeLog", "VEX_GetOption", "VEX_SetOption",
        "VEX_SetIntegration", "VEX_EraseFirmware", "VEX_UpgradeFirmware", "VEX_EraseProductInfo",
        "VEX_WriteDeviceInfo", "VEX_ReadDeviceInfo", "VEX_WriteManufactureDate", "VEX_ReadManufactureDate",
        "VEX_TestKeypad", "VEX_TestFlash", "VEX_InitFlash", "VEX_LastPortError", "VEX_LastPortName"};
    EXPECT_EQ(std::size(names), 45u);
    for (const char *name : names)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);

    // Nothing else leaves the library: no helper, no internal class, no extra function.
    std::FILE *pipe = popen("nm -D --defined-only " HORALUX_BINARY_DIR "/bin/libvexcom.so", "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string symbol(line);
        symbol.erase(symbol.find_last_not_of("\r\n") + 1);
        // The name is the last column of an nm line, so what follows the last space is kept:
        // "0000000000001a2b T VEX_OpenPort" gives "VEX_OpenPort".
        exported.insert(symbol.substr(symbol.find_last_of(' ') + 1));
    }
    // Checked before the sets are compared, so a failed nm run shows as that and not as missing
    // exports.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(exported, std::set<std::string>(std::begin(names), std::end(names)));
}

namespace {

// A line that never stops sending noise, on a clock that moves 1 ms per read: the wait must
// end by that clock, whatever the bytes.
struct EndlessNoise {
    // Never reset between exchanges, since a wait depends only on how far the clock moves; the
    // read counter is what a test sets back to 0.
    static inline std::uint64_t clock = 0;
    static inline std::uint32_t seed = 1;
    static inline int reads = 0;
    // The handle 7 is made up and belongs to no real descriptor, so it may only be passed to the
    // functions of this struct.
    static int open(const char *, int *) { return 7; }
    static void close(int) {}
    static void purge(int) {}
    static bool write(int, const std::uint8_t *, std::size_t, int) { return true; }
    static long read(int, std::uint8_t *buffer, std::size_t capacity, int)
    {
        // Time passes only in here, which makes the number of reads equal to the milliseconds
        // waited.
        ++clock;
        ++reads;
        const std::size_t n = capacity < 64 ? capacity : 64;
        for (std::size_t i = 0; i < n; ++i) {
            // A linear congruential step from a fixed seed, so each run sees the same bytes. The
            // byte is taken from bits 16 to 23 because the low bits of such a generator repeat
            // quickly.
            seed = seed * 1103515245u + 12345u;
            const auto byte = std::uint8_t(seed >> 16);
            buffer[i] = byte == 0x7E ? 0x00 : byte; // never a frame start: pure noise
        }
        return long(n);
    }
    static std::uint64_t now() { return clock; }
};

// Filled by position, so the order must match PortOps: open, close, purge, write, read, clock.
const vexcom::PortOps kEndlessNoise {EndlessNoise::open, EndlessNoise::close, EndlessNoise::purge,
                                     EndlessNoise::write, EndlessNoise::read, EndlessNoise::now};

} // namespace

TEST(PortOps, WaitEndsByThePortClockEvenWhileBytesKeepComing)
{
    vexcom::TerminalPort &port = vexcom::TerminalPort::instance();
    port.setOps(&kEndlessNoise);
    ASSERT_TRUE(port.OpenComPort(2));
    EndlessNoise::reads = 0;
    vexcom::TerminalPacket packet;
    packet.command = 4;
    EXPECT_FALSE(port.exchange(packet, 5));
    // 5 seconds are 5000 ms at 1 ms per read. The exact number shows that noise neither extends
    // the wait nor ends it early.
    EXPECT_EQ(EndlessNoise::reads, 5000);
    EndlessNoise::reads = 0;
    EXPECT_FALSE(port.exchange(packet, 0));
    // A time-out of 0 seconds stands for 200 ms, hence 200 reads.
    EXPECT_EQ(EndlessNoise::reads, 200);
    // Must come before the real calls are restored, otherwise the made-up handle 7 would be closed
    // as a real descriptor.
    port.CloseComPort();
    port.setOps(nullptr);
}
