/*
 * Drives the pay windows against the fixture's database and checks what they show, what they ask
 * and which rows they leave in TEIncome. The windows read shared values in modMain, so a test sets
 * Today, SelRow or ConnTimeout before it builds the window or opens the connection that uses them.
 * Answers to questions are likewise given before the action that asks. The usual path runs from a
 * search to a chosen or ticked row, then to an edit, a deletion or a pay run, and ends with a
 * query of the stored record. Grid cells are addressed column first, then row, both counted from
 * 1.
 */
#include "desk/paycalc/ui/frmEPayCell.h"
#include "desk/paycalc/ui/frmEPayChoice.h"
#include "desk/paycalc/ui/frmEPayList.h"
#include "desk/paycalc/ui/frmEPayMode.h"
#include "desk/paycalc/tests/pay_fixture.h"
#include "platform/testing/sharing.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using platform::ui::Grid;

class PayWindows : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        modMain::Today = QStringLiteral("2026-03-10");
        addFebruaryPay();
        // 1003 left on 31 January yet has a February record. The default search must leave him
        // out, and only the search for retired employees may show him; his 5 in sumpay1 would also
        // upset the expected totals if he slipped in.
        addEmployee(QStringLiteral("1003"), QStringLiteral("박서준"), {{"enddate", QStringLiteral("2026-01-31")}, {"isview", 0}});
        addRecord(QStringLiteral("1003"), QStringLiteral("2026-02-01"), {{"sumpay1", 5}});
    }

    // The pay list searched on February 2026 (the month before the login date).
    std::unique_ptr<frmEPayList> searchedList()
    {
        // Held by pointer because a Qt widget can't be copied or moved. The caller owns the window
        // and must keep it alive while it uses the grid from list(), or an editor built on that
        // grid.
        auto list = std::make_unique<frmEPayList>();
        list->GetData();
        return list;
    }
};

TEST_F(PayWindows, ListShowsTheMonthsRecordsWithTotalsAndSummary)
{
    auto list = searchedList();
    Grid *g = list->list();
    ASSERT_EQ(g->maxRows(), 3);   // two employed, then the totals row
    EXPECT_EQ(g->text(1, 1), QStringLiteral("1001"));
    EXPECT_EQ(g->text(4, 1), QStringLiteral("월급제"));
    EXPECT_EQ(g->text(5, 1), QStringLiteral("정규직"));
    EXPECT_EQ(g->text(14, 1), QStringLiteral("1,970,000"));
    EXPECT_EQ(g->text(12, 1), QString());   // a zero shows as an empty cell
    EXPECT_EQ(g->text(1, 3), QStringLiteral("( 합   계 )"));
    EXPECT_EQ(g->text(8, 3), QStringLiteral("48"));
    // The totals row writes its zero out, while the same column is left empty in an employee's
    // row.
    EXPECT_EQ(g->text(12, 3), QStringLiteral("0"));
    EXPECT_EQ(g->text(9, 3), QStringLiteral("3,600,000"));
    Grid *summary = list->findChild<Grid *>(QStringLiteral("fpSpread2"));
    ASSERT_EQ(summary->maxRows(), 2);
    EXPECT_EQ(summary->text(1, 1), QStringLiteral("월급제"));
    EXPECT_EQ(summary->text(4, 2), QStringLiteral("1,600,000"));

    // Changing the box is followed by an explicit search. GetData refills the same grid, so g
    // stays valid and now holds one retired employee and the totals row.
    child<QComboBox>(list.get(), "cmbSearch1")->setCurrentIndex(1);   // retired employees
    list->GetData();
    ASSERT_EQ(g->maxRows(), 2);
    EXPECT_EQ(g->text(1, 1), QStringLiteral("1003"));
}

