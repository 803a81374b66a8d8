/*
 * Loads one pay record for editing and writes the editor's changes back to TEIncome, each with a
 * single statement on the program's connection. A correction goes through two steps that the
 * caller joins: retotal computes the totals from the amounts, and saveCorrection stores amounts
 * and totals together. The position of a value in Amounts ties the two to the column tables below.
 */
#include "desk/paycalc/modPayMode.h"

#include "core/modMain.h"
#include "platform/input/clocktime.h"

namespace modPayMode {

using platform::db::Row;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Same order as Amounts::amounts, and retotal depends on it too: the first five form the basic
// total, the last five the work total. Moving a column across that border changes both totals.
const char *const kAmountColumns[10] = {"workpay", "bonus",   "monpay",  "ovepay6", "foodpay",
                                        "ovepay2", "ovepay3", "ovepay4", "ovepay5", "ovepay7"};
const char *const kDeductionColumns[8] = {"mintax1", "mintax2", "mintax3", "mintax4",
                                          "mintax5", "minpay1", "minpay2", "minpay3"};

} // namespace

std::optional<PayRecord> loadRecord(qint64 num)
{
    // i.* already brings the record's own insdate, so the employee's joining date needs the alias
    // indate.
    const auto rows = db().rows(
        QStringLiteral("select i.*,e.name as ename,c.name as payname,e.insdate as indate,e.enddate as endate "
                       "from TEIncome i join Temp e on i.empid=e.empid "
                       "join TCode c on substr(i.paytype,1,3)=c.mcode and substr(i.paytype,4,3)=c.scode "
                       "where i.isview=1 and i.num=? limit 1"),
        {num});
    if (rows.empty())
        return std::nullopt;
    const Row &r = rows.front();
    PayRecord p;
    payIncome::readIncome(r, p);
    p.num = num;
    p.name = r.text(QStringLiteral("ename"));
    p.payname = r.text(QStringLiteral("payname"));
    p.indate = r.text(QStringLiteral("indate"));
    p.endate = r.text(QStringLiteral("endate"));
    return p;
}

std::array<qint64, 7> retotal(const Amounts &a)
{
    std::array<qint64, 7> t{};
    for (int i = 0; i < 5; ++i)
        t[1] += a.amounts[i];
    for (int i = 5; i < 10; ++i)
        t[2] += a.amounts[i];
    for (const qint64 v : a.allowances)
        t[3] += v;
    for (int i = 5; i < 8; ++i)
        t[4] += a.deductions[i];
    for (int i = 0; i < 5; ++i)
        t[5] += a.deductions[i];
    // Example: basic 2000000, work 300000, allowances 100000, taxes 200000 and general deductions
    // 50000 give 2400000 - 250000 = 2150000. Deductions above the pay give a negative net.
    t[6] = t[1] + t[2] + t[3] - (t[5] + t[4]);
    return t;
}

bool saveCorrection(qint64 num, const Correction &c)
{
    // Placeholders are matched by position, so every name added to sets needs its value pushed in
    // the same step, and num comes last for the where clause.
    QStringList sets;
    std::vector<QVariant> values;
    for (int i = 0; i < 10; ++i) {
        sets << QLatin1String(kAmountColumns[i]) + QStringLiteral("=?");
        values.push_back(c.values.amounts[i]);
    }
    for (int i = 0; i < 8; ++i) {
        sets << QLatin1String(kDeductionColumns[i]) + QStringLiteral("=?");
        values.push_back(c.values.deductions[i]);
    }
    for (int i = 0; i < 8; ++i) {
        sets << QStringLiteral("bonname%1=?").arg(i + 1);
        values.push_back(c.allowanceNames[i]);
    }
    for (int i = 0; i < 8; ++i) {
        sets << QStringLiteral("bonus%1=?").arg(i + 1);
        values.push_back(c.values.allowances[i]);
    }
    // The totals are stored as passed in, not recomputed, so they must already belong to these
    // amounts.
    for (int k = 1; k <= 6; ++k) {
        sets << QStringLiteral("sumpay%1=?").arg(k);
        values.push_back(c.totals[k]);
    }
    sets << QStringLiteral("memo=?");
    values.push_back(c.memo.trimmed());
    values.push_back(num);
    return db().exec(QStringLiteral("update TEIncome set %1 where num=?").arg(sets.join(QLatin1Char(','))), values) > 0;
}

void closeRecord(qint64 num, const QString &date)
{
    db().exec(QStringLiteral("update TEIncome set clsdate=? where num=?"), {date, num});
}

void reopenRecord(qint64 num)
{
    // An empty clsdate is what marks a record as open again.
    db().exec(QStringLiteral("update TEIncome set clsdate='' where num=?"), {num});
}

void saveMemo(qint64 num, const QString &memo)
{
    db().exec(QStringLiteral("update TEIncome set memo=? where num=?"), {memo, num});
}

void deleteRecord(qint64 num)
{
    // Unlike modPayList::deleteRecord, this matches on num alone, without checking the employee.
    db().exec(QStringLiteral("delete from TEIncome where num=?"), {num});
}

QString hoursMinutes(qint64 minutes)
{
    return platform::input::minutesText(minutes, 1);
}

} // namespace modPayMode
