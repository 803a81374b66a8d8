// The outing screen with its edit pane, the registration dialog and the settlement dialog,
// offscreen with the scripted prompter.
#include "desk/attendrecords/tests/attend_fixture.h"
#include "desk/attendrecords/ui/frmEGoesCell.h"
#include "desk/attendrecords/ui/frmEGoesDuty.h"
#include "desk/attendrecords/ui/frmEGoesMod.h"
#include "core/modMain.h"
#include "platform/testing/storedtexts.h"
#include "platform/testing/testing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

using platform::ui::Grid;

namespace {

// Drives three windows through their named child widgets, with prompts() supplying the answers and
// keeping the last message. The tests are sequences: each click on save, delete or run depends on
// the boxes, the picked row and the database rows left by the steps before it, so steps can't be
// reordered freely. Refusals are tried first, each one corrected before the next, until a save
// goes through and the table is read back. Two employees in different departments are seeded for
// every test.
class OutingWindows : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"));
    }
    static QDate day(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }
    // Takes minutes since midnight, so 120 is 02:00, and puts them in the box directly without
    // passing through the keyboard.
    static void setTime(QWidget *w, const char *name, int minutes)
    {
        child<platform::ui::TimeEdit>(w, name)->setMinutes(minutes);
    }
};

TEST_F(OutingWindows, ListPaneSavesAndDeletes)
{
    // The outing runs over midnight and lasts three hours by the clock, but its settled time is 90
    // minutes. The list must show that stored figure, as 1.5 hours.
    const qint64 num = addOuting(QStringLiteral("1002"), QStringLiteral("2026-03-05"), QStringLiteral("2026-03-05"),
                                 QStringLiteral("22:00:00"), QStringLiteral("2026-03-06"), QStringLiteral("01:00:00"), 90,
                                 QStringLiteral("출장"));
    frmEGoesDuty w;
    EXPECT_EQ(child<QDateEdit>(&w, "dtSearch2")->date(), day("2026-03-31"));
    child<QComboBox>(&w, "cmbSearch4")->setCurrentIndex(1);
    click(&w, "cmdOK");
    auto *list = child<Grid>(&w, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 1);
    // The twelfth column holds the record number, which ties a list row to its database row.
    EXPECT_EQ(recordstest::rowText(list, 1, 12),
              QStringLiteral("1002|총무부|이영희|2026-03-05|2026-03-05|22:00:00|2026-03-06|01:00:00|1.5|출장|2026-03-05|%1")
                  .arg(num));
    // Grid coordinates are column first, then row. Column 7 is the return date, here the day after
    // the outing.
    EXPECT_EQ(list->foreColor(7, 1), QColor(0, 0, 255));
    auto *sums = child<Grid>(&w, "fpSpread2");
    EXPECT_EQ(recordstest::rowText(sums, 1, 3), QStringLiteral("총무부|1|1.5"));

    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 등록 할 사원을 선택하여 주십시오. "));
    w.pickRow(1);
    auto *pane = child<QWidget>(&w, "spMain");
    EXPECT_TRUE(pane->isVisibleTo(&w));
    EXPECT_EQ(child<QLabel>(&w, "spName")->text(), QStringLiteral("이영희 사원의 기록정보"));
    // The stored 01:00:00 becomes 60 minutes since midnight.
    EXPECT_EQ(child<platform::ui::TimeEdit>(&w, "mkInsTime")->minutes(), 60);
    EXPECT_EQ(child<platform::ui::MinutesEdit>(&w, "mkBTime1")->minutes(), 90);
    EXPECT_EQ(child<QComboBox>(&w, "cmbSet")->currentText(), QStringLiteral("자동"));
    w.resize(1280, 720);
    platform::testing::grabToPng(&w, QStringLiteral("frmEGoesDuty"));

    // One day before the record's base date of 2026-03-05, which is enough to be refused.
    child<QDateEdit>(&w, "dtOutDate")->setDate(day("2026-03-04"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("외출기록이 기준일자보다 작을 수 없습니다. 다시 확인 하십시오"));
    child<QDateEdit>(&w, "dtOutDate")->setDate(day("2026-03-06"));
    // Both ends now fall on 2026-03-06, with the return at 01:59 one minute ahead of the outing at
    // 02:00.
    setTime(&w, "mkOutTime", 120);
    setTime(&w, "mkInsTime", 119);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("복귀기록이 외출기록 보다 클 수 없습니다. 다시 확인 하십시오."));
    // With -1 in the return box the order check no longer stops the save, and the row keeps its
    // earlier return time of 01:00:00, as the stored text below shows.
    setTime(&w, "mkInsTime", -1);
    child<platform::ui::MinutesEdit>(&w, "mkBTime1")->setMinutes(6000);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원의 외출기록 내용을 수정 하시겠습니까? "));
    EXPECT_EQ(value(QStringLiteral("select outdate||' '||outtime||'|'||instime||'|'||jobtime from TESalDuty")),
              QStringLiteral("2026-03-06 02:00:00|01:00:00|6000"))
        << "100 hours and more are kept whole";
    EXPECT_EQ(list->text(9, 1), QStringLiteral("1.5")) << "the list waits for the pane to close";
    click(&w, "cmdExit");
    EXPECT_EQ(list->text(9, 1), QStringLiteral("100.0"));

    w.pickRow(1);
    // The refusal counts for one question only: the second click on delete gets a yes without a
    // new answer being set. It also needs no new pick, because a declined deletion leaves the row
    // chosen.
    prompts().answer(false);
    click(&w, "cmdDelete");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원의 외출시간을 삭제 하시겠습니까? "));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 1);
    click(&w, "cmdDelete");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 0);
    // A deletion closes the pane and refreshes the list by itself, whereas the save above waited
    // for cmdExit.
    EXPECT_FALSE(pane->isVisibleTo(&w));
    EXPECT_EQ(list->maxRows(), 0);
}

