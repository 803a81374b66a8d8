// The history, day-off list and day-off dialogs offscreen: what their grids show, what their
// dialogs write and refuse, and one preview and one workbook of the list family.
#include "desk/attendrecords/tests/attend_fixture.h"
#include "desk/attendrecords/ui/frmEAHistoryList.h"
#include "desk/attendrecords/ui/frmEAbsCell.h"
#include "desk/attendrecords/ui/frmEAbsMod.h"
#include "desk/attendrecords/ui/frmEAbsenceList.h"
#include "core/modMain.h"
#include "platform/testing/testing.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using platform::ui::Grid;

namespace {

// Gives every test two employees on top of the base fixture: 1001 in 관리부 and 1002 in 총무부. The
// expected rows and counts below rest on exactly these two, so a third employee here would change
// the registration dialog's list and its planned count.
class RecordsWindows : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
        // The date given for 1002 matters to the registration test: there 2026-03-10 is neither
        // registered nor reported for this employee, while 03-11 and 03-12 are.
        addEmployee(QStringLiteral("1002"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"), QStringLiteral("2026-03-11"));
    }
    // Text that does not fit the pattern gives an invalid QDate, which equals no valid date, so a
    // mistyped day fails the comparison.
    static QDate day(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }
};

TEST_F(RecordsWindows, HistoryListsTheDayAndHidesTheDownloadForScannerFamilies)
{
    // The two terminals differ in ntype. Only 정문 (0) may reach the terminal combo, so its count is
    // 2 with the blank entry; 식당 (1) would make it 3.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values('1','정문',0,'a',1),('2','식당',1,'b',1)"));
    // Both records have btype 0, the value the search button passes to GetData. The function keys
    // 16 and 17 are the ones the grid shows as F1 and F2.
    db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,hardno,funckey,btype,attoption,etc,isview) values"
                             "('1001','2026-03-10','08:55:00','1',16,0,11,'출근 정상처리(O)',1),"
                             "('1001','2026-03-10','18:05:00','1',17,0,22,'퇴근 중복처리(X)',1)"));
    frmEAHistoryList w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    EXPECT_EQ(child<QDateEdit>(&w, "dtInsdate")->date(), day("2026-03-10"));
    // Opening the window fills the combos but runs no search; rows come only with cmdOK.
    EXPECT_EQ(grid->maxRows(), 0);
    EXPECT_EQ(child<QComboBox>(&w, "cmbSearch2")->count(), 2) << "attendance terminals only";
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtInsdate")), QStringLiteral("인증일자 부터"));
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtEnddate")), QStringLiteral("인증일자 까지"));
    click(&w, "cmdOK");
    ASSERT_EQ(grid->maxRows(), 2);
    // Columns 1 to 8 are compared. Column 9, the record's number, is left out because it is no
    // part of what the user reads.
    EXPECT_EQ(recordstest::rowText(grid, 1, 8),
              QStringLiteral("1001|관리부|김철수|2026-03-10 08:55:00|정문|F1|11|출근 정상처리(O)"))
        << "the terminal by its name";
    // Entry 2 of the result combo is 인증실패, so of the two records only the 18:05 one, whose remark
    // ends in (X), stays in the list.
    child<QComboBox>(&w, "cmbSearch4")->setCurrentIndex(2);
    click(&w, "cmdOK");
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(6, 1), QStringLiteral("F2"));
    EXPECT_FALSE(child<QPushButton>(&w, "cmdSend")->isHidden());
    w.resize(1280, 720);
    platform::testing::grabToPng(&w, QStringLiteral("frmEAHistoryList"));

    // The device code is read in the constructor only, so the change needs a second window to
    // show; the first keeps its visible button.
    modMain::DeviceCode = QStringLiteral("11");
    frmEAHistoryList scanner;
    EXPECT_TRUE(child<QPushButton>(&scanner, "cmdSend")->isHidden());
}

// "검색" again: the rows shown are let go before the query of the new ones runs, so the window
// never holds two lists at once; the new list is whole.
TEST_F(RecordsWindows, HistorySearchedAgainLetsTheOldRowsGoBeforeItsQuery)
{
    // With three records the grid holds 3 rows after the first search, so a list not let go would
    // show up as 3 instead of 0 in the watch below.
    db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,hardno,funckey,btype,attoption,etc,isview) values"
                             "('1001','2026-03-10','08:55:00','1',16,0,11,'',1),"
                             "('1002','2026-03-10','09:00:00','1',16,0,11,'',1),"
                             "('1001','2026-03-10','18:05:00','1',17,0,11,'',1)"));
    frmEAHistoryList w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    click(&w, "cmdOK");
    ASSERT_EQ(grid->maxRows(), 3);
    {
        // The watch notes how many rows the grid holds whenever a query with this text runs. The
        // expected single 0 checks two things: the search queries the history once, and the grid
        // is empty by then. The braces end the watch before the final checks.
        recordstest::RowsAtQuery watch(grid, QStringLiteral("from TEHistory"));
        click(&w, "cmdOK");
        EXPECT_EQ(watch.rows(), std::vector<int>{0});
    }
    ASSERT_EQ(grid->maxRows(), 3);
    EXPECT_EQ(grid->text(4, 3), QStringLiteral("2026-03-10 18:05:00"));
}

