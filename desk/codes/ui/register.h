// The screens of the codes area that the main window's menu items open.
#pragma once

void registerCodesScreens();
