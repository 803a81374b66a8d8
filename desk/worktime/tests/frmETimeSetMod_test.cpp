// The work-time settings window and its three entry grids, driven as a person would.
#include "core/screens.h"
#include "desk/worktime/tests/worktime_fixture.h"
#include "desk/worktime/ui/frmETimeSetMod.h"
#include "desk/worktime/ui/register.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::Grid;

namespace {

// Builds the window for each test and keeps pointers to its grids and day list. In the work and
// break grids, column 1 holds a time and column 2 the box that moves it to the next day; the
// limits grid has times only. Most tests fill cells directly, and those about focus or typed input
// show the window first.
class TimeSetWindowTest : public wttest::WorktimeFixture {
protected:
    void SetUp() override
    {
        WorktimeFixture::SetUp();
        // Built after the base fixture is set up and destroyed before it is taken down, because
        // the window works on that fixture's database.
        window = std::make_unique<frmETimeSetMod>();
        work = child<Grid>(window.get(), "fpSpread2");
        limits = child<Grid>(window.get(), "fpSpread3");
        breaks = child<Grid>(window.get(), "fpSpread4");
        list = child<Grid>(window.get(), "fpSpread1");
        days = child<QListWidget>(window.get(), "lstDay");
    }
    void TearDown() override
    {
        window.reset();
        WorktimeFixture::TearDown();
    }

    // A widget gets keyboard focus only in an active window. The events are processed here so that
    // activation is finished before a test moves the focus.
    void showActive()
    {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    // Sends the key straight to the given widget, whichever one has the focus, and then processes
    // events so that a resulting focus change is visible to the next check.
    static void press(QWidget *w, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QApplication::processEvents();
    }
    // Days are digits from 1 for Sunday to 7 for Saturday, while the list items count from 0:
    // "23456" ticks items 1 to 5. The other days are unticked, so the call replaces an earlier
    // choice.
    void tickDays(const QString &digits)
    {
        for (int i = 0; i < 7; ++i)
            days->item(i)->setCheckState(digits.contains(QString::number(i + 1)) ? Qt::Checked : Qt::Unchecked);
    }
    // A day shift typed into the editor for work type 정규근무, team 1, Monday to Friday.
    void typeDayShift()
    {
        child<QComboBox>(window.get(), "cmbTime1")->setCurrentIndex(1);
        child<QComboBox>(window.get(), "cmbTime2")->setCurrentIndex(1);
        // From the top the rows are arrival, break start and end, leaving, overtime start and end,
        // night start and end. Overtime therefore runs from 18:00 to 22:00 and night work from
        // 22:00 to 06:00.
        const char *times[] = {"09:00", "12:00", "13:00", "18:00", "18:00", "22:00", "22:00", "06:00"};
        for (int row = 1; row <= 8; ++row)
            work->setText(1, row, QString::fromLatin1(times[row - 1]));
        // 06:00 is earlier than the night start at 22:00, so without the next-day box the period
        // would end before it begins.
        work->setChecked(2, 8, true);
        tickDays(QStringLiteral("23456"));
    }

    std::unique_ptr<frmETimeSetMod> window;
    // The window owns these widgets; the pointers are valid only until TearDown resets it.
    Grid *work = nullptr;
    Grid *limits = nullptr;
    Grid *breaks = nullptr;
    Grid *list = nullptr;
    QListWidget *days = nullptr;
};

TEST_F(TimeSetWindowTest, OpensEmptyWithTheRightControlsEnabled)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("근무설정관리"));
    EXPECT_EQ(child<QComboBox>(window.get(), "cmbTime1")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(window.get(), "cmbTime1")->count(), 4);
    EXPECT_EQ(child<QComboBox>(window.get(), "cmbTime2")->currentIndex(), 0);
    EXPECT_EQ(child<QDateEdit>(window.get(), "txtInsDate")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<QComboBox>(window.get(), "cmbSpatype")->currentText(), QStringLiteral("적용"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(days->item(i)->checkState(), Qt::Unchecked);
    // The biweekly switch and its weeks apply to Saturday alone, so they stay disabled while no
    // Saturday is ticked.
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkHolyType")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(window.get(), "frmHol")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkEar1_0")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(window.get(), "txtEar1_0")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdDelete")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdSaveAs")->isEnabled()) << "nothing loaded to modify";
    EXPECT_EQ(work->text(0, 5), QStringLiteral("잔업시작"));
    EXPECT_EQ(limits->text(0, 4), QStringLiteral("최대심야"));
    EXPECT_EQ(list->text(13, 0), QStringLiteral("특근적용"));
    // The next-day boxes have a header that names them; the limits grid has no boxes and none.
    for (Grid *grid : {work, breaks}) {
        EXPECT_FALSE(grid->isRowHidden(0)) << grid->objectName().toStdString();
        EXPECT_EQ(grid->text(2, 0), QStringLiteral("익일"));
    }
    EXPECT_TRUE(limits->isRowHidden(0));

    // Modify before anything is loaded does nothing.
    click(window.get(), "cmdSaveAs");
    EXPECT_TRUE(prompts().entries().empty());
    showActive();
    platform::testing::grabToPng(window.get(), QStringLiteral("frmETimeSetMod_empty"));
}

