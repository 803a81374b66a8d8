// The long transfers: time-log download in chunks, image blocks, firmware blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace vexcom {

constexpr std::int32_t kLogRingSlots = 109220;
constexpr std::int32_t kLogChunkRecords = 100;
constexpr std::int32_t kImageBlock = 1024;
constexpr std::int32_t kFirmwareBase = 0x3A0000;
constexpr std::int32_t kFirmwareBlock = 32768;
constexpr std::int32_t kFirmwareBlocks = 10;
constexpr std::int32_t kFirmwareHeader = 22; // device information (18) and one word

struct LogChunk {
    std::int32_t first;
    std::int32_t count;
    bool operator==(const LogChunk &) const = default;
};

// The chunk requests that fetch ring slots first..last (wrapping when last < first).
std::vector<LogChunk> logChunkPlan(std::int32_t first, std::int32_t last);

// Phase of the firmware block written at an address: 0 first, 2 last, 1 between.
std::int32_t firmwarePhase(std::int32_t address);

} // namespace vexcom
