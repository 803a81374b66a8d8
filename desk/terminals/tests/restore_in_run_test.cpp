// Every kind of long run the program holds (as the runs themselves tell: platform::db::RunKinds)
// holds its file, its mark in it, before its first read; and
// with another file put in its place right after it read what it starts from (before its first
// batch of rows) and, for a run of several batches, between two of them, by each road a file can
// be replaced: this build's restore is refused and the run ends as a clean run on its own file;
// the engine's backup (what `sqlite3 .restore` and builds without the side file use) and a plain
// copy over the file stop the run at that batch with the restore's message, and the file put in
// its place keeps what it holds. A backup copied over the file in place or moved over its name
// while a batch is open, or at the run's last commit, stops the run the same way, its commit
// refused: the backup stays as it was, to the byte. One put there while the last commit itself
// writes the file stops the run the same way, and the file is remembered as suspect, also when that
// commit carries only the removal of the run's mark. Each of these cases runs on the local disk and
// on the share's road (the file judged as on a share).
#include "desk/attendcalc/modAtdCals.h"
#include "desk/attendcalc/modDutyAdd.h"
#include "desk/attendcalc/modDutyCell.h"
#include "desk/attendcalc/ui/frmEDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyCell.h"
#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/modEGoesCalc.h"
#include "desk/attendrecords/ui/frmEAbsCell.h"
#include "desk/attendrecords/ui/frmEGoesCell.h"
#include "core/modTstData.h"
#include "desk/queue/processors.h"
#include "core/tests/desk_fixture.h"
#include "desk/terminals/tests/anotherPc.h"
#include "desk/meals/modFodData.h"
#include "desk/paycalc/modPayCalc.h"
#include "desk/paycalc/ui/frmEPayCell.h"
#include "platform/db/damage.h"
#include "platform/db/sharing.h"
#include "platform/testing/testing.h"
#include "platform/ui/grid.h"
#include "terminals/modTransper_Ext.h"
#include "terminals/peopleImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <cstdio>

namespace {

using platform::db::Connection;
using platform::db::RunOptions;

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

void outing(Connection &conn, const char *empid, const char *day, const char *out, const char *back)
{
    conn.exec(QStringLiteral("insert into TESalDuty (attid, moddate, outdate, outtime, insdate, instime, defset) "
                             "values (?1, ?2, ?2, ?3, ?2, ?4, 0)"),
              {QLatin1String(empid), QLatin1String(day), QLatin1String(out), QLatin1String(back)});
}

// The message of the stop the run met, if any.
std::optional<QString> stopOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const platform::db::RunStopped &e) {
        return e.message();
    }
    return std::nullopt;
}

// The employees the runs over ticked employees take, in the order a window takes them.
const QStringList kEmployees{QStringLiteral("1"), QStringLiteral("2")};

// Runs stopOf(employee) for each employee until one gives the stop of the run.
std::optional<QString> eachEmployee(const std::function<std::optional<QString>(const QString &empid)> &stopOf)
{
    for (const QString &empid : kEmployees)
        if (auto stopped = stopOf(empid))
            return stopped;
    return std::nullopt;
}

// A processing run's look at its queue before it holds the file: it decides only whether the run
// starts (an empty queue costs nothing), and the run reads its queue again once it holds the file.
const char *const kQueueLook = "select 1 from TEHistory where btype=?1 and isview=0 limit 1";

// One long run: seed fills the file it starts on (restored false) or the one put in its place
// (restored true), so that the two differ where the run reads; run runs it over the program's
// connection with options and gives the stop's message when it stopped; written is what it
// writes. A run of several batches opens one per row with options.batchRows 1. look is the one
// read the run makes before it holds its file, if any. kind: the kind of run it is, by the name it
// gives (platform::db::Run).
struct LongRun {
    const char *kind;
    const char *name;
    bool severalBatches;
    const char *look;
    std::function<void(Connection &, bool restored)> seed;
    std::function<std::optional<QString>(const RunOptions &)> run;
    std::function<QStringList(Connection &)> written;
};

