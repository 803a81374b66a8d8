// Damage made on purpose in a database file, as a copy written over a file in use leaves it: bytes
// written into one page of a table or of an index, found from its root page in sqlite_master; and
// the rollback journal a program killed in a commit leaves beside a file.
#pragma once

#include "platform/db/db.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace platform::testing {

struct PageOf {
    qint64 number = 0;   // counted from 1
    qint64 size = 0;
};

// The root page of the table or index name.
inline PageOf rootPage(const QString &path, const QString &name)
{
    platform::db::Connection conn;
    conn.openCopy(path, true);
    return {conn.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?1"), {name}).toLongLong(),
            conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong()};
}

// Writes bytes over the header of the root page of table (its kind and its cells' count and
// places): every read of the table then finds it malformed. False when the file could not be written.
inline bool breakTable(const QString &path, const QString &table)
{
    const PageOf page = rootPage(path, table);
    QFile file(path);
    if (page.number < 2 || !file.open(QIODevice::ReadWrite) || !file.seek((page.number - 1) * page.size))
        return false;
    return file.write(QByteArray(8, '\xff')) == 8;
}

// Changes the last character of key where an index's leaf page holds it (an entry of text columns
// written one after the other, "T99A0025"), one lower: the entry then names no row of its table,
// while every page stays well formed (the structural check passes, the whole check does not).
// False when no index page holds key.
inline bool breakIndexEntry(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qint64 pageSize = qint64(quint8(bytes.at(16))) << 8 | quint8(bytes.at(17));
    for (qsizetype at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
        const qint64 page = at / pageSize;
        const char kind = bytes.at(page * pageSize + (page == 0 ? 100 : 0));
        if (kind != 0x0a)   // a leaf page of an index
            continue;
        const qint64 last = at + key.size() - 1;
        bytes[last] = char(bytes.at(last) - 1);
        return file.seek(last) && file.write(bytes.mid(last, 1)) == 1;
    }
    return false;
}

// The rollback journal of a change (sql) to the database at path, as it stands while the change is
// under way, before its commit: the pages it changes as they were, with the header written as a
// program that does not sync its journal writes it at once. Left beside a file with nobody holding
// that file, it is hot: the next open for writing plays those pages back into whatever file is at
// path then. With synced set, the header is zeroed as a synced transaction keeps it until its
// commit (a cold journal). The change itself is rolled back. Empty when it could not be made.
inline QByteArray unfinishedJournal(const QString &path, const QString &sql, bool synced = false)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QByteArray();
    }
    const QByteArray begin = QByteArray("PRAGMA journal_mode = DELETE; PRAGMA synchronous = ")
                             + (synced ? "FULL" : "OFF") + "; BEGIN IMMEDIATE; " + sql.toUtf8();
    QByteArray journal;
    if (sqlite3_exec(db, begin.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        QFile file(path + QStringLiteral("-journal"));
        if (file.open(QIODevice::ReadOnly))
            journal = file.readAll();
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return journal;
}

// Writes bytes as the rollback journal beside the database at path. False when it could not.
inline bool putJournal(const QString &path, const QByteArray &bytes)
{
    QFile file(path + QStringLiteral("-journal"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace platform::testing
