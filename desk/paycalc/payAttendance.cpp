#include "desk/paycalc/payAttendance.h"

#include "desk/core/modMain.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace modPayCalc {

namespace {

// The figures of AttendanceCounts as the engine sums them over day rows a (with e, the register).
const QString kSums = QStringLiteral(
    "sum(case when spatime=0 then alptime else 0 end),"
    "sum(case when spatime=0 then jobtime-gostime else 0 end+alltime),"
    "sum(case when spatime=0 then ovetime else 0 end),"
    "sum(case when spatime=0 then etctime else 0 end),"
    "sum(case when spatime>0 then spatime-gostime else 0 end),"
    "sum(case when spatime>0 then alptime+ovetime else 0 end),"
    "sum(case when spatime>0 then etctime else 0 end),"
    "sum(lattime),sum(eartime),sum(holdate),sum(mindate),"
    "sum(case when plstime>0 then 1 else 0 end),"
    "sum(case when holdate+mindate=0 then 1 else 0 end),"
    "sum(case when jobtime>0 and lattime+eartime=0 then 1 else 0 end),"
    "sum(case when ovetime>0 then 1 else 0 end),"
    "sum(case when etctime>0 then 1 else 0 end),"
    "sum(case when lattime>0 then 1 else 0 end) ");

// The day row's columns, in the order of the plain read.
enum Column { Alp, Job, Gos, All, Ove, Etc, Spa, Lat, Ear, Hol, Min, Pls, ColumnCount };

// The seventeen figures of one employee, in the order of kSums.
constexpr int kSumCount = 17;
using Sums = std::array<qint64, kSumCount>;

// Adds a day of whole numbers as kSums adds it: false when a figure leaves 64 bits, where the
// engine would go over to reals or fail (the sums are then partly added).
bool addWholeDay(Sums &s, const qint64 *d)
{
    const bool regular = d[Spa] == 0;
    const bool special = d[Spa] > 0;
    qint64 job = 0, spt = 0, spo = 0, holMin = 0, latEar = 0;
    if ((regular && __builtin_sub_overflow(d[Job], d[Gos], &job)) || __builtin_add_overflow(job, d[All], &job)
        || (special && __builtin_sub_overflow(d[Spa], d[Gos], &spt))
        || (special && __builtin_add_overflow(d[Alp], d[Ove], &spo)) || __builtin_add_overflow(d[Hol], d[Min], &holMin)
        || __builtin_add_overflow(d[Lat], d[Ear], &latEar))
        return false;
    const qint64 day[kSumCount] = {regular ? d[Alp] : 0, job, regular ? d[Ove] : 0, regular ? d[Etc] : 0,
                                   spt, spo, special ? d[Etc] : 0, d[Lat], d[Ear], d[Hol], d[Min], d[Pls] > 0,
                                   holMin == 0, d[Job] > 0 && latEar == 0, d[Ove] > 0, d[Etc] > 0, d[Lat] > 0};
    for (int i = 0; i < kSumCount; ++i)
        if (__builtin_add_overflow(s[std::size_t(i)], day[i], &s[std::size_t(i)]))
            return false;
    return true;
}

AttendanceCounts countsOf(const Sums &s)
{
    AttendanceCounts c;
    AttendSums &a = c.sums;
    qint64 *fields[] = {&a.alptime, &a.jobtime, &a.ovetime, &a.etctime, &a.spttime, &a.spotime,
                        &a.spatime, &a.lattime, &a.eartime, &a.holdate, &a.mindate, &a.plsdate,
                        &a.attends, &c.foodDays[0], &c.foodDays[1], &c.foodDays[2], &c.lateDays};
    for (int i = 0; i < kSumCount; ++i)
        *fields[i] = s[std::size_t(i)];
    return c;
}

} // namespace

QHash<QString, AttendanceCounts> readAttendanceCounts(const modCdLt::Period &period)
{
    // Led by the register, each employee's days come by the (attid, attdate) key already
    // together and in date order (the register holds each number once), and the register's row
    // number tells when the next employee's begin: one employee's sums are kept at a time.
    // Attendance of a number not in the register is nobody's. The program writes whole numbers;
    // an employee with a day of anything else (a null, a real or text another writer left), or
    // with a figure beyond 64 bits, is summed by the engine instead, by its own rules.
    static const QString daysSql = QStringLiteral(
        "select e.num,a.alptime,a.jobtime,a.gostime,a.alltime,a.ovetime,a.etctime,a.spatime,"
        "a.lattime,a.eartime,a.holdate,a.mindate,a.plstime,e.empid from Temp e cross join TEAttend a "
        "on a.attid=e.empid where a.attdate>=? and a.attdate<=?");
    static const QString sumsSql = QStringLiteral("select ") + kSums +
                                   QStringLiteral("from Temp e cross join TEAttend a on a.attid=e.empid "
                                                  "where e.num=? and a.attdate>=? and a.attdate<=?");
    auto st = modMain::DbConn().prepare(daysSql);
    st.bindAll({period.start, period.end});
    constexpr int kEmpId = ColumnCount + 1;
    QHash<QString, AttendanceCounts> out;
    std::vector<std::pair<qint64, QString>> forEngine;   // register row number, employee number
    QString empId;
    Sums sums{};
    std::optional<qint64> currentNum;
    bool counting = false;   // the current employee has a number
    bool whole = true;       // and its days so far are whole numbers, summed here
    const auto close = [&] {
        if (!counting)
            return;
        if (whole)
            out.insert(empId, countsOf(sums));
        else
            forEngine.emplace_back(*currentNum, empId);
    };
    qint64 row[ColumnCount + 1];   // the register's row number, then the day's columns
    while (st.next()) {
        const quint64 others = st.integers(0, ColumnCount + 1, row);
        if (!currentNum || (others & 1) || row[0] != *currentNum) {
            close();
            currentNum = row[0];
            counting = !st.isNull(kEmpId);
            empId = st.text(kEmpId);
            sums = Sums{};
            whole = true;
        }
        if (counting && whole)
            whole = others == 0 && addWholeDay(sums, row + 1);
    }
    close();
    if (!forEngine.empty()) {
        auto sumsOf = modMain::DbConn().prepare(sumsSql);
        sumsOf.bindText(2, period.start).bindText(3, period.end);
        for (const auto &[num, id] : forEngine) {
            sumsOf.rewind();
            sumsOf.bindInteger(1, num);
            Sums engine{};
            if (sumsOf.next())
                for (int i = 0; i < kSumCount; ++i)
                    engine[std::size_t(i)] = sumsOf.integer(i);
            out.insert(id, countsOf(engine));
        }
    }
    return out;
}

AttendSums countsFor(const AttendanceCounts &c, const PayBase &base)
{
    AttendSums s = c.sums;
    if (base.option1 >= 1 && base.option1 <= 3)
        s.foodDays = c.foodDays[std::size_t(base.option1 - 1)];
    if (base.option4 != 0)
        s.lateDays = c.lateDays;
    return s;
}

} // namespace modPayCalc
