// The model-30 terminal from Horadesk: the link, the unit number and its registered kind, the
// download of a period's authentications and of the terminal's users into files under LogFile/,
// and the import of those files into TEHistory, Temp/TMaster and TFingers. Every operation that
// opens the link closes it again before it returns; none keeps link state between operations.
#pragma once

#include "terminals/transferProgress.h"
#include "terminals/userDownload30.h"
#include "vexcom/vexcom.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace modDevice_30_1 {

using desk::TransferProgress;

// Texts of a link that fails.
inline const QString NoTerminalText = QStringLiteral("단말기 정보를 확인 할 수 없습니다. [연결 상태확인]");
inline const QString NoAnswerText = QStringLiteral("단말기에서 응답이 없습니다. [장비 상태확인]");

// Opens the link and checks that the terminal answers. On failure the link is closed, failureText
// (when given) receives the reason, and the result is false.
bool OpenTerminal(QString *failureText = nullptr);
void CloseTerminal();

// The unit number of the terminal on the open link as decimal digits; empty when it can't be
// read or the terminal has none (a negative number).
QString GetUnitId();
// Writes the unit number; true when the terminal took it.
bool SetUnitId(std::int32_t number);

// The terminal on the open link against the one a window read before: a window holds what it read
// while the administrator works in it, and the cable may have moved to another terminal since.
struct UnitOnLink {
    bool read = false;            // the terminal told its number
    bool same = false;            // it is the terminal expected (two terminals without a number look alike)
    std::int32_t reported = -1;   // the number it told; negative when it has none
};
// Reads a unit number over a link: 0 when read (VEX_GetUnitId's results).
using UnitReader = std::function<int(std::int32_t &unit)>;
// Reads the number of the terminal on the open link through read and compares it with expected,
// the number as GetUnitId gave it when the window read it (empty: the terminal had none). A window
// calls it on the link of the operation that writes, just before it writes anything.
UnitOnLink CheckUnitOnLink(const QString &expected, const UnitReader &read);
UnitOnLink CheckUnitOnLink(const QString &expected);   // over this module's link
// The refusal of an operation on another terminal than expected: names the terminal that answered
// and the one the window read ("연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 "), then
// says what was not done and what to do (rest).
QString OtherUnitText(const QString &expected, std::int32_t reported, const QString &rest);
// The firmware version word of the terminal on the open link shown as three digits "1.2.3"
// (missing digits stay empty: 0 is "0.."); the word is 0 when it can't be read.
QString FirmwareVersionText();
QString FirmwareVersionText(std::int32_t word);

// Why the records of unit may not be downloaded as kind (0 attendance, 1 meals): the unit is
// registered under another kind, or, not registered at all, its records could only count as
// attendance. Empty when they may. Throws platform::db::DbError.
QString KindRefusal(const QString &unit, int kind);

// The default first day of the next download from unit: its last download date, or the first
// day of the month before today's when it has none. Throws platform::db::DbError.
QDate GetLastLogDate(const QString &unit, const QDate &today = QDate::currentDate());
// Records date as unit's last download date. Throws platform::db::DbError.
void SaveLastLogDate(const QString &unit, const QDate &date);

// The outcome of a log download or import.
struct LogResult {
    qint64 stored = 0;    // records now in TEHistory (a punch stored by an earlier download counts)
    qint64 fresh = 0;     // of those, the records no earlier download had stored
    qint64 skipped = 0;   // records without a valid moment
    QString file;         // the downloaded file (empty when nothing was downloaded)
    QString refusal;      // why nothing was fetched: the unit is not a terminal of that kind, the
                          // terminal can't be reached (OpenTerminal's text), the terminal on the
                          // link is another one (OtherUnitLogText), the download folder's
                          // disk is full (LogDownloadDiskFullText) or the transfer failed
                          // (LogDownloadFailedText)
    bool otherUnit = false;   // the terminal on the link is not the unit asked for
    bool linkFailed = false;  // the terminal could not be reached, or the exchange with it failed
};

// The log could not be written: the download folder.
inline const QString LogDownloadDiskFullText =
    QStringLiteral("디스크 공간이 부족하여 단말기의 로그기록을 받아 둘 수 없습니다: %1 디스크 공간을 확인 하십시오.");
inline const QString LogDownloadFailedText = QStringLiteral("단말기의 로그기록을 가져오지 못했습니다. [장비 상태확인]");
// The terminal on the link reports another unit number than unit, or none (reported negative).
QString OtherUnitLogText(qint64 unit, std::int32_t reported);

