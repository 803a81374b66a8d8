// The terminal tests' names for the program on a share beside another PC (core/tests/onAShare.h).
#pragma once

#include "core/tests/onAShare.h"

namespace termtest {

using coretest::OnAShare;
using coretest::ShareRoad;
using coretest::shareRoadName;

} // namespace termtest
