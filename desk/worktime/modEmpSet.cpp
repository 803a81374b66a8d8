/*
 * Reads, checks and saves the work setting of an employee in TEmpSet, and turns its stored codes
 * into display text. The lookups share one column list and one row conversion, and differ only in
 * their condition and order. Saving looks up the existing row through settingOf and then updates
 * it or inserts a new one. The text functions at the end read the same forms that saving writes,
 * such as the day-off digits.
 */
#include "desk/worktime/modEmpSet.h"

#include "core/modMain.h"

namespace modEmpSet {

using platform::db::Row;
using platform::db::Transaction;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Shared by the three lookups; it must keep naming every column that fromRow reads.
const QString kColumns = QStringLiteral(
    "num,empid,insdate,code,codename,times,empgroup,groupname,holiday,part,dummy1,regid");

EmpSetting fromRow(const Row &r)
{
    EmpSetting s;
    s.num = r.integer(QStringLiteral("num"));
    s.empid = r.text(QStringLiteral("empid"));
    s.insdate = r.text(QStringLiteral("insdate"));
    s.code = r.text(QStringLiteral("code"));
    s.codename = r.text(QStringLiteral("codename"));
    s.times = r.text(QStringLiteral("times"));
    s.empgroup = int(r.integer(QStringLiteral("empgroup")));
    s.groupname = r.text(QStringLiteral("groupname"));
    s.holiday = r.text(QStringLiteral("holiday"));
    s.part = r.text(QStringLiteral("part"));
    s.dummy1 = r.text(QStringLiteral("dummy1"));
    s.regid = r.text(QStringLiteral("regid"));
    return s;
}

// Takes the front row only, so where several rows can match, the query's order by decides which
// one is returned.
std::optional<EmpSetting> first(const std::vector<Row> &rows)
{
    if (rows.empty())
        return std::nullopt;
    return fromRow(rows.front());
}

// Joins both days into one text: 1 and 7 become "17", and 1 with no second day (0) becomes "10".
// dayOffText takes it apart by position, so each must stay a single digit.
QString holidayDigits(const SettingInput &in)
{
    return QString::number(in.dayOff) + QString::number(in.secondDayOff);
}

} // namespace

// The position in this list is the empgroup value, and saveSetting stores the name as well, so
// reordering would give existing numbers another name.
const QStringList &rotationNames()
{
    static const QStringList names = {QStringLiteral("기본설정"), QStringLiteral("일주교대"),
                                      QStringLiteral("이주교대"), QStringLiteral("월별교대"),
                                      QStringLiteral("임의교대"), QStringLiteral("자유교대")};
    return names;
}

QString rotationName(int empgroup)
{
    return empgroup >= 0 && empgroup < rotationNames().size() ? rotationNames().at(empgroup) : QString();
}

// Should an employee have several rows, the one with the lowest num is returned, and that is the
// row saveSetting updates.
std::optional<EmpSetting> settingOf(const QString &empid)
{
    return first(db().rows(QStringLiteral("select ") + kColumns
                               + QStringLiteral(" from TEmpSet where empid=?1 order by num"),
                           {empid}));
}

std::optional<EmpSetting> settingByNum(qint64 num)
{
    return first(db().rows(QStringLiteral("select ") + kColumns + QStringLiteral(" from TEmpSet where num=?1"),
                           {num}));
}

std::optional<EmpSetting> settingInForce(const QString &empid, const QString &day)
{
    // The latest start date not after the day wins, and the higher num breaks a tie: with starts
    // on 1 January and 1 March, a day in February gets the January row.
    return first(db().rows(QStringLiteral("select ") + kColumns
                               + QStringLiteral(" from TEmpSet where empid=?1 and insdate<=?2 "
                                                "order by insdate desc, num desc"),
                           {empid, day}));
}

