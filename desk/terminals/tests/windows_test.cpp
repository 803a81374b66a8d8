// The model-30 download, numbering and terminal list windows against the simulated terminal, and
// the windows that write to the terminal they read at opening when the cable has moved since.
#include "desk/attendcalc/modAtdCals.h"
#include "desk/queue/processors.h"
#include "core/menu_rights.h"
#include "core/screens.h"
#include "desk/meals/modFodData.h"
#include "desk/terminals/ui/register.h"
#include "desk/terminals/ui/frmLDataLoad.h"
#include "desk/terminals/ui/frmLDeviceManager.h"
#include "desk/terminals/ui/frmLDeviceSet_30.h"
#include "desk/terminals/ui/frmLFileDataDown_30.h"
#include "terminalsFixture.h"
#include "vexcom/commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <atomic>
#include <map>
#include <ostream>
#include <set>

#include "platform/testing/typing.h"
#include "platform/settings/settings.h"
#include "platform/ui/grid.h"

namespace {

// count people numbered from first, registered on 2026-03-02, each with a fingerprint block
// filled with mark (a terminal of their own gives them templates of its own).
std::vector<vexsim::Person> fingeredPeople(std::int32_t first, int count, std::uint8_t mark)
{
    // Ids run without a gap from first, so calls with overlapping ranges share people: first 1001
    // with count 40 gives 1001 to 1040, first 1021 gives 1021 to 1060, and 1021 to 1040 are in
    // both. For such a shared id the mark is the sole difference, which lets a test tell which
    // terminal a stored template came from.
    std::vector<vexsim::Person> out;
    for (std::int32_t id = first; id < first + count; ++id) {
        vexsim::Person p;
        p.record.userId = id;
        p.record.registered = vexsim::packMoment(2026, 3, 2, 9, 0, 0);
        // The block has to exist before it can be filled: this assignment gives the person one,
        // and the fill on the next line writes through it.
        p.finger = FingerprintBlock{};
        std::fill(std::begin(p.finger->data), std::end(p.finger->data), mark);
        out.push_back(p);
    }
    return out;
}

using platform::testing::grabToPng;

// The history screen that asked for the download.
class CallerList : public QWidget, public desk::ListScreen {
public:
    // GetData is the one list operation offered here. The counter it raises tells a test whether
    // the closing window called back, and how often.
    QSet<desk::ListOp> operations() const override { return {desk::ListOp::GetData}; }
    void GetData() override { ++reloads; }
    int reloads = 0;
};

// Each test starts with unit 7 on the cable. A test that needs another unit, an unnumbered one or
// none at all changes that before it builds its window, because the windows read the terminal
// while they are being constructed.
class WindowsTest : public termtest::TerminalsFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it creates the simulated port, and terminal() goes through
        // that pointer.
        TerminalsFixture::SetUp();
        terminal([](vexsim::Terminal &t) {
            // Word 0 of the system information is the unit number the windows show; -1 in it
            // stands for a unit without a number. The firmware value 123 is displayed digit by
            // digit as 1.2.3.
            t.sysInfo.words[0] = 7;
            t.fwVersion = 123;
        });
    }
    void TearDown() override
    {
        // The processors the tests install capture locals of the test body by reference, and
        // CallerForm may point at one of them. Those locals are gone by now, so the pointers are
        // cleared before anything else could call through them.
        desk::SetAttendanceProcessor(nullptr);
        desk::SetMealProcessor(nullptr);
        modMain::CallerForm = nullptr;
        TerminalsFixture::TearDown();
    }
    static QString label(QWidget *w, const char *name) { return child<QLabel>(w, name)->text(); }
};

