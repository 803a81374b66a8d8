// The daily, monthly and period attendance screens and the day edit pane, offscreen with a
// month of fixture data: grid texts, counts, colours, the pane's writes, and one preview, one
// multi-employee print and one workbook of the family.
#include "desk/attendrecords/tests/attend_fixture.h"
#include "desk/attendscreens/ui/DutyPane.h"
#include "desk/attendscreens/ui/frmEDayDuty.h"
#include "desk/attendscreens/ui/frmEGabDuty.h"
#include "desk/attendscreens/ui/frmEManDuty.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "desk/frame/ui/frmMain.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using platform::ui::Grid;

namespace {

// Three employees in one March: 1001 works each weekday from the 2nd to the 13th, ten days of 480
// minutes or 80:00 in all; 1002 has a leave day on the 10th and special work on Saturday the 7th;
// 1003 has no record. The daily screen comes up on 10 March without a date being entered, and the
// tests rely on that.
class ScreenWindows : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"));
        addEmployee(QStringLiteral("1003"), QStringLiteral("박민수"));
        const QStringList cols{QStringLiteral("enddate"), QStringLiteral("endtime"), QStringLiteral("lattime"),
                               QStringLiteral("jobtime"), QStringLiteral("ovetime"), QStringLiteral("timekey"),
                               QStringLiteral("attetc")};
        // A month of days for 김철수: every weekday of March up to the 13th, one ending after midnight.
        for (int d = 2; d <= 13; ++d) {
            const QDate date(2026, 3, d);
            if (date.dayOfWeek() > 5)
                continue;
            const QString day = modError::DateText(date);
            // Values follow the order of cols. Only the 10th differs: it ends at 01:00 the next
            // day with 15 minutes late and 90 overtime, so this employee's sums for these two come
            // from that one day.
            addDay(QStringLiteral("1001"), day, QStringLiteral("08:55:00"), cols,
                   {d == 10 ? QStringLiteral("2026-03-11") : day, d == 10 ? QStringLiteral("01:00:00") : QStringLiteral("18:00:00"),
                    d == 10 ? 15 : 0, 480, d == 10 ? 90 : 0, QStringLiteral("E07001"), QString()});
        }
        addDay(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("00:00:00"),
               {QStringLiteral("holdate"), QStringLiteral("timekey"), QStringLiteral("attetc")},
               {1, QStringLiteral("10"), QStringLiteral("연차")});
        addDay(QStringLiteral("1002"), QStringLiteral("2026-03-07"), QStringLiteral("09:00:00"),
               {QStringLiteral("spatime"), QStringLiteral("ovetime"), QStringLiteral("alptime")}, {240, 60, 30});
    }
};

