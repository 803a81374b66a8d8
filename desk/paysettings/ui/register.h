// The pay-setting screens that the main window's pay menu opens.
#pragma once

void registerPaysettingsScreens();
