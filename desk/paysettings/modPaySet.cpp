/*
 * Keeps the pay rules in TEPaySet, one for each pair of pay type and service. list() and load()
 * turn rows into rules through ruleFrom(), while insert() and update() bind their values through
 * savedValues(). Both writes ask pairTaken() inside their transaction and also treat a unique
 * violation as a taken pair. They do not run check() themselves, so a caller that wants the limits
 * enforced has to call it first.
 */
#include "desk/paysettings/modPaySet.h"

#include "core/modMain.h"
#include "platform/db/db.h"

namespace modPaySet {

using platform::db::Row;

namespace {

// The order is that of Rule::rates and is repeated in the two SQL statements and in the terms of
// check(). Changing it in one place would store or report a rate under the wrong kind.
const char *const kRateColumns[] = {"overate", "etcrate", "sptrate", "sptoverate", "sptallrate"};

Rule ruleFrom(const Row &r)
{
    Rule rule;
    rule.num = r.integer(QStringLiteral("num"));
    rule.paytype = r.text(QStringLiteral("paytype"));
    rule.payname = r.text(QStringLiteral("payname"));
    rule.service = r.text(QStringLiteral("service"));
    rule.dftday = int(r.integer(QStringLiteral("dftday")));
    rule.dfttime = int(r.integer(QStringLiteral("dfttime")));
    for (int i = 0; i < 5; ++i)
        rule.rates[std::size_t(i)] = r.integer(QLatin1String(kRateColumns[i]));
    rule.foodpay = r.integer(QStringLiteral("foodpay"));
    rule.abslog = int(r.integer(QStringLiteral("abslog")));
    rule.latlog = int(r.integer(QStringLiteral("latlog")));
    rule.earlog = int(r.integer(QStringLiteral("earlog")));
    rule.insdate = r.text(QStringLiteral("insdate"));
    rule.regid = r.text(QStringLiteral("regid"));
    return rule;
}

// The values every save writes, from service on, bound as ?1 to ?14.
std::vector<QVariant> savedValues(const Rule &r)
{
    // The order has to match the placeholders of both statements. Pay type and its name are left
    // out because update() does not write them: insert() adds them as ?15 and ?16, while update()
    // uses ?15 for num.
    return {r.service, r.dftday,    r.dfttime,   r.rates[0],  r.rates[1],  r.rates[2], r.rates[3],
            r.rates[4], r.foodpay,  r.abslog,    r.latlog,    r.earlog,    r.insdate,  r.regid};
}

} // namespace

std::vector<Line> list()
{
    std::vector<Line> lines;
    // The inner join drops a rule whose service matches no mcode and scode joined together in
    // TCode. Rows with another isview than 1 are left out as well, though load() still finds them
    // by number.
    for (const Row &r : modMain::DbConn().rows(
             QStringLiteral("select e.*,s.name as servicename from TEPaySet e inner join TCode s "
                            "on s.mcode||s.scode=e.service where e.isview=1 order by e.paytype,e.service")))
        lines.push_back({ruleFrom(r), r.text(QStringLiteral("servicename"))});
    return lines;
}

std::optional<Rule> load(qint64 num)
{
    const auto rows = modMain::DbConn().rows(QStringLiteral("select * from TEPaySet where num=?1"), {num});
    if (rows.empty())
        return std::nullopt;
    return ruleFrom(rows.front());
}

std::optional<Refusal> check(int days, int hours, const std::array<qint64, 5> &rates)
{
    // Both limits are inclusive, so 1 and 30 days pass. The checks stop at the first failure, in
    // the order days, hours, rates.
    if (days > 30 || days < 1)
        return Refusal{Refusal::Days, 0, QStringLiteral("기본일수가 30일을 초과 할 수 없습니다."),
                       QStringLiteral("기준일수 입력에러")};
    if (hours > 16 || hours < 1)
        return Refusal{Refusal::Hours, 0, QStringLiteral("기준시간이 16시을 초과 할 수 없습니다."),
                       QStringLiteral("기준시간 입력에러")};
    // The terms are put together on each call from the current aliases, in the order of rates, so
    // the message names the rate that failed.
    const QString terms[] = {modMain::AliasOvertime, modMain::AliasNight, modMain::AliasHoliday,
                             modMain::AliasHoliday + modMain::AliasOvertime, modMain::AliasHoliday + modMain::AliasNight};
    for (int i = 0; i < 5; ++i) {
        const qint64 rate = rates[std::size_t(i)];
        // 0 and 300 pass, 301 is refused. The refusal carries the position plus 2, so the five
        // rates give 2 to 6, while the refusals for days and hours carry 0.
        if (rate > 300 || rate < 0)
            return Refusal{Refusal::Rate, i + 2, terms[i] + QStringLiteral(" 수당율을 0 ~ 300%사이로 입력하십시오."),
                           terms[i] + QStringLiteral("수당율 입력에러")};
    }
    return std::nullopt;
}

// num leaves the rule itself out of the count, so saving a rule with its pair unchanged is no
// clash. insert() passes 0 because its rule has no number yet.
bool pairTaken(qint64 num, const QString &paytype, const QString &service)
{
    return modMain::DbConn()
               .scalar(QStringLiteral("select count(*) from TEPaySet where paytype=?1 and service=?2 and num<>?3"),
                       {paytype, service, num})
               .toLongLong()
           > 0;
}

qint64 insert(const Rule &rule)
{
    auto &db = modMain::DbConn();
    platform::db::Transaction tx(db);
    // A result of 0 means that the pair is taken; otherwise the new row's number is returned.
    // Returning here skips the commit, and nothing has been written yet.
    if (pairTaken(0, rule.paytype, rule.service))
        return 0;
    std::vector<QVariant> params = savedValues(rule);
    params.push_back(rule.paytype);
    params.push_back(rule.payname);
    // The database may still report a duplicate after the check above has passed. That gives the
    // same 0 as pairTaken(), while other database errors go on to the caller.
    try {
        db.exec(QStringLiteral("insert into TEPaySet(service,dftday,dfttime,overate,etcrate,sptrate,sptoverate,"
                               "sptallrate,foodpay,abslog,latlog,earlog,insdate,regid,paytype,payname) "
                               "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)"),
                params);
    } catch (const platform::db::DbError &e) {
        // One rule per pair, whatever its date.
        if (e.isUniqueViolation())
            return 0;
        throw;
    }
    // Read right after the insert on the same connection, before another statement can change the
    // last id.
    const qint64 num = db.lastInsertId();
    tx.commit();
    return num;
}

bool update(const Rule &rule)
{
    auto &db = modMain::DbConn();
    platform::db::Transaction tx(db);
    if (pairTaken(rule.num, rule.paytype, rule.service))
        return false;
    std::vector<QVariant> params = savedValues(rule);
    params.push_back(rule.num);
    try {
        db.exec(QStringLiteral("update TEPaySet set service=?1,dftday=?2,dfttime=?3,overate=?4,etcrate=?5,sptrate=?6,"
                               "sptoverate=?7,sptallrate=?8,foodpay=?9,abslog=?10,latlog=?11,earlog=?12,insdate=?13,"
                               "regid=?14 where num=?15"),
                params);
    } catch (const platform::db::DbError &e) {
        // A unique violation is answered like a taken pair, with false and without a commit, so
        // the stored rule keeps its old values.
        if (e.isUniqueViolation())
            return false;
        throw;
    }
    tx.commit();
    return true;
}

void remove(qint64 num)
{
    // A number that matches no row deletes nothing and raises no error.
    modMain::DbConn().exec(QStringLiteral("delete from TEPaySet where num=?1"), {num});
}

} // namespace modPaySet
