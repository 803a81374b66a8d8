// The counters and error lists of the windows of long runs over ticked employees after another file
// was put in the run's place between two batches: the work of the run went with the file it was
// written to, so the counter reads none of it and the error list names every employee reached,
// the one committed before the stop too, with the stop's remark: none is shown as if stored.
#include "desk/attendcalc/modDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyCell.h"
#include "desk/attendrecords/ui/frmEAbsCell.h"
#include "desk/attendrecords/ui/frmEGoesCell.h"
#include "core/tests/desk_fixture.h"
#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using platform::db::RunOptions;

// A window over employees 1 and 2, ticked; press runs it with options. names and remarks: the
// error list's columns naming the employee and holding the remark.
struct StopWindow {
    const char *name;
    std::function<std::unique_ptr<QDialog>(const RunOptions &)> open;
    std::function<void(QDialog &)> press;
    int names, remarks;
    const char *first, *second;   // how the list names employees 1 and 2
};

void PrintTo(const StopWindow &w, std::ostream *os) { *os << w.name; }

template <class Window>
std::unique_ptr<QDialog> ticked(void (Window::*search)(), const RunOptions &options, QDate first, QDate last)
{
    auto w = std::make_unique<Window>();
    w->dtInsdate->setDate(first);
    w->dtEnddate->setDate(last);
    (w.get()->*search)();
    w->chkAll->click();
    w->setRunOptions(options);
    return w;
}

const std::vector<StopWindow> &stopWindows()
{
    static const std::vector<StopWindow> windows = {
        {"WorkTimeCalculation",
         [](const RunOptions &o) { return ticked(&frmEDutyCell::GetData, o, QDate(2026, 3, 1), QDate(2026, 3, 10)); },
         [](QDialog &w) { static_cast<frmEDutyCell &>(w).cmdActive_Click(); }, 1, 4, "1", "2"},
        {"BatchRegistration",
         [](const RunOptions &o) {
             auto w = ticked(&frmEDutyAdd::GetDataList, o, QDate(2026, 3, 2), QDate(2026, 3, 6));
             static_cast<frmEDutyAdd &>(*w).cmbSearch4->setCurrentIndex(modDutyAdd::Both);
             return w;
         },
         [](QDialog &w) { static_cast<frmEDutyAdd &>(w).cmdActive_Click(); }, 1, 4, "1", "2"},
        {"OutingSettlement",
         [](const RunOptions &o) { return ticked(&frmEGoesCell::GetData, o, QDate(2026, 3, 1), QDate(2026, 3, 10)); },
         [](QDialog &w) { static_cast<frmEGoesCell &>(w).run(); }, 1, 4, "1", "2"},
        {"AbsenceRegistration",
         [](const RunOptions &o) {
             auto w = std::make_unique<frmEAbsCell>();
             w->findChild<QDateEdit *>(QStringLiteral("dtInsdate"))->setDate(QDate(2026, 3, 4));
             w->findChild<QDateEdit *>(QStringLiteral("dtEnddate"))->setDate(QDate(2026, 3, 5));
             w->findChild<QComboBox *>(QStringLiteral("cmbInsert1"))->setCurrentIndex(1);
             w->findChild<QComboBox *>(QStringLiteral("cmbInsert3"))->setCurrentText(QStringLiteral("연차"));
             w->findChild<QCheckBox *>(QStringLiteral("chkAll"))->click();
             w->setRunOptions(o);
             return std::unique_ptr<QDialog>(std::move(w));
         },
         [](QDialog &w) { w.findChild<QAbstractButton *>(QStringLiteral("cmdSave"))->click(); }, 1, 3, "사원1", "사원2"},
    };
    return windows;
}

