// The work-time definitions: time texts to minutes, the ordered checks of a save, the checks
// against the other rows, the writes and the list, and the definition in force for a day.
#include "desk/worktime/modTimeSet.h"
#include "desk/worktime/tests/worktime_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using modTimeSet::Field;

namespace {

// ---- time texts ----

using modTimeSet::CellKind;

// One cell text with its kind and next-day box, and the minutes it must give. Minutes count from
// the midnight that starts the work day, so a ticked box adds 1440.
struct TimeCase {
    const char *text;
    CellKind kind;
    bool nextDay;
    std::optional<int> minutes;   // nullopt: refused
};

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, ReadsEachCellUnderItsKind)
{
    const TimeCase &c = GetParam();
    // The second argument is the label of the cell. In the save checks further down, the same
    // label opens the refusal message of its row, so this call needs one even though its wording
    // is not compared here.
    const auto r = modTimeSet::cellMinutes(QString::fromUtf8(c.text), QStringLiteral("출근시간"), c.kind, c.nextDay);
    // A refusal is folded into nullopt, so one comparison covers both the verdict and the value.
    // Without the fold, a refused text that left 0 in value could pass for midnight.
    EXPECT_EQ(r.ok ? std::optional<int>(int(r.value)) : std::nullopt, c.minutes) << c.text;
    // A message must be present exactly when the text is refused; an accepted text must not carry
    // one.
    EXPECT_EQ(r.message.isEmpty(), r.ok) << c.text;
}

constexpr CellKind kDay = CellKind::TimeOfDay;
// 08:30 is 8*60+30 = 510, and the next-day 06:00 is 360+1440 = 1800. An empty time of day counts
// as midnight, so with the box ticked it becomes 1440. The same hour can pass or fail by kind: a
// time of day ends before 24:00, while the arrival takes 25:00 as 1500 and refuses only from
// 48:00. A sign is refused even for a duration.
INSTANTIATE_TEST_SUITE_P(Texts, TimeTextTest,
                         ::testing::Values(TimeCase{"08:30", kDay, false, 510}, TimeCase{"0830", kDay, false, 510},
                                           TimeCase{"8:30", kDay, false, 510}, TimeCase{"", kDay, false, 0},
                                           TimeCase{"", kDay, true, 1440}, TimeCase{"06:00", kDay, true, 1800},
                                           TimeCase{"24:00", kDay, false, std::nullopt},
                                           TimeCase{"25:70", kDay, false, std::nullopt},
                                           TimeCase{"-1:00", kDay, false, std::nullopt},
                                           TimeCase{"ab:cd", kDay, false, std::nullopt},
                                           TimeCase{"08:3x", kDay, true, std::nullopt},
                                           TimeCase{"25:00", CellKind::Arrival, false, 1500},
                                           TimeCase{"48:00", CellKind::Arrival, false, std::nullopt},
                                           TimeCase{"00:10", CellKind::Duration, false, 10},
                                           TimeCase{"-0:10", CellKind::Duration, false, std::nullopt}));

// The reverse direction, minutes back to a cell. With a box, 1500 is shown as 1500-1440 = 60, so
// "01:00" and ticked. The arrival row has no box to hold the extra day, so there the hours run on
// to "25:00". 1439 and 1440 pin the exact minute at which the box turns on.
TEST(TimeCells, NextDayTimesShowReducedWithTheirBoxExceptOnTheArrivalRow)
{
    struct Case {
        int minutes;
        bool rowHasBox;
        const char *text;
        bool ticked;
    };
    for (const Case &c : {Case{1500, true, "01:00", true}, Case{1500, false, "25:00", false},
                          Case{1440, true, "00:00", true}, Case{1439, true, "23:59", false},
                          Case{0, true, "00:00", false}}) {
        const auto cell = modTimeSet::cellTimeOf(c.minutes, c.rowHasBox);
        EXPECT_EQ(cell.text, QLatin1String(c.text)) << c.minutes << (c.rowHasBox ? " with box" : " arrival row");
        EXPECT_EQ(cell.nextDay, c.ticked) << c.minutes << (c.rowHasBox ? " with box" : " arrival row");
    }
    // The list has no box either, yet it drops the day: 1800 minutes read as 06:00.
    EXPECT_EQ(modTimeSet::listClock(360 + 1440), QStringLiteral("06:00"));
}

