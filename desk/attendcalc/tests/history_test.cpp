// History processing: what sequences of punches do to the day and outing rows, the codes and
// texts the history rows get, and how a run orders, commits and fails.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/historyresult.h"
#include "desk/attendcalc/ui/register.h"
#include "platform/db/sharing.h"
#include "platform/testing/queryplan.h"
#include "platform/testing/storedtexts.h"

#include <tuple>


namespace {

using attendtest::AttendFixture;
using attendtest::RecordingSink;
using attendtest::Shift;

// One punch of a scenario: the date and time as stored text and the function key, with the code
// its history row must carry after the run. The employee is not named because a scenario has just
// one.
struct Tap {
    const char *date;
    const char *time;
    // The scenarios show the keys at work: 10 lets the run decide between arrival and departure,
    // 16 is an arrival, 17 a departure, 18 a going out and 19 a return. 1 is taken like 16 and 4
    // like 19, while 5 belongs to no kind and leaves the code at 0.
    int key;
    int code;   // expected result
};

// The shift and options a scenario runs under. DayShift is the plain case, NightShift swaps the
// shift, and the other three keep the day shift and store one option before the run.
enum class Setup { DayShift, NightShift, OffsetZero, NoOutings, ShortWindow };

// A named sequence of punches for one employee, run against an otherwise empty history.
struct Scenario {
    const char *name;
    Setup setup;
    // In the order the rows are stored, which need not be time order. GoingOutBeforeTheArrivalTime
    // stores the 08:30 arrival first, but the run takes the 08:00 going out before it and so
    // refuses that with 35.
    std::vector<Tap> taps;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class PunchScenarios : public AttendFixture, public ::testing::WithParamInterface<Scenario> {};

// 2026-03-02 is a Monday; the day shift runs 09:00-18:00, the night shift 22:00-06:00.
const Scenario kScenarios[] = {
    {"AutoKeyArrivesThenLeaves", Setup::DayShift, {{"2026-03-02", "08:50:00", 10, 11}, {"2026-03-02", "18:05:00", 10, 21}}},
    {"RepeatWithinTwoMinutesIgnoringSeconds", Setup::DayShift,
     {{"2026-03-02", "08:00:59", 10, 11}, {"2026-03-02", "08:02:00", 10, 13}, {"2026-03-02", "08:03:00", 10, 21}}},
    {"AutoKeyOnAClosedDay", Setup::DayShift,
     {{"2026-03-02", "08:50:00", 10, 11}, {"2026-03-02", "18:00:00", 10, 21}, {"2026-03-02", "19:00:00", 10, 24},
      {"2026-03-03", "08:50:00", 10, 11}}},
    {"OpenRowExactlyAtTheWindowIsFound", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 10, 11}, {"2026-03-03", "00:00:00", 10, 21}}},
    {"OpenRowOneSecondBeyondTheWindowIsNot", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 10, 11}, {"2026-03-03", "00:00:01", 10, 11}}},
    {"ArrivalKeyTwiceAndNextDay", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "09:00:00", 16, 12}, {"2026-03-03", "08:00:00", 1, 11}}},
    {"DepartureKeyOnAClosedDayKeepsTheFirst", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "18:00:00", 17, 21}, {"2026-03-02", "19:00:00", 17, 24}}},
    {"DepartureRepeatAfterArrival", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "08:01:00", 17, 23}}},
    {"DepartureTwoWorkDaysLater", Setup::DayShift,
     {{"2026-03-02", "23:00:00", 16, 11}, {"2026-03-04", "01:00:00", 17, 23}}},
    {"DepartureBeyondFortyHoursGoesToTheShiftRule", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-04", "01:00:00", 17, 20}}},
    {"ShiftRuleDepartureWithoutArrival", Setup::DayShift, {{"2026-03-02", "17:00:00", 10, 21}}},
    {"NightShiftAcrossMidnight", Setup::NightShift,
     {{"2026-03-02", "21:50:00", 10, 11}, {"2026-03-03", "06:10:00", 10, 21}}},
    {"NightShiftDepartureWithoutArrival", Setup::NightShift, {{"2026-03-03", "06:10:00", 17, 21}}},
    {"OffsetZeroSwitchesTheShiftRuleOff", Setup::OffsetZero,
     {{"2026-03-02", "17:00:00", 17, 25}, {"2026-03-02", "17:00:00", 10, 11}}},
    {"ShortWindowMakesAnEveningPunchAnArrival", Setup::ShortWindow, {{"2026-03-02", "19:00:00", 10, 11}}},
    {"GoingOutNeedsAnArrival", Setup::DayShift,
     {{"2026-03-02", "10:00:00", 18, 35}, {"2026-03-02", "10:30:00", 19, 45}}},
    {"GoingOutBeforeTheArrivalTime", Setup::DayShift,
     {{"2026-03-02", "08:30:00", 16, 11}, {"2026-03-02", "08:00:00", 18, 35}}},
    {"GoingOutAndReturnAfterTheDeparture", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "18:00:00", 17, 21}, {"2026-03-02", "18:30:00", 18, 36},
      {"2026-03-02", "18:40:00", 19, 46}}},
    {"GoingOutTwice", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "10:00:00", 18, 31}, {"2026-03-02", "10:02:00", 18, 33},
      {"2026-03-02", "10:05:00", 18, 32}}},
    {"OutAndBackAndOutAgain", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "10:00:00", 18, 31}, {"2026-03-02", "10:00:01", 19, 41},
      {"2026-03-02", "11:00:00", 18, 31}, {"2026-03-02", "11:30:00", 4, 41}}},
    {"ReturnWithoutGoingOut", Setup::DayShift,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "14:00:00", 19, 41}, {"2026-03-02", "14:02:00", 19, 43},
      {"2026-03-02", "14:03:00", 19, 41}}},
    {"OutingsOff", Setup::NoOutings,
     {{"2026-03-02", "08:00:00", 16, 11}, {"2026-03-02", "10:00:00", 18, 30}, {"2026-03-02", "11:00:00", 19, 40}}},
    {"UnknownKey", Setup::DayShift, {{"2026-03-02", "08:00:00", 5, 0}}},
};

