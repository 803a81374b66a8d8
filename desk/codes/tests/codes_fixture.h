// Window tests of the codes area: the test database as the main connection, a logged-in
// administrator of workplace 1, and the model-30 family.
#pragma once

#include "desk/core/modMain.h"
#include "platform/testing/testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

class CodesWindowTest : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        modMain::DbPath = dbPath();
        ASSERT_TRUE(modMain::OpenDatabase());
        modMain::DeviceCode = QStringLiteral("30");
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("1");
        modMain::UserName = QStringLiteral("관리자");
        modMain::Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void TearDown() override
    {
        modMain::CloseDatabase();
        AppFixture::TearDown();
    }

    template <typename T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }
    static void type(QWidget *w, const char *name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};