// Downloads the authentications from two days before start up to today from the terminal into a
// new Log_ file under the program folder's LogFile/ and imports them as records of unit of the
// given kind (0 attendance, 1 meals); on success start..end's end becomes the unit's last
// download date. A unit that is no terminal of that kind (KindRefusal) is not touched: the
// result carries the refusal. Opens and closes the link. The records are stored only when the
// terminal reports unit as its number before and after the transfer: another terminal on the
// link (a cable moved since the window read the number) is refused, naming the number it reports.
// A terminal that can't be reached or a failing download gives stored 0 and says why in the
// refusal (a failed download's file is removed). The bar follows the transfer as the records
// arrive (TransferProgress::transferred), then the storing. An import failure removes the file
// and throws.
LogResult DownloadTimeLogs(TransferProgress &progress, const QString &unit, int kind, const QDate &start,
                           const QDate &end, const QDate &today = QDate::currentDate());

// Reads a file of 12-byte time-log records into TEHistory as unprocessed records of terminal unit
// with the given record type, committing every batch of rows (kImportBatchRows, fewer when they
// held the file for long) and letting writers elsewhere in between. count is the number of records the
// terminal reported; the file is read up to that many. A failure (the file can't be read, a
// database error) removes the file and throws; the batches committed before it stay.
LogResult ImportTimeLogFile(TransferProgress &progress, const QString &path, qint64 count, qint64 unit, int recordType);
inline constexpr int kImportBatchRows = 1000;

// Saves one person read from the terminal as an employee or administrator: number, password
// (empty when none), level (0 employee, 1 and 2 administrators) and registration moment
// "yyyy-mm-dd hh:mm:ss" (empty when the terminal's moment is no valid moment). Returns 1 when
// saved, 0 after a failure it reported itself; the import goes on with the next person either way.
using PersonSaver = std::function<int(const QString &number, const QString &password, int level, const QString &registered)>;

// The outcome of a user download.
struct UserDownload {
    bool downloaded = false;   // the terminal delivered its list (which may be empty)
    qint64 count = 0;          // records in the list
    qint64 stored = 0;         // people saved
    qint64 failed = 0;         // people whose save failed (each reported by the saver)
    QDate usersSince;          // the first day the users' list was asked for (mode 0)
    QString diskFull;          // the download folder, when its full disk kept a list from arriving
    // The terminal on the link when it was not unit (or did not tell its number) before the
    // fetches, between two people or after the last: nothing was stored.
    std::optional<UnitOnLink> otherUnit;
};

// Downloads the users registered since unit's last user download (mode 0), or every
// administrator (mode 1), into a new Use_ file and imports it through save (the shared download
// of userDownload30). unit is the terminal the window read (empty: one without a number): the
// terminal on the link must report it before the lists are fetched, before each person's
// templates are read and after the last, and every person's templates are read before anyone is
// stored, so a cable moved to another terminal stores nothing (otherUnit says what answered). Unit's last user download moves to today only after a mode-0 download that
// read someone and stored everyone, so the people that failed come again next time (a store that can't
// be written throws after the import). The caller holds the link open. A database failure other than a person's refusal
// throws (the saver rethrows it).
UserDownload DownloadUsers(TransferProgress &progress, int mode, const QString &unit, const PersonSaver &save,
                           const QDateTime &now = QDateTime::currentDateTime());
// What the terminal gave for a person's fingerprints (VEX_GetFingerPrintData: 0 the block holds
// two templates, 1 none, 2 not delivered).
struct FetchedFingerprint {
    std::int32_t delivered = 2;
    FingerprintBlock block {};
};
FetchedFingerprint FetchFingerprint(int level, std::int32_t number);

// The way Horadesk stores one person of a downloaded list: through save, then, when saved, his
// fingerprints as fetched (given the person, his fetch; none: StoreFingerprint reads them from the
// terminal on the open link). Database failures throw.
using FetchedOf = std::function<std::optional<FetchedFingerprint>(const TerminalUserRecord &)>;
std::function<userDownload30::Stored(const TerminalUserRecord &)> StorePersonWith(const PersonSaver &save,
                                                                                 const FetchedOf &fetched = {});

// Stores the person's fetched fingerprint block's two 400-byte templates in TFingers (family of
// the configured model, nmaster = level), then the person's authentication mode. 1 stored or no
// fingerprint; -2 not delivered. A database failure throws platform::db::DbError and keeps
// nothing of the person's change. Without fetched, the block is fetched from the open link first.
int StoreFingerprint(int level, std::int32_t number, const QString &password, const FetchedFingerprint &fetched);
int StoreFingerprint(int level, std::int32_t number, const QString &password);

// The conversions of the terminal's records.
QDateTime DecodePackedDateTime(std::uint32_t packed);   // invalid for an impossible moment
int MapFunctionKey(int key);                             // 1..4 become 16..19, anything else 0
QString ConvertDecToBaseN(double value, int base);       // empty for a base outside 2..36
QString ConvertBaseNToDec(const QString &digits, int base);
QString PasswordOf(const TerminalUserRecord &record);    // the digits before the first zero byte

} // namespace modDevice_30_1
