/*
 * Carries employee removals, retire dates and deletions to the Portico server when the program's
 * device code belongs to family 50, and otherwise passes them to the wrapped sync. Each of the
 * three calls takes the same path: choose the family, make sure of a connection, run the
 * operation, show its message if there is one, and return whether it succeeded.
 */
#include "desk/terminals/ui/porticoUserSync.h"

#include "core/modMain.h"
#include "platform/ui/prompter.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "porticowindows/modDevice_50_1.h"

namespace porticoUserSync {

using namespace modDevice_50_1;

PorticoUserSync::PorticoUserSync(std::unique_ptr<modEmpRetire::TerminalUserSync> others) : m_others(std::move(others)) {}

bool PorticoUserSync::family50() const
{
    // Read at each call, so a changed device code takes effect without building a new object.
    return modMain::DeviceCode.left(2) == QLatin1String("50");
}

bool PorticoUserSync::removeUserFromNodes(const QString &empid, const QString &date)
{
    // With no wrapped sync there is nothing to tell, and that counts as success.
    if (!family50())
        return !m_others || m_others->removeUserFromNodes(empid, date);
    if (!EnsureConnected(ServerWork::Users))
        return false;
    const Outcome outcome = RemoveUserFromNodes(empid, date);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    return outcome.ok;
}

bool PorticoUserSync::setUserRetireDate(const QString &empid, const QString &date)
{
    if (!family50())
        return !m_others || m_others->setUserRetireDate(empid, date);
    if (!EnsureConnected(ServerWork::Users))
        return false;
    const Outcome outcome = SetUserRetireDate(empid, date);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    return outcome.ok;
}

bool PorticoUserSync::deleteServerUser(const QString &empid)
{
    if (!family50())
        return !m_others || m_others->deleteServerUser(empid);
    if (!EnsureConnected(ServerWork::Users))
        return false;
    const Outcome outcome = DeleteServerUser(empid);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    return outcome.ok;
}

} // namespace porticoUserSync
