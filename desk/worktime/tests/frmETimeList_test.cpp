// The employee work-settings window and its list: filters, choosing an employee, ticking and
// writing the edited setting to the ticked employees.
#include "core/modCdLt.h"
#include "desk/printing/ui/printing.h"
#include "desk/worktime/modETimeList.h"
#include "desk/worktime/modEmpSet.h"
#include "desk/worktime/tests/worktime_fixture.h"
#include "desk/worktime/ui/frmETimeList.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

using platform::ui::Grid;

namespace {

// Supplies four employees, one for each situation the list must tell apart: 1000 is employed and
// has a setting, 101 is employed in another department without one, 102 is retired with one, and
// 103 is waiting. An unfiltered window therefore shows 101 in row 1 and 1000 in row 2, and the
// tests rely on those row numbers.
class ETimeListTest : public wttest::WorktimeFixture {
protected:
    void SetUp() override
    {
        WorktimeFixture::SetUp();
        // E07001 has two teams and so allows a rotation; E07002 has one and does not. The refusal
        // tests depend on this difference.
        modTimeSet::addDefinition(dayShift(QStringLiteral("E07001"), 1));
        modTimeSet::addDefinition(dayShift(QStringLiteral("E07001"), 2));
        modTimeSet::addDefinition(dayShift(QStringLiteral("E07002"), 1));
        addEmployee(QStringLiteral("1000"), QStringLiteral("김일"));
        addEmployee(QStringLiteral("101"), QStringLiteral("이이"), 1, QStringLiteral("E01002"));
        addEmployee(QStringLiteral("102"), QStringLiteral("박삼"), 0);
        addEmployee(QStringLiteral("103"), QStringLiteral("최사"), 2);
        // The date passed is the 15th, but the stored setting starts on the first of that month,
        // 2025-01-01, as the tests below expect. The last argument decides the weekly-holiday
        // allowance: E04002 gives it, while E04001, used for 102, does not.
        modCdLt::AddDefaultEmpSet(QStringLiteral("1000"), QStringLiteral("2025-01-15"), QStringLiteral("E07001"),
                                  QStringLiteral("정규근무"), QStringLiteral("E07001"), QStringLiteral("E04002"));
        modCdLt::AddDefaultEmpSet(QStringLiteral("102"), QStringLiteral("2025-01-15"), QStringLiteral("E07002"),
                                  QStringLiteral("교대근무"), QStringLiteral("E07001"), QStringLiteral("E04001"));
    }

