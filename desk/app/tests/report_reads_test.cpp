// Every report, summary, list, ledger, print and export that reads in several statements reads one
// file: a backup moved over the working file's name between any two of its statements gives every
// figure from the file the report began on or, when the move came before its read began, from the
// backup, never some of each.
#include "desk/attendrecords/ui/frmEAHistoryList.h"
#include "desk/attendrecords/ui/frmEAbsenceList.h"
#include "desk/attendrecords/ui/frmEGoesDuty.h"
#include "desk/attendscreens/ui/frmEDayDuty.h"
#include "desk/attendscreens/ui/frmEGabDuty.h"
#include "desk/attendscreens/ui/frmEManDuty.h"
#include "desk/attendsummaries/ui/frmNGabAtt.h"
#include "desk/attendsummaries/ui/frmNMonAtt.h"
#include "desk/attendsummaries/ui/frmNPartAtt.h"
#include "desk/codes/ui/frmLLogList.h"
#include "desk/employees/ui/frmEmpList.h"
#include "desk/mealrecords/ui/frmMDayDuty.h"
#include "desk/mealrecords/ui/frmMManDuty.h"
#include "desk/mealrecords/ui/summaryWindows.h"
#include "desk/meals/modFoodSet.h"
#include "desk/meals/ui/frmMAHistoryList.h"
#include "desk/meals/ui/frmMTimeMan.h"
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/paycalc/ui/frmEPayList.h"
#include "desk/paycalc/ui/payPrint.h"
#include "desk/payoutput/ui/frmNGabPay.h"
#include "desk/printing/tests/preview_capture.h"
#include "desk/printing/textexport.h"
#include "desk/printing/ui/printing.h"
#include "platform/testing/queryplan.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using platform::ui::Grid;

// Declared ahead because the two types need each other: a ReaderCase opens on the fixture, and the
// fixture takes a ReaderCase as its parameter.
class ReportReads;

// A reader: open makes what it needs (a window, a folder) on the working file and gives back the
// reading, which returns every figure it read as one text.
struct ReaderCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    // The outer function runs once per test, the reading it returns many times. A reading must
    // therefore go back to the database on each call and must not hand out figures it kept.
    std::function<std::function<QString()>(ReportReads &)> open;
};

