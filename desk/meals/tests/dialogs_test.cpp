// The meal settings dialogs and the meal authentication log, driven offscreen.
#include "core/screens.h"
#include "desk/meals/modFodData.h"
#include "desk/meals/tests/meals_fixture.h"
#include "desk/meals/ui/frmMAHistoryList.h"
#include "desk/meals/ui/frmMFoodSet.h"
#include "desk/meals/ui/frmMMenuSet.h"
#include "desk/meals/ui/frmMTimeMan.h"
#include "desk/meals/ui/register.h"
#include "core/modExtConn.h"
#include "platform/odbc/sqlitesource.h"
#include "desk/printing/ui/printing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"
#include "platform/testing/testing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using platform::ui::Grid;

// Adds to the meals fixture only the clean-up after a test that points the process at an outside
// data source.
class MealDialogs : public mealtest::MealsFixture {
protected:
    void TearDown() override
    {
        // A test's outside data source ends with it: the next look-up finds none, as before.
        for (const char *name : {"ODBCSYSINI", "ODBCINI"})
            qunsetenv(name);
        // The source name is a global, so without this reset a later test would look for the
        // database of a finished one.
        modMain::ExtSourceName = modMain::ExtDataSource;
        MealsFixture::TearDown();
    }
};

// Follows one dialog through its states: no group chosen, a refused cell, a first save that
// inserts, a second that updates, and the way on to the members window.
TEST_F(MealDialogs, PeriodDialogRefusesThenSavesOnceAndOpensTheMembers)
{
    frmMFoodSet dialog;
    auto *groups = child<Grid>(&dialog, "fpSpread1");
    auto *periods = child<Grid>(&dialog, "fpSpread2");
    ASSERT_EQ(groups->maxRows(), 2);
    EXPECT_EQ(groups->text(1, 1), QStringLiteral("M10001"));

    // Before a group is chosen nothing is saved.
    periods->setText(1, 1, QStringLiteral("조식"));
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("식수그룹을 먼저 선택 하십시오. "));

    // Emitting the grid's signal stands in for the double-click that loads the group and enables
    // the members button.
    emit groups->doubleClickedAt(1, 1);
    EXPECT_TRUE(child<QPushButton>(&dialog, "cmdSet")->isEnabled());
    EXPECT_EQ(child<QLabel>(&dialog, "lblName")->text(), QStringLiteral("본사식당"));
    // Columns 1 to 4 are name, start, end and valid-from date; column 5 holds the meal code and is
    // left for the save to fill.
    const auto row = [&](int r, const char *name, const char *from, const char *to, const char *date) {
        periods->setText(1, r, QString::fromUtf8(name));
        periods->setText(2, r, QString::fromLatin1(from));
        periods->setText(3, r, QString::fromLatin1(to));
        periods->setText(4, r, QString::fromLatin1(date));
    };
    row(1, "조식", "06:00", "09:00", "2026-03-01");
    row(2, "중식", "", "13:00", "2026-03-01");
    // The start typed into the cell's editor as a person types it; the cell's kind refuses it.
    platform::testing::showActive(&dialog);
    platform::testing::typeIntoCell(periods, 2, 2, QStringLiteral("-1:00"));
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("시작시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오."));
    // Row 1 is valid by itself, yet it is not stored either: one refused row holds back the whole
    // save.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodSet")), 0);

    platform::testing::typeIntoCell(periods, 2, 2, QStringLiteral("11:00"));
    // The answer is given before the click because the question comes up while the click is still
    // being handled.
    prompts().answer(true);
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    // Start times are stored as minutes of the day: 11:00 is 11 * 60 = 660. The table was empty,
    // so the two rows received the codes 10001 and 10002.
    EXPECT_EQ(count(QStringLiteral("select instime from TFoodSet where code='10002'")), 660);
    // The new code has to come back into the grid, since it is what makes the next save update
    // this period instead of adding another.
    EXPECT_EQ(periods->text(5, 2), QStringLiteral("10002"));
    prompts().answer(true);
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodSet")), 2) << "a second save updates";
    platform::testing::grabToPng(&dialog, QStringLiteral("frmMFoodSet"));

    // The members window opens for the loaded group.
    QString shownFor;
    // The members window is modal, so the click on cmdSet does not return until it closes. The
    // timer is therefore set beforehand and fires inside the window's own event loop, where it
    // notes the group and closes the window. If no such window opened, shownFor would stay empty
    // and the comparison below would fail.
    QTimer::singleShot(0, [&] {
        if (auto *members = qobject_cast<frmMTimeMan *>(QApplication::activeModalWidget())) {
            shownFor = members->groupKey();
            members->accept();
        }
    });
    click(&dialog, "cmdSet");
    // The list shows M10001, but the window receives the group's key, the last five characters.
    EXPECT_EQ(shownFor, QStringLiteral("10001"));
    // The argument that passes the group on must not remain for the next window that reads it.
    EXPECT_TRUE(modMain::PopupArg.isEmpty());
}