// ---- derived maxima ----

struct MaxCase {
    const char *start;
    bool startNext;
    const char *end;
    bool endNext;
    const char *expected;
};

// Each case gives a period as two cell texts with their boxes, and the maximum that should be
// filled in from its length.
class DerivedMaximumTest : public ::testing::TestWithParam<MaxCase> {};

// The result is end minus start once the boxes are applied: 22:00 to a next-day 06:00 is 1800-1320
// = 480, so "08:00". Without the box the end lies before the start and the result is empty. A
// period of no length also gives an empty text, not "00:00".
TEST_P(DerivedMaximumTest, IsThePeriodsLengthOrEmpty)
{
    const MaxCase &c = GetParam();
    EXPECT_EQ(modTimeSet::derivedMaximum(QString::fromUtf8(c.start), c.startNext, QString::fromUtf8(c.end), c.endNext),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Periods, DerivedMaximumTest,
                         ::testing::Values(MaxCase{"18:00", false, "22:00", false, "04:00"},
                                           MaxCase{"22:00", false, "06:00", true, "08:00"},
                                           MaxCase{"22:00", false, "06:00", false, ""},
                                           MaxCase{"", false, "", false, ""},
                                           MaxCase{"18:00", false, "18:00", false, ""},
                                           // A one-digit hour is read; a text that is no time gives none.
                                           MaxCase{"8:30", false, "10:00", false, "01:30"},
                                           MaxCase{"ab:cd", false, "01:30", false, ""}));

// ---- the ordered checks of a save ----

modTimeSet::Entry validEntry()
{
    // The baseline for the save checks. It passes all of them, so a case that changes one cell
    // fails for that cell alone. A change here must keep it valid, or the cases below stop at a
    // different check from the one they name.
    modTimeSet::Entry e;
    e.code = QStringLiteral("E07001");
    e.timecode = QStringLiteral("E07001");
    // The slots are, in order, arrival, break start, break end, leaving, overtime start and end,
    // night start and end. The checks report them as rows 1 to 8, one more than the index.
    e.work = {QStringLiteral("09:00"), QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("18:00"),
              QStringLiteral("18:00"), QStringLiteral("22:00"), QStringLiteral("22:00"), QStringLiteral("06:00")};
    // The night period runs from 22:00 (1320) to 06:00. Only with this box does the end become
    // 1800; without it 360 would lie before 1320 and the entry would be refused.
    e.workNextDay[7] = true;
    // Slot 2 is the maximum overtime and slot 3 the maximum night time. They match the lengths of
    // the two periods above, 4 and 8 hours.
    e.limits = {QStringLiteral("00:10"), QStringLiteral("00:10"), QStringLiteral("04:00"), QStringLiteral("08:00")};
    // Sunday comes first, so this ticks Monday to Friday, stored as the digits 23456.
    e.weekdays = {false, true, true, true, true, true, false};
    e.insdate = QStringLiteral("2026-03-01");
    return e;
}

// A change applied to the valid entry and the error it must lead to: message, title, and the grid
// and row to which the user is sent. Rows count from 1; 0 is used for an error that belongs to no
// row. When message is empty the title, field and row are not looked at.
struct TimesetCheckCase {
    const char *name;
    std::function<void(modTimeSet::Entry &)> change;
    const char *message;   // empty: the entry passes
    const char *title;
    Field field;
    int row;
};

class EntryCheckTest : public ::testing::TestWithParam<TimesetCheckCase> {};

TEST_P(EntryCheckTest, StopsAtTheFirstFailedCheck)
{
    const TimesetCheckCase &c = GetParam();
    // The row labels in the messages are built from these two global names. Setting them on each
    // run keeps the expected texts independent of tests that ran earlier and changed them.
    modMain::AliasOvertime = QStringLiteral("잔업");
    modMain::AliasNight = QStringLiteral("심야");
    modTimeSet::Entry e = validEntry();
    c.change(e);
    const auto result = modTimeSet::readEntry(e, QStringLiteral("admin"));
    if (QString::fromUtf8(c.message).isEmpty()) {
        // The streamed part is evaluated only when the expectation fails, that is when an error is
        // set, so reading its message here does not touch an empty value.
        EXPECT_FALSE(result.error) << result.error->message.toStdString();
        return;
    }
    // ASSERT leaves the test at this point if no error came back; the lines below read through it.
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, QString::fromUtf8(c.message));
    EXPECT_EQ(result.error->title, QString::fromUtf8(c.title));
    EXPECT_EQ(result.error->field, c.field);
    EXPECT_EQ(result.error->row, c.row);
}

