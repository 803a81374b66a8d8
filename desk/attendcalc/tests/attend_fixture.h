// The attendance tests' fixture: the program's connection on a new database, a logged-in
// administrator, and short ways to put shifts, work settings, punches and day rows into it.
#pragma once

#include "desk/attendcalc/modAtdCals.h"
#include "desk/queue/processors.h"
#include "core/tests/desk_fixture.h"

#include <QTime>

namespace attendtest {

// A shift row: times in minutes from 00:00 of the work day.
struct Shift {
    QString timecode = QStringLiteral("E07001");
    // Weekday digits, 1 for Sunday to 7 for Saturday; a day whose digit is missing finds no shift.
    QString datetype = QStringLiteral("1234567");
    int instime = 540, lunstime = 720, lunetime = 780, outtime = 1080;
    // Minutes run on past 1440 into the next day, so 1800 is 06:00. The caps of 240 and 480 below
    // are the full lengths of the two windows.
    int ovetime = 1080, alltime = 1320, etctime = 1320, endtime = 1800;
    int maxove = 240, maxall = 480;
    QString insdate = QStringLiteral("2026-01-01");
    QString part = QStringLiteral("Y");
    QString intergab;
    int sgab = 0, egab = 0, time1 = 0, time2 = 0, time3 = 0;
    // Matched with the work code of the employee's setting, while timecode is matched with the
    // day's time key. They share a default here but are separate parts of the lookup.
    QString code = QStringLiteral("E07001");

    // 22:00 to 06:00 with a break from 02:00 to 03:00.
    static Shift night()
    {
        // Only the working hours change; windows, caps and codes keep their defaults. The net
        // length is 480 less 60, so 420 minutes.
        Shift s;
        s.instime = 1320;
        s.lunstime = 1560;
        s.lunetime = 1620;
        s.outtime = 1800;
        return s;
    }
};

// A sink that only remembers what it was told.
struct RecordingSink : desk::ProgressSink {
    // -1 tells a number that was never reported from a reported 0.
    int total = -1;
    int done = -1;
    int calls = 0;
    int unreadable = 0;
    int waiting = 0;
    desk::RunTally tally;
    void setTotal(int rows) override { total = rows; }
    void setTally(const desk::RunTally &t) override
    {
        tally = t;
        unreadable = t.unreadable;
        waiting = t.waiting();
    }
    void setDone(int rows) override
    {
        done = rows;
        ++calls;
    }
};

// The helpers write the tables directly by SQL; columns they leave out take the table's defaults.
class AttendFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // Set after the base fixture's setup, so these are the values in force. The fixed date
        // keeps results independent of the day the tests run.
        modMain::UserId = QStringLiteral("admin");
        modMain::Today = QStringLiteral("2026-03-10");
        modMain::AliasHoliday = QStringLiteral("특근");
    }

    void addShift(const Shift &s)
    {
        // Values are matched to columns by position, so a new column needs its mark and its value
        // in the same place. evtime1 and evtime2 are left to their defaults.
        db().exec(QStringLiteral(
                      "insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, lunetime, outtime, "
                      "ovetime, alltime, etctime, endtime, maxove, maxall, part, intergab, sgab, egab, time1, time2, "
                      "time3) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
                      "?19, ?20, ?21)"),
                  {s.code, s.timecode, s.datetype, s.insdate, s.instime, s.lunstime, s.lunetime, s.outtime, s.ovetime,
                   s.alltime, s.etctime, s.endtime, s.maxove, s.maxall, s.part, s.intergab, s.sgab, s.egab, s.time1,
                   s.time2, s.time3});
    }

    // A work setting: work type E07001, own team, rotation kind, days off and the allowance.
    void setEmp(const QString &empid, const QString &times = QStringLiteral("E07001"), int empgroup = 0,
                 const QString &holiday = QStringLiteral("10"), const QString &dummy1 = QStringLiteral("0"),
                 const QString &insdate = QStringLiteral("2026-01-01"))
    {
        // DutyCalc takes the first character of holiday as the day off, so "10" means Sunday, and
        // grants the weekly credit only when dummy1 is exactly "10000". The defaults therefore
        // give a Sunday off without credit.
        db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                                 "values (?1, ?2, 'E07001', ?3, ?4, ?5, ?6)"),
                  {empid, insdate, times, empgroup, holiday, dummy1});
    }

    void addEmployee(const QString &empid, const QString &name, int isview = 1,
                     const QString &insdate = QStringLiteral("2025-01-02"))
    {
        db().exec(QStringLiteral("insert into Temp (compcode, empid, name, staff, staffname, service, insdate, isview) "
                                 "values ('00001', ?1, ?2, 'E01001', '관리부', 'E06001', ?3, ?4)"),
                  {empid, name, insdate, isview});
    }

    void setOption(const QString &code, std::initializer_list<QVariant> a, std::initializer_list<QVariant> b = {})
    {
        // Columns are named by position from A1 and again from B1, so reaching A6 takes six
        // values. cols and values must grow together, as mark n binds value n: four A and four B
        // values give nine marks, the code being the first.
        QStringList cols{QStringLiteral("code")};
        std::vector<QVariant> values{code};
        int i = 1;
        for (const QVariant &v : a) {
            cols << QStringLiteral("A%1").arg(i++);
            values.push_back(v);
        }
        i = 1;
        for (const QVariant &v : b) {
            cols << QStringLiteral("B%1").arg(i++);
            values.push_back(v);
        }
        QStringList marks;
        for (size_t n = 1; n <= values.size(); ++n)
            marks << QStringLiteral("?%1").arg(n);
        db().exec(QStringLiteral("insert into TLOption (%1) values (%2)").arg(cols.join(u','), marks.join(u',')),
                  values);
    }

    qint64 punch(const QString &empid, const QString &date, const QString &time, int key)
    {
        db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                                 "values (?1, ?2, ?3, ?4, 0)"),
                  {empid, date, time, key});
        // The id is that of the connection's latest insert, so it must be read before any other
        // row is added.
        return db().lastInsertId();
    }

    // n punches of employee 7 on 2026-03-02, secondsApart apart from midnight, all of key 5, which
    // is applied to nothing: each is only marked.
    void markOnlyPunches(int n, int secondsApart)
    {
        // One transaction spares a commit for each of the n rows. QTime wraps at midnight while
        // the date stays fixed, so times repeat once i * secondsApart reaches 86400.
        platform::db::Transaction tx(db());
        for (int i = 0; i < n; ++i)
            punch(QStringLiteral("7"), QStringLiteral("2026-03-02"),
                  QTime(0, 0).addSecs(i * secondsApart).toString(QStringLiteral("hh:mm:ss")), 5);
        tx.commit();
    }

    int process()
    {
        RecordingSink sink;
        return modAtdCals::ApplyHistory(sink, 0);
    }

    // The codes the history rows got, in row order.
    std::vector<int> codes()
    {
        std::vector<int> out;
        for (const auto &r : db().rows(QStringLiteral("select attoption from TEHistory order by num")))
            out.push_back(int(r.integer(QStringLiteral("attoption"))));
        return out;
    }

    platform::db::Row attend(const QString &empid, const QString &date)
    {
        auto rows = db().rows(QStringLiteral("select * from TEAttend where attid=?1 and attdate=?2"), {empid, date});
        // The expectation reports a missing or doubled row but does not end the test, so an empty
        // row is returned instead of reading the front of an empty list.
        EXPECT_EQ(rows.size(), 1u) << date.toStdString();
        return rows.empty() ? platform::db::Row{} : rows.front();
    }
};

} // namespace attendtest
