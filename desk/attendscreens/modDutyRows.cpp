/*
 * Reads attendance day rows into DayRecord and derives the display values from them. A caller puts
 * RecordColumns() into its select, finds the start once with RecordColumnsAt() and passes that
 * index to ReadRecord() for each row; the other functions then work on the record alone, except
 * ColumnSwitches(), which queries the options.
 */
#include "desk/attendscreens/modDutyRows.h"

#include "core/modError.h"
#include "platform/input/date.h"

namespace modDutyRows {

QString RecordColumns()
{
    // ReadRecord() reads by offset from num, so the order here must match it exactly: num is 0,
    // lattime 10, plstime 19 and defset 20.
    return QStringLiteral("a.num, a.attid, a.attdate, a.atttime, a.enddate, a.endtime, a.timekey, a.attetc, a.holdate, "
                          "a.mindate, a.lattime, a.eartime, a.gostime, a.alptime, a.jobtime, a.ovetime, a.etctime, "
                          "a.spatime, a.alltime, a.plstime, a.defset");
}

int RecordColumnsAt(const platform::db::Statement &st) { return st.columnIndex(QStringLiteral("num")); }

DayRecord ReadRecord(const platform::db::Statement &st, int base)
{
    DayRecord r;
    r.num = st.integer(base);
    r.attid = st.text(base + 1);
    r.attdate = st.text(base + 2);
    r.atttime = st.text(base + 3);
    r.enddate = st.text(base + 4);
    r.endtime = st.text(base + 5);
    r.timekey = st.text(base + 6);
    r.attetc = st.text(base + 7);
    r.holdate = int(st.integer(base + 8));
    r.mindate = int(st.integer(base + 9));
    qint64 *minutes[] = {&r.lattime, &r.eartime, &r.gostime, &r.alptime, &r.jobtime,
                         &r.ovetime, &r.etctime, &r.spatime, &r.alltime, &r.plstime};
    for (int i = 0; i < 10; ++i)
        *minutes[i] = st.integer(base + 10 + i);
    r.defset = int(st.integer(base + 20));
    return r;
}

bool IsSpecialDay(const DayRecord &r) { return r.spatime > 0; }

bool IsDayOff(const DayRecord &r) { return r.holdate + r.mindate != 0; }

Minutes MinuteValues(const DayRecord &r)
{
    const bool special = IsSpecialDay(r);
    // With alptime 30, ovetime 60 and spatime 480, early arrival and overtime show 0, special work
    // 480 and special overtime 90. With spatime 0 they stay 30 and 60 and special overtime is 0.
    return {r.lattime,
            r.eartime,
            r.gostime,
            special ? 0 : r.alptime,
            r.jobtime + r.plstime + r.alltime,
            special ? 0 : r.ovetime,
            r.etctime,
            r.spatime,
            special ? r.ovetime + r.alptime : 0};
}

QString DutyCode(const DayRecord &r) { return IsSpecialDay(r) ? QStringLiteral("30") : r.timekey; }

QString ArrivalText(const DayRecord &r)
{
    if (IsDayOff(r) || r.atttime == QLatin1String("00:00:00"))
        return {};
    return r.atttime;
}

QString ShortDateText(const QString &date)
{
    const QDate d = modError::ParseDate(date);
    return d.isValid() ? platform::input::shortDateText(d.toJulianDay()) : QString();
}

QString EndDateText(const DayRecord &r)
{
    return ShortDateText(r.enddate);
}

bool EndsOnOtherDay(const DayRecord &r)
{
    return !r.endtime.isEmpty() && !r.enddate.isEmpty() && r.enddate != r.attdate;
}

std::array<int, 9> ColumnSwitches(platform::db::Connection &conn)
{
    // These defaults apply only when the query finds no row. With a row, a value other than 1
    // hides its column.
    std::array<int, 9> shown{1, 1, 1, 0, 1, 1, 1, 1, 1};
    const auto rows = conn.rows(
        QStringLiteral("select A1, A2, A3, A4, A5, A6, A7, A8, A9 from TLOption where code = 'D' order by num limit 1"));
    if (!rows.empty())
        for (int i = 0; i < 9; ++i)
            shown[size_t(i)] = rows.front().value(i).toInt() == 1 ? 1 : 0;
    return shown;
}

} // namespace modDutyRows
