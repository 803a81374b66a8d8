// Several PCs on one file: two history runs at once take every punch once, a long run lets
// another PC's save in, two work-time calculations keep each employee whole, and the per-punch
// lookups read in index order.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/modDutyCell.h"
#include "core/modTstData.h"
#include "platform/db/schema.h"

#include <QSet>

#include <sqlite3.h>

#include <atomic>
#include <optional>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using attendtest::AttendFixture;
using namespace std::chrono_literals;

// Tells the test when the run has counted its queue, and can slow each row down or stop the run.
struct SharedSink : desk::ProgressSink {
    std::atomic<int> *counted = nullptr;
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::chrono::milliseconds perRow{0};
    int taken = -1;
    // The run reports its count while it still holds the file; the test may keep it there.
    std::atomic<bool> ending{false};
    std::atomic<bool> mayEnd{true};
    void setTotal(int) override { ++*counted; }
    void setTaken(int rows) override
    {
        taken = rows;
        ending = true;
        while (!mayEnd)
            std::this_thread::sleep_for(1ms);
    }
    void setDone(int rows) override
    {
        done = rows;
        if (stop)
            throw std::runtime_error("stopped by the test");
        std::this_thread::sleep_for(perRow);
    }
};

// Every row of the tables a history run writes, one text per row, in a stable order.
QStringList historyState(platform::db::Connection &conn)
{
    return desktest::rowsOf(
        conn, {"select attid, attdate, atttime, attpart, enddate, endtime, endpart, moddate from TEAttend order by attid, attdate",
               "select attid, moddate, outdate, outtime, insdate, instime, outpart, inspart from TESalDuty "
               "order by attid, outdate, outtime, insdate, instime",
               "select num, attoption, etc, isview from TEHistory order by num"});
}

using desktest::waitFor;

class SharedFileTest : public AttendFixture {
protected:
    void SetUp() override
    {
        AttendFixture::SetUp();
        addShift({});
    }

    // A week of arrivals, outings and departures of a few employees, with repeated punches.
    void weekOfPunches()
    {
        platform::db::Transaction tx(db());
        for (int e = 1; e <= 4; ++e) {
            const QString empid = QString::number(e);
            setEmp(empid);
            for (int d = 2; d <= 8; ++d) {
                const QString date = QStringLiteral("2026-03-%1").arg(d, 2, 10, QLatin1Char('0'));
                punch(empid, date, QStringLiteral("08:5%1:00").arg(e), 16);
                punch(empid, date, QStringLiteral("08:5%1:30").arg(e), 16);
                punch(empid, date, QStringLiteral("12:0%1:00").arg(e), 18);
                punch(empid, date, QStringLiteral("12:5%1:00").arg(e), 19);
                punch(empid, date, QStringLiteral("18:0%1:00").arg(e), 17);
                punch(empid, date, QStringLiteral("18:0%1:00").arg(e + 1), 10);
            }
        }
        tx.commit();
    }
};

TEST_F(SharedFileTest, TwoRunsAtOnceTakeEveryPunchOnceAsOneRunDoes)
{
    weekOfPunches();
    const int queued = int(count(QStringLiteral("select count(*) from TEHistory")));
    const QString copy = copyOfDatabase();

    // Both runs read their queue before either takes a row, so each finds every punch unprocessed
    // and the second takes up, row by row, what the first has just processed.
    std::atomic<int> atFirstBatch{0};
    std::atomic<bool> together{true};
    std::atomic<int> counted{0};
    int taken[2] = {-1, -1};
    int reported[2] = {-1, -1};
    {
        const auto meet = desktest::atFirstBatch([&] {
            ++atFirstBatch;
            waitFor([&] { return atFirstBatch == 2; });
            together = together && atFirstBatch == 2;
        });
        std::thread runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i] = std::thread([&, i] {
                platform::db::Connection conn;
                platform::db::openDatabase(conn, dbPath(), 30);
                SharedSink sink;
                sink.counted = &counted;
                taken[i] = modAtdCals::ApplyHistory(conn, sink, 0, meet);
                reported[i] = sink.taken;
            });
        }
        for (auto &run : runs)
            run.join();
    }
    EXPECT_TRUE(together);

    platform::db::Connection oneRun;
    platform::db::openDatabase(oneRun, copy, 5);
    attendtest::RecordingSink sink;
    EXPECT_EQ(modAtdCals::ApplyHistory(oneRun, sink, 0), queued);
    EXPECT_EQ(taken[0] + taken[1], queued);
    // Each run's window counts the rows that run took.
    EXPECT_EQ(reported[0], taken[0]);
    EXPECT_EQ(reported[1], taken[1]);
    EXPECT_EQ(historyState(db()).join(u'\n').toStdString(), historyState(oneRun).join(u'\n').toStdString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where attoption % 10 = 1")), 4 * 7 * 4);
}