const std::vector<LongRun> &longRuns()
{
    static const std::vector<LongRun> runs = {
        {"history queue", "history processing", true, kQueueLook,
         [](Connection &conn, bool restored) {
             // The same punch numbers, of other employees and days.
             const QStringList people = restored ? QStringList{QStringLiteral("4"), QStringLiteral("5")} : kEmployees;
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
         [](const RunOptions &options) {
             QuietSink sink;
             return stopOf([&] { modAtdCals::ApplyHistory(modMain::DbConn(), sink, 0, options); });
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, atttime, attpart, enddate, endtime, endpart from TEAttend "
                                  "order by attid, attdate",
                                  "select attid, outdate, outtime, insdate, instime, outpart, inspart from TESalDuty "
                                  "order by attid, outdate, outtime"}) +
                    historyMarks(conn);
         }},
        {"history queue", "meal run", true, kQueueLook,
         [](Connection &conn, bool restored) {
             const QString date = restored ? QStringLiteral("2026-03-09") : QStringLiteral("2026-03-02");
             for (const char *empid : {"1001", "1002", "1003"}) {
                 punch(conn, QLatin1String(empid), date, restored ? "07:10:00" : "08:20:00", 10, 1);
                 punch(conn, QLatin1String(empid), date, restored ? "12:10:00" : "07:40:00", 10, 1);
             }
         },
         [](const RunOptions &options) {
             QuietSink sink;
             return stopOf([&] { modFodData::ApplyMealHistory(modMain::DbConn(), sink, 1, options); });
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, atttime, foodcd, menucd, iscount, sales1, sales2 from TFAttend "
                                  "order by num"}) +
                    historyMarks(conn);
         }},
        {"work-time calculation", "work-time calculation", true, nullptr,
         [](Connection &conn, bool restored) {
             // The same days; the file the run starts on rounds regular work down to half hours.
             if (!restored)
                 conn.exec(QStringLiteral("insert into TLOption (code, A1, A2, A3, A4, B1, B2, B3, B4, isview) "
                                          "values ('T', 30, 1, 1, 1, 1, 1, 1, 1, 1)"));
         },
         [](const RunOptions &options) {
             modDutyCell::DutyCalc run(modMain::DbConn(), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-10"), 0,
                                       options);
             const auto stopped = eachEmployee([&](const QString &empid) { return run.GetCal(empid).stopped; });
             const auto last = run.end();
             return stopped ? stopped : last.stopped;
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, timekey, jobtime, lattime, eartime, ovetime, alltime from "
                                  "TEAttend order by attid, attdate"});
         }},
        {"batch registration", "batch registration", true, nullptr,
         [](Connection &conn, bool restored) {
             // Days off the fill leaves alone, in the file put in the run's place only.
             if (restored)
                 conn.exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, holdate, timekey, moddate) "
                                          "values ('1', '2026-03-05', '00:00:00', 1, '10', '2026-03-05 00:00:01'), "
                                          "('2', '2026-03-04', '00:00:00', 1, '10', '2026-03-04 00:00:01')"));
         },
         [](const RunOptions &options) {
             modDutyAdd::DutyFill run(modMain::DbConn(), QStringLiteral("T"), QStringLiteral("2026-03-02"),
                                      QStringLiteral("2026-03-06"), modDutyAdd::Both, 0, options);
             const auto stopped = eachEmployee(
                 [&](const QString &empid) { return run.GetCal(empid, QStringLiteral("2025-01-02")).stopped; });
             return stopped ? stopped : run.end().stopped;
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, atttime, enddate, endtime, holdate, timekey from TEAttend "
                                  "order by attid, attdate"});
         }},
        {"outing settlement", "outing settlement", true, nullptr,
         [](Connection &conn, bool restored) {
             if (restored) {
                 outing(conn, "1", "2026-03-03", "09:30:00", "12:30:00");
                 outing(conn, "2", "2026-03-02", "15:00:00", "16:00:00");
             } else {
                 outing(conn, "1", "2026-03-02", "11:00:00", "14:00:00");
                 outing(conn, "2", "2026-03-03", "10:00:00", "11:40:00");
             }
         },
         [](const RunOptions &options) {
             modEGoesCalc::Settlement run(options);
             const auto stopped = eachEmployee([&](const QString &empid) {
                 return run.settle(empid, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-10"), 0).stopped;
             });
             return stopped ? stopped : run.end().stopped;
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, moddate, outtime, jobtime, timekey from TESalDuty order by attid, moddate",
                                  "select attid, attdate, gostime from TEAttend order by attid, attdate"});
         }},
        {"absence registration", "absence registration", true, nullptr,
         [](Connection &conn, bool restored) {
             if (restored)
                 dayRow(conn, QStringLiteral("1"), QStringLiteral("2026-03-04"));
         },
         [](const RunOptions &options) {
             modEAbsence::PeriodRegistration run(modMain::DbConn(), options);
             std::optional<QString> stopped = stopOf([&] {
                 for (const QString &empid : kEmployees) {
                     modEAbsence::RegistrationRun outcome;
                     run.add({empid, QStringLiteral("2025-01-02"), QStringLiteral("2026-03-02"),
                              QStringLiteral("2026-03-05"), modEAbsence::Kind::DayOff, QStringLiteral("연차")},
                             outcome);
                 }
             });
             QString failure;
             if (!stopped)
                 run.end(failure, stopped);
             return stopped;
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select attid, attdate, atttime, holdate, attetc from TEAttend order by attid, attdate"});
         }},
        {"pay run", "pay run", false, nullptr,
         [](Connection &conn, bool restored) {
             // The same employees, rule and bases; the file put in the run's place closes its
             // months on the 25th, so its work period of March is another one.
             conn.exec(QStringLiteral("delete from TLOffice"));
             conn.exec(QStringLiteral("insert into TLOffice (code, name, paydate, isview) values ('00001', '본사', ?1, 1)"),
                       {restored ? 25 : 0});
             conn.exec(QStringLiteral("insert into TEPaySet (paytype, service, insdate, dfttime, overate, etcrate, "
                                      "sptrate, sptoverate, sptallrate, foodpay, abslog, latlog, earlog) values "
                                      "('E04001', 'E06001', '2020-01-01', 8, 150, 50, 150, 200, 250, 5000, 1, 1, 1)"));
             for (const QString &empid : kEmployees)
                 conn.exec(QStringLiteral("insert into TESaleSet (empid, insdate, salepay, datepay, timepay, option1, "
                                          "option2, option3, option4) values (?1, '2020-01-01', 2000000, 1000, 10000, "
                                          "0, 0, 0, 0)"),
                           {empid});
         },
         [](const RunOptions &options) {
             return stopOf([&] {
                 modPayCalc::PayRun run(QStringLiteral("2026-03-01"), QStringLiteral("admin"), options);
                 for (const QString &empid : kEmployees)
                     run.calculate(empid);
                 run.finish();
             });
         },
         [](Connection &conn) {
             return rowsOf(conn, {"select empid, insdate, workdate, workpay, sumpay6 from TEIncome order by empid"});
         }},
        {"user import", "user import", true, nullptr,
         [](Connection &conn, bool restored) {
             conn.exec(QStringLiteral("insert into Temp (compcode, empid, name, insdate, isview, regid) "
                                      "values ('00001', ?1, '이전사원', '2000-01-01', 1, 'admin')"),
                       {restored ? QStringLiteral("502") : QStringLiteral("501")});
         },
         [](const RunOptions &options) {
             std::vector<modTransper_Att::ImportedPerson> people(3);
             for (int i = 0; i < 3; ++i) {
                 people[std::size_t(i)].empid = QString::number(501 + i);
                 people[std::size_t(i)].name = QStringLiteral("가져온사원%1").arg(i);
                 people[std::size_t(i)].date = QStringLiteral("2026-03-02");
             }
             return stopOf([&] {
                 modTransper_Att::PeopleImport import({}, options);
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

// The runs the tests below walk: the cases of every kind of run the program holds, as the kinds
// themselves tell (platform::db::RunKinds), not as a list kept here. A kind without a case in the
// table above comes as a case of its own that has no run, which fails.
const std::vector<const LongRun *> &runsOfEachKind()
{
    static const std::vector<const LongRun *> runs = [] {
        static std::vector<std::unique_ptr<LongRun>> untested;
        static std::vector<QByteArray> kindNames;
        std::vector<const LongRun *> out;
        for (const QString &kind : platform::db::RunKinds()) {
            const std::size_t before = out.size();
            for (const LongRun &run : longRuns())
                if (kind == QLatin1String(run.kind))
                    out.push_back(&run);
            if (out.size() == before) {
                kindNames.push_back(kind.toUtf8());
                untested.push_back(std::make_unique<LongRun>(LongRun{kindNames.back().constData(),
                                                                     kindNames.back().constData(), false, nullptr, {}, {}, {}}));
                out.push_back(untested.back().get());
            }
        }
        return out;
    }();
    return runs;
}

// A case whose run is no kind of run the program holds (a run that stopped being one) would be
// walked by nothing above.
TEST(RunKinds, EveryCaseIsOfAKindOfRunTheProgramHolds)
{
    const std::vector<QString> kinds = platform::db::RunKinds();
    for (const LongRun &run : longRuns())
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), QLatin1String(run.kind)), kinds.end()) << run.name;
}

std::string runName(const LongRun &run)
{
    QString name = QString::fromUtf8(run.name);
    return name.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toStdString();
}

// How the other file comes into the run's place.
enum class Road { ThisBuildsRestore, EngineBackup, PlainCopy };

struct Case {
    const LongRun *run;
    Road road;
    int batch;   // the batch of rows before which it comes
    bool onShare;   // the file judged as on a share (Connection::setShareRoad)
};

void PrintTo(const Case &c, std::ostream *os)
{
    static const char *const roads[] = {"this build's restore", "the engine's backup", "a plain copy"};
    *os << c.run->name << ", " << roads[int(c.road)] << ", before batch " << c.batch
        << (c.onShare ? ", on the share's road" : "");
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const LongRun *run : runsOfEachKind())
        for (const Road road : {Road::ThisBuildsRestore, Road::EngineBackup, Road::PlainCopy})
            for (const int batch : {1, 2})
                for (const bool onShare : {false, true})
                    if (batch == 1 || run->severalBatches)
                        out.push_back({run, road, batch, onShare});
    return out;
}