// The odd stored texts every consumer is tried on, as the outing list's edit pane shows a row's
// time: the time the reader takes, an empty box for any other text.
TEST_F(OutingWindows, ThePaneShowsTheOddStoredTimesAsTheReaderReadsThem)
{
    const auto &table = platform::testing::oddStoredTexts();
    // Keyed by record number because the list's order need not follow the order of insertion. The
    // pointers refer into table, which must outlive the map.
    std::map<qint64, const platform::testing::OddStoredText *> byNum;
    for (const auto &odd : table)
        byNum[addOuting(QStringLiteral("1002"), QStringLiteral("2026-03-05"), QString::fromUtf8(odd.date),
                        QString::fromUtf8(odd.time), QStringLiteral("2026-03-05"), QString())] = &odd;
    frmEGoesDuty w;
    child<QComboBox>(&w, "cmbSearch4")->setCurrentIndex(1);
    click(&w, "cmdOK");
    auto *list = child<Grid>(&w, "fpSpread1");
    // Every odd row has to be listed, or the loop below would pass without trying it. They share
    // one good base date, so an unreadable outing date does not keep a row out of the search.
    ASSERT_EQ(list->maxRows(), int(table.size()));
    for (int row = 1; row <= list->maxRows(); ++row) {
        const auto *odd = byNum.at(list->text(12, row).toLongLong());
        SCOPED_TRACE(odd->what);
        w.pickRow(row);
        EXPECT_EQ(child<platform::ui::TimeEdit>(&w, "mkOutTime")->minutes(), odd->boxMinutes);
        click(&w, "cmdExit");
    }
}

