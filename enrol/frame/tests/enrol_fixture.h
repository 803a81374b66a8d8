// Fixture of the registration program's tests: the shared temporary program folder and
// database with the program-wide connection open, a workplace, an administrator, and the
// program-wide values of a fresh start of Horaenrol.
#pragma once

#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/startup.h"
#include "core/tests/desk_fixture.h"
#include "platform/settings/settings.h"

#include <ostream>

// GoogleTest looks for PrintTo in the namespace of the type, which is why this stands outside
// enroltest. With it a failed comparison shows the text of a QString instead of its raw contents.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace enroltest {

// These are globals that outlive a test, so the fixture resets them before and after each one;
// otherwise a result could depend on the order of the tests.
inline void resetProgramValues()
{
    modMain::ServerName.clear();
    modMain::ServerPort.clear();
    modMain::ConnTimeout = QStringLiteral("5");
    modMain::DeviceCode.clear();
    desktest::clearLogin();
    modMain::CompCode.clear();
    modMain::Proceed = false;
    modError::ServerPortDefault = QStringLiteral("7331");
    modError::WriteServerDefaults = false;
}

class EnrolFixture : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        // Comes before the base set-up, so that whatever the base puts into these globals is not
        // wiped again.
        resetProgramValues();
        DeskFixture::SetUp();
        db().exec(QStringLiteral("insert into TLOffice(code, name, isview) values('00001', '본사', 1)"));
        addAdministrator(QStringLiteral("900"), QStringLiteral("1234"), QStringLiteral("김관리"));
        // The login is set last, once the office and the administrator it names are in the
        // database; resetProgramValues would clear it.
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("900");
    }
    void TearDown() override
    {
        startup::releaseInstanceLock();
        DeskFixture::TearDown();
        resetProgramValues();
        modError::ServerPortDefault = QStringLiteral("7331");
        // Must follow resetProgramValues, which sets this to false; tests outside this fixture
        // then find it true.
        modError::WriteServerDefaults = true;
    }

    // The old rows go first, so TInitLoad holds exactly one row, and DeviceCode is set to the same
    // code: database and memory name the same model.
    void setModel(const QString &code)
    {
        db().exec(QStringLiteral("delete from TInitLoad"));
        db().exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(1, '본사', ?)"), {code});
        modMain::DeviceCode = code;
    }
    // The password is stored encoded, as the program keeps it. The default period from 2000 to
    // 9999 covers the day a test runs on.
    void addAdministrator(const QString &id, const QString &password, const QString &name,
                          const QString &level = QStringLiteral("E05001"), const QString &from = QStringLiteral("2000-01-01"),
                          const QString &to = QStringLiteral("9999-12-31"), int isview = 1)
    {
        db().exec(QStringLiteral("insert into TMaster(compcode, empid, empcd, name, admin, insdate, enddate, isview) "
                                 "values('00001',?,?,?,?,?,?,?)"),
                  {id, modHyDroc::EncodeText(password, modHyDroc::PasswordKey), name, level, from, to, isview});
    }
    // The default password 7395 is the PIN the model-30 transfer sends as no password; give
    // another where a PIN has to reach the terminal.
    void addEmployee(const QString &id, const QString &name, const QString &password = QStringLiteral("7395"),
                     int plusf1 = 1, const QString &admin = QString(), int isview = 1)
    {
        db().exec(QStringLiteral("insert into Temp(compcode, empid, name, empcd, plusF1, admin, paytype, service, insdate, "
                                 "isview) values('00001',?,?,?,?,?,'E04001','E06001','2020-01-01',?)"),
                  {id, name, modHyDroc::EncodeText(password, modHyDroc::PasswordKey), plusf1, admin, isview});
    }
};

} // namespace enroltest