// The bytes of the file at source written over the file at target, in place, as a plain copy
// writes them: no lock of the engine taken.
void copyOver(const QString &target, const QString &source)
{
    QFile from(source);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    const QByteArray bytes = from.readAll();
    QFile to(target);
    ASSERT_TRUE(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(to.write(bytes), bytes.size());
}

class LongRunFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::CompCode = QStringLiteral("00001");
        modMain::Today = QStringLiteral("2026-03-10");
        commonRows();
    }
    void TearDown() override
    {
        modMain::DbConn().setShareRoad(false);
        DeskFixture::TearDown();
    }
    // What both files hold: employees 1 and 2 (monthly pay, hired in 2025), a day shift, the work
    // settings of employees 1 to 5 and the first two days of the week of 1 and 2, and breakfast and
    // lunch for three meal members.
    void commonRows()
    {
        platform::db::Transaction tx(db());
        for (const QString &empid : kEmployees)
            db().exec(QStringLiteral("insert into Temp (compcode, empid, name, staff, staffname, paytype, service, "
                                     "insdate, enddate, isview, regid) values ('00001', ?1, '사원' || ?1, 'E01001', "
                                     "'관리부', 'E04001', 'E06001', '2025-01-02', '', 1, 'admin')"),
                      {empid});
        db().exec(QStringLiteral(
            "insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, lunetime, outtime, ovetime, "
            "alltime, etctime, endtime, maxove, maxall, part, intergab, sgab, egab, time1, time2, time3) values "
            "('E07001', 'E07001', '1234567', '2026-01-01', 540, 720, 780, 1080, 1080, 1320, 1320, 1800, 240, 480, "
            "'Y', '', 0, 0, 0, 0, 0)"));
        for (int e = 1; e <= 5; ++e)
            db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                                     "values (?1, '2026-01-01', 'E07001', 'E07001', 0, '10', '0')"),
                      {QString::number(e)});
        for (const QString &empid : kEmployees)
            for (const char *date : {"2026-03-02", "2026-03-03"})
                dayRow(db(), empid, QLatin1String(date));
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
    // The common rows with run's own of one file, as a copy of its own.
    QString seeded(const LongRun &run, const QString &common, bool restored)
    {
        desktest::replacePages(dbPath(), common);
        platform::db::Transaction tx(db());
        run.seed(db(), restored);
        tx.commit();
        return copyAs(restored ? QStringLiteral(".restored") : QStringLiteral(".original"));
    }
    // The rows the run writes when it runs alone on the file copy; the file is the copy after.
    QStringList cleanRun(const LongRun &run, const QString &copy)
    {
        desktest::replacePages(dbPath(), copy);
        EXPECT_FALSE(run.run({})) << "a run alone was stopped";
        const QStringList rows = run.written(db());
        desktest::replacePages(dbPath(), copy);
        return rows;
    }
};

