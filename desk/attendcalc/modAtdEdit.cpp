#include "desk/attendcalc/modAtdEdit.h"

#include "desk/attendcalc/daytime.h"
#include "desk/core/modMain.h"

namespace modAtdEdit {

namespace {

auto &db() { return modMain::DbConn(); }

// "hh:mm" as minutes; CalcError when the halves are no numbers.
int minutesOf(const QString &text)
{
    if (text.isEmpty())
        return 0;
    bool okH = false, okM = false;
    const int h = text.left(2).toInt(&okH);
    const int m = text.right(2).toInt(&okM);
    if (!okH || !okM)
        throw attendcalc::CalcError("not a duration: " + text.toStdString());
    return h * 60 + m;
}

} // namespace

std::variant<Refusal, DayRow> CheckDay(const QString &empid, const QString &timeKey, const QString &workDate,
                                       int addKind, const DayEntry &e)
{
    if (e.arrTime.isEmpty())
        return Refusal{QStringLiteral("출근시간을 입력하지 않았습니다. 다시 확인 하십시오. "), false, Field::AttTime};
    const attendcalc::Moment arrival = attendcalc::momentOf(e.arrDate, e.arrTime);
    if (arrival.day != attendcalc::requireDay(workDate))
        return Refusal{QStringLiteral("출근기록의 일자를 변경 할 수 없습니다. 다시 확인 하십시오."), false, Field::AttTime};
    if (!e.endTime.isEmpty() &&
        attendcalc::minutesBetween(attendcalc::momentOf(e.endDate, e.endTime), arrival) > 0)
        return Refusal{QStringLiteral("출근기록이 퇴근기록 보다 클 수 없습니다. 다시 확인 하십시오."), false, Field::EndTime};

    DayRow row;
    const int weekday = attendcalc::weekdayOf(arrival.day);
    bool offDay = false;
    if (e.state < 2) {
        for (const QString &m : e.minutes) {
            if (!m.isEmpty() && m.size() != 5)
                return Refusal{QStringLiteral("작업시간을 잘못 입력 하였습니다. 다시 확인 하십시오. "), false,
                               Field::Minutes};
        }
        // Row 1 holds the regular minutes of a regular day and the holiday work of a holiday-work day.
        (e.state == 1 ? row.spatime : row.jobtime) = minutesOf(e.minutes[0]);
        row.gostime = minutesOf(e.minutes[1]);
        row.lattime = minutesOf(e.minutes[2]);
        row.eartime = minutesOf(e.minutes[3]);
        row.alptime = minutesOf(e.minutes[4]);
        row.ovetime = minutesOf(e.minutes[5]);
        row.etctime = minutesOf(e.minutes[6]);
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
            offDay = !holiday.isEmpty() && holiday.front() == QChar(u'0' + weekday);
            int base = 480;
            if (offDay) {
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
            if (weeklyOn && addKind == 2 && e.state == 1 && !offDay)
                row.alltime = base;
        }
    }

    row.defset = e.entryKind;
    QString prefix;
    if (addKind == 1) {
        if (row.plstime <= 0)
            return Refusal{QStringLiteral("주차적용으로 지정되지 않았거나, 공휴일이 아니므로 \r\n"
                                          "주차시간이 추가 적용되지 않습니다. 다시 확인 하십시오. "),
                           true, Field::State};
        prefix = QStringLiteral("주차시간 ") + QString::number(row.plstime / 60.0) +
                 QStringLiteral("시간이 추가 적용됩니다.\r\n");
        row.defset = 1;
    }
    if (addKind == 2 && (offDay || e.state != 1))
        return Refusal{QStringLiteral("기본시간 추가는 일요일 아닌 ") + modMain::AliasHoliday +
                           QStringLiteral(" 경우 가능합니다. 다시 확인 하십시오. "),
                       true, Field::State};

    row.attdate = attendcalc::dateText(arrival.day);
    row.atttime = e.arrTime;
    if (!e.endTime.isEmpty()) {
        row.enddate = e.endDate;
        row.endtime = e.endTime;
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
    platform::db::Transaction tx(db());
    const QVariant num = db().scalar(QStringLiteral("select num from TEAttend where attid=?1 and attdate=?2 "
                                                    "order by num limit 1"),
                                     {empid, row.attdate});
    if (num.isNull()) {
        db().exec(QStringLiteral("insert into TEAttend (attid, attdate) values (?1, ?2)"), {empid, row.attdate});
    } else if (row.timekey.isEmpty() && (row.holdate || row.mindate)) {
        row.timekey = row.holdate ? QStringLiteral("10") : QStringLiteral("20");
    }
    const qint64 key = num.isNull() ? db().lastInsertId() : num.toLongLong();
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
