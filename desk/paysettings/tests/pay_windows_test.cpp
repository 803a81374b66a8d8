// The pay-setting dialogs driven as a person would: the rule dialog's refusals, the basis saved for
// several ticked employees, the yearly catalogue and the allowances saved against it.
#include "desk/paysettings/modBonus.h"
#include "desk/paysettings/modSaleSet.h"
#include "desk/paysettings/tests/pay_fixture.h"
#include "desk/paysettings/ui/frmESaleAdd.h"
#include "desk/paysettings/ui/frmESaleList.h"
#include "desk/paysettings/ui/frmESaleMan.h"
#include "desk/paysettings/ui/frmESalePlus.h"
#include "desk/paysettings/ui/frmESaleSetMod.h"
#include "platform/testing/sharing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace {

using platform::ui::Grid;

class PayWindowsTest : public paytest::PayFixture {
protected:
    // The three employees cover the three pay kinds: 101 monthly, 102 daily, 103 hourly. 102 has a
    // different staff code, so a search by the first code finds 101 and 103. The tests rely on
    // list rows 1 to 3 following the numbers in this order.
    void SetUp() override
    {
        PayFixture::SetUp();
        addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
        addEmployee(QStringLiteral("102"), QStringLiteral("이이"), 1, QStringLiteral("E01002"), QStringLiteral("E04002"));
        addEmployee(QStringLiteral("103"), QStringLiteral("박삼"), 1, QStringLiteral("E01001"), QStringLiteral("E04003"));
    }
};

// Picks the entry downs below the first of dialog's drop-down list name with the keys.
QComboBox *choose(QWidget *dialog, const char *name, int downs)
{
    // With downs 0 the first entry is picked. The list is returned so that a test can read its
    // text again later.
    return platform::testing::chooseByKeys(dialog->findChild<QComboBox *>(QLatin1String(name)), downs);
}

TEST_F(PayWindowsTest, RuleDialogRegistersAndRefusesASecondRuleOfThePair)
{
    frmESaleSetMod dialog;
    // Nothing loaded: nothing to modify or delete.
    EXPECT_FALSE(child<QPushButton>(&dialog, "cmdSaveAs")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&dialog, "cmdDelete")->isEnabled());
    auto *pay = child<QComboBox>(&dialog, "cmbPay1");
    auto *service = child<QComboBox>(&dialog, "cmbPay2");
    auto *rates = child<Grid>(&dialog, "fpSpread2");
    pay->setCurrentIndex(1);
    service->setCurrentIndex(1);
    // 31 is one above the allowed 30 days. The hours are valid, so the refusal can come from the
    // days alone.
    type(&dialog, "txtDftDate", QStringLiteral("31"));
    type(&dialog, "txtDftTime", QStringLiteral("8"));
    click(&dialog, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("기본일수가 30일을 초과 할 수 없습니다."));
    type(&dialog, "txtDftDate", QStringLiteral("25"));
    // Row 1 of the rate grid is the meal pay and rows 2 to 6 are the five rates in the order of
    // Rule::rates. The meal pay may carry a thousands comma, 12.5 tests rounding, and 301 in row 4
    // is one above the limit for the holiday rate.
    rates->setText(1, 1, QStringLiteral("5,000"));
    rates->setText(1, 2, QStringLiteral("12.5"));
    rates->setText(1, 4, QStringLiteral("301"));
    click(&dialog, "cmdSave");
    // The rate's name in the message is the holiday term that the fixture sets, 특근, and the cursor
    // goes to the refused row so that it can be corrected at once.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("특근 수당율을 0 ~ 300%사이로 입력하십시오."));
    EXPECT_EQ(rates->activeRow(), 4);
    rates->setText(1, 4, QStringLiteral("150"));
    click(&dialog, "cmdSave");
    // The last box is the question before the save. That the rule is in the table afterwards shows
    // it was answered with yes.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("월급제 급여구분을 등록 하시겠습니까?"));
    const auto rule = modPaySet::list();
    ASSERT_EQ(rule.size(), 1u);
    EXPECT_EQ(rule[0].rule.rates[0], 13) << "a fraction is rounded";
    EXPECT_EQ(rule[0].rule.foodpay, 5000);
    // The rule list shows the stored overtime rate, 13, with a percent sign, not the typed 12.5.
    EXPECT_EQ(child<Grid>(&dialog, "fpSpread1")->text(6, 1), QStringLiteral("13%"));

    // The same pair again, whatever the date.
    pay->setCurrentIndex(1);
    service->setCurrentIndex(1);
    // A later date does not make the pair free: the duplicate check looks at pay type and employee
    // type alone, so the table still holds one rule.
    child<QDateEdit>(&dialog, "txtInsDate")->setDate(QDate(2027, 1, 1));
    type(&dialog, "txtDftDate", QStringLiteral("25"));
    type(&dialog, "txtDftTime", QStringLiteral("8"));
    click(&dialog, "cmdSave");
    EXPECT_EQ(prompts().lastText(), modPaySet::DuplicateText);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 1);

    // A loaded rule keeps its pay type.
    dialog.GetData(1);
    // Row 1 is loaded as a monthly rule. Choosing another pay type and then modifying must be
    // refused, since update() does not write the pay type and the change would be lost without a
    // word.
    pay->setCurrentIndex(2);
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("급여조건을 변경할 수 없습니다. 다시 확인 하십시오. "));
    platform::testing::grabToPng(&dialog, QStringLiteral("frmESaleSetMod"));
}