// What the run's connection showed as it began its first read (a select) after its look, if any.
struct FirstRead {
    QString look;
    Connection *reader;
    platform::db::ShareFile *side;
    QString sql;
    bool held = false;     // a run held the file
    bool marked = false;   // a run's mark was in the file
};

int onStatement(unsigned, void *context, void *statement, void *)
{
    auto *first = static_cast<FirstRead *>(context);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).trimmed();
    if (!first->sql.isEmpty() || !sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || sql == first->look)
        return 0;
    first->sql = sql;
    first->held = first->side->othersRunning();
    first->marked = first->reader->scalar(QStringLiteral("select count(*) from TRunMark")).toInt() > 0;
    return 0;
}

class HoldBeforeRead : public LongRunFixture, public ::testing::WithParamInterface<const LongRun *> {};

TEST_P(HoldBeforeRead, TheRunHoldsItsFileWithItsMarkInItBeforeItsFirstRead)
{
    const LongRun &run = *GetParam();
    ASSERT_TRUE(run.run) << "no case tells how to run the kind of run " << run.kind;
    {
        platform::db::Transaction tx(db());
        run.seed(db(), false);
        tx.commit();
    }
    platform::db::ShareFile side(dbPath());
    ASSERT_FALSE(side.othersRunning());
    FirstRead first{QLatin1String(run.look ? run.look : ""), &db(), &side, QString()};
    sqlite3_trace_v2(modMain::DbConn().handle(), SQLITE_TRACE_STMT, onStatement, &first);
    const std::optional<QString> stopped = run.run({});
    sqlite3_trace_v2(modMain::DbConn().handle(), 0, nullptr, nullptr);
    EXPECT_FALSE(stopped);
    ASSERT_FALSE(first.sql.isEmpty()) << "the run read nothing";
    EXPECT_TRUE(first.held) << "no run held the file at the run's first read: " << first.sql.toStdString();
    EXPECT_TRUE(first.marked) << "no run's mark was in the file at the run's first read: " << first.sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachLongRun, HoldBeforeRead, ::testing::ValuesIn(runsOfEachKind()),
                         [](const ::testing::TestParamInfo<const LongRun *> &info) { return runName(*info.param); });

// Every kind of long run on the data file on a share, while another PC saves into it again and
// again: it waits its turn within the connection's wait, takes turns with the other PC's saves,
// and writes what it writes when it runs alone; every save of the other PC goes through.
class RunBesideAnotherPc : public LongRunFixture,
                           public ::testing::WithParamInterface<std::tuple<const LongRun *, termtest::ShareRoad>> {
protected:
    void TearDown() override
    {
        share.leave(dbPath());
        LongRunFixture::TearDown();
    }

    termtest::OnAShare share;
};

