/*
 * The model-30 terminal's records and sizes, as the library and the simulated terminal both
 * read and write them: the terminal's side of the line needs them as much as the caller's.
 * Plain C; included by vexcom/vexcom.h.
 */
#ifndef VEXCOM_PROTOCOL_RECORDS_H
#define VEXCOM_PROTOCOL_RECORDS_H

#include <stdint.h>

/* Calendar date: year with century (2000 to 2032 for a packed word), month 1-12, day 1-31. */
typedef struct DateParts {
    int32_t year;
    int32_t month;
    int32_t day;
} DateParts;

/* Time of day: hour 0-23, minute 0-59, second 0-59. */
typedef struct TimeParts {
    int32_t hour;
    int32_t minute;
    int32_t second;
} TimeParts;

/*
 * Packed date-time, from the top bit down: year - 2000 (6 bits), month (4),
 * day (5), hour (5), minute (6), second (6).
 */
typedef uint32_t PackedDateTime;

/* One authentication kept by the terminal; 12 bytes. Time-log files are these records back to back. */
typedef struct TimeLogRecord {
    int32_t userId;
    int16_t functionKey; /* 1 to 4 for F1 to F4; anything else means none */
    int16_t extra;       /* carried, never interpreted */
    PackedDateTime moment;
} TimeLogRecord;

/* One user or administrator; 24 bytes. User-list files are these records back to back. */
typedef struct TerminalUserRecord {
    int32_t userId;
    PackedDateTime registered;
    int16_t value;           /* kept by the terminal, carried unchanged */
    int16_t level;           /* 0 user, 1 and 2 the administrator levels */
    int16_t fingerprintFlag; /* 1: a FingerprintBlock goes with the record when it is added */
    int16_t passwordFlag;    /* non-zero: the user has a password */
    char password[8];        /* digits, padded with zero bytes; eight digits have no terminator */
} TerminalUserRecord;

/* A fingerprint template; 808 bytes. The two words mean what the terminal says they mean. */
typedef struct FingerprintBlock {
    int32_t first;
    int32_t second;
    uint8_t data[800];
} FingerprintBlock;

/* System information; 32 bytes, carried without interpretation. */
typedef struct SysInfoRecord {
    int16_t shorts[8];
    int32_t words[4];
} SysInfoRecord;

/* Device information; 18 bytes carried byte for byte. A firmware file starts with the same 18 bytes. */
typedef struct DeviceInfoRecord {
    uint8_t bytes[18];
} DeviceInfoRecord;

/* The terminal's option pair (p1 and p2 of its option commands). */
typedef struct OptionPair {
    int32_t first;
    int32_t second;
} OptionPair;

/* Bytes VEX_GetImage may write: the last 1,024-byte block starts at offset 77,824. */
#define VEX_IMAGE_BUFFER_SIZE 78848
/* Bytes of the image the terminal holds. */
#define VEX_IMAGE_SIZE 78000
/* Exact length of a firmware file. */
#define VEX_FIRMWARE_FILE_SIZE 327702
/* Largest reply payload accepted; a reply announcing more fails without allocating. */
#define VEX_MAX_REPLY_PAYLOAD 2097152

#endif /* VEXCOM_PROTOCOL_RECORDS_H */