// Prepares two files that differ in what the readers show. SetUp fills the database, copies it as
// the backup, changes it and copies it again as the working file. The test then swaps copies of
// the two under dbPath() while the program's connection stays open.
class ReportReads : public paytest::PayFixture, public ::testing::WithParamInterface<ReaderCase> {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        modMain::DeviceCode = QStringLiteral("30");
        // The call hands back the former setting, which TearDown restores so that later tests find
        // it as it was.
        m_opening = desk::printing::setOpenReports(false);
        {
            // The block ends the transaction before the copy below is taken, so the backup holds
            // the committed rows of fill() and nothing of change().
            platform::db::Transaction tx(db());
            fill();
            tx.commit();
        }
        m_backup = copyOfDatabase();
        {
            platform::db::Transaction tx(db());
            change();
            tx.commit();
        }
        // A second copy is needed because the test renames other files over dbPath(), which drops
        // the file that stood there; putAtName brings the working state back from this one.
        m_working = dbPath() + QStringLiteral(".working");
        ASSERT_TRUE(QFile::copy(dbPath(), m_working));
    }
    void TearDown() override
    {
        desk::printing::setOpenReports(m_opening);
        PayFixture::TearDown();
    }

    // What the backup holds: two employees with a month of attendance, pay, meals, outings and
    // authentications, a holiday, two terminals and an administrator's logins.
    void fill()
    {
        addEmployee(QStringLiteral("1001"), QStringLiteral("김영수"));
        // Given a staff value of its own, while the first employee keeps what addEmployee sets.
        addEmployee(QStringLiteral("1002"), QStringLiteral("이민호"), {{"staff", QStringLiteral("E01002")}});
        // The empid 7 is the logacc of the TLog rows that addEmployeeRows writes, so the logins
        // have an account to belong to.
        db().exec(QStringLiteral("insert into TMaster(compcode,empid,empcd,name,admin,insdate) "
                                 "values('00001','7','x','관리자','E05001','2020-01-01')"));
        db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values('1','정문',0,'a',1),"
                                 "('2','식당',1,'b',1)"));
        db().exec(QStringLiteral("insert into TLHoliday(name,insdate,defday,isview) values('삼일절','2026-03-01',0,1)"));
        // compcode is the meal group here: 10001 has two periods and 10002 has one. change()
        // deletes the one of 10002, so the backup and the working file differ in whether that
        // group has rows of its own.
        db().exec(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,modid,isview) values"
                                 "('10001','10001','조식',360,540,'2026-01-01','admin',1),"
                                 "('10001','10002','중식',660,840,'2026-01-01','admin',1),"
                                 "('10002','10001','야식',1320,1380,'2026-01-01','admin',1)"));
        // foodcd 10002 with menucd 10001 is the pair that the TFAttend rows of each employee refer
        // to.
        db().exec(QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,sales1,sales2,funckey,isview) values"
                                 "('10002','10001','기본식사',3000,1500,10,1)"));
        for (const char *id : {"1001", "1002"})
            addEmployeeRows(QLatin1String(id));
    }
    // One employee's rows of every kind, and his membership of a meal group.
    void addEmployeeRows(const QString &id)
    {
        // Two months of pay, so that a report over a period has more than one to add up; the
        // PayLedger reader asks for February alone.
        for (const char *month : {"2026-01-01", "2026-02-01"})
            addRecord(id, QLatin1String(month), {{"workdate", 20}, {"workpay", 2000000}, {"sumpay1", 2000000},
                                                 {"sumpay6", 1970000}});
        for (const char *day : {"2026-03-02", "2026-03-03"})
            addAttend(id, QLatin1String(day), {{"jobtime", 480}, {"lattime", 10}, {"ovetime", 60}, {"isview", 1}});
        // Runs before the row of 2026-03-04 is added, so the two worked days get times and the day
        // off stays without them.
        db().exec(QStringLiteral("update TEAttend set atttime='08:50:00',endtime='18:00:00',enddate=attdate "
                                 "where attid=?1"),
                  {id});
        addAttend(id, QStringLiteral("2026-03-04"), {{"holdate", 1}, {"isview", 1}});
        // Gives the day off a non-empty attetc, the condition on which change() replaces the text;
        // rows with an empty one stay empty.
        db().exec(QStringLiteral("update TEAttend set attetc='병가' where attid=?1 and attdate='2026-03-04'"), {id});
        db().exec(QStringLiteral("insert into TESalDuty(attid,moddate,outdate,outtime,insdate,instime,jobtime,isview) "
                                 "values(?1,'2026-03-02','2026-03-02','14:00:00','2026-03-02','14:30:00',30,1)"),
                  {id});
        // One row of each btype, because change() moves them separately: 08:50:00 becomes 08:45:00
        // for btype 0, and 12:00:00 becomes 12:05:00 for btype 1.
        db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,hardno,funckey,btype,attoption,isview) "
                                 "values(?1,'2026-03-10','08:50:00','1',10,0,11,1),"
                                 "(?1,'2026-03-10','12:00:00','2',10,1,11,1)"),
                  {id});
        db().exec(QStringLiteral("insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,sales1,sales2,"
                                 "iscount,funckey,modid,isview) values('00001',?1,'2026-03-10','12:00:00','10002',"
                                 "'10001','기본식사',3000,1500,1,10,'admin',1),('00001',?1,'2026-03-02','12:00:00',"
                                 "'10002','10001','기본식사',3000,1500,1,10,'admin',1)"),
                  {id});
        // Only 1002 goes to group 10002. The third employee of change() therefore joins 1001 in
        // group 10001, which the MealGroupMembers reader opens.
        db().exec(QStringLiteral("insert into TFoodMan(empid,code,iscount,isview) values(?1,?2,1,1)"),
                  {id, id == QLatin1String("1002") ? QStringLiteral("10002") : QStringLiteral("10001")});
        // The last digit of the id completes the seconds, so the logins have different times: 1001
        // gives 09:00:01 and 1002 gives 09:00:02.
        db().exec(QStringLiteral("insert into TLog(compcode,logpc,logip,logpath,login,logacc,logdate) "
                                 "values('00001','office-pc','10.0.0.1','R/I VO=1.0.0','AT','7',?1)"),
                  {QStringLiteral("2026-03-10 09:00:0") + id.right(1)});
    }
    // What the working file holds beyond the backup: a third employee with rows of every kind, and
    // every figure, name and time of the first two changed, so that no statement of a report reads
    // the same from both files.
    void change()
    {
        addEmployee(QStringLiteral("1003"), QStringLiteral("박셋"));
        // Added before the updates below, so the third employee's rows are changed along with the
        // others.
        addEmployeeRows(QStringLiteral("1003"));
        // Each entry is one statement; the TEAttend update is two adjacent literals that the
        // compiler joins. For example, sumpay1 goes from 2000000 to 2100000, jobtime from 480 to
        // 510, and the terminal 정문 becomes 정문2. A new reader whose figures none of these touch
        // needs an update here, or its test stops at the comparison of the two files.
        for (const char *sql :
             {"update TEIncome set sumpay1=sumpay1+100000,sumpay6=sumpay6+100000,workdate=workdate+1",
              "update TEAttend set jobtime=jobtime+30,lattime=lattime+5,ovetime=ovetime+10,atttime='08:40:00',"
              "attetc=case when attetc<>'' then '연차' else attetc end",
              "update TESalDuty set jobtime=jobtime+10,instime='14:40:00'", "update TLHoliday set name='삼일절 휴일'",
              "update TEHistory set histime='08:45:00' where btype=0",
              "update TEHistory set histime='12:05:00' where btype=1", "update TMechine set name=name||'2'",
              "update TLog set logip='10.0.0.9'", "update TFAttend set iscount=2,sales1=3500",
              "update TFoodSet set name=name||'2'", "update TCode set name=name||'2' where mcode in ('E01','M10')",
              "update Temp set staffname=staffname||'2',name=name||'2'"})
            db().exec(QLatin1String(sql));
        // The second meal group has no periods of its own any more.
        db().exec(QStringLiteral("delete from TFoodSet where compcode='10002'"));
    }

