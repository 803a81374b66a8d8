// The queue of unprocessed history rows (TEHistory, isview 0) of one record type, as the
// attendance driver and the meal processor walk it: oldest first, in pages by key, each row
// taken in its own savepoint only while it is still unprocessed, so that several PCs may
// process the same queue at once and every row is taken by exactly one of them.
#pragma once

#include "platform/db/run.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace desk {

class ProgressSink;

// One unprocessed row as a processor reads it; a NULL date or time reads as empty text.
struct HistoryRow {
    qint64 num = 0;
    QString empid;
    QString hisdate;
    QString histime;
    qint64 funckey = 0;
};

// What a processor made of a row: the result code and text written back into it, and whether
// the row was passed over as unreadable (its date or time cannot be read) or waits for a setting
// that does not exist yet (a meal menu, a meal time, a work setting): a waiting row keeps its
// code and text as a remark but stays unprocessed, and the next run looks at it again; waitsFor
// names the setting in the words the remark uses, and the run counts its waiting rows by it.
struct HistoryMark {
    int code = 0;
    QString text;
    bool unreadable = false;
    bool waiting = false;
    QString waitsFor;
};

// Processes every unprocessed row of btype, in date, time and row-number order, rows without a
// date or time first. handle does the row's work and returns its mark; the work and the mark
// are one savepoint, committed in batches (platform::db::BatchRun). A row that another run
// marked meanwhile is not taken: it is passed over before its work. A waiting row gets its remark
// and stays in the queue (its handler writes nothing else). Reports the total counted at the
// start, then each row taken or left waiting, and the unreadable and waiting rows at the end with
// the run's tally (ProgressSink::setTally): a row an earlier run left waiting is one that still
// carries its remark (attoption), which a new row has not. Returns the rows taken (marked
// processed). A failure ends the run by an exception, the rows taken before it kept. An empty
// queue costs nothing: the run looks for a row first and holds nothing when there is none.
// Otherwise the run holds the file before it reads the queue; handle reads the settings it works
// with at its first row, not before the call, so that they come from the file the run writes to (a
// file put in its place stops the run with platform::db::RunStopped). options: the run's batches.
int ProcessHistoryQueue(platform::db::Connection &conn, int btype, ProgressSink &progress,
                        const std::function<HistoryMark(const HistoryRow &)> &handle,
                        platform::db::RunOptions options = {});

// The rows of btype that no run has processed yet, new or waiting. Throws platform::db::DbError.
int UnprocessedHistoryRows(platform::db::Connection &conn, int btype);

// The unprocessed rows of btype by why they wait: the rows no run has looked at yet, and those an
// earlier run left waiting, by the setting their remark names (most rows first, as RunTally
// lists them). Throws platform::db::DbError.
struct WaitingRows {
    int unlooked = 0;
    std::vector<std::pair<QString, int>> waitingFor;
};
WaitingRows WaitingHistoryRows(platform::db::Connection &conn, int btype);

// The remark a row left waiting keeps: the result's text, ": ", the setting by the name of the
// screen where it is registered, and what of it is missing when the processor says: "없음" or
// the punch's time "hh:mm" ("퇴근기록 적용없음(X): 사원별 근무설정 없음", "식사설정이 등록되지 않음:
// 식사시간설정 본사식당 12:30", "메뉴설정이 등록되지 않음: 식사메뉴설정 중식").
QString WaitingRemark(const QString &result, const QString &setting, const QString &missing = QString());
// The setting a waiting row's remark names; the remark itself when it names none.
QString WaitingSetting(const QString &remark);

} // namespace desk
