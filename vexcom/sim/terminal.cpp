/*
 * Simulates the terminal's side of the line: bytes become frames in RequestReader, respond passes
 * each frame to handle, which reads or changes the terminal's state, and the reply is encoded back
 * into bytes. The behaviour settings make it refuse, stay silent or spoil its output on chosen
 * commands. The time log is a ring described by a start slot and a count, and requests address its
 * slots directly. Nothing here locks, so a caller with several threads must serialise access.
 */
#include "vexcom/sim/terminal.h"

#include <algorithm>
#include <cstring>

namespace vexsim {
namespace {

// Checked as soon as a header is in, so a huge announced length doesn't leave the reader waiting
// for bytes that never come.
constexpr std::uint32_t kMaxRequestPayload = 1u << 20;

void put32(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

void put16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}

std::uint32_t get32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::int16_t get16(const std::uint8_t *p) { return std::int16_t(p[0] << 8 | p[1]); }

// Adds the four bytes of a word, not the word itself: 0x01020304 gives 10. Swapped bytes therefore
// go unnoticed.
std::uint32_t sumOfBytes(std::uint32_t w) { return (w >> 24) + ((w >> 16) & 0xFF) + ((w >> 8) & 0xFF) + (w & 0xFF); }

// Covers the five header words but not the start byte. Twenty bytes add up to at most 5100, so it
// can't overflow.
std::uint32_t frameHeaderSum(std::uint32_t c, std::uint32_t a, std::uint32_t b, std::uint32_t n, std::uint32_t d)
{
    return sumOfBytes(c) + sumOfBytes(a) + sumOfBytes(b) + sumOfBytes(n) + sumOfBytes(d);
}

std::uint32_t bytesSum(const std::uint8_t *p, std::size_t n)
{
    std::uint32_t s = 0;
    while (n--)
        s += *p++;
    return s;
}

void userToWire(const TerminalUserRecord &r, std::uint8_t *p)
{
    put32(p, std::uint32_t(r.userId));
    put32(p + 4, r.registered);
    put16(p + 8, std::uint16_t(r.value));
    put16(p + 10, std::uint16_t(r.level));
    put16(p + 12, std::uint16_t(r.fingerprintFlag));
    put16(p + 14, std::uint16_t(r.passwordFlag));
    std::memcpy(p + 16, r.password, 8);
}

TerminalUserRecord userFromWire(const std::uint8_t *p)
{
    TerminalUserRecord r {};
    r.userId = std::int32_t(get32(p));
    r.registered = get32(p + 4);
    r.value = get16(p + 8);
    r.level = get16(p + 10);
    r.fingerprintFlag = get16(p + 12);
    r.passwordFlag = get16(p + 14);
    std::memcpy(r.password, p + 16, 8);
    return r;
}

void logToWire(const TimeLogRecord &r, std::uint8_t *p)
{
    put32(p, std::uint32_t(r.userId));
    put16(p + 4, std::uint16_t(r.functionKey));
    put16(p + 6, std::uint16_t(r.extra));
    put32(p + 8, r.moment);
}

TimeLogRecord logFromWire(const std::uint8_t *p)
{
    TimeLogRecord r {};
    r.userId = std::int32_t(get32(p));
    r.functionKey = get16(p + 4);
    r.extra = get16(p + 6);
    r.moment = get32(p + 8);
    return r;
}

// Starts an answer by echoing the command with an empty payload; callers then fill in what their
// command returns.
Frame reply(const Frame &request, std::int32_t p1 = 0, std::int32_t p2 = 0)
{
    Frame f;
    f.command = request.command;
    f.p1 = p1;
    f.p2 = p2;
    return f;
}

} // namespace

// Layout: start byte 0x7E, then command, p1, p2, payload length, p3 and header sum at offsets 1,
// 5, 9, 13, 17 and 21. A payload follows at 25 with its own four-byte sum; without one both are
// left out. So an empty frame takes 25 bytes and a 12-byte payload makes it 41.
std::vector<std::uint8_t> encodeFrame(const Frame &frame)
{
    const auto n = std::uint32_t(frame.payload.size());
    std::vector<std::uint8_t> out(25 + (n ? n + 4 : 0));
    out[0] = 0x7E;
    put32(&out[1], frame.command);
    put32(&out[5], std::uint32_t(frame.p1));
    put32(&out[9], std::uint32_t(frame.p2));
    put32(&out[13], n);
    put32(&out[17], std::uint32_t(frame.p3));
    put32(&out[21], frameHeaderSum(frame.command, std::uint32_t(frame.p1), std::uint32_t(frame.p2), n,
                                   std::uint32_t(frame.p3)));
    if (n) {
        std::memcpy(&out[25], frame.payload.data(), n);
        put32(&out[25 + n], bytesSum(frame.payload.data(), n));
    }
    return out;
}

// Accepts input in pieces of any size: an incomplete frame stays in m_buffer until a later call
// completes it, and one call may deliver several frames. Bytes before a start byte are dropped.
void RequestReader::feed(const std::uint8_t *bytes, std::size_t count, std::vector<Frame> &out)
{
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    std::size_t pos = 0;
    for (;;) {
        while (pos < m_buffer.size() && m_buffer[pos] != 0x7E)
            ++pos;
        if (m_buffer.size() - pos < 25)
            break;
        const std::uint8_t *h = &m_buffer[pos];
        const std::uint32_t c = get32(h + 1), a = get32(h + 5), b = get32(h + 9), n = get32(h + 13),
                            d = get32(h + 17);
        // 0x7E may also occur inside data, so a header that fails is no reason to drop 25 bytes.
        // Moving on by one byte finds a true start hidden within them.
        if (get32(h + 21) != frameHeaderSum(c, a, b, n, d) || n > kMaxRequestPayload) {
            ++pos;
            continue;
        }
        const std::size_t total = 25 + (n ? n + 4 : 0);
        if (m_buffer.size() - pos < total)
            break;
        // A frame with a wrong payload sum is skipped whole and without a reply, so the sender
        // sees only silence.
        if (n == 0 || get32(h + 25 + n) == bytesSum(h + 25, n)) {
            Frame f;
            f.command = c;
            f.p1 = std::int32_t(a);
            f.p2 = std::int32_t(b);
            f.p3 = std::int32_t(d);
            f.payload.assign(h + 25, h + 25 + n);
            out.push_back(std::move(f));
        }
        pos += total;
    }
    // Erased once at the end, because h points into the buffer during the loop.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(pos));
}

// The starting contents are patterns chosen by position, so misplaced or swapped bytes show up in
// a comparison.
Terminal::Terminal()
    : ring(kRingSlots)
{
    image.resize(VEX_IMAGE_SIZE);
    // The i / 256 term keeps 256-byte stretches from repeating: offset 0 holds 0 and offset 256
    // holds 1, where i * 7 alone would give 0 for both.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 7 + i / 256);
    for (int i = 0; i < 18; ++i)
        deviceInfo.bytes[i] = std::uint8_t('A' + i);
    for (int i = 0; i < 8; ++i)
        sysInfo.shorts[i] = std::int16_t(i - 4);
    for (int i = 0; i < 4; ++i)
        sysInfo.words[i] = std::int32_t(0x01020304 * (i + 1));
    // The first word is the unit number; a new terminal answers as unit 1.
    sysInfo.words[0] = 1;
    // 2006-03-15 08:30:45
    clock = 0x18DE87ADu;
}

// Places the records in order from startSlot, wrapping to slot 0 past the end, so a log that
// straddles the end can be set up directly. startSlot must not be negative, as % would keep the
// sign. Records beyond kRingSlots are left out.
void Terminal::loadLog(std::int32_t startSlot, const std::vector<TimeLogRecord> &records)
{
    ringStart = startSlot % kRingSlots;
    ringCount = std::min<std::int32_t>(std::int32_t(records.size()), kRingSlots);
    for (std::int32_t i = 0; i < ringCount; ++i)
        ring[std::size_t((ringStart + i) % kRingSlots)] = records[std::size_t(i)];
}

// In a full ring, start plus count comes back to the start slot, so the new record overwrites the
// oldest and the start moves on to the next oldest.
void Terminal::appendLog(const TimeLogRecord &record)
{
    ring[std::size_t((ringStart + ringCount) % kRingSlots)] = record;
    if (ringCount < kRingSlots)
        ++ringCount;
    else
        ringStart = (ringStart + 1) % kRingSlots;
}

std::vector<TimeLogRecord> Terminal::logRecords() const
{
    std::vector<TimeLogRecord> out;
    for (std::int32_t i = 0; i < ringCount; ++i)
        out.push_back(ring[std::size_t((ringStart + i) % kRingSlots)]);
    return out;
}

// Joins the blocks in the order they were accepted, whatever their p1 says, and returns nothing
// unless there are exactly ten.
std::vector<std::uint8_t> Terminal::flashedImage() const
{
    if (firmware.size() != 10)
        return {};
    std::vector<std::uint8_t> out;
    for (const FirmwareWrite &w : firmware)
        out.insert(out.end(), w.data.begin(), w.data.end());
    return out;
}

// Returns the slots of the first and last matching records in ring order, both bounds included, or
// -1 and -1 for no match. Each record is tested, so the log needn't be sorted, but records between
// the two slots may then lie outside the range. In a wrapped ring the last slot can be lower than
// the first.
std::pair<std::int32_t, std::int32_t> Terminal::findRange(std::uint32_t from, std::uint32_t to) const
{
    std::int32_t first = -1, last = -1;
    for (std::int32_t i = 0; i < ringCount; ++i) {
        const std::int32_t slot = (ringStart + i) % kRingSlots;
        const std::uint32_t moment = ring[std::size_t(slot)].moment;
        if (moment >= from && moment <= to) {
            if (first < 0)
                first = slot;
            last = slot;
        }
    }
    return {first, last};
}

Frame Terminal::listReply(const Frame &request, const std::vector<Person> &people)
{
    // The inflated count lets p1 disagree with the payload, which still holds just the real
    // records.
    Frame f = reply(request, std::int32_t(people.size()) + behaviour.inflateCountBy);
    f.payload.resize(people.size() * 24);
    for (std::size_t i = 0; i < people.size(); ++i)
        userToWire(people[i].record, &f.payload[i * 24]);
    return f;
}

// Adds or replaces by user id and answers p1 = 1, or 0 when refused, too short or full. Replacing
// takes the whole entry, fingerprint included, and works in a full list too because it needs no
// new place.
Frame Terminal::addPerson(const Frame &request, std::vector<Person> &people, std::int32_t capacity)
{
    if (request.payload.size() < 24 || matches(behaviour.refuseOn, request.command))
        return reply(request, 0);
    Person person;
    person.record = userFromWire(request.payload.data());
    person.flags = request.p1;
    // The payload's length decides whether a fingerprint came along, not the flag in the record:
    // 24 bytes carry the user alone, 832 both.
    if (request.payload.size() >= 24 + 808) {
        FingerprintBlock block {};
        block.first = std::int32_t(get32(&request.payload[24]));
        block.second = std::int32_t(get32(&request.payload[28]));
        std::memcpy(block.data, &request.payload[32], 800);
        person.finger = block;
    }
    auto same = std::find_if(people.begin(), people.end(),
                             [&](const Person &p) { return p.record.userId == person.record.userId; });
    if (same != people.end())
        *same = person;
    else if (std::int32_t(people.size()) >= capacity)
        return reply(request, 0);
    else
        people.push_back(person);
    return reply(request, 1);
}

// Carries out one request and builds its answer. Setting answer to false means the terminal sends
// nothing at all, which differs from an empty reply.
Frame Terminal::handle(const Frame &request, bool &answer)
{
    const bool refuse = matches(behaviour.refuseOn, request.command);
    // Reports whether anything was removed, so deleting an unknown id is answered with 0.
    auto removeId = [](std::vector<Person> &people, std::int32_t id) {
        const auto before = people.size();
        std::erase_if(people, [id](const Person &p) { return p.record.userId == id; });
        return before != people.size();
    };
    switch (request.command) {
    // The only reply whose command can differ from the request's.
    case 1: {
        Frame f = reply(request);
        f.command = behaviour.linkReply;
        return f;
    }
    case 4: return reply(request, fwVersion);
    case 48: return reply(request, bootVersion);
    case 5: return reply(request, std::int32_t(clock));
    case 6: clock = std::uint32_t(request.p1); return reply(request);
    case 7: return reply(request, std::int32_t(users.size()), userCapacity);
    case 8: return reply(request, std::int32_t(masters.size()), masterCapacity);
    case 9: return listReply(request, users);
    case 10: return listReply(request, masters);
    // Users are searched before masters and the first match wins, so an id in both lists yields
    // the user's fingerprint.
    case 11: {
        const Person *person = nullptr;
        for (const auto *list : {&users, &masters})
            for (const Person &p : *list)
                if (!person && p.record.userId == request.p1)
                    person = &p;
        const bool found = person && person->finger && !refuse;
        // p2 says whether a block follows; the kind asked for (the level, 0 for a plain user) is
        // no part of the answer.
        Frame f = reply(request, request.p1, found ? 1 : 0);
        if (found) {
            f.payload.resize(808);
            put32(&f.payload[0], std::uint32_t(person->finger->first));
            put32(&f.payload[4], std::uint32_t(person->finger->second));
            std::memcpy(&f.payload[8], person->finger->data, 800);
        }
        return f;
    }
    // p1 and p2 are raw slot numbers, both included, with at most 100 per request: 0 to 99 gives
    // 100 records in 1,200 bytes, while 0 to 100 gives none. A range can't run past the last slot,
    // so a wrapped log takes separate requests.
    case 12: {
        std::int32_t n = request.p2 - request.p1 + 1;
        if (request.p1 < 0 || request.p2 >= kRingSlots || n < 0 || n > 100)
            n = 0;
        // Shortening lowers the count and the payload together, whereas inflateCountBy changes the
        // count alone.
        n = std::max(0, n - behaviour.shortChunkBy);
        Frame f = reply(request, n + behaviour.inflateCountBy);
        f.payload.resize(std::size_t(n) * 12);
        for (std::int32_t i = 0; i < n; ++i)
            logToWire(ring[std::size_t(request.p1 + i)], &f.payload[std::size_t(i) * 12]);
        return f;
    }
    case 13: return addPerson(request, users, userCapacity);
    case 14: return addPerson(request, masters, masterCapacity);
    // Empties the lists and the log and resets the options; the clock, system information and
    // firmware blocks stay.
    case 15:
        users.clear();
        masters.clear();
        ringStart = ringCount = 0;
        options = OptionPair {1, 0};
        return reply(request);
    case 16: return reply(request, removeId(users, request.p1) ? 1 : 0);
    case 17: return reply(request, !refuse && removeId(masters, request.p1) ? 1 : 0);
    // Only the start and count are reset; the old records remain in their slots until overwritten.
    case 18: ringStart = ringCount = 0; return reply(request);
    case 19: users.clear(); return reply(request);
    case 20: masters.clear(); return reply(request);
    case 21: return reply(request, options.first, options.second);
    case 22: options = OptionPair {request.p1, request.p2}; return reply(request);
    case 23: {
        const auto range = behaviour.rangeAnswer ? *behaviour.rangeAnswer
                                                 : findRange(std::uint32_t(request.p1), std::uint32_t(request.p2));
        return reply(request, range.first, range.second);
    }
    // Blocks are numbered by how many were accepted so far, not by the request's p1. A refused or
    // unanswered block isn't stored, so a retry gets the same number and meets the same treatment.
    case 36: {
        const int index = int(firmware.size());
        if (index == behaviour.silentFirmwareBlock) {
            answer = false;
            return {};
        }
        const bool accepted = index != behaviour.refuseFirmwareBlock && !refuse;
        if (accepted)
            firmware.push_back({request.p1, request.p2, request.payload});
        return reply(request, request.p1, accepted ? 1 : 0);
    }
    // Dropping the stored blocks also restarts the numbering used by command 36.
    case 38: firmwareErased = true; firmware.clear(); return reply(request);
    case 49: productInfoErased = true; manufactureP1 = manufactureP2 = 0; return reply(request);
    case 50: {
        Frame f = reply(request);
        if (refuse)
            return f;
        f.payload.resize(32);
        for (int i = 0; i < 8; ++i)
            put16(&f.payload[std::size_t(i) * 2], std::uint16_t(sysInfo.shorts[i]));
        for (int i = 0; i < 4; ++i)
            put32(&f.payload[16 + std::size_t(i) * 4], std::uint32_t(sysInfo.words[i]));
        return f;
    }
    // A payload that is too short changes nothing but is still acknowledged; commands 60 and 61 do
    // the same.
    case 51:
        if (request.payload.size() >= 32) {
            for (int i = 0; i < 8; ++i)
                sysInfo.shorts[i] = get16(&request.payload[std::size_t(i) * 2]);
            for (int i = 0; i < 4; ++i)
                sysInfo.words[i] = std::int32_t(get32(&request.payload[16 + std::size_t(i) * 4]));
        }
        return reply(request);
    case 52: {
        const std::int32_t offset = request.p1;
        if (refuse || offset < 0 || offset >= std::int32_t(image.size()) || request.p2 <= 0)
            return reply(request, offset, 0);
        // Cuts the request at the image's end and reports the real length in p2: with 78,000
        // bytes, 1,024 asked at offset 77,824 yield 176.
        const std::int32_t n = std::min<std::int32_t>(request.p2, std::int32_t(image.size()) - offset);
        Frame f = reply(request, offset, n);
        f.payload.assign(image.begin() + offset, image.begin() + offset + n);
        return f;
    }
    case 59: integration = request.p1; return reply(request);
    case 60:
        if (request.payload.size() >= 12)
            appendLog(logFromWire(request.payload.data()));
        return reply(request);
    case 61:
        if (request.payload.size() >= 18)
            std::memcpy(deviceInfo.bytes, request.payload.data(), 18);
        return reply(request);
    case 62: {
        Frame f = reply(request);
        if (!refuse)
            f.payload.assign(deviceInfo.bytes, deviceInfo.bytes + 18);
        return f;
    }
    case 63: manufactureP1 = request.p1; manufactureP2 = request.p2; return reply(request);
    case 64: return reply(request, manufactureP1, manufactureP2);
    case 82: return reply(request, flashTestPasses && !refuse ? 1 : 0);
    // An unknown command is acknowledged with zero parameters, so a plain reply doesn't prove that
    // the command did anything.
    default: return reply(request);
    }
}

// Silence is decided before handle runs, so a silenced request leaves the state untouched. The
// spoiling below comes after it, so there the command has already taken effect although its answer
// is unreadable.
std::vector<std::uint8_t> Terminal::respond(const Frame &request)
{
    if (behaviour.silent || matches(behaviour.silentOn, request.command))
        return {};
    bool answer = true;
    const Frame frame = handle(request, answer);
    if (!answer)
        return {};
    std::vector<std::uint8_t> out;
    std::uniform_int_distribution<int> byteValue(0, 255);
    for (int i = 0; i < behaviour.noiseBytes; ++i) {
        int b = byteValue(m_random);
        // Noise must not contain a start byte, or it could be taken for the beginning of a frame.
        out.push_back(std::uint8_t(b == 0x7E ? 0x7D : b));
    }
    if (matches(behaviour.garbageOn, request.command)) {
        // Unlike the noise above, this may contain 0x7E by chance, and it replaces the answer
        // entirely.
        for (int i = 0; i < 4096; ++i)
            out.push_back(std::uint8_t(byteValue(m_random)));
        return out;
    }
    std::vector<std::uint8_t> bytes = encodeFrame(frame);
    if (matches(behaviour.absurdLengthOn, request.command)) {
        Frame header = frame;
        header.payload.clear();
        bytes = encodeFrame(header);
        // The header sum is computed anew for the false length, so the header passes its check and
        // only the receiver's own limit can reject it.
        put32(&bytes[13], 0xFFFFFFF0u);
        put32(&bytes[21], frameHeaderSum(header.command, std::uint32_t(header.p1), std::uint32_t(header.p2),
                                         0xFFFFFFF0u, 0));
    }
    // Offset 24 is the lowest byte of the header sum, so flipping one bit there guarantees a
    // mismatch.
    if (matches(behaviour.badHeaderSumOn, request.command))
        bytes[24] ^= 0x01;
    if (matches(behaviour.badPayloadSumOn, request.command) && !frame.payload.empty())
        bytes.back() ^= 0x01;
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

} // namespace vexsim
