/*
 * Turns fixed SQL text with bound values into combo entries, pay periods, head counts and refusal
 * texts for the windows. The list functions end in entriesOf, which reads column 0 as the number
 * and column 1 as the text. Pay periods take the closing day from TLOffice and leave the date
 * arithmetic to PayPeriodFor, which touches no database. The employment tests join
 * EmployedOnCondition to their own query and run it through countWith on a Reader. Only
 * AddDefaultEmpSet and DeleteEmployeeData write, each in its own transaction; nothing is cached
 * between calls, so every answer reflects the rows as they stand.
 */
#include "core/modCdLt.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "core/modUtil.h"

#include <QDate>

namespace modCdLt {

using platform::db::Transaction;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Reads by position, so each query must select the data column first and the text second; further
// columns are ignored. Data that is not a number becomes 0, as QVariant converts it.
std::vector<ComboEntry> entriesOf(const QString &sql, const std::vector<QVariant> &params, bool skipEmptyData)
{
    std::vector<ComboEntry> out;
    for (const auto &row : db().rows(sql, params)) {
        const QVariant data = row.value(0);
        // Null, empty and blank data are dropped, but a stored 0 stays because its text is "0".
        if (skipEmptyData && (data.isNull() || data.toString().trimmed().isEmpty()))
            continue;
        out.push_back({row.value(1).toString(), data.toLongLong()});
    }
    return out;
}

} // namespace

// Condition and order are appended after arg() has filled the names, so a percent sign in a "like"
// pattern cannot be taken for a place marker. Rows with null data are kept and carry 0.
std::vector<ComboEntry> TableEntries(const QString &table, const QString &valueColumn, const QString &textColumn,
                                     const QString &condition, const std::vector<QVariant> &params,
                                     const QString &order)
{
    QString sql = QStringLiteral("select %1,%2 from %3").arg(valueColumn, textColumn, table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order;
    return entriesOf(sql, params, false);
}

// The extra condition is joined without parentheses, so one containing "or" must bring its own, or
// it would let in rows of other groups.
std::vector<ComboEntry> SubCodeEntries(const QString &group, const QString &extraCondition, const QString &order)
{
    QString sql = QStringLiteral("select scode,name from TCode where mcode=?");
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" and ") + extraCondition;
    sql += QStringLiteral(" order by ") + (order.isEmpty() ? QStringLiteral("scode") : order);
    return entriesOf(sql, {group}, false);
}

// With columns "1,memo" and marker "-" the query becomes "select 1,memo from TESalDuty where ...
// group by 1,memo order by 1,memo": each distinct memo once, all carrying the data 1. Any other
// marker that is not empty is selected as an extra column after the two that are read.
std::vector<ComboEntry> QueryEntries(const QString &table, const QString &columns, const QString &marker,
                                     const QString &condition, const std::vector<QVariant> &params)
{
    const bool grouped = marker == QStringLiteral("-");
    QString sql = QStringLiteral("select ") + columns;
    if (!grouped && !marker.isEmpty())
        sql += QLatin1Char(',') + marker;
    sql += QStringLiteral(" from ") + table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    if (grouped)
        sql += QStringLiteral(" group by ") + columns;
    sql += QStringLiteral(" order by ") + columns;
    return entriesOf(sql, params, true);
}

bool HasCompany()
{
    return db().scalar(QStringLiteral("select count(*) from TLOffice")).toLongLong() > 0;
}

QString InstallModelCode()
{
    const QString code = modError::ReadIni(QStringLiteral("Install"), QStringLiteral("Model")).trimmed();
    // A value of blanks alone was trimmed to nothing above and also gives "30".
    return code.isEmpty() ? QStringLiteral("30") : code;
}

QString GetTerminalModelCode()
{
    // The lowest rowid decides when there are several rows, and a row whose mechine is null reads
    // like no row at all.
    const QVariant v = db().scalar(QStringLiteral("select mechine from TInitLoad order by rowid limit 1"));
    return v.isNull() ? QString() : v.toString();
}