TEST_F(PayWindowsTest, RuleDialogSavedTwiceStoresWhatItShows)
{
    using platform::testing::clickButton;
    frmESaleSetMod dialog;
    // This test works through keys and clicks on a shown window, so the values pass through the
    // same input handling as a user's.
    platform::testing::showActive(&dialog);
    choose(&dialog, "cmbPay1", 1);
    choose(&dialog, "cmbPay2", 1);
    platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtDftDate"), QStringLiteral("25"));
    platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtDftTime"), QStringLiteral("8"));
    auto *late = choose(&dialog, "cmbLate1", 0);   // 적용않함; the other two stay on 기본적용
    auto *rates = child<Grid>(&dialog, "fpSpread2");
    platform::testing::typeIntoCell(rates, 1, 1, QStringLiteral("5,000"));
    platform::testing::typeIntoCell(rates, 1, 2, QStringLiteral("12.5"));
    platform::testing::typeIntoCell(rates, 1, 3, QStringLiteral("50"));
    // The answer has to be set before the click, because the question comes up while the click is
    // still being handled.
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSave"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 1);

    // The pane shows the rule as stored, rounded rate included, with nothing loaded.
    EXPECT_EQ(child<QComboBox>(&dialog, "cmbAbs")->currentText(), QStringLiteral("기본적용"));
    EXPECT_EQ(late->currentText(), QStringLiteral("적용않함"));
    EXPECT_EQ(child<QComboBox>(&dialog, "cmbLate2")->currentText(), QStringLiteral("기본적용"));
    // The pane is filled again from the stored numbers, so the typed comma of 5,000 is gone and
    // 12.5 has become 13.
    EXPECT_EQ(rates->text(1, 1), QStringLiteral("5000"));
    EXPECT_EQ(rates->text(1, 2), QStringLiteral("13"));
    EXPECT_EQ(rates->text(1, 3), QStringLiteral("50"));
    // Modifying stays disabled after a save, so the pane holds values for a further new rule and
    // is not tied to the one just stored.
    EXPECT_FALSE(child<QPushButton>(&dialog, "cmdSaveAs")->isEnabled());
    platform::testing::grabToPng(&dialog, QStringLiteral("frmESaleSetMod_saved"));

    // The next pay type, saved as shown, gets the same switches and rates.
    choose(&dialog, "cmbPay1", 2);
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSave"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 2);
    // Both rows must match. latlog 0 is the switch set to 적용않함, etcrate 50 is the value typed in
    // row 3, and sptrate 0 comes from row 4, which was never filled.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet where abslog=1 and latlog=0 and earlog=1 "
                                   "and foodpay=5000 and overate=13 and etcrate=50 and sptrate=0")),
              2);
}

