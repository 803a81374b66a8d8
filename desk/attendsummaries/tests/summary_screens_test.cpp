// The summary screens over a month of fixture attendance: their grids against hand-summed values,
// subtotals and month blocks, and the preview and workbook they hand on.
#include "desk/attendsummaries/tests/summary_fixture.h"
#include "desk/attendsummaries/ui/frmNGabAtt.h"
#include "desk/attendsummaries/ui/frmNPartAtt.h"
#include "desk/attendsummaries/ui/frmNWolAtt.h"
#include "desk/printing/ui/frmDutyView.h"
#include "desk/printing/ui/printing.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"
#include "platform/testing/testing.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using platform::ui::Grid;
using sumtest::Day;

// Five employees and seven attendance rows shared by the tests. 101 and 102 are in one department,
// 201 is alone in a second and of another employee type, 301 has no attendance here, and 401 has
// left. The expected March figures are sums of these rows, so a change to one row moves several
// tests.
class SummaryScreensTest : public sumtest::SummaryFixture {
protected:
    void SetUp() override
    {
        SummaryFixture::SetUp();
        // Keeps exported workbooks from being opened during the run; the returned earlier setting
        // is put back in TearDown.
        m_wasOpening = desk::printing::setOpenReports(false);
        addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
        addEmployee(QStringLiteral("102"), QStringLiteral("이이"));
        addEmployee(QStringLiteral("201"), QStringLiteral("박삼"), QStringLiteral("E01002"), 1, QStringLiteral("E06002"));
        addEmployee(QStringLiteral("301"), QStringLiteral("최사"), QStringLiteral("E01003"));
        // State 0 with an end date of 15 March: this employee still counts on the last day of
        // February but no longer on 31 March.
        addEmployee(QStringLiteral("401"), QStringLiteral("정오"), QStringLiteral("E01001"), 0, QStringLiteral("E06001"),
                    QStringLiteral("2025-01-02"), QStringLiteral("2026-03-15"));
        // The two days of 101 give 10 + 65 = 75 late minutes, shown as 01:15, and 480 + 480 = 960
        // worked minutes, shown as 16:00. Counted in days they are 2 and 2.
        Day d1{QStringLiteral("101"), QStringLiteral("2026-03-02")};
        d1.lattime = 10, d1.jobtime = 480;
        Day d2{QStringLiteral("101"), QStringLiteral("2026-03-03")};
        d2.lattime = 65, d2.jobtime = 480, d2.ovetime = 60;
        Day d3{QStringLiteral("102"), QStringLiteral("2026-03-02")};
        d3.jobtime = 480;
        // A day with no worked minutes and mindate 1, which comes out as 1 in the last measure
        // column, 결근.
        Day d4{QStringLiteral("102"), QStringLiteral("2026-03-04")};
        d4.mindate = 1;
        Day d5{QStringLiteral("201"), QStringLiteral("2026-03-02")};
        d5.jobtime = 420, d5.eartime = 60;
        // The one February row. March searches must leave it out, and the period screen shows its
        // 90 minutes as 2 hours.
        Day d6{QStringLiteral("201"), QStringLiteral("2026-02-10")};
        d6.lattime = 90, d6.jobtime = 480;
        // Five late minutes that would turn 01:15 into 01:20 if the retired employee slipped into
        // the March totals.
        Day d7{QStringLiteral("401"), QStringLiteral("2026-03-02")};
        d7.lattime = 5;
        for (const Day &d : {d1, d2, d3, d4, d5, d6, d7})
            addDay(d);
    }
    void TearDown() override
    {
        // The setting is not held by the fixture object, so without this it would carry over into
        // later tests.
        desk::printing::setOpenReports(m_wasOpening);
        SummaryFixture::TearDown();
    }

    // Expected texts, written as UTF-8 literals.
    static QStringList L(std::initializer_list<const char *> texts)
    {
        QStringList list;
        for (const char *t : texts)
            list << QString::fromUtf8(t);
        return list;
    }

    // Row texts of columns from..to.
    static QStringList rowTexts(Grid *g, int row, int from, int to)
    {
        // Grid::text takes the column before the row, the reverse of this helper's arguments. Both
        // ends of the column range are included.
        QStringList texts;
        for (int col = from; col <= to; ++col)
            texts << g->text(col, row);
        return texts;
    }

    bool m_wasOpening = true;
};

