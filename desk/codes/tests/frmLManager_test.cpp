/*
 * Checks the workplace window, where a save adds or changes a workplace and also touches data
 * outside its own row. The closing day is shared by the workplaces, and the name is repeated in
 * TInitLoad, so the tests look at other rows and at that table after a save. A double click loads
 * a row for change or delete; without one the form is in its adding state.
 */
#include "desk/codes/ui/frmLManager.h"

#include "codes_fixture.h"
#include "desk/codes/modOfficeData.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QCheckBox>
#include <QPushButton>

#include <ostream>

namespace {

using platform::ui::Grid;

class OfficeWindow : public CodesWindowTest {
protected:
    void SetUp() override
    {
        CodesWindowTest::SetUp();
        // Seeds 00001 본사, the one workplace the counts and the duplicate cases build on.
        modOfficeData::Save(db(), {}, {QStringLiteral("00001"), QStringLiteral("본사"), 0}, {}, QStringLiteral("30"));
    }
    void chooseDay(frmLManager &w, const QString &text)
    {
        auto *combo = child<QComboBox>(&w, "cmbSearch1");
        // findText() gives -1 for an unknown text, which clears the combo, so the wording must
        // match an entry exactly.
        combo->setCurrentIndex(combo->findText(text));
    }
};

// One workplace is added, renamed and deleted in sequence, and then the delete of the last one is
// refused. The row numbers rely on 00001 being in row 1 and 00002 in row 2.
TEST_F(OfficeWindow, AddRenameAndDeleteKeepTheLoginListAndClosingDay)
{
    frmLManager w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_FALSE(child<QPushButton>(&w, "cmdCancel")->isEnabled());

    type(&w, "txtSearch1", QStringLiteral("00002"));
    type(&w, "txtSearch2", QStringLiteral("공장"));
    chooseDay(w, QStringLiteral("매월25일"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("새로운 사업장을 등록 하시겠습니까? "));
    ASSERT_EQ(grid->maxRows(), 2);
    EXPECT_EQ(grid->text(4, 1), QStringLiteral("매월25일"));   // every workplace shares it
    EXPECT_EQ(grid->text(4, 2), QStringLiteral("매월25일"));
    // After the add the form is ready for another: the new mark is ticked and the code box is
    // empty.
    EXPECT_TRUE(child<QCheckBox>(&w, "chkNew")->isChecked());
    EXPECT_EQ(child<QLineEdit>(&w, "txtSearch1")->text(), QString());
    // The code is matched as a number here, so 00002 is found as comcode 2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dummy1 FROM TInitLoad WHERE comcode = 2")).toString(),
              QStringLiteral("공장"));
    platform::testing::grabToPng(&w, QStringLiteral("frmLManager"));

    emit grid->doubleClickedAt(3, 2);
    EXPECT_EQ(w.selectedCode(), QStringLiteral("00002"));
    // The code identifies the loaded workplace, so only its name and closing day can be changed.
    EXPECT_TRUE(child<QLineEdit>(&w, "txtSearch1")->isReadOnly());
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), QStringLiteral("수정(&A)"));
    EXPECT_EQ(child<QComboBox>(&w, "cmbSearch1")->currentText(), QStringLiteral("매월25일"));
    EXPECT_FALSE(child<QCheckBox>(&w, "chkNew")->isChecked());
    type(&w, "txtSearch2", QStringLiteral("제2공장"));
    chooseDay(w, QStringLiteral("매월말일"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사업장을 변경 하시겠습니까? "));
    EXPECT_EQ(grid->text(3, 2), QStringLiteral("제2공장"));
    // Row 1 was not the one edited, but it shows the new day because the day is shared.
    EXPECT_EQ(grid->text(4, 1), QStringLiteral("매월말일"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dummy1 FROM TInitLoad WHERE comcode = 2")).toString(),
              QStringLiteral("제2공장"));

    // The row is loaded again after the change, so that the delete has a selected workplace.
    emit grid->doubleClickedAt(2, 2);
    click(&w, "cmdCancel");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사업장을 삭제 하시겠습니까? "));
    EXPECT_EQ(grid->maxRows(), 1);

    // The last workplace stays.
    emit grid->doubleClickedAt(2, 1);
    click(&w, "cmdCancel");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("사업장이 적어도 하나는 지정되어 있어야 합니다. 다시 확인 하십시오. "));
    EXPECT_EQ(grid->maxRows(), 1);
}

// With the box ticked by hand, the code stays after the save, so a second click tries to add 00003
// again and is refused.
TEST_F(OfficeWindow, SavingAgainWhileNewIsTickedIsADuplicate)
{
    frmLManager w;
    child<QCheckBox>(&w, "chkNew")->setChecked(true);
    type(&w, "txtSearch1", QStringLiteral("00003"));
    type(&w, "txtSearch2", QStringLiteral("지점"));
    click(&w, "cmdSave");
    EXPECT_EQ(child<QLineEdit>(&w, "txtSearch1")->text(), QStringLiteral("00003"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("업장코드가 중복적입니다. 다시 확인 하십시오. "));
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("사업장관리"));
}

struct LManagerSaveCase {
    const char *code;
    const char *name;
    const char *message;
};

void PrintTo(const LManagerSaveCase &c, std::ostream *os) { *os << "[" << c.code << "] [" << c.name << "]"; }

// Adds the parameter to the seeded fixture, so the refusals run against a list that already holds
// 본사.
class OfficeRefusal : public OfficeWindow, public ::testing::WithParamInterface<LManagerSaveCase> {};

TEST_P(OfficeRefusal, NothingIsWritten)
{
    const LManagerSaveCase &c = GetParam();
    frmLManager w;
    type(&w, "txtSearch1", QString::fromUtf8(c.code));
    type(&w, "txtSearch2", QString::fromUtf8(c.name));
    click(&w, "cmdSave");
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.message));
    // A question here would mean that the input had been accepted.
    EXPECT_FALSE(prompts().entries().back().question);
    EXPECT_EQ(modOfficeData::List(db()).size(), 1u);
}

// The fourth case repeats only the seeded code and the fifth only the seeded name, so the two
// duplicate checks are tested separately. The code 123 has three of the five digits required, and
// a single space counts as no name.
INSTANTIATE_TEST_SUITE_P(Cases, OfficeRefusal,
                         ::testing::Values(LManagerSaveCase{"", "지점", "업장코드을(를) 입력하십시오."},
                                           LManagerSaveCase{"123", "지점", "업장코드를 5자리 숫자로 입력 하십시오. "},
                                           LManagerSaveCase{"00002", " ", "사업장명을(를) 입력하십시오."},
                                           LManagerSaveCase{"00001", "지점", "업장코드가 중복적입니다. 다시 확인 하십시오. "},
                                           LManagerSaveCase{"00002", "본사", "사업장명이 중복적입니다. 다시 확인 하십시오. "}));

} // namespace
