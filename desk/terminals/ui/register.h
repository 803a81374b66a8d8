// The terminal screens that the main window's menu items and download command open.
#pragma once

void registerTerminalsScreens();
