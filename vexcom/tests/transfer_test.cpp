// Time-log download, image download and firmware upgrade against the simulated terminal.
#include "sim_fixture.h"

#include "vexcom/transfer.h"

#include <cstring>

using namespace vextest;
using vexcom::LogChunk;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Record i lies i minutes after midnight of the given day in March 2006 and moves to the next day
// after 1440 records. Record 1500 with day 15 gets number 2500 and the time 01:00:00 on the 16th.
// The fields differ from record to record, so lost or swapped records show in a byte comparison.
std::vector<TimeLogRecord> minuteLog(int count, int day = 15)
{
    std::vector<TimeLogRecord> records;
    for (int i = 0; i < count; ++i) {
        const int minute = i % 1440;
        records.push_back({1000 + i, std::int16_t(i % 5), std::int16_t(-i), pack(2006, 3, day + i / 1440, minute / 60,
                                                                                   minute % 60, i % 60)});
    }
    return records;
}

// Command 12 names its first and last slot, both included, so the count is last - first + 1: a
// request for 100 to 199 becomes {100, 100}. Other commands, such as the link check, are left out,
// and the order sent is kept.
std::vector<LogChunk> chunkRequests(vexsim::Device &device)
{
    std::vector<LogChunk> out;
    for (const vexsim::Frame &f : device.requests())
        if (f.command == 12)
            out.push_back({f.p1, f.p2 - f.p1 + 1});
    return out;
}

// i * 31 alone repeats every 256 bytes, so i >> 9 is mixed in to tell neighbouring blocks apart:
// byte 0 is 0 while byte 32768 is 64. A block sent twice in a row or swapped with its neighbour
// then shows up.
Bytes firmwareFile(std::size_t size)
{
    Bytes file(size);
    for (std::size_t i = 0; i < size; ++i)
        file[i] = std::uint8_t((i * 31) ^ (i >> 9));
    return file;
}

} // namespace

// Both ends are included. A last slot below the first means a range that runs over the end of the
// ring and goes on at slot 0.
struct PlanCase {
    std::int32_t first;
    std::int32_t last;
    std::vector<LogChunk> plan;
};

class LogChunkPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LogChunkPlan, ChunksNeverCrossTheEndOfTheRing)
{
    EXPECT_EQ(vexcom::logChunkPlan(GetParam().first, GetParam().last), GetParam().plan);
}

// The ring's last slot is 109219. For 109150 to 30, the 70 slots up to the end form one chunk and
// slots 0 to 30 another of 31. From 109020 there are 200 slots before the end, so two full chunks
// come first. No chunk is longer than 100.
INSTANTIATE_TEST_SUITE_P(Ranges, LogChunkPlan,
                         ::testing::Values(PlanCase {5, 5, {{5, 1}}},
                                           PlanCase {0, 199, {{0, 100}, {100, 100}}},
                                           PlanCase {0, 200, {{0, 100}, {100, 100}, {200, 1}}},
                                           PlanCase {109150, 30, {{109150, 70}, {0, 31}}},
                                           PlanCase {109020, 30, {{109020, 100}, {109120, 100}, {0, 31}}},
                                           PlanCase {109120, 109219, {{109120, 100}}},
                                           PlanCase {109219, 0, {{109219, 1}, {0, 1}}}),
                         [](const ::testing::TestParamInfo<PlanCase> &info) {
                             // The test framework accepts only letters, digits and underscores in
                             // these names and wants each to be different, so both ends go in
                             // without a separator sign.
                             return "from" + std::to_string(info.param.first) + "to" + std::to_string(info.param.last);
                         });

class TimeLog : public TerminalTest {};

