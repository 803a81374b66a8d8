/*
 * VexCom: the serial protocol of the model-30 terminal.
 *
 * Calling order: VEX_OpenPort first, then any other function, one call at a
 * time, then VEX_ClosePort. The library holds one port for the whole process
 * and no lock: calls must never overlap, and a caller that uses the terminal
 * from several threads serialises the calls itself.
 *
 * Port "COMn" is the path $VEXCOM_PORT_DIR/COMn when VEXCOM_PORT_DIR is set,
 * otherwise /dev/ttyS<n-1>.
 *
 * Results shared by every function:
 *   0  done
 *   1  refused by the terminal, nothing found, a value out of range, a null
 *      argument that is required, a malformed reply, or a file that can't be
 *      opened or has the wrong length; for VEX_OpenPort: no terminal on any port
 *   2  no link: the link check before the command failed, or no valid reply
 *      came within the command's time-out (also when no port is open)
 *   3  only VEX_AddTimeLog: the link check before the command failed
 *
 * Records are passed by pointer in host order; the library converts copies to
 * wire order and never changes a record the caller hands in. A result other
 * than 0 writes nothing into the out arguments unless a function says so.
 * Paths are NUL-terminated 8-bit strings.
 */
#ifndef VEXCOM_VEXCOM_H
#define VEXCOM_VEXCOM_H

#include <stdint.h>

#include "vexcom/protocol/records.h"

#if defined(VEXCOM_BUILDING)
#define VEXCOM_API __attribute__((visibility("default")))
#else
#define VEXCOM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Port ------------------------------------------------------------------------------ */

/**
 * Finds the terminal and opens its port.
 * Tries the port found last (at first COM3), then COM3 to COM64 in order; a port
 * is kept only when it answers the link check within 5 seconds. COM1 and COM2
 * are never tried. An open port is closed first.
 * @return 0 found and open; 1 no terminal answered, and no port is left open.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_OpenPort(void);

/**
 * Closes the port. Harmless when none is open.
 * @return 0 always.
 * Thread: not while another call runs.
 */
VEXCOM_API int32_t VEX_ClosePort(void);

/**
 * The system's reason the port failed: the errno of the last port that could not be
 * opened or set up (for VEX_OpenPort's search, a port that is there but could not
 * be opened wins over the ports that are not there; 0 when a port opened but no
 * terminal answered), or 0 when the last open succeeded.
 * @param text    out, may be null: the system's text for it (strerror), cut to
 *                size - 1 bytes and NUL-terminated; "" for 0.
 * @param size    bytes text may take; nothing is written when 0 or less.
 * @return the errno, or 0.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_LastPortError(char *text, int32_t size);

/**
 * The port VEX_LastPortError's reason is of: its path (for VEX_OpenPort's search in which no
 * port is there, the first one tried).
 * @param text    out: the path, cut to size - 1 bytes and NUL-terminated; "" when
 *                VEX_LastPortError gives 0.
 * @param size    bytes text may take; nothing is written when 0 or less.
 * @return the length of the whole path, 0 when there is none.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_LastPortName(char *text, int32_t size);

/**
 * Link check: command 1, 5 seconds.
 * @return 0 the terminal answered as a model-30 terminal; 2 otherwise.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_CheckConnection(void);

/* ---- Device information and time --------------------------------------------------------- */

/**
 * Reads the firmware version.
 * @param[out] version receives the version; must not be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetFwVersion(int32_t *version);

/**
 * Reads the boot version (after a link check).
 * @param[out] version receives the version; must not be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetBootVersion(int32_t *version);

/**
 * Reads the terminal's clock. The parts are unpacked without range checks.
 * @param[out] date, time receive the clock; neither may be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetTime(DateParts *date, TimeParts *time);

/**
 * Sets the terminal's clock. The parts are packed without checks, so pass them in range.
 * @param[in] date, time the new clock; neither may be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_SetTime(const DateParts *date, const TimeParts *time);

/**
 * Reads the system information (after a link check).
 * @param[out] info receives the record in host order; must not be null.
 * @return 0; 1 null argument or a reply without the 32-byte record; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetSysInfo(SysInfoRecord *info);

/**
 * Writes the system information (after a link check). The caller's record is not changed.
 * @param[in] info the record in host order; must not be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_SetSysInfo(const SysInfoRecord *info);

/**
 * Packs a date and a time; local, no terminal.
 * @param[in] date, time the parts; year 2000-2032, month 1-12, day 1-31 (not checked
 *            against the month), hour 0-23, minute 0-59, second 0-59.
 * @param[out] packed receives the packed word, or 0 when a part is out of range.
 * @return 0 packed; 1 a part out of range or a null argument.
 * Thread: safe from any thread at any time; touches no shared state.
 */
