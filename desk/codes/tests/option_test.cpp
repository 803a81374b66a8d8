/*
 * Drives the option window as a user would: pick a page in listNode, set combo boxes by object
 * name, press cmdSaveAs, then read back what was stored. Four pages keep one TLOption row each,
 * under the codes T, D, C and FD; the environment and term name pages write the settings file.
 * Many tests then open a second window to check the way back from stored value to list entry.
 * Questions, refusals and errors are read from the recorded prompts. The last tests cover the help
 * text and the menu registration.
 */
#include "settings_fixture.h"

#include "desk/codes/modOption.h"
#include "desk/codes/ui/frmHelp.h"
#include "desk/codes/ui/frmLOption.h"
#include "desk/codes/ui/register_settings.h"
#include "core/screens.h"
#include "core/modCdLt.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Values = std::vector<QVariant>;

class OptionWindowTest : public SettingsTest {
protected:
    // The stored A1..A9, B1..B6 of the code's rows, nulls as invalid QVariants.
    std::vector<Values> stored(const QString &code)
    {
        std::vector<Values> out;
        // Tests address these columns by position: A1 to A9 are 0 to 8, B1 to B6 are 9 to 14,
        // regid is 15 and isview 16. Rows out of use are returned as well, so a size of 1 also
        // proves that a save added no second row.
        for (const auto &r : db().rows(QStringLiteral("SELECT A1,A2,A3,A4,A5,A6,A7,A8,A9,B1,B2,B3,B4,B5,B6,regid,isview "
                                                      "FROM TLOption WHERE code = ? ORDER BY num"),
                                       {code})) {
            Values v;
            for (int i = 0; i < r.size(); ++i)
                v.push_back(r.value(i));
            out.push_back(v);
        }
        return out;
    }
    // A null prints as "-", which keeps it apart from a stored 0 or an empty text when rows are
    // compared as strings.
    static QString show(const Values &v)
    {
        QStringList parts;
        for (const QVariant &x : v)
            parts << (x.isNull() ? QStringLiteral("-") : x.toString());
        return parts.join(QLatin1Char(','));
    }
    // A1 and A2 of the FD row. With no row or several, the text tells their number, so the
    // comparison fails readably instead of reaching into an empty vector.
    QString mealValues()
    {
        const auto rows = stored(QStringLiteral("FD"));
        return rows.size() == 1 ? show(Values(rows[0].begin(), rows[0].begin() + 2)) : QStringLiteral("rows: %1").arg(rows.size());
    }
    // Works through the list's change of current row, so asking for the row that is already
    // current changes nothing.
    static void page(frmLOption &w, int row) { w.findChild<QListWidget *>(QStringLiteral("listNode"))->setCurrentRow(row); }
    static QString title(frmLOption &w) { return w.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(); }
    static int index(frmLOption &w, const QString &name) { return w.findChild<QComboBox *>(name)->currentIndex(); }
};

// ---- Page "근무계산설정": what each choice stores -------------------------------------------------

struct CalcCase {
    // Also becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores, and must differ between cases.
    const char *name;
    // Object name and entry index, applied in this order. The order counts where one box resets
    // others: in ArrivalRequired cmbPar_0 comes last, and the stored -1 and 120 show nothing of
    // the entries picked before it.
    std::vector<std::pair<const char *, int>> choices;
    const char *stored;   // A1..A6 then B1..B6
};

void PrintTo(const CalcCase &c, std::ostream *os) { *os << c.name; }

class WorkCalcPageTest : public OptionWindowTest, public ::testing::WithParamInterface<CalcCase> {};