TEST_F(SharedFileTest, AnotherConnectionSavesWhileALongRunGoesOn)
{
    markOnlyPunches(6000, 10);
    std::atomic<int> counted{0};
    SharedSink sink;
    sink.counted = &counted;
    sink.perRow = 1ms;   // a slow run: six seconds, longer than the save's busy time-out
    std::atomic<bool> finished{false};
    std::thread run([&] {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, dbPath(), 30);
        try {
            modAtdCals::ApplyHistory(conn, sink, 0);
        } catch (const std::runtime_error &) {
        }
        finished = true;
    });
    waitFor([&] { return sink.done >= 10; });

    // One row saved through the program's own connection with its usual busy time-out.
    EXPECT_NO_THROW(db().exec(QStringLiteral("insert into TLHoliday (name, insdate, defday) values ('창립기념일', "
                                             "'2026-05-05', 0)")));
    const bool savedDuringTheRun = !finished;
    sink.stop = true;
    run.join();
    EXPECT_TRUE(savedDuringTheRun);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TLHoliday where insdate='2026-05-05'")), 1);
}

TEST_F(SharedFileTest, ARestoreIsRefusedWhileARunGoesOnAndTheRunEndsAsOneRunDoes)
{
    weekOfPunches();
    const QString copy = copyOfDatabase();
    const QString backup = dbPath() + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(copy, backup));
    std::atomic<int> counted{0};
    SharedSink sink;
    sink.counted = &counted;
    sink.perRow = 10ms;   // long enough for the run to let go of the file in between
    sink.mayEnd = false;
    std::thread run([&] {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, dbPath(), 30);
        modAtdCals::ApplyHistory(conn, sink, 0);
    });
    waitFor([&] { return sink.done >= 1; });
    int refused = 0;
    bool landed = false;
    // Until the run has reported its last row, and once more after.
    for (bool last = false; !landed && !last;) {
        last = sink.ending;
        const auto result = modTstData::RestoreDatabase(modMain::DbPath, backup);
        landed = result.ok;
        EXPECT_TRUE(result.reason.contains(QStringLiteral("사용 중"))) << result.reason.toStdString();
        ++refused;
        std::this_thread::sleep_for(20ms);
    }
    sink.mayEnd = true;
    run.join();
    ASSERT_FALSE(landed) << "a restore landed in a run";
    EXPECT_GT(refused, 10);

    platform::db::Connection oneRun;
    platform::db::openDatabase(oneRun, copy, 5);
    attendtest::RecordingSink oneSink;
    modAtdCals::ApplyHistory(oneRun, oneSink, 0);
    EXPECT_EQ(historyState(db()).join(u'\n').toStdString(), historyState(oneRun).join(u'\n').toStdString());

    // With the run over, the same restore goes through.
    EXPECT_TRUE(modTstData::RestoreDatabase(modMain::DbPath, backup).ok);
}

const QString kReplacedText = QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다.");