using E = modTimeSet::Entry;
// Empty cells differ by row. An empty arrival is midnight and passes, an empty break start or end
// has a message of its own, and an empty overtime start counts as 0 and so fails as earlier than
// the 09:00 arrival. Overtime and night starts are compared with the arrival, the extended break
// with the leaving time. That break may last exactly two hours: 18:00 to 20:00 is 120 minutes and
// passes, 20:01 makes 121 and is refused.
const TimesetCheckCase kChecks[] = {
    {"Valid", [](E &) {}, "", "", Field::WorkGrid, 0},
    {"EmptyStartIsMidnight", [](E &e) { e.work[0].clear(); }, "", "", Field::WorkGrid, 0},
    {"NegativeStartIsNoTime", [](E &e) { e.work[0] = QStringLiteral("-1:00"); },
     "출근시간을(를) 00:00~47:59 사이의 시각으로 입력하십시오.", "출근시간 입력에러", Field::WorkGrid, 1},
    {"C2NoBreakStart", [](E &e) { e.work[1].clear(); },
     "휴식시작을 입력하지 않았습니다. 다시 확인 하십시오. ", "휴식시작 입력에러", Field::WorkGrid, 2},
    {"C3NoBreakEnd", [](E &e) { e.work[2].clear(); },
     "휴식종료를 입력하지 않았습니다. 다시 확인 하십시오. ", "휴식종료 입력에러", Field::WorkGrid, 3},
    {"C4BreakBeforeStart", [](E &e) { e.work[1] = QStringLiteral("08:00"); },
     "휴식시작이 출근시간보다 작을 수 없습니다. 다음 날의 시각이면 휴식시작의 익일을 체크하십시오.",
     "휴식시작 입력에러", Field::WorkGrid, 2},
    {"C5BreakEndBeforeItsStart", [](E &e) { e.work[2] = QStringLiteral("11:00"); },
     "휴식종료가 휴식시작보다 작을 수 없습니다. 다음 날의 시각이면 휴식종료의 익일을 체크하십시오.",
     "휴식종료 입력에러", Field::WorkGrid, 3},
    {"C6EndBeforeBreakEnd", [](E &e) { e.work[3] = QStringLiteral("12:30"); },
     "퇴근시간이 휴식종료보다 작을 수 없습니다. 다음 날의 시각이면 퇴근시간의 익일을 체크하십시오.",
     "퇴근시간 입력에러", Field::WorkGrid, 4},
    {"C7EmptyOvertimeStart", [](E &e) { e.work[4].clear(); },
     "잔업시작이 출근시간보다 작을 수 없습니다. 다음 날의 시각이면 잔업시작의 익일을 체크하십시오.",
     "잔업시작 입력에러", Field::WorkGrid, 5},
    {"C8OvertimeEndBeforeStart", [](E &e) { e.work[5] = QStringLiteral("17:00"); },
     "잔업종료가 잔업시작보다 작을 수 없습니다. 다음 날의 시각이면 잔업종료의 익일을 체크하십시오.",
     "잔업종료 입력에러", Field::WorkGrid, 6},
    {"C9NightBeforeStart", [](E &e) { e.work[6] = QStringLiteral("08:00"); },
     "심야시작이 출근시간보다 작을 수 없습니다. 다음 날의 시각이면 심야시작의 익일을 체크하십시오.",
     "심야시작 입력에러", Field::WorkGrid, 7},
    {"C10NightEndWithoutNextDay", [](E &e) { e.workNextDay[7] = false; },
     "심야종료가 심야시작보다 작을 수 없습니다. 다음 날의 시각이면 심야종료의 익일을 체크하십시오.",
     "심야종료 입력에러", Field::WorkGrid, 8},
    {"NightShiftWithNextDayBoxes",
     [](E &e) {
         // A shift across midnight: arrival 1320, break 1560 to 1620, leaving 1800. Overtime
         // starts and ends at 22:00, which shows that equal times pass and that overtime need not
         // start after the leaving time.
         e.work = {QStringLiteral("22:00"), QStringLiteral("02:00"), QStringLiteral("03:00"), QStringLiteral("06:00"),
                   QStringLiteral("22:00"), QStringLiteral("22:00"), QStringLiteral("22:00"), QStringLiteral("06:00")};
         // The boxes must follow the times above slot by slot. Slots 1 to 3 fall after midnight;
         // without their boxes 02:00 would be 120 and lie before the 1320 of the arrival.
         e.workNextDay = {false, true, true, true, false, false, false, true};
     },
     "", "", Field::WorkGrid, 0},
    {"C11BreakEndBeforeItsStart",
     [](E &e) { e.breaks = {QStringLiteral("19:00"), QStringLiteral("18:30")}; },
     "연장휴식종료가 연장휴식시작보다 작을 수 없습니다. 다음 날의 시각이면 연장휴식종료의 익일을 체크하십시오.",
     "연장휴식종료 입력에러", Field::BreakGrid, 2},
    {"C12BreakBeforeEndOfWork",
     [](E &e) { e.breaks = {QStringLiteral("17:00"), QStringLiteral("17:30")}; },
     "연장휴식시작이 퇴근시간보다 작을 수 없습니다. 다음 날의 시각이면 연장휴식시작의 익일을 체크하십시오.",
     "연장휴식시작 입력에러", Field::BreakGrid, 1},
    {"C13BreakOverTwoHours",
     [](E &e) { e.breaks = {QStringLiteral("18:00"), QStringLiteral("20:01")}; },
     "연장휴식시작과 연장휴식종료이 2시간을 초과 할수 없습니다 .", "연장휴식종료 입력에러", Field::BreakGrid, 2},
    {"BreakOfTwoHoursPasses", [](E &e) { e.breaks = {QStringLiteral("18:00"), QStringLiteral("20:00")}; }, "", "",
     Field::WorkGrid, 0},
    {"NoWeekday", [](E &e) { e.weekdays = {}; }, "설정 할 요일을 1개 이상 선택하셔야 합니다. 다시 확인 하십시오.", "",
     Field::Weekdays, 0},
    {"TimesBeforeWeekdays",
     [](E &e) {
         // Two faults at once: no weekday and a bad arrival. The arrival is the one reported,
         // which fixes the order of the checks.
         e.weekdays = {};
         e.work[0] = QStringLiteral("-1:00");
     },
     "출근시간을(를) 00:00~47:59 사이의 시각으로 입력하십시오.", "출근시간 입력에러", Field::WorkGrid, 1},
    {"NotATimeInWorkGrid", [](E &e) { e.work[3] = QStringLiteral("ab:cd"); },
     "퇴근시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오.", "퇴근시간 입력에러", Field::WorkGrid, 4},
    {"NotATimeInLimits", [](E &e) { e.limits[2] = QStringLiteral("0x:00"); },
     "최대잔업을(를) 0:00~999:59 사이의 시간으로 입력하십시오.", "최대잔업 입력에러", Field::LimitsGrid, 3},
};