// A rule saved while another PC or program holds the file past the connection's wait, on the local
// disk and on the share's road: one box says the file is in use and nothing was saved, never a
// network failure; the connection stays open, and the same save goes through once the other PC let
// go.
TEST_F(PayWindowsTest, RuleDialogSavedWhileAnotherPcHoldsTheFileSaysSoOnce)
{
    using platform::testing::clickButton;
    for (const bool shareRoad : {false, true}) {
        SCOPED_TRACE(shareRoad ? "share's road" : "local disk");
        // The connection is closed first and opened again after the road and the wait are set, so
        // each round runs on a connection opened with its own settings.
        modMain::CloseDatabase();
        modMain::DbConn().setShareRoad(shareRoad);
        modMain::ConnTimeout = QStringLiteral("1");
        ASSERT_TRUE(modMain::OpenDatabase());
        frmESaleSetMod dialog;
        platform::testing::showActive(&dialog);
        choose(&dialog, "cmbPay1", 1);
        choose(&dialog, "cmbPay2", 1);
        platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtDftDate"), QStringLiteral("25"));
        platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtDftTime"), QStringLiteral("8"));
        platform::testing::HoldingPc holder(modMain::DbPath);
        holder.take();
        ASSERT_TRUE(holder.held()) << holder.failure().toStdString();
        // Earlier prompts are dropped so that the list read below holds nothing but what this save
        // brings up.
        prompts().clear();
        prompts().answer(true);
        clickButton(child<QPushButton>(&dialog, "cmdSave"));
        // The hold ends before the checks, because the count below has to read the same file.
        holder.release();
        const QStringList told = prompts().messages();
        // The whole list is compared, so a second box or a different text fails the test as well
        // as a missing one.
        EXPECT_EQ(told, QStringList{platform::db::heldText()});
        EXPECT_TRUE(modMain::DbConn().isOpen());
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 0);

        // Nothing is typed again before this second save: the dialog must have kept its values
        // through the failed one.
        prompts().clear();
        prompts().answer(true);
        clickButton(child<QPushButton>(&dialog, "cmdSave"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 1);
        // Both rounds use the same pair. Without this delete the second round would start with a
        // rule in the table, and its count of 0 and its later save would fail.
        modMain::DbConn().exec(QStringLiteral("delete from TEPaySet"));
    }
    // The road is a setting of the one main connection, so it is put back to the local disk on a
    // closed connection before the test ends.
    modMain::CloseDatabase();
    modMain::DbConn().setShareRoad(false);
    ASSERT_TRUE(modMain::OpenDatabase());
}

