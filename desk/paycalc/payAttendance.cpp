#include "desk/paycalc/payAttendance.h"

#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace modPayCalc {

namespace {

// The stored columns a day's figures are made of, in the order kDays reads them.
enum DayColumn { Spatime, Alptime, Jobtime, Gostime, Alltime, Ovetime, Etctime, Lattime, Eartime, Holdate, Mindate,
                 Plstime, kDayColumns };

// The period's day rows with their stored columns, led by the register so that every employee's
// days come together and in date order (the register holds each number once; its row number tells
// where the next employee's begin). Attendance of a number not in the register is nobody's.
const QString kDays = QStringLiteral(
    "select e.num,a.num,spatime,alptime,jobtime,gostime,alltime,ovetime,etctime,lattime,eartime,holdate,mindate,plstime,"
    "e.empid from Temp e cross join TEAttend a on a.attid=e.empid where a.attdate>=?1 and a.attdate<=?2");
constexpr int kDayRowColumn = 1;
constexpr int kFirstDayColumn = 2;
constexpr int kDayEmpIdColumn = kFirstDayColumn + kDayColumns;

// One day row's figures of AttendanceCounts worked out by the engine, for a row that holds
// something else than whole numbers or whose figures leave 64 bits. The eleven minute and day
// figures come one to a column; the six counts, each 0 or 1 a day, come as the bits of one column.
const QString kDayFigures = QStringLiteral(
    "select "
    "case when spatime=0 then alptime else 0 end,"
    "case when spatime=0 then jobtime-gostime else 0 end+alltime,"
    "case when spatime=0 then ovetime else 0 end,"
    "case when spatime=0 then etctime else 0 end,"
    "case when spatime>0 then spatime-gostime else 0 end,"
    "case when spatime>0 then alptime+ovetime else 0 end,"
    "case when spatime>0 then etctime else 0 end,"
    "lattime,eartime,holdate,mindate,"
    "case when plstime>0 then 1 else 0 end"
    "|case when holdate+mindate=0 then 2 else 0 end"
    "|case when jobtime>0 and lattime+eartime=0 then 4 else 0 end"
    "|case when ovetime>0 then 8 else 0 end"
    "|case when etctime>0 then 16 else 0 end"
    "|case when lattime>0 then 32 else 0 end "
    "from TEAttend where num=?1");

constexpr int kSumCount = 17;
constexpr int kFigureColumns = 11;   // then the counts' bits

// The figures of kDayFigures of a day whose columns are all whole numbers, worked out as the
// engine works them out in whole numbers. False when a sum or difference it needs leaves 64 bits:
// the engine goes over to reals there, and works the day out itself.
bool wholeDayFigures(const qint64 (&d)[kDayColumns], qint64 (&figures)[kFigureColumns + 1])
{
    bool overflow = false;
    const auto plus = [&overflow](qint64 a, qint64 b) {
        qint64 r;
        overflow = __builtin_add_overflow(a, b, &r) || overflow;
        return r;
    };
    const auto minus = [&overflow](qint64 a, qint64 b) {
        qint64 r;
        overflow = __builtin_sub_overflow(a, b, &r) || overflow;
        return r;
    };
    const bool regular = d[Spatime] == 0;
    const bool special = d[Spatime] > 0;
    figures[0] = regular ? d[Alptime] : 0;
    figures[1] = plus(regular ? minus(d[Jobtime], d[Gostime]) : 0, d[Alltime]);
    figures[2] = regular ? d[Ovetime] : 0;
    figures[3] = regular ? d[Etctime] : 0;
    figures[4] = special ? minus(d[Spatime], d[Gostime]) : 0;
    figures[5] = special ? plus(d[Alptime], d[Ovetime]) : 0;
    figures[6] = special ? d[Etctime] : 0;
    figures[7] = d[Lattime];
    figures[8] = d[Eartime];
    figures[9] = d[Holdate];
    figures[10] = d[Mindate];
    figures[kFigureColumns] = (d[Plstime] > 0 ? 1 : 0) | (plus(d[Holdate], d[Mindate]) == 0 ? 2 : 0)
                              | (d[Jobtime] > 0 && plus(d[Lattime], d[Eartime]) == 0 ? 4 : 0)
                              | (d[Ovetime] > 0 ? 8 : 0) | (d[Etctime] > 0 ? 16 : 0) | (d[Lattime] > 0 ? 32 : 0);
    return !overflow;
}

// One figure added up as the engine's sum() adds it: whole numbers exactly, until a value of any
// other kind (a real, or text that is no whole number) makes the sum a real of every value; a
// whole-number sum that leaves 64 bits before that fails.
class EngineSum {
public:
    void add(platform::db::Statement::NumberKind kind, qint64 whole, double real)
    {
        using Kind = platform::db::Statement::NumberKind;
        if (kind == Kind::Null)
            return;
        m_any = true;
        m_real += real;
        if (kind == Kind::Other)
            m_approx = true;
        else if (!m_approx && __builtin_add_overflow(m_whole, whole, &m_whole))
            m_approx = m_overflow = true;
    }
    bool overflow() const { return m_overflow; }
    // The sum as a whole number, as Statement::integer() reads the engine's result: none is 0,
    // a real is converted as it converts one.
    qint64 value() const
    {
        if (!m_any || (m_approx && std::isnan(m_real)))
            return 0;
        return m_approx ? QVariant(m_real).toLongLong() : m_whole;
    }

private:
    qint64 m_whole = 0;
    double m_real = 0;
    bool m_any = false;
    bool m_approx = false;
    bool m_overflow = false;
};

// The six counts of a day, the bits of counts, added to the sums after the figures'.
void addCounts(EngineSum (&sums)[kSumCount], qint64 counts)
{
    for (int bit = 0; bit < kSumCount - kFigureColumns; ++bit) {
        const qint64 one = (counts >> bit) & 1;
        sums[kFigureColumns + bit].add(platform::db::Statement::NumberKind::Whole, one, double(one));
    }
}

} // namespace

