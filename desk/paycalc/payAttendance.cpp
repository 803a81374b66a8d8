#include "desk/paycalc/payAttendance.h"

#include "desk/core/modMain.h"

#include <QByteArray>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace modPayCalc {

namespace {

// A column value as the engine's expressions see it. The program writes whole numbers and
// nulls; a real or a text (a blob alike) that another writer left is taken as the engine takes
// it, so that no sum depends on who wrote the row.
struct SqlValue {
    enum Kind : unsigned char { Null, Integer, Real, Text };
    Kind kind = Null;
    qint64 i = 0;
    double r = 0;
    QByteArray text;
};

SqlValue integerValue(qint64 v) { return {SqlValue::Integer, v, 0, {}}; }
SqlValue realValue(double v) { return {SqlValue::Real, 0, v, {}}; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How the engine reads a number out of text. realKind: 1 a whole number, 2 a decimal or
// exponent, both with nothing else but blanks; 0 not a number (perhaps a whole-number prefix);
// -1 a decimal or exponent prefix before other text. real is the prefix's value (0 without
// one). integerKind: 0 a whole number, 1 a whole-number prefix before other text, -1 no digits,
// 2 or 3 beyond 64 bits; integer is its value.
struct TextNumber {
    int realKind = 0;
    double real = 0;
    int integerKind = -1;
    qint64 integer = 0;
};

int wholeNumberOf(const QByteArray &text, qint64 &value)
{
    const char *z = text.constData();
    const char *end = z + text.size();
    while (z < end && isSpace(*z))
        ++z;
    bool negative = false;
    if (z < end && (*z == '-' || *z == '+'))
        negative = *z++ == '-';
    const char *start = z;
    while (z < end && *z == '0')
        ++z;
    int digits = 0;
    quint64 u = 0;
    while (z + digits < end && isDigit(z[digits]) && digits < 20) {
        u = u * 10 + quint64(z[digits] - '0');
        ++digits;
    }
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    int kind = 0;
    if (digits == 0 && start == z)
        kind = -1;
    else
        for (const char *rest = z + digits; rest < end; ++rest)
            if (!isSpace(*rest)) {
                kind = 1;
                break;
            }
    if (digits < 19 || (digits == 19 && u < limit)) {
        value = negative ? -qint64(u) : qint64(u);
        return kind;
    }
    value = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    if (digits > 19 || u > limit)
        return 2;
    return negative ? kind : 3;
}

TextNumber numberOf(const QByteArray &text)
{
    TextNumber n;
    n.integerKind = wholeNumberOf(text, n.integer);
    const char *z = text.constData();
    const char *end = z + text.size();
    while (z < end && isSpace(*z))
        ++z;
    const char *start = z;
    if (z < end && (*z == '-' || *z == '+'))
        ++z;
    int digits = 0;
    while (z < end && isDigit(*z))
        ++z, ++digits;
    int kind = 1;
    if (z < end && *z == '.') {
        ++kind;
        ++z;
        while (z < end && isDigit(*z))
            ++z, ++digits;
    }
    bool exponentValid = true;
    const char *prefixEnd = z;
    if (digits > 0 && z < end && (*z == 'e' || *z == 'E')) {
        ++kind;
        exponentValid = false;
        ++z;
        if (z < end && (*z == '-' || *z == '+'))
            ++z;
        while (z < end && isDigit(*z))
            ++z, exponentValid = true;
        if (exponentValid)
            prefixEnd = z;
    }
    if (digits > 0) {
        // The engine reads numbers the same in every locale.
        const char *first = start < end && *start == '+' ? start + 1 : start;
        std::from_chars(first, prefixEnd, n.real);
    }
    while (z < end && isSpace(*z))
        ++z;
    if (z == end && digits > 0 && exponentValid)
        n.realKind = kind;
    else if (kind >= 2 && (kind == 3 || exponentValid) && digits > 0)
        n.realKind = -1;
    return n;
}

// The number arithmetic makes of a value: text becomes a whole number or a real, a null stays.
SqlValue numeric(const SqlValue &v)
{
    if (v.kind != SqlValue::Text)
        return v;
    const TextNumber n = numberOf(v.text);
    if ((n.realKind == 0 && n.integerKind <= 1) || (n.realKind == 1 && n.integerKind == 0))
        return integerValue(n.integer);
    return realValue(n.real);
}

double asReal(const SqlValue &number) { return number.kind == SqlValue::Integer ? double(number.i) : number.r; }

// a + b, or a - b when subtract; whole numbers stay whole unless they leave 64 bits.
SqlValue arithmetic(const SqlValue &a, const SqlValue &b, bool subtract)
{
    if (a.kind == SqlValue::Null || b.kind == SqlValue::Null)
        return {};
    const SqlValue x = numeric(a);
    const SqlValue y = numeric(b);
    if (x.kind == SqlValue::Integer && y.kind == SqlValue::Integer) {
        qint64 result = 0;
        if (!(subtract ? __builtin_sub_overflow(x.i, y.i, &result) : __builtin_add_overflow(x.i, y.i, &result)))
            return integerValue(result);
    }
    const double result = subtract ? asReal(x) - asReal(y) : asReal(x) + asReal(y);
    if (std::isnan(result))
        return {};
    return realValue(result);
}
SqlValue plus(const SqlValue &a, const SqlValue &b) { return arithmetic(a, b, false); }
SqlValue minus(const SqlValue &a, const SqlValue &b) { return arithmetic(a, b, true); }

// The value against 0: -1, 0 or 1, or 2 for a null (every comparison fails). A column's text
// sorts after every number.
int againstZero(const SqlValue &v)
{
    switch (v.kind) {
    case SqlValue::Null:
        return 2;
    case SqlValue::Integer:
        return (v.i > 0) - (v.i < 0);
    case SqlValue::Real:
        return (v.r > 0) - (v.r < 0);
    case SqlValue::Text:
        break;
    }
    return 1;
}
bool isZero(const SqlValue &v) { return againstZero(v) == 0; }
bool aboveZero(const SqlValue &v) { return againstZero(v) == 1; }

// One sum as the engine keeps it: whole numbers exactly, and once a real or a text takes part,
// the real sum of everything; a null adds nothing, and no value at all gives null (read as 0).
struct SqlSum {
    qint64 integerSum = 0;
    double realSum = 0;
    qint64 count = 0;
    bool approximate = false;
    bool overflow = false;

    void addInteger(qint64 v)
    {
        ++count;
        realSum += double(v);
        if (!approximate && !overflow && __builtin_add_overflow(integerSum, v, &integerSum))
            approximate = overflow = true;
    }
    void addReal(double v)
    {
        ++count;
        realSum += v;
        approximate = true;
    }
    void add(const SqlValue &v)
    {
        switch (v.kind) {
        case SqlValue::Null:
            return;
        case SqlValue::Integer:
            addInteger(v.i);
            return;
        case SqlValue::Real:
            addReal(v.r);
            return;
        case SqlValue::Text:
            break;
        }
        // Text that is a number through and through counts as that number; other text as the
        // real of its number prefix.
        const TextNumber n = numberOf(v.text);
        if (n.realKind == 1 && n.integerKind == 0)
            addInteger(n.integer);
        else
            addReal(n.real);
    }
    void add(bool counted) { addInteger(counted ? 1 : 0); }

    qint64 result() const
    {
        if (count == 0)
            return 0;
        if (overflow)
            throw platform::db::DbError(1, 1, QStringLiteral("integer overflow"));
        // A real sum reads as the column reader reads a real.
        return approximate ? QVariant(realSum).toLongLong() : integerSum;
    }
};

// The day row's columns, in the order of the read.
enum Column { Alp, Job, Gos, All, Ove, Etc, Spa, Lat, Ear, Hol, Min, Pls, ColumnCount };

// The seventeen sums of one employee, in the order of AttendanceCounts.
enum Sum {
    SAlp, SJob, SOve, SEtc, SSpt, SSpo, SSpa, SLat, SEar, SHol, SMin, SPls, SAttends,
    SFood1, SFood2, SFood3, SLateDays, SumCount
};
using Sums = std::array<SqlSum, SumCount>;

void addDay(Sums &s, const std::array<SqlValue, ColumnCount> &d)
{
    const SqlValue zero = integerValue(0);
    const bool regular = isZero(d[Spa]);
    const bool special = aboveZero(d[Spa]);
    s[SAlp].add(regular ? d[Alp] : zero);
    s[SJob].add(plus(regular ? minus(d[Job], d[Gos]) : zero, d[All]));
    s[SOve].add(regular ? d[Ove] : zero);
    s[SEtc].add(regular ? d[Etc] : zero);
    s[SSpt].add(special ? minus(d[Spa], d[Gos]) : zero);
    s[SSpo].add(special ? plus(d[Alp], d[Ove]) : zero);
    s[SSpa].add(special ? d[Etc] : zero);
    s[SLat].add(d[Lat]);
    s[SEar].add(d[Ear]);
    s[SHol].add(d[Hol]);
    s[SMin].add(d[Min]);
    s[SPls].add(aboveZero(d[Pls]));
    s[SAttends].add(isZero(plus(d[Hol], d[Min])));
    s[SFood1].add(aboveZero(d[Job]) && isZero(plus(d[Lat], d[Ear])));
    s[SFood2].add(aboveZero(d[Ove]));
    s[SFood3].add(aboveZero(d[Etc]));
    s[SLateDays].add(aboveZero(d[Lat]));
}

// addDay() for a day of whole numbers only, without making values of them: false, adding
// nothing, when a sum of two columns leaves 64 bits (addDay() then takes it as a real).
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
    const qint64 day[SumCount] = {regular ? d[Alp] : 0, job, regular ? d[Ove] : 0, regular ? d[Etc] : 0,
                                  spt, spo, special ? d[Etc] : 0, d[Lat], d[Ear], d[Hol], d[Min], d[Pls] > 0,
                                  holMin == 0, d[Job] > 0 && latEar == 0, d[Ove] > 0, d[Etc] > 0, d[Lat] > 0};
    for (int i = 0; i < SumCount; ++i)
        s[std::size_t(i)].addInteger(day[i]);
    return true;
}

AttendanceCounts countsOf(const Sums &s)
{
    AttendanceCounts c;
    AttendSums &a = c.sums;
    qint64 *fields[] = {&a.alptime, &a.jobtime, &a.ovetime, &a.etctime, &a.spttime, &a.spotime,
                        &a.spatime, &a.lattime, &a.eartime, &a.holdate, &a.mindate, &a.plsdate,
                        &a.attends, &c.foodDays[0], &c.foodDays[1], &c.foodDays[2], &c.lateDays};
    for (int i = 0; i < SumCount; ++i)
        *fields[i] = s[std::size_t(i)].result();
    return c;
}

// A column that does not hold a whole number.
SqlValue readValue(const platform::db::Statement &st, int column)
{
    const QVariant v = st.value(column);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return realValue(v.toDouble());
    SqlValue text;
    text.kind = SqlValue::Text;
    text.text = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    return text;
}

} // namespace

