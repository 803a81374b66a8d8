// The watch a connection keeps on the working file it writes: the file system's own look at it
// (device, inode, size, times of change), and a file layer of ours over the engine's own through
// which the connection sees each of its writes to the file, so that it can look again once a
// commit has written. Part of the connection (Connection::guardFile and the hooks around a
// commit live in fileguard.cpp); nothing outside platform/db includes it.
#pragma once

#include "platform/db/db.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace platform::db::detail {

// What the name leads to, as stat(2) tells it: which file, its size and its times of change in
// nanoseconds. exists is false when the name could not be looked at.
struct FileState {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    long long size = 0;
    long long modified = 0;
    long long changed = 0;

    bool operator==(const FileState &) const = default;
};
FileState fileStateAt(const QByteArray &path);

enum class AtPath { Same, Other, Unknown };
// Whether the file at path is the one of device and inode, with its size; a name that leads
// nowhere (moved away, its folder gone) is another file, any other failure cannot tell.
AtPath fileAt(const QByteArray &path, std::uint64_t device, std::uint64_t inode, long long &size);

// The main database file of a connection opened through the guard layer (guardLayerName): what the
// connection's own writes left of the file, kept from the moment it takes the write lock until it
// lets go of it. Another program's write in between (a copy over the file in place) or another
// file at the name (moved over it) is found before the next write of ours and, at the latest, as
// the write lock goes (the look after the writes), while no other writer of this suite can be in.
struct FileWatch {
    QByteArray path;   // the whole name the engine opened
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // The engine's descriptor of the file, when it could be told (else -1: looked at by name).
    int descriptor = -1;
    // Whether the file's times of change are its own to the moment: on a network file system the
    // client may learn them from the server only later, so there a change of them between two of
    // our steps says nothing, and the file is judged by its name, size and header alone.
    bool timesKept = true;
    // The lock the engine holds on the file (SQLITE_LOCK_*).
    int lock = 0;
    // From the write lock on: what our last write, truncation or sync left of the file (last),
    // whether another program changed it between two of them (foreign), whether we wrote at all,
    // and the header of page 1 as our last write of it left it.
    bool armed = false;
    bool wrote = false;
    bool foreign = false;
    FileState last;
    bool headerWritten = false;
    unsigned char header[100] = {};
    // Steps of the file under way since the write lock, for the seam.
    int writes = 0;
    int syncs = 0;
    // Tests put another file in the connection's place here (Connection::setWriteSeam).
    std::function<void(WriteStep, int)> seam;
    // Told when the look after the writes finds that they did not all go into the file now at the
    // name as they were written: why, in words for the suspect mark.
    std::function<void(const QString &why)> lost;
};

// Whether another program changed the watched file since our last write, truncation or sync of it
// (by its size and, where the file system keeps them as the writes happen, its times of change).
bool changedByOthers(const FileWatch &w);

// The name of the file layer (an sqlite3 VFS over the engine's default one) the working
// connection opens its file through; registered on first use.
const char *guardLayerName();
// The watch of db's main file; null when it was not opened through the guard layer.
FileWatch *fileWatchOf(sqlite3 *db);

} // namespace platform::db::detail
