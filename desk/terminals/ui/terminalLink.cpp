/*
 * Opens the model-30 link with a warning on failure, and closes it through a scope guard.
 */
#include "desk/terminals/ui/terminalLink.h"

#include "terminals/modDevice_30_1.h"
#include "platform/ui/prompter.h"

namespace desk::terminals {

bool OpenTerminalWithWarning()
{
    QString why;
    if (modDevice_30_1::OpenTerminal(&why))
        return true;
    platform::ui::warn(why);
    return false;
}

// Closes without asking whether the opening succeeded.
TerminalLinkGuard::~TerminalLinkGuard() { modDevice_30_1::CloseTerminal(); }

} // namespace desk::terminals
