// Reading the model-30 terminal's downloaded files into the database.
#include "terminals/history.h"
#include "terminals/modDevice_30_1.h"
#include "terminals/userDownload30.h"

#include "core/modMain.h"
#include "platform/db/db.h"
#include "platform/db/run.h"
#include "vexcom/client/vexclient.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace modDevice_30_1 {

namespace {

// A digit's value is its position in this string, so the one table serves both conversions and
// sets their upper limit of base 36.
const QString kDigits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The first two characters of the configured device code; TFingers rows are found and written
// under this key, so another family's templates for the same number stay untouched.
QString device301ImportFamilyKey() { return modMain::DeviceCode.left(2); }

using userDownload30::readDownload;
using userDownload30::recordAt;

} // namespace

// From the top, the word holds 6 bits of years since 2000, 4 of month, 5 of day, 5 of hour, 6 of
// minute and 6 of second. For example, 1623885711 splits into 24, 3, 5, 8, 30 and 15, which is
// 2024-03-05 08:30:15.
QDateTime DecodePackedDateTime(std::uint32_t packed)
{
    const int year = 2000 + int(packed >> 26);
    const int month = int(packed >> 22 & 0xF);
    const int day = int(packed >> 17 & 0x1F);
    const int hour = int(packed >> 12 & 0x1F);
    const int minute = int(packed >> 6 & 0x3F);
    const int second = int(packed & 0x3F);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // The bit fields can hold more than a calendar or clock allows, such as month 15 or second 63,
    // and a zero word has month 0.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

int MapFunctionKey(int key) { return key >= 1 && key <= 4 ? key + 15 : 0; }

// Sign and fraction are dropped, then digits are split off from the lowest up: 255 in base 16
// leaves 15 with remainder 15, then 0 with remainder 15, giving "FF".
QString ConvertDecToBaseN(double value, int base)
{
    if (base < 2 || base > 36)
        return QString();
    double d = std::floor(std::fabs(value));
    QString out;
    // The body runs once even for zero, so 0 becomes "0" and not an empty text.
    do {
        const double whole = std::floor(d / base);
        out.prepend(kDigits.at(int(d - base * whole)));
        d = whole;
    } while (d > 0);
    return out;
}

// Reads the digits from the left in either letter case: "1F" in base 16 is 1, then 1 * 16 + 15 =
// 31. A base out of range gives an empty text, while an empty input or a digit too large for the
// base throws.
QString ConvertBaseNToDec(const QString &digits, int base)
{
    if (base < 2 || base > 36)
        return QString();
    if (digits.isEmpty())
        throw std::invalid_argument("ConvertBaseNToDec");
    qint64 sum = 0;
    for (const QChar c : digits) {
        const qsizetype v = kDigits.indexOf(c.toUpper());
        if (v < 0 || v >= base)
            throw std::invalid_argument("ConvertBaseNToDec");
        sum = sum * base + v;
    }
    return QString::number(sum);
}

QString PasswordOf(const TerminalUserRecord &record)
{
    const char *p = record.password;
    // The length is bounded by the field, because a password that fills it has no closing zero
    // byte.
    const std::size_t n = strnlen(p, sizeof record.password);
    return QString::fromLatin1(p, qsizetype(n));
}

LogResult ImportTimeLogFile(TransferProgress &progress, const QString &path, qint64 count, qint64 unit, int recordType)
{
    const QByteArray bytes = readDownload(path);
    // The smaller of the reported count and the whole records present; an incomplete record at the
    // end of the file is left out by the integer division.
    const qint64 records = std::min<qint64>(count, bytes.size() / qint64(sizeof(TimeLogRecord)));
    LogResult result;
    result.file = path;
    auto &db = modMain::DbConn();
    try {
        modTransper_Att::HistoryInserter insert;
        // With 2500 records the batches are 0 to 999, 1000 to 1999 and 2000 to 2499, each in its
        // own transaction.
        for (qint64 first = 0; first < records; first += kImportBatchRows) {
            // A colleague's save waiting for the file goes in between two batches, not after them all.
            platform::db::letWaitingSaveIn(db);
            platform::db::Transaction batch(db);
            const qint64 last = std::min<qint64>(records, first + kImportBatchRows);
            // Counted per batch and added to the result only after the commit, so the totals never
            // include rows that were rolled back.
            qint64 stored = 0, fresh = 0, skipped = 0;
            for (qint64 i = first; i < last; ++i) {
                const auto r = recordAt<TimeLogRecord>(bytes, i);
                const QDateTime moment = DecodePackedDateTime(r.moment);
                if (moment.isValid()) {
                    if (insert.append(QString::number(r.userId), moment, MapFunctionKey(r.functionKey), int(unit),
                                      recordType))
                        ++fresh;
                    // Counts the record whether or not append reported it as new; only fresh
                    // depends on that answer.
                    ++stored;
                } else {
                    ++skipped;
                }
                progress.advanceBar();
            }
            batch.commit();
            result.stored += stored;
            result.fresh += fresh;
            result.skipped += skipped;
            progress.stored(result.stored);
        }
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return result;
}

FetchedFingerprint FetchFingerprint(int level, std::int32_t number)
{
    FetchedFingerprint fetched;
    fetched.delivered = vexclient::VEX_GetFingerPrintData(level, number, fetched.block);
    return fetched;
}

int StoreFingerprint(int level, std::int32_t number, const QString &password)
{
    // The block is read from the terminal before the other overload opens its transaction, so the
    // database isn't held during the exchange.
    return StoreFingerprint(level, number, password, FetchFingerprint(level, number));
}

int StoreFingerprint(int level, std::int32_t number, const QString &password, const FetchedFingerprint &fetched)
{
    const FingerprintBlock &block = fetched.block;
    const std::int32_t delivered = fetched.delivered;
    // plusF1 is 1 without a password, with or without templates; with a password it is 2 when
    // there are no templates and 3 when they are stored below.
    const int mode = password.isEmpty() ? 1 : 2;
    const QString table = level == 0 ? QStringLiteral("Temp") : QStringLiteral("TMaster");
    const QString empid = QString::number(number);
    auto &db = modMain::DbConn();
    platform::db::Transaction tx(db);
    // No templates to store: only the authentication mode changes, and the finger column and
    // existing TFingers rows stay as they are.
    if (delivered == 1 || delivered == 2) {
        db.exec(QStringLiteral("update %1 set plusF1=?1 where empid=?2").arg(table), {mode, empid});
        tx.commit();
        return delivered == 2 ? -2 : 1;
    }
    // Each template keeps all its 400 bytes: the enrolment program writes them back to terminals.
    const QByteArray templates[2] = {QByteArray(reinterpret_cast<const char *>(block.data), 400),
                                     QByteArray(reinterpret_cast<const char *>(block.data) + 400, 400)};
    // Existing rows are overwritten in ID order and only missing ones inserted, so a repeated
    // download adds no rows. With one row present, the first template replaces it and the second
    // becomes a new row.
    const auto ids = db.rows(QStringLiteral("select ID from TFingers where devices=?1 and empid=?2 and nmaster=?3 "
                                            "order by ID limit 2"),
                             {device301ImportFamilyKey(), empid, level});
    for (int i = 0; i < 2; ++i) {
        if (i < int(ids.size()))
            db.exec(QStringLiteral("update TFingers set fingerID=?1 where ID=?2"),
                    {templates[i], ids[std::size_t(i)].integer(QStringLiteral("ID"))});
        else
            db.exec(QStringLiteral("insert into TFingers(empid,fingerID,devices,nmaster) values(?1,?2,?3,?4)"),
                    {empid, templates[i], device301ImportFamilyKey(), level});
    }
    db.exec(QStringLiteral("update %1 set finger=2,plusF1=?1 where empid=?2").arg(table), {mode == 2 ? 3 : 1, empid});
    tx.commit();
    return 1;
}

std::function<userDownload30::Stored(const TerminalUserRecord &)> StorePersonWith(const PersonSaver &save,
                                                                                 const FetchedOf &fetched)
{
    // Captures both functions by value, so the returned function may outlive the arguments.
    return [save, fetched](const TerminalUserRecord &r) {
        const QDateTime registered = DecodePackedDateTime(r.registered);
        const QString password = PasswordOf(r);
        // The person is saved first because StoreFingerprint only updates an existing Temp or
        // TMaster row; after a failed save the fingerprints are not touched.
        if (save(QString::number(r.userId), password, r.level,
                 registered.isValid() ? registered.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()) != 1)
            return userDownload30::Stored::Failed;
        // An empty answer from fetched, like a missing fetched, leads to reading the block over
        // the open link.
        const std::optional<FetchedFingerprint> block = fetched ? fetched(r) : std::nullopt;
        if (block)
            StoreFingerprint(r.level, r.userId, password, *block);
        else
            StoreFingerprint(r.level, r.userId, password);
        return userDownload30::Stored::Yes;
    };
}

} // namespace modDevice_30_1
