// The screens of the work-time settings that the main window's menu items open.
#pragma once

void registerWorktimeScreens();