// Follows one list through search, print, export and delete. The order counts: printing is tried
// before the first search while the list is still empty, and the delete comes last because it
// takes away a row the earlier checks expect.
TEST_F(RecordsWindows, AbsenceListPrintsExportsAndDeletes)
{
    // The two braces pair column names with values by position. holdate=1 is listed as 휴무 and
    // mindate=1, on the next day added, as 결근.
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-05"), QStringLiteral("00:00:00"),
           {QStringLiteral("holdate"), QStringLiteral("attetc")}, {1, QStringLiteral("연차")});
    addDay(QStringLiteral("1002"), QStringLiteral("2026-03-12"), QStringLiteral("00:00:00"),
           {QStringLiteral("mindate"), QStringLiteral("attetc")}, {1, QStringLiteral("병가")});
    frmEAbsenceList w;
    auto *list = child<Grid>(&w, "fpSpread1");
    auto *totals = child<Grid>(&w, "fpSpread2");
    EXPECT_EQ(child<QDateEdit>(&w, "dtInsdate")->date(), day("2026-03-01"));
    EXPECT_EQ(child<QDateEdit>(&w, "dtEnddate")->date(), day("2026-03-31"));
    // A new start moves the end to the last day of its month. February 2024 is a leap month, so
    // the end becomes the 29th; setting the start back to 2026-03-01 brings back 03-31, which the
    // printed period further down confirms.
    child<QDateEdit>(&w, "dtInsdate")->setDate(day("2024-02-29"));
    EXPECT_EQ(child<QDateEdit>(&w, "dtEnddate")->date(), day("2024-02-29"));
    child<QDateEdit>(&w, "dtInsdate")->setDate(day("2026-03-01"));
    EXPECT_EQ(recordstest::previewText([&] { w.Print_View(); }, homePath() + QStringLiteral("/empty.pdf")), QString())
        << "nothing to print before a search";
    click(&w, "cmdOK");
    ASSERT_EQ(list->maxRows(), 2);
    EXPECT_EQ(recordstest::rowText(list, 1, 6), QStringLiteral("1001|관리부|김철수|2026-03-05|휴무|연차"));
    EXPECT_EQ(recordstest::rowText(list, 2, 6), QStringLiteral("1002|총무부|이영희|2026-03-12|결근|병가"));
    EXPECT_EQ(totals->maxRows(), 2);
    // The grid takes the column first and then the row, so this reads columns 1 and 2 of row 1:
    // the reason 병가 and its count 1.
    EXPECT_EQ(totals->text(1, 1) + totals->text(2, 1), QStringLiteral("병가1"));
    w.resize(1280, 720);
    platform::testing::grabToPng(&w, QStringLiteral("frmEAbsenceList"));

    const QString pdf = recordstest::previewText([&] { w.Print_View(); }, homePath() + QStringLiteral("/absence.pdf"));
    for (const char *expected : {"휴무기록관리", "휴무일자:2026/03/01-2026/03/31", "김철수", "병가"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected).remove(QLatin1Char(' ')))) << expected;

    const auto sheet = recordstest::exportedSheet([&] { w.Excel_View(); }, homePath());
    ASSERT_TRUE(sheet);
    // The cell texts are joined and searched as a whole, so the check holds wherever in the sheet
    // a text stands.
    QStringList texts;
    for (const auto &[at, cell] : sheet->cells)
        texts << cell.text;
    for (const char *expected : {"휴무기록 관리", "사원번호", "김철수", "이영희", "휴무일자"})
        EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QString::fromUtf8(expected))) << expected;

    list->setActiveRow(2);
    // The scripted "no" serves one question only. The first DelRow asks and leaves both rows; the
    // second, with no answer scripted, is taken as confirmed and deletes.
    prompts().answer(false);
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 이영희님의 휴무내용을 삭제 하시겠습니까? "));
    EXPECT_FALSE(prompts().entries().back().answer);
    EXPECT_EQ(list->maxRows(), 2);
    list->setActiveRow(2);
    w.DelRow();
    EXPECT_EQ(list->maxRows(), 1);
    // The totals are counted again after the delete: the reason 병가 had only this one day, so its
    // row goes too.
    EXPECT_EQ(totals->maxRows(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='1002'")), 0);
}

// Walks through the dialog's refusals one at a time. It stops at the first thing wrong, so each
// step mends just the fault named before it: nothing ticked, period, work type, reason. Only then
// does the confirmation appear.
TEST_F(RecordsWindows, RegistrationDialogRefusesAndRegisters)
{
    // This day already exists for 1001 and lies inside the period registered below, so it must be
    // skipped and reported.
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-11"));
    frmEAbsCell d;
    auto *grid = child<Grid>(&d, "fpSpread1");
    auto *results = child<Grid>(&d, "fpSpread2");
    ASSERT_EQ(grid->maxRows(), 2);
    // Cleared first so that true after the confirmed run can only come from the dialog; refused
    // and declined runs must leave it false.
    modMain::Proceed = false;

    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    child<QCheckBox>(&d, "chkAll")->click();
    EXPECT_TRUE(grid->isChecked(1, 1) && grid->isChecked(1, 2));
    EXPECT_EQ(grid->backColor(2, 1), QColor(240, 240, 240));

    // The period starts on the login day, 2026-03-10, so an end of 03-09 lies before its start.
    child<QDateEdit>(&d, "dtEnddate")->setDate(day("2026-03-09"));
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("휴무기간이 잘못 입력 되었습니다. 다시 확인 하여 주십시오. "));
    child<QDateEdit>(&d, "dtEnddate")->setDate(day("2026-03-12"));
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("근무구분을(를) 선택하십시요."));
    child<QComboBox>(&d, "cmbInsert1")->setCurrentIndex(1);
    // The reason box can be typed in; text of blanks alone counts as no reason. The blanks around
    // 연차 further down are cut off before it is stored.
    child<QComboBox>(&d, "cmbInsert3")->setCurrentText(QStringLiteral("   "));
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("사유구분을(를) 입력하십시오."));
    EXPECT_FALSE(modMain::Proceed);

    child<QComboBox>(&d, "cmbInsert3")->setCurrentText(QStringLiteral(" 연차 "));
    prompts().answer(false);
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원들의 휴무기록을 등록 하시겠습니까? "));
    // The planned count is set before the question is answered: it reads 3 × 2 = 6 although the
    // run is declined and nothing is written.
    EXPECT_EQ(child<QLabel>(&d, "lblCount2")->text(), QStringLiteral("0006")) << "three days for two employees";
    EXPECT_FALSE(modMain::Proceed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 1);

    click(&d, "cmdSave");
    EXPECT_TRUE(modMain::Proceed);
    // Of six planned days four are written: 03-11 of 1001 exists already, and 03-10 of 1002 is
    // passed over without a result row.
    EXPECT_EQ(child<QLabel>(&d, "lblCount1")->text(), QStringLiteral("0004"));
    // The inner select sorts the rows before group_concat joins them, and holdate=1 keeps the day
    // added at the start out of the text.
    EXPECT_EQ(value(QStringLiteral("select group_concat(attid||attdate||attetc, ',') from (select * from TEAttend "
                                   "where holdate=1 order by attid, attdate)")),
              QStringLiteral("10012026-03-10연차,10012026-03-12연차,10022026-03-11연차,10022026-03-12연차"));
    ASSERT_EQ(results->maxRows(), 1);
    EXPECT_EQ(recordstest::rowText(results, 1, 3), QStringLiteral("김철수|2026-03-11|근무기록 존재"));
    platform::testing::grabToPng(&d, QStringLiteral("frmEAbsCell"));

    // The ticks and inputs still stand, so the same run is repeated. Now all five days that exist
    // are skipped, three of 1001 and two of 1002, and 1 + 5 gives the six result rows.
    click(&d, "cmdSave");
    EXPECT_EQ(child<QLabel>(&d, "lblCount1")->text(), QStringLiteral("0000"));
    EXPECT_EQ(results->maxRows(), 6) << "the second run's skipped days go below the first run's";
}