// The name of each case becomes part of the test name, so names must be unique and hold only ASCII
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Checks, EntryCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EntryRead, BuildsTheRowFromTheEntry)
{
    modTimeSet::Entry e = validEntry();
    e.holidayWork = true;
    e.earlyArrival = true;
    // Hours and minutes are joined into one value: 1*60+30 = 90, read back as time1.
    e.earlyHours = 1;
    e.earlyMinutes = 30;
    e.creditMinutes = 30;
    e.lateOffset = true;
    // Second and fourth week, which give the digits "24" once the frame is enabled.
    e.weeks = {false, true, false, true, false};
    e.biweeklyEnabled = false;
    // The spaces around the user name are deliberate: regid must come back trimmed.
    const auto r = modTimeSet::readEntry(e, QStringLiteral(" admin "));
    ASSERT_FALSE(r.error);
    const auto &d = r.definition;
    EXPECT_EQ(d.datetype, QStringLiteral("23456"));
    EXPECT_EQ(d.datename, QStringLiteral("월.화.수.목.금"));
    // Stored times keep the extra day, so the next-day 06:00 is 1800 and not 360.
    EXPECT_EQ(d.endtime, 360 + 1440);
    EXPECT_EQ(d.maxove, 240);
    EXPECT_EQ(d.sgab, 10);
    EXPECT_EQ(d.part, QStringLiteral("Y"));
    EXPECT_EQ(d.time1, 90);
    EXPECT_EQ(d.time2, 30);
    EXPECT_EQ(d.time3, 1);
    // Weeks ticked while the frame is disabled are not stored.
    EXPECT_EQ(d.intergab, QString());
    EXPECT_EQ(d.regid, QStringLiteral("admin"));

    // The ticked weeks were left as they are, so enabling the frame alone must bring "24" back.
    e.biweeklyEnabled = true;
    // The early hours and the credit minutes stay filled in, yet time1 and time2 must both become
    // 0: the two values count only while early arrival is ticked.
    e.earlyArrival = false;
    e.holidayWork = false;
    const auto r2 = modTimeSet::readEntry(e, QStringLiteral("admin"));
    EXPECT_EQ(r2.definition.intergab, QStringLiteral("24"));
    EXPECT_EQ(r2.definition.time1, 0);
    EXPECT_EQ(r2.definition.time2, 0);
    EXPECT_EQ(r2.definition.part, QString());
}

