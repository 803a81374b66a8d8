#include "desk/paycalc/modPayCalc.h"

#include "desk/core/employeeFilter.h"
#include "desk/core/modError.h"
#include "desk/core/modMain.h"
#include "desk/core/modUtil.h"

#include <QDate>

#include <utility>
#include <vector>

namespace modPayCalc {

using payMoney::fromWon;
using payMoney::hourTenths;
using payMoney::ratedHourTenths;
using payMoney::tens;
using platform::db::Connection;
using platform::db::Row;

namespace {

Connection &db() { return modMain::DbConn(); }

const QString kEmployeeError = QStringLiteral("사원정보 오류");
const QString kRuleError = QStringLiteral("급여설정 오류");
const QString kBaseError = QStringLiteral("개인설정 오류");
const QString kGeneralError = QStringLiteral("일반접속 오류");
const QString kNetworkError = QStringLiteral("네트워크 오류");

enum class PayKind { Monthly, Daily, Hourly };

PayKind payKind(const QString &paytype)
{
    const qint64 item = qint64(modUtil::RoundToDecimals(paytype.right(3), 0));
    return item == 1 ? PayKind::Monthly : item == 2 ? PayKind::Daily : PayKind::Hourly;
}

bool fits16(qint64 v) { return v >= -32768 && v <= 32767; }
bool fits32(qint64 v) { return v >= -2147483648LL && v <= 2147483647LL; }

QString yearStart(int year) { return QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0')); }
QString yearEnd(int year) { return QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0')); }

int yearOf(const QString &date) { return modError::ParseDate(date).year(); }

QString nextMonth(const QString &firstDay)
{
    return modError::DateText(modError::ParseDate(firstDay).addMonths(1));
}

using Columns = std::vector<std::pair<QString, QVariant>>;

// The columns a calculation rewrites on every run. The carried deductions stay as stored; their
// total sumpay5 is written again with the other totals.
Columns calculatedColumns(const PayInputs &in, const PayResult &r, const BonusCatalogue &catalogue,
                          const QString &userId)
{
    Columns c{{QStringLiteral("paytype"), in.paytype},
              {QStringLiteral("workdate"), r.workdate},
              {QStringLiteral("worktime"), in.rule.dfttime},
              {QStringLiteral("workpay"), payMoney::stored(r.workpay)},
              {QStringLiteral("salepay"), in.base.salepay},
              {QStringLiteral("datepay"), in.base.datepay},
              {QStringLiteral("timepay"), in.base.timepay},
              {QStringLiteral("foodpay"), payMoney::stored(r.foodpay)},
              {QStringLiteral("monpay"), payMoney::stored(r.monpay)}};
    for (int i = 0; i < 8; ++i) {
        c.emplace_back(QStringLiteral("bonname%1").arg(i + 1), catalogue.names[i]);
        c.emplace_back(QStringLiteral("bonus%1").arg(i + 1), in.bonus[i]);
    }
    for (int i = 1; i <= 7; ++i)
        c.emplace_back(QStringLiteral("ovepay%1").arg(i), payMoney::stored(r.ovepay[i]));
    for (int i = 1; i <= 9; ++i)
        c.emplace_back(QStringLiteral("ovetime%1").arg(i), r.ovetime[i]);
    for (int i = 1; i <= 6; ++i)
        c.emplace_back(QStringLiteral("sumpay%1").arg(i), r.sumpay[i]);
    c.emplace_back(QStringLiteral("memo"), QString());
    c.emplace_back(QStringLiteral("regid"), userId);
    return c;
}

void insertRecord(const QString &compcode, const QString &empId, const QString &payMonth, const PayInputs &in,
                  Columns columns)
{
    columns.emplace_back(QStringLiteral("compcode"), compcode);
    columns.emplace_back(QStringLiteral("empid"), empId);
    columns.emplace_back(QStringLiteral("insdate"), payMonth);
    for (int i = 0; i < 5; ++i)
        columns.emplace_back(QStringLiteral("mintax%1").arg(i + 1), payMoney::stored(in.mintax[i]));
    for (int i = 0; i < 3; ++i)
        columns.emplace_back(QStringLiteral("minpay%1").arg(i + 1), payMoney::stored(in.minpay[i]));
    QStringList names;
    QStringList marks;
    std::vector<QVariant> values;
    for (const auto &[name, value] : columns) {
        names << name;
        marks << QStringLiteral("?");
        values.push_back(value);
    }
    db().exec(QStringLiteral("insert into TEIncome(%1) values(%2)").arg(names.join(QLatin1Char(',')),
                                                                       marks.join(QLatin1Char(','))),
              values);
}

void updateRecord(qint64 num, const Columns &columns)
{
    QStringList sets;
    std::vector<QVariant> values;
    for (const auto &[name, value] : columns) {
        sets << name + QStringLiteral("=?");
        values.push_back(value);
    }
    values.push_back(num);
    db().exec(QStringLiteral("update TEIncome set %1 where num=?").arg(sets.join(QLatin1Char(','))), values);
}

} // namespace

PayResult computePay(const PayInputs &in)
{
    PayResult r;
    const AttendSums &a = in.attend;
    const PayRule &rule = in.rule;
    const PayBase &b = in.base;

    const qint64 absenceDays = rule.abslog >= 1 ? a.plsdate + a.mindate : 0;
    const qint64 lateMinutes = rule.latlog >= 1 ? a.lattime : 0;
    const qint64 earlyMinutes = rule.earlog >= 1 ? a.eartime : 0;

    r.ovetime[1] = a.jobtime;
    r.ovetime[2] = earlyMinutes + lateMinutes;
    r.ovetime[3] = a.alptime + a.ovetime;
    r.ovetime[4] = a.etctime;
    r.ovetime[5] = a.spttime + a.spotime + a.spatime;
    r.ovetime[6] = a.holdate;
    r.ovetime[7] = a.mindate;
    r.ovetime[8] = 0;
    r.ovetime[9] = a.lateDays;

    r.foodpay = fromWon(rule.foodpay * a.foodDays);

    // Lateness: whole days' pay for every option4 days with lateness, or the hours late and
    // early at the hourly pay.
    Tenths late = 0;
    if (a.lateDays > 0) {
        if (lateMinutes > 0 && b.option4 > 0)
            late = fromWon(b.datepay * (a.lateDays / b.option4));
    } else {
        late = b.timepay * hourTenths(r.ovetime[2]);
    }
    r.ovepay[2] = -late;

    r.ovepay[3] = b.timepay * ratedHourTenths(r.ovetime[3], rule.overate);
    r.ovepay[4] = b.timepay * ratedHourTenths(a.etctime, rule.etcrate);
    r.ovepay[5] = b.timepay * ratedHourTenths(a.spttime, rule.sptrate)
                  + b.timepay * ratedHourTenths(a.spotime, rule.sptoverate)
                  + b.timepay * ratedHourTenths(a.spatime, rule.sptallrate);

    Tenths absence = fromWon(b.datepay * absenceDays);
    switch (payKind(in.paytype)) {
    case PayKind::Monthly:
        if (in.daysOutside == 0) {
            r.workdate = in.periodDays;
            r.workpay = fromWon(b.salepay);
            if (absenceDays == 0 && b.option3 > 0)
                r.monpay = fromWon(b.datepay);
        } else {
            r.workdate = qMax<qint64>(0, in.periodDays - in.daysOutside);
            r.workpay = fromWon(b.datepay * r.workdate);
        }
        break;
    case PayKind::Daily:
    case PayKind::Hourly:
        absence = 0;
        if (b.option2 == 1) {
            r.ovetime[8] = a.plsdate;
            r.ovepay[6] = fromWon(b.datepay * a.plsdate);
        }
        if (payKind(in.paytype) == PayKind::Daily) {
            r.workdate = a.holdate + a.attends;
            r.workpay = fromWon(b.datepay * r.workdate);
        } else {
            r.workdate = a.attends;
            r.workpay = b.timepay * hourTenths(a.jobtime);
        }
        break;
    }
    r.ovepay[7] = -absence;

    Tenths work = 0;
    for (int i = 1; i <= 7; ++i)
        work += r.ovepay[i];
    qint64 bonus = 0;
    for (const qint64 v : in.bonus)
        bonus += v;
    Tenths general = 0;
    for (const Tenths v : in.minpay)
        general += v;
    Tenths taxes = 0;
    for (const Tenths v : in.mintax)
        taxes += v;
    r.sumpay[1] = tens(r.foodpay + r.monpay + r.workpay);
    r.sumpay[2] = tens(work);
    r.sumpay[3] = tens(fromWon(bonus));
    r.sumpay[4] = tens(general);
    r.sumpay[5] = tens(taxes);
    r.sumpay[6] = r.sumpay[1] + r.sumpay[2] + r.sumpay[3] - r.sumpay[4] - r.sumpay[5];
    return r;
}

int daysOutsideEmployment(const QString &periodStart, const QString &periodEnd, const QString &joined,
                          const QString &left)
{
    const QDate start = modError::ParseDate(periodStart);
    const QDate end = modError::ParseDate(periodEnd);
    int days = 0;
    const QDate join = modError::ParseDate(joined);
    if (join.isValid() && join > start)
        days += int(start.daysTo(join));
    const QDate leave = modError::ParseDate(left);
    if (leave.isValid() && leave < end)
        days += int(leave.daysTo(end));
    return days;
}

BonusCatalogue readCatalogue(int year)
{
    BonusCatalogue c;
    QString sql = QStringLiteral("select ");
    for (int i = 1; i <= 8; ++i)
        sql += QStringLiteral("boncode%1,bonus%1,").arg(i);
    sql.chop(1);
    sql += QStringLiteral(" from TBonusCode where insdate>=? and insdate<=? order by num limit 1");
    const auto rows = db().rows(sql, {yearStart(year), yearEnd(year)});
    if (rows.empty())
        return c;
    for (int i = 0; i < 8; ++i) {
        c.codes[i] = rows.front().value(2 * i).toString();
        c.names[i] = rows.front().value(2 * i + 1).toString();
    }
    return c;
}

int slotOf(const BonusCatalogue &catalogue, const QString &code)
{
    for (int i = 0; i < 8; ++i)
        if (catalogue.codes[i] == code)
            return i;
    return -1;
}

std::array<qint64, 8> employeeBonus(const QString &empId, int year, const BonusCatalogue &catalogue)
{
    std::array<qint64, 8> amounts{};
    QString sql = QStringLiteral("select ");
    for (int i = 1; i <= 8; ++i)
        sql += QStringLiteral("boncode%1,bonus%1,").arg(i);
    sql.chop(1);
    sql += QStringLiteral(" from TEBonus where empid=? and insdate>=? and insdate<=? order by num limit 1");
    const auto rows = db().rows(sql, {empId, yearStart(year), yearEnd(year)});
    if (rows.empty())
        return amounts;
    for (int i = 0; i < 8; ++i) {
        const int slot = slotOf(catalogue, rows.front().value(2 * i).toString());
        if (slot >= 0)
            amounts[slot] = qint64(modUtil::RoundToDecimals(rows.front().value(2 * i + 1), 0));
    }
    return amounts;
}

MonthContext monthContext(const QString &payMonth)
{
    MonthContext c;
    c.payMonth = payMonth;
    c.period = modCdLt::GetPayPeriod(QString(), payMonth);
    c.nextStart = modError::DateText(modError::ParseDate(c.period.end).addDays(1));
    c.catalogue = readCatalogue(yearOf(payMonth));
    return c;
}

AttendSums readAttendance(const QString &empId, const modCdLt::Period &period, const PayBase &base)
{
    QString food = QStringLiteral("0");
    switch (base.option1) {
    case 1: food = QStringLiteral("sum(case when jobtime>0 and lattime+eartime=0 then 1 else 0 end)"); break;
    case 2: food = QStringLiteral("sum(case when ovetime>0 then 1 else 0 end)"); break;
    case 3: food = QStringLiteral("sum(case when etctime>0 then 1 else 0 end)"); break;
    default: break;
    }
    const QString late = base.option4 == 0 ? QStringLiteral("0") : QStringLiteral("sum(case when lattime>0 then 1 else 0 end)");
    const QString sql = QStringLiteral(
        "select sum(case when spatime=0 then alptime else 0 end),"
        "sum(case when spatime=0 then jobtime-gostime else 0 end+alltime),"
        "sum(case when spatime=0 then ovetime else 0 end),"
        "sum(case when spatime=0 then etctime else 0 end),"
        "sum(case when spatime>0 then spatime-gostime else 0 end),"
        "sum(case when spatime>0 then alptime+ovetime else 0 end),"
        "sum(case when spatime>0 then etctime else 0 end),"
        "sum(lattime),sum(eartime),sum(holdate),sum(mindate),"
        "sum(case when plstime>0 then 1 else 0 end),%1,%2,"
        "sum(case when holdate+mindate=0 then 1 else 0 end) "
        "from TEAttend where attid=? and attdate>=? and attdate<=?").arg(food, late);
    auto st = db().prepare(sql);
    st.bindAll({empId, period.start, period.end});
    AttendSums s;
    if (!st.next())
        return s;
    qint64 *fields[] = {&s.alptime, &s.jobtime, &s.ovetime, &s.etctime, &s.spttime, &s.spotime, &s.spatime,
                        &s.lattime, &s.eartime, &s.holdate, &s.mindate, &s.plsdate, &s.foodDays, &s.lateDays,
                        &s.attends};
    for (int i = 0; i < 15; ++i)
        *fields[i] = st.integer(i);
    return s;
}

QString calculateEmployee(const QString &empId, const MonthContext &context, const QString &userId)
{
    const auto employee = db().rows(
        QStringLiteral("select compcode,paytype,service,insdate,enddate from Temp where empid=?"), {empId});
    if (employee.empty())
        return kEmployeeError;
    const Row &e = employee.front();

    PayInputs in;
    in.paytype = e.text(QStringLiteral("paytype"));

    const auto rules = db().rows(
        QStringLiteral("select dfttime,overate,etcrate,sptrate,sptoverate,sptallrate,foodpay,abslog,latlog,earlog "
                       "from TEPaySet where paytype=? and service=? and insdate<? order by insdate desc,num desc limit 1"),
        {in.paytype, e.text(QStringLiteral("service")), context.nextStart});
    if (rules.empty())
        return kRuleError;
    {
        const Row &r = rules.front();
        qint64 *values[] = {&in.rule.dfttime, &in.rule.overate, &in.rule.etcrate, &in.rule.sptrate,
                            &in.rule.sptoverate, &in.rule.sptallrate, &in.rule.foodpay, &in.rule.abslog,
                            &in.rule.latlog, &in.rule.earlog};
        for (int i = 0; i < 10; ++i) {
            *values[i] = r.value(i).toLongLong();
            // The meal amount is a 32-bit amount; the hours, rates and switches 16-bit values.
            if (!(i == 6 ? fits32(*values[i]) : fits16(*values[i])))
                return kGeneralError;
        }
    }

    const auto bases = db().rows(
        QStringLiteral("select salepay,datepay,timepay,option1,option2,option3,option4 from TESaleSet "
                       "where empid=? and insdate<? order by insdate desc,num desc limit 1"),
        {empId, context.nextStart});
    if (bases.empty())
        return kBaseError;
    {
        const Row &r = bases.front();
        qint64 *values[] = {&in.base.salepay, &in.base.datepay, &in.base.timepay, &in.base.option1,
                            &in.base.option2, &in.base.option3, &in.base.option4};
        for (int i = 0; i < 7; ++i)
            *values[i] = r.value(i).toLongLong();
    }

    in.bonus = employeeBonus(empId, yearOf(context.payMonth), context.catalogue);

    // A closed record of this pay month is kept as it was closed.
    const QString monthEnd = nextMonth(context.payMonth);
    const auto own = db().rows(
        QStringLiteral("select num,clsdate from TEIncome where empid=? and insdate>=? and insdate<? order by num"),
        {empId, context.payMonth, monthEnd});
    for (const Row &r : own)
        if (!r.text(QStringLiteral("clsdate")).isEmpty())
            return kBaseError;

    const auto carried = db().rows(
        QStringLiteral("select mintax1,mintax2,mintax3,mintax4,mintax5,minpay1,minpay2,minpay3 from TEIncome "
                       "where empid=? and insdate<? order by insdate desc,num desc limit 1"),
        {empId, context.nextStart});
    if (!carried.empty()) {
        for (int i = 0; i < 5; ++i)
            in.mintax[i] = payMoney::read(carried.front().value(i));
        for (int i = 0; i < 3; ++i)
            in.minpay[i] = payMoney::read(carried.front().value(5 + i));
    }

    // A joining or leaving date that cannot be read would pay the whole period: refuse instead.
    const QString joined = e.text(QStringLiteral("insdate"));
    const QString left = e.text(QStringLiteral("enddate"));
    if (!modError::ParseDate(joined).isValid() || (!left.trimmed().isEmpty() && !modError::ParseDate(left).isValid()))
        return kGeneralError;

    in.attend = readAttendance(empId, context.period, in.base);
    in.periodDays = int(modError::ParseDate(context.period.start).daysTo(modError::ParseDate(context.period.end))) + 1;
    in.daysOutside = daysOutsideEmployment(context.period.start, context.period.end, joined, left);

    const PayResult result = computePay(in);
    Columns columns = calculatedColumns(in, result, context.catalogue, userId);

    platform::db::Transaction tx(db());
    if (own.empty())
        insertRecord(e.text(QStringLiteral("compcode")), empId, context.payMonth, in, std::move(columns));
    else
        updateRecord(own.front().integer(QStringLiteral("num")), columns);
    tx.commit();
    return QString();
}

QString remarkFor(const platform::db::DbError &error)
{
    switch (error.kind()) {
    case platform::db::DbError::Kind::Network: return kNetworkError;
    case platform::db::DbError::Kind::Server: return QStringLiteral("서버권한 오류");
    case platform::db::DbError::Kind::General: break;
    }
    return kGeneralError;
}

PayRun::PayRun(MonthContext context, QString userId) : m_context(std::move(context)), m_userId(std::move(userId)) {}

PayRun::~PayRun() = default;

QString PayRun::calculate(const QString &empId)
{
    // A connection reopened since the last employee has dropped the run's transaction.
    if (m_tx && !db().inTransaction())
        loseStored(kNetworkError);
    if (!m_tx)
        m_tx = std::make_unique<platform::db::Transaction>(db());
    try {
        const QString remark = calculateEmployee(empId, m_context, m_userId);
        if (remark.isEmpty())
            m_stored << empId;
        return remark;
    } catch (const platform::db::DbError &e) {
        settle(e);
        throw;
    }
}

void PayRun::settle(const platform::db::DbError &error)
{
    if (!db().inTransaction()) {
        loseStored(remarkFor(error));
        return;
    }
    if (error.isRefusal())
        return;
    try {
        finish();
    } catch (const platform::db::DbError &) {
        // finish() has counted them lost; the employee's own failure is the one reported.
    }
}

void PayRun::finish()
{
    if (!m_tx)
        return;
    try {
        m_tx->commit();
    } catch (const platform::db::DbError &e) {
        loseStored(remarkFor(e));
        throw;
    }
    m_tx.reset();
    m_stored.clear();
}

void PayRun::loseStored(const QString &remark)
{
    for (const QString &id : std::as_const(m_stored))
        m_lost.push_back({id, remark});
    m_stored.clear();
    m_tx.reset();
}

std::vector<PayRun::Lost> PayRun::takeLost() { return std::exchange(m_lost, {}); }

} // namespace modPayCalc

namespace modPayCalc {

std::vector<CellRow> employeesToCalculate(const MonthContext &context, const CellFilter &filter)
{
    const QString monthEnd = modError::DateText(modError::ParseDate(context.payMonth).addMonths(1));
    std::vector<QVariant> params{context.payMonth, monthEnd, context.nextStart, context.period.start,
                                 context.payMonth, monthEnd};
    QString sql = QStringLiteral(
        "select e.empid,e.name,e.staffname from Temp e "
        "left join (select empid,min(num) as innum from TEIncome where clsdate='' and insdate>=? and insdate<? "
        "group by empid) c on e.empid=c.empid "
        "where ((e.isview=1 and e.insdate<?) or (e.isview=0 and e.enddate>=?)) "
        "and not exists (select 1 from TEIncome x where x.empid=e.empid and x.clsdate<>'' "
        "and x.insdate>=? and x.insdate<?) ");
    if (filter.state == CalcState::Pending)
        sql += QStringLiteral("and c.innum is null ");
    else if (filter.state == CalcState::Done)
        sql += QStringLiteral("and c.innum is not null ");
    auto employee = platform::db::Conditions::following(params.size());
    desk::EmployeeFilter{-1, filter.staff, filter.service, filter.name}.addTo(employee);
    if (!filter.paytype.isEmpty())
        employee.add(QStringLiteral("e.paytype=?%1"), filter.paytype);
    employee.appendTo(sql, params);
    sql += QStringLiteral("order by length(e.empid),e.empid");
    std::vector<CellRow> out;
    for (const Row &r : db().rows(sql, params))
        out.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("name")),
                       r.text(QStringLiteral("staffname"))});
    return out;
}

QString checkPayMonth(const QString &payMonth, const QString &periodStart, const QString &today)
{
    const QDate month = modError::ParseDate(payMonth);
    const QDate now = modError::ParseDate(today);
    if ((now.year() * 12 + now.month()) - (month.year() * 12 + month.month()) > 2)
        return QStringLiteral("2개월 이전급여는 일괄 등록/수정을 하실 수 없습니다. 다시 확인 하십시오.");
    if (now.daysTo(modError::ParseDate(periodStart)) > 31)
        return QStringLiteral("금월을 기준으로 2개월 이후의 급여 계산을 하실 수 없습니다. 다시 확인 하십시오. ");
    return QString();
}

} // namespace modPayCalc
