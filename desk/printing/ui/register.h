// The screens of printing and export that the main window's menu items open.
#pragma once

void registerPrintingScreens();