TEST_F(TimeLog, DownloadsTheRangeInChunksIntoAHostOrderFile)
{
    const auto records = minuteLog(250);
    terminal([&](vexsim::Terminal &t) { t.loadLog(0, records); });
    const DateParts from {2006, 1, 1};
    const DateParts to {2006, 3, 31};
    const std::string path = dir->file("Log_20060315000000.txt");
    std::int32_t count = -1;
    ASSERT_EQ(VEX_GetTimeLog(&from, &to, path.c_str(), &count), 0);
    EXPECT_EQ(count, 250);
    // 250 records make two full chunks and one of 50; the last request stops at the end of the
    // range instead of asking for 100 again.
    EXPECT_EQ(chunkRequests(*device), (std::vector<LogChunk> {{0, 100}, {100, 100}, {200, 50}}));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 250u * 12u);
    // Compared with the records as they lie in memory: the file is the plain array of 12-byte
    // records, without a header and in the host's byte order.
    EXPECT_EQ(std::memcmp(file.data(), records.data(), file.size()), 0);

    // The range request: from-day at 00:00:00 and to-day at 23:59:59, exactly.
    const DateParts january {2006, 1, 1};
    const DateParts januaryEnd {2006, 1, 31};
    device->clearRequests();
    ASSERT_EQ(VEX_GetTimeLog(&january, &januaryEnd, path.c_str(), &count), 0);
    // Request 0 is the link check that comes before the call's own commands, so the range request
    // is number 1.
    const vexsim::Frame range = device->requests().at(1);
    EXPECT_EQ(range.command, 23u);
    // Year 6 << 26, month 1 << 22 and day 1 << 17 give 0x18420000; the time of day adds nothing at
    // midnight.
    EXPECT_EQ(std::uint32_t(range.p1), 0x18420000u);
    // Day 31 with 23:59:59 fills the low bits: 31 << 17, 23 << 12, 59 << 6 and 59, added to year
    // and month, give 0x187F7EFB. A record in the last second of the month is still inside.
    EXPECT_EQ(std::uint32_t(range.p2), 0x187F7EFBu);
}

TEST_F(TimeLog, PicksTheDaysAskedAndFollowsTheRingAroundItsEnd)
{
    // Two days of records starting 60 slots before the end of the ring.
    const auto records = minuteLog(1440 + 100);
    // The first 60 records fill the slots up to the end and record 60 lands in slot 0, so record n
    // sits in slot n - 60 from there on.
    terminal([&](vexsim::Terminal &t) { t.loadLog(vexcom::kLogRingSlots - 60, records); });
    const DateParts day {2006, 3, 16};
    const std::string path = dir->file("log.txt");
    std::int32_t count = 0;
    ASSERT_EQ(VEX_GetTimeLog(&day, &day, path.c_str(), &count), 0);
    EXPECT_EQ(count, 100);
    // The second day starts at record 1440, slot 1380 after wrapping.
    EXPECT_EQ(chunkRequests(*device), (std::vector<LogChunk> {{1380, 100}}));
    EXPECT_EQ(std::memcmp(readFile(path).data(), &records[1440], 100 * 12), 0);

    // The first of the two days; together with the 16th it covers all 1540 records.
    const DateParts both {2006, 3, 15};
    device->clearRequests();
    ASSERT_EQ(VEX_GetTimeLog(&both, &day, path.c_str(), &count), 0);
    EXPECT_EQ(count, 1540);
    const auto chunks = chunkRequests(*device);
    // Stops the test before the two elements below are read from a shorter list.
    ASSERT_GE(chunks.size(), 2u);
    // The first chunk is cut to the 60 slots left before the end, and the next starts at slot 0
    // with the full 100. A chunk is not filled up across the end.
    EXPECT_EQ(chunks[0], (LogChunk {vexcom::kLogRingSlots - 60, 60}));
    EXPECT_EQ(chunks[1], (LogChunk {0, 100}));
    const Bytes file = readFile(path);
    ASSERT_EQ(file.size(), 1540u * 12u);
    // The file follows the order of the range, not of the slots, so the records before the wrap
    // come first.
    EXPECT_EQ(std::memcmp(file.data(), records.data(), file.size()), 0);
}

