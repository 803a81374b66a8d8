// The exported functions that take one exchange (or one list) each.
#include "vexcom/commands.h"
#include "vexcom/records.h"
#include "vexcom/vexcom.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexcom {

// On success the reply overwrites the request in packet; on failure the request stays as it was.
// The link check uses a packet of its own, so it can run first without disturbing this one. A
// closed port gives false as well, because exchange refuses without a handle.
bool linkAndExchange(TerminalPacket &packet, int timeoutSeconds, bool checkFirst)
{
    TerminalPort &port = TerminalPort::instance();
    if (checkFirst && port.CheckLink() != 0)
        return false;
    return port.exchange(packet, timeoutSeconds);
}

bool writeWholeFile(const char *path, const std::uint8_t *bytes, std::size_t count)
{
    // A download holds people's numbers, cards and PINs: the file is its user's alone whatever
    // the umask, also when it was there before with wider rights.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    bool written = true;
    // write may take only part: with 100 bytes left and 60 written, the pointer moves on 60 and 40
    // remain. An interrupted call is repeated, while a return of 0 counts as failure, so the loop
    // can't spin forever.
    while (written && count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written) {
            bytes += n;
            count -= std::size_t(n);
        }
    }
    // close stands first so that the descriptor is released even after a failed write; an error it
    // reports also makes the result false.
    return ::close(fd) == 0 && written;
}

namespace {

// A command whose reply carries nothing the caller needs.
std::int32_t simpleCommand(std::uint32_t command, int seconds, bool checkFirst, std::int32_t p1 = 0,
                           std::int32_t p2 = 0)
{
    // Done means that a reply with correct sums came in time; its p1 and p2 aren't looked at. A
    // command whose reply tells success from refusal needs its own exchange, as in
    // VEX_DeleteMaster.
    TerminalPacket packet = makeRequest(command, p1, p2);
    return linkAndExchange(packet, seconds, checkFirst) ? Done : NoLink;
}

std::int32_t readCounts(std::uint32_t command, std::int32_t *first, std::int32_t *second)
{
    if (!first || !second)
        return Refused;
    TerminalPacket packet = makeRequest(command);
    if (!linkAndExchange(packet, 5, true))
        return NoLink;
    *first = packet.p1;
    *second = packet.p2;
    return Done;
}

// The records a list reply announces, or -1 when the payload can't hold them.
std::int32_t checkedRecordCount(const TerminalPacket &reply)
{
    // The size is divided rather than p1 multiplied, so no product can overflow. At 24 bytes a
    // record, 48 bytes hold 2, so p1 = 3 gives -1; 50 bytes still hold 2 and the tail is ignored.
    if (reply.p1 < 0 || std::size_t(reply.p1) > reply.payload.size() / kUserSize)
        return -1;
    return reply.p1;
}

// Fetches the whole list in one exchange, converts each record from its wire form and writes the
// array as it lies in memory, so the file has the layout of TerminalUserRecord and not the wire's.
// count is set only when all of it worked.
std::int32_t downloadList(std::uint32_t command, int seconds, const char *path, std::int32_t *count)
{
    if (!path || !count)
        return Refused;
    // The link is checked before the file is emptied, so a terminal that doesn't answer leaves an
    // earlier download in place. Emptying the file before the exchange finds an unwritable path
    // without waiting for the list; if that exchange then fails, the file stays empty.
    if (TerminalPort::instance().CheckLink() != 0)
        return NoLink;
    if (!writeWholeFile(path, nullptr, 0))
        return Refused;
    TerminalPacket packet = makeRequest(command);
    if (!TerminalPort::instance().exchange(packet, seconds))
        return NoLink;
    const std::int32_t n = checkedRecordCount(packet);
    if (n < 0)
        return Refused;
    std::vector<TerminalUserRecord> records(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        fromWire(packet.payload.data() + std::size_t(i) * kUserSize, records[std::size_t(i)]);
    // With no records the file emptied above is already right.
    if (n > 0 && !writeWholeFile(path, reinterpret_cast<const std::uint8_t *>(records.data()),
                                 records.size() * sizeof(TerminalUserRecord)))
        return Refused;
    *count = n;
    return Done;
}

// The whole list is fetched and searched here, so the time limit must cover all of it and not one
// record. The first record with the id wins, and out stays untouched when there is none.
std::int32_t findOne(std::uint32_t command, int seconds, std::int32_t userId, TerminalUserRecord *out)
{
    if (!out)
        return Refused;
    TerminalPacket packet = makeRequest(command);
    if (!linkAndExchange(packet, seconds, true))
        return NoLink;
    const std::int32_t n = checkedRecordCount(packet);
    if (n <= 0)
        return Refused;
    for (std::int32_t i = 0; i < n; ++i) {
        TerminalUserRecord record;
        fromWire(packet.payload.data() + std::size_t(i) * kUserSize, record);
        if (record.userId == userId) {
            *out = record;
            return Done;
        }
    }
    return Refused;
}

std::int32_t addPerson(std::uint32_t command, const TerminalUserRecord *record, const FingerprintBlock *block,
                       std::int32_t flag)
{
    if (!record)
        return Refused;
    const bool withBlock = record->fingerprintFlag == 1;
    if (withBlock && !block)
        return Refused;
    // The three bits are independent: passwordFlag 1, fingerprintFlag 1 and flag 0 give 1 + 2 = 3;
    // a nonzero flag alone gives 4.
    std::int32_t flags = 0;
    if (record->passwordFlag != 0)
        flags |= 1;
    if (record->fingerprintFlag != 0)
        flags |= 2;
    if (flag != 0)
        flags |= 4;
    TerminalPacket packet = makeRequest(command, flags);
    // The payload must have its full size before toWire writes through the raw pointer; the block
    // begins right behind the record, at offset kUserSize.
    packet.payload.resize(withBlock ? kUserSize + kFingerprintSize : kUserSize);
    toWire(*record, packet.payload.data());
    if (withBlock)
        toWire(*block, packet.payload.data() + kUserSize);
    if (!linkAndExchange(packet, 30, false))
        return NoLink;
    // Here p1 of the reply is the verdict: 0 is a refusal, other values are success.
    return packet.p1 == 0 ? Refused : Done;
}

} // namespace
} // namespace vexcom

