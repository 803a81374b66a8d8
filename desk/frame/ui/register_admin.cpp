#include "core/ui/register_admin.h"

#include "core/modMain.h"
#include "core/screens.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmBrowser.h"
#include "core/ui/frmLBackUp.h"
#include "core/ui/frmLCloseLoad.h"
#include "core/ui/frmLPwdChg.h"
#include "core/ui/frmLoginOther.h"
#include "core/ui/frmMain.h"

void registerAdminScreens()
{
    using desk::ScreenKind;
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuLMdb"), ScreenKind::Modal, [](QWidget *parent) { return new frmLBackUp(parent); });
    registry.add(QStringLiteral("mnuLLogin"), ScreenKind::Modal, [](QWidget *parent) { return new frmLoginOther(parent); });
    registry.add(QStringLiteral("mnuLPwdChg"), ScreenKind::Modal, [](QWidget *parent) { return new frmLPwdChg(parent); });
    registry.add(QStringLiteral("mnuHAbout"), ScreenKind::Modal, [](QWidget *parent) { return new frmAbout(parent); });
    registry.add(QStringLiteral("mnuViewWebBrowser"), ScreenKind::Child, [](QWidget *parent) { return new frmBrowser(parent); });

    desk::mainwin::ExitStep = [] {
        frmLCloseLoad step(modMain::MainForm);
        step.exec();
    };
}