// Stores the punches of one scenario, runs the processing once and compares the codes row by row.
// The times sit right on the limits: after an arrival at 08:00 a punch at 00:00:00, exactly 16
// hours later, still closes the day with 21, and one second more makes a new arrival, 11. For
// repeats the minutes count: 10:02 after a going out at 10:00 is a repeat, 33, and 10:05 is a
// second going out, 32.
TEST_P(PunchScenarios, GiveTheirCodes)
{
    const Scenario &s = GetParam();
    addShift(s.setup == Setup::NightShift ? Shift::night() : Shift{});
    setEmp(QStringLiteral("7"));
    // Under this option the departure key at 17:00 finds no arrival and gets 25, and key 10 at the
    // same moment becomes an arrival. With the plain day shift, key 10 at 17:00 is a departure,
    // 21.
    if (s.setup == Setup::OffsetZero)
        setOption(QStringLiteral("T"), {1, 1, 1, 1, -1}, {0, 0, 0, 0, 0});
    // The last number set to 0 turns outings off: the going out and the return get 30 and 40
    // instead of 31 and 41.
    if (s.setup == Setup::NoOutings)
        setOption(QStringLiteral("C"), {16, 2, 0});
    // The first number is 10 here and not 16, and outings stay on. A punch at 19:00 without an
    // arrival is then taken as an arrival, 11.
    if (s.setup == Setup::ShortWindow)
        setOption(QStringLiteral("C"), {10, 2, 1});
    std::vector<int> expected;
    // Punches and expected codes are filled side by side, so both lists follow the row order that
    // codes() reports, whatever order the run takes the rows in.
    for (const Tap &t : s.taps) {
        punch(QStringLiteral("7"), QLatin1String(t.date), QLatin1String(t.time), t.key);
        expected.push_back(t.code);
    }
    // Refused punches and the one with an unknown key count as taken too, so the result equals the
    // number of punches and not the number of successes.
    EXPECT_EQ(process(), int(s.taps.size()));
    EXPECT_EQ(codes(), expected);
}

// The scenario name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(History, PunchScenarios, ::testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

// Every punch of the scenarios above in one run, each scenario an employee of its own, with rows
// the walk takes first (no time) and rows an earlier run processed: each statement the run sends
// reads its table through an index in the order it asks for.
TEST_F(AttendFixture, EveryStatementOfARunSearchesAnIndexAndNoneSorts)
{
    addShift({});
    // Numbering starts at 101, clear of employee 7, whose two rows are added below.
    int employee = 100;
    for (const Scenario &s : kScenarios) {
        // One run has one set of shifts and options, so scenarios that need another setup cannot
        // share it.
        if (s.setup != Setup::DayShift)
            continue;
        // With an employee of its own, a scenario finds only its own open days and outings, just
        // as when it runs alone.
        const QString empid = QString::number(++employee);
        setEmp(empid);
        for (const Tap &t : s.taps)
            punch(empid, QLatin1String(t.date), QLatin1String(t.time), t.key);
    }
    // The shift rule of a weekly rotation and of a choice by arrival time.
    for (int kind : {1, 4}) {
        const QString empid = QString::number(++employee);
        setEmp(empid, QStringLiteral("E07001"), kind);
        punch(empid, QStringLiteral("2026-03-03"), QStringLiteral("08:55:00"), 10);
    }
    // A punch whose shift team has no time setting waits, its remark naming the work type.
    const QString waiting = QString::number(++employee);
    setEmp(waiting, QStringLiteral("E07002"));
    punch(waiting, QStringLiteral("2026-03-03"), QStringLiteral("08:55:00"), 10);
    // Has no histime, so it is one of the rows without a time that the walk takes first.
    db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, funckey, btype) values ('7', '2026-03-02', 16, 0)"));
    // Already processed, and dated before the rest of the queue. The run must pass over it without
    // scanning the table.
    db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype, isview) "
                             "values ('7', '2026-02-27', '08:00:00', 16, 0, 1)"));

    // Copied out so that the list outlives the watch. The plan checks below use the same
    // connection and run only after the watching has ended.
    std::vector<QString> statements;
    {
        platform::testing::EngineWatch watch(modMain::DbConn());
        // Guards against a check that passes on an idle run: the day shift scenarios alone store
        // 48 punches.
        EXPECT_GT(process(), 40);
        statements.assign(watch.statements().begin(), watch.statements().end());
    }
    // A short list would mean that the watch missed the run, and the loop below would then prove
    // next to nothing.
    EXPECT_GT(statements.size(), 10u);
    // An empty text means that no step of the plan was reported. Otherwise the failure shows the
    // steps next to the statement they belong to.
    for (const QString &sql : statements)
        EXPECT_EQ(platform::testing::unindexedSteps(modMain::DbConn(), sql).join(QStringLiteral(" / ")).toStdString(), "")
            << sql.toStdString();
}