public:
    using PayFixture::child;
    using PayFixture::click;
    using PayFixture::homePath;

    // Puts a copy of file in the working file's place as a restore moves one there, and lets the
    // program's connection follow it.
    void putAtName(const QString &file)
    {
        // Beside the database, so that the rename stays within one file system and swaps the name
        // in a single step.
        const QString moving = dbPath() + QStringLiteral(".moving");
        // QFile::copy refuses to overwrite, and a copy may be left from a pass of the test that
        // ended without moving it.
        QFile::remove(moving);
        ASSERT_TRUE(QFile::copy(file, moving));
        // std::rename is used because it replaces the existing file, which QFile::rename would
        // refuse to do. The open connection still holds the old file until its next statement.
        ASSERT_EQ(std::rename(QFile::encodeName(moving).constData(), QFile::encodeName(dbPath()).constData()), 0);
        modMain::DbConn().scalar(QStringLiteral("select 1"));
    }
    // Every cell of every grid of w, grid by grid in the order of their names, and its labels.
    static QString shown(const QWidget *w)
    {
        QStringList out;
        auto grids = w->findChildren<Grid *>();
        std::sort(grids.begin(), grids.end(), [](Grid *a, Grid *b) { return a->objectName() < b->objectName(); });
        // Row 0 and column 0 are included, so headers count as figures too. Note that text takes
        // the column first.
        for (const Grid *g : grids)
            for (int row = 0; row <= g->maxRows(); ++row)
                for (int col = 0; col <= g->maxCols(); ++col)
                    out << g->text(col, row);
        // Labels are not sorted: they come in the order of the window's children, which stays the
        // same as long as one window is read again and again.
        for (const QLabel *l : w->findChildren<QLabel *>())
            out << l->text();
        return out.join(QLatin1Char('|'));
    }
    // A window of the working file, and its reading: run, then what it shows.
    template <typename Window>
    static std::function<QString()> window(std::function<void(Window &)> prepare, std::function<void(Window &)> run)
    {
        // Shared because a std::function must be copyable; the returned reading keeps the window
        // alive. The window is made and prepared once, on the working file, and each reading runs
        // on that same window after the file under it has changed.
        auto w = std::make_shared<Window>();
        prepare(*w);
        return [w, run] {
            run(*w);
            return shown(w.get());
        };
    }
    // The 선택사원출력 of a window that shows one employee at a time, with the first two employees
    // of its list (fpSpread2) ticked: the pages as text, without the moment of printing.
    template <typename Window>
    std::function<QString()> printedTicked()
    {
        auto w = std::make_shared<Window>();
        // Fills the employee list, which must have its rows before they can be ticked. The ticks
        // are set once and serve all later printings.
        click(w.get(), "cmdOK");
        for (int row = 1; row <= 2; ++row)
            child<Grid>(w.get(), "fpSpread2")->setChecked(1, row, true);
        // Cuts out a stamp such as 출력일자:2026-03-1009:15:30, ten characters of date directly
        // followed by eight of time. With it, two printings of the same file would differ as soon
        // as the second changed.
        return [this, w] {
            return printtest::printedText([&] { w->printTicked(); }, homePath() + QStringLiteral("/ticked.pdf"))
                .remove(QRegularExpression(QStringLiteral("출력일자:[0-9-]{10}[0-9:]{8}")));
        };
    }
    // from and to are the object names of the two date boxes, which differ from window to window.
    static void setDates(QWidget *w, const char *from, const char *to, const QDate &start, const QDate &end)
    {
        child<QDateEdit>(w, from)->setDate(start);
        child<QDateEdit>(w, to)->setDate(end);
    }

    // Full path of the copy taken between fill() and change(). Neither this file nor m_working is
    // moved itself; the test moves copies of them.
    QString m_backup;
    QString m_working;
    // Holds the former setting of setOpenReports from SetUp to TearDown.
    bool m_opening = true;
};

