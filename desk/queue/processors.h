// How the log download windows hand the downloaded history rows on: to the attendance driver
// or to the meal processor. Both live in areas built after the terminal windows, so each
// registers itself here and the windows call through this one place.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace desk {

// What a processing run made of the queue, told once at its end.
struct RunTally {
    int taken = 0;              // rows marked processed, the unreadable ones among them
    int takenFromWaiting = 0;   // of those, rows an earlier run had left waiting for a setting
    int unreadable = 0;         // rows marked processed whose date or time could not be read
    // The rows left waiting, by the setting each waits for as its remark names it; most rows first.
    std::vector<std::pair<QString, int>> waitingFor;

    int waiting() const
    {
        int rows = 0;
        for (const auto &setting : waitingFor)
            rows += setting.second;
        return rows;
    }
};

// What a processing run reports to the window that started it: the number of rows to process,
// then the number done after each row. The window shows them in its bar and count labels and
// keeps itself responsive.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setTotal(int rows) = 0;
    virtual void setDone(int rows) = 0;
    // At the end of a run: the rows it took or left waiting, fewer than the total when another PC
    // processing the same rows took some of them. A window shows it even if it shows setDone only now and then.
    virtual void setTaken(int rows) { setDone(rows); }
    // At the end of a run that found rows to process: what it took (the rows whose date or time
    // could not be read among them, marked and gone past), and what it left waiting for a setting
    // that does not exist yet, which the next run takes once it does.
    virtual void setTally(const RunTally & /*tally*/) {}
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
