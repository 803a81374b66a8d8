// The file layer under the working connection: an sqlite3 VFS of ours over the engine's default
// one that wraps exactly one file of each connection opened through it, the main database file the
// connection opens as its working file (Connection::open, inside a WorkingFileOpen). Every other
// file opened through it (the journal, an attached database, the target of VACUUM INTO, temporary
// files) and every call of the layer itself go to the engine's own layer untouched, but for a
// rollback journal on a share, whose writes are gathered (openSharedJournal).
// Through the wrapped file the connection sees each write, truncation, sync and lock of the file,
// and keeps a watch on it (FileWatch) from the moment it takes the write lock until it lets go of
// it, so that it can tell whether the file is still the one its transaction read and, once a commit
// has written, whether its writes are all in the file at the name. The connection's policy on top
// of it (refusing a commit, remembering a lost one) lives with the connection (commitguard.cpp);
// nothing outside platform/db includes this.
#pragma once

#include "platform/db/db.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct sqlite3_file;
struct sqlite3_vfs;

namespace platform::db::detail {

// What a name or a descriptor leads to, as the file system tells it: which file, its size and its
// time of modification in nanoseconds. exists is false when it could not be looked at. The time of
// a change of status (rights, owner, links) and the time of access are left out: many hands change
// them without writing a byte.
struct FileState {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    long long size = 0;
    long long modified = 0;

    bool operator==(const FileState &) const = default;
};
// The file at path, as stat(2) tells it.
FileState fileStateAt(const QByteArray &path);

enum class AtPath { Same, Other, Unknown };
// Whether the file at path (a link followed as it stands now) is the one of device and inode, with
// its size; a name that leads nowhere (moved away, its folder gone) is another file, any other
// failure cannot tell. fresh asks the file system to look again rather than answer from what it
// remembers (a network file system's client keeps names and sizes for a while).
AtPath fileAt(const QByteArray &path, std::uint64_t device, std::uint64_t inode, long long &size, bool fresh = false);

// Whether a file system of type (statfs's f_type) is one whose client may learn of a file's changes
// from elsewhere only later: a network file system or a virtual machine's shared folder. There the
// times a client sees tell nothing of the moment, and a read may come from the client's cache.
bool sharedFileSystem(unsigned long type);

// The pages our writes put in the file under the write lock, as a cheap digest each, so that they
// can be read back and compared when the file system says the file changed but its size did not.
struct WrittenPages {
    int pageSize = 0;
    struct Page {
        long long number;   // from 0
        std::uint64_t digest;
    };
    // In the order written: a commit writes its pages once each, in rising order, so a list costs
    // no room for the pages it did not write; a page written again is told by the order breaking.
    std::vector<Page> byPage;
    bool rewritten = false;
    std::size_t compacted = 0;   // pages kept at the last weeding of those written again
    struct Odd {
        long long offset;
        int amount;
        std::uint64_t digest;
    };
    std::vector<Odd> odd;   // writes that are not one whole page