QString TerminalModelName(const QString &deviceCode)
{
    // Only the first two characters choose the name, so "7105" and "71" both give "Zentor".
    const QString family = deviceCode.left(2);
    if (family == QStringLiteral("10")) return QStringLiteral("OSC-4000");
    if (family == QStringLiteral("11")) return QStringLiteral("Prismo Mini");
    if (family == QStringLiteral("30")) return QStringLiteral("Stampora");
    if (family == QStringLiteral("40")) return QStringLiteral("Vento RF/SC");
    if (family == QStringLiteral("50")) return QStringLiteral("GK3000");
    if (family == QStringLiteral("71")) return QStringLiteral("Zentor");
    if (family == QStringLiteral("72")) return QStringLiteral("Vento 300N");
    return {};
}

// Any TEmpSet row of the employee, whatever its date, blocks the insert, so a repeated call adds
// nothing. The test and the insert share one transaction. An entry on the 15th still gives a
// setting that starts on the 1st of that month.
void AddDefaultEmpSet(const QString &empId, const QString &entryDate, const QString &workCode,
                      const QString &workName, const QString &timeCode, const QString &payType)
{
    Transaction tx(db());
    if (db().scalar(QStringLiteral("select count(*) from TEmpSet where empid=?"), {empId}).toLongLong() == 0) {
        db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,empgroup,code,codename,times,dummy1,regid) "
                                 "values(?,?,0,?,?,?,?,?)"),
                  {empId, modError::FirstDayOfMonth(entryDate), workCode, workName, timeCode,
                   payType == QStringLiteral("E04001") ? QStringLiteral("0") : QStringLiteral("10000"),
                   modMain::UserId});
    }
    tx.commit();
}

void DeleteEmployeeData(const QString &empId)
{
    // Each table is paired with the column that holds the employee number; in some it is called
    // attid, but the same empId is bound. Table and column names cannot be bound as parameters, so
    // they come from these literals only. A new table with rows per employee needs a pair here, or
    // its rows outlive the employee.
    static const char *const tables[][2] = {
        {"Temp", "empid"},      {"TEmpSet", "empid"},  {"TEmpCareer", "empid"}, {"TPhoto", "empid"},
        {"TEAttend", "attid"},  {"TEHistory", "empid"}, {"TESalDuty", "attid"}, {"TEIncome", "empid"},
        {"TESaleSet", "empid"}, {"TEBonus", "empid"},  {"TFingers", "empid"},  {"TFAttend", "attid"},
        {"TFoodMan", "empid"},
    };
    // A delete that throws leaves before the commit, so the tables already emptied get their rows
    // back.
    Transaction tx(db());
    for (const auto &t : tables) {
        db().exec(QStringLiteral("delete from %1 where %2=?").arg(QLatin1String(t[0]), QLatin1String(t[1])),
                  {empId});
    }
    tx.commit();
}

std::vector<ComboEntry> CodeEntries(const QString &group, CodeOrder order)
{
    // CodeOrder::Code takes the last branch. The text goes straight into "order by", so it must
    // stay a column name of TCode.
    const QString by = order == CodeOrder::Name             ? QStringLiteral("name")
                       : order == CodeOrder::CodeDescending ? QStringLiteral("scode desc")
                                                            : QStringLiteral("scode");
    return SubCodeEntries(group, QStringLiteral("isview=1"), by);
}

std::vector<ComboEntry> WorkplaceEntries()
{
    return TableEntries(QStringLiteral("TLOffice"), QStringLiteral("code"), QStringLiteral("name"),
                        QStringLiteral("isview=1"), {}, QStringLiteral("code"));
}