// Four ways of typing one date must all be stored, and shown again, as 2026-11-01; an impossible
// date is refused with the number of its row.
TEST_F(MealDialogs, ValidFromCellTakesTheDateFormsAndNamesItsRow)
{
    frmMFoodSet dialog;
    auto *groups = child<Grid>(&dialog, "fpSpread1");
    auto *periods = child<Grid>(&dialog, "fpSpread2");
    emit groups->doubleClickedAt(1, 1);
    periods->setText(1, 1, QStringLiteral("조식"));
    periods->setText(2, 1, QStringLiteral("06:00"));
    periods->setText(3, 1, QStringLiteral("09:00"));
    platform::testing::showActive(&dialog);
    for (const QString &typed : {QStringLiteral("2026-11-01"), QStringLiteral("2026.11.01"), QStringLiteral("2026/11/01"),
                                 QStringLiteral("20261101")}) {
        // Both the table and the code cell are emptied, so each form is saved as a new period and
        // a date left by the previous form cannot pass for this one's.
        db().exec(QStringLiteral("delete from TFoodSet"));
        periods->setText(5, 1, QString());
        platform::testing::typeIntoCell(periods, 4, 1, typed);
        prompts().answer(true);
        platform::testing::clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
        EXPECT_EQ(db().scalar(QStringLiteral("select insdate from TFoodSet")).toString(), QStringLiteral("2026-11-01"))
            << typed.toStdString() << " " << prompts().lastText().toStdString();
        EXPECT_EQ(periods->text(4, 1), QStringLiteral("2026-11-01"));
    }

    // A second period whose date cannot be: the refusal says which row, and nothing is saved.
    periods->setText(1, 2, QStringLiteral("중식"));
    periods->setText(2, 2, QStringLiteral("11:00"));
    periods->setText(3, 2, QStringLiteral("13:00"));
    // This has an accepted form but names 30 February, so the refusal concerns the date itself and
    // not its punctuation.
    platform::testing::typeIntoCell(periods, 4, 2, QStringLiteral("2026.02.30"));
    // The loop has already produced prompts; counting them here lets the comparison below see only
    // what this click adds.
    const int before = int(prompts().texts().size());
    platform::testing::clickButton(child<QPushButton>(&dialog, "cmdSaveAs"));
    EXPECT_EQ(prompts().texts().mid(before), QStringList{QStringLiteral("2행 적용월일을(를) 날짜로 입력하십시오.")});
    // The one record is the period saved in the last pass of the loop.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodSet")), 1);
}