TEST_F(PayWindowsTest, BasisDialogSavesForEveryTickedEmployee)
{
    // The argument must be set before the dialog is built, because the constructor reads it and
    // then clears it. It limits the list to 101 and loads that employee into the editor.
    modMain::PopupArg = QStringLiteral("101");
    frmESaleMan dialog;
    EXPECT_TRUE(modMain::PopupArg.isEmpty());
    Grid *list = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 1);
    EXPECT_EQ(dialog.editorRow(), 1);
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtempName")->text(), QStringLiteral("김일"));

    // A search without choices lists all three employees. No row is ticked then, so the save right
    // after it is refused.
    click(&dialog, "cmdOk");
    ASSERT_EQ(list->maxRows(), 3);
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    // Loading a row also ticks it: the next save gets past the check for ticked rows and stops at
    // the missing hourly pay. For a daily employee the monthly box is closed.
    dialog.GetPayData(2);   // 이이, daily
    EXPECT_FALSE(child<QLineEdit>(&dialog, "txtPay1")->isEnabled());
    type(&dialog, "txtPay2", QStringLiteral("80,000"));
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("시간급여을(를) 입력하십시오."));
    // Entering the empty hourly box fills it from the daily pay, 80,000 / 8 = 10,000. That hangs
    // on a focus event, so the window has to be shown and active, and the event loop has to run,
    // before the text is read.
    dialog.show();
    dialog.activateWindow();
    child<QLineEdit>(&dialog, "txtPay3")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtPay3")->text(), QStringLiteral("10,000"));
    // 103 was hourly until now. The save gives every ticked employee the editor's pay type, so 102
    // and 103 both end as E04002 while 101 keeps its monthly type.
    list->setChecked(1, 3, true);
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where datepay=80000 and timepay=10000")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where paytype='E04002'")), 2);
    // Column 6 marks an employee who has a stored basis.
    EXPECT_EQ(list->text(6, 3), QStringLiteral("O"));
    EXPECT_EQ(list->text(1, 2), QStringLiteral("0")) << "a saved row's tick is cleared";
    platform::testing::grabToPng(&dialog, QStringLiteral("frmESaleMan"));

    frmESaleList screen;
    click(&screen, "cmdOK");
    ASSERT_EQ(screen.grid()->maxRows(), 3);
    // Row 2 is 102 with the daily pay just saved. Row 1 is 101, who has no basis, so the monthly
    // amount reads 0 and is shown as an empty cell.
    EXPECT_EQ(screen.grid()->text(7, 2), QStringLiteral("80,000"));
    EXPECT_EQ(screen.grid()->text(6, 1), QString()) << "an amount of 0 shows empty";
    screen.resize(1100, 400);
    platform::testing::grabToPng(&screen, QStringLiteral("frmESaleList"));
}

TEST_F(PayWindowsTest, BasisDialogSavesTheTickedWithoutALoadedEmployee)
{
    using platform::testing::clickButton;
    frmESaleMan dialog;
    platform::testing::showActive(&dialog);
    clickButton(child<QPushButton>(&dialog, "cmdOk"));
    ASSERT_EQ(child<Grid>(&dialog, "fpSpread1")->maxRows(), 3);
    // Every row is ticked from the box above the list and none is double-clicked, so the editor
    // has no employee loaded and its pay type has to be chosen by hand.
    platform::testing::clickCheckBox(child<QCheckBox>(&dialog, "chkAll"));
    auto *pay = child<QComboBox>(&dialog, "cmbPay1");
    pay->setFocus();
    QTest::keyClick(pay, Qt::Key_Down);   // 월급제
    platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtPay1"), QStringLiteral("2000000"));
    platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtPay3"), QStringLiteral("10000"));
    prompts().clear();
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    // There are exactly two boxes, the question with the number of ticked rows and then the result
    // as saved/ticked. The 3/3 relies on save() returning the employees it really wrote.
    ASSERT_EQ(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("선택한 사원 3명의 급여설정을 등록 하시겠습니까?"));
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("선택한 사원 3/3명의 급여설정이 등록되었습니다."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where salepay=2000000 and timepay=10000")), 3);
}

// The basis in the editor stays through a search, for the employees of the new list; a save
// unticks and whitens its rows, and 전체선택 shows whether every row is ticked.
TEST_F(PayWindowsTest, BasisDialogSearchKeepsTheEditorAndTheTickAllBoxFollowsTheRows)
{
    using platform::testing::clickButton;
    using platform::testing::typeKeys;
    frmESaleMan dialog;
    platform::testing::showActive(&dialog);
    clickButton(child<QPushButton>(&dialog, "cmdOk"));
    Grid *list = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 3);
    // The signal is sent directly in place of a mouse double-click. It loads row 1, and the values
    // typed from here on must outlive the next search.
    emit list->doubleClickedAt(2, 1);   // 김일, monthly, nothing stored
    auto *date = child<QDateEdit>(&dialog, "dtInsdate");
    typeKeys(date, QStringLiteral("2026-04-01"));
    typeKeys(child<QLineEdit>(&dialog, "txtPay1"), QStringLiteral("2000000"));
    typeKeys(child<QLineEdit>(&dialog, "txtPay3"), QStringLiteral("10000"));
    choose(&dialog, "cmbOpt2", 1);       // 주차적용
    choose(&dialog, "cmbSearch3", 1);    // 관리부: 김일 and 박삼
    clickButton(child<QPushButton>(&dialog, "cmdOk"));
    ASSERT_EQ(list->maxRows(), 2);
    // Joins everything the editor shows into one string, in the order date, name, three amounts,
    // pay type and option, so that one comparison covers it all and a failure prints the whole
    // state.
    const auto editor = [&] {
        QStringList shown{date->date().toString(QStringLiteral("yyyy-MM-dd"))};
        for (const char *name : {"txtempName", "txtPay1", "txtPay2", "txtPay3"})
            shown << child<QLineEdit>(&dialog, name)->text();
        for (const char *name : {"cmbPay1", "cmbOpt2"})
            shown << child<QComboBox>(&dialog, name)->currentText();
        return shown.join(QLatin1Char('|')).toStdString();
    };
    // The first empty part is the name, since the search unloads the employee; the second is the
    // daily pay, which was never typed.
    EXPECT_EQ(editor(), "2026-04-01||2,000,000||10,000|월급제|주차적용") << "nobody loaded, the values kept";

    auto *all = child<QCheckBox>(&dialog, "chkAll");
    // The helper leaves both rows ticked: the save after it reports 2/2.
    platform::testing::expectTheTickAllBoxFollowsTheRows(all, list, 1, 2);
    prompts().clear();
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원 2/2명의 급여설정이 등록되었습니다."));
    // 103 was hourly and was never loaded, yet receives the same date and amounts as 101, because
    // the save takes them from the editor.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where insdate='2026-04-01' and salepay=2000000 "
                                   "and timepay=10000 and empid in ('101','103')")),
              2);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_FALSE(list->isChecked(1, row));
        EXPECT_EQ(list->backColor(3, row), QColor(Qt::white)) << row;
    }
    EXPECT_FALSE(all->isChecked());
}

