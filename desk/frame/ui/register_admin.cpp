/*
 * Puts the administration screens into the screen registry, where the main frame looks them up by
 * key, and sets the hook for the exit step. Each entry holds only a function that builds its
 * window, so registering creates none.
 */
#include "desk/frame/ui/register_admin.h"

#include "core/modMain.h"
#include "core/screens.h"
#include "desk/frame/ui/frmAbout.h"
#include "desk/frame/ui/frmBrowser.h"
#include "desk/frame/ui/frmLBackUp.h"
#include "desk/frame/ui/frmLCloseLoad.h"
#include "core/ui/frmLPwdChg.h"
#include "desk/frame/ui/frmLoginOther.h"
#include "desk/frame/ui/frmMain.h"

void registerAdminScreens()
{
    using desk::ScreenKind;
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuLMdb"), ScreenKind::Modal, [](QWidget *parent) { return new frmLBackUp(parent); });
    registry.add(QStringLiteral("mnuLLogin"), ScreenKind::Modal, [](QWidget *parent) { return new frmLoginOther(parent); });
    registry.add(QStringLiteral("mnuLPwdChg"), ScreenKind::Modal, [](QWidget *parent) { return new frmLPwdChg(parent); });
    registry.add(QStringLiteral("mnuHAbout"), ScreenKind::Modal, [](QWidget *parent) { return new frmAbout(parent); });
    registry.add(QStringLiteral("mnuViewWebBrowser"), ScreenKind::Child, [](QWidget *parent) { return new frmBrowser(parent); });

    // MainForm is read when the step runs, not at registration. exec() blocks, so the hook returns
    // only after the dialog has closed.
    desk::mainwin::ExitStep = [] {
        frmLCloseLoad step(modMain::MainForm);
        step.exec();
    };
}