TEST_P(WorkCalcPageTest, StoresTheValuesTheAttendanceRulesRead)
{
    const CalcCase &c = GetParam();
    frmLOption w;
    for (const auto &[name, idx] : c.choices)
        choose(&w, QString::fromLatin1(name), idx);
    click(&w, QStringLiteral("cmdSaveAs"));

    const auto rows = stored(QStringLiteral("T"));
    // A refused save leaves no row, so the prompts are printed to tell why.
    ASSERT_EQ(rows.size(), 1u) << prompts().texts().join(QLatin1Char('|')).toStdString();
    // Takes A1 to A6 (positions 0 to 5) and B1 to B6 (9 to 14), stepping over A7 to A9, which this
    // page's expectations leave out.
    Values ab(rows[0].begin(), rows[0].begin() + 6);
    ab.insert(ab.end(), rows[0].begin() + 9, rows[0].begin() + 15);
    EXPECT_EQ(show(ab), QString::fromLatin1(c.stored));
    EXPECT_EQ(rows[0][15].toString(), QStringLiteral("1"));   // regid
    EXPECT_EQ(rows[0][16].toInt(), 1);
    EXPECT_EQ(prompts().entries().front().text, QStringLiteral("근무계산설정 정보를 확인 하시겠습니까?"));
}

