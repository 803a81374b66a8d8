// The download of a model-30 terminal's users and administrators and their import, one for
// Horadesk and Horaenrol. Each program hands over how it reaches the terminal and how it stores
// one person with his templates; the download fetches the lists into files under LogFile/,
// stores every person (in batches, each person all or nothing), counts each failure, removes the
// files and moves the unit's "UserInfo_" date only when everyone of a user list was stored, so the
// people that failed come again next time.
#pragma once

#include "terminals/transferProgress.h"
#include "vexcom/vexcom.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <functional>

namespace userDownload30 {

// Results of the terminal's fetches: 0 done, 2 the link is lost, anything else refused.
inline constexpr int kFetchDone = 0;
inline constexpr int kFetchNoLink = 2;

// How storing one person ended.
enum class Stored {
    Yes,       // the person and his templates are in the database
    Failed,    // not stored; the store reported why
    LinkLost,  // the link broke while his templates were fetched: the import stops
};

// What a program hands to the download.
struct Access {
    // The users registered between from and to as 24-byte records into path; count receives their number.
    std::function<int(const QDateTime &from, const QDateTime &to, const QString &path, std::int32_t &count)> usersInPeriod;
    // Every administrator as 24-byte records into path.
    std::function<int(const QString &path, std::int32_t &count)> allMasters;
    // Stores one person of a list, inside his own savepoint of the import's batches: what it
    // changed stays only when it answers Yes. An exception ends the import and passes to the
    // caller, after the people stored before it were committed.
    std::function<Stored(const TerminalUserRecord &record)> storePerson;
    // When given, whether the terminal on the link is still the one the download is for: asked
    // before the lists are fetched, before each person's fetch and after the last. A cable moved
    // to another terminal meanwhile ends the download with nothing stored (otherTerminal).
    std::function<bool()> sameTerminal;
    // When given, reads from the terminal what storePerson will store of the person (his
    // templates) and keeps it for storePerson: every person is fetched before anyone is stored, so
    // that what is stored was read between two answers of sameTerminal. False when the link broke:
    // nothing is stored.
    std::function<bool(const TerminalUserRecord &record)> fetchPerson;
};

// The outcome of a download.
struct Outcome {
    bool downloaded = false;  // the terminal delivered a list (which may be empty)
    bool linkLost = false;    // the link broke during a fetch or an import
    bool otherTerminal = false;   // sameTerminal said no: nothing was stored
    qint64 count = 0;         // records in the lists
    qint64 stored = 0;        // people stored
    qint64 failed = 0;        // people not stored
    bool dateKept = true;     // false when the unit's new date could not be written
    QDate usersSince;         // the first day the users' list was asked for (mode 0 and 2)
    QString diskFull;         // a list not delivered because this folder's disk is full
};

// The per-user key of the date from which unit's next user download starts.
QString UserInfoKey(const QString &unit);

// Fetches the users registered since unit's date (mode 0; ten years back when none is kept),
// every administrator (mode 1) or both (mode 2), and imports them. The bar runs over all the
// records (with fetchPerson, once as they are fetched and once as they are stored). The date moves to today only when the users' list was delivered and held someone, the
// link held and everyone was stored: a list of nobody leaves it where it was. A fetch the
// terminal did not deliver because the download folder's disk is full names the folder in
// diskFull. The caller holds the link open. A download folder that
// can't be made or a file that can't be read throws std::runtime_error; an exception of
// storePerson passes through. The files are removed whatever the outcome.
Outcome DownloadUsers(desk::TransferProgress &progress, int mode, const QString &unit, const Access &access,
                      const QDateTime &now = QDateTime::currentDateTime());

// A downloaded file's bytes; a file that can't be read is removed and reported (throws
// std::runtime_error).
QByteArray readDownload(const QString &path);
// The index-th fixed-size record of a downloaded file's bytes.
template <class Record>
Record recordAt(const QByteArray &bytes, qint64 index)
{
    Record r;
    std::memcpy(&r, bytes.constData() + index * qint64(sizeof r), sizeof r);
    return r;
}

} // namespace userDownload30
