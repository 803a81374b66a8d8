/*
 * Adds three attendance screens to the shared screen registry, each under its menu key with a
 * function that creates the screen for a given parent only when it is called.
 */
#include "desk/attendrecords/ui/register.h"

#include "desk/attendrecords/ui/frmEAHistoryList.h"
#include "desk/attendrecords/ui/frmEAbsenceList.h"
#include "desk/attendrecords/ui/frmEGoesDuty.h"
#include "core/screens.h"

void registerAttendrecordsScreens()
{
    // Held by reference, so the entries go into the shared registry and not into a copy.
    auto &registry = desk::ScreenRegistry::instance();
    // The toolbar's History button opens the same screen as this menu item.
    registry.add(QStringLiteral("mnuEAHistory"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmEAHistoryList(parent); });
    registry.add(QStringLiteral("mnuEAbsence"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmEAbsenceList(parent); });
    registry.add(QStringLiteral("mnuESalDuty"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmEGoesDuty(parent); });
}
