// How the log download windows hand the downloaded history rows on: to the attendance driver
// or to the meal processor. Both live in areas built after the terminal windows, so each
// registers itself here and the windows call through this one place.
#pragma once

#include <functional>

namespace desk {

// What a processing run reports to the window that started it: the number of rows to process,
// then the number done after each row. The window shows them in its bar and count labels and
// keeps itself responsive.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setTotal(int rows) = 0;
    virtual void setDone(int rows) = 0;
    // At the end of a run: the rows whose date or time could not be read, which the run marked
    // as not processable and went past. Not called when there were none.
    virtual void setUnreadable(int /*rows*/) {}
    // At the end of a run: the rows left waiting for a setting that does not exist yet, which
    // the next run takes once it does. Not called when there were none.
    virtual void setWaiting(int /*rows*/) {}
    // At the end of a run: the rows it took or left waiting, fewer than the total when another PC
    // processing the same rows took some of them. A window shows it even if it shows setDone only now and then.
    virtual void setTaken(int rows) { setDone(rows); }
};

// Processes every unprocessed TEHistory row of recordType (0 attendance, 1 meals). A database
// failure ends the run with platform::db::DbError; the rows processed before it stay processed.
using HistoryProcessor = std::function<void(ProgressSink &progress, int recordType)>;

void SetAttendanceProcessor(HistoryProcessor processor);
void SetMealProcessor(HistoryProcessor processor);

// Runs the registered processor; without one nothing happens and nothing is reported.
void ApplyAttendanceHistory(ProgressSink &progress, int recordType);
void ApplyMealHistory(ProgressSink &progress, int recordType);

} // namespace desk