TEST_F(PayWindows, TotalsAndSummaryShowWholeFigures)
{
    // A month of 30 employees: the totals run to ten characters, more than the columns' set width.
    for (int i = 0; i < 30; ++i) {
        const QString empid = QString::number(2001 + i);
        addEmployee(empid, QStringLiteral("직원%1").arg(i + 1));
        // Column 9 adds up sumpay1: 30 x 2,120,087 = 63,602,610, and with the 3,600,000 of the two
        // fixture employees the total is 67,202,610.
        addRecord(empid, QStringLiteral("2026-02-01"),
                  {{"workdate", 20}, {"sumpay1", 2120087}, {"sumpay2", 250000}, {"sumpay6", 2370087}});
    }
    auto list = searchedList();
    // The window gets a fixed size and is shown before anything is measured, so that the column
    // widths tested are those of a laid-out window.
    list->resize(1280, 760);
    list->show();
    Grid *g = list->list();
    const int total = g->maxRows();
    // An ASSERT on the label, so that the width checks below can't run on an ordinary employee's
    // row, whose figures are shorter.
    ASSERT_EQ(g->text(1, total), QStringLiteral("( 합   계 )"));
    EXPECT_EQ(g->text(9, total), QStringLiteral("67,202,610"));
    for (int col = 8; col <= 14; ++col)
        EXPECT_TRUE(platform::testing::showsWhole(*g, col, g->text(col, total))) << g->text(col, total).toStdString();
    Grid *summary = list->findChild<Grid *>(QStringLiteral("fpSpread2"));
    for (int row = 1; row <= summary->maxRows(); ++row)
        EXPECT_TRUE(platform::testing::showsWhole(*summary, 4, summary->text(4, row))) << summary->text(4, row).toStdString();
    platform::testing::grabToPng(list.get(), QStringLiteral("frmEPayList_totals"));
}

TEST_F(PayWindows, DeleteAsksByNameAndSearchesAgain)
{
    auto list = searchedList();
    Grid *g = list->list();
    // DelRow works on the active row, so the test picks its target by moving the active cell. Row
    // 3 comes after the two employees.
    g->setActiveCell(1, 3);   // the totals row: nothing is asked
    list->DelRow();
    EXPECT_TRUE(prompts().entries().empty());
    g->setActiveCell(1, 2);
    prompts().answer(true);
    list->DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("이민호님의 급여를 삭제 하시겠습니까?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where empid='1002'")), 0);
    // One employee and the totals row remain. The grid drops from 3 rows to 2 only because DelRow
    // searched again after deleting.
    EXPECT_EQ(g->maxRows(), 2);
}

TEST_F(PayWindows, EditorCorrectsRetotalsAndSaves)
{
    auto list = searchedList();
    modMain::SelRow = 1;
    frmEPayMode editor(list->list());
    Grid *amounts = child<Grid>(&editor, "fpSpread4");
    Grid *totals = child<Grid>(&editor, "fpSpread2");
    EXPECT_EQ(child<QLabel>(&editor, "lblDate")->text(), QStringLiteral("김영수님의 2월 급여"));
    EXPECT_EQ(amounts->text(1, 6), QStringLiteral("-12,345"));
    EXPECT_EQ(child<Grid>(&editor, "fpSpread3")->text(1, 4), QStringLiteral("2:05"));
    // The amount in row 6 is already -12,345 while this total still reads 0: on opening, the
    // editor shows the stored totals and doesn't work them out again. They change at cmdSum_Click
    // below.
    EXPECT_EQ(totals->text(1, 2), QStringLiteral("0"));
    EXPECT_FALSE(child<QPushButton>(&editor, "cmdBack")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&editor, "cmdNext")->isEnabled());

    amounts->setText(1, 2, QStringLiteral("100,005"));   // bonus
    amounts->setText(1, 1, QString());                  // an empty amount counts 0
    editor.cmdSum_Click();
    // With the first amount emptied, only the bonus is left in this total. Totals come back
    // without thousands commas, unlike the amount cells, so the expected text is 100005.
    EXPECT_EQ(totals->text(1, 1), QStringLiteral("100005"));
    EXPECT_EQ(totals->text(1, 2), QStringLiteral("-12345"));
    EXPECT_EQ(totals->text(1, 6), QStringLiteral("57660"));   // 100,005 - 12,345 - 30,000
    prompts().answer(true);
    editor.cmdSave_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김영수님의 2월 급여를 수정 하시겠습니까? "));
    const QString m = QStringLiteral("2026-02-01");
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("bonus")).toInt(), 100005);
    // The emptied cell is stored as 0, in step with how the total counted it.
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("workpay")).toInt(), 0);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("sumpay6")).toInt(), 57660);
    EXPECT_FALSE(child<QPushButton>(&editor, "cmdSave")->isEnabled());

    // Next moves from row 1 to row 2, the last employee. Row 3 of the list is the totals row, so
    // the button must go off here although the grid has another row.
    editor.cmdNext_Click();
    EXPECT_EQ(editor.listRow(), 2);
    EXPECT_FALSE(child<QPushButton>(&editor, "cmdNext")->isEnabled());   // never the totals row
    EXPECT_EQ(child<Grid>(&editor, "fpSpread1")->text(1, 1), QStringLiteral("1002"));
}