TEST_F(TimeSetWindowTest, RegisterLoadModifyAndDelete)
{
    typeDayShift();
    work->setChecked(2, 4, false);
    click(window.get(), "cmdSave");
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_TRUE(prompts().entries()[0].question);
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("정규근무의 1조 시간을 등록 하시겠습니까?"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 1);
    // Times are stored in minutes from midnight of the working day. 06:00 is 360, and the next-day
    // box adds 1440, which gives 1800.
    EXPECT_EQ(count(QStringLiteral("select endtime from TETimeSet")), 1800);
    // The work-time grid never had the focus: the save fills the empty maxima from their periods.
    EXPECT_EQ(count(QStringLiteral("select maxove from TETimeSet")), 240);
    // The night period runs from 22:00, minute 1320, to 1800 and so yields 480; overtime from 1080
    // to 1320 gave the 240 above.
    EXPECT_EQ(count(QStringLiteral("select maxall from TETimeSet")), 480);

    // The editor keeps showing the stored times, next-day boxes included, for the next team.
    EXPECT_EQ(work->text(1, 8), QStringLiteral("06:00"));
    EXPECT_TRUE(work->isChecked(2, 8));
    // Registering leaves no row loaded, so there is nothing yet for the modify button to act on,
    // although the editor still shows the values.
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdSaveAs")->isEnabled());
    ASSERT_EQ(list->maxRows(), 1);
    EXPECT_EQ(list->text(1, 1), QStringLiteral("26-03-01"));
    EXPECT_EQ(list->text(3, 1), QStringLiteral("1조"));
    EXPECT_EQ(list->text(4, 1), QStringLiteral("월.화.수.목.금"));
    EXPECT_EQ(list->text(12, 1), QStringLiteral("06:00"));
    // Red marks a time on the next day. The night end in column 12 is red, while the night start
    // at 22:00 in column 11 belongs to the same day and is not.
    EXPECT_EQ(list->foreColor(12, 1), QColor(Qt::red));
    EXPECT_NE(list->foreColor(11, 1), QColor(Qt::red));
    EXPECT_EQ(list->text(13, 1), QStringLiteral("O"));

    // Loads the list row into the editor and remembers it as the one to change, which enables both
    // modify and delete.
    window->GetData(1);
    EXPECT_TRUE(work->isChecked(2, 8));
    EXPECT_TRUE(child<QPushButton>(window.get(), "cmdDelete")->isEnabled());
    work->setText(1, 4, QStringLiteral("19:00"));
    prompts().clear();
    click(window.get(), "cmdSaveAs");
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("정규근무의 1조 시간을 수정 하시겠습니까?"));
    // 19:00 is 19 times 60, or 1140 minutes, with nothing added because the next-day box of the
    // leaving time is off.
    EXPECT_EQ(count(QStringLiteral("select outtime from TETimeSet")), 1140);
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdDelete")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window.get(), "cmdSaveAs")->isEnabled());
    EXPECT_EQ(list->text(8, 1), QStringLiteral("19:00"));

    // Loaded again because delete is disabled after a modify, while modify itself stays enabled.
    window->GetData(1);
    prompts().clear();
    // The No holds for one prompt only: the second click on delete gets the usual Yes and removes
    // the row.
    prompts().answer(false);
    click(window.get(), "cmdDelete");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 1) << "No keeps the row";
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_EQ(prompts().entries()[0].text,
              QStringLiteral("근무설정을 삭제 할 경우 선택한 설정으로 지정된 사원의 정보를 변경하셔야 합니다. \n\n"
                             "정규근무의 근무시간을 삭제 하시겠습니까? "));
    click(window.get(), "cmdDelete");
    EXPECT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 0);
    EXPECT_EQ(list->maxRows(), 0);
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdDelete")->isEnabled());
}