// Another program puts a copy from before the run in the file's place through the engine's own
// backup, between two of the run's batches: the run stops with the restore's message, writes
// nothing into the file put in its place, and the next run over it ends as one run does.
TEST_F(SharedFileTest, AHistoryRunStopsWhenAnotherProgramPutsACopyInItsFile)
{
    weekOfPunches();
    const QString copy = copyOfDatabase();
    std::atomic<int> counted{0};
    SharedSink sink;
    sink.counted = &counted;
    sink.perRow = 10ms;   // a batch lasts about a second
    const auto stopped = desktest::runWhileAnotherProgramRestores(
        dbPath(), copy, [&] { return sink.done >= 10; },
        [&](platform::db::Connection &conn) { modAtdCals::ApplyHistory(conn, sink, 0); });
    ASSERT_TRUE(stopped) << "the run went on in the file put in its place";
    EXPECT_TRUE(stopped->startsWith(kReplacedText)) << stopped->toStdString();

    platform::db::Connection original;
    platform::db::openDatabase(original, copy, 5);
    EXPECT_EQ(historyState(db()).join(u'\n').toStdString(), historyState(original).join(u'\n').toStdString());
    attendtest::RecordingSink again, oneRun;
    modAtdCals::ApplyHistory(db(), again, 0);
    modAtdCals::ApplyHistory(original, oneRun, 0);
    EXPECT_EQ(historyState(db()).join(u'\n').toStdString(), historyState(original).join(u'\n').toStdString());
}

// The work-time calculation commits its employees in batches: a copy taken after the first batch
// and put back after the second stops it at the third, and the first batch stays calculated.
TEST_F(SharedFileTest, ACalculationStopsWhenAnotherProgramPutsACopyInItsFile)
{
    for (int e = 1; e <= 3; ++e) {
        setEmp(QString::number(e));
        db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, endpart, "
                                 "moddate) values (?1, '2026-03-02', '08:50:00', '11', '2026-03-02', '17:47:00', '21', "
                                 "'2026-03-02 08:50:00')"),
                  {QString::number(e)});
    }
    const QString start = QStringLiteral("2026-03-01"), end = QStringLiteral("2026-03-10");
    const QString copy = dbPath() + QStringLiteral(".during");
    platform::db::Connection conn;
    platform::db::openDatabase(conn, dbPath(), 5);
    modDutyCell::DutyCalc run(conn, start, end, 0);
    EXPECT_EQ(run.GetCal(QStringLiteral("1")).result, 1);
    EXPECT_TRUE(run.finish().problems.empty());
    desktest::replacePages(copy, dbPath());
    EXPECT_EQ(run.GetCal(QStringLiteral("2")).result, 1);
    EXPECT_TRUE(run.finish().problems.empty());
    desktest::replacePages(dbPath(), copy);

    const modDutyCell::Outcome third = run.GetCal(QStringLiteral("3"));
    EXPECT_EQ(third.result, 0);
    ASSERT_TRUE(third.stopped);
    EXPECT_TRUE(third.stopped->startsWith(kReplacedText)) << third.stopped->toStdString();
    ASSERT_EQ(third.problems.size(), 1u);
    EXPECT_EQ(third.problems[0].text, QStringLiteral("데이터 파일 복원으로 중단"));
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(attid || ':' || jobtime) from "
                                         "(select attid, jobtime from TEAttend order by attid)"))
                  .toString(),
              QStringLiteral("1:467,2:0,3:0"));
}

