#include "desk/paycalc/payAttendance.h"

namespace modPayCalc {

namespace {

// The figures of AttendanceCounts as the engine sums them over the employee's day rows, in the
// order countsOf takes them.
const QString kSums = QStringLiteral(
    "select "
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
    "sum(case when lattime>0 then 1 else 0 end) "
    "from TEAttend where attid=?1 and attdate>=?2 and attdate<=?3");

constexpr int kSumCount = 17;

} // namespace

AttendanceReader::AttendanceReader(platform::db::Connection &conn, const modCdLt::Period &period)
    : m_sums(conn.prepare(kSums))
{
    m_sums.bindText(2, period.start).bindText(3, period.end);
}

AttendanceCounts AttendanceReader::read(const QString &empId)
{
    AttendanceCounts c;
    AttendSums &a = c.sums;
    qint64 *fields[kSumCount] = {&a.alptime, &a.jobtime, &a.ovetime, &a.etctime, &a.spttime, &a.spotime,
                                 &a.spatime, &a.lattime, &a.eartime, &a.holdate, &a.mindate, &a.plsdate,
                                 &a.attends, &c.foodDays[0], &c.foodDays[1], &c.foodDays[2], &c.lateDays};
    m_sums.rewind();
    m_sums.bindText(1, empId);
    try {
        if (m_sums.next())
            for (int i = 0; i < kSumCount; ++i)
                *fields[i] = m_sums.integer(i);
    } catch (...) {
        // No read stays open across the run's commits, a failed one neither.
        m_sums.rewind();
        throw;
    }
    m_sums.rewind();
    return c;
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