// 김일's stored basis: monthly, from 2026-01-01.
void storeMonthlyBasis()
{
    // The daily pay and the options keep their defaults of 0. save() skips numbers that Temp does
    // not hold, so this needs employee 101 from SetUp, and it has to run before a dialog reads the
    // list.
    modSaleSet::Input in;
    in.paytype = QStringLiteral("E04001");
    in.insdate = QStringLiteral("2026-01-01");
    in.salepay = 2000000;
    in.timepay = 10000;
    modSaleSet::save({QStringLiteral("101")}, in, QStringLiteral("admin"));
}

TEST_F(PayWindowsTest, BasisDialogLoadsAnEmployeeWithNothingStoredWithoutTheLastOnesDate)
{
    using platform::testing::clickButton;
    storeMonthlyBasis();
    frmESaleMan dialog;
    platform::testing::showActive(&dialog);
    clickButton(child<QPushButton>(&dialog, "cmdOk"));
    Grid *list = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 3);
    ASSERT_EQ(list->text(2, 3), QStringLiteral("103"));
    auto *date = child<QDateEdit>(&dialog, "dtInsdate");
    // Puts 김일's stored date in the box first; otherwise the later check could not tell a reset
    // date from one that had never changed.
    emit list->doubleClickedAt(2, 1);
    EXPECT_EQ(date->date(), QDate(2026, 1, 1));

    emit list->doubleClickedAt(2, 3);   // 박삼: hourly, nothing stored
    // Loading 김일 ticked row 1, and loading 박삼 does not untick it. Without this click the save
    // would write 박삼's values over 김일's basis too.
    emit list->clickedAt(1, 1);         // 김일 unticked
    // The date of a new window is the first day of the month: the fixture's today is 2026-03-10,
    // which gives 2026-03-01.
    EXPECT_EQ(date->date(), QDate(2026, 3, 1)) << "the date a new window shows, not 김일's";
    platform::testing::typeKeys(child<QLineEdit>(&dialog, "txtPay3"), QStringLiteral("9000"));
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where empid='103' and insdate='2026-03-01' "
                                   "and timepay=9000")),
              1);
    // 김일's row must still hold its own date and pay, which shows that the save went to the ticked
    // row alone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where empid='101' and insdate='2026-01-01' "
                                   "and salepay=2000000")),
              1);
}