TEST_F(SharedFileTest, TwoCalculationsAtOnceKeepEachEmployeeWhole)
{
    constexpr int kEmployees = 60;
    {
        platform::db::Transaction tx(db());
        for (int e = 1; e <= kEmployees; ++e) {
            setEmp(QString::number(e));
            for (int d = 1; d <= 20; ++d) {
                if (QDate(2026, 3, d).dayOfWeek() > 5)
                    continue;   // working days only: every day row gets the same regular work
                db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, "
                                         "endpart, moddate) values (?1, ?2, '08:50:00', '11', ?2, '17:47:00', '21', "
                                         "?2 || ' 08:50:00')"),
                          {QString::number(e), QStringLiteral("2026-03-%1").arg(d, 2, 10, QLatin1Char('0'))});
            }
        }
        tx.commit();
    }
    const QString start = QStringLiteral("2026-03-01"), end = QStringLiteral("2026-03-20");
    // The two runs round regular work differently, so each day row shows which run wrote it: each
    // reads the rounding as it is made, the second after it was set to half hours down.
    std::atomic<int> made{0};
    std::atomic<bool> go{false};
    std::atomic<int> results{0};
    auto calculate = [&] {
        platform::db::Connection conn;
        platform::db::openDatabase(conn, dbPath(), 30);
        modDutyCell::DutyCalc run(conn, start, end, 0);
        ++made;
        waitFor([&] { return go.load(); });
        for (int e = 1; e <= kEmployees; ++e) {
            results += run.GetCal(QString::number(e)).result;
            std::this_thread::sleep_for(20ms);   // the dialog repaints between employees
        }
    };
    std::thread first(calculate);
    waitFor([&] { return made == 1; });
    setOption(QStringLiteral("T"), {30, 1, 1, 1}, {1, 1, 1, 1});
    std::thread second(calculate);
    waitFor([&] { return made == 2; });
    go = true;
    first.join();
    second.join();

    EXPECT_EQ(results, 2 * kEmployees);
    const auto perEmployee = db().rows(QStringLiteral("select attid, count(distinct jobtime) as kinds, min(jobtime) "
                                                      "as job from TEAttend group by attid"));
    ASSERT_EQ(int(perEmployee.size()), kEmployees);
    for (const auto &r : perEmployee) {
        EXPECT_EQ(r.integer(QStringLiteral("kinds")), 1) << r.text(QStringLiteral("attid")).toStdString();
        EXPECT_TRUE(r.integer(QStringLiteral("job")) == 467 || r.integer(QStringLiteral("job")) == 450);
    }
}

// Collects the text of every statement the connection runs.
int collectStatement(unsigned, void *context, void *statement, void *)
{
    static_cast<QSet<QString> *>(context)->insert(
        QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
    return 0;
}

// Every lookup of a punch, and of an employee's day in the work-time calculation, is delivered
// in order by an index.
TEST_F(SharedFileTest, APunchAndADayAreDecidedWithoutSortingAnything)
{
    setEmp(QStringLiteral("7"));
    setEmp(QStringLiteral("8"));
    for (const auto &[time, key] : std::initializer_list<std::pair<const char *, int>>{
             {"08:51:00", 16}, {"10:00:00", 18}, {"10:30:00", 19}, {"11:00:00", 19}, {"18:05:00", 17},
             {"19:00:00", 10}, {"23:00:00", 17}})
        punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QLatin1String(time), key);
    punch(QStringLiteral("8"), QStringLiteral("2026-03-02"), QStringLiteral("17:30:00"), 17);
    QSet<QString> statements;
    sqlite3_trace_v2(modMain::DbConn().handle(), SQLITE_TRACE_STMT, collectStatement, &statements);
    process();
    {
        // With an outing unit, the calculation reads each day's outings too.
        setOption(QStringLiteral("C"), {16, 2, 1});
        const QString start = QStringLiteral("2026-03-01"), end = QStringLiteral("2026-03-10");
        modDutyCell::DutyCalc run(modMain::DbConn(), start, end, 0);
        EXPECT_EQ(run.GetCal(QStringLiteral("7")).result, 1);
    }
    sqlite3_trace_v2(modMain::DbConn().handle(), 0, nullptr, nullptr);

    ASSERT_GT(statements.size(), 5);
    for (const QString &sql : std::as_const(statements)) {
        if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            continue;
        for (const auto &step : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            EXPECT_FALSE(step.text(QStringLiteral("detail")).contains(QLatin1String("TEMP B-TREE")))
                << sql.toStdString() << "\n" << step.text(QStringLiteral("detail")).toStdString();
    }
}

} // namespace