// Follows one meal download from end to end: the argument that makes it a meal window, the
// question, the transfer, the processing, the closing message and the reload of the opener.
TEST_F(WindowsTest, MealDownloadStoresProcessesAndReloadsTheOpener)
{
    const QDate today = QDate::currentDate();
    // Going to the first of the month before stepping back avoids any clipping of the day: from 31
    // March the result is 1 February, and from a day in January it is 1 December of the year
    // before.
    const QDate firstOfLastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    terminal([&](vexsim::Terminal &t) {
        std::vector<TimeLogRecord> records;
        for (int i = 0; i < 3; ++i)
            records.push_back(logRecord(100 + i, 1, QDateTime(today, QTime(7, i))));
        t.loadLog(0, records);
    });
    std::vector<int> processed;
    // A small processor in place of the real one. The rows are counted before the update, as
    // afterwards none with isview=0 would be left to count. With three punches it reports a total
    // of 3, 3 done and a tally of 3, which is where the "3건을 처리" of the final message comes from.
    // The recorded types show that it ran once, for type 1.
    desk::SetMealProcessor([&](desk::ProgressSink &sink, int type) {
        const int rows = int(count(QStringLiteral("select count(*) from TEHistory where btype=?1 and isview=0"), {type}));
        sink.setTotal(rows);
        db().exec(QStringLiteral("update TEHistory set isview=1 where btype=?1"), {type});
        sink.setDone(rows);
        sink.setTally({rows, 0, 0, {}});
        processed.push_back(type);
    });
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('7','식당',1,'30')"));
    CallerList caller;
    modMain::CallerForm = &caller;

    // The argument has to be set before the window is built: the constructor takes it to become
    // the meal window and empties it, so a window built later without an argument opens for
    // attendance.
    modMain::PopupArg = QStringLiteral("1");
    frmLFileDataDown_30 w;
    EXPECT_TRUE(modMain::PopupArg.isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("식수 인증기록 내려받기"));
    EXPECT_EQ(child<QLineEdit>(&w, "txtID")->text(), QStringLiteral("7"));
    EXPECT_EQ(label(&w, "lblVer2"), QStringLiteral("2. 단말기 버젼 : 1.2.3"));
    EXPECT_EQ(label(&w, "lblVer3"), QStringLiteral("3. 장비연결 상태 : 단말기 정상..."));
    EXPECT_EQ(label(&w, "lblName"), QStringLiteral("≫ 자료 전송 준비 중..."));
    EXPECT_EQ(child<QDateEdit>(&w, "dtInsDate")->date(), firstOfLastMonth);
    EXPECT_FALSE(child<QDateEdit>(&w, "dtInsDate")->isEnabled());
    child<QCheckBox>(&w, "chkDate")->setChecked(true);
    EXPECT_TRUE(child<QDateEdit>(&w, "dtInsDate")->isEnabled());
    w.show();
    grabToPng(&w, QStringLiteral("frmLFileDataDown_30"));

    // The answer is queued ahead of the click, since the question comes up and is answered while
    // the click is still being handled.
    prompts().answer(true);
    click(&w, "cmdSave");
    // No menu is set: the window says so before it fetches, and fetches all the same.
    EXPECT_EQ(prompts().texts(),
              (QStringList {NoMenuText, QStringLiteral("선택한 단말기의 인증기록을 전송 하시겠습니까? "),
                            QStringLiteral("단말기에서 로그기록[3]을 정상적으로 가져오기 하였습니다. \n"
                                           "식수 인증기록 3건을 처리하였습니다. ")}));
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("식수 인증기록 내려받기"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=1 and isview=1")), 3);
    EXPECT_EQ(processed, std::vector<int> {1});
    // lblCount1 carries the total and lblCount2 the records done, so equal numbers mean the phase
    // ran to its end.
    EXPECT_EQ(label(&w, "lblCount1"), QStringLiteral("3"));
    EXPECT_EQ(label(&w, "lblCount2"), QStringLiteral("3"));
    EXPECT_EQ(label(&w, "lblName"), QStringLiteral("≫ 단말기 인증기록 전송완료..."));
    EXPECT_EQ(w.recordCount(), 3);
    EXPECT_TRUE(child<QPushButton>(&w, "cmdSave")->isEnabled());
    // A completed download leaves today's date in TInitLog under the unit's number. A refused one
    // leaves no row there, as the test with the moved cable checks.
    EXPECT_EQ(db().scalar(QStringLiteral("select regdate from TInitLog where mechine='7'")).toString(),
              today.toString(Qt::ISODate));

    // Leaving the window after a download reloads the opener once. Closing it without one leaves
    // the opener alone, which the test of the refusals checks.
    click(&w, "emdExt");
    EXPECT_EQ(caller.reloads, 1);
}

// Meal punches fetched before any menu is set wait for it, remarked with the meal whose menu is
// missing; fetched again they are not stored twice, the message counts the new ones and those taken
// from the waiting rows, and once the menu is set each becomes one meal.
TEST_F(WindowsTest, MealPunchesFetchedBeforeTheMenuWaitForItAndBecomeMealsOnce)
{
    const QDate today = QDate::currentDate();
    addBreakfastEater(1);
    // The helper has just entered the menu with isview=1. Hiding it leaves the meal time and the
    // membership in place, so the menu is the one setting the punches lack.
    db().exec(QStringLiteral("update TFoodMenu set isview=0"));
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('7','식당',1,'30')"));
    terminal([&](vexsim::Terminal &t) {
        // 07:30, 07:31 and 07:32 are minutes 450 to 452, inside the breakfast span of 360 to 540.
        // They fall on three different days because the eater is allowed one meal a day, so the
        // limit cannot swallow any of them.
        t.loadLog(0, {logRecord(1002, 0, QDateTime(today.addDays(-2), QTime(7, 30))),
                      logRecord(1002, 0, QDateTime(today.addDays(-1), QTime(7, 31))),
                      logRecord(1002, 0, QDateTime(today, QTime(7, 32)))});
    });
    desk::SetMealProcessor([](desk::ProgressSink &sink, int type) { modFodData::ApplyMealHistory(sink, type); });
    modMain::PopupArg = QStringLiteral("1");
    frmLFileDataDown_30 w;
    platform::testing::showActive(&w);
    const QString question = QStringLiteral("선택한 단말기의 인증기록을 전송 하시겠습니까? ");
    // The prompts are emptied first, so the texts returned belong to this download alone and can
    // be compared as a complete list.
    const auto download = [&] {
        prompts().clear();
        prompts().answer(true);
        platform::testing::clickButton(child<QPushButton>(&w, "cmdSave"));
        return prompts().texts();
    };

    EXPECT_EQ(download(), (QStringList{NoMenuText, question,
                                       QStringLiteral("단말기에서 로그기록[3]을 정상적으로 가져오기 하였습니다. \n"
                                                      "처리한 식수 인증기록이 없습니다. \n"
                                                      "식수 인증기록 3건은 설정이 없어 처리를 기다립니다(식사메뉴설정 조식 3건). "
                                                      "설정을 등록하면 다음 처리 때 식수기록으로 등록됩니다. "
                                                      "인증기록 목록의 비고에서 확인 하십시오. ")}));
    // A waiting row keeps isview=0, which leaves it open to the next processing, and its remark
    // names the setting that is missing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0 and attoption=202 and "
                                   "etc='메뉴설정이 등록되지 않음: 식사메뉴설정 조식'")),
              3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFAttend")), 0);

    db().exec(QStringLiteral("update TFoodMenu set isview=1"));
    const QString fetchedAgain = QStringLiteral("단말기에서 로그기록[3]을 가져왔고 그 중 새 기록은 0건입니다. \n");
    // The terminal still holds the same three records, so the second download adds no new row, but
    // its processing picks up the three that waited. In the third run nothing is new and nothing
    // waits any more. The notice about the missing menu is gone from both runs as well, since the
    // menu is now set.
    EXPECT_EQ(download(), (QStringList{question, fetchedAgain + QStringLiteral("식수 인증기록 3건을 처리하였습니다"
                                                                               "(그 중 설정을 기다리던 기록 3건). ")}));
    EXPECT_EQ(download(), (QStringList{question, fetchedAgain + QStringLiteral("처리한 식수 인증기록이 없습니다. ")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=1 and attoption=1")), 3);
    // The subquery puts the days in order before they are joined, so the text is oldest first. A
    // count of 1 on each day shows that three downloads of the same punch did not add up to three
    // meals.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(attdate||':'||iscount) from (select attdate, iscount "
                                         "from TFAttend order by attdate)"))
                  .toString(),
              QStringLiteral("%1:1,%2:1,%3:1")
                  .arg(today.addDays(-2).toString(Qt::ISODate), today.addDays(-1).toString(Qt::ISODate),
                       today.toString(Qt::ISODate)));
}