TEST_F(TimeSetWindowTest, RegisteredTwiceFromOneEditorStoresWhatItShows)
{
    using platform::testing::clickCheckBox;
    using platform::testing::typeKeys;
    const auto box = [this](const char *name) { return child<QLineEdit>(window.get(), name); };
    const auto pressSave = [this] { platform::testing::clickButton(child<QPushButton>(window.get(), "cmdSave")); };
    typeDayShift();   // 1조, its night period ending at 06:00 the next day
    showActive();
    // The switch has to be ticked first, since the hour and minute boxes stay disabled while early
    // arrival is off.
    clickCheckBox(child<QCheckBox>(window.get(), "chkEar1_0"));
    // The four boxes hold two times as hours and minutes: 01:30 is stored as time1 = 90 and 00:30
    // as time2 = 30. The late switch ticked below is stored as time3 = 1.
    typeKeys(box("txtEar1_0"), QStringLiteral("01"));
    typeKeys(box("txtEar2_0"), QStringLiteral("30"));
    typeKeys(box("txtEar3_0"), QStringLiteral("00"));
    typeKeys(box("txtEar4_0"), QStringLiteral("30"));
    clickCheckBox(child<QCheckBox>(window.get(), "chkLate"));
    pressSave();
    ASSERT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 1);

    // The editor shows the definition as stored.
    EXPECT_TRUE(work->isChecked(2, 8));
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkEar1_0")->isChecked());
    EXPECT_TRUE(box("txtEar1_0")->isEnabled());
    EXPECT_EQ(box("txtEar2_0")->text(), QStringLiteral("30"));
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkLate")->isChecked());

    // The next team, saved as shown, gets the same times and switches.
    auto *team = child<QComboBox>(window.get(), "cmbTime2");
    // Only the team is changed between the two saves, so whatever the second row contains comes
    // from what the editor showed after the first one.
    team->setFocus();
    QTest::keyClick(team, Qt::Key_Down);
    ASSERT_EQ(team->currentText(), QStringLiteral("2조"));
    pressSave();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("정규근무의 2조 시간을 등록 하시겠습니까?"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 2);
    // All stored values are tested in one condition, and a count of 2 means that both teams match
    // it. If the editor had lost the next-day box, endtime would not be 1800 in the second row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TETimeSet where endtime=1800 and time1=90 and time2=30 "
                                   "and time3=1 and maxove=240 and maxall=480")),
              2);
}

// After a save the editor shows the stored maxima; the next definition typed over them gets
// maxima of its own periods, except one the clerk types.
TEST_F(TimeSetWindowTest, MaximaShownAfterASaveFollowTheNextPeriodsUntilTyped)
{
    using platform::testing::typeIntoCell;
    const auto pressSave = [this] { platform::testing::clickButton(child<QPushButton>(window.get(), "cmdSave")); };
    typeDayShift();   // 잔업 18:00-22:00, 심야 22:00-06:00 of the next day
    showActive();
    pressSave();
    ASSERT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 1);
    EXPECT_EQ(limits->text(1, 3), QStringLiteral("04:00"));
    EXPECT_EQ(limits->text(1, 4), QStringLiteral("08:00"));

    // 2조 works an hour longer overtime, with a typed maximum, and its night ends at 05:00.
    auto *team = child<QComboBox>(window.get(), "cmbTime2");
    team->setFocus();
    QTest::keyClick(team, Qt::Key_Down);
    // This lengthens the overtime period to 18:00-23:00, which would give a maximum of 300. The
    // 02:00 typed into the limit afterwards takes precedence.
    typeIntoCell(work, 1, 6, QStringLiteral("23:00"));
    typeIntoCell(limits, 1, 3, QStringLiteral("02:00"));
    typeIntoCell(work, 1, 8, QStringLiteral("05:00"));
    pressSave();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("정규근무의 2조 시간을 등록 하시겠습니까?"));
    // Overtime keeps the typed 02:00, or 120 minutes. The night maximum was not typed, so it
    // follows its new period, 22:00 to 05:00, and becomes 420 in place of the 480 shown before.
    EXPECT_EQ(db().scalar(QStringLiteral("select maxove||'|'||maxall from TETimeSet where timecode='E07002'")).toString(),
              QStringLiteral("120|420"));
}

