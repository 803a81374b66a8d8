// The meal settings and the meal authentication log that the main window's menu items open;
// also makes the meal-log processing the download windows' meal processor.
#pragma once

void registerMealsScreens();
