// Meal-log processing: turns the unprocessed meal authentications of TEHistory into meal
// records (TFAttend) and writes each authentication's result code and text back.
#pragma once

#include <QString>

namespace desk {
class ProgressSink;
}

namespace modFodData {

// Result codes besides the meal number (1 to 99) of a registered meal.
enum ResultCode {
    NoEmployeeSetting = 200,
    NoMeal = 201,
    NoMenu = 202,
    LimitReached = 203,
    UnreadableMoment = 204,   // the authentication's date or time cannot be read
};

struct MealResult {
    int code = 0;
    QString text;
};

// The meal options of the standard settings: the meal-day cut-off in minutes from 00:00 of the
// authentication's day (1440 no shift, 1470 to 1920 a time of the next morning) and the
// fallback meal (a TFoodSet code as a number, 0 none).
struct MealOptions {
    int cutOff = 1440;
    qint64 fallbackMeal = 0;
};
// Reads the "FD" option row; the defaults when it is missing.
MealOptions readOptions();

// One authentication: employee, "yyyy-mm-dd", "hh:mm:ss", terminal function key.
struct Authentication {
    QString empid;
    QString date;
    QString time;
    int funcKey = 10;
};

// Registers one authentication by the meal period that holds its time of day (the default
// key), or by the menu bound to its function key. compCode and userId go into a new record.
// Throws platform::db::DbError; a date or time that cannot be read throws std::runtime_error.
MealResult RegisterMealByTime(const QString &compCode, const QString &userId, const Authentication &auth,
                              const MealOptions &options);
MealResult RegisterMealByKey(const QString &compCode, const QString &userId, const Authentication &auth,
                             const MealOptions &options);

// Processes every unprocessed meal authentication (btype 1) in date and time order, each with
// its record and its processed mark all or nothing, taken only while it is still unprocessed
// (another PC may run at the same time) and committed in batches (desk::ProcessHistoryQueue),
// and reports the total and each row taken to progress. Every taken row is marked processed;
// one whose date or time cannot be read gets UnreadableMoment and is counted to progress at the
// end. recordType is not used: meal rows are always taken. Returns the number of rows this run
// took; a failure ends the run by an exception with the rows before it kept.
int ApplyMealHistory(desk::ProgressSink &progress, int recordType = 1);

// Registers ApplyMealHistory as the meal processor of the download windows.
void RegisterMealProcessor();

} // namespace modFodData
