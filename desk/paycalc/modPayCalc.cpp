#include "desk/paycalc/modPayCalc.h"

#include "core/employeeFilter.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "desk/paycalc/payAttendance.h"

#include <QDate>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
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

// The columns a calculation rewrites on every run, in the order of calculatedValues(). The
// carried deductions stay as stored; their total sumpay5 is written again with the other totals.
const QStringList &calculatedColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("paytype"), QStringLiteral("workdate"), QStringLiteral("worktime"),
                      QStringLiteral("workpay"), QStringLiteral("salepay"), QStringLiteral("datepay"),
                      QStringLiteral("timepay"), QStringLiteral("foodpay"), QStringLiteral("monpay")};
        for (int i = 1; i <= 8; ++i)
            c << QStringLiteral("bonname%1").arg(i) << QStringLiteral("bonus%1").arg(i);
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("ovepay%1").arg(i);
        for (int i = 1; i <= 9; ++i)
            c << QStringLiteral("ovetime%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("sumpay%1").arg(i);
        c << QStringLiteral("memo") << QStringLiteral("regid");
        return c;
    }();
    return columns;
}

// An amount as payMoney::stored() keeps it: whole won as a whole number, else the exact decimal.
void bindAmount(platform::db::Statement &st, int index, Tenths amount)
{
    if (amount % 10 == 0)
        st.bindInteger(index, amount / 10);
    else
        st.bindReal(index, double(amount) / 10.0);
}

// The parameter of a column of calculatedColumns(); the columns after them are the keys of an
// insert or the num of a rewrite.
int parameterOf(const QString &column) { return int(calculatedColumns().indexOf(column)) + 1; }
int afterCalculated() { return int(calculatedColumns().size()) + 1; }

// The values of calculatedColumns() that are the same for every employee of a run, bound once:
// the allowance names, the memo and the user.
void bindRunValues(platform::db::Statement &st, const BonusCatalogue &catalogue, const QString &userId)
{
    for (int slot = 0; slot < 8; ++slot)
        st.bindText(parameterOf(QStringLiteral("bonname%1").arg(slot + 1)), catalogue.names[slot]);
    st.bindText(parameterOf(QStringLiteral("memo")), QString());
    st.bindText(parameterOf(QStringLiteral("regid")), userId);
}

// Binds the employee's values of calculatedColumns(), those of bindRunValues() aside.
void bindCalculated(platform::db::Statement &st, const PayInputs &in, const PayResult &r)
{
    int i = 1;
    st.bindText(i++, in.paytype);
    st.bindInteger(i++, r.workdate);
    st.bindInteger(i++, in.rule.dfttime);
    bindAmount(st, i++, r.workpay);
    st.bindInteger(i++, in.base.salepay);
    st.bindInteger(i++, in.base.datepay);
    st.bindInteger(i++, in.base.timepay);
    bindAmount(st, i++, r.foodpay);
    bindAmount(st, i++, r.monpay);
    for (int slot = 0; slot < 8; ++slot) {
        ++i;   // its name, bound for the run
        st.bindInteger(i++, in.bonus[slot]);
    }
    for (int k = 1; k <= 7; ++k)
        bindAmount(st, i++, r.ovepay[k]);
    for (int k = 1; k <= 9; ++k)
        st.bindInteger(i++, r.ovetime[k]);
    for (int k = 1; k <= 6; ++k)
        st.bindInteger(i++, r.sumpay[k]);
    // memo and regid follow, bound for the run.
}

