// Fixture of the administration-window tests: the test database as the main connection,
// administrator "1" of workplace 00001 logged in, and helpers to find and drive controls.
#pragma once

#include "core/modHyDroc.h"
#include "core/tests/desk_fixture.h"

class AdminTest : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that whatever it opens already has this timeout.
        modMain::ConnTimeout = QStringLiteral("5");
        DeskFixture::SetUp();
        // The login is written straight into the program-wide values, so no login window or
        // password check runs.
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::UserName = QStringLiteral("관리자");
        modMain::UserLevel = QStringLiteral("E05001");
        modMain::UserPwd = QStringLiteral("1111");
        modMain::Today = today();
    }
    void TearDown() override
    {
        DeskFixture::TearDown();
        // These values are global to the process, so a login left here would carry into the next
        // test.
        desktest::clearLogin();
    }

    // A negative offset gives a past day: day(-1) is yesterday.
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    // The row goes to workplace 00009, not the 00001 logged in above; the default dates make it
    // valid today.
    void addAdmin(const QString &id, const QString &name, const QString &level, const QString &password,
                  const QString &from = QStringLiteral("2020-01-01"), const QString &to = QStringLiteral("9999-12-31"),
                  int isview = 1)
    {
        // The password is stored encoded in empcd, and level goes into admin.
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, empcd, name, admin, insdate, enddate, isview) "
                                 "VALUES ('00009', ?, ?, ?, ?, ?, ?, ?)"),
                  {id, modHyDroc::EncodeText(password, modHyDroc::PasswordKey), name, level, from, to, isview});
    }
};