// A year of processed punches before the queue is not walked through: the run costs the engine
// about what it costs without them.
TEST_F(AttendFixture, TheWalkStartsAtTheEarliestUnprocessedDate)
{
    addShift({});
    setEmp(QStringLiteral("7"));
    // Stores an arrival and a departure for the date and returns the engine steps of the run that
    // processes them. The watch starts after the two inserts, so their cost is not in the figure.
    // The date must be unused, or the run would not take exactly two rows.
    const auto aDay = [&](const QString &date) {
        punch(QStringLiteral("7"), date, QStringLiteral("08:00:00"), 16);
        punch(QStringLiteral("7"), date, QStringLiteral("18:00:00"), 17);
        platform::testing::EngineWatch watch(modMain::DbConn());
        EXPECT_EQ(process(), 2);
        return watch.steps();
    };
    // Measured before the old rows are added, as the yardstick for the second day.
    const qint64 alone = aDay(QStringLiteral("2026-03-02"));
    {
        // One transaction for all the rows, which spares a commit for each of the 20000 inserts.
        platform::db::Transaction tx(db());
        // Sixty rows a date: i / 60 runs from 0 to 333, so the dates go from 2025-03-01 to
        // 2026-01-28, all before the queue. They belong to employee 8, so they cannot open or
        // close a day of employee 7.
        for (int i = 0; i < 20000; ++i)
            db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype, isview) "
                                     "values ('8', ?1, '08:00:00', 16, 0, 1)"),
                      {QDate(2025, 3, 1).addDays(i / 60).toString(QStringLiteral("yyyy-MM-dd"))});
        tx.commit();
    }
    // Twice the cost leaves room for small differences between the two days, but not for a walk
    // through the 20000 rows.
    EXPECT_LT(aDay(QStringLiteral("2026-03-03")), 2 * alone);
}

// A punch the shift rule cannot place while the employee has no work setting, or his shift team
// no time setting, waits, remarked with the setting it needs, and is applied by the run after the
// setting is made; that run counts it as taken from the waiting rows.
TEST_F(AttendFixture, APunchWaitsForTheWorkSettingItsShiftRuleNeeds)
{
    addShift({});
    setEmp(QStringLiteral("8"), QStringLiteral("E07002"));   // team 2 of 정규근무 has no shift yet
    // 야간근무 chosen by arrival time has no shift at all on a Monday.
    db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                             "values ('10', '2026-01-01', 'E07003', 'E07001', 4, '10', '0')"));
    // Employee 7 has no work setting at this point; it is made only after the two waiting runs.
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:50:00"), 10);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("18:05:00"), 17);
    punch(QStringLiteral("8"), QStringLiteral("2026-03-02"), QStringLiteral("08:55:00"), 10);
    punch(QStringLiteral("10"), QStringLiteral("2026-03-02"), QStringLiteral("08:58:00"), 10);
    // The option, remark and processed flag of the history rows in stored order, one text per row,
    // so that a single comparison covers them all.
    const auto marks = [&] {
        QStringList out;
        for (const auto &r : db().rows(QStringLiteral("select attoption, etc, isview from TEHistory order by num")))
            out << QStringLiteral("%1|%2|%3").arg(r.text(QStringLiteral("attoption")), r.text(QStringLiteral("etc")),
                                                  r.text(QStringLiteral("isview")));
        return out;
    };
    // Run twice to show that waiting is stable: the second run finds the same four punches, writes
    // the same remarks and adds nothing.
    for (int run = 0; run < 2; ++run) {
        RecordingSink sink;
        // Waiting punches are not part of the result. They are reported through the sink only.
        EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), 0);
        EXPECT_EQ(sink.waiting, 4);
        // isview stays 0, which keeps the punches in the queue. The kind is kept as far as it is
        // known: 20 for the departure key, and 10 with the wording for arrival or departure for
        // key 10.
        EXPECT_EQ(marks(), (QStringList{QStringLiteral("10|출퇴근기록 적용없음(X): 사원별 근무설정 없음|0"),
                                        QStringLiteral("20|퇴근기록 적용없음(X): 사원별 근무설정 없음|0"),
                                        QStringLiteral("10|출퇴근기록 적용없음(X): 근무설정관리 정규근무 2조 없음|0"),
                                        QStringLiteral("10|출퇴근기록 적용없음(X): 근무설정관리 야간근무 월요일 없음|0")}));
        // The setting that holds up the most punches comes first. The two with one punch each do
        // not follow the order of the punches: employee 8 with 정규근무 punched at 08:55, before
        // employee 10 at 08:58, yet is listed last.
        EXPECT_EQ(sink.tally.waitingFor, (std::vector<std::pair<QString, int>>{
                                             {QStringLiteral("사원별 근무설정"), 2},
                                             {QStringLiteral("근무설정관리 야간근무 월요일"), 1},
                                             {QStringLiteral("근무설정관리 정규근무 2조"), 1}}));
        // A waiting punch must not leave a day row behind, or the later run would meet a day that
        // it had not opened itself.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
    }
    setEmp(QStringLiteral("7"));
    // Employee 9 has no work setting either, but the arrival key states its kind, so the shift
    // rule is not needed and the punch does not wait.
    punch(QStringLiteral("9"), QStringLiteral("2026-03-02"), QStringLiteral("08:40:00"), 16);   // a new punch
    RecordingSink sink;
    EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), 3);
    // Three taken: both punches of employee 7, which had waited, and the new one of employee 9.
    // Employees 8 and 10 still wait.
    EXPECT_EQ((std::tuple{sink.tally.taken, sink.tally.takenFromWaiting, sink.tally.waiting()}), (std::tuple{3, 2, 2}));
    // The two 10s are the rows still waiting. Key 10 of employee 7 has now become an arrival, and
    // his departure key closes that day.
    EXPECT_EQ(codes(), (std::vector<int>{11, 21, 10, 10, 11}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0")), 2);
    // Both punches have to land in the same day row, although they waited through two runs.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='7' and atttime='08:50:00' and "
                                   "endtime='18:05:00'")),
              1);
}

