/*
 * Thin C++ wrappers put references in place of the pointers that the exported C functions of the
 * same names take. Each call goes straight to the global function, and its result comes back
 * unchanged. Calls that fetch something receive it in zeroed locals first, so the caller's
 * variables change only when the result is 0. Nothing is kept between calls here.
 */
#include "vexcom/client/vexclient_users.h"

namespace vexclient {

namespace {

// Calls f with a scratch copy of the out value and writes it back only on success.
template <class T, class F>
std::int32_t readInto(T &out, F f)
{
    T value {};
    const std::int32_t result = f(&value);
    if (result == 0)
        out = value;
    return result;
}

} // namespace

std::int32_t VEX_GetUserCount(std::int32_t &current, std::int32_t &maximum)
{
    // Two outputs don't fit readInto, so both counts land in locals and are handed over together;
    // a nonzero result leaves current and maximum as they were.
    std::int32_t c = 0, m = 0;
    const std::int32_t result = ::VEX_GetUserCount(&c, &m);
    if (result == 0) {
        current = c;
        maximum = m;
    }
    return result;
}

std::int32_t VEX_GetMasterCount(std::int32_t &current, std::int32_t &maximum)
{
    std::int32_t c = 0, m = 0;
    const std::int32_t result = ::VEX_GetMasterCount(&c, &m);
    if (result == 0) {
        current = c;
        maximum = m;
    }
    return result;
}

std::int32_t VEX_GetUserInfo(std::int32_t userId, TerminalUserRecord &record)
{
    return readInto(record, [userId](TerminalUserRecord *r) { return ::VEX_GetUserInfo(userId, r); });
}

std::int32_t VEX_GetMasterInfo(std::int32_t userId, TerminalUserRecord &record)
{
    return readInto(record, [userId](TerminalUserRecord *r) { return ::VEX_GetMasterInfo(userId, r); });
}

std::int32_t VEX_AddUser(const TerminalUserRecord &record, const FingerprintBlock &block, std::int32_t flag)
{
    // The library gets the addresses of references, so its null checks on record and block don't
    // come into play here.
    return ::VEX_AddUser(&record, &block, flag);
}

std::int32_t VEX_AddMaster(const TerminalUserRecord &record, const FingerprintBlock &block, std::int32_t flag)
{
    return ::VEX_AddMaster(&record, &block, flag);
}

// The leading :: matters: inside this namespace the bare name would find this wrapper, which would
// then call itself without end.
std::int32_t VEX_DeleteUser(std::int32_t userId) { return ::VEX_DeleteUser(userId); }
std::int32_t VEX_DeleteMaster(std::int32_t userId) { return ::VEX_DeleteMaster(userId); }
std::int32_t VEX_DeleteAllUser() { return ::VEX_DeleteAllUser(); }
std::int32_t VEX_DeleteAllMaster() { return ::VEX_DeleteAllMaster(); }
std::int32_t VEX_InitDevice() { return ::VEX_InitDevice(); }

std::int32_t VEX_GetTime(DateParts &date, TimeParts &time)
{
    DateParts d {};
    TimeParts t {};
    const std::int32_t result = ::VEX_GetTime(&d, &t);
    if (result == 0) {
        date = d;
        time = t;
    }
    return result;
}

std::int32_t VEX_SetTime(const DateParts &date, const TimeParts &time) { return ::VEX_SetTime(&date, &time); }

std::int32_t VEX_GetOption(OptionPair &pair)
{
    return readInto(pair, [](OptionPair *p) { return ::VEX_GetOption(p); });
}

std::int32_t VEX_SetOption(const OptionPair &pair) { return ::VEX_SetOption(&pair); }

} // namespace vexclient