std::vector<ComboEntry> TerminalEntries(int ntype)
{
    return TableEntries(QStringLiteral("TMechine"), QStringLiteral("code"), QStringLiteral("name"),
                        QStringLiteral("ntype=? and isview=1"), {ntype}, QStringLiteral("name"));
}

QHash<QString, QString> TerminalNames(const platform::db::Reader &db, int ntype)
{
    QHash<QString, QString> names;
    // min() skips nulls, so the inner case yields a name only from rows of the wanted kind, and
    // coalesce then falls back to the smallest name of any kind. With number 3 as "Gate" for ntype
    // 0 and "Canteen" for ntype 1, asking for 0 gives "Gate", for 1 "Canteen" and for 2 "Canteen".
    // isview is not tested, so terminals out of use keep their name in old lists.
    auto terminals = db.prepare(QStringLiteral(
        "select code, coalesce(min(case when ntype = ?1 then name end), min(name)) from TMechine group by code"));
    terminals.bindAll({ntype});
    while (terminals.next()) {
        // A number whose rows all have a null name gets no entry, the same as an unregistered one.
        if (!terminals.isNull(1))
            names.insert(terminals.text(0), terminals.text(1));
    }
    return names;
}

std::vector<ComboEntry> CodeKeyEntries(const QString &group)
{
    return TableEntries(QStringLiteral("TCode"), QStringLiteral("spkey"), QStringLiteral("name"),
                        QStringLiteral("mcode=? and isview=1"), {group}, QStringLiteral("name"));
}

// The literal 1 selected as data gives every entry the same number, so the text is what tells
// entries apart. It also keeps QueryEntries from dropping rows, since that tests only the first
// column.
std::vector<ComboEntry> EarlierTextEntries(EarlierTexts which)
{
    switch (which) {
    case EarlierTexts::AbsenceReasons:
        return QueryEntries(QStringLiteral("TEAttend"), QStringLiteral("1,attetc"), QStringLiteral("-"),
                            QStringLiteral("isview=1 and holdate+mindate>0"));
    case EarlierTexts::DayRemarks:
        return QueryEntries(QStringLiteral("TEAttend"), QStringLiteral("1,attetc"), QStringLiteral("-"),
                            QStringLiteral("isview=1 and attetc<>''"));
    // Leaves the switch for the return below it, which also ends the function on every path.
    case EarlierTexts::OutingMemos:
        break;
    }
    return QueryEntries(QStringLiteral("TESalDuty"), QStringLiteral("1,memo"), QStringLiteral("-"),
                        QStringLiteral("isview=1 and memo<>''"));
}

QByteArray StoredPhoto(const QString &empId)
{
    const auto rows = db().rows(QStringLiteral("select photo, psize from TPhoto where empid=?"), {empId});
    if (rows.empty())
        return {};
    // A psize larger than the stored bytes returns all of them, and a psize of 0 returns none.
    return rows.front().value(QStringLiteral("photo")).toByteArray().left(int(rows.front().integer(QStringLiteral("psize"))));
}

// Nothing is reserved: until the new employee is stored, a second call returns the same number.
// With "0007" and "12" stored, the largest value is 12 and the greatest length 4, so the result is
// "0013" for family 50 and "13" otherwise.
QString NextEmployeeId()
{
    // Numbers with other characters (from imports) are passed over, not read as their digits.
    const auto rows = db().rows(QStringLiteral("select max(cast(empid as integer)), max(length(empid)) from Temp "
                                               "where empid <> '' and empid not glob '*[^0-9]*'"));
    qint64 next = 100000;
    int length = 6;
    // max() without matching rows still returns one row, holding nulls, so the null test is what
    // detects an empty register and keeps 100000 and length 6.
    if (!rows.empty() && !rows.front().value(0).isNull()) {
        next = rows.front().value(0).toLongLong() + 1;
        length = int(rows.front().value(1).toLongLong());
    }
    const QString number = QString::number(next);
    // Padded to the longest stored number, never cut: "999999" is followed by "1000000".
    if (modMain::DeviceCode.left(2) == QStringLiteral("50"))
        return number.rightJustified(qMax(length, 1), QLatin1Char('0'));
    return number;
}

