/*
 * Registers a factory under mnuViewFtp that creates a new frmLFileCreate, as a modal screen, at
 * each call.
 */
#include "desk/printing/ui/register.h"

#include "core/screens.h"
#include "desk/printing/ui/frmLFileCreate.h"

void registerPrintingScreens()
{
    desk::ScreenRegistry::instance().add(QStringLiteral("mnuViewFtp"), desk::ScreenKind::Modal,
                                         [](QWidget *parent) -> QWidget * { return new frmLFileCreate(parent); });
}