TEST_P(RunBesideAnotherPc, GoesThroughAsItDoesAlone)
{
    const LongRun &run = *std::get<0>(GetParam());
    ASSERT_TRUE(run.run) << "no case tells how to run the kind of run " << run.kind;
    const QString original = seeded(run, copyAs(QStringLiteral(".common")), false);
    const QStringList alone = cleanRun(run, original);
    std::string why;
    if (!share.enter(std::get<1>(GetParam()), homePath(), dbPath(), why))
        GTEST_SKIP() << why;
    share.startOtherPc();
    RunOptions options;
    options.batchRows = 1;
    std::optional<QString> stopped;
    EXPECT_NO_THROW(stopped = run.run(options));
    EXPECT_FALSE(stopped) << stopped.value_or(QString()).toStdString();
    share.expectOtherPcWentThrough();
    share.expectNoReadHeldAsAWriteBegan();
    EXPECT_EQ(text(run.written(db())), text(alone));
}

INSTANTIATE_TEST_SUITE_P(EachLongRun, RunBesideAnotherPc,
                         ::testing::Combine(::testing::ValuesIn(runsOfEachKind()),
                                            ::testing::Values(termtest::ShareRoad::ShareRoad,
                                                              termtest::ShareRoad::FuseMount)),
                         [](const ::testing::TestParamInfo<std::tuple<const LongRun *, termtest::ShareRoad>> &info) {
                             return runName(*std::get<0>(info.param)) + "_" +
                                    termtest::shareRoadName(std::get<1>(info.param));
                         });

class RestoreInRun : public LongRunFixture, public ::testing::WithParamInterface<Case> {};

// A stopped run's work went with the file replaced under it: the stop says so and asks for the whole
// selection again, never to go on from where it stopped.
const QString kReplacedText = QStringLiteral(
    "작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다. 이 작업에서 처리한 자료는 복원되기 전의 데이터 파일과 함께 "
    "없어졌으며 복원된 데이터 파일에는 없습니다. 선택한 자료 전체를 처음부터 다시 실행 하십시오.");

TEST_P(RestoreInRun, IsRefusedOrStopsTheRunWritingNothingIntoTheFilePutInItsPlace)
{
    const Case &c = GetParam();
    const LongRun &run = *c.run;
    ASSERT_TRUE(run.run) << "no case tells how to run the kind of run " << run.kind;
    modMain::DbConn().setShareRoad(c.onShare);
    const QString common = copyAs(QStringLiteral(".common"));
    const QString restored = seeded(run, common, true);
    const QStringList asRestored = run.written(db());
    ASSERT_NE(text(cleanRun(run, restored)), text(asRestored)) << "the run has nothing to do on the file put in its place";
    const QString original = seeded(run, common, false);
    const QStringList cleanOnOriginal = cleanRun(run, original);

    int planted = 0;
    std::optional<modTstData::Result> restore;
    RunOptions options;
    options.batchRows = 1;
    options.beforeBatch = [&](int batch) {
        if (batch != c.batch)
            return;
        ++planted;
        switch (c.road) {
        case Road::ThisBuildsRestore:
            restore = modTstData::RestoreDatabase(modMain::DbPath, restored);
            break;
        case Road::EngineBackup:
            desktest::replacePages(dbPath(), restored);
            break;
        case Road::PlainCopy:
            copyOver(dbPath(), restored);
            break;
        }
    };
    const std::optional<QString> stopped = run.run(options);
    ASSERT_EQ(planted, 1) << "the run opened no such batch";

    if (c.road == Road::ThisBuildsRestore) {
        ASSERT_TRUE(restore);
        EXPECT_FALSE(restore->ok) << "a restore landed in a run";
        EXPECT_TRUE(restore->reason.contains(QStringLiteral("사용 중"))) << restore->reason.toStdString();
        EXPECT_FALSE(stopped) << stopped.value_or(QString()).toStdString();
        EXPECT_EQ(text(run.written(db())), text(cleanOnOriginal));
    } else {
        ASSERT_TRUE(stopped) << "the run went on in the file put in its place";
        EXPECT_EQ(*stopped, kReplacedText);
        EXPECT_EQ(text(run.written(db())), text(asRestored)) << "the stopped run wrote into the file put in its place";
    }
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    static const char *const roads[] = {"ThisBuildsRestore", "EngineBackup", "PlainCopy"};
    const QString name = QString::fromStdString(runName(*info.param.run));
    return (name + QLatin1Char('_') + QLatin1String(roads[int(info.param.road)]) +
            QStringLiteral("_BeforeBatch%1").arg(info.param.batch) +
            (info.param.onShare ? QStringLiteral("_ShareRoad") : QString()))
        .toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachLongRunAndRoad, RestoreInRun, ::testing::ValuesIn(cases()), caseName);