AttendanceReader::AttendanceReader(platform::db::Connection &conn, const modCdLt::Period &period)
{
    auto days = conn.prepare(kDays);
    days.bindText(1, period.start).bindText(2, period.end);
    std::optional<qint64> current;
    QString empId;
    EngineSum sums[kSumCount];
    const auto close = [&] {
        if (!current)
            return;
        Entry entry;
        AttendanceCounts &c = entry.counts;
        AttendSums &a = c.sums;
        qint64 *fields[kSumCount] = {&a.alptime, &a.jobtime, &a.ovetime, &a.etctime, &a.spttime, &a.spotime,
                                     &a.spatime, &a.lattime, &a.eartime, &a.holdate, &a.mindate, &a.plsdate,
                                     &a.attends, &c.foodDays[0], &c.foodDays[1], &c.foodDays[2], &c.lateDays};
        for (int i = 0; i < kSumCount; ++i) {
            entry.overflow = entry.overflow || sums[i].overflow();
            *fields[i] = sums[i].value();
        }
        m_entries.insert(empId, entry);
    };
    // A day the engine works out itself, as the sums take its figures.
    auto dayFigures = conn.prepare(kDayFigures);
    using Kind = platform::db::Statement::NumberKind;
    const auto addEngineFigures = [&](qint64 row) {
        dayFigures.rewind();
        dayFigures.bindInteger(1, row);
        if (!dayFigures.next())
            return;
        qint64 values[kFigureColumns + 1];
        const quint64 others = dayFigures.integers(0, kFigureColumns + 1, values);
        for (int i = 0; i < kFigureColumns; ++i) {
            if (!(others & (quint64(1) << i))) {
                sums[i].add(Kind::Whole, values[i], double(values[i]));
                continue;
            }
            qint64 whole = 0;
            double real = 0;
            const Kind kind = dayFigures.number(i, whole, real);
            sums[i].add(kind, whole, real);
        }
        addCounts(sums, values[kFigureColumns]);
    };
    while (days.next()) {
        const qint64 num = days.integer(0);
        if (!current || num != *current) {
            close();
            current = num;
            empId = days.text(kDayEmpIdColumn);
            for (EngineSum &s : sums)
                s = EngineSum();
        }
        // Days of whole numbers, as the program writes them, are worked out here; any other day
        // by the engine.
        qint64 columns[kDayColumns];
        qint64 figures[kFigureColumns + 1];
        if (days.integers(kFirstDayColumn, kDayColumns, columns) != 0 || !wholeDayFigures(columns, figures)) {
            addEngineFigures(days.integer(kDayRowColumn));
            continue;
        }
        for (int i = 0; i < kFigureColumns; ++i)
            sums[i].add(Kind::Whole, figures[i], double(figures[i]));
        addCounts(sums, figures[kFigureColumns]);
    }
    close();
}

AttendanceCounts AttendanceReader::read(const QString &empId) const
{
    const auto found = m_entries.constFind(empId);
    if (found == m_entries.constEnd())
        return {};
    if (found->overflow)
        throw platform::db::DbError(SQLITE_ERROR, SQLITE_ERROR, QStringLiteral("integer overflow"));
    return found->counts;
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
