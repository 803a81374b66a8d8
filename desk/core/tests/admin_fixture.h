// Fixture of the administration-window tests: the test database as the main connection,
// administrator "1" of workplace 00001 logged in, and helpers to find and drive controls.
#pragma once

#include "desk/core/modHyDroc.h"
#include "desk/core/modMain.h"
#include "platform/testing/testing.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QWidget>

// SetUp fills modMain's program-wide login values directly, so a test starts as if the login had
// already been made and needs no login window.
class AdminTest : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // OpenDatabase takes no arguments, so the path and the time-out must be in modMain before
        // it is called.
        modMain::DbPath = dbPath();
        modMain::ConnTimeout = QStringLiteral("5");
        // If the opening fails, the assertion leaves SetUp here, the test body is skipped and
        // TearDown still runs.
        ASSERT_TRUE(modMain::OpenDatabase());
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::UserName = QStringLiteral("관리자");
        modMain::UserLevel = QStringLiteral("E05001");
        modMain::UserPwd = QStringLiteral("1111");
        modMain::Today = today();
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        modMain::UserId.clear();
        modMain::UserPwd.clear();
        modMain::UserName.clear();
        modMain::UserLevel.clear();
        modMain::UserLevelName.clear();
        modMain::LastLogin.clear();
        AppFixture::TearDown();
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // A negative offset gives a past day: day(-1) is yesterday, in the same yyyy-MM-dd form as the
    // default dates of addAdmin.
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    // The row goes under workplace 00009, not the 00001 that SetUp logs in to. The password is
    // stored encoded with PasswordKey, in empcd.
    void addAdmin(const QString &id, const QString &name, const QString &level, const QString &password,
                  const QString &from = QStringLiteral("2020-01-01"), const QString &to = QStringLiteral("9999-12-31"),
                  int isview = 1)
    {
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, empcd, name, admin, insdate, enddate, isview) "
                                 "VALUES ('00009', ?, ?, ?, ?, ?, ?, ?)"),
                  {id, modHyDroc::EncodeText(password, modHyDroc::PasswordKey), name, level, from, to, isview});
    }

    // A missing control is recorded as a failure under its name and null is returned, since ASSERT
    // cannot be used in a function that returns a value.
    template <typename T = QWidget>
    static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static void click(QWidget *w, const QString &name) { child<QAbstractButton>(w, name)->click(); }
    static void type(QWidget *w, const QString &name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
};