TEST(EntryRead, MessagesFollowTheTermNames)
{
    // A different term for overtime must show up in the message and in the title, which proves
    // that neither holds a fixed word.
    modMain::AliasOvertime = QStringLiteral("연장");
    modTimeSet::Entry e = validEntry();
    // 17:00 lies before the overtime start of 18:00, the same fault as in case C8.
    e.work[5] = QStringLiteral("17:00");
    const auto r = modTimeSet::readEntry(e, QString());
    // Put back before the first assertion, because a failing ASSERT_TRUE would leave the test and
    // pass the changed name on to later tests.
    modMain::AliasOvertime = QStringLiteral("잔업");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message,
              QStringLiteral("연장종료가 연장시작보다 작을 수 없습니다. 다음 날의 시각이면 연장종료의 익일을 체크하십시오."));
    EXPECT_EQ(r.error->title, QStringLiteral("연장종료 입력에러"));
}

// A maximum of 0 is told only where it withholds the minutes of a period that has a length.
TEST(ZeroMaxima, AreToldOnlyBesideAPeriod)
{
    modMain::AliasOvertime = QStringLiteral("잔업");
    modMain::AliasNight = QStringLiteral("심야");
    const QString tail = QStringLiteral(" 시간이 계산되지 않습니다.");
    // Overtime runs from 1080 to alltime and is capped by maxove; night runs from 1320 to endtime
    // and is capped by maxall. In "empty periods" both ends equal their starts, so zero maxima
    // withhold nothing and no notice is due. When both maxima are zero beside real periods, one
    // notice names the two together.
    const struct {
        const char *what;
        int maxove, maxall, alltime, endtime;   // overtime from 18:00, night from 22:00
        QString notice;
    } cases[] = {
        {"both maxima set", 240, 480, 1320, 1800, QString()},
        {"no night maximum", 240, 0, 1320, 1800,
         QStringLiteral("최대심야 시간이 00:00 입니다. 이 설정으로는 심야") + tail},
        {"neither", 0, 0, 1320, 1800,
         QStringLiteral("최대잔업, 최대심야 시간이 00:00 입니다. 이 설정으로는 잔업, 심야") + tail},
        {"empty periods", 0, 0, 1080, 1320, QString()},
        {"empty night period", 0, 0, 1320, 1320,
         QStringLiteral("최대잔업 시간이 00:00 입니다. 이 설정으로는 잔업") + tail},
    };
    for (const auto &c : cases) {
        modTimeSet::Definition d;
        d.ovetime = 1080;
        d.etctime = 1320;
        d.maxove = c.maxove;
        d.maxall = c.maxall;
        d.alltime = c.alltime;
        d.endtime = c.endtime;
        EXPECT_EQ(modTimeSet::zeroMaximaNotice(d), c.notice) << c.what;
    }
}

// ---- stored rows ----

using TimeSetDbTest = wttest::WorktimeFixture;