TEST_F(TimeLog, EmptyRangeCountsZeroAndLeavesTheFileAlone)
{
    const std::string path = dir->file("log.txt");
    const DateParts from {2006, 1, 1};
    const DateParts to {2006, 1, 2};
    std::int32_t count = -1;
    ASSERT_EQ(VEX_GetTimeLog(&from, &to, path.c_str(), &count), 0);
    EXPECT_EQ(count, 0);
    // No file is created for an empty range, and the call still succeeds with a count of 0.
    EXPECT_FALSE(fileExists(path));

    writeFile(path, {1, 2, 3});
    // A last slot of -1 also means an empty range, whatever the first slot is. It must not be
    // taken for a range that wraps, although the last slot is below the first.
    terminal([](vexsim::Terminal &t) { t.behaviour.rangeAnswer = std::pair {5, -1}; });
    count = -1;
    ASSERT_EQ(VEX_GetTimeLog(&from, &to, path.c_str(), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(readFile(path), (Bytes {1, 2, 3}));
}

TEST_F(TimeLog, ShortChunksCountWhatCameAndBadChunksWriteNothing)
{
    terminal([](vexsim::Terminal &t) {
        t.loadLog(0, minuteLog(150));
        // Each chunk comes back three records short: 97 of 100 and 47 of 50 make the 144 expected
        // below, and the file holds just those.
        t.behaviour.shortChunkBy = 3;
    });
    const DateParts from {2006, 3, 15};
    const std::string path = dir->file("log.txt");
    std::int32_t count = 0;
    ASSERT_EQ(VEX_GetTimeLog(&from, &from, path.c_str(), &count), 0);
    EXPECT_EQ(count, 144);
    EXPECT_EQ(readFile(path).size(), 144u * 12u);

    // A marker byte: it has to survive each failing case, which shows that the old file is not
    // truncated before a download has succeeded.
    writeFile(path, {9});
    struct Case {
        const char *name;
        void (*set)(vexsim::Behaviour &);
        std::int32_t result;
        bool silent;
    };
    // A missing reply gives 2, while an answer that arrives but cannot be right gives 1. In both
    // cases the caller's count stays as it was.
    const Case cases[] = {
        {"no reply", [](vexsim::Behaviour &b) { b.silentOn = 12; }, 2, true},
        {"more records than asked", [](vexsim::Behaviour &b) { b.inflateCountBy = 1; }, 1, false},
        {"slot beyond the ring", [](vexsim::Behaviour &b) { b.rangeAnswer = std::pair {0, 200000}; }, 1, false},
    };
    for (const Case &c : cases) {
        // Assigns a fresh Behaviour first and hands that same object to the setter, so no case
        // inherits the fault of the one before, nor the short chunks set above.
        terminal([&](vexsim::Terminal &t) { c.set(t.behaviour = {}); });
        count = -1;
        std::int32_t result = -1;
        long long ms = 0;
        if (c.silent) {
            // Lives only for this branch, so the real second is back before the next case. The
            // chunk's time-out is 10 seconds, hence 10 x 40 = 400 ms.
            ShortSeconds seconds(40);   // the chunk's ten seconds last 400 ms here
            ms = elapsedMs([&] { result = VEX_GetTimeLog(&from, &from, path.c_str(), &count); });
            EXPECT_GE(ms, 395) << "the chunk's whole time-out is waited";
        } else {
            result = VEX_GetTimeLog(&from, &from, path.c_str(), &count);
        }
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(count, -1) << c.name;
        EXPECT_EQ(readFile(path), Bytes {9}) << c.name;
    }
    terminal([](vexsim::Terminal &t) { t.behaviour = {}; });
    // The download itself works here; the file cannot be opened because its folder is missing.
    // That gives 1, and the count keeps its -1 even though the records had arrived.
    EXPECT_EQ(VEX_GetTimeLog(&from, &from, dir->file("no/such/folder").c_str(), &count), 1);
    EXPECT_EQ(count, -1);
}

// The transfer tells how far it has come after every chunk, from the count the range announced;
// chunks shorter than asked end below it.
TEST_F(TimeLog, ProgressIsToldAfterEveryChunk)
{
    using Calls = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Captures nothing, so it converts to the plain function pointer the C interface takes; the
    // list to fill travels through the void pointer.
    const auto told = [](std::int32_t done, std::int32_t total, void *calls) {
        static_cast<Calls *>(calls)->emplace_back(done, total);
    };
    terminal([&](vexsim::Terminal &t) { t.loadLog(0, minuteLog(250)); });
    const DateParts from {2006, 3, 15};
    const std::string path = dir->file("log.txt");
    std::int32_t count = 0;
    Calls calls;
    ASSERT_EQ(VEX_GetTimeLogWithProgress(&from, &from, path.c_str(), &count, told, &calls), 0);
    // The first call, with 0 done, comes before any chunk has arrived, so three chunks make four
    // calls.
    EXPECT_EQ(calls, (Calls {{0, 250}, {100, 250}, {200, 250}, {250, 250}}));

    terminal([](vexsim::Terminal &t) { t.behaviour.shortChunkBy = 3; });
    calls.clear();
    ASSERT_EQ(VEX_GetTimeLogWithProgress(&from, &from, path.c_str(), &count, told, &calls), 0);
    // The total stays at the announced 250 while the chunks bring 97, 97 and 47. The last call
    // therefore stops at 241, and a caller must not wait for done to reach total.
    EXPECT_EQ(calls, (Calls {{0, 250}, {97, 250}, {194, 250}, {241, 250}}));
    EXPECT_EQ(count, 241);

    // Without a callback it is the plain download.
    ASSERT_EQ(VEX_GetTimeLogWithProgress(&from, &from, path.c_str(), &count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 241);
}

TEST_F(TimeLog, AddTimeLogSendsTheRecordAndKeepsTheCallersCopy)
{
    const TimeLogRecord record {1, 2, 0, 0x18DE87ADu};
    // The record goes out in the other byte order, so a swap made in the caller's own record would
    // show against this copy.
    const TimeLogRecord copy = record;
    ASSERT_EQ(VEX_AddTimeLog(&record), 0);
    EXPECT_EQ(std::memcmp(&record, &copy, sizeof record), 0);
    const vexsim::Frame sent = device->requests().back();
    EXPECT_EQ(device->commands(), (std::vector<std::uint32_t> {1, 60}));
    // Each field is sent with its high byte first: the 32-bit 1 becomes 0, 0, 0, 1 and the 16-bit
    // 2 becomes 0, 2.
    EXPECT_EQ(sent.payload, (Bytes {0, 0, 0, 1, 0, 2, 0, 0, 0x18, 0xDE, 0x87, 0xAD}));
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.logRecords().size(); }), 1u);

    terminal([](vexsim::Terminal &t) { t.behaviour.linkReply = 0; });
    // A wrong link reply gives 3 when adding a record, but the delete after it still succeeds with
    // the same reply in force.
    EXPECT_EQ(VEX_AddTimeLog(&record), 3);
    EXPECT_EQ(VEX_DeleteAllTimeLog(), 0);
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.ringCount; }), 0);
}

