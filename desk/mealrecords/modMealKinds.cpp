/*
 * Loads the meal kinds into nine fixed slots and writes the SQL that spreads meal records over
 * them. The slot index ties everything together: the kind in slot 3 becomes column a3 and value 3
 * of a row, so the Kinds used for a query must also label its result. Empty slots still produce a
 * column, which keeps the shape of a row the same for any number of kinds.
 */
#include "desk/mealrecords/modMealKinds.h"

#include "desk/meals/mealSql.h"

#include <QLocale>

namespace modMealKinds {

Kinds load()
{
    Kinds kinds;
    const QString group = mealSql::firstMealGroup();
    if (group.isEmpty())
        return kinds;
    int k = 0;
    for (const auto &r : mealSql::Query(QStringLiteral("select code,name from TFoodSet where isview=1 and compcode=:g "
                                                        "order by code,rowid"))
                             .bind(QStringLiteral(":g"), group)
                             .rows()) {
        if (k >= kSlots)
            break;
        kinds[std::size_t(k++)] = {r.text(QStringLiteral("code")), r.text(QStringLiteral("name"))};
    }
    return kinds;
}

int used(const Kinds &kinds)
{
    int n = 0;
    for (const Slot &s : kinds)
        if (!s.code.isEmpty())
            ++n;
    return n;
}

// Indexes outside the listed ones fall back to a default: any aggregateIndex but 1 counts meals,
// and with 1 any costIndex but 1 or 2 takes the full amount.
Measure summaryMeasure(int aggregateIndex, int costIndex)
{
    if (aggregateIndex != 1)
        return Measure::Count;
    switch (costIndex) {
    case 1:
        return Measure::Personal;
    case 2:
        return Measure::Company;
    default:
        return Measure::Full;
    }
}

Measure recordMeasure(int dataIndex) { return dataIndex == 1 ? Measure::Full : Measure::Count; }

QString measureSql(Measure m)
{
    switch (m) {
    case Measure::Count:
        return QStringLiteral("a.iscount");
    case Measure::Full:
        return QStringLiteral("a.iscount*(a.sales1+a.sales2)");
    case Measure::Personal:
        return QStringLiteral("a.iscount*a.sales1");
    case Measure::Company:
        return QStringLiteral("a.iscount*a.sales2");
    }
    return QStringLiteral("a.iscount");
}

// Builds the text and binds the codes to q in the same pass, so the result belongs in that same
// query. With sum true and Count, a filled slot 0 gives "coalesce(sum(case when a.foodcd=:k0 then
// a.iscount else 0 end),0) as a0,". The comma after a8 is left for the caller to remove.
QString pivotSql(const Kinds &kinds, Measure m, bool sum, mealSql::Query &q)
{
    QString sql;
    for (int i = 0; i < kSlots; ++i) {
        const Slot &s = kinds[std::size_t(i)];
        if (s.code.isEmpty()) {
            // An unused slot needs its column too, as the rows are read back by all nine names.
            sql += QStringLiteral("0 as a%1,").arg(i);
            continue;
        }
        const QString name = QStringLiteral(":k%1").arg(i);
        q.bind(name, s.code);
        const QString expr = QStringLiteral("case when a.foodcd=%1 then %2 else 0 end").arg(name, measureSql(m));
        sql += (sum ? QStringLiteral("coalesce(sum(%1),0)").arg(expr) : expr) + QStringLiteral(" as a%1,").arg(i);
    }
    return sql;
}

qint64 Values::total() const
{
    qint64 t = 0;
    for (qint64 v : slot)
        t += v;
    return t;
}

Values &Values::operator+=(const Values &other)
{
    for (int i = 0; i < kSlots; ++i)
        slot[std::size_t(i)] += other.slot[std::size_t(i)];
    return *this;
}

QString formatNumber(qint64 value) { return QLocale(QLocale::English).toString(value); }

QString cellText(qint64 value) { return value > 0 ? formatNumber(value) : QString(); }

} // namespace modMealKinds
