// The monthly attendance grid: day cells and totals per row kind in both display modes, the
// standing choice of row kinds, and the screen's blocks and workbook.
#include "desk/attendsummaries/modMonthGrid.h"
#include "desk/attendsummaries/tests/summary_fixture.h"
#include "desk/attendsummaries/ui/frmNMonAtt.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace modMonthGrid;
using sumtest::Day;

// Employee 101 gets four February days that each exercise different row kinds. Employee 102 gets
// none, which serves the checks for empty totals.
class MonthGridTest : public sumtest::SummaryFixture {
protected:
    void SetUp() override
    {
        SummaryFixture::SetUp();
        addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
        addEmployee(QStringLiteral("102"), QStringLiteral("이이"));
        const QString id = QStringLiteral("101");
        Day work{id, QStringLiteral("2026-02-02")};
        // Late 65 gives 01:05 and overtime 60 + 10 gives 01:10. The four-character remark shows
        // that the cell keeps only the first two.
        work.jobtime = 480, work.lattime = 65, work.ovetime = 60, work.alptime = 10, work.attetc = QStringLiteral("외근출장");
        Day weekly{id, QStringLiteral("2026-02-08")};
        // Midnight and an empty time are the two stored forms of no time; both must give blank
        // cells and stay out of the counts.
        weekly.plstime = 480, weekly.atttime = QStringLiteral("00:00:00"), weekly.endtime = QString();
        Day off{id, QStringLiteral("2026-02-09")};
        // Both marks on one day test that the day-off symbol wins while the total still reads
        // "1/1".
        off.holdate = 1, off.mindate = 1;
        Day holiday{id, QStringLiteral("2026-02-10")};
        // Holiday work is 300 - 20 = 280 minutes, 04:40. The 7385 night minutes give 123:05, which
        // shows that hours run past 24.
        holiday.spatime = 300, holiday.gostime = 20, holiday.etctime = 7385;
        for (const Day &d : {work, weekly, off, holiday})
            addDay(d);
    }
};

// Builds the block for one kind at a time, so the row under test is at index 0 in each case.
TEST_F(MonthGridTest, CellsAndTotalsByKind)
{
    struct Case {
        Kind kind;
        bool symbols;
        int day;   // index from the start date
        QString cell;
        QString total;
        QString weekly;
    };
    // Arrivals total 2 because only the 2nd and the 10th have a usable time. Work totals 480 + 480
    // = 960 minutes, 16:00, of which 08:00 is the weekly-holiday part. In symbol mode the same two
    // days give 2 and 1. Index 7 is 8 February.
    const Case cases[] = {
        {Arrival, false, 1, QStringLiteral("09:00"), QStringLiteral("2"), QString()},
        {Arrival, false, 8, QString(), QStringLiteral("2"), QString()},   // a day off shows no arrival
        {Arrival, true, 1, QStringLiteral("ⓘ"), QStringLiteral("2"), QString()},
        {Departure, false, 7, QString(), QStringLiteral("2"), QString()},
        {Work, false, 1, QStringLiteral("08:00"), QStringLiteral("16:00"), QStringLiteral("08:00")},
        {Work, true, 7, QStringLiteral("ⓦ"), QStringLiteral("2"), QStringLiteral("1")},
        {Late, false, 1, QStringLiteral("01:05"), QStringLiteral("01:05"), QString()},
        {Late, true, 1, QStringLiteral("ⓛ"), QStringLiteral("1"), QString()},
        {Overtime, false, 1, QStringLiteral("01:10"), QStringLiteral("01:10"), QString()},
        {Night, false, 9, QStringLiteral("123:05"), QStringLiteral("123:05"), QString()},
        {Holiday, true, 9, QStringLiteral("ⓢ"), QStringLiteral("1"), QString()},
        {Holiday, false, 9, QStringLiteral("04:40"), QStringLiteral("04:40"), QString()},
        {DayOff, false, 8, QStringLiteral("ⓗ"), QStringLiteral("1/1"), QString()},
        {Remark, false, 1, QStringLiteral("외근"), QString(), QString()},
    };
    // One read serves the whole table, as block() does not change the list.
    const auto list = days(modMain::DbRead(), QStringLiteral("101"), QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28"));
    ASSERT_EQ(list.size(), 4u);
    for (const Case &c : cases) {
        SCOPED_TRACE(kindNames().at(c.kind).toStdString() + (c.symbols ? " symbols" : " times"));
        const auto rows = block(list, QStringLiteral("2026-02-01"), 28, QString::number(c.kind), c.symbols, false);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells[std::size_t(c.day)], c.cell);
        EXPECT_EQ(rows[0].total, c.total);
        EXPECT_EQ(rows[0].weekly, c.weekly);
    }
    // The same 960 minutes in decimal hours are 16.0.
    const auto work = block(list, QStringLiteral("2026-02-01"), 28, QStringLiteral("2"), false, true);
    EXPECT_TRUE(work[0].red[7]) << "a weekly-holiday day shows red";
    EXPECT_FALSE(work[0].red[1]);
    EXPECT_EQ(work[0].total, QStringLiteral("16.0"));

    // Rows are still made for each digit when the day list is empty; only their texts stay blank.
    const auto none = block({}, QStringLiteral("2026-02-01"), 28, QStringLiteral("029"), false, false);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[0].total, QString()) << "an employee without days keeps empty totals";
    EXPECT_EQ(dayHeader(QStringLiteral("2006-02-01")), QStringLiteral("01(수)"));
}