// A unit numbered from the meal window is a meal terminal: its punches become meals and never
// attendance, and the attendance window refuses it before it fetches anything.
TEST_F(WindowsTest, AUnitNumberedFromTheMealWindowGivesMealsAndNoAttendance)
{
    const QDate today = QDate::currentDate();
    addBreakfastEater(1);
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = -1;   // a new unit without a number
        // Three punches but two meals: 07:34 and 07:40 are within breakfast, while 11:55 is minute
        // 715, past its end at 540. That is why 3 history rows and 2 meal rows are expected below.
        t.loadLog(0, {logRecord(1002, 1, QDateTime(today.addDays(-1), QTime(7, 34))),
                      logRecord(1002, 2, QDateTime(today.addDays(-1), QTime(11, 55))),
                      logRecord(1002, 1, QDateTime(today, QTime(7, 40)))});
    });
    desk::SetMealProcessor([](desk::ProgressSink &sink, int type) { modFodData::ApplyMealHistory(sink, type); });
    // Adds up the open rows an attendance run would find, so it stays 0 both when the processor
    // isn't called and when it is called with nothing to do.
    int attendanceRows = 0;
    desk::SetAttendanceProcessor([&](desk::ProgressSink &, int type) {
        attendanceRows += int(count(QStringLiteral("select count(*) from TEHistory where btype=?1 and isview=0"), {type}));
    });

    modMain::PopupArg = QStringLiteral("1");
    frmLFileDataDown_30 meals;
    platform::testing::showActive(&meals);
    EXPECT_TRUE(child<QLineEdit>(&meals, "txtID")->text().isEmpty());
    bool numbered = false;
    // The click on cmdDeviceSet doesn't return until the modal numbering window is closed, so the
    // window has to be operated from inside its own event loop. The timer is set before the click
    // and fires once that loop runs. If another window, or none, is active by then, numbered stays
    // false and the assertion after the click stops the test.
    QTimer::singleShot(0, [&] {
        auto *numbering = qobject_cast<frmLDeviceSet_30 *>(QApplication::activeModalWidget());
        if (!numbering)
            return;
        platform::testing::typeKeys(child<QLineEdit>(numbering, "txtSearch1"), QStringLiteral("7"));
        platform::testing::pasteKeys(child<QLineEdit>(numbering, "txtSearch2"), QStringLiteral("식당"));
        prompts().answer(true);
        platform::testing::clickButton(child<QPushButton>(numbering, "cmdSave"));
        numbered = true;
    });
    platform::testing::clickButton(child<QPushButton>(&meals, "cmdDeviceSet"));
    ASSERT_TRUE(numbered);
    // The number typed in the numbering window comes back to the window that opened it, and the
    // register row gets kind 1 because that window was the meal window.
    EXPECT_EQ(child<QLineEdit>(&meals, "txtID")->text(), QStringLiteral("7"));
    EXPECT_EQ(db().scalar(QStringLiteral("select name||'/'||ntype from TMechine where code='7' and nKey='30'")).toString(),
              QStringLiteral("식당/1"));

    prompts().clear();
    prompts().answer(true);
    platform::testing::clickButton(child<QPushButton>(&meals, "cmdSave"));
    // Entry 0 is the question, so entry 1 is the result. value() gives an empty string when there
    // is no such entry, which fails the comparison rather than ending the program.
    EXPECT_TRUE(prompts().texts().value(1).startsWith(QStringLiteral("단말기에서 로그기록[3]을 정상적으로 가져오기 하였습니다. ")))
        << prompts().texts().value(1).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=1")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFAttend where attid='1002'")), 2);
    meals.close();

    // The attendance window refuses the meal terminal: no question, nothing fetched or processed.
    terminal([&](vexsim::Terminal &t) {
        // A fourth record is put on the terminal, so a fetch by the attendance window would show
        // as a history count above 3.
        auto records = t.logRecords();
        records.push_back(logRecord(1002, 1, QDateTime(today, QTime(8, 5))));
        t.loadLog(0, records);
    });
    // No argument is set this time, which makes this the attendance window.
    frmLFileDataDown_30 attendance;
    prompts().clear();
    // No answer is queued, because the refusal has to come before the question. The complete list
    // of prompts is compared to make sure the question was not asked.
    platform::testing::clickButton(child<QPushButton>(&attendance, "cmdSave"));
    EXPECT_EQ(prompts().texts(), QStringList {QStringLiteral("7번 단말기(식당)는 식수기록 장비로 등록되어 있습니다. "
                                                             "인증장비관리에서 장비구분을 확인 하십시오. ")});
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("근무 인증기록 내려받기"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=0")), 0);
    EXPECT_EQ(attendanceRows, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
    EXPECT_EQ(attendance.recordCount(), 0);
}

// The window shows the link's state as the last exchange met it: a download that failed (its port
// gone, as a terminal unplugged; the exchange broken) says the link failed, not the state found
// when the window opened; the next download that goes through says the terminal is there.
TEST_F(WindowsTest, AFailedDownloadShowsTheLinkAsBroken)
{
    const QString normal = QStringLiteral("3. 장비연결 상태 : 단말기 정상...");
    const QString broken = QStringLiteral("3. 장비연결 상태 : 단말기 끊김...");
    frmLFileDataDown_30 w;
    ASSERT_EQ(label(&w, "lblVer3"), normal);
    const auto download = [&] {
        prompts().clear();
        prompts().answer(true);
        click(&w, "cmdSave");
        // The first text is the question each download begins with. Dropping it leaves what the
        // window said about the outcome.
        return prompts().texts().mid(1);
    };
    // Makes the terminal answer the request for the log's range with the pair -5 and 3, on which
    // the download gives up. The port itself stays open, so this is the broken exchange; the
    // removed port comes further down.
    terminal([](vexsim::Terminal &t) { t.behaviour.rangeAnswer = std::make_pair(-5, 3); });
    EXPECT_EQ(download(), QStringList{modDevice_30_1::LogDownloadFailedText});
    EXPECT_EQ(label(&w, "lblVer3"), broken);
    terminal([](vexsim::Terminal &t) { t.behaviour.rangeAnswer.reset(); });
    // The texts are of no interest here: this run is made to bring the label back to normal, so
    // that the next failure is seen to change it again.
    download();
    EXPECT_EQ(label(&w, "lblVer3"), normal);
    // Removes the port altogether. From here on terminal() must not be called, as it works through
    // this pointer.
    sim.reset();
    EXPECT_TRUE(download().value(0).startsWith(modDevice_30_1::NoTerminalText));
    EXPECT_EQ(label(&w, "lblVer3"), broken);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
}

// The cable moved from terminal 7 to terminal 8 while the download window showed 7: the window
// refuses 8's punches, says which terminal is connected and shows that one; downloaded from 8
// they are stored under 8, and downloaded again they are stored and processed once.
TEST_F(WindowsTest, ACableMovedWithTheWindowOpenIsRefusedThenTheSamePunchesAreStoredOnce)
{
    desk::SetAttendanceProcessor([](desk::ProgressSink &sink, int type) { modAtdCals::ApplyHistory(sink, type); });
    const QDate day = QDate::currentDate().addDays(-1);
    frmLFileDataDown_30 w;
    ASSERT_EQ(child<QLineEdit>(&w, "txtID")->text(), QStringLiteral("7"));

    // The old port is destroyed before the new one is made. With a single assignment the new port
    // would be constructed while the old one still existed.
    sim.reset();
    sim = std::make_unique<vexsim::SimulatedPort>();
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = 8;
        t.loadLog(0, {logRecord(1002, 1, QDateTime(day, QTime(8, 50))), logRecord(1002, 2, QDateTime(day, QTime(18, 5)))});
    });
    const auto download = [&] {
        prompts().clear();
        prompts().answer(true);
        click(&w, "cmdSave");
        return prompts().texts().mid(1);
    };
    // The window still shows 7 while the terminal answers 8, so nothing is stored and no download
    // date is kept. The refusal also switches the number box to 8, and for that reason the same
    // click goes through the next time.
    EXPECT_EQ(download(), QStringList{modDevice_30_1::OtherUnitLogText(7, 8)});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 0);
    EXPECT_EQ(w.recordCount(), 0);
    EXPECT_EQ(child<QLineEdit>(&w, "txtID")->text(), QStringLiteral("8"));

    EXPECT_EQ(download(), QStringList{QStringLiteral("단말기에서 로그기록[2]을 정상적으로 가져오기 하였습니다. \n"
                                                     "근무 인증기록 2건을 처리하였습니다. ")});
    EXPECT_EQ(download(), QStringList{QStringLiteral("단말기에서 로그기록[2]을 가져왔고 그 중 새 기록은 0건입니다. \n"
                                                     "처리한 근무 인증기록이 없습니다. ")});
    // Both punches are stored under unit 8, and fetching them twice leaves two rows. Key 1 at
    // 08:50 and key 2 at 18:05 become the start and the end of one attendance row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where hardno='8' and isview=1")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='1002' and atttime='08:50:00' and "
                                   "endtime='18:05:00'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 1);
}

