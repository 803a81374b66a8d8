#include "enrol/frame/modTransper.h"

#include "desk/core/modHyDroc.h"
#include "desk/core/modMain.h"
#include "desk/core/modTransper_Att.h"

namespace modTransper {

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

QString scrambled(const QString &password)
{
    return modHyDroc::EncodeText(password, modHyDroc::PasswordKey);
}

} // namespace

void InsertEmployee(const QString &compCode, const QString &empId, const QString &name, const QString &adminCode,
                    const QString &password, const QString &registered)
{
    const QString pin = isDigits(password) ? password : modHyDroc::DefaultPin;
    db().exec(QStringLiteral("insert into Temp(compcode,empid,name,sex,empcd,admin,paytype,service,insdate,isview,regid) "
                             "values(?,?,?,?,?,?,?,?,?,2,?)"),
              {compCode, empId, name, QStringLiteral("남"), scrambled(pin), adminCode, QStringLiteral("E04001"),
               QStringLiteral("E06001"), registered.left(10), empId});
}

bool SaveImportedEmployee(const QString &empId, const QString &name, const QString &password, int level,
                          const QString &registered)
{
    const QString table = level == 0 ? QStringLiteral("Temp") : QStringLiteral("TMaster");
    platform::db::Transaction tx(db());
    const QString adminCode = modTransper_Att::AdminCodeForLevel(level);
    if (level != 0 && !modTransper_Att::ImportMayWriteAdministrator(empId, adminCode, modMain::UserId))
        return false;
    const bool exists =
        db().scalar(QStringLiteral("select count(*) from %1 where empid=?").arg(table), {empId}).toLongLong() > 0;
    if (!exists) {
        if (level == 0)
            InsertEmployee(modMain::CompCode, empId, name, QString(),
                           password.isEmpty() ? modHyDroc::DefaultPin : password, registered);
        else
            modTransper_Att::InsertImportedAdministrator(modMain::CompCode, empId, name, adminCode, registered.left(10));
        tx.commit();
        return level != 0;
    }
    QStringList sets;
    std::vector<QVariant> params;
    if (modTransper_Att::ImportMayReplacePassword(table, password)) {
        sets << QStringLiteral("empcd=?");
        params.push_back(scrambled(password));
    }
    if (!name.isEmpty()) {
        sets << QStringLiteral("name=?");
        params.push_back(name);
    }
    if (sets.isEmpty())
        return false;
    params.push_back(empId);
    db().exec(QStringLiteral("update %1 set %2 where empid=?").arg(table, sets.join(QLatin1Char(','))), params);
    tx.commit();
    return false;
}

} // namespace modTransper