TEST_F(OutingWindows, RegistrationDialogAddsIntervals)
{
    frmEGoesMod d;
    auto *employees = child<Grid>(&d, "fpSpread1");
    ASSERT_EQ(employees->maxRows(), 2);
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 등록할 사원을 선택하여 주십시오. "));
    d.chooseRow(1);
    EXPECT_EQ(child<QLabel>(&d, "lblName")->text(), QStringLiteral("김철수님 외근정보"));
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("외근시간이 등록 되지 않았습니다. 다시 확인 하십시오. "));
    // Out at 14:00 and back at 13:59, again a single minute the wrong way round.
    setTime(&d, "mkOutTime", 14 * 60);
    setTime(&d, "mkInsTime", 14 * 60 - 1);
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("복귀기록이 외출기록 보다 클 수 없습니다. 다시 확인 하십시오. "));
    setTime(&d, "mkInsTime", 15 * 60);
    // The settled time is entered on its own and not taken from the interval: 14:00 to 15:00 is 60
    // minutes, yet 90 is stored.
    child<platform::ui::MinutesEdit>(&d, "mkBTime1")->setText(QStringLiteral("01:30"));
    // The blanks around the memo are gone in the stored rows.
    child<QComboBox>(&d, "cmbSmemo")->setCurrentText(QStringLiteral(" 은행 "));
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원의 외출정보를 등록 하시겠습니까? "));
    // The dialog still holds the same values, so this save finds an outing on that day and asks a
    // second question. A yes adds an identical second row; duplicates are allowed once confirmed.
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원의 2026-03-10일자 외출정보가 등록되어 있습니다. \r\n\r\n"
                                                   "외출정보를 추가 등록 하시겠습니까?"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(attid||moddate||outtime||instime||jobtime||memo, ',') from TESalDuty")),
              QStringLiteral("10012026-03-1014:00:0015:00:0090은행,10012026-03-1014:00:0015:00:0090은행"));
    // Chosen again so that the recent outings are read after both saves.
    d.chooseRow(1);
    auto *recent = child<Grid>(&d, "fpSpread2");
    ASSERT_EQ(recent->maxRows(), 2);
    EXPECT_EQ(recordstest::rowText(recent, 1, 3), QStringLiteral("김철수|2026-03-10 14:00|2026-03-10 15:00"));
    child<platform::ui::CodeCombo>(&d, "cmbSearch1")->selectNumber(1);
    click(&d, "cmdOK");
    EXPECT_EQ(employees->maxRows(), 1);
    EXPECT_EQ(child<QLabel>(&d, "lblName")->text(), QStringLiteral("김철수님 외근정보")) << "a search keeps the choice";
    platform::testing::grabToPng(&d, QStringLiteral("frmEGoesMod"));
}

TEST_F(OutingWindows, SettlementDialogChecksThePeriodAndReportsProblems)
{
    frmEGoesCell d;
    // A global flag that outlives the dialog. Clearing it first lets the later check prove that
    // the run set it.
    modMain::Proceed = false;
    child<QDateEdit>(&d, "dtInsdate")->setDate(day("2026-03-01"));
    // 41 days after the start, one more than allowed. The next try, 2026-04-10, is exactly 40 days
    // after it and gets as far as the check for an empty list.
    child<QDateEdit>(&d, "dtEnddate")->setDate(day("2026-04-11"));
    click(&d, "cmdActive");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("기록기간이 40일을 초과 할 수 없습니다. 다시 확인 하십시오."));
    child<QDateEdit>(&d, "dtEnddate")->setDate(day("2026-04-10"));
    click(&d, "cmdActive");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 검색된 내용이 없습니다. 다시 확인 하십시오. "))
        << "forty days pass; the list is still empty";
    EXPECT_EQ(child<QLabel>(&d, "lblDate")->text(), QStringLiteral("2026-03-01 부터 2026-04-10 까지"));
    child<QDateEdit>(&d, "dtEnddate")->setDate(day("2026-02-28"));
    click(&d, "cmdActive");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("기록일자 기간을 다시 확인 하십시오. "));

    child<QDateEdit>(&d, "dtEnddate")->setDate(day("2026-03-31"));
    click(&d, "cmdOK");
    auto *employees = child<Grid>(&d, "fpSpread1");
    ASSERT_EQ(employees->maxRows(), 2);
    EXPECT_EQ(child<QLabel>(&d, "lblCount2")->text(), QStringLiteral("0002"));
    // Filling the list is not enough for a run; the employees also have to be ticked.
    child<QCheckBox>(&d, "chkAll")->click();
    click(&d, "cmdActive");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사원들의 외근시간 정산을 실행 하시겠습니까? "));
    EXPECT_TRUE(modMain::Proceed);
    // The dialog must be usable again once the run has ended.
    EXPECT_TRUE(d.isEnabled());
    auto *results = child<Grid>(&d, "fpSpread2");
    ASSERT_EQ(results->maxRows(), 2);
    // An employee whose settings can't be used gets a result row with the problem, and the run
    // carries on to the next one, so both employees are reported.
    EXPECT_EQ(recordstest::rowText(results, 1, 4), QStringLiteral("1001|김철수||개인설정 오류"));
    EXPECT_EQ(child<QLabel>(&d, "lblCount1")->text(), QStringLiteral("0002"));
    platform::testing::grabToPng(&d, QStringLiteral("frmEGoesCell"));
}

} // namespace