// An earlier program stored a re-download's repeats; a file it left with repeated punches not yet
// processed is upgraded, and processing counts each punch once.
TEST_F(AttendFixture, RepeatsAnEarlierProgramStoredAreNotProcessedAfterTheUpgrade)
{
    addShift({});
    setEmp(QStringLiteral("7"));
    // Writes the row directly, with the same values in both copies, so that only the row number
    // tells a repeat from its original.
    const auto stored = [&](const char *time, int key) {
        db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype, hardno) "
                                 "values ('7', '2026-03-02', ?1, ?2, 0, '1')"),
                  {QLatin1String(time), key});
    };
    // The second pass gives the repeats the higher row numbers. The codes expected below rely on
    // this: originals first, repeats after them.
    for (int copy = 0; copy < 2; ++copy) {
        stored("08:00:00", 16);
        stored("10:00:00", 18);
        stored("10:30:00", 19);
        stored("18:00:00", 17);
    }
    // Closes the file as one of an older version and opens it again, so the repeats have to be
    // dealt with before the run starts.
    reopenAsVersion(3);

    // Only the four originals are taken. The repeats do not count as processed by this run.
    EXPECT_EQ(process(), 4);
    // The repeats get 92, not the 13, 33 or 43 that a punch repeated within the run would get.
    EXPECT_EQ(codes(), (std::vector<int>{11, 31, 41, 21, 92, 92, 92, 92}));
    EXPECT_EQ(db().scalar(QStringLiteral("select etc from TEHistory order by num desc limit 1")).toString(),
              QStringLiteral("중복기록"));
    const auto day = attend(QStringLiteral("7"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(day.text(QStringLiteral("atttime")), QStringLiteral("08:00:00"));
    EXPECT_EQ(day.text(QStringLiteral("endtime")), QStringLiteral("18:00:00"));
    // A repeat taken as a punch of its own could have opened a second day or outing, so both
    // tables are counted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 1);
}

// Follows four punches through to the columns they fill: the arrival opens the day row, the
// departure closes it, and the going out and the return share one outing row.
TEST_F(AttendFixture, ADayOfPunchesBecomesOneDayRowAndOneOuting)
{
    addShift({});
    setEmp(QStringLiteral("7"));
    // The departure is stored first on purpose. In row order it would be handled before there is
    // an arrival to close.
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("18:05:10"), 17);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:51:00"), 16);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("12:10:00"), 18);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("12:50:00"), 19);
    RecordingSink sink;
    EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), 4);
    // The sink learns the size of the queue and is brought up to it, so a progress display ends at
    // 4 of 4.
    EXPECT_EQ(sink.total, 4);
    EXPECT_EQ(sink.done, 4);

    // Taken in time order, not row order.
    EXPECT_EQ(codes(), (std::vector<int>{21, 11, 31, 41}));
    const auto day = attend(QStringLiteral("7"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(day.text(QStringLiteral("atttime")), QStringLiteral("08:51:00"));
    // The stamp joins the work date and the arrival time, giving the day row one moment that later
    // punches can be measured against.
    EXPECT_EQ(day.text(QStringLiteral("moddate")), QStringLiteral("2026-03-02 08:51:00"));
    // attpart and endpart hold the codes of the punches that filled them, here 11 and 21; outpart
    // and inspart of the outing work the same way with 31 and 41.
    EXPECT_EQ(day.text(QStringLiteral("attpart")), QStringLiteral("11"));
    EXPECT_EQ(day.text(QStringLiteral("enddate")), QStringLiteral("2026-03-02"));
    EXPECT_EQ(day.text(QStringLiteral("endtime")), QStringLiteral("18:05:10"));
    EXPECT_EQ(day.text(QStringLiteral("endpart")), QStringLiteral("21"));
    // Processing history only records the times. Working time is left at 0 for the calculation,
    // which is a separate run.
    EXPECT_EQ(day.integer(QStringLiteral("jobtime")), 0);

    const auto outings = db().rows(QStringLiteral("select * from TESalDuty"));
    ASSERT_EQ(outings.size(), 1u);
    // In an outing moddate is the plain work date, unlike the stamp with a time in the day row.
    EXPECT_EQ(outings[0].text(QStringLiteral("moddate")), QStringLiteral("2026-03-02"));
    EXPECT_EQ(outings[0].text(QStringLiteral("outtime")), QStringLiteral("12:10:00"));
    EXPECT_EQ(outings[0].text(QStringLiteral("instime")), QStringLiteral("12:50:00"));
    EXPECT_EQ(outings[0].text(QStringLiteral("outpart")), QStringLiteral("31"));
    EXPECT_EQ(outings[0].text(QStringLiteral("inspart")), QStringLiteral("41"));
    // The key of the return, the punch that wrote to the row last.
    EXPECT_EQ(outings[0].integer(QStringLiteral("funcode")), 19);

    const auto texts = db().rows(QStringLiteral("select etc, isview from TEHistory order by num"));
    EXPECT_EQ(texts[0].text(QStringLiteral("etc")), QStringLiteral("퇴근기록 정상처리(O)"));
    EXPECT_EQ(texts[1].text(QStringLiteral("etc")), QStringLiteral("출근기록 정상처리(O)"));
    EXPECT_EQ(texts[2].text(QStringLiteral("etc")), QStringLiteral("외출기록 정상처리(O)"));
    EXPECT_EQ(texts[3].text(QStringLiteral("etc")), QStringLiteral("복귀기록 정상처리(O)"));
    for (const auto &t : texts)
        EXPECT_EQ(t.integer(QStringLiteral("isview")), 1);

    // A processed row is never taken up again.
    EXPECT_EQ(process(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 1);
}

// Employee 7 punches on both sides of midnight, and employee 8 only leaves in the morning. Both
// mornings belong to the work day that began on 2026-03-02.
TEST_F(AttendFixture, NightShiftRowsKeepTheirWorkDay)
{
    addShift(Shift::night());
    setEmp(QStringLiteral("7"));
    setEmp(QStringLiteral("8"));
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("21:50:00"), 10);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-03"), QStringLiteral("06:10:00"), 10);
    punch(QStringLiteral("8"), QStringLiteral("2026-03-03"), QStringLiteral("06:10:00"), 17);
    process();

    // Looked up by the work date: the departure on the 3rd closes this row and changes only
    // enddate and endtime.
    const auto closed = attend(QStringLiteral("7"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(closed.text(QStringLiteral("enddate")), QStringLiteral("2026-03-03"));
    EXPECT_EQ(closed.text(QStringLiteral("moddate")), QStringLiteral("2026-03-02 21:50:00"));

    // A departure without an arrival: an out-only row on the work day before.
    const auto outOnly = attend(QStringLiteral("8"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(outOnly.text(QStringLiteral("atttime")), QStringLiteral("00:00:00"));
    // The arrival reads 00:00:00, but the stamp is set one second past midnight. Code that
    // compares stamps has to expect this value on rows that have only a departure.
    EXPECT_EQ(outOnly.text(QStringLiteral("moddate")), QStringLiteral("2026-03-02 00:00:01"));
    EXPECT_EQ(outOnly.text(QStringLiteral("enddate")), QStringLiteral("2026-03-03"));
    EXPECT_EQ(outOnly.text(QStringLiteral("endtime")), QStringLiteral("06:10:00"));
    EXPECT_EQ(outOnly.text(QStringLiteral("attetc")), QStringLiteral("출근기록없음"));
}

// The going out is missing, so the return supplies both ends: out and in are 14:00:00, which makes
// an outing of no length. The empty outpart and the memo tell it apart from a real one.
TEST_F(AttendFixture, AReturnWithoutGoingOutIsStoredOnItsOwn)
{
    setEmp(QStringLiteral("7"));
    addShift({});
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:00:00"), 16);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("14:00:00"), 19);
    process();
    const auto rows = db().rows(QStringLiteral("select * from TESalDuty"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("outdate")), QStringLiteral("2026-03-02"));
    EXPECT_EQ(rows[0].text(QStringLiteral("outtime")), QStringLiteral("14:00:00"));
    EXPECT_EQ(rows[0].text(QStringLiteral("instime")), QStringLiteral("14:00:00"));
    EXPECT_EQ(rows[0].text(QStringLiteral("outpart")), QString());
    EXPECT_EQ(rows[0].text(QStringLiteral("memo")), QStringLiteral("외출기록없음"));
}

// The going out needs an arrival before it. Taken in the other order it would find none and get 35
// in place of 31.
TEST_F(AttendFixture, EqualMomentsAreTakenInRowOrder)
{
    setEmp(QStringLiteral("7"));
    addShift({});
    // The arrival first: the going out at the same minute is not before it.
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:00:00"), 16);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:00:00"), 18);
    process();
    EXPECT_EQ(codes(), (std::vector<int>{11, 31}));
}

TEST_F(AttendFixture, OfTwoOpenRowsOfTheSameMomentTheFirstStoredIsClosed)
{
    setEmp(QStringLiteral("7"));
    addShift({});
    // Two work days whose rows carry the same stamp (one day per employee and date).
    for (const char *day : {"2026-03-02", "2026-03-01"})
        db().exec(QStringLiteral("insert into TEAttend (attid, attpart, attdate, atttime, moddate, bccid) "
                                 "values ('7', '11', ?1, '08:00:00', '2026-03-02 08:00:00', '')"),
                  {QLatin1String(day)});
    // Both rows are equally far from this departure, so only the tie rule decides. The row stored
    // first has the later work date, so a choice by the earliest date would close the wrong one.
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("18:00:00"), 17);
    process();
    EXPECT_EQ(codes(), std::vector<int>{21});
    // By row number, so the first result is the day 2026-03-02 and the second is 2026-03-01.
    const auto rows = db().rows(QStringLiteral("select endtime from TEAttend where attid='7' order by num"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("endtime")), QStringLiteral("18:00:00"));
    EXPECT_EQ(rows[1].text(QStringLiteral("endtime")), QString());
}

// An empty queue (a meal row is in another one) costs nothing: no hold, so a restore holding the
// file does not keep the run from ending, and no commit. A row in the queue does take the hold.
TEST_F(AttendFixture, AnEmptyQueueCostsAndReportsNothing)
{
    // btype 1 keeps this row out of the attendance queue, although it is unprocessed and carries
    // the arrival key.
    db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                             "values ('7', '2026-03-02', '12:00:00', 16, 1)"));
    platform::db::ShareFile restore(modMain::DbPath);
    // From here on a run that asks for its own hold on the file is refused, which is what makes a
    // needless hold visible.
    ASSERT_TRUE(restore.holdForRestore());
    int commits = 0;
    // The comma expression counts the commit and then returns 0, which lets it go ahead; any other
    // value would make SQLite turn the commit into a rollback.
    sqlite3_commit_hook(
        modMain::DbConn().handle(), [](void *counted) { return ++*static_cast<int *>(counted), 0; }, &commits);
    RecordingSink sink;
    EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), 0);
    EXPECT_EQ(commits, 0);
    // Still -1 and no calls: the run returned before it announced a total.
    EXPECT_EQ(sink.total, -1);
    EXPECT_EQ(sink.calls, 0);

    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:50:00"), 16);
    // With one row queued the run needs the hold, cannot get it while the restore has the file,
    // and stops before it has changed anything.
    EXPECT_THROW(modAtdCals::ApplyHistory(sink, 0), platform::db::RunStopped);
    // The hook keeps the address of the local counter, so it has to be removed before the test
    // returns.
    sqlite3_commit_hook(modMain::DbConn().handle(), nullptr, nullptr);
    EXPECT_EQ(commits, 0);
}

