// The windows of the runs over ticked employees that commit them in batches (일괄등록, 휴무등록,
// 외출 정산, 근무계산), as a person reads them after a failure: the counter holds what is in the file, and
// the error list names every employee whose work is not, those a failure took back after they were
// counted too.
#include "desk/attendcalc/modDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyCell.h"
#include "desk/attendrecords/tests/attend_fixture.h"
#include "desk/attendrecords/ui/frmEAbsCell.h"
#include "desk/attendrecords/ui/frmEGoesCell.h"
#include "platform/testing/sharing.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A window over employees 1 to 3, ticked, over 2026-03-02 to 2026-03-03, its runs made with the
// options given; run presses its run button. The error list names the employee in its first column
// (by number, or by his name: the number after byName), remarks is the column of the remark.
struct RunWindow {
    const char *name;
    std::function<std::unique_ptr<QDialog>(platform::db::RunOptions)> open;
    std::function<void(QDialog &)> run;
    const char *failingWrite;   // the write each employee's work makes, which the failure meets
    const char *byName;
    int remarks;
    const char *total;          // the window's total for the three employees
};

void PrintTo(const RunWindow &w, std::ostream *os) { *os << w.name; }

template <class Window>
std::unique_ptr<QDialog> ticked(void (Window::*search)(), platform::db::RunOptions options)
{
    auto w = std::make_unique<Window>();
    w->setRunOptions(std::move(options));
    w->dtInsdate->setDate(QDate(2026, 3, 2));
    w->dtEnddate->setDate(QDate(2026, 3, 3));
    (w.get()->*search)();
    w->chkAll->click();
    return w;
}

const std::vector<RunWindow> &runWindows()
{
    static const std::vector<RunWindow> windows = {
        {"BatchRegistration",
         [](platform::db::RunOptions options) {
             auto w = ticked<frmEDutyAdd>(&frmEDutyAdd::GetDataList, std::move(options));
             static_cast<frmEDutyAdd &>(*w).cmbSearch4->setCurrentIndex(modDutyAdd::Both);
             return w;
         },
         [](QDialog &w) { static_cast<frmEDutyAdd &>(w).cmdActive_Click(); }, "before insert on TEAttend", "", 4,
         "0006"},
        {"DayOffRegistration",
         [](platform::db::RunOptions options) {
             auto w = std::make_unique<frmEAbsCell>();
             w->setRunOptions(std::move(options));
             w->findChild<QDateEdit *>(QStringLiteral("dtInsdate"))->setDate(QDate(2026, 3, 2));
             w->findChild<QDateEdit *>(QStringLiteral("dtEnddate"))->setDate(QDate(2026, 3, 3));
             w->findChild<QComboBox *>(QStringLiteral("cmbInsert1"))->setCurrentIndex(1);
             w->findChild<QComboBox *>(QStringLiteral("cmbInsert3"))->setCurrentText(QStringLiteral("연차"));
             w->findChild<QCheckBox *>(QStringLiteral("chkAll"))->click();
             return std::unique_ptr<QDialog>(std::move(w));
         },
         [](QDialog &w) { w.findChild<QAbstractButton *>(QStringLiteral("cmdSave"))->click(); },
         "before insert on TEAttend", "사원", 3, "0006"},
        {"OutingSettlement",
         [](platform::db::RunOptions options) { return ticked<frmEGoesCell>(&frmEGoesCell::GetData, std::move(options)); },
         [](QDialog &w) { static_cast<frmEGoesCell &>(w).run(); }, "before update on TESalDuty", "", 4, "0003"},
        {"WorkTimeCalculation",
         [](platform::db::RunOptions options) { return ticked<frmEDutyCell>(&frmEDutyCell::GetData, std::move(options)); },
         [](QDialog &w) { static_cast<frmEDutyCell &>(w).cmdActive_Click(); }, "before update on TEAttend", "", 4,
         "0003"},
    };
    return windows;
}

// The failure planted in the connections to come: the engine's code (SQLITE_FULL, as a full disk
// answers a write; SQLITE_IOERR, as a lost connection does) at a write (a RunWindow's failingWrite)
// for one employee.
struct Planted {
    QByteArray write;
    QByteArray empid;
    int code = SQLITE_OK;
};
Planted &planted()
{
    static Planted p;
    return p;
}

// "new" for an insert's trigger, "old" for an update's: the row the trigger names its employee by.
QByteArray rowOf(const QByteArray &write) { return write.contains("insert") ? "new" : "old"; }