class StopCounts : public desktest::DeskFixture<>, public ::testing::WithParamInterface<StopWindow> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::CompCode = QStringLiteral("00001");
        modMain::Today = QStringLiteral("2026-03-10");
        // Employees 1 and 2 on a day shift, with the first two days of the week worked and an
        // outing each.
        platform::db::Transaction tx(db());
        db().exec(QStringLiteral(
            "insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, lunetime, outtime, ovetime, "
            "alltime, etctime, endtime, maxove, maxall, part, intergab, sgab, egab, time1, time2, time3) values "
            "('E07001', 'E07001', '1234567', '2026-01-01', 540, 720, 780, 1080, 1080, 1320, 1320, 1800, 240, 480, "
            "'Y', '', 0, 0, 0, 0, 0)"));
        for (const char *e : {"1", "2"}) {
            const QString empid = QLatin1String(e);
            db().exec(QStringLiteral("insert into Temp (compcode, empid, name, staff, staffname, paytype, service, "
                                     "insdate, enddate, isview, regid) values ('00001', ?1, '사원' || ?1, 'E01001', "
                                     "'관리부', 'E04001', 'E06001', '2025-01-02', '', 1, 'admin')"),
                      {empid});
            db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                                     "values (?1, '2026-01-01', 'E07001', 'E07001', 0, '10', '0')"),
                      {empid});
            for (const char *date : {"2026-03-02", "2026-03-03"})
                db().exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, "
                                         "endpart, moddate) values (?1, ?2, '08:50:00', '11', ?2, '17:47:00', '21', "
                                         "?2 || ' 08:50:00')"),
                          {empid, QLatin1String(date)});
            db().exec(QStringLiteral("insert into TESalDuty (attid, moddate, outdate, outtime, insdate, instime, defset) "
                                     "values (?1, '2026-03-02', '2026-03-02', '11:00:00', '2026-03-02', '14:00:00', 0)"),
                      {empid});
        }
        tx.commit();
    }
};

TEST_P(StopCounts, AStopForAReplacedFileCountsNothingAndListsEveryEmployeeReached)
{
    const StopWindow &c = GetParam();
    const QString copy = dbPath() + QStringLiteral(".before");
    ASSERT_TRUE(QFile::copy(dbPath(), copy));
    RunOptions options;
    options.batchRows = 1;   // employee 1 is committed before the file is replaced
    options.beforeBatch = [&](int batch) {
        if (batch == 2)
            desktest::replacePages(dbPath(), copy);
    };
    std::unique_ptr<QDialog> w = c.open(options);
    prompts().clear();
    c.press(*w);
    EXPECT_TRUE(prompts().texts().contains(platform::db::restoredRunText())) << prompts().texts().join(u'\n').toStdString();
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblCount1"))->text(), QStringLiteral("0000"));
    const auto *list = w->findChild<platform::ui::Grid *>(QStringLiteral("fpSpread2"));
    QStringList listed;
    for (int row = 1; row <= list->maxRows(); ++row)
        listed << list->text(c.names, row) + QLatin1Char('|') + list->text(c.remarks, row);
    std::sort(listed.begin(), listed.end());
    const QString remark = QStringLiteral("|데이터 파일 복원으로 중단");
    EXPECT_EQ(listed, (QStringList{QString::fromUtf8(c.first) + remark, QString::fromUtf8(c.second) + remark}));
}

// The file replaced while an employee's batch is open, found as the batch commits: the batch is
// refused with the employee's work and what he was told in it (employee 2 has no attendance, which
// the outing settlement tells), and the employee committed before went with the file. The counter
// reads none, never less, each employee is listed once with the stop's remark, and the stop is told
// once.
TEST_P(StopCounts, AStopAtACommitListsEachEmployeeOnceWithNoJudgementOfTheBatchTakenBack)
{
    const StopWindow &c = GetParam();
    db().exec(QStringLiteral("delete from TEAttend where attid='2'"));
    const QString copy = dbPath() + QStringLiteral(".before");
    ASSERT_TRUE(QFile::copy(dbPath(), copy));
    RunOptions options;
    options.batchRows = 1;
    options.beforeCommit = [&](int batch, bool) {
        // Copied over in place, as a person copies a backup: the run holds the write lock.
        if (batch != 2)
            return;
        QFile from(copy), to(dbPath());
        ASSERT_TRUE(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray bytes = from.readAll();
        ASSERT_EQ(to.write(bytes), bytes.size());
    };
    std::unique_ptr<QDialog> w = c.open(options);
    prompts().clear();
    c.press(*w);
    EXPECT_EQ(prompts().texts().filter(platform::db::restoredRunText()).size(), 1)
        << prompts().texts().join(u'\n').toStdString();
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblCount1"))->text(), QStringLiteral("0000"));
    const auto *list = w->findChild<platform::ui::Grid *>(QStringLiteral("fpSpread2"));
    QStringList listed;
    for (int row = 1; row <= list->maxRows(); ++row)
        listed << list->text(c.names, row) + QLatin1Char('|') + list->text(c.remarks, row);
    std::sort(listed.begin(), listed.end());
    const QString remark = QStringLiteral("|데이터 파일 복원으로 중단");
    EXPECT_EQ(listed, (QStringList{QString::fromUtf8(c.first) + remark, QString::fromUtf8(c.second) + remark}));
}

INSTANTIATE_TEST_SUITE_P(EachWindow, StopCounts, ::testing::ValuesIn(stopWindows()),
                         [](const ::testing::TestParamInfo<StopWindow> &info) { return std::string(info.param.name); });

} // namespace
