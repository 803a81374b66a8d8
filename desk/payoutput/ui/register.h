// The pay summary screens that the main window's menu items open.
#pragma once

void registerPayoutputScreens();
