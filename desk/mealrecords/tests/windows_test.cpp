// The meal record screens and the meal summaries over a month of meals, driven offscreen: what
// their grids show, the day edit panes, one workbook and one printed PDF read back.
#include "core/screens.h"
#include "desk/frame/ui/frmMain.h"
#include "desk/mealrecords/tests/mealrecords_fixture.h"
#include "desk/mealrecords/ui/frmMDayDuty.h"
#include "desk/mealrecords/ui/frmMGabDuty.h"
#include "desk/mealrecords/ui/frmMManDuty.h"
#include "desk/mealrecords/ui/register.h"
#include "desk/mealrecords/ui/summaryWindows.h"
#include "desk/printing/tests/preview_capture.h"
#include "desk/printing/ui/printing.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using platform::ui::Grid;

using printtest::pdfText;
using printtest::previewText;

// Fixture for the screen tests: a month of meals from the base class, with the opening of finished
// reports switched off for the length of each test.
class MealScreens : public mealrecordstest::MonthOfMeals {
protected:
    void SetUp() override
    {
        // The base data is set up before the report switch is touched, and TearDown undoes the two
        // in reverse. setOpenReports returns the value it replaces, which is kept so that a later
        // test finds the setting unchanged.
        MonthOfMeals::SetUp();
        m_opening = desk::printing::setOpenReports(false);
    }
    void TearDown() override
    {
        desk::printing::setOpenReports(m_opening);
        MonthOfMeals::TearDown();
    }
    // Texts of one grid row from column 1 to last.
    static QStringList rowText(const Grid *g, int row, int last)
    {
        // Grid cells are addressed column first and count from 1, with row 0 as the heading.
        // Element 0 of the returned list is therefore column 1.
        QStringList out;
        for (int col = 1; col <= last; ++col)
            out << g->text(col, row);
        return out;
    }
    // The setting found by SetUp, handed back in TearDown.
    bool m_opening = true;
};

TEST_F(MealScreens, EveryMealMenuItemOpensItsScreen)
{
    // Registration is called by hand here, and the test then looks up each menu name without
    // building a window.
    registerMealrecordsScreens();
    for (const char *item : {"mnuMDayFood", "mnuMManFood", "mnuMWeekFood", "mnuNWolFoods", "mnuNPartFoods", "mnuNGabFoods"})
        EXPECT_TRUE(desk::ScreenRegistry::instance().contains(QString::fromLatin1(item))) << item;
}

