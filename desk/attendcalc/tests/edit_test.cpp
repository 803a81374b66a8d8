// The hand edit of one attendance day through a host window that carries the edit pane.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/ui/modAtdEdit.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using attendtest::AttendFixture;
using attendtest::Shift;

// The pane's controls under their names, as the attendance screens carry them.
struct Pane : QWidget {
    // Default member initializers run in declaration order, after the QWidget base is built and
    // before the constructor body. The helpers can therefore already use the pane as parent, and
    // the constructor can already use the controls. The pane owns them and deletes them.
    QLineEdit *mkAttTime = box("mkAttTime");
    QLineEdit *mkEndTime = box("mkEndTime");
    QDateEdit *dtAttDate = date("dtAttDate");
    QDateEdit *dtEndDate = date("dtEndDate");
    // The order of the items matters, because fill() selects a state by index: 0 is a regular day,
    // 1 holiday work, 2 a day off and 3 an absence.
    QComboBox *cmbState1 = combo("cmbState1", {"정근", "특근", "휴무", "결근"});
    QComboBox *cmbState2 = combo("cmbState2", {"자동", "수동"});
    QComboBox *cmbAttetc = combo("cmbAttetc", {""});
    platform::ui::Grid *fpSpread4 = new platform::ui::Grid(this);

    Pane()
    {
        setWindowTitle(QStringLiteral("일일별 근무관리"));
        cmbAttetc->setEditable(true);
        fpSpread4->setObjectName(QStringLiteral("fpSpread4"));
        fpSpread4->setMaxCols(1);
        // One column of seven rows holds the times typed as hours and minutes. The saving test
        // shows where three of them go: row 1 to jobtime or spatime depending on the state, row 2
        // to gostime and row 7 to etctime.
        fpSpread4->setMaxRows(7);
    }
    QLineEdit *box(const char *name)
    {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        // The mask keeps the colons in place and shows an underscore for a digit not typed, so the
        // tests can enter empty and half-typed times such as 08:3_:00.
        b->setInputMask(QStringLiteral("99:99:99;_"));
        return b;
    }
    QDateEdit *date(const char *name)
    {
        auto *d = new QDateEdit(this);
        d->setObjectName(QLatin1String(name));
        return d;
    }
    QComboBox *combo(const char *name, std::initializer_list<const char *> items)
    {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        for (const char *i : items)
            c->addItem(QString::fromUtf8(i));
        return c;
    }
    // Sets every input that the tests vary, so one pane can serve several cases in a row. The
    // times go in from row 1 downwards, at most seven of them; an empty string skips a row.
    void fill(const char *day, const char *arr, const char *endDay, const char *end, int state = 0,
              std::initializer_list<const char *> minutes = {})
    {
        dtAttDate->setDate(QDate::fromString(QLatin1String(day), Qt::ISODate));
        dtEndDate->setDate(QDate::fromString(QLatin1String(endDay), Qt::ISODate));
        mkAttTime->setText(QLatin1String(arr));
        mkEndTime->setText(QLatin1String(end));
        cmbState1->setCurrentIndex(state);
        int r = 1;
        // All rows are blanked first, or a time from the previous case would stay in a row that
        // the new case leaves out.
        for (int i = 1; i <= 7; ++i)
            fpSpread4->setText(1, i, QString());
        for (const char *m : minutes)
            fpSpread4->setText(1, r++, QLatin1String(m));
    }
};

class EditTest : public AttendFixture {
protected:
    void SetUp() override
    {
        AttendFixture::SetUp();
        setEmp(QStringLiteral("7"), QStringLiteral("E07001"), 0, QStringLiteral("10"), QStringLiteral("10000"));
        Shift sunday;
        sunday.datetype = QStringLiteral("1");
        // Minutes from midnight: 17 x 60 + 30 = 1050. From 09:00 that is 510 minutes, and an hour
        // of lunch leaves the 450 that AddedTimes expects.
        sunday.outtime = 1050;   // 09:00-17:30 less lunch: 7.5 hours
        addShift(sunday);
    }
    // SaveAttendDay takes the key before the day, the reverse of this helper. Both are strings, so
    // a swap would still compile. addKind is 0 for a plain save, 1 to add the weekly day-off time
    // and 2 to add the basic time.
    bool save(const QString &day, const QString &key = QString(), int addKind = 0)
    {
        return modAtdEdit::SaveAttendDay(&pane, QStringLiteral("7"), key, day, addKind);
    }
    // Joins sixteen columns of the stored day in a fixed order, so one comparison covers the whole
    // row and also catches a column changed by accident. The expected strings are read by
    // position: a column added or moved here shifts all of them.
    QString minutes(const QString &day)
    {
        const auto r = attend(QStringLiteral("7"), day);
        QStringList parts;
        for (const char *c : {"atttime", "enddate", "endtime", "endpart", "timekey", "defset", "holdate", "mindate",
                              "jobtime", "spatime", "gostime", "lattime", "etctime", "alltime", "plstime", "moddate"})
            parts << r.text(QLatin1String(c));
        return parts.join(u'|');
    }
    Pane pane;
};

