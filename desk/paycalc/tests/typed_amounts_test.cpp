// The pay record editor typed into key by key: its amount cells store what they show, a tax
// refund may go below zero, any other amount may not.
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/paycalc/ui/frmEPayList.h"
#include "desk/paycalc/ui/frmEPayMode.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using platform::testing::clickButton;
using platform::testing::showActive;
using platform::testing::typeIntoCell;
using platform::ui::Grid;

class TypedPayRecord : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        modMain::Today = QStringLiteral("2026-03-10");
        addFebruaryPay();
    }
};

TEST_F(TypedPayRecord, AmountCellsStoreWhatTheyShowAndOnlyARefundGoesBelowZero)
{
    frmEPayList list;
    list.GetData();
    modMain::SelRow = 1;
    frmEPayMode editor(list.list());
    showActive(&editor);
    Grid *amounts = child<Grid>(&editor, "fpSpread4");
    Grid *deductions = child<Grid>(&editor, "fpSpread6");
    auto *save = child<QPushButton>(&editor, "cmdSave");
    const QString month = QStringLiteral("2026-02-01");
    const QVariant bonusBefore = recordValue(QStringLiteral("1001"), month, QStringLiteral("bonus"));

    typeIntoCell(amounts, 1, 2, QStringLiteral("-5"));
    clickButton(save);
    EXPECT_EQ(prompts().texts(),
              QStringList{QStringLiteral("상여금액을 0 ~ 999,999,999,999 사이의 숫자로 입력 하십시오. ")});
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("bonus")), bonusBefore);

    typeIntoCell(amounts, 1, 2, QStringLiteral("150000"));
    typeIntoCell(deductions, 1, 1, QStringLiteral("-12,000"));
    prompts().answer(true);
    clickButton(save);
    EXPECT_EQ(amounts->text(1, 2), QStringLiteral("150,000"));
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("bonus")).toLongLong(), 150000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("mintax1")).toLongLong(), -12000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("ovepay2")).toLongLong(), -12345)
        << "a deduction read back from the record saves again unchanged";
}

} // namespace
