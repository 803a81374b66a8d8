/*
 * Adds the three pay summary screens to the screen registry under their menu names, each with a
 * factory that builds the screen only when it is called, using the parent it is given.
 */
#include "desk/payoutput/ui/register.h"

#include "core/screens.h"
#include "desk/payoutput/ui/frmNGabPay.h"
#include "desk/payoutput/ui/frmNPartPay.h"
#include "desk/payoutput/ui/frmNWolPay.h"

void registerPayoutputScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuNWolPay"), desk::ScreenKind::Child, [](QWidget *parent) { return new frmNWolPay(parent); });
    registry.add(QStringLiteral("mnuNPartPay"), desk::ScreenKind::Child, [](QWidget *parent) { return new frmNPartPay(parent); });
    registry.add(QStringLiteral("mnuNGabPay"), desk::ScreenKind::Child, [](QWidget *parent) { return new frmNGabPay(parent); });
}