// In decimal hours a row's total adds the tenths its days show, not its minutes.
TEST_F(MonthGridTest, DecimalTotalsAddTheTenthsTheDaysShow)
{
    // Employee 102 has no fixture days, so these three are the only ones in the totals.
    for (const char *date : {"2026-04-01", "2026-04-02", "2026-04-03"}) {
        Day d{QStringLiteral("102"), QString::fromLatin1(date)};
        d.lattime = 9;   // 0.15 hours show as 0.2
        // 8.05 hours show as 8.0, while 0.15 above goes up to 0.2: a half goes to the even tenth.
        // Three days must give 24.0, although 1449 minutes are 24.15 hours.
        d.jobtime = 483;
        addDay(d);
    }
    const auto list = days(modMain::DbRead(), QStringLiteral("102"), QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"));
    // Late is asked for before Work, so rows[0] is Late even though its kind number is higher.
    const auto rows = block(list, QStringLiteral("2026-04-01"), 30, QString::number(Late) + QString::number(Work),
                            false, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], QStringLiteral("0.2"));
    EXPECT_EQ(rows[0].total, QStringLiteral("0.6"));
    EXPECT_EQ(rows[1].cells[0], QStringLiteral("8.0"));
    EXPECT_EQ(rows[1].total, QStringLiteral("24.0"));
    // Without decimal hours nothing is rounded and the total is the plain 3 * 9 = 27 minutes.
    EXPECT_EQ(block(list, QStringLiteral("2026-04-01"), 30, QString::number(Late), false, false)[0].total,
              QStringLiteral("00:27"));
}

TEST_F(MonthGridTest, StandingChoiceAlwaysTicksArrival)
{
    // No choice has been stored yet, so only arrival is ticked.
    EXPECT_EQ(kindString(standingChoice()), QStringLiteral("0"));
    std::array<bool, KindCount> chosen{};
    // Arrival is left false on purpose: the "0" in the later "0238" has to come from loading, not
    // from storing.
    chosen[Work] = chosen[DayOff] = true;
    storeChoice(chosen, QStringLiteral("admin"));
    chosen[Late] = true;
    storeChoice(chosen, QStringLiteral("other"));
    EXPECT_EQ(kindString(standingChoice()), QStringLiteral("0238"));
    // The second store changed the existing row: it still carries the user who first added it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TLOption where code='S' and regid='admin'")), 1);
}

