// Helpers the exported functions share: command codes, one-exchange requests, file writing.
#pragma once

#include "vexcom/link.h"

#include <cstdint>
#include <vector>

namespace vexcom {

enum Command : std::uint32_t {
    CmdLink = 1,
    CmdFwVersion = 4,
    CmdGetTime = 5,
    CmdSetTime = 6,
    CmdUserCount = 7,
    CmdMasterCount = 8,
    CmdAllUsers = 9,
    CmdAllMasters = 10,
    CmdFingerprint = 11,
    CmdLogChunk = 12,
    CmdAddUser = 13,
    CmdAddMaster = 14,
    CmdInitDevice = 15,
    CmdDeleteUser = 16,
    CmdDeleteMaster = 17,
    CmdDeleteAllLogs = 18,
    CmdDeleteAllUsers = 19,
    CmdDeleteAllMasters = 20,
    CmdGetOption = 21,
    CmdSetOption = 22,
    CmdLogRange = 23,
    CmdFirmwareBlock = 36,
    CmdEraseFirmware = 38,
    CmdBootVersion = 48,
    CmdEraseProductInfo = 49,
    CmdGetSysInfo = 50,
    CmdSetSysInfo = 51,
    CmdImageBlock = 52,
    CmdSetIntegration = 59,
    CmdAddTimeLog = 60,
    CmdWriteDeviceInfo = 61,
    CmdReadDeviceInfo = 62,
    CmdWriteManufactureDate = 63,
    CmdReadManufactureDate = 64,
    CmdTestKeypad = 81,
    CmdTestFlash = 82,
    CmdInitFlash = 83,
};

enum Result : std::int32_t { Done = 0, Refused = 1, NoLink = 2, LinkCheckFailed = 3 };

inline TerminalPacket makeRequest(std::uint32_t command, std::int32_t p1 = 0, std::int32_t p2 = 0)
{
    TerminalPacket packet;
    packet.command = command;
    packet.p1 = p1;
    packet.p2 = p2;
    return packet;
}

// Runs the link check first when asked; true when the command got its reply.
bool linkAndExchange(TerminalPacket &packet, int timeoutSeconds, bool checkFirst);

// Creates or empties the file, for its user alone (0600), and writes the bytes; false when it can't.
bool writeWholeFile(const char *path, const std::uint8_t *bytes, std::size_t count);

} // namespace vexcom