// An employee moves from the upper list to the lower one on joining the group and leaves it again
// on removal; the grids and TFoodMan are checked along the way.
TEST_F(MealDialogs, MembersWindowAddsRemovesAndCounts)
{
    addEmployee(QStringLiteral("1001"), QStringLiteral("김하나"));
    addEmployee(QStringLiteral("1002"), QStringLiteral("이둘"), QStringLiteral("E01002"));
    // Set before the window is created, as the window takes its group from here.
    modMain::PopupArg = QStringLiteral("10001");
    frmMTimeMan w;
    auto *upper = child<Grid>(&w, "fpSpread2");
    auto *lower = child<Grid>(&w, "fpSpread3");
    ASSERT_EQ(upper->maxRows(), 2);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    // Row 2 is employee 1002, which the lower list confirms after the save.
    emit upper->clickedAt(1, 2);
    click(&w, "cmdSave");
    ASSERT_EQ(lower->maxRows(), 1);
    EXPECT_EQ(lower->text(2, 1), QStringLiteral("1002"));
    // A new member starts with an authentication count of 1.
    EXPECT_EQ(lower->text(5, 1), QStringLiteral("1"));
    EXPECT_EQ(upper->maxRows(), 1);

    emit lower->clickedAt(1, 1);
    // The count box is still empty, so the change is refused although a member is chosen.
    click(&w, "cmdSet");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("인증수량을 입력하지 않았습니다. 다시 확인 하십시오."));
    type(&w, "txtCount", QStringLiteral("3"));
    click(&w, "cmdSet");
    EXPECT_EQ(lower->text(5, 1), QStringLiteral("3"));
    platform::testing::grabToPng(&w, QStringLiteral("frmMTimeMan"));
    emit lower->clickedAt(1, 1);
    // In this window cmdSaveAs takes the chosen member out, whereas cmdSave puts one in.
    click(&w, "cmdSaveAs");
    EXPECT_EQ(lower->maxRows(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodMan")), 0);
}

// Checks the stored menus, then adds one in row 5, first with a key that is already taken and then
// with a free one.
TEST_F(MealDialogs, MenuDialogShowsStoredMenusAndSavesNewOnes)
{
    standardMeals();
    frmMMenuSet dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("식사시간설정")) << "the menu dialog keeps the period dialog's caption";
    Grid *grid = dialog.grid();
    // An assertion, not an expectation: the lines below address rows that must exist.
    ASSERT_GE(grid->maxRows(), 9);
    EXPECT_EQ(grid->text(1, 2), QStringLiteral("중식"));
    EXPECT_EQ(grid->text(5, 3), QStringLiteral("F2"));
    // Two F2 menus are refused.
    grid->setComboIndex(1, 5, 2);
    grid->setComboIndex(6, 5, 2);
    grid->setText(2, 5, QStringLiteral("특별석식"));
    // Index 2 is F2, which row 3 already uses, so the new row clashes with a stored one.
    grid->setComboIndex(5, 5, 2);
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("단축버튼을 중복적으로 사용 하실 수 없습니다. 다시 확인 하십시오. "));
    // Index 3 is F3, stored as key code 18.
    grid->setComboIndex(5, 5, 3);
    // The thousands separator is typed on purpose; the stored price must be the plain number 4500.
    grid->setText(3, 5, QStringLiteral("4,500"));
    prompts().answer(true);
    click(&dialog, "cmdSaveAs");
    EXPECT_EQ(count(QStringLiteral("select funckey from TFoodMenu where foodcd='10003' and menucd='10003'")), 18);
    EXPECT_EQ(count(QStringLiteral("select sales1 from TFoodMenu where foodcd='10003' and menucd='10003'")), 4500);
    EXPECT_EQ(grid->text(7, 5), QStringLiteral("10003")) << "the grid shows the stored code";
    platform::testing::grabToPng(&dialog, QStringLiteral("frmMMenuSet"));
}

