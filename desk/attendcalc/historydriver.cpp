// The history driver: the queue of unprocessed punches, walked oldest first, each punch all or
// nothing in its own savepoint, committed in batches.
#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/historyresult.h"
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modAtdData.h"
#include "desk/core/modMain.h"
#include "desk/core/processors.h"

#include <vector>

using attendcalc::QueryCache;

namespace modAtdCals {

namespace {

struct QueuedPunch {
    qint64 num = 0;
    QString empid;
    QString punch;
    qint64 funckey = 0;
};

int dispatch(QueryCache &q, const modAtdData::HistorySettings &s, const QueuedPunch &row)
{
    switch (row.funckey) {
    case 0:
    case 10: return modAtdData::SetAutoRecord(q, s, row.empid, row.punch);
    case 1:
    case 16: return modAtdData::SetInRecord(q, s, row.empid, row.punch);
    case 2:
    case 17: return modAtdData::SetOutRecord(q, s, row.empid, row.punch);
    case 3:
    case 18: return modAtdData::SetGoOutRecord(q, s, row.empid, row.punch);
    case 4:
    case 19: return modAtdData::SetReturnRecord(q, s, row.empid, row.punch);
    default: return 0;
    }
}

} // namespace

int ApplyHistory(platform::db::Connection &conn, desk::ProgressSink &progress, int btype)
{
    QueryCache q(conn);
    const modAtdData::HistorySettings settings = modAtdData::ReadHistorySettings(q);
    const int total = int(q.scalar("select count(*) from TEHistory where btype=?1 and isview=0", {btype}).toLongLong());
    if (total == 0)
        return 0;
    progress.setTotal(total);

    // The queue is read whole before the first change, so the walk does not see its own updates.
    std::vector<QueuedPunch> queue;
    {
        QueryCache::Use st = q.run("select num, empid, hisdate, histime, funckey from TEHistory "
                                   "where btype=?1 and isview=0 order by hisdate, histime, num",
                                   {btype});
        while (st->next())
            queue.push_back({st->integer(0), st->text(1), st->text(2) + QLatin1Char(' ') + st->text(3),
                             st->integer(4)});
    }
    int handled = 0;
    int unreadable = 0;
    platform::db::BatchRun batch(conn);
    for (const QueuedPunch &row : queue) {
        batch.row([&] {
            // A row whose moment cannot be read is marked once and never blocks the rows after it.
            int code = modTstData::kUnreadableHistoryRow;
            if (attendcalc::readMoment(row.punch))
                code = dispatch(q, settings, row);
            else
                ++unreadable;
            q.exec("update TEHistory set attoption=?2, etc=?3, isview=1 where num=?1",
                   {row.num, code, modTstData::GetResultText(code)});
        });
        ++handled;
        if (handled <= total)
            progress.setDone(handled);
    }
    batch.commit();
    if (unreadable > 0)
        progress.setUnreadable(unreadable);
    return handled;
}

int ApplyHistory(desk::ProgressSink &progress, int btype) { return ApplyHistory(modMain::DbConn(), progress, btype); }

} // namespace modAtdCals
