/*
 * Turns terminal records into big-endian bytes and back, and packs a date and time into one 32-bit
 * word. The put and get helpers move the caller's pointer past what they handled, so each toWire
 * and fromWire is a plain sequence whose order is the wire layout, and both halves of a pair must
 * list the same fields in the same order. Buffer lengths are not checked: the caller supplies at
 * least the record's full size.
 */
#include "vexcom/records.h"

#include <cstring>

namespace vexcom {
namespace {

// Shifting fixes the byte order whatever the host's and needs no alignment of out: 0x18DE87AD goes
// out as 18 DE 87 AD.
void put32(std::uint8_t *&out, std::uint32_t v)
{
    out[0] = std::uint8_t(v >> 24);
    out[1] = std::uint8_t(v >> 16);
    out[2] = std::uint8_t(v >> 8);
    out[3] = std::uint8_t(v);
    out += 4;
}

void put16(std::uint8_t *&out, std::uint16_t v)
{
    out[0] = std::uint8_t(v >> 8);
    out[1] = std::uint8_t(v);
    out += 2;
}

std::uint32_t get32(const std::uint8_t *&in)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    const std::uint32_t v = std::uint32_t(in[0]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 8 | in[3];
    in += 4;
    return v;
}

std::uint16_t get16(const std::uint8_t *&in)
{
    const auto v = std::uint16_t(in[0] << 8 | in[1]);
    in += 2;
    return v;
}

} // namespace

// Fields run from the most significant down, so for years 2000 to 2063 comparing two words as
// unsigned numbers compares the moments. 2006-03-15 08:30:45 gives 6<<26 | 3<<22 | 15<<17 | 8<<12
// | 30<<6 | 45 = 0x18DE87AD.
std::uint32_t packUnchecked(const DateParts &date, const TimeParts &time)
{
    const auto year = std::uint32_t(date.year - 2000) & 0x3F;
    return year << 26 | std::uint32_t(date.month) << 22 | std::uint32_t(date.day) << 17
        | std::uint32_t(time.hour) << 12 | std::uint32_t(time.minute) << 6 | std::uint32_t(time.second);
}

// Splits the word without judging it: a zero word becomes month 0, day 0 of 2000, which
// inPackRange rejects.
void unpackUnchecked(std::uint32_t word, DateParts &date, TimeParts &time)
{
    date.year = std::int32_t(word >> 26) + 2000;
    date.month = std::int32_t((word >> 22) & 0xF);
    date.day = std::int32_t((word >> 17) & 0x1F);
    time.hour = std::int32_t((word >> 12) & 0x1F);
    time.minute = std::int32_t((word >> 6) & 0x3F);
    time.second = std::int32_t(word & 0x3F);
}

// Tests each part on its own; the day is not matched with the month, so 31 February passes.
bool inPackRange(const DateParts &date, const TimeParts &time)
{
    return date.year >= 2000 && date.year <= 2032 && date.month >= 1 && date.month <= 12 && date.day >= 1
        && date.day <= 31 && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59
        && time.second >= 0 && time.second <= 59;
}

void toWire(const TimeLogRecord &record, std::uint8_t *out)
{
    put32(out, std::uint32_t(record.userId));
    put16(out, std::uint16_t(record.functionKey));
    put16(out, std::uint16_t(record.extra));
    put32(out, record.moment);
}

void fromWire(const std::uint8_t *in, TimeLogRecord &record)
{
    record.userId = std::int32_t(get32(in));
    record.functionKey = std::int16_t(get16(in));
    record.extra = std::int16_t(get16(in));
    record.moment = get32(in);
}

void toWire(const TerminalUserRecord &record, std::uint8_t *out)
{
    put32(out, std::uint32_t(record.userId));
    put32(out, record.registered);
    put16(out, std::uint16_t(record.value));
    put16(out, std::uint16_t(record.level));
    put16(out, std::uint16_t(record.fingerprintFlag));
    put16(out, std::uint16_t(record.passwordFlag));
    // The puts above have moved out by 16 bytes, so these eight complete the 24.
    std::memcpy(out, record.password, sizeof record.password);
}

void fromWire(const std::uint8_t *in, TerminalUserRecord &record)
{
    record.userId = std::int32_t(get32(in));
    record.registered = get32(in);
    record.value = std::int16_t(get16(in));
    record.level = std::int16_t(get16(in));
    record.fingerprintFlag = std::int16_t(get16(in));
    record.passwordFlag = std::int16_t(get16(in));
    std::memcpy(record.password, in, sizeof record.password);
}

void toWire(const FingerprintBlock &block, std::uint8_t *out)
{
    put32(out, std::uint32_t(block.first));
    put32(out, std::uint32_t(block.second));
    std::memcpy(out, block.data, sizeof block.data);
}

void fromWire(const std::uint8_t *in, FingerprintBlock &block)
{
    block.first = std::int32_t(get32(in));
    block.second = std::int32_t(get32(in));
    std::memcpy(block.data, in, sizeof block.data);
}

void toWire(const SysInfoRecord &record, std::uint8_t *out)
{
    for (const std::int16_t v : record.shorts)
        put16(out, std::uint16_t(v));
    for (const std::int32_t v : record.words)
        put32(out, std::uint32_t(v));
}

void fromWire(const std::uint8_t *in, SysInfoRecord &record)
{
    for (std::int16_t &v : record.shorts)
        v = std::int16_t(get16(in));
    for (std::int32_t &v : record.words)
        v = std::int32_t(get32(in));
}

} // namespace vexcom