// GoogleTest finds this by the argument's type and prints the case's name for the parameter;
// without it, the output would show the bytes of the struct.
void PrintTo(const ReaderCase &c, std::ostream *out) { *out << c.name; }

// Tells the statements that fetch data from the rest, such as begin or an update, so that the
// counts in the test number reads alone. A query that opens with a common table expression starts
// with "with" and counts as well.
bool reads(const QString &sql)
{
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("with"), Qt::CaseInsensitive);
}

// First takes the two whole readings, one per file, and the number of reads. Then it repeats the
// reading once per read, moving the backup into place at that read, and accepts nothing but one of
// the two whole readings.
TEST_P(ReportReads, EveryFigureComesFromOneFile)
{
    // Opened while the working file is in place, so a window has already loaded from it before the
    // first move.
    const auto read = GetParam().open(*this);
    // The reading on the working file and on the backup, counting its reads on either.
    int statements = 0;
    const auto readCounting = [&] {
        int count = 0;
        // Lives as long as one reading, so the statements of putAtName between the readings are
        // not counted.
        platform::testing::EngineWatch watch(modMain::DbConn());
        watch.onStatement([&](const QString &sql) { count += reads(sql) ? 1 : 0; });
        const QString figures = read();
        // The larger count of the two files is kept, because a reader may take a different number
        // of reads on each; the loop below then reaches the last read of the longer one.
        statements = std::max(statements, count);
        return figures;
    };
    const QString onWorking = readCounting();
    putAtName(m_backup);
    const QString onBackup = readCounting();
    // The loop expects to start from the working file, so it goes back before the first pass.
    putAtName(m_working);
    // With a single read there is no gap between two reads for the file to change in, and the test
    // would prove nothing.
    ASSERT_GE(statements, 2) << "a reader of one statement";
    // If both files gave the same text, a mixed reading could not be told from a whole one. This
    // also stops a reader that fails the same way on both files, for instance with an empty text.
    ASSERT_NE(onWorking, onBackup) << "the two files must differ in what the reader shows";

    const QString moving = dbPath() + QStringLiteral(".moving");
    // With three reads there are three passes, with the move at the first, the second and the
    // third read. A reader that does not hold on to one file shows a mixture in at least one of
    // them if its later reads bring changed figures.
    for (int at = 1; at <= statements; ++at) {
        SCOPED_TRACE(at);
        QFile::remove(moving);
        // A fresh copy for each pass, since the rename uses it up. It is made before the reading
        // so that the callback has nothing to do but rename.
        ASSERT_TRUE(QFile::copy(m_backup, moving));
        bool moved = false;
        int seen = 0;
        QString got;
        {
            platform::testing::EngineWatch watch(modMain::DbConn());
            watch.onStatement([&](const QString &sql) {
                // The order of the conditions matters: seen goes up for reads alone, and no longer
                // once the move is done, so the file moves at most once in a pass.
                if (!moved && reads(sql) && ++seen == at)
                    moved = std::rename(QFile::encodeName(moving).constData(), QFile::encodeName(dbPath()).constData()) == 0;
            });
            got = read();
        }
        if (!moved) {
            // Every reader has a first read, so a first pass without a move means the watch or the
            // rename did not work, and the loop would otherwise end having tested nothing.
            ASSERT_GT(at, 1) << "nothing moved";
            break;   // the working file's reading has fewer reads than the backup's
        }
        // Which of the two it is does not matter, since that depends on when the reader fixes its
        // file. An expectation rather than an assertion, so that the remaining positions are still
        // tried after a failure.
        EXPECT_TRUE(got == onWorking || got == onBackup)
            << "the backup moved over the name at read " << at << " of " << statements
            << " and the reader mixed the two files:\n"
            << got.toStdString() << "\nworking file:\n"
            << onWorking.toStdString() << "\nbackup:\n"
            << onBackup.toStdString();
        // The backup now stands under the name, and the next pass has to begin on the working file
        // again.
        putAtName(m_working);
    }
}

