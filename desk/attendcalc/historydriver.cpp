// The history driver: each unprocessed punch handed to the handler of its function key and
// marked with the handler's result, through the shared walk of the history queue.
#include "desk/attendcalc/daytime.h"
#include "desk/attendcalc/historyresult.h"
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modAtdData.h"
#include "desk/queue/historyqueue.h"
#include "core/modMain.h"

#include <optional>
#include <utility>

using attendcalc::QueryCache;

namespace modAtdCals {

namespace {

int dispatch(QueryCache &q, const modAtdData::HistorySettings &s, const desk::HistoryRow &row, const QString &punch,
             QString &waitsFor)
{
    switch (row.funckey) {
    case 0:
    case 10: return modAtdData::SetAutoRecord(q, s, row.empid, punch, &waitsFor);
    case 1:
    case 16: return modAtdData::SetInRecord(q, s, row.empid, punch);
    case 2:
    case 17: return modAtdData::SetOutRecord(q, s, row.empid, punch, &waitsFor);
    case 3:
    case 18: return modAtdData::SetGoOutRecord(q, s, row.empid, punch);
    case 4:
    case 19: return modAtdData::SetReturnRecord(q, s, row.empid, punch);
    default: return 0;
    }
}

} // namespace

int ApplyHistory(platform::db::Connection &conn, desk::ProgressSink &progress, int btype,
                 platform::db::RunOptions options)
{
    QueryCache q(conn);
    // Read at the first row, once the run holds the file it writes to.
    std::optional<modAtdData::HistorySettings> settings;
    return desk::ProcessHistoryQueue(conn, btype, progress, [&](const desk::HistoryRow &row) {
        // A punch without a readable date and time of its own is marked once and never blocks
        // the rows after it; an empty time is no midnight arrival.
        const QString punch = row.hisdate + QLatin1Char(' ') + row.histime;
        if (!platform::input::storedDayTime(row.hisdate, row.histime))
            return desk::HistoryMark{modTstData::kUnreadableHistoryRow,
                                     modTstData::GetResultText(modTstData::kUnreadableHistoryRow), true, false,
                                     QString()};
        if (!settings)
            settings = modAtdData::ReadHistorySettings(q);
        QString waitsFor;
        const int code = dispatch(q, *settings, row, punch, waitsFor);
        // The remark keeps the code's own text and names the setting the punch waits for, so the
        // list shows what to register. A punch of the automatic key is neither an arrival nor a
        // departure until the shift rule it waits for says which.
        if (code < 0) {
            const bool automatic = row.funckey == 0 || row.funckey == 10;
            const QString result = automatic ? QStringLiteral("출퇴근기록 적용없음(X)") : modTstData::GetResultText(-code);
            return desk::HistoryMark{-code, desk::WaitingRemark(result, waitsFor, QStringLiteral("없음")), false, true,
                                     waitsFor};
        }
        return desk::HistoryMark{code, modTstData::GetResultText(code), false, false, QString()};
    }, std::move(options));
}

int ApplyHistory(desk::ProgressSink &progress, int btype) { return ApplyHistory(modMain::DbConn(), progress, btype); }

} // namespace modAtdCals
