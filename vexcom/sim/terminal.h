// A model-30 terminal in memory: the device side of every command, with ways to misbehave.
#pragma once

#include "vexcom/protocol/records.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace vexsim {

constexpr std::int32_t kRingSlots = 109220;
constexpr std::uint32_t kAnyCommand = 0xFFFFFFFFu;

struct Frame {
    std::uint32_t command = 0;
    std::int32_t p1 = 0;
    std::int32_t p2 = 0;
    std::int32_t p3 = 0;
    std::vector<std::uint8_t> payload;
};

// Ways to misbehave; a command filter of 0 means none, kAnyCommand every command.
struct Behaviour {
    bool silent = false;                    // never answers
    std::uint32_t silentOn = 0;             // gives no answer to this command
    int noiseBytes = 0;                     // bytes other than 0x7E before every reply
    std::uint32_t badHeaderSumOn = 0;       // reply with a wrong header sum
    std::uint32_t badPayloadSumOn = 0;      // reply with a wrong payload sum
    std::uint32_t absurdLengthOn = 0;       // reply announcing a payload of 0xFFFFFFF0 bytes
    std::uint32_t garbageOn = 0;            // random bytes instead of a reply
    std::uint32_t refuseOn = 0;             // refusal where the command reads one
    std::uint32_t linkReply = 161;          // command field of the link reply
    int shortChunkBy = 0;                   // log chunks carry this many records fewer than asked
    int inflateCountBy = 0;                 // list and chunk replies announce more records than they carry
    int refuseFirmwareBlock = -1;           // index of a firmware block answered with p2 = 0
    int silentFirmwareBlock = -1;           // index of a firmware block left unanswered
    std::optional<std::pair<std::int32_t, std::int32_t>> rangeAnswer; // fixed answer to the range request
};

struct Person {
    TerminalUserRecord record {};
    std::optional<FingerprintBlock> finger;
    std::int32_t flags = 0; // p1 of the add request
};

struct FirmwareWrite {
    std::int32_t address;
    std::int32_t phase;
    std::vector<std::uint8_t> data;
};

class Terminal {
public:
    Terminal();

    // The reply to a request, as bytes for the line; empty when the terminal stays silent.
    std::vector<std::uint8_t> respond(const Frame &request);

    // State, readable and settable by tests and the demo.
    Behaviour behaviour;
    std::uint32_t clock = 0;
    std::int32_t fwVersion = 102;
    std::int32_t bootVersion = 7;
    std::int32_t userCapacity = 3000;
    std::int32_t masterCapacity = 10;
    std::vector<Person> users;
    std::vector<Person> masters;
    OptionPair options {1, 0};
    std::int32_t integration = 0;
    SysInfoRecord sysInfo {}; // words[0] is the unit number (negative: none)
    DeviceInfoRecord deviceInfo {};
    std::int32_t manufactureP1 = 0;
    std::int32_t manufactureP2 = 0;
    bool productInfoErased = false;
    bool flashTestPasses = true;
    std::vector<std::uint8_t> image;
    bool firmwareErased = false;
    std::vector<FirmwareWrite> firmware; // blocks received since the last erase

    // The time-log ring: records in slot order from ringStart, ringCount of them.
    std::vector<TimeLogRecord> ring;
    std::int32_t ringStart = 0;
    std::int32_t ringCount = 0;
    void loadLog(std::int32_t startSlot, const std::vector<TimeLogRecord> &records);
    void appendLog(const TimeLogRecord &record);
    std::vector<TimeLogRecord> logRecords() const;

    // The image the firmware blocks make, in flash order (empty until all ten came).
    std::vector<std::uint8_t> flashedImage() const;

private:
    Frame handle(const Frame &request, bool &answer);
    Frame listReply(const Frame &request, const std::vector<Person> &people);
    Frame addPerson(const Frame &request, std::vector<Person> &people, std::int32_t capacity);
    std::pair<std::int32_t, std::int32_t> findRange(std::uint32_t from, std::uint32_t to) const;
    bool matches(std::uint32_t filter, std::uint32_t command) const
    {
        return filter != 0 && (filter == kAnyCommand || filter == command);
    }

    std::mt19937 m_random {20061};
};

// Wire helpers the simulator uses on its own side of the line.
std::vector<std::uint8_t> encodeFrame(const Frame &frame);

// Collects request frames from a byte stream; frames with wrong sums are dropped.
class RequestReader {
public:
    // Feeds bytes; every complete frame is appended to out.
    void feed(const std::uint8_t *bytes, std::size_t count, std::vector<Frame> &out);

private:
    std::vector<std::uint8_t> m_buffer;
};

} // namespace vexsim