TEST_F(PayWindowsTest, BasisDialogChosenAgainOnAPayTypeShowsTheAmountsJustSaved)
{
    using platform::testing::clickButton;
    storeMonthlyBasis();
    frmESaleMan dialog;
    platform::testing::showActive(&dialog);
    clickButton(child<QPushButton>(&dialog, "cmdOk"));
    emit child<Grid>(&dialog, "fpSpread1")->doubleClickedAt(2, 1);   // 김일
    auto *monthly = child<QLineEdit>(&dialog, "txtPay1");
    ASSERT_EQ(monthly->text(), QStringLiteral("2,000,000"));
    platform::testing::typeKeys(monthly, QStringLiteral("2500000"));
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from TESaleSet where empid='101' and salepay=2500000")), 1);

    // 일급제 and back to 월급제: the box shows what is stored now.
    auto *pay = child<QComboBox>(&dialog, "cmbPay1");
    // Moving to 일급제 empties the monthly box, and moving back fills it from the employee's basis.
    // That must be the 2,500,000 just saved and not the 2,000,000 read when the row was loaded.
    pay->setFocus();
    QTest::keyClick(pay, Qt::Key_Down);
    EXPECT_TRUE(monthly->text().isEmpty());
    QTest::keyClick(pay, Qt::Key_Up);
    ASSERT_EQ(pay->currentText(), QStringLiteral("월급제"));
    EXPECT_EQ(monthly->text(), QStringLiteral("2,500,000"));
}

TEST_F(PayWindowsTest, CatalogueAndAllowancesOfAYear)
{
    {
        // The inner block destroys the catalogue window before the allowance window is built, so
        // the allowance window starts from the stored set.
        frmESaleAdd catalogue;
        Grid *kinds = child<Grid>(&catalogue, "fpSpread2");
        ASSERT_EQ(kinds->maxRows(), 8);
        child<QDateEdit>(&catalogue, "dtInsdate")->setDate(QDate(2026, 1, 1));
        click(&catalogue, "cmdSaveAs");
        EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
        // A click on a kind's row selects it. Rows 2 and 5 fill slots 2 and 5, and the slots
        // between them stay empty instead of closing up.
        emit kinds->clickedAt(1, 2);
        emit kinds->clickedAt(1, 5);
        // Set to false first, so that the true checked below can come from the save and nothing
        // else.
        modMain::Proceed = false;
        click(&catalogue, "cmdSaveAs");
        EXPECT_TRUE(modMain::Proceed);
        platform::testing::grabToPng(&catalogue, QStringLiteral("frmESaleAdd"));
    }
    const auto set = modBonus::catalogueOfYear(2026);
    EXPECT_EQ(set.names[1], QStringLiteral("가족수당"));
    EXPECT_EQ(set.names[4], QStringLiteral("자격수당"));
    EXPECT_EQ(set.names[0], QString());

    frmESalePlus dialog;
    // The open window is tracked even when it was built directly and not through showShared().
    EXPECT_EQ(frmESalePlus::openWindow(), &dialog);
    EXPECT_EQ(dialog.loadedCatalogue().insdate, QStringLiteral("2026-01-01"));
    click(&dialog, "cmdOK");
    Grid *list = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 3);
    // Slot n stands in list column n + 5: slot 2 is column 7, and the unused slot 1 is column 6
    // with width 0.
    EXPECT_EQ(list->text(7, 0), QStringLiteral("가족수당"));
    EXPECT_EQ(list->colWidth(6), 0) << "an empty slot's column is hidden";
    Grid *amounts = child<Grid>(&dialog, "fpSpread2");
    amounts->setText(1, 2, QStringLiteral("30,000"));
    amounts->setText(1, 5, QStringLiteral("1500"));
    // Slot 1 has no code in this year's set, so the 999 typed there must be stored as 0.
    amounts->setText(1, 1, QStringLiteral("999"));
    list->setChecked(1, 1, true);
    list->setChecked(1, 3, true);
    click(&dialog, "cmdSave");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus where bonus2=30000 and bonus5=1500 and bonus1=0")), 2);
    EXPECT_EQ(list->text(7, 1), QStringLiteral("30,000"));
    // Row 2 was not ticked and stays without an amount, while rows 1 and 3 were saved.
    EXPECT_EQ(list->text(7, 2), QString());
    platform::testing::grabToPng(&dialog, QStringLiteral("frmESalePlus"));

    // The row is ticked again because a save leaves the list unticked. The delete then takes row
    // 1's allowances, and those of row 3 remain as the one row counted.
    list->setChecked(1, 1, true);
    click(&dialog, "cmdDelete");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus")), 1);
}