// A case lists just what differs from the defaults. cmbJob, cmbLat, cmbEar and cmbOve fill A1 to
// A4 with minutes and, where a case sets their third box, B1, B3 and B4 with its index: cmbJob_1
// at 2 stores 10 in A1, cmbJob_2 at 2 stores 2 in B1. Switching lateness off stores 0 in A2.
// cmbPar fills A5 and B5, so three hours become 180. cmbSet splits its margin: entry 2 gives 120
// in A6 and entry 3 gives 30 in B6.
INSTANTIATE_TEST_SUITE_P(
    Choices, WorkCalcPageTest,
    ::testing::Values(
        CalcCase{"Defaults", {}, "1,1,1,1,-1,0,0,0,0,0,120,0"},
        CalcCase{"LatenessOff", {{"cmbLat_0", 0}}, "1,0,1,1,-1,0,0,0,0,0,120,0"},
        CalcCase{"RegularTenMinutesUp", {{"cmbJob_1", 2}, {"cmbJob_2", 2}}, "10,1,1,1,-1,0,2,0,0,0,120,0"},
        CalcCase{"EarlyLeaveHalfHourDown", {{"cmbEar_1", 3}, {"cmbEar_2", 1}}, "1,1,30,1,-1,0,0,0,1,0,120,0"},
        CalcCase{"OvertimeThreeHours", {{"cmbOve_1", 8}, {"cmbOve_2", 1}}, "1,1,1,180,-1,0,0,0,0,1,120,0"},
        CalcCase{"LatenessHourUnit", {{"cmbLat_1", 4}}, "1,60,1,1,-1,0,0,0,0,0,120,0"},
        CalcCase{"ArrivalRequired", {{"cmbPar_1", 1}, {"cmbPar_2", 5}, {"cmbPar_0", 0}}, "1,1,1,1,-1,0,0,0,0,0,120,0"},
        CalcCase{"BeforeDepartureNoWindow", {{"cmbPar_2", 0}}, "1,1,1,1,-1,0,0,0,0,0,0,0"},
        CalcCase{"BlankRuleThreeHours", {{"cmbPar_1", 1}, {"cmbPar_2", 3}}, "1,1,1,1,0,0,0,0,0,0,180,0"},
        CalcCase{"ShiftMargin", {{"cmbSet_0", 1}, {"cmbSet_1", 2}, {"cmbSet_2", 3}}, "1,1,1,1,-1,120,0,0,0,0,120,30"},
        CalcCase{"ShiftMarginMinutesOnly", {{"cmbSet_0", 1}, {"cmbSet_2", 5}}, "1,1,1,1,-1,0,0,0,0,0,120,50"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OptionWindowTest, WorkCalcRefusalsSaveNothing)
{
    struct Refusal {
        std::vector<std::pair<const char *, int>> choices;
        QString message;
    };
    // An empty window is refused just for the second cmbPar_1 entry; BeforeDepartureNoWindow above
    // stores 0 with the first. The shift margin needs hours or minutes: ShiftMarginMinutesOnly
    // passes with minutes alone, while here both are blank.
    const std::vector<Refusal> refusals{
        {{{"cmbPar_1", 1}, {"cmbPar_2", 0}}, QStringLiteral("퇴근설정시 설정시간을 선택하셔야 합니다.")},
        {{{"cmbSet_0", 1}}, QStringLiteral("지각 기준시간을 선택하셔야 합니다. 다시 확인 하십시오. ")},
    };
    for (const auto &r : refusals) {
        // Cleared so that the last prompt belongs to this round; the fresh window likewise drops
        // the previous choices.
        prompts().clear();
        frmLOption w;
        for (const auto &[name, idx] : r.choices)
            choose(&w, QString::fromLatin1(name), idx);
        click(&w, QStringLiteral("cmdSaveAs"));
        EXPECT_EQ(prompts().lastText(), r.message);
        EXPECT_TRUE(stored(QStringLiteral("T")).empty());
    }
}

TEST_F(OptionWindowTest, WorkCalcReopensFromTheStoredRow)
{
    {
        frmLOption w;
        choose(&w, QStringLiteral("cmbLat_0"), 0);
        choose(&w, QStringLiteral("cmbJob_1"), 2);
        choose(&w, QStringLiteral("cmbJob_2"), 2);
        choose(&w, QStringLiteral("cmbPar_0"), 0);
        choose(&w, QStringLiteral("cmbSet_0"), 1);
        choose(&w, QStringLiteral("cmbSet_1"), 2);
        choose(&w, QStringLiteral("cmbSet_2"), 3);
        click(&w, QStringLiteral("cmdSaveAs"));
    }
    // The first window is gone by now, so whatever this one shows can come only from the stored
    // row.
    frmLOption w;
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_0")), 1);
    // The way back from minutes to entry: A1 holds 10, which is entry 2.
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 2);
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_2")), 2);
    // Lateness off: first entries, disabled.
    EXPECT_EQ(index(w, QStringLiteral("cmbLat_0")), 0);
    EXPECT_FALSE(w.findChild<QComboBox *>(QStringLiteral("cmbLat_1"))->isEnabled());
    // "출근기록 필수선택" was stored as -1 and 120: it reopens as "출근기록 없이자동", "퇴근전", "2시간".
    EXPECT_EQ(index(w, QStringLiteral("cmbPar_0")), 1);
    EXPECT_EQ(index(w, QStringLiteral("cmbPar_1")), 0);
    EXPECT_EQ(index(w, QStringLiteral("cmbPar_2")), 2);
    EXPECT_TRUE(w.findChild<QComboBox *>(QStringLiteral("cmbPar_2"))->isEnabled());
    EXPECT_EQ(index(w, QStringLiteral("cmbSet_0")), 1);
    EXPECT_EQ(index(w, QStringLiteral("cmbSet_1")), 2);
    EXPECT_EQ(index(w, QStringLiteral("cmbSet_2")), 3);

    // Off and on again brings back what was loaded, not what was chosen in between.
    choose(&w, QStringLiteral("cmbJob_1"), 4);
    choose(&w, QStringLiteral("cmbJob_0"), 0);
    // Off puts the list on its first entry. On again must give entry 2, the loaded value, although
    // 4 was chosen just before.
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 0);
    choose(&w, QStringLiteral("cmbJob_0"), 1);
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 2);

    // Another page and back shows the stored values again; closing writes nothing.
    page(w, 2);
    page(w, 0);
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 2);
    const auto before = stored(QStringLiteral("T"));
    click(&w, QStringLiteral("cmdExt"));
    EXPECT_EQ(stored(QStringLiteral("T")), before);
}

