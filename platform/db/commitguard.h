// The guard of a connection's commits: each goes only into the file its transaction began in.
#pragma once

#include "platform/db/db.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace platform::db::detail {

enum class AtPath;

// A commit goes only into the file its transaction began in. guardFile() notes the file the
// engine opened and sets the engine's hooks: as a write transaction begins (Transaction, or the
// first row an autocommit statement changes) the file's header and size are noted through the
// engine's own open file (beginWrite); the commit hook refuses the commit (the engine rolls it
// back) when the file at the path is another one or its content is not what the transaction
// read (fileReplaced). The transaction's changed pages stay in memory until then (no cache
// spill but in the upgrade), so a refused commit wrote nothing into either file. Once the commit
// has written, as it lets go of the write lock, the file layer under the engine (filelayer.h)
// looks again: the name as given and the engine's name lead to the file written, which is as
// our writes left it, with the header the commit wrote. When not, commitLost(): the file is
// remembered as suspect and the commit's statement fails (failLostCommit).
// One for each connection, for its whole life: the seam and the share's road are kept across
// opens, the rest is of the file open.
class CommitGuard {
public:
    explicit CommitGuard(Connection &conn) : m_conn(conn) {}
    CommitGuard(const CommitGuard &) = delete;
    CommitGuard &operator=(const CommitGuard &) = delete;

    // Notes the file the connection's open just opened and sets the engine's hooks. checkHeader:
    // the file runs in the rollback journal, where the header is compared (in the write-ahead log
    // another connection's checkpoint may write it under our transaction).
    void guardFile(bool checkHeader);
    // The connection closed its file: nothing is guarded, and nothing waits for a reopen.
    void closed();
    // Connection::setWriteSeam and Connection::setShareRoad.
    void setWriteSeam(std::function<void(WriteStep step, int n)> seam);
    void setShareRoad(bool on, bool sizesRemembered);

    // Connection::mustReopen().
    bool mustReopen() const { return m_mustReopen; }
    // The look after a commit's writes found it lost; the statement under way fails so (fail()).
    bool commitFoundLost() const { return m_lostCommit; }

    // Notes the file as the write transaction under way begins; false when the file at the path is
    // not the one the engine has open.
    bool beginWrite();
    // The file at the path is not the one the engine has open, or its header or size is not what
    // it was as the write transaction under way began.
    bool fileReplaced() const;
    // Another file than the one open stands at the path (nothing at the path is none).
    bool otherFileAtName() const;
    // Another file stands at the path, or the file is not as the engine saw it under its last
    // shared lock: a copy landed, or was under way, as the engine read it.
    bool changedUnderTheEngine() const;

    // Throws for a failed statement (extendedCode: the engine's extended code of it) what the guard
    // knows of it: a commit found lost (failLostCommit), a write refused for a replaced file
    // (failReplaced); returns when it knows nothing.
    void failForTheFile(int extendedCode);
    // Throws the refusal of a write into a replaced file: RunStopped with restoredRunText() while a
    // run works on the connection, else DbError (isReplaced()).
    [[noreturn]] void failReplaced();

private:
    static int onCommit(void *guard);
    static void onRollback(void *guard);
    static void onRowChange(void *guard, int, const char *, const char *, long long);
    // The look after a commit's writes found them not all in the file at the name (why: words for
    // the suspect mark): the file is remembered as suspect and nothing more is written before the
    // connection is opened again.
    void commitLost(const QString &why);
    // Throws for a commit found lost: RunStopped with restoredRunText() while a run works on the
    // connection, else DbError (isReplaced(), replacedInCommitText()).
    [[noreturn]] void failLostCommit();
    // Whether the path (a link there looked at as well) leads to the file open, with its size.
    AtPath fileAtName(long long &size) const;

    // The connection guarded: its engine handle and path, the runs working on it and what it writes for.
    Connection &m_conn;
    // The file the engine opened (guardFile); not guarded when it could not be told.
    bool m_guarded = false;
    // The header is compared in the rollback journal only: in the write-ahead log another
    // connection's checkpoint may write it under our transaction.
    bool m_checkHeader = false;
    QByteArray m_guardPath;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    // The file as the write transaction under way began (beginWrite); taken is false between
    // transactions.
    struct Baseline {
        bool taken = false;
        bool headerRead = false;
        long long size = 0;
        unsigned char header[100] = {};
    } m_baseline;
    // The last commit or rollback found the file replaced: the failure it ends in is told so.
    bool m_replaced = false;
    // Nothing more is written before the connection is opened again: mustReopen().
    bool m_mustReopen = false;
    // The look after a commit's writes found it lost; the statement under way fails so.
    bool m_lostCommit = false;
    // The suspicion of that commit could not be remembered beside the file: the failure says so.
    bool m_suspicionUnkept = false;
    std::function<void(WriteStep, int)> m_writeSeam;
    // The layer judges the file as on a share, whose client may keep the sizes it knew (setShareRoad).
    bool m_shareRoad = false;
    bool m_sizesRemembered = false;
};

} // namespace platform::db::detail
