// What a meal run decides without asking the database for each authentication: its meal and menu
// chosen from the meal settings, which a run reads once at its start (a few rows each).
#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace mealChoice {

// A meal: a meal period's code and name, and its meal number (the code's last two digits).
struct Meal {
    QString code;
    QString name;
    int number = 0;
};

struct Menu {
    QString foodcd;
    QString menucd;
    QString name;
    qint64 sales1 = 0;
    qint64 sales2 = 0;
};

// An employee's meal group and allowed authentications per meal, key and day.
struct Member {
    QString group;
    qint64 allowed = 0;
};

// The meal options, periods, active menus and active members, as one run reads them. The
// choices below are those of the lookups they replace, ties and all: a value of a number column
// that holds text or nothing compares as the engine compares it.
class MealSettings {
public:
    // Reads the "FD" option row (cut-off 1440 and no fallback when it is missing), every meal
    // period (TFoodSet), the active menus and the active members. Throws platform::db::DbError.
    static MealSettings read(platform::db::Connection &conn);

    // The meal-day cut-off in minutes from 00:00 of the authentication's day (above 1440: a
    // time of the next morning) and the fallback meal (a TFoodSet code as a number, 0 none).
    int cutOff = 1440;
    qint64 fallback = 0;
    // Some active menu is bound to a key other than the default key 10.
    bool keyMenus = false;

    // The employee's active meal setting; null when there is none.
    const Member *member(const QString &empid) const;
    // The active period of group holding minute and valid on date ("yyyy-mm-dd"), the earliest
    // valid-from date first (ties in table order); else the fallback meal when there is one:
    // the first active period whose code is the fallback written in decimal. Null for neither.
    const Meal *mealAt(const QString &group, int minute, const QString &date) const;
    // The active menu of the meal with the lowest key (ties in table order); null for none.
    const Menu *firstMenu(const QString &mealCode) const;
    // The first active menu, in table order, bound to key; null for none.
    const Menu *keyMenu(qint64 key) const;
    // The meal of the period with code that was defined last (latest valid-from date, ties in
    // table order), active or not, in any group; null for none.
    const Meal *latestMeal(const QString &code) const;

private:
    void readPeriods(platform::db::Connection &conn);
    void readMenus(platform::db::Connection &conn);
    void readMembers(platform::db::Connection &conn);

    // An active period; its bounds made comparable with a minute as the engine compares them.
    struct Period {
        double from = 0;   // instime: the period holds a minute m when from <= m
        double to = 0;     // endtime: ... and to > m
        QString validFrom;
        int meal = 0;      // index into m_meals
    };

    std::vector<Meal> m_meals;
    std::vector<Menu> m_menus;
    QHash<QString, std::vector<Period>> m_periods;   // by group, in the order they are tried
    QHash<QString, Member> m_members;
    QHash<QString, int> m_firstMenus;                 // meal code -> index into m_menus
    QHash<qint64, int> m_keyMenus;                    // key -> index into m_menus
    QHash<QString, int> m_latestMeals;                // meal code -> index into m_meals
    int m_fallbackMeal = -1;
};

} // namespace mealChoice