// A maximum of 00:00 beside its period withholds those minutes: the clerk is asked first.
TEST_F(TimeSetWindowTest, AZeroMaximumBesideItsPeriodIsToldBeforeTheSave)
{
    const auto pressSave = [this] { platform::testing::clickButton(child<QPushButton>(window.get(), "cmdSave")); };
    typeDayShift();
    showActive();
    // A typed 00:00 is not the same as an empty cell: an empty maximum is filled from its period,
    // while 00:00 is a value and stays. That is why it needs its own question.
    platform::testing::typeIntoCell(limits, 1, 4, QStringLiteral("00:00"));
    prompts().answer(false);
    pressSave();
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_TRUE(prompts().entries()[0].question);
    EXPECT_FALSE(prompts().entries()[0].defaultYes) << "Return keeps the 00:00 from being stored";
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("최대심야 시간이 00:00 입니다. 이 설정으로는 심야 시간이 계산되지 "
                                                          "않습니다.\n\n그대로 등록 하시겠습니까?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 0);
    // After the No, the cursor goes to the cell in question, row 4 of the limits grid, so that the
    // clerk can correct it at once.
    EXPECT_TRUE(limits->hasFocus());
    EXPECT_EQ(limits->activeRow(), 4);

    // Kept as typed when the clerk goes on.
    prompts().clear();
    pressSave();
    // The question about the zero maximum comes first and the usual register question second.
    // Answering Yes to both stores overtime 240 and night 0.
    ASSERT_EQ(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("정규근무의 1조 시간을 등록 하시겠습니까?"));
    EXPECT_EQ(db().scalar(QStringLiteral("select maxove||'|'||maxall from TETimeSet")).toString(), QStringLiteral("240|0"));
}

// A modify fills the maxima left empty from their periods itself, as a register does, when the
// work-time grid never lost the focus; a maximum the clerk typed stays.
TEST_F(TimeSetWindowTest, AModifyFillsTheEmptyMaximaItself)
{
    modTimeSet::Definition d = dayShift();   // 잔업 18:00-22:00, 심야 22:00-06:00 of the next day
    d.maxove = 240;
    d.maxall = 480;
    modTimeSet::addDefinition(d);
    // The definition was added directly to the database, so the list must be read again before its
    // row can be loaded.
    window->GetDataList();
    window->GetData(1);
    ASSERT_EQ(limits->text(1, 3), QStringLiteral("04:00"));
    work->setText(1, 6, QStringLiteral("23:00"));
    // One maximum is emptied and the other typed, so the same save shows both rules: the empty one
    // is filled, the typed one kept.
    limits->setText(1, 3, QString());
    limits->setText(1, 4, QStringLiteral("07:00"));
    prompts().clear();
    click(window.get(), "cmdSaveAs");
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("정규근무의 1조 시간을 수정 하시겠습니까?")});
    // Overtime now ends at 23:00, minute 1380, and its period from 1080 gives 300. The typed 07:00
    // stays at 420, although the night period is 480 long.
    EXPECT_EQ(db().scalar(QStringLiteral("select alltime||'|'||maxove||'|'||maxall from TETimeSet")).toString(),
              QStringLiteral("1380|300|420"));
    EXPECT_EQ(limits->text(1, 3), QStringLiteral("05:00"));
}