TEST_F(ScreenWindows, DailyScreenListsCountsAndDeletes)
{
    frmEDayDuty w;
    auto *list = child<Grid>(&w, "fpSpread1");
    auto *depts = child<Grid>(&w, "fpSpread2");
    auto *counts = child<Grid>(&w, "fpSpread3");
    // Grid positions are column first, then row. The labels stand before any search, while the
    // value column is still empty.
    EXPECT_EQ(counts->text(1, 4), QStringLiteral("미출인원"));
    EXPECT_EQ(counts->text(2, 1), QString());
    EXPECT_TRUE(list->isColHidden(11)) << "외근 is hidden without the column switches";
    click(&w, "cmdOK");
    ASSERT_EQ(list->maxRows(), 3);
    // The record's num is given out on insert, so it is read back from the table and put into the
    // expected text.
    EXPECT_EQ(recordstest::rowText(list, 1, 20),
              QStringLiteral("1001|관리부|김철수|사원|①|08:55:00|26-03-11|01:00:00|00:15||||08:00|01:30|||||%1|2026-03-10")
                  .arg(value(QStringLiteral("select num from TEAttend where attid='1001' and attdate='2026-03-10'"))));
    EXPECT_EQ(list->foreColor(8, 1), QColor(0, 0, 255));
    EXPECT_EQ(recordstest::rowText(list, 2, 6), QStringLiteral("1002|총무부|이영희|사원|ⓗ|"));
    EXPECT_EQ(recordstest::rowText(list, 3, 5), QStringLiteral("1003|관리부|박민수|사원|"));
    ASSERT_EQ(depts->maxRows(), 2);
    EXPECT_EQ(recordstest::rowText(depts, 1, 10), QStringLiteral("1|관리부|2|0||1|1|0|1|0"));
    QStringList totals;
    for (int r = 1; r <= 13; ++r)
        totals << counts->text(2, r);
    // Three employed: one came, one is on leave and one has no record.
    EXPECT_EQ(totals.join(QLatin1Char(',')), QStringLiteral("3,1,1,1,1,0,0,0,1,0,0,1,0"));

    // The first box narrows the list to people without a record. The fourth changes how durations
    // read, which shows only once a row with minutes is listed again: 480 minutes then read 8.0
    // instead of 08:00.
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(2);
    child<QComboBox>(&w, "cmbSearch4")->setCurrentIndex(1);
    click(&w, "cmdOK");
    ASSERT_EQ(list->maxRows(), 1);
    EXPECT_EQ(list->text(1, 1), QStringLiteral("1003"));
    EXPECT_EQ(counts->text(2, 1), QStringLiteral("3")) << "the counts ignore the list's filter";
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(0);
    click(&w, "cmdOK");
    EXPECT_EQ(list->text(13, 1), QStringLiteral("8.0"));
    w.resize(1280, 720);
    platform::testing::grabToPng(&w, QStringLiteral("frmEDayDuty"));

    const QString pdf = recordstest::previewText([&] { w.Print_View(); }, homePath() + QStringLiteral("/day.pdf"));
    // The preview text is compared without spaces, so the expected words lose theirs too.
    for (const char *expected : {"일일별 근무관리", "근무일자 : 2026/03/10", "김철수", "01:00:00"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected).remove(QLatin1Char(' ')))) << expected;

    list->setActiveRow(3);
    w.DelRow();
    EXPECT_TRUE(prompts().entries().empty()) << "a row without a record has nothing to delete";
    list->setActiveRow(1);
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 김철수님의 2026-03-10 근무기록을 삭제 하시겠습니까? "));
    // Deleting takes the record and not the person: the row stays with its record columns empty,
    // and the count of arrivals falls from 1 to 0.
    EXPECT_EQ(recordstest::rowText(list, 1, 6), QStringLiteral("1001|관리부|김철수|사원||"));
    EXPECT_EQ(counts->text(2, 2), QStringLiteral("0"));
}

