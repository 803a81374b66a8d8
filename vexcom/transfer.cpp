/*
 * Moves the bulk data that doesn't fit one request: time logs and image blocks come in, firmware
 * blocks go out. The exported functions check their arguments and the link first, then run a
 * series of exchanges on the process-wide TerminalPort. An exchange reuses one TerminalPacket,
 * which holds the request before the call and the reply after it. Log slots are planned as chunks
 * and gathered in memory before the file is written, whereas image blocks go straight into the
 * caller's buffer. A failed step ends the transfer at once, except for the erase before a firmware
 * upgrade.
 */
#include "vexcom/transfer.h"

#include "vexcom/commands.h"
#include "vexcom/records.h"
#include "vexcom/vexcom.h"

#include <cstdio>
#include <cstring>

namespace vexcom {
namespace {

// The end is exclusive, and an empty range adds nothing. For 0 to 250 the chunks are {0, 100},
// {100, 100} and {200, 50}.
void planRun(std::vector<LogChunk> &plan, std::int32_t first, std::int32_t end)
{
    for (std::int32_t i = first; i < end; i += kLogChunkRecords)
        plan.push_back({i, end - i < kLogChunkRecords ? end - i : kLogChunkRecords});
}

// Fetches one chunk and appends its records; Done, NoLink, or Refused for a reply that
// announces more records than asked or than its payload holds.
std::int32_t fetchChunk(const LogChunk &chunk, std::vector<TimeLogRecord> &records)
{
    // The request names the last slot inclusively, hence the - 1: a chunk {200, 50} asks for 200
    // to 249.
    TerminalPacket packet = makeRequest(CmdLogChunk, chunk.first, chunk.first + chunk.count - 1);
    if (!TerminalPort::instance().exchange(packet, 10))
        return NoLink;
    const std::int32_t n = packet.p1;
    // The sign is tested before the cast to size_t, which would turn a negative count into a huge
    // one. The division rounds down, so 1199 payload bytes cover 99 records and an announced 100
    // is refused. Fewer records than asked for are accepted.
    if (n < 0 || n > chunk.count || std::size_t(n) > packet.payload.size() / kTimeLogSize)
        return Refused;
    for (std::int32_t i = 0; i < n; ++i) {
        TimeLogRecord record;
        fromWire(packet.payload.data() + std::size_t(i) * kTimeLogSize, record);
        records.push_back(record);
    }
    return Done;
}

bool readFirmwareImage(const char *path, std::vector<std::uint8_t> &image)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    // The spare byte exposes a file that is too long: fread then returns one more than the
    // expected size instead of stopping exactly at it.
    std::vector<std::uint8_t> whole(VEX_FIRMWARE_FILE_SIZE + 1);
    const std::size_t got = std::fread(whole.data(), 1, whole.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || got != VEX_FIRMWARE_FILE_SIZE)
        return false;
    // Only the part behind the header is sent. VEX_UpgradeFirmware slices ten blocks of 32,768
    // bytes out of it without checking again, so the file size constant must cover the header plus
    // 327,680 bytes.
    image.assign(whole.begin() + kFirmwareHeader, whole.begin() + VEX_FIRMWARE_FILE_SIZE);
    return true;
}

} // namespace

std::vector<LogChunk> logChunkPlan(std::int32_t first, std::int32_t last)
{
    std::vector<LogChunk> plan;
    // A wrapped range is split at the ring's end, so no chunk crosses it. From 109150 to 50 the
    // plan is {109150, 70}, then {0, 51}, which keeps the records in the order of the range.
    if (last < first) {
        planRun(plan, first, kLogRingSlots);
        first = 0;
    }
    planRun(plan, first, last + 1);
    return plan;
}

std::int32_t firmwarePhase(std::int32_t address)
{
    if (address == kFirmwareBase)
        return 0;
    // The last block starts at 0x3A0000 + 9 * 0x8000 = 0x3E8000.
    if (address >= kFirmwareBase + (kFirmwareBlocks - 1) * kFirmwareBlock)
        return 2;
    return 1;
}

} // namespace vexcom

using namespace vexcom;

