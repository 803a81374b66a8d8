// Work settings typed into 근무설정관리 one after another, then the calculation of a day under
// the second: its minutes follow what the clerk typed for that setting.
#include "desk/attendcalc/tests/attend_fixture.h"

#include "desk/attendcalc/modDutyCell.h"
#include "desk/worktime/ui/frmETimeSetMod.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QTest>
#include <QListWidget>
#include <QPushButton>

#include <array>

namespace {

using platform::ui::Grid;

class SettingsToCalcTest : public attendtest::AttendFixture {
protected:
    void SetUp() override
    {
        AttendFixture::SetUp();
        modMain::AliasOvertime = QStringLiteral("잔업");
        modMain::AliasNight = QStringLiteral("심야");
        window = std::make_unique<frmETimeSetMod>();
        work = window->findChild<Grid *>(QStringLiteral("fpSpread2"));
        limits = window->findChild<Grid *>(QStringLiteral("fpSpread3"));
        platform::testing::showActive(window.get());
    }
    void TearDown() override
    {
        window.reset();
        AttendFixture::TearDown();
    }

    // Picks an entry of a drop-down list with the arrow keys, as a person does.
    void choose(const char *name, const QString &entry)
    {
        auto *combo = window->findChild<QComboBox *>(QLatin1String(name));
        combo->setFocus();
        const int at = combo->findText(entry);
        ASSERT_GE(at, 0) << entry.toStdString();
        while (combo->currentIndex() != at)
            QTest::keyClick(combo, combo->currentIndex() < at ? Qt::Key_Down : Qt::Key_Up);
    }
    // Ticks the weekdays Monday to Friday with the space bar.
    void tickWorkdays()
    {
        auto *days = window->findChild<QListWidget *>(QStringLiteral("lstDay"));
        days->setFocus();
        for (int row = 1; row <= 5; ++row) {
            days->setCurrentRow(row);
            QTest::keyClick(days, Qt::Key_Space);
        }
    }
    // Types the eight work times; a time marked with a trailing '+' is of the next day, and its
    // "익일" box is clicked when it does not already show so.
    void typeTimes(const std::array<const char *, 8> &times)
    {
        for (int row = 1; row <= 8; ++row) {
            QString text = QString::fromLatin1(times[std::size_t(row - 1)]);
            const bool nextDay = text.endsWith(QLatin1Char('+'));
            text.chop(nextDay ? 1 : 0);
            platform::testing::typeIntoCell(work, 1, row, text);
            if (row > 1 && work->isChecked(2, row) != nextDay) {
                const QRect box = work->visualRect(work->model()->index(row - 1, 2));
                QTest::mouseClick(work->viewport(), Qt::LeftButton, {}, box.center());
                ASSERT_EQ(work->isChecked(2, row), nextDay) << row;
            }
        }
    }
    void pressSave() { platform::testing::clickButton(window->findChild<QPushButton *>(QStringLiteral("cmdSave"))); }

    std::unique_ptr<frmETimeSetMod> window;
    Grid *work = nullptr;
    Grid *limits = nullptr;
};

TEST_F(SettingsToCalcTest, ANightSettingRegisteredAfterADayOneCountsItsNightMinutes)
{
    // 정규근무 09:00-18:00, 잔업 18:00-22:00 and no night period: its 최대심야 is stored as 0.
    choose("cmbTime1", QStringLiteral("정규근무"));
    choose("cmbTime2", QStringLiteral("1조"));
    tickWorkdays();
    typeTimes({"09:00", "12:00", "13:00", "18:00", "18:00", "22:00", "22:00", "22:00"});
    pressSave();
    ASSERT_EQ(prompts().lastText(), QStringLiteral("정규근무의 1조 시간을 등록 하시겠습니까?"));
    EXPECT_EQ(limits->text(1, 4), QStringLiteral("00:00")) << "the editor shows the stored maximum";

    // 야간근무 in the same editor: 22:00-07:00 with a break 02:00-03:00, 잔업 07:00-09:00 and
    // 심야 22:00-06:00 of the next day. The maxima shown are the day setting's.
    prompts().clear();
    choose("cmbTime1", QStringLiteral("야간근무"));
    typeTimes({"22:00", "02:00+", "03:00+", "07:00+", "07:00+", "09:00+", "22:00", "06:00+"});
    pressSave();
    ASSERT_EQ(prompts().entries().size(), 1u) << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("야간근무의 1조 시간을 등록 하시겠습니까?"));
    const auto stored = db().rows(QStringLiteral("select maxove, maxall from TETimeSet where code='E07003'"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().integer(QStringLiteral("maxove")), 120);
    EXPECT_EQ(stored.front().integer(QStringLiteral("maxall")), 480);

    // A night from 21:50 to 08:30 under it: 22:00-06:00 less the hour's break.
    addEmployee(QStringLiteral("7"), QStringLiteral("김야간"));
    db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                             "values ('7', '2026-01-01', 'E07003', 'E07001', 0, '10', '0')"));
    db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, moddate) "
                             "values ('7', '2026-03-02', '21:50:00', '11', '2026-03-03', '08:30:00', "
                             "'2026-03-02 21:50:00')"));
    const QString day = QStringLiteral("2026-03-02");
    modDutyCell::DutyCalc run(modMain::DbConn(), day, day, 0);
    ASSERT_EQ(run.GetCal(QStringLiteral("7")).result, 1);
    run.end();
    const auto night = attend(QStringLiteral("7"), day);
    EXPECT_EQ(night.integer(QStringLiteral("etctime")), 420);
    EXPECT_EQ(night.integer(QStringLiteral("ovetime")), 90);
}

} // namespace
