// Which copies belong to the database file, and in what order: the backup number and the record
// of it kept beside the file.
//
// Every copy holds the number it was given (its TLOption row of BackupNumberCode, in A1). The
// number a new copy gets is one past both the number the working file holds and the number the
// record beside the file remembers (BackupRecordPath), so that it stays above every earlier copy
// whatever became of the file since (put back from an old copy by hand, restored by an older
// build, unreadable at a damaged start) and wherever the earlier copies were kept (each PC may keep
// its own in its own folder). The record lies in the data folder, where every PC of the file finds
// it, and remembers the file's identity (TDbIdentity), the highest number given, and the copy that
// holds the file as it was then (a copy just made, or the copy a restore put back).
//
// A copy is the file's own when it holds the file's identity; of those, one numbered above what
// the file can have given (the highest number, and one more for a copy whose number could not be
// written back) is suspect: anybody who can write a backup folder can plant one.
#pragma once

#include "core/modTstData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace modTstData {

// The side file beside the file the engine opens for dbPath that remembers its backups.
QString BackupRecordPath(const QString &dbPath);

// What the record beside a file remembers; read as it is, nothing judged.
struct BackupRecord {
    bool read = false;          // false: none there, or not readable; nothing else is set
    QString identity{};         // the identity of the database the numbers were given for
    qint64 number = 0;          // the highest number given
    QString copy{};             // the copy holding the file as it was when it was given
    qint64 copyNumber = 0;      // the number that copy holds (a restore gives the file a higher one)
    QString pc{};               // the PC that gave it
    QString when{};             // when ("yyyy-MM-dd hh:mm:ss")
};
BackupRecord ReadBackupRecord(const QString &dbPath);
// Replaces the record beside dbPath; false when it could not be written (a full disk, a folder
// this PC cannot write). Never needed for a copy to be made: the copies hold their own numbers.
bool WriteBackupRecord(const QString &dbPath, const BackupRecord &record);

// The backup number the file open on conn holds; none when it holds none. Throws DbError.
std::optional<qint64> HeldNumber(platform::db::Connection &conn);
// Sets the backup number of the file open on conn to number, in a transaction of its own; when
// onlyRaise, a file that already holds a higher one keeps it. Throws DbError.
void WriteNumber(platform::db::Connection &conn, qint64 number, bool onlyRaise);

// The identity and backup number of the database file at path, read as it is; each none when it
// could not be read (a damaged file may still tell its identity and not its number, or neither; a
// file gone, one with a journal beside it that a reader may not play back tell neither). With
// heldThrows, a file held past the wait, or memory running out, throws DbError instead: the number
// not read could be the highest, and a restore must not count below it.
struct FileHolds {
    std::optional<QString> identity;
    std::optional<qint64> number;
};
FileHolds ReadFileHolds(const QString &path, bool heldThrows);

// The number a copy under its temporary name was given, for the database of identity; held is the
// number it held before (0: none).
struct Numbered {
    QString identity;
    qint64 held = 0;
    qint64 number = 0;
};
// Gives the copy at temp (the user's alone until it takes its name) its backup number: one past
// both the number it holds and highestKnown(identity), the highest number known for its database.
// Written into the copy alone, without a journal: a copy cut short is thrown away, and it needs no
// room beyond its own pages. Throws DbError, and what highestKnown throws.
Numbered NumberCopy(const QString &temp, const std::function<qint64(const QString &identity)> &highestKnown);

// The database file at dbPath as its copies are judged: whose they are and how far its numbers go.
struct Lineage {
    QString identity;                 // empty when neither the file, the record nor the PC tells it
    std::optional<qint64> highest;    // the highest number given (file or record); none when unknown
    BackupRecord record;              // the record, when it is of this identity (else read is false)

    // The highest number one of the file's copies can hold; none when not known.
    std::optional<qint64> ceiling() const { return highest ? std::optional<qint64>(*highest + 1) : std::nullopt; }
};
// Read without writing anything: the identity from the file, else from the record beside it, else
// the one this PC confirmed (the file may be unreadable, damaged); the highest number from the file
// and from the record of that identity.
Lineage ReadLineage(const QString &dbPath);
// The same, with what the file was read to hold (ReadFileHolds of dbPath) already at hand.
Lineage ReadLineage(const QString &dbPath, const FileHolds &holds);

// What a copy is to the file of lineage; where nothing tells the file's identity, every copy is
// taken as its own, as nothing can tell otherwise.
CopyKind KindOf(const Lineage &lineage, const BackupContents &contents);

} // namespace modTstData
