// The windows of the start sequence bound to startup::run: the information box, the
// server-settings dialog, the first-run set-up and the login window.
#pragma once

#include "core/modDamage.h"
#include "core/startup.h"
#include "platform/db/damage.h"

#include <chrono>

namespace startup {

// Hooks that show the real windows; openMainWindow is the caller's.
Hooks windowHooks(std::function<void()> openMainWindow);

// Runs a whole check of the data file away from the window thread (modDamage::SetLongCheck, which
// windowHooks installs in both programs) and, while it takes longer than showAfter, shows a
// progress box that says why the file is checked and how far the check is (the parts checked of
// all, WholeCheckPartsText, and its bar); the box cannot end the check.
platform::db::FileCheck CheckWithProgress(const QString &why, const modDamage::WholeCheck &check,
                                          std::chrono::milliseconds showAfter = std::chrono::milliseconds(500));
inline const QString WholeCheckPartsText =
    QStringLiteral("\n\n검사한 부분: %1 / %2 (파일 전체의 구조, 그리고 표마다 그 색인까지)");

} // namespace startup
