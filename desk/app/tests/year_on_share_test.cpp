// 기간별 근태집계 over a year of a year's file on a share while a colleague's PC saves again and
// again: the report lets the colleague's saves in as it reads, and its figures are those it gives
// on the file alone.
#include "core/tests/yearfile.h"
#include "desk/attendsummaries/modAttendSum.h"
#include "desk/attendsummaries/tests/summary_fixture.h"
#include "desk/terminals/tests/anotherPc.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace modAttendSum;
using termtest::ShareRoad;

class YearOnAShare : public sumtest::SummaryFixture {
protected:
    void SetUp() override
    {
        SummaryFixture::SetUp();
        // The year's file in the working file's place, with its employees in two departments.
        modMain::CloseDatabase();
        const QString made = dbPath() + QStringLiteral(".year");
        benchyear::copyYear(made);
        ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), QFile::encodeName(dbPath()).constData()), 0);
        ASSERT_TRUE(modMain::OpenDatabase());
        modMain::DbConn().exec(
            QStringLiteral("insert into Temp(compcode,empid,name,staff,insdate,isview,sex,paytype,service,regid) "
                           "with recursive e(n) as (select 0 union all select n + 1 from e where n < %1) "
                           "select '00001', cast(100000 + n as text), '사원' || n, 'E0100' || (1 + n % 2), "
                           "'2024-01-02', 1, '남', 'E04001', 'E06001', 'admin' from e")
                .arg(benchyear::kEmployees - 1));
        year.start = benchyear::dayText(0);
        year.end = benchyear::dayText(benchyear::kDays - 1);
        // What the report gives on the file alone, on the local disk.
        alone = shown(periodSummary(modMain::DbRead(), year, Grouping::Department));
        ASSERT_EQ(alone.count(QLatin1Char('\n')) + 1, 24) << "twelve months of two departments";
    }

    // Every month's groups with their figures and head counts.
    static QString shown(const std::vector<MonthSummary> &months)
    {
        QStringList out;
        for (const MonthSummary &month : months)
            for (const GroupLine &line : month.lines) {
                QStringList cells{month.block.start, line.code, QString::number(line.heads)};
                for (int m = 0; m < MeasureCount; ++m)
                    cells << QString::number(line.m.days[std::size_t(m)]) << QString::number(line.m.sums[std::size_t(m)]);
                out << cells.join(QLatin1Char(','));
            }
        return out.join(QLatin1Char('\n'));
    }

    modAttendSum::Filter year;
    QString alone;
};

// On each road (one year's file made for both): the colleague's saves wait two seconds at most, less
// than the report takes through a share; none is refused, and the report gives what it gives alone.
TEST_F(YearOnAShare, TheYearsReportLetsTheColleaguesSavesIn)
{
    for (const ShareRoad road : {ShareRoad::ShareRoad, ShareRoad::FuseMount}) {
        SCOPED_TRACE(termtest::shareRoadName(road));
        termtest::OnAShare share;
        std::string why;
        if (!share.enter(road, homePath(), dbPath(), why)) {
            std::printf("%s skipped: %s\n", termtest::shareRoadName(road).c_str(), why.c_str());
            share.leave(dbPath());
            continue;
        }
        share.startOtherPc(std::chrono::milliseconds(100), 2);
        QElapsedTimer beside;
        beside.start();
        EXPECT_EQ(shown(periodSummary(modMain::DbRead(), year, Grouping::Department)).toStdString(), alone.toStdString());
        const qint64 ms = beside.elapsed();
        share.expectOtherPcWentThrough();
        share.leave(dbPath());
        std::printf("the year's report on the %s beside the colleague's saves: %lld ms\n",
                    termtest::shareRoadName(road).c_str(), ms);
    }
}

} // namespace
