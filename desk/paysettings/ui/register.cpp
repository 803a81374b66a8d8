#include "desk/paysettings/ui/register.h"

#include "desk/core/screens.h"
#include "desk/paysettings/ui/frmESalePlus.h"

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
}