// The six rows are two employees and their subtotal, one employee and a subtotal, then the grand
// total. 301 has no attendance and gets no line; 401 is left out until retired employees are
// chosen.
TEST_F(SummaryScreensTest, PerEmployeeLinesSubtotalsAndGrandTotal)
{
    frmNWolAtt screen;
    Grid *g = screen.grid();
    EXPECT_EQ(g->maxRows(), 0) << "nothing is searched on opening";
    EXPECT_EQ(child<QDateEdit>(&screen, "dtEnddate")->date(), QDate(2026, 3, 31));
    EXPECT_EQ(platform::testing::spokenName(&screen, QStringLiteral("dtInsdate")), QStringLiteral("근무일자 부터"));
    EXPECT_EQ(platform::testing::spokenName(&screen, QStringLiteral("dtEnddate")), QStringLiteral("근무일자 까지"));
    click(&screen, "cmdOk");
    ASSERT_EQ(g->maxRows(), 6);
    // Columns 1 to 13: number, department, name, then 지각 조퇴 정근 잔업 심야 특근 특잔 주차 휴무 결근.
    EXPECT_EQ(rowTexts(g, 1, 1, 13), (L({"101", "관리부", "김일", "01:15", "", "16:00", "01:00", "", "", "", "", "", ""})));
    // 102 worked 480 minutes on one day, hence 08:00, and has one absent day in the last column.
    // Zero measures stay blank on employee lines.
    EXPECT_EQ(rowTexts(g, 2, 1, 13), (L({"102", "관리부", "이이", "", "", "08:00", "", "", "", "", "", "", "1"})));
    EXPECT_EQ(rowTexts(g, 3, 1, 13),
              (L({"( 소    계 )", "", "2", "01:15", "", "24:00", "01:00", "", "", "", "", "0", "1"})));
    EXPECT_EQ(rowTexts(g, 4, 1, 6), (L({"201", "총무부", "박삼", "", "01:00", "07:00"})));
    EXPECT_EQ(rowTexts(g, 5, 1, 6), (L({"( 소    계 )", "", "1", "", "01:00", "07:00"})));
    // The total adds the employees, not the subtotals on top of them: 3 heads, 16 + 8 + 7 = 31
    // hours worked, and the single early leave of 60 minutes as 01:00.
    EXPECT_EQ(rowTexts(g, 6, 1, 13),
              (L({"( 합   계 )", "", "3", "01:15", "01:00", "31:00", "01:00", "", "", "", "", "0", "1"})));
    EXPECT_EQ(g->backColor(5, 6), QColor(210, 210, 210));

    // Day counts in decimal mode; retired employees only when asked for.
    child<QComboBox>(&screen, "cmbSearch4")->setCurrentIndex(1);
    // Chooses the retired employees; the line above switched the measures to day counts.
    child<QComboBox>(&screen, "cmbSearch1")->setCurrentIndex(1);
    click(&screen, "cmdOk");
    // 401 alone is left, which makes one line, one subtotal and one grand total.
    ASSERT_EQ(g->maxRows(), 3);
    EXPECT_EQ(rowTexts(g, 1, 1, 6), (L({"401", "관리부", "정오", "1", "", ""})));
    // The columns read here are heads, 지각, 조퇴 and 정근. Totals print 0 where the employee line
    // leaves the cell blank.
    EXPECT_EQ(rowTexts(g, 3, 3, 6), (L({"1", "1", "0", "0"})));
    platform::testing::grabToPng(&screen, QStringLiteral("frmNWolAtt"));
}

// Heads come from the employees and measures from the attendance rows, so the two can differ: 301
// raises a head count without adding any time.
TEST_F(SummaryScreensTest, DepartmentGroupsWithHeadCounts)
{
    frmNPartAtt screen;
    Grid *g = screen.grid();
    child<QComboBox>(&screen, "cmbSearch5")->setCurrentIndex(1);   // day counts
    click(&screen, "cmdOk");
    // Two departments and the total row.
    ASSERT_EQ(g->maxRows(), 3) << "영업부 has no attendance and is not listed";
    // 집계구분, 인 원, 지각 조퇴 정근 잔업 심야 특근 특잔 주차 휴무 결근.
    EXPECT_EQ(rowTexts(g, 1, 1, 12), (L({"관리부", "2", "2", "0", "3", "1", "0", "0", "0", "0", "", "1"})))
        << "the retired employee is not counted on the period's last day";
    EXPECT_EQ(rowTexts(g, 2, 1, 5), (L({"총무부", "1", "0", "1", "1"})));
    // Sums of the two rows above: 2 + 1 heads, 2 + 0 late days, 0 + 1 early leaves and 3 + 1
    // worked days.
    EXPECT_EQ(rowTexts(g, 3, 1, 5), (L({"( 합   계 )", "3", "2", "1", "4"})));
    EXPECT_EQ(g->backColor(4, 3), QColor(240, 240, 240));

    // By employee type in decimal hours.
    child<QComboBox>(&screen, "cmbSearch4")->setCurrentIndex(1);
    // Back from day counts to hours, since the decimal format chosen next applies to times.
    child<QComboBox>(&screen, "cmbSearch5")->setCurrentIndex(0);
    child<QComboBox>(&screen, "cmbSearch6")->setCurrentIndex(1);
    click(&screen, "cmdOk");
    ASSERT_EQ(g->maxRows(), 3);
    // The third head is 301, who has no attendance but belongs to this type. 75 minutes are 1.25
    // hours and show as 1.2, while a later test has 0.15 show as 0.2: both halves land on the even
    // tenth.
    EXPECT_EQ(rowTexts(g, 1, 1, 5), (L({"정규직", "3", "1.2", "", "24.0"})));
    EXPECT_EQ(rowTexts(g, 2, 1, 5), (L({"계약직", "1", "", "1.0", "7.0"})));
    platform::testing::grabToPng(&screen, QStringLiteral("frmNPartAtt"));
}