TEST_F(PayWindows, EditorClosesReopensAndDeletes)
{
    auto list = searchedList();
    modMain::SelRow = 1;
    frmEPayMode editor(list->list());
    auto *box = child<QCheckBox>(&editor, "chkAll");
    const QString m = QStringLiteral("2026-02-01");

    prompts().answer(false);
    // The click flips the box before the question is answered, so a refusal has to put it back as
    // well as leave clsdate empty.
    box->click();
    EXPECT_FALSE(box->isChecked());   // declined: the box shows the record's state again
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("clsdate")).toString(), QString());

    prompts().answer(true);
    box->click();
    // Closing stamps the record with the login date from modMain::Today, not with the clock, which
    // lets the test expect a fixed date. A closed record can be neither retotalled nor saved until
    // it is reopened.
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("clsdate")).toString(), QStringLiteral("2026-03-10"));
    EXPECT_FALSE(child<QPushButton>(&editor, "cmdSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&editor, "cmdSum")->isEnabled());

    prompts().answer(true);
    box->click();
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("clsdate")).toString(), QString());
    EXPECT_TRUE(child<QPushButton>(&editor, "cmdSum")->isEnabled());

    auto *memo = child<QLineEdit>(&editor, "txtMemo");
    // The spaces around the memo are there to be trimmed. storeMemo writes the record by itself,
    // with no question and no click on cmdSave.
    memo->setText(QStringLiteral("  바뀜 "));
    editor.storeMemo();
    EXPECT_EQ(recordValue(QStringLiteral("1001"), m, QStringLiteral("memo")).toString(), QStringLiteral("바뀜"));

    prompts().answer(true);
    editor.cmdDelete_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김영수님의 2월 급여정보를 삭제하시겠습니까?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where empid='1001'")), 0);
}

TEST_F(PayWindows, CalculationRunStoresTickedEmployeesAndListsFailures)
{
    // The setup makes one employee payable and two not: 1001 has a rule and a base, 1002 has no
    // rule for his kind of pay, and 1004 has the rule but no base. The remarks expected below
    // follow from this.
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    addBase(QStringLiteral("1001"), {2000000, 80000, 10000, 0, 0, 0, 0});
    addEmployee(QStringLiteral("1004"), QStringLiteral("최지우"));   // no pay base
    // Cleared first, so that the true expected after the run can only come from the run.
    modMain::Proceed = false;
    frmEPayCell dialog;
    child<QComboBox>(&dialog, "cmbmonth")->setCurrentIndex(1);   // February 2026
    child<QComboBox>(&dialog, "cmbSearch1")->setCurrentIndex(0);
    // cmdOK_Click reads the boxes and fills the employee list, so both boxes are set before it and
    // the ticking comes after it.
    dialog.cmdOK_Click();
    EXPECT_EQ(child<QLabel>(&dialog, "lblMonth")->text(), QStringLiteral("2월 급여기준"));
    Grid *employees = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(employees->maxRows(), 3);   // 1001, 1002, 1004: the retired one left before
    // Both counters in one form: stored / listed, then stored / ticked.
    const auto counters = [&dialog] {
        return (child<QLabel>(&dialog, "lblCount1")->text() + QStringLiteral(" / ") +
                child<QLabel>(&dialog, "lblCount2")->text())
            .toStdString();
    };
    EXPECT_EQ(counters(), "0000 / 0003");
    child<QCheckBox>(&dialog, "chkAll")->click();
    prompts().answer(true);
    dialog.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사원들의 2월 급여정산을 실행 하시겠습니까? "));
    EXPECT_TRUE(modMain::Proceed);
    // One record stored out of three ticked. The other two appear in the remarks grid with the
    // reason each was not paid, in the order of the list.
    EXPECT_EQ(counters(), "0001 / 0003");
    Grid *remarks = child<Grid>(&dialog, "fpSpread2");
    ASSERT_EQ(remarks->maxRows(), 2);
    EXPECT_EQ(remarks->text(2, 1), QStringLiteral("이민호"));
    EXPECT_EQ(remarks->text(3, 1), QStringLiteral("급여설정 오류"));
    EXPECT_EQ(remarks->text(3, 2), QStringLiteral("개인설정 오류"));
    EXPECT_EQ(recordValue(QStringLiteral("1001"), QStringLiteral("2026-02-01"), QStringLiteral("workpay")).toInt(), 2000000);
}