class Image : public TerminalTest {};

TEST_F(Image, ReadsSeventySevenBlocksToTheirOffsets)
{
    // Filled with a marker so that the byte just behind the image can show whether the last block
    // wrote too far; the buffer is larger than the image.
    Bytes buffer(VEX_IMAGE_BUFFER_SIZE, 0xEE);
    ASSERT_EQ(VEX_GetImage(buffer.data()), 0);
    const Bytes image = terminal([](vexsim::Terminal &t) { return t.image; });
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + VEX_IMAGE_SIZE), image);
    EXPECT_EQ(buffer[VEX_IMAGE_SIZE], 0xEE);
    const auto requests = device->requests();
    // One link check and then one request per block.
    ASSERT_EQ(requests.size(), 1u + 77u);
    EXPECT_EQ(requests[1].p1, 0);
    EXPECT_EQ(requests[1].p2, 1024);
    // Offsets rise by 1024, so the 77th block starts at 76 x 1024 = 77824.
    EXPECT_EQ(requests.back().p1, 77824);
}

TEST_F(Image, RefusedOrOversizedBlockStopsAndKeepsWhatCame)
{
    terminal([](vexsim::Terminal &t) { t.image.resize(3000); }); // the terminal runs out at the third block
    Bytes buffer(VEX_IMAGE_BUFFER_SIZE, 0);
    // Blocks 0 and 1 are full, block 2 is short (952 bytes), block 3 is refused.
    EXPECT_EQ(VEX_GetImage(buffer.data()), 1);
    const Bytes image = terminal([](vexsim::Terminal &t) { return t.image; });
    // A short block does not end the transfer: the 952 bytes of block 2 are stored and block 3 is
    // still asked for. Its refusal fails the call, but the 1024 + 1024 + 952 = 3000 bytes received
    // stay in the buffer.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3000), image);

    terminal([](vexsim::Terminal &t) {
        t.image.assign(VEX_IMAGE_SIZE, 1);
        // The image is complete again, so only the refused command can cause the failure.
        t.behaviour.refuseOn = 52;
    });
    EXPECT_EQ(VEX_GetImage(buffer.data()), 1);
}

class Firmware : public TerminalTest {};