// Every connection the program opens answers a call of fail_write() with the planted code, and
// calls it at the planted write through a trigger of its own (a temporary one: the open drops any
// trigger the file holds that the build does not declare): the window's reopening after the
// failure meets it again.
int addPlanted(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    const int made = sqlite3_create_function(
        db, "fail_write", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_error_code(context, planted().code); },
        nullptr, nullptr);
    if (made == SQLITE_OK && !planted().write.isEmpty())
        sqlite3_exec(db,
                     "CREATE TEMP TRIGGER IF NOT EXISTS planted " + planted().write + " WHEN " + rowOf(planted().write) +
                         ".attid='" + planted().empid + "' BEGIN SELECT fail_write(); END",
                     nullptr, nullptr, nullptr);
    return made;
}

class BatchedWindow : public recordstest::RecordsFixture, public ::testing::WithParamInterface<RunWindow> {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // The runs that rework what is there need the employees' days and outings.
        if (QByteArray(GetParam().failingWrite).contains("update"))
            addShiftedEmployees({QStringLiteral("2026-03-02"), QStringLiteral("2026-03-03")});
        else
            addShiftedEmployees();
    }
    void TearDown() override
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(addPlanted));
        planted() = {};
        RecordsFixture::TearDown();
    }
    // Plants code at the window's write for employee empid, on the open connection and every one
    // the program opens next.
    void plant(int code, const char *empid)
    {
        planted() = {GetParam().failingWrite, empid, code};
        ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(addPlanted)), SQLITE_OK);
        addPlanted(modMain::DbConn().handle(), nullptr, nullptr);
    }
    // The run's batches hold one employee each: each employee is in the file before the next begins.
    static platform::db::RunOptions oneEmployeeABatch()
    {
        platform::db::RunOptions options;
        options.batchRows = 1;
        return options;
    }
    // The counter's text for the work of employees employees (each counts the same).
    QString countOf(int employees) const
    {
        return QStringLiteral("%1").arg(QString::fromLatin1(GetParam().total).toInt() / 3 * employees, 4, 10,
                                        QLatin1Char('0'));
    }
    // The window after its run: the counter, and the error list's employees and remarks (without
    // blanks, as some windows show them), sorted by employee.
    struct Shown {
        QString count;
        QStringList listed;
        QStringList told;   // the messages shown while it ran, questions aside
    };
    Shown ran(platform::db::RunOptions options = {}, const char *picture = nullptr)
    {
        std::unique_ptr<QDialog> w = GetParam().open(std::move(options));
        prompts().clear();
        GetParam().run(*w);
        if (picture)
            platform::testing::grabToPng(w.get(), QLatin1String(picture) + QLatin1Char('_') +
                                                      QLatin1String(GetParam().name));
        const auto *list = w->findChild<platform::ui::Grid *>(QStringLiteral("fpSpread2"));
        Shown shown{w->findChild<QLabel *>(QStringLiteral("lblCount1"))->text(), {}, {}};
        for (int row = 1; row <= list->maxRows(); ++row)
            shown.listed << list->text(1, row) + QLatin1Char('|') +
                                list->text(GetParam().remarks, row).remove(QLatin1Char(' '));
        std::sort(shown.listed.begin(), shown.listed.end());
        shown.told << prompts().messages();
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblCount2"))->text(), QLatin1String(GetParam().total));
        return shown;
    }
    // How the error list names employee empid with remark.
    QString listed(const char *empid, const char *remark) const
    {
        return QString::fromUtf8(GetParam().byName) + QLatin1String(empid) + QLatin1Char('|') +
               QString::fromUtf8(remark).remove(QLatin1Char(' '));
    }
};

// The last employee's failure takes the open batch back with the two counted before him: none
// of the three is counted, and all three are listed.
TEST_P(BatchedWindow, EmployeesAFailureTookBackAreListedAndNotCounted)
{
    modMain::DbConn().exec(QStringLiteral("create temp trigger give_up %1 when %2.attid='3' begin select raise(rollback, 'disk gone'); end")
                  .arg(QLatin1String(GetParam().failingWrite), QLatin1String(rowOf(GetParam().failingWrite))));
    const Shown shown = ran();
    EXPECT_EQ(shown.count, QStringLiteral("0000"));
    EXPECT_EQ(shown.listed, (QStringList{listed("1", "일반접속 오류"), listed("2", "일반접속 오류"),
                                         listed("3", "일반접속 오류")}));
}

