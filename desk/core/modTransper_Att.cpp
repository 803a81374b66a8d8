/*
 * Adds and withdraws TMaster administrator rows over the modMain connection. A withdrawal first
 * runs down through the refusal text to one counting query, and an exception from there leaves the
 * row untouched.
 */
#include "desk/core/modTransper_Att.h"

#include "desk/core/modHyDroc.h"
#include "desk/core/modError.h"
#include "desk/core/modMain.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace modTransper_Att {

QString InsertAdministrator(const QString &compCode, const QString &empId, const QString &name,
                            const QString &level, const QString &password, const QString &validFrom)
{
    // At least one digit is required, so an empty password also becomes the default PIN.
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    const QString stored = number.match(password).hasMatch() ? password : modHyDroc::DefaultPin;
    // left(10) drops a time part, "2024-05-01 08:30" becoming "2024-05-01", because the validity
    // checks compare dates as text.
    modMain::DbConn().exec(
        QStringLiteral("insert into TMaster(compcode,empid,name,empcd,admin,insdate,enddate,regid) "
                       "values(?,?,?,?,?,?,'9999-12-31',?)"),
        {compCode, empId, name, modHyDroc::EncodeText(stored, modHyDroc::PasswordKey), level, validFrom.left(10), empId});
    return stored;
}

void KeepLastAllRightsAdministrator(const QString &empId)
{
    if (!WithdrawalRefusal(empId).isEmpty())
        throw std::runtime_error(LastAllRightsText.toStdString());
}

void WithdrawAdministrator(const QString &empId)
{
    KeepLastAllRightsAdministrator(empId);
    const QString dayBefore = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // Withdrawn on 2024-05-10, a row ending 9999-12-31 or with a null end now ends 2024-05-09,
    // while one that ended 2024-03-01 keeps that date.
    modMain::DbConn().exec(
        QStringLiteral("update TMaster set isview=0, "
                       "enddate=case when enddate is not null and enddate < ?1 then enddate else ?1 end "
                       "where empid=?2"),
        {dayBefore, empId});
}

bool IsLastAllRightsAdministrator(platform::db::Connection &conn, const QString &empId, const QString &today)
{
    // Without coalesce, sum over no matching rows would give null instead of 0.
    const auto rows = conn.rows(QStringLiteral("select coalesce(sum(case when empid = ?1 then 1 else 0 end), 0) as him, "
                                               "coalesce(sum(case when empid <> ?1 then 1 else 0 end), 0) as others "
                                               "from TMaster where admin = ?2 and isview >= 1 "
                                               "and insdate <= ?3 and enddate >= ?3"),
                                {empId, AllRightsLevel, today});
    // A number with no valid all-rights row of its own counts him = 0, so withdrawing it is not
    // refused here.
    return rows.front().integer(QStringLiteral("him")) > 0 && rows.front().integer(QStringLiteral("others")) == 0;
}

QString WithdrawalRefusal(const QString &empId)
{
    const QString today = modError::DateText(QDate::currentDate());
    return IsLastAllRightsAdministrator(modMain::DbConn(), empId, today) ? LastAllRightsText : QString();
}

} // namespace modTransper_Att