    // Keeps the order in which load returns the rows, so comparing the result checks sorting as
    // well as filtering.
    static std::vector<QString> ids(const modETimeList::Filter &f)
    {
        std::vector<QString> out;
        for (const auto &r : modETimeList::load(f))
            out.push_back(r.empid);
        return out;
    }
};

TEST_F(ETimeListTest, ListFilters)
{
    using V = std::vector<QString>;
    modETimeList::Filter f;
    // A default filter takes employed people only. By plain text order "1000" would come before
    // "101"; sorting by length first puts the three-digit number ahead.
    EXPECT_EQ(ids(f), (V{QStringLiteral("101"), QStringLiteral("1000")})) << "ordered by length, then number";
    f.state = 0;
    EXPECT_EQ(ids(f), (V{QStringLiteral("102")})) << "retired only; waiting employees never";
    // Each filter starts again from the defaults, so that a condition left from the step before,
    // here the retired state, cannot hide a wrong result.
    f = {};
    f.code = QStringLiteral("E07001");
    EXPECT_EQ(ids(f), (V{QStringLiteral("1000")})) << "a work type leaves out employees without a setting";
    f = {};
    f.staff = QStringLiteral("E01002");
    EXPECT_EQ(ids(f), (V{QStringLiteral("101")}));
    f = {};
    // The blanks around the typed name are dropped, and the rest matches any part of a name: " 김 "
    // finds 김일.
    f.name = QStringLiteral(" 김 ");
    EXPECT_EQ(ids(f), (V{QStringLiteral("1000")}));
    f = {};
    f.empid = QStringLiteral("00");
    EXPECT_EQ(ids(f), (V{QStringLiteral("1000")}));
    // As an SQL LIKE pattern, 1_1 would match 101 because _ stands for any one character. The
    // empty result shows that the typed text is escaped before it reaches the query.
    f.empid = QStringLiteral("1_1");
    EXPECT_EQ(ids(f), V{}) << "a typed _ matches only itself";
    f = {};
    f.name = QStringLiteral("%");
    EXPECT_EQ(ids(f), V{}) << "a typed % matches only itself";

    const auto rows = modETimeList::load({});
    // Row 0 is 101, who has no setting: the employee is still listed, with number 0 and empty
    // texts. That 0 is how the list marks a row with nothing stored yet.
    EXPECT_EQ(rows[0].num, 0);
    EXPECT_EQ(rows[0].codename, QString());
    EXPECT_EQ(rows[1].insdate, QStringLiteral("2025-01-01"));
    EXPECT_EQ(rows[1].dummy1, QStringLiteral("10000"));
}

TEST_F(ETimeListTest, AFailedEmployeeLeavesTheOthersSaved)
{
    // The trigger fires on inserts only. 1000 already has a row and is saved by an update, so just
    // 101, who needs an insert, is refused. A temporary trigger belongs to this connection and
    // leaves the stored schema alone.
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse101 before insert on TEmpSet when new.empid='101' "
                             "begin select raise(abort,'refused'); end"));
    modEmpSet::SettingInput in;
    in.insdate = QStringLiteral("2026-05-01");
    in.code = QStringLiteral("E07001");
    in.codename = QStringLiteral("정규근무");
    in.times = QStringLiteral("E07002");
    // The result has one entry per employee, in the order given: the number of the saved row, or 0
    // for an employee the database refused. A refusal does not stop the others or undo them.
    const auto nums = modETimeList::applySetting({QStringLiteral("1000"), QStringLiteral("101")}, in,
                                                 QStringLiteral("admin"));
    ASSERT_EQ(nums.size(), 2u);
    EXPECT_GT(nums[0], 0);
    EXPECT_EQ(nums[1], 0);
    EXPECT_EQ(modEmpSet::settingOf(QStringLiteral("1000"))->insdate, QStringLiteral("2026-05-01"));
    EXPECT_FALSE(modEmpSet::settingOf(QStringLiteral("101")));

    // The window counts it as processed, not saved, and says so.
    frmETimeList window;
    // Row 1 is 101, who has no setting to load, so work type and team must be chosen by hand
    // before the save can get past its own checks to the database.
    window.GetTimeData(1);
    child<QComboBox>(&window, "cmbTime1")->setCurrentIndex(1);
    child<QComboBox>(&window, "cmbTime2")->setCurrentIndex(1);
    prompts().clear();
    click(&window, "cmdMod");
    // The first number counts the employees saved, the second those processed: one was tried and
    // none was stored.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원 0/1명의 사원 근무시간설정이 수정되었습니다."));
    EXPECT_EQ(window.list()->text(6, 1), QString()) << "the row keeps what it showed";
}

TEST_F(ETimeListTest, AnErrorOtherThanARefusalSavesNobody)
{
    // 1000 has a setting (an update), 101 has none (an insert, which now fails to run at all).
    modEmpSet::SettingInput in;
    in.insdate = QStringLiteral("2026-05-01");
    in.code = QStringLiteral("E07001");
    in.codename = QStringLiteral("정규근무");
    in.times = QStringLiteral("E07002");
    const QString before = modEmpSet::settingOf(QStringLiteral("1000"))->insdate;
    // Here the trigger itself cannot run, since its table does not exist. That is a fault of the
    // database and not a refusal of one employee's data, and applySetting must tell the two apart.
    modMain::DbConn().exec(QStringLiteral("create temp trigger broken before insert on TEmpSet "
                             "begin insert into NoSuchTable values(1); end"));
    try {
        // The order of the numbers matters: 1000 is updated first and succeeds, then the insert
        // for 101 throws. Only so does the test show that the finished update is rolled back with
        // it.
        modETimeList::applySetting({QStringLiteral("1000"), QStringLiteral("101")}, in, QStringLiteral("admin"));
        FAIL() << "a broken table was taken as one employee's refusal";
    } catch (const platform::db::DbError &e) {
        EXPECT_FALSE(e.isRefusal());
    }
    EXPECT_EQ(modEmpSet::settingOf(QStringLiteral("1000"))->insdate, before) << "the first employee rolled back too";
    EXPECT_FALSE(modEmpSet::settingOf(QStringLiteral("101")));
}

