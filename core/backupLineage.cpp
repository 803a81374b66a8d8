/*
 * Gives database copies their backup numbers and judges from those numbers whether a copy belongs
 * to a given file. Two sources feed this: the TLOption row inside a database and the text record
 * beside it. NumberCopy asks its caller for the highest number known and stamps a temporary copy
 * one past it. ReadLineage merges both sources without writing, and KindOf measures a copy's
 * contents against the result.
 */
#include "core/backupLineage.h"

#include "core/modError.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/files/replacingfile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace modTstData {

namespace {

// The colon and space belong to each key because lines are matched by prefix: "copy: " does not
// match "copy number: 7", while a bare "copy" would.
const QString IdentityKey = QStringLiteral("identity: ");
const QString NumberKey = QStringLiteral("number: ");
const QString CopyKey = QStringLiteral("copy: ");
const QString CopyNumberKey = QStringLiteral("copy number: ");
const QString PcKey = QStringLiteral("pc: ");
const QString WhenKey = QStringLiteral("when: ");

// The first matching line wins; a missing key and an empty value both come back as an empty
// string.
QString valueOf(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines)
        if (line.startsWith(key))
            return line.mid(key.size());
    return QString();
}

} // namespace

QString BackupRecordPath(const QString &dbPath) { return platform::db::engineFileName(dbPath) + QStringLiteral(".backups"); }

BackupRecord ReadBackupRecord(const QString &dbPath)
{
    QFile file(BackupRecordPath(dbPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 8192 bytes are read, so a key lying beyond them counts as missing.
    const QStringList lines = QString::fromUtf8(file.read(8192)).split(QLatin1Char('\n'));
    BackupRecord record;
    bool numbered = false, copyNumbered = false;
    record.identity = valueOf(lines, IdentityKey);
    record.number = valueOf(lines, NumberKey).toLongLong(&numbered);
    record.copy = valueOf(lines, CopyKey);
    record.copyNumber = valueOf(lines, CopyNumberKey).toLongLong(&copyNumbered);
    record.pc = valueOf(lines, PcKey);
    record.when = valueOf(lines, WhenKey);
    // Only the identity and a numeric highest number are required; the other fields may be empty.
    record.read = numbered && !record.identity.isEmpty();
    if (!copyNumbered)
        record.copyNumber = record.number;
    return record.read ? record : BackupRecord();
}

bool WriteBackupRecord(const QString &dbPath, const BackupRecord &record)
{
    // One line each: a path or a PC's name never breaks the record's lines.
    const auto line = [](const QString &key, const QString &value) { return key + value.simplified(); };
    const QStringList lines{line(IdentityKey, record.identity), line(NumberKey, QString::number(record.number)),
                            line(CopyKey, record.copy), line(CopyNumberKey, QString::number(record.copyNumber)),
                            line(PcKey, record.pc), line(WhenKey, record.when)};
    return platform::files::replaceFileWith(BackupRecordPath(dbPath), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

std::optional<qint64> HeldNumber(platform::db::Connection &conn)
{
    // max() yields one row even when nothing matches, so NULL covers both a missing row and an
    // empty A1.
    const QVariant held = conn.scalar(QStringLiteral("SELECT max(A1) FROM TLOption WHERE code = ?1"), {BackupNumberCode});
    if (held.isNull())
        return std::nullopt;
    return held.toLongLong();
}

void WriteNumber(platform::db::Connection &conn, qint64 number, bool onlyRaise)
{
    platform::db::Transaction tx(conn);
    // SQLite's two-argument max is NULL if either side is, hence the coalesce. With 9 held and 7
    // given, onlyRaise keeps 9; otherwise 7 is written.
    const QString keep = onlyRaise ? QStringLiteral("max(coalesce(A1, 0), ?1)") : QStringLiteral("?1");
    // Rows matched count even if their value stays the same, so keeping a higher number does not
    // lead to a second row.
    if (conn.exec(QStringLiteral("UPDATE TLOption SET A1 = %1 WHERE code = ?2").arg(keep), {number, BackupNumberCode}) == 0)
        conn.exec(QStringLiteral("INSERT INTO TLOption (code, A1, isview) VALUES (?2, ?1, 0)"), {number, BackupNumberCode});
    tx.commit();
}

FileHolds ReadFileHolds(const QString &path, bool heldThrows)
{
    FileHolds holds;
    try {
        platform::db::Connection file;
        file.openCopy(path, true);
        // Identity comes first, so it survives when reading the number throws.
        holds.identity = platform::db::databaseIdentity(file);
        holds.number = HeldNumber(file);
    } catch (const platform::db::DbError &e) {
        if (heldThrows && (e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED || e.code() == SQLITE_NOMEM))
            throw;
    }
    return holds;
}

Numbered NumberCopy(const QString &temp, const std::function<qint64(const QString &identity)> &highestKnown)
{
    platform::db::Connection copy;
    copy.openCopy(temp, false);
    // Without a journal a failed write cannot be rolled back: after a throw, the file at temp must
    // be discarded.
    copy.execScript(QStringLiteral("PRAGMA journal_mode = OFF"));
    Numbered numbered;
    numbered.identity = platform::db::databaseIdentity(copy);
    numbered.held = HeldNumber(copy).value_or(0);
    // With 5 held and 9 known the copy gets 10; with neither it gets 1.
    numbered.number = std::max(numbered.held, highestKnown(numbered.identity)) + 1;
    WriteNumber(copy, numbered.number, false);
    return numbered;
}

Lineage ReadLineage(const QString &dbPath) { return ReadLineage(dbPath, ReadFileHolds(dbPath, false)); }

Lineage ReadLineage(const QString &dbPath, const FileHolds &holds)
{
    const BackupRecord record = ReadBackupRecord(dbPath);
    Lineage lineage;
    if (holds.identity && !holds.identity->isEmpty())
        lineage.identity = *holds.identity;
    else if (record.read)
        lineage.identity = record.identity;
    else
        lineage.identity = modError::ConfirmedDatabaseIdentity();
    // A record of another identity is dropped, so its number cannot raise this file's highest.
    if (record.read && record.identity == lineage.identity)
        lineage.record = record;
    // If both sources are silent, highest stays none rather than 0, and KindOf then has no ceiling
    // to apply.
    if (holds.number || lineage.record.read)
        lineage.highest = std::max(holds.number.value_or(0), lineage.record.read ? lineage.record.number : 0);
    return lineage;
}

CopyKind KindOf(const Lineage &lineage, const BackupContents &contents)
{
    // Once the file's identity is known, a copy without one is foreign too.
    if (!lineage.identity.isEmpty() && contents.identity != lineage.identity)
        return CopyKind::Foreign;
    const std::optional<qint64> ceiling = lineage.ceiling();
    // With 9 as the highest, the ceiling is 10: a copy numbered 10 is own, 11 suspect. A copy
    // without a number passes as own.
    if (ceiling && contents.number && *contents.number > *ceiling)
        return CopyKind::Suspect;
    return CopyKind::Own;
}

QString CopyKindText(CopyKind kind)
{
    switch (kind) {
    case CopyKind::Own:
        break;
    case CopyKind::Suspect:
        return SuspectCopyText;
    case CopyKind::Foreign:
        return ForeignCopyText;
    }
    return QString();
}

} // namespace modTstData