// The row looks like an arrival at noon except for btype 1. It must be neither counted nor marked,
// so that it is still there for the other processor.
TEST_F(AttendFixture, MealRecordsAreLeftToTheMealProcessor)
{
    setEmp(QStringLiteral("7"));
    db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                             "values ('7', '2026-03-02', '12:00:00', 16, 1)"));
    EXPECT_EQ(process(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0")), 1);
}

// The changes a punch makes and the mark on its history row stand or fall together. The second of
// three punches fails at the mark, so the first stays, the second leaves no trace and the third is
// not reached.
TEST_F(AttendFixture, AFailureMidRunKeepsEarlierRowsAndLeavesTheFailingOneUntouched)
{
    setEmp(QStringLiteral("7"));
    addShift({});
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:00:00"), 16);
    // The row number is kept for the trigger, which has to hit this row alone.
    const qint64 failing = punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("10:00:00"), 18);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("18:00:00"), 17);
    // The going out is written, then marking its history row fails.
    modMain::DbConn().exec(QStringLiteral("create temp trigger fail_mark before update on TEHistory when old.num = %1 "
                             "begin select raise(abort, 'disk gone'); end")
                  .arg(failing));

    EXPECT_THROW(process(), platform::db::DbError);
    EXPECT_EQ(codes(), (std::vector<int>{11, 0, 0}));
    // Only the arrival is marked, so the failing row and the one after it are both still in the
    // queue.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=1")), 1);
    // raise(abort) undoes just the statement that failed. The outing was inserted by an earlier
    // one, so the run itself has to take it back.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 0);
    // The empty end date shows that the run ended at the failure and did not go on to the
    // departure.
    EXPECT_EQ(attend(QStringLiteral("7"), QStringLiteral("2026-03-02")).text(QStringLiteral("enddate")), QString());

    // Once the cause is gone the next run takes up the failing row.
    modMain::DbConn().exec(QStringLiteral("drop trigger fail_mark"));
    // The two rows left over. The outing is written now for the first time, hence 31 and not the
    // 33 of a repeat.
    EXPECT_EQ(process(), 2);
    EXPECT_EQ(codes(), (std::vector<int>{11, 31, 21}));
}