    void clear();
    void note(const void *buffer, int amount, long long offset);
    void truncate(long long size);
    // The digest the file must have at each page written, the last write of a page written again.
    const std::vector<Page> &last();
};

// The watch on the working file of a connection: what the connection's own steps left of the file,
// kept from the moment it takes the write lock until it lets go of it. Another program's write in
// between (a copy over the file in place) or another file at the name (moved over it) is found by
// the connection's look before its commit (changedByOthers), before the commit's first write of the
// file and, at the latest, as the write lock goes (the look after the writes), while no writer of
// this suite can be in.
// The file is judged by its content: its size, its time of modification where the file system
// keeps it as the writes happen (a moved time says only that the content is to be compared), the
// header of page 1 with its change counter, read through to the file, and the pages our writes put
// in it; never by a change of its rights, owner, links or access time alone.
struct FileWatch {
    QByteArray path;    // the whole name the engine opened (links resolved)
    // The name as the connection was given it (watchName), looked at as a link there stands now;
    // when it is a link, the link itself as it was then (a file put in its place is another).
    QByteArray named;
    std::uint64_t linkDevice = 0;
    std::uint64_t linkInode = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // The engine's descriptor of the file, when it could be told (else -1: looked at by name and
    // read through the engine's own file), and its status flags as the engine opened it.
    int descriptor = -1;
    int descriptorFlags = -1;
    // A look on a share reads with the descriptor switched to direct reads (O_DIRECT) once for all
    // its reads: whether a look's switch is on, and whether it took.
    mutable bool directLook = false;
    mutable bool direct = false;
    sqlite3_file *file = nullptr;   // the engine's own open file, under ours
    // Judged as on a share: the file's times say nothing of the moment (the client may hear of them
    // later), so the file is judged by its names, size and header, looked at afresh and read
    // through the client's cache. A network file system or shared folder, or the connection's seam.
    bool shareRoad = false;
    // Tests play a share's client that keeps the largest size it knew of the file while a write
    // transaction holds it, even asked afresh, as some clients do of a file another PC cut short
    // (Connection::setShareRoad): the layer's size looks at the written file answer so.
    bool sizesRemembered = false;
    mutable long long rememberedSize = 0;
    // The lock the engine holds on the file (SQLITE_LOCK_*).
    int lock = 0;
    // What the engine itself saw of the file since it took its shared lock: its size and the bytes
    // of the header that tell its version (the change counter and the page count, offsets 24-39).
    bool sizeSeen = false;
    bool versionSeen = false;
    long long engineSize = 0;
    unsigned char engineVersion[16] = {};
    // From the write lock on: what our last write, truncation or sync left of the file (last),
    // whether another program changed it (foreign), whether we wrote at all, whether the first
    // write was looked before, the header of page 1 the file must have (as the write lock found it,
    // then as our last write of it left it) and the pages we wrote.
    bool armed = false;
    bool wrote = false;
    bool foreign = false;
    bool firstWriteLooked = false;
    FileState last;
    bool headerKnown = false;   // false while the header could not be read: it is not judged
    unsigned char header[100] = {};
    WrittenPages pages;
    // Steps of the file under way since the write lock, for the seam.
    int writes = 0;
    int syncs = 0;
    // Tests put another file in the connection's place here (Connection::setWriteSeam).
    std::function<void(WriteStep, int)> seam;
    // Told when the look after the writes finds that they did not all go into the file now at the
    // name as they were written: why, in words for the suspect mark.
    std::function<void(const QString &why)> lost;
};

// Gives the watch the name the connection was given for its file (its whole name, a link or not).
void watchName(FileWatch &w, const QByteArray &named);
// Whether the name the connection was given (else the engine's) still leads to the watched file: a
// link there still the link it was, and the file it leads to now the file watched; with the size of
// that file. Looked at afresh on a share.
AtPath namedFileAt(const FileWatch &w, long long &size);
// Whether the file is no longer as the engine saw it under its last shared lock (another size, or
// another version in its header read through to the file): changed by a program that takes no lock,
// or seen by the engine half made.
bool engineSawAnotherFile(const FileWatch &w);

// Whether another program changed the watched file since the write lock was taken, or since our
// last write, truncation or sync of it: found so before, another file at the engine's name, another
// size, content that is not what it must be (its header, and the pages we wrote where the file
// system says the file was modified).
bool changedByOthers(FileWatch &w);

// Room our layers leave for the engine's file object beyond the size of the layer that was default
// first, for a layer a test puts in its place.
inline constexpr int kLayerSpareRoom = 256;
// The layer that was default when first asked (the engine's own).
sqlite3_vfs *firstDefaultLayer();
// The default layer of the moment (which a test may have put in place of the engine's own), where
// its file object fits in kLayerSpareRoom beyond the first one's; else the one that was default
// first. The look-up takes the engine's global lock: once per file opened.
sqlite3_vfs *rootLayer();

// Registers vfs (which lives as long as the program) as a layer of ours named name over the layer
// that was default first, never as the default: its file objects hold ownBytes of its own before
// the engine's file object (and kLayerSpareRoom beyond it), its opens and names go to the calls
// given, and the calls that concern no file (libraries, randomness, sleep, time, the last error)
// are passed on to that first layer, which it keeps as its pAppData. Returns &vfs.
sqlite3_vfs *registerLayer(sqlite3_vfs &vfs, const char *name, int ownBytes,
                           int (*open)(sqlite3_vfs *, const char *name, sqlite3_file *, int flags, int *outFlags),
                           int (*remove)(sqlite3_vfs *, const char *name, int syncDir),
                           int (*access)(sqlite3_vfs *, const char *name, int flags, int *out),
                           int (*fullPathname)(sqlite3_vfs *, const char *name, int size, char *out));

// The name of the file layer the working connection opens its file through; registered on first use.
const char *guardLayerName();
// Opens the rollback journal name of a file on a share through root into file, as the layer's
// working file is laid out (the engine's own file object realOffset bytes in), its writes gathered
// (sharedjournal.cpp).
int openSharedJournal(sqlite3_vfs *root, const char *name, sqlite3_file *file, int realOffset, int flags,
                      int *outFlags);
// While one lives on a thread, the next main database file the engine opens on that thread through
// the layer is a connection's working file, which the layer wraps: made around the engine's open of
// it, so that the files the engine opens later through the connection's layer (attached, VACUUM
// INTO) are not taken for it.
class WorkingFileOpen {
public:
    WorkingFileOpen();
    ~WorkingFileOpen();
    WorkingFileOpen(const WorkingFileOpen &) = delete;
    WorkingFileOpen &operator=(const WorkingFileOpen &) = delete;
};
// The watch of db's file of schema ("main", or an attached one's name); null when it was not opened
// through the layer as a working file.
FileWatch *fileWatchOf(sqlite3 *db, const char *schema = "main");

} // namespace platform::db::detail
