// The start on a file on a share into which a colleague's PC saves every 100 ms or so: on the share's
// road (the file judged as on a share, its client still showing for a moment the journal the
// colleague's commit deleted) and through a real share (two FUSE views of the data folder, each a
// PC's client). Each start waits its turn as a save does and opens the file: the colleague's
// journal is never taken for one left by a write cut short, so no start is refused and none leaves
// the file suspect for the others.
#include "core/modMain.h"
#include "core/startup.h"
#include "core/tests/core_fixture.h"
#include "platform/db/damage.h"
#include "platform/db/schema.h"
#include "platform/testing/sharing.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum class Road { ShareRoad, FuseMount };

class StartOnAShare : public coretest::CoreFixture, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        modMain::CloseDatabase();
        m_other = dbPath();
        if (GetParam() == Road::ShareRoad) {
            m_client = std::make_unique<platform::testing::RememberedJournals>(dbPath(), 200ms);
            modMain::DbConn().setShareRoad(true);
            return;
        }
        const QString data = QFileInfo(dbPath()).absolutePath();
        for (const char *pc : {"/pc1", "/pc2"}) {
            QDir().mkpath(homePath() + QLatin1String(pc));
            m_views.push_back(std::make_unique<platform::testing::FuseView>(data, homePath() + QLatin1String(pc), true));
            if (!m_views.back()->mounted())
                GTEST_SKIP() << m_views.back()->why;
        }
        modMain::DbPath = homePath() + QStringLiteral("/pc1/Horalux.db");
        m_other = homePath() + QStringLiteral("/pc2/Horalux.db");
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        modMain::DbConn().setShareRoad(false);
        modMain::DbPath = dbPath();
        m_views.clear();
        m_client.reset();
        CoreFixture::TearDown();
    }

    QString m_other;
    std::unique_ptr<platform::testing::RememberedJournals> m_client;
    std::vector<std::unique_ptr<platform::testing::FuseView>> m_views;
};

INSTANTIATE_TEST_SUITE_P(EachRoad, StartOnAShare, ::testing::Values(Road::ShareRoad, Road::FuseMount),
                         [](const ::testing::TestParamInfo<Road> &info) {
                             return std::string(info.param == Road::ShareRoad ? "ShareRoad" : "FuseMount");
                         });

TEST_P(StartOnAShare, SixtyStartsBesideAColleagueSavingAllOpenAndNoneLeavesASuspicion)
{
    const QString other = m_other;
    platform::testing::AnotherPc colleague(
        [other](platform::db::Connection &c) { platform::db::openDatabase(c, other, 5, platform::db::Connection::Place::Share); },
        [](platform::db::Connection &c) {
            c.exec(QStringLiteral("insert into TLog(compcode, logpc, login, logacc) values('00001', '다른PC', 'AT', '9')"));
        },
        100ms);
    // Each start at a moment of its own between the colleague's saves, as a clerk starts the program.
    std::mt19937 moments(87);
    int serverDialogs = 0;
    QStringList refused;
    for (int start = 1; start <= 60; ++start) {
        modMain::CloseDatabase();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(moments)));
        try {
            if (!startup::OpenDatabaseOrAskServer([&] { ++serverDialogs; }))
                refused << QStringLiteral("%1: %2").arg(start).arg(modMain::LastOpenErrorMessage());
        } catch (const std::exception &e) {
            refused << QStringLiteral("%1: %2").arg(start).arg(startup::FailureText(e));
        }
        if (const std::optional<QString> mark = platform::db::damageMark(modMain::DbPath)) {
            refused << QStringLiteral("%1 left a mark: %2").arg(start).arg(*mark);
            platform::db::clearDamageMark(modMain::DbPath);
        }
    }
    modMain::CloseDatabase();
    const int saved = colleague.stop();
    EXPECT_EQ(refused.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(serverDialogs, 0);
    EXPECT_EQ(colleague.failures().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_GT(saved, 30) << "the colleague saved throughout";
    if (m_client) {
        EXPECT_GT(m_client->missed(), 0) << "no start met the colleague's journal";
    }
}

} // namespace