// A download fetches from two days back, so the same punches reach the history again; after
// midnight of a night shift the outing is filed under the work day before.
TEST_F(AttendFixture, ARepeatedGoingOutAfterMidnightMakesOneOuting)
{
    // The night shift puts 00:30 and 01:10 on the 3rd into the work day of the 2nd. A search for
    // the earlier outing under the punch's own date would miss it.
    addShift(Shift::night());
    setEmp(QStringLiteral("7"));
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("21:50:00"), 10);
    // Each pass stores new rows and runs at once, so the second pass meets an outing that is
    // already complete.
    for (int pass = 0; pass < 2; ++pass) {
        punch(QStringLiteral("7"), QStringLiteral("2026-03-03"), QStringLiteral("00:30:00"), 18);
        punch(QStringLiteral("7"), QStringLiteral("2026-03-03"), QStringLiteral("01:10:00"), 19);
        process();
    }
    // The second pass gives 33 and 43: both punches are recognised as repeats of the two ends of
    // the stored outing.
    EXPECT_EQ(codes(), (std::vector<int>{11, 31, 41, 33, 43}));
    const auto outings = db().rows(QStringLiteral("select * from TESalDuty"));
    ASSERT_EQ(outings.size(), 1u);
    EXPECT_EQ(outings[0].text(QStringLiteral("moddate")), QStringLiteral("2026-03-02"));
    EXPECT_EQ(outings[0].text(QStringLiteral("outtime")), QStringLiteral("00:30:00"));
    EXPECT_EQ(outings[0].text(QStringLiteral("instime")), QStringLiteral("01:10:00"));
}