// Returns an empty text when the combination is acceptable, else the message to show.
QString checkWorkTypeTeam(const QString &workTypeCode, const QString &workTypeText,
                          const QString &teamCode, const QString &teamText, int rotation)
{
    // max yields a null when the work type has no visible row; that becomes the empty text tested
    // below.
    const QVariant highest = db().scalar(
        QStringLiteral("select max(timecode) from TETimeSet where isview=1 and code=?1"), {workTypeCode});
    const QString top = highest.isNull() ? QString() : highest.toString();
    if (top.isEmpty())
        return workTypeText + QStringLiteral(" 근무설정이 없습니다. 근무설정을 추가 하십시오. ");
    // Compares as text against the highest code only: with "2" as the highest, team "3" is refused
    // and team "1" passes.
    if (top < teamCode)
        return QStringLiteral("선택한 근무구분에는 ") + teamText
            + QStringLiteral(" 설정이 없습니다. 다시 확인 하십시오. ");
    // Both bounds are exclusive, so Basic and Free skip the rotation test; for the kinds between
    // them, a highest code ending in 1 is refused.
    const bool rotates = rotation > Basic && rotation < Free;
    if (rotates && top.endsWith(QLatin1Char('1')))
        return workTypeText + QStringLiteral("은 교대주기를 설정 할 수 없습니다. 교대구분을 추가 하십시오. ");
    return QString();
}

qint64 saveSetting(const QString &empid, const SettingInput &input, const QString &userId)
{
    // Covers both the lookup and the write; a database error leaves before the commit below.
    Transaction tx(db());
    const QString groupname = rotationName(input.empgroup);
    const QString dummy1 = input.weeklyAllowance ? WeeklyAllowanceOn : QStringLiteral("0");
    qint64 num = 0;
    if (const auto existing = settingOf(empid)) {
        num = existing->num;
        // The update leaves regid alone, so the user recorded at the insert stays; userId is used
        // only for a new row.
        db().exec(QStringLiteral("update TEmpSet set insdate=?1,code=?2,codename=?3,times=?4,empgroup=?5,"
                                 "groupname=?6,holiday=?7,dummy1=?8 where num=?9"),
                  {input.insdate, input.code, input.codename, input.times, input.empgroup, groupname,
                   holidayDigits(input), dummy1, num});
    } else {
        db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,code,codename,times,empgroup,groupname,"
                                 "holiday,dummy1,regid) values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"),
                  {empid, input.insdate, input.code, input.codename, input.times, input.empgroup, groupname,
                   holidayDigits(input), dummy1, userId.trimmed()});
        // Read straight after the insert, before another statement on this connection could change
        // it.
        num = db().lastInsertId();
    }
    tx.commit();
    return num;
}

QString weekdayName(int digit)
{
    static const QStringList names = {QStringLiteral("일요일"), QStringLiteral("월요일"), QStringLiteral("화요일"),
                                      QStringLiteral("수요일"), QStringLiteral("목요일"), QStringLiteral("금요일"),
                                      QStringLiteral("토요일")};
    // Digits count from 1 for Sunday to 7 for Saturday, hence the shift by one; others, 0
    // included, give an empty text.
    return digit >= 1 && digit <= 7 ? names.at(digit - 1) : QString();
}

QString dayOffText(const QString &holiday)
{
    if (holiday.isEmpty())
        return QString();
    QString text = weekdayName(holiday.left(1).toInt());
    // A second digit of 0 means no second day: "17" gives 일요일/토요일, while "10" gives 일요일 alone.
    if (holiday.size() > 1 && holiday.at(1) != QLatin1Char('0'))
        text += QLatin1Char('/') + weekdayName(holiday.mid(1, 1).toInt());
    return text;
}

QString teamText(const QString &times)
{
    // Only the last character names the team, so a value ending in 2 gives 2조.
    return times.isEmpty() ? QString() : times.right(1) + QStringLiteral("조");
}

QString allowanceText(const QString &dummy1)
{
    // Compares with the same constant that saveSetting stores, so other values, "0" among them,
    // show nothing.
    return dummy1 == WeeklyAllowanceOn ? QStringLiteral("주차적용") : QString();
}

} // namespace modEmpSet
