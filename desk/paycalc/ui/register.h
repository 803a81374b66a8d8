// The pay list that the main window's menu item and its toolbar button open.
#pragma once

void registerPaycalcScreens();
