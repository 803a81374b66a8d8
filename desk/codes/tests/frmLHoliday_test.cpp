/*
 * Works the holiday window through its date picker, name box and year list, checking prompts, grid
 * rows and the TLHoliday table. A save or delete acts on the date in the picker, while the grid
 * shows only the year last searched, so the two can differ.
 */
#include "desk/codes/ui/frmLHoliday.h"

#include "codes_fixture.h"
#include "desk/codes/modHolidayData.h"
#include "platform/ui/grid.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

using platform::ui::Grid;

class HolidayWindow : public CodesWindowTest {
protected:
    void SetUp() override
    {
        CodesWindowTest::SetUp();
        // Fixes the current day, which the year list is built around: 2026 gives 2024 to 2027,
        // with 2026 chosen at index 2.
        modMain::Today = QStringLiteral("2026-03-10");
    }
    void pick(frmLHoliday &w, const QString &date)
    {
        // The text must be in yyyy-MM-dd form; anything else parses to an invalid date.
        child<QDateEdit>(&w, "dtInsDate")->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
    }
};

TEST_F(HolidayWindow, YearCalendarAddReplaceAndDelete)
{
    frmLHoliday w;
    auto *years = child<QComboBox>(&w, "cmbSearch1");
    ASSERT_EQ(years->count(), 4);
    EXPECT_EQ(years->itemText(0), QStringLiteral("2024"));
    EXPECT_EQ(years->currentText(), QStringLiteral("2026"));
    auto *grid = child<Grid>(&w, "fpSpread1");

    pick(w, QStringLiteral("2026-05-05"));
    type(&w, "txtName", QStringLiteral("어린이날"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("휴일정보를 등록 하시겠습니까?"));
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("휴일"));

    // A date of another year is stored but shows only when its year is searched.
    pick(w, QStringLiteral("2027-01-01"));
    type(&w, "txtName", QStringLiteral("신정"));
    click(&w, "cmdSave");
    // Still one row, because the grid stays on 2026.
    EXPECT_EQ(grid->maxRows(), 1);
    // Index 3 is 2027 and index 2, chosen afterwards, is 2026 again.
    years->setCurrentIndex(3);
    click(&w, "cmdSearch");
    EXPECT_EQ(grid->maxRows(), 1);
    years->setCurrentIndex(2);
    click(&w, "cmdSearch");

    // Saving a date that has a row replaces its name and kind, never doubles it.
    pick(w, QStringLiteral("2026-05-05"));
    type(&w, "txtName", QStringLiteral("근무일"));
    child<QComboBox>(&w, "cmbDate")->setCurrentIndex(1);
    click(&w, "cmdSave");
    // The question names both the stored name and the new one, so an overwrite is never silent.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-05-05의 어린이날은 이미 존재하는 휴일명입니다. \n\n"
                                                   "휴일명을 [근무일]으로 수정하시겠습니까?"));
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("일반"));
    EXPECT_EQ(grid->text(3, 1), QStringLiteral("근무일"));
    platform::testing::grabToPng(&w, QStringLiteral("frmLHoliday"));

    // The delete acts on the picker's date.
    EXPECT_FALSE(child<QPushButton>(&w, "cmdDelete")->isEnabled());
    // The click loads date, name and kind and enables the delete.
    emit grid->clickedAt(2, 1);
    EXPECT_EQ(child<QLineEdit>(&w, "txtName")->text(), QStringLiteral("근무일"));
    EXPECT_EQ(child<QComboBox>(&w, "cmbDate")->currentIndex(), 1);
    click(&w, "cmdDelete");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-05-05일자의 휴일정보를 삭제 하시겠습니까?"));
    EXPECT_EQ(grid->maxRows(), 0);
    EXPECT_FALSE(child<QPushButton>(&w, "cmdDelete")->isEnabled());
}

// The first save is stopped by a blank name, the second by a "No", so the table must still be
// empty.
TEST_F(HolidayWindow, RefusedOrDeclinedWritesNothing)
{
    frmLHoliday w;
    type(&w, "txtName", QStringLiteral("   "));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("휴일이름을(를) 입력하십시오."));
    type(&w, "txtName", QStringLiteral("창립기념일"));
    // Must be set before the click that asks.
    prompts().answer(false);
    click(&w, "cmdSave");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TLHoliday")).toInt(), 0);
}

} // namespace