TEST_F(Firmware, WritesTenBlocksWithTheirAddressesAndPhases)
{
    const std::string path = dir->file("fw.frm");
    const Bytes file = firmwareFile(VEX_FIRMWARE_FILE_SIZE);
    writeFile(path, file);
    // Starts at a value other than 0 to show that the call sets it.
    std::int32_t detail = 7;
    ASSERT_EQ(VEX_UpgradeFirmware(path.c_str(), &detail), 0);
    EXPECT_EQ(detail, 0);
    // Two link checks, the device information (62), the erase (38) and ten blocks (36). The order
    // matters: nothing is erased until the information has been read.
    EXPECT_EQ(device->commands(), (std::vector<std::uint32_t> {1, 1, 62, 38, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36}));
    const auto blocks = terminal([](vexsim::Terminal &t) { return t.firmware; });
    ASSERT_EQ(blocks.size(), 10u);
    std::vector<std::int32_t> phases;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // Blocks are 32768 bytes apart from 0x3A0000, so the tenth goes to 3801088 + 9 x 32768 =
        // 4096000.
        EXPECT_EQ(blocks[k].address, 0x3A0000 + std::int32_t(k) * 32768);
        phases.push_back(blocks[k].phase);
    }
    EXPECT_EQ(blocks.front().address, 3801088);
    EXPECT_EQ(blocks.back().address, 4096000);
    // The phase marks a block's place in the sequence: 0 for the first, 2 for the last and 1 for
    // those between.
    EXPECT_EQ(phases, (std::vector<std::int32_t> {0, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
    // The first 22 bytes of the file are not flashed; the image starts right after them.
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.flashedImage(); }), Bytes(file.begin() + 22, file.end()));
}

TEST_F(Firmware, WrongLengthOrMissingFileIsRefusedBeforeAnythingIsErased)
{
    // One byte too few, one too many and an empty file: only the exact length is accepted.
    for (const std::size_t size : {std::size_t(VEX_FIRMWARE_FILE_SIZE - 1), std::size_t(VEX_FIRMWARE_FILE_SIZE + 1),
                                   std::size_t(0)}) {
        const std::string path = dir->file("fw.frm");
        writeFile(path, firmwareFile(size));
        device->clearRequests();
        std::int32_t detail = 5;
        EXPECT_EQ(VEX_UpgradeFirmware(path.c_str(), &detail), 1) << size;
        EXPECT_EQ(detail, 0);
        // The commands end at 62 with no erase (38), so a bad file leaves the firmware in the
        // terminal untouched.
        EXPECT_EQ(device->commands(), (std::vector<std::uint32_t> {1, 1, 62})) << size;
    }
    std::int32_t detail = 5;
    EXPECT_EQ(VEX_UpgradeFirmware(dir->file("none.frm").c_str(), &detail), 1);
    // Covers the wrong lengths above as well as the missing file, since the device is the same
    // throughout.
    EXPECT_FALSE(terminal([](vexsim::Terminal &t) { return t.firmwareErased; }));
}

TEST_F(Firmware, RefusedBlockStopsTheUpgrade)
{
    const std::string path = dir->file("fw.frm");
    writeFile(path, firmwareFile(VEX_FIRMWARE_FILE_SIZE));
    terminal([](vexsim::Terminal &t) { t.behaviour.refuseFirmwareBlock = 3; });
    std::int32_t detail = 5;
    EXPECT_EQ(VEX_UpgradeFirmware(path.c_str(), &detail), 1);
    EXPECT_EQ(detail, 0);
    // Blocks count from 0, so refusing block 3 leaves blocks 0, 1 and 2 stored.
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.firmware.size(); }), 3u);
    // Four commands come before the blocks, then three accepted blocks and the refused one: 8 in
    // all.
    EXPECT_EQ(device->commands().size(), 4u + 4u) << "no block after the refused one";

    terminal([](vexsim::Terminal &t) {
        t.behaviour = {};
        t.behaviour.refuseOn = 62;
    });
    // Gives 2, not the 1 of a refused block, although the terminal did answer.
    EXPECT_EQ(VEX_UpgradeFirmware(path.c_str(), &detail), 2) << "device information is required";
}

TEST_F(Firmware, UnansweredEraseIsIgnoredButAnUnansweredBlockIsNoLink)
{
    // Both halves wait out a missing reply, which would take real seconds without this.
    vextest::ShortSeconds seconds(40);
    const std::string path = dir->file("fw.frm");
    writeFile(path, firmwareFile(VEX_FIRMWARE_FILE_SIZE));
    terminal([](vexsim::Terminal &t) { t.behaviour.silentOn = 38; });
    // The blocks are sent even though the erase was never answered. The null second argument shows
    // that the detail is optional.
    EXPECT_EQ(VEX_UpgradeFirmware(path.c_str(), nullptr), 0);

    terminal([](vexsim::Terminal &t) {
        t.behaviour = {};
        t.behaviour.silentFirmwareBlock = 9;
    });
    // Silence on a block gives 2, where a refused block gives 1, so a caller can tell a lost link
    // from a refusal.
    EXPECT_EQ(VEX_UpgradeFirmware(path.c_str(), nullptr), 2);
}