QHash<QString, AttendanceCounts> readAttendanceCounts(const modCdLt::Period &period)
{
    // Led by the register, each employee's days come by the (attid, attdate) key already
    // together and in date order (the register holds each number once), and the register's row
    // number tells when the next employee's begin: one employee's sums are kept at a time.
    // Attendance of a number not in the register is nobody's.
    auto st = modMain::DbConn().prepare(
        QStringLiteral("select e.num,a.alptime,a.jobtime,a.gostime,a.alltime,a.ovetime,a.etctime,a.spatime,"
                       "a.lattime,a.eartime,a.holdate,a.mindate,a.plstime,e.empid from Temp e cross join TEAttend a "
                       "on a.attid=e.empid where a.attdate>=? and a.attdate<=?"));
    st.bindAll({period.start, period.end});
    constexpr int kEmpId = ColumnCount + 1;
    QHash<QString, AttendanceCounts> out;
    QString empId;
    Sums sums;
    std::optional<qint64> currentNum;
    bool counting = false;   // the current employee has a number
    const auto close = [&] {
        if (counting)
            out.insert(empId, countsOf(sums));
    };
    qint64 row[ColumnCount + 1];   // the register's row number, then the day's columns
    const qint64 *whole = row + 1;
    std::array<SqlValue, ColumnCount> day;
    while (st.next()) {
        const quint64 rowOthers = st.integers(0, ColumnCount + 1, row);
        if (!currentNum || (rowOthers & 1) || row[0] != *currentNum) {
            close();
            currentNum = row[0];
            counting = !st.isNull(kEmpId);
            empId = st.text(kEmpId);
            sums = Sums{};
        }
        if (!counting)
            continue;
        const quint64 others = rowOthers >> 1;
        if (others == 0 && addWholeDay(sums, whole))
            continue;
        for (int c = 0; c < ColumnCount; ++c)
            day[std::size_t(c)] = (others >> c) & 1 ? readValue(st, c + 1) : integerValue(whole[c]);
        addDay(sums, day);
    }
    close();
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