// Unlike the department summary, this screen lists a department without attendance too, so a block
// keeps its three rows in both months. February fills rows 1 to 4 and March rows 5 to 8.
TEST_F(SummaryScreensTest, PeriodBlocksPerMonth)
{
    frmNGabAtt screen;
    Grid *g = screen.grid();
    EXPECT_EQ(child<QDateEdit>(&screen, "dtInsdate")->date(), QDate(2026, 1, 1));
    child<QDateEdit>(&screen, "dtInsdate")->setDate(QDate(2026, 2, 1));
    child<QDateEdit>(&screen, "dtEnddate")->setDate(QDate(2026, 3, 31));
    // This screen names its button cmdOK, with a capital K, where the other two use cmdOk.
    click(&screen, "cmdOK");
    ASSERT_EQ(g->maxRows(), 8) << "two blocks of three departments and a subtotal";
    // 근무일자, 집계구분, 인원, then the measures in whole hours.
    EXPECT_EQ(rowTexts(g, 2, 1, 6), (L({"26년02월", "총무부", "1", "2", "", "8"}))) << "90 minutes round to 2 hours";
    EXPECT_EQ(rowTexts(g, 3, 1, 6), (L({"26년02월", "영업부", "1", "", "", ""})));
    // Five heads are 101, 102 and 401 in the first department, then 201 and 301.
    EXPECT_EQ(rowTexts(g, 4, 1, 6), (L({"( 소  계 )", "", "5", "2", "0", "8"})))
        << "the retired employee still worked on the block's last day";
    EXPECT_EQ(rowTexts(g, 5, 1, 6), (L({"26년03월", "관리부", "2", "1", "", "24"})));
    // March has 2 + 1 + 1 = 4 heads. The 75 late minutes show as 1 hour, and 24 + 7 worked hours
    // give 31.
    EXPECT_EQ(rowTexts(g, 8, 1, 13), (L({"( 소  계 )", "", "4", "1", "1", "31", "1", "0", "0", "0", "0", "0", "1"})));
    EXPECT_EQ(g->backColor(5, 8), QColor(240, 240, 240));

    child<QComboBox>(&screen, "cmbSearch4")->setCurrentIndex(3);   // employee types, day counts
    click(&screen, "cmdOK");
    // With two employee types a block shrinks to three rows, so March now starts at row 4. Its 3
    // heads are 101, 102 and 301, with 2 late days and 3 worked days.
    EXPECT_EQ(rowTexts(g, 4, 1, 6), (L({"26년03월", "정규직", "3", "2", "", "3"})));
    EXPECT_EQ(rowTexts(g, 5, 2, 6), (L({"계약직", "1", "", "1", "1"})));
    screen.resize(1200, 500);
    platform::testing::grabToPng(&screen, QStringLiteral("frmNGabAtt"));
}