// A backup put over the run's file while a batch of rows is open: copied over it in place (a file
// manager, cp: no lock of the engine taken) or moved over its name (mv, a tool that writes a copy
// beside the file and renames it), inside the run's first batch after its first row, or just
// before the run's last commit. The batch's commit is refused, the run stops with the restore's
// message, and the file at the name is the backup to the byte: it checks whole and holds nothing
// of the run. Put there during the last commit's own writes (after its first write of the file),
// the run stops the same way and the file is remembered as suspect; a backup moved over the name
// is still the backup to the byte. The same holds for a run whose last batch was full, so that its
// last commit carries only the removal of its mark: put there before that commit's first write of
// the file or after its sync.
enum class Over { CopiedInPlace, MovedOverTheName };
enum class When {
    InsideAnOpenBatch,
    AtTheLastCommit,
    DuringTheLastCommitsWrites,
    BeforeAMarkOnlyLastCommitsFirstWrite,
    AfterAMarkOnlyLastCommitsSync
};

struct ReplacedCase {
    const LongRun *run;
    Over over;
    When when;
    bool onShare;   // the file judged as on a share (Connection::setShareRoad)
};

void PrintTo(const ReplacedCase &c, std::ostream *os)
{
    static const char *const whens[] = {", inside an open batch", ", at the last commit",
                                        ", during the last commit's writes",
                                        ", before the first write of a last commit carrying only the mark",
                                        ", after the sync of a last commit carrying only the mark"};
    *os << c.run->name << (c.over == Over::CopiedInPlace ? ", copied in place" : ", moved over the name")
        << whens[int(c.when)] << (c.onShare ? ", on the share's road" : "");
}

std::vector<ReplacedCase> replacedCases()
{
    std::vector<ReplacedCase> out;
    for (const LongRun *run : runsOfEachKind())
        for (const Over over : {Over::CopiedInPlace, Over::MovedOverTheName})
            for (const When when : {When::InsideAnOpenBatch, When::AtTheLastCommit, When::DuringTheLastCommitsWrites,
                                    When::BeforeAMarkOnlyLastCommitsFirstWrite, When::AfterAMarkOnlyLastCommitsSync}) {
                // A run held in one batch (the pay run) ends it before its last row only when its
                // changed pages fill the page cache, which none of its options reaches: the layer's
                // own runs hold that commit (platform/db's tests).
                const bool markOnly = when == When::BeforeAMarkOnlyLastCommitsFirstWrite ||
                                      when == When::AfterAMarkOnlyLastCommitsSync;
                if (markOnly && run->run && !run->severalBatches)
                    continue;
                for (const bool onShare : {false, true})
                    out.push_back({run, over, when, onShare});
            }
    return out;
}

// A copy of source written beside target and renamed over it.
void moveOver(const QString &target, const QString &source)
{
    const QString beside = target + QStringLiteral(".new");
    QFile::remove(beside);
    ASSERT_TRUE(QFile::copy(source, beside));
    ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()), 0);
}

class ReplacedInBatch : public LongRunFixture, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(ReplacedInBatch, StopsTheRunAndLeavesTheBackupAsItWas)
{
    const ReplacedCase &c = GetParam();
    const LongRun &run = *c.run;
    ASSERT_TRUE(run.run) << "no case tells how to run the kind of run " << run.kind;
    modMain::DbConn().setShareRoad(c.onShare);
    const QString common = copyAs(QStringLiteral(".common"));
    const QString backup = seeded(run, common, true);
    const QStringList asBackup = run.written(db());
    seeded(run, common, false);
    const QByteArray backupBytes = platform::testing::fileBytes(backup);

    int planted = 0;
    const auto put = [&] {
        ++planted;
        if (c.over == Over::CopiedInPlace)
            copyOver(dbPath(), backup);
        else
            moveOver(dbPath(), backup);
    };
    RunOptions options;   // every row in one batch
    bool lastCommit = false;
    bool rowInBatch = false;
    switch (c.when) {
    case When::InsideAnOpenBatch:
        options.inBatch = [&](int batch, int row) {
            if (batch == 1 && row == 2)
                put();
        };
        break;
    case When::AtTheLastCommit:
        options.beforeCommit = [&](int batch, bool last) {
            if (batch >= 1 && last)
                put();
        };
        break;
    case When::DuringTheLastCommitsWrites:
        options.beforeCommit = [&](int batch, bool last) { lastCommit = batch >= 1 && last; };
        modMain::DbConn().setWriteSeam([&](platform::db::WriteStep step, int n) {
            if (lastCommit && step == platform::db::WriteStep::AfterWrite && n == 1) {
                lastCommit = false;
                put();
            }
        });
        break;
    case When::BeforeAMarkOnlyLastCommitsFirstWrite:
    case When::AfterAMarkOnlyLastCommitsSync: {
        // Every row a batch of its own: the last commit, with no row begun since the one before,
        // carries only the mark.
        options.batchRows = 1;
        options.inBatch = [&](int, int) { rowInBatch = true; };
        options.beforeCommit = [&](int, bool last) {
            lastCommit = last && !rowInBatch;
            rowInBatch = false;
        };
        const auto at = c.when == When::BeforeAMarkOnlyLastCommitsFirstWrite ? platform::db::WriteStep::BeforeWrite
                                                                              : platform::db::WriteStep::AfterSync;
        modMain::DbConn().setWriteSeam([&, at](platform::db::WriteStep step, int n) {
            if (lastCommit && step == at && n == 1) {
                lastCommit = false;
                put();
            }
        });
        break;
    }
    }
    const std::optional<QString> stopped = run.run(options);
    modMain::DbConn().setWriteSeam({});
    ASSERT_EQ(planted, 1) << "the run had no such moment";
    ASSERT_TRUE(stopped) << "the run told no stop";
    EXPECT_EQ(stopped->toStdString(), kReplacedText.toStdString());
    if (c.when != When::InsideAnOpenBatch && c.when != When::AtTheLastCommit) {
        // Remembered as suspect until a whole check (the program's reopen makes one) passes, or as
        // damaged when it finds the file so.
        if (!platform::db::damageMark(dbPath())) {
            EXPECT_TRUE(platform::db::wholeCheck(dbPath()).whole()) << "neither whole nor remembered";
        }
        if (c.over == Over::CopiedInPlace)
            return;   // what the copy holds now is for the whole check to judge
    }

