// Two PCs at work on one database file on a share, as the tests play them: a FUSE view of a folder
// standing in for a share's client, the client's memory of a journal another PC deleted, and
// another PC saving into the file while a test works on it.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::testing {

// A FUSE view (bindfs) of the folder from, mounted at at while it lives; unmounted at its end. As a
// share's client (asShare) it forwards the PCs' locks to the folder under it and reads and writes
// past its page cache, so that two views of one folder are two PCs on one share. why says what kept
// it from being mounted (no FUSE here, no bindfs): the caller skips.
class FuseView {
public:
    FuseView(const QString &from, const QString &at, bool asShare = false);
    ~FuseView();
    FuseView(const FuseView &) = delete;
    FuseView &operator=(const FuseView &) = delete;

    bool mounted() const { return !m_at.isEmpty(); }
    std::string why;

private:
    QString m_at;
};

// While it lives, the engine's layer under the files the database at dbPath is opened with plays the
// share's clients of the PCs (each thread a PC): for memory after a commit let go of the file, the
// other PCs' clients still show the journal that commit deleted (a FUSE share's client remembers a
// name for about a second) and answer an open of it as missing, as the engine looks whether the
// file needs a rollback or makes its own journal at that name. Every connection of the process
// opened on the file after it was made meets it.
class RememberedJournals {
public:
    RememberedJournals(const QString &dbPath, std::chrono::milliseconds memory);
    ~RememberedJournals();
    RememberedJournals(const RememberedJournals &) = delete;
    RememberedJournals &operator=(const RememberedJournals &) = delete;

    // The journal of a commit that let go of the file just now, on a PC other than any here, is
    // remembered at its name.
    void remember();
    // The opens of a remembered journal answered as missing so far.
    int missed() const;
};

// Another PC saving into the database at path while it lives: a connection of its own, opened by
// open, in a thread of its own (as the PCs of a share are to each other), runs save in a transaction
// of its own, then pauses, until it is stopped.
class AnotherPc {
public:
    AnotherPc(std::function<void(platform::db::Connection &)> open,
              std::function<void(platform::db::Connection &)> save, std::chrono::milliseconds pause);
    ~AnotherPc();
    AnotherPc(const AnotherPc &) = delete;
    AnotherPc &operator=(const AnotherPc &) = delete;

    // Stops the saves (waiting for the one under way); how many were saved.
    int stop();
    // What failed of its open and saves, each failure's words.
    QStringList failures() const;

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_saved = 0;
    // Its first save is over (saved or failed), or its open failed.
    std::atomic<bool> m_atWork = false;
    mutable std::mutex m_mutex;
    QStringList m_failures;
    std::thread m_thread;
};

// Another PC or program that holds the database at path by its write lock: once asked (take()), a
// connection of its own, in a thread of its own, takes the lock, waiting its turn as a save does
// (for as long as wait), and keeps it until it is let go (release(), or its end).
class HoldingPc {
public:
    explicit HoldingPc(const QString &path, std::chrono::seconds wait = std::chrono::seconds(30));
    ~HoldingPc();
    HoldingPc(const HoldingPc &) = delete;
    HoldingPc &operator=(const HoldingPc &) = delete;

    // Asks for the lock and returns at once; held() says when it has it.
    void take();
    // Waits until it holds the lock (true) or gave up asking.
    bool held();
    // Lets go of the lock and of the file.
    void release();
    // Why it could not take the lock; empty while nothing failed.
    QString failure() const;

private:
    QString m_path;
    std::chrono::seconds m_wait;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_done = false;
    bool m_release = false;
    QString m_failure;
};

} // namespace platform::testing
