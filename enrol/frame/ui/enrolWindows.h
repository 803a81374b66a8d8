// The windows of Horaenrol's start: the start's message boxes, the server dialog and the login
// bound to enrolStart::run, and the model dispatcher that opens the family's enrolment window.
#pragma once

#include "core/ui/DravikInfo.h"
#include "enrol/frame/enrolStart.h"

#include <QWidget>

#include <functional>

namespace enrolWindows {

// Makes the enrolment window of a family; the window deletes itself when closed.
using Factory = std::function<QWidget *()>;
// Each family's window registers here (the scanner and model-30 windows through
// registerFrameWindows, the Portico window through its own folder).
void RegisterFamilyWindow(enrolStart::Family family, Factory factory);
void registerFrameWindows();

inline const QString NotAvailableText =
    QStringLiteral("이 단말기 모델의 지문등록 창은 아직 제공되지 않습니다. 관리모드의 단말기 설정을 확인 하십시오. ");

// For command "secu" (in any letter case) shows the window of modMain::DeviceCode's family
// modelessly and gives it the focus. A family whose window is not there (yet) says so; a family
// without a window, or any other command, shows nothing. The window, or null.
QWidget *RunModelCommand(const QString &command);

// Horaenrol's login: its caption and version line, the current workplaces, an administrator of
// any level valid today, its own remembered number; no first-administrator offer.
LoginProfile EnrolLoginProfile();

// Hooks that show the real windows.
enrolStart::Hooks windowHooks();

} // namespace enrolWindows
