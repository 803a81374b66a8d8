/*
 * Hooks the network windows into the core by handing it callbacks, each to be installed before the
 * core needs it. registerNetworkDeskScreens installs the wizard itself; the carrier and the key
 * question have their own calls.
 */
#include "porticowindows/ui/register.h"

#include "core/menu_rights.h"
#include "core/modMain.h"
#include "core/modServerCarry.h"
#include "core/screens.h"
#include "core/ui/frmSystem.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "porticowindows/ui/frmDeviceInit_50.h"
#include "porticowindows/ui/frmDeviceSync_51.h"

void installServerCarry()
{
    modServerCarry::SetCarrier(modDevice_50_1::CarryToServer);
}

void installServerKeyQuestion()
{
    frmSystem::SetServerKeyQuestion(modDevice_50_1::AskServerKey);
}

void installFirstRunWizard()
{
    // MainForm is read when the wizard runs, not when it is installed.
    modDevice_50_1::SetFirstRunWizard([] { return frmDeviceInit_50::Run(modMain::MainForm); });
}

void registerNetworkDeskScreens()
{
    installFirstRunWizard();
    desk::ScreenRegistry::instance().add(desk::menus::TerminalScreen50, desk::ScreenKind::Modal,
                                         [](QWidget *parent) -> QWidget * {
                                             // Connects with the default Setup work, which may run
                                             // the wizard installed above; on failure no window is
                                             // made.
                                             if (!modDevice_50_1::EnsureConnected())
                                                 return nullptr;
                                             return new frmDeviceSync_51(parent);
                                         });
}
