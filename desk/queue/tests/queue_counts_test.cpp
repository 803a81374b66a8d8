// The count a walk of the history queue leaves shown after a stop: what the file holds of the
// run, as its ledger has it, never the rows it worked before another file was put in its place.
#include "desk/queue/historyqueue.h"
#include "desk/queue/processors.h"
#include "core/tests/desk_fixture.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace {

struct LastShown : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int rows) override { shown = rows; }
    std::optional<int> shown;
};

using QueueCounts = desktest::DeskFixture<>;

// Takes every row as a punch of its day.
desk::HistoryMark handle(const desk::HistoryRow &)
{
    desk::HistoryMark mark;
    mark.code = 1;
    return mark;
}

TEST_F(QueueCounts, AStopForAReplacedFileLeavesNoRowOfTheRunCounted)
{
    for (const char *time : {"08:50:00", "12:05:00", "12:55:00", "18:05:00"})
        db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                                 "values ('1', '2026-03-02', ?1, 16, 0)"),
                  {QLatin1String(time)});
    platform::db::RunOptions options;
    options.batchRows = 1;
    options.beforeBatch = [&](int batch) {
        if (batch == 3)   // two rows committed, then the file is not the run's any more
            db().exec(QStringLiteral("delete from TRunMark"));
    };
    LastShown sink;
    EXPECT_THROW(desk::ProcessHistoryQueue(modMain::DbConn(), 0, sink, handle, options), platform::db::RunStopped);
    EXPECT_EQ(sink.shown, 0);
}

// A backup moved over the working file's name at a run's commit stops the run, and the program's
// connection then opens the file now at the name: the next run takes that file's queue instead of
// stopping at once on the file that moved away.
TEST_F(QueueCounts, AfterABackupMovedOverTheNameTheNextRunWorksOnTheFileNowThere)
{
    for (const char *time : {"08:50:00", "18:05:00"})
        db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                                 "values ('1', '2026-03-02', ?1, 16, 0)"),
                  {QLatin1String(time)});
    const QString backup = copyOfDatabase();
    platform::db::RunOptions options;
    options.beforeCommit = [&](int, bool) {
        if (QFile::exists(backup)) {
            ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(dbPath()).constData()), 0);
        }
    };
    LastShown sink;
    EXPECT_THROW(desk::ProcessHistoryQueue(modMain::DbConn(), 0, sink, handle, options), platform::db::RunStopped);
    EXPECT_EQ(desk::ProcessHistoryQueue(modMain::DbConn(), 0, sink, handle), 2);
    EXPECT_TRUE(modMain::DbConn().isOpen());
    EXPECT_FALSE(modMain::DbConn().mustReopen());
    platform::db::Connection atName;
    atName.openCopy(dbPath(), true);
    EXPECT_EQ(atName.scalar(QStringLiteral("select count(*) from TEHistory where attoption is not null")).toInt(), 2);
}

} // namespace