VEXCOM_API int32_t VEX_MakeRegTime(const DateParts *date, const TimeParts *time, int32_t *packed);

/**
 * Unpacks a packed word; local, no terminal.
 * @param[in] packed the packed date-time (bit pattern as a signed integer).
 * @param[out] date, time receive the parts, or all zeros when one is out of the
 *             ranges of VEX_MakeRegTime.
 * @return 0 in range; 1 out of range or a null argument.
 * Thread: safe from any thread at any time; touches no shared state.
 */
VEXCOM_API int32_t VEX_ExtractRegTime(int32_t packed, DateParts *date, TimeParts *time);

/* ---- Users and administrators ------------------------------------------------------------ */

/**
 * Reads the terminal's two user counts (after a link check); their meaning is the terminal's.
 * @param[out] first, second receive p1 and p2 of the reply; neither may be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetUserCount(int32_t *first, int32_t *second);

/**
 * As VEX_GetUserCount, for the administrators.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetMasterCount(int32_t *first, int32_t *second);

/**
 * Downloads every user record into a file (after a link check), 24 bytes each in
 * host order, no header. The file is created empty before the command is sent.
 * @param[in] path the file; must not be null.
 * @param[out] count receives the number of records; must not be null.
 * @return 0; 1 the file can't be created or written, or the reply holds fewer records
 *         than it announces; 2 (the file stays empty when the command got no reply).
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetAllUserInfo(const char *path, int32_t *count);

/**
 * As VEX_GetAllUserInfo, for the administrators.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetAllMasterInfo(const char *path, int32_t *count);

/**
 * Finds one user among all the terminal's users (after a link check).
 * @param[in] userId the id looked for.
 * @param[out] record receives the first matching record in host order; must not be null.
 * @return 0 found; 1 not found, no users, or a malformed reply; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetUserInfo(int32_t userId, TerminalUserRecord *record);

/**
 * As VEX_GetUserInfo, for the administrators.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetMasterInfo(int32_t userId, TerminalUserRecord *record);

/**
 * Adds a user. With fingerprint flag 1 the block goes along; otherwise the block
 * is not read and may be null. Neither argument is changed.
 * @param[in] record the user; must not be null.
 * @param[in] block the fingerprint; required when record->fingerprintFlag is 1.
 * @param[in] flag non-zero sets bit 2 of the request's flags.
 * @return 0 accepted; 1 refused or a required argument null; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_AddUser(const TerminalUserRecord *record, const FingerprintBlock *block, int32_t flag);

/**
 * As VEX_AddUser, for an administrator.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_AddMaster(const TerminalUserRecord *record, const FingerprintBlock *block, int32_t flag);

/**
 * Deletes a user; the reply's content is not looked at.
 * @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_DeleteUser(int32_t userId);

/**
 * Deletes an administrator.
 * @return 0; 1 refused; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_DeleteMaster(int32_t userId);

/**
 * Deletes every user. @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_DeleteAllUser(void);

/**
 * Deletes every administrator. @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_DeleteAllMaster(void);

/**
 * Returns the terminal to its initial state (up to 60 seconds). @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_InitDevice(void);

/* ---- Fingerprints and images ------------------------------------------------------------- */

/**
 * Reads a user's fingerprint (after a link check).
 * @param[in] kind passed to the terminal as p2.
 * @param[in] userId the user.
 * @param[out] block receives the block in host order; must not be null.
 * @return 0; 1 no fingerprint, a reply shorter than 808 bytes, or a null argument; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetFingerPrintData(int32_t kind, int32_t userId, FingerprintBlock *block);

/**
 * Reads the terminal's image in 1,024-byte blocks (after a link check), each placed
 * at its offset in the buffer.
 * @param[out] buffer at least VEX_IMAGE_BUFFER_SIZE bytes; must not be null. On
 *             failure it keeps the blocks copied before.
 * @return 0; 1 a block refused or longer than 1,024 bytes; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetImage(uint8_t *buffer);

/* ---- Time logs --------------------------------------------------------------------------- */

