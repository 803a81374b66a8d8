// The count a walk of the history queue leaves shown after a stop: what the file holds of the
// run, as its ledger has it, never the rows it worked before another file was put in its place.
#include "desk/core/historyqueue.h"
#include "desk/core/processors.h"
#include "desk/core/tests/desk_fixture.h"

#include <optional>

namespace {

struct LastShown : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int rows) override { shown = rows; }
    std::optional<int> shown;
};

using QueueCounts = desktest::DeskFixture<>;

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
    const auto handle = [](const desk::HistoryRow &) {
        desk::HistoryMark mark;
        mark.code = 1;
        return mark;
    };
    EXPECT_THROW(desk::ProcessHistoryQueue(modMain::DbConn(), 0, sink, handle, options), platform::db::RunStopped);
    EXPECT_EQ(sink.shown, 0);
}

} // namespace