using namespace vexcom;

extern "C" {

VEXCOM_API int32_t VEX_OpenPort(void) { return TerminalPort::instance().ScanAndOpen(); }

VEXCOM_API int32_t VEX_ClosePort(void)
{
    TerminalPort::instance().CloseComPort();
    return Done;
}

VEXCOM_API int32_t VEX_CheckConnection(void) { return TerminalPort::instance().CheckLink(); }

// Returns the stored error number of the last port opening or search, not of an exchange. The text
// is cut to size with its terminator; a null text or a size of 0 just skips it, so the number can
// be asked for alone.
VEXCOM_API int32_t VEX_LastPortError(char *text, int32_t size)
{
    const int error = TerminalPort::instance().lastError();
    if (text && size > 0)
        std::snprintf(text, size_t(size), "%s", error ? std::strerror(error) : "");
    return error;
}

VEXCOM_API int32_t VEX_LastPortName(char *text, int32_t size)
{
    const TerminalPort &port = TerminalPort::instance();
    // A search that succeeds after other ports failed can leave a port name behind, so the name
    // counts only while lastError is nonzero.
    const std::string name = port.lastError() ? port.errorPort() : std::string();
    if (text && size > 0)
        std::snprintf(text, size_t(size), "%s", name.c_str());
    // This is the full length without the terminator: a result of size or more tells the caller
    // that the text was cut.
    return int32_t(name.size());
}

VEXCOM_API int32_t VEX_GetFwVersion(int32_t *version)
{
    if (!version)
        return Refused;
    TerminalPacket packet = makeRequest(CmdFwVersion);
    if (!linkAndExchange(packet, 5, false))
        return NoLink;
    *version = packet.p1;
    return Done;
}

VEXCOM_API int32_t VEX_GetBootVersion(int32_t *version)
{
    if (!version)
        return Refused;
    TerminalPacket packet = makeRequest(CmdBootVersion);
    if (!linkAndExchange(packet, 5, true))
        return NoLink;
    *version = packet.p1;
    return Done;
}

VEXCOM_API int32_t VEX_GetTime(DateParts *date, TimeParts *time)
{
    if (!date || !time)
        return Refused;
    TerminalPacket packet = makeRequest(CmdGetTime);
    if (!linkAndExchange(packet, 5, false))
        return NoLink;
    unpackUnchecked(std::uint32_t(packet.p1), *date, *time);
    return Done;
}

VEXCOM_API int32_t VEX_SetTime(const DateParts *date, const TimeParts *time)
{
    if (!date || !time)
        return Refused;
    return simpleCommand(CmdSetTime, 5, false, std::int32_t(packUnchecked(*date, *time)));
}

VEXCOM_API int32_t VEX_GetSysInfo(SysInfoRecord *info)
{
    if (!info)
        return Refused;
    TerminalPacket packet = makeRequest(CmdGetSysInfo);
    if (!linkAndExchange(packet, 5, true))
        return NoLink;
    // A shorter payload would make fromWire read past its end; a longer one is accepted and the
    // rest ignored.
    if (packet.payload.size() < kSysInfoSize)
        return Refused;
    fromWire(packet.payload.data(), *info);
    return Done;
}

VEXCOM_API int32_t VEX_SetSysInfo(const SysInfoRecord *info)
{
    if (!info)
        return Refused;
    TerminalPacket packet = makeRequest(CmdSetSysInfo);
    packet.payload.resize(kSysInfoSize);
    toWire(*info, packet.payload.data());
    return linkAndExchange(packet, 5, true) ? Done : NoLink;
}

// packed is zeroed before the date and time are checked, so a refusal of them leaves 0 there
// rather than an old value.
VEXCOM_API int32_t VEX_MakeRegTime(const DateParts *date, const TimeParts *time, int32_t *packed)
{
    if (!packed)
        return Refused;
    *packed = 0;
    if (!date || !time || !inPackRange(*date, *time))
        return Refused;
    *packed = std::int32_t(packUnchecked(*date, *time));
    return Done;
}

// Unpacks first and checks afterwards, since the range test works on the parts. Parts out of range
// are cleared, so a refusal doesn't leave an impossible date behind.
VEXCOM_API int32_t VEX_ExtractRegTime(int32_t packed, DateParts *date, TimeParts *time)
{
    if (!date || !time)
        return Refused;
    unpackUnchecked(std::uint32_t(packed), *date, *time);
    if (inPackRange(*date, *time))
        return Done;
    *date = DateParts {};
    *time = TimeParts {};
    return Refused;
}

VEXCOM_API int32_t VEX_GetUserCount(int32_t *first, int32_t *second) { return readCounts(CmdUserCount, first, second); }

VEXCOM_API int32_t VEX_GetMasterCount(int32_t *first, int32_t *second)
{
    return readCounts(CmdMasterCount, first, second);
}

VEXCOM_API int32_t VEX_GetAllUserInfo(const char *path, int32_t *count)
{
    return downloadList(CmdAllUsers, 60, path, count);
}

VEXCOM_API int32_t VEX_GetAllMasterInfo(const char *path, int32_t *count)
{
    return downloadList(CmdAllMasters, 5, path, count);
}

VEXCOM_API int32_t VEX_GetUserInfo(int32_t userId, TerminalUserRecord *record)
{
    return findOne(CmdAllUsers, 10, userId, record);
}

VEXCOM_API int32_t VEX_GetMasterInfo(int32_t userId, TerminalUserRecord *record)
{
    return findOne(CmdAllMasters, 5, userId, record);
}

VEXCOM_API int32_t VEX_AddUser(const TerminalUserRecord *record, const FingerprintBlock *block, int32_t flag)
{
    return addPerson(CmdAddUser, record, block, flag);
}

VEXCOM_API int32_t VEX_AddMaster(const TerminalUserRecord *record, const FingerprintBlock *block, int32_t flag)
{
    return addPerson(CmdAddMaster, record, block, flag);
}

VEXCOM_API int32_t VEX_DeleteUser(int32_t userId) { return simpleCommand(CmdDeleteUser, 5, false, userId); }

// Unlike VEX_DeleteUser, this reads the reply: p1 = 0 comes back as Refused.
VEXCOM_API int32_t VEX_DeleteMaster(int32_t userId)
{
    TerminalPacket packet = makeRequest(CmdDeleteMaster, userId);
    if (!linkAndExchange(packet, 5, false))
        return NoLink;
    return packet.p1 == 0 ? Refused : Done;
}

VEXCOM_API int32_t VEX_DeleteAllUser(void) { return simpleCommand(CmdDeleteAllUsers, 10, false); }
VEXCOM_API int32_t VEX_DeleteAllMaster(void) { return simpleCommand(CmdDeleteAllMasters, 5, false); }
VEXCOM_API int32_t VEX_InitDevice(void) { return simpleCommand(CmdInitDevice, 60, false); }

VEXCOM_API int32_t VEX_GetFingerPrintData(int32_t kind, int32_t userId, FingerprintBlock *block)
{
    if (!block)
        return Refused;
    TerminalPacket packet = makeRequest(CmdFingerprint, userId, kind);
    if (!linkAndExchange(packet, 5, true))
        return NoLink;
    // A p2 of 0 or a payload too short for fromWire means there is no block to hand over, and the
    // caller's stays as it was.
    if (packet.p2 == 0 || packet.payload.size() < kFingerprintSize)
        return Refused;
    fromWire(packet.payload.data(), *block);
    return Done;
}

VEXCOM_API int32_t VEX_DeleteAllTimeLog(void) { return simpleCommand(CmdDeleteAllLogs, 30, false); }

VEXCOM_API int32_t VEX_GetOption(OptionPair *pair)
{
    if (!pair)
        return Refused;
    TerminalPacket packet = makeRequest(CmdGetOption);
    if (!linkAndExchange(packet, 5, false))
        return NoLink;
    pair->first = packet.p1;
    pair->second = packet.p2;
    return Done;
}

VEXCOM_API int32_t VEX_SetOption(const OptionPair *pair)
{
    if (!pair)
        return Refused;
    return simpleCommand(CmdSetOption, 5, false, pair->first, pair->second);
}

VEXCOM_API int32_t VEX_SetIntegration(int32_t value) { return simpleCommand(CmdSetIntegration, 10, true, value, 0); }

VEXCOM_API int32_t VEX_EraseFirmware(void) { return simpleCommand(CmdEraseFirmware, 5, true); }
VEXCOM_API int32_t VEX_EraseProductInfo(void) { return simpleCommand(CmdEraseProductInfo, 5, true); }

VEXCOM_API int32_t VEX_WriteDeviceInfo(const DeviceInfoRecord *info)
{
    if (!info)
        return Refused;
    TerminalPacket packet = makeRequest(CmdWriteDeviceInfo);
    packet.payload.assign(info->bytes, info->bytes + kDeviceInfoSize);
    return linkAndExchange(packet, 10, true) ? Done : NoLink;
}

VEXCOM_API int32_t VEX_ReadDeviceInfo(DeviceInfoRecord *info)
{
    if (!info)
        return Refused;
    TerminalPacket packet = makeRequest(CmdReadDeviceInfo);
    if (!linkAndExchange(packet, 10, true))
        return NoLink;
    if (packet.payload.size() < kDeviceInfoSize)
        return Refused;
    std::memcpy(info->bytes, packet.payload.data(), kDeviceInfoSize);
    return Done;
}

VEXCOM_API int32_t VEX_WriteManufactureDate(int32_t first, int32_t second, int32_t third)
{
    // Unsigned arithmetic: a second part beyond 16 bits spills into the first, as the terminal expects.
    const std::uint32_t p1 = (std::uint32_t(first) << 16) + std::uint32_t(second);
    // first = 2 and second = 3 travel as 0x00020003; second = 65537 would give 0x00030001, read
    // back as 3 and 1.
    return simpleCommand(CmdWriteManufactureDate, 10, true, std::int32_t(p1), third);
}

// Undoes the packing of VEX_WriteManufactureDate. The shift is done unsigned so that a first part
// of 0x8000 comes back as 32768 and not as a negative number.
VEXCOM_API int32_t VEX_ReadManufactureDate(int32_t *first, int32_t *second, int32_t *third)
{
    if (!first || !second || !third)
        return Refused;
    TerminalPacket packet = makeRequest(CmdReadManufactureDate);
    if (!linkAndExchange(packet, 10, true))
        return NoLink;
    *first = std::int32_t(std::uint32_t(packet.p1) >> 16);
    *second = packet.p1 & 0xFFFF;
    *third = packet.p2;
    return Done;
}

VEXCOM_API int32_t VEX_TestKeypad(void) { return simpleCommand(CmdTestKeypad, 60, true); }

VEXCOM_API int32_t VEX_TestFlash(void)
{
    TerminalPacket packet = makeRequest(CmdTestFlash);
    if (!linkAndExchange(packet, 10, true))
        return NoLink;
    // Only 1 counts as passed and any other answer is Refused; NoLink stays reserved for a missing
    // reply.
    return packet.p1 == 1 ? Done : Refused;
}

VEXCOM_API int32_t VEX_InitFlash(void) { return simpleCommand(CmdInitFlash, 60, true); }

} // extern "C"