TEST_F(ScreenWindows, EditPaneSavesStepsAndCloses)
{
    frmEDayDuty w;
    w.resize(1280, 720);
    click(&w, "cmdOK");
    auto *list = child<Grid>(&w, "fpSpread1");
    DutyPane *pane = w.pane();
    // The double click names column 1 and row 3, the last row, so Next has nowhere to go. 1003 has
    // no record, and the pane starts an empty day as manual.
    list->doubleClickedAt(1, 3);
    EXPECT_TRUE(pane->isVisibleTo(&w));
    EXPECT_EQ(pane->spName->text(), QStringLiteral("2026/03/10일 박민수님 근무정보"));
    EXPECT_FALSE(pane->cmdNext->isEnabled());
    EXPECT_TRUE(pane->cmdBack->isEnabled());
    EXPECT_EQ(pane->cmbState2->currentText(), QStringLiteral("수동"));
    EXPECT_EQ(pane->mkAttTime->displayText(), QStringLiteral("__:__:__"));
    platform::testing::grabToPng(&w, QStringLiteral("frmEDayDuty_pane"));

    pane->mkAttTime->setText(QStringLiteral("08:00"));
    // Typed minutes are stored as plain numbers: 07:30 becomes 450 and 00:10 becomes 10. The
    // arrival typed without seconds is stored with :00.
    pane->fpSpread4->setText(1, 1, QStringLiteral("07:30"));
    pane->fpSpread4->setText(1, 3, QStringLiteral("00:10"));
    pane->cmdSave->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-03-10일자 근무기록 및 시간을 수정 하시겠습니까? "));
    // One text joins the columns so that a single comparison covers the row; defset 1 is the
    // manual choice.
    EXPECT_EQ(value(QStringLiteral("select atttime||'|'||attpart||'|'||jobtime||'|'||spatime||'|'||lattime||'|'||defset||'|'||"
                                   "moddate from TEAttend where attid='1003'")),
              QStringLiteral("08:00:00|11|450|0|10|1|2026-03-10 08:00:00"))
        << "a regular day keeps its typed regular minutes";
    // EditChanged stays set from the save until the pane closes, which is when the list takes up
    // the new arrival.
    EXPECT_TRUE(pane->EditChanged);
    EXPECT_EQ(list->text(6, 3), QString()) << "the list waits for the pane to close";

    pane->cmdBack->click();
    // Back moves on inside the open pane: row 2 is the leave day of 1002 and row 1 the long day of
    // 1001, where Back ends.
    EXPECT_EQ(pane->EditRow, 2);
    EXPECT_EQ(pane->cmbState1->currentText(), QStringLiteral("휴무"));
    EXPECT_TRUE(pane->cmdNext->isEnabled());
    pane->cmdBack->click();
    EXPECT_FALSE(pane->cmdBack->isEnabled());
    EXPECT_EQ(pane->cmbTimeKey->currentText(), QStringLiteral("1조"));
    EXPECT_EQ(pane->fpSpread4->text(1, 6), QStringLiteral("01:30"));
    EXPECT_EQ(pane->dtEndDate->date(), QDate(2026, 3, 11));

    // Enter walks down the minutes; Delete empties a cell.
    pane->fpSpread4->setActiveCell(1, 5);
    // The keys are sent straight to the grid, so no window focus is needed, and the step from row
    // 5 to row 6 sets the cell that Delete then empties.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(pane->fpSpread4, &enter);
    EXPECT_EQ(pane->fpSpread4->activeRow(), 6);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(pane->fpSpread4, &del);
    EXPECT_EQ(pane->fpSpread4->text(1, 6), QString());

    pane->cmdExit->click();
    EXPECT_FALSE(pane->isVisibleTo(&w));
    EXPECT_FALSE(pane->EditChanged);
    EXPECT_EQ(list->text(6, 3), QStringLiteral("08:00:00"));

    pane->openRow(1);
    prompts().answer(false);
    // The prepared refusal answers one prompt only: this first click leaves the record, the second
    // is accepted and deletes it.
    pane->cmdDelete->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-03-10일자 근무기록을 삭제 하시겠습니까? "));
    EXPECT_EQ(list->text(6, 1), QStringLiteral("08:55:00"));
    pane->cmdDelete->click();
    EXPECT_EQ(list->text(6, 1), QString());
    EXPECT_EQ(list->text(3, 1), QStringLiteral("김철수"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='1001' and attdate='2026-03-10'")), 0);
}

// Typed as a person types: a box and a grid cell; a refused minute text stores nothing.
TEST_F(ScreenWindows, EditPaneStoresTypedTimesAndRefusesANegativeDuration)
{
    frmEDayDuty w;
    w.show();
    // Typed keys go to the focused widget of an active window, so the screen is shown and
    // activated first, unlike in tests that set texts directly.
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(child<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    DutyPane *pane = w.pane();
    child<Grid>(&w, "fpSpread1")->doubleClickedAt(1, 3);
    ASSERT_TRUE(pane->isVisible());

    pane->mkAttTime->setFocus();
    QApplication::processEvents();
    QTest::keyClick(pane->mkAttTime, Qt::Key_Home);
    // Home puts the cursor at the start of the mask. The typed colon jumps to the next section, so
    // the single 8 leaves a gap that the save turns into 08.
    QTest::keyClicks(pane->mkAttTime, QStringLiteral("8:30"));
    EXPECT_EQ(pane->mkAttTime->displayText(), QStringLiteral("8_:30:__"));
    // The cell's kind refuses a negative duration when the save puts the open edit into the cell.
    platform::testing::typeIntoCell(pane->fpSpread4, 1, 2, QStringLiteral("-0:30"));
    platform::testing::clickButton(pane->cmdSave);
    // The upper bound 546:07 is 546 * 60 + 7 = 32767 minutes. The refused cell becomes active, and
    // nothing of the day is written, not even the valid arrival.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("외근시간을(를) 0:00~546:07 사이의 시간으로 입력하십시오."));
    EXPECT_EQ(pane->fpSpread4->activeRow(), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='1003'")), 0);

    platform::testing::typeIntoCell(pane->fpSpread4, 1, 2, QStringLiteral("0:30"));
    // Durations may pass a full day: 107:30 is 107 * 60 + 30 = 6450 minutes.
    platform::testing::typeIntoCell(pane->fpSpread4, 1, 1, QStringLiteral("107:30"));
    platform::testing::clickButton(pane->cmdSave);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-03-10일자 근무기록 및 시간을 수정 하시겠습니까? "));
    EXPECT_EQ(value(QStringLiteral("select atttime||'|'||jobtime||'|'||gostime from TEAttend where attid='1003'")),
              QStringLiteral("08:30:00|6450|30"));
}

// A day kept by hand: the pane says its minutes are the ones typed in its table and that the
// calculation of automatic days leaves it alone. In the program's frame, whose menu 급여(&S)
// shares the letter, Alt+S saves it as the button's caption says.
TEST_F(ScreenWindows, EditPaneTellsWhereAManualDaysMinutesComeFromAndSavesOnAltS)
{
    frmMain frame;
    // The MDI area takes the screen over as a child, so it is destroyed with the frame and not
    // deleted here.
    auto *w = new frmEDayDuty;
    frame.mdiArea()->addSubWindow(w)->showMaximized();
    frame.resize(1280, 720);
    platform::testing::showActive(&frame);
    platform::testing::clickButton(child<QPushButton>(w, "cmdOK"));
    DutyPane *pane = w->pane();
    child<Grid>(w, "fpSpread1")->doubleClickedAt(1, 3);   // 박민수, no day stored
    ASSERT_TRUE(pane->isVisible());
    ASSERT_EQ(pane->cmbState2->currentText(), QStringLiteral("수동"));
    EXPECT_TRUE(pane->lblManual->isVisible());
    EXPECT_TRUE(pane->lblManual->text().contains(QStringLiteral("입력한 시간이 그대로 저장됩니다")));
    EXPECT_TRUE(pane->lblManual->text().contains(QStringLiteral("근무계산(자동설정)은 수동 근무일의 시간을 다시 계산하지")));
    platform::testing::grabToPng(&frame, QStringLiteral("frmEDayDuty_manual"));
    // Switching to automatic hides the note; it is set back to manual because the save below
    // expects defset 1 with the typed minutes unchanged.
    pane->cmbState2->setCurrentIndex(0);
    EXPECT_FALSE(pane->lblManual->isVisible()) << "an automatic day is the calculation's";
    pane->cmbState2->setCurrentIndex(1);

    pane->mkAttTime->setFocus();
    QTest::keyClick(pane->mkAttTime, Qt::Key_Home);
    QTest::keyClicks(pane->mkAttTime, QStringLiteral("090000"));
    pane->mkEndTime->setFocus();
    QTest::keyClick(pane->mkEndTime, Qt::Key_Home);
    QTest::keyClicks(pane->mkEndTime, QStringLiteral("200000"));
    platform::testing::typeIntoCell(pane->fpSpread4, 1, 1, QStringLiteral("08:00"));
    // The returned editor is still open in the cell, and Alt+S is pressed inside it. The stored
    // 120 shows that the save takes the open 02:00 along before it writes.
    QLineEdit *overtime = platform::testing::typeIntoCell(pane->fpSpread4, 1, 6, QStringLiteral("02:00"));
    ASSERT_NE(overtime, nullptr);
    QTest::keyClick(overtime, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-03-10일자 근무기록 및 시간을 수정 하시겠습니까? "));
    EXPECT_EQ(value(QStringLiteral("select atttime||'|'||endtime||'|'||jobtime||'|'||ovetime||'|'||defset "
                                   "from TEAttend where attid='1003'")),
              QStringLiteral("09:00:00|20:00:00|480|120|1"));
    EXPECT_TRUE(pane->EditChanged);

    // Closed, the pane leaves the frame's keys alone.
    pane->cmdExit->click();
    // Earlier prompts are cleared so that an empty list means this key press asked nothing.
    prompts().clear();
    QTest::keyClick(child<Grid>(w, "fpSpread1"), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(prompts().entries().empty());
}

TEST_F(ScreenWindows, MonthlyScreenShowsTheClosingDayPeriod)
{
    // The closing day and the holiday must exist before the window is built, since it shows the
    // period and its holidays at once, before any search.
    db().exec(QStringLiteral("insert into TLOffice(code,name,paydate) values('00001','본사',25)"));
    db().exec(QStringLiteral("insert into TLHoliday(insdate,name,defday) values('2026-03-02','대체공휴일',1)"));
    db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,code,times,empgroup) values('1001','2026-01-01','E07001','E07001',0)"));
    db().exec(QStringLiteral("insert into TETimeSet(code,timecode,instime,lunstime,lunetime,outtime,datetype,insdate) "
                             "values('E07001','E07001',540,720,780,1080,'23456','2026-01-01')"));
    frmEManDuty w;
    auto *days = child<Grid>(&w, "fpSpread1");
    // 10 March lies in the period that starts on 26 February and closes on 25 March, and the label
    // takes the month of the start.
    EXPECT_EQ(child<QPushButton>(&w, "cmdReport")->text(), QStringLiteral("2026년 2월"));
    ASSERT_EQ(days->maxRows(), 29) << "26 February to 25 March and the totals row";
    EXPECT_EQ(days->text(1, 1), QStringLiteral("2026-02-26"));
    EXPECT_EQ(days->text(1, 29), QStringLiteral("( 합     계 )"));
    // Rows count from 26 February, so 2 March is row 5 and 10 March row 13. A holiday's name takes
    // the weekday's place in red.
    EXPECT_EQ(days->text(2, 5), QStringLiteral("대체공휴일"));
    EXPECT_EQ(days->foreColor(2, 5), QColor(255, 0, 0));
    EXPECT_EQ(days->text(2, 4), QStringLiteral("일요일"));
    EXPECT_EQ(days->foreColor(2, 3), QColor(0, 0, 255)) << "Saturday";

    click(&w, "cmdOK");
    auto *employees = child<Grid>(&w, "fpSpread2");
    ASSERT_EQ(employees->maxRows(), 3);
    w.selectEmployee(1);
    EXPECT_TRUE(employees->isChecked(1, 1));
    EXPECT_EQ(child<QLabel>(&w, "spTitle")->text(), QStringLiteral("김철수님의 2월 기록정보"));
    EXPECT_EQ(child<QLabel>(&w, "lblDuty")->text(), QStringLiteral("※ 기준시간: 09:00 부터 18:00 까지"));
    EXPECT_EQ(recordstest::rowText(days, 13, 9), QStringLiteral("2026-03-10|화요일|①|08:55:00|26-03-11|01:00:00|00:15||"));
    EXPECT_EQ(days->text(3, 5), QStringLiteral("①")) << "a holiday with a record shows the record's time key";
    // Ten worked days of 480 minutes give 80:00, and the lateness and overtime come from the 10th
    // alone.
    EXPECT_EQ(recordstest::rowText(days, 29, 15),
              QStringLiteral("( 합   계 )||10||||00:15||||80:00|01:30|||"));
    w.resize(1280, 760);
    platform::testing::grabToPng(&w, QStringLiteral("frmEManDuty"));

    days->setActiveRow(13);
    w.DelRow();
    EXPECT_TRUE(prompts().entries().empty()) << "the monthly screen deletes without asking";
    EXPECT_EQ(days->text(4, 13), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='1001' and attdate='2026-03-10'")), 0);

    click(&w, "cmdN");
    EXPECT_EQ(child<QPushButton>(&w, "cmdReport")->text(), QStringLiteral("2026년 3월"));
    EXPECT_EQ(days->text(1, 1), QStringLiteral("2026-03-26"));

    // 1001 is still ticked from the selection above, so this second tick makes two employees and
    // two pages.
    employees->setChecked(1, 3, true);
    const QString pdf = homePath() + QStringLiteral("/ticked.pdf");
    // The chooser stands in for the printer dialog and sends the output to a file. The previous
    // one is kept and put back before the checks, so a failed assertion cannot leave this one
    // installed.
    auto previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    click(&w, "cmdAllPrint");
    platform::print::setPrinterChooser(std::move(previous));
    QProcess info;
    // pdfinfo is an outside program that has to be installed; if it does not start, the output is
    // empty and the page check fails.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))))
        << "one document, a page per employee";
    EXPECT_EQ(w.selectedEmployee(), QStringLiteral("1003")) << "the window stays on the last printed employee";

    // On a full disk the earlier document stays and the user is told which file failed.
    QFile done(pdf);
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    // The bytes of the first print are kept to compare after the failed one, which writes to the
    // same path.
    const QByteArray earlier = done.readAll();
    done.close();
    previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    prompts().clear();
    {
        // The limit of 4096 bytes is meant for this one print, so it lives in a block of its own
        // that ends before the results are checked.
        platform::testing::FileSizeLimit full(4096);
        click(&w, "cmdAllPrint");
    }
    platform::print::setPrinterChooser(std::move(previous));
    ASSERT_EQ(prompts().texts().size(), 1);
    EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("파일을 저장할 수 없습니다: ") + pdf))
        << prompts().lastText().toStdString();
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    EXPECT_EQ(done.readAll(), earlier);
    EXPECT_TRUE(child<QPushButton>(&w, "cmdAllPrint")->isEnabled());
}

TEST_F(ScreenWindows, EditPaneLeavesTheEditedRowInSight)
{
    frmEManDuty w;
    w.setWindowState(Qt::WindowNoState);
    w.resize(1280, 760);
    w.show();
    click(&w, "cmdOK");
    w.selectEmployee(1);
    auto *days = child<Grid>(&w, "fpSpread1");
    auto *pane = child<DutyPane>(&w, "spMain");
    // The cell's rectangle is relative to the scrolled viewport and has to be mapped to the window
    // before it is compared with the pane. Model rows start at 0, grid rows at 1.
    const auto covered = [&](int row) {
        const QRect cell = days->visualRect(days->model()->index(row - 1, 1));
        return pane->geometry().intersects(QRect(days->viewport()->mapTo(&w, cell.topLeft()), cell.size()));
    };
    // Opened by a double click on the row, as a person opens it.
    for (int row : {1, 2, 8, 15, days->maxRows() - 1}) {
        // The rows are taken from the top, the middle and the last day; the totals row after it is
        // left out.
        emit days->doubleClickedAt(1, row);
        ASSERT_TRUE(pane->isVisible());
        EXPECT_FALSE(covered(row)) << row;
    }
    // Stepping on with Next keeps each new row in sight too.
    emit days->doubleClickedAt(1, 1);
    for (int row = 2; row <= 12; ++row) {
        click(pane, "cmdNext");
        // EditRow is asserted first, since a pane that did not move would make the check of the
        // next row meaningless.
        ASSERT_EQ(pane->EditRow, row);
        EXPECT_FALSE(covered(row)) << row;
    }
    platform::testing::grabToPng(&w, QStringLiteral("frmEManDuty_pane"));
}

TEST_F(ScreenWindows, PeriodScreenGroupsAndExports)
{
    frmEGabDuty w;
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtInsdate")), QStringLiteral("근무기간 부터"));
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtEnddate")), QStringLiteral("근무기간 까지"));
    click(&w, "cmdOK");
    auto *list = child<Grid>(&w, "fpSpread1");
    ASSERT_EQ(list->maxRows(), 14) << "10 days and a subtotal, 2 days and a subtotal";
    EXPECT_EQ(recordstest::rowText(list, 1, 6), QStringLiteral("1001|관리부|김철수|①|26-03-02|08:55:00"));
    EXPECT_EQ(list->text(1, 2), QString()) << "the keys show on a group's first row only";
    EXPECT_EQ(recordstest::rowText(list, 11, 17), QStringLiteral("( 소   계 )||10||||||00:15||||80:00|01:30|||"));
    EXPECT_EQ(list->backColor(5, 11), QColor(240, 240, 240));
    EXPECT_EQ(recordstest::rowText(list, 12, 6), QStringLiteral("1002|총무부|이영희|ⓢ|26-03-07|09:00:00"));
    // 1002's Saturday has 60 overtime and 30 early minutes; they add up in the special column, and
    // the ordinary overtime column stays empty.
    EXPECT_EQ(list->text(17, 12), QStringLiteral("01:30")) << "special overtime";
    EXPECT_EQ(list->text(14, 12), QString());
    auto *reasons = child<Grid>(&w, "fpSpread2");
    // Only the leave day has a reason; the ten days of 1001 were stored with an empty one and do
    // not appear.
    ASSERT_EQ(reasons->maxRows(), 1);
    EXPECT_EQ(recordstest::rowText(reasons, 1, 3), QStringLiteral("총무부|연차|1"));
    w.resize(1280, 720);
    platform::testing::grabToPng(&w, QStringLiteral("frmEGabDuty"));

    const auto sheet = recordstest::exportedSheet([&] { w.Excel_View(); }, homePath());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("기간별 근무관리"));
    // All cell texts are gathered so that the checks do not depend on where a text stands in the
    // sheet.
    QStringList texts;
    for (const auto &[at, cell] : sheet->cells)
        texts << cell.text;
    for (const char *expected : {" - 집계구분 : 사원별 집계", "김철수", "( 소   계 )", "80:00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

// A search refused by its period keeps what both lists show: the list and its sums stay a pair.
TEST_F(ScreenWindows, APeriodSearchRefusedByItsDateKeepsBothLists)
{
    frmEGabDuty w;
    platform::testing::showActive(&w);
    click(&w, "cmdOK");
    auto *list = child<Grid>(&w, "fpSpread1");
    auto *reasons = child<Grid>(&w, "fpSpread2");
    ASSERT_EQ(list->maxRows(), 14);
    ASSERT_EQ(reasons->maxRows(), 1);
    // 30 February does not exist. It is typed key by key because a date value could not hold it.
    platform::testing::typeKeys(child<QDateEdit>(&w, "dtEnddate"), QStringLiteral("2026-02-30"));
    click(&w, "cmdOK");
    EXPECT_EQ(prompts().texts().size(), 1) << "refused";
    EXPECT_EQ(list->maxRows(), 14);
    EXPECT_EQ(reasons->maxRows(), 1);
}

// The period list's colours as the screen has always drawn them: departures black, or blue for
// a day that ended on another date; special work and special overtime red; subtotal rows grey
// with the same minute colours; every other cell plain. A second search draws the same, and
// lets the old rows go before its query runs.
TEST_F(ScreenWindows, PeriodListColoursRecordsAndSubtotals)
{
    frmEGabDuty w;
    auto *list = child<Grid>(&w, "fpSpread1");
    const QColor black(0, 0, 0), blue(0, 0, 255), red(255, 0, 0), grey(240, 240, 240), white(Qt::white);
    // Cells without a colour of their own use the palette's text colour, which need not equal
    // black, so it is read from the grid.
    const QColor plain = list->palette().color(QPalette::Text);
    struct Case {
        int col, row;
        QColor fore, back;
    };
    // Row 1 is a regular day, row 7 is 10 March with its end on the next date, row 12 is special
    // work, and rows 11 and 14 are the subtotals. Columns 7 and 8 hold the departure, 16 and 17
    // the special minutes.
    const Case cases[] = {
        {7, 1, black, white},  {8, 1, black, white},  {9, 1, black, white},  {15, 1, black, white},
        {16, 1, red, white},   {17, 1, red, white},   {5, 1, plain, white},  {18, 1, plain, white},
        {7, 7, blue, white},   {8, 7, blue, white},   {9, 7, black, white},  {7, 11, plain, grey},
        {9, 11, black, grey},  {16, 11, red, grey},   {17, 11, red, grey},   {1, 11, plain, grey},
        {19, 11, plain, grey}, {8, 12, black, white}, {17, 12, red, white},  {8, 14, plain, grey}};
    for (int search = 1; search <= 2; ++search) {
        // Made anew for each search, the watch notes the grid's row count when a query with this
        // text runs; a single 0 means one query, run after the old rows were gone.
        recordstest::RowsAtQuery watch(list, QStringLiteral("from Temp e inner join TEAttend"));
        click(&w, "cmdOK");
        EXPECT_EQ(watch.rows(), std::vector<int>{0}) << "search " << search;
        ASSERT_EQ(list->maxRows(), 14);
        const platform::ui::GridSnapshot shot = list->snapshot();
        for (const Case &c : cases) {
            EXPECT_EQ(list->foreColor(c.col, c.row), c.fore) << "search " << search << " at " << c.col << "," << c.row;
            EXPECT_EQ(list->backColor(c.col, c.row), c.back) << "search " << search << " at " << c.col << "," << c.row;
            // A column can be absent from the snapshot and is then skipped. Snapshot rows start at
            // 0.
            if (const int i = shot.columnIndex(c.col); i >= 0) {
                EXPECT_EQ(shot.rows[size_t(c.row - 1)].cells[size_t(i)].fore, c.fore) << "printed " << c.col << "," << c.row;
                EXPECT_EQ(shot.rows[size_t(c.row - 1)].cells[size_t(i)].back, c.back) << "printed " << c.col << "," << c.row;
            }
        }
        EXPECT_NE(list->backColor(0, 11), grey) << "the row-header column keeps its look";
    }
}

} // namespace

#include "desk/attendscreens/ui/register.h"

namespace {

TEST_F(ScreenWindows, MenuItemsOpenTheScreens)
{
    // The screens have to be registered before expectScreen can look them up by menu name.
    registerAttendscreensScreens();
    using desk::ListOp;
    struct Case {
        const char *menu, *name, *caption;
        QSet<ListOp> ops;
    };
    // Only the daily screen takes Ins_Data, and the period list takes neither that nor DelRow.
    const Case cases[] = {
        {"mnuEAttend", "frmEDayDuty", "일일별 근무관리",
         {ListOp::GetData, ListOp::Ins_Data, ListOp::DelRow, ListOp::Print_View, ListOp::Excel_View}},
        {"mnuEPerSon", "frmEManDuty", "사원별 근무관리",
         {ListOp::GetData, ListOp::DelRow, ListOp::Print_View, ListOp::Excel_View}},
        {"mnuEWeekDuty", "frmEGabDuty", "기간별 근무관리", {ListOp::GetData, ListOp::Print_View, ListOp::Excel_View}},
    };
    for (const Case &c : cases)
        recordstest::expectScreen(c.menu, c.name, c.caption, c.ops);
}

} // namespace
