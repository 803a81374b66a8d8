#include "desk/core/modTransper_Att.h"

#include "desk/core/modHyDroc.h"
#include "desk/core/modMain.h"

#include <QRegularExpression>

namespace modTransper_Att {

QString InsertAdministrator(const QString &compCode, const QString &empId, const QString &name,
                            const QString &level, const QString &password, const QString &validFrom)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    const QString stored = number.match(password).hasMatch() ? password : modHyDroc::DefaultPin;
    modMain::DbConn().exec(
        QStringLiteral("insert into TMaster(compcode,empid,name,empcd,admin,insdate,enddate,regid) "
                       "values(?,?,?,?,?,?,'9999-12-31',?)"),
        {compCode, empId, name, modHyDroc::EncodeText(stored, modHyDroc::PasswordKey), level, validFrom.left(10), empId});
    return stored;
}

} // namespace modTransper_Att
