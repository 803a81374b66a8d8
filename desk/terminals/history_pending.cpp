/*
 * Splits a record's stamp into date and time and appends it to TEHistory, reporting failure by its
 * return code instead of an exception.
 */
#include "desk/terminals/history_pending.h"

#include "desk/core/modMain.h"

#include <QDateTime>

namespace modTransper_Att {

int InsertHistoryRecord(const QString &empid, const QString &stamp, int funcKey, int terminal, int recordType)
{
    // Anything after 19 characters is ignored: "2026-03-02 08:50:00.125" is stored as 08:50:00,
    // while "2026-03-02 08:50" is refused with 2.
    const QDateTime moment = QDateTime::fromString(stamp.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        return 2;
    try {
        modMain::DbConn().exec(
            QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) values(?1,?2,?3,?4,?5,?6)"),
            {empid, moment.toString(QStringLiteral("yyyy-MM-dd")), moment.toString(QStringLiteral("HH:mm:ss")), funcKey,
             recordType, QString::number(terminal)});
    } catch (const platform::db::DbError &) {
        return 2;
    }
    return 1;
}

} // namespace modTransper_Att
