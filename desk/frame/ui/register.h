// The screens of the core that the main window's menu items open.
#pragma once

void registerCoreScreens();
