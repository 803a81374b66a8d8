// The windows of the start sequence bound to startup::run: the information box, the
// server-settings dialog, the first-run set-up and the login window.
#pragma once

#include "desk/core/startup.h"

namespace startup {

// Hooks that show the real windows; openMainWindow is the caller's.
Hooks windowHooks(std::function<void()> openMainWindow);

} // namespace startup