// A new record: the calculated columns, then its keys and the carried deductions.
QString insertSql()
{
    QStringList names = calculatedColumns();
    names << QStringLiteral("compcode") << QStringLiteral("empid") << QStringLiteral("insdate");
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("mintax%1").arg(i);
    for (int i = 1; i <= 3; ++i)
        names << QStringLiteral("minpay%1").arg(i);
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into TEIncome(%1) values(%2)")
        .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The month's record rewritten: the calculated columns, by its num.
QString updateSql()
{
    return QStringLiteral("update TEIncome set %1=? where num=?").arg(calculatedColumns().join(QStringLiteral("=?,")));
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

namespace {

int daysOutside(QDate start, QDate end, QDate join, QDate leave)
{
    int days = 0;
    if (join.isValid() && join > start)
        days += int(start.daysTo(join));
    if (leave.isValid() && leave < end)
        days += int(leave.daysTo(end));
    return days;
}

} // namespace

int daysOutsideEmployment(const QString &periodStart, const QString &periodEnd, const QString &joined,
                          const QString &left)
{
    return daysOutside(modError::ParseDate(periodStart), modError::ParseDate(periodEnd), modError::ParseDate(joined),
                       modError::ParseDate(left));
}

BonusCatalogue readCatalogue(int year)
{
    static const QString sql = [] {
        QString s = QStringLiteral("select ");
        for (int i = 1; i <= 8; ++i)
            s += QStringLiteral("boncode%1,bonus%1,").arg(i);
        s.chop(1);
        return s + QStringLiteral(" from TBonusCode where insdate>=? and insdate<=? order by num limit 1");
    }();
    BonusCatalogue c;
    auto st = db().prepare(sql);
    st.bindAll({yearStart(year), yearEnd(year)});
    if (!st.next())
        return c;
    for (int i = 0; i < 8; ++i) {
        c.codes[i] = st.text(2 * i);
        c.names[i] = st.text(2 * i + 1);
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

MonthContext monthContext(const QString &payMonth)
{
    MonthContext c;
    c.payMonth = payMonth;
    c.period = modCdLt::GetPayPeriod(QString(), payMonth);
    c.nextStart = modError::DateText(modError::ParseDate(c.period.end).addDays(1));
    c.catalogue = readCatalogue(yearOf(payMonth));
    return c;
}

namespace {

// Columns first, first + 1, ... of the statement's row into fields, in order.
void readWholeNumbers(const platform::db::Statement &st, int first, std::initializer_list<qint64 *> fields)
{
    for (qint64 *field : fields)
        *field = st.integer(first++);
}

// One employee's row of the year's allowances: the codes and amounts of its slots.
struct AllowanceRow {
    std::array<QString, 8> codes;
    std::array<qint64, 8> amounts{};
};

// The amounts placed in the catalogue's slots by their codes; a code not in the catalogue adds
// nothing, and the later of two equal codes wins.
std::array<qint64, 8> placedAllowances(const AllowanceRow &row, const BonusCatalogue &catalogue)
{
    std::array<qint64, 8> amounts{};
    for (int i = 0; i < 8; ++i) {
        const int slot = slotOf(catalogue, row.codes[i]);
        if (slot >= 0)
            amounts[slot] = row.amounts[i];
    }
    return amounts;
}

// What the calculation reads of the employee register.
struct EmployeeRow {
    QString compcode, paytype, service;
    QString joined, left;   // insdate and enddate
};

// The meal amount is a 32-bit amount; the hours, rates and switches 16-bit values.
bool ruleFits(const PayRule &r)
{
    return fits16(r.dfttime) && fits16(r.overate) && fits16(r.etcrate) && fits16(r.sptrate) && fits16(r.sptoverate)
           && fits16(r.sptallrate) && fits32(r.foodpay) && fits16(r.abslog) && fits16(r.latlog) && fits16(r.earlog);
}

} // namespace

// What every employee of a month needs and a run reads once: the register, the pay rules and
// pay bases in force, the year's allowance rows and the period's attendance sums, each by its
// key. Read inside the run's transaction, which holds the write lock, so they stay as read until
// the run commits; the run writes none of them. With them, the three statements each employee
// runs, prepared once: the read of its records, the insert of a new record and the rewrite of
// the month's record.
struct MonthInputs {
    QHash<QString, EmployeeRow> employees;               // by employee number
    QHash<std::pair<QString, QString>, PayRule> rules;   // by pay type and employee type
    QHash<QString, PayBase> bases;                       // by employee
    QHash<QString, AllowanceRow> allowances;             // by employee, the first row of the year
    std::optional<AttendanceReader> attendance;          // the period's days, read once
    QString monthEnd;                                    // first day of the next calendar month
    QDate periodStart, periodEnd;
    std::optional<platform::db::Statement> records, insert, update;
};

namespace {

void readEmployees(MonthInputs &in)
{
    auto st = db().prepare(QStringLiteral("select empid,compcode,paytype,service,insdate,enddate from Temp"));
    while (st.next()) {
        if (!st.isNull(0))
            in.employees.insert(st.text(0), {st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});
    }
}

void readBases(MonthInputs &in, const MonthContext &context)
{
    // The latest base of each employee comes first.
    auto st = db().prepare(
        QStringLiteral("select empid,salepay,datepay,timepay,option1,option2,option3,option4 from TESaleSet "
                       "where insdate<? order by insdate desc,num desc"));
    st.bindAll({context.nextStart});
    while (st.next()) {
        if (st.isNull(0) || in.bases.contains(st.text(0)))
            continue;
        PayBase &b = in.bases[st.text(0)];
        readWholeNumbers(st, 1, {&b.salepay, &b.datepay, &b.timepay, &b.option1, &b.option2, &b.option3, &b.option4});
    }
}

void readRules(MonthInputs &in, const MonthContext &context)
{
    // The latest rule of each pay type and employee type comes first.
    auto st = db().prepare(
        QStringLiteral("select paytype,service,dfttime,overate,etcrate,sptrate,sptoverate,sptallrate,foodpay,abslog,"
                       "latlog,earlog from TEPaySet where insdate<? order by insdate desc,num desc"));
    st.bindAll({context.nextStart});
    while (st.next()) {
        // A rule without a pay type or employee type is nobody's (null equals nothing).
        if (st.isNull(0) || st.isNull(1))
            continue;
        const std::pair<QString, QString> key{st.text(0), st.text(1)};
        if (in.rules.contains(key))
            continue;
        PayRule &r = in.rules[key];
        readWholeNumbers(st, 2, {&r.dfttime, &r.overate, &r.etcrate, &r.sptrate, &r.sptoverate, &r.sptallrate,
                                 &r.foodpay, &r.abslog, &r.latlog, &r.earlog});
    }
}

void readAllowances(MonthInputs &in, const MonthContext &context)
{
    static const QString sql = [] {
        QString s = QStringLiteral("select empid,");
        for (int i = 1; i <= 8; ++i)
            s += QStringLiteral("boncode%1,bonus%1,").arg(i);
        s.chop(1);
        return s + QStringLiteral(" from TEBonus where insdate>=? and insdate<=? order by num");
    }();
    const int year = yearOf(context.payMonth);
    auto st = db().prepare(sql);
    st.bindAll({yearStart(year), yearEnd(year)});
    while (st.next()) {
        if (st.isNull(0))
            continue;
        const QString empId = st.text(0);
        if (in.allowances.contains(empId))
            continue;
        AllowanceRow &row = in.allowances[empId];
        for (int i = 0; i < 8; ++i) {
            row.codes[i] = st.text(1 + 2 * i);
            // Whole numbers as they are; anything else rounded as a typed amount is.
            const int column = 2 + 2 * i;
            row.amounts[i] = st.isInteger(column) ? st.integer(column)
                                                  : qint64(modUtil::RoundToDecimals(st.value(column), 0));
        }
    }
}

MonthInputs readMonthInputs(const MonthContext &context, const QString &userId)
{
    MonthInputs in;
    readEmployees(in);
    readRules(in, context);
    readBases(in, context);
    readAllowances(in, context);
    in.attendance.emplace(db(), context.period);
    in.monthEnd = nextMonth(context.payMonth);
    in.periodStart = modError::ParseDate(context.period.start);
    in.periodEnd = modError::ParseDate(context.period.end);
    // The employee's records, newest first: those of the pay month (?2 to ?3) and the latest
    // before the next period (?4), whose deductions carry over. The engine compares the dates,
    // as it orders them.
    in.records.emplace(db().prepare(QStringLiteral(
        "select num,clsdate,insdate>=?2 and insdate<?3,insdate<?4,insdate<?2,"
        "mintax1,mintax2,mintax3,mintax4,mintax5,minpay1,minpay2,minpay3 from TEIncome "
        "where empid=?1 and insdate<max(?3,?4) order by insdate desc,num desc")));
    in.records->bindText(2, context.payMonth).bindText(3, in.monthEnd).bindText(4, context.nextStart);
    in.insert.emplace(db().prepare(insertSql()));
    bindRunValues(*in.insert, context.catalogue, userId);
    in.insert->bindText(afterCalculated() + 2, context.payMonth);   // insdate
    in.update.emplace(db().prepare(updateSql()));
    bindRunValues(*in.update, context.catalogue, userId);
    return in;
}

// One employee's calculation with the month's inputs read and its statements prepared.
QString calculateWith(const QString &empId, const MonthContext &context, MonthInputs &month)
{
    const auto employee = month.employees.constFind(empId);
    if (employee == month.employees.constEnd())
        return kEmployeeError;
    PayInputs in;
    in.paytype = employee->paytype;

    const auto rule = month.rules.constFind({in.paytype, employee->service});
    if (rule == month.rules.constEnd())
        return kRuleError;
    in.rule = *rule;
    if (!ruleFits(in.rule))
        return kGeneralError;

    const auto base = month.bases.constFind(empId);
    if (base == month.bases.constEnd())
        return kBaseError;
    in.base = *base;

    const auto allowances = month.allowances.constFind(empId);
    if (allowances != month.allowances.constEnd())
        in.bonus = placedAllowances(*allowances, context.catalogue);

    // One read of the employee's records: those of the pay month (a closed one is kept as it
    // was closed; the first by num is rewritten) and the latest before the next period.
    std::optional<qint64> ownNum;
    {
        platform::db::Statement &records = *month.records;
        records.rewind();
        records.bindText(1, empId);
        bool carried = false;
        while (records.next()) {
            if (records.integer(2) != 0) {
                if (!records.text(1).isEmpty()) {
                    records.rewind();
                    return kBaseError;
                }
                ownNum = ownNum ? std::min(*ownNum, records.integer(0)) : records.integer(0);
            }
            if (!carried && records.integer(3) != 0) {
                for (int i = 0; i < 5; ++i)
                    in.mintax[i] = payMoney::read(records.value(5 + i));
                for (int i = 0; i < 3; ++i)
                    in.minpay[i] = payMoney::read(records.value(10 + i));
                carried = true;
            }
            // Older records are neither the month's nor carried.
            if (carried && records.integer(4) != 0)
                break;
        }
        records.rewind();
    }

    // A joining or leaving date that cannot be read would pay the whole period: refuse instead.
    const QDate joined = modError::ParseDate(employee->joined);
    const QDate left = modError::ParseDate(employee->left);
    if (!joined.isValid() || (!employee->left.trimmed().isEmpty() && !left.isValid()))
        return kGeneralError;

    try {
        in.attend = countsFor(month.attendance->read(empId), in.base);
    } catch (const platform::db::DbError &e) {
        // Days whose sums cannot be had (a sum past 64 bits in damaged rows) refuse this
        // employee alone; the run and what it stored go on.
        if (e.code() != SQLITE_ERROR || !db().inTransaction())
            throw;
        return remarkFor(e);
    }
    in.periodDays = int(month.periodStart.daysTo(month.periodEnd)) + 1;
    in.daysOutside = daysOutside(month.periodStart, month.periodEnd, joined, left);

    const PayResult result = computePay(in);

    // The employee's one write is one statement, all or nothing by itself: inside a run it
    // needs no savepoint of its own.
    platform::db::Statement &write = ownNum ? *month.update : *month.insert;
    write.rewind();
    bindCalculated(write, in, result);
    int next = afterCalculated();
    if (ownNum) {
        write.bindInteger(next, *ownNum);
    } else {
        write.bindText(next++, employee->compcode);
        write.bindText(next++, empId);
        ++next;   // the pay month
        for (const Tenths amount : in.mintax)
            bindAmount(write, next++, amount);
        for (const Tenths amount : in.minpay)
            bindAmount(write, next++, amount);
    }
    write.execute();
    return QString();
}

} // namespace

QString remarkFor(const platform::db::DbError &error) { return modError::FailureRemark(error); }

namespace {

// The month's inputs are read once in a batch and stay as read while it holds the write lock: the
// run's one batch lasts until finish(), however long the run.
platform::db::RunOptions wholeRunABatch(platform::db::RunOptions options)
{
    options.batchRows = std::numeric_limits<int>::max();
    options.hold = std::chrono::hours(24 * 365);
    return options;
}

} // namespace

PayRun::PayRun(const QString &payMonth, QString userId, platform::db::RunOptions options)
    : Run(db(), wholeRunABatch(std::move(options))), m_context(monthContext(payMonth)), m_userId(std::move(userId))
{
}

PayRun::~PayRun() = default;

QString PayRun::calculate(const QString &empId)
{
    // The month's inputs are read anew in each batch (a connection reopened since the last
    // employee dropped the run's batch, which the run's ledger undoes as it opens the next).
    if (!batchOpen() || !db().inTransaction())
        m_inputs.reset();
    QString remark;
    batch().row(empId, [&] {
        if (!m_inputs)
            m_inputs = std::make_unique<MonthInputs>(readMonthInputs(m_context, m_userId));
        remark = calculateWith(empId, m_context, *m_inputs);
        return remark.isEmpty() ? 1 : 0;
    });
    return remark;
}

void PayRun::finish()
{
    m_inputs.reset();
    batch().finish();
}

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