TEST_F(MonthGridTest, ScreenBlocksAndWorkbook)
{
    // Keeps the export below from opening the report it writes; the previous setting is put back
    // at the end.
    const bool wasOpening = desk::printing::setOpenReports(false);
    std::array<bool, KindCount> chosen{};
    chosen[Work] = chosen[DayOff] = true;
    // Stored before the screen is created, so that its list starts with these kinds. With arrival
    // added that makes three rows per employee.
    storeChoice(chosen, QStringLiteral("admin"));
    frmNMonAtt screen;
    auto *g = screen.grid();
    // Day columns start at grid column 4, below header row 0. Sundays are red.
    EXPECT_EQ(g->text(4, 0), QStringLiteral("01(일)"));
    EXPECT_EQ(g->foreColor(4, 0), QColor(255, 0, 0));
    child<QDateEdit>(&screen, "dtInsdate")->setDate(QDate(2026, 2, 1));
    click(&screen, "cmdOk");
    // The 28th is at 4 + 27 = 31. February has no 29th, so the next column's header is blanked.
    EXPECT_EQ(g->text(31, 0), QStringLiteral("28(토)"));
    EXPECT_EQ(g->text(32, 0), QStringLiteral(" "));
    ASSERT_EQ(g->maxRows(), 6) << "three rows for each of two employees";
    EXPECT_EQ(g->text(0, 1), QStringLiteral("101"));
    // The employee's number stands only on the first row of the block; the rows under it hold a
    // space.
    EXPECT_EQ(g->text(0, 2), QStringLiteral(" "));
    EXPECT_EQ(g->text(3, 2), QStringLiteral("정근"));
    EXPECT_EQ(g->text(5, 2), QStringLiteral("08:00"));
    // Column 36 holds the totals. Row 3 is the day-off row of employee 101, and row 5 is the work
    // row of employee 102, who has no days.
    EXPECT_EQ(g->text(36, 3), QStringLiteral("1/1"));
    EXPECT_EQ(g->text(36, 5), QString()) << "no attendance, no totals";
    EXPECT_EQ(g->backColor(10, 4), QColor(240, 240, 240));
    screen.resize(1400, 640);
    platform::testing::grabToPng(&screen, QStringLiteral("frmNMonAtt"));

    screen.Excel_View();
    const QStringList files = QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")});
    // Exactly one workbook is expected, which makes files.front() the one just written.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("월간별 근무집계표")) << "the menu item's name, not the per-employee summary's";
    EXPECT_TRUE(files.front().startsWith(QStringLiteral("월간별 근무집계표_"))) << files.front().toStdString();
    const auto sheet = platform::xlsx::readFirstSheet(homePath() + QStringLiteral("/Files/") + files.front());
    ASSERT_TRUE(sheet);
    // The workbook has its headings on row 7 and data from row 8. Its columns count from 1, so the
    // kind text in grid column 3 is in sheet column 4.
    EXPECT_EQ(sheet->text(7, 1), QStringLiteral("사원번호"));
    EXPECT_EQ(sheet->text(8, 1), QStringLiteral("101"));
    EXPECT_EQ(sheet->text(9, 4), QStringLiteral("정근"));

    // Nothing ticked: no search.
    auto *kinds = child<QListWidget>(&screen, "lstSearch1");
    // Arrival is unticked as well: the rule that it is always chosen applies to loading the stored
    // choice, not to the list on screen.
    for (int k = 0; k < KindCount; ++k)
        kinds->item(k)->setCheckState(Qt::Unchecked);
    click(&screen, "cmdOk");
    // The six rows of the earlier search must be gone, not left standing.
    EXPECT_EQ(g->maxRows(), 0);
    desk::printing::setOpenReports(wasOpening);
}

