// Another file put in a long run's place after the run read what it starts from and before its
// first batch: each run either stops with the restore's message, leaving the file as it was put
// there, or leaves every row as a clean run on that file does.
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyCell.h"
#include "desk/core/processors.h"
#include "desk/core/tests/desk_fixture.h"
#include "desk/meals/modFodData.h"
#include "terminals/modTransper_Ext.h"
#include "terminals/peopleImport.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::db::Connection;

struct QuietSink : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

using desktest::rowsOf;

std::string text(const QStringList &rows) { return rows.join(u'\n').toStdString(); }

QStringList historyMarks(Connection &conn)
{
    return rowsOf(conn, {"select num, attoption, etc, isview from TEHistory order by num"});
}

void punch(Connection &conn, const QString &empid, const QString &date, const char *time, int key, int btype)
{
    conn.exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) values (?1, ?2, ?3, ?4, ?5)"),
              {empid, date, QLatin1String(time), key, btype});
}

// A working day of employee empid from 08:50 to 17:47, not yet calculated.
void dayRow(Connection &conn, const QString &empid, const QString &date)
{
    conn.exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, endpart, moddate) "
                             "values (?1, ?2, '08:50:00', '11', ?2, '17:47:00', '21', ?2 || ' 08:50:00')"),
              {empid, date});
}

std::optional<QString> stopOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const platform::db::RunStopped &e) {
        return e.message();
    }
    return std::nullopt;
}

// One long run: seed fills the file it starts on (restored false) or the one put in its place
// (restored true), so that the two differ where the run reads; run runs it over the program's
// connection and gives the stop's message when it stopped; written is what it writes.
struct LongRun {
    const char *name;
    std::function<void(Connection &, bool restored)> seed;
    std::function<std::optional<QString>()> run;
    std::function<QStringList(Connection &)> written;
};

void PrintTo(const LongRun &run, std::ostream *os) { *os << run.name; }

const std::vector<LongRun> &longRuns()
{
    static const std::vector<LongRun> runs = {
        {"history processing",
         [](Connection &conn, bool restored) {
             // The same punch numbers, of other employees and days.
             const QStringList people = restored ? QStringList{QStringLiteral("4"), QStringLiteral("5")}
                                                 : QStringList{QStringLiteral("1"), QStringLiteral("2")};
             const int firstDay = restored ? 9 : 2;
             for (const QString &empid : people) {
                 for (int d = firstDay; d < firstDay + 3; ++d) {
                     const QString date = QStringLiteral("2026-03-%1").arg(d, 2, 10, QLatin1Char('0'));
                     punch(conn, empid, date, "08:50:00", 16, 0);
                     punch(conn, empid, date, "12:05:00", 18, 0);
                     punch(conn, empid, date, "12:55:00", 19, 0);
                     punch(conn, empid, date, "18:05:00", 17, 0);
                 }
             }
         },
         [] {
             QuietSink sink;
             return stopOf([&] { modAtdCals::ApplyHistory(modMain::DbConn(), sink, 0); });
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, atttime, attpart, enddate, endtime, endpart from TEAttend "
                                  "order by attid, attdate",
                                  "select attid, outdate, outtime, insdate, instime, outpart, inspart from TESalDuty "
                                  "order by attid, outdate, outtime"}) +
                    historyMarks(conn);
         }},
        {"meal run",
         [](Connection &conn, bool restored) {
             const QString date = restored ? QStringLiteral("2026-03-09") : QStringLiteral("2026-03-02");
             for (const char *empid : {"1001", "1002", "1003"}) {
                 punch(conn, QLatin1String(empid), date, restored ? "07:10:00" : "08:20:00", 10, 1);
                 punch(conn, QLatin1String(empid), date, restored ? "12:10:00" : "07:40:00", 10, 1);
             }
         },
         [] {
             QuietSink sink;
             return stopOf([&] { modFodData::ApplyMealHistory(modMain::DbConn(), sink); });
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, atttime, foodcd, menucd, iscount, sales1, sales2 from TFAttend "
                                  "order by num"}) +
                    historyMarks(conn);
         }},
        {"work-time calculation",
         [](Connection &conn, bool restored) {
             // The same days; the file the run starts on rounds regular work down to half hours.
             if (!restored)
                 conn.exec(QStringLiteral("insert into TLOption (code, A1, A2, A3, A4, B1, B2, B3, B4, isview) "
                                          "values ('T', 30, 1, 1, 1, 1, 1, 1, 1, 1)"));
         },
         [] {
             const QString start = QStringLiteral("2026-03-01"), end = QStringLiteral("2026-03-10");
             modDutyCell::DutyCalc run(modMain::DbConn(), start, end, 0);
             for (const char *empid : {"1", "2"}) {
                 const modDutyCell::Outcome outcome = run.GetCal(QLatin1String(empid));
                 if (outcome.stopped)
                     return outcome.stopped;
             }
             run.end();
             return std::optional<QString>();
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, timekey, jobtime, lattime, eartime, ovetime, alltime from "
                                  "TEAttend order by attid, attdate"});
         }},
        {"user import",
         [](Connection &conn, bool restored) {
             conn.exec(QStringLiteral("insert into Temp (compcode, empid, name, insdate, isview, regid) "
                                      "values ('00001', ?1, '이전사원', '2000-01-01', 1, 'admin')"),
                       {restored ? QStringLiteral("502") : QStringLiteral("501")});
         },
         [] {
             std::vector<modTransper_Att::ImportedPerson> people(3);
             for (int i = 0; i < 3; ++i) {
                 people[std::size_t(i)].empid = QString::number(501 + i);
                 people[std::size_t(i)].name = QStringLiteral("가져온사원%1").arg(i);
                 people[std::size_t(i)].date = QStringLiteral("2026-03-02");
             }
             return stopOf([&] {
                 modTransper_Att::PeopleImport import;
                 import.run([&] {
                     for (const auto &p : people)
                         import.save([&] {
                             modTransper_Att::SaveImportedEmployee(p);   // true only for an administrator added
                             return true;
                         });
                 });
             });
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select empid, name, insdate, isview from Temp order by empid"});
         }},
    };
    return runs;
}