// The rows show whole hours; their subtotal adds the hours they show, not the minutes behind them,
// on screen and in the workbook.
TEST_F(SummaryScreensTest, PeriodSubtotalsAddTheHoursTheirRowsShow)
{
    // One employee from each department, so that each of the three rows is rounded separately.
    for (const char *id : {"101", "201", "301"}) {
        Day d{QString::fromLatin1(id), QStringLiteral("2026-04-01")};
        d.lattime = 20;   // 0 hours each, 1 hour together
        d.jobtime = 90;   // 2 hours each, 5 together (4.5)
        d.ovetime = 30;   // 1 hour each, 2 together (1.5)
        addDay(d);
    }
    frmNGabAtt screen;
    Grid *g = screen.grid();
    child<QDateEdit>(&screen, "dtInsdate")->setDate(QDate(2026, 4, 1));
    child<QDateEdit>(&screen, "dtEnddate")->setDate(QDate(2026, 4, 30));
    click(&screen, "cmdOK");
    ASSERT_EQ(g->maxRows(), 4);
    // Four heads because 102 shares the first department. Worked time is 2 + 2 + 2 = 6 although
    // 270 minutes would round to 5, and overtime is 1 + 1 + 1 = 3 although 90 minutes would round
    // to 2.
    EXPECT_EQ(rowTexts(g, 4, 1, 7), (L({"( 소  계 )", "", "4", "0", "0", "6", "3"})));
    // Goes over the ten measure columns. A blank cell converts to 0, and thousands commas are
    // removed because toLongLong would return 0 for a text containing them.
    for (int col = 4; col <= 13; ++col) {
        qint64 shown = 0;
        for (int row = 1; row < 4; ++row)
            shown += g->text(col, row).remove(QLatin1Char(',')).toLongLong();
        EXPECT_EQ(g->text(col, 4).remove(QLatin1Char(',')).toLongLong(), shown) << "column " << col;
    }

    screen.Excel_View();
    const QStringList files = QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")});
    ASSERT_EQ(files.size(), 1);
    const auto sheet = platform::xlsx::readFirstSheet(homePath() + QStringLiteral("/Files/") + files.front());
    ASSERT_TRUE(sheet);
    // The workbook puts heading rows above the data, so the subtotal is found by its text in
    // column 1. Cells are keyed by row, then column; 0 means it was not found.
    int subtotal = 0;
    for (const auto &[at, cell] : sheet->cells)
        if (at.second == 1 && cell.text == QStringLiteral("( 소  계 )"))
            subtotal = at.first;
    ASSERT_GT(subtotal, 0);
    // Measure columns have the same numbers in the workbook and the grid, so they compare
    // directly.
    for (int col = 4; col <= 7; ++col)
        EXPECT_EQ(sheet->text(subtotal, col).remove(QLatin1Char(',')), g->text(col, 4)) << "column " << col;
}

// In decimal hours each line shows its minutes rounded to tenths; the totals add those tenths.
TEST_F(SummaryScreensTest, DecimalHourTotalsAddTheTenthsTheirLinesShow)
{
    // 101 and 102 share a department and 201 is in another, which gives one subtotal over two
    // lines and one over a single line.
    for (const char *id : {"101", "102", "201"}) {
        Day d{QString::fromLatin1(id), QStringLiteral("2026-04-01")};
        d.lattime = 9;   // 0.15 hours show as 0.2
        addDay(d);
    }
    // Used for both screens, so that they sum the same April rows.
    const auto april = [](QWidget *screen) {
        child<QDateEdit>(screen, "dtInsdate")->setDate(QDate(2026, 4, 1));
        child<QDateEdit>(screen, "dtEnddate")->setDate(QDate(2026, 4, 30));
    };

    frmNWolAtt employees;
    april(&employees);
    child<QComboBox>(&employees, "cmbSearch5")->setCurrentIndex(1);
    click(&employees, "cmdOk");
    Grid *g = employees.grid();
    ASSERT_EQ(g->maxRows(), 6);
    // Pairs column 1 with the lateness column, so a wrong order fails as well as a wrong sum. The
    // first subtotal is 0.2 + 0.2 = 0.4, not the 0.3 its 18 minutes make, and the grand total is
    // 0.4 + 0.2 = 0.6.
    QStringList lateness;
    for (int row = 1; row <= 6; ++row)
        lateness << g->text(1, row) + QLatin1Char('=') + g->text(4, row);
    EXPECT_EQ(lateness, (L({"101=0.2", "102=0.2", "( 소    계 )=0.4", "201=0.2", "( 소    계 )=0.2", "( 합   계 )=0.6"})));

    frmNPartAtt groups;
    april(&groups);
    child<QComboBox>(&groups, "cmbSearch6")->setCurrentIndex(1);
    click(&groups, "cmdOk");
    g = groups.grid();
    ASSERT_EQ(g->maxRows(), 3);
    // Here the line is the department, so its minutes are added before rounding: 9 + 9 = 18
    // minutes are 0.3 hours. The total then adds the shown tenths, 0.3 + 0.2 = 0.5.
    EXPECT_EQ(rowTexts(g, 1, 3, 3), L({"0.3"})) << "the department's 18 minutes";
    EXPECT_EQ(rowTexts(g, 2, 3, 3), L({"0.2"}));
    EXPECT_EQ(rowTexts(g, 3, 1, 3), (L({"( 합   계 )", "3", "0.5"})));
}

