#include "desk/meals/mealChoice.h"

#include "desk/meals/mealSql.h"

#include <algorithm>
#include <limits>

namespace mealChoice {

namespace {

// The engine's order of values: null, then numbers by value, then text byte by byte in UTF-8,
// then blobs.
int rank(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double: return 1;
    case QMetaType::QString: return 2;
    default: return 3;
    }
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: return 0;
    case 1:
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 2: return a.toString().toUtf8().compare(b.toString().toUtf8());
    default: return a.toByteArray().compare(b.toByteArray());
    }
}

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString; }

constexpr double kNever = std::numeric_limits<double>::infinity();

// A number column's value as the start of a range (the range holds minute m when start <= m):
// the engine sorts text and blobs above every number and a comparison with null never holds, so
// a start that is no number holds no minute.
double rangeStart(const QVariant &v) { return rank(v) == 1 ? v.toDouble() : kNever; }
// ... and as its end (end > m): text and blobs lie above every minute, null above none.
double rangeEnd(const QVariant &v)
{
    const int r = rank(v);
    return r == 1 ? v.toDouble() : (r == 0 ? -kNever : kNever);
}

} // namespace

MealSettings MealSettings::read(platform::db::Connection &conn)
{
    MealSettings s;
    platform::db::Statement st =
        conn.prepare(QStringLiteral("select A1,A2 from TLOption where code='FD' order by num limit 1"));
    if (st.next()) {
        s.cutOff = int(st.value(0).toLongLong());
        s.fallback = st.value(1).toLongLong();
    }
    st.reset();
    s.readPeriods(conn);
    s.readMenus(conn);
    s.readMembers(conn);
    return s;
}

void MealSettings::readPeriods(platform::db::Connection &conn)
{
    // Every period, in table order: a key names its meal by a period of any group, active or not.
    struct PeriodRow {
        QVariant group, code, from, to, validFrom;
        bool active;
    };
    std::vector<PeriodRow> periods;
    platform::db::Statement st = conn.prepare(
        QStringLiteral("select compcode,code,name,instime,endtime,insdate,isview=1 from TFoodSet order by rowid"));
    while (st.next()) {
        periods.push_back({st.value(0), st.value(1), st.value(3), st.value(4), st.value(5), st.integer(6) == 1});
        const QString code = st.value(1).toString();
        m_meals.push_back({code, st.value(2).toString(), mealSql::mealNumber(code)});
    }
    st.reset();

    const QString fallbackCode = QString::number(fallback);
    for (int i = 0; i < int(periods.size()); ++i) {
        const PeriodRow &p = periods[std::size_t(i)];
        if (!isText(p.code))
            continue;
        const QString code = p.code.toString();
        // Defined last: the latest valid-from date, the first row of it in table order.
        const auto latest = m_latestMeals.constFind(code);
        if (latest == m_latestMeals.cend() || compareValues(p.validFrom, periods[*latest].validFrom) > 0)
            m_latestMeals.insert(code, i);
        if (!p.active)
            continue;
        if (fallback > 0 && m_fallbackMeal < 0 && code == fallbackCode)
            m_fallbackMeal = i;
        // A period without a text valid-from date is valid on no day.
        if (isText(p.group) && isText(p.validFrom))
            m_periods[p.group.toString()].push_back({rangeStart(p.from), rangeEnd(p.to), p.validFrom.toString(), i});
    }
    // Within a group the earliest valid-from date first; a stable sort keeps ties in table order.
    for (auto &group : m_periods) {
        std::stable_sort(group.begin(), group.end(), [&](const Period &a, const Period &b) {
            return compareValues(periods[a.meal].validFrom, periods[b.meal].validFrom) < 0;
        });
    }
}

void MealSettings::readMenus(platform::db::Connection &conn)
{
    // The active menus, in table order.
    struct MenuRow {
        QVariant foodcd, key;
    };
    std::vector<MenuRow> menus;
    platform::db::Statement st = conn.prepare(QStringLiteral(
        "select foodcd,menucd,name,sales1,sales2,funckey from TFoodMenu where isview=1 order by rowid"));
    while (st.next()) {
        menus.push_back({st.value(0), st.value(5)});
        m_menus.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                           st.value(3).toLongLong(), st.value(4).toLongLong()});
    }
    st.reset();

    for (int i = 0; i < int(menus.size()); ++i) {
        const MenuRow &m = menus[std::size_t(i)];
        const bool whole = m.key.typeId() == QMetaType::LongLong;
        // "funckey<>10" holds for text and for numbers other than 10, never for a null.
        if (!m.key.isNull() && !(whole && m.key.toLongLong() == 10))
            keyMenus = true;
        if (whole && !m_keyMenus.contains(m.key.toLongLong()))
            m_keyMenus.insert(m.key.toLongLong(), i);
        if (!isText(m.foodcd))
            continue;
        // The lowest key, a null key lowest of all; ties in table order.
        const QString meal = m.foodcd.toString();
        const auto first = m_firstMenus.constFind(meal);
        if (first == m_firstMenus.cend() || compareValues(m.key, menus[*first].key) < 0)
            m_firstMenus.insert(meal, i);
    }
}

void MealSettings::readMembers(platform::db::Connection &conn)
{
    platform::db::Statement st =
        conn.prepare(QStringLiteral("select empid,code,iscount from TFoodMan where isview=1"));
    while (st.next()) {
        if (isText(st.value(0)))
            m_members.insert(st.value(0).toString(), {st.value(1).toString(), st.value(2).toLongLong()});
    }
    st.reset();
}

const Member *MealSettings::member(const QString &empid) const
{
    const auto it = m_members.constFind(empid);
    return it == m_members.cend() ? nullptr : &*it;
}

const Meal *MealSettings::mealAt(const QString &group, int minute, const QString &date) const
{
    const auto it = m_periods.constFind(group);
    if (it != m_periods.cend()) {
        for (const Period &p : *it) {
            if (p.from <= minute && p.to > minute && p.validFrom <= date)
                return &m_meals[p.meal];
        }
    }
    return m_fallbackMeal >= 0 ? &m_meals[m_fallbackMeal] : nullptr;
}

const Menu *MealSettings::firstMenu(const QString &mealCode) const
{
    const auto it = m_firstMenus.constFind(mealCode);
    return it == m_firstMenus.cend() ? nullptr : &m_menus[*it];
}

const Menu *MealSettings::keyMenu(qint64 key) const
{
    const auto it = m_keyMenus.constFind(key);
    return it == m_keyMenus.cend() ? nullptr : &m_menus[*it];
}

const Meal *MealSettings::latestMeal(const QString &code) const
{
    const auto it = m_latestMeals.constFind(code);
    return it == m_latestMeals.cend() ? nullptr : &m_meals[*it];
}

} // namespace mealChoice
