/*
 * Loads, checks and stores the meal periods of a group, converting between the minutes from 00:00
 * held in TFoodSet and the time text of the grid. A group without periods of its own is offered
 * those of another group as a template. The rows must pass check before save, which reads the same
 * texts again and would store an unreadable time as 0. Within one transaction save updates known
 * periods, retires emptied ones and numbers new ones after the group's highest code.
 */
#include "desk/meals/modFoodSet.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "desk/meals/mealSql.h"
#include "platform/input/clocktime.h"
#include "platform/input/date.h"

#include <optional>

using mealSql::Query;

namespace modFoodSet {

std::vector<Group> groups()
{
    std::vector<Group> out;
    for (const auto &r : Query(QStringLiteral("select mcode||scode as code,name from TCode "
                                              "where mcode='M10' and isview=1 order by mcode||scode"))
                             .rows())
        out.push_back({r.text(QStringLiteral("code")), r.text(QStringLiteral("name"))});
    return out;
}

namespace {

// A template row gets neither code nor valid-from date: without a code, save inserts it as a new
// period of the chosen group instead of looking for a stored one.
PeriodRow rowOf(const platform::db::Row &r, bool asTemplate)
{
    PeriodRow p;
    p.name = r.text(QStringLiteral("name"));
    p.start = modError::FormatMinutes(r.value(QStringLiteral("instime")));
    p.end = modError::FormatMinutes(r.value(QStringLiteral("endtime")));
    if (!asTemplate) {
        p.validFrom = r.text(QStringLiteral("insdate"));
        p.code = r.text(QStringLiteral("code"));
    }
    return p;
}

// A period's start (a time of day) or end (up to 47:59: a period may run past midnight) in
// minutes; none when the text is no time of its kind.
std::optional<int> periodMinutes(const QString &text, bool end)
{
    // The number is the highest hour accepted. An end of 25:30 gives 1530 minutes, half past one
    // the next morning, while the same text as a start is refused.
    const auto r = platform::input::readClockTime(text, QString(), {end ? 47 : 23});
    return r.ok ? std::optional<int>(int(r.value)) : std::nullopt;
}

// A valid-from date as "yyyy-mm-dd", read in the forms of every date box; empty when the text
// is no date.
QString validFromDate(const QString &text)
{
    const auto r = platform::input::readDate(text, QString());
    return r.ok ? platform::input::dateText(r.value) : QString();
}

// A row of check after conversion; start is never above end here, because check refuses such a row
// before storing it.
struct Parsed {
    QString name;
    int start = 0;
    int end = 0;
    QString validFrom;
};

} // namespace

std::vector<PeriodRow> loadPeriods(const platform::db::Reader &db, const QString &groupKey, const QString &today)
{
    std::vector<PeriodRow> out;
    for (const auto &r : Query(QStringLiteral("select * from TFoodSet where isview=1 and compcode=:g order by rowid"))
                             .bind(QStringLiteral(":g"), groupKey)
                             .rows(db))
        out.push_back(rowOf(r, false));
    if (!out.empty())
        return out;
    // The template is the group of the first active period in table order, limited to periods
    // already valid today. Dates in "yyyy-mm-dd" form compare correctly as text. The result is
    // empty when no period qualifies.
    for (const auto &r : Query(QStringLiteral("select * from TFoodSet where isview=1 and insdate<=:d and compcode="
                                              "(select compcode from TFoodSet where isview=1 order by rowid limit 1) "
                                              "order by rowid"))
                             .bind(QStringLiteral(":d"), today)
                             .rows(db))
        out.push_back(rowOf(r, true));
    return out;
}

QString check(const std::vector<PeriodRow> &rows)
{
    std::vector<std::optional<Parsed>> parsed;
    for (const PeriodRow &row : rows) {
        if (row.isEmpty()) {
            // An empty row is held as an empty optional, which the comparison below skips.
            parsed.emplace_back();
            continue;
        }
        const auto start = periodMinutes(row.start, false);
        if (!start)
            return QStringLiteral("시작시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
        const auto end = periodMinutes(row.end, true);
        if (!end)
            return QStringLiteral("완료시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
        const QString date = validFromDate(row.validFrom);
        if (date.isEmpty())
            return QStringLiteral("적용일자의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
        // Equal times pass, so a period of no length is allowed.
        if (*start > *end)
            return QStringLiteral("시작시간이 완료시간보다 클 수 없습니다. 다시 확인 하십시오. ");
        parsed.push_back(Parsed{row.name.trimmed(), *start, *end, date});
    }
    // Each pair is compared in both orders, and this matters: with 12:00-12:00 and 12:00-13:00 the
    // conflict shows only when the period of no length is taken as a.
    for (std::size_t j = 0; j < parsed.size(); ++j) {
        if (!parsed[j])
            continue;
        for (std::size_t k = 0; k < parsed.size(); ++k) {
            if (k == j || !parsed[k])
                continue;
            const Parsed &a = *parsed[j];
            const Parsed &b = *parsed[k];
            // The end is exclusive, so 11:00-13:00 and 13:00-14:00 (660-780 and 780-840) do not
            // conflict. The last test catches two periods of no length at the same minute, which
            // the first two miss.
            const bool conflict = (a.start >= b.start && a.start < b.end) || (a.start < b.start && a.end > b.start)
                || (a.start == b.start && a.end == b.end && a.start == a.end);
            if (conflict)
                return QStringLiteral("시작시간 및 완료시간이 중복되어 입력 되었습니다. 다시 확인 하십시오. ");
            if (a.name == b.name)
                return QStringLiteral("식사시간 이름이 중복 되었습니다. 다시 확인 하십시오. ");
        }
    }
    return QString();
}

SaveResult save(const QString &groupKey, const std::vector<PeriodRow> &rows, const QString &userId)
{
    SaveResult result;
    if (groupKey.isEmpty()) {
        result.refusal = QStringLiteral("식수그룹을 먼저 선택 하십시오. ");
        return result;
    }
    platform::db::Transaction tx(modMain::DbConn());
    // 0 means that no code has been given in this call; the table is asked only at the first new
    // period, and later ones count up from there.
    int nextCode = 0;
    for (const PeriodRow &row : rows) {
        // An emptied row with a code retires its period but leaves it in the table, so its code
        // still counts towards the highest. The empty result entry keeps the codes aligned with
        // the rows.
        if (row.isEmpty()) {
            if (!row.code.isEmpty())
                Query(QStringLiteral("update TFoodSet set isview=0 where compcode=:g and code=:c"))
                    .bind(QStringLiteral(":g"), groupKey)
                    .bind(QStringLiteral(":c"), row.code)
                    .exec();
            result.codes.emplace_back();
            continue;
        }
        // check() has refused every row whose times cannot be read.
        const int start = periodMinutes(row.start, false).value_or(0);
        const int end = periodMinutes(row.end, true).value_or(0);
        const QString date = validFromDate(row.validFrom);
        // A code alone does not prove a stored period: if this group has no row with it, the row
        // is inserted below under a new code.
        const bool stored = !row.code.isEmpty()
            && Query(QStringLiteral("select count(*) from TFoodSet where compcode=:g and code=:c"))
                       .bind(QStringLiteral(":g"), groupKey)
                       .bind(QStringLiteral(":c"), row.code)
                       .scalar()
                       .toLongLong()
                > 0;
        if (stored) {
            Query(QStringLiteral("update TFoodSet set name=:n,instime=:s,endtime=:e,insdate=:d "
                                 "where compcode=:g and code=:c"))
                .bind(QStringLiteral(":n"), row.name.trimmed())
                .bind(QStringLiteral(":s"), start)
                .bind(QStringLiteral(":e"), end)
                .bind(QStringLiteral(":d"), date)
                .bind(QStringLiteral(":g"), groupKey)
                .bind(QStringLiteral(":c"), row.code)
                .exec();
            result.codes.push_back(row.code);
            continue;
        }
        if (nextCode == 0) {
            // Removed periods keep their codes: the next code follows the highest ever given.
            const QVariant top = Query(QStringLiteral("select max(cast(code as integer)) from TFoodSet where compcode=:g"))
                                     .bind(QStringLiteral(":g"), groupKey)
                                     .scalar();
            // A group without any period starts at 10001; one whose highest code is 10004
            // continues with 10005.
            nextCode = top.isNull() ? 10001 : int(top.toLongLong()) + 1;
        } else {
            ++nextCode;
        }
        // Returning before the commit gives up the whole save, including rows already written in
        // this loop, so the codes collected so far are cleared as well.
        if (nextCode > kLastMealCode) {
            result.refusal = QStringLiteral("이 식수그룹의 식사코드를 모두 사용하여 식사시간을 더 추가 할 수 없습니다. ");
            result.codes.clear();
            return result;
        }
        // Codes are stored and compared as text, so the number is padded to five digits: 42 would
        // become 00042. The last two digits are what mealSql::mealNumber reads as the meal number.
        const QString code = QStringLiteral("%1").arg(nextCode, 5, 10, QLatin1Char('0'));
        Query(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,modid) "
                             "values(:g,:c,:n,:s,:e,:d,:u)"))
            .bind(QStringLiteral(":g"), groupKey)
            .bind(QStringLiteral(":c"), code)
            .bind(QStringLiteral(":n"), row.name.trimmed())
            .bind(QStringLiteral(":s"), start)
            .bind(QStringLiteral(":e"), end)
            .bind(QStringLiteral(":d"), date)
            .bind(QStringLiteral(":u"), userId)
            .exec();
        result.codes.push_back(code);
    }
    tx.commit();
    return result;
}

} // namespace modFoodSet
