// The terminal tests' fixture: the program's main connection on a new database in a temporary
// program folder, family 30 configured, and a simulated model-30 terminal on COM3.
#pragma once

#include "core/tests/desk_fixture.h"
#include "terminals/modDevice_30_1.h"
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
    void stored(qint64 records) override { inFile = records; }
    std::vector<int> steps;
    std::pair<int, int> bar {0, 0};
    qint64 inFile = 0;
};

class TerminalsFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::UserId = QStringLiteral("admin");
        desktest::actAsAdministrator();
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

    // Employee 1002, a member of breakfast (06:00 to 09:00, one menu) with mealsPerDay meals a day.
    void addBreakfastEater(int mealsPerDay)
    {
        db().exec(QStringLiteral("insert into Temp(compcode,empid,name,insdate,isview,regid) "
                                 "values('00001','1002','사원','2000-01-01',1,'admin')"));
        db().exec(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,modid,isview) "
                                 "values('10001','10001','조식',360,540,'2000-01-01','admin',1)"));
        db().exec(QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,sales1,sales2,funckey,isview) "
                                 "values('10001','10001','기본식사',2000,1000,10,1)"));
        db().exec(QStringLiteral("insert into TFoodMan(empid,code,iscount,isview) values('1002','10001',?1,1)"),
                  {mealsPerDay});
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
