// The employee screens under the main-window menu items that open them.
#pragma once

void registerEmployeesScreens();