// The bar and the count follow a long download through each of its phases by the records done:
// sampled at every report of the transfer, of the storing and of the processing, they move
// through the phase step by step, whatever the machine's speed.
TEST_F(WindowsTest, TheBarAndTheCountMoveThroughTheTransferTheStoringAndTheProcessing)
{
    constexpr int kRecords = 6000;
    const QDate day = QDate::currentDate().addDays(-1);
    terminal([&](vexsim::Terminal &t) {
        std::vector<TimeLogRecord> records;
        // The times repeat after an hour, but each record has a user of its own: records 0 and
        // 3600 are both at 08:00:00, for users 10000 and 13600. No two are alike, so all 6000 are
        // stored as new.
        for (int i = 0; i < kRecords; ++i)
            records.push_back(logRecord(10000 + i, 1, QDateTime(day, QTime(8, 0).addSecs(i % 3600))));
        t.loadLog(0, records);
    });
    desk::SetAttendanceProcessor([](desk::ProgressSink &sink, int type) { modAtdCals::ApplyHistory(sink, type); });
    // The window, sampled after each report of every phase.
    struct Sampled : frmLFileDataDown_30 {
        // What a user would see at one moment: the bar's position and range, the two counts as
        // formatted text, and the words of the step.
        struct Sample {
            int value, maximum;
            QString done, total, step;
        };
        // Samples are kept in the order the reports came in, which the check that the bar doesn't
        // go back relies on.
        std::map<QString, std::vector<Sample>> phases;
        void sample(const QString &phase)
        {
            const auto *bar = findChild<QProgressBar *>(QStringLiteral("pB"));
            phases[phase].push_back({bar->value(), bar->maximum(), lblCount2->text(), lblCount1->text(), lblName->text()});
        }
        // The window is itself the receiver of the reports, so overriding its handlers is enough
        // to watch it. In each of the three the base runs first, so the sample shows the widgets
        // after the report has taken effect and not the state before it.
        void transferred(int done, int total) override
        {
            frmLFileDataDown_30::transferred(done, total);
            sample(QStringLiteral("transfer"));
            // Half of 6000 is 3000, a multiple of the hundred records between two reports, so a
            // report falls exactly on it and the picture shows a bar half full.
            if (done == total / 2)
                grabToPng(this, QStringLiteral("frmLFileDataDown_30_transfer"));
        }
        void advanceBar() override
        {
            frmLFileDataDown_30::advanceBar();
            sample(QStringLiteral("storing"));
        }
        void setDone(int rows) override
        {
            frmLFileDataDown_30::setDone(rows);
            sample(QStringLiteral("processing"));
        }
    } w;
    w.show();
    prompts().answer(true);
    click(&w, "cmdSave");
    // Stops here unless every record was stored and processed, since the samples of an incomplete
    // run would say nothing about the phases.
    ASSERT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=1")), kRecords);
    // Each phase counts from 0 under words of its own.
    const std::map<std::string, QString> steps{{"transfer", modError::TransferStepText(1)},
                                               {"storing", modError::TransferStepText(modError::kStepStoring)},
                                               {"processing", modError::TransferStepText(5)}};
    for (const char *phase : {"transfer", "storing", "processing"}) {
        SCOPED_TRACE(phase);
        const auto &samples = w.phases[QString::fromLatin1(phase)];
        ASSERT_FALSE(samples.empty());
        // A set, so a value shown twice counts once. The transfer has to show at least 6000 / 100
        // = 60 different values and the other two phases 200 each, a step of 30 records. A bar
        // that jumped from empty to full would show one or two.
        std::set<int> shown;
        // Starts again for each phase: the bar may fall back between two phases, but not within
        // one.
        int last = 0;
        for (const auto &s : samples) {
            EXPECT_EQ(s.step, steps.at(phase));
            EXPECT_EQ(s.maximum, kRecords);
            EXPECT_EQ(s.total, QStringLiteral("6,000"));
            // The count and the bar have to agree at every sample: with the bar at 3000 the label
            // reads "3,000".
            EXPECT_EQ(s.done, QLocale(QLocale::English).toString(s.value));
            EXPECT_GE(s.value, last);
            last = s.value;
            shown.insert(s.value);
        }
        EXPECT_EQ(last, kRecords);
        // A step is a 200th of the records at most: the transfer reports every hundred records.
        EXPECT_GE(shown.size(), std::string_view(phase) == "transfer" ? std::size_t(kRecords / 100) : std::size_t(200));
    }
}