// A backup moved over the working file's name while the screen reads the employees' days (as the
// first employee's are read): every employee's days come from the file the search began on, none
// from the backup, and the next search reads the backup, now at the name.
TEST_F(MonthGridTest, ASearchReadsEveryEmployeeFromOneFile)
{
    // Copied before employee 103 and the days of the 20th are added, so the two files differ in
    // both. Any row read from the wrong one shows up.
    const QString backup = copyOfDatabase();
    addEmployee(QStringLiteral("103"), QStringLiteral("박삼"));
    for (const char *id : {"101", "102", "103"})
        addDay(Day{QLatin1String(id), QStringLiteral("2026-02-20")});

    // Shared with the trace callback through its context pointer, because a lambda used as a C
    // callback cannot capture. It has to outlive the searches below.
    struct Move {
        QByteArray from, to;
        bool moved = false;
    } move{QFile::encodeName(backup), QFile::encodeName(dbPath())};
    // Called by the engine as each statement begins to run.
    const auto movesAtTheFirstDays = [](unsigned, void *context, void *statement, void *) {
        auto *m = static_cast<Move *>(context);
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        // The text matches the query in days(), which runs after the employee list has been read.
        // The flag limits the move to the first such statement, and it is set only when the rename
        // succeeds.
        if (!m->moved && sql && std::strstr(sql, "from TEAttend"))
            m->moved = std::rename(m->from.constData(), m->to.constData()) == 0;
        return 0;
    };
    sqlite3_trace_v2(modMain::DbConn().handle(), SQLITE_TRACE_STMT, movesAtTheFirstDays, &move);

    frmNMonAtt screen;
    auto *g = screen.grid();
    child<QDateEdit>(&screen, "dtInsdate")->setDate(QDate(2026, 2, 1));
    click(&screen, "cmdOk");
    // Without this check the test could pass with no file moved at all.
    ASSERT_TRUE(move.moved);
    // Column 4 is the 1st, so the 20th is 19 columns further on, at 23.
    constexpr int kDay20 = 4 + 19;
    // No choice was stored in this test, so each employee has only the arrival row.
    ASSERT_EQ(g->maxRows(), 3) << "the arrival row of each employee";
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(g->text(0, row).toStdString());
        EXPECT_EQ(g->text(kDay20, row).toStdString(), "09:00") << "read from the backup moved over the name";
    }

    // A second search has to start from the file now at the name: two employees, and nothing on
    // the 20th.
    click(&screen, "cmdOk");
    ASSERT_EQ(g->maxRows(), 2) << "the backup, now at the name, holds two employees";
    EXPECT_EQ(g->text(kDay20, 1).toStdString(), "");
}

} // namespace

#include "desk/attendsummaries/ui/register.h"
#include "core/screens.h"

namespace {

// Goes from menu name to registry entry to a created screen, so a wrong name or a screen of
// another type fails here.
TEST_F(MonthGridTest, SummaryMenuItemsOpenTheirScreens)
{
    // The entries must be registered before find() can return them.
    registerAttendsummariesScreens();
    const std::pair<const char *, const char *> items[] = {{"mnuNWolAttend", "frmNWolAtt"},
                                                           {"mnuNPartAttend", "frmNPartAtt"},
                                                           {"mnuNGabAttend", "frmNGabAtt"},
                                                           {"mnuNMonAttend", "frmNMonAtt"}};
    for (const auto &[menu, screen] : items) {
        const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(QString::fromLatin1(menu));
        ASSERT_NE(entry, nullptr) << menu;
        EXPECT_EQ(entry->kind, desk::ScreenKind::Child);
        // Owning the widget here destroys each screen before the next one is created.
        std::unique_ptr<QWidget> w(entry->create(nullptr));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(screen));
        auto *list = dynamic_cast<desk::ListScreen *>(w.get());
        ASSERT_NE(list, nullptr);
        // Compares the whole set, so an extra operation fails the test as well as a lacking one.
        EXPECT_EQ(list->operations(), (QSet<desk::ListOp>{desk::ListOp::Print_View, desk::ListOp::Excel_View}));
    }
}

} // namespace
