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

// Runs a long step of the start (a journal played back, the whole check of the data file) away from
// the window thread (modDamage::SetLongCheck, which windowHooks installs in both programs) and, once
// it has taken showAfter, shows a progress box that says why and how far the step is (figure, with
// the done and total it tells, and its bar) until it ends; the box cannot end the step. figure is
// WholeCheckPartsText when empty.
platform::db::FileCheck CheckWithProgress(const QString &why, const modDamage::WholeCheck &check,
                                          std::chrono::milliseconds showAfter = std::chrono::milliseconds(500),
                                          const QString &figure = QString());
inline const QString WholeCheckPartsText =
    QStringLiteral("\n\n검사한 부분: %1 / %2 페이지 (파일 전체의 구조, 그리고 표마다 그 색인까지)");

} // namespace startup