// A download that fetches nothing shows its failure: neither the full bar, "전송완료" and counts of
// the download before it nor the half bar of its own broken transfer stay.
TEST_F(WindowsTest, AFailedDownloadShowsItsFailureNotTheBarOfTheOneBefore)
{
    const QDate day = QDate::currentDate().addDays(-1);
    terminal([&](vexsim::Terminal &t) {
        std::vector<TimeLogRecord> records;
        for (int i = 0; i < 3000; ++i)
            records.push_back(logRecord(10000 + i, 1, QDateTime(day, QTime(8, 0).addSecs(i))));
        t.loadLog(0, records);
    });
    desk::SetAttendanceProcessor([](desk::ProgressSink &sink, int type) { modAtdCals::ApplyHistory(sink, type); });
    // The terminal's log chunks go wrong (announcing records they do not carry) once the transfer
    // is under way, when asked to.
    struct Breaking : frmLFileDataDown_30 {
        // Keeps a reference to the port, so the port must outlive the window and must not be
        // replaced while the window exists.
        explicit Breaking(vexsim::SimulatedPort &sim) : sim(sim) {}
        void transferred(int done, int total) override
        {
            frmLFileDataDown_30::transferred(done, total);
            // With breakAt at 0 nothing is disturbed, which lets the first two downloads run
            // untouched. With 1500 the first report at or past the middle of the 3000 records
            // switches the fault on; later reports would merely set the same value again.
            if (breakAt > 0 && done >= breakAt)
                sim.with([](vexsim::Terminal &t) { t.behaviour.inflateCountBy = 1; });
        }
        vexsim::SimulatedPort &sim;
        int breakAt = 0;
    } w(*sim);
    w.show();
    // What the bar, its counts and its step label show.
    const auto shown = [&] {
        const auto *bar = child<QProgressBar>(&w, "pB");
        return QStringList{QStringLiteral("%1/%2").arg(bar->value()).arg(bar->maximum()), label(&w, "lblCount2"),
                           label(&w, "lblCount1"), label(&w, "lblName")};
    };
    // A value of 0 in a range up to 1 draws an empty bar. In Qt a range of 0 to 0 would turn it
    // into the busy indicator instead.
    const QStringList failed{QStringLiteral("0/1"), QStringLiteral("0000"), QStringLiteral("0000"),
                             QStringLiteral("≫ 단말기 인증기록 전송 실패...")};
    const auto download = [&] {
        prompts().clear();
        prompts().answer(true);
        click(&w, "cmdSave");
    };
    download();
    // The full bar and the finished words have to be there first, or the checks below could not
    // show that a later failure clears them.
    ASSERT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 3000);
    ASSERT_EQ(shown(), (QStringList{QStringLiteral("3000/3000"), QStringLiteral("3,000"), QStringLiteral("3,000"),
                                    QStringLiteral("≫ 단말기 인증기록 전송완료...")}));

    // Refused: another terminal on the cable.
    terminal([](vexsim::Terminal &t) { t.sysInfo.words[0] = 8; });
    // The refusal comes before any transfer, so what has to disappear here is the result left by
    // the previous download.
    download();
    EXPECT_EQ(prompts().lastText(), modDevice_30_1::OtherUnitLogText(7, 8));
    EXPECT_EQ(shown(), failed);

    // Failed: the transfer breaks off halfway (the window now reads unit 8).
    ASSERT_EQ(child<QLineEdit>(&w, "txtID")->text(), QStringLiteral("8"));
    // Set after the refused download has moved the window on to unit 8. With the number still at 7
    // this run would be refused too and would not reach the transfer it is meant to break.
    w.breakAt = 1500;
    download();
    EXPECT_EQ(prompts().lastText(), modDevice_30_1::LogDownloadFailedText);
    EXPECT_EQ(shown(), failed);
    grabToPng(&w, QStringLiteral("frmLFileDataDown_30_failed"));
    // The records that did arrive before the break are not stored: the count is still that of the
    // first download.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 3000);
}

// Walks one window through its refusals one after another: dates in the wrong order, the question
// declined, and no unit number. After each correction the next obstacle is the one that shows.
TEST_F(WindowsTest, RefusalsBeforeAnythingIsFetched)
{
    CallerList caller;
    modMain::CallerForm = &caller;
    // Any call of the processor fails the test, whichever of the refusals let it through.
    desk::SetAttendanceProcessor([&](desk::ProgressSink &, int) { ADD_FAILURE() << "processed"; });
    frmLFileDataDown_30 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("근무 인증기록 내려받기"));

    // The end lies one day before the start. Setting the date from code works although the start
    // box is disabled for the user.
    child<QDateEdit>(&w, "dtInsDate")->setDate(QDate(2026, 3, 10));
    child<QDateEdit>(&w, "dtEndDate")->setDate(QDate(2026, 3, 9));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("전송 할 기록일자가 잘못 되었습니다. 기록일자를 다시 확인 하십시오. "));

    // The question answered No.
    child<QDateEdit>(&w, "dtEndDate")->setDate(QDate(2026, 3, 10));
    // Start and end are now the same day, which is a valid range of one day, so the window gets as
    // far as the question. A single prompt means that nothing followed the No.
    prompts().clear();
    prompts().answer(false);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().texts().size(), 1);

    // The window goes by what its number box holds: with the box emptied it treats the unit as
    // unnumbered, although the terminal still answers 7.
    child<QLineEdit>(&w, "txtID")->clear();
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("단말기 번호가 없는 장비 입니다. 장비번호를 설정 하십시오. "));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    w.close();
    // Nothing was downloaded, so closing has nothing to reload the opener for.
    EXPECT_EQ(caller.reloads, 0);
}

TEST_F(WindowsTest, AbsentTerminalLeavesTheDownloadOffUntilNumbered)
{
    // The port has to be gone before the windows are built, because they look for the terminal as
    // they open. Both then keep their save button off, and the version is left blank after its
    // caption.
    sim.reset();
    frmLFileDataDown_30 w;
    EXPECT_EQ(label(&w, "lblVer3"), QStringLiteral("3. 장비연결 상태 : 단말기 끊김..."));
    EXPECT_EQ(label(&w, "lblVer2"), QStringLiteral("2. 단말기 버젼 : "));
    EXPECT_FALSE(child<QPushButton>(&w, "cmdSave")->isEnabled());

    frmLDeviceSet_30 numbering;
    EXPECT_FALSE(child<QPushButton>(&numbering, "cmdSave")->isEnabled());
}

TEST_F(WindowsTest, NumberingRegistersANewUnitAndHandsTheNumberBack)
{
    // A unit that reports -1 has no number, so the number box opens empty and can be typed into.
    terminal([](vexsim::Terminal &t) { t.sysInfo.words[0] = -1; });
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('8','정문',0,'30')"));
    frmLDeviceSet_30 w;
    // Starts at a value that is not a valid number, so a signal that wasn't sent can be told from
    // one that handed over a number.
    qint64 handed = -1;
    QObject::connect(&w, &frmLDeviceSet_30::numberSaved, [&](qint64 n) { handed = n; });
    EXPECT_TRUE(child<QLineEdit>(&w, "txtSearch1")->text().isEmpty());
    w.show();
    grabToPng(&w, QStringLiteral("frmLDeviceSet_30"));

    type(&w, "txtSearch2", QStringLiteral("후문"));
    struct Case {
        const char *typed;
        const char *refusal;
    };
    // The first number is taken by the row inserted above. The second is one more than 2147483647,
    // the largest value of a signed 32-bit integer, and so just outside the range the message
    // gives.
    const Case refused[] = {
        {"8", "이미 존재하는 단말기 번호입니다. 다시 확인 하십시오. "},
        {"2147483648", "단말기 번호는 0부터 2147483647까지의 숫자로 입력하십시오. "},
    };
    // The refusals are Korean text in plain char literals and have to be read as UTF-8; the typed
    // numbers are plain digits, for which Latin-1 is enough.
    for (const Case &c : refused) {
        type(&w, "txtSearch1", QString::fromLatin1(c.typed));
        click(&w, "cmdSave");
        EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.refusal));
    }
    // The number is checked before anything is sent: after both refusals the terminal is still
    // without one.
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[0]; }), -1);

    // Letters can't be typed into the number box.
    QString letters = QStringLiteral("7a");
    // The validator takes the text and the cursor position by reference, so both need variables.
    // Invalid, unlike Intermediate, makes a line edit reject the keystroke itself.
    int at = 2;
    EXPECT_EQ(child<QLineEdit>(&w, "txtSearch1")->validator()->validate(letters, at), QValidator::Invalid);
    // Leading zeros are dropped: 007 is handed over as 7, written to the terminal as 7 and
    // registered under the code '7', so it can't become a second entry beside 7.
    type(&w, "txtSearch1", QStringLiteral("007"));
    prompts().answer(true);
    click(&w, "cmdSave");
    EXPECT_EQ(handed, 7);
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[0]; }), 7);
    // The window was opened without a kind, so the new unit is registered as 0, attendance. The
    // test of the meal window passes 1 instead.
    EXPECT_EQ(db().scalar(QStringLiteral("select name||'/'||ntype from TMechine where code='7' and nKey='30'")).toString(),
              QStringLiteral("후문/0"));
}