TEST_F(SummaryScreensTest, HiddenMeasureColumnsAreStillFilled)
{
    // The option row has to exist before the screen is built, because the widths are checked
    // before any search.
    db().exec(QStringLiteral("insert into TLOption(code,A1,A2,A3,A4,A5,A6,A7,A8,A9,regid,isview) "
                             "values('D',1,0,1,0,1,1,1,0,1,'admin',1)"));
    frmNWolAtt screen;
    Grid *g = screen.grid();
    // A width of 0 hides the column without removing it, so the column numbers after it do not
    // shift.
    EXPECT_EQ(g->colWidth(4), 0) << "지각";
    EXPECT_EQ(g->colWidth(9), 0) << "특근";
    EXPECT_EQ(g->colWidth(10), 0) << "특잔";
    EXPECT_EQ(g->colWidth(5), 8);
    click(&screen, "cmdOk");
    // The hidden lateness column still gets its text, the same 01:15 as when it is visible.
    EXPECT_EQ(g->text(4, 1), QStringLiteral("01:15"));
}

TEST_F(SummaryScreensTest, WorkbookAndPreviewOfTheDepartmentSummary)
{
    frmNPartAtt screen;
    // Both outputs are made from the filled grid, so the search comes first.
    click(&screen, "cmdOk");
    screen.Excel_View();
    const QStringList files = QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")});
    ASSERT_EQ(files.size(), 1);
    const auto sheet = platform::xlsx::readFirstSheet(homePath() + QStringLiteral("/Files/") + files.front());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("부서별 집계"));
    // The sheet has its title in row 1, the period in row 5, column headings in row 7 and data
    // from row 8. Two departments put the total in row 10.
    EXPECT_EQ(sheet->text(5, 1), QStringLiteral(" - 근무기간 : 2026/03/01-2026/03/31 (근무시간)"));
    EXPECT_EQ(sheet->text(7, 1), QStringLiteral("집계구분"));
    EXPECT_EQ(sheet->text(8, 1), QStringLiteral("관리부"));
    EXPECT_EQ(sheet->text(8, 5), QStringLiteral("24:00"));
    EXPECT_EQ(sheet->text(10, 1), QStringLiteral("( 합   계 )"));

    const QString pdf = homePath() + QStringLiteral("/summary.pdf");
    // Stands in for the printer dialog and sends the pages to a PDF file that can be read back.
    // The earlier chooser is returned and restored after printing.
    auto previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // Print_View does not return while its modal preview is open, so the click is queued
    // beforehand and runs inside the preview's own event loop.
    QTimer::singleShot(0, [] {
        if (auto *view = qobject_cast<frmDutyView *>(QApplication::activeModalWidget()))
            view->findChild<QToolButton *>(QStringLiteral("cmdPrint"))->click();
    });
    screen.Print_View();
    platform::print::setPrinterChooser(std::move(previous));
    QProcess p;
    // The final argument sends the extracted text to standard output. The check needs the
    // pdftotext program; without it the text is empty and the expectations fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // The layout spreads words with spaces of varying width, so all white space is removed; the
    // total's label is therefore looked up as (합계).
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(QStringLiteral("부서별근무집계표")));
    EXPECT_TRUE(text.contains(QStringLiteral("근무일자:2026/03/01~2026/03/31(근무시간)")));
    EXPECT_TRUE(text.contains(QStringLiteral("총무부")));
    EXPECT_TRUE(text.contains(QStringLiteral("(합계)")));
}

TEST_F(SummaryScreensTest, EmptyGridsPreviewNothingAndStillExport)
{
    frmNGabAtt screen;
    child<QDateEdit>(&screen, "dtInsdate")->setDate(QDate(2026, 3, 1));
    // The end is set after the start and lies a month before it, which gives periodSummary no
    // month to return.
    child<QDateEdit>(&screen, "dtEnddate")->setDate(QDate(2026, 2, 1));
    click(&screen, "cmdOK");
    EXPECT_EQ(screen.grid()->maxRows(), 0) << "an end month before the start month builds no block";
    bool opened = false;
    // Closes whatever modal window might open, so that a wrongly shown preview fails the test
    // instead of blocking it.
    QTimer::singleShot(0, [&] {
        if (auto *w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    screen.Print_View();
    // With no dialog there is no inner event loop to run the timer. Running it here also means the
    // lambda, which refers to a local variable, does not fire after the test has ended.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    screen.Excel_View();
    // An empty grid still yields a workbook, unlike the preview.
    EXPECT_EQ(QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")}).size(), 1);
}

} // namespace