// A full disk at the second employee's record stops the run with one message; the employee it
// failed and the one after him, whom it never reached, are both listed as not paid.
TEST_F(PayWindows, AFullDiskListsEveryEmployeeNotPaid)
{
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    // Both rules and all three bases are in place, so each employee could be paid and the full
    // disk is the only thing that can stop the run.
    addRule(QStringLiteral("E04002"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    addEmployee(QStringLiteral("1004"), QStringLiteral("최지우"));
    for (const char *empid : {"1001", "1002", "1004"})
        addBase(QLatin1String(empid), {2000000, 80000, 10000, 0, 0, 0, 0});
    // The engine's answer to a write when the disk is full, at 1002's record.
    sqlite3 *handle = modMain::DbConn().handle();
    ASSERT_EQ(sqlite3_create_function(
                  handle, "disk_full", 0, SQLITE_UTF8, nullptr,
                  [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_error_code(context, SQLITE_FULL); },
                  nullptr, nullptr),
              SQLITE_OK);
    // The trigger fires only for 1002 and before his row goes in. 1001 is therefore stored
    // normally, 1002 fails with SQLITE_FULL, and 1004 is still waiting when the run stops.
    ASSERT_EQ(sqlite3_exec(handle, "CREATE TEMP TRIGGER full BEFORE INSERT ON TEIncome WHEN new.empid='1002' "
                                   "BEGIN SELECT disk_full(); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    frmEPayCell dialog;   // March, the login month, listed
    platform::testing::showActive(&dialog);
    Grid *employees = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(employees->maxRows(), 3);
    platform::testing::clickCheckBox(child<QCheckBox>(&dialog, "chkAll"));
    prompts().clear();
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdActive"));
    platform::testing::grabToPng(&dialog, QStringLiteral("pay_fulldisk"));
    // messages() leaves out the run's yes/no question, so a count of 1 means the failure was told
    // once and not again for 1004.
    const QStringList told = prompts().messages();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.front().startsWith(platform::db::diskFullText(dbPath()))) << told.front().toStdString();
    Grid *remarks = child<Grid>(&dialog, "fpSpread2");
    // Name and reason are joined per row, so one comparison checks who is listed, why and in what
    // order, and also that 1001 is not there.
    QStringList listed;
    for (int row = 1; row <= remarks->maxRows(); ++row)
        listed << remarks->text(2, row) + QLatin1Char('|') + remarks->text(3, row);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("이민호|디스크 공간 부족"), QStringLiteral("최지우|디스크 공간 부족")}));
    // The disk kept 1001, paid before it: in the file and counted.
    EXPECT_EQ(child<QLabel>(&dialog, "lblCount1")->text(), QStringLiteral("0001"));
    // The date filter leaves out the fixture's February records, so the count covers March's run
    // alone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where insdate>='2026-03-01'")), 1);
}

