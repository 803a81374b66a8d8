// The outing windows' time and minute boxes typed into key by key, as a person types: what the
// box shows, and what the save stores or that it refuses with nothing stored.
#include "desk/attendrecords/tests/attend_fixture.h"
#include "desk/attendrecords/ui/frmEGoesDuty.h"
#include "desk/attendrecords/ui/frmEGoesMod.h"
#include "platform/ui/inputs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Typed keys go in at one end and are judged at the other: each case row gives the keys, the text
// the box must then show, and either a stored column value or a refusal message. A test shows and
// activates a window, retypes a box, clicks save and passes the row to expectSaved, which reads
// the database for a saved case, or the last prompt, the row count and the focus for a refused
// one. The two parameterized suites start from an empty outing table; the closing test edits a
// seeded row.
struct OutingTypedCase {
    const char *typed;
    const char *shown;
    const char *stored;    // the stored column, or nullptr when the save is refused
    const char *refusal;   // the message of a refusal
};

// Serves TEST_P through two aliases, so one class runs two separate value tables, and TEST_F at
// the end, where GetParam must not be called because no parameter is set.
class OutingTyping : public recordstest::RecordsFixture, public ::testing::WithParamInterface<OutingTypedCase> {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
    }
    static void showActive(QWidget *w)
    {
        w->show();
        // The window has to be active before setFocus can give a box the keyboard focus.
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    // Into the box as a person types: focus it, select what it holds, type.
    static void retype(QLineEdit *box, const char *text)
    {
        box->setFocus();
        QApplication::processEvents();
        // Selecting all makes the first key replace the old content. An empty text sends no keys,
        // so the box then keeps what it held.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(text));
    }
    static void pressSave(QWidget *w, const char *name = "cmdSave")
    {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }
    // Checks what a box shows and what the save did with it.
    void expectSaved(QWidget *window, QLineEdit *box, const OutingTypedCase &c, const QString &storedSql)
    {
        // Read after the save, so it also shows that saving leaves the display alone: "9:00" still
        // shows as 9_:00 while 09:00:00 is stored.
        EXPECT_EQ(box->displayText(), QString::fromUtf8(c.shown)) << c.typed;
        if (c.stored) {
            EXPECT_EQ(value(storedSql), QString::fromUtf8(c.stored)) << c.typed;
            return;
        }
        EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.refusal)) << c.typed;
        // Holds only where the test seeded no outing; a window opened on an existing row needs its
        // old values compared instead.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TESalDuty")), 0) << c.typed;
        EXPECT_EQ(window->focusWidget(), box) << c.typed;
    }
};

// The clock-time kind: the outing time of the registration dialog ("외근등록 정보").
using OutingClockTyping = OutingTyping;

TEST_P(OutingClockTyping, StoresTheTypedTimeOrRefusesIt)
{
    const OutingTypedCase &c = GetParam();
    frmEGoesMod d;
    showActive(&d);
    d.chooseRow(1);
    auto *box = child<platform::ui::TimeEdit>(&d, "mkOutTime");
    retype(box, c.typed);
    pressSave(&d);
    expectSaved(&d, box, c, QStringLiteral("select outtime from TESalDuty"));
}

const char *const kOutingTimeRange = "외출시간을(를) 00:00~23:59 사이의 시각으로 입력하십시오.";

// The mask puts in the colon for "1430". In "9:00" the typed colon skips the second hour place,
// which stays blank. "14:3" lacks a minute digit, and "25:00" and "1260" exceed 23 hours and 59
// minutes. Letters do not enter the mask, so "abc" gets the message for a missing time, not the
// range message.
INSTANTIATE_TEST_SUITE_P(
    Typed, OutingClockTyping,
    ::testing::Values(OutingTypedCase{"1430", "14:30", "14:30:00", nullptr},
                      OutingTypedCase{"14:30", "14:30", "14:30:00", nullptr},
                      OutingTypedCase{"9:00", "9_:00", "09:00:00", nullptr},
                      OutingTypedCase{"0000", "00:00", "00:00:00", nullptr},
                      OutingTypedCase{"2359", "23:59", "23:59:00", nullptr},
                      OutingTypedCase{"14:3", "14:3_", nullptr, kOutingTimeRange},
                      OutingTypedCase{"25:00", "25:00", nullptr, kOutingTimeRange},
                      OutingTypedCase{"1260", "12:60", nullptr, kOutingTimeRange},
                      OutingTypedCase{"abc", "__:__", nullptr, "외근시간이 등록 되지 않았습니다. 다시 확인 하십시오. "}));

