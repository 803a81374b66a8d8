// The pay record editor typed into key by key: its amount cells store what they show, a tax
// refund may go below zero, any other amount may not, and a refused cell stops each click on
// 재정산 or 수정 with one message.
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

// The login date is fixed at 10 March 2026 because the list searches the month before it,
// February, where addFebruaryPay puts its records. With the real date the list would come up
// without them.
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
    // SelRow names the list row the editor opens on, so it is set before the editor is built. The
    // editor is given the list's grid, and declaring the list first makes it outlive the editor.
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
    // The whole list of prompts is compared, so a save that went on to its question would fail
    // here with a second entry.
    EXPECT_EQ(prompts().texts(),
              QStringList{QStringLiteral("상여금액을(를) 0~999,999,999,999 사이의 숫자로 입력하십시오.")});
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("bonus")), bonusBefore);

    typeIntoCell(amounts, 1, 2, QStringLiteral("150000"));
    // Cells are addressed column first, then row. The refund is typed with its thousands comma and
    // must still reach mintax1 as the plain number -12000.
    typeIntoCell(deductions, 1, 1, QStringLiteral("-12,000"));
    // The answer is given ahead of the click, because the save asks its question before the click
    // returns.
    prompts().answer(true);
    clickButton(save);
    EXPECT_EQ(amounts->text(1, 2), QStringLiteral("150,000"));
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("bonus")).toLongLong(), 150000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("mintax1")).toLongLong(), -12000);
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, QStringLiteral("ovepay2")).toLongLong(), -12345)
        << "a deduction read back from the record saves again unchanged";
}

struct RefusedCell {
    const char *name;
    const char *grid;
    int row;
    QString typed;
};

// googletest finds this by argument-dependent lookup, so it has to stay in RefusedCell's
// namespace. It makes a failing case print its name rather than its raw bytes.
void PrintTo(const RefusedCell &c, std::ostream *os) { *os << c.name; }

class RefusedPayCell : public TypedPayRecord, public ::testing::WithParamInterface<RefusedCell> {};

// Each click on 재정산 or 수정 shows the refusal once and goes no further: no question, and the
// record keeps every stored value.
TEST_P(RefusedPayCell, StopsEachClickWithOneMessageAndRewritesNothing)
{
    const RefusedCell &c = GetParam();
    frmEPayList list;
    list.GetData();
    modMain::SelRow = 1;
    frmEPayMode editor(list.list());
    showActive(&editor);
    const QString month = QStringLiteral("2026-02-01");
    // Nine columns joined into one text let a single query take the record before and after the
    // clicks.
    const QString columns = QStringLiteral("workpay||','||bonus||','||mintax1||','||bonus1||','||sumpay1||','||sumpay4||','||"
                                           "sumpay5||','||sumpay6||','||memo");
    const QVariant before = recordValue(QStringLiteral("1001"), month, columns);

    typeIntoCell(child<Grid>(&editor, c.grid), 1, c.row, c.typed);
    platform::testing::ModalPrompterGuard boxes;
    // The cell is typed once, ahead of the loop, so the second cmdSave shows that the refused text
    // still stops a save after earlier refusals.
    for (const char *button : {"cmdSum", "cmdSave", "cmdSave"}) {
        boxes.shown.clear();
        clickButton(child<QPushButton>(&editor, button));
        // An ASSERT, since front() on the next line needs an element.
        ASSERT_EQ(boxes.shown.size(), 1u) << button << ": " << boxes.texts();
        EXPECT_FALSE(boxes.shown.front().question) << button;
    }
    EXPECT_EQ(recordValue(QStringLiteral("1001"), month, columns), before);
}

// 12abc starts with a valid number and 1e20 is one in exponent form, so a lenient conversion could
// accept either; the cell has to be refused as a whole.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedPayCell,
                         ::testing::Values(RefusedCell{"bonus_minus", "fpSpread4", 2, QStringLiteral("-5")},
                                           RefusedCell{"bonus_letters", "fpSpread4", 2, QStringLiteral("abc")},
                                           RefusedCell{"bonus_trailing_letters", "fpSpread4", 2, QStringLiteral("12abc")},
                                           RefusedCell{"bonus_exponent", "fpSpread4", 2, QStringLiteral("1e20")},
                                           RefusedCell{"income_tax_letters", "fpSpread6", 1, QStringLiteral("abc")},
                                           RefusedCell{"income_tax_exponent", "fpSpread6", 1, QStringLiteral("1e20")},
                                           RefusedCell{"total_letters", "fpSpread2", 6, QStringLiteral("12abc")}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