// Amounts typed into the allowance grid stay through a search of other employees and go only
// when the search brings a catalogue whose slots stand for other allowances; the reload after a
// save leaves every row unticked, and 전체선택 with them.
TEST_F(PayWindowsTest, AllowanceSearchKeepsTheAmountsAndTheTickAllBoxFollowsTheRows)
{
    using platform::testing::clickButton;
    std::array<QString, modBonus::SlotCount> codes, names;
    codes[1] = QStringLiteral("00002");
    names[1] = QStringLiteral("가족수당");
    modBonus::saveCatalogue(QStringLiteral("2026-01-01"), codes, names, QStringLiteral("00001"));
    // The same arrays are used again, so slot 2 means 가족수당 in 2026 and 교통수당 in 2025. An amount
    // typed for one must not pass to the other.
    codes[1] = QStringLiteral("00003");
    names[1] = QStringLiteral("교통수당");
    modBonus::saveCatalogue(QStringLiteral("2025-01-01"), codes, names, QStringLiteral("00001"));

    frmESalePlus dialog;
    platform::testing::showActive(&dialog);
    Grid *list = child<Grid>(&dialog, "fpSpread1");
    Grid *amounts = child<Grid>(&dialog, "fpSpread2");
    platform::testing::typeIntoCell(amounts, 1, 2, QStringLiteral("30000"));
    // This search changes the employees and not the year, so the slots keep their meaning and so
    // does the typed amount.
    choose(&dialog, "cmbSearch2", 1);   // 관리부: 김일 and 박삼
    clickButton(child<QPushButton>(&dialog, "cmdOK"));
    ASSERT_EQ(list->maxRows(), 2);
    EXPECT_FALSE(amounts->text(1, 2).isEmpty()) << "the same catalogue keeps the amount";

    auto *all = child<QCheckBox>(&dialog, "chkAll");
    platform::testing::expectTheTickAllBoxFollowsTheRows(all, list, 1, 1);
    prompts().answer(true);
    clickButton(child<QPushButton>(&dialog, "cmdSave"));
    // Both rows were left ticked by the helper, so the 30000 typed before the search reaches 101
    // and 103.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus where bonus2=30000")), 2);
    ASSERT_EQ(list->maxRows(), 2);
    EXPECT_FALSE(list->isChecked(1, 1) || list->isChecked(1, 2));
    EXPECT_FALSE(all->isChecked()) << "the reload unticked every row";

    choose(&dialog, "cmbSearch1", 1);   // 2025-01-01: 교통수당 in the second slot
    clickButton(child<QPushButton>(&dialog, "cmdOK"));
    EXPECT_EQ(amounts->text(0, 2).trimmed(), QStringLiteral("교통수당"));
    // The amount for slot 2 was typed as 가족수당, so it is cleared once the heading of that slot
    // reads 교통수당.
    EXPECT_EQ(amounts->text(1, 2), QString());
}