class RestoreInRun : public desktest::DeskFixture<>, public ::testing::WithParamInterface<LongRun> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::CompCode = QStringLiteral("00001");
        modMain::Today = QStringLiteral("2026-03-10");
        commonRows();
    }
    // What both files hold: a day shift, the work settings of employees 1 to 5 and their days of
    // the first week, and breakfast and lunch for three meal members.
    void commonRows()
    {
        platform::db::Transaction tx(db());
        db().exec(QStringLiteral(
            "insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, lunetime, outtime, ovetime, "
            "alltime, etctime, endtime, maxove, maxall, part, intergab, sgab, egab, time1, time2, time3) values "
            "('E07001', 'E07001', '1234567', '2026-01-01', 540, 720, 780, 1080, 1080, 1320, 1320, 1800, 240, 480, "
            "'Y', '', 0, 0, 0, 0, 0)"));
        for (int e = 1; e <= 5; ++e)
            db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                                     "values (?1, '2026-01-01', 'E07001', 'E07001', 0, '10', '0')"),
                      {QString::number(e)});
        for (const char *empid : {"1", "2"})
            for (const char *date : {"2026-03-02", "2026-03-03"})
                dayRow(db(), QLatin1String(empid), QLatin1String(date));
        db().exec(QStringLiteral("insert into TFoodSet (compcode, code, name, instime, endtime, insdate, modid, isview) "
                                 "values ('10001', '10001', '조식', 360, 540, '2026-01-01', 'admin', 1), "
                                 "('10001', '10002', '중식', 660, 840, '2026-01-01', 'admin', 1)"));
        db().exec(QStringLiteral("insert into TFoodMenu (foodcd, menucd, name, sales1, sales2, funckey, isview) "
                                 "values ('10001', '10001', '기본식사', 2000, 1000, 10, 1), "
                                 "('10002', '10001', '기본식사', 3000, 1500, 10, 1)"));
        for (const char *empid : {"1001", "1002", "1003"})
            db().exec(QStringLiteral("insert into TFoodMan (empid, code, iscount, isview) values (?1, '10001', 1, 1)"),
                      {QLatin1String(empid)});
        tx.commit();
    }

    QString copyAs(const QString &suffix)
    {
        const QString copy = dbPath() + suffix;
        EXPECT_TRUE(QFile::copy(dbPath(), copy));
        return copy;
    }

    // The rows the run writes when it runs alone on the file copy.
    QStringList cleanRun(const LongRun &run, const QString &copy)
    {
        desktest::replacePages(dbPath(), copy);
        EXPECT_FALSE(run.run()) << "a run alone was stopped";
        return run.written(db());
    }
};

TEST_P(RestoreInRun, StopsOrEndsAsACleanRunOnTheFilePutInItsPlace)
{
    const LongRun &run = GetParam();
    const QString common = copyAs(QStringLiteral(".common"));
    {
        platform::db::Transaction tx(db());
        run.seed(db(), true);
        tx.commit();
    }
    const QString restored = copyAs(QStringLiteral(".restored"));
    const QStringList asRestored = run.written(db());
    const QStringList cleanOnRestored = cleanRun(run, restored);
    ASSERT_NE(text(cleanOnRestored), text(asRestored)) << "the run has nothing to do on the file put in its place";

    desktest::replacePages(dbPath(), common);
    {
        platform::db::Transaction tx(db());
        run.seed(db(), false);
        tx.commit();
    }
    int replaced = 0;
    std::optional<QString> stopped;
    {
        const desktest::AtFirstBatch putInPlace([&] {
            if (replaced++ == 0)
                desktest::replacePages(dbPath(), restored);
        });
        stopped = run.run();
    }
    ASSERT_EQ(replaced, 1) << "the run began no batch";

    if (stopped) {
        EXPECT_TRUE(stopped->startsWith(QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다.")))
            << stopped->toStdString();
        EXPECT_EQ(text(run.written(db())), text(asRestored)) << "the stopped run wrote into the file put in its place";
    } else {
        EXPECT_EQ(text(run.written(db())), text(cleanOnRestored));
    }
}

INSTANTIATE_TEST_SUITE_P(EachLongRun, RestoreInRun, ::testing::ValuesIn(longRuns()),
                         [](const ::testing::TestParamInfo<LongRun> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QString()).replace(QLatin1Char('-'), QString());
                             return name.toStdString();
                         });

} // namespace
