// Fixture of the core tests: the shared temporary program folder and database, with the
// program-wide connection opened on it and the program-wide values of a fresh start.
#pragma once

#include "desk/core/modMain.h"
#include "platform/testing/testing.h"

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace coretest {

inline void resetProgramValues()
{
    modMain::ServerName.clear();
    modMain::ServerPort.clear();
    modMain::ConnTimeout.clear();
    modMain::DbPath.clear();
    modMain::DeviceCode.clear();
    modMain::UserId.clear();
    modMain::UserPwd.clear();
    modMain::UserName.clear();
    modMain::UserLevel.clear();
    modMain::UserLevelName.clear();
    modMain::LastLogin.clear();
    modMain::CompCode.clear();
    modMain::Proceed = false;
    modMain::DialogOk = false;
    modMain::MainForm = nullptr;
}

class CoreFixture : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        resetProgramValues();
        modMain::DbPath = dbPath();
        modMain::ConnTimeout = QStringLiteral("5");
        ASSERT_TRUE(modMain::OpenDatabase());
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        resetProgramValues();
        AppFixture::TearDown();
    }
};

} // namespace coretest
