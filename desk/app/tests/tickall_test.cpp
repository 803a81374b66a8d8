// The tick-all box of Horadesk's screens with a list of tickable rows: its click ticks every row,
// it shows whether every row is ticked after a click on a row, and a new search, which lists the
// rows unticked, unticks it too.
#include "desk/attendcalc/ui/frmEDutyCell.h"
#include "desk/attendrecords/ui/frmEAbsCell.h"
#include "desk/attendscreens/ui/frmEManDuty.h"
#include "desk/codes/ui/frmLLogList.h"
#include "core/modMain.h"
#include "core/modTstData.h"
#include "core/tests/desk_fixture.h"
#include "desk/frame/ui/frmLBackUp.h"
#include "desk/mealrecords/ui/frmMManDuty.h"
#include "desk/meals/ui/frmMTimeMan.h"
#include "desk/printing/ui/frmLFileCreate.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::ui::Grid;

// Fixture that gives each screen in the test's table exactly three rows to list: three employees,
// three login entries of today, three text files and three backups. The test's fixed row count of
// 3 rests on these sets, so adding to or removing from one of them means changing the test as
// well.
class TickAllBox : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The same company code that the rows inserted below carry in compcode.
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::Today = today();
        desktest::actAsAdministrator();
        for (const char *id : {"1001", "1002", "1003"}) {
            db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,insdate,isview,paytype,service) "
                                     "values('00001',?1,?2,'E01001','2025-01-02',1,'E04002','E06001')"),
                      {QString::fromLatin1(id), QStringLiteral("사원") + QString::fromLatin1(id)});
        }
        // Three login attempts of today, the access log's period when it opens.
        for (const char *time : {"08:00:00", "09:00:00", "10:00:00"}) {
            // The day comes from today(), just as modMain::Today above does, so the entries and
            // the program's current day agree whenever the test is run.
            db().exec(QStringLiteral("insert into TLog(compcode,logpc,logip,logpath,login,logacc,logdate) "
                                     "values('00001','pc','10.0.0.1','','AT','1',?1)"),
                      {today() + QLatin1Char(' ') + QString::fromLatin1(time)});
        }
        // Three exported text files, and three backups.
        const QString logs = platform::settings::programPath(QStringLiteral("LogFile"));
        QDir().mkpath(logs);
        for (const char *name : {"a", "b", "c"}) {
            QFile file(logs + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".txt"));
            // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so a
            // missing file shows up as a setup error and not as a wrong row count.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        const QString backups = modTstData::DefaultBackupFolder();
        QDir().mkpath(backups);
        for (const char *name : {"2026010100_MX.db", "2026010200_MX.db", "2026010300_MH.db"})
            ASSERT_TRUE(modTstData::BackupDatabase(backups, QString::fromLatin1(name)).ok);
    }
};

// One case of the test's table. The name only labels failures; list, box and search are the object
// names by which the widgets are looked up in the opened window.
struct Screen {
    const char *name;
    // A function and not a finished widget, so each screen is built only when its turn comes. It
    // returns a window without a parent, which the caller must delete.
    std::function<QWidget *()> open;
    const char *list;
    const char *box;
    // The button whose click lists the rows; none: the screen lists them when it opens.
    const char *search;
};

TEST_F(TickAllBox, FollowsTheRowsAndASearchUnticksItWithThem)
{
    const Screen screens[] = {
        {"접속기록 관리", [] { return new frmLLogList; }, "fpSpread1", "chkAll", "cmdOK"},
        {"사원별 근무관리", [] { return new frmEManDuty; }, "fpSpread2", "chkAll", "cmdOK"},
        {"사원별 식수기록 관리", [] { return new frmMManDuty; }, "fpSpread2", "chkAll", "cmdOK"},
        {"근무계산", [] { return new frmEDutyCell; }, "fpSpread1", "chkAll", "cmdOk"},
        {"휴무등록 정보", [] { return new frmEAbsCell; }, "fpSpread1", "chkAll", "cmdOK"},
        {"사원별 식수설정",
         [] {
             // Set inside the lambda, so the value is in place before the constructor runs,
             // whatever an earlier entry left there.
             modMain::PopupArg = QStringLiteral("001");
             return new frmMTimeMan;
         },
         "fpSpread2", "chkAll0", "cmdOk0"},
        {"일자별 파일저장", [] { return new frmLFileCreate; }, "fpSpread1", "chkAll", nullptr},
        {"자료 백업 및 복원", [] { return new frmLBackUp; }, "fpSpread1", "chkAll", nullptr},
    };
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        // Destroyed at the end of each round, also on the continue or a failed ASSERT, so the next
        // screen opens with no earlier one still alive.
        const std::unique_ptr<QWidget> window(s.open());
        window->resize(1100, 700);
        platform::testing::showActive(window.get());
        auto *list = child<Grid>(window.get(), s.list);
        auto *all = child<QCheckBox>(window.get(), s.box);
        auto *search = s.search ? child<QPushButton>(window.get(), s.search) : nullptr;
        if (search)
            platform::testing::clickButton(search);
        // Fatal because the steps below address rows 1 to 3; a failure also leaves the remaining
        // screens of the table untried.
        ASSERT_EQ(list->maxRows(), 3);
        EXPECT_FALSE(all->isChecked());

        platform::testing::expectTheTickAllBoxFollowsTheRows(all, list, 1, 2);
        if (!search)
            continue;
        // Nothing was added or removed since the first search, so the same three rows must come
        // back, this time as fresh unticked ones.
        platform::testing::clickButton(search);
        ASSERT_EQ(list->maxRows(), 3);
        // Grid rows count from 1, and the first argument of isChecked is the column of the tick
        // boxes.
        for (int row = 1; row <= 3; ++row)
            EXPECT_FALSE(list->isChecked(1, row)) << row;
        EXPECT_FALSE(all->isChecked()) << "the rows came back unticked";
    }
}

} // namespace
