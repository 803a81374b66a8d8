// The model-30 operations on users, administrators, fingerprints, the clock and the options,
// over libvexcom, as Horaenrol's transfers and settings call them.
//
// Results as in vexclient.h: 0 done, 1 refused or nobody with that id, 2 no link. Out arguments
// are written only on 0.
#pragma once

#include "vexcom/vexcom.h"

#include <QString>

#include <cstdint>

namespace vexclient {

// Current count, then the most the terminal can hold.
std::int32_t VEX_GetUserCount(std::int32_t &current, std::int32_t &maximum);
std::int32_t VEX_GetMasterCount(std::int32_t &current, std::int32_t &maximum);

// The record of the user (administrator) with that id; 1 when the terminal holds none.
std::int32_t VEX_GetUserInfo(std::int32_t userId, TerminalUserRecord &record);
std::int32_t VEX_GetMasterInfo(std::int32_t userId, TerminalUserRecord &record);

// Adds (or replaces) a user or an administrator; the block goes along when the record's
// fingerprint flag is 1.
std::int32_t VEX_AddUser(const TerminalUserRecord &record, const FingerprintBlock &block, std::int32_t flag);
std::int32_t VEX_AddMaster(const TerminalUserRecord &record, const FingerprintBlock &block, std::int32_t flag);

std::int32_t VEX_DeleteUser(std::int32_t userId);
std::int32_t VEX_DeleteMaster(std::int32_t userId);
std::int32_t VEX_DeleteAllUser();
std::int32_t VEX_DeleteAllMaster();
// Returns the terminal to its factory state.
std::int32_t VEX_InitDevice();

std::int32_t VEX_GetTime(DateParts &date, TimeParts &time);
std::int32_t VEX_SetTime(const DateParts &date, const TimeParts &time);

// The option pair: the ID authentication switch, then a word the programs carry unchanged.
std::int32_t VEX_GetOption(OptionPair &pair);
std::int32_t VEX_SetOption(const OptionPair &pair);

} // namespace vexclient
