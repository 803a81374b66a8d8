// Meal-log processing: turns the unprocessed meal authentications of TEHistory into meal
// records (TFAttend) and writes each authentication's result code and text back.
#pragma once

#include "platform/db/run.h"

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

// Processes every unprocessed meal authentication (btype 1) on conn in date and time order, each
// with its record and its processed mark all or nothing, taken only while it is still
// unprocessed (another PC may run at the same time) and committed in batches
// (desk::ProcessHistoryQueue), and reports the total and each row taken to progress. The meal
// options, periods, menus and members are read once, at the first authentication, and each
// meal and menu is chosen from them; new records get the workplace modMain::CompCode and the
// administrator modMain::UserId. Every taken row is marked processed; one whose date or time
// cannot be read gets UnreadableMoment and is counted to progress at the end. A row refused only
// for want of a setting (NoEmployeeSetting, NoMeal, NoMenu) gets that code and its text followed
// by the missing setting ("메뉴설정이 등록되지 않음: 식사메뉴설정 중식") but stays unprocessed,
// counted to progress as waiting for that setting, and the next run tries it again. recordType is not
// used: meal rows are always taken. Returns the number of rows this run marked processed; a
// failure ends the run by an exception with the rows before it kept. options: the run's batches.
int ApplyMealHistory(platform::db::Connection &conn, desk::ProgressSink &progress, int recordType = 1,
                     platform::db::RunOptions options = {});
// The same on the main connection.
int ApplyMealHistory(desk::ProgressSink &progress, int recordType = 1);

// Whether a menu is in use (TFoodMenu, isview 1): without one no meal authentication can be
// registered. Throws platform::db::DbError.
bool AnyMenuInUse();

// Registers ApplyMealHistory as the meal processor of the download windows.
void RegisterMealProcessor();

} // namespace modFodData
