/*
 * Enters the administration screens in the screen registry under their menu keys and sets the step
 * that runs on exit. Each entry holds a factory, so a window is built when its screen is opened
 * and not at registration. Modal or Child tells the registry how to show it.
 */
#include "desk/core/ui/register_admin.h"

#include "desk/core/modMain.h"
#include "desk/core/screens.h"
#include "desk/core/ui/frmAbout.h"
#include "desk/core/ui/frmBrowser.h"
#include "desk/core/ui/frmLBackUp.h"
#include "desk/core/ui/frmLCloseLoad.h"
#include "desk/core/ui/frmLPwdChg.h"
#include "desk/core/ui/frmLoginOther.h"
#include "desk/core/ui/frmMain.h"

void registerAdminScreens()
{
    using desk::ScreenKind;
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuLMdb"), ScreenKind::Modal, [](QWidget *parent) { return new frmLBackUp(parent); });
    registry.add(QStringLiteral("mnuLLogin"), ScreenKind::Modal, [](QWidget *parent) { return new frmLoginOther(parent); });
    registry.add(QStringLiteral("mnuLPwdChg"), ScreenKind::Modal, [](QWidget *parent) { return new frmLPwdChg(parent); });
    registry.add(QStringLiteral("mnuHAbout"), ScreenKind::Modal, [](QWidget *parent) { return new frmAbout(parent); });
    registry.add(QStringLiteral("mnuViewWebBrowser"), ScreenKind::Child, [](QWidget *parent) { return new frmBrowser(parent); });

    // The lambda reads modMain::MainForm when it runs, so the main window need not exist yet when
    // the screens are registered.
    desk::mainwin::ExitStep = [] {
        frmLCloseLoad step(modMain::MainForm);
        step.exec();
    };
}