TEST_F(OptionWindowTest, WorkCalcSwitchedOnAfterASaveBringsBackWhatWasSaved)
{
    frmLOption w;
    // Real key presses follow, and setFocus takes effect only in an active window.
    platform::testing::showActive(&w);
    // One Down or Up moves a closed combo box by one entry, so two presses of Down take cmbJob_1
    // from entry 0 to entry 2.
    const auto press = [&w](const char *name, Qt::Key key, int times) {
        auto *box = child<QComboBox>(&w, QString::fromLatin1(name));
        box->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(box, key);
    };
    press("cmbJob_1", Qt::Key_Down, 2);   // 10분단위
    press("cmbJob_2", Qt::Key_Down, 2);
    platform::testing::clickButton(child<QPushButton>(&w, QStringLiteral("cmdSaveAs")));
    ASSERT_EQ(stored(QStringLiteral("T")).size(), 1u);
    ASSERT_EQ(stored(QStringLiteral("T"))[0][0].toInt(), 10);

    // Off and on again in the same window: the lists come back on what is stored now.
    press("cmbJob_0", Qt::Key_Up, 1);
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 0);
    press("cmbJob_0", Qt::Key_Down, 1);
    // No row existed when this window opened, so what it had loaded was the default, entry 0.
    // Getting 2 here shows that the save also refreshed the values the window falls back on.
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 2);
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_2")), 2);
    platform::testing::clickButton(child<QPushButton>(&w, QStringLiteral("cmdSaveAs")));
    // A second save after the round trip must still store 10; had the lists come back on their
    // defaults, it would be 1.
    EXPECT_EQ(stored(QStringLiteral("T"))[0][0].toInt(), 10);
}

TEST_F(OptionWindowTest, ARowOutOfUseShowsDefaultsAndIsUpdatedNotDoubled)
{
    // Nearly every value differs from its default, so a window that read this row in spite of
    // isview 0 would show it: A1 at 30 would be entry 3 instead of 0.
    db().exec(QStringLiteral("INSERT INTO TLOption (code, A1, A2, A3, A4, A5, A6, B1, B2, B3, B4, B5, B6, regid, isview) "
                             "VALUES ('T', 30, 30, 30, 30, 0, 60, 1, 1, 1, 1, 300, 10, '9', 0)"));
    frmLOption w;
    EXPECT_EQ(index(w, QStringLiteral("cmbJob_1")), 0);
    EXPECT_EQ(index(w, QStringLiteral("cmbPar_2")), 2);
    click(&w, QStringLiteral("cmdSaveAs"));
    const auto rows = stored(QStringLiteral("T"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][15].toString(), QStringLiteral("9"));   // regid stays
    // Saving puts the old row back in use, which is why no second one is needed.
    EXPECT_EQ(rows[0][16].toInt(), 1);
}

TEST_F(OptionWindowTest, AStoredValueNoEntryCanShowGoesToTheErrorBox)
{
    // B1 is the one odd value; the rest equal the defaults. The insert leaves isview to the
    // column's default, and the row still counts as in use. Opening the window is enough to raise
    // the error, because this page is the first one shown.
    db().exec(QStringLiteral("INSERT INTO TLOption (code, A1, A2, A3, A4, A5, A6, B1, B2, B3, B4, B5, B6) "
                             "VALUES ('T', 1, 1, 1, 1, -1, 0, 5, 0, 0, 0, 120, 0)"));
    frmLOption w;
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("다음과 같은 사항으로 인하여 오류가 발생 되었습니다.")))
        << prompts().lastText().toStdString();
}

TEST_F(OptionWindowTest, AnsweringNoSavesNothing)
{
    // The answer has to be set before the click, since the save asks for confirmation while the
    // click is being handled.
    prompts().answer(false);
    frmLOption w;
    click(&w, QStringLiteral("cmdSaveAs"));
    EXPECT_TRUE(stored(QStringLiteral("T")).empty());
}

// ---- Pages D, C and FD ------------------------------------------------------------------------------

