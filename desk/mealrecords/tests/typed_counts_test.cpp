// The meal edit grid typed into key by key: a count, price or time that cannot be read is refused
// by name and the meal record stays as it was.
#include "desk/mealrecords/tests/mealrecords_fixture.h"
#include "desk/mealrecords/ui/frmMDayDuty.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

using platform::testing::clickButton;
using platform::testing::showActive;
using platform::testing::typeIntoCell;
using platform::ui::Grid;

// Types into the cells of the day screen's edit grid, saves with the button and reads the record
// back from the table, so the whole way from key to database is covered. openLunch brings the
// window to the same starting point for each test; prompts() then holds the messages shown and
// supplies the answers to questions.
class TypedMealCells : public mealrecordstest::MonthOfMeals {
protected:
    // Opens the day pane of 2026-03-02 on 김하나, whose lunch is row 1 of the edit grid.
    void openLunch(frmMDayDuty &w)
    {
        w.resize(1200, 600);
        showActive(&w);
        child<QDateEdit>(&w, "dtDate")->setDate(QDate(2026, 3, 2));
        click(&w, "cmdOK");
        // 김하나 comes second in the list, after 강열, so another employee with a lower number in the
        // fixture would move this cell to someone else. Ins_Data comes after it, as it works on
        // the chosen row.
        w.dayList()->setActiveCell(1, 2);
        w.Ins_Data();
        ASSERT_TRUE(w.paneShown());
    }
};

TEST_F(TypedMealCells, ALetterForACountIsRefusedAndTheRecordStays)
{
    frmMDayDuty w;
    openLunch(w);
    Grid *edit = w.editGrid();
    // Makes sure that the row typed into is the lunch that the queries below read.
    ASSERT_EQ(edit->text(1, 1), QStringLiteral("중식"));
    auto *save = child<QPushButton>(&w, "cmdSave");
    const QString lunch = QStringLiteral("select iscount from TFAttend where attid='1001' and attdate='2026-03-02' "
                                         "and foodcd='10002'");

    typeIntoCell(edit, 6, 1, QStringLiteral("a"));
    clickButton(save);
    // The list holds this one message, so the save stopped before asking anything else.
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("식사건수을(를) 숫자로 입력하십시오.")});
    EXPECT_EQ(count(lunch), 1) << "neither deleted nor changed";

    typeIntoCell(edit, 4, 1, QStringLiteral("3500"));
    typeIntoCell(edit, 6, 1, QStringLiteral("2"));
    // The answer has to be ready before the click, since the save asks its question while the
    // click is handled.
    prompts().answer(true);
    clickButton(save);
    EXPECT_EQ(count(lunch), 2);
    EXPECT_EQ(count(QStringLiteral("select sales1 from TFAttend where attid='1001' and attdate='2026-03-02' "
                                   "and foodcd='10002'")),
              3500);
}

struct TypedTime {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    QString typed;
    QString stored; // empty: refused
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of TypedTime.
void PrintTo(const TypedTime &c, std::ostream *os) { *os << c.name; }

// The base class is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TypedMealTime : public TypedMealCells, public ::testing::WithParamInterface<TypedTime> {};

TEST_P(TypedMealTime, IsAClockTimeOrRefusedByName)
{
    const TypedTime &c = GetParam();
    frmMDayDuty w;
    openLunch(w);
    const QString lunch = QStringLiteral("select atttime from TFAttend where attid='1001' and attdate='2026-03-02' "
                                         "and foodcd='10002'");
    const QString before = db().scalar(lunch).toString();

    typeIntoCell(w.editGrid(), 3, 1, c.typed);
    // One default serves both outcomes: a refused time shows just its message, an accepted one can
    // have its question answered.
    prompts().setDefaultAnswer(true);
    clickButton(child<QPushButton>(&w, "cmdSave"));
    if (c.stored.isEmpty()) {
        EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("식사시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오.")});
        EXPECT_EQ(db().scalar(lunch).toString(), before);
    } else {
        EXPECT_EQ(db().scalar(lunch).toString(), c.stored);
    }
}

// Accepted times are stored with two-digit hours and seconds of 00, so 9:15 and 0915 give the same
// value. 12:60 lies one minute past the range, and 12:3x must not be read as far as its digits go.
INSTANTIATE_TEST_SUITE_P(Cases, TypedMealTime,
                         ::testing::Values(TypedTime{"time", QStringLiteral("12:30"), QStringLiteral("12:30:00")},
                                           TypedTime{"four_digits", QStringLiteral("0915"), QStringLiteral("09:15:00")},
                                           TypedTime{"one_hour_digit", QStringLiteral("9:15"), QStringLiteral("09:15:00")},
                                           TypedTime{"hour_25", QStringLiteral("25:99"), QString()},
                                           TypedTime{"letters", QStringLiteral("ab:cd"), QString()},
                                           TypedTime{"minute_letter", QStringLiteral("12:3x"), QString()},
                                           TypedTime{"minute_60", QStringLiteral("12:60"), QString()}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