TEST_F(TimeSetWindowTest, RefusalsPutTheCursorOnTheField)
{
    click(window.get(), "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("근무구분을(를) 선택하십시요."));

    typeDayShift();
    // The break now ends at 11:00, before its start at 12:00, and its next-day box is not ticked.
    // The message names that box because ticking it would also make the order valid.
    work->setText(1, 3, QStringLiteral("11:00"));
    prompts().clear();
    click(window.get(), "cmdSave");
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_EQ(prompts().entries()[0].text,
              QStringLiteral("휴식종료가 휴식시작보다 작을 수 없습니다. 다음 날의 시각이면 휴식종료의 익일을 체크하십시오."));
    EXPECT_EQ(prompts().entries()[0].title, QStringLiteral("휴식종료 입력에러"));
    EXPECT_EQ(work->activeRow(), 3);
    EXPECT_EQ(work->activeCol(), 1);

    // An overlapping Monday of the same work type and team is refused; nothing is written.
    modTimeSet::addDefinition(dayShift(QStringLiteral("E07001"), 1, QStringLiteral("2")));
    // The valid break end is put back, so that only the overlap on Monday can stop this save. The
    // existing definition covers day 2, and the editor has days 2 to 6.
    work->setText(1, 3, QStringLiteral("13:00"));
    prompts().clear();
    click(window.get(), "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("교대구분, 요일설정 내용이 중복적일 수 있습니다. 다시 확인 하십시오."));
    // The one row is the definition added directly above; the refused save has added none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 1);
}

TEST_F(TimeSetWindowTest, TypedTimesAreStoredOrRefused)
{
    typeDayShift();
    showActive();
    using platform::testing::typeIntoCell;
    const auto pressSave = [this] { platform::testing::clickButton(child<QPushButton>(window.get(), "cmdSave")); };

    // The cells' kinds refuse when the save puts the open edit into its cell.
    typeIntoCell(work, 1, 4, QStringLiteral("25:61"));
    // The cell editor is still open at this point. The click on save makes it hand over its text,
    // the cell refuses it, and the cell keeps its former 18:00.
    pressSave();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("퇴근시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오."));
    EXPECT_EQ(work->activeRow(), 4);
    EXPECT_EQ(work->text(1, 4), QStringLiteral("18:00"));

    // Digits without a colon are accepted as well: 1800 is read as 18:00 and stored as 1080.
    typeIntoCell(work, 1, 4, QStringLiteral("1800"));
    typeIntoCell(limits, 1, 1, QStringLiteral("-1:00"));
    pressSave();
    // The tolerance is a length of time and not a time of day, so its range runs to 999:59 instead
    // of 23:59; a negative value is refused.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("출근오차을(를) 0:00~999:59 사이의 시간으로 입력하십시오."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TETimeSet")), 0);

    typeIntoCell(limits, 1, 1, QStringLiteral("0:10"));
    typeIntoCell(work, 1, 1, QStringLiteral("9:00"));
    pressSave();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("정규근무의 1조 시간을 등록 하시겠습니까?"));
    EXPECT_EQ(db().scalar(QStringLiteral("select instime||'|'||outtime||'|'||sgab from TETimeSet")).toString(),
              QStringLiteral("540|1080|10"));
}

