// The saving of many imported people, whichever source they come from (a terminal's user list,
// the Portico server, the outside terminal database): in the batches of a long run, each person
// all or nothing in his own savepoint.
#pragma once

#include "platform/db/run.h"

#include <QString>

#include <functional>
#include <vector>

namespace modTransper_Att {

// An import of many people over modMain::DbConn(): a thousand new people cost a few commits, not
// one each. It is a long run (platform::db::BatchRun), holding the file from its making: a restore
// is refused while it runs, and a file replaced under it stops it at its next batch. A crash loses
// at most the open batch. Make one only when there is somebody to import: the making costs a commit.
class PeopleImport : private platform::db::Run<PeopleImport> {
public:
    static constexpr char RunName[] = "user import";
    static constexpr char RunTitle[] = "사용자 가져오기";

    // Told the keys of the people of each batch once that batch is in the file (the outside
    // database marks them taken): never a person whose batch was lost. A failure it throws passes
    // to the caller of save() or finish(); the people are saved all the same.
    using Saved = std::function<void(const std::vector<QString> &keys)>;
    // Throws platform::db::RunStopped while a restore holds the file, DbError.
    explicit PeopleImport(Saved saved = {}, platform::db::RunOptions options = {});
    PeopleImport(const PeopleImport &) = delete;
    PeopleImport &operator=(const PeopleImport &) = delete;

    // Runs save, which saves one person, inside his own savepoint: all of his change stays when it
    // returns true, none of it when false (the person was not taken). key, when not empty, goes to
    // Saved once the person's batch is committed. Returns what save returned. A failure of the
    // database throws; the person's change is undone.
    bool save(const std::function<bool()> &save, const QString &key = QString());
    // Commits the open batch. Throws platform::db::DbError.
    void finish();
    // Runs body, whose loop calls save(), then finish(). When anything throws, the people saved
    // before it are committed where the file still takes them, and the failure passes on.
    template <class Body>
    void run(Body &&body)
    {
        try {
            body();
            finish();
        } catch (...) {
            settle();
            throw;
        }
    }

private:
    void settle() noexcept;
    // Tells Saved the keys of the people whose batch the run's ledger has in the file since.
    void handOver();

    Saved m_saved;
};

} // namespace modTransper_Att
