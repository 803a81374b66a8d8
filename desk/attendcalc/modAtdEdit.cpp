/*
 * Checks one typed attendance day, builds its table row and stores or removes it. CheckDay works
 * through the entry in a fixed order, stops at the first refusal, and otherwise returns a filled
 * DayRow that carries its own confirmation question; it only reads the database, and only for an
 * added time. SaveDay writes such a row as it stands, without checking it again, so CheckDay has
 * to come first. The functions share nothing but the connection of modMain.
 */
#include "desk/attendcalc/modAtdEdit.h"

#include "desk/attendcalc/daytime.h"
#include "core/modMain.h"
#include "platform/input/clocktime.h"

#include <QStringList>

#include <optional>

namespace modAtdEdit {

namespace {

auto &db() { return modMain::DbConn(); }

// The rows of the pane's minute grid as its labels name them.
QStringList minuteLabels()
{
    // The order has to match DayEntry::minutes, because CheckDay pairs label i with duration i
    // when it names a refused text.
    return {QStringLiteral("정근시간"), QStringLiteral("외근시간"), QStringLiteral("지각시간"), QStringLiteral("조퇴시간"),
            QStringLiteral("조출시간"), modMain::AliasOvertime + QStringLiteral("시간"),
            modMain::AliasNight + QStringLiteral("시간")};
}

// A typed arrival or departure time as the table stores it, "hh:mm:ss"; empty when nothing is
// typed, nullopt with the refusal in message when it is no time of day.
std::optional<QString> typedClock(const QString &typed, const QString &field, QString &message)
{
    // A blank text counts as success here, and CheckDay decides what it means: refused for the
    // arrival, accepted for the departure as a day without one.
    if (platform::input::isBlankTime(typed))
        return QString();
    const platform::input::ClockKind kind{23, true};
    const auto r = platform::input::readClockTime(typed, field, kind);
    if (!r.ok) {
        message = r.message;
        return std::nullopt;
    }
    return platform::input::clockTimeText(r.value, kind);
}

} // namespace

std::variant<Refusal, DayRow> CheckDay(const QString &empid, const QString &timeKey, const QString &workDate,
                                       int addKind, const DayEntry &e)
{
    QString message;
    const auto arrTime = typedClock(e.arrTime, QStringLiteral("출근시간"), message);
    if (!arrTime)
        return Refusal{message, false, Field::AttTime};
    if (arrTime->isEmpty())
        return Refusal{QStringLiteral("출근시간을 입력하지 않았습니다. 다시 확인 하십시오. "), false, Field::AttTime};
    const auto endTime = typedClock(e.endTime, QStringLiteral("퇴근시간"), message);
    if (!endTime)
        return Refusal{message, false, Field::EndTime};
    const attendcalc::Moment arrival = attendcalc::momentOf(e.arrDate, *arrTime);
    // The arrival date is half of the key by which SaveDay finds the row, so a changed date would
    // write to another day.
    if (arrival.day != attendcalc::requireDay(workDate))
        return Refusal{QStringLiteral("출근기록의 일자를 변경 할 수 없습니다. 다시 확인 하십시오."), false, Field::AttTime};
    // The minutes run from departure to arrival, so a positive result means the departure comes
    // first: 08:30 against an arrival at 09:00 gives 30 and is refused, while 08:30 on the next
    // day is negative and passes. Equal times pass too.
    if (!endTime->isEmpty() && attendcalc::minutesBetween(attendcalc::momentOf(e.endDate, *endTime), arrival) > 0)
        return Refusal{QStringLiteral("출근기록이 퇴근기록 보다 클 수 없습니다. 다시 확인 하십시오."), false, Field::EndTime};

    DayRow row;
    const int weekday = attendcalc::weekdayOf(arrival.day);
    bool offDay = false;
    // On a day off or an absence the typed minutes are not even read: all minute fields stay 0,
    // offDay stays false, and any added time is refused further down.
    if (e.state < 2) {
        // The minute columns are 16-bit.
        const platform::input::DurationKind kind{3, false, true, 32767};
        const QStringList labels = minuteLabels();
        std::array<int, 7> typed{};
        for (int i = 0; i < 7; ++i) {
            const auto r = platform::input::readDuration(e.minutes[std::size_t(i)], labels.at(i), kind);
            // Grid rows count from 1, so a bad lateness text at index 2 sends the focus to row 3.
            if (!r.ok)
                return Refusal{r.message, false, Field::Minutes, i + 1};
            typed[std::size_t(i)] = int(r.value);
        }
        // Row 1 holds the regular minutes of a regular day and the holiday work of a holiday-work day.
        (e.state == 1 ? row.spatime : row.jobtime) = typed[0];
        row.gostime = typed[1];
        row.lattime = typed[2];
        row.eartime = typed[3];
        row.alptime = typed[4];
        row.ovetime = typed[5];
        row.etctime = typed[6];
        if (addKind > 0) {
            const auto setting = db().rows(QStringLiteral("select code, times, holiday, dummy1 from TEmpSet "
                                                          "where empid=?1 order by num limit 1"),
                                           {empid});
            QString code, times, holiday, dummy1;
            if (!setting.empty()) {
                code = setting.front().text(QStringLiteral("code"));
                times = setting.front().text(QStringLiteral("times"));
                holiday = setting.front().text(QStringLiteral("holiday"));
                dummy1 = setting.front().text(QStringLiteral("dummy1"));
            }
            // Only the first character of holiday is compared with the weekday digit; an empty
            // holiday gives no off day.
            offDay = !holiday.isEmpty() && holiday.front() == QChar(u'0' + weekday);
            // Eight hours, kept when the off day has no shift row to compute from.
            int base = 480;
            if (offDay) {
                // Net shift length in minutes: from 540 to 1020 with lunch from 720 to 780 gives
                // 480 - 60 = 420.
                const QVariant net = db().scalar(
                    QStringLiteral("select (outtime-instime)-(lunetime-lunstime) from TETimeSet where code=?1 "
                                   "and timecode=?2 and datetype=?3 order by num limit 1"),
                    {code, times, holiday.left(1)});
                if (!net.isNull())
                    base = attendcalc::fit16(net.toLongLong());
            }
            const bool weeklyOn = dummy1 == QStringLiteral("10000");
            if (weeklyOn && addKind == 1 && offDay)
                row.plstime = base;
            // base is still 480 here, because only an off day replaces it.
            if (weeklyOn && addKind == 2 && e.state == 1 && !offDay)
                row.alltime = base;
        }
    }

    row.defset = e.entryKind;
    QString prefix;
    // plstime doubles as the test for the weekly time: it is still 0 without a work setting, with
    // another dummy1, on a day that is not the off day, and for states 2 and 3.
    if (addKind == 1) {
        if (row.plstime <= 0)
            return Refusal{QStringLiteral("주차적용으로 지정되지 않았거나, 공휴일이 아니므로 \r\n"
                                          "주차시간이 추가 적용되지 않습니다. 다시 확인 하십시오. "),
                           true, Field::State};
        // Dividing by 60.0 keeps half hours, so 450 minutes are shown as 7.5.
        prefix = QStringLiteral("주차시간 ") + QString::number(row.plstime / 60.0) +
                 QStringLiteral("시간이 추가 적용됩니다.\r\n");
        // Overrides the chosen entry kind: a day with added weekly time is stored as a manual one.
        row.defset = 1;
    }
    if (addKind == 2 && (offDay || e.state != 1))
        return Refusal{QStringLiteral("기본시간 추가는 일요일 아닌 ") + modMain::AliasHoliday +
                           QStringLiteral(" 경우 가능합니다. 다시 확인 하십시오. "),
                       true, Field::State};

    row.attdate = attendcalc::dateText(arrival.day);
    row.atttime = *arrTime;
    // Without a departure all three end fields stay empty, and SaveDay then clears whatever
    // departure the row held.
    if (!endTime->isEmpty()) {
        row.enddate = e.endDate;
        row.endtime = *endTime;
        row.endpart = QStringLiteral("21");
    }
    row.holdate = e.state == 2 ? 1 : 0;
    row.mindate = e.state == 3 ? 1 : 0;
    row.timekey = timeKey;
    row.attetc = e.reason;
    row.question = prefix + row.attdate + QStringLiteral("일자 근무기록 및 시간을 수정 하시겠습니까? ");
    return row;
}

void SaveDay(const QString &empid, DayRow row)
{
    // The lookup, the insert and the update belong together; otherwise a failed update could leave
    // a row with nothing but its key.
    platform::db::Transaction tx(db());
    // If the date has several rows, the one with the lowest num is updated and the others stay as
    // they are.
    const QVariant num = db().scalar(QStringLiteral("select num from TEAttend where attid=?1 and attdate=?2 "
                                                    "order by num limit 1"),
                                     {empid, row.attdate});
    // A new row gets only its key here and its values from the update below, so both cases share
    // one column list.
    if (num.isNull()) {
        db().exec(QStringLiteral("insert into TEAttend (attid, attdate) values (?1, ?2)"), {empid, row.attdate});
    } else if (row.timekey.isEmpty() && (row.holdate || row.mindate)) {
        // Applies to existing rows only; a newly added day off or absence keeps its empty shift
        // code.
        row.timekey = row.holdate ? QStringLiteral("10") : QStringLiteral("20");
    }
    const qint64 key = num.isNull() ? db().lastInsertId() : num.toLongLong();
    // Every listed column is overwritten, zeros and empty texts included, so the row must be
    // complete. moddate receives the arrival's date and time, not the time of the edit.
    db().exec(QStringLiteral("update TEAttend set atttime=?2, attpart='11', enddate=?3, endtime=?4, endpart=?5, "
                             "jobtime=?6, gostime=?7, lattime=?8, eartime=?9, alptime=?10, ovetime=?11, etctime=?12, "
                             "spatime=?13, alltime=?14, holdate=?15, mindate=?16, plstime=?17, timekey=?18, "
                             "defset=?19, attetc=?20, moddate=?21 where num=?1"),
              {key, row.atttime, row.enddate, row.endtime, row.endpart, row.jobtime, row.gostime, row.lattime,
               row.eartime, row.alptime, row.ovetime, row.etctime, row.spatime, row.alltime, row.holdate, row.mindate,
               row.plstime, row.timekey, row.defset, row.attetc, row.attdate + QLatin1Char(' ') + row.atttime});
    tx.commit();
}

void DeleteDay(const QString &empid, const QString &date)
{
    db().exec(QStringLiteral("delete from TEAttend where attid=?1 and attdate=?2"), {empid, date});
}

} // namespace modAtdEdit
