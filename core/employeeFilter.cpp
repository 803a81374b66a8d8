/*
 * Adds one condition to a query for each filter field that is set and leaves out the rest.
 */
#include "core/employeeFilter.h"

namespace desk {

void EmployeeFilter::addTo(platform::db::Conditions &c, const QString &alias) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // 0 is a real state, so only a negative value skips this.
    if (state >= 0)
        c.add(prefix + QStringLiteral("isview=?%1"), state);
    if (!staff.isEmpty())
        c.add(prefix + QStringLiteral("staff=?%1"), staff);
    if (!service.isEmpty())
        c.add(prefix + QStringLiteral("service=?%1"), service);
    if (!name.isEmpty())
        c.addContains(prefix + QStringLiteral("name"), name);
}

} // namespace desk