TEST_F(WindowsTest, NumberingFromTheMealWindowKeepsToTwoMealTerminals)
{
    terminal([](vexsim::Terminal &t) { t.sysInfo.words[0] = -1; });
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('8','식당1',1,'30'),('9','식당2',1,'30')"));
    // The constructor's argument is the kind the new unit would get. As units 8 and 9 are meal
    // terminals already, this one would be the third.
    frmLDeviceSet_30 w(1);
    platform::testing::showActive(&w);
    platform::testing::typeKeys(child<QLineEdit>(&w, "txtSearch1"), QStringLiteral("7"));
    platform::testing::typeKeys(child<QLineEdit>(&w, "txtSearch2"), QStringLiteral("Kitchen"));
    prompts().answer(true);
    platform::testing::clickButton(child<QPushButton>(&w, "cmdSave"));
    // The refusal is the sole prompt: it comes in place of the question, so the queued answer
    // isn't asked for. Neither the register nor the terminal has been touched.
    EXPECT_EQ(prompts().texts(), QStringList {QStringLiteral("식수기록 단말기는 2대이상 설정 할 수 없습니다. 다시 확인하십시오. ")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMechine where code='7'")), 0);
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[0]; }), -1);
}

TEST_F(WindowsTest, NumberingKeepsARegisteredNumberAndRenames)
{
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('7','정문',1,'30')"));
    // Unit 7 is on the register, so the window opens with its name filled in and its number
    // locked: here a unit can be renamed but not renumbered.
    frmLDeviceSet_30 w;
    EXPECT_EQ(child<QLineEdit>(&w, "txtSearch1")->text(), QStringLiteral("7"));
    EXPECT_TRUE(child<QLineEdit>(&w, "txtSearch1")->isReadOnly());
    EXPECT_EQ(child<QLineEdit>(&w, "txtSearch2")->text(), QStringLiteral("정문"));
    type(&w, "txtSearch2", QStringLiteral("정문 1층"));
    prompts().answer(true);
    click(&w, "cmdSave");
    // The window was opened without a kind, yet the row keeps its 1: renaming must not turn a meal
    // terminal into an attendance one. The single row shows that it was updated and not added a
    // second time.
    EXPECT_EQ(db().scalar(QStringLiteral("select name||'/'||ntype from TMechine where code='7'")).toString(),
              QStringLiteral("정문 1층/1"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMechine")), 1);
}

// The windows that read the terminal when they open and, a moment later, write to it or keep what
// they read under its number: the cable moved to another terminal in between. The window names
// the terminal that answered, and neither that terminal nor the file changes.
enum class CableWindow { Numbering, UserLoad };

// One row of the table below: which window is opened, which unit it sees at first, which one
// replaces it, and the message expected. The refusal is UTF-8 text, and a unit number of -1 means
// a terminal without one.
struct CableCase {
    const char *name;
    CableWindow window;
    std::int32_t before, after;   // the unit numbers of the terminal at opening and of the one put in its place
    const char *refusal;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages; without
// it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const CableCase &c, std::ostream *os) { *os << c.name; }

// Takes the numbered terminal and the clean-up from WindowsTest and adds the parameter, so the one
// test body serves both windows.
class CableMoved : public WindowsTest, public ::testing::WithParamInterface<CableCase> {
protected:
    static vexsim::Person person(std::int32_t id)
    {
        vexsim::Person p;
        p.record.userId = id;
        p.record.registered = vexsim::packMoment(2026, 3, 2, 9, 0, 0);
        return p;
    }
    // Another terminal behind the port, with a user of its own.
    void moveCable()
    {
        // The whole terminal is replaced behind a port that stays open, so the window notices no
        // loss of the link and can tell the change from the number alone. The other download test
        // with a moved cable replaces the port as well.
        terminal([&](vexsim::Terminal &t) {
            t = vexsim::Terminal();
            t.sysInfo.words[0] = GetParam().after;
            t.users = {person(201)};
        });
    }
    // What the register, the users' dates, the people and the terminal on the cable hold.
    QStringList held()
    {
        const platform::settings::UserStore store;
        // Looks at the user dates of unit 1, of unit 2 and under the key with nothing after the
        // underscore, so a date saved under the wrong number shows up as clearly as a changed one.
        // With nothing touched this part reads 2026-03-01||.
        return {db().scalar(QStringLiteral("select group_concat(code||'|'||name||'|'||ntype) from TMechine")).toString(),
                store.value(QStringLiteral("UserInfo_1")) + QLatin1Char('|') + store.value(QStringLiteral("UserInfo_2"))
                    + QLatin1Char('|') + store.value(QStringLiteral("UserInfo_")),
                QString::number(count(QStringLiteral("select count(*) from Temp"))),
                QString::number(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[0]; }))};
    }
};

TEST_P(CableMoved, TheWindowNamesTheTerminalThatAnsweredAndChangesNothing)
{
    const CableCase &c = GetParam();
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('1','정문',0,'30')"));
    // The date of an earlier read for unit 1. It has to survive, as a newer date would claim a
    // read that was not stored.
    platform::settings::UserStore().setValue(QStringLiteral("UserInfo_1"), QStringLiteral("2026-03-01"));
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = c.before;
        t.users = {person(101)};
    });
    switch (c.window) {
    case CableWindow::Numbering: {
        frmLDeviceSet_30 w;
        bool handed = false;
        QObject::connect(&w, &frmLDeviceSet_30::numberSaved, [&] { handed = true; });
        // For a registered unit the number is locked and already filled in. For a new one it has
        // to be typed, or the window would have a missing number to refuse instead of the changed
        // terminal.
        if (!child<QLineEdit>(&w, "txtSearch1")->isReadOnly())
            type(&w, "txtSearch1", QStringLiteral("7"));
        type(&w, "txtSearch2", QStringLiteral("후문"));
        // Moved after the window has read the terminal and its boxes are filled, and before
        // saving: the moment at which the number on the screen no longer fits the cable.
        moveCable();
        prompts().answer(true);
        click(&w, "cmdSave");
        EXPECT_FALSE(handed);
        break;
    }
    case CableWindow::UserLoad: {
        frmLDataLoad w;
        // Stops the window's own timer, so the run is the one started by the direct call below,
        // with the cable's move already queued.
        w.Timer1->stop();
        // The cable moves once the run has read the number: the first time it lets events run.
        QTimer::singleShot(0, [&] { moveCable(); });
        w.GetProcess();
        break;
    }
    }
    EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.refusal));
    // The last entry is the number of the terminal put in place, unchanged. In the third case that
    // is -1: the unnumbered terminal must not receive the 1 shown in the window.
    EXPECT_EQ(held(), (QStringList{QStringLiteral("1|정문|0"), QStringLiteral("2026-03-01||"), QStringLiteral("0"),
                                   QString::number(c.after)}));
}

