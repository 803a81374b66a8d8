#include "desk/meals/modFodData.h"

#include "desk/queue/historyqueue.h"
#include "core/modMain.h"
#include "desk/queue/processors.h"
#include "desk/meals/mealChoice.h"
#include "platform/input/date.h"
#include "platform/input/stored.h"

#include <QHash>

#include <optional>
#include <utility>

namespace modFodData {

namespace {

using mealChoice::Meal;
using mealChoice::Member;
using mealChoice::Menu;
using platform::input::Moment;
using platform::db::Statement;

struct MealResult {
    int code = 0;
    QString text;
    QString waitsFor;   // the missing setting a refused authentication waits for
};

// A refusal for want of a setting: the result's own text, then the setting by the name of the
// screen where it is registered and what of it is missing.
MealResult waitingFor(ResultCode code, const QString &setting, const QString &detail = QString())
{
    static const QString texts[] = {QStringLiteral("사원설정이 등록되지 않음"), QStringLiteral("식사설정이 등록되지 않음"),
                                    QStringLiteral("메뉴설정이 등록되지 않음")};
    return {code, desk::WaitingRemark(texts[code - NoEmployeeSetting], setting, detail), setting};
}

const MealResult kUnreadableMoment{UnreadableMoment, QStringLiteral("인증일시를 읽을 수 없음"), QString()};

// A terminal key as the menu screen names it.
QString keyName(int key)
{
    return key >= 16 && key <= 19 ? QStringLiteral("F%1").arg(key - 15) : QStringLiteral("키 %1").arg(key);
}

// Resets a statement of the run when its use ends, so no read stays open across a commit.
class Use {
public:
    explicit Use(Statement &s) : m_s(s) {}
    ~Use() { m_s.reset(); }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

private:
    Statement &m_s;
};

// The statements a registration runs on the meal records, prepared once for the run.
struct RecordStatements {
    explicit RecordStatements(platform::db::Connection &conn)
        : existing(conn.prepare(QStringLiteral("select num,iscount from TFAttend where attid=?1 and foodcd=?2 "
                                               "and funckey=?3 and attdate=?4 order by num limit 1"))),
          insert(conn.prepare(QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,"
                                             "menunm,sales1,sales2,funckey,modid,moddate) "
                                             "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)"))),
          countUp(conn.prepare(
              QStringLiteral("update TFAttend set atttime=?1,iscount=?2,modid=?3,moddate=?4 where num=?5"))),
          countUpAtPrices(conn.prepare(QStringLiteral("update TFAttend set atttime=?1,iscount=?2,modid=?3,moddate=?4,"
                                                      "sales1=?5,sales2=?6 where num=?7")))
    {
    }
    Statement existing, insert, countUp, countUpAtPrices;
};

// One run over the queue: the settings and statements it reads and prepares at its first
// authentication, and the registration of each authentication.
class MealRun {
public:
    MealRun(platform::db::Connection &conn, QString compCode, QString userId)
        : m_conn(conn), m_compCode(std::move(compCode)), m_userId(std::move(userId))
    {
    }

    desk::HistoryMark handle(const desk::HistoryRow &row)
    {
        // A row whose moment cannot be read is marked once and never blocks the rows after it.
        const auto moment = platform::input::storedDayTime(row.hisdate, row.histime);
        if (!moment)
            return {kUnreadableMoment.code, kUnreadableMoment.text, true, false, QString()};
        if (!m_settings) {
            m_settings = mealChoice::MealSettings::read(m_conn);
            m_statements.emplace(m_conn);
        }
        const int key = int(row.funckey);
        const bool byTime = key == 0 || key == 10 || !m_settings->keyMenus;
        const MealResult result = byTime ? registerByTime(row, key, *moment) : registerByKey(row, key, *moment);
        // A setting that does not exist yet refuses nothing for good: the row waits for it.
        const bool waiting = result.code == NoEmployeeSetting || result.code == NoMeal || result.code == NoMenu;
        return {result.code, result.text, false, waiting, result.waitsFor};
    }

private:
    // The meal period of the employee's group that holds the time (or the fallback meal), and
    // the meal's menu with the lowest key.
    MealResult registerByTime(const desk::HistoryRow &row, int key, const Moment &m)
    {
        const Member *member = m_settings->member(row.empid);
        if (!member)
            return waitingFor(NoEmployeeSetting, QStringLiteral("사원별 식수설정"));
        const Meal *meal = m_settings->mealAt(member->group, m.minuteOfDay(), row.hisdate);
        if (!meal)
            return waitingFor(NoMeal, QStringLiteral("식사시간설정 ") + groupName(member->group), row.histime.left(5));
        const Menu *menu = m_settings->firstMenu(meal->code);
        if (!menu)
            return waitingFor(NoMenu, QStringLiteral("식사메뉴설정 ") + meal->name);
        return registerRecord(row, key, m, *member, *meal, *menu, false);
    }