TEST_F(TimeSetWindowTest, LoadShowsEveryStoredValue)
{
    auto d = dayShift(QStringLiteral("E07002"), 3, QStringLiteral("7"));
    // Both times are 1500 minutes, but they are shown differently. Arrival appears as 25:00, while
    // leaving is split into 01:00 and a ticked next-day box, 1500 being 1440 plus 60.
    d.instime = 1500;
    d.outtime = 1500;
    d.lunstime = 1450;
    d.lunetime = 1460;
    // Each digit names a week of the month: "13" ticks the first and third week boxes and leaves
    // the second empty. A stored week also turns on the biweekly switch.
    d.intergab = QStringLiteral("13");
    d.time1 = 90;
    d.time2 = 30;
    d.time3 = 1;
    // An empty part is shown as 없음, while the 적용 of a new window means that special work applies.
    d.part.clear();
    d.sgab = 10;
    modTimeSet::addDefinition(d);
    window->GetDataList();
    window->GetData(1);

    EXPECT_EQ(child<QComboBox>(window.get(), "cmbTime1")->currentText(), QStringLiteral("교대근무"));
    EXPECT_EQ(child<QComboBox>(window.get(), "cmbTime2")->currentText(), QStringLiteral("3조"));
    EXPECT_EQ(work->text(1, 1), QStringLiteral("25:00"));
    EXPECT_EQ(work->text(1, 4), QStringLiteral("01:00"));
    EXPECT_TRUE(work->isChecked(2, 4));
    EXPECT_EQ(limits->text(1, 1), QStringLiteral("00:10"));
    EXPECT_EQ(child<QComboBox>(window.get(), "cmbSpatype")->currentText(), QStringLiteral("없음"));
    EXPECT_EQ(days->item(6)->checkState(), Qt::Checked);
    EXPECT_EQ(days->item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkHolyType")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkHolyType")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(window.get(), "frmHol")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkHol_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkHol_1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkHol_2")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkEar1_0")->isChecked());
    const char *early[] = {"01", "30", "00", "30"};
    // The box names run from txtEar1_0 to txtEar4_0, hours and minutes in turn: 90 minutes fill
    // the first two with 01 and 30, and 30 minutes the last two with 00 and 30.
    for (int i = 0; i < 4; ++i) {
        auto *box = child<QLineEdit>(window.get(), QStringLiteral("txtEar%1_0").arg(i + 1).toLatin1().constData());
        EXPECT_EQ(box->text(), QString::fromLatin1(early[i]));
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkLate")->isChecked());
    EXPECT_EQ(list->foreColor(5, 1), list->foreColor(2, 1)) << "the arrival column is never red";

    // Unticking Saturday takes the weeks away: they are not stored by the next save.
    days->item(6)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(child<QGroupBox>(window.get(), "frmHol")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkHolyType")->isEnabled());
    showActive();
    platform::testing::grabToPng(window.get(), QStringLiteral("frmETimeSetMod_loaded"));
}

TEST_F(TimeSetWindowTest, BiweeklyWeeksFollowTheSwitch)
{
    auto *holy = child<QCheckBox>(window.get(), "chkHolyType");
    auto *frame = child<QGroupBox>(window.get(), "frmHol");
    tickDays(QStringLiteral("7"));
    EXPECT_TRUE(holy->isEnabled());
    // Two conditions must hold for the week boxes: Saturday is ticked, and the switch is on.
    // Saturday alone only makes the switch available.
    EXPECT_FALSE(frame->isEnabled()) << "the weeks wait for the switch";
    holy->setChecked(true);
    EXPECT_TRUE(frame->isEnabled());
    holy->setChecked(false);
    EXPECT_FALSE(frame->isEnabled());
}

TEST_F(TimeSetWindowTest, LeavingTheWorkGridFillsEmptyMaxima)
{
    showActive();
    work->setText(1, 5, QStringLiteral("18:00"));
    work->setText(1, 6, QStringLiteral("22:00"));
    work->setText(1, 7, QStringLiteral("22:00"));
    work->setText(1, 8, QStringLiteral("06:00"));
    work->setChecked(2, 8, true);
    // Any text would do here. It shows that only an empty cell is filled, and that one which holds
    // something is left alone even if it is no time.
    limits->setText(1, 4, QStringLiteral("x"));
    work->setFocus();
    QApplication::processEvents();
    // The grid can be edited only while it has the focus; losing it makes the grid read-only again
    // and is also the moment when the empty maxima are filled.
    EXPECT_EQ(work->operationMode(), platform::ui::OperationMode::Normal);
    days->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(work->operationMode(), platform::ui::OperationMode::ReadOnly);
    EXPECT_EQ(limits->text(1, 3), QStringLiteral("04:00"));
    EXPECT_EQ(limits->text(1, 4), QStringLiteral("x")) << "a cell holding anything is left alone";

    // A time still in its cell editor when the grid is left counts too.
    limits->setText(1, 3, QString());
    work->setFocus();
    work->setActiveCell(1, 6);
    // The model counts data rows from 0 without the header, so model row 5 is grid row 6, the
    // overtime end. Columns have the same number in both.
    static_cast<QAbstractItemView *>(work)->edit(work->model()->index(5, 1));
    QApplication::processEvents();
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : work->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("20:30"));
    // Leaving the grid must first put the open editor's text into the cell and only then work out
    // the maximum. From 18:00 to 20:30 is 02:30; with the old end of 22:00 it would be 04:00.
    days->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(work->text(1, 6), QStringLiteral("20:30"));
    EXPECT_EQ(limits->text(1, 3), QStringLiteral("02:30"));
}