TEST_F(ETimeListTest, TheSidePanelScrollsToItsButtonsInALowWindow)
{
    frmETimeList window;
    // A height of 380 is less than the panel needs. The window must also be shown, since the
    // scroll range is worked out when the widgets are laid out.
    window.resize(900, 380);
    window.show();
    auto *panel = window.findChild<QScrollArea *>(QStringLiteral("sidePanel"));
    ASSERT_NE(panel, nullptr);
    auto *save = child<QPushButton>(&window, "cmdMod");
    EXPECT_TRUE(panel->isAncestorOf(save));
    EXPECT_GT(panel->verticalScrollBar()->maximum(), 0) << "the panel is taller than the window";
    panel->ensureWidgetVisible(save);
    // Maps the lowest pixel row of the button, height minus one, into the visible part of the
    // panel. Testing the lower edge catches a button that is scrolled only partly into view.
    const QPoint inPanel = save->mapTo(panel->viewport(), QPoint(0, save->height() - 1));
    EXPECT_TRUE(panel->viewport()->rect().contains(inPanel));
}

TEST_F(ETimeListTest, ChoosesAnEmployeeAndAppliesTheSettingToTheTicked)
{
    frmETimeList window;
    Grid *list = window.list();
    ASSERT_EQ(list->maxRows(), 2);
    // Grid cells are addressed as column, then row, with row 0 as the header, so this is the
    // employee number in the second data row.
    EXPECT_EQ(list->text(2, 2), QStringLiteral("1000"));
    EXPECT_EQ(list->text(6, 2), QStringLiteral("정규근무"));
    EXPECT_EQ(list->text(7, 2), QString()) << "the default row names no rotation";
    EXPECT_EQ(list->text(8, 2), QStringLiteral("1조"));
    EXPECT_EQ(list->text(10, 2), QStringLiteral("주차적용"));
    // Column 12 carries the number of the stored setting, and "0" stands for none. After the save
    // below, the same cell must hold the number of the row added for 101.
    EXPECT_EQ(list->text(12, 1), QStringLiteral("0"));
    EXPECT_FALSE(child<QPushButton>(&window, "cmdMod")->isEnabled());

    // Calls the handler directly, past the disabled button, to show that it checks for ticked rows
    // itself.
    window.cmdMod_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));

    // Loading a row does three things: it fills the edit frame from the stored setting, ticks the
    // row, and enables the save button.
    window.GetTimeData(2);
    EXPECT_EQ(child<QLineEdit>(&window, "txtEmpName")->text(), QStringLiteral("김일"));
    EXPECT_EQ(child<QComboBox>(&window, "cmbTime1")->currentText(), QStringLiteral("정규근무"));
    EXPECT_EQ(child<QComboBox>(&window, "cmbTime2")->currentText(), QStringLiteral("1조"));
    EXPECT_EQ(child<QComboBox>(&window, "cmbHoliday")->currentText(), QStringLiteral("일요일"));
    EXPECT_EQ(child<QComboBox>(&window, "cmbPlsTime")->currentIndex(), 1);
    EXPECT_EQ(child<QDateEdit>(&window, "txtInsDate")->date(), QDate(2025, 1, 1));
    EXPECT_TRUE(list->isChecked(1, 2));
    EXPECT_TRUE(child<QPushButton>(&window, "cmdMod")->isEnabled());

    // The chosen row's tick box does not change on a click; another row's does, and is painted.
    emit list->clickedAt(1, 2);
    EXPECT_TRUE(list->isChecked(1, 2));
    emit list->clickedAt(1, 1);
    EXPECT_TRUE(list->isChecked(1, 1));
    EXPECT_EQ(list->backColor(3, 1), QColor(240, 240, 240));

    // Team 3 is not defined for the work type: nothing is written.
    child<QComboBox>(&window, "cmbTime2")->setCurrentIndex(3);
    // Earlier prompts are dropped so that the text checked next can come only from this click.
    prompts().clear();
    click(&window, "cmdMod");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 근무구분에는 3조 설정이 없습니다. 다시 확인 하십시오. "));
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("사원별 근무설정"));

    child<QComboBox>(&window, "cmbTime2")->setCurrentIndex(2);
    child<QComboBox>(&window, "cmbGroup")->setCurrentIndex(1);
    // The two day lists count differently. The first day off starts at Sunday, so index 6 is day
    // 7, Saturday; the second has an entry for none in front, so index 1 is day 1, Sunday.
    // Together they are stored as "71".
    child<QComboBox>(&window, "cmbHoliday")->setCurrentIndex(6);
    child<QComboBox>(&window, "cmbSecday")->setCurrentIndex(1);
    child<QDateEdit>(&window, "txtInsDate")->setDate(QDate(2026, 4, 1));
    prompts().clear();
    click(&window, "cmdMod");
    // A save that passes the checks asks once for confirmation and then reports the outcome, in
    // that order.
    ASSERT_EQ(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("선택한 사원의 근무시간 설정을 수정 하시겠습니까? "));
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("선택한 사원 2/2명의 사원 근무시간설정이 수정되었습니다."));

    // One click takes both paths: 101 gets a new row with the current user as regid, while the row
    // of 1000 is changed in place, so its count stays at 1.
    const auto added = modEmpSet::settingOf(QStringLiteral("101"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->regid, QStringLiteral("admin"));
    EXPECT_EQ(added->times, QStringLiteral("E07002"));
    EXPECT_EQ(added->holiday, QStringLiteral("71"));
    EXPECT_EQ(added->groupname, QStringLiteral("일주교대"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpSet where empid='1000'")), 1);
    EXPECT_EQ(modEmpSet::settingOf(QStringLiteral("1000"))->insdate, QStringLiteral("2026-04-01"));

    EXPECT_EQ(list->text(5, 1), QStringLiteral("2026-04-01"));
    EXPECT_EQ(list->text(7, 1), QStringLiteral("일주교대"));
    EXPECT_EQ(list->text(8, 1), QStringLiteral("2조"));
    EXPECT_EQ(list->text(9, 1), QStringLiteral("토요일/일요일"));
    EXPECT_EQ(list->text(10, 1), QStringLiteral("주차적용"));
    EXPECT_EQ(list->text(12, 1).toLongLong(), added->num);
    EXPECT_FALSE(list->isChecked(1, 1));
    EXPECT_FALSE(list->isChecked(1, 2));
    EXPECT_EQ(list->backColor(3, 1), QColor(Qt::white));
    // The ticks are gone, but the button stays enabled because an employee is still loaded in the
    // edit frame. With nobody loaded, the same save leaves it disabled.
    EXPECT_TRUE(child<QPushButton>(&window, "cmdMod")->isEnabled());

    window.resize(1150, 560);
    window.show();
    platform::testing::grabToPng(&window, QStringLiteral("frmETimeList"));
}

TEST_F(ETimeListTest, RotationNeedsASecondTeamAndTicksAreCounted)
{
    frmETimeList window;
    window.GetTimeData(1);
    child<QComboBox>(&window, "cmbTime1")->setCurrentIndex(2);   // 교대근무: team 1 only
    child<QComboBox>(&window, "cmbTime2")->setCurrentIndex(1);
    child<QComboBox>(&window, "cmbGroup")->setCurrentIndex(2);
    click(&window, "cmdMod");
    EXPECT_EQ(prompts().lastText(),
              QStringLiteral("교대근무은 교대주기를 설정 할 수 없습니다. 교대구분을 추가 하십시오. "));

    // Index 5 is 자유교대, the free rotation, which a work type with one team may have. The rotation
    // check can no longer be what stops the next save.
    child<QComboBox>(&window, "cmbGroup")->setCurrentIndex(5);
    emit window.list()->clickedAt(1, 1);   // the chosen row stays ticked
    EXPECT_TRUE(window.list()->isChecked(1, 1));
    // The first click ticks every row and the second unticks them all, the chosen row included,
    // although a click on that row itself cannot untick it. The save then finds nothing ticked and
    // writes nothing.
    child<QCheckBox>(&window, "chkAll")->click();
    child<QCheckBox>(&window, "chkAll")->click();
    prompts().clear();
    click(&window, "cmdMod");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpSet where empid='101'")), 0);

    child<QCheckBox>(&window, "chkAll")->click();
    EXPECT_TRUE(window.list()->isChecked(1, 2));
    prompts().clear();
    click(&window, "cmdMod");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원 2/2명의 사원 근무시간설정이 수정되었습니다."));
    EXPECT_EQ(modEmpSet::settingOf(QStringLiteral("101"))->groupname, QStringLiteral("자유교대"));
}

TEST_F(ETimeListTest, TheTickedRowsAreSetWithoutLoadingOne)
{
    using platform::testing::clickButton;
    frmETimeList window;
    window.resize(1150, 560);
    // Real clicks and keys need a shown, active window; without it the combo boxes below might not
    // get the focus for their key presses.
    platform::testing::showActive(&window);
    auto *save = child<QPushButton>(&window, "cmdMod");
    EXPECT_FALSE(save->isEnabled()) << "nothing ticked, nobody loaded";
    platform::testing::clickCheckBox(child<QCheckBox>(&window, "chkAll"));
    EXPECT_TRUE(save->isEnabled());
    platform::testing::clickCheckBox(child<QCheckBox>(&window, "chkAll"));
    EXPECT_FALSE(save->isEnabled());
    platform::testing::clickCheckBox(child<QCheckBox>(&window, "chkAll"));

    // One Down in each box moves from the blank first entry to the first real one, giving work
    // type E07001 and team E07001. Both ticked employees are then saved with these values, though
    // neither was loaded.
    for (const char *name : {"cmbTime1", "cmbTime2"}) {
        auto *box = child<QComboBox>(&window, name);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
    }
    prompts().clear();
    clickButton(save);
    ASSERT_EQ(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("선택한 사원의 근무시간 설정을 수정 하시겠습니까? "));
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("선택한 사원 2/2명의 사원 근무시간설정이 수정되었습니다."));
    EXPECT_EQ(modEmpSet::settingOf(QStringLiteral("101"))->code, QStringLiteral("E07001"));
    EXPECT_EQ(modEmpSet::settingOf(QStringLiteral("1000"))->times, QStringLiteral("E07001"));
    EXPECT_FALSE(save->isEnabled()) << "the saved rows are unticked";
}

// The clerk fills the edit frame, then narrows the list: 검색 changes the list, not the setting,
// which is saved as it shows. 전체선택 shows whether every row is ticked, after a click on a row
// and after a save as well.
TEST_F(ETimeListTest, ASearchKeepsTheEditedSettingAndTheTickAllBoxFollowsTheRows)
{
    using platform::testing::clickButton;
    using platform::testing::clickCheckBox;
    frmETimeList window;
    window.resize(1150, 560);
    platform::testing::showActive(&window);
    // The number of steps counts from the first entry of the box, not from the current one:
    // passing 0 to cmbSearch2 further down, when it stands on its fifth entry, brings every
    // department back.
    const auto choose = [&window](const char *name, int downs) {
        return platform::testing::chooseByKeys(child<QComboBox>(&window, name), downs);
    };
    auto *date = child<QDateEdit>(&window, "txtInsDate");
    platform::testing::typeKeys(date, QStringLiteral("2026-04-16"));
    auto *work = choose("cmbTime1", 1);         // 정규근무
    auto *team = choose("cmbTime2", 2);         // 2조
    auto *rotation = choose("cmbGroup", 5);     // 자유교대
    auto *dayOff = choose("cmbHoliday", 6);     // 토요일
    auto *second = choose("cmbSecday", 1);      // 일요일
    auto *allowance = choose("cmbPlsTime", 1);  // 주차적용
    choose("cmbSearch2", 5);                    // 총무부
    clickButton(child<QPushButton>(&window, "cmdOk"));
    ASSERT_EQ(window.list()->maxRows(), 1);
    // Reads the widgets afresh on each call, so the same text can be compared before the search,
    // after the save and after the second search. It is a std::string so that a failure prints
    // readable text.
    const auto form = [&] {
        return QStringList{date->date().toString(QStringLiteral("yyyy-MM-dd")), work->currentText(), team->currentText(),
                           rotation->currentText(), dayOff->currentText(), second->currentText(),
                           allowance->currentText()}
            .join(QLatin1Char('|'))
            .toStdString();
    };
    const std::string chosen = "2026-04-16|정규근무|2조|자유교대|토요일|일요일|주차적용";
    EXPECT_EQ(form(), chosen);

    auto *all = child<QCheckBox>(&window, "chkAll");
    clickCheckBox(all);
    prompts().clear();
    clickButton(child<QPushButton>(&window, "cmdMod"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원 1/1명의 사원 근무시간설정이 수정되었습니다."));
    const auto saved = modEmpSet::settingOf(QStringLiteral("101"));
    ASSERT_TRUE(saved);
    // The fields are joined without separators: date 2026-04-16, work type E07001, team E07002,
    // then "71" for Saturday and Sunday off, and last the code for the allowance.
    EXPECT_EQ((saved->insdate + saved->code + saved->times + saved->holiday + saved->dummy1).toStdString(),
              "2026-04-16E07001E0700271" + modEmpSet::WeeklyAllowanceOn.toStdString());
    EXPECT_FALSE(window.list()->isChecked(1, 1));
    EXPECT_FALSE(all->isChecked()) << "the saved rows are unticked";
    EXPECT_EQ(form(), chosen);

    // Every department again: a row unticked by a click unticks the box, and ticked again by
    // hand, with the other rows ticked, ticks it.
    choose("cmbSearch2", 0);
    clickButton(child<QPushButton>(&window, "cmdOk"));
    ASSERT_EQ(window.list()->maxRows(), 2);
    EXPECT_EQ(form(), chosen);
    platform::testing::expectTheTickAllBoxFollowsTheRows(all, window.list(), 1, 1);
}

TEST_F(ETimeListTest, ReloadResetsTheChoiceAndExportWritesAWorkbook)
{
    frmETimeList window;
    window.GetTimeData(2);
    // Index 1 limits the list to retired employees, so the reload replaces both rows with the
    // single row of 102. The row chosen before no longer exists, and chosenRow returns to 0,
    // meaning none.
    child<QComboBox>(&window, "cmbSearch1")->setCurrentIndex(1);
    click(&window, "cmdOk");
    EXPECT_EQ(window.chosenRow(), 0);
    EXPECT_EQ(child<QLineEdit>(&window, "txtEmpName")->text(), QString());
    EXPECT_FALSE(child<QPushButton>(&window, "cmdMod")->isEnabled());
    // The setting loaded from 김일 stays in the edit frame.
    EXPECT_EQ(child<QDateEdit>(&window, "txtInsDate")->date(), QDate(2025, 1, 1));
    EXPECT_EQ(child<QComboBox>(&window, "cmbTime1")->currentText(), QStringLiteral("정규근무"));
    ASSERT_EQ(window.list()->maxRows(), 1);
    EXPECT_EQ(window.list()->text(2, 1), QStringLiteral("102"));
    EXPECT_EQ(window.list()->text(10, 1), QString()) << "monthly pay has no weekly-holiday allowance";

    // Turning this off keeps the exported workbook from being opened during the test. The call
    // returns the earlier value, which is put back so that other tests find the switch as it was.
    const bool previous = desk::printing::setOpenReports(false);
    window.Excel_View();
    desk::printing::setOpenReports(previous);
    const QStringList books = QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")});
    EXPECT_EQ(books.size(), 1) << books.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(window.operations().contains(desk::ListOp::Excel_View));
    EXPECT_FALSE(window.operations().contains(desk::ListOp::DelRow));
}

} // namespace

namespace {

TEST_F(ETimeListTest, StandardSettingsOpenFromTheWindow)
{
    int opened = 0;
    desk::ScreenRegistry::instance().add(QStringLiteral("mnuCodeS"), desk::ScreenKind::Modal,
                                         [&opened](QWidget *parent) -> QWidget * {
                                             ++opened;
                                             auto *dialog = new QDialog(parent);
                                             // A modal dialog would wait for a person and block
                                             // the test. The zero timer rejects it as soon as its
                                             // event loop runs, and control comes back to the
                                             // click on cmdOpt.
                                             QTimer::singleShot(0, dialog, &QDialog::reject);
                                             return dialog;
                                         });
    frmETimeList window;
    click(&window, "cmdOpt");
    EXPECT_EQ(opened, 1);

    // Nothing to preview in an empty list: the Printer button does nothing.
    child<QComboBox>(&window, "cmbSearch3")->setCurrentIndex(3);
    click(&window, "cmdOk");
    ASSERT_EQ(window.list()->maxRows(), 0);
    // Cleared first, so that a form left by an earlier preview cannot be taken for one opened by
    // this call.
    modMain::ReportForm = nullptr;
    window.Print_View();
    EXPECT_EQ(modMain::ReportForm, nullptr);
}

} // namespace
