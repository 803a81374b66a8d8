// The rollback journal of a file on a share, its writes gathered. On a share every write is a
// request to the server, and the engine writes each page it keeps in its journal as three (the
// page's number, the page, a checksum), one after the other: a commit asks the server three times
// for each page it changes before it writes the page itself. The journal gathers the writes that
// follow on from one another and hands them to the engine's own file as one write, before any
// step that reads, sizes, truncates, syncs or closes the journal and before a write elsewhere in
// it, so the journal holds at each sync what the engine wrote into it, in its order. A write
// refused there (a full disk) is told at the step that hands it over, as a share's client that
// writes behind tells it at the sync: before the journal's sync the working file is not written.
// From then on every step of the journal but its close fails as that write did: the engine took
// the writes gathered for done, and a rollback that read the journal without them would leave
// their pages changed in the engine's memory. Failing, the engine drops what it holds in memory,
// and the working file, never written, is as before.
#include "platform/db/filelayer.h"

#include <sqlite3.h>

#include <algorithm>
#include <new>
#include <vector>

namespace platform::db::detail {

namespace {

// What is gathered goes as one write of the engine's own file, which takes less than 128 KB at a
// time (its largest page is 64 KB): the journal holds no more than this in memory.
constexpr std::size_t kGatherBytes = 64 * 1024;

struct Gathered {
    std::vector<unsigned char> bytes;
    sqlite3_int64 at = 0;
    int failed = SQLITE_OK;   // what the hand-over that failed answered
};

// In the layout of the layer's working file: our object first, the engine's own after it.
struct JournalFile {
    sqlite3_file base;
    sqlite3_file *real;
    Gathered *gathered;
};

JournalFile &journalOf(sqlite3_file *file) { return *reinterpret_cast<JournalFile *>(file); }

// Hands what was gathered to the engine's file; what it answered.
int handOver(JournalFile &j)
{
    Gathered &g = *j.gathered;
    if (g.failed != SQLITE_OK || g.bytes.empty())
        return g.failed;
    g.failed = j.real->pMethods->xWrite(j.real, g.bytes.data(), int(g.bytes.size()), g.at);
    g.bytes.clear();
    return g.failed;
}

int journalClose(sqlite3_file *file)
{
    JournalFile &j = journalOf(file);
    const int handed = handOver(j);
    const int rc = j.real->pMethods->xClose(j.real);
    delete j.gathered;
    j.gathered = nullptr;
    return handed != SQLITE_OK ? handed : rc;
}

int journalRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    JournalFile &j = journalOf(file);
    const int rc = handOver(j);
    return rc != SQLITE_OK ? rc : j.real->pMethods->xRead(j.real, buffer, amount, offset);
}

int journalWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    JournalFile &j = journalOf(file);
    Gathered &g = *j.gathered;
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    if (g.failed != SQLITE_OK)
        return g.failed;
    const bool follows = !g.bytes.empty() && offset == g.at + sqlite3_int64(g.bytes.size());
    if (!follows || g.bytes.size() + std::size_t(amount) > kGatherBytes) {
        if (const int rc = handOver(j); rc != SQLITE_OK)
            return rc;
        if (std::size_t(amount) >= kGatherBytes)
            return j.real->pMethods->xWrite(j.real, buffer, amount, offset);
        g.at = offset;
    }
    g.bytes.insert(g.bytes.end(), bytes, bytes + amount);
    return SQLITE_OK;
}

int journalTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    JournalFile &j = journalOf(file);
    const int rc = handOver(j);
    return rc != SQLITE_OK ? rc : j.real->pMethods->xTruncate(j.real, size);
}

int journalSync(sqlite3_file *file, int flags)
{
    JournalFile &j = journalOf(file);
    const int rc = handOver(j);
    return rc != SQLITE_OK ? rc : j.real->pMethods->xSync(j.real, flags);
}

int journalFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    JournalFile &j = journalOf(file);
    const int rc = handOver(j);
    return rc != SQLITE_OK ? rc : j.real->pMethods->xFileSize(j.real, size);
}

int journalLock(sqlite3_file *file, int level)
{
    return journalOf(file).real->pMethods->xLock(journalOf(file).real, level);
}

int journalUnlock(sqlite3_file *file, int level)
{
    return journalOf(file).real->pMethods->xUnlock(journalOf(file).real, level);
}

int journalCheckReservedLock(sqlite3_file *file, int *out)
{
    return journalOf(file).real->pMethods->xCheckReservedLock(journalOf(file).real, out);
}

int journalFileControl(sqlite3_file *file, int op, void *arg)
{
    JournalFile &j = journalOf(file);
    const int rc = handOver(j);
    return rc != SQLITE_OK ? rc : j.real->pMethods->xFileControl(j.real, op, arg);
}

int journalSectorSize(sqlite3_file *file)
{
    return journalOf(file).real->pMethods->xSectorSize(journalOf(file).real);
}

int journalDeviceCharacteristics(sqlite3_file *file)
{
    return journalOf(file).real->pMethods->xDeviceCharacteristics(journalOf(file).real);
}

// A journal is never mapped nor shared memory: the first version's methods are all it needs.
const sqlite3_io_methods kJournalMethods = {1,
                                            journalClose,
                                            journalRead,
                                            journalWrite,
                                            journalTruncate,
                                            journalSync,
                                            journalFileSize,
                                            journalLock,
                                            journalUnlock,
                                            journalCheckReservedLock,
                                            journalFileControl,
                                            journalSectorSize,
                                            journalDeviceCharacteristics,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr};

} // namespace

int openSharedJournal(sqlite3_vfs *root, const char *name, sqlite3_file *file, int realOffset, int flags,
                      int *outFlags)
{
    static_assert(sizeof(JournalFile) <= sizeof(sqlite3_file) + 2 * sizeof(void *));
    auto &j = journalOf(file);
    j.base.pMethods = nullptr;
    j.real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + realOffset);
    j.gathered = nullptr;
    const int rc = root->xOpen(root, name, j.real, flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    if (!j.real->pMethods)
        return SQLITE_CANTOPEN;
    j.gathered = new (std::nothrow) Gathered;
    if (!j.gathered) {
        j.real->pMethods->xClose(j.real);
        return SQLITE_NOMEM;
    }
    j.base.pMethods = &kJournalMethods;
    return SQLITE_OK;
}

} // namespace platform::db::detail
