/*
 * Keeps one registered processor for attendance and one for meals, each in a static local that
 * exists from its first use, so registering works even during static initialisation; the Apply
 * functions call whichever is set and otherwise return silently.
 */
#include "desk/queue/processors.h"

#include <utility>

namespace desk {

namespace {
HistoryProcessor &attendance()
{
    static HistoryProcessor processor;
    return processor;
}
HistoryProcessor &meals()
{
    static HistoryProcessor processor;
    return processor;
}
} // namespace

void SetAttendanceProcessor(HistoryProcessor processor) { attendance() = std::move(processor); }
void SetMealProcessor(HistoryProcessor processor) { meals() = std::move(processor); }

void ApplyAttendanceHistory(ProgressSink &progress, int recordType)
{
    if (attendance())
        attendance()(progress, recordType);
}

void ApplyMealHistory(ProgressSink &progress, int recordType)
{
    if (meals())
        meals()(progress, recordType);
}

} // namespace desk
