// The pay-setting windows typed into key by key: every amount and rate box or cell stores what it
// shows, or refuses by name with nothing stored.
#include "desk/paysettings/tests/pay_fixture.h"
#include "desk/paysettings/ui/frmESaleMan.h"
#include "desk/paysettings/ui/frmESalePlus.h"
#include "desk/paysettings/ui/frmESaleSetMod.h"
#include "platform/testing/typing.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using platform::testing::clickButton;
using platform::testing::showActive;
using platform::testing::typeIntoCell;
using platform::testing::typeKeys;
using platform::ui::Grid;

class TypedPayAmounts : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs before the employee is added. Employee 101 is the one the basis
        // window opens and the single row the allowance list is expected to show.
        PayFixture::SetUp();
        addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
    }
};

TEST_F(TypedPayAmounts, BasisBoxesStoreWhatTheyShow)
{
    // Must be set before the dialog is constructed, as nothing else here tells it which employee
    // to open.
    modMain::PopupArg = QStringLiteral("101"); // monthly pay: all three boxes are open
    frmESaleMan dialog;
    showActive(&dialog);
    auto *monthly = child<QLineEdit>(&dialog, "txtPay1");
    auto *daily = child<QLineEdit>(&dialog, "txtPay2");
    auto *hourly = child<QLineEdit>(&dialog, "txtPay3");
    auto *save = child<QPushButton>(&dialog, "cmdSaveAs");

    typeKeys(monthly, QStringLiteral("2500000"));
    EXPECT_EQ(monthly->text(), QStringLiteral("2,500,000"));
    // Leading digits are not enough: "12abc" is refused as a whole and not read as 12. The valid
    // monthly and hourly amounts are not stored either, and the focus moves to the refused box.
    typeKeys(daily, QStringLiteral("12abc"));
    typeKeys(hourly, QStringLiteral("15000"));
    clickButton(save);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("일일급여을(를) 숫자로 입력하십시오."));
    EXPECT_EQ(QApplication::focusWidget(), daily);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet")), 0);

    typeKeys(daily, QStringLiteral("100000"));
    // Zero is a number, so it gets past the first kind of refusal and fails the range, which
    // starts at 1 here. The meal pay in the next test has a range starting at 0.
    typeKeys(hourly, QStringLiteral("0"));
    clickButton(save);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("시급급여을(를) 1~2,147,483,647 사이의 숫자로 입력하십시오."))
        << "a required pay of 0 leaves nothing to calculate with";
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet")), 0);

    typeKeys(hourly, QStringLiteral("15000"));
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    prompts().answer(true);
    clickButton(save);
    // The confirmation is read as the last entry but one, so at least two entries must exist
    // before indexing back from the end.
    ASSERT_GE(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().entries().end()[-2].text, QStringLiteral("김일 외 직원의 급여설정을 등록 하시겠습니까?"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원 1/1명의 급여설정이 등록되었습니다."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where empid='101' and salepay=2500000 and "
                                   "datepay=100000 and timepay=15000")),
              1);
}

TEST_F(TypedPayAmounts, RateGridTakesPercentAndRefusesAMinusMealPay)
{
    frmESaleSetMod dialog;
    showActive(&dialog);
    // Both code lists, the days and the hours are filled in first, leaving the meal pay as the one
    // input that can be refused.
    child<QComboBox>(&dialog, "cmbPay1")->setCurrentIndex(1);
    child<QComboBox>(&dialog, "cmbPay2")->setCurrentIndex(1);
    typeKeys(child<QLineEdit>(&dialog, "txtDftDate"), QStringLiteral("25"));
    typeKeys(child<QLineEdit>(&dialog, "txtDftTime"), QStringLiteral("8"));
    Grid *rates = child<Grid>(&dialog, "fpSpread2");
    auto *save = child<QPushButton>(&dialog, "cmdSave");

    typeIntoCell(rates, 1, 1, QStringLiteral("-5"));
    clickButton(save);
    // Comparing the whole list shows that the refusal was the single prompt, so saving stopped
    // before its confirmation question.
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("식대금액을(를) 0~2,147,483,647 사이의 숫자로 입력하십시오.")});
    EXPECT_EQ(rates->text(1, 1), QString()) << "the cell keeps its value";
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 0);

    // The returned editor already shows the grouped amount while the cell is still being edited.
    // Typing into the next cell then leaves this one and commits it.
    EXPECT_EQ(typeIntoCell(rates, 1, 1, QStringLiteral("12500"))->text(), QStringLiteral("12,500"));
    typeIntoCell(rates, 1, 2, QStringLiteral("150%"));
    EXPECT_EQ(rates->text(1, 1), QStringLiteral("12,500")) << "leaving the cell put the amount in";
    prompts().answer(true);
    clickButton(save);
    // The typed "150%" is stored as the plain number 150, and row 2 of the grid goes to overate.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet where foodpay=12500 and overate=150")), 1);
}

TEST_F(TypedPayAmounts, AllowanceCellsStoreTwelveDigitsAndRefuseAnExponent)
{
    // The catalogue row names the allowance in slot 2. That is why the amount is typed into row 2,
    // the refusal quotes this name, and the value ends up in bonus2.
    db().exec(QStringLiteral("insert into TBonusCode(compcode,insdate,boncode2,bonus2) "
                             "values('00001','2026-01-01','A04001','가족수당')"));
    frmESalePlus dialog;
    showActive(&dialog);
    dialog.cmdOK_Click();
    Grid *list = child<Grid>(&dialog, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 1);
    list->setChecked(1, 1, true);
    Grid *amounts = child<Grid>(&dialog, "fpSpread2");
    auto *save = child<QPushButton>(&dialog, "cmdSave");

    // General number parsing would accept this as a floating-point value; an amount cell must
    // refuse the exponent form.
    typeIntoCell(amounts, 1, 2, QStringLiteral("1e20"));
    clickButton(save);
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("가족수당을(를) 숫자로 입력하십시오.")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus")), 0);

    // Far above 2,147,483,647, so this fails if any step between the cell and the table narrows
    // the amount to 32 bits.
    typeIntoCell(amounts, 1, 2, QStringLiteral("999999999999"));
    prompts().answer(true);
    clickButton(save);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus where bonus2=999999999999")), 1);
}

} // namespace