// A full disk stops the run at the first employee it fails, as every employee after would fail on
// it too: the counter holds the employee committed before, the one it failed and the one it never
// reached are listed with the disk's remark (a clerk who runs the listed ones again leaves nobody
// out), and one message says the disk is full and what is kept.
TEST_P(BatchedWindow, AFullDiskStopsTheRunWithOneMessageAndListsEveryEmployeeNotDone)
{
    plant(SQLITE_FULL, "2");
    const Shown shown = ran(oneEmployeeABatch(), "fulldisk");
    EXPECT_EQ(shown.count, countOf(1));
    EXPECT_EQ(shown.listed, (QStringList{listed("2", "디스크 공간 부족"), listed("3", "디스크 공간 부족")}));
    ASSERT_EQ(shown.told.size(), 1) << shown.told.join(u'\n').toStdString();
    EXPECT_TRUE(shown.told.front().startsWith(platform::db::diskFullText(dbPath()))) << shown.told.front().toStdString();
    EXPECT_TRUE(shown.told.front().contains(QStringLiteral(" : ") + countOf(1) + QStringLiteral(" / ") +
                                            QLatin1String(GetParam().total)))
        << shown.told.front().toStdString();
}

// Another PC or program that holds the file past the connection's wait as the second employee's
// batch begins stops the run, as every employee after would wait as long: one message says the
// file is in use, never a network failure, with what is kept; the employees not done are listed as
// met by the file in use; the connection stays as it is.
TEST_P(BatchedWindow, AFileHeldPastTheWaitStopsTheRunWithOneMessageAndListsEveryEmployeeNotDone)
{
    modMain::ConnTimeout = QStringLiteral("1");
    ASSERT_TRUE(modMain::OpenDatabase());
    platform::testing::HoldingPc holder(modMain::DbPath);
    platform::db::RunOptions options = oneEmployeeABatch();
    options.beforeBatch = [&](int batch) {
        if (batch == 2) {
            holder.take();
            ASSERT_TRUE(holder.held()) << holder.failure().toStdString();
        }
    };
    const Shown shown = ran(options);
    holder.release();
    EXPECT_EQ(shown.count, countOf(1));
    EXPECT_EQ(shown.listed, (QStringList{listed("2", "다른 PC나 프로그램이 사용 중"), listed("3", "다른 PC나 프로그램이 사용 중")}));
    ASSERT_EQ(shown.told.size(), 1) << shown.told.join(u'\n').toStdString();
    EXPECT_TRUE(shown.told.front().startsWith(platform::db::heldText())) << shown.told.front().toStdString();
    EXPECT_TRUE(shown.told.front().contains(QStringLiteral(" : ") + countOf(1) + QStringLiteral(" / ") +
                                            QLatin1String(GetParam().total)))
        << shown.told.front().toStdString();
    EXPECT_TRUE(modMain::DbConn().isOpen());
}

// A lost connection at the second employee is told, the connection reopened and the run made anew
// for the third: the counter goes on from what the first run kept, and only the employee the loss
// met is listed.
TEST_P(BatchedWindow, ALostConnectionKeepsTheCountOfTheRunBefore)
{
    plant(SQLITE_IOERR, "2");
    const Shown shown = ran(oneEmployeeABatch());
    EXPECT_EQ(shown.count, countOf(2));
    EXPECT_EQ(shown.listed, QStringList{listed("2", "네트워크 오류")});
    EXPECT_FALSE(shown.told.isEmpty()) << "the loss is told";
}

INSTANTIATE_TEST_SUITE_P(EachWindow, BatchedWindow, ::testing::ValuesIn(runWindows()),
                         [](const ::testing::TestParamInfo<RunWindow> &info) { return std::string(info.param.name); });

} // namespace