/**
 * Downloads the authentications of a date range (whole days) into a file: 12-byte
 * records in host order, oldest first, no header. Everything is gathered first, so
 * a failure leaves an existing file as it was.
 * @param[in] from, to the first and last day; neither may be null.
 * @param[in] path the file; must not be null. Not touched when the range is empty.
 * @param[out] count receives the number of records; must not be null.
 * @return 0; 1 the file can't be written or a reply is malformed; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetTimeLog(const DateParts *from, const DateParts *to, const char *path, int32_t *count);

/**
 * Told how far a long transfer has come: done of total records received. total is
 * what the terminal announced; done never passes it, and a terminal that sends
 * fewer records than announced ends below it.
 */
typedef void (*VEX_TransferProgress)(int32_t done, int32_t total, void *context);

/**
 * VEX_GetTimeLog, telling progress how far the transfer has come: once with 0 when
 * the range is known, then after every chunk of records received. progress is called
 * on the caller's thread, inside this call; it must not call the library.
 * @param[in] progress may be null (then this is VEX_GetTimeLog).
 * @param[in] context handed to progress as it is.
 * @return as VEX_GetTimeLog.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetTimeLogWithProgress(const DateParts *from, const DateParts *to, const char *path,
                                              int32_t *count, VEX_TransferProgress progress, void *context);

/**
 * Hands one record to the terminal. The caller's record is not changed.
 * @param[in] record in host order; must not be null.
 * @return 0; 1 null argument; 2 no reply; 3 the link check failed.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_AddTimeLog(const TimeLogRecord *record);

/**
 * Deletes every time-log record. @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_DeleteAllTimeLog(void);

/* ---- Options ----------------------------------------------------------------------------- */

/**
 * Reads the option pair.
 * @param[out] pair must not be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_GetOption(OptionPair *pair);

/**
 * Writes the option pair.
 * @param[in] pair must not be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_SetOption(const OptionPair *pair);

/**
 * Sends the integration value (after a link check). @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_SetIntegration(int32_t value);

/* ---- Firmware and manufacturing data ----------------------------------------------------- */

/**
 * Erases the firmware (after a link check). @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_EraseFirmware(void);

/**
 * Writes a firmware file into the terminal: link check, device information, file
 * check (exactly VEX_FIRMWARE_FILE_SIZE bytes), erase, then ten 32,768-byte blocks
 * at 0x3A0000 upward. A file refused leaves the firmware unerased.
 * @param[in] path the firmware file; must not be null.
 * @param[out] detail set to 0 before anything else; may be null.
 * @return 0 every block acknowledged; 1 file missing, unreadable or of the wrong
 *         length, or a block refused; 2 no link, or a block without reply.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_UpgradeFirmware(const char *path, int32_t *detail);

/**
 * Erases the product information (after a link check). @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_EraseProductInfo(void);

/**
 * Writes the 18 device-information bytes as given (after a link check).
 * @param[in] info must not be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_WriteDeviceInfo(const DeviceInfoRecord *info);

/**
 * Reads the 18 device-information bytes (after a link check).
 * @param[out] info must not be null.
 * @return 0; 1 a reply shorter than 18 bytes or a null argument; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_ReadDeviceInfo(DeviceInfoRecord *info);

/**
 * Writes the manufacture date (after a link check): p1 = first * 65536 + second, p2 = third.
 * The second part must fit in 16 bits.
 * @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_WriteManufactureDate(int32_t first, int32_t second, int32_t third);

/**
 * Reads the manufacture date (after a link check).
 * @param[out] first, second, third the upper and lower 16 bits of p1, and p2; none may be null.
 * @return 0, 1 (null argument), 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_ReadManufactureDate(int32_t *first, int32_t *second, int32_t *third);

/* ---- Self-tests -------------------------------------------------------------------------- */

/**
 * Runs the keypad test (after a link check; up to 60 seconds). @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_TestKeypad(void);

/**
 * Runs the flash test (after a link check). @return 0 passed; 1 failed; 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_TestFlash(void);

/**
 * Initialises the flash (after a link check; up to 60 seconds). @return 0, 2.
 * Thread: one call at a time; no other VEX_ call may run meanwhile.
 */
VEXCOM_API int32_t VEX_InitFlash(void);

#ifdef __cplusplus
}
#endif

#endif /* VEXCOM_VEXCOM_H */
