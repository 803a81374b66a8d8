/*
 * Enters six meal windows in the shared screen registry, each under a menu item name with a lambda
 * that builds it. Registering constructs no window; that happens when a lambda is called with the
 * parent to build under.
 */
#include "desk/mealrecords/ui/register.h"

#include "core/screens.h"
#include "desk/mealrecords/ui/frmMDayDuty.h"
#include "desk/mealrecords/ui/frmMGabDuty.h"
#include "desk/mealrecords/ui/frmMManDuty.h"
#include "desk/mealrecords/ui/summaryWindows.h"

void registerMealrecordsScreens()
{
    // Bound by reference, so the six entries land in the registry instance itself and not in a
    // copy that ends with this function.
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuMDayFood"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmMDayDuty(parent); });
    registry.add(QStringLiteral("mnuMManFood"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmMManDuty(parent); });
    registry.add(QStringLiteral("mnuMWeekFood"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmMGabDuty(parent); });
    registry.add(QStringLiteral("mnuNWolFoods"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNWolFoods(parent); });
    registry.add(QStringLiteral("mnuNPartFoods"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNPartFoods(parent); });
    registry.add(QStringLiteral("mnuNGabFoods"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNGabFoods(parent); });
}
