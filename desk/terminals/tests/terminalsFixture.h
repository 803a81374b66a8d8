// The terminal tests' fixture: the program's main connection on a new database in a temporary
// program folder, family 30 configured, and a simulated model-30 terminal on COM3.
#pragma once

#include "desk/core/tests/desk_fixture.h"
#include "desk/terminals/modDevice_30_1.h"
#include "vexcom/client/vexclient.h"
#include "vexcom/sim/simport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace termtest {

// A bar that only counts, for the logic tests.
class CountingProgress : public modDevice_30_1::TransferProgress {
public:
    void showStep(int step) override { steps.push_back(step); }
    void startBar(int maximum) override { bar = {0, maximum}; }
    void advanceBar() override { ++bar.first; }
    std::vector<int> steps;
    std::pair<int, int> bar {0, 0};
};

class TerminalsFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        modMain::DeviceCode = QStringLiteral("3001");
        modMain::CompCode = QStringLiteral("00001");
        modMain::Today = today();
        sim = std::make_unique<vexsim::SimulatedPort>();
    }
    void TearDown() override
    {
        vexclient::VEX_ClosePort();
        sim.reset();
        DeskFixture::TearDown();
    }

    template <class F>
    auto terminal(F f) { return sim->with(f); }

    QStringList logFiles() const
    {
        return QDir(homePath() + QStringLiteral("/LogFile")).entryList(QDir::Files, QDir::Name);
    }

    static TimeLogRecord logRecord(std::int32_t user, int key, const QDateTime &at)
    {
        return {user, std::int16_t(key), 0, packed(at)};
    }
    static std::uint32_t packed(const QDateTime &at)
    {
        return vexsim::packMoment(at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                                  at.time().minute(), at.time().second());
    }

    // Writes records back to back into a file of the program folder and returns its path.
    template <class Record>
    QString writeRecords(const QString &name, const std::vector<Record> &records)
    {
        QDir().mkpath(homePath() + QStringLiteral("/LogFile"));
        const QString path = homePath() + QStringLiteral("/LogFile/") + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(records.data()), qint64(records.size() * sizeof(Record)));
        return path;
    }

    std::unique_ptr<vexsim::SimulatedPort> sim;
};

} // namespace termtest