TEST_F(EditTest, RefusalsLeaveTheDayAlone)
{
    struct Case {
        const char *day, *arr, *endDay, *end;
        int state;
        // The list only points to its elements. They live as long as the array of cases because
        // each Case is initialised in place as an aggregate; a constructor storing the list would
        // leave it pointing at elements already gone.
        std::initializer_list<const char *> grid;
        int addKind;
        const char *message;
        const char *focus;
    };
    // Each case breaks one rule. The fourth has a valid first row and a negative second, so the
    // message must name the second row's field; its upper limit 546:07 is 546 x 60 + 7 = 32767
    // minutes. The last three turn on the calendar: 2 March 2026 is a Monday and gets no day-off
    // time, basic time is refused on a regular day, and it is refused on Sunday 1 March even as
    // holiday work.
    const Case cases[] = {
        {"2026-03-02", "__:__:__", "2026-03-02", "18:00:00", 0, {}, 0,
         "출근시간을 입력하지 않았습니다. 다시 확인 하십시오. ", "mkAttTime"},
        {"2026-03-03", "09:00:00", "2026-03-03", "18:00:00", 0, {}, 0,
         "출근기록의 일자를 변경 할 수 없습니다. 다시 확인 하십시오.", "mkAttTime"},
        {"2026-03-02", "09:00:00", "2026-03-02", "08:59:00", 0, {}, 0,
         "출근기록이 퇴근기록 보다 클 수 없습니다. 다시 확인 하십시오.", "mkEndTime"},
        {"2026-03-02", "09:00:00", "2026-03-02", "18:00:00", 0, {"08:00", "-1:00"}, 0,
         "외근시간을(를) 0:00~546:07 사이의 시간으로 입력하십시오.", "fpSpread4"},
        {"2026-03-02", "08:3_:00", "2026-03-02", "18:00:00", 0, {}, 0,
         "출근시간을(를) 00:00:00~23:59:59 사이의 시각으로 입력하십시오.", "mkAttTime"},
        {"2026-03-02", "09:00:00", "2026-03-02", "18:3_:00", 0, {}, 0,
         "퇴근시간을(를) 00:00:00~23:59:59 사이의 시각으로 입력하십시오.", "mkEndTime"},
        {"2026-03-02", "09:00:00", "2026-03-02", "18:00:00", 0, {}, 1,
         "주차적용으로 지정되지 않았거나, 공휴일이 아니므로 \r\n주차시간이 추가 적용되지 않습니다. 다시 확인 하십시오. ",
         "cmbState1"},
        {"2026-03-02", "09:00:00", "2026-03-02", "18:00:00", 0, {}, 2,
         "기본시간 추가는 일요일 아닌 특근 경우 가능합니다. 다시 확인 하십시오. ", "cmbState1"},
        {"2026-03-01", "09:00:00", "2026-03-01", "18:00:00", 1, {}, 2,
         "기본시간 추가는 일요일 아닌 특근 경우 가능합니다. 다시 확인 하십시오. ", "cmbState1"},
    };
    pane.show();
    for (const auto &c : cases) {
        pane.fill(c.day, c.arr, c.endDay, c.end, c.state, c.grid);
        prompts().clear();
        // The second case moves the arrival to another day than the one edited.
        const QString edited = QLatin1String(c.day) == QStringLiteral("2026-03-03") ? QStringLiteral("2026-03-02")
                                                                                   : QLatin1String(c.day);
        EXPECT_FALSE(save(edited, QString(), c.addKind)) << c.message;
        EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.message));
        // focusWidget() gives the child that last asked for focus, whether or not the window is
        // active, so this also works offscreen.
        EXPECT_EQ(pane.focusWidget() ? pane.focusWidget()->objectName() : QString(), QLatin1String(c.focus))
            << c.message;
    }
    // Checked once after the loop: a row written by any of the refused cases would still be there.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
}