// The first two branches count from the very day given, so they yield the month's period when
// monthDate is its first day; the last branch uses only the year and month.
Period PayPeriodFor(int closingDay, const QString &monthDate)
{
    const QDate given = modError::ParseDate(monthDate);
    if (!given.isValid())
        return {};
    QDate start;
    QDate end;
    if (closingDay < 2) {
        start = given;
        end = start.addMonths(1).addDays(-1);
    } else if (closingDay < 28) {
        // For day 20 and 1 March: 20 days on is 21 March, a month back 21 February, and the end is
        // 20 March. The start day is at most 28, which every month has, so addMonths never has to
        // shorten it.
        start = given.addDays(closingDay).addMonths(-1);
        end = start.addMonths(1).addDays(-1);
    } else {
        // The period of a month ends on the closing day or on the month's last day.
        const auto periodEnd = [closingDay](const QDate &inMonth) {
            return QDate(inMonth.year(), inMonth.month(), qMin(closingDay, inMonth.daysInMonth()));
        };
        // For day 31 and March of a common year the end is 31 March; February's period ended on
        // the 28th, so the start is 1 March. For April the end is 30 April and the start 1 April.
        end = periodEnd(given);
        start = periodEnd(given.addMonths(-1)).addDays(1);
    }
    return {modError::DateText(start), modError::DateText(end)};
}

// An unknown workplace or a null paydate gives 0, which PayPeriodFor treats as a calendar month.
int ClosingDay(const QString &compCode)
{
    const QVariant v = compCode.isEmpty()
                           ? db().scalar(QStringLiteral("select paydate from TLOffice order by rowid limit 1"))
                           : db().scalar(QStringLiteral("select paydate from TLOffice where code=?"), {compCode});
    return v.isNull() ? 0 : v.toInt();
}

Period GetPayPeriod(const QString &compCode, const QString &monthDate)
{
    return PayPeriodFor(ClosingDay(compCode), monthDate);
}

QString GetPayPeriodStart(const QString &compCode, const QString &monthDate)
{
    return GetPayPeriod(compCode, monthDate).start;
}

int GetOutingRule() { return GetOutingRule(db()); }

int GetOutingRule(platform::db::Connection &conn)
{
    const QVariant v = conn.scalar(QStringLiteral("select A3 from TLOption where code='C' and isview=1 order by rowid limit 1"));
    return v.isNull() ? 0 : v.toInt();
}

// datetype is compared as a set of characters: a stored "12345" and a new "56" share the 5 and are
// refused. An empty weekdays text never collides.
QString CheckTimeSetOverlap(qint64 rowNum, const QString &workCode, const QString &timeCode,
                            const QString &weekdays, const QString &)
{
    QString sql = QStringLiteral("select datetype from TETimeSet where code=? and timecode=?");
    std::vector<QVariant> params{workCode, timeCode};
    // A saved row being edited is left out, or it would collide with itself; a rowNum of 0
    // compares with all rows.
    if (rowNum > 0) {
        sql += QStringLiteral(" and num<>?");
        params.push_back(rowNum);
    }
    for (const auto &row : db().rows(sql, params)) {
        const QString days = row.value(0).toString();
        for (const QChar d : weekdays) {
            if (days.contains(d))
                return QStringLiteral("교대구분, 요일설정 내용이 중복적일 수 있습니다. 다시 확인 하십시오.");
        }
    }
    return {};
}