// Good and unreadable rows are mixed for two employees, to show that a bad row neither stops the
// run nor disturbs the day of the employee it belongs to.
TEST_F(AttendFixture, AnUnreadableRowIsMarkedAndTheRowsAfterItAreProcessed)
{
    addShift({});
    setEmp(QStringLiteral("7"));
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:00:00"), 16);
    // The form is right, but February has no 30th, so a check of the form alone would let it
    // through.
    punch(QStringLiteral("7"), QStringLiteral("2026-02-30"), QStringLiteral("09:00:00"), 16);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("25:00:00"), 18);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("18:00:00"), 17);
    // Without a time (empty or NULL) or a date a punch is no midnight arrival.
    punch(QStringLiteral("8"), QStringLiteral("2026-03-02"), QString(), 16);
    // The one good row of employee 8. His day must get 08:30:00, not the midnight that a missing
    // time might be read as.
    punch(QStringLiteral("8"), QStringLiteral("2026-03-02"), QStringLiteral("08:30:00"), 16);
    db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, funckey, btype) values ('8', '2026-03-02', 16, 0)"));
    db().exec(QStringLiteral("insert into TEHistory (empid, histime, funckey, btype) values ('8', '07:00:00', 16, 0)"));
    RecordingSink sink;
    // Unreadable rows count as processed, so the result is all eight; the sink counts the five bad
    // ones separately.
    EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), 8);
    EXPECT_EQ(sink.unreadable, 5);
    EXPECT_EQ(codes(), (std::vector<int>{11, 90, 90, 21, 90, 11, 90, 90}));
    // Marked as processed too, so that they do not come back with the next run.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=1 and etc='인증일시 오류(X)'")), 5);
    EXPECT_EQ(attend(QStringLiteral("7"), QStringLiteral("2026-03-02")).text(QStringLiteral("endtime")),
              QStringLiteral("18:00:00"));
    EXPECT_EQ(attend(QStringLiteral("8"), QStringLiteral("2026-03-02")).text(QStringLiteral("atttime")),
              QStringLiteral("08:30:00"));
    EXPECT_EQ(process(), 0);
}

// A punch is read as the stored form only, as every run reads it: one hour digit or a blank
// before the time is no arrival.
TEST_F(AttendFixture, APunchNotInTheStoredFormIsUnreadable)
{
    addShift({});
    setEmp(QStringLiteral("7"));
    // Eight characters, like a proper time, so a check of the length alone would accept it. The
    // other punch is one character short.
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral(" 8:30:00"), 16);
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("9:05:00"), 16);
    RecordingSink sink;
    EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), 2);
    EXPECT_EQ(sink.unreadable, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
}

// The odd stored texts every consumer is tried on: the run takes a punch the reader takes, and
// marks every other one unreadable and goes on.
TEST_F(AttendFixture, TheRunReadsTheOddStoredTextsAsTheReaderDoes)
{
    addShift({});
    // A shared table: an entry has a date and a time text, a description, and a flag that says
    // whether the reader accepts the pair as a punch.
    const auto &table = platform::testing::oddStoredTexts();
    std::vector<qint64> rows;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // One employee per entry, so that a day row can be traced back to the text that made it.
        const QString empid = QString::number(100 + i);
        setEmp(empid);
        rows.push_back(punch(empid, QString::fromUtf8(table[i].date), QString::fromUtf8(table[i].time), 16));
    }
    RecordingSink sink;
    EXPECT_EQ(modAtdCals::ApplyHistory(sink, 0), int(table.size()));
    int unreadable = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Adds the description of the entry to a failure, which would otherwise show only the row
        // number.
        SCOPED_TRACE(table[i].what);
        unreadable += table[i].punch ? 0 : 1;
        // The error remark and the day row are opposites: a refused text has the remark and no
        // day, an accepted one a day and no remark.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where num=%1 and etc='인증일시 오류(X)'").arg(rows[i])),
                  table[i].punch ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='%1'").arg(100 + i)) > 0, table[i].punch);
    }
    EXPECT_EQ(sink.unreadable, unreadable);
}

