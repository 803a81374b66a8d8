/*
 * Loads the menu grid from TFoodMenu and writes it back row by row under meal code and menu code.
 * The rows go from loadMenus to check and then to save, which does not repeat the key tests of
 * check and so relies on it having passed. Each row carries the meal code it was loaded with,
 * because clearing a row's meal is what takes its menu out of use.
 */
#include "desk/meals/modFoodMenu.h"

#include "core/modMain.h"
#include "desk/meals/mealSql.h"

using mealSql::Query;

namespace modFoodMenu {

// Codes are numbered within each group, so the same code can come up several times, then in table
// order.
std::vector<Meal> meals()
{
    std::vector<Meal> out;
    for (const auto &r : Query(QStringLiteral("select code,name from TFoodSet where isview=1 order by code,rowid")).rows())
        out.push_back({r.text(QStringLiteral("code")), r.text(QStringLiteral("name"))});
    return out;
}

std::vector<MenuRow> loadMenus()
{
    std::vector<MenuRow> out;
    for (const auto &r : Query(QStringLiteral("select foodcd,menucd,name,sales1,sales2,sales3,funckey,isview "
                                              "from TFoodMenu order by foodcd,menucd"))
                             .rows()) {
        MenuRow m;
        m.inUse = r.integer(QStringLiteral("isview")) == 1;
        m.mealCode = r.text(QStringLiteral("foodcd"));
        // Kept beside mealCode so that save can still find the stored row once the meal has been
        // cleared.
        m.storedMealCode = m.mealCode;
        m.name = r.text(QStringLiteral("name"));
        m.sales1 = r.integer(QStringLiteral("sales1"));
        m.sales2 = r.integer(QStringLiteral("sales2"));
        m.funcKey = int(r.integer(QStringLiteral("funckey")));
        m.menucd = r.text(QStringLiteral("menucd"));
        out.push_back(m);
    }
    return out;
}

QString check(const std::vector<MenuRow> &rows)
{
    for (const MenuRow &r : rows)
        if (!r.mealCode.isEmpty() && r.name.trimmed().isEmpty())
            return QStringLiteral("메뉴이름을 입력하지 않았습니다. 다시 확인 하십시오. ");
    // Rows out of use count here too; only rows without a meal are left out.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (!rows[i].mealCode.isEmpty() && rows[i].mealCode == rows[j].mealCode
                && rows[i].funcKey == rows[j].funcKey)
                return QStringLiteral("식사구분이 같은 경우 단축버튼을 중복적으로 사용 하실 수 없습니다. 다시 확인 하십시오. ");
    // Meal processing looks up such a menu by its key alone, so the key must be unique over all
    // meals. The default key 10 is exempt: two meals may both have a menu on 10, but not both on
    // 16.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (!rows[i].mealCode.isEmpty() && !rows[j].mealCode.isEmpty() && rows[i].funcKey > 10
                && rows[i].funcKey == rows[j].funcKey)
                return QStringLiteral("단축버튼을 중복적으로 사용 하실 수 없습니다. 다시 확인 하십시오. ");
    return QString();
}

std::vector<QString> save(const std::vector<MenuRow> &rows)
{
    platform::db::Transaction tx(modMain::DbConn());
    std::vector<QString> codes;
    for (const MenuRow &r : rows) {
        const QString name = r.name.trimmed();
        // A row with a meal but no name is skipped and its stored menu stays as it is; only a
        // cleared meal takes a menu out of use.
        if (r.mealCode.isEmpty() || name.isEmpty()) {
            if (r.mealCode.isEmpty() && !r.storedMealCode.isEmpty() && !r.menucd.isEmpty())
                Query(QStringLiteral("update TFoodMenu set isview=0 where foodcd=:f and menucd=:m"))
                    .bind(QStringLiteral(":f"), r.storedMealCode)
                    .bind(QStringLiteral(":m"), r.menucd)
                    .exec();
            // The empty entry keeps the returned codes in step with the rows.
            codes.emplace_back();
            continue;
        }
        QString code = r.menucd;
        if (code.isEmpty()) {
            // The search covers all meals, so a menu of the same name under another meal shares
            // its code; the earliest stored row decides.
            code = Query(QStringLiteral("select menucd from TFoodMenu where name=:n order by rowid limit 1"))
                       .bind(QStringLiteral(":n"), name)
                       .scalar()
                       .toString();
            if (code.isEmpty()) {
                // The cast compares codes as numbers, so 10000 ranks above 9999. The query sees
                // rows inserted earlier in this loop, so two new names get different codes: after
                // 10007 come 10008 and 10009.
                const QVariant top = Query(QStringLiteral("select max(cast(menucd as integer)) from TFoodMenu")).scalar();
                code = top.isNull() ? QStringLiteral("10001") : QString::number(top.toLongLong() + 1);
            }
        }
        // Both codes are tested, since a menu code found by name may exist only under another
        // meal.
        const bool exists = Query(QStringLiteral("select count(*) from TFoodMenu where foodcd=:f and menucd=:m"))
                                .bind(QStringLiteral(":f"), r.mealCode)
                                .bind(QStringLiteral(":m"), code)
                                .scalar()
                                .toLongLong()
            > 0;
        Query q(exists ? QStringLiteral("update TFoodMenu set name=:n,sales1=:s1,sales2=:s2,funckey=:k,isview=:v "
                                        "where foodcd=:f and menucd=:m")
                       : QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,sales1,sales2,funckey) "
                                        "values(:f,:m,:n,:s1,:s2,:k)"));
        q.bind(QStringLiteral(":f"), r.mealCode).bind(QStringLiteral(":m"), code).bind(QStringLiteral(":n"), name);
        q.bind(QStringLiteral(":s1"), r.sales1).bind(QStringLiteral(":s2"), r.sales2);
        q.bind(QStringLiteral(":k"), r.funcKey);
        // Only the update has a ":v" parameter.
        if (exists)
            q.bind(QStringLiteral(":v"), r.inUse ? 1 : 0);
        q.exec();
        codes.push_back(code);
    }
    tx.commit();
    return codes;
}

} // namespace modFoodMenu