TEST_F(OptionWindowTest, WorkLogColumnsWithoutARowHideOnlyOutsideDuty)
{
    frmLOption w;
    page(w, 1);
    EXPECT_EQ(title(w), QStringLiteral("근무일지설정"));
    click(&w, QStringLiteral("cmdSaveAs"));
    auto rows = stored(QStringLiteral("D"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(show(Values(rows[0].begin(), rows[0].begin() + 9)), QStringLiteral("1,1,1,0,1,1,1,1,1"));

    // Box n fills column A(n+1): cmbDay_8 goes to A9 and cmbDay_3 to A4, the one column that
    // starts as 0. The second save must change the existing row.
    choose(&w, QStringLiteral("cmbDay_8"), 0);
    choose(&w, QStringLiteral("cmbDay_3"), 1);
    click(&w, QStringLiteral("cmdSaveAs"));
    rows = stored(QStringLiteral("D"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(show(Values(rows[0].begin(), rows[0].begin() + 9)), QStringLiteral("1,1,1,1,1,1,1,1,0"));
}

TEST_F(OptionWindowTest, OtherSettingsStoreWhatRecordProcessingAndOutingReadersUse)
{
    frmLOption w;
    page(w, 2);
    click(&w, QStringLiteral("cmdSaveAs"));
    auto rows = stored(QStringLiteral("C"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(show(Values(rows[0].begin(), rows[0].begin() + 3)), QStringLiteral("16,2,0"));
    // The rule is read through the function other code uses; it must follow the save without a
    // restart, from 0 here to 10 below.
    EXPECT_EQ(modCdLt::GetOutingRule(), 0);

    // The first two lists are offsets: entry 17 stores 17 + 10 = 27 and entry 4 stores 4 + 1 = 5.
    // The third holds chosen numbers, so entry 3 stores 10.
    choose(&w, QStringLiteral("cmbLimit_0"), 17);
    choose(&w, QStringLiteral("cmbLimit_1"), 4);
    choose(&w, QStringLiteral("cmbLimit_2"), 3);
    click(&w, QStringLiteral("cmdSaveAs"));
    rows = stored(QStringLiteral("C"));
    EXPECT_EQ(show(Values(rows[0].begin(), rows[0].begin() + 3)), QStringLiteral("27,5,10"));
    EXPECT_EQ(modCdLt::GetOutingRule(), 10);

    frmLOption again;
    page(again, 2);
    EXPECT_EQ(index(again, QStringLiteral("cmbLimit_0")), 17);
    EXPECT_EQ(index(again, QStringLiteral("cmbLimit_1")), 4);
    EXPECT_EQ(index(again, QStringLiteral("cmbLimit_2")), 3);
}

TEST_F(OptionWindowTest, OtherSettingsOutOfRangeFailOnlyForTheTimeLimits)
{
    // An outing unit no entry carries is chosen by stored number: the blank entry, no error.
    db().exec(QStringLiteral("INSERT INTO TLOption (code, A1, A2, A3) VALUES ('C', 20, 3, 15)"));
    {
        frmLOption w;
        page(w, 2);
        EXPECT_TRUE(prompts().entries().empty()) << prompts().lastText().toStdString();
        // 20 - 10 gives entry 10, and 3 - 1 gives entry 2 on the next line. The outing unit 15
        // matches no entry and falls to the blank one.
        EXPECT_EQ(index(w, QStringLiteral("cmbLimit_0")), 10);
        EXPECT_EQ(index(w, QStringLiteral("cmbLimit_1")), 2);
        EXPECT_EQ(index(w, QStringLiteral("cmbLimit_2")), 0);
    }
    // Look-back hours outside the list are a failure of the page.
    db().exec(QStringLiteral("UPDATE TLOption SET A1 = 30 WHERE code = 'C'"));
    frmLOption w;
    page(w, 2);
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("다음과 같은 사항으로 인하여 오류가 발생 되었습니다.")));
}

TEST_F(OptionWindowTest, AFailedMealPeriodQueryOpensWithoutAPage)
{
    // The window reads the meal periods while it is being built. The failure must still leave the
    // six page names in the list, no page open, and the other pages usable, as choosing the first
    // one shows.
    db().exec(QStringLiteral("DROP TABLE TFoodSet"));
    frmLOption w;
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_TRUE(title(w).isEmpty());
    EXPECT_EQ(w.findChild<QListWidget *>(QStringLiteral("listNode"))->count(), 6);
    page(w, 0);
    EXPECT_EQ(title(w), QStringLiteral("근무계산설정"));
}

TEST_F(OptionWindowTest, MealDayEndAndThePeriodForStrayMeals)
{
    // Meal group M10 item 001 ("10001") is the first in use; its periods are offered.
    db().exec(QStringLiteral("DELETE FROM TCode WHERE mcode = 'M10'"));
    db().exec(QStringLiteral("INSERT INTO TCode (compcode, mcode, scode, name, isview) VALUES ('', 'M10', '001', '본사식당', 1)"));
    // Two of the four rows qualify: 야식 is out of use and 다른식당 belongs to group 10002. With the
    // blank entry in front that makes three, so 저녁 stands at index 2.
    db().exec(QStringLiteral("INSERT INTO TFoodSet (compcode, code, name, instime, endtime, isview) VALUES "
                             "('10001', '2', '점심', 690, 780, 1), ('10001', '3', '저녁', 1050, 1140, 1), "
                             "('10001', '4', '야식', 1300, 1400, 0), ('10002', '5', '다른식당', 690, 780, 1)"));
    {
        frmLOption w;
        page(w, 4);
        auto *periods = w.findChild<QComboBox *>(QStringLiteral("cmbFoodset_1"));
        ASSERT_EQ(periods->count(), 3);
        EXPECT_EQ(periods->itemText(2), QStringLiteral("저녁으로 처리"));
        EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbFoodset_0"))->itemText(16), QStringLiteral("익일 08시00분 까지"));
        click(&w, QStringLiteral("cmdSaveAs"));
        EXPECT_EQ(mealValues(), QStringLiteral("1440,0"));
        choose(&w, QStringLiteral("cmbFoodset_0"), 16);
        choose(&w, QStringLiteral("cmbFoodset_1"), 2);
        click(&w, QStringLiteral("cmdSaveAs"));
        // The day end counts minutes from midnight: 08:00 on the next day is 1440 + 480 = 1920.
        // The period is stored by its code, 3, not by its list index, 2.
        EXPECT_EQ(mealValues(), QStringLiteral("1920,3"));
    }
    {
        frmLOption w;
        page(w, 4);
        EXPECT_EQ(index(w, QStringLiteral("cmbFoodset_0")), 16);
        EXPECT_EQ(index(w, QStringLiteral("cmbFoodset_1")), 2);
    }
    // A period no longer in use reopens as the blank entry and is then stored as 0.
    db().exec(QStringLiteral("UPDATE TFoodSet SET isview = 0 WHERE code = '3'"));
    frmLOption w;
    page(w, 4);
    EXPECT_EQ(index(w, QStringLiteral("cmbFoodset_1")), 0);
    click(&w, QStringLiteral("cmdSaveAs"));
    // Just the period is lost; the day end of 1920 survives the reopening and the save.
    EXPECT_EQ(mealValues(), QStringLiteral("1920,0"));
}

TEST_F(OptionWindowTest, NoMealGroupInUseOffersOnlyTheBlankPeriod)
{
    db().exec(QStringLiteral("UPDATE TCode SET isview = 0 WHERE mcode = 'M10'"));
    frmLOption w;
    // The list is filled when the window opens, so it can be counted without going to its page.
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbFoodset_1"))->count(), 1);
}

// ---- Settings-file pages ----------------------------------------------------------------------------

TEST_F(OptionWindowTest, EnvironmentSwitchesAreRepairedOnShowAndWrittenOnSave)
{
    // One unreadable value and one valid value that must survive; the other keys are left as the
    // test finds them.
    platform::settings::writeIni(QStringLiteral("Env"), QStringLiteral("OpenSound"), QStringLiteral("abc"));
    platform::settings::writeIni(QStringLiteral("Env"), QStringLiteral("OpenPhoto"), QStringLiteral("1"));
    frmLOption w;
    page(w, 3);
    EXPECT_EQ(title(w), QStringLiteral("기본환경설정"));
    // Shown without saving: the bad and missing keys already hold their defaults.
    const QStringList expected{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QStringList read;
    for (const auto &k : modOption::EnvKeys())
        read << platform::settings::readIni(QStringLiteral("Env"), k.key);
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(w.findChild<QCheckBox *>(QStringLiteral("chkOpenPhoto"))->isChecked());
    EXPECT_TRUE(w.findChild<QCheckBox *>(QStringLiteral("chkOpenSound"))->isChecked());

    w.findChild<QCheckBox *>(QStringLiteral("chkOpenMx"))->setChecked(true);
    w.findChild<QCheckBox *>(QStringLiteral("chkOpenMode"))->setChecked(false);
    click(&w, QStringLiteral("cmdSaveAs"));
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("Env"), QStringLiteral("OpenMX")), QStringLiteral("1"));
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("Env"), QStringLiteral("OpenMode")), QStringLiteral("0"));

    // A settings file that cannot be written is reported, never taken as saved.
    const QString ini = platform::settings::iniPath();
    QFile::remove(ini);
    // A directory at the file's path makes writing fail without relying on file permissions. It is
    // removed at the end so that a settings file can be created there again.
    QDir().mkpath(ini);
    click(&w, QStringLiteral("cmdSaveAs"));
    EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("설정 파일에 쓸 수 없습니다"))) << prompts().lastText().toStdString();
    QDir(ini).removeRecursively();
}