// Three ways for a number to stop fitting while numbering (registered to another, unnumbered to
// numbered, registered to unnumbered), each with wording of its own, and one for the user read.
// The names become part of the test names, where GoogleTest wants them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Windows, CableMoved,
    ::testing::Values(
        CableCase{"NumberingARegisteredTerminal", CableWindow::Numbering, 1, 2,
                  "연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 장비번호를 설정하지 않았습니다. 이 창을 닫고 "
                  "장비설정..을 다시 눌러 연결된 단말기를 확인 하십시오. "},
        CableCase{"NumberingANewTerminal", CableWindow::Numbering, -1, 2,
                  "연결된 단말기는 2번 단말기입니다. 창을 열 때 연결되어 있던 장비번호 없는 단말기가 아니므로 장비번호를 "
                  "설정하지 않았습니다. 이 창을 닫고 장비설정..을 다시 눌러 연결된 단말기를 확인 하십시오. "},
        CableCase{"NumberingOntoATerminalWithoutANumber", CableWindow::Numbering, 1, -1,
                  "연결된 단말기에 장비번호가 없습니다. 1번 단말기가 아니므로 장비번호를 설정하지 않았습니다. 이 창을 닫고 "
                  "장비설정..을 다시 눌러 연결된 단말기를 확인 하십시오. "},
        CableCase{"UserLoad", CableWindow::UserLoad, 1, 2,
                  "연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 사용자 정보를 저장하지 않았습니다. 사원정보 "
                  "읽기를 다시 하십시오. "}),
    [](const auto &info) { return std::string(info.param.name); });

// 사원정보 읽기 of 40 users whose cable moves to another terminal (unit 2, holding the first 20 of
// them with templates of its own and 20 others) right after the reply to the n-th fingerprint
// request: nothing is stored, the message names the terminal that answered, and the unit's user
// date stays, so the next read fetches them all. Unmoved, all 40 come with their templates.
TEST_F(WindowsTest, AUserReadThatReachedAnotherTerminalStoresNothing)
{
    constexpr int kUsers = 40;
    const auto people = [](std::int32_t first, std::uint8_t mark) { return fingeredPeople(first, kUsers, mark); };
    const QString other = QStringLiteral("연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 사용자 정보를 저장하지 "
                                         "않았습니다. 사원정보 읽기를 다시 하십시오. ");
    // The moves come after the first fingerprint, in the middle of the read, and after the last
    // one, when just a check at the end can still notice. The counter is at least 1 when it is
    // compared, so 0 matches no request and is the undisturbed run.
    for (const int movedAfter : {1, 10, kUsers, 0}) {
        SCOPED_TRACE(movedAfter);
        db().exec(QStringLiteral("delete from Temp"));
        db().exec(QStringLiteral("delete from TFingers"));
        platform::settings::UserStore().setValue(QStringLiteral("UserInfo_1"), QStringLiteral("2026-03-01"));
        terminal([&](vexsim::Terminal &t) {
            t = vexsim::Terminal();
            t.sysInfo.words[0] = 1;
            t.users = people(1001, 0x11);
        });
        std::atomic<int> fingerprints = 0;   // counted on the terminal's thread
        sim->device().setObserver([&](const vexsim::Frame &request) {
            // The command is tested first, so requests of other kinds leave the counter alone and
            // n refers to fingerprints.
            if (request.command != vexcom::CmdFingerprint || ++fingerprints != movedAfter)
                return;
            sim->with([&](vexsim::Terminal &t) {
                t = vexsim::Terminal();
                t.sysInfo.words[0] = 2;
                // Ids 1021 to 1060 overlap with the first unit's 1001 to 1040 in twenty people, so
                // part of the answers would look plausible by id; the mark 0x22 is what would give
                // them away.
                t.users = people(1021, 0x22);
            });
        });
        prompts().clear();
        frmLDataLoad w;
        w.Timer1->stop();
        w.GetProcess();
        // The observer holds a reference to the counter, which ends with this round of the loop,
        // so it is taken off before that.
        sim->device().setObserver({});
        const QString date = platform::settings::UserStore().value(QStringLiteral("UserInfo_1"));
        if (movedAfter == 0) {
            EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), kUsers);
            // Two rows are expected for each person, 80 in all. A template filled with 0x11 begins
            // with 1111 in hex, so rows from the other unit would not be counted.
            EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers where hex(fingerID) like '1111%'")), 2 * kUsers);
            EXPECT_NE(date, QStringLiteral("2026-03-01"));
            continue;
        }
        // Guards against an empty success: if the read had ended early for another reason, the
        // cable would not have moved and the checks below would prove nothing.
        EXPECT_GE(fingerprints, movedAfter) << "the read ended before the cable moved";
        EXPECT_EQ(prompts().lastText(), other);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers")), 0);
        EXPECT_EQ(date, QStringLiteral("2026-03-01"));
        EXPECT_TRUE(logFiles().isEmpty());
    }
}

