/*
 * Adds three screen factories to the shared registry, each under a menu item's name, and then
 * registers the meal processor.
 */
#include "desk/meals/ui/register.h"

#include "core/screens.h"
#include "desk/meals/modFodData.h"
#include "desk/meals/ui/frmMAHistoryList.h"
#include "desk/meals/ui/frmMFoodSet.h"
#include "desk/meals/ui/frmMMenuSet.h"

void registerMealsScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    // No window is built here: each lambda creates a new one, with the given parent, when it is
    // called.
    registry.add(QStringLiteral("mnuMFoodN"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmMFoodSet(parent); });
    registry.add(QStringLiteral("mnuMMenuN"), desk::ScreenKind::Modal,
                 [](QWidget *parent) { return new frmMMenuSet(parent); });
    registry.add(QStringLiteral("mnuMHisFood"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmMAHistoryList(parent); });
    modFodData::RegisterMealProcessor();
}
