/*
 * Adds the four attendance summary screens to the shared screen registry, each as a child screen
 * under its own menu key.
 */
#include "desk/attendsummaries/ui/register.h"

#include "desk/attendsummaries/ui/frmNGabAtt.h"
#include "desk/attendsummaries/ui/frmNMonAtt.h"
#include "desk/attendsummaries/ui/frmNPartAtt.h"
#include "desk/attendsummaries/ui/frmNWolAtt.h"
#include "core/screens.h"

void registerAttendsummariesScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    // Each entry holds a function, so no screen is built during registration. The widget is
    // created when the function is called, and Qt's parent ownership then covers it.
    registry.add(QStringLiteral("mnuNWolAttend"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNWolAtt(parent); });
    registry.add(QStringLiteral("mnuNPartAttend"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNPartAtt(parent); });
    registry.add(QStringLiteral("mnuNGabAttend"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNGabAtt(parent); });
    registry.add(QStringLiteral("mnuNMonAttend"), desk::ScreenKind::Child,
                 [](QWidget *parent) { return new frmNMonAtt(parent); });
}
