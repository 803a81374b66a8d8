// A clerk's PC at work on the data file on a share while a colleague's PC saves into it again and
// again: the clerk's login, 장비설정's save and a download of punches with their processing each wait
// their turn within the connection's wait and go through, and so does every save of the colleague.
#include "core/modLogin.h"
#include "desk/queue/processors.h"
#include "desk/attendcalc/modAtdCals.h"
#include "desk/terminals/tests/anotherPc.h"
#include "desk/terminals/tests/terminalsFixture.h"
#include "terminals/modTerminalRegister.h"

#include <QElapsedTimer>

#include <functional>
#include <iostream>
#include <string>

namespace {

using termtest::ShareRoad;

struct QuietSink : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

class TwoPcs : public termtest::TerminalsFixture, public ::testing::WithParamInterface<ShareRoad> {
protected:
    void SetUp() override
    {
        TerminalsFixture::SetUp();
        std::string why;
        if (!share.enter(GetParam(), homePath(), dbPath(), why))
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        share.leave(dbPath());
        TerminalsFixture::TearDown();
    }

    termtest::OnAShare share;
};

INSTANTIATE_TEST_SUITE_P(EachRoad, TwoPcs, ::testing::Values(ShareRoad::ShareRoad, ShareRoad::FuseMount),
                         [](const ::testing::TestParamInfo<ShareRoad> &info) { return termtest::shareRoadName(info.param); });

TEST_P(TwoPcs, LoginsSavesAndDownloadsGoThroughWhileAnotherPcSaves)
{
    const QDate today = QDate::currentDate();
    std::vector<TimeLogRecord> punches;
    for (int i = 0; i < modDevice_30_1::kImportBatchRows + 200; ++i)
        punches.push_back(logRecord(100 + i % 40, 1 + i % 2, QDateTime(today.addDays(-1 - i / 80), QTime(8, 0)).addSecs(i)));
    terminal([&](vexsim::Terminal &t) {
        t.loadLog(0, punches);
        t.sysInfo.words[0] = 7;
    });
    share.startOtherPc();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("admin"), QStringLiteral("1234")),
                  modLogin::Outcome::LoggedIn);
        EXPECT_TRUE(modTerminalRegister::RegisterNumberedUnit(QString(), 20 + round, QStringLiteral("출입문"), 2));
        EXPECT_TRUE(modTerminalRegister::RegisterNumberedUnit(QString::number(20 + round), 20 + round,
                                                              QStringLiteral("정문"), 2));
    }
    termtest::CountingProgress progress;
    QuietSink sink;
    EXPECT_NO_THROW({
        const modDevice_30_1::LogResult result =
            modDevice_30_1::DownloadTimeLogs(progress, QStringLiteral("7"), 0, today.addDays(-30), today, today);
        EXPECT_EQ(result.stored, qint64(punches.size()));
        modAtdCals::ApplyHistory(modMain::DbConn(), sink, 0);
    });
    share.expectOtherPcWentThrough();
    share.expectNoReadHeldAsAWriteBegan();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TLog where login='AT' and logacc='admin'")), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(name) from TMechine where code in ('21','22','23')"))
                  .toString(),
              QStringLiteral("정문,정문,정문"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), qint64(punches.size()));
    // Every punch was taken: processed, or left waiting for the work settings it names.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0 and attoption is null")), 0);
}

// A download whose storing holds the file for longer than a colleague's save waits, batch after
// batch: the colleague's saves, each waiting a second at most, go in between two batches and all go
// through, and every record is stored.
TEST_P(TwoPcs, AColleaguesSaveGoesInBetweenTheBatchesOfADownloadsStoring)
{
    const QDate today = QDate::currentDate();
    std::vector<TimeLogRecord> punches;
    for (int i = 0; i < 12 * modDevice_30_1::kImportBatchRows; ++i)
        punches.push_back(logRecord(100 + i % 40, 1 + i % 2, QDateTime(today.addDays(-1 - i / 800), QTime(8, 0)).addSecs(i)));
    terminal([&](vexsim::Terminal &t) {
        t.loadLog(0, punches);
        t.sysInfo.words[0] = 7;
    });
    share.startOtherPc(std::chrono::milliseconds(50), std::chrono::seconds(1));
    termtest::CountingProgress progress;
    QElapsedTimer storing;
    storing.start();
    EXPECT_NO_THROW({
        const modDevice_30_1::LogResult result =
            modDevice_30_1::DownloadTimeLogs(progress, QStringLiteral("7"), 0, today.addDays(-30), today, today);
        EXPECT_EQ(result.stored, qint64(punches.size()));
    });
    std::cout << "download with its storing: " << storing.elapsed() << " ms\n";
    share.expectOtherPcWentThrough();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), qint64(punches.size()));
}

} // namespace
