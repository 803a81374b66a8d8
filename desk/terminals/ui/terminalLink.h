// Opening the model-30 link on an administrator's request: the reason it fails is shown.
#pragma once

namespace desk::terminals {

// Opens the link; when it fails, shows why (warning icon, the program's title) and returns false.
bool OpenTerminalWithWarning();

// Closes the link when it goes out of scope.
struct TerminalLinkGuard {
    ~TerminalLinkGuard();
};

} // namespace desk::terminals
