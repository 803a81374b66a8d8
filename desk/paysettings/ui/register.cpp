#include "desk/paysettings/ui/register.h"

#include "core/screens.h"
#include "desk/paysettings/ui/frmESaleList.h"
#include "desk/paysettings/ui/frmESalePlus.h"
#include "desk/paysettings/ui/frmESaleSetMod.h"

void registerPaysettingsScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    // A dialog registered as a child window stays open beside the main window. The list's
    // button opens the same window modally; a request while one is open raises that one.
    registry.add(QStringLiteral("mnuEPayU"), desk::ScreenKind::Child, [](QWidget *parent) -> QWidget * {
        if (frmESalePlus *open = frmESalePlus::openWindow()) {
            open->raise();
            open->activateWindow();
            return nullptr;
        }
        return new frmESalePlus(parent);
    });
    // The toolbar's SaleSet button opens the same dialog as this menu item.
    registry.add(QStringLiteral("mnuEPayN"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmESaleSetMod(parent); });
    registry.add(QStringLiteral("mnuEPayP"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmESaleList(parent); });
}
