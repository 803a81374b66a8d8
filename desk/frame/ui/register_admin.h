// The administration windows of the main window: backup and restore, login under another name,
// password change, the About box and the browser window; and the exit step.
#pragma once

void registerAdminScreens();
