// The standard-settings and access-log screens of the main window's menu "운영(&C)".
#pragma once

void registerSettingsScreens();
