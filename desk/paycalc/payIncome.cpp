/*
 * Copies one pay record from a result row into an IncomeRow, looking up each column by its name.
 * Amounts become tenths of a won, while day counts and minutes stay plain integers.
 */
#include "desk/paycalc/payIncome.h"

namespace payIncome {

void readIncome(const platform::db::Row &r, IncomeRow &out)
{
    // Null or text that is no number gives 0; a stored 2000000 gives 20000000 tenths.
    const auto money = [&r](const QString &column) { return payMoney::read(r.value(column)); };
    out.num = r.integer(QStringLiteral("num"));
    out.empid = r.text(QStringLiteral("empid"));
    out.paytype = r.text(QStringLiteral("paytype"));
    out.insdate = r.text(QStringLiteral("insdate"));
    out.clsdate = r.text(QStringLiteral("clsdate"));
    out.memo = r.text(QStringLiteral("memo"));
    out.workdate = r.integer(QStringLiteral("workdate"));
    out.worktime = r.integer(QStringLiteral("worktime"));
    out.salepay = money(QStringLiteral("salepay"));
    out.datepay = money(QStringLiteral("datepay"));
    out.timepay = money(QStringLiteral("timepay"));
    out.workpay = money(QStringLiteral("workpay"));
    out.bonus = money(QStringLiteral("bonus"));
    out.monpay = money(QStringLiteral("monpay"));
    out.foodpay = money(QStringLiteral("foodpay"));
    // Numbered as the columns are, so ovepay1 goes to [1] and [0] is left untouched; ovetime and
    // sumpay follow the same rule.
    for (int k = 1; k <= 7; ++k)
        out.ovepay[k] = money(QStringLiteral("ovepay%1").arg(k));
    for (int k = 1; k <= 9; ++k)
        out.ovetime[k] = r.integer(QStringLiteral("ovetime%1").arg(k));
    // Counted from 0 instead, hence the k + 1: mintax1 goes to [0].
    for (int k = 0; k < 5; ++k)
        out.mintax[k] = money(QStringLiteral("mintax%1").arg(k + 1));
    for (int k = 0; k < 3; ++k)
        out.minpay[k] = money(QStringLiteral("minpay%1").arg(k + 1));
    for (int k = 0; k < 8; ++k) {
        // These numbered columns are separate from the plain bonus column read above.
        out.bonus8[k] = money(QStringLiteral("bonus%1").arg(k + 1));
        out.bonname[k] = r.text(QStringLiteral("bonname%1").arg(k + 1));
    }
    for (int k = 1; k <= 6; ++k)
        out.sumpay[k] = money(QStringLiteral("sumpay%1").arg(k));
}

} // namespace payIncome
