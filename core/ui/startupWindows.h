// The windows of the start sequence bound to startup::run: the information box, the
// server-settings dialog, the first-run set-up and the login window.
#pragma once

#include "core/startup.h"
#include "platform/db/damage.h"

#include <chrono>

namespace startup {

// Hooks that show the real windows; openMainWindow is the caller's.
Hooks windowHooks(std::function<void()> openMainWindow);

// Runs a whole check of the data file away from the window thread (modDamage::SetLongCheck, which
// windowHooks installs in both programs) and, while it takes longer than showAfter, shows a
// progress box that says the file is being checked; the box cannot end the check.
platform::db::FileCheck CheckWithProgress(const std::function<platform::db::FileCheck()> &check,
                                          std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
inline const QString WholeCheckText = QStringLiteral("데이터 파일 전체를 검사하고 있습니다. 잠시 기다려 주십시오.");

} // namespace startup
