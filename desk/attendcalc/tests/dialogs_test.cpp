// The calculation and batch dialogs offscreen, driven as an administrator would, with the
// scripted prompter answering their questions.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/ui/frmEDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

namespace {

using attendtest::AttendFixture;

// Four employees carry the cases: 101 has a personal setting and one attendance row, 102 has
// neither, and 103 and 104 are added with other state values, so they stay out of the default
// lists. The expected counts and row orders below rest on this set, so one more employee here
// changes several tests at once.
class DialogTest : public AttendFixture {
protected:
    // The base SetUp runs first because the rows are written through what it prepares. Proceed is
    // a global that outlives a test, so it is cleared last; otherwise a true left by an earlier
    // test would hide a dialog that fails to set it, or break the checks that expect false.
    void SetUp() override
    {
        AttendFixture::SetUp();
        addShift({});
        addEmployee(QStringLiteral("101"), QStringLiteral("김철수"));
        addEmployee(QStringLiteral("102"), QStringLiteral("이영희"));
        addEmployee(QStringLiteral("103"), QStringLiteral("박퇴직"), 0);
        addEmployee(QStringLiteral("104"), QStringLiteral("최대기"), 2);
        setEmp(QStringLiteral("101"));
        db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, moddate) "
                                 "values ('101', '2026-03-02', '09:10:00', '11', '2026-03-02', '18:00:00', "
                                 "'2026-03-02 09:10:00')"));
        modMain::Proceed = false;
    }

    // The start must be set before the end, since changing the start makes these dialogs move the
    // end themselves. For 2026-03-01 to 2026-03-10 the calculation dialog first jumps to the end
    // of March, and the second call then puts the 10th back. In the opposite order the wanted end
    // would be lost.
    static void setPeriod(desk::TickDialog &w, const char *start, const char *end)
    {
        w.dtInsdate->setDate(QDate::fromString(QLatin1String(start), Qt::ISODate));
        w.dtEnddate->setDate(QDate::fromString(QLatin1String(end), Qt::ISODate));
    }
    // Grid rows count from 1 and text() takes the column before the row. An empty grid gives an
    // empty list, so a comparison also checks the number of rows.
    static QStringList column(platform::ui::Grid *g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << g->text(col, r);
        return out;
    }
};

