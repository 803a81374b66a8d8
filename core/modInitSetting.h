// The installation's terminal model as the screens name it.
#pragma once

#include "core/modCdLt.h"
#include "core/modMain.h"

namespace modInitSetting {

// The display name of modMain::DeviceCode's model ("Stampora" for 30); empty for an unknown code.
inline QString TerminalModelName() { return modCdLt::TerminalModelName(modMain::DeviceCode); }

} // namespace modInitSetting
