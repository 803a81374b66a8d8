// The model-30 terminal as Horadesk and Horaenrol use it: ten operations over libvexcom, with the
// unit number and the user download of a period that the terminal itself has no command for,
// and the names of the files that downloads leave in the program folder's LogFile/.
//
// Every operation returns 0 when done; other results are those of libvexcom (1 refused or a file
// error, 2 no link). Calls are synchronous, one at a time, between VEX_OpenPort and VEX_ClosePort,
// from one thread (libvexcom keeps one port per process).
#pragma once

#include "vexcom/vexcom.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace vexclient {

// Finds the terminal and opens its port: 0 a link is open; otherwise no terminal.
std::int32_t VEX_OpenPort();
// 0 when the terminal on the open port answers the link check.
std::int32_t VEX_CheckConnection();
// Closes the port; harmless when none is open.
std::int32_t VEX_ClosePort();
// message, and under it why the port last failed (PortFailureText) when a port did: what a
// program says when VEX_OpenPort found no terminal.
QString WithPortFailure(const QString &message);
// The reason VEX_OpenPort's search last failed in Korean words, naming the port it is of
// (VEX_LastPortName); empty when no port failed (a port opened but no terminal answered).
QString PortFailureText();

// Reads the unit number: the first 32-bit value (offset 16) of the system-information record.
// A negative number means the terminal has none. unitId is written only on 0.
std::int32_t VEX_GetUnitId(std::int32_t &unitId);
// Writes the unit number into the system-information record, keeping its other values
// (read, change, write back). 0 when the terminal took it.
std::int32_t VEX_SetUnitId(std::int32_t unitId);

// Reads the firmware version word; version is written only on 0.
std::int32_t VEX_GetFwVersion(std::int32_t &version);

// Writes the authentications of the days from..to into path (12-byte records, host order).
// progress, when given, is told the records received of those the terminal announced: once with
// 0 when the range is known, then after every chunk; it runs on the calling thread, inside the
// call, and must not call the library.
using TransferProgress = std::function<void(std::int32_t done, std::int32_t total)>;
std::int32_t VEX_GetTimeLog(const DateParts &from, const DateParts &to, const QString &path, std::int32_t &count,
                            const TransferProgress &progress = {});

// Writes into path the users (24-byte records) whose registration moment lies between
// fromDate fromTime and toDate toTime, both ends included. The terminal delivers all its users;
// a user whose registration moment does not unpack to a valid moment lies in no period.
// 1 also when the file can't be written.
std::int32_t VEX_GetUserInfoPeriod(const DateParts &fromDate, const TimeParts &fromTime, const DateParts &toDate,
                                   const TimeParts &toTime, const QString &path, std::int32_t &count);

// Writes every administrator into path (24-byte records).
std::int32_t VEX_GetAllMasterInfo(const QString &path, std::int32_t &count);

// Reads the fingerprint block of a user of the given kind (the user record's level).
// 0 the block holds two templates; 1 no fingerprint; 2 not delivered.
std::int32_t VEX_GetFingerPrintData(std::int32_t kind, std::int32_t userId, FingerprintBlock &block);

// A new file name in folder (created when missing): prefix + "_" + now as yyyyMMddhhmmss + ".txt",
// for instance "Log_20260312093015.txt". When that file exists already (two downloads in one
// second), "_2", "_3", ... goes before ".txt". Empty when the folder can't be created.
QString NewDownloadPath(const QString &folder, const QString &prefix, const QDateTime &now = QDateTime::currentDateTime());

} // namespace vexclient