    Connection atName;
    atName.openCopy(dbPath(), true);
    EXPECT_EQ(atName.scalar(QStringLiteral("PRAGMA integrity_check")).toString().toStdString(), "ok");
    EXPECT_EQ(text(run.written(atName)), text(asBackup)) << "the run wrote into the backup";
    atName.close();
    EXPECT_TRUE(platform::testing::fileBytes(dbPath()) == backupBytes) << "the backup was written to";
}

std::string whenName(When when)
{
    static const char *const names[] = {"_InsideAnOpenBatch", "_AtTheLastCommit", "_DuringTheLastCommitsWrites",
                                        "_BeforeAMarkOnlyLastCommitsFirstWrite", "_AfterAMarkOnlyLastCommitsSync"};
    return names[int(when)];
}

INSTANTIATE_TEST_SUITE_P(EachLongRun, ReplacedInBatch, ::testing::ValuesIn(replacedCases()),
                         [](const ::testing::TestParamInfo<ReplacedCase> &info) {
                             return runName(*info.param.run) +
                                    (info.param.over == Over::CopiedInPlace ? "_CopiedInPlace" : "_MovedOverTheName") +
                                    whenName(info.param.when) + (info.param.onShare ? "_ShareRoad" : "");
                         });

// A window of a long run over ticked employees, opened with the run's own rows, its employees 1
// and 2 listed and ticked and its period set; run presses its run button (the question answered
// Yes). stopBatch: the batch the other file comes before (the second employee's; the pay run has
// one batch only); stopCounts, the counters' words for what the run did before that (work the
// replaced file took, which the window must not tell as done), and startCounts what
// it tells when the run could not start (empty: the window tells the refusal alone); remarks, the
// column of the error list that holds the remark.
struct RunWindow {
    const char *run;
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<void(QDialog &, RunOptions)> setOptions;
    std::function<void(QDialog &)> press;
    int stopBatch;
    const char *stopCounts;
    const char *startCounts;
    int remarks;
};

void PrintTo(const RunWindow &w, std::ostream *os) { *os << w.run; }

template <class Window>
std::function<void(QDialog &, RunOptions)> passOptions()
{
    return [](QDialog &w, RunOptions options) { static_cast<Window &>(w).setRunOptions(std::move(options)); };
}

// A tick dialog with its employees listed by search and ticked, over the period first to last.
template <class Window>
std::unique_ptr<QDialog> ticked(const std::function<void(Window &)> &search, QDate first, QDate last)
{
    auto w = std::make_unique<Window>();
    w->dtInsdate->setDate(first);
    w->dtEnddate->setDate(last);
    search(*w);
    w->chkAll->click();
    return w;
}

const std::vector<RunWindow> &runWindows()
{
    static const std::vector<RunWindow> windows = {
        {"work-time calculation",
         [] { return ticked<frmEDutyCell>(&frmEDutyCell::GetData, QDate(2026, 3, 1), QDate(2026, 3, 10)); },
         passOptions<frmEDutyCell>(), [](QDialog &w) { static_cast<frmEDutyCell &>(w).cmdActive_Click(); }, 2,
         "진행/전체 : 0001 / 0002", "진행/전체 : 0000 / 0002", 4},
        {"batch registration",
         [] {
             auto w = ticked<frmEDutyAdd>(&frmEDutyAdd::GetDataList, QDate(2026, 3, 2), QDate(2026, 3, 6));
             static_cast<frmEDutyAdd &>(*w).cmbSearch4->setCurrentIndex(modDutyAdd::Both);
             return w;
         },
         passOptions<frmEDutyAdd>(), [](QDialog &w) { static_cast<frmEDutyAdd &>(w).cmdActive_Click(); }, 2,
         "진행/전체 : 0005 / 0010", "진행/전체 : 0000 / 0010", 4},
        {"outing settlement",
         [] { return ticked<frmEGoesCell>(&frmEGoesCell::GetData, QDate(2026, 3, 1), QDate(2026, 3, 10)); },
         passOptions<frmEGoesCell>(), [](QDialog &w) { static_cast<frmEGoesCell &>(w).run(); }, 2,
         "진행/전체 : 0001 / 0002", "진행/전체 : 0000 / 0002", 4},
        {"absence registration",
         [] {
             auto w = std::make_unique<frmEAbsCell>();
             w->findChild<QDateEdit *>(QStringLiteral("dtInsdate"))->setDate(QDate(2026, 3, 2));
             w->findChild<QDateEdit *>(QStringLiteral("dtEnddate"))->setDate(QDate(2026, 3, 5));
             w->findChild<QComboBox *>(QStringLiteral("cmbInsert1"))->setCurrentIndex(1);
             w->findChild<QComboBox *>(QStringLiteral("cmbInsert3"))->setCurrentText(QStringLiteral("연차"));
             w->findChild<QCheckBox *>(QStringLiteral("chkAll"))->click();
             return std::unique_ptr<QDialog>(std::move(w));
         },
         passOptions<frmEAbsCell>(),
         [](QDialog &w) { w.findChild<QAbstractButton *>(QStringLiteral("cmdSave"))->click(); }, 2,
         "진행/선택 : 0002 / 0008", "진행/선택 : 0000 / 0008", 3},
        {"pay run",
         [] {
             auto w = std::make_unique<frmEPayCell>();   // March, the login month, listed
             w->findChild<QCheckBox *>(QStringLiteral("chkAll"))->click();
             return std::unique_ptr<QDialog>(std::move(w));
         },
         passOptions<frmEPayCell>(), [](QDialog &w) { static_cast<frmEPayCell &>(w).cmdActive_Click(); }, 1,
         "진행상태 : 0000 / 0002", "", 3},
    };
    return windows;
}

