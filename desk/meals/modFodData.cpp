#include "desk/meals/modFodData.h"

#include "desk/core/historyqueue.h"
#include "desk/core/modMain.h"
#include "desk/core/processors.h"
#include "desk/meals/mealSql.h"

#include <QDate>
#include <QTime>

#include <optional>
#include <stdexcept>

using mealSql::Query;

namespace modFodData {

namespace {

struct Meal {
    QString code;
    QString name;
};

struct Menu {
    QString foodcd;
    QString menucd;
    QString name;
    qint64 sales1 = 0;
    qint64 sales2 = 0;
};

struct Setting {
    QString group;
    qint64 allowed = 0;
};

std::optional<Setting> employeeSetting(const QString &empid)
{
    const auto rows = Query(QStringLiteral("select code,iscount from TFoodMan where isview=1 and empid=:e"))
                          .bind(QStringLiteral(":e"), empid)
                          .rows();
    if (rows.empty())
        return std::nullopt;
    return Setting{rows.front().text(QStringLiteral("code")), rows.front().integer(QStringLiteral("iscount"))};
}

std::optional<Meal> mealRow(const Query &q)
{
    const auto rows = q.rows();
    if (rows.empty())
        return std::nullopt;
    return Meal{rows.front().text(QStringLiteral("code")), rows.front().text(QStringLiteral("name"))};
}

std::optional<Menu> menuRow(const Query &q)
{
    const auto rows = q.rows();
    if (rows.empty())
        return std::nullopt;
    const auto &r = rows.front();
    return Menu{r.text(QStringLiteral("foodcd")), r.text(QStringLiteral("menucd")), r.text(QStringLiteral("name")),
                r.integer(QStringLiteral("sales1")), r.integer(QStringLiteral("sales2"))};
}

// The authentication's day and minute of day; throws when either cannot be read.
struct Moment {
    QDate date;
    int minute = 0;
};

std::optional<Moment> readMoment(const Authentication &auth)
{
    const QDate date = QDate::fromString(auth.date.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime time = QTime::fromString(auth.time.left(8), QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(auth.time.left(5), QStringLiteral("hh:mm"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return Moment{date, time.hour() * 60 + time.minute()};
}

Moment momentOf(const Authentication &auth)
{
    const auto m = readMoment(auth);
    if (!m)
        throw std::runtime_error((QStringLiteral("식사 인증기록의 일시를 읽을 수 없습니다: ") + auth.date + QLatin1Char(' ') + auth.time)
                                     .toStdString());
    return *m;
}

// Steps common to both ways of finding the meal: the record day under the cut-off, the limit,
// and the insert or count-up of the record.
MealResult registerRecord(const QString &compCode, const QString &userId, const Authentication &auth,
                          const Moment &m, const Setting &setting, const Meal &meal, const Menu &menu,
                          const MealOptions &options, bool refreshPrices)
{
    QDate recordDay = m.date;
    if (options.cutOff > 1440 && m.minute < options.cutOff - 1440)
        recordDay = recordDay.addDays(-1);
    const QString recordDate = recordDay.toString(QStringLiteral("yyyy-MM-dd"));
    const QString label = meal.name + QLatin1Char('[') + menu.name + QLatin1Char(']');

    const auto existing = Query(QStringLiteral("select num,iscount from TFAttend where attid=:e and foodcd=:f "
                                               "and funckey=:k and attdate=:d order by num limit 1"))
                              .bind(QStringLiteral(":e"), auth.empid)
                              .bind(QStringLiteral(":f"), meal.code)
                              .bind(QStringLiteral(":k"), auth.funcKey)
                              .bind(QStringLiteral(":d"), recordDate)
                              .rows();
    const qint64 num = existing.empty() ? 0 : existing.front().integer(QStringLiteral("num"));
    const qint64 count = existing.empty() ? 0 : existing.front().integer(QStringLiteral("iscount"));
    if (count >= setting.allowed)
        return {LimitReached, label + QStringLiteral(" 중복처리")};

    const QString time = auth.time.left(8);
    const QString stamp = m.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time;
    const int mealNo = mealSql::mealNumber(meal.code);
    if (num > 0) {
        Query q(QStringLiteral("update TFAttend set atttime=:t,iscount=:c,modid=:u,moddate=:s"));
        if (refreshPrices)
            q << QStringLiteral(",sales1=:p1,sales2=:p2");
        q << QStringLiteral(" where num=:n");
        q.bind(QStringLiteral(":t"), time).bind(QStringLiteral(":c"), count + 1).bind(QStringLiteral(":u"), userId);
        q.bind(QStringLiteral(":s"), stamp).bind(QStringLiteral(":n"), num);
        if (refreshPrices)
            q.bind(QStringLiteral(":p1"), menu.sales1).bind(QStringLiteral(":p2"), menu.sales2);
        q.exec();
        return {mealNo, label + QStringLiteral(" 추가등록")};
    }
    Query(QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,sales1,sales2,"
                         "funckey,modid,moddate) values(:c,:e,:d,:t,:f,:m,:mn,:p1,:p2,:k,:u,:s)"))
        .bind(QStringLiteral(":c"), compCode)
        .bind(QStringLiteral(":e"), auth.empid)
        .bind(QStringLiteral(":d"), recordDate)
        .bind(QStringLiteral(":t"), time)
        .bind(QStringLiteral(":f"), meal.code)
        .bind(QStringLiteral(":m"), menu.menucd)
        .bind(QStringLiteral(":mn"), menu.name)
        .bind(QStringLiteral(":p1"), menu.sales1)
        .bind(QStringLiteral(":p2"), menu.sales2)
        .bind(QStringLiteral(":k"), auth.funcKey)
        .bind(QStringLiteral(":u"), userId)
        .bind(QStringLiteral(":s"), stamp)
        .exec();
    return {mealNo, label + QStringLiteral(" 정상등록")};
}

const MealResult kNoSetting{NoEmployeeSetting, QStringLiteral("사원설정이 등록되지 않음")};
const MealResult kNoMeal{NoMeal, QStringLiteral("식사설정이 등록되지 않음")};
const MealResult kNoMenu{NoMenu, QStringLiteral("메뉴설정이 등록되지 않음")};
const MealResult kUnreadableMoment{UnreadableMoment, QStringLiteral("인증일시를 읽을 수 없음")};

} // namespace

MealOptions readOptions()
{
    MealOptions o;
    const auto rows = Query(QStringLiteral("select A1,A2 from TLOption where code='FD' order by num limit 1")).rows();
    if (!rows.empty()) {
        o.cutOff = int(rows.front().integer(QStringLiteral("A1")));
        o.fallbackMeal = rows.front().integer(QStringLiteral("A2"));
    }
    return o;
}

MealResult RegisterMealByTime(const QString &compCode, const QString &userId, const Authentication &auth,
                              const MealOptions &options)
{
    const Moment m = momentOf(auth);
    const auto setting = employeeSetting(auth.empid);
    if (!setting)
        return kNoSetting;
    // The earliest valid-from date wins among the periods that hold the minute.
    auto meal = mealRow(Query(QStringLiteral("select code,name from TFoodSet where isview=1 and compcode=:g "
                                             "and instime<=:m and endtime>:m and insdate<=:d "
                                             "order by insdate,rowid limit 1"))
                            .bind(QStringLiteral(":g"), setting->group)
                            .bind(QStringLiteral(":m"), m.minute)
                            .bind(QStringLiteral(":d"), m.date.toString(QStringLiteral("yyyy-MM-dd"))));
    if (!meal && options.fallbackMeal > 0)
        meal = mealRow(Query(QStringLiteral("select code,name from TFoodSet where isview=1 and code=:c "
                                            "order by rowid limit 1"))
                           .bind(QStringLiteral(":c"), QString::number(options.fallbackMeal)));
    if (!meal)
        return kNoMeal;
    const auto menu = menuRow(Query(QStringLiteral("select foodcd,menucd,name,sales1,sales2 from TFoodMenu "
                                                   "where isview=1 and foodcd=:f order by funckey,rowid limit 1"))
                                  .bind(QStringLiteral(":f"), meal->code));
    if (!menu)
        return kNoMenu;
    return registerRecord(compCode, userId, auth, m, *setting, *meal, *menu, options, false);
}

MealResult RegisterMealByKey(const QString &compCode, const QString &userId, const Authentication &auth,
                             const MealOptions &options)
{
    const Moment m = momentOf(auth);
    const auto setting = employeeSetting(auth.empid);
    if (!setting)
        return kNoSetting;
    const auto menu = menuRow(Query(QStringLiteral("select foodcd,menucd,name,sales1,sales2 from TFoodMenu "
                                                   "where isview=1 and funckey=:k order by rowid limit 1"))
                                  .bind(QStringLiteral(":k"), auth.funcKey));
    if (!menu)
        return kNoMenu;
    const auto meal = mealRow(Query(QStringLiteral("select code,name from TFoodSet where code=:c "
                                                   "order by insdate desc,rowid limit 1"))
                                  .bind(QStringLiteral(":c"), menu->foodcd));
    if (!meal)
        return kNoMeal;
    return registerRecord(compCode, userId, auth, m, *setting, *meal, *menu, options, true);
}

int ApplyMealHistory(desk::ProgressSink &progress, int recordType)
{
    Q_UNUSED(recordType);
    const MealOptions options = readOptions();
    const bool keyMenus =
        Query(QStringLiteral("select count(*) from TFoodMenu where funckey<>10 and isview=1")).scalar().toLongLong() > 0;
    return desk::ProcessHistoryQueue(modMain::DbConn(), 1, progress, [&](const desk::HistoryRow &row) {
        const Authentication auth{row.empid, row.hisdate, row.histime, int(row.funckey)};
        // A row whose moment cannot be read is marked once and never blocks the rows after it.
        if (!readMoment(auth))
            return desk::HistoryMark{kUnreadableMoment.code, kUnreadableMoment.text, true};
        const bool byTime = auth.funcKey == 0 || auth.funcKey == 10 || !keyMenus;
        const MealResult result = byTime ? RegisterMealByTime(modMain::CompCode, modMain::UserId, auth, options)
                                         : RegisterMealByKey(modMain::CompCode, modMain::UserId, auth, options);
        return desk::HistoryMark{result.code, result.text, false};
    });
}

void RegisterMealProcessor()
{
    desk::SetMealProcessor(
        [](desk::ProgressSink &progress, int recordType) { modFodData::ApplyMealHistory(progress, recordType); });
}

} // namespace modFodData
