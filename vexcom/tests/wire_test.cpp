// Frames, sums, the reply state machine, packed dates and record byte order.
#include "vexcom/link.h"
#include "vexcom/records.h"
#include "vexcom/vexcom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vexcom;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds the wire bytes of one frame through sealFrame. Without a payload the result is the bare
// 25-byte header; with one, the payload and its own four-byte sum follow.
Bytes frameOf(std::uint32_t command, std::int32_t p1, std::int32_t p2, Bytes payload = {})
{
    TerminalPacket p;
    p.command = command;
    p.p1 = p1;
    p.p2 = p2;
    p.payload = std::move(payload);
    return sealFrame(p);
}

// Feeds bytes until the parser decides; returns the status and how many bytes it took.
std::pair<ReplyParser::Status, std::size_t> parse(ReplyParser &parser, const Bytes &bytes)
{
    // Stops at the first Done or Failed, so bytes behind the deciding one are never fed. The i + 1
    // counts the deciding byte itself, which lets a test pin the exact position of the verdict.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto status = parser.feed(bytes[i]);
        if (status != ReplyParser::Status::More)
            return {status, i + 1};
    }
    return {ReplyParser::Status::More, bytes.size()};
}

} // namespace

TEST(Frame, LinkCheckRequestIsTheExactTwentyFiveBytes)
{
    // Start byte, then five big-endian 32-bit fields (command, p1, p2, payload length and one that
    // stays 0 here), then the header sum. The sum is 1, from the command alone, so the start byte
    // 0x7E isn't part of it.
    const Bytes expected {0x7E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(frameOf(1, 0, 0), expected);
}

TEST(Frame, PayloadFrameCarriesLengthBytesAndWrappedByteSum)
{
    const Bytes frame = frameOf(0x01020304, -1, 0x00000100, {0x01, 0x02, 0xFF});
    // 29 is the 25-byte header plus the four-byte payload sum; the 3 is the payload itself.
    ASSERT_EQ(frame.size(), 29u + 3u);
    const Bytes header(frame.begin(), frame.begin() + 25);
    const Bytes expectedHeader {0x7E, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0,
                                // 1+2+3+4 + 4*255 + 1 + 3 = 1034
                                0x00, 0x00, 0x04, 0x0A};
    EXPECT_EQ(header, expectedHeader);
    // The payload has a sum of its own behind it, also big-endian: 0x01 + 0x02 + 0xFF = 258 =
    // 0x0102.
    EXPECT_EQ(Bytes(frame.begin() + 25, frame.end()), (Bytes {0x01, 0x02, 0xFF, 0x00, 0x00, 0x01, 0x02}));
    // Adds the four bytes of the word rather than the word itself: 4 * 255 = 1020.
    EXPECT_EQ(ByteSum32(0xFFFFFFFF), 1020u);
}

// Once a frame has begun, the parser must go by position and announced length. Taking a later 0x7E
// as a new start would lose this frame, which carries that value in p1 as well as in the payload.
TEST(Frame, ZeroBytesInsideFrameHaveNoMeaningAndStartByteInPayloadIsPlainData)
{
    ReplyParser parser;
    const Bytes frame = frameOf(9, 0x7E7E7E7E, 0, {0x7E, 0x00, 0x7E});
    auto [status, used] = parse(parser, frame);
    EXPECT_EQ(status, ReplyParser::Status::Done);
    EXPECT_EQ(used, frame.size());
    EXPECT_EQ(parser.packet().p1, 0x7E7E7E7E);
    EXPECT_EQ(parser.packet().payload, (Bytes {0x7E, 0x00, 0x7E}));
}

TEST(ReplyParser, SkipsNoiseAndReadsFieldsInHostOrder)
{
    // None of the noise bytes is 0x7E, so the parser has to stay in its search for a start; 0x7D
    // is the nearest miss.
    Bytes stream {0x00, 0xFF, 0x13, 0x7D};
    const Bytes frame = frameOf(161, 0x11223344, -2, {9, 8, 7});
    stream.insert(stream.end(), frame.begin(), frame.end());
    ReplyParser parser;
    EXPECT_EQ(parse(parser, stream).first, ReplyParser::Status::Done);
    EXPECT_EQ(parser.packet().command, 161u);
    EXPECT_EQ(parser.packet().p1, 0x11223344);
    // A negative value shows that the sign survives the trip through four big-endian bytes.
    EXPECT_EQ(parser.packet().p2, -2);
    EXPECT_EQ(parser.packet().payload, (Bytes {9, 8, 7}));
}

TEST(ReplyParser, WrongHeaderSumFailsOnItsLastByteEvenWithAGoodFrameBehind)
{
    Bytes stream = frameOf(161, 0, 0);
    // Byte 24 is the lowest byte of the header sum, so 0xA1 (161) becomes 0xA0 while the fields
    // stay intact.
    stream[24] ^= 1;
    const Bytes good = frameOf(161, 0, 0);
    stream.insert(stream.end(), good.begin(), good.end());
    ReplyParser parser;
    const auto [status, used] = parse(parser, stream);
    EXPECT_EQ(status, ReplyParser::Status::Failed);
    // The verdict falls on the last header byte. The parser doesn't resynchronise by itself onto
    // the good frame that starts at byte 25.
    EXPECT_EQ(used, 25u);
}

TEST(ReplyParser, WrongPayloadSumFailsAndDropsThePayload)
{
    Bytes frame = frameOf(50, 0, 0, Bytes(32, 0x55));
    // The sum of 32 * 0x55 is 2720 = 0x0AA0; flipping the top bit of its last byte makes it
    // 0x0A20. The header stays valid, so only the payload check can fail.
    frame.back() ^= 0x80;
    ReplyParser parser;
    EXPECT_EQ(parse(parser, frame).first, ReplyParser::Status::Failed);
    EXPECT_TRUE(parser.packet().payload.empty());
}

TEST(ReplyParser, AnnouncedLengthAboveTheBoundFailsRightAfterTheHeader)
{
    // The first length is the smallest one refused. The second sits near the top of the 32-bit
    // range, where adding the 29 framing bytes in 32 bits would wrap to 13 and look small.
    for (const std::uint32_t length : {kMaxReplyPayload + 1, 0xFFFFFFF0u}) {
        Bytes header = frameOf(9, 1, 0);
        header[13] = std::uint8_t(length >> 24);
        header[14] = std::uint8_t(length >> 16);
        header[15] = std::uint8_t(length >> 8);
        header[16] = std::uint8_t(length);
        // The sum is recomputed for the patched length. Otherwise the parser would fail on the
        // header sum and the length bound would go untested.
        const std::uint32_t sum = headerSum(9, 1, 0, length, 0);
        for (int i = 0; i < 4; ++i)
            header[21 + std::size_t(i)] = std::uint8_t(sum >> (24 - 8 * i));
        ReplyParser parser;
        const auto [status, used] = parse(parser, header);
        EXPECT_EQ(status, ReplyParser::Status::Failed) << length;
        EXPECT_EQ(used, 25u);
        // Zero capacity shows that the length is refused before any memory is reserved for it, so
        // a corrupt header can't trigger a huge allocation.
        EXPECT_EQ(parser.packet().payload.capacity(), 0u);
    }
    // The bound itself is still a reply worth waiting for.
    Bytes header = frameOf(9, 1, 0, Bytes(1));
    // Cuts off the payload byte and its sum, leaving only the header to be patched to the largest
    // accepted length.
    header.resize(25);
    const std::uint32_t sum = headerSum(9, 1, 0, kMaxReplyPayload, 0);
    for (int i = 0; i < 4; ++i) {
        header[13 + std::size_t(i)] = std::uint8_t(kMaxReplyPayload >> (24 - 8 * i));
        header[21 + std::size_t(i)] = std::uint8_t(sum >> (24 - 8 * i));
    }
    ReplyParser parser;
    // More after all 25 bytes means the header was accepted and the parser now waits for the
    // payload.
    EXPECT_EQ(parse(parser, header).first, ReplyParser::Status::More);
}

struct PackCase {
    DateParts date;
    TimeParts time;
    std::int32_t result;
};

class MakeRegTime : public ::testing::TestWithParam<PackCase> {};

TEST_P(MakeRegTime, ChecksEveryPartBeforePacking)
{
    const PackCase c = GetParam();
    // Neither a refused nor an accepted input yields -1 here, so the 0 expected below must have
    // been written by the call.
    std::int32_t packed = -1;
    EXPECT_EQ(VEX_MakeRegTime(&c.date, &c.time, &packed), c.result);
    if (c.result != 0) {
        EXPECT_EQ(packed, 0);
        return;
    }
    // An accepted input is unpacked again and compared as whole structs, so a part packed into the
    // wrong bits shows up without spelling out the packed word.
    DateParts date;
    TimeParts time;
    ASSERT_EQ(VEX_ExtractRegTime(packed, &date, &time), 0);
    EXPECT_EQ(std::memcmp(&date, &c.date, sizeof date), 0);
    EXPECT_EQ(std::memcmp(&time, &c.time, sizeof time), 0);
}

// Accepted cases sit on the limits and refused ones just outside, with one bad part each. Year
// 2032 is stored as 32 << 26, which sets the top bit, so that word is negative as a signed integer
// and must still unpack.
INSTANTIATE_TEST_SUITE_P(Ranges, MakeRegTime,
                         ::testing::Values(PackCase {{2032, 12, 31}, {23, 59, 59}, 0},
                                           PackCase {{2000, 1, 1}, {0, 0, 0}, 0},
                                           PackCase {{2006, 2, 31}, {12, 0, 0}, 0}, // day not checked against month
                                           PackCase {{2033, 1, 1}, {0, 0, 0}, 1},
                                           PackCase {{1999, 12, 31}, {0, 0, 0}, 1},
                                           PackCase {{2006, 0, 1}, {0, 0, 0}, 1},
                                           PackCase {{2006, 13, 1}, {0, 0, 0}, 1},
                                           PackCase {{2006, 1, 0}, {0, 0, 0}, 1},
                                           PackCase {{2006, 1, 32}, {0, 0, 0}, 1},
                                           PackCase {{2006, 1, 1}, {24, 0, 0}, 1},
                                           PackCase {{2006, 1, 1}, {0, 60, 0}, 1},
                                           PackCase {{2006, 1, 1}, {0, 0, 60}, 1},
                                           PackCase {{2006, 1, 1}, {-1, 0, 0}, 1}),
                         [](const ::testing::TestParamInfo<PackCase> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hour is shifted by 100: -1 becomes 99 instead of bringing in a
                             // minus sign. All six parts go in to keep the names unique.
                             const PackCase &c = info.param;
                             return std::to_string(c.date.year) + "_" + std::to_string(c.date.month) + "_"
                                 + std::to_string(c.date.day) + "_" + std::to_string(c.time.hour + 100) + "_"
                                 + std::to_string(c.time.minute) + "_" + std::to_string(c.time.second);
                         });

TEST(PackedDateTime, KnownWordAndOutOfRangeUnpack)
{
    const DateParts date {2006, 3, 15};
    const TimeParts time {8, 30, 45};
    std::int32_t packed = 0;
    ASSERT_EQ(VEX_MakeRegTime(&date, &time, &packed), 0);
    // The fields from the top are year - 2000, month, day, hour, minute and second, shifted by 26,
    // 22, 17, 12, 6 and 0. Here 6, 3 and 15 give 0x18DE0000, and 8, 30 and 45 give 0x87AD.
    EXPECT_EQ(std::uint32_t(packed), 0x18DE87ADu);

    // Year field 40 (2040) and month 15: refused, with every part cleared.
    for (const std::uint32_t word : {40u << 26 | 1u << 22 | 1u << 17, 6u << 26 | 15u << 22 | 1u << 17,
                                     6u << 26 | 1u << 22 | 0u << 17}) {
        // The nines make untouched parts visible: left alone they would add up to 54, not 0. The
        // third word in the list is refused for day 0.
        DateParts d {9, 9, 9};
        TimeParts t {9, 9, 9};
        EXPECT_EQ(VEX_ExtractRegTime(std::int32_t(word), &d, &t), 1);
        EXPECT_EQ(d.year + d.month + d.day + t.hour + t.minute + t.second, 0);
    }
    EXPECT_EQ(VEX_MakeRegTime(&date, &time, nullptr), 1);
    EXPECT_EQ(VEX_MakeRegTime(nullptr, &time, &packed), 1);
}

TEST(Records, TimeLogRecordOnTheWireAndInTheFile)
{
    const TimeLogRecord record {1, 2, 0, 0x18DE87ADu};
    Bytes wire(kTimeLogSize);
    toWire(record, wire.data());
    EXPECT_EQ(wire, (Bytes {0, 0, 0, 1, 0, 2, 0, 0, 0x18, 0xDE, 0x87, 0xAD}));
    Bytes file(kTimeLogSize);
    std::memcpy(file.data(), &record, sizeof record);
    // The file form is the struct's memory as it stands, so these expected bytes hold on a
    // little-endian host. The wire form above is big-endian on any host.
    EXPECT_EQ(file, (Bytes {1, 0, 0, 0, 2, 0, 0, 0, 0xAD, 0x87, 0xDE, 0x18}));
}

TEST(Records, UserRecordKeepsPasswordBytesAndEveryRecordRoundTrips)
{
    TerminalUserRecord user {};
    user.userId = -5;
    user.registered = 0x18DE87ADu;
    user.value = 0x1234;
    user.level = 2;
    user.fingerprintFlag = 1;
    user.passwordFlag = 1;
    // memcpy with a fixed 8 takes the zero bytes too; a string copy would stop after "12".
    std::memcpy(user.password, "12\0\0\0\0\0\0", 8);
    Bytes wire(kUserSize);
    toWire(user, wire.data());
    // Two 32-bit words, then four 16-bit ones, each big-endian; -5 is 0xFFFFFFFB. The password
    // follows from byte 16 in its original order.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 16),
              (Bytes {0xFF, 0xFF, 0xFF, 0xFB, 0x18, 0xDE, 0x87, 0xAD, 0x12, 0x34, 0, 2, 0, 1, 0, 1}));
    EXPECT_EQ(Bytes(wire.begin() + 16, wire.end()), (Bytes {'1', '2', 0, 0, 0, 0, 0, 0}));
    TerminalUserRecord back {};
    fromWire(wire.data(), back);
    EXPECT_EQ(std::memcmp(&back, &user, sizeof user), 0);

    FingerprintBlock block {};
    block.first = 0x01020304;
    block.second = -1;
    // The values wrap after 255, but neighbours always differ, so swapped or shifted data bytes
    // would show in the comparison.
    for (int i = 0; i < 800; ++i)
        block.data[i] = std::uint8_t(i);
    Bytes blockWire(kFingerprintSize);
    toWire(block, blockWire.data());
    EXPECT_EQ(Bytes(blockWire.begin(), blockWire.begin() + 10), (Bytes {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1}));
    FingerprintBlock blockBack {};
    fromWire(blockWire.data(), blockBack);
    EXPECT_EQ(std::memcmp(&blockBack, &block, sizeof block), 0);

    SysInfoRecord info {};
    // Sets the first and last element of both arrays, so a conversion loop that stops one short or
    // runs in the wrong order is noticed.
    info.shorts[0] = 0x0102;
    info.shorts[7] = -2;
    info.words[0] = 0x0A0B0C0D;
    info.words[3] = -3;
    Bytes infoWire(kSysInfoSize);
    toWire(info, infoWire.data());
    EXPECT_EQ(Bytes(infoWire.begin(), infoWire.begin() + 2), (Bytes {1, 2}));
    // The eight shorts take bytes 0 to 15, so shorts[7] lies at 14 and words[0] starts at 16.
    EXPECT_EQ(Bytes(infoWire.begin() + 14, infoWire.begin() + 20), (Bytes {0xFF, 0xFE, 0x0A, 0x0B, 0x0C, 0x0D}));
    SysInfoRecord infoBack {};
    fromWire(infoWire.data(), infoBack);
    EXPECT_EQ(std::memcmp(&infoBack, &info, sizeof info), 0);
}

// C linkage keeps the name unmangled, so that the linker can match it with a definition compiled
// as C.
extern "C" int vexcom_header_packs_in_c(void);

TEST(Header, CompilesAndWorksFromC) { EXPECT_EQ(vexcom_header_packs_in_c(), 1); }