TEST_F(EditTest, SavingWritesTheWholeDay)
{
    // A regular day: the typed regular minutes are kept.
    pane.fill("2026-03-02", "09:00:00", "2026-03-03", "01:00:00", 0, {"08:00", "00:30", "", "", "", "", "03:00"});
    EXPECT_TRUE(save(QStringLiteral("2026-03-02"), QStringLiteral("E07002")));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-03-02일자 근무기록 및 시간을 수정 하시겠습니까? "));
    // The departure at 01:00 is accepted because it belongs to the next day; the date counts as
    // well as the time. The grid's 08:00, 00:30 and 03:00 come out as 480, 30 and 180 minutes, and
    // the last column joins the day with the arrival time.
    EXPECT_EQ(minutes(QStringLiteral("2026-03-02")),
              QStringLiteral("09:00:00|2026-03-03|01:00:00|21|E07002|0|0|0|480|0|30|0|180|0|0|2026-03-02 09:00:00"));

    // The same day as holiday work, without a departure: row 1 becomes holiday minutes.
    pane.fill("2026-03-02", "08:00:__", "2026-03-02", "__:__:__", 1, {"105:00"});
    // Seconds left blank are stored as 00, while a half-typed minute is refused in the test above.
    // The empty departure clears the end date, time and part that the first save had written.
    // 105:00 becomes 6300 minutes, now in spatime, and jobtime drops to 0.
    EXPECT_TRUE(save(QStringLiteral("2026-03-02")));
    EXPECT_EQ(minutes(QStringLiteral("2026-03-02")),
              QStringLiteral("08:00:00|||||0|0|0|0|6300|0|0|0|0|0|2026-03-02 08:00:00"));

    // A day off ignores the grid; an update without a shift code keeps "10".
    pane.fill("2026-03-02", "00:00:00", "2026-03-02", "__:__:__", 2, {"bad"});
    // The unreadable grid text would matter for a working day, but here the save succeeds with
    // every minute column at 0 and holdate at 1.
    EXPECT_TRUE(save(QStringLiteral("2026-03-02")));
    EXPECT_EQ(minutes(QStringLiteral("2026-03-02")),
              QStringLiteral("00:00:00||||10|0|1|0|0|0|0|0|0|0|0|2026-03-02 00:00:00"));
    // Three saves of the same day leave one row, so a later save updates and does not insert
    // again.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 1);

    // Declined: nothing written.
    pane.fill("2026-03-04", "09:00:00", "2026-03-04", "18:00:00");
    prompts().answer(false);
    // Declining returns false just like a refusal, so a caller cannot tell the two apart by the
    // result.
    EXPECT_FALSE(save(QStringLiteral("2026-03-04")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attdate='2026-03-04'")), 0);
}

TEST_F(EditTest, AddedTimes)
{
    // The weekly day off (Sunday) of an employee with the allowance: the Sunday shift's net length.
    pane.fill("2026-03-01", "09:00:00", "2026-03-01", "18:00:00", 0);
    EXPECT_TRUE(save(QStringLiteral("2026-03-01"), QString(), 1));
    EXPECT_EQ(prompts().lastText(),
              QStringLiteral("주차시간 7.5시간이 추가 적용됩니다.\r\n2026-03-01일자 근무기록 및 시간을 수정 하시겠습니까? "));
    const auto sunday = attend(QStringLiteral("7"), QStringLiteral("2026-03-01"));
    // The added 450 minutes come from the Sunday shift's 7.5 hours and not from the typed 09:00 to
    // 18:00, which spans 540. defset is 1 here, while the plain saves above store 0.
    EXPECT_EQ(sunday.integer(QStringLiteral("plstime")), 450);
    EXPECT_EQ(sunday.integer(QStringLiteral("defset")), 1);

    // Basic time on a holiday-work day that is not the day off.
    pane.fill("2026-03-02", "09:00:00", "2026-03-02", "18:00:00", 1, {"08:00"});
    // This is the permitted counterpart of the last two refusals: holiday work on a Monday. The
    // 480 minutes go to alltime, whereas the day-off time went to plstime.
    EXPECT_TRUE(save(QStringLiteral("2026-03-02"), QString(), 2));
    EXPECT_EQ(attend(QStringLiteral("7"), QStringLiteral("2026-03-02")).integer(QStringLiteral("alltime")), 480);
}

TEST_F(EditTest, DeletingRemovesEveryRowOfTheDateAndKeepsItsOutings)
{
    // The row is stored with isview 0, so the deletion must also reach rows carrying that value.
    db().exec(QStringLiteral("insert into TEAttend (attid, attdate, isview) values ('7', '2026-03-02', 0)"));
    db().exec(QStringLiteral("insert into TESalDuty (attid, moddate) values ('7', '2026-03-02')"));
    prompts().answer(false);
    EXPECT_FALSE(modAtdEdit::DeleteAttendDay(&pane, QStringLiteral("7"), QString(), QStringLiteral("2026-03-02")));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2026-03-02일자 근무기록을 삭제 하시겠습니까? "));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 1);
    // The scripted refusal was used up by the first question, so this second call is confirmed and
    // deletes the row. The TESalDuty row of the same employee and date has to survive it.
    EXPECT_TRUE(modAtdEdit::DeleteAttendDay(&pane, QStringLiteral("7"), QString(), QStringLiteral("2026-03-02")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 1);
}

} // namespace