TEST_F(OptionWindowTest, TermNamesAreStoredTrimmedAndTakeEffectAtOnce)
{
    frmLOption w;
    page(w, 5);
    auto *first = w.findChild<QLineEdit *>(QStringLiteral("txtAlias1_0"));
    EXPECT_EQ(first->text(), modMain::AliasOvertime);
    EXPECT_EQ(first->maxLength(), 5);
    first->setText(QStringLiteral(" 연장 "));
    w.findChild<QLineEdit *>(QStringLiteral("txtAlias1_4"))->clear();
    click(&w, QStringLiteral("cmdSaveAs"));
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("Alias"), QStringLiteral("Alias0")), QStringLiteral("연장"));
    // Box and key numbers part ways after the first names: clearing txtAlias1_4 empties Alias6,
    // and the box after it belongs to Alias7.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("Alias"), QStringLiteral("Alias6")), QString());
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("Alias"), QStringLiteral("Alias7")), QStringLiteral("기타공제"));
    EXPECT_EQ(modMain::AliasOvertime, QStringLiteral("연장"));
    EXPECT_EQ(modMain::AliasMutualAid, QString());
    // The names in modMain last as long as the process, so the six terms are put back for the
    // tests that run later.
    modOption::SaveAliases({QStringLiteral("잔업"), QStringLiteral("심야"), QStringLiteral("특근"), QStringLiteral("가지급금"),
                            QStringLiteral("상조회비"), QStringLiteral("기타공제")});
}