// Checks the hand-over to the dialog, then a change and a delete on the same list. One of the two
// days is removed behind the dialog's back, so a single save shows both a changed and a missing
// day.
TEST_F(RecordsWindows, EditingDialogChangesAndDeletesTickedDays)
{
    for (const char *date : {"2026-03-14", "2026-03-15"})
        addDay(QStringLiteral("1001"), QString::fromLatin1(date), QStringLiteral("00:00:00"),
               {QStringLiteral("holdate"), QStringLiteral("attetc"), QStringLiteral("timekey")},
               {1, QStringLiteral("연차"), QStringLiteral("10")});
    // The employee and the day are handed over in these globals. They must be set before the
    // dialog is constructed, which takes them and empties them, so a later dialog does not inherit
    // them.
    modMain::PopupArg = QStringLiteral("1001");
    modMain::PopupArg2 = QStringLiteral("2026-03-15");
    frmEAbsMod d;
    EXPECT_TRUE(modMain::PopupArg.isEmpty() && modMain::PopupArg2.isEmpty());
    // The period becomes the whole month of the day handed over, which is why 03-14 is listed as
    // well.
    EXPECT_EQ(child<QDateEdit>(&d, "dtSearch1")->date(), day("2026-03-01"));
    EXPECT_EQ(child<QDateEdit>(&d, "dtSearch2")->date(), day("2026-03-31"));
    EXPECT_EQ(child<QLabel>(&d, "lblName")->text(), QStringLiteral("김철수님의 휴무정보"));
    auto *grid = child<Grid>(&d, "fpSpread1");
    ASSERT_EQ(grid->maxRows(), 2);
    EXPECT_FALSE(grid->isChecked(1, 1));
    EXPECT_TRUE(grid->isChecked(1, 2)) << "the day handed over comes ticked";
    auto *all = child<QCheckBox>(&d, "chkAll");
    EXPECT_FALSE(all->isChecked());

    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("근무구분을(를) 선택하십시요."));
    child<QComboBox>(&d, "cmbInsert1")->setCurrentIndex(2);
    child<QComboBox>(&d, "cmbInsert3")->setCurrentText(QStringLiteral("무단"));
    // The grid still lists 03-14 after this, so the save meets a ticked day that has no record any
    // more.
    db().exec(QStringLiteral("delete from TEAttend where attdate='2026-03-14'"));
    grid->setChecked(1, 1, true);
    click(&d, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사원들의 휴무정보를 수정 하시겠습니까? "));
    // The text reads holdate 0, mindate 1, timekey 20 and the reason 무단: the day changed from 휴무
    // to 결근, and the old flag and the old key 10 were replaced with it.
    EXPECT_EQ(value(QStringLiteral("select holdate||mindate||timekey||attetc from TEAttend where attdate='2026-03-15'")),
              QStringLiteral("0120무단"));
    auto *results = child<Grid>(&d, "fpSpread2");
    ASSERT_EQ(results->maxRows(), 1) << "the run's own result rows stay after the reload";
    EXPECT_EQ(recordstest::rowText(results, 1, 3), QStringLiteral("휴무|2026-03-14|근무기록 없음"));
    EXPECT_EQ(child<QLabel>(&d, "lblCount1")->text(), QStringLiteral("0001"));
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(3, 1), QStringLiteral("결근"));
    EXPECT_TRUE(grid->isChecked(1, 1));
    EXPECT_TRUE(all->isChecked()) << "the one day listed is the day handed over, ticked";

    grid->setChecked(1, 1, true);
    click(&d, "cmdDelete");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사원들의 휴무정보를 삭제 하시겠습니까? "));
    EXPECT_EQ(grid->maxRows(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
    // With the list empty the button refuses at once instead of asking for confirmation.
    click(&d, "cmdDelete");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 검색된 내용이 없습니다. 다시 확인 하십시오. "));
}

} // namespace