TEST_F(PayWindowsTest, ACatalogueSaveReadsItsDateBoxWhereverTheFocusWent)
{
    frmESaleAdd catalogue;
    platform::testing::showActive(&catalogue);
    Grid *kinds = child<Grid>(&catalogue, "fpSpread2");
    emit kinds->clickedAt(1, 2);
    auto *date = child<QDateEdit>(&catalogue, "dtInsdate");
    // There is no 30 February, so the box holds a text that is no date. The save must notice this
    // itself and not fall back on an earlier valid date.
    platform::testing::typeKeys(date, QStringLiteral("2026-02-30"));
    // The window loses the focus and gets it back on the list, as when no window manager puts it
    // back in the box: the box still shows the refused text.
    child<Grid>(&catalogue, "fpSpread1")->setFocus(Qt::ActiveWindowFocusReason);
    // Makes sure that the focus really left the box; otherwise the test would not cover the case
    // it is meant for.
    ASSERT_FALSE(date->hasFocus());
    modMain::Proceed = false;
    platform::testing::clickButton(child<QPushButton>(&catalogue, "cmdSaveAs"));
    // The whole list of prompts is compared: the refusal stands alone, without the question
    // whether to save. Proceed stays false, nothing is stored, and the focus returns to the date
    // box.
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("설정일자을(를) 날짜로 입력하십시오.")})
        << "no question about a date neither typed nor shown";
    EXPECT_FALSE(modMain::Proceed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TBonusCode")), 0);
    EXPECT_TRUE(date->hasFocus());

    // Dots are accepted as separators and the date is stored with hyphens. The kind selected
    // before the refusal is still selected, since this save needs no new click.
    platform::testing::typeKeys(date, QStringLiteral("2026.03.01"));
    prompts().answer(true);
    platform::testing::clickButton(child<QPushButton>(&catalogue, "cmdSaveAs"));
    EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("2026-03-01 일자로"))) << prompts().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TBonusCode where insdate='2026-03-01'")), 1);
}

} // namespace

#include "core/screens.h"
#include "desk/paysettings/ui/register.h"

namespace {

TEST_F(PayWindowsTest, PayMenuItemsOpenTheirScreensAndOneAllowanceWindow)
{
    // The registry is filled here, before the first find(), whose result is used without a null
    // check.
    registerPaysettingsScreens();
    auto &registry = desk::ScreenRegistry::instance();
    // The screens are created without a parent, so the unique_ptr owns them and deletes them when
    // the test ends.
    std::unique_ptr<QWidget> list(registry.find(QStringLiteral("mnuEPayP"))->create(nullptr));
    EXPECT_EQ(list->objectName(), QStringLiteral("frmESaleList"));
    std::unique_ptr<QWidget> rules(registry.find(QStringLiteral("mnuEPayN"))->create(nullptr));
    EXPECT_EQ(rules->objectName(), QStringLiteral("frmESaleSetMod"));
    EXPECT_EQ(registry.find(QStringLiteral("mnuEPayN"))->kind, desk::ScreenKind::Modal);

    std::unique_ptr<QWidget> allowances(registry.find(QStringLiteral("mnuEPayU"))->create(nullptr));
    ASSERT_NE(allowances, nullptr);
    allowances->show();
    // A second create while the window is open returns null, so a caller has to expect no widget
    // from this menu entry.
    EXPECT_EQ(registry.find(QStringLiteral("mnuEPayU"))->create(nullptr), nullptr) << "the open window is raised";
    // The list's button raises the open window instead of opening a second one.
    frmESalePlus::showShared(nullptr, true);
    EXPECT_EQ(frmESalePlus::openWindow(), allowances.get());
    // Destroying the window must also clear the pointer that openWindow() returns, or the next
    // opening would try to raise a window that is gone.
    allowances.reset();
    EXPECT_EQ(frmESalePlus::openWindow(), nullptr);
}

} // namespace