// Rows are committed in batches; a failure still leaves every row before it committed and the
// rest for the next run.
TEST_F(AttendFixture, ARunStoppedByAnErrorKeepsTheRowsBeforeIt)
{
    // Enough rows for the run to commit more than once before it reaches the failing one.
    markOnlyPunches(1500, 30);
    // Skipping 1200 rows picks the 1201st, so exactly 1200 rows precede the failure.
    const qint64 failing = db().scalar(QStringLiteral("select num from TEHistory order by num limit 1 offset 1200")).toLongLong();
    modMain::DbConn().exec(QStringLiteral("create temp trigger fail_mark before update on TEHistory when old.num = %1 "
                             "begin select raise(abort, 'disk gone'); end")
                  .arg(failing));
    EXPECT_THROW(process(), platform::db::DbError);
    // The error must not leave a transaction open, as that would block later writers and hide what
    // was really stored.
    EXPECT_FALSE(db().inTransaction());

    // A second connection sees only what has been committed, so its count cannot include rows
    // still pending in the run.
    platform::db::Connection reader;
    reader.open(db().path(), 1);
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from TEHistory where isview=1")).toInt(), 1200);
    // The first waiting row is the failing one itself, so none before it was skipped or rolled
    // back along with it.
    EXPECT_EQ(reader.scalar(QStringLiteral("select min(num) from TEHistory where isview=0")).toLongLong(), failing);

    modMain::DbConn().exec(QStringLiteral("drop trigger fail_mark"));
    // 1500 rows less the 1200 kept leaves 300, the failing row included.
    EXPECT_EQ(process(), 300);
}

// The queue is read a page at a time by its order; punches of one moment follow one another by
// row number across a page's end.
TEST_F(AttendFixture, PunchesOfOneMomentAreAllTakenAcrossPages)
{
    // With a spacing of 0 all the punches share one moment. Paging by the moment alone would then
    // lose or repeat rows at a page's end, and the row number has to break the tie.
    markOnlyPunches(1100, 0);
    EXPECT_EQ(process(), 1100);
    // The result alone could hide one row taken twice and another missed, so the queue is checked
    // to be empty as well.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0")), 0);
}

// The tens digit gives the kind and the ones digit the outcome, so 24 is a departure already
// recorded. Outcomes 5 and 6 name the punch that stands in the way instead: 35 and 25 speak of the
// missing arrival, 36 and 46 of the departure already made. An outcome without a text leaves the
// kind alone, as in 47; a kind without a name leaves the outcome with its leading blank, as in 51.
// 90 has a text of its own.
TEST(ResultTexts, KindAndOutcome)
{
    const std::pair<int, const char *> cases[] = {
        {0, "출근기록 적용없음(X)"},  {11, "출근기록 정상처리(O)"}, {12, "출근기록 중복처리(X)"},
        {14, "출근기록 기록완료(X)"}, {24, "퇴근기록 기록완료(X)"}, {25, "출근기록 인증없음(X)"},
        {35, "출근기록 인증없음(X)"}, {36, "퇴근기록 이미처리(X)"}, {43, "복귀기록 이미처리(X)"},
        {46, "퇴근기록 이미처리(X)"}, {47, "복귀기록"},            {57, ""},
        {51, " 정상처리(O)"},         {-7, "출근기록"},            {90, "인증일시 오류(X)"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(modTstData::GetResultText(code), QString::fromUtf8(text)) << code;
}

// One function translates in both directions, deciding by the text it is given. Names are
// case-sensitive, so f1 finds nothing. Anything outside the table gives an empty text, even 1,
// which the run does accept as an arrival key.
TEST(ResultTexts, FunctionKeyNamesBothWays)
{
    const std::pair<const char *, const char *> cases[] = {
        {"10", "Enter"}, {"16", "F1"}, {"19", "F4"}, {"Enter", "10"}, {"F3", "18"},
        {"1", ""},       {"0", ""},    {"f1", ""},   {"enter", ""},  {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(modTstData::ConvertFuncKey(QLatin1String(in)), QLatin1String(out)) << in;
}

} // namespace

namespace {

// Goes through the desk entry point and not modAtdCals directly, to show that registering the
// screens also connects the attendance processor.
TEST_F(AttendFixture, TheDownloadWindowsReachTheDriver)
{
    registerAttendcalcScreens();
    setEmp(QStringLiteral("7"));
    addShift({});
    punch(QStringLiteral("7"), QStringLiteral("2026-03-02"), QStringLiteral("08:00:00"), 16);
    attendtest::RecordingSink sink;
    // Reaches the same processing as the tests above: the sink hears of one punch, and its row
    // gets the arrival code.
    desk::ApplyAttendanceHistory(sink, 0);
    EXPECT_EQ(sink.total, 1);
    EXPECT_EQ(codes(), std::vector<int>{11});
    // The processor is held outside the fixture, so it is cleared here and does not stay connected
    // for tests that run later in the same program.
    desk::SetAttendanceProcessor({});
}

} // namespace