namespace {

using DayOffRegistrationWindow = recordstest::RecordsFixture;

// The result list keeps the lines of every registration of one opening. A second registration
// whose last employee's failure takes back the two before him lists each of the three once, with
// that failure, in place of what it listed of them, and leaves the first registration's lines as
// they were.
TEST_F(DayOffRegistrationWindow, AFailureReplacesOnlyItsOwnRegistrationsLines)
{
    using platform::testing::clickButton;
    using platform::testing::typeKeys;
    for (const char *e : {"1", "2", "3"})
        addEmployee(QLatin1String(e), QStringLiteral("사원") + QLatin1String(e));
    for (const char *e : {"1", "2"})
        addDay(QLatin1String(e), QStringLiteral("2026-03-03"));
    frmEAbsCell w;
    platform::testing::showActive(&w);
    const auto *list = w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread2"));
    const auto lines = [list] {
        QStringList out;
        for (int row = 1; row <= list->maxRows(); ++row)
            out << recordstest::rowText(list, row, 3);
        return out;
    };
    const auto counters = [&w] {
        return w.findChild<QLabel *>(QStringLiteral("lblCount1"))->text() + QStringLiteral(" / ") +
               w.findChild<QLabel *>(QStringLiteral("lblCount2"))->text();
    };
    typeKeys(w.findChild<QDateEdit *>(QStringLiteral("dtInsdate")), QStringLiteral("2026-03-02"));
    typeKeys(w.findChild<QDateEdit *>(QStringLiteral("dtEnddate")), QStringLiteral("2026-03-03"));
    auto *kind = w.findChild<QComboBox *>(QStringLiteral("cmbInsert1"));
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down);
    ASSERT_EQ(kind->currentText(), QStringLiteral("휴무"));
    platform::testing::pasteKeys(w.findChild<QComboBox *>(QStringLiteral("cmbInsert3"))->lineEdit(), QStringLiteral("연차"));
    platform::testing::clickCheckBox(w.findChild<QCheckBox *>(QStringLiteral("chkAll")));
    auto *save = w.findChild<QPushButton *>(QStringLiteral("cmdSave"));
    clickButton(save);
    const QStringList first{QStringLiteral("사원1|2026-03-03|근무기록 존재"), QStringLiteral("사원2|2026-03-03|근무기록 존재")};
    ASSERT_EQ(lines(), first);
    EXPECT_EQ(counters(), QStringLiteral("0004 / 0006"));

    modMain::DbConn().exec(QStringLiteral("create temp trigger give_up before insert on TEAttend when new.attid='3' "
                             "begin select raise(rollback, 'disk gone'); end"));
    typeKeys(w.findChild<QDateEdit *>(QStringLiteral("dtEnddate")), QStringLiteral("2026-03-04"));
    clickButton(save);
    platform::testing::grabToPng(&w, QStringLiteral("dayoff_second_registration_failed"));
    const QStringList second{QStringLiteral("사원3|2026-03-04|일반접속 오류"), QStringLiteral("사원1||일반접속 오류"),
                             QStringLiteral("사원2||일반접속 오류")};
    EXPECT_EQ(lines(), first + second);
    EXPECT_EQ(counters(), QStringLiteral("0000 / 0009"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from TEAttend where attdate='2026-03-04'")), QStringLiteral("0"));
}

using BatchRegistrationWindow = recordstest::RecordsFixture;

// A period with a day the shift does not cover (a Saturday under a Monday-to-Friday shift): the
// days written before it stay written and counted, and each employee's problem names that day.
TEST_F(BatchRegistrationWindow, CountsTheDaysWrittenBeforeADayWithoutItsShift)
{
    db().exec(QStringLiteral("insert into TETimeSet(code,timecode,instime,lunstime,lunetime,outtime,datetype,insdate) "
                             "values('E07001','E07001',540,720,780,1080,'23456','2026-01-01')"));
    for (const char *e : {"1", "2"}) {
        addEmployee(QLatin1String(e), QStringLiteral("사원") + QLatin1String(e));
        db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,code,times,empgroup,holiday,dummy1) "
                                 "values(?1,'2026-01-01','E07001','E07001',0,'10','0')"),
                  {QLatin1String(e)});
    }
    frmEDutyAdd w;
    w.dtInsdate->setDate(QDate(2026, 3, 5));   // Thursday to Monday
    w.dtEnddate->setDate(QDate(2026, 3, 9));
    w.GetDataList();
    w.chkAll->click();
    w.cmbSearch4->setCurrentIndex(modDutyAdd::Both);
    w.cmdActive_Click();
    EXPECT_EQ(w.lblCount1->text() + QStringLiteral(" / ") + w.lblCount2->text(), QStringLiteral("0004 / 0010"));
    ASSERT_EQ(w.fpSpread2->maxRows(), 2);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(w.fpSpread2->text(3, row), QStringLiteral("2026-03-07")) << row;
        EXPECT_EQ(w.fpSpread2->text(4, row), QStringLiteral("근무설정 오류")) << row;
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from TEAttend where endtime='18:00:00'")).toInt(), 4);
}

} // namespace