extern "C" {

VEXCOM_API int32_t VEX_GetTimeLog(const DateParts *from, const DateParts *to, const char *path, int32_t *count)
{
    return VEX_GetTimeLogWithProgress(from, to, path, count, nullptr, nullptr);
}

VEXCOM_API int32_t VEX_GetTimeLogWithProgress(const DateParts *from, const DateParts *to, const char *path,
                                              int32_t *count, VEX_TransferProgress progress, void *context)
{
    if (!from || !to || !path || !count)
        return Refused;
    if (TerminalPort::instance().CheckLink() != 0)
        return NoLink;
    const TimeParts dayStart {0, 0, 0};
    const TimeParts dayEnd {23, 59, 59};
    TerminalPacket range = makeRequest(CmdLogRange, std::int32_t(packUnchecked(*from, dayStart)),
                               std::int32_t(packUnchecked(*to, dayEnd)));
    if (!TerminalPort::instance().exchange(range, 10))
        return NoLink;
    const std::int32_t first = range.p1;
    const std::int32_t last = range.p2;
    // This must come before the range check below, which would refuse -1 as a slot instead of
    // reporting an empty result.
    if (first == -1 || last == -1) {
        *count = 0;
        return Done;
    }
    // Slots outside the ring would make an unbounded run of requests.
    if (first < 0 || first >= kLogRingSlots || last < 0 || last >= kLogRingSlots)
        return Refused;
    const std::vector<LogChunk> plan = logChunkPlan(first, last);
    // Counts the planned slots, which is at most the whole ring. fetchChunk never returns more
    // records than its chunk holds, so the progress value can't pass this total.
    std::int32_t announced = 0;
    for (const LogChunk &chunk : plan)
        announced += chunk.count;
    if (progress)
        progress(0, announced, context);
    std::vector<TimeLogRecord> records;
    for (const LogChunk &chunk : plan) {
        const std::int32_t result = fetchChunk(chunk, records);
        if (result != Done)
            return result;
        if (progress)
            progress(std::int32_t(records.size()), announced, context);
    }
    // Reached only after all chunks have arrived, so an earlier failure doesn't touch the file.
    // The structs are written as they lie in memory, in host order.
    if (!writeWholeFile(path, reinterpret_cast<const std::uint8_t *>(records.data()),
                        records.size() * sizeof(TimeLogRecord)))
        return Refused;
    *count = std::int32_t(records.size());
    return Done;
}

VEXCOM_API int32_t VEX_AddTimeLog(const TimeLogRecord *record)
{
    if (!record)
        return Refused;
    if (TerminalPort::instance().CheckLink() != 0)
        return LinkCheckFailed;
    TerminalPacket packet = makeRequest(CmdAddTimeLog);
    packet.payload.resize(kTimeLogSize);
    toWire(*record, packet.payload.data());
    // Any valid reply counts as success; its fields aren't looked at.
    return TerminalPort::instance().exchange(packet, 10) ? Done : NoLink;
}

VEXCOM_API int32_t VEX_GetImage(uint8_t *buffer)
{
    if (!buffer)
        return Refused;
    if (TerminalPort::instance().CheckLink() != 0)
        return NoLink;
    // The offset advances by a full block whatever the reply's length, so each block lands where
    // it was requested. The loop ends once a block reaches VEX_IMAGE_SIZE.
    for (std::int32_t offset = 0;; offset += kImageBlock) {
        TerminalPacket packet = makeRequest(CmdImageBlock, offset, kImageBlock);
        if (!TerminalPort::instance().exchange(packet, 30))
            return NoLink;
        // The length must be checked before the copy, since the buffer check further down reserves
        // room for just one full block.
        if (packet.p2 == 0 || packet.payload.size() > std::size_t(kImageBlock))
            return Refused;
        std::memcpy(buffer + offset, packet.payload.data(), packet.payload.size());
        if (offset + std::int32_t(packet.payload.size()) >= VEX_IMAGE_SIZE)
            return Done;
        // A short last block would send the next request past the caller's buffer.
        if (offset + kImageBlock > VEX_IMAGE_BUFFER_SIZE - kImageBlock)
            return Refused;
    }
}

VEXCOM_API int32_t VEX_UpgradeFirmware(const char *path, int32_t *detail)
{
    if (detail)
        *detail = 0;
    if (!path)
        return Refused;
    if (TerminalPort::instance().CheckLink() != 0)
        return NoLink;
    DeviceInfoRecord info;
    // The record's contents aren't used; the read has to succeed before anything is erased. Any
    // failure, even a refusal, is reported as NoLink.
    if (VEX_ReadDeviceInfo(&info) != Done)
        return NoLink;
    std::vector<std::uint8_t> image;
    // The whole file is read and checked ahead of the erase, so a bad path or length can't cost
    // the terminal its firmware.
    if (!readFirmwareImage(path, image))
        return Refused;
    // The erase's answer doesn't matter: a terminal that missed it still takes the blocks.
    TerminalPacket erase = makeRequest(CmdEraseFirmware);
    TerminalPort::instance().exchange(erase, 5);
    // A block that fails ends the loop after the erase and the k blocks before it. There is no
    // resuming: another call starts over with the erase and block 0.
    for (std::int32_t k = 0; k < kFirmwareBlocks; ++k) {
        const std::int32_t address = kFirmwareBase + k * kFirmwareBlock;
        TerminalPacket packet = makeRequest(CmdFirmwareBlock, address, firmwarePhase(address));
        const auto begin = image.begin() + std::ptrdiff_t(k) * kFirmwareBlock;
        packet.payload.assign(begin, begin + kFirmwareBlock);
        if (!TerminalPort::instance().exchange(packet, 10))
            return NoLink;
        if (packet.p2 != 1)
            return Refused;
    }
    return Done;
}

} // extern "C"