// Another PC or program that holds the file past the connection's wait as the pay run begins: one
// message says the file is in use and to try again, never a network failure; nobody is paid or
// counted, and the connection stays as it is.
TEST_F(PayWindows, AFileHeldPastTheWaitIsToldOnceAndPaysNobody)
{
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    addBase(QStringLiteral("1001"), {2000000, 80000, 10000, 0, 0, 0, 0});
    // The wait is set before OpenDatabase because the connection opened there is the one that must
    // use it. A short wait also keeps the test from standing still while the file is held.
    modMain::ConnTimeout = QStringLiteral("1");
    ASSERT_TRUE(modMain::OpenDatabase());
    frmEPayCell dialog;
    platform::testing::showActive(&dialog);
    platform::testing::clickCheckBox(child<QCheckBox>(&dialog, "chkAll"));
    // The file is taken only after the dialog has loaded its list and the boxes are ticked, so the
    // pay run is the first step to meet the lock.
    platform::testing::HoldingPc holder(modMain::DbPath);
    holder.take();
    // Without a hold that really took, the run would simply pay 1001 and the checks below would
    // fail for a misleading reason.
    ASSERT_TRUE(holder.held()) << holder.failure().toStdString();
    prompts().clear();
    prompts().answer(true);
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdActive"));
    // Released before the count below, which reads the same file.
    holder.release();
    const QStringList told = prompts().messages();
    EXPECT_EQ(told, QStringList{platform::db::heldText()});
    EXPECT_EQ(child<QLabel>(&dialog, "lblCount1")->text(), QStringLiteral("0000"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where insdate>='2026-03-01'")), 0);
    EXPECT_TRUE(modMain::DbConn().isOpen());
}

TEST_F(PayWindows, CalculationRefusesMonthsOutsideTheLimits)
{
    frmEPayCell dialog;
    // The box counts from 0, so index 9 is October, seven months after the login month and well
    // past the two-month limit.
    child<QComboBox>(&dialog, "cmbmonth")->setCurrentIndex(9);   // October 2026
    prompts().clear();
    dialog.cmdOK_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("금월을 기준으로 2개월 이후의 급여 계산을 하실 수 없습니다. 다시 확인 하십시오. "));
    EXPECT_EQ(dialog.context().payMonth, QStringLiteral("2026-03-01"));   // the earlier month stays
}

TEST_F(PayWindows, CalculationRunsOnlyForTheMonthTheListWasSearchedFor)
{
    addRule(QStringLiteral("E04001"), QStringLiteral("E06001"), {8, 150, 50, 150, 200, 250, 5000, 1, 1, 1});
    addBase(QStringLiteral("1001"), {2000000, 80000, 10000, 0, 0, 0, 0});
    frmEPayCell dialog;
    platform::testing::showActive(&dialog);
    ASSERT_EQ(dialog.context().payMonth, QStringLiteral("2026-03-01"));
    Grid *employees = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(employees->maxRows(), 2);

    // The box goes back to February; the list still holds March's employees.
    auto *month = child<QComboBox>(&dialog, "cmbmonth");
    // The month is changed from the keyboard, from 3 up to 2, with no search after it. That leaves
    // the box and the loaded list on different months, which is the state under test.
    month->setFocus();
    QTest::keyClick(month, Qt::Key_Up);
    ASSERT_EQ(month->currentText(), QStringLiteral("2"));
    // Employees are ticked so that an empty selection can't be the reason for the refusal.
    platform::testing::clickCheckBox(child<QCheckBox>(&dialog, "chkAll"));
    prompts().clear();
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdActive"));
    // entries() holds questions as well as messages, so a single entry shows that the run was
    // refused before its question.
    ASSERT_EQ(prompts().entries().size(), 1u) << "refused before anything is asked";
    EXPECT_EQ(prompts().lastText(), QStringLiteral("지급일자(2026년 2월)가 목록의 지급월(2026년 3월)과 다릅니다. "
                                                   "검색으로 2026년 2월의 목록을 불러온 뒤 정산하십시오."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where insdate>='2026-03-01'")), 0);

    // Searched, the list is February's and the question names February.
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdOK"));
    ASSERT_EQ(dialog.context().payMonth, QStringLiteral("2026-02-01"));
    child<QComboBox>(&dialog, "cmbSearch1")->setCurrentIndex(0);
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdOK"));
    platform::testing::clickCheckBox(child<QCheckBox>(&dialog, "chkAll"));
    prompts().clear();
    prompts().answer(true);
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdActive"));
    // The first entry is checked rather than the last, because the run may add messages after its
    // question.
    EXPECT_EQ(prompts().entries().front().text, QStringLiteral("선택된 사원들의 2월 급여정산을 실행 하시겠습니까? "));
    EXPECT_EQ(child<QLabel>(&dialog, "lblCount1")->text(), QStringLiteral("0001"));
    // Still no March record: the run that did go through wrote to February, the month of the list.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEIncome where insdate>='2026-03-01'")), 0);
}

TEST_F(PayWindows, ChoiceDialogsHandBackTheirAnswers)
{
    struct Step {
        // A function rather than a ready dialog, so that each step gets a new one and no choice
        // carries over from the step before.
        std::function<QDialog *()> make;
        int list, view;
        bool ok;
        int expected;
    };
    // The expected answers pack both boxes into one number. For the export dialog it is list x 2 +
    // view, so 1 and 1 give 3; for the Excel dialog it is (list + 1) x 10 + view, so 4 and 1 give
    // 51. Cancel gives 0 in the first and -1 in the second, whatever was chosen.
    const Step steps[] = {
        {[] { return new frmEPayExport; }, 1, 0, true, 2},
        {[] { return new frmEPayExport; }, 1, 1, true, 3},
        {[] { return new frmEPayExport; }, 0, 1, true, 1},
        {[] { return new frmEPayExport; }, 1, 0, false, 0},
        {[] { return new frmEPayExcel; }, 0, 0, true, 10},
        {[] { return new frmEPayExcel; }, 4, 1, true, 51},
        {[] { return new frmEPayExcel; }, 2, 0, false, -1},
    };
    for (const Step &s : steps) {
        std::unique_ptr<QDialog> d(s.make());
        child<QComboBox>(d.get(), "cmbList")->setCurrentIndex(s.list);
        child<QComboBox>(d.get(), "cmbView")->setCurrentIndex(s.view);
        // 99 is none of the expected answers, so a dialog that failed to write its choice could
        // not pass on a value left by the step before.
        modMain::DialogChoice = 99;
        click(d.get(), s.ok ? "cmdOK" : "cmdCancel");
        EXPECT_EQ(modMain::DialogChoice, s.expected);
    }
}

} // namespace