#include "desk/attendrecords/ui/register.h"

namespace {

// Registers the module's screens and opens each by its menu name. The screens must be registered
// before the first lookup.
TEST_F(RecordsWindows, MenuItemsOpenTheScreens)
{
    registerAttendrecordsScreens();
    using desk::ListOp;
    // ops is the full set expected of a screen: the history has neither Ins_Data nor DelRow, and
    // the outing screen has Ins_Data but no DelRow.
    struct Case {
        const char *menu, *name, *caption;
        QSet<ListOp> ops;
    };
    const Case cases[] = {
        {"mnuEAHistory", "frmEAHistoryList", "인증기록관리", {ListOp::GetData, ListOp::Print_View, ListOp::Excel_View}},
        {"mnuEAbsence", "frmEAbsenceList", "휴무기록 관리",
         {ListOp::GetData, ListOp::Ins_Data, ListOp::DelRow, ListOp::Print_View, ListOp::Excel_View}},
        {"mnuESalDuty", "frmEGoesDuty", "외출/복귀 기록관리",
         {ListOp::GetData, ListOp::Ins_Data, ListOp::Print_View, ListOp::Excel_View}},
    };
    for (const Case &c : cases)
        recordstest::expectScreen(c.menu, c.name, c.caption, c.ops);
}

} // namespace