    // The menu bound to the key, whatever the time and the group, and the meal it belongs to.
    MealResult registerByKey(const desk::HistoryRow &row, int key, const Moment &m)
    {
        const Member *member = m_settings->member(row.empid);
        if (!member)
            return waitingFor(NoEmployeeSetting, QStringLiteral("사원별 식수설정"));
        const Menu *menu = m_settings->keyMenu(key);
        if (!menu)
            return waitingFor(NoMenu, QStringLiteral("식사메뉴설정 ") + keyName(key));
        const Meal *meal = m_settings->latestMeal(menu->foodcd);
        if (!meal)
            return waitingFor(NoMeal, QStringLiteral("식사시간설정 식사코드 ") + menu->foodcd);
        return registerRecord(row, key, m, *member, *meal, *menu, true);
    }

    // The meal group's name as the meal time screen lists it; its key when it has none.
    QString groupName(const QString &group)
    {
        const auto known = m_groupNames.constFind(group);
        if (known != m_groupNames.cend())
            return *known;
        QString name = m_conn.scalar(QStringLiteral("select name from TCode where mcode=?1 and scode=?2 limit 1"),
                                     {group.left(3), group.mid(3)})
                           .toString();
        if (name.isEmpty())
            name = group;
        m_groupNames.insert(group, name);
        return name;
    }

    // Steps common to both ways of finding the meal: the record day under the cut-off, the limit,
    // and the insert or count-up of the record.
    MealResult registerRecord(const desk::HistoryRow &row, int key, const Moment &m, const Member &member,
                              const Meal &meal, const Menu &menu, bool refreshPrices)
    {
        const int cutOff = m_settings->cutOff;
        const QString recordDate =
            cutOff > 1440 && m.minuteOfDay() < cutOff - 1440 ? platform::input::dateText(m.day - 1) : row.hisdate;
        const QString label = meal.name + QLatin1Char('[') + menu.name + QLatin1Char(']');

        qint64 num = 0, count = 0;
        {
            Statement &st = m_statements->existing;
            Use use(st);
            st.bindAll({row.empid, meal.code, key, recordDate});
            if (st.next()) {
                num = st.integer(0);
                count = st.integer(1);
            }
        }
        if (count >= member.allowed)
            return {LimitReached, label + QStringLiteral(" 중복처리"), QString()};

        const QString &time = row.histime;
        const QString stamp = row.hisdate + QLatin1Char(' ') + time;
        if (num > 0) {
            Statement &st = refreshPrices ? m_statements->countUpAtPrices : m_statements->countUp;
            Use use(st);
            if (refreshPrices)
                st.bindAll({time, count + 1, m_userId, stamp, menu.sales1, menu.sales2, num});
            else
                st.bindAll({time, count + 1, m_userId, stamp, num});
            st.execute();
            return {meal.number, label + QStringLiteral(" 추가등록"), QString()};
        }
        Statement &st = m_statements->insert;
        Use use(st);
        st.bindAll({m_compCode, row.empid, recordDate, time, meal.code, menu.menucd, menu.name, menu.sales1,
                    menu.sales2, key, m_userId, stamp});
        st.execute();
        return {meal.number, label + QStringLiteral(" 정상등록"), QString()};
    }

    platform::db::Connection &m_conn;
    const QString m_compCode;
    const QString m_userId;
    std::optional<mealChoice::MealSettings> m_settings;
    std::optional<RecordStatements> m_statements;
    QHash<QString, QString> m_groupNames;
};

} // namespace

int ApplyMealHistory(platform::db::Connection &conn, desk::ProgressSink &progress, int recordType,
                     platform::db::RunOptions options)
{
    Q_UNUSED(recordType);
    MealRun run(conn, modMain::CompCode, modMain::UserId);
    return desk::ProcessHistoryQueue(
        conn, 1, progress, [&](const desk::HistoryRow &row) { return run.handle(row); }, std::move(options));
}

int ApplyMealHistory(desk::ProgressSink &progress, int recordType)
{
    return ApplyMealHistory(modMain::DbConn(), progress, recordType);
}

bool AnyMenuInUse()
{
    return modMain::DbConn().scalar(QStringLiteral("select count(*) from TFoodMenu where isview=1")).toLongLong() > 0;
}

void RegisterMealProcessor()
{
    desk::SetMealProcessor(
        [](desk::ProgressSink &progress, int recordType) { modFodData::ApplyMealHistory(progress, recordType); });
}

} // namespace modFodData