// The duration kind: the settled minutes of the registration dialog.
using OutingMinutesTyping = OutingTyping;

TEST_P(OutingMinutesTyping, StoresTheTypedMinutesOrRefusesThem)
{
    const OutingTypedCase &c = GetParam();
    frmEGoesMod d;
    showActive(&d);
    d.chooseRow(1);
    // A missing outing time is refused by itself, so a valid one goes in first and leaves the
    // minutes box as the only possible cause of a refusal.
    retype(child<platform::ui::TimeEdit>(&d, "mkOutTime"), "0900");
    auto *box = child<platform::ui::MinutesEdit>(&d, "mkBTime1");
    retype(box, c.typed);
    pressSave(&d);
    expectSaved(&d, box, c, QStringLiteral("select jobtime from TESalDuty"));
}

const char *const kSettledRange = "외출계산시간을(를) 0:00~999:59 사이의 시간으로 입력하십시오.";

// Unlike the clock box this one keeps any typed text and leaves the judging to the save. Hours
// become minutes: 1:30 is 90 and 100:00 is 6000. An untouched empty box stores 0, while 1000:00
// lies just past the top of 999:59.
INSTANTIATE_TEST_SUITE_P(Typed, OutingMinutesTyping,
                         ::testing::Values(OutingTypedCase{"1:30", "1:30", "90", nullptr},
                                           OutingTypedCase{"01:30", "01:30", "90", nullptr},
                                           OutingTypedCase{"100:00", "100:00", "6000", nullptr},
                                           OutingTypedCase{"", "", "0", nullptr},
                                           OutingTypedCase{"-1:00", "-1:00", nullptr, kSettledRange},
                                           OutingTypedCase{"1:99", "1:99", nullptr, kSettledRange},
                                           OutingTypedCase{"2.5", "2.5", nullptr, kSettledRange},
                                           OutingTypedCase{"1000:00", "1000:00", nullptr, kSettledRange},
                                           OutingTypedCase{"abc", "abc", nullptr, kSettledRange}));

// The outing screen's pane: a refused time changes nothing; typed values are stored.
TEST_F(OutingTyping, ScreenPaneStoresTypedTimesAndRefusesAPartTime)
{
    addOuting(QStringLiteral("1001"), QStringLiteral("2026-03-05"), QStringLiteral("2026-03-05"),
              QStringLiteral("10:00:00"), QStringLiteral("2026-03-05"), QStringLiteral("11:00:00"), 60, QString());
    frmEGoesDuty w;
    showActive(&w);
    QTest::mouseClick(child<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    w.pickRow(1);
    auto *outTime = child<platform::ui::TimeEdit>(&w, "mkOutTime");
    retype(outTime, "10:3");
    pressSave(&w);
    EXPECT_EQ(prompts().lastText(), QString::fromUtf8(kOutingTimeRange));
    EXPECT_EQ(w.focusWidget(), outTime);
    EXPECT_EQ(value(QStringLiteral("select outtime||'|'||jobtime from TESalDuty")), QStringLiteral("10:00:00|60"));

    // The refusal left the pane open on the same row, so the correction needs no new pick.
    retype(outTime, "10:30");
    retype(child<platform::ui::MinutesEdit>(&w, "mkBTime1"), "0:30");
    pressSave(&w);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 사원의 외출기록 내용을 수정 하시겠습니까? "));
    EXPECT_EQ(value(QStringLiteral("select outtime||'|'||jobtime from TESalDuty")), QStringLiteral("10:30:00|30"));
}

} // namespace