const LongRun &longRun(const char *name)
{
    for (const LongRun &run : longRuns())
        if (QLatin1String(run.name) == QLatin1String(name))
            return run;
    throw std::logic_error(name);
}

class WindowOfRun : public LongRunFixture, public ::testing::WithParamInterface<RunWindow> {
protected:
    void SetUp() override
    {
        LongRunFixture::SetUp();
        platform::db::Transaction tx(db());
        longRun(GetParam().run).seed(db(), false);
        tx.commit();
    }
    // The remarks of the window's error list, top to bottom.
    QStringList remarks(QDialog &w)
    {
        const auto *grid = w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread2"));
        QStringList out;
        for (int row = 1; row <= grid->maxRows(); ++row)
            out << grid->text(GetParam().remarks, row);
        return out;
    }
};

// A run the window could not make while a restore held the file: the window tells the refusal with
// its counts. One stopped at the batch after another file was put in its place: the window tells
// the stop alone (what the run did is not in the file, so no count or result of it is shown), lists
// the employee it stopped at with the stop's remark and takes no employee after him.
TEST_P(WindowOfRun, TellsAStoppedRunAndNoCountOfWorkTheReplacedFileTook)
{
    const RunWindow &c = GetParam();
    const auto counted = [](const QString &message, const char *counts) {
        return *counts ? modError::RunStopText(message, QString::fromUtf8(counts)) : message;
    };
    {
        std::unique_ptr<QDialog> w = c.open();
        platform::db::ShareFile restore(dbPath());
        ASSERT_TRUE(restore.holdForRestore());
        prompts().clear();
        c.press(*w);
        EXPECT_TRUE(prompts().texts().contains(counted(
            QStringLiteral("다른 PC에서 데이터 파일을 복원하고 있습니다. 복원이 끝난 후 다시 실행 하십시오."), c.startCounts)))
            << prompts().texts().join(u'\n').toStdString();
        EXPECT_TRUE(w->isEnabled());
    }
    const QStringList untouched = rowsOf(db(), {"select * from TEAttend order by num", "select * from TESalDuty order by num",
                                                "select * from TEIncome order by num"});
    const QString copy = copyAs(QStringLiteral(".before"));
    std::unique_ptr<QDialog> w = c.open();
    RunOptions options;
    options.batchRows = 1;
    options.beforeBatch = [&](int batch) {
        if (batch == c.stopBatch)
            desktest::replacePages(dbPath(), copy);
    };
    c.setOptions(*w, options);
    prompts().clear();
    c.press(*w);
    EXPECT_TRUE(prompts().texts().contains(kReplacedText)) << prompts().texts().join(u'\n').toStdString();
    for (const QString &told : prompts().texts())
        EXPECT_FALSE(told.contains(QString::fromUtf8(c.stopCounts)) || told.contains(QStringLiteral("건수")) ||
                     told.contains(QStringLiteral("정상")))
            << "a count or result of the lost work was told: " << told.toStdString();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(remarks(*w).last(), QStringLiteral("데이터 파일 복원으로 중단"));
    EXPECT_EQ(text(rowsOf(db(), {"select * from TEAttend order by num", "select * from TESalDuty order by num",
                                 "select * from TEIncome order by num"})),
              text(untouched))
        << "the file put in the run's place was written to";
}

INSTANTIATE_TEST_SUITE_P(EachRunWindow, WindowOfRun, ::testing::ValuesIn(runWindows()),
                         [](const ::testing::TestParamInfo<RunWindow> &info) {
                             QString name = QString::fromLatin1(info.param.run);
                             return name.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