// A window of the working file whose reading is its search.
template <typename Window>
std::function<QString()> searched(ReportReads &)
{
    // Takes the fixture it does not use so that its signature fits ReaderCase::open and the table
    // can name it directly.
    return ReportReads::window<Window>([](Window &) {}, [](Window &w) { w.GetData(); });
}

// March 2026 holds the attendance, outings, authentications and meals that addEmployeeRows writes;
// the pay rows lie in January and February.
const QDate kMarch(2026, 3, 1);
const QDate kMarchEnd(2026, 3, 31);

// Building the table opens nothing: the lambdas run inside the test, when the fixture has its
// database. A lambda with auto parameters gets its window type from the template argument of
// window.
const ReaderCase kReaders[] = {
    {"PayByPeriod",
     [](ReportReads &) { return ReportReads::window<frmNGabPay>([](auto &) {}, [](auto &w) { w.GetDateData(); }); }},
    {"PayList", searched<frmEPayList>},
    {"PayLedger",
     [](ReportReads &) {
         return [] {
             modPayList::PayFilter filter;
             filter.month = QStringLiteral("2026-02-01");
             // Each reading exports the ledger anew, reads the sheet back as cell texts and
             // deletes the file, so no pass can see the workbook of an earlier one.
             const QString path = modSaleView::ExportPayLedgerToExcel(QStringLiteral("staff"), QStringLiteral("2026년2월 "),
                                                                      3, filter);
             QStringList cells;
             if (const auto sheet = platform::xlsx::readFirstSheet(path))
                 for (const auto &[at, cell] : sheet->cells)
                     cells << cell.text;
             QFile::remove(path);
             return cells.join(QLatin1Char('|'));
         };
     }},
    {"AttendanceByPeriod",
     [](ReportReads &) {
         return ReportReads::window<frmNGabAtt>([](auto &) {}, [](auto &w) { w.GetDateData(); });
     }},
    {"AttendanceByDepartment",
     [](ReportReads &) {
         return ReportReads::window<frmNPartAtt>(
             [](auto &w) { ReportReads::setDates(&w, "dtInsdate", "dtEnddate", kMarch, kMarchEnd); },
             [](auto &w) { w.GetData(); });
     }},
    {"MonthlyGrid",
     [](ReportReads &) {
         return ReportReads::window<frmNMonAtt>([](auto &w) { ReportReads::child<QDateEdit>(&w, "dtInsdate")->setDate(kMarch); },
                                                [](auto &w) { w.GetData(); });
     }},
    {"DayDuty",
     [](ReportReads &) {
         // One of the two worked days, which also has an outing; change() alters the figures of
         // both.
         return ReportReads::window<frmEDayDuty>([](auto &w) { w.SearchDate = QStringLiteral("2026-03-02"); },
                                                 [](auto &w) { w.GetData(); });
     }},
    {"PeriodDuty", searched<frmEGabDuty>},
    {"EmployeeMonth",
     [](ReportReads &) {
         return ReportReads::window<frmEManDuty>(
             [](auto &w) {
                 // The list has to be filled before its first row can be selected. This happens
                 // once; the reading then repeats the month of that employee with a step of 0.
                 ReportReads::click(&w, "cmdOK");
                 w.selectEmployee(1);
             },
             [](auto &w) { w.stepMonth(0); });
     }},
    {"EmployeeMonthsPrinted", [](ReportReads &f) { return f.printedTicked<frmEManDuty>(); }},
    {"DaysOffList", searched<frmEAbsenceList>},
    {"OutingList", searched<frmEGoesDuty>},
    {"AuthenticationList", searched<frmEAHistoryList>},
    {"AccessLog", searched<frmLLogList>},
    {"EmployeeList", searched<frmEmpList>},
    {"MealsByDepartment", searched<frmNPartFoods>},
    {"MealsByMonth",
     [](ReportReads &) {
         // Starts in February so that the period spans two months, although the meals themselves
         // lie in March.
         return ReportReads::window<frmNGabFoods>(
             [](auto &w) { ReportReads::setDates(&w, "dtInsdate", "dtEnddate", QDate(2026, 2, 1), kMarchEnd); },
             [](auto &w) { w.GetData(); });
     }},
    {"MealDay", [](ReportReads &) { return ReportReads::window<frmMDayDuty>([](auto &) {}, [](auto &w) { w.search(); }); }},
    {"MealMonth",
     [](ReportReads &) {
         return ReportReads::window<frmMManDuty>(
             [](auto &w) {
                 // As with the attendance month, the list is filled first and the employee chosen
                 // once, before any file is moved.
                 ReportReads::click(&w, "cmdOK");
                 w.chooseEmployee(1);
             },
             [](auto &w) { w.moveMonth(0); });
     }},
    {"MealMonthsPrinted", [](ReportReads &f) { return f.printedTicked<frmMManDuty>(); }},
    {"MealAuthenticationList", searched<frmMAHistoryList>},
    {"MealGroupMembers",
     [](ReportReads &) {
         return [] {
             // Set before the window is made, because the window is shown as its constructor left
             // it. The window is made anew in each reading, so its loading is what gets tested.
             modMain::PopupArg = QStringLiteral("10001");
             frmMTimeMan w;
             return ReportReads::shown(&w);
         };
     }},
    {"MealPeriodsOfAGroupWithoutAny",
     [](ReportReads &) {
         return [] {
             QStringList out;
             // The text is empty when no period comes back, and otherwise holds name, start and
             // end for each one, so a period put together from both files would show.
             for (const auto &p : modFoodSet::loadPeriods(modMain::DbRead(), QStringLiteral("10002"), modMain::Today))
                 out << p.name + QLatin1Char(' ') + p.start + QLatin1Char('-') + p.end;
             return out.join(QLatin1Char('|'));
         };
     }},
    {"TextExportByDay",
     [](ReportReads &f) {
         // Holds the fixture by reference, which is enough because the reading does not outlive
         // the test.
         return [&f] {
             const QString folder = f.homePath() + QStringLiteral("/export");
             // Starts from no folder at all, so that nothing written by an earlier pass can end up
             // in this one.
             QDir(folder).removeRecursively();
             desk::printing::ExportLayout layout;
             layout.fields[0] = {desk::printing::EmployeeNumber, QStringLiteral("6")};
             layout.fields[1] = {desk::printing::RecordTime, QStringLiteral("6")};
             // The two worked days, so the export has to go through more than one day.
             const auto result = desk::printing::runTextExport(modMain::DbRead(), folder, QDate(2026, 3, 2),
                                                               QDate(2026, 3, 3), layout);
             // The error text comes first, so a reading that fails part of the way differs from
             // both whole readings instead of passing unnoticed.
             QStringList out{result.error};
             for (const QString &file : result.files) {
                 QFile in(file);
                 // Latin-1 turns each byte into one character, so the comparison is byte for byte
                 // whatever the encoding of the file.
                 out << (in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()) : QString());
             }
             return out.join(QLatin1Char('|'));
         };
     }},
};

// Names each test after its case instead of its index, so a failure shows at once which reader
// mixed the files.
INSTANTIATE_TEST_SUITE_P(Readers, ReportReads, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<ReaderCase> &info) { return std::string(info.param.name); });

} // namespace