TEST_F(DialogTest, CalculationListsTicksRefusesAndRuns)
{
    frmEDutyCell w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("근무계산"));
    EXPECT_EQ(w.fpSpread1->maxRows(), 0);
    EXPECT_EQ(w.dtInsdate->date(), QDate(2026, 3, 10));
    EXPECT_EQ(w.dtEnddate->date(), QDate(2026, 3, 10));

    // A new start date moves the end to the end of its month.
    w.dtInsdate->setDate(QDate(2026, 2, 3));
    EXPECT_EQ(w.dtEnddate->date(), QDate(2026, 2, 28));

    w.GetData();
    EXPECT_EQ(column(w.fpSpread1, 2), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(w.lblCount2->text(), QStringLiteral("0002"));
    // Index 1 lists 103, added with 0, while index 0 lists 101 and 102; 104, added with 2, shows
    // in neither. The filter goes back to index 0 and the list is read again because the run below
    // needs the first two employees.
    w.cmbSearch4->setCurrentIndex(1);
    w.GetData();
    EXPECT_EQ(column(w.fpSpread1, 2), QStringList{QStringLiteral("103")});
    w.cmbSearch4->setCurrentIndex(0);
    w.GetData();

    // Period refusals, then a list without ticks.
    setPeriod(w, "2026-03-05", "2026-03-01");
    w.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("기록일자 기간을 다시 확인 하십시오. "));
    // 1 January to 11 February is a difference of 41 days, or 42 counting both ends, so it is over
    // the limit either way. Nothing is ticked yet, and still the period message appears, which
    // shows that the period is checked before the ticks.
    setPeriod(w, "2026-01-01", "2026-02-11");
    w.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("기록기간이 40일을 초과 할 수 없습니다. 다시 확인 하십시오."));
    setPeriod(w, "2026-03-01", "2026-03-10");
    w.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    EXPECT_FALSE(modMain::Proceed);

    // Tick all, then untick nobody: 101 is calculated, 102 has no setting.
    w.chkAll->click();
    EXPECT_EQ(column(w.fpSpread1, 1), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // The signal is emitted directly with column 3, row 2: a click outside the tick column still
    // toggles that row's tick. Row 1 stays ticked and grey, row 2 turns white. The later click in
    // column 4 ticks row 2 again, so the run covers both employees.
    emit w.fpSpread1->clickedAt(3, 2);
    EXPECT_EQ(column(w.fpSpread1, 1), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(w.fpSpread1->backColor(3, 1), QColor(240, 240, 240));
    EXPECT_EQ(w.fpSpread1->backColor(3, 2), QColor(Qt::white));
    emit w.fpSpread1->clickedAt(4, 2);
    prompts().clear();
    w.cmdActive_Click();
    // The earlier refusals were cleared, so the two entries are the question and the result.
    // ASSERT stops the test here because the next lines index into the list.
    ASSERT_EQ(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().entries()[0].text,
              QStringLiteral("정산기간 : 2026/03/01 - 2026/03/10\r\n\r\n선택된 사원들의 근무시간 정산을 실행 하시겠습니까? "));
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("계산결과 다음과 같습니다.\r\n전체건수 : 2\r\n정상건수 : 1"
                                                          "\r\n\r\n오류확인 오류목록에서 내용을 확인 하십시오. "));
    EXPECT_EQ(w.lblDate->text(), QStringLiteral("2026-03-01 부터 2026-03-10 까지"));
    // Two employees were ticked and one succeeded, so the label shows 1 padded to four digits. The
    // other, 102, takes the single row of the error list.
    EXPECT_EQ(w.lblCount1->text(), QStringLiteral("0001"));
    EXPECT_EQ(w.fpSpread2->maxRows(), 1);
    EXPECT_EQ(w.fpSpread2->text(1, 1), QStringLiteral("102"));
    EXPECT_EQ(w.fpSpread2->text(2, 1), QStringLiteral("이영희"));
    EXPECT_EQ(w.fpSpread2->text(3, 1), QString());
    EXPECT_EQ(w.fpSpread2->text(4, 1), QStringLiteral("개인설정 오류"));
    EXPECT_TRUE(modMain::Proceed);
    EXPECT_TRUE(w.isEnabled());
    // The arrival stored in SetUp is 09:10:00, which the run turns into 10 late minutes. This
    // proves that the result reached the table and not just the labels.
    EXPECT_EQ(attend(QStringLiteral("101"), QStringLiteral("2026-03-02")).integer(QStringLiteral("lattime")), 10);
    // The notes read as written, and the error list shows every column, its remark whole.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("▣ 시간계산은 근무설정 및 개인설정에 준함."));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label3"))->text(),
              QStringLiteral("▣ 근무설정을 하지 않은 경우에는 계산이 안 됨"));
    const int lastColumn = w.fpSpread2->model()->columnCount() - 1;
    // Left edge plus width gives the right edge of the last column. If it lies beyond the
    // viewport, part of the list can be reached only by scrolling sideways.
    EXPECT_LE(w.fpSpread2->columnViewportPosition(lastColumn) + w.fpSpread2->columnWidth(lastColumn),
              w.fpSpread2->viewport()->width());
    EXPECT_TRUE(platform::testing::showsWhole(*w.fpSpread2, 4, QStringLiteral("개인설정 오류")));
    EXPECT_TRUE(platform::testing::labelsShowWhole(&w));
    platform::testing::grabToPng(&w, QStringLiteral("frmEDutyCell"));

    // Declining the question changes nothing and leaves the flag as the caller set it.
    modMain::Proceed = false;
    // The finished run had set Proceed to true, so it was cleared before this question. The batch
    // dialog behaves differently: there, declining sets the flag.
    prompts().answer(false);
    w.cmdActive_Click();
    EXPECT_FALSE(modMain::Proceed);
}

// An error list long enough to scroll, with a long name in it: the dialog widens until the list
// shows every column, 오류구분 whole beside the scroll bar.
TEST_F(DialogTest, TheErrorListShowsEveryColumnWhenItScrolls)
{
    // These 40 employees get no personal setting, so every one of them fails. Together with 102
    // that makes the 41 error rows expected below; 101 is the one that succeeds.
    for (int e = 201; e <= 240; ++e)
        addEmployee(QString::number(e), e == 240 ? QStringLiteral("황보가나다라마바사아자차카") : QStringLiteral("사원"));
    frmEDutyCell w;
    w.show();
    w.GetData();
    setPeriod(w, "2026-03-01", "2026-03-10");
    w.chkAll->click();
    prompts().answer(true);
    w.cmdActive_Click();
    ASSERT_EQ(w.fpSpread2->maxRows(), 41);
    // Each list's last column ends inside its view, and each list inside the dialog.
    for (platform::ui::Grid *list : {w.fpSpread1, w.fpSpread2}) {
        const int last = list->model()->columnCount() - 1;
        EXPECT_LE(list->columnViewportPosition(last) + list->columnWidth(last), list->viewport()->width())
            << list->accessibleName().toStdString();
        // The right edge of the list is translated into the dialog's coordinates. The check above
        // would also pass for a list that had grown wide enough but ran out past the dialog's
        // border, so both are needed.
        EXPECT_LE(list->mapTo(&w, QPoint(list->width(), 0)).x(), w.width()) << list->accessibleName().toStdString();
    }
    platform::testing::grabToPng(&w, QStringLiteral("frmEDutyCell_errors"));
}