TEST_F(TimeSetDbTest, TeamOrderAndOverlapAgainstTheOtherRows)
{
    // One stored row: team 1, Mondays only. The checks below compare new entries with it.
    const qint64 monday = modTimeSet::addDefinition(dayShift(QStringLiteral("E07002"), 1, QStringLiteral("2")));

    // Team 3 is refused while team 2 has no row. Its weekday, 7, does not clash with the stored 2,
    // so the team order is the only possible cause.
    auto third = dayShift(QStringLiteral("E07002"), 3, QStringLiteral("7"));
    // The first argument is the number of the row being modified; 0 stands for a new one.
    EXPECT_EQ(modTimeSet::checkAgainstOthers(0, third), QStringLiteral("2조 근무를 입력하지 않았습니다. 다시 확인 하십시오. "));
    // Team 2 on the same Monday is accepted, so sharing a weekday counts as an overlap only within
    // one team.
    auto second = dayShift(QStringLiteral("E07002"), 2, QStringLiteral("2"));
    EXPECT_EQ(modTimeSet::checkAgainstOthers(0, second), QString());
    // A work type without any definition takes any team.
    EXPECT_EQ(modTimeSet::checkAgainstOthers(0, dayShift(QStringLiteral("E07003"), 4)), QString());

    const QString overlap = QStringLiteral("교대구분, 요일설정 내용이 중복적일 수 있습니다. 다시 확인 하십시오.");
    // "23" and the stored "2" are different texts but share Monday. One common digit is enough for
    // the overlap message.
    auto again = dayShift(QStringLiteral("E07002"), 1, QStringLiteral("23"));
    EXPECT_EQ(modTimeSet::checkAgainstOthers(0, again), overlap);
    // Modifying the row itself leaves it out of the comparison; the team order is not checked.
    EXPECT_EQ(modTimeSet::checkAgainstOthers(monday, again), QString());
    EXPECT_EQ(modTimeSet::checkAgainstOthers(monday, third), QString());
}

TEST_F(TimeSetDbTest, WritesListsAndDeletes)
{
    auto night = dayShift();
    night.etctime = 0;
    const qint64 num = modTimeSet::addDefinition(night);
    modTimeSet::addDefinition(dayShift(QStringLiteral("E07099")));   // no such code: not listed
    auto hidden = dayShift(QStringLiteral("E07001"), 2);
    hidden.isview = 0;
    const qint64 hiddenNum = modTimeSet::addDefinition(hidden);
    // Written straight to the table, so the row is hidden whatever the insert stored for isview.
    db().exec(QStringLiteral("update TETimeSet set isview=0 where num=?1"), {hiddenNum});

    auto list = modTimeSet::listDefinitions();
    // Three rows were added, but only the first has a known code and is still visible.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].num, num);
    EXPECT_EQ(list[0].workName, QStringLiteral("정규근무"));
    // The list carries plain minutes: slot 7 is the night end, 1800 for a next-day 06:00. Reducing
    // it to a clock text is left to listClock.
    EXPECT_EQ(list[0].times[7], 1800);
    // count returns the single value that the query selects, here a column and not a number of
    // rows.
    EXPECT_EQ(count(QStringLiteral("select maxetc from TETimeSet where num=?1"), {num}), 0);
    EXPECT_EQ(count(QStringLiteral("select isview from TETimeSet where num=?1"), {num}), 1);

    // A modify rewrites every column but the work type and team.
    auto changed = dayShift(QStringLiteral("E07003"), 4, QStringLiteral("7"), QStringLiteral("2026-04-01"));
    changed.outtime = 1140;
    changed.intergab = QStringLiteral("13");
    // The changed row carries another work type and team on purpose. The checks on code and
    // timecode below show that both keep their stored values while the other fields change.
    ASSERT_TRUE(modTimeSet::updateDefinition(num, changed));
    const auto stored = modTimeSet::definitionByNum(num);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->code, QStringLiteral("E07001"));
    EXPECT_EQ(stored->timecode, QStringLiteral("E07001"));
    EXPECT_EQ(stored->outtime, 1140);
    EXPECT_EQ(stored->datetype, QStringLiteral("7"));
    EXPECT_EQ(stored->insdate, QStringLiteral("2026-04-01"));
    EXPECT_EQ(stored->intergab, QStringLiteral("13"));

    modTimeSet::deleteDefinition(num);
    EXPECT_FALSE(modTimeSet::definitionByNum(num));
    // A row another PC deleted meanwhile is reported, not taken as modified.
    EXPECT_FALSE(modTimeSet::updateDefinition(num, changed));
}

