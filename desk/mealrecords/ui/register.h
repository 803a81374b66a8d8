// The meal record screens and meal summaries that the main window's menu items open.
#pragma once

void registerMealrecordsScreens();
