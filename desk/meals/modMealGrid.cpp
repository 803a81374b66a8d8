/*
 * Carries one employee's meal records of a day from TFAttend into editable rows and back. The
 * record number ties the steps together: load fills it, the rows keep it while they are edited,
 * and save reads from it whether a row is already stored. The check looks at the rows alone and
 * touches no database. save does not run it, so a caller has to call check first and save only on
 * an empty answer.
 */
#include "desk/meals/modMealGrid.h"

#include "core/modMain.h"
#include "desk/meals/mealSql.h"
#include "platform/input/clocktime.h"

using mealSql::Query;

namespace modMealGrid {

std::vector<Record> load(const QString &empid, const QString &date)
{
    std::vector<Record> out;
    for (const auto &r : Query(QStringLiteral("select num,atttime,foodcd,menucd,menunm,sales1,sales2,iscount "
                                              "from TFAttend where isview=1 and attid=:e and attdate=:d order by num"))
                             .bind(QStringLiteral(":e"), empid)
                             .bind(QStringLiteral(":d"), date)
                             .rows()) {
        Record rec;
        rec.num = r.integer(QStringLiteral("num"));
        rec.mealCode = r.text(QStringLiteral("foodcd"));
        rec.menuCode = r.text(QStringLiteral("menucd"));
        rec.menuName = r.text(QStringLiteral("menunm"));
        // Cuts "07:10:00" to "07:10", the five characters that check demands and to which save
        // appends ":00".
        rec.time = r.text(QStringLiteral("atttime")).left(5);
        rec.sales1 = r.integer(QStringLiteral("sales1"));
        rec.sales2 = r.integer(QStringLiteral("sales2"));
        rec.count = r.integer(QStringLiteral("iscount"));
        out.push_back(rec);
    }
    return out;
}

QString check(const std::vector<RowInput> &rows)
{
    for (const RowInput &r : rows) {
        // Two false flags are equal too, so a wholly empty row passes.
        if (r.mealChosen != r.menuChosen)
            return QStringLiteral("식사구분 또는 메뉴구분이 입력되지 않았습니다. 다시 확인 하십시오. ");
        // save builds the stored time by appending ":00", so the length is tested as well: "7:00"
        // has four characters and is refused whatever the reader makes of it.
        if (r.mealChosen && (r.record.time.trimmed().size() != 5 || !platform::input::readClockTime(r.record.time, {}).ok))
            return QStringLiteral("식사시간의 형식이 일치 하지 않습니다. 다시 확인 하십시오. ");
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const Record &a = rows[i].record;
            const Record &b = rows[j].record;
            // Blank codes are left out of the comparison; otherwise two empty rows would count as
            // the same meal and menu.
            if (!a.mealCode.isEmpty() && !a.menuCode.isEmpty() && a.mealCode == b.mealCode && a.menuCode == b.menuCode)
                return QStringLiteral("식사구분 및 메뉴구분이 중복되었습니다. 다시 확인 하십시오. ");
            // Times are compared even for rows without a meal, so a leftover time in such a row
            // still clashes with an equal one.
            if (!a.time.trimmed().isEmpty() && a.time.trimmed() == b.time.trimmed())
                return QStringLiteral("식사시간이 중복 입력 하였습니다. 다시 확인 하십시오. ");
        }
    }
    return QString();
}

void save(const QString &empid, const QString &date, const std::vector<RowInput> &rows, const QString &compCode,
          const QString &userId)
{
    platform::db::Transaction tx(modMain::DbConn());
    for (const RowInput &row : rows) {
        const Record &r = row.record;
        const bool complete = !r.mealCode.isEmpty() && !r.menuCode.isEmpty();
        if (!complete) {
            // A row with number 0 has nothing in the table to hide and is simply passed over.
            if (r.num > 0)
                Query(QStringLiteral("update TFAttend set isview=0 where num=:n")).bind(QStringLiteral(":n"), r.num).exec();
            continue;
        }
        const QString time = r.time.trimmed() + QStringLiteral(":00");
        // Only stored rows are deleted for their count; a new row with count 0 goes on to the
        // insert.
        if (r.num > 0 && r.count <= 0) {
            Query(QStringLiteral("delete from TFAttend where num=:n")).bind(QStringLiteral(":n"), r.num).exec();
            continue;
        }
        Query q(r.num > 0 ? QStringLiteral("update TFAttend set foodcd=:f,menucd=:m,menunm=:mn,atttime=:t,sales1=:s1,"
                                           "sales2=:s2,iscount=:c where num=:n")
                          : QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,"
                                           "sales1,sales2,iscount,modid) values(:cc,:e,:d,:t,:f,:m,:mn,:s1,:s2,:c,:u)"));
        q.bind(QStringLiteral(":f"), r.mealCode).bind(QStringLiteral(":m"), r.menuCode);
        q.bind(QStringLiteral(":mn"), r.menuName).bind(QStringLiteral(":t"), time);
        q.bind(QStringLiteral(":s1"), r.sales1).bind(QStringLiteral(":s2"), r.sales2).bind(QStringLiteral(":c"), r.count);
        // The seven values above occur in both statements. The remaining names differ: the update
        // finds its record by number and leaves company, employee, date and user as stored, while
        // the insert has to supply them.
        if (r.num > 0) {
            q.bind(QStringLiteral(":n"), r.num);
        } else {
            q.bind(QStringLiteral(":cc"), compCode).bind(QStringLiteral(":e"), empid);
            q.bind(QStringLiteral(":d"), date).bind(QStringLiteral(":u"), userId);
        }
        q.exec();
    }
    tx.commit();
}

} // namespace modMealGrid