TEST_F(OptionWindowTest, APastedTermNameStaysOnOneLine)
{
    frmLOption w;
    w.show();
    page(w, 5);
    // Five characters, which just fits the limit of 5 checked above. The inner break must become a
    // space and the one at the end must be trimmed away, since a line break would split the value
    // in the settings file.
    platform::testing::pasteKeys(w.findChild<QLineEdit *>(QStringLiteral("txtAlias1_0")), QStringLiteral("잔\n업\r\n"));
    click(&w, QStringLiteral("cmdSaveAs"));
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("Alias"), QStringLiteral("Alias0")), QStringLiteral("잔 업"));
    EXPECT_EQ(modMain::AliasOvertime, QStringLiteral("잔 업"));
    modOption::SaveAliases({QStringLiteral("잔업"), QStringLiteral("심야"), QStringLiteral("특근"), QStringLiteral("가지급금"),
                            QStringLiteral("상조회비"), QStringLiteral("기타공제")});
}

// Every page shows its title and every caption whole (no label narrower than its text).
TEST_F(OptionWindowTest, EveryPageShowsItsCaptionsWhole)
{
    frmLOption w;
    w.show();
    platform::testing::grabToPng(&w, QStringLiteral("frmLOption_T"));
    const auto cutLabels = [&] {
        QStringList cut;
        // Labels of hidden pages, wrapped labels and pictures are passed over, because comparing
        // one text line with the width says nothing about them. For the rest, the text is measured
        // in the label's own font.
        for (QLabel *label : w.findChildren<QLabel *>())
            if (label->isVisible() && !label->wordWrap() && label->pixmap().isNull()
                && label->width() < label->fontMetrics().horizontalAdvance(label->text()))
                cut << label->text();
        return cut;
    };
    QStringList titles;
    for (int i = 0; i < 6; ++i) {
        page(w, i);
        // Lets pending layout work finish, so that widths are measured as the page is really
        // shown.
        QApplication::processEvents();
        titles << title(w);
        EXPECT_EQ(cutLabels(), QStringList()) << "page " << i;
        platform::testing::grabToPng(&w, QStringLiteral("frmLOption_%1").arg(i));
    }
    // Six distinct titles prove that the six list rows open six different pages; a page that
    // failed to change would repeat a title.
    titles.removeDuplicates();
    EXPECT_EQ(titles.size(), 6) << titles.join(QLatin1Char(',')).toStdString();
    frmHelp help;
    help.show();
    platform::testing::grabToPng(&help, QStringLiteral("frmHelp"));
}

