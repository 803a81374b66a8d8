// Fixture of the core tests: the shared temporary program folder and database, with the
// program-wide connection opened on it and the program-wide values of a fresh start.
#pragma once

#include "core/tests/desk_fixture.h"

#include <QDate>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace coretest {

// The date offset days from today, as the file stores dates.
inline QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

inline void resetProgramValues()
{
    modMain::ServerName.clear();
    modMain::ServerPort.clear();
    modMain::ConnTimeout.clear();
    modMain::DbPath.clear();
    modMain::DeviceCode.clear();
    desktest::clearLogin();
    modMain::CompCode.clear();
    modMain::Proceed = false;
    modMain::DialogOk = false;
    modMain::MainForm = nullptr;
}

class CoreFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        resetProgramValues();
        modMain::ConnTimeout = QStringLiteral("5");
        DeskFixture::SetUp();
    }
    void TearDown() override
    {
        DeskFixture::TearDown();
        resetProgramValues();
    }
};

} // namespace coretest
