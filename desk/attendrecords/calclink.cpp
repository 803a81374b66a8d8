/*
 * Passes the outing unit in force to SetGoesTime, or does nothing while that is unset.
 */
#include "desk/attendrecords/calclink.h"

#include "desk/core/modCdLt.h"

namespace calclink {

void RefreshGoesTime(platform::db::Connection &conn, const QString &empid, const QString &workDate)
{
    if (SetGoesTime)
        SetGoesTime(conn, empid, workDate, modCdLt::GetOutingRule());
}

} // namespace calclink