TEST(HelpText, TwentySevenLinesWithTheirEmptyLines)
{
    frmHelp help;
    const QString text = help.findChild<QPlainTextEdit *>(QStringLiteral("rText"))->toPlainText();
    ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
    // The closing line break is cut off first, otherwise split would add an empty 28th line.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 27);
    // These are line numbers counted from 1, hence the - 1 for the index.
    for (int empty : {2, 7, 12, 17, 24})
        EXPECT_TRUE(lines[empty - 1].isEmpty()) << empty;
    EXPECT_EQ(lines[0], QStringLiteral(" 근무계산설정"));
    EXPECT_EQ(lines[5], QStringLiteral(" 지각계산: 설정없음은 지각시간을 계산하지 않을 경우(단 정근은 지각시간을 제외한 근무시간임.)"));
    EXPECT_EQ(lines[20], QStringLiteral("          예로 2시간 30분으로 설정을 할 경우, 인사->급여및 시간설정에서 설정한 최초의 설정값을 기준으로 "));
    EXPECT_EQ(lines[26], QStringLiteral("          계산하는 방식임."));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("옵션 설정 도움말"));
}

} // namespace

namespace {

TEST(SettingsRegistration, MenuItemsOpenTheirWindows)
{
    // Fills the one shared registry, which is keyed by menu item name. Each name is asserted to be
    // present before the result of find is dereferenced, so a missing entry fails the test instead
    // of crashing it.
    registerSettingsScreens();
    const auto &registry = desk::ScreenRegistry::instance();
    ASSERT_TRUE(registry.contains(QStringLiteral("mnuCodeS")));
    EXPECT_EQ(registry.find(QStringLiteral("mnuCodeS"))->kind, desk::ScreenKind::Modal);
    ASSERT_TRUE(registry.contains(QStringLiteral("mnuCLog")));
    EXPECT_EQ(registry.find(QStringLiteral("mnuCLog"))->kind, desk::ScreenKind::Child);
}

} // namespace