TEST_F(TimeSetWindowTest, ATimeTypedIntoACellIsKeptAndEnterMovesDown)
{
    showActive();
    work->setFocus();
    QApplication::processEvents();
    const QPoint at = work->visualRect(work->model()->index(2, 1)).center();
    // Sends a left click as its press and release. On release the set of held buttons is empty, as
    // Qt reports it for a real mouse.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, work->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(work->viewport(), &event);
    }
    ASSERT_EQ(work->activeRow(), 3);
    static_cast<QAbstractItemView *>(work)->edit(work->model()->index(2, 1));
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : work->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "the cell is editable while the grid has the focus";
    editor->setText(QStringLiteral("13:00"));
    // Return does two things here: it commits the typed 13:00 to row 3 and moves the active cell
    // down to row 4.
    press(editor, Qt::Key_Return);
    EXPECT_EQ(work->text(1, 3), QStringLiteral("13:00"));
    EXPECT_EQ(work->activeRow(), 4);
}

TEST_F(TimeSetWindowTest, KeysMoveBetweenTheGrids)
{
    showActive();
    work->setFocus();
    // Starts one row above the last, so the first Return is a normal move inside the grid and the
    // second one leaves it for the first row of the limits.
    work->setActiveCell(1, 7);
    press(work, Qt::Key_Return);
    EXPECT_EQ(work->activeRow(), 8);
    press(work, Qt::Key_Return);
    EXPECT_TRUE(limits->hasFocus());
    EXPECT_EQ(limits->activeRow(), 1);
    // Up on the first row goes back to the last row of the grid before, the reverse of the step
    // taken by Return.
    press(limits, Qt::Key_Up);
    EXPECT_TRUE(work->hasFocus());
    EXPECT_EQ(work->activeRow(), 8);
    press(work, Qt::Key_Up);
    EXPECT_EQ(work->activeRow(), 7) << "Up inside the grid is the grid's own move";

    work->setActiveCell(1, 1);
    press(work, Qt::Key_Up);
    EXPECT_TRUE(days->hasFocus());

    // With early arrival off its hours box is disabled: the switch takes the focus.
    breaks->setFocus();
    breaks->setActiveCell(1, 2);
    press(breaks, Qt::Key_Down);
    EXPECT_TRUE(child<QCheckBox>(window.get(), "chkEar1_0")->hasFocus());
    // Ticking the switch enables the hours box, so leaving the limits grid at its last row now
    // lands there and not on the switch.
    child<QCheckBox>(window.get(), "chkEar1_0")->setChecked(true);
    limits->setFocus();
    limits->setActiveCell(1, 4);
    press(limits, Qt::Key_Return);
    EXPECT_TRUE(child<QLineEdit>(window.get(), "txtEar1_0")->hasFocus());

    // Delete empties a time cell and leaves a next-day box ticked.
    work->setFocus();
    work->setText(1, 4, QStringLiteral("18:00"));
    work->setChecked(2, 4, true);
    work->setActiveCell(1, 4);
    press(work, Qt::Key_Delete);
    EXPECT_EQ(work->text(1, 4), QString());
    // The same key on the box column changes nothing: the time has been emptied, but its next-day
    // mark stays until it is unticked.
    work->setActiveCell(2, 4);
    press(work, Qt::Key_Delete);
    EXPECT_TRUE(work->isChecked(2, 4));
}

} // namespace

namespace {

TEST(WorktimeScreens, OpenFromTheirMenuItems)
{
    // Registration fills the shared screen registry, where the menu names are then looked up. The
    // kind decides how a screen opens: the settings window is modal, and the employee list is a
    // child window.
    registerWorktimeScreens();
    const auto *settings = desk::ScreenRegistry::instance().find(QStringLiteral("mnuETimeN"));
    const auto *perEmployee = desk::ScreenRegistry::instance().find(QStringLiteral("mnuETimeP"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(perEmployee);
    EXPECT_EQ(settings->kind, desk::ScreenKind::Modal);
    EXPECT_EQ(perEmployee->kind, desk::ScreenKind::Child);
}

} // namespace