// Employees are committed in batches: one whose calculation a failure took back with the open
// batch is listed and not counted, never reported as calculated.
TEST_F(DialogTest, CalculationCountsNoEmployeeAFailureTookBack)
{
    // With a setting and a complete day, 102 no longer stops at the settings error seen in the
    // first test and gets as far as writing its row.
    setEmp(QStringLiteral("102"));
    db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, moddate) "
                             "values ('102', '2026-03-02', '09:00:00', '11', '2026-03-02', '18:00:00', "
                             "'2026-03-02 09:00:00')"));
    // A temporary SQLite trigger exists only on the connection that created it, so it is made on
    // modMain::DbConn(). raise(rollback) undoes the whole open transaction and not just the
    // failing update, which is how 101's finished work is lost when 102 is written.
    modMain::DbConn().exec(QStringLiteral("create temp trigger give_up before update on TEAttend when old.attid='102' "
                             "begin select raise(rollback, 'disk gone'); end"));
    frmEDutyCell w;
    w.show();
    w.GetData();
    setPeriod(w, "2026-03-01", "2026-03-10");
    w.chkAll->click();
    prompts().clear();
    w.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("계산결과 다음과 같습니다.\r\n전체건수 : 2\r\n정상건수 : 0"
                                                   "\r\n\r\n오류확인 오류목록에서 내용을 확인 하십시오. "));
    EXPECT_EQ(w.lblCount1->text(), QStringLiteral("0000"));
    // The employee whose write failed comes first, followed by the one taken back with it. Both
    // carry the same remark, and neither is in the count of successes.
    EXPECT_EQ(column(w.fpSpread2, 1), (QStringList{QStringLiteral("102"), QStringLiteral("101")}));
    EXPECT_EQ(column(w.fpSpread2, 4), (QStringList{QStringLiteral("일반접속 오류"), QStringLiteral("일반접속 오류")}));
    // The same row gives 10 in the first test, so reading 0 here shows that the update of 101
    // really was undone.
    EXPECT_EQ(attend(QStringLiteral("101"), QStringLiteral("2026-03-02")).integer(QStringLiteral("lattime")), 0);
}

TEST_F(DialogTest, BatchRegistrationChecksItsOptionsAndFills)
{
    frmEDutyAdd w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("일괄처리"));
    w.dtInsdate->setDate(QDate(2026, 3, 2));
    // In this dialog the end follows the start to the same day, whereas the calculation dialog
    // moves it to the end of the month.
    EXPECT_EQ(w.dtEnddate->date(), QDate(2026, 3, 2));

    // No search yet.
    w.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 검색된 내용이 없습니다. 다시 확인 하십시오. "));
    // The period label is already filled although the run was refused.
    EXPECT_EQ(w.lblDate->text(), QStringLiteral("2026-03-02 부터 2026-03-02 까지"));
    EXPECT_FALSE(modMain::Proceed);

    w.GetDataList();
    EXPECT_EQ(column(w.fpSpread1, 2), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(column(w.fpSpread1, 5), (QStringList{QStringLiteral("2025-01-02"), QStringLiteral("2025-01-02")}));

    // cmbSearch4 still has its opening choice, which does not cover both arrival and departure, so
    // the extra option is refused. No row is ticked at this point, so this check comes before any
    // complaint about ticks. Index 2, chosen next, is the combination the message asks for.
    w.cmbSearch5->setCurrentIndex(1);
    w.cmdActive_Click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("주차시간은 출근+퇴근일 경우 적용 가능합니다. 다시 확인 하십시오. "));

    // Both employees, two days, arrival and departure: 101 has a setting, 102 has none.
    w.cmbSearch4->setCurrentIndex(2);
    w.chkAll->click();
    setPeriod(w, "2026-03-03", "2026-03-04");
    prompts().clear();
    w.cmdActive_Click();
    EXPECT_EQ(prompts().entries().front().text, QStringLiteral("선택된 사원들의 출근+퇴근 근무를 일괄등록 하시겠습니까? "));
    // Two employees times two days make 4 records, of which the 2 of employee 101 succeed. The
    // error list is kept per employee: 102 fails for both days but takes one row.
    EXPECT_EQ(w.lblCount2->text(), QStringLiteral("0004"));
    EXPECT_EQ(w.lblCount1->text(), QStringLiteral("0002"));
    EXPECT_EQ(w.fpSpread2->maxRows(), 1);
    EXPECT_EQ(w.fpSpread2->text(4, 1), QStringLiteral("개인설정 오류"));
    EXPECT_TRUE(modMain::Proceed);
    // SetUp stored a row for 2 March only, so this departure on 4 March was written by the batch,
    // on the last day of the period.
    EXPECT_EQ(attend(QStringLiteral("101"), QStringLiteral("2026-03-04")).text(QStringLiteral("endtime")),
              QStringLiteral("18:00:00"));
    platform::testing::grabToPng(&w, QStringLiteral("frmEDutyAdd"));

    // Declined: nothing written, yet the opener is told to reload.
    modMain::Proceed = false;
    prompts().answer(false);
    setPeriod(w, "2026-03-05", "2026-03-05");
    w.cmdActive_Click();
    EXPECT_TRUE(modMain::Proceed);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attdate='2026-03-05'")), 0);
}

} // namespace