// 사원정보 읽기 whose cable moves to another terminal (unit 2, the same people with templates of its
// own) right after the n-th person's fingerprint and back to unit 1 right after the next one's: the
// read asks for the terminal's number between every two people, so it stops at the first question
// unit 2 answers, stores nothing and names unit 2. Without that question unit 2's templates would
// be stored under unit 1's people, the check after the last person answered by unit 1 again.
TEST_F(WindowsTest, AUserReadWhoseCableMovedAndBackBetweenTwoFingerprintsStoresNothing)
{
    constexpr int kUsers = 6;
    // Both units hold the same ids, 1001 to 1006, so nothing in the people themselves reveals the
    // exchange.
    const auto people = [](std::uint8_t mark) { return fingeredPeople(1001, kUsers, mark); };
    // The last value is one short of the number of users, because the move back needs one more
    // fingerprint to hang on.
    for (const int movedAfter : {1, 3, kUsers - 1}) {
        SCOPED_TRACE(movedAfter);
        platform::settings::UserStore().setValue(QStringLiteral("UserInfo_1"), QStringLiteral("2026-03-01"));
        terminal([&](vexsim::Terminal &t) {
            t = vexsim::Terminal();
            t.sysInfo.words[0] = 1;
            t.users = people(0x11);
        });
        std::atomic<int> fingerprints = 0;   // counted on the terminal's thread
        sim->device().setObserver([&](const vexsim::Frame &request) {
            if (request.command != vexcom::CmdFingerprint)
                return;
            // The counter is raised once and its value kept, as it is compared several times. With
            // movedAfter at 3, request 3 brings in unit 2 and request 4 would bring back unit 1.
            const int n = ++fingerprints;
            if (n != movedAfter && n != movedAfter + 1)
                return;
            const bool away = n == movedAfter;
            sim->with([&](vexsim::Terminal &t) {
                t = vexsim::Terminal();
                t.sysInfo.words[0] = away ? 2 : 1;
                t.users = people(away ? 0x22 : 0x11);
            });
        });
        prompts().clear();
        frmLDataLoad w;
        w.Timer1->stop();
        w.GetProcess();
        sim->device().setObserver({});
        // An exact count, where the test before asks for a minimum: the read has to stop before
        // the next fingerprint is requested, so the move back doesn't even take place.
        EXPECT_EQ(fingerprints, movedAfter) << "a fingerprint read from the other terminal";
        EXPECT_EQ(prompts().lastText(), QStringLiteral("연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 사용자 "
                                                       "정보를 저장하지 않았습니다. 사원정보 읽기를 다시 하십시오. "));
        EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers")), 0);
        EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_1")), QStringLiteral("2026-03-01"));
    }
}

TEST_F(WindowsTest, TerminalListEditsKindsWithinTheLimitAndWritesNumbers)
{
    // Two of the four rows are listed: 11 is hidden by isview=0 and 3 belongs to family 71. Unit
    // 10 comes in row 1 and unit 9 in row 2, and the grid's positions are given as column, then
    // row.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values('10','식당1',1,'30',1),"
                             "('11','식당2',1,'30',0),('9','정문',0,'30',1),('3','외부',0,'71',1)"));
    frmLDeviceManager w;
    auto *grid = child<platform::ui::Grid>(&w, "fpSpread1");
    ASSERT_EQ(grid->maxRows(), 2);
    EXPECT_EQ(grid->text(1, 1) + grid->text(3, 1), QStringLiteral("10식수기록"));
    EXPECT_FALSE(child<QPushButton>(&w, "cmdCancel")->isEnabled());
    w.show();
    grabToPng(&w, QStringLiteral("frmLDeviceManager"));

    // No row has been picked yet, so the code box is empty and saving is refused for that.
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("장비코드을(를) 입력하십시오."));

    emit grid->doubleClickedAt(1, 2);   // 9 정문, attendance
    EXPECT_EQ(child<QLineEdit>(&w, "txtSearch1")->text(), QStringLiteral("9"));
    // Index 1 is the meal kind. Unit 11 is a meal terminal as well, although the list doesn't show
    // it, so with 10 and 11 on the register unit 9 would be the third.
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(1);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("식수기록 단말기는 2대이상 설정 할 수 없습니다. 다시 확인하십시오. "));

    // Index 2 is access control, to which the limit on meal terminals doesn't apply. The name and
    // the kind are saved together, and the grid shows the new kind at once.
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(2);
    type(&w, "txtSearch2", QStringLiteral("출입문"));
    prompts().answer(true);
    click(&w, "cmdSave");
    EXPECT_EQ(db().scalar(QStringLiteral("select name||'/'||ntype from TMechine where code='9' and nKey='30'")).toString(),
              QStringLiteral("출입문/2"));
    EXPECT_EQ(grid->text(3, 2), QStringLiteral("출입통제"));

    prompts().answer(true);
    // Writes the number of the row picked in the list, 9, to the connected terminal, which had
    // been 7 until now.
    click(&w, "cmdDevice");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("단말기 고유번호가 정상적으로 설정 되었습니다. "));
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[0]; }), 9);

    prompts().answer(true);
    // After the row is removed nothing is selected, so the boxes are emptied and the button that
    // writes a number is off: there is no number left for it to write.
    click(&w, "cmdCancel");
    EXPECT_EQ(grid->maxRows(), 1);
    EXPECT_FALSE(child<QPushButton>(&w, "cmdDevice")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(&w, "txtSearch1")->text().isEmpty());
}

TEST_F(WindowsTest, TerminalNumberIsWrittenOnlyInTheModel30Family)
{
    // Set before the window is built, so that it opens for family 71 and lists unit 4. The click
    // then asks nothing and sends nothing, and the terminal keeps its 7.
    modMain::DeviceCode = QStringLiteral("7101");
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('4','외부',0,'71')"));
    frmLDeviceManager w;
    emit child<platform::ui::Grid>(&w, "fpSpread1")->doubleClickedAt(1, 1);
    click(&w, "cmdDevice");
    EXPECT_TRUE(prompts().entries().empty());
    EXPECT_EQ(terminal([](vexsim::Terminal &t) { return t.sysInfo.words[0]; }), 7);
}

TEST_F(WindowsTest, MainWindowOpensTheModel30DownloadAndTheTerminalList)
{
    // The screens have to be registered before they can be looked up. The keys are then derived
    // from the menu and the device code, as opposed to being spelled out here, so the test covers
    // that the two sides agree.
    registerTerminalsScreens();
    const auto &registry = desk::ScreenRegistry::instance();
    const desk::ScreenEntry *download = registry.find(desk::menus::downloadScreenFor(QStringLiteral("3001")));
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->kind, desk::ScreenKind::Modal);
    // Created without a parent, the window belongs to the caller, so the pointer has to delete it.
    // The cast checks which class the entry really builds.
    std::unique_ptr<QWidget> window(download->create(nullptr));
    EXPECT_NE(dynamic_cast<frmLFileDataDown_30 *>(window.get()), nullptr);
    const desk::ScreenEntry *list = registry.find(desk::menus::screenKeyFor(QStringLiteral("mnuMFoodM"), QStringLiteral("3001")));
    ASSERT_NE(list, nullptr);
    std::unique_ptr<QWidget> manager(list->create(nullptr));
    EXPECT_NE(dynamic_cast<frmLDeviceManager *>(manager.get()), nullptr);
}

} // namespace
