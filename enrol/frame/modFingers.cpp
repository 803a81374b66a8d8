/*
 * Reads and changes the persons and fingerprint templates in the database for the enrolment
 * windows. Template queries are narrowed to the family of the terminal model set in modMain, so
 * the same person can hold separate templates for different models. Adding or deleting a template
 * ends in recount, which brings the finger column of the person's own table into line, and
 * ListPersons later filters on that column. The connection, the model code, the workplace and the
 * user number all come from modMain, so these must be set first.
 */
#include "enrol/frame/modFingers.h"

#include "core/employeeFilter.h"
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"

#include <QDate>

namespace modFingers {

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Read again on each call, so a change of modMain::DeviceCode at once switches which templates are
// seen, counted and deleted.
QString family() { return modMain::DeviceCode.left(2); }

// A table name cannot be a bound parameter, so recount puts it into the SQL text; only these two
// fixed names can come out, and any kind other than 1 means Temp.
QString personTable(int kind) { return kind == 1 ? QStringLiteral("TMaster") : QStringLiteral("Temp"); }

// Writes the counted total instead of adding or subtracting one, so a finger value that had
// drifted is put right by the next change. Callers run it inside their transaction, after their
// own insert or delete, so that the count includes it.
int recount(const QString &empId, int kind)
{
    const int count = db().scalar(QStringLiteral("select count(*) from TFingers where devices=? and nmaster=? and empid=?"),
                                  {family(), kind, empId})
                          .toInt();
    db().exec(QStringLiteral("update %1 set finger=? where empid=?").arg(personTable(kind)), {count, empId});
    return count;
}

} // namespace

std::vector<PersonRow> ListPersons(const ListQuery &q)
{
    QString sql;
    std::vector<QVariant> params;
    // Appends with "and", so it may run only once sql has its where clause and the alias m. States
    // other than 1 and 2 add nothing.
    const auto addFingerState = [&] {
        if (q.fingerState == 1)
            sql += QStringLiteral(" and m.finger=0");
        else if (q.fingerState == 2)
            sql += QStringLiteral(" and m.finger>0");
    };
    if (!q.administrators) {
        sql = QStringLiteral("select m.empid, m.staffname, m.statname, m.name, m.finger, m.plusF1, m.admin, m.empcd "
                             "from Temp m where m.isview>=1");
        if (!q.departmentCode.isEmpty()) {
            sql += QStringLiteral(" and m.staff=?");
            params.push_back(q.departmentCode);
        }
        addFingerState();
    } else if (q.allRightsOnly) {
        // The left join keeps an administrator whose level has no code row, with no level name;
        // the inner join in the branch below drops him.
        sql = QStringLiteral("select m.empid, c.name as staffname, '관리그룹' as statname, m.name, m.finger, m.plusF1, "
                             "m.admin, m.empcd from TMaster m left join TCode c on m.admin = c.mcode || c.scode "
                             "where m.isview>=1 and m.admin=?");
        params.push_back(modTransper_Att::AllRightsLevel);
        if (q.fingerStateForAdministrators)
            addFingerState();
    } else {
        sql = QStringLiteral("select m.empid, c.name as staffname, '관리자' as statname, m.name, m.finger, m.plusF1, "
                             "m.admin, m.empcd from TMaster m inner join TCode c on m.admin = c.mcode || c.scode "
                             "and c.isview=1 where m.isview=1");
        addFingerState();
    }
    // Told how many parameters are already bound, because the name condition is added after them;
    // text and params must grow in the same order.
    auto person = platform::db::Conditions::following(params.size());
    desk::EmployeeFilter{-1, {}, {}, q.namePart.trimmed()}.addTo(person, QStringLiteral("m"));
    person.appendTo(sql, params);
    // Numbers are text, so length comes first: "9" is listed before "10", which a plain text order
    // would reverse.
    sql += q.orderByName ? QStringLiteral(" order by m.name") : QStringLiteral(" order by length(m.empid), m.empid");
    std::vector<PersonRow> out;
    for (const auto &row : db().rows(sql, params)) {
        PersonRow p;
        p.empId = row.text(QStringLiteral("empid"));
        p.staffName = row.text(QStringLiteral("staffname"));
        p.statName = row.text(QStringLiteral("statname"));
        p.name = row.text(QStringLiteral("name"));
        p.finger = int(row.integer(QStringLiteral("finger")));
        p.plusf1 = int(row.integer(QStringLiteral("plusF1")));
        p.admin = row.text(QStringLiteral("admin"));
        p.empcd = row.text(QStringLiteral("empcd"));
        p.kind = q.administrators ? 1 : 0;
        out.push_back(p);
    }
    return out;
}

std::vector<int> FingersOf(const QString &empId, int kind)
{
    std::vector<int> out;
    for (const auto &row : db().rows(QStringLiteral("select fingers from TFingers where devices=? and nmaster=? and empid=? "
                                                    "order by ID"),
                                     {family(), kind, empId}))
        out.push_back(int(row.integer(QStringLiteral("fingers"))));
    return out;
}

int StoreTemplate(const QString &empId, int kind, int finger, const QByteArray &templ)
{
    platform::db::Transaction tx(db());
    // Always adds a row and does not look for an earlier template of the same finger; FingersOf
    // tells a caller which fingers are taken.
    db().exec(QStringLiteral("insert into TFingers(empid, fingerID, fingers, nmaster, devices) values(?,?,?,?,?)"),
              {empId, templ, finger, kind, family()});
    const int count = recount(empId, kind);
    tx.commit();
    return count;
}

int DeleteFinger(const QString &empId, int kind, int finger)
{
    platform::db::Transaction tx(db());
    // Removes every row stored for that finger, so the count can fall by more than one; when none
    // matches, the count is simply written again.
    db().exec(QStringLiteral("delete from TFingers where devices=? and nmaster=? and empid=? and fingers=?"),
              {family(), kind, empId, finger});
    const int count = recount(empId, kind);
    tx.commit();
    return count;
}

std::vector<StoredTemplate> OtherTemplates(const QString &empId)
{
    std::vector<StoredTemplate> out;
    // The number alone is excluded, without regard to nmaster, so templates that an administrator
    // and an employee share under one number are not compared with each other.
    for (const auto &row : db().rows(QStringLiteral("select empid, fingerID from TFingers where devices=? and empid<>? "
                                                    "and isview=1"),
                                     {family(), empId}))
        out.push_back({row.text(QStringLiteral("empid")), row.value(1).toByteArray()});
    return out;
}

bool EmployeeExists(const QString &empId)
{
    return db().scalar(QStringLiteral("select count(*) from Temp where empid=?"), {empId}).toLongLong() > 0;
}

void InsertWaitingEmployee(const NewEmployee &e)
{
    // Nine values are bound: eight fill the columns up to insdate and the last is regid, after the
    // three literals. The PIN is stored encoded, and a person entered on the 17th gets the 1st of
    // that month as insdate.
    db().exec(QStringLiteral("insert into Temp(compcode, empid, empcd, name, staff, staffname, service, insdate, plusF1, "
                             "paytype, isview, regid) values(?,?,?,?,?,?,?,?,1,'E04001',2,?)"),
              {modMain::CompCode, e.empId, modHyDroc::EncodeText(modHyDroc::DefaultPin, modHyDroc::PasswordKey), e.name,
               e.departmentCode, e.departmentName, e.serviceCode,
               modError::FirstDayOfMonth(modError::DateText(QDate::currentDate())), modMain::UserId});
}

} // namespace modFingers