TEST_F(MealScreens, EmployeeSummaryWindowAndItsWorkbook)
{
    frmNWolFoods w;
    w.resize(1200, 420);
    // Row 0 holds the headings. The meal slots start at column 4, so the fourth slot is column 4 +
    // 3 = 7, and column 13 is the total.
    Grid *g = w.grid();
    EXPECT_EQ(g->text(4, 0), QStringLiteral("조식"));
    EXPECT_EQ(g->colWidth(7), 0) << "the fourth slot is empty and hidden";
    click(&w, "cmdOK");
    // Row 4 is the first department's subtotal and row 7 the grand total. In columns 4 to 6 that
    // subtotal reads 1, 3 and 1, of which employee 1001 in row 2 accounts for the 3 and the last
    // 1.
    ASSERT_EQ(g->maxRows(), 7);
    EXPECT_EQ(rowText(g, 2, 6), (QStringList{QStringLiteral("1001"), QStringLiteral("관리부"), QStringLiteral("김하나"),
                                             QString(), QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(g->text(13, 1), QString()) << "no meals: an empty cell";
    EXPECT_EQ(rowText(g, 4, 6), (QStringList{QStringLiteral("( 소    계 )"), QString(), QString(), QStringLiteral("1"),
                                             QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(g->text(13, 7), QStringLiteral("6"));
    EXPECT_EQ(g->backColor(1, 5), QColor(240, 240, 240)) << "the row after a subtotal is shaded";
    platform::testing::grabToPng(&w, QStringLiteral("frmNWolFoods"));
    QString previewTitle;
    // The timer must be queued before Print_View, because the preview is modal and holds that call
    // until it closes. The timer fires inside the preview's event loop, notes its name and title
    // and closes it. If no modal window came up, previewTitle stays empty and the comparison below
    // fails.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            previewTitle = modal->objectName() + QLatin1Char('/') + modal->windowTitle();
            modal->close();
        }
    });
    w.Print_View();
    EXPECT_EQ(previewTitle, QStringLiteral("frmDutyView/사원별 식수집계표"));

    // The second entry switches the figures from meal counts to amounts. The grid follows only
    // after another search, and its text then carries the thousands comma.
    child<QComboBox>(&w, "cmbSearch6")->setCurrentIndex(1);
    click(&w, "cmdOK");
    EXPECT_EQ(g->text(13, 2), QStringLiteral("17,500"));
    const QString all = exportedText([&] { w.Excel_View(); });
    for (const char *expected : {"사원별 식수집계표", "김하나", "17,500", "( 합    계 )", "2026/03/01-2026/03/31", "전체부담"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(MealScreens, DepartmentAndMonthlySummaryWindows)
{
    frmNPartFoods parts;
    parts.resize(1100, 300);
    click(&parts, "cmdOK");
    // Two departments and the total row. The head counts add up as 3 for the first department and
    // 1 for the second, giving the 4 in row 3.
    ASSERT_EQ(parts.grid()->maxRows(), 3);
    EXPECT_EQ(rowText(parts.grid(), 1, 5),
              (QStringList{QStringLiteral("관리부"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3"),
                           QStringLiteral("1")}));
    EXPECT_EQ(rowText(parts.grid(), 3, 2), (QStringList{QStringLiteral("( 합    계 )"), QStringLiteral("4")}));
    platform::testing::grabToPng(&parts, QStringLiteral("frmNPartFoods"));

    frmNGabFoods months;
    months.resize(1100, 420);
    // Only the end date is set; the start stays as the window chose it, which has to be January
    // for the rows below to match.
    child<QDateEdit>(&months, "dtEnddate")->setDate(QDate(2026, 3, 31));
    click(&months, "cmdOK");
    Grid *g = months.grid();
    // January and February without meals, then March.
    ASSERT_EQ(g->maxRows(), 10);
    // January and February take rows 1 to 6, so March begins at row 7, and row 10 holds the grand
    // total.
    EXPECT_EQ(rowText(g, 7, 3), (QStringList{QStringLiteral("26년03월"), QStringLiteral("관리부"), QStringLiteral("3")}));
    EXPECT_EQ(g->text(13, 10), QStringLiteral("6"));
    platform::testing::grabToPng(&months, QStringLiteral("frmNGabFoods"));

    // Read back, every department row of a month carries its department and head count; the
    // month stands on its first row.
    ASSERT_FALSE(exportedText([&] { months.Excel_View(); }).isEmpty());
    const QString folder = homePath() + QStringLiteral("/Files/");
    // Takes the first workbook in the folder. The assertion on the exported text comes first
    // because front() on an empty list is undefined.
    const auto sheet = platform::xlsx::readFirstSheet(folder + QDir(folder).entryList({QStringLiteral("*.xlsx")}).front());
    ASSERT_TRUE(sheet);
    int departments = 0;
    for (int r = 1; r <= g->maxRows(); ++r) {
        // Grid row r is sheet row r + 7, so March's first row, 7, is read from sheet row 14. A row
        // whose month equals the one above must have an empty month cell in the sheet. For r = 1
        // the comparison is with the heading, which differs, so the first month counts as new.
        const bool monthsFirst = g->text(1, r) != g->text(1, r - 1);
        EXPECT_EQ(sheet->text(r + 7, 1), monthsFirst ? g->text(1, r) : QString()) << r;
        EXPECT_EQ(sheet->text(r + 7, 2), g->text(2, r)) << r;
        EXPECT_EQ(sheet->text(r + 7, 3), g->text(3, r)) << r;
        // Counts the rows that name a real department, so the loop cannot pass by comparing
        // nothing but blank cells.
        departments += g->text(2, r) == QStringLiteral("관리부") || g->text(2, r) == QStringLiteral("총무부");
    }
    EXPECT_GE(departments, 2) << "March has two departments";
}

TEST_F(MealScreens, PeriodRecordsWindow)
{
    frmMGabDuty w;
    w.resize(1200, 520);
    // The names a screen reader speaks must tell the two date boxes apart, one ending in "from"
    // and the other in "until".
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtInsdate")), QStringLiteral("식수기간 부터"));
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtEnddate")), QStringLiteral("식수기간 까지"));
    click(&w, "cmdOK");
    Grid *g = w.grid();
    // Rows 1 and 2 are meal records and row 3 is their subtotal, hence the 2 in its date column.
    // Row 11 is the grand total.
    ASSERT_EQ(g->maxRows(), 11);
    EXPECT_EQ(rowText(g, 1, 4), (QStringList{QStringLiteral("1001"), QStringLiteral("관리부"), QStringLiteral("김하나"),
                                             QStringLiteral("2026-03-02")}));
    EXPECT_EQ(g->text(4, 3), QStringLiteral("2")) << "a subtotal counts its rows";
    EXPECT_EQ(g->text(14, 11), QStringLiteral("7"));
    // In this window's sums grid, row n is meal slot n and row 10 the total, so the 5 belongs to
    // the second kind. The daily window differs: its row 1 is a head count and the slots start at
    // row 2.
    EXPECT_EQ(w.sums()->text(2, 2), QStringLiteral("5"));
    EXPECT_EQ(w.sums()->text(2, 4), QString()) << "no fourth meal kind";
    EXPECT_EQ(w.sums()->text(2, 10), QStringLiteral("7"));
    platform::testing::grabToPng(&w, QStringLiteral("frmMGabDuty"));

    // The printout's header names the employee type chosen.
    auto *type = child<QComboBox>(&w, "cmbSearch4");
    // No new search follows, so the header has to take the type from the combo at the time of
    // printing. Spaces are removed from the expected text because the captured text is compared
    // without them.
    type->setCurrentIndex(1);
    const QString printed = previewText([&] { w.Print_View(); }, homePath() + QStringLiteral("/period.pdf"));
    EXPECT_TRUE(printed.contains(QStringLiteral("사원구분:") + QString(type->currentText()).remove(QLatin1Char(' '))))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("비용구분")));

    // A search that finds nothing leaves the previous result.
    child<QDateEdit>(&w, "dtInsdate")->setDate(QDate(2026, 5, 1));
    click(&w, "cmdOK");
    EXPECT_EQ(g->maxRows(), 11);
}

TEST_F(MealScreens, DailyWindowEditsDeletesAndSums)
{
    frmMDayDuty w;
    w.resize(1200, 600);
    child<QDateEdit>(&w, "dtDate")->setDate(QDate(2026, 3, 2));
    click(&w, "cmdOK");
    Grid *list = w.dayList();
    ASSERT_EQ(list->maxRows(), 5);
    EXPECT_EQ(rowText(list, 2, 7), (QStringList{QStringLiteral("1001"), QStringLiteral("관리부"), QStringLiteral("김하나"),
                                                QStringLiteral("사원"), QString(), QStringLiteral("1"), QStringLiteral("1")}));
    // The head figure adds up the departments' own row counts, 4 of the 6 coming from the first
    // department. It is not the number of lines in the list, which is 5. The trailing space is
    // part of the cell text.
    EXPECT_EQ(w.totals()->text(2, 1), QStringLiteral("6 "));
    EXPECT_EQ(w.departments()->text(3, 1), QStringLiteral("4"));

    // Ins_Data opens the pane for the active row, so employee 1001 in row 2 is made active first.
    list->setActiveCell(1, 2);
    w.Ins_Data();
    ASSERT_TRUE(w.paneShown());
    Grid *edit = w.editGrid();
    EXPECT_EQ(edit->text(1, 1), QStringLiteral("중식"));
    EXPECT_EQ(edit->text(3, 2), QStringLiteral("18:00"));
    platform::testing::grabToPng(&w, QStringLiteral("frmMDayDuty"));
    // Column 6 means two things here: in the edit grid it is the quantity, in the day list the
    // second meal slot, lunch. The 3 entered for lunch should therefore turn up in list column 6
    // after the reload.
    edit->setText(6, 1, QStringLiteral("3"));
    // The answer is queued before the click because saving asks for confirmation.
    prompts().answer(true);
    click(&w, "cmdSave");
    click(&w, "cmdExit");
    EXPECT_FALSE(w.paneShown());
    EXPECT_EQ(list->text(6, 2), QStringLiteral("3")) << "closing after a save reloads";

    list->setActiveCell(1, 2);
    // A refused deletion must leave both the records and the row's figures alone; the same call is
    // then repeated with a yes.
    prompts().answer(false);
    w.DelRow();
    EXPECT_EQ(list->text(6, 2), QStringLiteral("3"));
    prompts().answer(true);
    w.DelRow();
    // Deleting blanks the figures but keeps the employee's row, so the number stays in column 1
    // while the table has no record left.
    EXPECT_EQ(list->text(6, 2), QString());
    EXPECT_EQ(list->text(1, 2), QStringLiteral("1001"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFAttend where attid='1001' and attdate='2026-03-02'")), 0);
    // Row 2 of the totals is the first meal slot. Employee 1001 had nothing there, so the 1 is
    // another employee's meal and survives the deletion.
    EXPECT_EQ(w.totals()->text(2, 2), QStringLiteral("1 "));
}

// In the program's frame, whose menu 급여(&S) has the letter too, Alt+S typed into the open edit
// pane saves it as its 등록(&S) says; closed, the pane takes no key.
TEST_F(MealScreens, DailyEditPaneSavesOnAltSInsideTheFrame)
{
    frmMain frame;
    // Created with new because the MDI area takes over the window, which is then destroyed along
    // with the frame.
    auto *w = new frmMDayDuty;
    frame.mdiArea()->addSubWindow(w)->showMaximized();
    frame.resize(1280, 720);
    // Qt matches shortcuts only in the active window, so the frame has to be active before Alt+S
    // is sent.
    platform::testing::showActive(&frame);
    child<QDateEdit>(w, "dtDate")->setDate(QDate(2026, 3, 2));
    platform::testing::clickButton(child<QPushButton>(w, "cmdOK"));
    w->dayList()->setActiveCell(1, 2);
    w->Ins_Data();
    ASSERT_TRUE(w->paneShown());
    // Returns the cell's open editor. Alt+S goes to that editor while it is still open, so the
    // save has to pick up text that has not yet been committed to the grid.
    QLineEdit *meals = platform::testing::typeIntoCell(w->editGrid(), 6, 1, QStringLiteral("3"));
    ASSERT_NE(meals, nullptr);
    prompts().answer(true);
    QTest::keyClick(meals, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택하신 사원의 식사기록을 등록 하시겠습니까?"));
    platform::testing::clickButton(child<QPushButton>(w, "cmdExit"));
    ASSERT_FALSE(w->paneShown());
    EXPECT_EQ(w->dayList()->text(6, 2), QStringLiteral("3")) << "the save stored the typed meals";
    // Emptied so that the last check sees only prompts caused by the second Alt+S, which is sent
    // to the day list with the pane closed.
    prompts().clear();
    w->dayList()->setFocus();
    QTest::keyClick(w->dayList(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(prompts().entries().empty());
}

// A reload (the toolbar's, or closing the edit pane after a save) lists the day last searched: a
// date half typed into the box since then is neither read nor refused.
TEST_F(MealScreens, DailyReloadListsTheSearchedDayWhateverTheBoxShows)
{
    frmMDayDuty w;
    platform::testing::showActive(&w);
    child<QDateEdit>(&w, "dtDate")->setDate(QDate(2026, 3, 2));
    click(&w, "cmdOK");
    ASSERT_EQ(w.dayList()->maxRows(), 5);
    // A day that does not exist. Reading the box would raise a prompt, and the test expects none,
    // with the five rows of 2 March still listed.
    platform::testing::typeKeys(child<QDateEdit>(&w, "dtDate"), QStringLiteral("2026-02-30"));
    w.GetData();
    EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().lastText().toStdString();
    ASSERT_EQ(w.dayList()->maxRows(), 5);
    EXPECT_EQ(w.dayList()->text(1, 2), QStringLiteral("1001"));
}

TEST_F(MealScreens, MonthlyWindowShowsAPayMonthAndPrintsTickedEmployees)
{
    // Inserted before the window is built, because the month grid is already filled when the
    // constructor returns.
    db().exec(QStringLiteral("insert into TLHoliday(name,insdate,defday,isview) values('삼일절','2026-03-01',0,1)"));
    frmMManDuty w;
    w.resize(1200, 700);
    EXPECT_EQ(child<QPushButton>(&w, "cmdReport")->text(), QStringLiteral("2026년3월"));
    Grid *month = w.monthGrid();
    // 31 days and one total row. The holiday's name takes the weekday's place in column 2, while 7
    // March keeps its weekday.
    ASSERT_EQ(month->maxRows(), 32);
    EXPECT_EQ(month->text(2, 1), QStringLiteral("삼일절"));
    EXPECT_EQ(month->text(2, 7), QStringLiteral("토요일"));
    click(&w, "cmdOK");
    ASSERT_EQ(w.people()->maxRows(), 5);
    // Emitting the grid's signal stands in for a double-click on row 2, which loads that
    // employee's month.
    emit w.people()->doubleClickedAt(2, 2);
    EXPECT_EQ(child<QLabel>(&w, "spTitle")->text(), QStringLiteral("김하나님의 3월 기록정보"));
    EXPECT_EQ(rowText(month, 2, 4), (QStringList{QStringLiteral("2026-03-02"), QStringLiteral("월요일"), QString(),
                                                 QStringLiteral("1")}));
    EXPECT_EQ(month->text(12, 3), QStringLiteral("2"));
    EXPECT_EQ(month->text(1, 32), QStringLiteral("( 합     계 )"));
    EXPECT_EQ(month->text(12, 32), QStringLiteral("4"));

    // The day edit pane steps through the days.
    emit month->doubleClickedAt(1, 2);
    ASSERT_TRUE(w.paneShown());
    EXPECT_EQ(w.editGrid()->text(3, 1), QStringLiteral("12:00"));
    // One step back from 2 March reaches 1 March, the first day of the period, so Back is
    // disabled. That day has no meals and the time cell is empty.
    click(&w, "cmdBack");
    EXPECT_FALSE(child<QPushButton>(&w, "cmdBack")->isEnabled());
    EXPECT_EQ(w.editGrid()->text(3, 1), QString());
    platform::testing::grabToPng(&w, QStringLiteral("frmMManDuty"));
    click(&w, "cmdExit");

    // A closing day of 25 moves the period to 26 February - 25 March.
    db().exec(QStringLiteral("insert into TLOffice(code,name,paydate,isview) values('00001','본사',25,1)"));
    // One month forward and one back makes the window work out its period again, now with the
    // closing day just stored.
    click(&w, "cmdN");
    click(&w, "cmdB");
    EXPECT_EQ(w.periodStart(), QStringLiteral("2026-02-26"));
    // 26 to 28 February give 3 days and March gives 25, so 28 days and the total row make 29. By
    // the same count 2 March is the fifth day and stands in row 5.
    EXPECT_EQ(month->maxRows(), 29);
    EXPECT_EQ(month->text(1, 5), QStringLiteral("2026-03-02"));
    EXPECT_EQ(child<QLabel>(&w, "spTitle")->text(), QStringLiteral("김하나님의 2월 기록정보"));

    const QString pdf = homePath() + QStringLiteral("/month.pdf");
    // Replaces the printer dialog: the job is sent to a PDF file, and returning true counts as the
    // user's consent. The previous chooser is put back right after printing so that later tests
    // are not affected.
    auto previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // Three ticked employees (the one on the screen, and two ticked by hand) make one document.
    emit w.people()->clickedAt(1, 4);
    // Clicks in column 1 tick rows 4 and 1; row 2 is the employee already on the screen.
    emit w.people()->clickedAt(1, 1);
    prompts().clear();
    click(&w, "cmdAllPrint");
    platform::print::setPrinterChooser(std::move(previous));
    const QString text = pdfText(pdf);
    for (const char *expected : {"사원별식수기록관리", "2026-03-01~2026-03-25", "2026-03-10", "10", "강열", "1001",
                                 "김하나", "1003", "박셋"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The page count is read with the external pdfinfo program. Without it the output is empty and
    // the check fails. The word boundary after 3 keeps a count such as 30 from matching.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))))
        << "a page for each ticked employee";
    EXPECT_FALSE(text.contains(QStringLiteral("이둘"))) << "an employee not ticked is not printed";
    EXPECT_TRUE(prompts().entries().empty()) << "printed without a message";
}

} // namespace
