// Terminal records in wire order (every field big-endian) and the packed date-time.
#pragma once

#include "vexcom/vexcom.h"

#include <cstdint>

namespace vexcom {

constexpr std::size_t kTimeLogSize = 12;
constexpr std::size_t kUserSize = 24;
constexpr std::size_t kFingerprintSize = 808;
constexpr std::size_t kSysInfoSize = 32;
constexpr std::size_t kDeviceInfoSize = 18;

static_assert(sizeof(TimeLogRecord) == kTimeLogSize);
static_assert(sizeof(TerminalUserRecord) == kUserSize);
static_assert(sizeof(FingerprintBlock) == kFingerprintSize);
static_assert(sizeof(SysInfoRecord) == kSysInfoSize);
static_assert(sizeof(DeviceInfoRecord) == kDeviceInfoSize);
static_assert(sizeof(DateParts) == 12 && sizeof(TimeParts) == 12 && sizeof(OptionPair) == 8);

// Packs the parts as they are, each shifted into its field without masking; the year goes
// in modulo 64. Out-of-range parts spill into their neighbours.
std::uint32_t packUnchecked(const DateParts &date, const TimeParts &time);
void unpackUnchecked(std::uint32_t word, DateParts &date, TimeParts &time);
bool inPackRange(const DateParts &date, const TimeParts &time);

// Each writes the record's wire form into out (the record's size) or reads it back.
void toWire(const TimeLogRecord &record, std::uint8_t *out);
void fromWire(const std::uint8_t *in, TimeLogRecord &record);
void toWire(const TerminalUserRecord &record, std::uint8_t *out);
void fromWire(const std::uint8_t *in, TerminalUserRecord &record);
void toWire(const FingerprintBlock &block, std::uint8_t *out);
void fromWire(const std::uint8_t *in, FingerprintBlock &block);
void toWire(const SysInfoRecord &record, std::uint8_t *out);
void fromWire(const std::uint8_t *in, SysInfoRecord &record);

} // namespace vexcom