TEST_F(TimeSetDbTest, DefinitionInForceForADay)
{
    // 2026-02-02 is a Monday, 2026-03-01 a Sunday, 2026-03-07 a Saturday.
    const qint64 january = modTimeSet::addDefinition(dayShift(QStringLiteral("E07001"), 1, QStringLiteral("23456"),
                                                              QStringLiteral("2026-01-01")));
    // Same team, but Mondays only and from March on. It overlaps the January row on Mondays, so
    // the two compete from 2026-03-01.
    auto later = dayShift(QStringLiteral("E07001"), 1, QStringLiteral("2"), QStringLiteral("2026-03-01"));
    later.instime = 480;
    const qint64 march = modTimeSet::addDefinition(later);
    const qint64 weekend = modTimeSet::addDefinition(dayShift(QStringLiteral("E07001"), 1, QStringLiteral("17"),
                                                              QStringLiteral("2026-01-01")));
    // Hides the weekend row, so that the Saturday and Sunday lookups below show whether isview
    // plays a part.
    db().exec(QStringLiteral("update TETimeSet set isview=0 where num=?1"), {weekend});

    // Returns the number of the row in force, or 0 when there is none, so each day below is a
    // single comparison. A text that is no date also ends in 0.
    const auto numOn = [](const QString &day) {
        const auto d = modTimeSet::definitionInForce(QStringLiteral("E07001"), QStringLiteral("E07001"), day);
        return d ? d->num : 0;
    };
    EXPECT_EQ(numOn(QStringLiteral("2025-12-29")), 0);         // before the first date
    EXPECT_EQ(numOn(QStringLiteral("2026-02-02")), january);   // between the two
    // Both rows cover this Monday; the one with the later start date wins.
    EXPECT_EQ(numOn(QStringLiteral("2026-03-02")), march);     // Monday from the later date on
    EXPECT_EQ(numOn(QStringLiteral("2026-03-03")), january);   // Tuesday: only the first covers it
    EXPECT_EQ(numOn(QStringLiteral("2026-03-01")), weekend);   // Sunday is digit 1, isview not consulted
    EXPECT_EQ(numOn(QStringLiteral("2026-03-07")), weekend);   // Saturday is digit 7
    EXPECT_EQ(numOn(QStringLiteral("no date")), 0);

    EXPECT_EQ(modTimeSet::weekdayDigit(QStringLiteral("2026-03-01")), 1);
    EXPECT_EQ(modTimeSet::weekdayDigit(QStringLiteral("2026-03-07")), 7);

    // A second team, Monday to Friday, from Thursday 2026-03-05. The day before gives one team and
    // the start date itself already gives two.
    modTimeSet::addDefinition(dayShift(QStringLiteral("E07001"), 2, QStringLiteral("23456"), QStringLiteral("2026-03-05")));
    EXPECT_EQ(modTimeSet::teamCountOn(QStringLiteral("E07001"), QStringLiteral("2026-03-04")), 1);
    EXPECT_EQ(modTimeSet::teamCountOn(QStringLiteral("E07001"), QStringLiteral("2026-03-05")), 2);
    // A Sunday: team 2 has no digit 1, so only team 1 counts, and it does so through its hidden
    // weekend row.
    EXPECT_EQ(modTimeSet::teamCountOn(QStringLiteral("E07001"), QStringLiteral("2026-03-08")), 1);

    // The in/out lookup ignores the weekday and takes the latest row valid on the day.
    const auto latest = modTimeSet::latestForTeam(QStringLiteral("E07001"), QStringLiteral("E07001"),
                                                  QStringLiteral("2026-03-03"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->num, march);
}

// The position in the list decides the digit: slot 0 is Sunday and digit 1, slot 6 is Saturday and
// digit 7. Weeks follow the same rule, so slots 0 and 2 give "13".
TEST(Weekdays, DigitsAndNamesInListOrder)
{
    const auto w = modTimeSet::weekdaysOf({true, false, false, false, false, false, true});
    EXPECT_EQ(w.datetype, QStringLiteral("17"));
    EXPECT_EQ(w.datename, QStringLiteral("일.토"));
    EXPECT_EQ(modTimeSet::weeksOf({true, false, true, false, false}), QStringLiteral("13"));
    // Goes through teamCode and back through teamText, so the two must agree on how a team number
    // is stored.
    EXPECT_EQ(modTimeSet::teamText(modTimeSet::teamCode(3)), QStringLiteral("3조"));
}

} // namespace