// The last character of a time code is read as the shift number, and a new one may be at most one
// above that of the highest stored code. With 2 as the highest, 3 or lower passes, while 4 is
// refused with a message naming shift 3. A work code without rows accepts any first shift.
QString CheckShiftOrder(const QString &workCode, const QString &newTimeCode)
{
    const QVariant max = db().scalar(QStringLiteral("select max(timecode) from TETimeSet where code=?"), {workCode});
    if (max.isNull())
        return {};
    const int highest = max.toString().right(1).toInt();
    if (newTimeCode.right(1).toInt() > highest + 1)
        return QString::number(highest + 1) + QStringLiteral("조 근무를 입력하지 않았습니다. 다시 확인 하십시오. ");
    return {};
}

QString CheckPaySetDuplicate(qint64 rowNum, const QString &payType, const QString &service, const QString &validFrom)
{
    // The first seven characters of a date are its year and month, so two settings of one month
    // clash even when their days differ.
    QString sql = QStringLiteral("select count(*) from TEPaySet where paytype=? and service=? and substr(insdate,1,7)=?");
    std::vector<QVariant> params{payType, service, validFrom.left(7)};
    if (rowNum > 0) {
        sql += QStringLiteral(" and num<>?");
        params.push_back(rowNum);
    }
    if (db().scalar(sql, params).toLongLong() > 0)
        return QStringLiteral("급여설정은 적용년월이 중복적일 수 있습니다. 다시 확인 하십시오.");
    return {};
}

// Dates compare as text, which orders them correctly only in the form yyyy-mm-dd. The leaving day
// itself still counts as employed, and with isview 1 the leaving date is not looked at. The outer
// parentheses keep the "or" together when a caller adds further "and" tests, and :ondate, though
// repeated, is bound once.
QString EmployedOnCondition(const QString &alias)
{
    return QStringLiteral("((%1.isview=1 and %1.insdate<=:ondate) or "
                          "(%1.isview=0 and %1.insdate<=:ondate and "
                          ":ondate<=(case when coalesce(%1.enddate,'')='' then '9999-01-31' else %1.enddate end)))")
        .arg(alias);
}

namespace {

// The SQL must name both :ondate and :value, since both are bound by name whatever the query.
int countWith(const platform::db::Reader &reader, const QString &sql, const QString &date, const QString &value)
{
    auto st = reader.prepare(sql);
    st.bind(QStringLiteral(":ondate"), date);
    st.bind(QStringLiteral(":value"), value);
    return st.next() ? int(st.integer(0)) : 0;
}

} // namespace

// Reads through modMain::DbRead() rather than the connection that db() gives.
bool IsEmployedOn(const QString &empId, const QString &date)
{
    return countWith(modMain::DbRead(),
                     QStringLiteral("select count(*) from Temp e where e.empid=:value and ") + EmployedOnCondition(),
                     date, empId) > 0;
}

// Both forms of the last test call their parameter :value, so the same binding serves a name or a
// code.
int CountStaffOnDate(const platform::db::Reader &reader, bool byName, const QString &department, const QString &date)
{
    return countWith(reader,
                     QStringLiteral("select count(*) from Temp e where ") + EmployedOnCondition() +
                         (byName ? QStringLiteral(" and e.staffname=:value") : QStringLiteral(" and e.staff=:value")),
                     date, department);
}

// TEmp's service holds group and item code run together, so the join compares it with
// mcode||scode: "E01" and "002" match "E01002". By name, items of the same name in different
// groups are counted together, and an employee whose service has no TCode row is not counted; by
// code TCode is not consulted.
int CountServiceOnDate(const platform::db::Reader &reader, bool byName, const QString &serviceType,
                       const QString &date)
{
    const QString sql =
        byName ? QStringLiteral("select count(*) from Temp e inner join TCode c on c.mcode||c.scode=e.service where ") +
                     EmployedOnCondition() + QStringLiteral(" and c.name=:value")
               : QStringLiteral("select count(*) from Temp e where ") + EmployedOnCondition() +
                     QStringLiteral(" and e.service=:value");
    return countWith(reader, sql, date, serviceType);
}

} // namespace modCdLt
