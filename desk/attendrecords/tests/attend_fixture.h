// The attendance tests' fixture: the program's main connection on a new database, a logged-in
// administrator, the default term names, and quick ways to put employees, day rows, outings
// and history records into it.
#pragma once

#include "core/modMain.h"
#include "core/screens.h"
#include "core/tests/desk_fixture.h"
#include "desk/printing/tests/preview_capture.h"
#include "desk/printing/ui/printing.h"
#include "platform/print/printer.h"
#include "platform/testing/queryplan.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace recordstest {

class RecordsFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::DeviceCode = QStringLiteral("30");
        modMain::Today = QStringLiteral("2026-03-10");
        modMain::AliasOvertime = QStringLiteral("잔업");
        modMain::AliasNight = QStringLiteral("심야");
        modMain::AliasHoliday = QStringLiteral("특근");
        modMain::AliasHolidayOvertime = QStringLiteral("특잔");
        modMain::Proceed = true;
    }

    // staff E01001 관리부, E01002 총무부 ...; service E06001 정규직, E06002 계약직.
    void addEmployee(const QString &empid, const QString &name, int state = 1,
                     const QString &staff = QStringLiteral("E01001"), const QString &insdate = QStringLiteral("2025-01-02"),
                     const QString &enddate = QString(), const QString &service = QStringLiteral("E06001"))
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,staff,staffname,statname,insdate,enddate,isview,"
                                 "sex,paytype,service,regid) values('00001',?1,?2,?3,"
                                 "(select name from TCode where mcode||scode=?3),'사원',?4,?5,?6,'남','E04002',?7,'admin')"),
                  {empid, name, staff, insdate, enddate, state, service});
    }

    // A day row; columns names the extra columns set with values.
    void addDay(const QString &empid, const QString &date, const QString &atttime = QStringLiteral("08:50:00"),
                const QStringList &columns = {}, const std::vector<QVariant> &values = {})
    {
        QString cols = QStringLiteral("attid,attdate,atttime,attpart,moddate");
        QString marks = QStringLiteral("?1,?2,?3,'11',?4");
        std::vector<QVariant> params{empid, date, atttime, date + QLatin1Char(' ') + atttime};
        for (int i = 0; i < columns.size(); ++i) {
            cols += QLatin1Char(',') + columns[i];
            marks += QStringLiteral(",?%1").arg(i + 5);
            params.push_back(values[size_t(i)]);
        }
        db().exec(QStringLiteral("insert into TEAttend(%1) values(%2)").arg(cols, marks), params);
    }

    qint64 addOuting(const QString &empid, const QString &moddate, const QString &outdate, const QString &outtime,
                     const QString &insdate, const QString &instime, int jobtime = 0, const QString &memo = QString())
    {
        db().exec(QStringLiteral("insert into TESalDuty(attid,moddate,outdate,outtime,outpart,insdate,instime,inspart,"
                                 "jobtime,memo) values(?1,?2,?3,?4,'31',?5,?6,?7,?8,?9)"),
                  {empid, moddate, outdate, outtime, insdate, instime, instime.isEmpty() ? QString() : QStringLiteral("41"),
                   jobtime, memo});
        return db().lastInsertId();
    }

    // Employees 1, 2 and 3 on one shift (09:00-18:00, every day, from 2026-01-01), outings settled
    // in units of 10 minutes; on each of outingDays each has a day row and an outing 14:00-14:47.
    void addShiftedEmployees(const QStringList &outingDays = {})
    {
        db().exec(QStringLiteral("update TLOption set A3=10 where code='C'"));
        db().exec(QStringLiteral("insert into TETimeSet(code,timecode,instime,lunstime,lunetime,outtime,datetype,insdate) "
                                 "values('E07001','E07001',540,720,780,1080,'1234567','2026-01-01')"));
        for (const char *e : {"1", "2", "3"}) {
            const QString empid = QLatin1String(e);
            addEmployee(empid, QStringLiteral("사원") + empid);
            db().exec(QStringLiteral("insert into TEmpSet(empid,insdate,code,times,empgroup,holiday,dummy1) "
                                     "values(?1,'2026-01-01','E07001','E07001',0,'10','10000')"),
                      {empid});
            for (const QString &day : outingDays) {
                addDay(empid, day);
                addOuting(empid, day, day, QStringLiteral("14:00:00"), day, QStringLiteral("14:47:00"));
            }
        }
    }

    // A cell of a row of sql as text.
    QString value(const QString &sql, std::initializer_list<QVariant> params = {})
    {
        return db().scalar(sql, params).toString();
    }
};

// The menu item opens a child window of that object name and caption that answers exactly ops.
inline void expectScreen(const char *menu, const char *name, const char *caption, const QSet<desk::ListOp> &ops)
{
    const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(QString::fromLatin1(menu));
    ASSERT_NE(entry, nullptr) << menu;
    EXPECT_EQ(entry->kind, desk::ScreenKind::Child);
    std::unique_ptr<QWidget> screen(entry->create(nullptr));
    EXPECT_EQ(screen->objectName(), QString::fromLatin1(name));
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(caption));
    auto *list = dynamic_cast<desk::ListScreen *>(screen.get());
    ASSERT_NE(list, nullptr) << menu;
    EXPECT_EQ(list->operations(), ops) << menu;
}

// The texts of a grid row from column 1 to last, joined by "|".
inline QString rowText(const platform::ui::Grid *grid, int row, int last)
{
    QStringList cells;
    for (int c = 1; c <= last; ++c)
        cells << grid->text(c, row);
    return cells.join(QLatin1Char('|'));
}

using printtest::previewText;

// Runs export (an Excel_View) without opening the workbook and reads back the one workbook it
// wrote into the program folder's Files.
inline std::optional<platform::xlsx::ReadSheet> exportedSheet(const std::function<void()> &exportIt, const QString &home)
{
    const bool previous = desk::printing::setOpenReports(false);
    exportIt();
    desk::printing::setOpenReports(previous);
    const QDir files(home + QStringLiteral("/Files"));
    const QStringList names = files.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Time);
    if (names.isEmpty())
        return std::nullopt;
    return platform::xlsx::readFirstSheet(files.filePath(names.front()));
}

// While it lives, counts the rows of grid each time a statement whose text holds sql starts
// running on the main connection: what a window still holds when its query begins.
class RowsAtQuery {
public:
    RowsAtQuery(const platform::ui::Grid *grid, const QString &sql) : m_watch(modMain::DbConn())
    {
        m_watch.onStatement([this, grid, sql](const QString &run) {
            if (run.contains(sql))
                m_rows.push_back(grid->maxRows());
        });
    }
    const std::vector<int> &rows() const { return m_rows; }

private:
    platform::testing::EngineWatch m_watch;
    std::vector<int> m_rows;
};

} // namespace recordstest