// Five authentications are processed and then searched, filtered, given a terminal name and
// exported. Employee 1002 belongs to no group here, and employee 1001 authenticates twice at
// lunch, so two of the five end up unregistered.
TEST_F(MealDialogs, MealLogListsResultsAndExportsThem)
{
    standardMeals();
    addEmployee(QStringLiteral("1001"), QStringLiteral("김하나"));
    addEmployee(QStringLiteral("1002"), QStringLiteral("이둘"));
    addMember(QStringLiteral("1001"), QStringLiteral("10001"));
    for (const char *t : {"07:10:00", "12:05:00", "12:30:00", "18:20:00"})
        addHistory(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QString::fromLatin1(t));
    // Key 17 is F2. At 12:00 this entry sorts between the 07:10 and 12:05 ones and becomes row 2
    // of the list.
    addHistory(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), 17);
    mealtest::CountingSink sink;
    // The processing must run before the search, because it writes the results that the list
    // shows.
    modFodData::ApplyMealHistory(sink);

    registerMealsScreens();
    EXPECT_TRUE(desk::ScreenRegistry::instance().contains(QStringLiteral("mnuMHisFood")));
    frmMAHistoryList w;
    w.resize(1100, 500);
    Grid *grid = w.list();
    EXPECT_EQ(grid->maxRows(), 0) << "nothing before the first search";
    // Both date boxes belong to the same label, so their spoken names must tell the start of the
    // period from its end.
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtInsDate")), QStringLiteral("식수일자 부터"));
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtEndDate")), QStringLiteral("식수일자 까지"));
    click(&w, "cmdOK");
    ASSERT_EQ(grid->maxRows(), 5);
    EXPECT_EQ(grid->text(4, 1), QStringLiteral("2026-03-10 07:10:00"));
    EXPECT_EQ(grid->text(8, 1), QStringLiteral("조식[기본식사] 정상등록"));
    // Row 4 is the 12:30 entry, the second lunch of the same employee.
    EXPECT_EQ(grid->text(8, 4), QStringLiteral("중식[기본식사] 중복처리"));
    EXPECT_EQ(grid->text(6, 1), QStringLiteral("Enter"));
    EXPECT_EQ(grid->text(6, 2), QStringLiteral("F2"));
    EXPECT_EQ(grid->text(5, 1), QStringLiteral("1")) << "a terminal not registered shows its number";
    // Index 2 lists the unregistered entries: the repeated lunch and the authentication of the
    // employee without a group.
    child<QComboBox>(&w, "cmbSearch4")->setCurrentIndex(2);
    click(&w, "cmdOK");
    EXPECT_EQ(grid->maxRows(), 2);
    // Registers a terminal under the number that the entries already carry. The name appears only
    // after the next search, which reads the terminal names afresh.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('1','본관식당',1,'30')"));
    child<QComboBox>(&w, "cmbSearch4")->setCurrentIndex(0);
    click(&w, "cmdOK");
    EXPECT_EQ(grid->text(5, 1), QStringLiteral("본관식당"));
    platform::testing::grabToPng(&w, QStringLiteral("frmMAHistoryList"));

    click(&w, "cmdSend");
    EXPECT_EQ(modMain::PopupArg, QStringLiteral("1")) << "meal mode for the download window";
    // PopupArg is global; left at "1" it would reach whatever window reads it next.
    modMain::PopupArg.clear();

    const QString all = exportedText([&] { w.Excel_View(); });
    // The export writes the period with slashes, while the filter and the grid use hyphens.
    for (const char *expected : {"식수인증 기록관리", "기록일자 및 시간", "석식[기본식사] 정상등록", "2026/03/10-2026/03/10"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // The processor is registered for the whole process, so it is emptied here to keep it from
    // later tests.
    desk::SetMealProcessor({});
}

// The terminal list is refreshed from the outside terminal database when the screen opens: a
// meal terminal registered there appears in the terminal box.
TEST_F(MealDialogs, MealLogTakesTheTerminalsOfTheOutsideDatabaseWhenItOpens)
{
    // Every meal log screen opened before looked up the usual outside data source and did not
    // find it, and the ODBC driver manager keeps what it found for a name for the life of the
    // process: this outside database is a data source of a name nothing looked up before.
    QTemporaryDir odbc;
    modMain::ExtSourceName = platform::odbc::uniqueSourceName(QStringLiteral("MealLog"));
    ASSERT_TRUE(platform::odbc::useSqliteDataSource(odbc.path(), modMain::ExtSourceName,
                                                    odbc.filePath(QStringLiteral("outside.db"))));
    modMain::DeviceCode = QStringLiteral("7101");
    modMain::OpenExtDatabase();
    ASSERT_TRUE(modMain::ExtConn().isOpen());
    modMain::ExtConn().exec(QStringLiteral("create table T_ACU(S_ACU_ID text, S_ACU_NAME text)"));
    modMain::ExtConn().exec(QStringLiteral("insert into T_ACU values('12','식당')"));
    // Closed again before the screen is created, so the screen has to open the connection itself
    // to find the terminal.
    modMain::CloseExtDatabase();
    // The same code 12 under another name: the outside name has to win over the one stored here.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('12','옛이름',1,'71')"));

    frmMAHistoryList w;
    auto *terminals = child<QComboBox>(&w, "cmbSearch2");
    EXPECT_EQ(terminals->findText(QStringLiteral("식당")), 1);
    // The old name is gone altogether and not listed beside the new one.
    EXPECT_EQ(terminals->findText(QStringLiteral("옛이름")), -1);
    // The screen must also close the connection it opened.
    EXPECT_FALSE(modMain::ExtConn().isOpen());
}

// A person clicks into a filled menu cell and types: the typing replaces the cell's text, as in
// any grid cell; Esc with the change unsaved asks before the dialog drops it.
TEST_F(MealDialogs, MenuCellsTakeTypingOverTheirTextAndEscAsksBeforeDroppingIt)
{
    standardMeals();
    frmMMenuSet dialog;
    platform::testing::showActive(&dialog);
    Grid *grid = dialog.grid();
    ASSERT_EQ(grid->text(2, 1), QStringLiteral("기본식사"));
    // The click lands on what is there: the cell's open editor, else the grid.
    const auto clickCell = [&](int col, int row, bool leftEdge = false) {
        // The grid counts rows from 1 and the model from 0, hence row - 1; the column number is
        // the same in both.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
        const QPoint at = leftEdge ? QPoint(cell.left() + 3, cell.center().y()) : cell.center();
        QWidget *target = grid->viewport()->childAt(at);
        if (!target)
            target = grid->viewport();
        // The point was worked out in the viewport's coordinates and has to be converted when an
        // open editor receives the click.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid->viewport(), at));
    };
    const auto type = [&](const QString &text) {
        // Keys go to whatever holds the focus, as on a real keyboard, so the test also fails if
        // the click did not leave the cell ready for typing.
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    clickCell(2, 1);
    type(QStringLiteral("Set A"));   // the keys of a Latin layout: the test types key by key
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("Set A"));
    // Enter opened the next cell's editor; a click into it takes the cell all the same.
    ASSERT_EQ(grid->activeCol(), 3);
    clickCell(3, 1);
    type(QStringLiteral("4500"));
    // The cell may show the price with a thousands separator, which is not what is tested here.
    EXPECT_EQ(grid->text(3, 1).remove(u','), QStringLiteral("4500"));
    // A second click into a cell places the caret, as in any text box.
    clickCell(4, 1);
    // The caret lands before the first digit, so typing 9 turns 1000 into 91000. Had the second
    // click selected the text again, the cell would hold just 9.
    clickCell(4, 1, true);
    type(QStringLiteral("9"));
    EXPECT_EQ(grid->text(4, 1).remove(u','), QStringLiteral("91000"));
    EXPECT_TRUE(dialog.hasUnsavedChanges());

    // Esc first ends the cell's edit, then reaches the dialog.
    const auto escape = [&] {
        prompts().clear();
        // An open editor uses up an Esc before the dialog sees one, so the key is repeated up to
        // three times. The loop ends at the first question or once the dialog has closed, so no
        // further Esc goes to a window that is gone.
        for (int i = 0; i < 3 && prompts().texts().isEmpty() && dialog.isVisible(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return prompts().texts();
    };
    prompts().answer(false);
    // Answering no keeps the dialog open with its changes, which is why the second round meets the
    // same question.
    EXPECT_EQ(escape(), QStringList{DiscardMenuChangesQuestion});
    EXPECT_TRUE(dialog.isVisible());
    prompts().answer(true);
    EXPECT_EQ(escape(), QStringList{DiscardMenuChangesQuestion});
    EXPECT_FALSE(dialog.isVisible());
    // The edits were confirmed in their cells but never saved, so dropping them leaves the table
    // without the typed name.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFoodMenu where name='Set A'")), 0);
}

TEST_F(MealDialogs, MenuPricesStoreWhatIsTypedOrAreRefusedByName)
{
    standardMeals();
    frmMMenuSet dialog;
    platform::testing::showActive(&dialog);
    Grid *grid = dialog.grid();
    auto *save = child<QPushButton>(&dialog, "cmdSaveAs");
    const QString lunch = QStringLiteral("select sales1 from TFoodMenu where foodcd='10002'");
    // The price from the standard menus is remembered, to show that the refused save leaves it
    // alone.
    const qint64 before = count(lunch);

    platform::testing::typeIntoCell(grid, 3, 2, QStringLiteral("12abc"));
    platform::testing::clickButton(save);
    // The whole list of prompts is compared: the refusal names the column and no question about
    // saving comes with it.
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("개인부담을(를) 숫자로 입력하십시오.")});
    EXPECT_EQ(count(lunch), before);

    platform::testing::typeIntoCell(grid, 3, 2, QStringLiteral("4,500"));
    prompts().answer(true);
    platform::testing::clickButton(save);
    EXPECT_EQ(count(lunch), 4500);
}

} // namespace
